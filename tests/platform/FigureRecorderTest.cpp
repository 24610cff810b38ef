#include "platform/qt/FigureRecorder.h"

#include "platform/RecordingDrawContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Op = RecordingDrawContext::Op;
using F = FigureRecorder;

const PenSpec kThin{PenStyle::Solid, 1, MakeRGB(255, 0, 0)};
const PenSpec kWide{PenStyle::Solid, 3, MakeRGB(255, 0, 0)};
const BrushSpec kBrush{BrushStyle::Solid, MakeRGB(0, 0, 255)};

// A pad's figure: a lone arc, then a path of the same arc and a line, drawn as `drawn`.
FigureRecorder PadFigure(F::Op drawn)
{
    FigureRecorder figure;
    figure.Start();
    const std::initializer_list<Point> arc = {{0, 0}, {10, 10}, {10, 5}, {0, 5}};
    figure.Add(F::kArc, arc);
    figure.Add(F::kBeginPath, {});
    figure.Add(F::kArc, arc);
    figure.Add(F::kLineTo, {{5, 12}});
    figure.Add(F::kEndPath, {});
    figure.Add(drawn, {});
    figure.Stop();
    return figure;
}

std::vector<Op> Ops(const RecordingDrawContext& dc)
{
    std::vector<Op> ops;
    for (const auto& call : dc.calls)
        ops.push_back(call.op);
    return ops;
}

TEST(FigureRecorderTest, ReplaysItsCallsMovedAndLeavesOutArcsItsPathOutlinesAgain)
{
    // clang-format off
    const struct { F::Op drawn; PenSpec pen; bool loneArc; bool filled; } cases[] = {
        {F::kStrokePath, kThin, false, false},       // the outline lights the lone arc
        {F::kStrokeAndFillPath, kThin, false, true},
        {F::kStrokePath, kWide, true, false},        // a wide pen's outline may not
        {F::kFillPath, kThin, true, true}};          // nor does a fill
    // clang-format on
    for (const auto& c : cases) {
        const FigureRecorder figure = PadFigure(c.drawn);
        RecordingDrawContext dc;
        bool filled = !c.filled;
        figure.Replay(dc, Point{100, 200}, c.pen, &filled);
        std::vector<Op> expected = {Op::BeginPath, Op::Arc, Op::LineTo, Op::EndPath};
        if (c.loneArc)
            expected.insert(expected.begin(), Op::Arc);
        expected.push_back(c.drawn == F::kStrokePath          ? Op::StrokePath
                           : c.drawn == F::kStrokeAndFillPath ? Op::StrokeAndFillPath
                                                              : Op::FillPath);
        EXPECT_EQ(Ops(dc), expected) << int(c.drawn) << " " << c.pen.width;
        EXPECT_EQ(filled, c.filled);
        const auto* arc = dc.Find(Op::Arc).at(0);
        EXPECT_EQ(arc->rect, (Rect{100, 200, 110, 210}));
        EXPECT_EQ(arc->points, (std::vector<Point>{{110, 205}, {100, 205}}));
        EXPECT_EQ(dc.Find(Op::LineTo).at(0)->points, (std::vector<Point>{{105, 212}}));
        EXPECT_FALSE(figure.PathLeftOpen());
    }
}

TEST(FigureRecorderTest, ExtentPositionAndKeyFollowWhatTheFigureDraws)
{
    // Lines from where the figure starts take that point into the extent and the key.
    FigureRecorder line;
    line.Start();
    line.Add(F::kLineTo, {{8, 3}});
    line.Add(F::kEllipse, {{4, 4}, {6, 9}});
    EXPECT_TRUE(line.UsesPos() && line.MovesPos());
    EXPECT_EQ(line.Extent(Point{1, 5}), (Rect{1, 3, 8, 9}));

    // The same figure moved has the same key about its moved origin; a start, a pen or a
    // brush of its own make another.
    FigureRecorder moved;
    moved.Start();
    moved.Add(F::kLineTo, {{18, 23}});
    moved.Add(F::kEllipse, {{14, 24}, {16, 29}});
    std::string key, movedKey, other;
    line.MakeKey(kThin, kBrush, Point{1, 5}, Point{0, 0}, &key);
    moved.MakeKey(kThin, kBrush, Point{11, 25}, Point{10, 20}, &movedKey);
    EXPECT_EQ(key, movedKey);
    moved.MakeKey(kThin, kBrush, Point{12, 25}, Point{10, 20}, &other);
    EXPECT_NE(key, other);
    line.MakeKey(kWide, kBrush, Point{1, 5}, Point{0, 0}, &other);
    EXPECT_NE(key, other);
    line.MakeKey(kThin, BrushSpec{BrushStyle::Hollow, kBrush.color}, Point{1, 5}, Point{0, 0},
                 &other);
    EXPECT_NE(key, other);

    // A figure that moves first does not depend on where it starts; one of shapes alone
    // leaves the position; an open path is only replayed.
    FigureRecorder shapes;
    shapes.Start();
    shapes.Add(F::kRectangle, {{0, 0}, {4, 4}});
    shapes.Add(F::kBeginPath, {});
    shapes.Add(F::kMoveTo, {{2, 2}});
    shapes.Add(F::kLineTo, {{3, 9}});
    EXPECT_FALSE(shapes.UsesPos());
    EXPECT_EQ(shapes.Extent(Point{-50, -50}), (Rect{0, 0, 4, 9}));
    EXPECT_TRUE(shapes.PathLeftOpen());
    FigureRecorder still;
    still.Start();
    still.Add(F::kRectangle, {{0, 0}, {4, 4}});
    EXPECT_FALSE(still.MovesPos());
    FigureRecorder empty;
    empty.Start();
    const Rect none = empty.Extent(Point{3, 3});
    EXPECT_GT(none.left, none.right);
}

} // namespace
