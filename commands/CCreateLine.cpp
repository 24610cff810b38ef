/*
 * Builds a chain of tracks from mouse presses: each later press routes the rubber band, the
 * command's object in hand, from segStart to the pointer, puts a copy of its first leg on the
 * board and starts the next band at the bend. Route shapes the band by the global RoutingMode,
 * looking the pointer's direction up in three sector tables that the constructor builds once. A
 * bent route keeps its second leg as an attached guide line, which TakeSegment detaches before
 * copying. Each committed press adds one vertex and one m_committed entry, and Backspace pops
 * both.
 */
#include "CCreateLine.h"

#include "board/CInfomation.h"
#include "model/CArc.h"
#include "model/CLine.h"
#include "model/Constants.h"

#include <algorithm>
#include <cmath>

// Shared by every instance and kept from chain to chain; Route reads it on each move, and here
// only Space changes it.
int RoutingMode = 0;

namespace
{

// The direction from the origin towards (dx, dy), measured exactly as the cursor's
// direction is, so that a cursor on a diagonal lies exactly on a diagonal bound.
double Direction(double dx, double dy)
{
    return Position(0, 0).AngleTo(Position(dx, dy));
}

// Any angle the cursor's direction can take lies strictly between these.
constexpr double kBelowAll = -1.0;
// 2π is about 6.28, so 7 lies above every direction and -1 below all of them, which lets the
// wrap-around east sectors be ordinary open intervals.
constexpr double kAboveAll = 7.0;

// The guide track of a rubber band, if one is attached.
CLine* GuideOf(CEntity* band)
{
    CEntity* guide = nullptr;
    if (band->GetType() == ET_LINE)
        guide = static_cast<CLine*>(band)->GetAttachedEntity();
    else if (band->GetType() == ET_ARC)
        guide = static_cast<CArc*>(band)->GetAttachedEntity();
    return guide && guide->GetType() == ET_LINE ? static_cast<CLine*>(guide) : nullptr;
}

// The band takes over `guide`; a band that is neither a track nor an arc cannot hold one, so the
// guide is deleted here.
void Attach(CEntity* band, CEntity* guide, int repaint)
{
    if (band->GetType() == ET_LINE)
        static_cast<CLine*>(band)->SetAttachedEntity(guide, &repaint);
    else if (band->GetType() == ET_ARC)
        static_cast<CArc*>(band)->SetAttachedEntity(guide, &repaint);
    else
        delete guide;
}

// Copies the width and layer of `from` (when there is one) onto `to`.
void KeepLook(const CEntity* from, CEntity* to)
{
    if (!from)
        return;
    const double width = from->GetLineWidth();
    to->SetLineWidth(&width);
    to->SetLayer(from->GetLayer());
}

} // namespace

CCreateLine::CCreateLine(CCommand* owner)
{
    m_pOwner = owner;
    // The tables must exist before the first Route, and the default track gives KeepLook a look to
    // copy from the first press on.
    BuildSectorTables();
    TakeDefaultTrack();
}

CCreateLine::~CCreateLine() = default;

