#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

// The time and the one-shot timers of the program's delayed work. The
// program uses the system clock and the event loop's timers; tests put a
// clock of their own in its place and move it forward by hand, so that
// intervals of hours are checked at once and at any time of day.
class TimerClock
{
public:
    // One pending call. It fires at most once; destroying it first cancels it.
    class Timer
    {
    public:
        virtual ~Timer();
        Timer(const Timer &) = delete;
        Timer &operator=(const Timer &) = delete;

        // The interval it was started with, in seconds, and when it fires.
        double interval() const { return m_interval; }
        QDateTime fireDate() const { return m_fireDate; }

    protected:
        Timer(double interval, const QDateTime &fireDate)
            : m_interval(interval)
            , m_fireDate(fireDate)
        { }

    private:
        double m_interval;
        QDateTime m_fireDate;
    };

    virtual ~TimerClock();

    virtual QDateTime now() const = 0;
    // Calls fired once, on the thread's event loop, after the seconds
    // (negative counts as 0), unless the timer is destroyed first.
    virtual std::unique_ptr<Timer> startTimer(double seconds, std::function<void()> fired) = 0;

    // The system clock with the event loop's timers.
    static TimerClock &system();
};
