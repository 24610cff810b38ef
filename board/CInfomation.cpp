/*
 * Owns the one global board state and the board services that the model draws through. Create
 * builds the state, reads the layer colours and installs it. Destroy uninstalls and deletes it.
 * Conversions between board mils and view pixels all go through the same offset, origin pixel and
 * scales. Every edit to the board's contents is recorded in m_redoUndo, some under m_entityLock,
 * and most then post BN_MODIFIED to the view. The selection, the paste buffer and the temporary
 * list hold plain pointers to objects the container owns. m_inHand splits the board objects that a
 * command carries out of the board's own drawing.
 */
#include "CInfomation.h"

#include "AtomicFile.h"
#include "ViewPort.h"
#include "model/CComponent.h"
#include "model/CEntity.h"
#include "model/CStrokeFont.h"
#include "model/Constants.h"
#include "model/ProtelFormat.h"
#include "model/UiServices.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

// Set by Create and reset to null by Destroy; it stays null before the first Create.
CInfomation* theInfomation = nullptr;

namespace
{

// A zoom step that moves scale x by no more than this changed nothing.
constexpr double kZoomStepEpsilon = 1e-6;
// Zoom steps one fit may take at most, whatever the view does.
constexpr int kMaxZoomSteps = 200;

} // namespace

// The undo history is built on the container's address; m_elements is declared before m_redoUndo,
// so it is already constructed.
CInfomation::CInfomation() : m_strokeFont(std::make_unique<CStrokeFont>()), m_redoUndo(&m_elements)
{
    m_grid.SetDefault();
    m_layerTable.SetDefaults();
}

// Every list that points at board objects, and the undo records, is emptied before
// m_elements.Clear, so none of them outlives the objects.
CInfomation::~CInfomation()
{
    // The loading thread goes first: it may still be reading a library.
    StopLoadLibraries();
    if (&BoardServices::Current() == this)
        BoardServices::Install(nullptr);
    m_tempEntities.clear();
    m_inHand.clear();
    PasteBuffer.clear();
    SelectionList.clear();
    m_redoUndo.Clear();
    m_elements.Clear();
}

// A second call returns the existing state without taking the new folder. The read's error text is
// dropped, and ApplyLayerTable then pushes the hidden layers and the grid option from whatever
// table was read.
CInfomation* CInfomation::Create(const std::string& settingsFolder)
{
    if (theInfomation)
        return theInfomation;
    auto* info = new CInfomation;
    info->m_settingsFolder = settingsFolder;
    info->m_librarySet.SetSettingsFolder(settingsFolder);
    std::string error;
    // A missing or damaged file leaves the default colours.
    info->m_layerTable.Read(settingsFolder + kLayerFileName, &error);
    info->ApplyLayerTable();
    theInfomation = info;
    BoardServices::Install(info);
    return info;
}

// The state is uninstalled only when it is the installed service, so another installed service is
// left in place.
void CInfomation::Destroy()
{
    CInfomation* info = theInfomation;
    if (!info)
        return;
    if (&BoardServices::Current() == info)
        BoardServices::Install(nullptr);
    theInfomation = nullptr;
    delete info;
}

// Both files are attempted even when the first fails; one message is shown per failed file.
bool CInfomation::SaveSettings()
{
    bool saved = true;
    std::string error;
    if (!m_layerTable.Write(m_settingsFolder + kLayerFileName, &error)) {
        UiServices::Current().MessageBox("The layer colours were not saved. " + error);
        saved = false;
    }
    // The list is written only once the loader has stopped, so that it names every
    // library it had not come to.
    StopLoadLibraries();
    if (!WriteLibraryList(&error)) {
        UiServices::Current().MessageBox("The library list was not saved. " + error);
        saved = false;
    }
    return saved;
}

// ---------------------------------------------------------------------------------
// Board services

COLORREF CInfomation::GetLayerColor(int key) const
{
    return m_layerTable.GetColor(key);
}

// BoardToScreen and ScreenToBoard share the same four transform values, so a round trip lands
// within a pixel of the start.
Point CInfomation::BoardToScreen(const Position& p) const
{
    return TransformToScreen(p, m_viewOffset, m_originPixel, m_scaleX, m_scaleY);
}

Position CInfomation::ScreenToBoard(Point pt) const
{
    return TransformToBoard(pt, m_viewOffset, m_originPixel, m_scaleX, m_scaleY);
}

