/*
 * Tests the browser over the board's library set, using library files written into a "libs" folder
 * under the settings folder. The fixture installs fake UI services whose queued answers to file
 * prompts and questions stand in for the user; answers are queued before the browser call that
 * asks, and TearDown fails the test if any goes unused. Browse builds a fresh browser over the
 * board's library set and counts its change notifications. The tests drive listing,
 * case-insensitive prefix search, cloning the preview, adding, creating and removing libraries,
 * and confirmed deletion, and check that changes made to the set from elsewhere reach the
 * browser's lists.
 */
#include "board/LibraryBrowser.h"

#include "board/CInfomation.h"
#include "board/CLoadLibrary.h"
#include "board/LibraryList.h"
#include "model/CComponent.h"
#include "model/CLine.h"
#include "support/BoardFixture.h"
#include "support/FakeUiServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class LibraryBrowserTest : public BoardTest
{
  protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        UiServices::Install(&ui);
        // The folder is taken in canonical form so that paths built from it can be compared as
        // plain strings with the paths the browser lists.
        libs = LibraryList::CanonicalPath(settingsFolder + "libs") + "/";
        fs::create_directories(libs);
    }
    void TearDown() override
    {
        // The browser is destroyed before the UI services are removed and the board is torn down,
        // while the library set it was built over still exists.
        EXPECT_TRUE(ui.AllAnswersUsed());
        browser.reset();
        UiServices::Install(nullptr);
        BoardTest::TearDown();
    }
    // A library file with one component per name, each one track of its own length.
    std::string MakeLibrary(const std::string& name, const Names& components)
    {
        CLoadLibrary lib;
        // Opening a path that has no file yet is expected to succeed and give an empty library to
        // add to.
        EXPECT_TRUE(lib.Open(libs + name));
        double length = 100.0;
        for (const std::string& c : components) {
            auto comp = std::make_unique<CComponent>(c);
            // The length is raised before it is used, so the first component's track ends at (110,
            // 0) and the second's at (120, 0).
            CLine track(Position(0, 0), Position(length += 10.0, 0));
            comp->AddEntity(&track, 0);
            EXPECT_TRUE(lib.AddComponent(comp));
        }
        return libs + name;
    }
    std::string OpenLibrary(const std::string& name, const Names& components)
    {
        const std::string path = MakeLibrary(name, components);
        EXPECT_TRUE(board().OpenLibrary(path));
        return path;
    }
    LibraryBrowser& Browse()
    {
        // Each call replaces any earlier browser; the handler only counts notifications, for the
        // last test to check.
        browser = std::make_unique<LibraryBrowser>(board().GetLibrarySet());
        browser->SetChangeHandler([this] { ++changes; });
        return *browser;
    }
    void AnswerFile(bool confirm, const std::string& path)
    {
        // A false confirm acts as a cancelled prompt; the path is written into the prompt as if
        // the user had picked that file.
        ui.Expect<FilePrompt>(confirm, [path](FilePrompt& p) { p.path = path; });
    }

    FakeUiServices ui;
    std::string libs;
    std::unique_ptr<LibraryBrowser> browser;
    int changes = 0;
};

TEST_F(LibraryBrowserTest, ListsEveryOpenLibraryAndTheLastOnesComponentsSorted)
{
    const std::string a = OpenLibrary("a.lib", {"R1", "c2"});
    const std::string b = OpenLibrary("b.lib", {"res", "Cap", "DIP8", "array"});
    LibraryBrowser& br = Browse();
    EXPECT_EQ(br.Libraries(), (Names{a, b}));
    // The last library opened is current, so its names are listed sorted without regard to case:
    // "array" comes first although plain byte order would put "Cap" and "DIP8" before it.
    EXPECT_EQ(br.CurrentLibrary(), board().FindLibrary(b));
    EXPECT_EQ(br.Components(), (Names{"array", "Cap", "DIP8", "res"}));
    // Nothing is previewed until a component is chosen.
    EXPECT_EQ(br.Preview(), nullptr);

    br.ChooseLibrary(a);
    // "c2" sorts before "R1" even though 'R' comes before 'c' in byte order.
    EXPECT_EQ(br.Components(), (Names{"c2", "R1"}));
    // A path that is not open changes nothing.
    br.ChooseLibrary(libs + "none.lib");
    EXPECT_EQ(br.CurrentLibrary(), board().FindLibrary(a));
}

