/*
 * Exercises the library browser dialog against a board fixture. SetUp writes a library file
 * holding three components, each with one track, and opens it on the board. Each test then builds
 * a CBrowserLibDlg over the board's library set and drives its lists, find box, preview and
 * buttons. FakeUiServices answers any prompt from answers queued with ui.Expect, and TearDown
 * checks that every queued answer was taken. The last test builds a whole document and main frame
 * so the dialog is reached through the place-component command. NonBlackPixels tells whether the
 * preview drew anything.
 */
#include "ui/CBrowserLibDlg.h"

#include "board/CLoadLibrary.h"
#include "board/CVantorDoc.h"
#include "board/LibraryBrowser.h"
#include "board/LibraryList.h"
#include "commands/CommandKinds.h"
#include "model/CComponent.h"
#include "model/CFreePad.h"
#include "model/CLine.h"
#include "model/LayerId.h"
#include "support/BoardFixture.h"
#include "support/FakeUiServices.h"
#include "ui/CMainFrame.h"
#include "ui/CPreViewStatic.h"
#include "ui/CVantorView.h"
#include "ui/CommandIds.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace Cmd;

namespace
{

class CBrowserLibDlgTest : public BoardTest
{
  protected:
    // UiServices is installed first so that any prompt raised while the library is built or opened
    // reaches the fake. The folder path ends in a slash so file names can be appended directly.
    void SetUp() override
    {
        BoardTest::SetUp();
        UiServices::Install(&ui);
        libs = LibraryList::CanonicalPath(settingsFolder + "libs") + "/";
        std::filesystem::create_directories(libs);
        CLoadLibrary lib;
        ASSERT_TRUE(lib.Open(libs + "a.lib"));
        // The names mix letter case. This lets the find-box tests show which of the two names
        // starting with r the dialog completes.
        for (const char* name : {"Cap", "res", "R1"}) {
            auto comp = std::make_unique<CComponent>(name);
            // Each component gets one visible track so that previewing it paints pixels.
            CLine track(Position(0, 0), Position(300, 100));
            track.SetLayer(0);
            comp->AddEntity(&track, 0);
            ASSERT_TRUE(lib.AddComponent(comp));
        }
        ASSERT_TRUE(board().OpenLibrary(libs + "a.lib"));
    }
    // The frame is destroyed before the document because it was built with a pointer to it. Both
    // pointers are null in tests that never create them, and resetting a null pointer does
    // nothing.
    void TearDown() override
    {
        EXPECT_TRUE(ui.AllAnswersUsed());
        frame.reset();
        doc.reset();
        BoardTest::TearDown();
    }
    // Grabs the widget's rendering and counts pixels whose RGB part is not zero. The mask drops
    // alpha, so a black background counts as nothing drawn and a result of 0 means an empty
    // preview.
    static int NonBlackPixels(QWidget* w)
    {
        const QImage image = w->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) != 0;
        return count;
    }

