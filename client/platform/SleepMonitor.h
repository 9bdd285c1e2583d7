#pragma once

#include <QDateTime>
#include <QObject>

class QTimer;

// Reports when the computer goes to sleep and when it wakes, on the main
// thread. The source is logind's PrepareForSleep signal on the system bus;
// where there is none (no bus, a container) a sleep is read from a gap
// between the clock that runs through a suspend (CLOCK_BOOTTIME) and the one
// that stops during it (CLOCK_MONOTONIC), checked every gapCheckInterval():
// a sleep found that way is reported after the wake, with its start time.
// Tests report sleeps and wakes themselves through the report operations.
class SleepMonitor : public QObject
{
    Q_OBJECT

public:
    explicit SleepMonitor(QObject *parent = nullptr);
    ~SleepMonitor() override;

    // Starts the system's sources; a second call does nothing.
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // Whether logind's signal is heard (else only the gap check runs).
    bool hearsLogind() const { return m_hearsLogind; }

    int gapCheckInterval() const { return m_gapCheckInterval; }
    void setGapCheckInterval(int milliseconds) { m_gapCheckInterval = milliseconds; }
    // The least gap that counts as a sleep.
    int gapThreshold() const { return m_gapThreshold; }
    void setGapThreshold(int milliseconds) { m_gapThreshold = milliseconds; }

    void reportWillSleep(const QDateTime &at = QDateTime::currentDateTime());
    void reportDidWake();

signals:
    void willSleep(const QDateTime &at);
    void didWake();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void checkGap();

    bool m_running = false;
    bool m_hearsLogind = false;
    bool m_asleep = false;
    int m_gapCheckInterval = 5000;
    int m_gapThreshold = 3000;
    QTimer *m_gapTimer = nullptr;
    qint64 m_lastBoottime = 0; // nanoseconds
    qint64 m_lastMonotonic = 0;
};
