/*
 * Tests the pick-driven offset, chamfer and fillet tools by driving the command state with
 * simulated presses, Tab keys and right clicks from the CommandTest fixture. PickTools adds thin
 * tracks and an L-shaped corner, and keeps that corner's two tracks in first and second. Most
 * tests follow the same steps. They set the tool parameters directly or queue a dialog answer with
 * ui.Expect and open the dialog with Tab. They note Records(), press one track and then the other,
 * and check the live entities, the number of new undo records, the selection and the status
 * messages. Then they undo back to the noted count. FindCorner is also called directly as a static
 * function.
 */
#include "commands/CChamferCmd.h"
#include "commands/CFilletCmd.h"
#include "commands/COffsetCmd.h"

#include "CommandFixture.h"
#include "model/CArc.h"
#include "model/Constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class PickTools : public CommandTest
{
  protected:
    // A thin track, so that presses near a corner hit only one of them.
    CLine* Track(Position a, Position b)
    {
        CLine* t = AddTrack(a, b);
        // SetLineWidth takes the width by pointer; a width of 1 keeps a press at (50, 0) off the
        // track running along y, and a press at (0, 50) off the one along x.
        const double width = 1.0;
        t->SetLineWidth(&width);
        return t;
    }
    // An L: the first track along x from the corner (0, 0), the second along y.
    void Corner(double xLength = 100, double yLength = 100)
    {
        first = Track({0, 0}, {xLength, 0});
        second = Track({0, 0}, {0, yLength});
    }
    void UndoBackTo(std::size_t records)
    {
        // Undoes one step at a time until the record count is down to the given value; if it is
        // already at or below that value, nothing is undone.
        while (Records() > records)
            board().Undo();
    }
    static void ExpectTrack(CEntity* e, Position a, Position b)
    {
        // ASSERT_NE returns from this helper on a non-track, so the end checks never dereference
        // null; start and end are compared separately, so a track stored in reverse fails.
        auto* t = dynamic_cast<CLine*>(e);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->GetStart().Distance(a), 0, 1e-6);
        EXPECT_NEAR(t->GetEnd().Distance(b), 0, 1e-6);
    }

    // Set only by Corner and null otherwise; looping tests call Corner again after ClearBoard, so
    // these always refer to the tracks of the current pass.
    CLine* first = nullptr;
    CLine* second = nullptr;
};

TEST(PickCorner, ParallelTracksAPickOnTheCrossingAndANearZeroAngleHaveNoCorner)
{
    const CLine x({0, 0}, {100, 0});
    struct Case {
        CLine other;
        Position pickX, pickOther;
        bool found;
    } cases[] = {
        {CLine({0, 20}, {100, 20}), {50, 0}, {50, 20}, false},       // parallel
        {CLine({0, 0}, {0, 100}), {0, 0}, {0, 50}, false},           // on the crossing
        {CLine({0, 0}, {100, 0.001}), {50, 0}, {90, 0.0009}, false}, // near 0 degrees
        {CLine({0, -100}, {0, 100}), {50, 0}, {0, -50}, true},       // perpendicular
    };
    // Parallel lines never cross; a pick lying on the crossing itself leaves no side to choose; a
    // rise of 0.001 over 100 is an angle of about 1e-5 radians. FindCorner rejects all three.
    for (const Case& c : cases) {
        CPickCommand::Corner corner;
        EXPECT_EQ(CPickCommand::FindCorner(x, c.pickX, c.other, c.pickOther, &corner), c.found);
        // The corner is read only when one was found. With the pick at (50, 0) and the vertical
        // pick at (0, -50), the two directions from the crossing are 0 (towards +x) and 1.5 π
        // (towards -y), and the opening is a right angle.
        if (c.found) {
            EXPECT_NEAR(corner.first, 0, 1e-6);
            EXPECT_NEAR(corner.second, 1.5 * PI, 1e-6);
            EXPECT_NEAR(corner.opening, 0.5 * PI, 1e-6);
        }
    }
}

TEST_F(PickTools, OffsetAddsACopyOnThePressedSideAndRestoresTheSelection)
{
    CLine* t = Track({0, 0}, {100, 0});
    Select(t);
    ns.SetCommand(CommandKind::Offset);
    // The queued answer accepts the offset dialog with a distance of 20 when Tab opens it below.
    ui.Expect<OffsetValues>(true, [](OffsetValues& v) { v.distance = 20; });
    Key(VK::Tab);
    // Counted after the dialog, so only the records made by the picks are measured.
    const std::size_t start = Records();

    Press(50, 0);
    // The first press picks the track and the second, at y = 30, chooses the side above it, so the
    // copy lies 20 up, from (0, 20) to (100, 20), in one undo record.
    Press(50, 30);
    ASSERT_EQ(Live().size(), 2u);
    ExpectTrack(Live()[1], {0, 20}, {100, 20});
    EXPECT_EQ(Records(), start + 1);
    EXPECT_TRUE(t->IsSelected()); // selected before the pick, so still selected
    // The command stays active after placing a copy, ready for another pick.
    EXPECT_TRUE(ns.HasCommand());

    // Not selected before: let go unselected; a negative distance counts as 0.
    board().ClearSelection();
    ui.Expect<OffsetValues>(true, [](OffsetValues& v) { v.distance = -5; });
    Key(VK::Tab);
    // The dialog's -5 reaches the tool parameters as 0.
    EXPECT_EQ(board().GetToolParameters().OffsetDistance, 0.0);
    Press(50, 0);
    EXPECT_TRUE(t->IsSelected());
    // The right click ends the command and lets go of the pick; since the track was not selected
    // beforehand, it ends up unselected.
    RightClick();
    EXPECT_FALSE(t->IsSelected());
    EXPECT_TRUE(board().SelectionList.empty());
    EXPECT_FALSE(ns.HasCommand());

    // Undoing back to the count taken after the first dialog removes the copy and leaves only the
    // original track.
    UndoBackTo(start);
    EXPECT_EQ(Live(), std::vector<CEntity*>{t});
}

