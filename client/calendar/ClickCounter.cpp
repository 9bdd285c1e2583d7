/*
 * Numbers the clicks of a run by comparing each press with the one just before it, in time and
 * global position, so a long run may outlast a single double-click interval.
 */
#include "calendar/ClickCounter.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

int ClickCounter::press(const QMouseEvent *event)
{
    const QPoint position = event->globalPosition().toPoint();
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool continues =
        m_count > 0 && m_sinceLast.isValid() && m_sinceLast.elapsed() <= hints->mouseDoubleClickInterval()
        && (position - m_lastPosition).manhattanLength() <= hints->mouseDoubleClickDistance();
    m_count = continues ? m_count + 1 : 1;
    m_sinceLast.start();
    m_lastPosition = position;
    return m_count;
}
