/*
 * Tests the Language class and the ProfileFile reader it keeps its settings in. A Language is
 * pointed at a settings folder and a program folder, each with a "Language" subfolder of .lang
 * files. LangInitialize reads the kept id from vantor.ini, LangBuildMenu adds an entry per file to
 * a popup, and LangSelect checks an entry, writes its id back and makes its file active. After
 * that, LangLoadString, LangTranslateMenu and LangTranslateDialog read the file's [String] and
 * numbered sections. Tests that use the shared Language::Current() reset its selection and folders
 * at the end so later tests start from the program's own texts.
 */
#include "ui/Language.h"

#include "board/CVantorDoc.h"
#include "commands/CNormalStatus.h"
#include "support/BoardFixture.h"
#include "support/FakeUiServices.h"
#include "ui/CGetDPIDlg.h"
#include "ui/CMainFrame.h"
#include "ui/CommandIds.h"
#include "ui/ProfileFile.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Cmd;

namespace
{

// Creates any missing parent folders first, so callers can write into "Language/" under a fresh
// temporary folder; the ASSERT only returns from this helper, not from the calling test.
void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A settings folder and a program folder, each with a "Language" folder.
class LanguageFiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Both temporary folders must exist, or every path built from them below is meaningless.
        ASSERT_TRUE(settings.isValid() && program.isValid());
        // Points the Language at the two temporary folders, so nothing outside them is read or
        // written.
        language.SetFolders(settings.path(), program.path());
    }
    void AddFile(const QTemporaryDir& where, const QString& name, const QByteArray& text)
    {
        Write(where.filePath("Language/" + name + ".lang"), text);
    }
    int Kept() const
    {
        // Reads back the id that Language wrote to vantor.ini; -1 means no entry was written.
        return ProfileFile::Load(settings.filePath("vantor.ini")).IntValue("Main", "Language", -1);
    }

    QTemporaryDir settings;
    QTemporaryDir program;
    Language language;
};

// [Language] gives the file's id, description and font, and [String] gives prompt 5050. In [128],
// keys starting with "|" are positions ("|0" is the first top-level menu, "|2|3" the fourth item
// under the third) and plain keys are command ids. In [129], 0 is the dialog title and other keys
// are control ids.
const QByteArray kGerman = "[Language]\nLanguage=1031\nDescription=Deutsch\n"
                           "FontName=DejaVu Sans\nFontSize=11\n"
                           "[String]\n5050=F8 wechselt die Sprache.\n"
                           "[128]\n|0=&Datei\n57600=&Neu\n|2|3=&Sprache\n"
                           "[129]\n0=Aufloesung\n1=Gut\n";

} // namespace

// Covers case-insensitive sections and keys, trimmed values, an empty value that is not null, a
// repeated section that is ignored, and IntValue reading a leading signed integer or falling back
// to the default.
TEST(ProfileFileTest, ReadsSectionsAndKeysWhateverTheirCaseAndTheFirstOccurrenceWins)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // Mixes "\r\n" and "\n" endings, spaces around '=', and a value that itself contains '='.
    Write(path, "; a comment\n[Main]\r\nLanguage = 2052 \nlanguage=1\nText=  a = b  \n"
                "Empty=\n[MAIN]\nOther=3\n[Numbers]\nSigned=-12abc\nWord=abc\n");
    const ProfileFile file = ProfileFile::Load(path);
    EXPECT_EQ(file.IntValue("main", "LANGUAGE", 0), 2052);
    EXPECT_EQ(file.Value("Main", "Text"), "a = b");
    EXPECT_TRUE(file.Value("Main", "Empty").isEmpty());
    EXPECT_FALSE(file.Value("Main", "Empty").isNull());
    EXPECT_TRUE(file.Value("Main", "Other").isNull()); // only the first [Main] counts
    EXPECT_TRUE(file.Value("Nowhere", "Text").isNull());
    // "-12abc" yields -12: the leading signed digits are read and the rest is ignored, while "abc"
    // has no leading number and gives the default 7.
    EXPECT_EQ(file.IntValue("Numbers", "Signed", 7), -12);
    EXPECT_EQ(file.IntValue("Numbers", "Word", 7), 7);
    EXPECT_EQ(file.IntValue("Numbers", "Missing", 7), 7);
}

