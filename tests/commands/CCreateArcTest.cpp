/*
 * Tests for the arc tools, driven by the fixture's simulated clicks, moves and keys. Each test
 * sets a tool on the dispatcher and feeds it points. It then checks the rubber band shown
 * mid-command, the arcs left live on the board, the undo records and the step the tool returns to.
 * The centre tool takes a centre, a start and an end. The three-point tool shows a chord line
 * first and then an arc. UndoAll empties the board again between cases.
 */
#include "commands/CCreateArc.h"
#include "commands/CCreateArcBy3pt.h"

#include "CommandFixture.h"
#include "model/CArc.h"
#include "model/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class ArcTools : public CommandTest
{
  protected:
    // The cast yields null for any entity that is not an arc, so callers can assert the type and
    // use the result in one step.
    static CArc* AsArc(CEntity* e) { return dynamic_cast<CArc*>(e); }
    // Undoes every record; the board is empty again.
    void UndoAll()
    {
        // Undo runs until nothing is left to undo, then the check confirms no live entity remains.
        while (board().CanUndo())
            board().Undo();
        EXPECT_TRUE(Live().empty());
    }
};

TEST_F(ArcTools, ByCentreTakesCentreStartAndEndAndStartsOver)
{
    ns.SetCommand(CommandKind::ArcByCentre);
    Click(100, 100);
    Move(150, 100);
    auto* band = AsArc(Band());
    ASSERT_NE(band, nullptr);
    // Centre (100, 100) and pointer (150, 100) give a radius of 50.
    EXPECT_DOUBLE_EQ(band->GetRadius(), 50.0);
    EXPECT_NE(band->GetAttachedEntity(), nullptr); // the radius guide
    Click(150, 100);
    Move(100, 150);
    Click(100, 150);

    auto live = Live();
    ASSERT_EQ(live.size(), 1u);
    CArc* arc = AsArc(live[0]);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetPosition(), Position(100, 100));
    EXPECT_DOUBLE_EQ(arc->GetRadius(), 50.0);
    // The start (150, 100) lies along +x from the centre, so angle 0; the end (100, 150) lies
    // along +y, so PI/2.
    EXPECT_NEAR(arc->GetStartAngle(), 0.0, 1e-9);
    EXPECT_NEAR(arc->GetEndAngle(), PI / 2, 1e-6);
    EXPECT_EQ(arc->GetAttachedEntity(), nullptr);
    EXPECT_EQ(Records(), 1u);
    // Step 0 means the tool is ready for a new arc, and the band is a fresh object, not the placed
    // arc.
    EXPECT_EQ(ns.GetCurrentCommand()->m_nStep, 0);
    EXPECT_NE(Band(), arc);
    UndoAll();
}

TEST_F(ArcTools, ByCentreKeepsTheRadiusOfTheLastMoveOrTabAndPlacesNothingOfRadiusZero)
{
    ns.SetCommand(CommandKind::ArcByCentre);
    Click(100, 100);
    // A second press on the centre gives radius 0, and the checks below show no arc and no record
    // come of it.
    Click(100, 100); // no move: radius 0
    Move(100, 200);
    Click(100, 200);
    EXPECT_TRUE(Live().empty());
    EXPECT_EQ(Records(), 0u);
    // The second press turns only the start: the radius stays as the last move, or the
    // dialog opened with Tab after it, left it.
    Click(100, 100);
    Move(130, 100);
    // The move set radius 30 and the dialog overrides it with 40; the press at (100, 160) then
    // fixes only the direction, straight up, so the start angle is PI/2.
    ui.Expect<ArcProperties>(true, [](ArcProperties& v) { v.radius = 40; });
    Key(VK::Tab);
    Click(100, 160);
    Move(60, 100);
    Click(60, 100);
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_DOUBLE_EQ(AsArc(Live()[0])->GetRadius(), 40.0);
    EXPECT_NEAR(AsArc(Live()[0])->GetStartAngle(), PI / 2, 1e-6);
    // The end (60, 100) lies along -x from the centre, so PI.
    EXPECT_NEAR(AsArc(Live()[0])->GetEndAngle(), PI, 1e-6);
    // A right click with no arc in progress ends the tool itself.
    RightClick();
    EXPECT_FALSE(ns.HasCommand());
    UndoAll();
}

TEST_F(ArcTools, ByThreePointsPlacesTheArcThroughThemOrNothingWhenTheyDefineNone)
{
    struct Case {
        const char* what;
        Position p1, p2, p3;
        bool moveBeforeThird;
        bool placed;
    } cases[] = {
        {"a half circle", {0, 0}, {100, 100}, {200, 0}, true, true},
        {"third press with no move since the second", {0, 0}, {100, 100}, {200, 0}, false, true},
        {"collinear", {0, 0}, {100, 0}, {200, 0}, true, false},
        {"coincident", {50, 50}, {50, 50}, {50, 50}, false, false},
    };
    // Each case ends with a right click and UndoAll, so the next starts with no tool state and an
    // empty board.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ns.SetCommand(CommandKind::ArcBy3Points);
        Click(c.p1.x, c.p1.y);
        Move(c.p2.x, c.p2.y);
        // With one point given, the band is a line, not an arc.
        EXPECT_NE(dynamic_cast<CLine*>(Band()), nullptr); // the chord
        Click(c.p2.x, c.p2.y);
        if (c.moveBeforeThird) {
            Move(c.p3.x, c.p3.y);
            EXPECT_NE(AsArc(Band()), nullptr);
        }
        Click(c.p3.x, c.p3.y);
        // Collinear or coincident points define no circle, so nothing is recorded, yet the tool
        // still returns to step 0.
        EXPECT_EQ(Records(), c.placed ? 1u : 0u);
        EXPECT_EQ(ns.GetCurrentCommand()->m_nStep, 0);
        if (c.placed) {
            CArc* arc = AsArc(Live().at(0));
            ASSERT_NE(arc, nullptr);
            // (0, 0), (100, 100) and (200, 0) all lie on the circle of radius 100 about (100, 0).
            EXPECT_NEAR(arc->GetRadius(), 100.0, 1e-9);
            EXPECT_NEAR(arc->GetPosition().Distance({100, 0}), 0.0, 1e-9);
            // Its ends are the first and the third point, running counter-clockwise.
            EXPECT_NEAR(arc->GetStartPoint().Distance(c.p3), 0.0, 1e-4);
            EXPECT_NEAR(arc->GetEndPoint().Distance(c.p1), 0.0, 1e-4); // pi is 3.1415926
        }
        RightClick();
        EXPECT_FALSE(ns.HasCommand());
        UndoAll();
    }
}

TEST_F(ArcTools, ByThreePointsCarriesWhatTabSetOnTheChordIntoTheArc)
{
    ns.SetCommand(CommandKind::ArcBy3Points);
    Click(0, 0);
    Move(100, 100);
    // Tab during the chord step edits track properties; width 33 and layer 15 must reach the arc
    // placed later.
    ui.Expect<TrackProperties>(true, [](TrackProperties& v) {
        v.width = 33;
        v.layer = 15;
    });
    Key(VK::Tab);
    Click(100, 100);
    Move(200, 0);
    Click(200, 0);
    CArc* arc = AsArc(Live().at(0));
    ASSERT_NE(arc, nullptr);
    EXPECT_DOUBLE_EQ(arc->GetLineWidth(), 33.0);
    EXPECT_EQ(arc->GetLayer(), 15);
    UndoAll();
}

} // namespace
