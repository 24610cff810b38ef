#include "QtDrawContext.h"

#include "AliasedPolygon.h"
#include "FigureCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

using Wide = std::int64_t;

// True when the last two of a quadrilateral's whole-pixel corners lie no further than a
// pixel from the line through its first two. Filled and outlined with a thin pen, such a
// sliver lights nothing with its fill that its outline does not light (as the painter
// fills and outlines, checked over millions of them, clipped or not).
bool Sliver(const QPointF (&corners)[4])
{
    constexpr Wide kFarthest = Wide(1) << 24;
    Wide c[4][2];
    for (int i = 0; i < 4; ++i) {
        c[i][0] = Wide(corners[i].x());
        c[i][1] = Wide(corners[i].y());
        if (std::abs(c[i][0]) > kFarthest || std::abs(c[i][1]) > kFarthest)
            return false;
    }
    const Wide dx = c[1][0] - c[0][0];
    const Wide dy = c[1][1] - c[0][1];
    const Wide length2 = dx * dx + dy * dy; // below 2^51
    if (length2 == 0)
        return false;
    for (int i = 2; i < 4; ++i) {
        // Twice the triangle's area: the distance times the side's length.
        const Wide cross = std::abs((c[i][0] - c[0][0]) * dy - (c[i][1] - c[0][1]) * dx);
        if (cross > (Wide(1) << 26) || cross * cross > length2)
            return false;
    }
    return true;
}

} // namespace

QtDrawContext::QtDrawContext(QPainter* painter, QtFonts* fonts)
    : m_painter(painter), m_noPen(QBrush(Qt::black), 1.0, Qt::NoPen), m_noBrush(Qt::NoBrush),
      m_ownFonts(fonts ? nullptr : std::make_unique<QtFonts>()),
      m_fonts(fonts ? fonts : m_ownFonts.get()), m_writer(*painter), m_masks(painter, &m_writer)
{
    m_fonts->Trim();
    m_noBrush.setColor(Qt::white); // a brush of its own, apart from the shared empty one
    // Dash gaps and text backgrounds are left unpainted.
    m_painter->setBackgroundMode(Qt::TransparentMode);
    SetPen(m_state.pen);
    SetBrush(m_state.brush);
}

PenSpec QtDrawContext::SetPen(const PenSpec& pen)
{
    DropFigure();
    const PenSpec old = m_state.pen;
    m_state.pen = pen;
    m_qpen = PenFor(pen);
    return old;
}

const QPen& QtDrawContext::PenFor(const PenSpec& pen)
{
    for (const auto& [spec, made] : m_pens)
        if (spec == pen)
            return made;
    return m_pens.emplace_back(pen, PainterShapes::MakePen(pen)).second;
}

const QBrush& QtDrawContext::BrushFor(const BrushSpec& brush)
{
    if (brush.style == BrushStyle::Hollow)
        return m_noBrush;
    for (const auto& [spec, made] : m_brushes)
        if (spec == brush)
            return made;
    return m_brushes.emplace_back(brush, QBrush(ToQColor(brush.color))).second;
}

BrushSpec QtDrawContext::SetBrush(const BrushSpec& brush)
{
    DropFigure();
    const BrushSpec old = m_state.brush;
    m_state.brush = brush;
    m_qbrush = BrushFor(brush);
    return old;
}

void QtDrawContext::SaveState()
{
    DropFigure();
    m_saved.push_back(m_state);
}

void QtDrawContext::RestoreState()
{
    DropFigure();
    if (m_saved.empty())
        return;
    const State s = m_saved.back();
    m_saved.pop_back();
    SetPen(s.pen);
    SetBrush(s.brush);
    m_state = s;
}

void QtDrawContext::ApplyPenAndBrush()
{
    m_painter->setPen(m_qpen);
    m_painter->setBrush(m_qbrush);
}

void QtDrawContext::StartFigureIfNeeded()
{
    if (!m_figureOpen) {
        StartSubpath();
        m_path.moveTo(PainterShapes::ToQPointF(m_state.pos));
        m_figureOpen = true;
    }
}