int CInfomation::BoardToPixels(const double& length) const
{
    return TransformToPixels(length, m_scaleX, m_scaleY);
}

// Only the x scale is used; e.g. 2.5 mils per pixel and n = 4 give 10 mils.
double CInfomation::PixelsToBoard(int n) const
{
    return n * m_scaleX;
}

// With no view registered, the scroll position is taken as (0, 0).
Point CInfomation::GetViewScrollPosition() const
{
    return m_view ? m_view->GetScrollPosition() : Point{};
}

void CInfomation::InvalidateRect(const Rect& clientRect)
{
    if (m_view)
        m_view->InvalidateRect(clientRect);
}

void CInfomation::InvalidateObject(const CEntity& object, const Rect& clientRect)
{
    if (!m_view)
        return;
    // Objects drawn over the board are repainted on the view's overlay; everything else is
    // repainted on the board picture.
    if (DrawnOverBoard(object))
        m_view->InvalidateOverlay(clientRect);
    else
        m_view->InvalidateRect(clientRect);
}

bool CInfomation::DrawnOverBoard(const CEntity& object) const
{
    if (m_inHand.count(&object) != 0)
        return true;
    // An object the board holds is in its index, or a part of one; a tool's own shape is
    // neither.
    return !object.GetBoxListener() && !object.IsComponentPart() &&
           std::find(m_tempEntities.begin(), m_tempEntities.end(), &object) != m_tempEntities.end();
}

void CInfomation::NotifyModified()
{
    if (m_view)
        m_view->PostBoardNotify(BN_MODIFIED, 0);
}

void CInfomation::ReleaseCapture()
{
    if (m_view)
        m_view->ReleaseCapture();
}

// ---------------------------------------------------------------------------------
// View transform and units

void CInfomation::SetViewOffset(const Position& offset)
{
    // A new offset within IsNear of the current one is ignored, so small jitters do not move the
    // view.
    if (!offset.IsNear(m_viewOffset))
        m_viewOffset = offset;
}

// A null pair leaves the origin unchanged.
void CInfomation::SetScreenOrigin(const int* pair)
{
    if (pair)
        m_originPixel = Point{pair[0], pair[1]};
}

void CInfomation::GetScreenOrigin(int* pair) const
{
    if (!pair)
        return;
    pair[0] = m_originPixel.x;
    pair[1] = m_originPixel.y;
}

// A scale of zero or less (or not a number) would make every conversion divide by
// zero; it is refused and the scale kept.
void CInfomation::SetScaleX(const double& scale)
{
    if (std::isfinite(scale) && scale > 0.0)
        m_scaleX = scale;
}

void CInfomation::SetScaleY(const double& scale)
{
    if (std::isfinite(scale) && scale > 0.0)
        m_scaleY = scale;
}

// BoardToScreen gives scrolled-view pixels, and the pointer wants client pixels. For example,
// point (500, 300) with scroll (200, 100) puts the pointer at client (300, 200).
void CInfomation::SetCursorPosition(const Position& p)
{
    if (!m_view)
        return;
    const Point s = BoardToScreen(p);
    const Point scroll = m_view->GetScrollPosition();
    m_view->SetCursorPos(Point{s.x - scroll.x, s.y - scroll.y});
}

Position CInfomation::GetCursorPosition() const
{
    // With no view, the result is the board point under scrolled-view pixel (0, 0).
    if (!m_view)
        return ScreenToBoard(Point{});
    const Point c = m_view->GetCursorPos();
    const Point scroll = m_view->GetScrollPosition();
    return ScreenToBoard(Point{c.x + scroll.x, c.y + scroll.y});
}

std::string CInfomation::GetUnitName() const
{
    // m_unitMode starts at 1, so a new board reports "MILS".
    switch (m_unitMode) {
    case 0:
        return "MM";
    case 1:
        return "MILS";
    default:
        return "";
    }
}

