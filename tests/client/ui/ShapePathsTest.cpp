// The shape paths: the jagged pill's geometry as worked out by hand, the plain
// shapes the jagged outlines fall back to, polygons, triangles and rounded
// rectangles.

#include "uiimages/BezierPathCocoaDevCategory.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>

using namespace BezierPathCocoaDevCategory;

namespace {

QPointF pointAt(const QPainterPath &path, int index)
{
    const QPainterPath::Element e = path.elementAt(index);
    return QPointF(e.x, e.y);
}

bool hasPointNear(const QPainterPath &path, const QPointF &point, double tolerance)
{
    for (int i = 0; i < path.elementCount(); ++i)
        if (std::abs(path.elementAt(i).x - point.x()) <= tolerance
            && std::abs(path.elementAt(i).y - point.y()) <= tolerance)
            return true;
    return false;
}

} // namespace

TEST(ShapePaths, JaggedPillOfAWideRectangle)
{
    double a = 10, b = 10, spacing = 10;
    const QRectF grown = validRectWithRect(QRectF(0, 0, 100, 20), a, b, spacing);
    EXPECT_DOUBLE_EQ(spacing, 2.5); // a quarter of the radius
    EXPECT_EQ(grown, QRectF(-2.5, -2.5, 105, 25));
    EXPECT_DOUBLE_EQ(a, 10.5);
    EXPECT_DOUBLE_EQ(b, 12.5);

    const QPainterPath pill = bezierPathWithJaggedPillInRect(QRectF(0, 0, 100, 20), 10);
    // Seven teeth on each corner and 33 on each long edge (two points per
    // tooth; where a long edge ends on a corner the two share a point), the
    // plain middle points of the short edges and the closing line.
    constexpr int cornerTeeth = 7, edgeTeeth = 33;
    EXPECT_EQ(pill.elementCount(), 4 * 2 * cornerTeeth + 2 * 2 * edgeTeeth - 2 + 2 + 1);
    EXPECT_TRUE(hasPointNear(pill, QPointF(-3.14, 10), 0.005));
    EXPECT_TRUE(hasPointNear(pill, QPointF(103.14, 10), 0.005));

    // The top edge starts after the upper-right corner: its first tooth tip
    // points inwards by one tooth length, and its base points are one tooth
    // length apart.
    const double tooth = 85.28 / edgeTeeth;
    const QPointF tip = pointAt(pill, 2 * cornerTeeth);
    const QPointF base1 = pointAt(pill, 2 * cornerTeeth + 1);
    const QPointF base2 = pointAt(pill, 2 * cornerTeeth + 3);
    EXPECT_NEAR(base1.y(), 22.5, 1e-9);
    EXPECT_NEAR(tip.y(), 22.5 - tooth, 0.01);
    EXPECT_NEAR(base1.x() - base2.x(), tooth, 0.01);

    const QRectF bounds = pill.boundingRect();
    EXPECT_NEAR(bounds.left(), -3.14, 0.005);
    EXPECT_NEAR(bounds.right(), 103.14, 0.005);
    EXPECT_NEAR(bounds.top(), -2.5, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 22.5, 1e-6);
    EXPECT_TRUE(pill.contains(QPointF(50, 10)));
}

TEST(ShapePaths, JaggedOutlinesTooSmallForTeethArePlainShapes)
{
    // Less than 8 high: the spacing is capped below 1.
    double a = 3, b = 3, spacing = 10;
    const QRectF grown = validRectWithRect(QRectF(0, 0, 100, 6), a, b, spacing);
    EXPECT_EQ(bezierPathWithJaggedPillInRect(QRectF(0, 0, 100, 6), 10),
              bezierPathWithRoundRectInRect(grown, a));

    QPainterPath thinOval;
    thinOval.addEllipse(QRectF(0, 0, 3, 50));
    EXPECT_EQ(bezierPathWithJaggedOvalInRect(QRectF(0, 0, 3, 50), 10), thinOval);
    QPainterPath oval;
    oval.addEllipse(QRectF(0, 0, 60, 40));
    EXPECT_EQ(bezierPathWithJaggedOvalInRect(QRectF(0, 0, 60, 40), 2), oval);
    // A negative size is standardised first.
    EXPECT_EQ(bezierPathWithJaggedOvalInRect(QRectF(60, 40, -60, -40), 2), oval);
    // With room for teeth the oval is jagged and stays within its grown box.
    const QPainterPath jagged = bezierPathWithJaggedOvalInRect(QRectF(0, 0, 60, 40), 4);
    EXPECT_GT(jagged.elementCount(), 40);
    EXPECT_TRUE(QRectF(-4, -4, 68, 48).contains(jagged.boundingRect()));
}

