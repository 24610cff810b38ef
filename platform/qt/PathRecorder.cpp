/*
 * Records a path's figures as parts that index a shared list of points, and its calls as one flat
 * list of ints (operation, count of points, then x and y of each), beside the arcs held back.
 */
#include "PathRecorder.h"

#include <algorithm>

void PathRecorder::Start(bool usable)
{
    m_parts.clear();
    m_points.clear();
    m_partsUsable = usable;
    m_calls.clear();
    m_callsUsable = usable;
}

void PathRecorder::AddMove(Point p)
{
    // AddLine extends whichever part is last, so a move must come before any line; `first` is the
    // index of this move's point in m_points.
    m_parts.push_back(Part{false, false, {}, {}, {}, m_points.size(), 1});
    m_points.emplace_back(p.x, p.y);
}

void PathRecorder::AddLine(Point p)
{
    m_points.emplace_back(p.x, p.y);
    ++m_parts.back().count;
}

void PathRecorder::AddArc(const Rect& box, Point start, Point end)
{
    m_parts.push_back(Part{true, false, box, start, end, 0, 0});
}

void PathRecorder::AddCall(FigureRecorder::Op op, std::initializer_list<Point> points)
{
    m_calls.push_back(op);
    m_calls.push_back(int(points.size()));
    for (const Point& p : points) {
        m_calls.push_back(p.x);
        m_calls.push_back(p.y);
    }
}

void PathRecorder::HoldArc(const Rect& box, Point start, Point end)
{
    m_held.push_back(Part{true, false, box, start, end, 0, 0});
}

bool PathRecorder::HasArc(const Part& arc) const
{
    return std::any_of(m_parts.begin(), m_parts.end(), [&](const Part& part) {
        // Arcs match only when box, start and end are all equal.
        return part.arc && part.box == arc.box && part.start == arc.start && part.end == arc.end;
    });
}
