// The path being built, kept as what its calls made while it may still be drawn from
// masks, so that the painter's path is made only when it is needed: its figures (an arc
// each, or lines through points, closed or not), and the calls themselves in whole
// pixels (for each, its operation, its count of points and their coordinates; a line
// that starts from the current position is preceded by a move there), which name the
// whole path's mask. Also the arcs held back, drawn alone within a figure, until the
// path they may lie along is drawn. It owns these lists and nothing else; one recorder
// serves the one thread its context draws on.
#pragma once

#include "platform/DrawContext.h"
#include "platform/qt/FigureRecorder.h"

#include <QPointF>

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

class PathRecorder
{
  public:
    // A figure of the path: an arc, or `count` points from `first` of Points().
    struct Part {
        bool arc = false;
        bool closed = false;
        Rect box;
        Point start;
        Point end;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // Calls beyond this many numbers are not kept (the path is then not drawn from one
    // mask).
    static constexpr std::size_t kMostCalls = 256;

    // Starts a new path; `usable`: its figures and calls are kept.
    void Start(bool usable);

    // The figures, while kept.
    bool PartsUsable() const { return m_partsUsable; }
    void DropParts() { m_partsUsable = false; }
    const std::vector<Part>& Parts() const { return m_parts; }
    const std::vector<QPointF>& Points() const { return m_points; }
    // A figure starting at p; a line from the last point of the last figure; an arc.
    void AddMove(Point p);
    void AddLine(Point p);
    void AddArc(const Rect& box, Point start, Point end);
    void CloseLast() { m_parts.back().closed = true; }

    // The calls, while kept.
    bool CallsUsable() const { return m_callsUsable; }
    void DropCalls() { m_callsUsable = false; }
    std::span<const int> Calls() const { return m_calls; }
    // False, keeping nothing, when the call would take the calls past kMostCalls.
    bool Fits(std::size_t points) const { return m_calls.size() + 2 + 2 * points <= kMostCalls; }
    void AddCall(FigureRecorder::Op op, std::initializer_list<Point> points);

    // The arcs held back.
    void HoldArc(const Rect& box, Point start, Point end);
    bool HoldsArcs() const { return !m_held.empty(); }
    const std::vector<Part>& HeldArcs() const { return m_held; }
    void ForgetHeldArcs() { m_held.clear(); }
    // Whether an arc is one of the path's figures.
    bool HasArc(const Part& arc) const;

  private:
    std::vector<Part> m_parts;
    std::vector<QPointF> m_points;
    bool m_partsUsable = false;
    std::vector<int> m_calls;
    bool m_callsUsable = false;
    std::vector<Part> m_held;
};