TEST_F(PickTools, AnOffsetOfDistanceZeroPlacesNothingSaysWhyAndKeepsThePick)
{
    CLine* t = Track({0, 0}, {100, 0});
    ns.SetCommand(CommandKind::Offset); // the distance starts at 0
    const std::size_t start = Records();
    Press(50, 0);
    Press(50, 30);
    EXPECT_EQ(Live(), std::vector<CEntity*>{t});
    EXPECT_EQ(Records(), start);
    EXPECT_EQ(view.statusMessages, std::vector<std::string>{COffsetCmd::kZeroDistance});
    EXPECT_TRUE(t->IsSelected());
    // The command still holds the picked track, so the user can retry without picking again.
    EXPECT_TRUE(ns.GetCurrentCommand()->HoldsBoardObjects());
}

TEST_F(PickTools, TheDialogsShowMillimetresWhenTheBoardDoes)
{
    // Unit 0 is the one named "MM", as the assertion confirms.
    board().SetUnit(0);
    ASSERT_EQ(board().GetUnitName(), "MM");
    // Every dialog is declined; only the values the tool sent to it are checked afterwards.
    ui.Expect<OffsetValues>(false);
    ui.Expect<ChamferValues>(false);
    ui.Expect<FilletValues>(false);
    for (int kind : {CommandKind::Offset, CommandKind::Chamfer, CommandKind::Fillet}) {
        ns.SetCommand(kind);
        Key(VK::Tab);
    }
    EXPECT_TRUE(ui.Received<OffsetValues>().at(0).millimetres);
    EXPECT_TRUE(ui.Received<ChamferValues>().at(0).millimetres);
    EXPECT_TRUE(ui.Received<FilletValues>().at(0).millimetres);
}

TEST_F(PickTools, ChamferWithAndWithoutTrim)
{
    for (int trim : {1, 0}) {
        Corner();
        // Resets the parameters so the trim chosen in one pass cannot carry into the next.
        board().GetToolParameters() = ToolParameters();
        ns.SetCommand(CommandKind::Chamfer);
        ui.Expect<ChamferValues>(true, [trim](ChamferValues& v) {
            v.distance1 = 10;
            v.distance2 = 20;
            v.trim = trim;
        });
        Key(VK::Tab);
        const std::size_t start = Records();
        Press(50, 0);
        Press(0, 50);
        const std::vector<CEntity*> live = Live();
        if (trim) {
            // With trim, distance1 = 10 shortens the x track to start at (10, 0) and distance2 =
            // 20 shortens the y track to start at (0, 20). The chamfer joins those two points, and
            // the work takes two undo records.
            EXPECT_EQ(Records(), start + 2);
            ASSERT_EQ(live.size(), 3u);
            ExpectTrack(live[0], {10, 0}, {100, 0});
            ExpectTrack(live[1], {0, 20}, {0, 100});
            ExpectTrack(live[2], {10, 0}, {0, 20});
        } else {
            // Without trim, one record adds only the chamfer; the original track objects stay
            // live, unchanged and unselected.
            EXPECT_EQ(Records(), start + 1);
            ASSERT_EQ(live.size(), 3u);
            EXPECT_EQ(live[0], first);
            EXPECT_EQ(live[1], second);
            ExpectTrack(live[2], {10, 0}, {0, 20});
            EXPECT_FALSE(first->IsSelected());
        }
        EXPECT_TRUE(board().SelectionList.empty());
        UndoBackTo(start);
        // Undo brings back the very same track objects, not copies of them.
        EXPECT_EQ(Live(), (std::vector<CEntity*>{first, second}));
        ns.SetCommand(CommandKind::None);
        // Clears the board so that the next pass's Corner starts from an empty board.
        board().ClearBoard();
    }
}

