#pragma once

#include <QElapsedTimer>
#include <QPoint>

class QMouseEvent;

// The number of the current click in a run of clicks, which Qt does not
// give: a press within the desktop's double-click interval and distance of
// the one before counts on, any other starts again at 1.
class ClickCounter
{
public:
    int press(const QMouseEvent *event);
    int count() const { return m_count; }

private:
    int m_count = 0;
    QElapsedTimer m_sinceLast;
    QPoint m_lastPosition;
};