TEST(ProfileFileTest, ReadsGb18030TextAndWritesWhatItReadsBack)
{
    QTemporaryDir dir;
    const QString chinese = QString::fromUtf8("简体中文");
    QStringEncoder gb("GB18030");
    // The same text is written once as GB18030 and once as UTF-8 behind a byte-order mark; Load
    // must give the same QString for both.
    Write(dir.filePath("gb.lang"), "[String]\n57345=" + gb.encode(chinese) + "\n");
    Write(dir.filePath("utf8.lang"), "\xEF\xBB\xBF[String]\n57345=" + chinese.toUtf8() + "\n");
    for (const char* name : {"gb.lang", "utf8.lang"})
        EXPECT_EQ(ProfileFile::Load(dir.filePath(name)).Value("string", "57345"), chinese) << name;

    ProfileFile file = ProfileFile::Load(dir.filePath("gb.lang"));
    // "main" creates a section that is later found as "Main", and 57345 overwrites the value read
    // from the file, so Save must write both back.
    file.SetValue("main", "Language", "2052");
    file.SetValue("String", "57345", "x");
    ASSERT_TRUE(file.Save(dir.filePath("out.ini")));
    const ProfileFile back = ProfileFile::Load(dir.filePath("out.ini"));
    EXPECT_EQ(back.Value("Main", "language"), "2052");
    EXPECT_EQ(back.Value("String", "57345"), "x");
}

// With no .lang file in either folder, LangInitialize still returns the kept id, no file is
// active, the menu gains nothing, and strings come from the program's built-in texts; an id with
// no text gives an empty optional.
TEST_F(LanguageFiles, WithoutLanguageFilesOnlyTheProgramsOwnTextsAreOffered)
{
    Write(settings.filePath("vantor.ini"), "[Main]\nLanguage=1031\n");
    EXPECT_EQ(language.LangInitialize(), 1031);
    EXPECT_TRUE(language.ActivePath().isEmpty());
    QMenu popup;
    popup.addAction("&Default")->setData(Language::kMenuDefault);
    // LangBuildMenu returns the id of the entry it leaves checked.
    EXPECT_EQ(language.LangBuildMenu(&popup), Language::kMenuDefault);
    EXPECT_EQ(popup.actions().size(), 1);
    EXPECT_EQ(language.LangLoadString(5050), "Press F8 to switch other languages.");
    EXPECT_EQ(language.LangLoadString(Language::kIdleMessage), "Ready");
    EXPECT_FALSE(language.LangLoadString(1).has_value());
}

