// The drawing context that paints through a QPainter, with the pixel rules of the
// desktop API the board code was written for: right and bottom edges of rectangles and
// ellipse boxes are exclusive, a line stops one pixel short of its end point, a pen of
// width 0 or 1 is one pixel wide, wider pens have round ends and joins, and arcs run
// counter-clockwise as seen on screen. The painter's render hints are left as they are;
// a fresh QPainter paints without antialiasing, which these rules assume. Text needs a
// running QGuiApplication for its fonts.
//
// Painting on a QImage, small arcs and ellipses drawn with a thin solid pen (alone or as
// figures of a filled path) are written into the image from the pixels the painter lit
// for the same shape before (ShapeMasks), within the painter's clip as it is when the
// context is made: a clip set later must be undone before the context draws again. The
// figures of such a path are drawn each alone, so where the painter would carry a line
// from one figure into the next, or leave two overlapping figures unfilled, a pixel may
// differ from the painter's own drawing of the whole path (a few in ten thousand lit).
//
// The context is the adapter that chooses how each call is drawn; the work is done by
// pieces of their own: PixelWriter lights pixels straight into the image, FigureRecorder
// records and replays figures, PathRecorder keeps a path's calls and the arcs held back
// for it, MaskedShapes finds shapes in the masks, PainterShapes gives the desktop API's
// shapes in the painter's terms. The context owns them all; it and they serve the one
// thread its painter paints on.
#pragma once

#include "platform/DrawContext.h"
#include "platform/qt/FigureRecorder.h"
#include "platform/qt/MaskedShapes.h"
#include "platform/qt/PainterShapes.h"
#include "platform/qt/PathRecorder.h"
#include "platform/qt/PixelWriter.h"
#include "platform/qt/QtFonts.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

class QtDrawContext : public DrawContext
{
  public:
    // The painter is not owned and must outlive the context; so must `fonts` when given
    // (fonts kept from one paint to the next, used by no other context meanwhile).
    explicit QtDrawContext(QPainter* painter, QtFonts* fonts = nullptr);

    PenSpec SetPen(const PenSpec& pen) override;
    BrushSpec SetBrush(const BrushSpec& brush) override;
    PenSpec GetPen() const override { return m_state.pen; }
    BrushSpec GetBrush() const override { return m_state.brush; }
    COLORREF GetBkColor() const override { return m_state.bk; }
    void SetBkColor(COLORREF color) override { m_state.bk = color; }
    void SaveState() override;
    void RestoreState() override;
    void MoveTo(Point p) override;
    void LineTo(Point p) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void ArcTo(const Rect& box, Point start, Point end) override;
    void Rectangle(const Rect& r) override;
    void Ellipse(const Rect& box) override;
    void Polygon(const std::vector<Point>& points) override;
    void FillRect(const Rect& r, COLORREF color) override;
    void BeginPath() override;
    void CloseFigure() override;
    void EndPath() override;
    void StrokeAndFillPath() override;
    void StrokePath() override;
    void FillPath() override;
    void BeginFigure() override;
    void EndFigure() override;
    // From masks alone (and the painter for a long body), when masks serve.
    bool FilledObround(const Point (&sides)[4], const Rect (&caps)[2], COLORREF color) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColor(COLORREF color) override;
    void TextOut(Point p, const std::string& text) override;
    TextMetrics MeasureText(const std::string& text) const override;

    static QColor ToQColor(COLORREF c) { return PainterShapes::ToQColor(c); }
    // Off, every shape goes through the painter, as it would on a widget (tests compare
    // the two).
    void UseShapeMasks(bool on) { m_useMasks = on; }

  private:
    struct State {
        PenSpec pen;
        BrushSpec brush;
        COLORREF bk = 0xFFFFFF;
        Point pos;
    };

    // Draws a shape whose box is at most one pixel across; false when the box is larger.
    bool DrawThinShape(Rect box);
    void ApplyPenAndBrush();
    // A line as the desktop API draws it: the start pixel lit, the end pixel left.
    void DrawLine(QPointF from, QPointF to);
    void StartFigureIfNeeded();
    void DrawFinishedPath(bool stroke, bool fill);

