/*
 * Paints a speech bubble with a check mark badge at its upper right, in design coordinates whose y
 * axis points up. drawImageWithSymbolColor hands the design rectangle to drawImageWithFrame, which
 * does the painting. Layers go from back to front: rim and outline, body, then badge. Openings are
 * cut out of the paths, so the layer beneath shows through them.
 */
#include "uiimages/Sms_sent_image.h"

#include "uiimages/ResizedDesignRect.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

// A bubble in the rectangle with its tail at the upper left reaching the
// point.
QPainterPath bubble(const QRectF &body, qreal radius, const QPointF &tailBase1, const QPointF &tip,
                    const QPointF &tailBase2)
{
    // Uniting gives one outline. A tail merely added to the path would leave a hole where it
    // overlaps the body, because paths fill by the odd-even rule by default.
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    return path.united(DesignPolygon({tailBase1, tip, tailBase2}));
}

} // namespace

QColor Sms_sent_image::symbolColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0.6f, 0.086f, 1);
    return color;
}

QColor Sms_sent_image::fillColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 1);
    return color;
}

QColor Sms_sent_image::backgroundColorDefault()
{
    static const QColor color = QColor::fromRgbF(0.502f, 0.502f, 0.502f, 1);
    return color;
}

void Sms_sent_image::drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                        const QColor &symbolColor, const QColor &fillColor,
                                        const QColor &backgroundColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // This changes the painter's transform, so it has to stay between save and restore.
    TransformPainterToResizedUpwardDesignRect(painter, resizing, designRect(), frame);

    // The badge's rim, then the bubble's outline with its tail.
    const QPointF badge(81, 75.11);
    const QPainterPath rim = DesignDisc(badge, 24.6);
    painter.fillPath(rim, backgroundColor);
    painter.fillPath(bubble(QRectF(1, 10.5, 108, 81.5), 34, {6, 76}, {13, 98}, {34, 88}), backgroundColor);

    // The body, inset, notched where the badge sits, with two open dots.
    QPainterPath body = bubble(QRectF(8, 17.5, 94, 67.5), 27, {13, 78}, {15.5, 90}, {30, 82});
    // The notch's radius of 27.5 against the rim's 24.6 keeps the body 2.9 units clear of the rim.
    body = body.subtracted(DesignDisc(badge, 27.5));
    body = body.subtracted(DesignDisc({30.9, 52.1}, 7.5)).subtracted(DesignDisc({55.8, 52.1}, 7.5));
    painter.fillPath(body, fillColor);

    // The badge with its check mark cut out.
    QPainterPath check;
    check.moveTo(71, 76);
    check.lineTo(78.5, 68);
    check.lineTo(92, 84);
    // Path subtraction works on areas and would treat the open line as a closed triangle; the
    // stroker turns it into a band 5.5 wide, through which the rim's colour shows.
    QPainterPathStroker stroker;
    stroker.setWidth(5.5);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.fillPath(DesignDisc({81, 75.2}, 18).subtracted(stroker.createStroke(check)), symbolColor);

    painter.restore();
}

void Sms_sent_image::drawImageWithSymbolColor(QPainter &painter, const QColor &symbolColor,
                                              const QColor &fillColor, const QColor &backgroundColor)
{
    // The frame equals the design here, so the resizing has no effect and the scale stays 1.
    drawImageWithFrame(painter, designRect(), static_cast<int>(IconResizing::AspectFit), symbolColor,
                       fillColor, backgroundColor);
}
