#pragma once

#include "services/StatusReports.h"

#include <QString>

class MessageHandler;

// A status report of a command, code 0, its message in the printf form of
// ReportStatus; a message without arguments is taken as it is, "%" and all.
template<typename... Arguments>
void ReportCommandStatus(MessageHandler *handler, qint64 statusClass, const char *format,
                         Arguments... arguments)
{
    if constexpr (sizeof...(Arguments) == 0)
        ReportStatusMessage(handler, statusClass, 0, QString::fromUtf8(format));
    else
        ReportStatusMessage(handler, statusClass, 0, QString::asprintf(format, arguments...));
}