void QtDrawContext::MoveTo(Point p)
{
    if (Record(FigureRecorder::kMoveTo, {p}))
        return;
    m_state.pos = p;
    if (m_inPath) {
        RecordPathOp(FigureRecorder::kMoveTo, {p});
        if (m_pathCalls.PartsUsable()) {
            m_pathCalls.AddMove(p);
        } else if (!m_pathInOps) {
            StartSubpath();
            m_path.moveTo(PainterShapes::ToQPointF(p));
        }
        m_figureOpen = true;
    }
}

void QtDrawContext::DrawLine(QPointF from, QPointF to)
{
    m_painter->setPen(m_qpen);
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double major = std::max(std::abs(dx), std::abs(dy));
    const bool backwards = std::abs(dx) >= std::abs(dy) ? dx < 0.0 : dy < 0.0;
    if (m_qpen.capStyle() == Qt::FlatCap && major > 0.0 && backwards) {
        // QPainter lights a thin line from its lower to just before its higher end along the
        // main axis, whatever its direction; a line running backwards must light its start
        // and leave its end instead. Sliding it one step along itself does that.
        const QPointF step(-dx / major, -dy / major);
        m_painter->drawLine(from + step, to + step);
        return;
    }
    m_painter->drawLine(from, to);
}

void QtDrawContext::LineTo(Point p)
{
    if (Record(FigureRecorder::kLineTo, {p}))
        return;
    if (m_inPath) {
        if (!m_figureOpen)
            RecordPathOp(FigureRecorder::kMoveTo, {m_state.pos});
        RecordPathOp(FigureRecorder::kLineTo, {p});
    }
    if (m_inPath && m_pathCalls.PartsUsable()) {
        if (!m_figureOpen) {
            m_pathCalls.AddMove(m_state.pos);
            m_figureOpen = true;
        }
        m_pathCalls.AddLine(p);
    } else if (m_inPath) {
        if (!m_pathInOps) {
            StartFigureIfNeeded();
            m_path.lineTo(PainterShapes::ToQPointF(p));
        }
        m_figureOpen = true;
    } else {
        DrawLine(PainterShapes::ToQPointF(m_state.pos), PainterShapes::ToQPointF(p));
    }
    m_state.pos = p;
}

bool QtDrawContext::DrawThinShape(Rect box)
{
    box.Normalize();
    if (box.Width() > 1 && box.Height() > 1)
        return false;
    // A box one pixel across holds nothing but the outline; an empty one nothing at all.
    if (box.IsEmpty() || m_state.pen.style == PenStyle::Null)
        return true;
    if (m_useMasks && m_writer.Writable() && PlainPainter()) {
        m_writer.LightBox(box, m_state.pen.color); // the pixels the painter would set
        return true;
    }
    m_painter->fillRect(QRect(box.left, box.top, box.Width(), box.Height()), m_qpen.color());
    return true;
}

void QtDrawContext::Arc(const Rect& box, Point start, Point end)
{
    if (Record(FigureRecorder::kArc, {{box.left, box.top}, {box.right, box.bottom}, start, end}))
        return;
    if (m_inPath) {
        RecordPathOp(FigureRecorder::kArc,
                     {{box.left, box.top}, {box.right, box.bottom}, start, end});
        // An arc starts a figure of its own and leaves the current position alone.
        m_figureOpen = false;
        if (m_pathCalls.PartsUsable()) {
            m_pathCalls.AddArc(box, start, end);
            return;
        }
        if (m_pathInOps)
            return;
        const PainterShapes::ArcGeometry g = PainterShapes::MakeArc(box, start, end);
        StartSubpath();
        m_path.arcMoveTo(g.rect, g.startDeg);
        m_path.arcTo(g.rect, g.startDeg, g.spanDeg);
        return;
    }
    if (DrawThinShape(box))
        return;
    if (m_figureDepth > 0 && !m_figure.Recording() && m_state.pen.style == PenStyle::Solid &&
        std::abs(box.right - box.left) >= FigureRecorder::kSmallestCoveredBox &&
        std::abs(box.bottom - box.top) >= FigureRecorder::kSmallestCoveredBox) {
        m_pathCalls.HoldArc(box, start, end);
        return;
    }
    StrokeArc(box, start, end);
}

