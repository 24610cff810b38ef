/*
 * Exercises the board view widget through Qt events and direct calls, checking that keys and mouse
 * input reach the tool dispatcher, and covering zooming, status text, paint order, board
 * notifications, edge auto-scroll, command enabling, origin handling and teardown. The fixture
 * builds a shown, active window holding a line edit and the view, installs fake UI services that
 * answer dialogs from queued expectations, and saves the platform flag that decides whether the
 * scroll frame is the photograph or a larger board frame. Most tests load a one-colour photograph
 * first, because without one the view disables its commands and draws nothing but black. Helpers
 * move the real pointer, send key presses to whatever has focus, and read pixels back from a grab
 * of the viewport.
 */
#include "ui/CVantorView.h"

#include "board/CDib.h"
#include "board/CVantorDoc.h"
#include "commands/CSetArray.h"
#include "commands/CommandKinds.h"
#include "model/CComponent.h"
#include "model/CLine.h"
#include "model/Utilities.h"
#include "support/BoardFixture.h"
#include "support/FakeUiServices.h"
#include "ui/CommandIds.h"
#include "ui/ViewEventMapper.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// Counts the paint events a widget receives and keeps their rectangles.
class PaintSpy : public QObject
{
  public:
    // Records the rectangle of every paint event the watched object receives, in arrival order.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(e)->rect());
        // Returning false lets the event go on, so the viewport still paints and the spy only
        // observes.
        return false;
    }
    // Tests clear this just before the step they measure, so earlier pending paints do not count.
    std::vector<QRect> rects;
};

// Four distinct colours so each painted layer can be told apart by a single pixel.
constexpr COLORREF kBackground = MakeRGB(0, 0, 255);
constexpr COLORREF kTrackColour = MakeRGB(0, 255, 0);
constexpr COLORREF kGridColour = MakeRGB(255, 255, 0);
constexpr COLORREF kCrossColour = MakeRGB(255, 0, 255);
constexpr QRgb kPhotoColour = qRgb(200, 0, 0);

// Reads the low byte of the value as red, the next as green and the third as blue, so layer
// colours compare with grabbed pixels.
QRgb ToRgb(COLORREF c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

class CVantorViewTest : public BoardTest
{
  protected:
    // Fake services are installed before the document exists so that any dialog raised while
    // loading is answered from the queue; the window must be active, or window shortcuts would
    // never fire and the tests that count them would prove nothing.
    void SetUp() override
    {
        BoardTest::SetUp();
        UiServices::Install(&ui);
        // Saved here and restored in TearDown, because several tests switch the flag themselves.
        m_savedSwitch = thePlatformFlag;
        thePlatformFlag = 0; // the scroll frame is the photograph itself
        doc = std::make_unique<CVantorDoc>();
        window = std::make_unique<QWidget>();
        // A second focusable widget, so a Tab that escaped the view would visibly move focus to
        // it.
        edit = new QLineEdit(window.get());
        edit->setGeometry(0, 0, 100, 20);
        v = new CVantorView(doc.get(), window.get());
        // With no frame the viewport is the full 320 by 240 given below, which the centre and edge
        // arithmetic in the tests relies on.
        v->setFrameShape(QFrame::NoFrame);
        v->setGeometry(0, 30, 320, 240);
        window->resize(340, 280);
        window->show();
        window->activateWindow();
        v->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window.get()); // shortcuts are live
    }
    // The window owns the view, so it goes first and the view is destroyed while the document it
    // points at still exists.
    void TearDown() override
    {
        window.reset();
        doc.reset();
        thePlatformFlag = m_savedSwitch;
        BoardTest::TearDown();
    }

    // A photograph of one colour at 800 dpi (1.25 mils per pixel at actual size).
    void LoadPhoto(int w, int h)
    {
        // The expectations are queued before Load because loading asks for the resolution and then
        // a yes/no question; PhotoChanged afterwards lets the view pick up the new size.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(kPhotoColour);
        const std::string path = settingsFolder + "photo.bmp";
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        ui.Expect<DpiValues>(true, [](DpiValues& d) { d.horizontal = d.vertical = 800; });
        ui.Expect<Question>(true);
        ASSERT_TRUE(doc->GetPhoto().Load(path));
        v->PhotoChanged();
    }
    // Moves only the system pointer; no event is sent, so code that reads the pointer position
    // sees it but no move handler runs.
    void PointAt(Point client)
    {
        QCursor::setPos(v->viewport()->mapToGlobal(QPoint(client.x, client.y)));
    }
    void MoveMouse(Point client)
    {
        PointAt(client);
        const QPointF local(client.x, client.y);
        QMouseEvent move(QEvent::MouseMove, local, v->viewport()->mapToGlobal(local), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &move);
    }
    // A key press as the application delivers it to the focus widget, the window's
    // shortcuts and focus navigation included.
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        // Sent to the focus widget rather than the view so the application's shortcut and Tab
        // handling get their chance, as for a real key.
        QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    // A window shortcut on `keys`, counting how often it fires.
    int* Shortcut(const QList<QKeySequence>& keys)
    {
        // Each counter lives in a std::list, so the pointer handed back stays valid however many
        // shortcuts are added later.
        auto* action = new QAction(window.get());
        action->setShortcuts(keys);
        window->addAction(action);
        auto* count = &m_shortcutCounts.emplace_back(0);
        QObject::connect(action, &QAction::triggered, [count] { ++*count; });
        return count;
    }
    // Coordinates are viewport client pixels; the whole viewport is grabbed for each call.
    QRgb Pixel(Point client) { return v->viewport()->grab().toImage().pixel(client.x, client.y); }
    CLine* AddTrack(Position a, Position b, double width)
    {
        auto* line = new CLine(a, b);
        // The width goes in by address; the board takes the line through AddEntity.
        line->SetLineWidth(&width);
        board().AddEntity(line);
        return line;
    }

    FakeUiServices ui;
    std::unique_ptr<CVantorDoc> doc;
    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
    CVantorView* v = nullptr;

  private:
    int m_savedSwitch = 0;
    // A list, not a vector, so counters never move when another is appended.
    std::list<int> m_shortcutCounts;
};