TEST_F(PickTools, FilletOfRadiusTenAtNinetyDegrees)
{
    for (int trim : {1, 0}) {
        Corner();
        board().GetToolParameters().FilletRadius = 10;
        board().GetToolParameters().FilletTrim = trim;
        ns.SetCommand(CommandKind::Fillet);
        const std::size_t start = Records();
        Press(50, 0);
        Press(0, 50);
        // Unlike the chamfer, a fillet writes two records whether or not it trims. Both original
        // tracks go inactive, and new tracks take their place, running from the tangent points
        // only when FilletTrim is set.
        EXPECT_EQ(Records(), start + 2);
        const std::vector<CEntity*> live = Live();
        ASSERT_EQ(live.size(), 3u);
        ExpectTrack(live[0], {trim ? 10.0 : 0.0, 0}, {100, 0});
        ExpectTrack(live[1], {0, trim ? 10.0 : 0.0}, {0, 100});
        auto* arc = dynamic_cast<CArc*>(live[2]);
        ASSERT_NE(arc, nullptr);
        // d = 10 / sin 45 degrees from the corner; tangent points t = 10 along each track.
        EXPECT_NEAR(arc->GetPosition().Distance(Position(0, 0)), 14.142, 1e-3);
        EXPECT_NEAR(arc->GetRadius(), 10, 1e-9);
        // The arc runs from the tangent point on the y track, (0, 10), to the one on the x track,
        // (10, 0), and takes the first track's layer.
        EXPECT_NEAR(arc->GetStartPoint().Distance(Position(0, 10)), 0, 1e-5);
        EXPECT_NEAR(arc->GetEndPoint().Distance(Position(10, 0)), 0, 1e-5);
        EXPECT_EQ(arc->GetLayer(), first->GetLayer());
        EXPECT_FALSE(first->IsActive());
        EXPECT_FALSE(second->IsActive());
        UndoBackTo(start);
        EXPECT_EQ(Live(), (std::vector<CEntity*>{first, second}));
        ns.SetCommand(CommandKind::None);
        board().ClearBoard();
    }
}

TEST_F(PickTools, APointBeyondTheEndChangesNothingAndSaysWhy)
{
    struct Case {
        int kind;
        double xLength;
        bool refused;
        const char* why;
    } cases[] = {
        {CommandKind::Chamfer, 8, true, CChamferCmd::kBeyondEnd},
        {CommandKind::Chamfer, 10, false, nullptr}, // exactly on the end
        {CommandKind::Fillet, 8, true, CFilletCmd::kBeyondEnd},
        {CommandKind::Fillet, 10, false, nullptr},
    };
    for (const Case& c : cases) {
        Corner(c.xLength);
        ToolParameters& params = board().GetToolParameters();
        // A chamfer distance or radius of 10 needs 10 units of each track. An x track of 8 is too
        // short and is refused with the tool's kBeyondEnd message. A length of exactly 10 is
        // accepted and writes the usual two records.
        params.ChamferDistance1 = params.ChamferDistance2 = params.FilletRadius = 10;
        params.ChamferTrim = params.FilletTrim = 1;
        ns.SetCommand(c.kind);
        const std::size_t start = Records();
        view.statusMessages.clear();
        // Presses halfway along the x track, whatever its length, so the press always lands on it.
        Press(c.xLength * 0.5, 0);
        Press(0, 50);
        EXPECT_EQ(Records(), c.refused ? start : start + 2) << c.kind << " " << c.xLength;
        if (c.refused) {
            EXPECT_EQ(view.statusMessages, std::vector<std::string>{c.why});
            EXPECT_EQ(Live(), (std::vector<CEntity*>{first, second}));
        }
        ns.SetCommand(CommandKind::None);
        // Ending the command leaves nothing selected in every case, refused or not.
        EXPECT_TRUE(board().SelectionList.empty());
        board().ClearBoard();
    }
}

TEST_F(PickTools, ParallelTracksChangeNothingAndThePickStays)
{
    CLine* a = Track({0, 0}, {100, 0});
    Track({0, 20}, {100, 20});
    for (int kind : {CommandKind::Chamfer, CommandKind::Fillet}) {
        ns.SetCommand(kind);
        const std::size_t start = Records();
        Press(50, 0);
        // The tracks 20 apart never meet, so no record is written and the first pick stays
        // selected until the right click drops it.
        Press(50, 20);
        EXPECT_EQ(Records(), start);
        EXPECT_TRUE(a->IsSelected());
        RightClick();
        EXPECT_FALSE(a->IsSelected());
    }
}

TEST_F(PickTools, APickUndoneMeanwhileIsDroppedNotJoined)
{
    Corner();
    board().GetToolParameters().ChamferTrim = 1;
    ns.SetCommand(CommandKind::Chamfer);
    Press(0, 50);   // the second track
    // Undoing removes the track that is currently the first pick.
    board().Undo(); // takes the second track off the board
    const std::size_t start = Records();
    Press(50, 0);
    EXPECT_EQ(Records(), start);
    // The stale pick is dropped rather than joined, so pressing the x track starts a fresh pick
    // and writes no record.
    EXPECT_TRUE(first->IsSelected()); // a new first pick
    // Ending the command on the user's request deselects the pending pick.
    ns.EndCurrentCommand(EndReason::User);
    EXPECT_FALSE(first->IsSelected());
}

} // namespace
