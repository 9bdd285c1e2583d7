#include "platform/SleepMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>

#include <time.h>

namespace {
qint64 clockNanoseconds(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

SleepMonitor::SleepMonitor(QObject *parent)
    : QObject(parent)
{ }

SleepMonitor::~SleepMonitor()
{
    stop();
}

void SleepMonitor::start()
{
    if (m_running)
        return;
    m_running = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    m_hearsLogind =
        bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.login1")).value()
        && bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                       this, SLOT(prepareForSleep(bool)));
    // The gap check runs beside logind too: it costs nothing and catches a
    // suspend that bypassed logind (a virtual machine paused by its host).
    m_lastBoottime = clockNanoseconds(CLOCK_BOOTTIME);
    m_lastMonotonic = clockNanoseconds(CLOCK_MONOTONIC);
    m_gapTimer = new QTimer(this);
    m_gapTimer->setInterval(m_gapCheckInterval);
    connect(m_gapTimer, &QTimer::timeout, this, &SleepMonitor::checkGap);
    m_gapTimer->start();
}

void SleepMonitor::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_hearsLogind)
        QDBusConnection::systemBus().disconnect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(prepareForSleep(bool)));
    m_hearsLogind = false;
    delete m_gapTimer;
    m_gapTimer = nullptr;
}

void SleepMonitor::reportWillSleep(const QDateTime &at)
{
    m_asleep = true;
    emit willSleep(at);
}

void SleepMonitor::reportDidWake()
{
    m_asleep = false;
    // The sleep just reported is no gap for the next check.
    m_lastBoottime = clockNanoseconds(CLOCK_BOOTTIME);
    m_lastMonotonic = clockNanoseconds(CLOCK_MONOTONIC);
    emit didWake();
}

void SleepMonitor::prepareForSleep(bool sleeping)
{
    if (sleeping)
        reportWillSleep();
    else
        reportDidWake();
}

void SleepMonitor::checkGap()
{
    const qint64 boottime = clockNanoseconds(CLOCK_BOOTTIME);
    const qint64 monotonic = clockNanoseconds(CLOCK_MONOTONIC);
    // CLOCK_BOOTTIME goes on through a suspend, CLOCK_MONOTONIC stops: what
    // the first gained over the second since the last check was asleep.
    const qint64 sleptMilliseconds = ((boottime - m_lastBoottime) - (monotonic - m_lastMonotonic)) / 1000000;
    m_lastBoottime = boottime;
    m_lastMonotonic = monotonic;
    // While a sleep that logind announced is under way its wake comes from
    // logind; a gap outside one is a sleep nobody announced.
    if (sleptMilliseconds < m_gapThreshold || m_asleep)
        return;
    reportWillSleep(QDateTime::currentDateTime().addMSecs(-sleptMilliseconds));
    reportDidWake();
}