// Does nothing without a view, a bounding box or a client area. The target is the mils-per-pixel
// scale at which the box fits both axes; for example, a 4000 x 1000 box in an 800 x 600 client
// gives max(5, 1.67) = 5. Both loops share one step counter, so at most 200 view zoom steps are
// taken in all.
void CInfomation::ZoomToFit()
{
    BOX2D box;
    if (!m_view || !m_elements.GetBoundingBox(&box))
        return;
    const Position centre = box.Center();
    const Point client = m_view->GetClientSize();
    if (client.x <= 0 || client.y <= 0)
        return;
    const double target = std::max(box.Width() / client.x, box.Height() / client.y);

    int steps = 0;
    // One zoom step; false when it changed nothing (which ends stepping that way).
    auto step = [&](bool zoomIn) {
        if (++steps > kMaxZoomSteps)
            return false;
        const double before = m_scaleX;
        m_view->ZoomStep(zoomIn, centre);
        return std::fabs(m_scaleX - before) > kZoomStepEpsilon;
    };
    // Zooming in while the scale is coarser than needed may pass below the target; the loop after
    // it steps back out.
    if (target < m_scaleX) {
        while (target < m_scaleX && step(true)) {
        }
    }
    // Back out to the first level at which the box fits.
    while (target > m_scaleX && step(false)) {
    }
    m_view->ScrollToLogical(BoardToScreen(centre));
}

// ---------------------------------------------------------------------------------
// Board contents

void CInfomation::AddEntity(CEntity* entity)
{
    // The container insert and its undo record happen together under the lock. The repaint and the
    // notice come after the lock is released.
    if (!entity)
        return;
    {
        CMutexLock lock(m_entityLock);
        m_elements.AddEntity(entity);
        m_redoUndo.AddAction(entity, UA_ADD);
    }
    entity->Invalidate();
    NotifyModified();
}

CEntity* CInfomation::AddEntity(std::unique_ptr<CEntity> entity)
{
    // A null pointer passes through to AddEntity(CEntity*), which ignores it, and null is
    // returned.
    CEntity* added = entity.release(); // the board owns it from here
    AddEntity(added);
    return added;
}

// The whole list becomes a single UA_INSERT record taken under the lock. A null or empty list
// records and notifies nothing.
void CInfomation::AddEntities(std::list<CEntity*>* list)
{
    if (!list || list->empty())
        return;
    {
        CMutexLock lock(m_entityLock);
        m_redoUndo.AddAction(list, UA_INSERT);
    }
    NotifyModified();
}

void CInfomation::DeleteEntities(const std::list<CEntity*>& list)
{
    // Null, inactive and repeated pointers are dropped, so each live object is recorded once.
    std::list<CEntity*> live;
    for (CEntity* e : list)
        if (e && e->IsActive() && std::find(live.begin(), live.end(), e) == live.end())
            live.push_back(e);
    if (live.empty())
        return;
    for (CEntity* e : live)
        SelectionList.remove(e);
    {
        CMutexLock lock(m_entityLock);
        m_redoUndo.AddAction(&live, UA_DELETE);
    }
    NotifyModified();
}

// The selection loses the object before the UA_DELETE record is made, so it never lists a deleted
// object.
void CInfomation::RemoveLastEntity()
{
    CEntity* last = m_elements.GetLastAdded();
    if (!last)
        return;
    SelectionList.remove(last);
    m_redoUndo.AddAction(last, UA_DELETE);
}

void CInfomation::BringToFront(CEntity* entity)
{
    if (!entity)
        return;
    m_elements.BringToFront(entity);
    entity->Invalidate();
}

// Each object saves its state (PushUndoState) before Move, and then one UA_PROPERTY record covers
// the whole selection. Returns 1 whenever something is selected, even when no box could be formed.
int CInfomation::MoveSelection(const Position& v)
{
    if (SelectionList.empty())
        return 0;
    // The area the selection covers before the move.
    BOX2D before;
    const bool haveBox = CManElement::UnionOfBoxes(SelectionList, nullptr, false, &before) != 0;
    for (CEntity* e : SelectionList) {
        const Position p = e->GetPosition();
        e->PushUndoState(e);
        int flag = 1;
        e->Move(p, p + v, &flag);
    }
    if (haveBox) {
        const Position c = before.Center();
        // The repaint area is the moved box widened to cover the old one too. For example, a moved
        // box (20,-10)-(120,40) and an old box (0,0)-(100,50) queue (0,-10)-(120,50).
        BOX2D after = before;
        after.Move(c, c + v);
        after.x1 = std::min(after.x1, before.x1);
        after.y1 = std::min(after.y1, before.y1);
        after.x2 = std::max(after.x2, before.x2);
        after.y2 = std::max(after.y2, before.y2);
        m_drawingQueue.AddArea(after);
    }
    RecordEntityChange(&SelectionList);
    return 1;
}

// The modified notice is posted even when nothing is recorded.
void CInfomation::RecordEntityChange(std::list<CEntity*>* list)
{
    if (list && !list->empty())
        m_redoUndo.AddAction(list, UA_PROPERTY);
    NotifyModified();
}

