/*
 * Edits the grid step through one length field with its unit label. Load and Store move the step
 * between GridValues and that field, and Ask returns the result of running the form through Run.
 * When the board is in millimetres, accept first screens the value as shown; a refused value is
 * reported on the field and the dialog stays open.
 */
#include "CSetGridDlg.h"

#include "DialogControls.h"
#include "model/UiServices.h"

#include <QLineEdit>

CSetGridDlg::CSetGridDlg(bool millimetres, QWidget* parent)
    : CPropertyForm(IDD, QStringLiteral("Define your grid size"), millimetres, parent)
{
    AddLength(Form(), IDC_STEP, QString(), IDC_UNIT, kStep);
    AddButtons();
    SetFocusField(IDC_STEP);
}

void CSetGridDlg::Load(const GridValues& values)
{
    SetNumber(IDC_STEP, values.step);
}

void CSetGridDlg::Store(GridValues& values) const
{
    values.step = Number(IDC_STEP);
}

bool CSetGridDlg::Ask(QWidget* parent, GridValues& values)
{
    return Run<CSetGridDlg>(parent, values);
}

void CSetGridDlg::accept()
{
    if (Millimetres()) {
        // The value as shown keeps to the step's range first, then to the largest step
        // in millimetres; the form then checks it again in mils.
        double shown = 0.0;
        if (!ReadNumber(IDC_STEP, &shown))
            return;
        QString message;
        // For example, 3 typed in millimetres lies inside the 0.01 to 1000 range. It is still
        // above 100 mils, which is 2.54 mm, so it gets the second message.
        if (shown < kStep.min || shown > kStep.max)
            message = RangeMessage(kStep.min, kStep.max);
        else if (shown > kMaxMillimetreStep / kMilsPerMm)
            message = QStringLiteral("只能是大于%1mm,小于%2mm的值")
                          .arg(QString::number(1.0 / kMilsPerMm, 'f', 6),
                               QString::number(kMaxMillimetreStep / kMilsPerMm, 'f', 6));
        if (!message.isEmpty()) {
            DialogControls::Refuse(DialogControls::Find<QLineEdit>(this, IDC_STEP), message);
            return;
        }
    }
    // Reached only when no message was set, or in mils, where the base form does all the checking.
    CPropertyForm::accept();
}
