/*
 * Tests for the move tool and for moving pours, driven by the fixture's pointer, press and key
 * helpers. A press on a selected object starts the move, the first move after it carries nothing,
 * later moves carry the group, and a second press drops it as one undo step. The tests check that
 * every end without a drop restores positions and leaves no temporary entities. They also check
 * that a part of a selected component moves alone, and that a pour's hatch follows its outline
 * through drag, arrow key, paste, array, undo and redo.
 */
#include "commands/CMove.h"

#include "CommandFixture.h"
#include "commands/EditCommands.h"
#include "model/CComponent.h"
#include "model/CFreePad.h"
#include "model/CPolygon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Before each test, tracks a and b are added and both selected; the two adds are the only undo
// records at the start.
class MoveTool : public CommandTest
{
  protected:
    // Two selected tracks; a press on the first picks the group up.
    void SetUp() override
    {
        CommandTest::SetUp();
        a = AddTrack({0, 0}, {100, 0});
        b = AddTrack({0, 50}, {100, 50});
        Select(a);
        Select(b);
    }
    // The pointer is moved onto track a at (50, 0) before the press, so the press lands on the
    // selection and must leave the move tool current.
    void PickUp()
    {
        Move(50, 0);
        Press(50, 0);
        ASSERT_TRUE(ns.HasCommand());
        ASSERT_EQ(ns.GetCurrentCommand()->GetCommandType(), CommandKind::Move);
        Move(50, 0); // the first move after the press carries nothing
    }
    // The untouched state: original ends, both tracks active, nothing temporary on the board and
    // only the two add records.
    void ExpectAtStart()
    {
        EXPECT_EQ(a->GetStart(), Position(0, 0));
        EXPECT_EQ(a->GetEnd(), Position(100, 0));
        EXPECT_EQ(b->GetStart(), Position(0, 50));
        EXPECT_TRUE(a->IsActive() && b->IsActive());
        EXPECT_TRUE(board().GetTempEntities().empty());
        EXPECT_EQ(Records(), 2u);
    }
    // A fresh EditCommands over the dispatcher and board is built on each call.
    EditCommands Edit() { return EditCommands(ns, board()); }

    CLine* a = nullptr;
    CLine* b = nullptr;
};

TEST_F(MoveTool, DropRecordsOneStepThatUndoesAndRedoes)
{
    PickUp();
    Move(80, 30);
    // The origin (50, 0) and pointer (80, 30) give an offset of (30, 30), so a's start (0, 0) is
    // shown at (30, 30).
    EXPECT_EQ(a->GetStart(), Position(30, 30)); // the group follows the pointer
    // While carried, the group is shown through two temporary entities.
    EXPECT_EQ(board().GetTempEntities().size(), 2u);
    // Dropping at (90, 40) gives an offset of (40, 40): a starts at (40, 40), b ends at (100, 50)
    // + (40, 40) = (140, 90), and one record is added.
    Press(90, 40);
    EXPECT_FALSE(ns.HasCommand());
    EXPECT_EQ(a->GetStart(), Position(40, 40));
    EXPECT_EQ(b->GetEnd(), Position(140, 90));
    EXPECT_EQ(Records(), 3u);
    // The selection survives the drop.
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(board().SelectionList.size(), 2u);

    Edit().Undo();
    ExpectAtStart();
    Edit().Redo();
    EXPECT_EQ(a->GetStart(), Position(40, 40));
}

TEST_F(MoveTool, ADropOnThePressPointRecordsNothingUnlessTheGroupTurned)
{
    PickUp();
    // Carrying away and dropping back on the press point gives a zero offset, so nothing is
    // recorded.
    Move(200, 200);
    Press(50, 0);
    ExpectAtStart();

    PickUp();
    PointerAt(50, 0);
    // Space turns the group a quarter turn about the pointer (50, 0): a's end (100, 0), 50 to the
    // right, ends up 50 above at (50, 50).
    Key(VK::Space);
    // A quarter turn about the pointer.
    EXPECT_NEAR(a->GetEnd().x, 50.0, 1e-4);
    EXPECT_NEAR(a->GetEnd().y, 50.0, 1e-4);
    Press(50, 0);
    // A drop on the press point after a turn still records one step.
    EXPECT_EQ(Records(), 3u);
    Edit().Undo();
    ExpectAtStart();
}