TEST_F(LibraryBrowserTest, FindPreviewsTheFirstNameThatBeginsWithTheTextIgnoringCase)
{
    OpenLibrary("a.lib", {"Cap", "res", "R1", "DIP8"});
    LibraryBrowser& br = Browse();
    // index is what Find returns, -1 when no new name is chosen; shown is the name that is shown
    // and previewed afterwards.
    struct Case {
        const char* text;
        int index;
        const char* shown;
    } cases[] = {
        {"r", 2, "R1"},     {"RE", 3, "res"}, {"x", -1, "res"},
        {"res", -1, "res"}, // the name the browser put into the box itself: no echo
        {"d", 1, "DIP8"},   {"", -1, "DIP8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(br.Find(c.text), c.index);
        EXPECT_EQ(br.ShownName(), c.shown);
        ASSERT_NE(br.Preview(), nullptr);
        EXPECT_EQ(br.Preview()->GetPattern(), c.shown);
    }
    // Without a current library choosing a name does nothing.
    board().RemoveLibrary(libs + "a.lib");
    EXPECT_EQ(br.Preview(), nullptr);
    br.ChooseComponent("Cap");
    EXPECT_EQ(br.Preview(), nullptr);
}

TEST_F(LibraryBrowserTest, PlaceHandsOutACopyAndNothingWithoutAPreview)
{
    OpenLibrary("a.lib", {"Cap"});
    LibraryBrowser& br = Browse();
    EXPECT_EQ(br.ClonePreview(), nullptr);
    // The lowercase name still chooses "Cap".
    br.ChooseComponent("cap");
    std::unique_ptr<CComponent> copy = br.ClonePreview();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), br.Preview());
    EXPECT_EQ(copy->GetPattern(), "Cap");
    // The copy is a separate object with the same pattern and the same number of children as the
    // preview.
    EXPECT_EQ(copy->GetChildren().size(), br.Preview()->GetChildren().size());
}