TEST_F(LanguageFiles, AChosenLanguageIsListedCheckedKeptAndActiveAtTheNextStart)
{
    AddFile(settings, "Deutsch", kGerman);
    // A file whose [Language] id is 0 is not listed.
    AddFile(program, "Zero", "[Language]\nLanguage=0\n");
    AddFile(program, "Chinese", "[Language]\nLanguage=2052\n");
    Write(settings.filePath("vantor.ini"), "[Main]\nLanguage=0\n");
    EXPECT_EQ(language.LangInitialize(), 0);

    QMenu popup;
    popup.addAction("&Default")->setData(Language::kMenuDefault);
    language.LangBuildMenu(&popup);
    const QList<QAction*> items = popup.actions();
    // The test expects the settings folder's file to be listed ahead of the program folder's file,
    // with a separator after Default.
    ASSERT_EQ(items.size(), 4); // Default, separator, Deutsch, Chinese (not Zero)
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "Deutsch");
    // Entries are numbered from 5051 in listed order, so Chinese is 5052, whose file has no
    // Description and so reads as empty.
    EXPECT_EQ(items[2]->data().toInt(), 5051);
    EXPECT_EQ(items[3]->text(), "Chinese");
    EXPECT_EQ(language.LangReadDescription(5051), "Deutsch");
    EXPECT_TRUE(language.LangReadDescription(5052).isEmpty());

    // Selecting checks the entry, keeps the file's id 1031 in vantor.ini, and loads its strings
    // and its font; strings the file lacks still come from the built-in texts.
    language.LangSelect(&popup, 5051);
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(Kept(), 1031);
    EXPECT_EQ(language.LangLoadString(5050), "F8 wechselt die Sprache.");
    EXPECT_EQ(language.LangLoadString(Language::kIdleMessage), "Ready"); // not in the file
    ASSERT_TRUE(language.Font().has_value());
    EXPECT_EQ(language.Font()->pointSize(), 11);

    // A fresh instance over the same folders stands for a restart: the kept 1031 finds
    // Deutsch.lang by its id.
    Language next; // the next start
    next.SetFolders(settings.path(), program.path());
    EXPECT_EQ(next.LangInitialize(), 1031);
    EXPECT_TRUE(next.ActivePath().endsWith("Deutsch.lang"));

    // Default empties the active path and keeps 0.
    language.LangSelect(&popup, Language::kMenuDefault);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_TRUE(language.ActivePath().isEmpty());
    EXPECT_EQ(Kept(), 0);
}

TEST_F(LanguageFiles, MenusAndDialogsAreTranslatedAndGivenTheirOwnTextsBack)
{
    AddFile(program, "Deutsch", kGerman);
    QMenu popup;
    popup.addAction("&Default")->setData(Language::kMenuDefault);
    language.LangBuildMenu(&popup);

    QMenuBar bar;
    QMenu* file = bar.addMenu("&File");
    file->addAction("&New")->setData(57600);
    QMenu* view = bar.addMenu("&Edit");
    // The Edit menu stays empty at bar position 1, so View is at position 2 and "|2|3" addresses
    // its fourth item, the Language submenu after a, b and c.
    view = bar.addMenu("&View");
    for (const char* text : {"a", "b", "c"})
        view->addAction(text)->setData(1);
    QMenu* lang = view->addMenu("&Language");

    // Built before the selection, so an existing dialog is translated when LangTranslateDialog is
    // called.
    CGetDPIDlg dialog(nullptr);
    language.LangSelect(&popup, 5051);
    language.LangTranslateMenu(&bar, Language::kMainMenu);
    EXPECT_EQ(file->title(), "&Datei");
    EXPECT_EQ(file->actions()[0]->text(), "&Neu");
    EXPECT_EQ(bar.actions()[1]->text(), "&Edit"); // no key: its own text
    EXPECT_EQ(lang->title(), "&Sprache");

    auto* edit = dialog.findChild<QLineEdit*>();
    edit->setText("800");
    language.LangTranslateDialog(&dialog, 129);
    EXPECT_EQ(dialog.windowTitle(), "Aufloesung");
    auto* ok = dialog.findChild<QPushButton*>();
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    QString okText, cancelText;
    for (QPushButton* b : buttons)
        (b->property("controlId").toInt() == 1 ? okText : cancelText) = b->text();
    EXPECT_EQ(okText, "Gut");
    EXPECT_NE(cancelText, "Gut");
    EXPECT_EQ(edit->text(), "800");                // a value is never translated
    EXPECT_EQ(ok->font().family(), "DejaVu Sans"); // the font reaches every control

    // Going back to Default and translating again must restore each widget's earlier text, so the
    // texts in place before translation have to be remembered.
    language.LangSelect(&popup, Language::kMenuDefault);
    language.LangTranslateMenu(&bar, Language::kMainMenu);
    language.LangTranslateDialog(&dialog, 129);
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(file->actions()[0]->text(), "&New");
    EXPECT_EQ(lang->title(), "&Language");
    EXPECT_NE(dialog.windowTitle(), "Aufloesung");
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        EXPECT_NE(b->text(), "Gut");
}

