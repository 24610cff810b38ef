/*
 * Shows the board over its photograph in a scroll area and turns Qt input into events for the
 * board's tools. Mouse, wheel and key events are mapped to ViewEvents, and Dispatch sends them to
 * the overlay window and to m_status, which runs the current tool. Menu commands are routed
 * through the command table to tools, edit commands or view actions. Painting keeps an off-screen
 * frame of photograph, grid and objects, plus a stale region marking what must be redrawn. Scrolls
 * shift that region and defer moving the kept pixels, and large redraws are split into row bands
 * drawn on threads.
 */
#include "CVantorView.h"

#include "CBrowserLibDlg.h"
#include "CMyWnd.h"
#include "CommandIds.h"
#include "CommandTable.h"
#include "ViewEventMapper.h"
#include "board/BandedDrawing.h"
#include "board/CDib.h"
#include "board/CInfomation.h"
#include "board/CVantorDoc.h"
#include "board/ViewSnapshot.h"
#include "commands/CommandKinds.h"
#include "commands/ToolTable.h"
#include "model/CComponent.h"
#include "model/Constants.h"
#include "model/UiServices.h"
#include "platform/qt/QtDrawContext.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// Drawing mode of the cross-hair: plain lines in the layer's colour.
constexpr int kCrossHairMode = 3;
// Virtual keys of the keypad's plus and minus.
constexpr UINT kAdd = 0x6B;
constexpr UINT kSubtract = 0x6D;
// The largest grid step the grid menu lists, in mils; "Other...." is checked above it.
constexpr double kLargestListedStep = 10.0;
// Pixels one click on a scroll bar arrow moves.
constexpr int kScrollLine = 20;

// The route of a command in the table; Elsewhere for an id without an entry.
CommandRoute RouteOf(int id)
{
    const CommandInfo* info = CommandTable::Find(id);
    return info ? info->route : CommandRoute::Elsewhere;
}

// Gives the tool kind a command starts, or CommandKind::None for an id with no table entry.
int ToolKindOf(int id)
{
    const CommandInfo* info = CommandTable::Find(id);
    return info ? info->toolKind : CommandKind::None;
}

bool IsGridCommand(int id)
{
    // The grid ids form one continuous range. OnCommand sets step id - ID_GRID_BASE, and
    // UpdateCommand checks the item whose id equals step + ID_GRID_1 - 1.
    return id >= Cmd::ID_GRID_1 && id <= Cmd::ID_GRID_10;
}

// Keys the view handles itself even where a window shortcut or focus navigation would
// take them.
bool IsViewKey(const QKeyEvent& e)
{
    // Any Control, Alt or Meta combination is left to the window's shortcuts.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int key = e.key();
    // Plain letters belong to the tools; for example, 'Q' switches the unit in OnKeyDown.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return true;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_F3:
    case Qt::Key_F4:
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Only the keypad's plus and minus are held back from shortcuts, for the auto-scroll step
        // keys.
        return (e.modifiers() & Qt::KeypadModifier) != 0;
    default:
        return false;
    }
}

Qt::CursorShape ToQtCursor(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Arrow:
        return Qt::ArrowCursor;
    case CursorShape::Cross:
        return Qt::CrossCursor;
    case CursorShape::SizeWE:
        return Qt::SizeHorCursor;
    case CursorShape::SizeNESW:
        return Qt::SizeBDiagCursor;
    case CursorShape::SizeNS:
        return Qt::SizeVerCursor;
    case CursorShape::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case CursorShape::SizeAll:
        return Qt::SizeAllCursor;
    case CursorShape::Wait:
        return Qt::WaitCursor;
    }
    // Reached only for a value outside the listed shapes.
    return Qt::ArrowCursor;
}

bool ModalUiOpen()
{
    // An open popup, such as a menu, counts as well. The tools' modal query and the hover timer
    // both rely on this.
    return QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

} // namespace

CVantorView::CVantorView(CVantorDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), m_doc(doc)
{
    // Strong focus lets a click give the view the keyboard, which the hover timer requires.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves with no button held, which the status text, the cross-hair and the
    // tools' shapes follow.
    viewport()->setMouseTracking(true);
    // paintEvent covers every pixel of its area, so Qt need not erase or fill it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(kScrollLine);
    verticalScrollBar()->setSingleStep(kScrollLine);
    // A scroll bar the user works tells the tool where the pointer is before it moves.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) {
            if (theInfomation)
                m_status.OnMouseMove(0, theInfomation->GetCursorPosition());
        });

    m_status.SetModalQuery(&ModalUiOpen);
    if (theInfomation) {
        // Registers this view with the board state and its drawing queue. The destructor
        // unregisters the view only while it is still the registered one.
        theInfomation->SetView(this);
        theInfomation->GetDrawingQueue().SetViewPort(this);
    }

    m_hoverTimer.setInterval(kHoverPeriodMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { OnTimer(kHoverTimer); });
    m_autoScrollTimer.setInterval(kAutoScrollPeriodMs);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, [this] { OnTimer(kAutoScrollTimer); });
    // The hover timer runs for the view's whole life. The auto-scroll timer starts only when the
    // pointer nears an edge during a tool.
    m_hoverTimer.start();
    UpdateScrollRange();
}

CVantorView::~CVantorView()
{
    m_hoverTimer.stop();
    m_autoScrollTimer.stop();
    // The tool ends and capture is released before the browser and the registration go.
    m_status.EndCurrentCommand(EndReason::Teardown);
    LetGoCapture();
    // The browser goes while the board state it lists still stands.
    if (m_browser && m_browser->parent() == this)
        delete m_browser;
    if (theInfomation && theInfomation->GetView() == this)
        theInfomation->SetView(nullptr);
}

// ---------------------------------------------------------------------------------
// Photograph, scrolling and zoom

CDib* CVantorView::Photo() const
{
    // The document's photograph comes first; the board state's is used only when there is no
    // document.
    if (m_doc)
        return &m_doc->GetPhoto();
    return theInfomation ? theInfomation->GetPhoto() : nullptr;
}