// A move that ends without a drop puts everything back, whatever ends it.
TEST_F(MoveTool, EveryEndWithoutADropPutsTheGroupBack)
{
    // Each entry ends a picked-up move a different way, and the loop runs every one from the same
    // start.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"right press", [&] { RightClick(); }},
        {"Esc", [&] { Key(VK::Escape); }},
        {"another command", [&] { ns.SetCommand(CommandKind::Measure); }},
        {"double click", [&] { ns.OnLButtonDblClk(0, Position(500, 500)); }},
        {"view closed", [&] { ns.EndCurrentCommand(EndReason::Teardown); }},
        {"undo", [&] { Edit().Undo(); }},
        {"clear all", [&] { Edit().ClearAll(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        PickUp();
        Move(80, 30);
        PointerAt(80, 30);
        Key('X');
        end();
        // No tool may carry over into the next round.
        ns.SetCommand(CommandKind::None);
        if (std::string(name) == "undo") {
            // The group went back first; then the last add was undone.
            EXPECT_FALSE(b->IsActive());
            Edit().Redo();
        } else if (std::string(name) == "clear all") {
            // Clear all removes a; undoing it restores the tracks but not their selection, so they
            // are selected again.
            EXPECT_FALSE(a->IsActive());
            Edit().Undo();
            Select(a);
            Select(b);
        }
        ExpectAtStart();
        // Some ends leave the tracks unselected, and the next PickUp needs both selected.
        if (!a->IsSelected()) {
            Select(a);
            Select(b);
        }
    }
}

TEST_F(MoveTool, BoardClearedMidMoveLeavesNothingDangling)
{
    PickUp();
    Move(80, 30);
    // What closing the board does: the tool is torn down first, then the board cleared.
    ns.EndCurrentCommand(EndReason::Teardown);
    // The teardown has already put a back before the board is cleared.
    EXPECT_EQ(a->GetStart(), Position(0, 0));
    board().ClearBoard();
    EXPECT_TRUE(board().GetTempEntities().empty());
    // Clearing the board leaves no undo records at all.
    EXPECT_EQ(Records(), 0u);
}

TEST_F(MoveTool, ATrackChainIsEndedBeforeUndoTakesItsSegmentBack)
{
    ns.SetCommand(CommandKind::Track);
    // Each click of the chain commits a segment once two points exist, so the second click adds a
    // third record.
    Click(0, 200);
    Click(100, 200);
    ASSERT_EQ(Records(), 3u);
    Edit().Undo();
    // Undo ends the chain before taking the segment back, so the later Backspace has no chain to
    // act on and records stay at two.
    EXPECT_FALSE(ns.HasCommand());
    EXPECT_EQ(Records(), 2u);
    // Backspace can no longer reach into the board.
    Key(VK::Back);
    EXPECT_EQ(Records(), 2u);
}

} // namespace

namespace
{

using MovePartTool = CommandTest;

TEST_F(MovePartTool, APressOnAPartOfASelectedComponentMovesThatPartAlone)
{
    // A component holding two pads 200 apart, unlocked and selected; the pads are then read back
    // from its children.
    auto* part = new CComponent("TWO");
    part->SetLocked(0);
    CFreePad pad(Position(0, 0));
    CFreePad other(Position(200, 0));
    part->AddEntity(&pad, 0);
    part->AddEntity(&other, 0);
    board().AddEntity(part);
    Select(part);
    CEntity* first = part->GetChildren().at(0);
    CEntity* second = part->GetChildren().at(1);

    Press(0, 0);
    ASSERT_TRUE(ns.HasCommand());
    // The pick holds only the pressed child, not the whole component.
    EXPECT_EQ(static_cast<CMove*>(ns.GetCurrentCommand())->Objects(), (std::list<CEntity*>{first}));
    EXPECT_EQ(first->GetPosition(), Position(0, 0)); // not moved by the pick
    Move(0, 0);
    Move(30, 40);
    Press(30, 40);
    EXPECT_EQ(first->GetPosition(), Position(30, 40));
    EXPECT_EQ(second->GetPosition(), Position(200, 0));
    // One record for adding the component and one for the move.
    EXPECT_EQ(Records(), 2u);
    EditCommands(ns, board()).Undo();
    EXPECT_EQ(first->GetPosition(), Position(0, 0));
}

} // namespace

namespace
{

// A hatched pour over (0, 0)-(100, 50), selected.
class PourMoves : public CommandTest
{
  protected:
    // Four outline lines form the rectangle, with (i + 1) % 4 closing the last side back to (0,
    // 0); the fill is rebuilt before the pour is added and selected.
    CPolygon* AddPour()
    {
        auto* pour = new CPolygon();
        const Position corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        for (int i = 0; i < 4; ++i)
            pour->AddOutlineSegment(new CLine(corners[i], corners[(i + 1) % 4]));
        pour->RebuildFill();
        board().AddEntity(pour);
        Select(pour);
        return pour;
    }
    // Whether the pour has a hatch and every track of it lies within the outline's box.
    static ::testing::AssertionResult CopperOnOutline(CEntity* e)
    {
        auto* pour = dynamic_cast<CPolygon*>(e);
        if (!pour)
            return ::testing::AssertionFailure() << "not a pour";
        // A pour counts as hatched only when its hatch list holds more entries than its outline.
        if (pour->GetHatchList().size() <= pour->GetOutline().size())
            return ::testing::AssertionFailure() << "no hatch";
        BOX2D box;
        pour->GetBox(&box);
        // Both ends of every hatch line must lie within the outline's box.
        for (CEntity* f : pour->GetHatchList()) {
            auto* t = dynamic_cast<CLine*>(f);
            for (const Position& p : {t->GetStart(), t->GetEnd()})
                if (p.x < box.x1 || p.x > box.x2 || p.y < box.y1 || p.y > box.y2)
                    return ::testing::AssertionFailure()
                           << "copper at (" << p.x << ", " << p.y << ") outside (" << box.x1 << ", "
                           << box.y1 << ")-(" << box.x2 << ", " << box.y2 << ")";
        }
        return ::testing::AssertionSuccess();
    }
    void ExpectEveryPourWhole()
    {
        for (CEntity* e : Live())
            EXPECT_TRUE(CopperOnOutline(e));
    }
    void Paste(Position at)
    {
        PointerAt(at.x, at.y);
        // The copy comes into hand at the pointer; two moves at the paste point follow, since the
        // first move carries nothing, and then it is carried and dropped.
        EditCommands(ns, board()).Paste(false);
        ASSERT_NE(Band(), nullptr);
        EXPECT_TRUE(CopperOnOutline(Band())) << "in hand";
        Move(at.x, at.y);
        Move(at.x, at.y);
        Move(250, 30);
        EXPECT_TRUE(CopperOnOutline(Band())) << "carried";
        Press(250, 30);
    }
};

// Whatever moves a pour, its copper goes with its outline, in hand, on the board and
// through undo and redo.
TEST_F(PourMoves, EveryMoveOfAPourTakesItsCopperAlong)
{
    struct Case {
        const char* name;
        std::size_t pours; // on the board afterwards
        std::function<void(CPolygon*)> move;
    } cases[] = {
        {"drag", 1,
         [&](CPolygon* pour) {
             Move(50, 0);
             Press(50, 0);
             Move(50, 0);
             Move(250, 30);
             EXPECT_TRUE(CopperOnOutline(pour)) << "carried";
             Press(250, 30);
         }},
        {"arrow key", 1, [&](CPolygon*) { Key(VK::Right); }},
        {"paste", 2,
         [&](CPolygon*) {
             EditCommands(ns, board()).Copy();
             Paste({50, 0});
         }},
        {"paste after a drop", 3,
         [&](CPolygon*) {
             EditCommands(ns, board()).Copy();
             Paste({50, 0});
             Paste({50, 300});
         }},
        {"array", 2,
         [&](CPolygon* pour) {
             // The dialog sets an x spacing of 200 and the press places the copy, giving two
             // pours.
             ui.Expect<ArrayValues>(true, [](ArrayValues& v) { v.xSpacing = 200; });
             ns.SetCommand(CommandKind::Array, CommandParam(std::list<CEntity*>{pour}));
             Press(0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared board with one fresh pour, so the pour counts in the
        // table hold.
        board().ClearBoard();
        CPolygon* pour = AddPour();
        const std::size_t records = Records();
        c.move(pour);
        EXPECT_FALSE(ns.HasCommand());
        EXPECT_GT(Records(), records);
        ExpectEveryPourWhole();
        EXPECT_EQ(Live().size(), c.pours);
        // Every case must stay whole after both undo and redo.
        EditCommands(ns, board()).Undo();
        ExpectEveryPourWhole();
        EditCommands(ns, board()).Redo();
        ExpectEveryPourWhole();
    }
}

// A pour whose hatch had been left behind (in a file saved so) is hatched anew where its
// copy is dropped, as where it is dropped after a move.
TEST_F(PourMoves, ADroppedPourIsHatchedAnew)
{
    CPolygon* pour = AddPour();
    // Every hatch line is shifted 500 to the right, off the outline, so only a fresh hatch on the
    // dropped copy can pass the final check.
    for (CEntity* e : pour->GetHatchList())
        e->MoveBy(Position(0, 0), Position(500, 0));
    EditCommands(ns, board()).Copy();
    PointerAt(50, 0);
    EditCommands(ns, board()).Paste(false);
    Move(50, 0);
    Move(50, 0);
    Press(250, 30);
    ASSERT_EQ(Live().size(), 2u);
    EXPECT_TRUE(CopperOnOutline(Live()[1]));
}

} // namespace
