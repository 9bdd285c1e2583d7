#include "uiimages/CurledPage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace CurledPage {

QColor separatorColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.1);
    return color;
}

namespace {

// Three box blurs of the alpha channel in each direction: close to the
// Gaussian blur of a drawn shadow of that radius.
void blurAlpha(QImage &image, double radius)
{
    const int box = std::max(1, int(std::lround(radius / 2)));
    const int w = image.width();
    const int h = image.height();
    QList<int> line;
    const auto pass = [&](bool horizontal) {
        const int length = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        line.resize(length);
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> QRgb & {
                return reinterpret_cast<QRgb *>(image.scanLine(horizontal ? l : i))[horizontal ? i : l];
            };
            for (int i = 0; i < length; ++i)
                line[i] = qAlpha(at(i));
            int sum = 0;
            for (int i = -box; i <= box; ++i)
                sum += line[std::clamp(i, 0, length - 1)];
            for (int i = 0; i < length; ++i) {
                const int alpha = sum / (2 * box + 1);
                at(i) = qPremultiply(qRgba(0, 0, 0, alpha));
                sum += line[std::min(i + box + 1, length - 1)] - line[std::max(i - box, 0)];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

// The shadow of a filled path: the path moved by offset, blurred, in the
// colour given.
void drawShadow(QPainter &painter, const QPainterPath &path, const QPointF &offset, double blur,
                const QColor &color, const QRectF &area)
{
    const QRect bounds = area.toAlignedRect();
    if (bounds.isEmpty())
        return;
    QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter mask(&image);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.translate(-bounds.topLeft() + offset);
        mask.fillPath(path, Qt::black);
    }
    blurAlpha(image, blur);
    // The blurred mask in the shadow's colour.
    {
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), color);
    }
    painter.drawImage(bounds.topLeft(), image);
}

} // namespace

void paint(QPainter &painter, const QSizeF &size, const QPalette &palette, bool forScreen, bool selected,
           Outline outline)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double W = size.width();
    const double H = size.height();
    const QColor shadow = separatorColor(palette);
    const QRectF page(Margin, Margin, W - 2 * Margin, H - 2 * Margin);
    if (forScreen) {
        // The page curls up at its lower corners: a sheet whose lower edge
        // dips at the middle, filled white, casts a shadow 6 down with a
        // blur of 6. The page covers the sheet; only the shadow under its
        // lower edge shows, so only that strip is blurred.
        const double r = W - 22;
        QPainterPath sheet;
        sheet.moveTo(22, H - 16);
        sheet.cubicTo(QPointF(22, H - 16), QPointF(0.25 * r, H - 22), QPointF(0.5 * r, H - 22));
        sheet.cubicTo(QPointF(0.75 * r, H - 22), QPointF(r, H - 16), QPointF(r, H - 16));
        sheet.lineTo(r, 16);
        sheet.lineTo(22, 16);
        sheet.closeSubpath();
        drawShadow(painter, sheet, QPointF(0, 6), 6, shadow, QRectF(0, H - 2 * Margin, W, 2 * Margin));
        painter.fillPath(sheet, Qt::white);
    }
    // A selected page glows all round in the same colour (no offset, a
    // blur of 6.6); printed pages have neither shadow.
    if (forScreen && selected) {
        QPainterPath card;
        card.addRect(page);
        drawShadow(painter, card, QPointF(0, 0), 6.6, shadow, QRectF(0, 0, W, H));
    }
    painter.fillRect(page, palette.color(QPalette::Base));
    if (outline == Outline::Hairline) {
        QColor label = palette.color(QPalette::WindowText);
        label.setAlphaF(0.7);
        painter.setPen(QPen(label, 0.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(page);
    }
    painter.restore();
}

} // namespace CurledPage
