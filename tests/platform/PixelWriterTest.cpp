/*
 * Tests PixelWriter, which writes pixels into the QImage behind a QPainter instead of painting
 * through it. The first test fixes when a writer accepts a painter. Later tests compare its
 * results pixel by pixel: rows and boxes against an expected set cut by the clip, and polygons
 * against what the painter itself lights for the same corners. UprightBody turns four corners into
 * a box or refuses them, and LightPolygon returns false without drawing when a corner lies outside
 * the image.
 */
#include "platform/qt/PixelWriter.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

namespace
{

const QRgb kWhite = qRgb(255, 255, 255);
constexpr COLORREF kRed = MakeRGB(255, 0, 0);

// Only a 32-bit format with no clip, or with a single clip rectangle inside the image, is
// writable; a 16-bit image, a region of two rectangles and a clip wholly outside the image are
// refused.
TEST(PixelWriterTest, WritesOnlyImagesOfThirtyTwoBitsUnderOneClipRectangle)
{
    // clang-format off
    const struct { QImage::Format format; QRegion clip; bool writable; } cases[] = {
        {QImage::Format_RGB32, QRegion(), true},
        {QImage::Format_ARGB32_Premultiplied, QRegion(2, 2, 5, 5), true},
        {QImage::Format_RGB16, QRegion(), false},
        {QImage::Format_RGB32, QRegion(0, 0, 3, 3) + QRegion(6, 6, 3, 3), false},
        {QImage::Format_RGB32, QRegion(40, 40, 5, 5), false}}; // outside the image
    // clang-format on
    for (const auto& c : cases) {
        QImage image(10, 10, c.format);
        QPainter painter(&image);
        if (!c.clip.isEmpty())
            painter.setClipRegion(c.clip);
        EXPECT_EQ(PixelWriter(painter).Writable(), c.writable) << int(c.format);
    }
}

TEST(PixelWriterTest, RowsAndBoxesLightTheirPixelsWithinTheClipAndNoOthers)
{
    // QRect takes a width and a height, so 11 by 5 from (3, 2) covers x 3 to 13 and y 2 to 6;
    // starts from 0 to 6 and ends up to 20 fall on both sides of the left and right edges.
    const QRect clip(3, 2, 11, 5); // x 3..13, y 2..6
    // Rows of every length from none to past the clip, four at a time or fewer, from
    // either side of the clip's edges; and boxes.
    for (int from = 0; from <= 6; ++from)
        for (int to = from; to <= 20; ++to)
            for (const bool box : {false, true}) {
                QImage image(20, 10, QImage::Format_RGB32);
                image.fill(kWhite);
                QPainter painter(&image);
                painter.setClipRect(clip);
                PixelWriter writer(painter);
                const Rect area{from, 1, to, box ? 8 : 2};
                if (box)
                    writer.LightBox(area, kRed);
                else
                    writer.LightRow(area.top, from, to, PixelWriter::Pixel(kRed));
                // Painting is ended before the pixels are read back.
                painter.end();
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        // The expected pixels are the half-open area cut by the clip; for example,
                        // a box from 0 to 20 over y 1 to 8 lights x 3 to 13 on y 2 to 6.
                        const bool inside = x >= from && x < to && y >= area.top &&
                                            y < area.bottom && clip.contains(x, y);
                        ASSERT_EQ(image.pixel(x, y) != kWhite, inside)
                            << x << "," << y << " row " << from << ".." << to << " box " << box;
                    }
            }
}

TEST(PixelWriterTest, PolygonsAndUprightBodiesLightWhatThePainterLights)
{
    const std::vector<std::vector<Point>> polygons = {
        {{2, 2}, {12, 3}, {6, 11}},
        {{3, 3}, {14, 3}, {14, 9}, {3, 9}},
        {{1, 12}, {8, 1}, {15, 12}, {8, 8}},
        {{2, 5}, {15, 6}, {15, 7}, {2, 6}}, // a sliver
        {{5, 5}, {5, 5}, {9, 5}, {9, 5}}};  // a line
    for (const auto& corners : polygons)
        for (const bool filled : {false, true}) {
            QImage drawn(18, 14, QImage::Format_RGB32);
            drawn.fill(kWhite);
            QImage lit = drawn;
            {
                QPainter painter(&drawn);
                // A one-pixel flat-capped, mitred pen with odd-even fill is the painter output the
                // writer must match exactly.
                painter.setPen(
                    QPen(QColor(255, 0, 0), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                painter.setBrush(filled ? QBrush(QColor(255, 0, 0)) : QBrush(Qt::NoBrush));
                std::vector<QPointF> points;
                for (const Point& p : corners)
                    points.emplace_back(p.x, p.y);
                painter.drawPolygon(points.data(), int(points.size()), Qt::OddEvenFill);
            }
            {
                QPainter painter(&lit);
                EXPECT_TRUE(PixelWriter(painter).LightPolygon(corners, filled, kRed));
            }
            // The whole images must be equal, not just their counts of lit pixels.
            EXPECT_EQ(lit, drawn) << corners[0].x << "," << corners[0].y << " filled " << filled;
        }

    // An upright body is the box of its sides' ends, corners included; one of a point,
    // a slanted one, or one reaching past the clip is not taken.
    QImage image(18, 14, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 16, 12));
    PixelWriter writer(painter);
    Rect box;
    EXPECT_TRUE(writer.UprightBody({{3, 2}, {3, 8}, {10, 2}, {10, 8}}, &box));
    // Corners (3, 2) to (10, 8) give right and bottom one past the largest corner, so the corner
    // pixels are inside the box.
    EXPECT_EQ(box, (Rect{3, 2, 11, 9}));
    EXPECT_TRUE(writer.UprightBody({{10, 4}, {2, 4}, {10, 4}, {2, 4}}, &box)); // a pixel thick
    EXPECT_EQ(box, (Rect{2, 4, 11, 5}));
    EXPECT_FALSE(writer.UprightBody({{4, 4}, {4, 4}, {4, 4}, {4, 4}}, &box));
    EXPECT_FALSE(writer.UprightBody({{3, 2}, {4, 8}, {10, 2}, {11, 8}}, &box));
    // Corners at x 16 reach past the clip, whose last column is 15, so the body is refused.
    EXPECT_FALSE(writer.UprightBody({{3, 2}, {3, 8}, {16, 2}, {16, 8}}, &box));

    // A corner outside the image lights nothing.
    image.fill(kWhite);
    const Point outside[] = {{2, 2}, {30, 4}, {4, 9}};
    EXPECT_FALSE(writer.LightPolygon(outside, true, kRed));
    painter.end();
    // The pixel inside the triangle stays white, so a refused polygon leaves the image untouched.
    EXPECT_EQ(image.pixel(3, 4), kWhite);
}

} // namespace
