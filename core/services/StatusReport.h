#pragma once

#include "services/StatusReports.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QVariant;

// A status report read back from its property list (the reader's side).
// Reports are outside input: anything but a dictionary is not a report; a
// missing or mistyped code reads as 0 and a missing message as "".
struct StatusReport
{
    qint64 statusClass = StatusClassInformation;
    qint64 statusCode = 0;
    QString statusMessage;

    static std::optional<StatusReport> fromPropertyList(const QVariant &propertyList);
};
