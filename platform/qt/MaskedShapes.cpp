#include "MaskedShapes.h"

#include "PainterShapes.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{

// Pixels in a wide type: a box far out may reach past what an int difference holds.
using Wide = std::int64_t;

// True when shapes lighting pixels from `least` to `most` either way fit a mask: at most
// `largest` pixels across, and not so far outside any picture that sums of pixels could
// overflow (those the painter draws).
bool FitsMask(const Wide least[2], const Wide most[2], Wide largest)
{
    constexpr Wide kFarthest = Wide(1) << 29;
    return least[0] <= most[0] && least[1] <= most[1] && most[0] - least[0] <= largest &&
           most[1] - least[1] <= largest && std::abs(least[0]) <= kFarthest &&
           std::abs(least[1]) <= kFarthest;
}

// The corner of the scratch picture a mask of that extent is drawn in, with its margins.
QSize MaskScratchSize(const Wide least[2], const Wide most[2])
{
    return QSize(int(most[0] - least[0]) + 2 * ShapeMasks::kMargin + 1,
                 int(most[1] - least[1]) + 2 * ShapeMasks::kMargin + 1);
}

// The pixels of spans relative to a mask's corner, within a box of `kLargest` pixels and
// its margins, as runs kept with the masks: each pixel once, row by row.
template <int kLargest>
std::span<const ShapeMasks::Run> KeepLit(const std::vector<AliasedPolygon::Span>& spans,
                                         ShapeMasks* masks)
{
    constexpr int kSide = kLargest + 2 * ShapeMasks::kMargin + 1;
    bool lit[kSide][kSide] = {};
    for (const AliasedPolygon::Span& span : spans) {
        const int y = span.y + ShapeMasks::kMargin;
        for (int x = span.x + ShapeMasks::kMargin; x < span.x + ShapeMasks::kMargin + span.length;
             ++x)
            if (y >= 0 && y < kSide && x >= 0 && x < kSide)
                lit[y][x] = true;
    }
    ShapeMasks::Run runs[kSide * (kSide / 2 + 1)];
    std::size_t count = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide;) {
            if (!lit[y][x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < kSide && lit[y][x])
                ++x;
            runs[count++] =
                ShapeMasks::Run{std::int16_t(y - ShapeMasks::kMargin),
                                std::int16_t(from - ShapeMasks::kMargin), std::int16_t(x - from)};
        }
    return masks->KeepRuns({runs, count});
}

} // namespace

MaskedShapes::MaskedShapes(QPainter* painter, PixelWriter* writer)
    : m_painter(painter), m_writer(writer), m_noPen(QBrush(Qt::black), 1.0, Qt::NoPen),
      m_noBrush(Qt::NoBrush)
{
    m_noBrush.setColor(Qt::white); // a brush of its own, apart from the shared empty one
}

bool MaskedShapes::Key(Kind kind, const Rect& box, Point start, Point end, std::uint64_t* key)
{
    // Points within this reach of the box's corner fit a byte each, the box's size seven
    // bits each way.
    constexpr int kLeast = -64;
    constexpr int kMost = 191;
    static_assert(ShapeMasks::kLargestBox < 128 && ShapeMasks::kLargestBox < kMost);
    Rect b = box;
    b.Normalize();
    const Wide least[2] = {b.left, b.top};
    const Wide most[2] = {b.right, b.bottom};
    if (!FitsMask(least, most, ShapeMasks::kLargestBox))
        return false;
    const Wide w = most[0] - least[0];
    const Wide h = most[1] - least[1];
    const Wide coords[] = {Wide(start.x) - b.left, Wide(start.y) - b.top, Wide(end.x) - b.left,
                           Wide(end.y) - b.top};
    std::uint64_t made = std::uint64_t(kind) | std::uint64_t(w) << 3 | std::uint64_t(h) << 10;
    int shift = 17;
    for (const Wide c : coords) {
        if (c < kLeast || c > kMost)
            return false;
        made |= std::uint64_t(c - kLeast) << shift;
        shift += 8;
    }
    *key = made;
    return true;
}

const ShapeMasks::Mask* MaskedShapes::Of(Kind kind, const Rect& box, Point start, Point end)
{
    std::uint64_t key = 0;
    return Key(kind, box, start, end, &key) ? &MaskFor(key, kind, box, start, end) : nullptr;
}

