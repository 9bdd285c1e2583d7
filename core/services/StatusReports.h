#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class MessageHandler;
class QVariant;

// Status reports of the command-line programs: a class (-2 error, -1 warning,
// anything else information), a code (0, or 200 for a completed restore) and
// a message. A report goes either as a line on standard error ("ERROR: ",
// "WARNING: " or " * " before the message) or, when a handler is given, as
// the property list {"statusClass", "statusCode", "statusMessage"} through
// that handler; while a collection runs, its line is also appended to the
// collected text.

inline constexpr qint64 StatusClassError = -2;
inline constexpr qint64 StatusClassWarning = -1;
inline constexpr qint64 StatusClassInformation = 0;
inline constexpr qint64 StatusCodeRestoreCompleted = 200;

// The printf form: the message is formatted with QString::asprintf, so "%s"
// takes UTF-8 text (pass a description with qUtf8Printable).
void ReportStatus(MessageHandler *handler, qint64 statusClass, qint64 statusCode, const char *format, ...)
    Q_ATTRIBUTE_FORMAT_PRINTF(4, 5);

// The same with a message already made.
void ReportStatusMessage(MessageHandler *handler, qint64 statusClass, qint64 statusCode,
                         const QString &message);

// Starts a new, empty collected text; text collected before is dropped.
void StartCollectingStatusReports();

// Hands over the collected text and ends the collection; nothing when no
// collection was running.
std::optional<QString> StopCollectingStatusReports();