int CCreateLine::NextRoutingMode(int mode)
{
    switch (mode) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

void CCreateLine::BuildSectorTables()
{
    const double east = 0.0;
    const double north = PI * 0.5;
    const double west = PI;
    const double south = PI * 1.5;
    // Diagonals come from Direction rather than PI/4, so they equal what AngleTo gives for a
    // pointer on a diagonal; in the 90-degree and arc tables such a pointer lands on a bound and
    // matches no sector.
    const double ne = Direction(1, 1);
    const double nw = Direction(-1, 1);
    const double sw = Direction(-1, -1);
    const double se = Direction(1, -1);

    // Four directions, each between the neighbouring diagonals.
    sectors90 = {{east, kBelowAll, ne},
                 {north, ne, nw},
                 {west, nw, sw},
                 {south, sw, se},
                 {east, se, kAboveAll}};

    // Eight directions, each between the half-way angles to its neighbours.
    const double half = PI / 8.0;
    const double dirs[8] = {east, ne, north, nw, west, sw, south, se};
    sectors45.clear();
    // East appears twice, below π/8 and above 15π/8, because angles wrap at 2π; for example, 2 rad
    // lies between 5π/8 ≈ 1.96 and 7π/8 ≈ 2.75, so it falls in the north-west sector.
    sectors45.push_back({east, kBelowAll, half});
    for (int k = 1; k < 8; ++k)
        sectors45.push_back({dirs[k], half * (2 * k - 1), half * (2 * k + 1)});
    sectors45.push_back({east, half * 15, kAboveAll});

    // The quarter arc about the corner's centre, from the start to the corner's end,
    // for each half of the four ranges; axis and diagonal directions match nothing.
    sectorsArc = {{east, ne, north, west},  {ne, north, south, east},   {north, nw, west, south},
                  {nw, west, east, north},  {west, sw, south, east},    {sw, south, north, west},
                  {south, se, east, north}, {se, 2.0 * PI, west, south}};
}

// The first match wins, and because the bounds are strict, an angle equal to a bound gets the
// default.
CCreateLine::Sector CCreateLine::LookupSector(const std::list<Sector>& table, double angle)
{
    for (const Sector& s : table)
        if (s.low < angle && angle < s.high)
            return s;
    return Sector{};
}

// The default's start of -1 makes Route use a straight leg instead of an arc.
CCreateLine::ArcSector CCreateLine::LookupSector(const std::list<ArcSector>& table, double angle)
{
    for (const ArcSector& s : table)
        if (s.low < angle && angle < s.high)
            return s;
    return ArcSector{};
}

void CCreateLine::AddVertex(const Position& p)
{
    segStart = p;
    vertices.push_back(p);
}

CLine* CCreateLine::NewBandLine(const Position& a, const Position& b)
{
    // KeepLook reads the object still in hand before HoldEntity takes the new track, so width and
    // layer carry over from the previous band.
    auto line = std::make_unique<CLine>(a, b, nullptr);
    KeepLook(m_pEntity, line.get());
    return static_cast<CLine*>(HoldEntity(std::move(line)));
}

CLine* CCreateLine::NewGuide(const Position& a, const Position& b) const
{
    auto* guide = new CLine(a, b);
    KeepLook(m_pEntity, guide);
    // m_chosenLayer is read but not cleared here; StartSegment spends it later.
    if (m_chosenLayer >= 0)
        guide->SetLayer(m_chosenLayer);
    return guide;
}

CLine* CCreateLine::StartSegment(const Position& a, const Position& b)
{
    CLine* line = NewBandLine(a, b);
    // The chosen layer goes to this one segment; later segments inherit it through KeepLook.
    if (m_chosenLayer >= 0) {
        line->SetLayer(m_chosenLayer);
        m_chosenLayer = -1;
    }
    return line;
}

void CCreateLine::OnLayerChosen(int layer)
{
    if (GetCommandType() == CommandKind::Track)
        m_chosenLayer = layer;
}

CLine* CCreateLine::BandLine(const Position& pt)
{
    // A track in hand is reused and only re-anchored; an arc left by the arc-corner mode is
    // replaced by a new track with its look.
    if (m_pEntity && m_pEntity->GetType() == ET_LINE) {
        auto* line = static_cast<CLine*>(m_pEntity);
        if (line->GetStart() != segStart)
            line->SetStart(segStart);
        return line;
    }
    return NewBandLine(segStart, pt);
}

void CCreateLine::TakeDefaultTrack()
{
    HoldEntity(std::make_unique<CLine>(Position(), Position(), nullptr));
}

Position CCreateLine::RebuildPoint() const
{
    return Board().m_snap ? SnappedCursor() : Board().GetCursorPosition();
}

void CCreateLine::Route(const Position& pt)
{
    const Position a = segStart;
    const double theta = a.AngleTo(pt);
    Position b = pt;
    const int repaint = 1;

    if (RoutingMode == 1) {
        const ArcSector s = LookupSector(sectorsArc, theta);
        if (s.start < 0) {
            CLine* line = BandLine(pt);
            // Pointer on an axis or diagonal: a straight leg along the axis of the larger offset,
            // and the rest as a guide. On an exact diagonal |dy| equals |dx|, so the leg is
            // vertical.
            b = std::fabs(pt.y - a.y) < std::fabs(pt.x - a.x) ? Position(pt.x, a.y)
                                                              : Position(a.x, pt.y);
            line->SetEnd(b);
            line->SetAttachedEntity(NewGuide(b, pt), &repaint);
        } else {
            CArc* arc = nullptr;
            if (m_pEntity && m_pEntity->GetType() == ET_ARC) {
                arc = static_cast<CArc*>(m_pEntity);
            } else {
                auto fresh = std::make_unique<CArc>();
                KeepLook(m_pEntity, fresh.get());
                arc = static_cast<CArc*>(HoldEntity(std::move(fresh)));
            }
            double r = 0.0;
            Position centre;
            // Worked case: a=(0,0), pt=(100,40) gives theta ≈ 0.38, so r=40, centre=(40,0) and
            // b=(40,40). The (0, ne) table entry gives start π/2 and end π, the quarter from b
            // round to a, and the guide runs from (40,40) to (100,40).
            if (theta < PI * 0.25 || theta > PI * 1.75) {
                r = std::fabs(pt.y - a.y);
                centre = Position(a.x + r, a.y);
                b = Position(a.x + r, pt.y);
            } else if (theta < PI * 0.75) {
                r = std::fabs(pt.x - a.x);
                centre = Position(a.x, a.y + r);
                b = Position(pt.x, a.y + r);
            } else if (theta < PI * 1.25) {
                r = std::fabs(pt.y - a.y);
                centre = Position(a.x - r, a.y);
                b = Position(a.x - r, pt.y);
            } else {
                r = std::fabs(pt.x - a.x);
                centre = Position(a.x, a.y - r);
                b = Position(pt.x, a.y - r);
            }
            arc->SetGeometry(centre, r, s.start, s.end);
            arc->SetAttachedEntity(NewGuide(b, pt), &repaint);
        }
    } else {
        CLine* line = BandLine(pt);
        // Straight mode: any earlier guide is removed and the track runs right to the pointer.
        if (RoutingMode == 3) {
            line->SetAttachedEntity(nullptr, &repaint);
            line->SetEnd(pt);
        } else {
            // Mode 2 uses the 90-degree table; mode 0, and any value other than 1 and 3, uses the
            // 45-degree one.
            const Sector s = LookupSector(RoutingMode == 2 ? sectors90 : sectors45, theta);
            const double d = s.direction;
            const double dx = std::fabs(pt.x - a.x);
            const double dy = std::fabs(pt.y - a.y);
            const double ne = Direction(1, 1);
            const double nw = Direction(-1, 1);
            const double sw = Direction(-1, -1);
            const double se = Direction(1, -1);
            // A diagonal leg ends where the diagonal meets the pointer's row or column: a=(0,0),
            // pt=(100,60) in mode 0 gives theta ≈ 0.54, sector ne, theta below ne, so b=(60,60)
            // with a horizontal guide. With no sector, d is -1 and b stays pt.
            if (d == 0.0 || d == PI)
                b = Position(pt.x, a.y);
            else if (d == PI * 0.5 || d == PI * 1.5)
                b = Position(a.x, pt.y);
            else if (d == ne)
                b = theta >= d ? Position(pt.x, a.y + dx) : Position(a.x + dy, pt.y);
            else if (d == nw)
                b = theta < d ? Position(pt.x, a.y + dx) : Position(a.x - dy, pt.y);
            else if (d == sw)
                b = theta < d ? Position(a.x - dy, pt.y) : Position(pt.x, a.y - dx);
            else if (d == se)
                b = theta >= d ? Position(a.x + dy, pt.y) : Position(pt.x, a.y - dx);
            line->SetEnd(b);
            line->SetAttachedEntity(NewGuide(b, pt), &repaint);
        }
    }
    corner = b;
}

int CCreateLine::OnLButtonDown(UINT nFlags, const Position& pt)
{
    CCommand::OnLButtonDown(nFlags, pt);
    // A new chain starts when nothing is in hand or m_nStep is below 2; its first vertex and a
    // zero-length band sit at the press point.
    if (!m_pEntity || m_nStep < 2) {
        // The first click of a chain.
        vertices.clear();
        m_committed.clear();
        StartSegment(pt, pt);
        AddVertex(pt);
    } else if (std::unique_ptr<CEntity> segment = TakeSegment(pt)) {
        // The board owns the segment; only its pointer is kept, for Backspace.
        m_committed.push_back(Board().AddEntity(std::move(segment)));
    }
    RepaintEntity();
    return 0;
}

std::unique_ptr<CEntity> CCreateLine::TakeSegment(const Position& pt)
{
    // The click takes what the rubber band shows for this very point.
    Route(pt);
    const int type = m_pEntity->GetType();
    if (type != ET_LINE && type != ET_ARC)
        return nullptr;
    CLine* guide = GuideOf(m_pEntity);
    Position vertex = pt;
    if (guide)
        vertex = guide->GetStart();
    else if (type == ET_LINE)
        vertex = static_cast<CLine*>(m_pEntity)->GetEnd();
    AddVertex(vertex);
    // The guide is detached before cloning, so the copy is the first leg alone.
    Attach(m_pEntity, nullptr, 0);
    std::unique_ptr<CEntity> segment(m_pEntity->Clone());
    // The new band starts at the bend, so the old guide's path opens the next route.
    StartSegment(segStart, pt);
    return segment;
}

bool CCreateLine::DropLastVertex()
{
    if (vertices.size() < 2)
        return false;
    vertices.pop_back();
    segStart = vertices.back();
    StartSegment(segStart, segStart);
    // Rebuilds the band at once instead of leaving it zero-length until the next move.
    OnMouseMove(0, RebuildPoint());
    return true;
}

int CCreateLine::OnMouseMove(UINT nFlags, const Position& pt)
{
    CCommand::OnMouseMove(nFlags, pt);
    // Before a first press there is no vertex to route from.
    if (m_pEntity && m_nStep >= 1 && !vertices.empty())
        Route(pt);
    RepaintEntity();
    return 0;
}

int CCreateLine::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Space is handled here alone and never reaches the base handler.
    if (nChar == VK::Space) {
        ++spaceCount;
        RoutingMode = NextRoutingMode(RoutingMode);
        OnMouseMove(0, RebuildPoint());
        return 0;
    }
    if (nChar == VK::Back) {
        // With only the first vertex, m_committed is empty, and DropLastVertex then returns false.
        if (m_nStep > 1 && !m_committed.empty()) {
            CEntity* segment = m_committed.back();
            m_committed.pop_back();
            // Only the chain's own segment, and only while it is still on the board
            // (an undo may have taken it off already).
            const std::list<CEntity*>& all = Board().GetElements().GetEntities();
            if (std::find(all.begin(), all.end(), segment) != all.end() && segment->IsActive()) {
                Board().SelectionList.remove(segment);
                segment->Invalidate();
                // The segment goes into the undo history as a delete action rather than being
                // freed here.
                Board().GetRedoUndo().AddAction(segment, UA_DELETE);
                Board().NotifyModified();
            }
        }
        DropLastVertex();
    }
    // Width and layer set in the property dialog win over an earlier choice in the list.
    if (nChar == VK::Tab)
        m_chosenLayer = -1;
    // Every key but Space, including Backspace and Tab, continues to the base handler.
    return CCommand::OnKeyDown(nChar, nRepCnt, nFlags);
}

int CCreateLine::OnRButtonDown(UINT, const Position&)
{
    Reset();
    vertices.clear();
    m_committed.clear();
    // A fresh default track replaces the band, so the next chain takes the prototype's look, not
    // the last segment's.
    TakeDefaultTrack();
    return 0;
}

int CCreateLine::OnRButtonDblClk(UINT, const Position&)
{
    Reset();
    return EndCommand();
}

int CCreateLine::OnLButtonUp(UINT, const Position&)
{
    return 0;
}
