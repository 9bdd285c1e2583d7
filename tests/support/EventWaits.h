#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace CorvanTest {

// Runs the event loop until the condition holds or the time is up; whether
// it came to hold. The loop sleeps until the next event: polling with a
// sleep between passes (QTest::qWaitFor sleeps 10 ms) let work that goes on
// in zero-interval timer steps or in events from other threads advance one
// step per sleep, and spinning without one took a core from the server and
// the tests beside it. A 10 ms timer still wakes the loop for a condition
// that no event announces.
template<class Condition> bool runEventsUntil(Condition &&condition, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    if (condition())
        return true;
    QTimer wake;
    wake.start(10);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Objects deleted later go at each pass, as in a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    }
    return condition();
}

} // namespace CorvanTest
