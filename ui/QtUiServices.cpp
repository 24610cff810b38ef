/*
 * Opens the dialog for a values object by looking up its variant alternative in kDialogs and
 * calling that row's opener with Parent(). It also supplies the Qt dialogs that need no class of
 * their own. Each opener fills the object the variant points to and returns whether the user
 * confirmed. Text coming from std::string passes through ToQString.
 */
#include "QtUiServices.h"

#include "CChamferDlg.h"
#include "CChangeArcDlg.h"
#include "CChangeCompDlg.h"
#include "CChangeFillAreaDlg.h"
#include "CChangeLineDlg.h"
#include "CChangePadDlg.h"
#include "CChangePolygonDlg.h"
#include "CChangeTxtDlg.h"
#include "CChangeViaDlg.h"
#include "CFilletDlg.h"
#include "CGetDPIDlg.h"
#include "CInputComponentTxtDlg.h"
#include "CInsertEntityDlg.h"
#include "COffsetDialog.h"
#include "CSetArrayDlg.h"
#include "CSetGridDlg.h"
#include "CSetLayerColorDlg.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QStringDecoder>

#include <algorithm>

namespace
{

// One dialog: the values type it edits (as its index in DialogValues) and how it opens.
struct DialogRow {
    // The index of the DialogValues alternative this row handles, compared with values.index() in
    // Open.
    std::size_t type;
    bool (*open)(QWidget* parent, DialogValues values);
};

template <class Values, bool (*Dialog)(QWidget*, Values&)> constexpr DialogRow Row()
{
    // A DialogValues built from a null Values* yields that alternative's index at compile time.
    // The captureless lambda converts to the plain function pointer in open.
    return {DialogValues(static_cast<Values*>(nullptr)).index(),
            [](QWidget* parent, DialogValues values) {
                // Dereferences the pointer held in the variant, so that pointer must not be null
                // when Open is called.
                return Dialog(parent, *std::get<Values*>(values));
            }};
}

// One row per values type. find_if takes the first match, so a type listed twice would only open
// its first dialog.
const DialogRow kDialogs[] = {
    Row<DpiValues, &CGetDPIDlg::Ask>(),
    Row<FilePrompt, &QtUiServices::PromptFile>(),
    Row<Question, &QtUiServices::AskYesNo>(),
    Row<SaveQuestion, &QtUiServices::AskSaveChanges>(),
    Row<ListChoice, &QtUiServices::ChooseFromList>(),
    Row<PolygonProperties, &CChangePolygonDlg::Ask>(),
    Row<TextProperties, &CChangeTxtDlg::Ask>(),
    Row<DesignatorValues, &CInputComponentTxtDlg::Ask>(),
    Row<TrackProperties, &CChangeLineDlg::Ask>(),
    Row<ArcProperties, &CChangeArcDlg::Ask>(),
    Row<PadProperties, &CChangePadDlg::Ask>(),
    Row<ViaProperties, &CChangeViaDlg::Ask>(),
    Row<FillProperties, &CChangeFillAreaDlg::Ask>(),
    Row<ComponentProperties, &CChangeCompDlg::Ask>(),
    Row<LayersValues, &CSetLayerColorDlg::Ask>(),
    Row<GridValues, &CSetGridDlg::Ask>(),
    Row<InsertValues, &CInsertEntityDlg::Ask>(),
    Row<OffsetValues, &COffsetDialog::Ask>(),
    Row<ChamferValues, &CChamferDlg::Ask>(),
    Row<FilletValues, &CFilletDlg::Ask>(),
    Row<ArrayValues, &CSetArrayDlg::Ask>(),
};

} // namespace

bool QtUiServices::Open(DialogValues values)
{
    const auto row = std::find_if(std::begin(kDialogs), std::end(kDialogs),
                                  [&](const DialogRow& r) { return r.type == values.index(); });
    // A type with no row returns false, the same answer as a cancelled dialog.
    return row != std::end(kDialogs) && row->open(Parent(), values);
}

