#pragma once

#include <QPainterPath>
#include <QRectF>

#include <initializer_list>

class QPainter;

// How a drawn icon fills the rectangle it is drawn into.
enum class IconResizing : int {
    AspectFit = 0, // the smaller scale on both axes
    AspectFill = 1, // the larger scale on both axes
    Stretch = 2, // each axis scaled on its own
    Center = 3, // design size
};

// The rectangle the design is drawn into: the design rectangle itself for a
// target equal to it or the zero rectangle, else the design size scaled by the
// behaviour and centred in the target. A behaviour without a name stretches.
QRectF ResizedDesignRect(int resizing, const QRectF &design, const QRectF &target);

// Maps the design rectangle (y down, as the calendar's views draw) onto the
// resized target: translated to its origin and scaled by its size over the
// design size.
void TransformPainterToResizedDesignRect(QPainter &painter, int resizing, const QRectF &design,
                                         const QRectF &target);

// The same for a design whose y axis points up (origin at its lower left).
void TransformPainterToResizedUpwardDesignRect(QPainter &painter, int resizing, const QRectF &design,
                                               const QRectF &target);

// A filled circle of a design.
QPainterPath DesignDisc(const QPointF &centre, qreal radius);

// A filled polygon of a design through the points, closed.
QPainterPath DesignPolygon(std::initializer_list<QPointF> points);