TEST_F(LanguageFiles, ADialogIsTranslatedAsItIsShownAndItsValuesAreKept)
{
    // The extra lines fall into [129], the last section of kGerman: 5 is the label, 6 the unit
    // label and 7 the edit.
    AddFile(program, "Deutsch", kGerman + "5=Breite\n6=XX\n7=YY\n");
    QMenu popup;
    popup.addAction("&Default")->setData(Language::kMenuDefault);
    Language::Current().TranslateDialogsWhenShown(QCoreApplication::instance());
    // A second install must not add a second hook.
    Language::Current().TranslateDialogsWhenShown(QCoreApplication::instance()); // once

    QDialog dialog;
    // dialogId selects the [129] section and each controlId selects a key in it.
    dialog.setProperty("dialogId", 129);
    auto* label = new QLabel("Width", &dialog);
    label->setProperty("controlId", 5);
    // KeepText marks the unit label, so its "MM" survives although [129] gives 6=XX.
    auto* unit = Language::KeepText(new QLabel("MM", &dialog));
    unit->setProperty("controlId", 6);
    auto* edit = new QLineEdit("12.5", &dialog);
    edit->setProperty("controlId", 7);
    Language::Current().SetFolders(settings.path(), program.path());
    Language::Current().LangBuildMenu(&popup);
    // A null menu is accepted here; the popup was only needed to number the entries.
    Language::Current().LangSelect(nullptr, 5051);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Aufloesung");
    EXPECT_EQ(label->text(), "Breite");
    EXPECT_EQ(unit->text(), "MM");
    EXPECT_EQ(edit->text(), "12.5");
    dialog.hide();
    // Restores the shared instance so later tests see the program's own texts and no folders.
    Language::Current().LangSelect(nullptr, Language::kMenuDefault);
    Language::Current().SetFolders({}, {});
}

// Board fixture plus the two temporary folders the frame tests point Language::Current() at.
class LanguageFrame : public BoardTest
{
  protected:
    QTemporaryDir settings;
    QTemporaryDir program;
};

TEST_F(LanguageFrame, TheFrameSwitchesLanguageFromItsMenuAndWithF8)
{
    Write(program.filePath("Language/Deutsch.lang"), kGerman);
    Language& current = Language::Current();
    current.SetFolders(settings.path(), program.path());
    current.LangInitialize();
    auto kept = [&] {
        return ProfileFile::Load(settings.filePath("vantor.ini")).IntValue("Main", "Language", -1);
    };
    FakeUiServices ui;
    UiServices::Install(&ui);
    auto doc = std::make_unique<CVantorDoc>();
    {
        CMainFrame frame(doc.get());
        QMenu* fileMenu = frame.TopLevelMenu(CMainFrame::MenuFile);
        ASSERT_EQ(fileMenu->title(), "&File");
        // From Default, F8 moves to the only file, numbered 5051, and retranslates the menus at
        // once.
        frame.OnKeyMenu(KeyMenu::NextLanguage);
        EXPECT_EQ(current.CheckedId(), 5051);
        EXPECT_EQ(fileMenu->title(), "&Datei");
        EXPECT_EQ(frame.Action(ID_FILE_NEW)->text(), "&Neu");
        // The Default entry's status tip is [String] 5050 from the active file.
        EXPECT_EQ(frame.Action(ID_LANGUAGE_DEFAULT)->statusTip(), "F8 wechselt die Sprache.");
        EXPECT_EQ(kept(), 1031);
        // With a single file, the next F8 comes back to Default and keeps 0.
        frame.OnKeyMenu(KeyMenu::NextLanguage); // round to "&Default"
        EXPECT_EQ(current.CheckedId(), Language::kMenuDefault);
        EXPECT_EQ(fileMenu->title(), "&File");
        // The built-in text carries a tab and a shortcut after "&New", while the file's "&Neu" has
        // none.
        EXPECT_TRUE(frame.Action(ID_FILE_NEW)->text().startsWith("&New\t"));
        EXPECT_EQ(kept(), 0);
    }
    current.SetFolders({}, {});
}

