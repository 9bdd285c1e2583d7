// Appointment deletion in KRMetablobManager: into the trash first, for good
// only from the trash, by an administrator after the question.

#include "media/KRMetablobManager.h"

#include "media/MediaRowOperations.h"

#include "access/CorvanAppointmentResult.h"
#include "database/QDTypedQuery.h"
#include "text/LocalizedStrings.h"

using namespace MediaRowOperations;

namespace {

// An empty std::function throws std::bad_function_call when called, so a caller that passed no
// handler gets one that ignores its argument. The methods below can then call their completion
// without testing it.
std::function<void(bool)> handlerOrNothing(std::function<void(bool)> handler)
{
    return handler ? std::move(handler) : std::function<void(bool)>([](bool) {});
}

} // namespace

// Without an appointment the handler still hears false, so a waiting caller is not left without an
// answer.
void KRMetablobManager::smartDeleteAppointment(const std::optional<CorvanAppointment> &appointment,
                                               std::function<void(bool)> completionHandler)
{
    if (!appointment) {
        handlerOrNothing(std::move(completionHandler))(false);
        return;
    }
    smartDeleteCorvanAppointments({*appointment}, std::move(completionHandler));
}

// One answer is reported for the whole list. With two trashed and three active appointments, the
// question about the two comes first; a refusal or failure there reports false and leaves the
// three untouched, while success sends the three to the trash and reports how that went.
void KRMetablobManager::smartDeleteCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                                      std::function<void(bool)> completionHandler)
{
    std::function<void(bool)> completion = handlerOrNothing(std::move(completionHandler));
    if (appointments.isEmpty()) {
        completion(false);
        return;
    }
    // The trash values as given: a list read a moment ago decides.
    const auto [trashed, active] = splitByTrash(appointments);
    if (trashed.isEmpty()) {
        completion(updateTrashStatusOfCorvanAppointments(active, true));
        return;
    }
    // The lambda holds its own copies of the active list and the completion, so it does not lean
    // on this call's locals.
    confirmAndPermanentlyDeleteCorvanAppointments(trashed, [this, active = active, completion](bool deleted) {
        if (!deleted)
            completion(false);
        else
            completion(active.isEmpty() || updateTrashStatusOfCorvanAppointments(active, true));
    });
}

bool KRMetablobManager::updateTrashStatusOfCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                                              bool to)
{
    return eachInOneTransaction(queriesInstance(), appointments, [&](const CorvanAppointment &appointment) {
        // No record back from the update counts as a failed row.
        return updateTrashStatusOfAppointment(appointment, to).has_value();
    });
}

std::optional<CorvanAppointment>
KRMetablobManager::updateTrashStatusOfAppointment(const CorvanAppointment &appointment, bool to)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return std::nullopt;
    // The trash step is shared between record types; this supplies the two parts that differ,
    // re-reading the row by its ID and writing the old and new versions as a pair.
    return updateTrashStatus(
        appointment, to, [&](std::optional<qint32> rowID) { return fetchAppointmentWithRowID(rowID, false); },
        [&](const CorvanAppointment &old, const CorvanAppointment &with) {
            return queries->updateExistingAppointment(old, with);
        });
}

std::optional<CorvanAppointment> KRMetablobManager::fetchAppointmentWithRowID(std::optional<qint32> rowID,
                                                                              bool lock)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !rowID)
        return std::nullopt;
    return lastRecord(queries->typedAppointmentWithRowID(rowID, lock));
}

void KRMetablobManager::confirmAndPermanentlyDeleteCorvanAppointments(
    const QList<CorvanAppointment> &appointments, std::function<void(bool)> completionHandler)
{
    std::function<void(bool)> completion = handlerOrNothing(std::move(completionHandler));
    if (appointments.isEmpty()) {
        completion(false);
        return;
    }
    // The argument is worked out before completion is called, so the handler runs after the
    // deletion has ended.
    completion(deleteForGoodAsConfirmedAdministrator(
        LocalizedStrings::sharedInstance()->invalidPermissionsToPermanentlyDeleteAppointments(),
        [&] { return permanentlyDeleteCorvanAppointments(appointments); }));
}

// The checks run left to right, so a missing connection is never dereferenced and an appointment
// without a row ID never reaches the query. Rights and the question belong to
// confirmAndPermanentlyDeleteCorvanAppointments, not here.
bool KRMetablobManager::permanentlyDeleteAppointment(const CorvanAppointment &appointment)
{
    CorvanQueries *queries = queriesInstance();
    return queries && appointment.rowID && queries->deleteRowForAppointment(appointment);
}

bool KRMetablobManager::permanentlyDeleteCorvanAppointments(const QList<CorvanAppointment> &appointments)
{
    return eachInOneTransaction(queriesInstance(), appointments, [&](const CorvanAppointment &appointment) {
        return permanentlyDeleteAppointment(appointment);
    });
}
