#include "ui/BoardText.h"

#include "support/FakeUiServices.h"
#include "ui/CChangeCompDlg.h"
#include "ui/CChangePadDlg.h"
#include "ui/CChangeTxtDlg.h"
#include "ui/CInputComponentPatternDlg.h"
#include "ui/CInputComponentTxtDlg.h"
#include "ui/DialogControls.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

TEST(BoardTextTest, EveryByteShowsAsOneCharacterAndComesBackAsItself)
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes.push_back(char(b));
    QLineEdit edit;
    BoardText::Show(&edit, bytes);
    EXPECT_EQ(edit.text().size(), 255);
    std::string back;
    ASSERT_TRUE(BoardText::Read(&edit, &back));
    EXPECT_EQ(back, bytes);

    // The stroke font's accented letters are their Latin-1 codes.
    EXPECT_EQ(BoardText::FromQString(QString::fromUtf8("é Ä ü")), "\xE9 \xC4 \xFC");
    EXPECT_EQ(BoardText::ToQString("\xC4"), QString::fromUtf8("Ä"));
    EXPECT_EQ(BoardText::FromQString(QString::fromUtf8("1€")), std::nullopt);
    EXPECT_NE(BoardText::Refusal(QString::fromUtf8("a€b")).indexOf(QString::fromUtf8("\"€\"")), -1);
    EXPECT_NE(BoardText::Refusal(QString::fromUtf8("a😀")).indexOf(QString::fromUtf8("\"😀\"")), -1);
}

// Opens a dialog whose board-text field `control` shows `given`; answers it by typing
// `typed` there (unless null) and pressing OK, and cancels it when OK was refused. The
// result is the field's bytes as the dialog handed them back, none when it was cancelled.
using AskText = std::function<std::optional<std::string>(const std::string& given)>;

void Answer(int control, const char* typed, bool* refused)
{
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* edit = DialogControls::Find<QLineEdit>(dlg, control);
        ASSERT_NE(edit, nullptr);
        if (typed)
            edit->setText(QString::fromUtf8(typed));
        dlg->accept();
        *refused = dlg->isVisible();
        if (*refused)
            dlg->reject();
    });
}

template <class Values> AskText Asking(bool (*ask)(QWidget*, Values&), std::string Values::*field)
{
    return [=](const std::string& given) -> std::optional<std::string> {
        Values values{};
        values.*field = given;
        if (!ask(nullptr, values))
            return std::nullopt;
        return values.*field;
    };
}

// The text of the component's designator or comment.
AskText AskingComponent(ComponentTextProperties ComponentProperties::*which)
{
    return [=](const std::string& given) -> std::optional<std::string> {
        ComponentProperties values{};
        (values.*which).text = given;
        if (!CChangeCompDlg::Ask(nullptr, values))
            return std::nullopt;
        return (values.*which).text;
    };
}

TEST(BoardTextTest, EveryBoardTextFieldKeepsItsBytesTakesLatin1AndRefusesTheRest)
{
    FakeUiServices ui;
    UiServices::Install(&ui);
    struct Field {
        const char* name;
        int control;
        AskText ask;
    } fields[] = {
        {"text", CChangeTxtDlg::IDC_TEXT, Asking(&CChangeTxtDlg::Ask, &TextProperties::text)},
        {"pad", 1008, Asking(&CChangePadDlg::Ask, &PadProperties::name)},
        {"pattern", 1030, Asking(&CChangeCompDlg::Ask, &ComponentProperties::pattern)},
        {"designator", 1019, AskingComponent(&ComponentProperties::designator)},
        {"comment", 1027, AskingComponent(&ComponentProperties::comment)},
        {"placed designator", CInputComponentTxtDlg::IDC_DESIGNATOR,
         Asking(&CInputComponentTxtDlg::Ask, &DesignatorValues::text)},
        {"library pattern", CInputComponentPatternDlg::IDC_PATTERN,
         [](const std::string& given) -> std::optional<std::string> {
             std::string pattern = given;
             if (!CInputComponentPatternDlg::Ask(nullptr, pattern))
                 return std::nullopt;
             return pattern;
         }},
    };
    const std::string given = "\xC4q\xFC";
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        bool refused = false;
        // Untouched, it comes back byte for byte.
        Answer(f.control, nullptr, &refused);
        EXPECT_EQ(f.ask(given), given);
        // A letter of the code page is its one byte.
        Answer(f.control, "é1", &refused);
        EXPECT_EQ(f.ask(given), "\xE9"
                                "1");
        EXPECT_TRUE(ui.messages.empty());
        // Anything else is refused, and the dialog stays open.
        Answer(f.control, "1€", &refused);
        EXPECT_EQ(f.ask(given), std::nullopt);
        EXPECT_TRUE(refused);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find("\"€\""), std::string::npos) << ui.messages[0];
        ui.messages.clear();
    }
    // The pattern of a library component holds 12 bytes.
    bool refused = false;
    Answer(CInputComponentPatternDlg::IDC_PATTERN, "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", &refused);
    std::string pattern;
    EXPECT_TRUE(CInputComponentPatternDlg::Ask(nullptr, pattern));
    EXPECT_EQ(pattern, std::string(12, '\xC4'));
    UiServices::Install(nullptr);
}

} // namespace