TEST(ViewEventMapperTest, KeysAndMouseFlags)
{
    // Each case pairs a Qt key and modifiers with the expected key code; the keypad modifier
    // selects separate codes for keypad keys, and an unmapped key yields 0.
    struct KeyCase {
        int key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    } keys[] = {
        {Qt::Key_Q, Qt::NoModifier, 'Q'},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK::Tab},
        {Qt::Key_Enter, Qt::KeypadModifier, VK::Return},
        {Qt::Key_PageUp, Qt::NoModifier, VK::Prior},
        {Qt::Key_Down, Qt::NoModifier, VK::Down},
        {Qt::Key_F4, Qt::NoModifier, VK::F4},
        {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        {Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_5, Qt::NoModifier, '5'},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    for (const KeyCase& c : keys)
        EXPECT_EQ(ViewEventMapper::KeyCode(c.key, c.mods), c.vk) << c.key;

    // Buttons and modifiers are combined into one bit set of flags.
    EXPECT_EQ(ViewEventMapper::MouseFlags(Qt::LeftButton | Qt::RightButton,
                                          Qt::ShiftModifier | Qt::ControlModifier),
              MK::LButton | MK::RButton | MK::Shift | MK::Control);
    EXPECT_EQ(ViewEventMapper::MouseFlags(Qt::MiddleButton, Qt::AltModifier),
              MK::MButton | MK_LALT);

    // A right button's release has no handler; its double click has.
    const QPointF at(10, 20);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    // A right-button release maps to no event at all.
    EXPECT_EQ(ViewEventMapper::Map(release, Point{}).type, ViewEvent::None);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, at, Qt::RightButton, Qt::RightButton,
                    Qt::ShiftModifier);
    const ViewEvent ev = ViewEventMapper::Map(dbl, Point{}); // no board state: identity
    EXPECT_EQ(ev.type, ViewEvent::RButtonDblClk);
    EXPECT_EQ(ev.flags, MK::RButton | MK::Shift);
    EXPECT_EQ(ev.client, (Point{10, 20}));
    // The trailing true marks the press as auto-repeat; the code comes from the key, upper case
    // 'X', not from the lower-case text.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString("x"), true);
    const ViewEvent key = ViewEventMapper::Map(repeat, Point{});
    EXPECT_EQ(key.type, ViewEvent::KeyDown);
    EXPECT_EQ(key.key, UINT('X'));
    EXPECT_EQ(key.flags, ViewEventMapper::KF_REPEAT);
}

// The track is selected both through its own flag and through the board's selection list, and Tab,
// Space and Right are also window shortcuts, so a zero count shows the view took them first.
TEST_F(CVantorViewTest, TabSpaceAndArrowsReachTheDispatcher)
{
    LoadPhoto(200, 150);
    int* shortcutFired = Shortcut(
        {QKeySequence(Qt::Key_Tab), QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Right)});
    PointAt(Point{100, 75});
    CLine* line = AddTrack(Position(40, 40), Position(120, 40), 10);
    line->ToggleSelect();
    board().SelectionList.push_back(line);
    ASSERT_TRUE(v->hasFocus());

    // Tab edits the one selected object and keeps the focus in the view.
    ui.Expect<TrackProperties>(false);
    Press(Qt::Key_Tab);
    EXPECT_EQ(ui.Received<TrackProperties>().size(), 1u);
    EXPECT_TRUE(v->hasFocus());

    // Right moves the selection one grid step (20 mils) to the right.
    Press(Qt::Key_Right);
    // Both ends move by one step: 40 + 20 = 60 and 120 + 20 = 140.
    EXPECT_EQ(line->GetStart(), Position(60, 40));
    EXPECT_EQ(line->GetEnd(), Position(140, 40));

    // Space turns it a quarter turn.
    Press(Qt::Key_Space);
    // A quarter turn makes the 80-mil horizontal track vertical; the centre of rotation is not
    // checked, only equal x and an 80-mil span in y.
    EXPECT_NEAR(line->GetStart().x, line->GetEnd().x, 1e-3);
    EXPECT_NEAR(std::fabs(line->GetStart().y - line->GetEnd().y), 80.0, 1e-3);

    EXPECT_EQ(*shortcutFired, 0);
    EXPECT_TRUE(v->hasFocus());
}

