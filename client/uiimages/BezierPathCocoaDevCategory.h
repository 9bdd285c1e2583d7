#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

// The outlines the client's own drawing fills or strokes: rounded rectangles,
// triangles, regular polygons and the "jagged" pill and oval, a ring of
// triangular teeth from which the starburst badge is drawn. Coordinates have
// the y axis pointing up and angles run counter-clockwise from the positive x
// axis, like the rest of the layout code (support/Geometry.h); a painter
// drawing into a Qt image flips its y axis first.
namespace BezierPathCocoaDevCategory {

// Both corner radii are half the shorter side. A spacing that the rectangle
// caps below 1 gives the plain rounded rectangle of the grown rectangle.
QPainterPath bezierPathWithJaggedPillInRect(const QRectF &rect, double spacing);
// Radii half the width and half the height; a plain oval for rectangles
// thinner than 4 or spacings below 3 (2 once capped).
QPainterPath bezierPathWithJaggedOvalInRect(const QRectF &rect, double spacing);

// The base on the edge (0 minimum x, 1 minimum y, 2 maximum x, 3 maximum y),
// the apex in the middle of the opposite edge; left open. An empty path for
// any other edge.
QPainterPath bezierPathWithTriangleInRect(const QRectF &rect, unsigned edge);

// Four arcs about the corners of the rectangle inset by the radius (at most
// half the shorter side); the plain rectangle for no radius.
QPainterPath bezierPathWithRoundRectInRect(const QRectF &rect, double radius);

// A polygon inscribed in the unit circle about the origin, starting at (1, 0)
// and running clockwise; none for 0 sides.
std::optional<QPainterPath> polygonWithSides(quint32 sides);

// A rounded rectangle of tangent arcs starting at the middle of the top edge;
// a radius of half the shorter side or more gives a pill, one of 0 or less
// the plain rectangle, and an empty rectangle appends nothing.
QPainterPath bezierPathWithRoundedRect(const QRectF &rect, float cornerRadius);
void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &rect, float cornerRadius);

// The building blocks of the jagged outlines.
//
// Caps the spacing at a quarter of the smaller radius, grows the rectangle by
// it on every side and scales both radii with the rectangle; the spacing and
// radii are rewritten, the grown rectangle answered.
QRectF validRectWithRect(const QRectF &rect, double &a, double &b, double &spacing);
// The ring of teeth of a rectangle whose corners are quarter ellipses of radii
// a and b, each tooth about spacing long along the corner curve.
QPainterPath bezierPathWithJaggedRoundedRectInRect(const QRectF &rect, double a, double b, double spacing);
// Appends teeth of the given height from the current point to the point;
// nothing on an empty path or with no teeth.
void jaggedLineToPoint(QPainterPath &path, const QPointF &point, unsigned teeth, double width);

} // namespace BezierPathCocoaDevCategory
