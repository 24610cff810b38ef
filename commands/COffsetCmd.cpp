/*
 * Runs the offset tool's two presses: the first picks an active line or arc under the cursor, and
 * the second asks the picked entity for an offset copy through the press point at the stored
 * distance, adds it to the board and releases the pick.
 */
#include "COffsetCmd.h"

#include "board/CInfomation.h"
#include "model/CEntity.h"
#include "model/UiServices.h"

#include <algorithm>
#include <list>

COffsetCmd::COffsetCmd(CCommand* owner) : CPickCommand(owner) {}

COffsetCmd::~COffsetCmd() = default;

void COffsetCmd::EditParameters()
{
    ToolParameters& params = Board().GetToolParameters();
    OffsetValues values;
    values.distance = params.OffsetDistance;
    values.millimetres = Board().GetUnitName() == "MM";
    // Only an accepted dialog changes the distance, and a negative entry is stored as 0.
    if (UiServices::Current().Ask(values))
        params.OffsetDistance = std::max(0.0, values.distance);
}

int COffsetCmd::OnLButtonDown(UINT nFlags, const Position& pt)
{
    CCommand::OnLButtonDown(nFlags, pt);
    DropDeadPick();
    if (!m_pEntity) {
        CEntity* hit = Board().GetElements().HitTest(pt, nullptr);
        // Any other hit, or an inactive one, leaves the tool waiting for a pick.
        if (hit && hit->IsActive() && (hit->GetType() == ET_LINE || hit->GetType() == ET_ARC))
            Pick(hit);
        return 0;
    }
    // A copy at distance 0 would lie unseen on its source: nothing is placed and the
    // pick stays for a distance set with Tab.
    const double distance = std::max(0.0, Board().GetToolParameters().OffsetDistance);
    if (distance <= 0.0) {
        Tell(kZeroDistance);
        return 0;
    }
    CEntity* copy = m_pEntity->CreateOffset(pt, &distance);
    // When CreateOffset yields no copy, the pick is kept and nothing is added.
    if (!copy)
        return 0;
    std::list<CEntity*> added{copy};
    Board().AddEntities(&added);
    Release();
    return 0;
}
