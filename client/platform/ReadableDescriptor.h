#pragma once

#include <QObject>
#include <QSocketNotifier>

// A kernel descriptor that the event loop reports readable (a clock timer,
// a folder watch): owned, and closed together with its notifier.
class ReadableDescriptor
{
public:
    ReadableDescriptor() = default;
    ReadableDescriptor(const ReadableDescriptor &) = delete;
    ReadableDescriptor &operator=(const ReadableDescriptor &) = delete;
    ~ReadableDescriptor() { close(); }

    // Takes the descriptor (negative for none), closing the one held.
    void reset(int descriptor);
    int descriptor() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

    // Calls readable on the receiver whenever the descriptor has data.
    template<class Receiver> void listen(Receiver *receiver, void (Receiver::*readable)())
    {
        m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, receiver);
        QObject::connect(m_notifier, &QSocketNotifier::activated, receiver, readable);
    }

    // Stops listening and closes the descriptor.
    void close();

private:
    int m_descriptor = -1;
    QSocketNotifier *m_notifier = nullptr;
};