    QPainter* m_painter;
    State m_state;
    std::vector<State> m_saved;
    QPen m_qpen;
    QBrush m_qbrush;
    // Pens and brushes made so far, each made once. Making one takes a reference to Qt's
    // one shared empty brush, which contexts drawing on several threads would all bump
    // at once; copies of these touch only their own. The empty ones are made so too.
    std::vector<std::pair<PenSpec, QPen>> m_pens;
    std::vector<std::pair<BrushSpec, QBrush>> m_brushes;
    QPen m_noPen;
    QBrush m_noBrush;
    // The pen and brush made for a spec, made now if not yet.
    const QPen& PenFor(const PenSpec& pen);
    const QBrush& BrushFor(const BrushSpec& brush);
    // The fonts: the caller's set when given, else one of the context's own.
    QtFonts::Font& CurrentFont() const;
    FontSpec m_fontSpec;
    std::unique_ptr<QtFonts> m_ownFonts;
    QtFonts* m_fonts;
    COLORREF m_textColor = 0;

    // Figures: their calls are recorded and drawn at EndFigure, from a picture kept per
    // thread when the same figure was drawn before (FigureCache).
    // Texts longer than this are drawn directly.
    static constexpr std::size_t kLongestKeptText = 8;
    // True when the call went into the figure being recorded.
    bool Record(FigureRecorder::Op op, std::initializer_list<Point> points);
    // Draws what was recorded as it came and records no more of this figure (a call a
    // figure cannot hold was made).
    void DropFigure();
    // Replays the figure on this context as it came.
    void ReplayHere();
    bool PlainPainter() const;

    int m_figureDepth = 0;
    FigureRecorder m_figure;
    std::string m_key;

    // Shapes written from masks. MasksServe tells whether shapes may be drawn from masks
    // now; ReadyMasks tells it too, and readies this thread's masks for the shapes about
    // to be drawn.
    bool MasksServe() const;
    bool ReadyMasks();
    // The whole path from the mask its calls name, when it is of one colour.
    bool DrawPathFromMask(bool stroke, bool fill);

    bool m_useMasks = true;
    PixelWriter m_writer;
    MaskedShapes m_masks;
    // The path being built while it may be drawn from masks (its figures, its calls) and
    // the arcs held back for it. The painter's path is made of them only when it is
    // needed: when the path is not drawn from masks, or another kind of figure joins it.
    PathRecorder m_pathCalls;
    // Makes m_path of the parts and builds the rest of the path there; `ended`: as
    // EndPath leaves it.
    void BuildPathFromParts(bool ended);
    // Makes m_path of what holds the path so far: the calls (m_pathInOps), or the parts
    // (as BuildPathFromParts).
    void BuildPath(bool ended);
    // The path so far is held by the calls alone, m_path empty, since an arc joined to a
    // figure came (BuildPath makes it when the painter needs it).
    bool m_pathInOps = false;
    // Arcs of FigureRecorder::kSmallestCoveredBox or more drawn alone in a figure that is
    // not recorded are held back until the figure's path is drawn: one lying along a
    // figure of that path is left out when the path is `outlined` with a thin solid pen.
    void DrawPendingArcs(bool outlined);
    void StrokeArc(const Rect& box, Point start, Point end);
    void RecordPathOp(FigureRecorder::Op op, std::initializer_list<Point> points);

    // Closes the path's last figure before another starts when the path is built closed.
    void StartSubpath();

    bool m_inPath = false;
    bool m_figureOpen = false; // the path's last figure accepts further lines
    QPainterPath m_path;
    bool m_havePath = false; // a path was completed and not yet drawn
    // The next path will be filled (a replayed figure says so before it begins): its
    // figures are closed as it is built, as a fill's outline needs them, instead of in a
    // copy made when it is drawn. `m_pathClosed` tells that of the path being built.
    bool m_buildClosed = false;
    bool m_pathClosed = false;
};