TEST_F(CVantorViewTest, PageUpZoomsAboutThePointerAndDoesNotScroll)
{
    // PageUp and PageDown are also window shortcuts, so the final zero count shows the view
    // handled them itself.
    int* shortcutFired = Shortcut({QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_PageDown)});

    // Without a photograph nothing zooms.
    Press(Qt::Key_PageUp);
    EXPECT_EQ(doc->GetPhoto().GetZoomFactor(), 1.0);

    LoadPhoto(800, 600);
    const Point client{100, 80};
    PointAt(client);
    // Board position under the pointer before zooming, to be found again afterwards.
    const Position p = board().GetCursorPosition();

    Press(Qt::Key_PageUp);
    // One PageUp doubles the factor from 1 to 2.
    EXPECT_EQ(doc->GetPhoto().GetZoomFactor(), 2.0);
    // The point under the pointer is now in the middle of the window and the pointer on it.
    const Point centre{v->viewport()->width() / 2, v->viewport()->height() / 2};
    // With the 320 by 240 viewport the centre is (160, 120), within one pixel.
    EXPECT_NEAR(p.ToClient().x, centre.x, 1);
    EXPECT_NEAR(p.ToClient().y, centre.y, 1);
    // The pointer is moved onto the point within two units of the board's x scale.
    EXPECT_LE(board().GetCursorPosition().Distance(p), 2 * board().GetScaleX());

    Press(Qt::Key_PageDown);
    EXPECT_EQ(doc->GetPhoto().GetZoomFactor(), 1.0);
    EXPECT_EQ(*shortcutFired, 0);
}

TEST_F(CVantorViewTest, StatusTextInBothUnits)
{
    // 100 mm is 100 / 25.4 * 1000 = 3937.007874 mils, so both units print the same point; values
    // keep three decimals, and -12.3456 rounds to -12.346.
    const Position p(3937.007874015748, 0);
    EXPECT_EQ(CVantorView::FormatStatus(p, "MM"), "X=100.000mm,y=0.000mm");
    EXPECT_EQ(CVantorView::FormatStatus(p, "MILS"), "X=3937.008mil,y=0.000mil");
    // An empty unit name formats in mils.
    EXPECT_EQ(CVantorView::FormatStatus(Position(-12.3456, 7), ""), "X=-12.346mil,y=7.000mil");

    // No photograph: no status text.
    MoveMouse(Point{50, 50});
    // Without a photograph a move leaves the status text empty.
    EXPECT_TRUE(v->StatusText().isEmpty());

    LoadPhoto(200, 150);
    std::vector<QString> shown;
    QObject::connect(v, &CVantorView::statusTextChanged,
                     [&shown](const QString& t) { shown.push_back(t); });
    board().SetUnit(1);
    MoveMouse(Point{40, 30});
    const Position at = board().ScreenToBoard(Point{40, 30}); // nothing scrolled
    // Exactly one signal per move.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), CVantorView::FormatStatus(at, "MILS"));

    // 'Q' alternates the units; any other unit becomes mils.
    Press(Qt::Key_Q);
    // Unit 1 becomes 0, which formats in millimetres.
    EXPECT_EQ(board().GetUnit(), 0);
    EXPECT_EQ(v->StatusText(), CVantorView::FormatStatus(at, "MM"));
    Press(Qt::Key_Q);
    EXPECT_EQ(board().GetUnit(), 1);
    // Unit 2 is not one of the pair, so Q turns it into 1 instead of toggling.
    board().SetUnit(2);
    Press(Qt::Key_Q);
    EXPECT_EQ(board().GetUnit(), 1);
}

