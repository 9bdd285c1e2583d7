#include "uiimages/Sms_send_image.h"

#include "uiimages/ResizedDesignRect.h"

#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace {

// A bubble: the ellipse of the centre and radii, and its tail from start
// through three quadratic curves, each a control point then an end point.
QPainterPath bubbleWithTail(QPointF center, QPointF radii, QPointF start,
                            std::initializer_list<QPointF> curves)
{
    QPainterPath bubble;
    bubble.addEllipse(center, radii.x(), radii.y());
    QPainterPath tail;
    tail.moveTo(start);
    for (auto point = curves.begin(); point + 1 < curves.end(); point += 2)
        tail.quadTo(*point, *(point + 1));
    tail.closeSubpath();
    return bubble.united(tail);
}

} // namespace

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
    painter.fillPath(
        bubbleWithTail({54.98, 51.24}, {54.02, 40.72}, {17, 72},
                       {{20, 90}, {11.04, 98}, {13.6, 98.4}, {13.6, 96.2}, {24, 97.5}, {36, 88}}),
        backgroundColor);

    // The inner bubble with its own tail, and three dots left open in it.
    const QPainterPath inner =
        bubbleWithTail({55, 51.5}, {46.5, 34.3}, {22, 72},
                       {{24, 86}, {18.3, 92.8}, {20.3, 92.6}, {20.3, 90.2}, {28, 91}, {38, 83}});
    QPainterPath dots;
    for (const QPointF &center : {QPointF(30.94, 52.05), QPointF(55.78, 52.05), QPointF(80.49, 51.72)})
        dots.addEllipse(center, 15.8 / 2, 14.4 / 2);
    painter.fillPath(inner.subtracted(dots), fillColor);

    painter.restore();
}

void Sms_send_image::drawImageWithFillColor(QPainter &painter, const QColor &fillColor,
                                            const QColor &backgroundColor)
{
    drawImageWithFrame(painter, designRect(), static_cast<int>(IconResizing::AspectFit), fillColor,
                       backgroundColor);
}
