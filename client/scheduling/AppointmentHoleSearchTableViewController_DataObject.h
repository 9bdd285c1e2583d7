#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanLocation.h"
#include "records/CorvanScheduleColumn.h"
#include "results/CorvanScheduleHolesResult.h"
#include "uilists/KRDataObject.h"

#include <QString>

#include <optional>

// One free span of the free-slot search: its weekday, date, time span,
// location and schedule column as the list shows them, and the unsaved
// appointment that books it. A span has no row ID.
//
// The texts are made once per result and language: the list asks for them
// on every paint, sort and filter, and a week holds hundreds of spans.
class AppointmentHoleSearchTableViewController_DataObject
    : public KRDataObjectOf<AppointmentHoleSearchTableViewController_DataObject, CorvanScheduleHolesResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanScheduleHolesResult &) { return std::nullopt; }

    const CorvanScheduleHolesResult *scheduleHolesResult() const { return result(); }
    std::optional<CorvanScheduleColumn> scheduleColumn() const;
    std::optional<CorvanLocation> location() const;

    QString weekdayString() const;
    QString dateString() const;
    QString timespanString() const;
    QString locationNameString() const;
    QString unaccentedLocationNameString() const;
    QString scheduleColumnLabelString() const;
    QString unaccentedScheduleColumnLabelString() const;
    // A new unsaved appointment with the span's date, duration, start and
    // column; none (logged) when the span lacks one of them.
    std::optional<CorvanAppointment> appointmentTemplate() const;

    void setDataResult(std::shared_ptr<const QDResult> result) override;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    struct Texts
    {
        QString languageCode;
        QString weekday, date, timespan, locationName, unaccentedLocationName, columnLabel,
            unaccentedColumnLabel;
    };
    const Texts &texts() const;

    mutable std::optional<Texts> m_texts;
};