TEST(ShapePaths, PolygonsOnTheUnitCircle)
{
    EXPECT_FALSE(polygonWithSides(0).has_value());

    const QPainterPath point = polygonWithSides(1).value();
    EXPECT_EQ(point.elementCount(), 1);
    EXPECT_EQ(pointAt(point, 0), QPointF(1, 0));

    // Clockwise from (1, 0) with the y axis up.
    const QPainterPath square = polygonWithSides(4).value();
    const QPointF corners[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    ASSERT_GE(square.elementCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pointAt(square, i).x(), corners[i].x(), 1e-6) << i;
        EXPECT_NEAR(pointAt(square, i).y(), corners[i].y(), 1e-6) << i;
    }
}

TEST(ShapePaths, TrianglesOnEachEdge)
{
    const QRectF rect(10, 20, 40, 30);
    const struct
    {
        unsigned edge;
        QPointF points[3];
    } cases[] = {
        {0, {{10, 20}, {10, 50}, {50, 35}}},
        {1, {{10, 20}, {50, 20}, {30, 50}}},
        {2, {{50, 20}, {50, 50}, {10, 35}}},
        {3, {{10, 50}, {50, 50}, {30, 20}}},
    };
    for (const auto &c : cases) {
        const QPainterPath path = bezierPathWithTriangleInRect(rect, c.edge);
        ASSERT_EQ(path.elementCount(), 3) << c.edge; // left open
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pointAt(path, i), c.points[i]) << c.edge << " " << i;
    }
    EXPECT_TRUE(bezierPathWithTriangleInRect(rect, 4).isEmpty());
}

TEST(ShapePaths, RoundedRectangles)
{
    // A radius past half the shorter side makes a pill.
    const QPainterPath pill = bezierPathWithRoundedRect(QRectF(0, 0, 100, 20), 50);
    EXPECT_EQ(pill.boundingRect(), QRectF(0, 0, 100, 20));
    EXPECT_TRUE(pill.contains(QPointF(1, 10)));
    EXPECT_FALSE(pill.contains(QPointF(2, 2)));
    EXPECT_FALSE(pill.contains(QPointF(98, 18)));
    EXPECT_EQ(pointAt(pill, 0), QPointF(50, 20));

    // Small corners leave the sides straight.
    const QPainterPath rounded = bezierPathWithRoundedRect(QRectF(0, 0, 100, 40), 5);
    EXPECT_TRUE(rounded.contains(QPointF(0.5, 20)));
    EXPECT_FALSE(rounded.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(rounded.contains(QPointF(3, 3)));

    // No radius is the plain rectangle; an empty rectangle appends nothing.
    QPainterPath plain = bezierPathWithRoundedRect(QRectF(0, 0, 10, 10), 0);
    EXPECT_TRUE(plain.contains(QPointF(0.1, 0.1)));
    QPainterPath path;
    path.moveTo(5, 5);
    appendBezierPathWithRoundedRect(path, QRectF(0, 0, 0, 10), 3);
    EXPECT_EQ(path.elementCount(), 1);

    // Four arcs of no radius still make the rectangle.
    const QPainterPath square = bezierPathWithRoundRectInRect(QRectF(0, 0, 30, 20), 0);
    EXPECT_EQ(square.boundingRect(), QRectF(0, 0, 30, 20));
    EXPECT_TRUE(square.contains(QPointF(0.1, 0.1)));
    EXPECT_TRUE(square.contains(QPointF(29.9, 19.9)));
}