void QtDrawContext::StrokeArc(const Rect& box, Point start, Point end)
{
    if (const ShapeMasks::Mask* mask = nullptr;
        m_state.pen.style == PenStyle::Solid && ReadyMasks() &&
        (mask = m_masks.Of(MaskedShapes::kOpenArc, box, start, end))) {
        m_writer.LightRuns(mask->outline, PainterShapes::Corner(box), m_state.pen.color);
        return;
    }
    const PainterShapes::ArcGeometry g = PainterShapes::MakeArc(box, start, end);
    QPainterPath arc;
    arc.arcMoveTo(g.rect, g.startDeg);
    arc.arcTo(g.rect, g.startDeg, g.spanDeg);
    m_painter->strokePath(arc, m_qpen);
}

void QtDrawContext::DrawPendingArcs(bool outlined)
{
    for (const PathRecorder::Part& arc : m_pathCalls.HeldArcs())
        if (!outlined || !m_pathCalls.HasArc(arc))
            StrokeArc(arc.box, arc.start, arc.end);
    m_pathCalls.ForgetHeldArcs();
}

void QtDrawContext::ArcTo(const Rect& box, Point start, Point end)
{
    if (Record(FigureRecorder::kArcTo, {{box.left, box.top}, {box.right, box.bottom}, start, end}))
        return;
    const PainterShapes::ArcGeometry g = PainterShapes::MakeArc(box, start, end);
    if (m_inPath) {
        if (!m_figureOpen)
            RecordPathOp(FigureRecorder::kMoveTo, {m_state.pos});
        RecordPathOp(FigureRecorder::kArcTo,
                     {{box.left, box.top}, {box.right, box.bottom}, start, end});
        if (m_pathCalls.CallsUsable()) {
            // Held by the calls alone until the painter needs the path (most such paths
            // are drawn from masks).
            m_pathCalls.DropParts();
            m_pathInOps = true;
            m_figureOpen = true;
        } else {
            BuildPathFromParts(false);
            StartFigureIfNeeded();
            m_path.arcTo(g.rect, g.startDeg, g.spanDeg); // joined to the current point by a line
        }
    } else {
        QPainterPath arc;
        arc.arcMoveTo(g.rect, g.startDeg);
        DrawLine(PainterShapes::ToQPointF(m_state.pos), arc.currentPosition());
        if (!DrawThinShape(box)) {
            arc.arcTo(g.rect, g.startDeg, g.spanDeg);
            m_painter->strokePath(arc, m_qpen);
        }
    }
    m_state.pos = g.endPoint;
}

void QtDrawContext::Rectangle(const Rect& r)
{
    if (Record(FigureRecorder::kRectangle, {{r.left, r.top}, {r.right, r.bottom}}))
        return;
    const QRectF q = PainterShapes::ShapeRect(r);
    if (m_inPath) {
        BuildPath(false);
        StartSubpath();
        m_pathCalls.DropCalls();
        m_path.addRect(q);
        m_figureOpen = false;
        return;
    }
    if (DrawThinShape(r))
        return;
    ApplyPenAndBrush();
    m_painter->drawRect(q);
}

void QtDrawContext::Ellipse(const Rect& box)
{
    if (Record(FigureRecorder::kEllipse, {{box.left, box.top}, {box.right, box.bottom}}))
        return;
    const QRectF q = PainterShapes::ShapeRect(box);
    if (m_inPath) {
        BuildPath(false);
        StartSubpath();
        m_pathCalls.DropCalls();
        m_path.addEllipse(q);
        m_figureOpen = false;
        return;
    }
    if (DrawThinShape(box))
        return;
    const bool filled = m_state.brush.style == BrushStyle::Solid;
    const bool outlined = m_state.pen.style == PenStyle::Solid;
    const MaskedShapes::Kind kind =
        filled ? (outlined ? MaskedShapes::kEllipseFilled : MaskedShapes::kEllipseFill)
               : MaskedShapes::kEllipseOutline;
    // An ellipse has no points of its own: its key takes the box's corner for them, so
    // that it is the same wherever the ellipse lies.
    const Point corner = PainterShapes::Corner(box);
    if (const ShapeMasks::Mask* mask = nullptr;
        (filled || outlined) && ReadyMasks() && (mask = m_masks.Of(kind, box, corner, corner))) {
        m_writer.LightRuns(mask->fill, PainterShapes::Corner(box), m_state.brush.color);
        m_writer.LightRuns(mask->outline, PainterShapes::Corner(box), m_state.pen.color);
        return;
    }
    ApplyPenAndBrush();
    m_painter->drawEllipse(q);
}

