/*
 * Fits icons drawn in design coordinates into a caller's rectangle. ResizedDesignRect computes the
 * destination, and the painter functions turn it into a translation and a scale, the upward one
 * adding a flip to the downward one. Both leave the painter's transform changed, so a caller saves
 * the painter before and restores it afterwards.
 */
#include "uiimages/ResizedDesignRect.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

QRectF ResizedDesignRect(int resizing, const QRectF &design, const QRectF &target)
{
    if (target == design || target == QRectF())
        return design;
    // The design's width and height are divisors and must not be zero. A 110 by 108 design in a
    // 220 by 108 target gives sx 2 and sy 1, so AspectFit takes 1 and leaves 55 free on either
    // side.
    const qreal sx = std::abs(target.width() / design.width());
    const qreal sy = std::abs(target.height() / design.height());
    // Stretch, and any behaviour without a name, scales each axis on its
    // own.
    qreal fx = sx, fy = sy;
    switch (static_cast<IconResizing>(resizing)) {
    case IconResizing::AspectFit:
        fx = fy = std::min(sx, sy);
        break;
    case IconResizing::AspectFill:
        fx = fy = std::max(sx, sy);
        break;
    case IconResizing::Center:
        fx = fy = 1;
        break;
    default:
        break;
    }
    const QRectF standard = design.normalized();
    const QSizeF size(standard.width() * fx, standard.height() * fy);
    // With AspectFill the leftover can be negative, which makes the overflow equal on both sides.
    return QRectF(target.x() + (target.width() - size.width()) / 2,
                  target.y() + (target.height() - size.height()) / 2, size.width(), size.height());
}

void TransformPainterToResizedDesignRect(QPainter &painter, int resizing, const QRectF &design,
                                         const QRectF &target)
{
    const QRectF rect = ResizedDesignRect(resizing, design, target);
    // Translating comes first so that the offset itself is not scaled; the design's origin is
    // taken to be (0, 0).
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / design.width(), rect.height() / design.height());
}

void TransformPainterToResizedUpwardDesignRect(QPainter &painter, int resizing, const QRectF &design,
                                               const QRectF &target)
{
    TransformPainterToResizedDesignRect(painter, resizing, design, target);
    // Together these map y to height - y: in a design 108 high, y 98 lands at 10 from the top.
    painter.translate(0, design.height());
    painter.scale(1, -1);
}

QPainterPath DesignDisc(const QPointF &centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath DesignPolygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}
