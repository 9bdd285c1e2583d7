/*
 * Draws the calendar's icons as strokes and packs them, or tinted template pictures, into a QIcon.
 * draw() lays every stroke in fractions of the side of the largest centred square, so one set of
 * proportions serves each size; icon() runs it once per mode, size and ratio, while templateIcon()
 * takes its shapes from the image resources. Both builders read their colours from the palette
 * once, so an icon has to be built again when the palette changes.
 */
#include "CalendarIcons.h"

#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace CalendarIcons {

namespace {

// A calendar sheet: the outline, the band at its top and the two rings.
void drawSheet(QPainter &painter, double x, double y, double s)
{
    painter.drawRoundedRect(QRectF(x + 0.1 * s, y + 0.18 * s, 0.8 * s, 0.72 * s), 0.06 * s, 0.06 * s);
    painter.drawLine(QPointF(x + 0.1 * s, y + 0.34 * s), QPointF(x + 0.9 * s, y + 0.34 * s));
    painter.drawLine(QPointF(x + 0.3 * s, y + 0.1 * s), QPointF(x + 0.3 * s, y + 0.24 * s));
    painter.drawLine(QPointF(x + 0.7 * s, y + 0.1 * s), QPointF(x + 0.7 * s, y + 0.24 * s));
}

} // namespace

void draw(QPainter &painter, Kind kind, const QRectF &square, const QColor &color)
{
    const double s = std::min(square.width(), square.height());
    const double x = square.x() + (square.width() - s) / 2, y = square.y() + (square.height() - s) / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A sixteenth of the side, but at least 1: a side of 16 gives 1 and a side of 32 gives 2,
    // while a smaller icon does not thin out below one unit.
    QPen pen(color, std::max(1.0, s / 16));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::Closed:
        drawSheet(painter, x, y, s);
        painter.drawLine(QPointF(x + 0.32 * s, y + 0.46 * s), QPointF(x + 0.68 * s, y + 0.8 * s));
        painter.drawLine(QPointF(x + 0.68 * s, y + 0.46 * s), QPointF(x + 0.32 * s, y + 0.8 * s));
        break;
    case Kind::TrashCan: {
        painter.drawLine(QPointF(x + 0.15 * s, y + 0.22 * s), QPointF(x + 0.85 * s, y + 0.22 * s));
        painter.drawRect(QRectF(x + 0.4 * s, y + 0.1 * s, 0.2 * s, 0.12 * s));
        // The path stays open at the top, because the lid line at the same height, 0.22 of the
        // side, already closes it.
        QPainterPath body;
        body.moveTo(x + 0.22 * s, y + 0.22 * s);
        body.lineTo(x + 0.28 * s, y + 0.92 * s);
        body.lineTo(x + 0.72 * s, y + 0.92 * s);
        body.lineTo(x + 0.78 * s, y + 0.22 * s);
        painter.drawPath(body);
        for (double f : {0.4, 0.5, 0.6})
            painter.drawLine(QPointF(x + f * s, y + 0.32 * s), QPointF(x + f * s, y + 0.82 * s));
        break;
    }
    }
    painter.restore();
}

QIcon icon(Kind kind, const QPalette &palette)
{
    QIcon result;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                           QPalette::WindowText);
        for (const int size : {16, 32})
            for (const qreal ratio : {1.0, 2.0}) {
                // Made in device pixels and then told its ratio, so that the painter works in
                // points: size 16 at ratio 2 is 32 pixels across, yet is drawn into a 16 by 16
                // square.
                QPixmap pixmap(QSize(size, size) * ratio);
                pixmap.setDevicePixelRatio(ratio);
                pixmap.fill(Qt::transparent);
                QPainter painter(&pixmap);
                draw(painter, kind, QRectF(0, 0, size, size), color);
                painter.end();
                result.addPixmap(pixmap, mode);
            }
    }
    return result;
}

QIcon templateIcon(const QString &name, int points, const QPalette &palette)
{
    QIcon result;
    if (points <= 0)
        return result;
    // The picture's own width, to draw it for exactly the pixels it gets
    // (never a scaled-up copy).
    const int ownWidth = ImageResources::imageNamed(name).width();
    // The width is a divisor below, so a picture without one ends here with an empty icon.
    if (ownWidth <= 0)
        return result;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const QColor color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                           QPalette::WindowText);
        for (const qreal ratio : {1.0, 2.0}) {
            // For 16 points at ratio 2 this is 32 pixels; a picture 64 wide is then asked for at
            // the scale 0.5.
            const int pixels = int(points * ratio);
            QImage drawn = ImageBadge::scaledImageWithMaximumPixelsWide(
                ImageResources::imageNamed(name, qreal(pixels) / ownWidth), pixels, false, false);
            // A reduced copy is a plain image; it is still the template's shape,
            // tinted pixel for pixel (the ratio is the pixmap's, below).
            ImageResources::setTemplateImage(drawn, true);
            drawn.setDevicePixelRatio(1);
            QPixmap pixmap = QPixmap::fromImage(ImageBadge::imageWithTintColor(drawn, color));
            pixmap.setDevicePixelRatio(ratio);
            result.addPixmap(pixmap, mode);
        }
    }
    return result;
}

} // namespace CalendarIcons
