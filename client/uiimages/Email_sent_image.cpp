/*
 * Paints a small vector picture in three layers, each in one of the caller's colours: the
 * background, the envelope over it and the check-mark disc on top. The coordinates are those of
 * the 110 by 110 design, and one transform set at the start maps them to the frame. The second
 * drawing method only passes the design rectangle to the first.
 */
#include "uiimages/Email_sent_image.h"

#include "uiimages/ResizedDesignRect.h"

#include <QPainter>
#include <QPainterPath>

QColor Email_sent_image::symbolColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0.6f, 0.086f, 1);
    return color;
}

QColor Email_sent_image::fillColorDefault()
{
    static const QColor color = QColor::fromRgbF(0, 0, 0, 1);
    return color;
}

QColor Email_sent_image::backgroundColorDefault()
{
    static const QColor color = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1);
    return color;
}

void Email_sent_image::drawImageWithFrame(QPainter &painter, const QRectF &frame, int resizing,
                                          const QColor &symbolColor, const QColor &fillColor,
                                          const QColor &backgroundColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Has to come before the first fill, since the paths below are in design coordinates; the
    // restore at the end takes it off the caller's painter again.
    TransformPainterToResizedDesignRect(painter, resizing, designRect(), frame);

    // The card and the disc behind the check mark.
    QPainterPath disc;
    disc.addEllipse(QRectF(53.55, 49.81, 50.5, 50.5));
    QPainterPath card;
    card.addRoundedRect(QRectF(2.15, 11.52, 105.7, 72.6), 12.8, 12.8);
    // Joined into one shape so that a translucent colour is not laid on twice where they overlap.
    // The disc reaches down to y 100.31, the card only to 84.12.
    painter.fillPath(card.united(disc), backgroundColor);

    // The envelope: flap, both sides and the lower part, apart by the fold
    // lines, its lower part curving clear of the disc.
    QPainterPath envelope;
    envelope.addPath(DesignPolygon({{12.25, 19.42}, {54.97, 54.59}, {98.07, 19.68}}));
    envelope.addPath(DesignPolygon({{9.24, 24.99}, {30.9, 42.24}, {9.62, 73.22}}));
    envelope.addPath(DesignPolygon({{100.8, 24.99}, {79.1, 42.24}, {100.8, 64.03}}));
    QPainterPath lower;
    lower.moveTo(15, 77.32);
    lower.lineTo(31.94, 50.45);
    lower.lineTo(35.16, 45.75);
    lower.lineTo(55.08, 61.97);
    lower.lineTo(74.9, 45.57);
    lower.lineTo(78.45, 50.75);
    // Roughly a quarter circle of radius 24.5 about the disc's centre. The disc drawn below has
    // radius 18.125, so some 6 units of background stay between them.
    lower.cubicTo(64.92, 50.75, 54.04, 61.99, 54.04, 75.52);
    lower.lineTo(54.13, 77.32);
    lower.closeSubpath();
    envelope.addPath(lower);
    painter.fillPath(envelope, fillColor);

    // The disc with the check mark cut out of it, open at its upper right.
    QPainterPath symbol;
    symbol.addEllipse(QPointF(78.82, 75.52), 18.125, 18.125);
    const QPainterPath check = DesignPolygon({{89.99, 61.25},
                                              {75.47, 80.83},
                                              {69.42, 74.53},
                                              {65.84, 78.21},
                                              {76.22, 88.81},
                                              {93.61, 65.04},
                                              {96, 62}});
    // The tip at (96, 62) lies about 21.9 from the centre, beyond the radius of 18.125, so the cut
    // breaks through the rim. The background layer shows in the cut.
    painter.fillPath(symbol.subtracted(check), symbolColor);

    painter.restore();
}

void Email_sent_image::drawImageWithSymbolColor(QPainter &painter, const QColor &symbolColor,
                                                const QColor &fillColor, const QColor &backgroundColor)
{
    drawImageWithFrame(painter, designRect(), static_cast<int>(IconResizing::AspectFit), symbolColor,
                       fillColor, backgroundColor);
}
