/*
 * Reads a report back leniently: a value that is not a dictionary is refused, while unusable
 * fields fall back to defaults.
 */
#include "services/StatusReport.h"

#include <QVariant>
#include <QVariantMap>

namespace {

// A code read from a report: only numbers count, anything else reads as 0.
qint64 integerValue(const QVariant &value)
{
    // Text is not parsed: a statusClass of "-2" as a string reads as 0, so it counts as
    // information and not as an error, while true reads as 1.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toLongLong();
    default:
        return 0;
    }
}

} // namespace

std::optional<StatusReport> StatusReport::fromPropertyList(const QVariant &propertyList)
{
    if (propertyList.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = propertyList.toMap();
    StatusReport report;
    report.statusClass = integerValue(map.value(QStringLiteral("statusClass")));
    report.statusCode = integerValue(map.value(QStringLiteral("statusCode")));
    const QVariant message = map.value(QStringLiteral("statusMessage"));
    if (message.typeId() == QMetaType::QString)
        report.statusMessage = message.toString();
    return report;
}