int CInfomation::HasEntities() const
{
    return m_elements.IsEmpty() ? 0 : 1;
}

void CInfomation::ClearBoard()
{
    PasteBuffer.clear();
    // Nothing may point at the objects once they are gone: the undo records, the
    // temporary objects, the paste anchor and a component waiting to go to a library.
    m_redoUndo.Clear();
    m_tempEntities.clear();
    m_inHand.clear();
    m_pasteAnchor.reset();
    m_librarySet.DeleteLibraryPending();
    m_elements.Clear();
    SelectionList.clear();
}

// Board y grows upwards while pixel y grows downwards, which is why the x and y offsets take
// opposite signs. The objects, their stored states and the paste anchor all shift by -p together,
// so undo and paste stay in step with the moved board.
void CInfomation::SetOrigin(const Position& p)
{
    const Point origin = BoardToScreen(p);
    // Re-anchor: board (0, 0) now sits where p was. The pixel is whole, so the part of
    // p that falls between pixels is kept in the view offset and every object stays in
    // register with the photo.
    m_viewOffset.x += (origin.x - m_originPixel.x) * m_scaleX - p.x;
    m_viewOffset.y -= (origin.y - m_originPixel.y) * m_scaleY + p.y;
    m_originPixel = origin;
    m_elements.MoveAll(p);
    MoveStoredStates(p);
    if (m_pasteAnchor)
        *m_pasteAnchor -= p;
    NotifyModified();
}

void CInfomation::MoveStoredStates(const Position& p)
{
    const Position zero(0.0, 0.0);
    for (CEntity* e : m_elements.GetEntities())
        e->MoveStates(p, zero);
}

void CInfomation::Serialize(CArchive& ar)
{
    // The archive's name is remembered for both storing and loading.
    m_lastArchiveName = ar.GetFileName();
    if (ar.IsStoring()) {
        ar.WriteI32(m_originPixel.x);
        ar.WriteI32(m_originPixel.y);
        ar.WriteF64(m_headerReal1);
        ar.WriteF64(m_headerReal2);
        ar.WriteI32(m_headerInt1);
        ar.WriteI32(m_headerInt2);
        m_elements.Serialize(ar);
        return;
    }
    // The header takes effect only when the whole file has been read.
    const Point origin = ReadOriginPixel(ar);
    const double real1 = ar.ReadF64();
    const double real2 = ar.ReadF64();
    const int int1 = ar.ReadI32();
    const int int2 = ar.ReadI32();
    m_elements.Serialize(ar);
    m_originPixel = origin;
    m_headerReal1 = real1;
    m_headerReal2 = real2;
    m_headerInt1 = int1;
    m_headerInt2 = int2;
}

// The bounds are inclusive: +/-1000000000 is accepted and 1000000001 throws.
Point CInfomation::ReadOriginPixel(CArchive& ar)
{
    Point origin;
    origin.x = ar.ReadI32();
    origin.y = ar.ReadI32();
    // Board points land at most a billion pixels from the origin (TransformToScreen): an
    // origin further out than that would take the view transform past the range of int.
    if (origin.x < -kMaxOriginPixel || origin.x > kMaxOriginPixel || origin.y < -kMaxOriginPixel ||
        origin.y > kMaxOriginPixel)
        CArchive::Throw(CArchiveException::generic, "board origin outside the view's range");
    return origin;
}

int CInfomation::ImportProtelPcb(const std::string&)
{
    return 1;
}

