/*
 * Finds the 32-bit pixels behind a painter and lights them directly, kept within a clip of one
 * rectangle. The constructor settles writability once; every lighting method goes through
 * LightRow, which clips each row against m_writable. LightPolygon reuses m_spans as scratch,
 * filled by AliasedPolygon, and UprightBody only decides whether an obround's body can be lit as a
 * plain box.
 */
#include "PixelWriter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

PixelWriter::PixelWriter(const QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    QRect area = image->rect();
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        // A clip of several rectangles leaves the area empty, so the writer stays unwritable.
        area = clip.rectCount() == 1 ? area & clip.boundingRect() : QRect();
    }
    if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
         format == QImage::Format_ARGB32_Premultiplied) &&
        !area.isEmpty()) {
        // Read without detaching: the painter already draws into these pixels.
        m_bits = const_cast<uchar*>(image->constBits());
        m_stride = image->bytesPerLine();
        m_writable = area;
        m_picture = image->rect();
    }
}

void PixelWriter::LightRow(int y, int from, int to, QRgb pixel)
{
    // Rows outside the clip are dropped whole; `to` is exclusive, so the clip's inclusive right
    // edge becomes right() + 1.
    if (y < m_writable.top() || y > m_writable.bottom())
        return;
    from = std::max(from, m_writable.left());
    to = std::min(to, m_writable.right() + 1);
    auto* row = reinterpret_cast<QRgb*>(m_bits + std::ptrdiff_t(y) * m_stride);
    const int n = to - from;
#if defined(__SSE2__)
    // Four pixels a store (the compiler leaves the plain loop one a store); the last four
    // may overlap pixels already lit.
    if (n >= 4) {
        QRgb* const first = row + from;
        const __m128i four = _mm_set1_epi32(int(pixel));
        for (int i = 0; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(first + i), four);
        // Example: n = 6 stores pixels 0 to 3 in the loop, then 2 to 5 here, rewriting 2 and 3
        // with the same value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(first + n - 4), four);
        return;
    }
#endif
    if (n > 0)
        std::fill(row + from, row + to, pixel);
}

void PixelWriter::LightBox(const Rect& box, COLORREF color)
{
    const QRgb pixel = Pixel(color);
    // The box's bottom is exclusive and the clip's bottom inclusive, hence the + 1; columns are
    // clipped by LightRow.
    for (int y = std::max(box.top, m_writable.top());
         y < std::min(box.bottom, m_writable.bottom() + 1); ++y)
        LightRow(y, box.left, box.right, pixel);
}

void PixelWriter::LightRuns(std::span<const ShapeMasks::Run> runs, Point corner, COLORREF color)
{
    const QRgb pixel = Pixel(color);
    for (const ShapeMasks::Run& run : runs)
        LightRow(corner.y + run.y, corner.x + run.x, corner.x + run.x + run.length, pixel);
}

bool PixelWriter::LightPolygon(std::span<const Point> corners, bool filled, COLORREF color)
{
    // The painter's clip only keeps pixels out, as the lighting below does (checked over
    // hundreds of thousands of polygons cut by a clip either way); the picture's edges cut
    // the sides.
    for (const Point& p : corners)
        if (!m_picture.contains(p.x, p.y))
            return false;
    // Fill spans and outline spans share the one list; where they overlap, the same pixels are
    // simply lit again.
    m_spans.clear();
    if (filled)
        AliasedPolygon::Fill(corners, &m_spans);
    AliasedPolygon::Outline(corners, &m_spans);
    const QRgb pixel = Pixel(color);
    for (const AliasedPolygon::Span& span : m_spans)
        LightRow(span.y, span.x, span.x + span.length, pixel);
    return true;
}

bool PixelWriter::UprightBody(const Point (&sides)[4], Rect* box) const
{
    // Upright when sides[0] and sides[1] share one x, sides[2] and sides[3] another, with matching
    // y's, or the same with x and y swapped; sides[0] and sides[3] are then opposite corners.
    const bool upright = (sides[0].x == sides[1].x && sides[2].x == sides[3].x &&
                          sides[0].y == sides[2].y && sides[1].y == sides[3].y) ||
                         (sides[0].y == sides[1].y && sides[2].y == sides[3].y &&
                          sides[0].x == sides[2].x && sides[1].x == sides[3].x);
    if (!upright)
        return false;
    // Example: sides (2,5), (2,9), (7,5), (7,9) give left 2, right 7, top 5, bottom 9 and the box
    // {2, 5, 8, 10}, its right and bottom exclusive.
    const int left = std::min(sides[0].x, sides[3].x);
    const int right = std::max(sides[0].x, sides[3].x);
    const int top = std::min(sides[0].y, sides[3].y);
    const int bottom = std::max(sides[0].y, sides[3].y);
    if ((left == right && top == bottom) || left < m_writable.left() ||
        right > m_writable.right() || top < m_writable.top() || bottom > m_writable.bottom())
        return false;
    *box = Rect{left, top, right + 1, bottom + 1};
    return true;
}