const ShapeMasks::Mask& MaskedShapes::MaskFor(std::uint64_t key, Kind kind, const Rect& box,
                                              Point start, Point end)
{
    ShapeMasks& masks = ShapeMasks::ForThisThread();
    if (const ShapeMasks::Mask* kept = masks.Find(key))
        return *kept;

    // Drawn as the painter would draw it, moved to the scratch picture's margin, outline
    // and fill in colours of their own.
    constexpr COLORREF kOutline = 0x0000FF;
    constexpr COLORREF kFill = 0xFF0000;
    Rect b = box;
    b.Normalize();
    const int dx = ShapeMasks::kMargin - b.left;
    const int dy = ShapeMasks::kMargin - b.top;
    const Rect moved{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    const QSize size(moved.right + ShapeMasks::kMargin + 1, moved.bottom + ShapeMasks::kMargin + 1);
    QPainter* painter = masks.Scratch();
    painter->setClipRect(QRect(QPoint(0, 0), size));
    const QPen outline = PainterShapes::MakePen(PenSpec{PenStyle::Solid, 1, kOutline});
    const QBrush fill(PainterShapes::ToQColor(kFill));
    ShapeMasks::Mask mask;
    if (kind == kOpenArc || kind == kClosedArc || kind == kClosedArcWhole) {
        const PainterShapes::ArcGeometry g = PainterShapes::MakeArc(
            moved, Point{start.x + dx, start.y + dy}, Point{end.x + dx, end.y + dy});
        QPainterPath path;
        path.arcMoveTo(g.rect, g.startDeg);
        path.arcTo(g.rect, g.startDeg, g.spanDeg);
        if (kind == kOpenArc) {
            painter->strokePath(path, outline);
        } else if (kind == kClosedArcWhole) {
            path.closeSubpath();
            painter->fillPath(path, QBrush(PainterShapes::ToQColor(kOutline)));
            painter->strokePath(path, outline);
        } else {
            // A path is filled, then outlined: each alone.
            path.closeSubpath();
            painter->fillPath(path, fill);
            mask.fill = masks.Lit(size, PainterShapes::ToQColor(kFill).rgb());
            painter->strokePath(path, outline);
        }
    } else {
        // An ellipse is drawn as a whole: its fill stops where its outline runs.
        painter->setPen(kind == kEllipseFill ? m_noPen : outline);
        painter->setBrush(kind == kEllipseOutline ? QBrush(Qt::NoBrush) : fill);
        painter->drawEllipse(PainterShapes::ShapeRect(moved));
        mask.fill = masks.Lit(size, PainterShapes::ToQColor(kFill).rgb());
    }
    mask.outline = masks.Lit(size, PainterShapes::ToQColor(kOutline).rgb());
    return masks.Keep(key, mask);
}

const ShapeMasks::Mask* MaskedShapes::Polygon(const QPointF* points, std::size_t count, bool whole,
                                              Point* corner)
{
    static_assert(kLargestPolygon <= ShapeMasks::kLargestBox && kLargestPolygon < 64);
    if (count < 2 || count > kMostPolygonPoints)
        return nullptr;
    // The points are whole pixels (they came from Points), so they convert exactly.
    Wide least[2] = {Wide(points[0].x()), Wide(points[0].y())};
    Wide most[2] = {least[0], least[1]};
    for (std::size_t i = 1; i < count; ++i) {
        const Wide c[2] = {Wide(points[i].x()), Wide(points[i].y())};
        for (int a = 0; a < 2; ++a) {
            least[a] = std::min(least[a], c[a]);
            most[a] = std::max(most[a], c[a]);
        }
    }
    if (!FitsMask(least, most, kLargestPolygon))
        return nullptr;
    // The kind, the count and six bits for each point's offset from the corner.
    std::uint64_t key = std::uint64_t(whole ? kPolygonWhole : kPolygon) | std::uint64_t(count - 2)
                                                                              << 3;
    int shift = 5;
    for (std::size_t i = 0; i < count; ++i, shift += 12)
        key |= std::uint64_t(Wide(points[i].x()) - least[0]) << shift |
               std::uint64_t(Wide(points[i].y()) - least[1]) << (shift + 6);
    *corner = Point{int(least[0]), int(least[1])};

    ShapeMasks& masks = ShapeMasks::ForThisThread();
    if (const ShapeMasks::Mask* kept = masks.Find(key))
        return kept;
    if (count >= 3) {
        // Worked out as the painter lights it: the fill and the outline each alone, or
        // both at once as the outline.
        Point corners[kMostPolygonPoints];
        for (std::size_t i = 0; i < count; ++i)
            corners[i] =
                Point{int(Wide(points[i].x()) - least[0]), int(Wide(points[i].y()) - least[1])};
        const std::span<const Point> polygon(corners, count);
        ShapeMasks::Mask mask;
        m_spans.clear();
        AliasedPolygon::Fill(polygon, &m_spans);
        if (!whole) {
            mask.fill = KeepLit<kLargestPolygon>(m_spans, &masks);
            m_spans.clear();
        }
        AliasedPolygon::Outline(polygon, &m_spans);
        mask.outline = KeepLit<kLargestPolygon>(m_spans, &masks);
        return &masks.Keep(key, mask);
    }
    // Drawn as the painter would draw it, moved to the scratch picture's margin: the fill,
    // then the outline, each alone, or both at once in the outline's colour.
    QPointF moved[kMostPolygonPoints];
    const QPointF shift2(double(ShapeMasks::kMargin - least[0]),
                         double(ShapeMasks::kMargin - least[1]));
    for (std::size_t i = 0; i < count; ++i)
        moved[i] = points[i] + shift2;
    const QSize size = MaskScratchSize(least, most);
    constexpr COLORREF kOutline = 0x0000FF;
    constexpr COLORREF kFill = 0xFF0000;
    QPainter* painter = masks.Scratch();
    painter->setClipRect(QRect(QPoint(0, 0), size));
    ShapeMasks::Mask mask;
    if (!whole) {
        painter->setPen(m_noPen);
        painter->setBrush(QBrush(PainterShapes::ToQColor(kFill)));
        painter->drawPolygon(moved, int(count), Qt::OddEvenFill);
        mask.fill = masks.Lit(size, PainterShapes::ToQColor(kFill).rgb());
    }
    painter->setPen(PainterShapes::MakePen(PenSpec{PenStyle::Solid, 1, kOutline}));
    painter->setBrush(whole ? QBrush(PainterShapes::ToQColor(kOutline)) : m_noBrush);
    painter->drawPolygon(moved, int(count), Qt::OddEvenFill);
    mask.outline = masks.Lit(size, PainterShapes::ToQColor(kOutline).rgb());
    return &masks.Keep(key, mask);
}

const ShapeMasks::Mask* MaskedShapes::OfCalls(std::span<const int> calls, int how,
                                              const DrawCalls& draw, Point* corner)
{
    // The extent of every point and box corner.
    Wide least[2] = {std::numeric_limits<Wide>::max(), std::numeric_limits<Wide>::max()};
    Wide most[2] = {std::numeric_limits<Wide>::min(), std::numeric_limits<Wide>::min()};
    for (std::size_t i = 0; i < calls.size(); i += 2 + 2 * std::size_t(calls[i + 1]))
        for (int k = 0; k < calls[i + 1]; ++k)
            for (int a = 0; a < 2; ++a) {
                const Wide c = calls[i + 2 + 2 * std::size_t(k) + std::size_t(a)];
                least[a] = std::min(least[a], c);
                most[a] = std::max(most[a], c);
            }
    if (!FitsMask(least, most, ShapeMasks::kLargestBox))
        return nullptr;

    // The shape: how it is drawn, then the calls relative to the corner.
    thread_local std::vector<int> shape;
    shape.assign(calls.begin(), calls.end());
    for (std::size_t i = 0; i < shape.size(); i += 2 + 2 * std::size_t(shape[i + 1]))
        for (int k = 0; k < shape[i + 1]; ++k) {
            shape[i + 2 + 2 * std::size_t(k)] -= int(least[0]);
            shape[i + 3 + 2 * std::size_t(k)] -= int(least[1]);
        }
    shape.push_back(how);
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const int v : shape)
        hash = (hash ^ std::uint32_t(v)) * 0x100000001B3ull;
    // Apart from the keys of the other masks, which stay below the top bit.
    std::uint64_t key = hash | std::uint64_t(1) << 63;
    if (key == ShapeMasks::kNoKey)
        key ^= 1;

    ShapeMasks& masks = ShapeMasks::ForThisThread();
    const ShapeMasks::Mask* mask = masks.Find(key);
    if (mask && !std::ranges::equal(mask->shape, shape))
        return nullptr; // another shape of the same hash: the painter draws this one
    if (!mask) {
        // Drawn on the scratch picture, moved to its margin, in the outline's colour.
        constexpr COLORREF kColour = 0x0000FF;
        const QSize size = MaskScratchSize(least, most);
        QPainter* painter = masks.Scratch();
        painter->setClipRect(QRect(QPoint(0, 0), size));
        draw(painter,
             Point{ShapeMasks::kMargin - int(least[0]), ShapeMasks::kMargin - int(least[1])},
             kColour);
        const std::span<const ShapeMasks::Run> runs =
            masks.Lit(size, PainterShapes::ToQColor(kColour).rgb());
        mask = &masks.Keep(key, ShapeMasks::Mask{{}, runs, masks.KeepShape(shape)});
    }
    *corner = Point{int(least[0]), int(least[1])};
    return mask;
}

