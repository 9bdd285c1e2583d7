/*
 * Keeps a test's time by hand: startTimer() records when a timer is due, and advance() steps
 * through the due ones, setting the time to each fire date before running its callback. A timer
 * that a callback starts therefore still fires within the same advance() if it falls due by then.
 * The pending list does not own the timers: the caller does, and each takes itself off the list
 * when destroyed, so the clock must outlive them.
 */
#pragma once

#include "ui/TimerClock.h"

#include <QList>

#include <algorithm>
#include <cmath>

// Time that moves only when the test says so; due timers fire in order.
class ManualClock : public TimerClock
{
public:
    explicit ManualClock(const QDateTime &now)
        : m_now(now)
    { }

    QDateTime now() const override { return m_now; }

    std::unique_ptr<Timer> startTimer(double seconds, std::function<void()> fired) override
    {
        auto timer = std::make_unique<ManualTimer>(
            *this, seconds, m_now.addMSecs(qint64(std::llround(seconds * 1000))), std::move(fired));
        m_pending.append(timer.get());
        return timer;
    }

    void advance(double seconds)
    {
        const QDateTime target = m_now.addMSecs(qint64(std::llround(seconds * 1000)));
        for (;;) {
            // Of timers due at the same moment, the one started first is found first.
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](auto *a, auto *b) {
                return a->fireDate() < b->fireDate();
            });
            if (next == m_pending.end() || (*next)->fireDate() > target)
                break;
            ManualTimer *timer = *next;
            // Taken off before its callback runs, since the callback may start or destroy timers
            // and so change the list.
            m_pending.erase(next);
            m_now = timer->fireDate();
            const std::function<void()> fired = std::move(timer->fired);
            fired(); // may destroy the timer
        }
        m_now = target;
    }

    int pendingCount() const { return int(m_pending.size()); }

private:
    class ManualTimer : public Timer
    {
    public:
        ManualTimer(ManualClock &clock, double seconds, const QDateTime &fireDate,
                    std::function<void()> fired)
            : Timer(seconds, fireDate)
            , fired(std::move(fired))
            , m_clock(clock)
        { }
        ~ManualTimer() override { m_clock.m_pending.removeOne(this); }

        std::function<void()> fired;

    private:
        ManualClock &m_clock;
    };

    QDateTime m_now;
    QList<ManualTimer *> m_pending;
};