bool CVantorView::PhotoLoaded() const
{
    const CDib* photo = Photo();
    return photo && photo->IsLoaded();
}

void CVantorView::UpdateScrollRange()
{
    if (PhotoLoaded()) {
        const CDib* photo = Photo();
        // For example, a 3000-pixel-wide photograph in a 1000-pixel view scrolls from 0 to 2000. A
        // photograph narrower than the view gives a range of 0, which means no scrolling.
        m_extent = QSize(int(photo->GetWidth()), int(photo->GetHeight()));
    } else {
        m_extent = QSize(kEmptyExtent, kEmptyExtent);
    }
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setRange(0, std::max(0, m_extent.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, m_extent.height() - client.height()));
}

void CVantorView::PhotoChanged()
{
    UpdateScrollRange();
    // The photograph's middle is brought to the centre of the view after a change.
    if (PhotoLoaded())
        ScrollToLogical(Point{m_extent.width() / 2, m_extent.height() / 2});
    BoardChanged();
}

bool CVantorView::ZoomIn(const Position& p)
{
    CDib* photo = Photo();
    // A false from the photograph's zoom leaves the scroll and the frame untouched.
    if (!photo || !photo->IsLoaded() || !photo->ZoomIn(p))
        return false;
    UpdateScrollRange();
    // The zoom point is brought back to the centre of the view at the new scale.
    ScrollToLogical(p.ToScreen());
    BoardChanged();
    return true;
}

bool CVantorView::ZoomOut(const Position& p)
{
    CDib* photo = Photo();
    if (!photo || !photo->IsLoaded() || !photo->ZoomOut(p))
        return false;
    UpdateScrollRange();
    ScrollToLogical(p.ToScreen());
    BoardChanged();
    return true;
}

void CVantorView::OnPhotoActualSize()
{
    CDib* photo = Photo();
    if (!photo || !photo->IsLoaded())
        return;
    photo->ZoomToActualSize();
    UpdateScrollRange();
    // The middle of the frame, where the photograph lies.
    ScrollToLogical(Point{m_extent.width() / 2, m_extent.height() / 2});
    BoardChanged();
}

// Everything the view draws is fixed to the board (photograph, grid, objects, the tools'
// shapes, the cross-hair at the board point under the pointer), so a scroll moves the
// pixels already drawn and paints only the strips it uncovers.
void CVantorView::scrollContentsBy(int dx, int dy)
{
    ScrollFrame(dx, dy);
    // The frame's bookkeeping shifts first, so the strip the scroll uncovers is already stale when
    // its paint arrives.
    viewport()->scroll(dx, dy);
}

void CVantorView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
}

// ---------------------------------------------------------------------------------
// View port