TEST_F(CVantorViewTest, PaintsBackgroundPhotoGridBoardAndCrossHairInThatOrder)
{
    LayerTable& colours = board().GetLayerTable();
    // Layer table entries give the colours of the background, the track layer, the grid and the
    // cross hair; each is checked by pixel below.
    colours.entries[CVantorView::kBackgroundKey].color = kBackground;
    colours.entries[0].color = kTrackColour;
    colours.entries[36].color = kGridColour;
    colours.entries[CVantorView::kCrossHairLayer].color = kCrossColour;
    AddTrack(Position(20, 100), Position(180, 100), 20);

    // Without a photograph only black.
    EXPECT_EQ(Pixel(Point{80, 70}), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(Point{250, 200}), qRgb(0, 0, 0));

    LoadPhoto(200, 150); // 250 x 187.5 mils, board origin at its bottom-left pixel
    // Option 1 makes the grid show, as the dot check below confirms.
    board().GetGrid().SetOption(1);
    // A point where the grid draws a dot, converted to viewport pixels.
    const Point dot = Position(40, 40).ToClient();
    const Point onTrack = Position(100, 100).ToClient();
    // The photograph is 200 pixels wide at actual size, so x = 250 lies beside it.
    EXPECT_EQ(Pixel(Point{250, 200}), ToRgb(kBackground)); // beside the photograph
    // Inside the photograph, away from the grid dot and the track.
    EXPECT_EQ(Pixel(Point{10, 10}), kPhotoColour);
    EXPECT_EQ(Pixel(dot), ToRgb(kGridColour));      // grid over the photograph
    // The 20-wide track along y = 100 covers the point (100, 100).
    EXPECT_EQ(Pixel(onTrack), ToRgb(kTrackColour)); // board over grid and photograph

    ASSERT_TRUE(v->OnCommand(Cmd::ID_VIEW_CROSS_LINE));
    PointAt(Point{100, 40});
    // The cross hair runs through the board's cursor position, which is read back rather than
    // assumed to be (100, 40).
    const Point pointer = board().GetCursorPosition().ToClient();
    // The vertical line crosses the track's row, so the cross hair is drawn last.
    EXPECT_EQ(Pixel(Point{pointer.x, onTrack.y}), ToRgb(kCrossColour)); // over the track
    // The horizontal line at x = 300 lies over the plain background.
    EXPECT_EQ(Pixel(Point{300, pointer.y}), ToRgb(kCrossColour));       // over the background
}

