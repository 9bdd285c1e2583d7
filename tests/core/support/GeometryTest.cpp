/*
 * Checks rectangle placement by comparing coordinates and rounded outlines by probing points. The
 * rectangle cases run through one table of results and expected values. For the paths, the
 * bounding rectangle fixes the extent, while passesThrough tells whether the outline touches a
 * point, which catches corners of the wrong shape inside the right bounds.
 */
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Whether the outline (flattened into line segments) passes within half a
// unit of the point.
bool passesThrough(const QPainterPath &path, const QPointF &point)
{
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        // Stopping one short of the end keeps i + 1 valid, and skips polygons of fewer than two
        // points.
        for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon[i], b = polygon[i + 1];
            const QPointF ab = b - a;
            const qreal length = QPointF::dotProduct(ab, ab);
            // The position of the closest point along the segment, 0 at a and 1 at b. Clamping
            // keeps it on the segment: for a = (0, 0), b = (100, 0) and the point (120, 0), 1.2
            // becomes 1, so the distance is 20 and not 0. A segment of no length uses its start,
            // which avoids a division by zero.
            const qreal t =
                length > 0 ? std::clamp(QPointF::dotProduct(point - a, ab) / length, 0.0, 1.0) : 0.0;
            const QPointF nearest = a + t * ab;
            if (std::hypot(nearest.x() - point.x(), nearest.y() - point.y()) < 0.5)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(Geometry, rectangles)
{
    struct Case
    {
        const char *name;
        QRectF result;
        QRectF expected;
    };
    const QRectF square(0, 0, 100, 100);
    // Centred origins are rounded down, not towards zero: (101 - 50) / 2 = 25.5 gives 25, and (100
    // - 151) / 2 = -25.5 gives -26. The sheet differs: 100 + (400 - 301) / 2 = 149.5 gives 150,
    // and its bottom edge stays at y = 400. Centring around a point doesn't round at all.
    const Case cases[] = {
        {"fit wide", MaximalRectWithoutChangingAspect({200, 100}, square), {0, 25, 100, 50}},
        {"fit tall", MaximalRectWithoutChangingAspect({100, 200}, square), {25, 0, 50, 100}},
        {"fit same aspect", MaximalRectWithoutChangingAspect({50, 50}, square), {0, 0, 100, 100}},
        {"fit empty size", MaximalRectWithoutChangingAspect({0, 0}, {10, 10, 100, 50}), {60, 35, 0, 0}},
        {"centre small", RectByCenteringSizeInRect({50, 30}, {0, 0, 101, 100}), {25, 35, 50, 30}},
        {"centre too large", RectByCenteringSizeInRect({200, 100}, square), square},
        {"centre offset", RectByCenteringSizeInRect({10, 10}, {5, 7, 20, 21}), {10, 12, 10, 10}},
        {"unscaled larger", RectByCenteringSizeInRectWithoutScaling({150, 50}, square), {-25, 25, 150, 50}},
        {"unscaled odd", RectByCenteringSizeInRectWithoutScaling({151, 50}, square), {-26, 25, 151, 50}},
        {"sheet", ResizeSheetFrame({301, 200}, {100, 100, 400, 300}), {150, 200, 301, 200}},
        {"around a point", RectByCenteringSizeAroundCenterPoint({5, 3}, {10, 10}), {7.5, 8.5, 5, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.result.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(c.result.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(c.result.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(c.result.height(), c.expected.height());
    }
    EXPECT_EQ(CenterOfRect({10, 20, 30, 40}), QPointF(25, 40));
}

TEST(Geometry, roundedRectangleClampsItsRadius)
{
    const QRectF rect(0, 0, 100, 40);
    const QPainterPath path = BezierPathForRoundedRect(30, rect);
    EXPECT_EQ(path.boundingRect(), rect);
    // Radius 20: the corner arcs reach the middle of the short sides, and the
    // lower-left arc passes 45 degrees between its ends.
    const qreal diagonal = 20 - 20 / std::sqrt(2.0);
    EXPECT_TRUE(passesThrough(path, {0, 20}));
    EXPECT_TRUE(passesThrough(path, {100, 20}));
    EXPECT_TRUE(passesThrough(path, {diagonal, diagonal}));
    EXPECT_TRUE(passesThrough(path, {100 - diagonal, 40 - diagonal}));
    // The corner lies about 8.3 units from the arc, well beyond the tolerance of passesThrough, so
    // a square corner would be noticed.
    EXPECT_FALSE(passesThrough(path, {0, 0}));

    const QPainterPath small = BezierPathForRoundedRect(5, rect);
    // With radius 5 the short side is straight from y = 5 to y = 35, so its middle is still on the
    // outline.
    EXPECT_TRUE(passesThrough(small, {0, 20}));
    EXPECT_TRUE(passesThrough(small, {5 - 5 / std::sqrt(2.0), 5 - 5 / std::sqrt(2.0)}));

    // No radius: the plain rectangle, corners included.
    const QPainterPath square = BezierPathForRoundedRect(0, rect);
    EXPECT_EQ(square.boundingRect(), rect);
    EXPECT_TRUE(passesThrough(square, {0, 0}));
    EXPECT_TRUE(passesThrough(square, {100, 40}));
}

TEST(Geometry, roundEndedBoxes)
{
    const QPainterPath circle = BezierPathWithRoundEndedRectInRect({10, 10, 40, 40});
    for (int i = 0; i < 100; ++i) {
        const QPointF p = circle.pointAtPercent(i / 100.0);
        // Every sampled point must lie 20 from the centre (30, 30). The tolerance allows for the
        // Bezier curves, which only approximate a circle.
        EXPECT_NEAR(std::hypot(p.x() - 30, p.y() - 30), 20, 0.05);
    }

    const QPainterPath wide = BezierPathWithRoundEndedRectInRect({0, 0, 100, 40});
    EXPECT_EQ(wide.boundingRect(), QRectF(0, 0, 100, 40));
    // The caps have radius 20 and the right one is centred on (80, 20), so (80, 40) is where the
    // straight edge meets the arc.
    for (QPointF p : {QPointF(100, 20), QPointF(0, 20), QPointF(50, 0), QPointF(50, 40), QPointF(80, 40)})
        EXPECT_TRUE(passesThrough(wide, p)) << p.x() << "," << p.y();
    EXPECT_FALSE(passesThrough(wide, {100, 0}));

    // With height the longer side, the caps move to the top and bottom, and (0, 50) and (40, 50)
    // lie on straight sides.
    const QPainterPath tall = BezierPathWithRoundEndedRectInRect({0, 0, 40, 100});
    EXPECT_EQ(tall.boundingRect(), QRectF(0, 0, 40, 100));
    for (QPointF p : {QPointF(20, 100), QPointF(20, 0), QPointF(0, 50), QPointF(40, 50)})
        EXPECT_TRUE(passesThrough(tall, p)) << p.x() << "," << p.y();
    EXPECT_FALSE(passesThrough(tall, {0, 100}));
}
