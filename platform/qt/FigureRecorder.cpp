/*
 * Records a figure's drawing calls in one flat int vector: each call is an Op code followed by its
 * points as x,y pairs. Every walk over that vector steps past an op by reading the code and
 * skipping 2 * kPoints[op] ints. Start clears everything. Add appends a call and updates whether
 * the figure depends on the current position and whether a path is open. Replay, MovesPos, Extent
 * and MakeKey then read the recorded calls after Stop.
 */
#include "FigureRecorder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

// The calls without points, in the order of FigureRecorder::Op from kBeginPath on.
constexpr void (DrawContext::*kPathCalls[])() = {
    &DrawContext::BeginPath,         &DrawContext::CloseFigure, &DrawContext::EndPath,
    &DrawContext::StrokeAndFillPath, &DrawContext::StrokePath,  &DrawContext::FillPath};

// Takes the two corners as left, top and right, bottom without reordering them.
Rect BoxOf(Point a, Point b)
{
    return Rect{a.x, a.y, b.x, b.y};
}

} // namespace

void FigureRecorder::Start()
{
    m_recording = true;
    m_calls.clear();
    m_moved = false;
    m_usesPos = false;
    m_path = 0;
}

void FigureRecorder::Add(Op op, std::initializer_list<Point> points)
{
    m_calls.push_back(op);
    for (const Point& p : points) {
        m_calls.push_back(p.x);
        m_calls.push_back(p.y);
    }
    switch (op) {
    case kMoveTo:
        m_moved = true;
        break;
    case kLineTo:
    case kArcTo:
        // A line or arc-to recorded before any MoveTo starts from the position the figure found.
        // Once this is set, only Start clears it.
        m_usesPos = m_usesPos || !m_moved;
        break;
    case kBeginPath:
        m_path = 1;
        break;
    case kEndPath:
        // EndPath marks a path built only if one was being built, so a stray EndPath leaves 0 or 2
        // as they were.
        m_path = m_path == 1 ? 2 : m_path;
        break;
    case kStrokeAndFillPath:
    case kStrokePath:
    case kFillPath:
        m_path = 0;
        break;
    default:
        break;
    }
}

bool FigureRecorder::ArcStrokedAgain(std::size_t at, const PenSpec& pen) const
{
    const int* arc = &m_calls[at + 1];
    // arc[0..3] are the box corners. For a box from 10,10 to 13,20 the width is 3, below 5, so the
    // arc is always drawn.
    if (pen.style != PenStyle::Solid || pen.width > 1 ||
        std::abs(arc[2] - arc[0]) < kSmallestCoveredBox ||
        std::abs(arc[3] - arc[1]) < kSmallestCoveredBox)
        return false;
    bool inPath = false;
    bool again = false;
    // The scan starts past the arc's own four points, which are eight ints.
    for (std::size_t i = at + 1 + 2 * kPoints[kArc]; i < m_calls.size();) {
        const auto op = Op(m_calls[i++]);
        // Matching all eight ints means the same box, start and end.
        if (op == kArc && inPath && std::equal(arc, arc + 8, &m_calls[i]))
            again = true;
        // The path stays open through ops before kEndPath; EndPath and every drawing op end it.
        inPath = op == kBeginPath || (inPath && op < kEndPath);
        if (op == kStrokeAndFillPath || op == kStrokePath)
            return again;
        if (op == kFillPath)
            again = false;
        i += std::size_t(2 * kPoints[op]);
    }
    return false;
}

bool FigureRecorder::PathFilled(std::size_t from) const
{
    // `from` is just past a BeginPath; the first drawing of that path decides the answer. Meeting
    // another BeginPath first, or reaching the end, gives false.
    for (std::size_t i = from; i < m_calls.size();) {
        const auto op = Op(m_calls[i++]);
        if (op == kStrokeAndFillPath || op == kFillPath)
            return true;
        if (op == kStrokePath || op == kBeginPath)
            return false;
        i += std::size_t(2 * kPoints[op]);
    }
    return false;
}

void FigureRecorder::Replay(DrawContext& on, Point shift, const PenSpec& pen,
                            bool* nextPathFilled) const
{
    Point p[4];
    bool inPath = false;
    for (std::size_t i = 0; i < m_calls.size();) {
        const std::size_t at = i;
        const auto op = Op(m_calls[i++]);
        for (int k = 0; k < kPoints[op]; ++k, i += 2)
            p[k] = Point{m_calls[i] + shift.x, m_calls[i + 1] + shift.y};
        inPath = op == kBeginPath || (inPath && op < kEndPath); // a drawing ends it too
        switch (op) {
        case kMoveTo:
            on.MoveTo(p[0]);
            break;
        case kLineTo:
            on.LineTo(p[0]);
            break;
        case kArc:
            // An arc inside a path is part of that path's figures, so it is always sent.
            if (inPath || !ArcStrokedAgain(at, pen))
                on.Arc(BoxOf(p[0], p[1]), p[2], p[3]);
            break;
        case kArcTo:
            on.ArcTo(BoxOf(p[0], p[1]), p[2], p[3]);
            break;
        case kBeginPath:
            if (nextPathFilled)
                *nextPathFilled = PathFilled(i);
            on.BeginPath();
            break;
        case kRectangle:
            on.Rectangle(BoxOf(p[0], p[1]));
            break;
        case kEllipse:
            on.Ellipse(BoxOf(p[0], p[1]));
            break;
        default:
            (on.*kPathCalls[op - kBeginPath])();
            break;
        }
    }
}

bool FigureRecorder::MovesPos() const
{
    for (std::size_t i = 0; i < m_calls.size();) {
        const auto op = Op(m_calls[i++]);
        if (op == kMoveTo || op == kLineTo || op == kArcTo)
            return true;
        i += std::size_t(2 * kPoints[op]);
    }
    return false;
}

Rect FigureRecorder::Extent(Point pos) const
{
    // The box starts inverted so that the first point sets all four sides.
    Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (std::size_t i = 0; i < m_calls.size();) {
        const auto op = Op(m_calls[i++]);
        for (int k = 0; k < kPoints[op]; ++k, i += 2) {
            box.left = std::min(box.left, m_calls[i]);
            box.right = std::max(box.right, m_calls[i]);
            box.top = std::min(box.top, m_calls[i + 1]);
            box.bottom = std::max(box.bottom, m_calls[i + 1]);
        }
    }
    if (m_usesPos) {
        box.left = std::min(box.left, pos.x);
        box.right = std::max(box.right, pos.x);
        box.top = std::min(box.top, pos.y);
        box.bottom = std::max(box.bottom, pos.y);
    }
    return box;
}

void FigureRecorder::MakeKey(const PenSpec& pen, const BrushSpec& brush, Point pos, Point origin,
                             std::string* key) const
{
    const COLORREF colors[] = {pen.color, brush.color};
    // The key starts with the raw bytes of both colours. Every later value is cut to one char, so
    // coordinates wrap: 105 with origin 100 gives 5.
    key->assign(reinterpret_cast<const char*>(colors), sizeof colors);
    *key += char(pen.style);
    *key += char(pen.width);
    *key += char(brush.style);
    *key += char(m_usesPos);
    if (m_usesPos) {
        *key += char(pos.x - origin.x);
        *key += char(pos.y - origin.y);
    }
    for (std::size_t i = 0; i < m_calls.size();) {
        const int op = m_calls[i++];
        *key += char(op);
        for (int k = 0; k < kPoints[op]; ++k, i += 2) {
            *key += char(m_calls[i] - origin.x);
            *key += char(m_calls[i + 1] - origin.y);
        }
    }
}