QWidget* QtUiServices::Parent() const
{
    // m_parent is a QPointer and reads null once its widget is destroyed. The active window, which
    // may also be null, then becomes the parent.
    if (m_parent)
        return m_parent;
    return QApplication::activeWindow();
}

QString QtUiServices::ToQString(const std::string& text)
{
    // Stateless, so the decoder keeps nothing between calls. One invalid sequence makes the whole
    // text Latin-1; for example, a lone byte 0xE9 becomes "é" rather than a replacement character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!utf8.hasError())
        return s;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

bool QtUiServices::IsModalOpen()
{
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

QStringList
QtUiServices::NameFilters(const std::vector<std::pair<std::string, std::string>>& filters)
{
    QStringList result;
    for (const auto& [label, patterns] : filters) {
        QStringList globs;
        for (const QString& pattern :
             QString::fromStdString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Every letter as a [xX] class, so that the match ignores case on any file
            // system.
            QString glob;
            for (QChar c : pattern.trimmed()) {
                // Letters without case forms, such as Han characters, are kept as they are. For
                // example, ("Bitmaps", "*.bmp;*.dib") becomes "Bitmaps (*.[bB][mM][pP]
                // *.[dD][iI][bB])".
                if (c.isLetter() && c.toLower() != c.toUpper())
                    glob += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
                else
                    glob += c;
            }
            globs << glob;
        }
        result << ToQString(label) + QLatin1String(" (") + globs.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

bool QtUiServices::PromptFile(QWidget* parent, FilePrompt& prompt)
{
    QFileDialog dialog(parent, ToQString(prompt.title));
    // HideNameFilterDetails shows only the labels and hides the bracketed globs.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(prompt.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving allows a new name, while opening needs a file that exists.
    dialog.setFileMode(prompt.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString suffix = ToQString(prompt.defaultExtension);
    // Leading dots are stripped, since the default suffix is given without one: "..bmp" becomes
    // "bmp".
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    if (!prompt.filters.empty())
        dialog.setNameFilters(NameFilters(prompt.filters));
    if (!prompt.path.empty())
        dialog.selectFile(ToQString(prompt.path));
    // Cancelling, or accepting with no file, leaves prompt.path unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Written back as UTF-8 through toStdString.
    prompt.path = dialog.selectedFiles().front().toStdString();
    return true;
}

bool QtUiServices::AskYesNo(QWidget* parent, Question& question)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kCaption), ToQString(question.text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(question.noByDefault ? QMessageBox::No : QMessageBox::Yes);
    // Esc and the window's close button answer No.
    box.setEscapeButton(QMessageBox::No);
    // False covers both No and closing the box.
    return box.exec() == QMessageBox::Yes;
}

bool QtUiServices::AskSaveChanges(QWidget* parent, SaveQuestion& question)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kCaption), ToQString(question.text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Esc and the window's close button answer Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // Only Cancel returns false, whether from the button, Esc or closing the box; question.save is
    // set only on Yes or No.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return false;
    question.save = answer == QMessageBox::Yes;
    return true;
}

bool QtUiServices::ChooseFromList(QWidget* parent, ListChoice& choice)
{
    // Refused at once while a modal dialog or popup is open, or when there is nothing to choose.
    if (IsModalOpen() || choice.items.empty())
        return false;
    QMenu menu(parent);
    for (std::size_t i = 0; i < choice.items.size(); ++i) {
        QAction* item = menu.addAction(ToQString(choice.items[i]));
        // Each item's data is its list index, which is read back into chosen. Only the item at
        // checked is made checkable.
        item->setData(int(i));
        if (int(i) == choice.checked) {
            item->setCheckable(true);
            item->setChecked(true);
        }
    }
    QAction* picked = menu.exec(QCursor::pos());
    // A menu dismissed without a pick returns null and leaves chosen unchanged.
    if (!picked)
        return false;
    choice.chosen = picked->data().toInt();
    return true;
}

void QtUiServices::MessageBox(const std::string& text)
{
    // Shown over Parent() and titled with kCaption.
    QMessageBox::information(Parent(), QString::fromLatin1(kCaption), ToQString(text));
}
