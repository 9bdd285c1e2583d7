/*
 * Checks the server address, reads the appointment rows in one query, then writes each appointment
 * back with only its date replaced, counting the writes that succeed.
 */
#include "shell/DemoAppointments.h"

#include "access/CorvanAppointmentResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "shell/DemoController.h"
#include "support/QDError.h"

#include <QDebug>

int MoveDemoAppointmentsToDay(CorvanQueries &queries, const QString &serverIP, const QDate &day)
{
    if (serverIP != DemoController::serverAddress())
        return -1;
    QDError error;
    const std::optional<QDTypedQuery<CorvanAppointmentResult>::Rows> rows =
        queries.typedAllAppointmentRows().execute(&error);
    if (!rows) {
        qWarning().noquote() << "Corvan Error: the sample appointments could not be read:"
                             << error.description();
        return -1;
    }
    int moved = 0;
    for (const std::shared_ptr<const CorvanAppointmentResult> &row : *rows) {
        const std::optional<CorvanAppointment> &appointment = row->appointment();
        if (!appointment)
            continue;
        // The update takes the appointment as read beside the changed one, so the date is set on a
        // copy.
        CorvanAppointment onDay = *appointment;
        onDay.date = day;
        if (queries.updateExistingAppointment(*appointment, onDay, &error))
            ++moved;
        else
            qWarning().noquote() << "Could not update appointment " << appointment->rowID.value_or(0)
                                 << error.description();
    }
    // Five rows, one without an appointment and one whose update fails, give 3; no rows give 0,
    // not -1.
    return moved;
}
