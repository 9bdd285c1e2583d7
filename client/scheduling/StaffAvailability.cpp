/*
 * Switches a staff member's working day on or off by deleting or inserting a staff_holiday row.
 * Switching on is a single DELETE. Switching off first looks up the member's appointments on the
 * date, asks the user when there are some, and only then inserts. An invalid date, a failed
 * look-up, a cancel and a refused write all come back as the same false, so a caller can't tell
 * them apart by the result.
 */
#include "scheduling/StaffAvailability.h"

#include "scheduling/ScheduleTimePicking.h"

#include "access/CorvanQueries.h"
#include "database/QDSession_ParamObjectValue.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanStaffHoliday.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QDebug>

namespace {

using ScheduleTimePicking::scheduleText;

} // namespace

namespace StaffAvailability {

bool setAvailable(CorvanQueries &queries, qint32 staffID, const QDate &date, bool available)
{
    if (!date.isValid())
        return false;
    if (available) {
        // Every holiday row of the member and the date goes (one is expected).
        const bool deleted = queries.executeCommandSQL(
            QStringLiteral("DELETE FROM staff_holiday WHERE staff_id = $1 AND date = $2"),
            {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(staffID, 23),
             QDSession_ParamObjectValue::paramObjectValueWithObjectValue(date, 1082)});
        if (!deleted)
            qWarning().noquote() << QStringLiteral("Could not delete the holiday of staff %1 on %2")
                                        .arg(staffID)
                                        .arg(date.toString(Qt::ISODate));
        return deleted;
    }

    QDError error;
    // The look-up counts as failed when it gives no list or when it sets the error. Only past both
    // tests does an empty list mean that the member has no appointments and needs no question.
    const std::optional<QList<CorvanAppointment>> appointments =
        CorvanQueryAdditions(queries).corvanAppointmentRowsWithDate(date, staffID, &error);
    if (!appointments || !error.isNull()) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    if (!appointments->isEmpty()) {
        const int answer = AlertPresenter::shared().runModal(
            {scheduleText("staffHasAppointmentsTitle"),
             scheduleText("staffHasAppointmentsOnThisDateMakeUnavailableAnywaysConfirmationAlert"),
             {scheduleText("cancel"), scheduleText("ok")},
             AlertPresenter::Style::Warning});
        // Cancel is the first title in the list above, so the first button means "leave him
        // available". Reordering the titles would turn the answer round.
        if (answer == AlertPresenter::FirstButtonReturn)
            return false;
    }
    // Another workstation may have stored the row meanwhile: it stays.
    const bool stored = queries.executeCommandSQL(
        QStringLiteral("INSERT INTO staff_holiday (staff_id, date) VALUES ($1, $2) ON CONFLICT DO NOTHING"),
        {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(staffID, 23),
         QDSession_ParamObjectValue::paramObjectValueWithObjectValue(date, 1082)});
    if (!stored)
        qWarning().noquote() << QStringLiteral("Could not insert the holiday");
    return stored;
}

} // namespace StaffAvailability
