#include "support/TimerClock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A QTimer counts in int milliseconds, 24.8 days at most: a longer wait is
// taken in steps.
constexpr qint64 longestStep = std::numeric_limits<int>::max();

class SystemTimer : public TimerClock::Timer
{
public:
    SystemTimer(double seconds, std::function<void()> fired)
        : Timer(seconds, QDateTime::currentDateTime().addMSecs(milliseconds(seconds)))
        , m_timer(new QTimer)
        , m_fired(std::move(fired))
    {
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { step(); });
        m_remaining = milliseconds(seconds);
        step();
    }

    // The owner usually drops the timer inside its own block, while the
    // QTimer is still sending timeout: it goes once that is over.
    ~SystemTimer() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    static qint64 milliseconds(double seconds)
    {
        if (!(seconds > 0))
            return 0;
        return qint64(std::llround(std::min(seconds, 1.0e12) * 1000.0));
    }

    void step()
    {
        if (m_started && m_remaining == 0) {
            // The block may destroy this timer: nothing is touched after it.
            const std::function<void()> fired = std::move(m_fired);
            fired();
            return;
        }
        m_started = true;
        const qint64 now = std::min(m_remaining, longestStep);
        m_remaining -= now;
        m_timer->start(int(now));
    }

    QTimer *m_timer;
    std::function<void()> m_fired;
    qint64 m_remaining = 0;
    bool m_started = false;
};

class SystemTimerClock : public TimerClock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<Timer> startTimer(double seconds, std::function<void()> fired) override
    {
        return std::make_unique<SystemTimer>(seconds, std::move(fired));
    }
};

} // namespace

TimerClock::Timer::~Timer() = default;

TimerClock::~TimerClock() = default;

TimerClock &TimerClock::system()
{
    static SystemTimerClock clock;
    return clock;
}
