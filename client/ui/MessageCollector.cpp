/*
 * Keeps one mutex-guarded list of lines that callers append to, empty, or read as a copy, and
 * signals after each append or reset.
 */
#include "MessageCollector.h"

#include <QMutexLocker>

MessageCollector::MessageCollector(QObject *parent)
    : QObject(parent)
{ }

MessageCollector *MessageCollector::sharedMessageCollector()
{
    // Never destroyed: lines may still be added while the program winds down.
    static MessageCollector *const collector = new MessageCollector;
    return collector;
}

void MessageCollector::resetMessages()
{
    {
        QMutexLocker lock(&m_mutex);
        m_messages.clear();
    }
    // The lock's scope has ended by now: the mutex is not recursive, so a directly connected slot
    // that calls messages() would otherwise deadlock.
    emit currentMessagesChanged();
}

void MessageCollector::addMessage(const QString &message)
{
    if (message.isNull())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_messages.append(message);
    }
    emit currentMessagesChanged();
}

QStringList MessageCollector::messages() const
{
    QMutexLocker lock(&m_mutex);
    QStringList copy = m_messages;
    copy.detach();
    return copy;
}