bool MaskedShapes::DrawParts(const PathRecorder& path, bool stroke, const Paint& paint)
{
    const bool filled = paint.brush.style == BrushStyle::Solid;
    const bool outlined = stroke && paint.pen.style == PenStyle::Solid;
    // Filled and outlined in one colour: the masks of both together serve (their fills
    // are empty, all their pixels being in their outlines).
    const bool whole = filled && outlined && paint.brush.color == paint.pen.color;
    constexpr std::size_t kMostArcs = 4;
    const ShapeMasks::Mask* masks[kMostArcs];
    Point corners[kMostArcs];
    std::size_t arcs = 0;
    std::size_t lineParts = 0;
    for (const PathRecorder::Part& part : path.Parts()) {
        if (!part.arc) {
            lineParts += part.count > 1 ? 1 : 0;
            continue;
        }
        if (arcs == kMostArcs || !(masks[arcs] = Of(whole ? kClosedArcWhole : kClosedArc, part.box,
                                                    part.start, part.end)))
            return false;
        corners[arcs++] = PainterShapes::Corner(part.box);
    }

    // The lines of one small figure: from the mask of their polygon.
    if (lineParts == 1) {
        const auto part =
            std::find_if(path.Parts().begin(), path.Parts().end(),
                         [](const PathRecorder::Part& p) { return !p.arc && p.count > 1; });
        Point corner;
        if (const ShapeMasks::Mask* lines =
                Polygon(&path.Points()[part->first], part->count, whole, &corner)) {
            if (filled) {
                m_writer->LightRuns(lines->fill, corner, paint.brush.color);
                for (std::size_t i = 0; i < arcs; ++i)
                    m_writer->LightRuns(masks[i]->fill, corners[i], paint.brush.color);
            }
            if (outlined) {
                m_writer->LightRuns(lines->outline, corner, paint.pen.color);
                for (std::size_t i = 0; i < arcs; ++i)
                    m_writer->LightRuns(masks[i]->outline, corners[i], paint.pen.color);
            }
            return true;
        }
    }

    // The lines: their figures together in one polygon or path, filled and outlined
    // as the painter fills and outlines the whole path.
    QPainterPath lines;
    if (lineParts > 1) {
        lines.setFillRule(Qt::OddEvenFill);
        for (const PathRecorder::Part& part : path.Parts())
            if (!part.arc && part.count > 1) {
                lines.moveTo(path.Points()[part.first]);
                for (std::size_t i = 1; i < part.count; ++i)
                    lines.lineTo(path.Points()[part.first + i]);
                lines.closeSubpath();
            }
    }
    auto drawLines = [&](const QPen& pen, const QBrush& brush) {
        if (lineParts == 0)
            return;
        m_painter->setPen(pen);
        m_painter->setBrush(brush);
        if (lineParts > 1) {
            m_painter->drawPath(lines);
            return;
        }
        for (const PathRecorder::Part& part : path.Parts())
            if (!part.arc && part.count > 1)
                m_painter->drawPolygon(&path.Points()[part.first], int(part.count),
                                       Qt::OddEvenFill);
    };

    // Every fill before every outline, as one path would be drawn.
    if (filled && outlined && paint.brush.color == paint.pen.color) {
        drawLines(paint.qpen, paint.qbrush);
    } else if (filled) {
        drawLines(m_noPen, paint.qbrush);
    }
    if (filled)
        for (std::size_t i = 0; i < arcs; ++i)
            m_writer->LightRuns(masks[i]->fill, corners[i], paint.brush.color);
    if (outlined && !(filled && paint.brush.color == paint.pen.color))
        drawLines(paint.qpen, m_noBrush);
    if (outlined)
        for (std::size_t i = 0; i < arcs; ++i)
            m_writer->LightRuns(masks[i]->outline, corners[i], paint.pen.color);
    return true;
}
