// Small shapes drawn with a thin solid pen, found in this thread's ShapeMasks and lit
// through a PixelWriter: the key a shape is kept under (its kind and its points relative
// to its box), the masks of arcs, ellipses and small polygons, made on a miss by drawing
// the shape as the painter would on the masks' scratch picture, the mask of a whole path
// named by a hash of its calls, and a path of arcs and lines drawn from the masks of its
// figures. It owns a scratch list of spans only; the painter and the writer are its
// context's and must outlive it. Whole pixels; one object serves the one thread its
// context draws on.
#pragma once

#include "platform/DrawContext.h"
#include "platform/qt/AliasedPolygon.h"
#include "platform/qt/PathRecorder.h"
#include "platform/qt/PixelWriter.h"
#include "platform/qt/ShapeMasks.h"

#include <QBrush>
#include <QPen>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QPainter;

class MaskedShapes
{
  public:
    enum Kind : int {
        kOpenArc,
        kClosedArc,
        kEllipseFilled,
        kEllipseFill,
        kEllipseOutline,
        kPolygon,
        // Filled and outlined in one colour: the pixels of both together, as the outline.
        kClosedArcWhole,
        kPolygonWhole
    };
    // How a path is painted: the context's specs and the pen and brush made of them.
    struct Paint {
        const PenSpec& pen;
        const BrushSpec& brush;
        const QPen& qpen;
        const QBrush& qbrush;
    };
    // Draws a path's calls on `scratch`, every point moved by `shift`, with a thin solid
    // pen and a solid brush in `color` as outlined and filled say.
    using DrawCalls = std::function<void(QPainter* scratch, Point shift, COLORREF color)>;

    MaskedShapes(QPainter* painter, PixelWriter* writer);

    // The key of a shape, by its kind and its points relative to its box; false when the
    // shape is too large for a mask.
    static bool Key(Kind kind, const Rect& box, Point start, Point end, std::uint64_t* key);
    // The shape's mask, placed at the box's top-left corner; null when too large. The
    // caller has readied the masks (ShapeMasks::MakeRoom).
    const ShapeMasks::Mask* Of(Kind kind, const Rect& box, Point start, Point end);
    // The mask of a polygon of 2 to kMostPolygonPoints whole-pixel points filled and
    // outlined apart (`whole`: together), placed at `corner`, the least x and y of its
    // points; null when the polygon has more points or spans more than kLargestPolygon
    // pixels either way.
    static constexpr std::size_t kMostPolygonPoints = 4;
    static constexpr int kLargestPolygon = 8;
    const ShapeMasks::Mask* Polygon(const QPointF* points, std::size_t count, bool whole,
                                    Point* corner);
    // The mask of a whole path of one colour by its calls (as PathRecorder keeps them),
    // all its pixels in its outline, placed at `corner`; made with `draw` on a miss. Null
    // when the path is too large, or another path has the same hash.
    const ShapeMasks::Mask* OfCalls(std::span<const int> calls, int how, const DrawCalls& draw,
                                    Point* corner);
    // Draws a filled path of the figures `path` keeps from the masks of its arcs and of
    // its lines' polygon, or its lines through the painter; false, drawing nothing, when
    // an arc lacks a mask or there are more than four.
    bool DrawParts(const PathRecorder& path, bool stroke, const Paint& paint);

  private:
    const ShapeMasks::Mask& MaskFor(std::uint64_t key, Kind kind, const Rect& box, Point start,
                                    Point end);
    QPainter* m_painter;
    PixelWriter* m_writer;
    QPen m_noPen;
    QBrush m_noBrush;
    std::vector<AliasedPolygon::Span> m_spans;
};
