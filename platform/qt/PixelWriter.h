// Writes pixels straight into the 32-bit image a painter paints on, within the painter's
// clip as it is when the writer is made, as the painter would light them without
// antialiasing: rows, boxes, runs of a shape's mask, small polygons and the upright body
// of an obround. It owns nothing of the image (the painter's image must outlive it) and
// keeps only a scratch list of spans. Coordinates are whole pixels of the image; colours
// are COLORREFs written opaque. One writer serves one thread: the one its painter paints
// on.
#pragma once

#include "platform/WinTypes.h"
#include "platform/qt/AliasedPolygon.h"
#include "platform/qt/ShapeMasks.h"

#include <QRect>
#include <QRgb>

#include <span>
#include <vector>

class QPainter;

class PixelWriter
{
  public:
    // Writes into the painter's image when it is one of 32 bits a pixel and its clip is
    // one rectangle meeting it (or none); otherwise Writable() is false and nothing may be
    // lit.
    explicit PixelWriter(const QPainter& painter);

    bool Writable() const { return m_bits != nullptr; }
    static QRgb Pixel(COLORREF color)
    {
        return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    }

    // Sets the pixels of row y from `from` up to `to`, within the clip, to `pixel`.
    void LightRow(int y, int from, int to, QRgb pixel);
    // Sets the pixels of a normalised box, within the clip, to `color`.
    void LightBox(const Rect& box, COLORREF color);
    // Lights the runs (relative to `corner`) in `color`, within the clip.
    void LightRuns(std::span<const ShapeMasks::Run> runs, Point corner, COLORREF color);
    // Lights a polygon of whole-pixel corners as the painter fills (when `filled`) and
    // outlines it with a thin solid pen in `color`, within the clip, when its corners lie
    // within the image; false, lighting nothing, otherwise.
    bool LightPolygon(std::span<const Point> corners, bool filled, COLORREF color);
    // Whether an obround's body (its sides' ends, as DrawContext::FilledObround takes
    // them) is an upright rectangle within the clip, and then the box its fill and
    // outline light: every pixel of it, corners included, as the painter lights them
    // (checked over hundreds of thousands of them, clipped or not, a pixel or none thick
    // too). A body of one point lights nothing there and is left to the painter.
    bool UprightBody(const Point (&sides)[4], Rect* box) const;

  private:
    uchar* m_bits = nullptr; // the image's pixels, when they can be written
    qsizetype m_stride = 0;
    QRect m_writable; // the clip within the image
    QRect m_picture;  // all of the image
    std::vector<AliasedPolygon::Span> m_spans;
};