TEST_F(LanguageFrame, ThePopupMenuAndTheManualFollowTheLanguage)
{
    // A UTF-8 file without a byte-order mark; [130] translates the edit popup: "|0" is its single
    // top-level item and 57635 is Cut.
    Write(program.filePath("Language/Chinese.lang"),
          "[Language]\nLanguage=2052\nDescription=" + QString::fromUtf8("简体中文").toUtf8() +
              "\n[130]\n|0=" + QString::fromUtf8("弹出").toUtf8() +
              "\n57635=" + QString::fromUtf8("剪切").toUtf8() + "\n");
    Language& current = Language::Current();
    current.SetFolders(settings.path(), program.path());
    current.LangInitialize();
    FakeUiServices ui;
    UiServices::Install(&ui);
    auto doc = std::make_unique<CVantorDoc>();
    {
        CMainFrame frame(doc.get());
        auto texts = [&] {
            // A fresh menu is built on each call, so texts() always reflects the current language.
            const std::unique_ptr<QMenu> menu = frame.LoadMenuResource(IDR_POPUP_EDIT);
            QStringList list{menu->actions().front()->text()};
            for (QAction* a : menu->actions().front()->menu()->actions())
                list << a->text();
            return list;
        };
        // A command id that names no menu resource gives null.
        EXPECT_EQ(frame.LoadMenuResource(ID_EDIT_CUT), nullptr);
        EXPECT_EQ(texts(), QStringList({"_POPUP_", "Cu&t", "&Copy", "&Paste"}));
        EXPECT_EQ(CMainFrame::ManualFile(program.path()), program.filePath("VantorEn.html"));

        frame.OnCommand(5051);
        EXPECT_EQ(texts(), QStringList({QString::fromUtf8("弹出"), QString::fromUtf8("剪切"),
                                        "&Copy", "&Paste"}));
        // The manual does not follow the language here: without Vantor.html in the program folder,
        // VantorEn.html is returned, and once Vantor.html exists it is chosen.
        EXPECT_EQ(CMainFrame::ManualFile(program.path()), program.filePath("VantorEn.html"));
        Write(program.filePath("Vantor.html"), "<html></html>");
        EXPECT_EQ(CMainFrame::ManualFile(program.path()), program.filePath("Vantor.html"));
        frame.OnCommand(ID_LANGUAGE_DEFAULT);
    }
    current.SetFolders({}, {});
}

TEST_F(LanguageFrame, PromptsAreOneLineOfAtMost255CharactersAndAnEntryWithoutDescriptionSaysReady)
{
    Write(program.filePath("Language/Plain.lang"),
          "[Language]\nLanguage=1031\n[String]\n57600=" + QByteArray(300, 'x') + "\n");
    Write(settings.filePath("vantor.ini"), "[Main]\nLanguage=1031\n");
    Language& current = Language::Current();
    current.SetFolders(settings.path(), program.path());
    current.LangInitialize();
    FakeUiServices ui;
    UiServices::Install(&ui);
    auto doc = std::make_unique<CVantorDoc>();
    {
        CMainFrame frame(doc.get());
        // The file has no entry for the coordinate pane, so it keeps its built-in text.
        EXPECT_EQ(frame.CoordinatePane()->text(), "World coordinate");
        EXPECT_EQ(frame.Action(ID_FILE_NEW)->statusTip(), QString(255, 'x'));
        QAction* entry = nullptr;
        // Finds the menu entry for the file by its number, 5051.
        for (QAction* a : frame.findChildren<QAction*>())
            if (a->data().toInt() == 5051)
                entry = a;
        ASSERT_NE(entry, nullptr);
        // Plain.lang has no Description, so its entry's prompt is "Ready".
        EXPECT_EQ(entry->statusTip(), "Ready");
        // Only the part of the prompt before the newline is kept.
        EXPECT_EQ(CMainFrame::StatusPrompt("Open a board\nOpen"), "Open a board");
        frame.OnCommand(ID_LANGUAGE_DEFAULT);
    }
    current.SetFolders({}, {});
}