    FakeUiServices ui;
    std::string libs;
    // Set only by the test that needs a full main window; TearDown releases it.
    std::unique_ptr<CVantorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(CBrowserLibDlgTest, ControlsCarryTheirNumbersAndTexts)
{
    CBrowserLibDlg dlg(board().GetLibrarySet());
    EXPECT_EQ(dlg.windowTitle(), "Browser libraries");
    EXPECT_EQ(dlg.property("dialogId").toInt(), 145);
    const std::pair<int, const char*> buttons[] = {{1022, "&Add"},    {1024, "&Remove"},
                                                   {1026, "&Create"}, {1029, "&Del"},
                                                   {1025, "&Place"},  {1, "&Close"}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(dlg.Button(id), nullptr) << id;
        EXPECT_EQ(dlg.Button(id)->text(), text);
    }
    // Maps every child that carries a controlId property to its class name. A missing id reads as
    // an empty string through operator[], so the check fails instead of crashing.
    std::map<int, QString> numbered;
    for (QWidget* w : dlg.findChildren<QWidget*>())
        if (w->property("controlId").isValid())
            numbered[w->property("controlId").toInt()] = w->metaObject()->className();
    EXPECT_EQ(numbered[1023], "QListWidget");
    EXPECT_EQ(numbered[1027], "QListWidget");
    EXPECT_EQ(numbered[1028], "CPreViewStatic");
    EXPECT_EQ(numbered[1116], "QLabel");
    EXPECT_EQ(numbered[1197], "QLineEdit");
    EXPECT_EQ(dlg.LibraryList()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(CBrowserLibDlgTest, TypingPreviewsAndDoubleClickPlacesACopy)
{
    CBrowserLibDlg dlg(board().GetLibrarySet());
    std::vector<std::unique_ptr<CComponent>> placed;
    // The handler takes ownership of whatever the dialog places.
    dlg.SetPlaceHandler([&](std::unique_ptr<CComponent> c) { placed.push_back(std::move(c)); });
    dlg.resize(500, 400);
    dlg.show();
    EXPECT_EQ(dlg.LibraryList()->count(), 1);
    EXPECT_EQ(dlg.ComponentList()->count(), 3);
    // Nothing is chosen when the dialog opens, so the preview starts blank.
    EXPECT_EQ(NonBlackPixels(dlg.Preview()), 0);

    // "&Place" with nothing previewed does nothing and the window stays.
    dlg.Button(1025)->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(placed.empty());

    // Typing "r" completes the text to "R1" and previews it, yet leaves the list selection empty.
    dlg.FindBox()->setText("r");
    EXPECT_EQ(dlg.FindBox()->text(), "R1");
    ASSERT_NE(dlg.Preview()->GetComponent(), nullptr);
    EXPECT_EQ(dlg.Preview()->GetComponent()->GetPattern(), "R1");
    EXPECT_EQ(dlg.ComponentList()->selectedItems().size(), 0);
    // More than 50 lit pixels show that the track was drawn, not just a stray dot.
    EXPECT_GT(NonBlackPixels(dlg.Preview()), 50);
    QDir().mkpath(QStringLiteral("screenshots"));
    // The screenshot goes to a folder relative to the working directory, which is created first.
    EXPECT_TRUE(dlg.grab().save(QStringLiteral("screenshots/browser.png")));
    // The board's view transform is as it was.
    EXPECT_DOUBLE_EQ(board().GetScaleX(), 1.0);

    // Item 0 is "Cap". Making it current writes its name into the find box.
    QListWidgetItem* cap = dlg.ComponentList()->item(0);
    dlg.ComponentList()->setCurrentItem(cap);
    EXPECT_EQ(dlg.FindBox()->text(), "Cap");
    // The signal is emitted directly rather than simulating a mouse click. A double-click places
    // the component and hides the dialog.
    emit dlg.ComponentList()->itemDoubleClicked(cap);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetPattern(), "Cap");
    // The placed component is a separate object from the one the preview still holds.
    EXPECT_NE(placed[0].get(), dlg.Preview()->GetComponent());
}

TEST_F(CBrowserLibDlgTest, NamesAndTheFindBoxAreBoardText)
{
    CLoadLibrary lib;
    ASSERT_TRUE(lib.Open(libs + "b.lib"));
    // The name contains one byte outside ASCII, so the check is that the list and the find box
    // convert between the stored bytes and the shown text in both directions.
    auto comp = std::make_unique<CComponent>("\xC4tz1");
    CLine track(Position(0, 0), Position(300, 100));
    comp->AddEntity(&track, 0);
    ASSERT_TRUE(lib.AddComponent(comp));
    ASSERT_TRUE(board().OpenLibrary(libs + "b.lib"));
    CBrowserLibDlg dlg(board().GetLibrarySet());
    dlg.show();
    // Row 1 is the second library opened, b.lib.
    dlg.LibraryList()->setCurrentRow(1);
    ASSERT_EQ(dlg.ComponentList()->count(), 1);
    EXPECT_EQ(dlg.ComponentList()->item(0)->text(), QString::fromUtf8("Ätz1"));
    // A single typed letter completes to the whole name and selects that component for preview.
    dlg.FindBox()->setText(QString::fromUtf8("Ä"));
    ASSERT_NE(dlg.Preview()->GetComponent(), nullptr);
    EXPECT_EQ(dlg.Preview()->GetComponent()->GetPattern(), "\xC4tz1");
    EXPECT_EQ(dlg.FindBox()->text(), QString::fromUtf8("Ätz1"));
    // A character that no name can hold is refused.
    dlg.FindBox()->setText(QString::fromUtf8("€"));
    // Exactly one message is shown, and it quotes the refused text.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("\"€\""), std::string::npos);
}

TEST_F(CBrowserLibDlgTest, ThePreviewShowsAHeaderOrALargeComponentWholeAndFillingIt)
{
    {
        CLoadLibrary lib;
        ASSERT_TRUE(lib.Open(libs + "b.lib"));
        // Ten pads 100 mils apart far from the board's origin, and a track five inches long.
        auto header = std::make_unique<CComponent>("HDR");
        for (int i = 0; i < 10; ++i) {
            CFreePad pad(Position(50000.0 + i * 100.0, 50000.0));
            pad.SetLayer(LAYER_MULTI);
            header->AddEntity(&pad, 0);
        }
        ASSERT_TRUE(lib.AddComponent(header));
        auto big = std::make_unique<CComponent>("BIG");
        CLine track(Position(40000, 40000), Position(45000, 42000));
        track.SetLayer(0);
        big->AddEntity(&track, 0);
        ASSERT_TRUE(lib.AddComponent(big));
    }
    ASSERT_TRUE(board().OpenLibrary(libs + "b.lib"));
    CBrowserLibDlg dlg(board().GetLibrarySet());
    dlg.resize(500, 400);
    dlg.show();
    dlg.LibraryList()->setCurrentRow(1);
    // The header is wide and short, and the big part lies far from the board's origin. Both must
    // still be fitted to the preview.
    for (const char* name : {"HDR", "BIG"}) {
        SCOPED_TRACE(name);
        dlg.FindBox()->setText(name);
        ASSERT_NE(dlg.Preview()->GetComponent(), nullptr);
        // The drawn pixels' extent: clear of every edge, and across most of the preview.
        const QImage image = dlg.Preview()->grab().toImage();
        // The union of all non-black pixels gives the drawn extent.
        QRect drawn;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0)
                    drawn |= QRect(x, y, 1, 1);
        // Shrinking the image rectangle by one pixel on each side checks that nothing touches the
        // border.
        EXPECT_TRUE(image.rect().adjusted(1, 1, -1, -1).contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        // For example, a preview 400 pixels wide must show a drawing more than 360 pixels wide.
        EXPECT_GT(drawn.width(), image.width() * 9 / 10);
        // The drawing's centre must lie within two pixels of the preview's centre on both axes.
        EXPECT_LE(std::abs(drawn.center().x() - image.rect().center().x()), 2);
        EXPECT_LE(std::abs(drawn.center().y() - image.rect().center().y()), 2);
    }
}

TEST_F(CBrowserLibDlgTest, DeleteAndRemoveLeaveNothingInThePreview)
{
    CBrowserLibDlg dlg(board().GetLibrarySet());
    dlg.show();
    // Typing "c" previews "Cap", which the Del button then deletes.
    dlg.FindBox()->setText("c");
    ASSERT_NE(dlg.Preview()->GetComponent(), nullptr);
    int checked = 0;
    // When the library set announces a change or removal, the preview must already be empty. This
    // check runs inside the listener, before the change goes ahead.
    const int id =
        board().GetLibrarySet().AddListener([&](LibraryEvent e, const std::string&, CLoadLibrary*) {
            if (e == LibraryEvent::ComponentsChanging || e == LibraryEvent::Removing) {
                EXPECT_EQ(dlg.Preview()->GetComponent(), nullptr);
                ++checked;
            }
        });
    // Del asks a yes/no question, which is answered yes.
    ui.Expect<Question>(true);
    dlg.Button(1029)->click();
    EXPECT_EQ(dlg.ComponentList()->count(), 2);
    dlg.FindBox()->setText("res");
    ASSERT_NE(dlg.Preview()->GetComponent(), nullptr);
    // Selecting library 0 and pressing Remove takes away the only library.
    dlg.LibraryList()->item(0)->setSelected(true);
    dlg.Button(1024)->click();
    board().GetLibrarySet().RemoveListener(id);
    // Two counted events in all, one from the delete and one from the removal.
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(dlg.LibraryList()->count(), 0);
    EXPECT_EQ(dlg.ComponentList()->count(), 0);
    EXPECT_EQ(NonBlackPixels(dlg.Preview()), 0);
}

TEST_F(CBrowserLibDlgTest, TheLibraryCommandShowsOneBrowserAgainAndAgain)
{
    doc = std::make_unique<CVantorDoc>();
    frame = std::make_unique<CMainFrame>(doc.get());
    CVantorView* boardView = frame->GetActiveView();
    // A photo must be open before the place-component command is enabled. Opening it asks for the
    // resolution and then a question, so both answers are queued in that order.
    const std::string photo = settingsFolder + "photo.bmp";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(photo)));
    ui.Expect<DpiValues>(true);
    ui.Expect<Question>(true);
    ASSERT_TRUE(doc->OpenFile(photo));