void CVantorView::InvalidateRect(const Rect& r)
{
    // Empty or inverted rectangles are dropped; unlike RepaintRect, nothing is normalised here.
    if (r.right > r.left && r.bottom > r.top)
        BoardChanged(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void CVantorView::InvalidateAll()
{
    BoardChanged();
}

void CVantorView::InvalidateOverlay(const Rect& r)
{
    // Only a paint is scheduled and nothing is marked stale. The kept frame is reused and only the
    // temporary shapes are redrawn over it.
    if (r.right > r.left && r.bottom > r.top)
        viewport()->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

Point CVantorView::GetScrollPosition() const
{
    return Point{horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CVantorView::ScrollToLogical(Point p)
{
    if (!PhotoLoaded())
        return;
    const QSize client = viewport()->size();
    // Puts p at the centre of the view. The scroll bars clamp to their range, so near the
    // photograph's edge p ends up off centre.
    horizontalScrollBar()->setValue(p.x - client.width() / 2);
    verticalScrollBar()->setValue(p.y - client.height() / 2);
}

Point CVantorView::GetClientSize() const
{
    return Point{viewport()->width(), viewport()->height()};
}

Point CVantorView::GetCursorPos() const
{
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    return Point{p.x(), p.y()};
}

void CVantorView::SetCursorPos(Point clientPoint)
{
    // Where the platform does not let programs move the pointer this does nothing; the
    // callers read the pointer back and carry on from where it really is.
    QCursor::setPos(viewport()->mapToGlobal(QPoint(clientPoint.x, clientPoint.y)));
}

void CVantorView::SetCapture()
{
    // Only a shown widget can hold the mouse.
    if (!viewport()->isVisible())
        return;
    viewport()->grabMouse();
    // The auto-scroll timer reads m_captured to decide whether a pointer outside the window may
    // still scroll.
    m_captured = true;
}

void CVantorView::ReleaseCapture()
{
    LetGoCapture();
}

void CVantorView::LetGoCapture()
{
    // The grab is released only when the viewport holds it, leaving another widget's grab alone;
    // the flag is cleared either way.
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    m_captured = false;
}

void CVantorView::SetCursorShape(CursorShape shape)
{
    // The same gate as every other view operation: the photo-loaded test.
    if (!PhotoLoaded())
        return;
    viewport()->setCursor(ToQtCursor(shape));
}

void CVantorView::ShowStatusMessage(const std::string& text)
{
    emit statusMessage(QString::fromStdString(text));
}

bool CVantorView::IsKeyDown(int vk) const
{
    // Only Control and Shift are answered, from the live modifier state. Any other key reads as
    // up.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
    case VK::Control:
        return (held & Qt::ControlModifier) != 0;
    case VK::Shift:
        return (held & Qt::ShiftModifier) != 0;
    default:
        return false;
    }
}

bool CVantorView::ZoomStep(bool zoomIn, const Position& about)
{
    return zoomIn ? ZoomIn(about) : ZoomOut(about);
}

void CVantorView::PostRepaintRect(const Rect& clientRect)
{
    // A copy travels: the sender's rectangle may be gone by the time it arrives.
    QMetaObject::invokeMethod(
        this, [this, r = clientRect] { RepaintRect(r); }, Qt::QueuedConnection);
}

void CVantorView::PostBoardNotify(int code, std::intptr_t arg)
{
    // Queued, so the notification runs from the event loop after the caller has returned.
    QMetaObject::invokeMethod(
        this, [this, code, arg] { OnBoardNotify(code, arg); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------
// Notifications and commands

void CVantorView::PlaceComponent(std::unique_ptr<CComponent> component)
{
    // A null component is ignored. Otherwise the component tool starts, with ownership moved into
    // its parameter.
    if (component)
        m_status.SetCommand(CommandKind::Component, CommandParam(std::move(component)));
}

void CVantorView::SetOverlayWindow(CMyWnd* overlay)
{
    m_overlay = overlay;
}

void CVantorView::OnLibraryBrowser()
{
    if (!theInfomation)
        return;
    // The browser is created once as a child of the view and reused; later calls only bring it
    // forward.
    if (!m_browser) {
        auto* browser = new CBrowserLibDlg(theInfomation->GetLibrarySet(), this);
        // The handler captures this. The browser, being a child, is deleted in the destructor
        // before the view goes.
        browser->SetPlaceHandler([this](std::unique_ptr<CComponent> component) {
            PlaceComponent(std::move(component));
        });
        m_browser = browser;
    }
    m_browser->show();
    m_browser->raise();
    m_browser->activateWindow();
}

void CVantorView::OnBoardNotify(int code, std::intptr_t arg)
{
    // Place-component and repaint-rect carry objects: they come through PlaceComponent
    // and RepaintRect, so here they, and unknown codes, do nothing.
    switch (code) {
    case BN_MODIFIED:
        // Whatever changed was repainted by its own request; the kept picture is not
        // trusted beyond that, so later paints draw the board afresh wherever they go.
        m_stale = QRegion(viewport()->rect());
        if (m_doc)
            m_doc->SetModifiedFlag(true);
        emit documentModified();
        break;
    case BN_SHOW_BROWSER:
        if (m_browser)
            m_browser->show();
        break;
    case BN_ZOOM_FIT:
        if (theInfomation)
            theInfomation->ZoomToFit();
        BoardChanged();
        break;
    case BN_LOAD_PROGRESS:
    case BN_LOAD_DONE:
    case BN_STARTUP_CLOSED:
    case BN_STATUS_LINE:
        // These codes are passed on unchanged to whoever listens, with the argument as a qintptr.
        emit frameNotify(code, qintptr(arg));
        break;
    default:
        break;
    }
}

void CVantorView::RepaintRect(Rect r)
{
    // Normalising lets a rectangle dragged up or left still repaint; rectangles that stay empty
    // are dropped.
    r.Normalize();
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_stale += area;
    // repaint paints at once, unlike update, so the area is on screen before this returns.
    viewport()->repaint(area);
}

EditCommands CVantorView::Edit()
{
    // Dereferences theInfomation. Callers reach this only after testing it, or once UpdateCommand
    // has found the view enabled.
    return EditCommands(m_status, *theInfomation);
}

bool CVantorView::OnCommand(int id)
{
    const CommandRoute route = RouteOf(id);
    // Ids with a table entry are claimed even when nothing can be done because there is no board
    // or photograph.
    if (route == CommandRoute::Elsewhere)
        return false;
    const int kind = ToolKindOf(id);
    if (!theInfomation || !PhotoLoaded())
        return true;

    if (kind != CommandKind::None) {
        // The array tool takes the selection as its parameter, and starts only when something is
        // selected.
        if (kind != CommandKind::Array)
            m_status.SetCommand(kind);
        else if (!theInfomation->IsSelectionEmpty())
            m_status.SetCommand(kind, CommandParam(theInfomation->SelectionList));
    } else if (IsGridCommand(id)) {
        // For example, the id five above ID_GRID_BASE sets a step of 5.
        theInfomation->GetGrid().SetStep(double(id - Cmd::ID_GRID_BASE));
    } else if (!EditCommand(id)) {
        ViewCommand(id);
    }
    // The whole view is redrawn after every command the table routes here.
    BoardChanged();
    return true;
}

bool CVantorView::EditCommand(int id)
{
    switch (id) {
    case Cmd::ID_EDIT_REDO:
        Edit().Redo();
        break;
    case Cmd::ID_EDIT_UNDO:
        Edit().Undo();
        break;
    case Cmd::ID_EDIT_CUT:
        Edit().Cut();
        break;
    case Cmd::ID_EDIT_COPY:
        Edit().Copy();
        break;
    case Cmd::ID_EDIT_PASTE:
        // Whether Shift is held when the command runs picks the paste variant that EditCommands
        // offers.
        Edit().Paste((QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
        break;
    case Cmd::ID_EDIT_CLEAR:
        Edit().ClearAll();
        break;
    case Cmd::ID_EDIT_SELECT_ALL:
        Edit().SelectAll();
        break;
    case Cmd::ID_PLACE_INSERT:
        Edit().Insert();
        break;
    default:
        return false;
    }
    return true;
}

void CVantorView::ViewCommand(int id)
{
    switch (id) {
    case Cmd::ID_VIEW_CROSS_LINE:
        m_crossLine = !m_crossLine;
        break;
    case Cmd::ID_VIEW_ACTUAL_SIZE:
        OnPhotoActualSize();
        break;
    case Cmd::ID_VIEW_UNIT_SWITCH:
        // The unit flips between 1 and 0; any other value becomes 1.
        theInfomation->SetUnit(theInfomation->GetUnit() == 1 ? 0 : 1);
        break;
    case Cmd::ID_VIEW_CAPTURE:
        theInfomation->m_snap = !theInfomation->m_snap;
        break;
    case Cmd::ID_GRID_OTHER:
        OnGridOther();
        break;
    case Cmd::ID_VIEW_LAYERS:
        theInfomation->ShowLayersDialog();
        break;
    case Cmd::ID_ZOOM_IN:
    case Cmd::ID_ZOOM_OUT: {
        // The centre is in scrolled coordinates. For example, a scroll of (400,300) in an 800x600
        // view gives (800,600).
        const Point scroll = GetScrollPosition();
        const Position centre(
            Point{viewport()->width() / 2 + scroll.x, viewport()->height() / 2 + scroll.y});
        if (id == Cmd::ID_ZOOM_IN)
            ZoomIn(centre);
        else
            ZoomOut(centre);
        break;
    }
    case Cmd::ID_ZOOM_ALL:
        theInfomation->ZoomToFit();
        break;
    case Cmd::ID_PLACE_COMPONENT:
        OnLibraryBrowser();
        break;
    case Cmd::ID_TOOL_RESET_ORIGIN:
        if (Photo())
            theInfomation->SetOrigin(Photo()->PhotoCorner());
        break;
    case Cmd::ID_TOOL_JUMP_ORIGIN: {
        int origin[2] = {0, 0};
        // GetScreenOrigin fills x and y. The view is centred there and the cursor position is put
        // at board point (0,0).
        theInfomation->GetScreenOrigin(origin);
        ScrollToLogical(Point{origin[0], origin[1]});
        theInfomation->SetCursorPosition(Position(0.0, 0.0));
        break;
    }
    default:
        break;
    }
}

void CVantorView::OnGridOther()
{
    // The current step seeds the dialog, and the step changes only when the dialog is confirmed.
    GridValues values{theInfomation->GetGrid().GetStep()};
    if (UiServices::Current().Ask(values))
        theInfomation->GetGrid().SetStep(values.step);
}

bool CVantorView::UpdateCommand(int id, bool* enabled, bool* checked)
{
    const CommandRoute route = RouteOf(id);
    if (route == CommandRoute::Elsewhere)
        return false;
    const int kind = ToolKindOf(id);
    *checked = false;
    *enabled = theInfomation && PhotoLoaded();
    // Without a board state or photograph, every table command shows disabled but is still claimed
    // here.
    if (!*enabled)
        return true;

    CCommand* tool = m_status.GetCurrentCommand();
    const int current = tool ? tool->GetCommandType() : CommandKind::None;
    const double step = theInfomation->GetGrid().GetStep();
    // The first matching branch wins, so for example a checked tool never reaches the grid tests.
    if (!CNormalStatus::HasTool(kind))
        *enabled = false; // the tool comes later
    else if (route == CommandRoute::CheckedTool)
        *checked = tool && current == kind;
    else if (id == Cmd::ID_PLACE_ARRAY)
        *enabled = theInfomation->SelectionList.size() == 1;
    else if (IsGridCommand(id))
        *checked = step + Cmd::ID_GRID_1 - 1 == double(id);
    else if (id == Cmd::ID_GRID_OTHER)
        *checked = step > kLargestListedStep;
    else if (id == Cmd::ID_EDIT_REDO)
        *enabled = theInfomation->CanRedo() != 0;
    else if (id == Cmd::ID_EDIT_UNDO)
        *enabled = theInfomation->CanUndo() != 0;
    else if (id == Cmd::ID_EDIT_CUT || id == Cmd::ID_EDIT_COPY || id == Cmd::ID_EDIT_CLEAR)
        *enabled = Edit().CanCut();
    else if (id == Cmd::ID_EDIT_PASTE)
        *enabled = Edit().CanPaste();
    else if (id == Cmd::ID_PLACE_INSERT)
        *enabled = Edit().CanInsert();
    else if (id == Cmd::ID_VIEW_CROSS_LINE)
        *checked = m_crossLine != 0;
    else if (id == Cmd::ID_VIEW_CAPTURE)
        *checked = theInfomation->m_snap != 0;
    return true;
}

// ---------------------------------------------------------------------------------
// Events

bool CVantorView::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // Accepting the override stops a window shortcut from firing, and the key then arrives
        // here as a KeyPress.
        if (IsViewKey(*static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // Tab would move the focus before the key handler saw it.
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Tab is handed to the key handler and consumed, so focus never moves.
            keyPressEvent(k);
            return true;
        }
        break;
    }
    case QEvent::WindowBlocked:
        // A dialog opened over the view must get the mouse.
        LetGoCapture();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::event(e);
}

void CVantorView::mousePressEvent(QMouseEvent* e)
{
    // The scroll position goes in so the mapper can give board coordinates as well as client ones.
    Dispatch(ViewEventMapper::Map(*e, GetScrollPosition()));
    e->accept();
}

void CVantorView::mouseReleaseEvent(QMouseEvent* e)
{
    Dispatch(ViewEventMapper::Map(*e, GetScrollPosition()));
    e->accept();
}

void CVantorView::mouseDoubleClickEvent(QMouseEvent* e)
{
    Dispatch(ViewEventMapper::Map(*e, GetScrollPosition()));
    e->accept();
}

void CVantorView::mouseMoveEvent(QMouseEvent* e)
{
    Dispatch(ViewEventMapper::Map(*e, GetScrollPosition()));
    e->accept();
}

void CVantorView::wheelEvent(QWheelEvent* e)
{
    Dispatch(ViewEventMapper::Map(*e, GetScrollPosition()));
    // The base class still scrolls the area; the dispatched Wheel only tells the tool where the
    // cursor now is.
    QAbstractScrollArea::wheelEvent(e);
}

void CVantorView::keyPressEvent(QKeyEvent* e)
{
    const ViewEvent ev = ViewEventMapper::Map(*e, GetScrollPosition());
    // Keys the mapper does not turn into events are ignored, so they pass on to the parent.
    if (ev.type == ViewEvent::None) {
        e->ignore();
        return;
    }
    Dispatch(ev);
    e->accept();
}

void CVantorView::Dispatch(const ViewEvent& ev)
{
    if (!theInfomation)
        return;
    // The overlay window gets its copy first.
    if (m_overlay && (ev.type == ViewEvent::LButtonDown || ev.type == ViewEvent::LButtonUp ||
                      ev.type == ViewEvent::RButtonDown))
        m_overlay->OnMouse(ev.type, ev.flags, ev.client);
    switch (ev.type) {
    case ViewEvent::LButtonDown:
        // The cursor shape follows the tool that is current before the click is handled.
        UpdateCursorShape();
        m_status.OnLButtonDown(ev.flags, ev.board);
        break;
    case ViewEvent::LButtonUp:
        UpdateCursorShape();
        m_status.OnLButtonUp(ev.flags, ev.board);
        break;
    case ViewEvent::RButtonDown:
        UpdateCursorShape();
        m_status.OnRButtonDown(ev.flags, ev.board);
        break;
    case ViewEvent::LButtonDblClk:
        m_status.OnLButtonDblClk(ev.flags, ev.board);
        break;
    case ViewEvent::RButtonDblClk:
        m_status.OnRButtonDblClk(ev.flags, ev.board);
        break;
    case ViewEvent::MouseMove:
        UpdateCursorShape();
        // Moves go through OnMouseMove with client coordinates, which adds edge scrolling, the
        // status text and the cross-hair.
        OnMouseMove(ev.flags, ev.client);
        break;
    case ViewEvent::Wheel:
        m_status.OnMouseMove(0, theInfomation->GetCursorPosition());
        break;
    case ViewEvent::KeyDown:
        OnKeyDown(ev.key, ev.repeat, ev.flags);
        break;
    case ViewEvent::None:
        break;
    }
}

bool CVantorView::EdgeScrollTarget(Point client, Point* target) const
{
    // The target is the viewport's centre moved by AutoScrollStep toward each edge the point is
    // within kEdgeBand of, or beyond. For example, with a step of 20, the point (-5,300) in an
    // 800x600 view gives (380,300) and true. A corner moves both axes.
    const int left = 0;
    const int top = 0;
    const int right = viewport()->width();
    const int bottom = viewport()->height();
    // kStepMin is the step when there is no board state.
    const int step = theInfomation ? theInfomation->AutoScrollStep : kStepMin;
    Point c{(right - left) / 2, (bottom - top) / 2};
    bool near = false;
    if (std::abs(client.x - left) < kEdgeBand || client.x < left) {
        c.x -= step;
        near = true;
    }
    if (std::abs(client.y - top) < kEdgeBand || client.y < top) {
        c.y -= step;
        near = true;
    }
    if (std::abs(client.x - right) < kEdgeBand || client.x > right) {
        c.x += step;
        near = true;
    }
    if (std::abs(client.y - bottom) < kEdgeBand || client.y > bottom) {
        c.y += step;
        near = true;
    }
    *target = c;
    return near;
}

void CVantorView::OnMouseMove(UINT nFlags, Point client)
{
    Point c;
    // Edge scrolling happens only while a tool runs. The target minus the centre is one step, and
    // the timer keeps scrolling while the pointer stays near the edge.
    if (m_status.HasCommand() && EdgeScrollTarget(client, &c)) {
        const Point scroll = GetScrollPosition();
        ScrollToLogical(Point{c.x + scroll.x, c.y + scroll.y});
        viewport()->update(); // the board moved with the scroll; the tool's shape did not
        m_autoScrollTimer.start();
    }
    if (!PhotoLoaded())
        return;
    const Point scroll = GetScrollPosition();
    // Board position is the client point plus the scroll.
    const Position p(Point{client.x + scroll.x, client.y + scroll.y});
    SetStatusText(FormatStatus(p, theInfomation->GetUnitName()));
    if (m_overlay)
        m_overlay->OnMouse(ViewEvent::MouseMove, nFlags, client);
    m_status.OnMouseMove(nFlags, p);
    // The cross-hair follows the pointer, so the whole viewport is repainted over the kept frame.
    if (CrossHairShown())
        viewport()->update();
}

void CVantorView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    bool zoomed = false;
    Position about;
    // These keys act only with a photograph loaded; the tool gets every key either way.
    if (PhotoLoaded()) {
        switch (nChar) {
        case VK::Prior:
        case VK::Next:
            // PageUp zooms in and PageDown zooms out, both about the board cursor position.
            about = theInfomation->GetCursorPosition();
            if (nChar == VK::Prior)
                ZoomIn(about);
            else
                ZoomOut(about);
            zoomed = true;
            break;
        case 'Q':
            theInfomation->SetUnit(theInfomation->GetUnit() == 1 ? 0 : 1);
            // The text is refreshed only once a status has been shown, so it switches to the new
            // unit in place.
            if (!m_statusText.isEmpty())
                SetStatusText(
                    FormatStatus(theInfomation->GetCursorPosition(), theInfomation->GetUnitName()));
            break;
        case kAdd:
        case VK::F3:
        case kSubtract:
        case VK::F4:
            if (m_status.HasCommand()) {
                const bool up = nChar == kAdd || nChar == VK::F3;
                // The step rises or falls by kStepMin and is clamped to the range from kStepMin to
                // kStepMax.
                const int step = theInfomation->AutoScrollStep + (up ? kStepMin : -kStepMin);
                theInfomation->AutoScrollStep = std::clamp(step, kStepMin, kStepMax);
                m_autoScrollTimer.start();
            }
            break;
        default:
            break;
        }
    }
    m_status.OnKeyDown(nChar, nRepCnt, nFlags);
    // After the tool has seen the key, a zoom redraws everything, puts the board cursor back at
    // the zoom point and replays a move at the pointer, so the status and the tool follow the new
    // scale.
    if (zoomed) {
        BoardChanged();
        theInfomation->SetCursorPosition(about);
        OnMouseMove(0, GetCursorPos());
    }
}

void CVantorView::OnTimer(int id)
{
    if (!isVisible() || !theInfomation)
        return;
    if (id == kAutoScrollTimer) {
        // A pointer outside the window scrolls only while the view holds the mouse (a
        // step in progress), not once it has gone to the menus or the toolbar.
        const Point cursor = GetCursorPos();
        const bool outside = !viewport()->rect().contains(QPoint(cursor.x, cursor.y));
        Point c;
        // The timer stops when no tool runs, when the pointer is outside without capture, or when
        // the pointer has left the edge band.
        if (!m_status.HasCommand() || (outside && !m_captured) || !EdgeScrollTarget(cursor, &c)) {
            m_autoScrollTimer.stop();
            return;
        }
        const Point scroll = GetScrollPosition();
        ScrollToLogical(Point{c.x + scroll.x, c.y + scroll.y});
        // The tool is told the cursor position so its shape follows the scrolled board.
        m_status.OnMouseMove(0, theInfomation->GetCursorPosition());
        viewport()->update(); // the board moved with the scroll; the tool's shape did not
    } else if (id == kHoverTimer) {
        // No popup over another popup or dialog, and only for the window in use.
        if (ModalUiOpen() || !(hasFocus() || viewport()->hasFocus()))
            return;
        const Point client = GetCursorPos();
        // The hover reaches the tool only while the pointer is inside the viewport.
        if (viewport()->rect().contains(QPoint(client.x, client.y)))
            m_status.OnTimer(theInfomation->GetCursorPosition());
    }
}

// ---------------------------------------------------------------------------------
// Status text and cursor

QString CVantorView::FormatStatus(const Position& p, const std::string& unitName)
{
    // For example, 100 mils shows as "X=2.540mm". Any unit name other than "MM" shows mils.
    if (unitName == "MM")
        return QString::asprintf("X=%.3fmm,y=%.3fmm", p.x / MILS_PER_MM, p.y / MILS_PER_MM);
    return QString::asprintf("X=%0.3fmil,y=%0.3fmil", p.x, p.y);
}

void CVantorView::SetStatusText(const QString& text)
{
    // Repeating the same text sends no signal.
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged(m_statusText);
}

void CVantorView::UpdateCursorShape()
{
    if (!PhotoLoaded())
        return;
    CCommand* tool = m_status.GetCurrentCommand();
    CursorShape shape = CursorShape::Arrow;
    // The shape changes only when ToolTable gives one; otherwise the current shape stays.
    if (ToolTable::CursorFor(tool != nullptr, tool ? tool->GetCommandType() : 0, &shape))
        SetCursorShape(shape);
}

bool CVantorView::CrossHairShown() const
{
    CCommand* tool = m_status.GetCurrentCommand();
    // The set-origin tool always shows the cross-hair, whatever m_crossLine says.
    return m_crossLine || (tool && tool->GetCommandType() == CommandKind::SetOrigin);
}

// ---------------------------------------------------------------------------------
// Painting

void CVantorView::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    const QRect area = e->rect();
    CDib* photo = Photo();
    // With no board state or photograph, the area is painted black and nothing is kept.
    if (!theInfomation || !photo || !photo->IsLoaded()) {
        painter.fillRect(area, Qt::black);
        return;
    }
    const COLORREF background = theInfomation->GetLayerColor(kBackgroundKey);
    // A resize remakes the frame, marks it all stale and drops any pending scroll, since the old
    // pixels no longer fit.
    if (m_frame.size() != viewport()->size()) {
        m_frame = QImage(viewport()->size(), QImage::Format_RGB32);
        m_stale = QRegion(m_frame.rect());
        m_frameBehind = QPoint();
    }
    if (QRegion(m_frame.rect()).subtracted(m_stale).isEmpty())
        m_frameBehind = QPoint(); // nothing kept is worth moving
    if (!m_frameBehind.isNull() && QRegion(area).subtracted(m_stale).isEmpty()) {
        // All of the area is drawn anyway (the strip a scroll uncovers): the kept picture
        // is left behind the scroll, to be moved once when a paint needs what it keeps.
        if (m_spareFrame.size() != m_frame.size())
            m_spareFrame = QImage(m_frame.size(), QImage::Format_RGB32);
        // Drawn into the spare picture, because m_frame still holds its pixels at the old offset.
        DrawBoard(&m_spareFrame, area, background, Window{});
        painter.drawImage(area.topLeft(), m_spareFrame, area);
    } else {
        // The kept frame is shifted by the pending scroll before anything is drawn into it.
        CatchUpWithScroll();
        bool shown = false;
        // The bounding box of the area's stale part is redrawn, which can include some fresh
        // pixels, and is then removed from the stale region.
        if (const QRect stale = m_stale.intersected(area).boundingRect(); !stale.isEmpty()) {
            // A whole area drawn anew goes to the window from the band threads.
            shown = DrawBoard(&m_frame, stale, background,
                              stale == area ? WindowOf(&painter, area) : Window{});
            m_stale -= stale;
        }
        if (!shown)
            painter.drawImage(area.topLeft(), m_frame, area);
    }

    // Rect's right and bottom are exclusive and QRect's are inclusive, so 1 is added. For example,
    // QRect(10,10,5,5) has right() 14, giving Rect right 15.
    const Rect clip{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    QtDrawContext dc(&painter, &m_fonts);
    dc.SetBkColor(background);
    // Temporary shapes are drawn over the frame on every paint and never kept in it, which is why
    // InvalidateOverlay needs no stale marking.
    theInfomation->DrawTemporary(&dc, clip);
    if (CrossHairShown())
        DrawCrossLine(&dc);
}

CVantorView::Window CVantorView::WindowOf(QPainter* painter, const QRect& area)
{
    // A window pointer is given only for an image target with an integer translation. Any other
    // target returns an empty Window, and the caller copies the frame instead.
    QPaintDevice* device = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
    const QTransform& t = painter->deviceTransform();
    if (!device || device->devType() != QInternal::Image || t.type() > QTransform::TxTranslate ||
        t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return {};
    // Opaque 32-bit pixels are the same in any of these formats; a picture shared with
    // another would be copied by the first write (and the painter left on the old one).
    auto* picture = static_cast<QImage*>(device);
    const QPoint offset(int(t.dx()), int(t.dy()));
    const QImage::Format f = picture->format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
         f != QImage::Format_ARGB32_Premultiplied) ||
        picture->devicePixelRatio() != 1.0 || !picture->isDetached() ||
        !picture->rect().contains(area.translated(offset)))
        return {};
    const qsizetype rowBytes = picture->bytesPerLine();
    // The pointer is moved to the area's origin in the device. For example, an offset of (10,20)
    // with 4000-byte rows starts 80040 bytes in.
    return Window{picture->bits() + offset.y() * rowBytes + std::ptrdiff_t(offset.x()) * 4,
                  rowBytes};
}

bool CVantorView::DrawBoard(QImage* into, const QRect& area, COLORREF background,
                            const Window& window)
{
    const Rect clip{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    // With more than one band the threads draw, and the result tells whether they also wrote the
    // window.
    if (const int bands = BandsToDraw(area, clip); bands > 1) {
        PaintOnThreads(into, clip, bands, background, window);
        return window.bits != nullptr;
    }
    // In a single pass the painter is clipped to the area, so only the area changes.
    QPainter painter(into);
    painter.setClipRect(area);
    QtDrawContext dc(&painter, &m_fonts);
    dc.SetBkColor(background);
    PaintUnderBoard(&painter, &dc, clip);
    theInfomation->DrawElements(&dc, clip);
    return false;
}

void CVantorView::BoardChanged(const QRect& area)
{
    // Each rectangle a region holds makes the next union slower: past a few, the box
    // around them all serves (an area selection changes hundreds of objects).
    constexpr int kMostStaleRects = 16;
    // An area that is already stale adds nothing. Past 16 rectangles the region collapses to one
    // box; for example, 20 separate object boxes become one rectangle around them all.
    if (!QRegion(area).subtracted(m_stale).isEmpty()) { // (contains() tells of overlap)
        m_stale += area;
        if (m_stale.rectCount() > kMostStaleRects)
            m_stale = QRegion(m_stale.boundingRect());
    }
    viewport()->update(area);
}

void CVantorView::BoardChanged()
{
    // Everything is stale and any pending scroll is dropped, since the whole frame will be
    // redrawn.
    m_stale = QRegion(viewport()->rect());
    m_frameBehind = QPoint();
    viewport()->update();
}

void CVantorView::ScrollFrame(int dx, int dy)
{
    const QRect whole = m_frame.rect();
    // Scrolls accumulate; two scrolls of dx -10 leave the kept pixels 20 behind for the next
    // CatchUpWithScroll.
    m_frameBehind += QPoint(dx, dy);
    m_stale.translate(dx, dy);
    // The stale region moves with the content, the uncovered strip is added and the result is
    // clipped to the frame. For example, dy -30 in a 600-row frame makes rows 570 to 599 stale.
    m_stale += QRegion(whole).subtracted(QRegion(whole.translated(dx, dy)));
    m_stale &= QRegion(whole);
    if (std::abs(m_frameBehind.x()) >= whole.width() ||
        std::abs(m_frameBehind.y()) >= whole.height()) {
        m_stale = QRegion(whole); // nothing kept comes back into view
        m_frameBehind = QPoint();
    }
}

BandedDrawing& CVantorView::Bands()
{
    // The threads are created on first use, as many as ThreadsForThisMachine gives.
    if (!m_bands)
        m_bands = std::make_unique<BandedDrawing>(BandedDrawing::ThreadsForThisMachine());
    return *m_bands;
}

void CVantorView::CatchUpWithScroll()
{
    const int dx = m_frameBehind.x();
    const int dy = m_frameBehind.y();
    m_frameBehind = QPoint();
    const QRect whole = m_frame.rect();
    if ((dx == 0 && dy == 0) || !theInfomation || whole.isEmpty())
        return;
    // Copied into the spare picture, which then takes its place, a slice of rows on each
    // band thread: a copy between two pictures is quicker than a move within one.
    if (m_spareFrame.size() != whole.size())
        m_spareFrame = QImage(whole.size(), QImage::Format_RGB32);
    // At 4 bytes per pixel, for example, width 800 with dx -10 copies 790 pixels, from source
    // column 10 to destination column 0.
    const std::size_t bytes = std::size_t(whole.width() - std::abs(dx)) * 4;
    const std::size_t fromX = std::size_t(std::max(0, -dx)) * 4;
    const std::size_t toX = std::size_t(std::max(0, dx)) * 4;
    const uchar* const from = m_frame.constBits();
    uchar* const to = m_spareFrame.bits();
    const qsizetype rowBytes = m_frame.bytesPerLine();
    // The destination rows are those whose source row y - dy lies inside the frame. For dy 30 that
    // is rows 30 to the bottom; the uncovered rows are already stale.
    const Rect rows{0, std::max(0, dy), whole.width(),
                    std::min(whole.height(), whole.height() + dy)};
    BandedDrawing& bands = Bands();
    // Slices of about as many rows each.
    const std::vector<int> edges =
        BandedDrawing::Edges(rows, bands.Threads(), [](const std::vector<int>& strips) {
            // A slice's weight is its row count, so the rows are shared evenly.
            std::vector<std::size_t> heights;
            for (std::size_t i = 1; i < strips.size(); ++i)
                heights.push_back(std::size_t(strips[i] - strips[i - 1]));
            return heights;
        });
    ViewSnapshot view(*theInfomation);
    bands.Run(rows, edges, &view, [&](int, const Rect& slice) {
        for (int y = slice.top; y < slice.bottom; ++y)
            std::memcpy(to + y * rowBytes + toX, from + (y - dy) * rowBytes + fromX, bytes);
    });
    // The spare picture becomes the frame, and the old frame is kept as the next spare.
    m_frame.swap(m_spareFrame);
}

void CVantorView::PaintUnderBoard(QPainter* painter, DrawContext* dc, const Rect& clip) const
{
    // Layers go background, then photograph, then grid; the objects are drawn over them by the
    // caller.
    const COLORREF background = dc->GetBkColor();
    dc->FillRect(clip, background);
    CDib* photo = Photo();
    // save and restore keep the photograph's painter settings from reaching the grid.
    painter->save();
    Rect covered;
    photo->Draw(painter, clip, &covered);
    painter->restore();
    const int width = int(photo->GetWidth());
    const int height = int(photo->GetHeight());
    theInfomation->GetGrid().Draw(dc, clip, &width, &height);
}

int CVantorView::BandsToDraw(const QRect& area, const Rect& clip) const
{
    // An edit redraws a few objects' boxes: not worth waking the threads.
    const QSize whole = viewport()->size();
    const int threads = BandedDrawing::ThreadsForThisMachine();
    // One pass is used with fewer than two threads, an area shorter than 2 * kBandsPerThread rows,
    // or an area under 1/32 of the view. For example, in an 800x600 view a 100x100 box of 10000
    // pixels is under 15000 and draws in one pass.
    if (threads < 2 || area.height() < 2 * BandedDrawing::kBandsPerThread ||
        std::int64_t(area.width()) * area.height() * 32 <
            std::int64_t(whole.width()) * whole.height())
        return 1;
    // The band count follows the number of objects under the clip.
    return BandedDrawing::BandsFor(theInfomation->CountObjectsUnder(clip), threads);
}

std::vector<std::size_t> CVantorView::WeighRows(const Rect& clip, const std::vector<int>& rows,
                                                BoardServices* view)
{
    // Counted on the band threads, each under a slice of the clip's columns: an object
    // under two slices counts twice, which matters little to the weights.
    BandedDrawing& threads = Bands();
    const int slices = threads.Threads();
    std::vector<std::vector<std::size_t>> counts;
    counts.resize(std::size_t(slices));
    threads.RunEach(slices, view, [&](int i) {
        const int width = clip.right - clip.left;
        // Thread i takes columns width*i/slices to width*(i+1)/slices; for example, width 800 over
        // 4 slices gives 0-200, 200-400 and so on. The 64-bit product keeps width*i from
        // overflowing.
        const Rect slice{clip.left + int(std::int64_t(width) * i / slices), clip.top,
                         clip.left + int(std::int64_t(width) * (i + 1) / slices), clip.bottom};
        counts[std::size_t(i)] = theInfomation->CountObjectsUnderRows(slice, rows);
    });
    // There is one weight per strip between consecutive row edges, summed over every slice's
    // counts.
    std::vector<std::size_t> weights(rows.empty() ? 0 : rows.size() - 1, 0);
    for (const std::vector<std::size_t>& c : counts)
        for (std::size_t k = 0; k < c.size() && k < weights.size(); ++k)
            weights[k] += c[k];
    return weights;
}

void CVantorView::PaintOnThreads(QImage* into, const Rect& clip, int bands, COLORREF background,
                                 const Window& window)
{
    uchar* const frame = into->bits();
    const qsizetype rowBytes = into->bytesPerLine();
    const int width = into->width();
    const int height = into->height();
    // Only the columns of the area are copied, in bytes from the left of a row.
    const std::size_t left = std::size_t(std::clamp(clip.left, 0, width)) * 4;
    const std::size_t columns = std::size_t(std::clamp(clip.right, 0, width)) * 4 - left;
    ViewSnapshot view(*theInfomation);
    theInfomation->ReadyToDrawOnThreads();
    // A band is drawn, photograph and board, into an image of its own, as tall as the view
    // so that lines are cut at the same edges as in one pass over the whole view, and
    // clipped to rows reaching a few past the band and the area on either side (near a
    // clip edge Qt lights pixels a little otherwise); only the band's own rows and the
    // area's columns go into the frame. Only the pages of those rows are ever touched. No
    // two threads write the same pixel.
    BandedDrawing& bandThreads = Bands();
    const std::vector<int> edges =
        BandedDrawing::Edges(clip, bands, [&](const std::vector<int>& strips) {
            return WeighRows(clip, strips, &view);
        });
    // Band images and their fonts are kept across paints and reused. The list only grows, one
    // entry per band.
    if (m_bandKeeps.size() < edges.size() - 1)
        m_bandKeeps.resize(edges.size() - 1);
    // The horizontal overlap reaches kBandOverlap past the clip on each side, bounded by the
    // image.
    const int from = std::max(0, clip.left - kBandOverlap);
    const int to = std::min(width, clip.right + kBandOverlap);
    bandThreads.Run(clip, edges, &view, [&](int index, const Rect& band) {
        const int top = std::max(0, band.top - kBandOverlap);
        const int bottom = std::min(height, band.bottom + kBandOverlap);
        BandKeep& keep = m_bandKeeps[std::size_t(index)];
        QImage& own = keep.image;
        // A band's image is remade when its size differs from the frame's.
        if (own.size() != m_frame.size())
            own = QImage(width, height, QImage::Format_RGB32);
        {
            QPainter painter(&own);
            painter.setClipRect(QRect(from, top, to - from, bottom - top));
            QtDrawContext dc(&painter, &keep.fonts);
            dc.SetBkColor(background);
            PaintUnderBoard(&painter, &dc, Rect{from, top, to, bottom});
            // The photograph and grid fill the overlapped rectangle, while the objects are drawn
            // for the band.
            theInfomation->DrawElements(&dc, band);
        }
        // Only the band's own rows are copied, so the overlaps of neighbouring bands never meet in
        // the frame.
        for (int y = band.top; y < band.bottom; ++y)
            std::memcpy(frame + y * rowBytes + left, own.constScanLine(y) + left, columns);
        if (window.bits)
            for (int y = band.top; y < band.bottom; ++y)
                std::memcpy(window.bits + y * window.bytesPerLine + left,
                            own.constScanLine(y) + left, columns);
    });
}

void CVantorView::DrawCrossLine(DrawContext* dc)
{
    const Position p = theInfomation->GetCursorPosition();
    // Long enough to cross the whole window from any point inside it.
    const double lw = theInfomation->PixelsToBoard(viewport()->width());
    const double lh = viewport()->height() * theInfomation->GetScaleY();
    // Two arms at angles PI and 0 make the horizontal line, and two at PI/2 and 3PI/2 make the
    // vertical one.
    const Position left = p.PolarOffset(lw, PI);
    const Position right = p.PolarOffset(lw, 0.0);
    const Position up = p.PolarOffset(lh, PI * 0.5);
    const Position down = p.PolarOffset(lh, PI * 1.5);
    left.DrawLineTo(right, dc, kCrossHairMode, kCrossHairLayer);
    up.DrawLineTo(down, dc, kCrossHairMode, kCrossHairLayer);
}
