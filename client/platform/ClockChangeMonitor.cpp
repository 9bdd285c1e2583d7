/*
 * Turns a jump of the system clock into a Qt signal. Starting opens a realtime timerfd, arms it
 * and only then listens on it; an activation reads the descriptor, arms it again and emits the
 * signal if the read was cancelled. The open descriptor is the sole running state, so stopping
 * just closes it.
 */
#include "platform/ClockChangeMonitor.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

ClockChangeMonitor::ClockChangeMonitor(QObject *parent)
    : QObject(parent)
{ }

ClockChangeMonitor::~ClockChangeMonitor()
{
    stop();
}

bool ClockChangeMonitor::start()
{
    if (m_timer.isOpen())
        return true;
    m_timer.reset(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC));
    if (!m_timer.isOpen())
        return false;
    if (!arm()) {
        stop();
        return false;
    }
    m_timer.listen(this, &ClockChangeMonitor::descriptorActivated);
    return true;
}

void ClockChangeMonitor::stop()
{
    m_timer.close();
}

bool ClockChangeMonitor::arm()
{
    // An absolute expiry far ahead that never fires: the kernel cancels the
    // timer (the read fails with ECANCELED) when the clock is set.
    itimerspec spec {};
    // 10 * 365 * 86400 is 315,360,000 seconds, about ten years past the present clock.
    spec.it_value.tv_sec = std::time(nullptr) + 10L * 365 * 86400;
    return ::timerfd_settime(m_timer.descriptor(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec,
                             nullptr)
           == 0;
}

void ClockChangeMonitor::descriptorActivated()
{
    std::uint64_t expirations = 0;
    const ssize_t read = ::read(m_timer.descriptor(), &expirations, sizeof expirations);
    const bool changed = read < 0 && errno == ECANCELED;
    if (read < 0 && errno == EAGAIN)
        return;
    // Armed before the signal goes out, so a slot that calls stop() leaves the timer closed.
    arm();
    if (changed)
        reportClockChange();
}

void ClockChangeMonitor::reportClockChange()
{
    emit systemClockDidChange();
}