TEST_F(CVantorViewTest, EveryNotificationSubCode)
{
    LoadPhoto(800, 600);
    AddTrack(Position(100, 100), Position(200, 100), 10);
    QApplication::processEvents(); // the modified notice of the addition
    // Cleared so BN_MODIFIED is seen to set the flag again.
    doc->SetModifiedFlag(false);

    int modified = 0;
    std::vector<std::pair<int, qintptr>> relayed;
    QObject::connect(v, &CVantorView::documentModified, [&modified] { ++modified; });
    QObject::connect(v, &CVantorView::frameNotify,
                     [&relayed](int code, qintptr arg) { relayed.emplace_back(code, arg); });
    PaintSpy paints;
    v->viewport()->installEventFilter(&paints);
    QWidget browser;
    v->SetBrowserDialog(&browser);

    v->OnBoardNotify(BN_MODIFIED, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(modified, 1);

    v->OnBoardNotify(BN_SHOW_BROWSER, 0);
    EXPECT_TRUE(browser.isVisible());

    // Zoom to fit: the track's box fills the window, centred.
    v->OnBoardNotify(BN_ZOOM_FIT, 0);
    EXPECT_GT(doc->GetPhoto().GetZoomFactor(), 1.0);
    const Point middle = Position(150, 100).ToClient();
    EXPECT_NEAR(middle.x, v->viewport()->width() / 2, 1);
    EXPECT_NEAR(middle.y, v->viewport()->height() / 2, 1);

    // Repaint a rectangle: painted at once.
    QApplication::processEvents();
    // Left, top, right, bottom: the QRect gets width 60 - 10 = 50 and height 50 - 20 = 30.
    Rect r{10, 20, 60, 50};
    paints.rects.clear();
    v->RepaintRect(r);
    ASSERT_EQ(paints.rects.size(), 1u);
    EXPECT_EQ(paints.rects.front(), QRect(10, 20, 50, 30));

    // Start-up window and frame codes are passed on; unknown codes change nothing.
    for (int code : {BN_LOAD_PROGRESS, BN_LOAD_DONE, BN_STARTUP_CLOSED, BN_STATUS_LINE})
        v->OnBoardNotify(code, 40 + code);
    // This code is neither relayed nor counted as a modification, as the checks below show.
    v->OnBoardNotify(BN_PLACE_COMPONENT, 0);
    // A component handed over goes to the placing tool; its designator cancelled, the
    // tool does not start and the component is freed, not leaked.
    ui.Expect<DesignatorValues>(false);
    v->PlaceComponent(std::make_unique<CComponent>());
    // Unknown codes, large and negative, are ignored.
    v->OnBoardNotify(9, 1);
    v->OnBoardNotify(-1, 1);
    EXPECT_EQ(relayed, (std::vector<std::pair<int, qintptr>>{{4, 44}, {5, 45}, {6, 46}, {7, 47}}));
    EXPECT_EQ(modified, 1);
    // The cancelled designator left no tool running.
    EXPECT_FALSE(v->Dispatcher().HasCommand());
}

// Both posts come from a worker thread; the modified signal must fire on the GUI thread and only
// once the event loop runs.
TEST_F(CVantorViewTest, NotificationsPostedFromAnotherThreadArriveOnTheGuiThread)
{
    LoadPhoto(200, 150);
    QApplication::processEvents();
    PaintSpy paints;
    v->viewport()->installEventFilter(&paints);
    std::vector<bool> onGuiThread;
    QObject::connect(v, &CVantorView::documentModified, [&onGuiThread] {
        onGuiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    });

    std::thread worker([this] {
        v->PostBoardNotify(BN_MODIFIED, 0);
        Rect gone{5, 6, 25, 16}; // out of scope long before the notice arrives
        v->PostRepaintRect(gone);
    });
    worker.join();
    // Nothing is delivered before events are processed.
    EXPECT_TRUE(onGuiThread.empty());

    QApplication::processEvents();
    EXPECT_EQ(onGuiThread, std::vector<bool>{true});
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(paints.rects.empty());
    // The posted rectangle arrives intact although its source is gone: 25 - 5 = 20 wide, 16 - 6 =
    // 10 high.
    EXPECT_EQ(paints.rects.front(), QRect(5, 6, 20, 10));
}

TEST_F(CVantorViewTest, EdgeAutoScrollAndItsStep)
{
    LoadPhoto(800, 600);
    const int w = v->viewport()->width();
    const int h = v->viewport()->height();
    PointAt(Point{w / 2, h / 2});

    // Without a tool the step keys do nothing.
    board().AutoScrollStep = 15;
    // F3 changes the step only while a tool is running.
    Press(Qt::Key_F3);
    EXPECT_EQ(board().AutoScrollStep, 15);

    ASSERT_TRUE(v->OnCommand(Cmd::ID_PLACE_TRACK));
    ASSERT_TRUE(v->Dispatcher().HasCommand());
    for (int i = 0; i < 15; ++i)
        Press(Qt::Key_F3);
    // Fifteen F3 presses take the step from 15 to 225.
    EXPECT_EQ(board().AutoScrollStep, 225);
    for (int i = 0; i < 15; ++i)
        Press(Qt::Key_Minus, Qt::KeypadModifier);
    // Fifteen keypad minus presses undo them exactly.
    EXPECT_EQ(board().AutoScrollStep, 15);
    // A round step makes the scroll arithmetic below easy to read.
    board().AutoScrollStep = 30;

    // Near the right edge every move and every tick scrolls by the step; near a corner
    // both ways; away from the edges the timer stops.
    const Point start = v->GetScrollPosition();
    // At x = 315 of 320 the pointer is near the right edge, so the move scrolls right by 30 and
    // starts the timer.
    MoveMouse(Point{w - 5, h / 2});
    EXPECT_EQ(v->GetScrollPosition(), (Point{start.x + 30, start.y}));
    EXPECT_TRUE(v->IsAutoScrolling());
    PointAt(Point{3, 3});
    // At (3, 3) a tick scrolls left and up by 30: x back to start, y to start - 30.
    v->OnTimer(CVantorView::kAutoScrollTimer);
    EXPECT_EQ(v->GetScrollPosition(), (Point{start.x, start.y - 30}));
    PointAt(Point{w / 2, h / 2});
    // Away from the edges a tick stops the timer without scrolling.
    v->OnTimer(CVantorView::kAutoScrollTimer);
    EXPECT_FALSE(v->IsAutoScrolling());
    EXPECT_EQ(v->GetScrollPosition(), (Point{start.x, start.y - 30}));
}

TEST_F(CVantorViewTest, CommandsCursorShapesCaptureAndTeardown)
{
    bool enabled = true;
    bool checked = true;
    // Without a photograph the view's commands are disabled and do nothing.
    ASSERT_TRUE(v->UpdateCommand(Cmd::ID_PLACE_TRACK, &enabled, &checked));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(v->OnCommand(Cmd::ID_PLACE_TRACK));
    EXPECT_FALSE(v->Dispatcher().HasCommand());
    // Commands of the frame and the document are not the view's.
    for (int id : {Cmd::ID_LAYER_SELECT, Cmd::ID_FILE_NEW, Cmd::ID_TOOL_CALCULATOR})
        EXPECT_FALSE(v->OnCommand(id) || v->UpdateCommand(id, &enabled, &checked)) << id;

    LoadPhoto(200, 150);
    MoveMouse(Point{50, 50});
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::ArrowCursor);
    ASSERT_TRUE(v->OnCommand(Cmd::ID_PLACE_TRACK));
    ASSERT_TRUE(v->UpdateCommand(Cmd::ID_PLACE_TRACK, &enabled, &checked));
    EXPECT_TRUE(enabled && checked);
    // Another placing tool is enabled, and not checked while the track tool is current.
    ASSERT_TRUE(v->UpdateCommand(Cmd::ID_PLACE_PAD, &enabled, &checked));
    EXPECT_TRUE(enabled && !checked);
    MoveMouse(Point{60, 50});
    // With the track tool current the viewport shows a cross cursor.
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::CrossCursor);

    // Grid items are checked only for a step of exactly their size.
    struct GridCase {
        double step;
        int checkedId; // 0: none
    } grids[] = {{2.5, 0}, {5, Cmd::ID_GRID_1 + 4}, {12, 0}};
    for (const GridCase& g : grids) {
        board().GetGrid().SetStep(g.step);
        for (int id = Cmd::ID_GRID_1; id <= Cmd::ID_GRID_10; ++id) {
            ASSERT_TRUE(v->UpdateCommand(id, &enabled, &checked));
            EXPECT_EQ(checked, id == g.checkedId) << g.step << " " << id;
        }
    }

    // Escape ends the tool and the cursor returns to an arrow.
    Press(Qt::Key_Escape);
    EXPECT_FALSE(v->Dispatcher().HasCommand());
    MoveMouse(Point{70, 50});
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::ArrowCursor);

    // A dialog opened over the view gets the mouse.
    v->SetCapture();
    EXPECT_EQ(QWidget::mouseGrabber(), v->viewport());
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QApplication::processEvents();
    EXPECT_NE(QWidget::mouseGrabber(), v->viewport());
    dialog.hide();

    // Closing the view with a tool running ends the tool and unregisters the view.
    ASSERT_TRUE(v->OnCommand(Cmd::ID_PLACE_TRACK));
    window.reset();
    EXPECT_EQ(board().GetView(), nullptr);
    EXPECT_TRUE(board().GetTempEntities().empty());
}

