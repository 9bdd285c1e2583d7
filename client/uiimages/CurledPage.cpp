#include "uiimages/CurledPage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace CurledPage {

void paint(QPainter &painter, const QSizeF &size, const QPalette &palette, bool forScreen, bool selected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double W = size.width();
    const double H = size.height();
    QColor shadow = palette.color(QPalette::Shadow);
    shadow.setAlphaF(0.35);
    if (forScreen) {
        // The lower edge dips at the corners; drawn offset below the page
        // and covered by it except at its edge, which alone is drawn: six
        // blended layers as large as the card cost more than the rest of
        // the card's drawing. The shadow's top is hidden under the page
        // whatever its height, so it is drawn from just above the dip.
        const double r = W - 22;
        const double top = std::max(16.0, H - 32);
        QPainterPath path;
        path.moveTo(22, H - 16);
        path.cubicTo(QPointF(22, H - 16), QPointF(r / 4, H - 22), QPointF(r / 2, H - 22));
        path.cubicTo(QPointF(3 * r / 4, H - 22), QPointF(r, H - 16), QPointF(r, H - 16));
        path.lineTo(r, top);
        path.lineTo(22, top);
        path.closeSubpath();
        painter.save();
        painter.setClipRect(QRectF(0, H - Margin, W, Margin));
        for (int i = 6; i >= 1; --i) {
            QColor layer = shadow;
            layer.setAlphaF(shadow.alphaF() / 6);
            painter.fillPath(path.translated(0, i), layer);
        }
        painter.restore();
    }
    const QRectF page(Margin, Margin, W - 2 * Margin, H - 2 * Margin);
    if (forScreen && selected) {
        QColor glow = palette.color(QPalette::Highlight);
        for (int i = 6; i >= 1; --i) {
            glow.setAlphaF(0.12);
            painter.setPen(QPen(glow, i));
            painter.drawRect(page);
        }
    }
    painter.fillRect(page, palette.color(QPalette::Base));
    QColor outline = palette.color(QPalette::WindowText);
    outline.setAlphaF(0.7);
    painter.setPen(QPen(outline, 0.2));
    painter.drawRect(page);
    painter.restore();
}

} // namespace CurledPage
