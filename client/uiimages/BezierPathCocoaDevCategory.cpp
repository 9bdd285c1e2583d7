/*
 * Builds painter paths for triangles, regular polygons, rounded rectangles, and pills and ovals
 * edged with teeth. The two toothed entry points normalise the rectangle, let validRectWithRect
 * cap the spacing and rewrite the radii, then either fall back to a smooth outline or pass the
 * results on to bezierPathWithJaggedRoundedRectInRect. That function works out one corner, mirrors
 * it into the other three and fills the straight parts through jaggedLineToPoint. Since
 * jaggedLineToPoint continues from the path's current position, the pieces have to be added in
 * contour order.
 */
#include "uiimages/BezierPathCocoaDevCategory.h"

#include "support/Geometry.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One quarter corner of a jagged outline, relative to the corner's centre:
// the cubic curve from (a, 0) to (0, b) with its control points at 0.554 of
// the radii.
QPointF cornerCurvePoint(double a, double b, double t)
{
    const QPointF p0(a, 0), p1(a, 0.554 * b), p2(0.554 * a, b), p3(0, b);
    const double u = 1 - t;
    // With a and b of 10, t = 0.5 gives about (7.08, 7.08), which is 10.01 from the centre, so the
    // cubic stays very close to a true quarter circle.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// The whole multiple of the tooth length just above a straight part, and the
// number of teeth it holds (a remainder above half a tooth counts up).
struct StraightPart
{
    double extended = 0;
    unsigned teeth = 0;
    // Half of the added length: how far the straight part sticks out beyond the original at each
    // end.
    double halfExcess = 0;
};

StraightPart straightPart(double length, double tooth)
{
    StraightPart part;
    part.extended = length;
    if (length <= 0)
        return part;
    // A length of 25 with teeth of 10 leaves 5, so it grows to 30, with 3 teeth and 2.5 more at
    // each end. An exact multiple still gains a whole tooth: 20 also becomes 30.
    const double remainder = std::fmod(length, tooth);
    part.extended = length + (tooth - remainder);
    part.halfExcess = (tooth - remainder) / 2;
    const double whole = std::floor(part.extended / tooth);
    // The division can land a hair under a whole number; the floor then loses a tooth, the rest
    // comes out near a full tooth, and the second term adds it back.
    part.teeth = static_cast<unsigned>(whole) + ((part.extended - whole * tooth) > tooth / 2 ? 1 : 0);
    return part;
}

// Factors of 1 and -1 carry the upper right corner to the others. A single flip reverses the
// direction of travel, which is why the upper left and lower right corners are walked from S down
// to 1.
QPointF mirrored(const QPointF &p, double sx, double sy)
{
    return QPointF(p.x() * sx, p.y() * sy);
}

} // namespace

namespace BezierPathCocoaDevCategory {

QRectF validRectWithRect(const QRectF &rect, double &a, double &b, double &spacing)
{
    // If a were NaN, std::min would return it and the comparison below would be false, leaving the
    // spacing uncapped; b alone decides then.
    const double limit = (std::isnan(a) ? b : std::min(a, b)) / 4;
    if (spacing > limit)
        spacing = limit;
    // A 100 by 40 pill has radii of 20, so a spacing of 8 is capped to 5, the rectangle grows to
    // 110 by 50, and the radii become 22 and 25. The caller's spacing must be capped before this
    // line uses it.
    const QRectF grown = rect.adjusted(-spacing, -spacing, spacing, spacing);
    // A side of no length has nothing to scale by; its radius stays.
    if (rect.width() != 0)
        a *= grown.width() / rect.width();
    if (rect.height() != 0)
        b *= grown.height() / rect.height();
    return grown;
}

QPainterPath bezierPathWithJaggedPillInRect(const QRectF &rect, double spacing)
{
    const QRectF box = rect.normalized();
    // A height of 0 with some width divides to infinity and takes the first branch, giving a
    // radius of 0; the cap then brings a positive spacing to 0 and the smooth outline results.
    const double radius = box.width() / box.height() > 1 ? box.height() / 2 : box.width() / 2;
    double a = radius, b = radius;
    const QRectF grown = validRectWithRect(box, a, b, spacing);
    if (spacing < 1)
        return bezierPathWithRoundRectInRect(grown, a);
    return bezierPathWithJaggedRoundedRectInRect(grown, a, b, spacing);
}

QPainterPath bezierPathWithJaggedOvalInRect(const QRectF &rect, double spacing)
{
    const QRectF box = rect.normalized();
    QPainterPath oval;
    if (box.width() < 4 || box.height() < 4 || spacing < 3) {
        oval.addEllipse(box);
        return oval;
    }
    double a = box.width() / 2, b = box.height() / 2;
    const QRectF grown = validRectWithRect(box, a, b, spacing);
    // Tested again because the cap may have lowered it: a 12 by 30 box has a smaller radius of 6,
    // so a spacing of 3 drops to 1.5.
    if (spacing < 2) {
        oval.addEllipse(grown);
        return oval;
    }
    return bezierPathWithJaggedRoundedRectInRect(grown, a, b, spacing);
}

QPainterPath bezierPathWithJaggedRoundedRectInRect(const QRectF &rect, double a, double b, double spacing)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();