TEST_F(CVantorViewTest, TheOriginGoesBackToThePhotoCornerAndThePointerJumpsToIt)
{
    LoadPhoto(200, 150);
    CLine* t = AddTrack(Position(0, 0), Position(40, 0), 10);
    // Moving the origin shifts stored coordinates, so the track's start reads (-30, -20).
    board().SetOrigin(Position(30, 20));
    EXPECT_EQ(t->GetStart(), Position(-30, -20));

    ASSERT_TRUE(v->OnCommand(Cmd::ID_TOOL_RESET_ORIGIN));
    int origin[2] = {-1, -1};
    board().GetScreenOrigin(origin);
    EXPECT_EQ(origin[0], 0);
    // The screen origin becomes the photograph's bottom-left pixel: x 0 and y equal to its height,
    // 150 here.
    EXPECT_EQ(origin[1], int(doc->GetPhoto().GetHeight()));
    EXPECT_EQ(t->GetStart(), Position(0, 0));

    ASSERT_TRUE(v->OnCommand(Cmd::ID_TOOL_JUMP_ORIGIN));
    const Position pointer = board().GetCursorPosition();
    // After the jump the pointer is within one pixel's worth of board units of the origin.
    EXPECT_LE(pointer.Distance(Position(0, 0)), board().PixelsToBoard(1));
}

TEST_F(CVantorViewTest, ResetTheOriginFindsThePhotoInsideTheLargerBoardFrame)
{
    thePlatformFlag = 1; // the frame is the board, the photograph lies in its middle
    LoadPhoto(200, 150);
    // Loaded, the photograph's corner is the board's (0, 0), on the status bar too.
    Rect drawn;
    // Called with no device only to read back where the photograph lands in viewport coordinates.
    doc->GetPhoto().Draw(nullptr, Rect{}, &drawn);
    board().SetUnit(1);
    MoveMouse(Point{drawn.left, drawn.bottom});
    // The bottom-left pixel of the drawn photograph is the board's (0, 0).
    EXPECT_EQ(v->StatusText().toStdString(), "X=0.000mil,y=0.000mil");
    // Back at actual size, the photograph is in sight.
    ASSERT_TRUE(v->OnCommand(Cmd::ID_ZOOM_IN));
    // Zooming in and back to actual size brings the 200 by 150 photograph fully inside the 320 by
    // 240 viewport.
    ASSERT_TRUE(v->OnCommand(Cmd::ID_VIEW_ACTUAL_SIZE));
    doc->GetPhoto().Draw(nullptr, Rect{}, &drawn);
    EXPECT_TRUE(QRect(QPoint(0, 0), v->viewport()->size())
                    .contains(QRect(drawn.left, drawn.top, drawn.Width(), drawn.Height())));
    board().SetOrigin(Position(30, 20));

    ASSERT_TRUE(v->OnCommand(Cmd::ID_TOOL_RESET_ORIGIN));
    doc->GetPhoto().Draw(nullptr, Rect{}, &drawn);
    const Point scroll = v->GetScrollPosition();
    int origin[2] = {-1, -1};
    board().GetScreenOrigin(origin);
    // The screen origin is in scrolled frame coordinates, so it is the drawn corner plus the
    // scroll offset.
    EXPECT_EQ(origin[0], drawn.left + scroll.x);
    EXPECT_EQ(origin[1], drawn.bottom + scroll.y);
    // The photograph sits inside a taller frame, so its bottom lies above the frame's bottom.
    EXPECT_LT(origin[1], int(doc->GetPhoto().GetHeight())); // not the frame's corner

    // Jump the Origin brings that corner to the middle of the window.
    v->horizontalScrollBar()->setValue(0);
    v->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(v->OnCommand(Cmd::ID_TOOL_JUMP_ORIGIN));
    doc->GetPhoto().Draw(nullptr, Rect{}, &drawn);
    // The photograph's corner ends at the viewport centre, (160, 120).
    EXPECT_EQ(drawn.left, v->viewport()->width() / 2);
    EXPECT_EQ(drawn.bottom, v->viewport()->height() / 2);
}

