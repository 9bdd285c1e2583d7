#include "uiimages/Sms_send_image.h"

#include "uiimages/ResizedDesignRect.h"

#include <QPainter>
#include <QPainterPath>

QColor Sms_send_image::symbolColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0.6f, 0.086f, 1);
    return color;
}

QColor Sms_send_image::fillColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 1);
    return color;
}

QColor Sms_send_image::backgroundColorDefault()
{
    static const QColor color = QColor::fromRgbF(0.502f, 0.502f, 0.502f, 1);
    return color;
}

void Sms_send_image::drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                        const QColor &fillColor, const QColor &backgroundColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    TransformPainterToResizedDesignRect(painter, resizing, designRect(), frame);

    // The outer bubble, its tail ending at the lower left.
    QPainterPath bubble;
    bubble.addEllipse(QPointF(54.98, 51.24), 54.02, 40.72);
    QPainterPath tail;
    tail.moveTo(17, 72);
    tail.quadTo(20, 90, 11.04, 98);
    tail.quadTo(13.6, 98.4, 13.6, 96.2);
    tail.quadTo(24, 97.5, 36, 88);
    tail.closeSubpath();
    painter.fillPath(bubble.united(tail), backgroundColor);

    // The inner bubble with its own tail, and three dots left open in it.
    QPainterPath inner;
    inner.addEllipse(QPointF(55, 51.5), 46.5, 34.3);
    QPainterPath innerTail;
    innerTail.moveTo(22, 72);
    innerTail.quadTo(24, 86, 18.3, 92.8);
    innerTail.quadTo(20.3, 92.6, 20.3, 90.2);
    innerTail.quadTo(28, 91, 38, 83);
    innerTail.closeSubpath();
    QPainterPath dots;
    for (const QPointF &center : {QPointF(30.94, 52.05), QPointF(55.78, 52.05), QPointF(80.49, 51.72)})
        dots.addEllipse(center, 15.8 / 2, 14.4 / 2);
    painter.fillPath(inner.united(innerTail).subtracted(dots), fillColor);

    painter.restore();
}

void Sms_send_image::drawImageWithFillColor(QPainter &painter, const QColor &fillColor,
                                            const QColor &backgroundColor)
{
    drawImageWithFrame(painter, designRect(), static_cast<int>(IconResizing::AspectFit), fillColor,
                       backgroundColor);
}