TEST_F(LibraryBrowserTest, AddOpensALibraryOnceAndAFailedOneAddsNothing)
{
    LibraryBrowser& br = Browse();
    const std::string path = MakeLibrary("a.lib", {"Cap"});
    AnswerFile(true, path);
    EXPECT_TRUE(br.Add());
    // The prompt is an open prompt, not a save prompt, with "lib" as its default extension.
    EXPECT_EQ(ui.Received<FilePrompt>().back().defaultExtension, "lib");
    EXPECT_FALSE(ui.Received<FilePrompt>().back().save);
    EXPECT_EQ(br.Libraries(), Names{path});
    EXPECT_EQ(br.Components(), Names{"Cap"});

    // Cancelled, a file that is no library, a library already open.
    const std::string junk = libs + "junk.lib";
    std::ofstream(junk) << "not a library\n";
    // The three answers are used in order by the three Add calls below: a cancel, the junk file,
    // then the library that is already open.
    AnswerFile(false, path);
    AnswerFile(true, junk);
    AnswerFile(true, path);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(br.Add());
    EXPECT_EQ(br.Libraries(), Names{path});
    // Over all of these calls the user sees only one message.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(LibraryBrowserTest, CreateMakesANewLibraryAndOpensAnExistingOneUnchanged)
{
    const std::string existing = MakeLibrary("old.lib", {"Cap", "Res"});
    // The file's bytes are taken before Create runs, so that opening an existing library can be
    // shown to leave the file as it was.
    const std::string bytes = [&] {
        std::ifstream in(existing, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    LibraryBrowser& br = Browse();
    AnswerFile(true, existing);
    EXPECT_TRUE(br.Create());
    // Create asks through a save prompt.
    EXPECT_TRUE(ui.Received<FilePrompt>().back().save);
    EXPECT_EQ(br.Components(), (Names{"Cap", "Res"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("opened as it is"), std::string::npos);
    std::ifstream in(existing, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

    // Without any library list, a created library is listed in "lib.dat" at exit.
    const std::string fresh = libs + "mine.lib";
    AnswerFile(true, fresh);
    EXPECT_TRUE(br.Create());
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(br.Components().empty());
    EXPECT_EQ(br.Libraries(), (Names{existing, fresh}));
    // The browser is dropped, the settings are saved and the board is destroyed, as at exit,
    // before the list file is read.
    browser.reset();
    EXPECT_TRUE(board().SaveSettings());
    CInfomation::Destroy();
    Names listed;
    ASSERT_TRUE(LibraryList::Read(settingsFolder + "lib.dat", &listed, nullptr));
    // The browser lists the libraries as they were opened, but the list file names them by path:
    // "mine.lib" sorts before "old.lib".
    EXPECT_EQ(listed, (Names{fresh, existing}));
}

TEST_F(LibraryBrowserTest, RemoveTakesExactlyTheGivenLibrariesAndClearsTheirPreview)
{
    const std::string a = OpenLibrary("a.lib", {"A1"});
    const std::string b = OpenLibrary("b.lib", {"B1"});
    const std::string c = OpenLibrary("c.lib", {"C1"});
    const std::string d = OpenLibrary("d.lib", {"D1"});
    LibraryBrowser& br = Browse();
    br.ChooseLibrary(c);
    br.ChooseComponent("C1");
    ASSERT_NE(br.Preview(), nullptr);

    // Three of the four libraries go in one call, among them the current library c with its
    // previewed component.
    br.Remove({a, c, d});
    EXPECT_EQ(br.Libraries(), Names{b});
    EXPECT_EQ(board().GetLibrarySet().LibraryMap.size(), 1u);
    EXPECT_EQ(br.Preview(), nullptr);
    EXPECT_EQ(br.CurrentLibrary(), nullptr);
    // The names stay listed until another library is chosen or none is left; a click
    // on one previews nothing.
    EXPECT_EQ(br.Components(), Names{"C1"});
    br.ChooseComponent("C1");
    EXPECT_EQ(br.Preview(), nullptr);
    // Once no library is left, the component names are cleared as well.
    br.Remove({b});
    EXPECT_TRUE(br.Components().empty());
}

TEST_F(LibraryBrowserTest, DeleteClearsThePreviewBeforeTheComponentGoes)
{
    const std::string path = OpenLibrary("a.lib", {"Cap", "Res"});
    LibraryBrowser& br = Browse();
    // Without a preview there is nothing to delete.
    EXPECT_FALSE(br.DeleteComponent());
    br.ChooseComponent("Res");
    ASSERT_NE(br.Preview(), nullptr);
    // At the moment the library loses the component, nothing previews it any more.
    int checked = 0;
    // The listener checks the preview at the moment the set reports that components are changing,
    // and counts those reports; it is removed before the count is checked so that later events do
    // not add to it.
    const int id =
        board().GetLibrarySet().AddListener([&](LibraryEvent e, const std::string&, CLoadLibrary*) {
            if (e == LibraryEvent::ComponentsChanging) {
                EXPECT_EQ(br.Preview(), nullptr);
                ++checked;
            }
        });
    ui.Expect<Question>(true);
    EXPECT_TRUE(br.DeleteComponent());
    board().GetLibrarySet().RemoveListener(id);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(br.Components(), Names{"Cap"});
    EXPECT_FALSE(board().FindLibrary(path)->HasComponent("Res"));
    // The preview was cleared by the deletion, so a second call deletes nothing.
    EXPECT_FALSE(br.DeleteComponent());
}

TEST_F(LibraryBrowserTest, DeleteAsksFirstAndNoLeavesTheFileAsItWas)
{
    const std::string path = OpenLibrary("a.lib", {"Cap", "Res"});
    std::ifstream in(path, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    LibraryBrowser& br = Browse();
    br.ChooseComponent("Res");
    CComponent* res = br.Preview();
    // Answering no must leave the preview pointing at the same object, the names listed and the
    // file's bytes unchanged.
    ui.Expect<Question>(false);
    EXPECT_FALSE(br.DeleteComponent());
    const Question& asked = ui.Received<Question>().at(0);
    EXPECT_EQ(asked.text,
              "Delete the component Res from the library " + path + "? This cannot be undone.");
    EXPECT_TRUE(asked.noByDefault);
    EXPECT_EQ(br.Preview(), res);
    EXPECT_EQ(br.Components(), (Names{"Cap", "Res"}));
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), before);
}

TEST_F(LibraryBrowserTest, ChangesOfTheSetKeepTheListsUpToDate)
{
    const std::string a = OpenLibrary("a.lib", {"Cap"});
    LibraryBrowser& br = Browse();
    br.ChooseComponent("Cap");
    // A library that joins the set later is listed; the shown one stays current.
    const std::string b = OpenLibrary("b.lib", {"B1"});
    EXPECT_EQ(br.Libraries(), (Names{a, b}));
    EXPECT_EQ(br.CurrentLibrary(), board().FindLibrary(a));
    ASSERT_NE(br.Preview(), nullptr);

    // Add-to-my-library replacing the previewed component: cleared, and listed anew.
    CLine selected(Position(0, 0), Position(40, 0));
    std::list<CEntity*> selection{&selected};
    // The first menu item adds to a and the question is answered yes, so the previewed "Cap" is
    // replaced by a 40-long track; the browser clears the preview and lists "Cap" again.
    ui.Expect<ListChoice>(true, [](ListChoice& c) { c.chosen = 0; });
    ui.Expect<Question>(true);
    board().SetPatternPrompt([](std::string& p) {
        p = "Cap";
        return true;
    });
    ASSERT_TRUE(board().AddSelectionToMyLibrary(&selection));
    const Position pin(0, 0);
    board().CompleteAddToMyLibrary(&pin);
    EXPECT_EQ(br.Preview(), nullptr);
    EXPECT_EQ(br.Components(), Names{"Cap"});
    br.ChooseComponent("Cap");
    ASSERT_NE(br.Preview(), nullptr);

    // Choosing another library clears the preview.
    br.ChooseLibrary(b);
    EXPECT_EQ(br.Preview(), nullptr);
    // At least one change notification reached the handler set in Browse.
    EXPECT_GT(changes, 0);
}

} // namespace
