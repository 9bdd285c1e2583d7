/*
 * Paints hour labels and quarter ticks down a strip beside the grid, reading the time range, scale
 * and scroll position from GridView at each paint. setCurrentLanguageCode runs at construction and
 * after each language change; the label size it stores gives GridView the strip's width and
 * drawRuler the label height. paintEvent shifts the painter and the dirty rectangle by the same
 * offset, so drawRuler works in unscrolled coordinates.
 */
#include "calendar/GridSideView.h"

#include "calendar/GridView.h"
#include "scheduling/GridViewColors.h"
#include "text/LocalizedStrings.h"
#include "ui/TimeOfDay.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

GridSideView::GridSideView(GridView *gridView)
    : QWidget(gridView)
    , m_gridView(gridView)
{
    // As the header: a scroll moves the pixels.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    setCurrentLanguageCode(strings->currentLanguageCode());
    connect(strings, &LocalizedStrings::currentLanguageCodeChanged, this,
            [this] { setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode()); });
}

void GridSideView::setCurrentLanguageCode(const QString &languageCode)
{
    m_languageCode = languageCode;
    const QFontMetricsF metrics(GridViewColors::gridViewGridLabelFont());
    // A default QSizeF has width -1, so the first label measured always replaces it.
    QSizeF widest;
    for (int minutes = 0; minutes <= 24 * 60; minutes += 60) {
        const QString text =
            QStringLiteral("99")
            + ShortTimeStringForTimeOfDay(*DateFromMinutesSinceMidnight(minutes), languageCode);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        if (size.width() > widest.width())
            widest = size;
    }
    m_labelSize = widest;
    update();
}

void GridSideView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const double offset = m_gridView->scrollOffset().y();
    painter.translate(0, -offset);
    drawRuler(painter, QRectF(event->rect()).translated(0, offset));
}

void GridSideView::drawRuler(QPainter &painter, const QRectF &dirty)
{
    // The last column is the separator from the content.
    const double width = this->width() - 1;
    // The widget is marked opaque, so Qt clears nothing beforehand: the whole dirty area must be
    // filled before the early returns below.
    painter.fillRect(dirty, GridViewColors::gridSideViewBackgroundColor());
    painter.fillRect(QRectF(0, dirty.y(), 1, dirty.height()), GridViewColors::gridSideViewSeparatorColor());
    painter.fillRect(QRectF(width, dirty.y(), 1, dirty.height()), GridViewColors::gridViewMediumGridColor());
    const qint64 start = m_gridView->startTime(), end = m_gridView->endTime();
    if (start >= end)
        return;
    // Rounds the start up to a full hour: 450 (7:30) gives 480. The second modulo keeps negative
    // starts right, as % keeps the sign in C++: -30 gives 0.
    const qint64 firstHour = start % 60 == 0 ? start : start + (60 - ((start % 60) + 60) % 60);
    if (firstHour > end)
        return;
    const double labelHeight = this->labelHeight();
    painter.setFont(GridViewColors::gridViewGridLabelFont());
    painter.setPen(GridViewColors::gridSideViewLabelColor());
    const QColor tickColor = GridViewColors::gridSideViewTickMarkColor();
    const auto tick = [&](qint64 time) {
        const double y = std::trunc(m_gridView->gridSideViewYAtTime(time));
        // Full hours never come here, so a multiple of 30 is a half hour and gets the longer tick:
        // at width 50 it runs from 40 to 49, a quarter from 45.
        const double from = (time % 30 == 0 ? 0.8 : 0.9) * width;
        const QRectF line(from, y - 1, 0.98 * width - from, 1);
        if (line.intersects(dirty))
            painter.fillRect(line, tickColor);
    };
    for (qint64 hour = firstHour; hour <= end; hour += 60) {
        const double y = m_gridView->gridSideViewYAtTime(hour);
        const QRectF labelRect(0, y - labelHeight / 2, width - 4, labelHeight);
        if (labelRect.intersects(dirty))
            painter.drawText(
                labelRect, Qt::AlignRight | Qt::AlignVCenter,
                ShortTimeStringForTimeOfDay(*DateFromMinutesSinceMidnight(hour), m_languageCode));
        for (qint64 quarter : {15, 30, 45}) {
            if (hour + quarter <= end)
                tick(hour + quarter);
            // Only the first hour looks back, for a start between hours: from 450, hour 480 adds
            // 465 and 450 but not 435.
            if (hour == firstHour && hour - quarter >= start)
                tick(hour - quarter);
        }
    }
}
