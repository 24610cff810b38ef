// A figure's drawing calls, recorded between DrawContext::BeginFigure and EndFigure as
// an operation followed by its points (each two numbers, whole pixels), and replayed on
// any drawing context, moved by a shift: on the context that recorded them, or on one
// drawing the figure's picture once for FigureCache. It owns the recorded calls and
// nothing else; it tells their extent and makes the key a picture of the figure is kept
// under. One recorder serves the one thread its context draws on.
#pragma once

#include "platform/DrawContext.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

class FigureRecorder
{
  public:
    // The calls a figure can hold; a path's calls are recorded the same way.
    enum Op : int {
        kMoveTo,
        kLineTo,
        kArc,
        kArcTo,
        kRectangle,
        kEllipse,
        kBeginPath,
        kCloseFigure,
        kEndPath,
        kStrokeAndFillPath,
        kStrokePath,
        kFillPath,
    };
    // Points each operation carries, in the order of Op.
    static constexpr int kPoints[] = {1, 1, 4, 4, 2, 2, 0, 0, 0, 0, 0, 0};
    // Figures larger than this many pixels either way are drawn directly.
    static constexpr int kLargestFigure = 48;
    // The outline of a path lights every pixel of an arc drawn alone along one of its
    // figures, with a thin solid pen, once the arc's box is this many pixels either way;
    // below that a pixel or two of the tightest curves may differ.
    static constexpr int kSmallestCoveredBox = 5;

    // Starts recording a new figure, forgetting the last.
    void Start();
    // Stops recording; what was recorded stays for Replay.
    void Stop() { m_recording = false; }
    bool Recording() const { return m_recording; }
    void Add(Op op, std::initializer_list<Point> points);

    // Makes the recorded calls on `on`, every point moved by `shift`. An arc drawn outside
    // a path whose outline `pen` strokes again later is left out (the outline lights it);
    // before each path begins, `*nextPathFilled` is told whether it will be filled.
    void Replay(DrawContext& on, Point shift, const PenSpec& pen, bool* nextPathFilled) const;

    // A path was begun and not drawn: such a figure is only replayed.
    bool PathLeftOpen() const { return m_path != 0; }
    // A line starts at the position the figure found.
    bool UsesPos() const { return m_usesPos; }
    // The figure moves the current position.
    bool MovesPos() const;
    // The box of every recorded point, and of `pos` when the figure starts from it; left
    // above right when nothing was recorded.
    Rect Extent(Point pos) const;
    // The key of the figure's picture: pen, brush, where the figure starts from when that
    // matters, and the figure moved by -origin, every coordinate then a byte.
    void MakeKey(const PenSpec& pen, const BrushSpec& brush, Point pos, Point origin,
                 std::string* key) const;

  private:
    // True when the arc recorded at `at`, drawn outside a path, is drawn again as a figure
    // of a path whose outline is stroked later, which lights all its pixels anyway.
    bool ArcStrokedAgain(std::size_t at, const PenSpec& pen) const;
    // True when the path begun before `from` in the figure is drawn filled.
    bool PathFilled(std::size_t from) const;

    bool m_recording = false;
    std::vector<int> m_calls;
    bool m_moved = false;   // a MoveTo was recorded
    bool m_usesPos = false; // a line starts at the position the figure found
    int m_path = 0;         // 0 no path, 1 being built, 2 built and not drawn
};
