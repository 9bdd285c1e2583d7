/*
 * Formats a status report and sends it one of two ways, to a message handler as a property list or
 * to standard error as a prefixed line. ReportStatus only formats, then passes on to
 * ReportStatusMessage, which first adds the line to the collected text if a collection is running.
 * That text is shared by all threads and touched only under collectionMutex.
 */
#include "services/StatusReports.h"

#include "services/MessageHandler.h"

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <unistd.h>

namespace {

// The collection is started and stopped by a program's main flow, but a
// report may come from any thread (the command runner traces through here).
std::mutex collectionMutex;
std::optional<QString> collectedText;

QString prefixForClass(qint64 statusClass)
{
    if (statusClass == StatusClassError)
        return QStringLiteral("ERROR: ");
    if (statusClass == StatusClassWarning)
        return QStringLiteral("WARNING: ");
    return QStringLiteral(" * ");
}

void writeToStandardError(const QByteArray &line)
{
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        // One call may take only part of the line: if 60 of 100 bytes go out, the next round
        // writes the other 40. An interrupted call is repeated; other errors drop the rest.
        const ssize_t written = ::write(STDERR_FILENO, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= written;
    }
}

} // namespace

void ReportStatus(MessageHandler *handler, qint64 statusClass, qint64 statusCode, const char *format, ...)
{
    QString message;
    if (format) {
        va_list arguments;
        va_start(arguments, format);
        message = QString::vasprintf(format, arguments);
        va_end(arguments);
    }
    ReportStatusMessage(handler, statusClass, statusCode, message);
}

void ReportStatusMessage(MessageHandler *handler, qint64 statusClass, qint64 statusCode,
                         const QString &message)
{
    const QString text = message.isNull() ? QString(QLatin1String("")) : message;
    const QString line = prefixForClass(statusClass) + text + QLatin1Char('\n');
    {
        // The lock ends with this block, before anything is sent, so a slow handler does not hold
        // up other threads and one that reports in turn does not deadlock.
        std::lock_guard lock(collectionMutex);
        if (collectedText)
            collectedText->append(line);
    }
    if (handler) {
        handler->sendPropertyList(QVariantMap {
            {QStringLiteral("statusClass"), statusClass},
            {QStringLiteral("statusCode"), statusCode},
            {QStringLiteral("statusMessage"), text},
        });
        return;
    }
    writeToStandardError(line.toUtf8());
}

void StartCollectingStatusReports()
{
    std::lock_guard lock(collectionMutex);
    collectedText = QString(QLatin1String(""));
}

std::optional<QString> StopCollectingStatusReports()
{
    std::lock_guard lock(collectionMutex);
    std::optional<QString> text = std::move(collectedText);
    // Moving from an optional leaves it engaged, so without this reset the collection would seem
    // to be still running.
    collectedText.reset();
    return text;
}