namespace
{

// A type with no entry counts as 0.
int CountOf(const std::map<int, int>& counts, int type)
{
    const auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

} // namespace

bool CInfomation::ExportProtelPcb(const std::string& path, const Position& origin,
                                  std::string* error)
{
    // The seven types are seeded with 0, so the header shows 0 for a type the board lacks.
    std::map<int, int> counts;
    for (int type : {ET_FREEPAD, ET_VIA, ET_TEXT, ET_LINE, ET_FILLAREA, ET_ARC, ET_COMPONENT})
        counts[type] = 0;
    std::string body;
    m_elements.WriteProtelAscii(body, counts, origin);

    // -1: a field that is always 0.
    std::string head = "PCB FILE 6 VERSION 2.80\n0";
    // The counts follow the header's fixed field order, not the seeding order.
    for (int type : {int(ET_LINE), -1, -1, int(ET_ARC), int(ET_VIA), int(ET_COMPONENT),
                     int(ET_FILLAREA), int(ET_FREEPAD), int(ET_TEXT)}) {
        head += ' ';
        head += std::to_string(CountOf(counts, type));
    }
    head += '\n';
    // The board point under the view's origin pixel, as seen from `origin`.
    const Position defaults = ScreenToBoard(m_originPixel) - origin;
    std::string tail = "DEFAULTS\n";
    tail += std::to_string(Protel::Scaled(defaults.x, 10000.0));
    tail += ' ';
    tail += std::to_string(Protel::Scaled(defaults.y, 10000.0));
    tail += "\nENDPCB";

    // The format's lines end in CR LF.
    std::string file;
    // body.size() / 8 is a guess at the CRs that will be added; more newlines than that only make
    // the string grow.
    file.reserve(head.size() + body.size() + body.size() / 8 + tail.size() + 64);
    // Each LF becomes CR LF. The tail ends with "ENDPCB" and no line break, so the file has no
    // final CR LF.
    for (const std::string* piece : {&head, &body, &tail})
        for (char c : *piece) {
            if (c == '\n')
                file += '\r';
            file += c;
        }
    return WriteFileAtomically(path, file.data(), file.size(), error);
}

// ---------------------------------------------------------------------------------
// Selection and internal clipboard

void CInfomation::ClearSelection()
{
    // ToggleSelect flips the flag, so it is called only on objects that are still flagged.
    for (CEntity* e : SelectionList)
        if (e->IsSelected())
            e->ToggleSelect();
    SelectionList.clear();
    m_elements.DeselectAll();
}

// A null box first clears the selection and hands SelectionList to the container; a real box
// passes no list.
void CInfomation::SelectInBox(std::list<CEntity*>* out, const BOX2D* box)
{
    if (!box)
        ClearSelection();
    m_elements.SelectInBox(out, box, box ? nullptr : &SelectionList);
}

void CInfomation::SelectInBox(std::list<CEntity*>* out, const BOX2D& box, BoxSelect mode)
{
    if (mode == BoxSelect::Replace)
        ClearSelection();
    std::list<CEntity*> found;
    // Objects are always gathered in Add mode; Replace has already cleared the selection above.
    // The hash set stops an already listed object from being added twice. Splicing moves the found
    // objects into `out` and leaves `found` empty.
    m_elements.SelectInBox(&found, box, BoxSelect::Add);
    const std::unordered_set<CEntity*> selected(SelectionList.begin(), SelectionList.end());
    for (CEntity* e : found)
        if (!selected.contains(e))
            SelectionList.push_back(e);
    if (out)
        out->splice(out->end(), found);
}

// Besides answering, an empty buffer also clears m_pasteReady, so CanPaste stays 0 until the next
// Copy.
int CInfomation::IsPasteBufferEmpty()
{
    if (!PasteBuffer.empty())
        return 0;
    m_pasteReady = 0;
    return 1;
}

int CInfomation::CanPaste() const
{
    return m_pasteReady && !PasteBuffer.empty() ? 1 : 0;
}

// The anchor is dropped so that the next paste takes a fresh one. Only active objects are kept.
// m_pasteReady is set, and 1 returned, even when nothing was copied.
int CInfomation::CopySelection()
{
    m_pasteAnchor.reset();
    PasteBuffer.clear();
    for (CEntity* e : SelectionList)
        if (e->IsActive())
            PasteBuffer.push_back(e);
    m_pasteReady = 1;
    return 1;
}

// An empty buffer stops here and leaves the selection untouched. The UA_CUT record is given a copy
// of the buffer, not the buffer itself.
void CInfomation::CutSelection()
{
    CopySelection();
    if (PasteBuffer.empty())
        return;
    std::list<CEntity*> cut = PasteBuffer;
    // The cut objects are no longer selected, flags and list alike: undo brings them
    // back unselected.
    for (CEntity* e : SelectionList)
        if (e->IsSelected())
            e->ToggleSelect();
    m_redoUndo.AddAction(&cut, UA_CUT);
    SelectionList.clear();
    NotifyModified();
}

void CInfomation::DeleteSelection()
{
    // The selection is emptied even when none of it is live; in that case nothing is recorded and
    // no notice is posted.
    std::list<CEntity*> live;
    for (CEntity* e : SelectionList)
        if (e->IsActive())
            live.push_back(e);
    SelectionList.clear();
    if (live.empty())
        return;
    m_redoUndo.AddAction(&live, UA_DELETE);
    NotifyModified();
}

// The selection is cleared before undoing, so it never lists an object the undo takes away.
void CInfomation::Undo()
{
    ClearSelection();
    std::list<CEntity*> affected;
    m_redoUndo.Undo(&affected);
    NotifyModified();
}

void CInfomation::Redo()
{
    ClearSelection();
    std::list<CEntity*> affected;
    m_redoUndo.Redo(&affected);
    NotifyModified();
}

// ---------------------------------------------------------------------------------
// Display

void CInfomation::SetView(ViewPort* view)
{
    // The drawing queue repaints through the same view.
    m_view = view;
    m_drawingQueue.SetViewPort(view);
}

void CInfomation::DrawBoard(DrawContext* dc, Rect clip)
{
    DrawElements(dc, clip);
    DrawTemporary(dc, clip);
}

void CInfomation::DrawElements(DrawContext* dc, Rect clip)
{
    // The in-hand set is passed only when it is non-empty; null means every board object is drawn.
    if (dc)
        m_elements.DrawAll(dc, DM_NORMAL, clip, CurrentLayer,
                           m_inHand.empty() ? nullptr : &m_inHand);
}

void CInfomation::DrawTemporary(DrawContext* dc, Rect clip)
{
    if (!dc)
        return;
    // Temporary objects obey the container's hidden layers, like board objects do.
    for (CEntity* e : m_tempEntities)
        e->Draw(dc, DM_NORMAL, clip, &m_elements.GetHiddenLayers());
}

void CInfomation::SetTempEntity(CEntity* entity)
{
    std::list<CEntity*> entities;
    if (entity)
        entities.push_back(entity);
    SetTempEntities(entities);
}

void CInfomation::SetTempEntities(const std::list<CEntity*>& entities)
{
    // Board objects taken in hand leave the board's picture where they were drawn.
    for (CEntity* e : entities)
        if (e && e->GetBoxListener() && m_inHand.count(e) == 0)
            e->Invalidate();
    // Dropped objects are those in the old list but not the new one; for example, old {A, B} and
    // new {B, C} drop A. They are repainted after m_inHand is rebuilt, so the board draws them
    // again.
    std::list<CEntity*> dropped;
    for (CEntity* e : m_tempEntities)
        if (std::find(entities.begin(), entities.end(), e) == entities.end())
            dropped.push_back(e);
    m_tempEntities = entities;
    m_inHand.clear();
    for (CEntity* e : m_tempEntities)
        if (e && e->GetBoxListener())
            m_inHand.insert(e);
    // The objects let go of are repainted where they are, with the board.
    for (CEntity* e : dropped) {
        if (e->IsSelected())
            e->ToggleSelect();
        e->Invalidate();
    }
}

// Only board objects in hand are repainted, and only after m_inHand is cleared. A tool's own
// shapes are never touched, so they may already be freed.
void CInfomation::ClearTempEntities()
{
    std::list<CEntity*> inHand;
    for (CEntity* e : m_tempEntities)
        if (m_inHand.count(e) != 0)
            inHand.push_back(e);
    m_tempEntities.clear();
    m_inHand.clear();
    for (CEntity* e : inHand)
        e->Invalidate();
}

void CInfomation::ShowLayersDialog()
{
    // The two grid keys count as used whenever they are shown, whatever the container reports.
    std::map<int, int> used;
    for (int key : {LAYER_GRID1, LAYER_GRID2}) {
        auto it = m_layerTable.entries.find(key);
        if (it != m_layerTable.entries.end() && it->second.shown != 0)
            used[key] = 1;
    }
    LayersValues values;
    values.table = m_layerTable.entries;
    m_elements.CollectUsedLayers(&used);
    values.used = used;
    values.current = CurrentLayer;
    // The table is replaced only when the dialog is accepted, but the table is applied either way.
    if (UiServices::Current().Ask(values))
        m_layerTable.entries = values.table;
    ApplyLayerTable();
}

void CInfomation::ApplyLayerTable()
{
    std::map<int, int> hidden;
    // Each key flagged 0 is passed to the container's filter. The grid option follows key 36's
    // flag, and stays as it was when the table has no such key.
    for (const auto& [key, entry] : m_layerTable.entries) {
        if (entry.shown == 0)
            hidden[key] = 1;
        if (key == LAYER_GRID1)
            m_grid.SetOption(entry.shown);
    }
    m_elements.SetLayerFilter(hidden);
}
