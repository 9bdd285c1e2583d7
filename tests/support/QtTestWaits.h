#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

// Waits that fail the GoogleTest test they run in. QtTest's QTRY_ macros
// report a time-out to QtTest's own log, which a GoogleTest run never reads:
// the test returns early and passes. Their names are taken away here so that
// a test that includes this header cannot use them by mistake.
#undef QTRY_VERIFY
#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_VERIFY(...) static_assert(false, "use CORVAN_TRY_VERIFY")
#define QTRY_VERIFY_WITH_TIMEOUT(...) static_assert(false, "use CORVAN_TRY_VERIFY_WITH_TIMEOUT")
#define QTRY_COMPARE(...) static_assert(false, "use CORVAN_TRY_COMPARE")
#define QTRY_COMPARE_WITH_TIMEOUT(...) static_assert(false, "use CORVAN_TRY_COMPARE_WITH_TIMEOUT")

// Processes events until the condition holds, for at most timeout
// milliseconds; fails the test (and returns from it) when it never does.
#define CORVAN_TRY_VERIFY_WITH_TIMEOUT(condition, timeout)                                                   \
    ASSERT_TRUE(CorvanTest::waitFor([&]() -> bool { return bool(condition); }, timeout))                     \
        << "waited " << (timeout) << " ms for: " #condition
#define CORVAN_TRY_VERIFY(condition) CORVAN_TRY_VERIFY_WITH_TIMEOUT(condition, 5000)

// The same for two values that must become equal; a failure shows both.
#define CORVAN_TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                           \
    do {                                                                                                     \
        static_cast<void>(CorvanTest::waitFor([&]() -> bool { return (actual) == (expected); }, timeout));   \
        ASSERT_EQ(actual, expected) << "after waiting " << (timeout) << " ms";                               \
    } while (false)
#define CORVAN_TRY_COMPARE(actual, expected) CORVAN_TRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)

// Expectations that wait up to ten seconds for the condition and then check
// it as GoogleTest does (the test goes on after a failure, which names both
// values).
#define EXPECT_EVENTUALLY(condition)                                                                         \
    do {                                                                                                     \
        static_cast<void>(CorvanTest::waitFor([&] { return bool(condition); }, 10000));                      \
        EXPECT_TRUE(condition);                                                                              \
    } while (false)

#define EXPECT_EVENTUALLY_EQ(actual, expected)                                                               \
    do {                                                                                                     \
        static_cast<void>(CorvanTest::waitFor([&] { return (actual) == (expected); }, 10000));               \
        EXPECT_EQ(actual, expected);                                                                         \
    } while (false)

namespace CorvanTest {

// Runs the event loop until the condition holds or the time is up; whether
// it came to hold. The condition is asked after every pass of the event
// loop, as QTest::qWaitFor asks it, but between passes this waits for the
// next event instead of sleeping 10 ms: work that goes on one step per turn
// of the event loop (a zero timer that starts the next) would otherwise take
// a sleep per step, thousands of steps half a minute and more on a busy
// machine.
template<class Condition> bool waitFor(Condition condition, int timeout = 10000)
{
    if (condition())
        return true;
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    do {
        // One pass of the event loop: what is pending now, else the next
        // event. Something to wait for that is not an event (a value another
        // thread sets, a file another process writes) ends the wait for an
        // event after a while, so that the condition is asked again.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, 10)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    } while (!deadline.hasExpired());
    return condition();
}

} // namespace CorvanTest