    // The corner's length from ten chords, in single precision.
    float chord[11] = {};
    float total[11] = {};
    QPointF previous = cornerCurvePoint(a, b, 0);
    for (int i = 1; i <= 10; ++i) {
        const QPointF point = cornerCurvePoint(a, b, i * 0.1);
        const QPointF d = point - previous;
        chord[i] = std::sqrt(static_cast<float>(d.x() * d.x() + d.y() * d.y()));
        total[i] = total[i - 1] + chord[i];
        previous = point;
    }
    const double cornerLength = total[10];
    // Rounding down makes the teeth at least as long as the spacing: a corner of 37 with a spacing
    // of 5 gets 7 teeth of about 5.29. A corner shorter than the spacing still gets one.
    const int perCorner = std::max(1, static_cast<int>(cornerLength / spacing));
    const double tooth = cornerLength / perCorner;

    const StraightPart horizontal = straightPart(w - 2 * a, tooth);
    StraightPart vertical = straightPart(h - 2 * b, tooth);
    // The sides run between the first tips of two corners, and each tip lies about half a tooth
    // past the end of the straight part, so one more tooth fits than the straight part alone
    // holds.
    const unsigned edgeTeeth = vertical.teeth == 0 ? 0 : vertical.teeth + 1;

    // Curve points H0..HS at equal arc lengths and the tooth tips T1..TS of
    // the upper-right corner, relative to its centre.
    QList<QPointF> curve(perCorner + 1);
    QList<QPointF> tip(perCorner + 1);
    curve[0] = QPointF(a, 0);
    int i = 0;
    for (int k = 1; k < perCorner; ++k) {
        const double length = k * tooth;
        // The index carries over between passes because the lengths only increase. With chords of
        // 4, a length of 10 stops at i = 2 and gives t = (2 + 2 / 4) * 0.1 = 0.25. Stopping at 9
        // keeps i + 1 inside the arrays.
        while (i < 9 && total[i + 1] <= length)
            ++i;
        const double t = (i + (length - total[i]) / chord[i + 1]) * 0.1;
        curve[k] = cornerCurvePoint(a, b, t);
    }
    curve[perCorner] = QPointF(0, b);
    for (int k = 1; k <= perCorner; ++k) {
        const QPointF d = curve[k] - curve[k - 1];
        // The chord turned a quarter counter-clockwise points towards the corner's centre, so the
        // tips lie inside the curve, one chord length deep, and the curve points form the outer
        // spikes.
        tip[k] = (curve[k - 1] + curve[k]) / 2 + QPointF(-d.y(), d.x());
    }

    const QPointF center(x + w / 2, y + h / 2);
    const QPointF upperRight = center + QPointF(horizontal.extended / 2, vertical.extended / 2);
    const QPointF upperLeft = center + QPointF(-horizontal.extended / 2, vertical.extended / 2);
    const QPointF lowerLeft = center + QPointF(-horizontal.extended / 2, -vertical.extended / 2);
    const QPointF lowerRight = center + QPointF(horizontal.extended / 2, -vertical.extended / 2);
    auto H = [&](const QPointF &corner, double sx, double sy, int k) {
        return corner + mirrored(curve[k], sx, sy);
    };
    auto T = [&](const QPointF &corner, double sx, double sy, int k) {
        return corner + mirrored(tip[k], sx, sy);
    };
    const int S = perCorner;

