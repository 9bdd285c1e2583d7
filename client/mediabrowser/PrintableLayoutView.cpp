/*
 * Draws one page in its own coordinates: a white ground, then each entry's picture followed by its
 * caption. The caption drawing is static and keeps no state, so picture tiles on screen use it
 * too, with their own colours. The caller sets the painter's origin and scale beforehand.
 */
#include "mediabrowser/PrintableLayoutView.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

void PrintableLayoutView::draw(QPainter &painter) const
{
    painter.fillRect(QRectF(QPointF(0, 0), m_size), Qt::white);
    // The hint stays set on the painter afterwards; a caller that minds must save and restore
    // around the call.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Entry &entry : m_entries) {
        // The image is stretched to fill its frame, so the frame must already have the picture's
        // proportions.
        painter.drawImage(entry.imageFrame, entry.image);
        drawCaption(painter, entry.titleFrame, entry.title, entry.subtitle, Qt::black, QColor(0, 0, 0, 128));
    }
}

void PrintableLayoutView::drawCaption(QPainter &painter, const QRectF &frame, const QString &title,
                                      const QString &subtitle, const QColor &titleColor,
                                      const QColor &subtitleColor)
{
    // An entry whose titleFrame was never set draws no caption.
    if (frame.isEmpty())
        return;
    painter.save();
    // Sizes in points whatever the device's resolution.
    QFont titleFont = painter.font();
    titleFont.setPointSizeF(9);
    QFont subtitleFont = titleFont;
    subtitleFont.setPointSizeF(8);
    const QFontMetricsF titleMetrics(titleFont, painter.device());
    const QFontMetricsF subtitleMetrics(subtitleFont, painter.device());
    // Only the frame's left, top and width shape the text; the line heights come from the font
    // metrics, not from the frame's height.
    QRectF line = frame;
    line.setHeight(titleMetrics.height());
    painter.setFont(titleFont);
    painter.setPen(titleColor);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                     titleMetrics.elidedText(title, Qt::ElideRight, frame.width()));
    line.moveTop(line.bottom());
    line.setHeight(subtitleMetrics.height());
    painter.setFont(subtitleFont);
    painter.setPen(subtitleColor);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                     subtitleMetrics.elidedText(subtitle, Qt::ElideRight, frame.width()));
    painter.restore();
}
