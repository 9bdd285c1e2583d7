/*
 * Keeps a click-through widget over the table's viewport, masked to a thin band. An event filter
 * on the viewport calls follow() whenever it moves or resizes.
 */
#include "uilists/TableFocusRing.h"

#include "uilists/KRTableRowView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QRegion>

TableFocusRing::TableFocusRing(QAbstractScrollArea *table)
    : QWidget(table)
    , m_viewport(table->viewport())
{
    setObjectName(QStringLiteral("tableFocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (m_viewport)
        m_viewport->installEventFilter(this);
    follow();
}

QColor TableFocusRing::colorFor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::Highlight);
    // A fully clear highlight would make the band invisible, so the application's palette steps
    // in.
    if (color.alpha() == 0)
        color = QApplication::palette().color(QPalette::Highlight);
    return KRTableRowView::isDarkPalette(palette) ? color.lighter(140) : color;
}

void TableFocusRing::follow()
{
    if (!m_viewport)
        return;
    const QRect area = m_viewport->geometry();
    if (area != geometry())
        setGeometry(area);
    // Only the band belongs to the mark: a repaint of the rows inside it
    // does not pass through it.
    const QRect whole = rect();
    // For an area of 100 by 50, the inner 96 by 46 is cut out, leaving 2 on each side.
    setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(Width, Width, -Width, -Width))));
    raise();
}

bool TableFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        follow();
    // The event is only observed; the viewport still gets it.
    return QWidget::eventFilter(watched, event);
}

void TableFocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filling everything is enough, as the mask limits it to the band.
    painter.fillRect(rect(), colorFor(palette()));
}
