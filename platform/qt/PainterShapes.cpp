#include "PainterShapes.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Dash and gap lengths of a dashed pen, in pixels.
constexpr double kDash = 18.0;
constexpr double kGap = 6.0;

// True when `a` and `b` lie on the same ray from the centre of `box` (both on the centre
// counts as the same ray). Worked in doubled integer coordinates so that it is exact.
bool SameRay(const Rect& box, Point a, Point b)
{
    const std::int64_t ax = 2 * std::int64_t(a.x) - box.left - box.right;
    const std::int64_t ay = 2 * std::int64_t(a.y) - box.top - box.bottom;
    const std::int64_t bx = 2 * std::int64_t(b.x) - box.left - box.right;
    const std::int64_t by = 2 * std::int64_t(b.y) - box.top - box.bottom;
    const bool aZero = ax == 0 && ay == 0;
    const bool bZero = bx == 0 && by == 0;
    if (aZero || bZero)
        return aZero && bZero;
    return ax * by - ay * bx == 0 && ax * bx + ay * by > 0;
}

} // namespace

QRectF PainterShapes::ShapeRect(Rect r)
{
    r.Normalize();
    // An outline drawn along a QRectF of integer edges lights the pixels from the left edge
    // to the right edge inclusive, so the exclusive right and bottom edges move in by one.
    return QRectF(r.left, r.top, std::max(r.Width() - 1, 0), std::max(r.Height() - 1, 0));
}

PainterShapes::ArcGeometry PainterShapes::MakeArc(const Rect& box, Point start, Point end)
{
    Rect b = box;
    b.Normalize();
    // In doubles: a box far out may reach past what an int sum holds.
    const double cx = (double(b.left) + b.right) * 0.5;
    const double cy = (double(b.top) + b.bottom) * 0.5;
    const double ra = (double(b.right) - b.left) * 0.5;
    const double rb = (double(b.bottom) - b.top) * 0.5;
    // Parametric angle, counter-clockwise as seen (screen y grows downwards), of the point
    // where the ray from the centre through p meets the ellipse.
    auto angleOf = [&](Point p) { return std::atan2(-(p.y - cy) * ra, (p.x - cx) * rb); };
    const double t0 = angleOf(start);
    const double t1 = angleOf(end);

    ArcGeometry g;
    g.rect = ShapeRect(b);
    g.startDeg = qRadiansToDegrees(t0);
    double span = qRadiansToDegrees(t1) - g.startDeg;
    if (SameRay(b, start, end))
        span = 360.0;
    else {
        span = std::fmod(span, 360.0);
        if (span <= 0.0)
            span += 360.0;
    }
    g.spanDeg = span;
    g.endPoint =
        Point{int(std::lround(cx + ra * std::cos(t1))), int(std::lround(cy - rb * std::sin(t1)))};
    return g;
}

QPen PainterShapes::MakePen(const PenSpec& pen)
{
    if (pen.style == PenStyle::Null)
        return QPen(QBrush(Qt::black), 1.0, Qt::NoPen);
    const int width = pen.width > 1 ? pen.width : 1;
    QPen made(ToQColor(pen.color));
    made.setWidth(width);
    if (width > 1 && pen.style == PenStyle::Solid) {
        made.setCapStyle(Qt::RoundCap);
        made.setJoinStyle(Qt::RoundJoin);
    } else {
        // A flat cap makes a line stop one pixel short of its end point.
        made.setCapStyle(Qt::FlatCap);
        made.setJoinStyle(Qt::MiterJoin);
    }
    if (pen.style == PenStyle::Dash)
        made.setDashPattern({kDash / width, kGap / width}); // in units of the pen width
    return made;
}
