#pragma once

#include "records/CorvanLocation.h"
#include "uilists/KRDataObject.h"

#include <QColor>
#include <QStringList>

#include <optional>

// One column of either list.
template<class Member>
class ScheduleColumnMembershipRow
    : public KRDataObjectOf<ScheduleColumnMembershipRow<Member>, typename Member::Result>
{
public:
    using Result = typename Member::Result;
    static std::optional<qint64> rowIDForResult(const Result &result) { return result.scheduleColumn.rowID; }

    // The column's label, "name not set" without one.
    QString labelString() const;
    // The location's company or full name, "Location Unknown" without one.
    QString locationNameString() const;
    // The column's location; none without one.
    std::optional<CorvanLocation> location() const;
    // The location's colour (none: a transparent well); setting it recolours
    // the location at once, guarded by the values read, and reports nothing.
    std::optional<QColor> locationColor() const;
    void setLocationColor(const std::optional<QColor> &color);
    // The check box: the set is empty, or names this column.
    bool isInUse() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