    QPainterPath path;
    // Upper right, from the right side up to the top.
    path.moveTo(T(upperRight, 1, 1, 1));
    path.lineTo(H(upperRight, 1, 1, 1));
    for (int k = 2; k <= S; ++k) {
        path.lineTo(T(upperRight, 1, 1, k));
        path.lineTo(H(upperRight, 1, 1, k));
    }
    jaggedLineToPoint(path, H(upperLeft, -1, 1, S), horizontal.teeth, tooth);
    // Upper left, from the top down to the left side.
    for (int k = S; k >= 1; --k) {
        path.lineTo(H(upperLeft, -1, 1, k));
        path.lineTo(T(upperLeft, -1, 1, k));
    }
    // With no straight side, a single outer point at the corner curve's own extreme joins the two
    // tips. The horizontal excess is included because the corners were moved outwards by it.
    if (edgeTeeth > 0)
        jaggedLineToPoint(path, T(lowerLeft, -1, -1, 1), edgeTeeth, tooth);
    else
        path.lineTo(x - horizontal.halfExcess, y + h / 2);
    // Lower left, from the left side to the bottom.
    for (int k = 1; k <= S; ++k) {
        path.lineTo(T(lowerLeft, -1, -1, k));
        path.lineTo(H(lowerLeft, -1, -1, k));
    }
    jaggedLineToPoint(path, H(lowerRight, 1, -1, S), horizontal.teeth, tooth);
    // Lower right, from the bottom to the right side.
    for (int k = S; k >= 1; --k) {
        path.lineTo(H(lowerRight, 1, -1, k));
        path.lineTo(T(lowerRight, 1, -1, k));
    }
    if (edgeTeeth > 0)
        jaggedLineToPoint(path, T(upperRight, 1, 1, 1), edgeTeeth, tooth);
    else
        path.lineTo(x + w + horizontal.halfExcess, y + h / 2 + vertical.extended / 2);
    path.closeSubpath();
    return path;
}

void jaggedLineToPoint(QPainterPath &path, const QPointF &point, unsigned teeth, double width)
{
    if (path.elementCount() == 0 || teeth == 0)
        return;
    // From (0, 0) to (30, 0) with 3 teeth and a width of 10, the path visits (5, 10), (10, 0),
    // (15, 10) and so on up to (30, 0).
    const QPointF start = path.currentPosition();
    const QPointF d = point - start;
    const double length = std::sqrt(static_cast<float>(d.x() * d.x() + d.y() * d.y()));
    if (length == 0)
        return;
    const QPointF step = d / teeth;
    // The components exchanged, not negated: travelling right to left the
    // teeth point down, travelling down they point left.
    const QPointF offset(width * d.y() / length, width * d.x() / length);
    for (unsigned j = 1; j <= teeth; ++j) {
        path.lineTo(start + (j - 1) * step + step / 2 + offset);
        path.lineTo(start + j * step);
    }
}

QPainterPath bezierPathWithTriangleInRect(const QRectF &rect, unsigned edge)
{
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    QPainterPath path;
    switch (edge) {
    case 0:
        path.moveTo(x, y);
        path.lineTo(x, y + h);
        path.lineTo(x + w, y + h / 2);
        break;
    case 1:
        path.moveTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w / 2, y + h);
        break;
    case 2:
        path.moveTo(x + w, y);
        path.lineTo(x + w, y + h);
        path.lineTo(x, y + h / 2);
        break;
    case 3:
        path.moveTo(x, y + h);
        path.lineTo(x + w, y + h);
        path.lineTo(x + w / 2, y);
        break;
    default:
        break;
    }
    return path;
}

QPainterPath bezierPathWithRoundRectInRect(const QRectF &rect, double radius)
{
    return BezierPathForRoundedRect(radius, rect);
}

std::optional<QPainterPath> polygonWithSides(quint32 sides)
{
    if (sides == 0)
        return std::nullopt;
    QPainterPath path;
    path.moveTo(1, 0);
    const float step = static_cast<float>(2 * std::numbers::pi / sides);
    float angle = static_cast<float>(2 * std::numbers::pi);
    // The loop adds one vertex fewer than the sides, since closing draws the last side. For 4
    // sides it visits (0, -1), (-1, 0) and (0, 1), up to rounding.
    for (quint32 i = 1; i < sides; ++i) {
        angle -= step;
        path.lineTo(std::cos(angle), std::sin(angle));
    }
    path.closeSubpath();
    return path;
}

QPainterPath bezierPathWithRoundedRect(const QRectF &rect, float cornerRadius)
{
    QPainterPath path;
    appendBezierPathWithRoundedRect(path, rect, cornerRadius);
    return path;
}

void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &rect, float cornerRadius)
{
    // Also true for a negative width or height, so such rectangles must be normalised beforehand
    // to be drawn.
    if (rect.isEmpty())
        return;
    if (cornerRadius <= 0) {
        path.addRect(rect);
        return;
    }
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const float r = std::min(cornerRadius, static_cast<float>(std::min(w, h) / 2));
    // Each corner: a line along the side to where the arc touches it, then
    // the quarter circle tangent to both sides.
    path.moveTo(x + w / 2, y + h);
    AppendArc(path, QPointF(x + r, y + h - r), r, 90, 180);
    AppendArc(path, QPointF(x + r, y + r), r, 180, 270);
    AppendArc(path, QPointF(x + w - r, y + r), r, 270, 360);
    AppendArc(path, QPointF(x + w - r, y + h - r), r, 0, 90);
    // Draws the remaining half of the top edge, from the end of the last arc back to the middle.
    path.closeSubpath();
}

} // namespace BezierPathCocoaDevCategory