void QtDrawContext::Polygon(const std::vector<Point>& points)
{
    DropFigure();
    if (points.empty())
        return;
    QPolygonF poly;
    poly.reserve(qsizetype(points.size()));
    for (const Point& p : points)
        poly << PainterShapes::ToQPointF(p);
    if (m_inPath) {
        BuildPath(false);
        StartSubpath();
        m_pathCalls.DropCalls();
        m_path.addPolygon(poly);
        m_path.closeSubpath();
        m_figureOpen = false;
        return;
    }
    ApplyPenAndBrush();
    m_painter->drawPolygon(poly, Qt::OddEvenFill);
}

void QtDrawContext::FillRect(const Rect& r, COLORREF color)
{
    DropFigure();
    if (r.IsEmpty())
        return;
    m_painter->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

void QtDrawContext::BeginPath()
{
    if (Record(FigureRecorder::kBeginPath, {}))
        return;
    m_path = QPainterPath();
    m_inPath = true;
    m_figureOpen = false;
    m_havePath = false;
    m_pathClosed = m_buildClosed;
    m_buildClosed = false;
    m_pathCalls.Start(m_useMasks && m_writer.Writable());
    m_pathInOps = false;
    // Setting the rule makes the path allocate: a path built of parts may never need it.
    if (!m_pathCalls.PartsUsable())
        m_path.setFillRule(Qt::OddEvenFill);
}

void QtDrawContext::BuildPathFromParts(bool ended)
{
    if (!m_pathCalls.PartsUsable())
        return;
    m_pathCalls.DropParts();
    m_path.setFillRule(Qt::OddEvenFill);
    const std::vector<QPointF>& points = m_pathCalls.Points();
    for (const PathRecorder::Part& part : m_pathCalls.Parts()) {
        StartSubpath();
        if (part.arc) {
            const PainterShapes::ArcGeometry g =
                PainterShapes::MakeArc(part.box, part.start, part.end);
            m_path.arcMoveTo(g.rect, g.startDeg);
            m_path.arcTo(g.rect, g.startDeg, g.spanDeg);
            continue;
        }
        m_path.moveTo(points[part.first]);
        for (std::size_t i = 1; i < part.count; ++i)
            m_path.lineTo(points[part.first + i]);
        if (part.closed)
            m_path.closeSubpath();
    }
    if (ended)
        StartSubpath();
}

void QtDrawContext::BuildPath(bool ended)
{
    if (!m_pathInOps) {
        BuildPathFromParts(ended);
        return;
    }
    m_pathInOps = false;
    m_path = QPainterPath();
    m_path.setFillRule(Qt::OddEvenFill);
    const std::span<const int> calls = m_pathCalls.Calls();
    for (std::size_t i = 0; i < calls.size(); i += 2 + 2 * std::size_t(calls[i + 1])) {
        const int* v = &calls[i + 2];
        const auto at = [v](int k) { return Point{v[2 * k], v[2 * k + 1]}; };
        switch (calls[i]) {
        case FigureRecorder::kMoveTo:
            StartSubpath();
            m_path.moveTo(PainterShapes::ToQPointF(at(0)));
            break;
        case FigureRecorder::kLineTo:
            m_path.lineTo(PainterShapes::ToQPointF(at(0)));
            break;
        case FigureRecorder::kArc:
        case FigureRecorder::kArcTo: {
            const PainterShapes::ArcGeometry g =
                PainterShapes::MakeArc(PainterShapes::BoxOf(at(0), at(1)), at(2), at(3));
            if (calls[i] == FigureRecorder::kArc) {
                StartSubpath();
                m_path.arcMoveTo(g.rect, g.startDeg);
            }
            m_path.arcTo(g.rect, g.startDeg, g.spanDeg);
            break;
        }
        case FigureRecorder::kCloseFigure:
            m_path.closeSubpath();
            break;
        default:
            break;
        }
    }
    if (ended)
        StartSubpath(); // as EndPath would have
}

void QtDrawContext::StartSubpath()
{
    if (m_pathClosed)
        m_path.closeSubpath();
}

void QtDrawContext::CloseFigure()
{
    if (Record(FigureRecorder::kCloseFigure, {}))
        return;
    if (m_inPath && m_figureOpen) {
        RecordPathOp(FigureRecorder::kCloseFigure, {});
        if (m_pathCalls.PartsUsable())
            m_pathCalls.CloseLast();
        else if (!m_pathInOps)
            m_path.closeSubpath();
        m_figureOpen = false;
    }
}

void QtDrawContext::EndPath()
{
    if (Record(FigureRecorder::kEndPath, {}))
        return;
    if (!m_inPath)
        return;
    if (!m_pathCalls.PartsUsable() && !m_pathInOps)
        StartSubpath(); // the last figure closed too (parts, calls: when they make the path)
    m_inPath = false;
    m_figureOpen = false;
    m_havePath = true;
}

void QtDrawContext::DrawFinishedPath(bool stroke, bool fill)
{
    if (m_inPath) // a path still open is taken as finished
        EndPath();
    if (m_pathCalls.HoldsArcs())
        DrawPendingArcs(m_havePath && stroke && m_state.pen.style == PenStyle::Solid &&
                        m_state.pen.width <= 1);
    if (!m_havePath)
        return;
    m_havePath = false;
    if (fill && m_pathCalls.PartsUsable() && ReadyMasks() &&
        m_masks.DrawParts(m_pathCalls, stroke,
                          MaskedShapes::Paint{m_state.pen, m_state.brush, m_qpen, m_qbrush}))
        return;
    if (DrawPathFromMask(stroke, fill)) {
        m_path = QPainterPath();
        m_pathCalls.DropParts();
        m_pathInOps = false;
        return;
    }
    BuildPath(true);
    const QPainterPath path = m_path;
    m_path = QPainterPath();

    QPainterPath outline = path;
    if (fill && !m_pathClosed) {
        // Stroking a filled path outlines every figure closed.
        outline = QPainterPath();
        outline.setFillRule(path.fillRule());
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
            case QPainterPath::MoveToElement:
                if (i > 0)
                    outline.closeSubpath();
                outline.moveTo(e.x, e.y);
                break;
            case QPainterPath::LineToElement:
                outline.lineTo(e.x, e.y);
                break;
            case QPainterPath::CurveToElement:
                if (i + 2 < path.elementCount()) {
                    const QPainterPath::Element c2 = path.elementAt(i + 1);
                    const QPainterPath::Element to = path.elementAt(i + 2);
                    outline.cubicTo(QPointF(e.x, e.y), QPointF(c2.x, c2.y), QPointF(to.x, to.y));
                }
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        outline.closeSubpath();
    }
    m_painter->setPen(stroke ? m_qpen : m_noPen);
    m_painter->setBrush(fill ? m_qbrush : m_noBrush);
    m_painter->drawPath(outline);
}

void QtDrawContext::StrokeAndFillPath()
{
    if (Record(FigureRecorder::kStrokeAndFillPath, {}))
        return;
    DrawFinishedPath(true, true);
}

void QtDrawContext::StrokePath()
{
    if (Record(FigureRecorder::kStrokePath, {}))
        return;
    DrawFinishedPath(true, false);
}

void QtDrawContext::FillPath()
{
    if (Record(FigureRecorder::kFillPath, {}))
        return;
    DrawFinishedPath(false, true);
}

void QtDrawContext::SetFont(const FontSpec& font)
{
    DropFigure();
    m_fontSpec = font;
}

QtFonts::Font& QtDrawContext::CurrentFont() const
{
    return m_fonts->Get(m_fontSpec);
}

void QtDrawContext::SetTextColor(COLORREF color)
{
    m_textColor = color;
}

void QtDrawContext::TextOut(Point p, const std::string& text)
{
    DropFigure();
    const QtFonts::Font& font = CurrentFont();
    const auto draw = [&](QPainter* painter, Point at) {
        painter->setFont(font.font);
        painter->setPen(ToQColor(m_textColor));
        painter->drawText(QPointF(at.x, at.y + font.ascent), QString::fromStdString(text));
    };
    // Short texts in small type (pad numbers) are kept as figures; the picture reaches
    // past the text's measure on every side for the glyphs that overhang it.
    const int margin = m_fontSpec.pixelHeight / 2 + 2;
    const int width = MeasureText(text).width + 2 * margin;
    const int height = font.height + 2 * margin;
    if (text.size() > kLongestKeptText || width > FigureRecorder::kLargestFigure ||
        height > FigureRecorder::kLargestFigure || !PlainPainter()) {
        draw(m_painter, p);
        return;
    }
    const std::uint32_t head[] = {0xFFFFFFFFu, m_textColor, std::uint32_t(m_fontSpec.pixelHeight),
                                  m_fontSpec.bold ? 1u : 0u, std::uint32_t(m_fontSpec.pixelWidth)};
    m_key.assign(reinterpret_cast<const char*>(head), sizeof head);
    m_key += m_fontSpec.family;
    m_key += '\0';
    m_key += text;
    // Kept from the first sighting on, and shared: a board shows its few pad numbers
    // again and again, in every band.
    FigureCache& cache = FigureCache::ForThisThread();
    bool again = false;
    const FigureCache::Figure* kept = cache.Find(m_key, &again);
    if (!kept) {
        QImage picture = FigureCache::Shared(m_key);
        if (picture.isNull()) {
            draw(cache.Scratch(QSize(width, height)), Point{margin, margin});
            picture = cache.ScratchPicture(QSize(width, height));
            FigureCache::Share(m_key, picture);
        }
        kept = &cache.Keep(m_key, FigureCache::Figure{std::move(picture), Point{}});
    }
    m_painter->drawImage(QPoint(p.x - margin, p.y - margin), kept->picture);
}

TextMetrics QtDrawContext::MeasureText(const std::string& text) const
{
    QtFonts::Font& font = CurrentFont();
    return TextMetrics{QtFonts::Width(font, text), font.height, font.ascent};
}

// ---------------------------------------------------------------------------------
// Figures

void QtDrawContext::BeginFigure()
{
    if (m_figureDepth++ > 0 || m_inPath || m_havePath)
        return;
    // Where shapes come from masks, a figure drawn with a thin pen is drawn as it comes:
    // its small arcs and ellipses are copies already, and a picture of it would cost more.
    // An arc that may lie along the figure's path waits for it (DrawPendingArcs).
    if (MasksServe())
        return;
    m_figure.Start();
}

bool QtDrawContext::Record(FigureRecorder::Op op, std::initializer_list<Point> points)
{
    if (!m_figure.Recording()) {
        // Arcs waiting for the path they may lie along wait no longer once anything but
        // that path or another such arc is drawn.
        if (m_pathCalls.HoldsArcs() && !m_inPath && op != FigureRecorder::kArc &&
            op != FigureRecorder::kMoveTo && op != FigureRecorder::kBeginPath &&
            op < FigureRecorder::kStrokeAndFillPath)
            DrawPendingArcs(false);
        return false;
    }
    m_figure.Add(op, points);
    return true;
}

void QtDrawContext::DropFigure()
{
    if (m_pathCalls.HoldsArcs())
        DrawPendingArcs(false);
    if (!m_figure.Recording())
        return;
    m_figure.Stop();
    ReplayHere();
}

void QtDrawContext::ReplayHere()
{
    m_figure.Replay(*this, Point{}, m_state.pen, &m_buildClosed);
}

bool QtDrawContext::PlainPainter() const
{
    return !m_painter->testRenderHint(QPainter::Antialiasing) &&
           m_painter->worldTransform().type() == QTransform::TxNone &&
           m_painter->opacity() == 1.0 &&
           m_painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

void QtDrawContext::EndFigure()
{
    if (m_figureDepth == 0 || --m_figureDepth > 0)
        return;
    if (!m_figure.Recording()) {
        DrawPendingArcs(false);
        return;
    }
    m_figure.Stop();
    const Rect box = m_figure.Extent(m_state.pos);
    // Wide enough for the pen, and for a thin line moved by a pixel to light its start.
    const int margin = std::max(1, m_state.pen.width) + 2;
    const Point origin{box.left - margin, box.top - margin};
    const int width = box.right + margin + 1 - origin.x;
    const int height = box.bottom + margin + 1 - origin.y;
    if (box.left > box.right || m_figure.PathLeftOpen() || width > FigureRecorder::kLargestFigure ||
        height > FigureRecorder::kLargestFigure || !PlainPainter()) {
        ReplayHere();
        return;
    }

    m_figure.MakeKey(m_state.pen, m_state.brush, m_state.pos, origin, &m_key);
    FigureCache& cache = FigureCache::ForThisThread();
    bool again = false;
    const FigureCache::Figure* kept = cache.Find(m_key, &again);
    if (!kept && !again) {
        ReplayHere();
        return;
    }
    if (!kept) {
        QPainter* painter = cache.Scratch(QSize(width, height));
        QtDrawContext on(painter);
        on.SetPen(m_state.pen);
        on.SetBrush(m_state.brush);
        on.m_state.pos = Point{m_state.pos.x - origin.x, m_state.pos.y - origin.y};
        m_figure.Replay(on, Point{-origin.x, -origin.y}, m_state.pen, &on.m_buildClosed);
        kept = &cache.Keep(
            m_key, FigureCache::Figure{cache.ScratchPicture(QSize(width, height)), on.m_state.pos});
    }
    m_painter->drawImage(QPoint(origin.x, origin.y), kept->picture);
    if (m_figure.MovesPos())
        m_state.pos = Point{kept->end.x + origin.x, kept->end.y + origin.y};
}

// ---------------------------------------------------------------------------------
// Shapes from masks

bool QtDrawContext::MasksServe() const
{
    return m_useMasks && m_writer.Writable() && m_state.pen.style != PenStyle::Dash &&
           m_state.pen.width <= 1 && PlainPainter();
}

bool QtDrawContext::ReadyMasks()
{
    ShapeMasks::ForThisThread().MakeRoom();
    return MasksServe();
}

void QtDrawContext::RecordPathOp(FigureRecorder::Op op, std::initializer_list<Point> points)
{
    if (!m_pathCalls.CallsUsable())
        return;
    if (!m_pathCalls.Fits(points.size())) {
        if (m_pathInOps)
            BuildPath(false); // from the calls so far; the caller adds this one
        m_pathCalls.DropCalls();
        return;
    }
    m_pathCalls.AddCall(op, points);
}

bool QtDrawContext::DrawPathFromMask(bool stroke, bool fill)
{
    if (!m_pathCalls.CallsUsable() || m_pathCalls.Calls().empty() || !ReadyMasks())
        return false;
    const bool filled = fill && m_state.brush.style == BrushStyle::Solid;
    const bool outlined = stroke && m_state.pen.style == PenStyle::Solid;
    if ((!filled && !outlined) || (filled && outlined && m_state.brush.color != m_state.pen.color))
        return false;
    const int how = int(stroke) | int(fill) << 1 | int(filled) << 2 | int(outlined) << 3;
    // On a miss, drawn by a context of its own in one colour, the calls made as they were
    // made here.
    const auto draw = [this, how](QPainter* painter, Point shift, COLORREF colour) {
        QtDrawContext scratch(painter, m_fonts);
        scratch.UseShapeMasks(false);
        scratch.SetPen((how & 8) != 0 ? PenSpec{PenStyle::Solid, 1, colour}
                                      : PenSpec{PenStyle::Null, 1, 0});
        scratch.SetBrush((how & 4) != 0 ? BrushSpec{BrushStyle::Solid, colour}
                                        : BrushSpec{BrushStyle::Hollow, 0});
        scratch.BeginPath();
        const std::span<const int> calls = m_pathCalls.Calls();
        for (std::size_t i = 0; i < calls.size(); i += 2 + 2 * std::size_t(calls[i + 1])) {
            const int* v = &calls[i + 2];
            auto at = [&](int k) { return Point{v[2 * k] + shift.x, v[2 * k + 1] + shift.y}; };
            switch (calls[i]) {
            case FigureRecorder::kMoveTo:
                scratch.MoveTo(at(0));
                break;
            case FigureRecorder::kLineTo:
                scratch.LineTo(at(0));
                break;
            case FigureRecorder::kArc:
                scratch.Arc(Rect{at(0).x, at(0).y, at(1).x, at(1).y}, at(2), at(3));
                break;
            case FigureRecorder::kArcTo:
                scratch.ArcTo(Rect{at(0).x, at(0).y, at(1).x, at(1).y}, at(2), at(3));
                break;
            default:
                scratch.CloseFigure();
                break;
            }
        }
        scratch.EndPath();
        if ((how & 3) == 3)
            scratch.StrokeAndFillPath();
        else if ((how & 1) != 0)
            scratch.StrokePath();
        else
            scratch.FillPath();
    };
    Point corner;
    const ShapeMasks::Mask* mask = m_masks.OfCalls(m_pathCalls.Calls(), how, draw, &corner);
    if (!mask)
        return false; // too large, or another shape of the same hash: the painter draws it
    m_writer.LightRuns(mask->outline, corner, outlined ? m_state.pen.color : m_state.brush.color);
    return true;
}

bool QtDrawContext::FilledObround(const Point (&sides)[4], const Rect (&caps)[2], COLORREF color)
{
    // Only where the calls would go to masks: not within a figure or a path of the
    // caller's, and on a plain painter over pixels this context may write.
    if (m_figureDepth > 0 || m_inPath || m_havePath || m_pathCalls.HoldsArcs() || !m_useMasks ||
        !m_writer.Writable() || !PlainPainter())
        return false;
    ShapeMasks::ForThisThread().MakeRoom();

    // Every mask is found before anything is drawn, so that nothing is drawn twice
    // where one is lacking and the calls draw the whole figure after all. Of the calls'
    // caps drawn alone, only one a pixel across lights anything the filled path does not
    // (its box); where a larger one strays from the path's outline, it strays into the
    // fill (checked over tens of thousands of caps).
    // A cap whose box is a pixel across one way and at most two the other lights its
    // box, no more (its mask lies within it: checked for every start and end point
    // around such boxes), and is lit as that box without its mask.
    const Point capEnds[2][2] = {{sides[2], sides[0]}, {sides[1], sides[3]}};
    const ShapeMasks::Mask* inPath[2] = {nullptr, nullptr};
    Rect capBoxes[2] = {caps[0], caps[1]};
    for (int i = 0; i < 2; ++i) {
        Rect& box = capBoxes[i];
        box.Normalize();
        const int least = std::min(box.Width(), box.Height());
        const int most = std::max(box.Width(), box.Height());
        if (least == 1 && most <= 2)
            continue;
        if (!(inPath[i] =
                  m_masks.Of(MaskedShapes::kClosedArcWhole, caps[i], capEnds[i][0], capEnds[i][1])))
            return false;
    }
    const QPointF body[] = {PainterShapes::ToQPointF(sides[0]), PainterShapes::ToQPointF(sides[1]),
                            PainterShapes::ToQPointF(sides[3]), PainterShapes::ToQPointF(sides[2])};
    Rect upright;
    Point bodyCorner;
    const ShapeMasks::Mask* bodyMask = nullptr;
    if (m_writer.UprightBody(sides, &upright)) {
        m_writer.LightBox(upright, color);
    } else if ((bodyMask = m_masks.Polygon(body, std::size(body), true, &bodyCorner))) {
        m_writer.LightRuns(bodyMask->fill, bodyCorner, color);
        m_writer.LightRuns(bodyMask->outline, bodyCorner, color);
    } else if (const Point corners[] = {sides[0], sides[1], sides[3], sides[2]};
               !m_writer.LightPolygon(corners, !Sliver(body), color)) {
        m_painter->setPen(PenFor(PenSpec{PenStyle::Solid, 1, color}));
        m_painter->setBrush(Sliver(body) ? m_noBrush
                                         : BrushFor(BrushSpec{BrushStyle::Solid, color}));
        m_painter->drawPolygon(body, int(std::size(body)), Qt::OddEvenFill);
    }
    for (int i = 0; i < 2; ++i) {
        if (capBoxes[i].Width() <= 1 || capBoxes[i].Height() <= 1)
            m_writer.LightBox(capBoxes[i], color);
        if (inPath[i]) {
            m_writer.LightRuns(inPath[i]->fill, PainterShapes::Corner(caps[i]), color);
            m_writer.LightRuns(inPath[i]->outline, PainterShapes::Corner(caps[i]), color);
        }
    }
    return true;
}