TEST_F(CVantorViewTest, AToolShowsItsCursorAtOnceAlsoWithoutAPhotograph)
{
    thePlatformFlag = 1; // a board is drawn without a photograph
    v->PhotoChanged();
    MoveMouse(Point{50, 50});
    ASSERT_TRUE(v->OnCommand(Cmd::ID_PLACE_TRACK));
    // The cross cursor appears at once, with no further mouse move.
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::CrossCursor);
    Press(Qt::Key_Escape);
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::ArrowCursor);
    // A view that shows nothing keeps its cursor.
    thePlatformFlag = 0;
    // With the flag back at 0 and no photograph the view shows nothing, so starting a tool leaves
    // the cursor alone.
    v->Dispatcher().SetCommand(CommandKind::Track);
    EXPECT_EQ(v->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CVantorViewTest, ABoardOpenedWithoutAPhotographScrollsOverTheBoardFrameAndFitsBothAxes)
{
    thePlatformFlag = 1;
    doc->GetPhoto().Release(); // the board's origin at the frame's bottom-left
    v->PhotoChanged();
    // Tall and narrow, then wide and flat: fitting one axis only would cut the other.
    const Position far[] = {Position(200, 8000), Position(12000, 300)};
    for (const Position& corner : far) {
        // The same file is overwritten in each round.
        const std::string path = settingsFolder + "board.vtx";
        AddTrack(Position(1000, 1000), Position(1000, 1000) + corner, 10);
        ASSERT_TRUE(doc->OnSaveDocument(path));
        ASSERT_TRUE(doc->OnCloseBoard());
        // Reset to actual size so each open starts its fit from the same zoom.
        doc->GetPhoto().ZoomToActualSize();
        v->PhotoChanged();
        ASSERT_TRUE(doc->OnOpenDocument(path));

        const CDib& frame = doc->GetPhoto();
        const QScrollBar* h = v->horizontalScrollBar();
        const QScrollBar* vert = v->verticalScrollBar();
        // The scroll ranges cover the whole frame: maximum plus page step equals the frame size in
        // pixels.
        EXPECT_EQ(h->maximum() + h->pageStep(), int(frame.GetWidth()));
        EXPECT_EQ(vert->maximum() + vert->pageStep(), int(frame.GetHeight()));
        const Point scroll = v->GetScrollPosition();
        for (const Position& p : {Position(1000, 1000), Position(1000, 1000) + corner}) {
            const Point at = p.ToScreen();
            EXPECT_TRUE(QRect(QPoint(0, 0), v->viewport()->size())
                            .contains(at.x - scroll.x, at.y - scroll.y))
                << p.x << " " << p.y;
        }
        // Closing empties the board, so the first track does not widen the second box.
        ASSERT_TRUE(doc->OnCloseBoard());
    }
}

