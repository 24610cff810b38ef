// The desktop API's shapes in the terms QPainter draws them in: the rectangle that covers
// the same pixels as a box with exclusive right and bottom edges, the arc of the ellipse
// inscribed in a box from a start ray to an end ray, the pen a pen spec makes. Pure
// functions in whole pixels (the arc's angles in degrees), safe on any thread.
#pragma once

#include "platform/DrawContext.h"

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <algorithm>

class PainterShapes
{
  public:
    // An arc of the ellipse inscribed in a box, in the terms QPainter uses.
    struct ArcGeometry {
        QRectF rect;     // the box as QPainter draws it
        double startDeg; // counter-clockwise as seen, from the positive x axis
        double spanDeg;  // positive, up to a full turn
        Point endPoint;  // where the arc ends, rounded to pixels
    };
    static ArcGeometry MakeArc(const Rect& box, Point start, Point end);
    // The QPainter rectangle covering the same pixels as `r` with exclusive right/bottom.
    static QRectF ShapeRect(Rect r);
    // The pen as the desktop API draws with it: one pixel at width 0 or 1, round ends and
    // joins when wider and solid, a line stopping one pixel short of its end otherwise.
    // A null pen draws nothing.
    static QPen MakePen(const PenSpec& pen);
    static QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
    static QPointF ToQPointF(Point p) { return QPointF(p.x, p.y); }
    static Rect BoxOf(Point a, Point b) { return Rect{a.x, a.y, b.x, b.y}; }
    // The top-left corner of a box given either way round, where its masks are placed.
    static Point Corner(const Rect& box)
    {
        return Point{std::min(box.left, box.right), std::min(box.top, box.bottom)};
    }
};