    frame->UpdateCommands();
    ASSERT_TRUE(frame->Action(ID_PLACE_COMPONENT)->isEnabled());
    EXPECT_TRUE(frame->OnCommand(ID_PLACE_COMPONENT));
    auto* browser = qobject_cast<CBrowserLibDlg*>(boardView->BrowserDialog());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    // The board reports the browser as shown (1) or hidden (0).
    EXPECT_EQ(board().IsBrowserVisible(), 1);
    browser->Button(1)->click();
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(board().IsBrowserVisible(), 0);
    // Running the command again reuses the same dialog instead of creating a second one.
    EXPECT_TRUE(frame->OnCommand(ID_PLACE_COMPONENT));
    EXPECT_EQ(boardView->BrowserDialog(), browser);
    EXPECT_EQ(frame->findChildren<CBrowserLibDlg*>().size(), 1);

    // Placing hides it and starts the component tool; the tool's end shows it again.
    browser->FindBox()->setText("cap");
    // Placing asks for designator values, which are answered yes.
    ui.Expect<DesignatorValues>(true);
    browser->Button(1025)->click();
    EXPECT_FALSE(browser->isVisible());
    // The copy went to the view, which started the component tool with it.
    ASSERT_NE(boardView->Dispatcher().GetCurrentCommand(), nullptr);
    EXPECT_EQ(boardView->Dispatcher().GetCurrentCommand()->GetCommandType(),
              CommandKind::Component);
    // This notification is the one the component tool sends when it ends, and it brings the
    // browser back.
    boardView->OnBoardNotify(BN_SHOW_BROWSER, 0);
    EXPECT_TRUE(browser->isVisible());
}

} // namespace
