#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>

// One process-wide list of problem lines. A long operation (the claim batch
// export, for one) empties it before it starts, drops a line into it for every
// problem it meets, and afterwards shows the lines together as a processing
// report. Work that runs on a worker thread may add lines; the list is guarded
// so that a reader never sees it half changed.
class MessageCollector : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList currentMessages READ messages NOTIFY currentMessagesChanged)

public:
    explicit MessageCollector(QObject *parent = nullptr);

    // The collector of the process, created on first use.
    static MessageCollector *sharedMessageCollector();

    // Removes every line.
    void resetMessages();
    // Appends one line; a null line is ignored (an empty one is kept).
    void addMessage(const QString &message);
    // A copy of the lines in the order they were added; later changes do not
    // touch it.
    QStringList messages() const;

signals:
    // Sent after every change, on the thread that made it.
    void currentMessagesChanged();

private:
    mutable QMutex m_mutex;
    QStringList m_messages;
};
