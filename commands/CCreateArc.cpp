/*
 * An arc-drawing tool. The first press fixes the centre; moving then drags the radius and start
 * direction of a full circle. The second press fixes the start angle, moving sweeps the end, and
 * the third press fixes it and commits a clone to the board. The arc in hand is a tool-owned CArc
 * that is replaced after each commit. While a step is active, a line from centre to pointer is
 * attached to it, and the right button ends the tool.
 */
#include "CCreateArc.h"

#include "board/CInfomation.h"
#include "model/CArc.h"
#include "model/CLine.h"
#include "model/Constants.h"

#include <memory>

CCreateArc::CCreateArc(CCommand* owner)
{
    m_pOwner = owner;
    HoldEntity(std::make_unique<CArc>());
}

CCreateArc::~CCreateArc() = default;

CArc* CCreateArc::Arc() const
{
    return static_cast<CArc*>(m_pEntity);
}

int CCreateArc::OnLButtonDown(UINT nFlags, const Position& pt)
{
    CCommand::OnLButtonDown(nFlags, pt);
    CArc* arc = Arc();
    // Taken from the previous centre, so the first press does not use it; on later presses it is
    // the pointer's angle seen from the centre.
    const double direction = centre.AngleTo(pt);
    switch (m_nStep) {
    case 1:
        centre = pt;
        // Radius 0 over a full turn: the arc is a point until the pointer moves.
        arc->SetGeometry(pt, 0.0, 0.0, 2.0 * PI);
        break;
    case 2:
        // Only the start turns to the press: the radius stays as the last move (or the
        // dialog opened with Tab after it) left it.
        arc->SetAngles(direction, direction + 2.0 * PI);
        break;
    default:
        arc->SetAngles(arc->GetStartAngle(), direction);
        Commit();
        break;
    }
    RepaintEntity();
    return 0;
}

void CCreateArc::Commit()
{
    CArc* arc = Arc();
    const int noRepaint = 0;
    // The guide line is detached without a repaint before cloning, so the board's copy does not
    // carry it.
    arc->SetAttachedEntity(nullptr, &noRepaint);
    // An arc of radius 0, for example when the pointer never moved after the first press, is not
    // added.
    if (arc->GetRadius() > 0.0)
        Board().AddEntity(std::unique_ptr<CEntity>(arc->Clone()));
    BOX2D last;
    if (arc->GetBox(&last, nullptr))
        m_box = m_box.Union(last);
    HoldEntity(std::make_unique<CArc>());
    m_nStep = 0;
}

int CCreateArc::OnMouseMove(UINT nFlags, const Position& pt)
{
    if (m_nStep > 0) {
        CArc* arc = Arc();
        const int repaint = 1;
        arc->SetAttachedEntity(new CLine(centre, pt, nullptr), &repaint);
        const double direction = centre.AngleTo(pt);
        // Step 1 drags radius and start together, keeping a full circle; later steps keep the
        // start and move only the end.
        if (m_nStep == 1)
            arc->SetGeometry(centre, centre.Distance(pt), direction, direction + 2.0 * PI);
        else
            arc->SetAngles(arc->GetStartAngle(), direction);
        RepaintEntity();
    }
    return CCommand::OnMouseMove(nFlags, pt);
}

int CCreateArc::OnRButtonDown(UINT, const Position&)
{
    return EndCommand();
}

int CCreateArc::OnLButtonUp(UINT, const Position&)
{
    // Everything happens on the press; releases are ignored.
    return 0;
}
