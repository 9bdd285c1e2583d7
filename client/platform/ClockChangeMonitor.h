#pragma once

#include "platform/ReadableDescriptor.h"

#include <QObject>

// Reports, on the main thread, that the system clock was set (by a person,
// by time synchronisation jumping it, or on a change of the real-time
// clock). The source is a timerfd armed far in the future with
// TFD_TIMER_CANCEL_ON_SET, which the kernel cancels whenever the realtime
// clock is set discontinuously. Tests report changes through
// reportClockChange().
class ClockChangeMonitor : public QObject
{
    Q_OBJECT

public:
    explicit ClockChangeMonitor(QObject *parent = nullptr);
    ~ClockChangeMonitor() override;

    // Starts watching; false when the system offers no such timer. A second
    // call does nothing.
    bool start();
    void stop();
    bool isRunning() const { return m_timer.isOpen(); }

    void reportClockChange();

signals:
    void systemClockDidChange();

private:
    bool arm();
    void descriptorActivated();

    ReadableDescriptor m_timer;
};
