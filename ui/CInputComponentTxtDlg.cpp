/*
 * Asks for a component designator. The constructor shows the given text in one line edit above OK
 * and Cancel, and installs this dialog as event filter on each child so that Space accepts. accept
 * keeps the text only when BoardText::Read takes it. Ask copies that text into DesignatorValues
 * after an accepted exec.
 */
#include "CInputComponentTxtDlg.h"

#include "BoardText.h"
#include "DialogControls.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CInputComponentTxtDlg::CInputComponentTxtDlg(const std::string& text, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_text(text)
{
    BoardText::Show(m_edit, text);
    setProperty("dialogId", IDD);
    setWindowTitle(QStringLiteral("Component Designator"));
    m_edit->setProperty("controlId", IDC_DESIGNATOR);

    QDialogButtonBox* buttons = DialogControls::OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    // Space means OK wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CInputComponentTxtDlg::Ask(QWidget* parent, DesignatorValues& values)
{
    CInputComponentTxtDlg dlg(values.text, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values.text = dlg.m_text;
    return true;
}

void CInputComponentTxtDlg::accept()
{
    if (BoardText::Read(m_edit, &m_text))
        QDialog::accept();
}

void CInputComponentTxtDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

bool CInputComponentTxtDlg::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes the key, so Space never types into the edit or presses a button.
    // accept may still refuse the text and keep the dialog open.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