TEST_F(CVantorViewTest, TheViewLetsGoOfTheMouseWhenATrackChainEnds)
{
    LoadPhoto(800, 600);
    ASSERT_TRUE(v->OnCommand(Cmd::ID_PLACE_TRACK));
    auto click = [this](QEvent::Type type, Qt::MouseButton button) {
        const QPointF at(60, 60);
        QMouseEvent e(type, at, v->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &e);
    };
    // A left click starts a chain and the viewport keeps the mouse between clicks.
    click(QEvent::MouseButtonPress, Qt::LeftButton);
    click(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(QWidget::mouseGrabber(), v->viewport());
    click(QEvent::MouseButtonPress, Qt::RightButton);
    click(QEvent::MouseButtonRelease, Qt::RightButton);
    // A right click ends the chain and releases the grab, while the tool stays current.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(v->Dispatcher().HasCommand()); // the tool stays for the next chain

    // Leaving the window through its top edge for the menus: the edge scrolls, the
    // menus do not.
    MoveMouse(Point{60, 3});
    ASSERT_TRUE(v->IsAutoScrolling());
    const Point scroll = v->GetScrollPosition();
    PointAt(Point{60, -20});
    // With the pointer above the window a tick neither scrolls nor keeps the timer running.
    v->OnTimer(CVantorView::kAutoScrollTimer);
    EXPECT_EQ(v->GetScrollPosition(), scroll);
    EXPECT_FALSE(v->IsAutoScrolling());
}

TEST_F(CVantorViewTest, TheEditingToolsAreOnTheMenusAndTheArrayStartsOnTheSelection)
{
    LoadPhoto(200, 150);
    bool enabled = false;
    bool checked = false;
    // Offset, chamfer and fillet are enabled with a photograph loaded, selection or not.
    for (int id : {Cmd::ID_TOOL_OFFSET, Cmd::ID_TOOL_CHAMFER, Cmd::ID_TOOL_FILLET}) {
        ASSERT_TRUE(v->UpdateCommand(id, &enabled, &checked));
        EXPECT_TRUE(enabled) << id;
    }
    auto* track = new CLine(Position(0, 0), Position(50, 0), nullptr);
    board().AddEntity(track);
    ASSERT_TRUE(v->UpdateCommand(Cmd::ID_PLACE_ARRAY, &enabled, &checked));
    EXPECT_FALSE(enabled); // nothing selected
    // Disabled, yet handled; no tool starts.
    EXPECT_TRUE(v->OnCommand(Cmd::ID_PLACE_ARRAY));
    EXPECT_FALSE(v->Dispatcher().HasCommand());

    track->ToggleSelect();
    board().SelectionList.push_back(track);
    ASSERT_TRUE(v->UpdateCommand(Cmd::ID_PLACE_ARRAY, &enabled, &checked));
    EXPECT_TRUE(enabled);
    // The array dialog is accepted, so the array tool starts on the current selection.
    ui.Expect<ArrayValues>(true);
    EXPECT_TRUE(v->OnCommand(Cmd::ID_PLACE_ARRAY));
    auto* tool = dynamic_cast<CSetArray*>(v->Dispatcher().GetCurrentCommand());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->objects, std::list<CEntity*>{track});
    // Ends the tool so teardown finds none running.
    Press(Qt::Key_Escape);
}

} // namespace

TEST_F(CVantorViewTest, EditCommandsFollowTheSelectionAndAViewClosedMidMovePutsItBack)
{
    LoadPhoto(200, 150);
    auto* t = new CLine(Position(0, 0), Position(100, 0));
    board().AddEntity(t);
    // Fails the test if the view does not handle the command, and returns its enabled state.
    const auto enabled = [&](int id) {
        bool on = false;
        bool checked = false;
        EXPECT_TRUE(v->UpdateCommand(id, &on, &checked)) << id;
        return on;
    };
    // With nothing selected and nothing copied, cut, copy, clear, paste and insert are disabled.
    for (int id : {Cmd::ID_EDIT_CUT, Cmd::ID_EDIT_COPY, Cmd::ID_EDIT_CLEAR, Cmd::ID_EDIT_PASTE,
                   Cmd::ID_PLACE_INSERT})
        EXPECT_FALSE(enabled(id)) << id;
    ASSERT_TRUE(v->OnCommand(Cmd::ID_EDIT_SELECT_ALL));
    EXPECT_EQ(board().SelectionList, (std::list<CEntity*>{t}));
    for (int id : {Cmd::ID_EDIT_CUT, Cmd::ID_EDIT_COPY, Cmd::ID_EDIT_CLEAR})
        EXPECT_TRUE(enabled(id)) << id;
    ASSERT_TRUE(v->OnCommand(Cmd::ID_EDIT_COPY));
    // A copy enables paste.
    EXPECT_TRUE(enabled(Cmd::ID_EDIT_PASTE));

    CNormalStatus& ns = v->Dispatcher();
    // Drives the dispatcher with board positions directly, bypassing viewport conversion; moving
    // from (50, 0) to (80, 30) drags the track by (30, 30).
    ns.OnLButtonDown(MK::LButton, Position(50, 0));
    ns.OnMouseMove(MK::LButton, Position(50, 0));
    ns.OnMouseMove(MK::LButton, Position(80, 30));
    EXPECT_EQ(t->GetStart(), Position(30, 30));
    window.reset();
    // Closing the view mid-move puts the track back, and the undo list then holds exactly one
    // step.
    EXPECT_EQ(t->GetStart(), Position(0, 0));
    EXPECT_EQ(board().GetRedoUndo().UndoCount(), 1u);
}
