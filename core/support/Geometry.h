#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Placing images and boxes. Rectangles are (x, y, width, height) with the y
// axis pointing up, as the layout code reasons about them; angles of arcs run
// from the positive x axis towards the positive y axis.

// The largest rectangle of the size's proportions that fits in the rectangle,
// centred in it, not rounded. An empty size gives an empty rectangle at the
// centre.
QRectF MaximalRectWithoutChangingAspect(const QSizeF &size, const QRectF &rect);

QPointF CenterOfRect(const QRectF &rect);

// Appends an arc about the centre running from startAngle to endAngle with
// increasing angle (counter-clockwise), joined to the current point by a line,
// or starting the path when it is empty.
void AppendArc(QPainterPath &path, const QPointF &center, qreal radius, qreal startAngle, qreal endAngle);

// A rectangle with round corners; the radius is at most half the shorter side.
QPainterPath BezierPathForRoundedRect(qreal radius, const QRectF &rect);

// A box whose two short ends are half circles; a circle for a square.
QPainterPath BezierPathWithRoundEndedRectInRect(const QRectF &rect);

// The size centred in the rectangle, origin rounded down; a size that does not
// fit scales to cover the rectangle, which then comes back unchanged.
QRectF RectByCenteringSizeInRect(const QSizeF &size, const QRectF &rect);

// The size centred in the rectangle as it is, origin rounded down (a larger
// size starts left of and below the rectangle).
QRectF RectByCenteringSizeInRectWithoutScaling(const QSizeF &size, const QRectF &rect);

// The frame of a window resized to the new size: the old top edge kept and its
// horizontal centre, rounded.
QRectF ResizeSheetFrame(const QSizeF &newSize, const QRectF &oldFrame);

QRectF RectByCenteringSizeAroundCenterPoint(const QSizeF &size, const QPointF &center);
