/*
 * Edits a board text's properties in a hand-built QDialog. The constructor lays out the
 * designator, four length fields with unit labels, the layer list, the rotation and a mirror box,
 * all filled from a copy of the given TextProperties kept in m_values. Lengths show in the board's
 * unit and the rotation in degrees. accept reads every field back into mils and radians, and only
 * when all of them pass does it replace m_values and close. Ask runs the dialog modally and copies
 * m_values out when it is accepted.
 */
#include "CChangeTxtDlg.h"
#include "Language.h"

#include "BoardText.h"
#include "DialogControls.h"

#include "board/CInfomation.h"
#include "model/Constants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Every control carries its number, so that translations can find it.
using DialogControls::Numbered;

// Uses 'g' format with 12 significant digits, so 25.4 shows as "25.4" with no trailing zeros, and
// very large or very small values switch to exponent form.
QString Number(double v)
{
    return QString::number(v, 'g', 12);
}

// One length field: its control number, its label, and the control number of the unit label placed
// beside it.
struct LengthRow {
    int id;
    const char* label;
    int unitLabel;
};

// The order must match the `shown` array in the constructor, because the field on grid row r takes
// shown[r - 1].
const LengthRow kLengths[] = {
    {CChangeTxtDlg::IDC_WIDTH, "Width", 1032},
    {CChangeTxtDlg::IDC_HEIGHT, "Height", 1033},
    {CChangeTxtDlg::IDC_X, "X_location", 1034},
    {CChangeTxtDlg::IDC_Y, "Y_location", 1035},
};

} // namespace

CChangeTxtDlg::CChangeTxtDlg(const TextProperties& values, const std::string& unitName,
                             QWidget* parent)
    : QDialog(parent), m_values(values), m_mm(unitName == "MM")
{
    setProperty("dialogId", IDD);
    setWindowTitle(QStringLiteral("Change Txt String"));
    // Values are held in mils. In millimetre mode they are divided by MILS_PER_MM for display, so
    // a width of w mils shows as w / MILS_PER_MM.
    const double scale = m_mm ? 1.0 / MILS_PER_MM : 1.0;
    const double shown[] = {values.width, values.height, values.position.x, values.position.y};

    auto* grid = new QGridLayout;
    // The label goes in column 0 and the field in column 1; the loop below puts the unit labels in
    // column 2.
    auto addRow = [&](const char* label, QWidget* field, int row) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(field, row, 1);
    };
    auto* text = Numbered(new QLineEdit(this), IDC_TEXT);
    BoardText::Show(text, values.text);
    addRow("Designator", text, 0);
    // Row 0 holds the designator, so the length rows start at 1.
    int row = 1;
    for (const LengthRow& r : kLengths) {
        auto* edit = Numbered(new QLineEdit(Number(shown[row - 1] * scale), this), r.id);
        addRow(r.label, edit, row);
        auto* unit = Language::KeepText(
            Numbered(new QLabel(QString::fromStdString(unitName), this), r.unitLabel));
        grid->addWidget(unit, row, 2);
        ++row;
    }
    m_layer = Numbered(new QComboBox(this), IDC_LAYER);
    m_layer->addItems(DialogControls::LayerNames());
    // The list holds LayerNames in order, so a layer number doubles as the item index.
    m_layer->setCurrentIndex(values.layer);
    addRow("Layer", m_layer, row++);
    addRow("Rotation",
           Numbered(new QLineEdit(Number(values.rotation * 180.0 / PI), this), IDC_ROTATION),
           row++);
    m_mirror = Numbered(new QCheckBox(QStringLiteral("Mirror"), this), IDC_MIRROR);
    // mirror is an integer flag; any non-zero value ticks the box.
    m_mirror->setChecked(values.mirror != 0);
    grid->addWidget(m_mirror, row, 1);

    QDialogButtonBox* buttons = DialogControls::OkCancel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

bool CChangeTxtDlg::Ask(QWidget* parent, TextProperties& values)
{
    // With no theInfomation the unit name is empty, so m_mm is false: values show in mils and the
    // unit labels are empty.
    CChangeTxtDlg dlg(values, theInfomation ? theInfomation->GetUnitName() : std::string(), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Only accept changes m_values, and only after every field was read, so the copy here holds
    // the entered values.
    values = dlg.m_values;
    return true;
}

QLineEdit* CChangeTxtDlg::Edit(int id) const
{
    return DialogControls::Find<QLineEdit>(this, id);
}

// Focusing and selecting the text on show lets the first keystroke replace the whole designator.
void CChangeTxtDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QLineEdit* text = Edit(IDC_TEXT);
    text->setFocus(Qt::OtherFocusReason);
    text->selectAll();
}

// Multiplies the shown number by toValue into the stored unit. When ranged, it checks 0 to
// kMaxSize on the converted value. On failure it refuses the edit and leaves *value untouched. In
// millimetre mode, with toValue = MILS_PER_MM, the limit in the message is kMaxSize / MILS_PER_MM,
// so the message states the bound in the unit the user typed.
bool CChangeTxtDlg::ReadField(int id, double toValue, bool ranged, double* value)
{
    QLineEdit* edit = Edit(id);
    bool ok = false;
    const double shown = edit->text().trimmed().toDouble(&ok);
    // Converted once; the range holds for the value in mils.
    const double converted = shown * toValue;
    QString problem;
    if (!ok)
        problem = QStringLiteral("Please enter a number.");
    else if (ranged && (converted < 0.0 || converted > kMaxSize))
        problem = QStringLiteral("Please enter a number between 0 and %1.")
                      .arg(Number(kMaxSize / toValue));
    if (!problem.isEmpty()) {
        DialogControls::Refuse(edit, problem);
        return false;
    }
    *value = converted;
    return true;
}

void CChangeTxtDlg::accept()
{
    // Works on a copy, so a refused field leaves m_values as it was and the dialog stays open.
    TextProperties v = m_values;
    const double toMils = m_mm ? MILS_PER_MM : 1.0;
    // The || chain stops at the first refused field, so this order decides which refusal is shown.
    // Only width and height are range-checked; rotation and position take any number.
    if (!BoardText::Read(Edit(IDC_TEXT), &v.text) ||
        !ReadField(IDC_WIDTH, toMils, true, &v.width) ||
        !ReadField(IDC_HEIGHT, toMils, true, &v.height) ||
        !ReadField(IDC_ROTATION, PI / 180.0, false, &v.rotation) ||
        !ReadField(IDC_X, toMils, false, &v.position.x) ||
        !ReadField(IDC_Y, toMils, false, &v.position.y))
        return;
    // Layer and mirror come from a list and a check box, which cannot hold invalid input, so they
    // are read only after the text fields pass.
    v.layer = m_layer->currentIndex();
    v.mirror = m_mirror->isChecked() ? 1 : 0;
    m_values = v;
    QDialog::accept();
}
