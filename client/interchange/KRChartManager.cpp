/*
 * Merges one person's chart into another inside a single transaction and deletes the merged
 * person's row at the end. The merge makes its plain checks first, then locks both person rows,
 * moves the references table by table, carries the clinical fields over and re-reads the merged
 * row before deleting it. One generic step does the moving; overloads and small extractor lambdas
 * fit it to each table and to rows of wider views. Failures travel up as false or an empty
 * optional until the whole merge is given up, so the order of the steps matters.
 */
#include "interchange/KRChartManager.h"

#include "interchange/InterchangeHost.h"

#include "access/CorvanAppointmentRecallResult.h"
#include "access/CorvanEventGroupingResult.h"
#include "access/CorvanGroupingResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPatientEventEventGroupingResult.h"
#include "access/CorvanPatientEventResult.h"
#include "access/CorvanPatientMediaGroupingResult.h"
#include "access/CorvanPatientMediaResult.h"
#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanReminderResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "interchange/ContactRowOperations.h"
#include "interchange/KRContactManager.h"
#include "queries/NamedQuery.h"
#include "results/CorvanAppointmentDataResult.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactEmailViewDataWithPersonIDResult.h"
#include "results/CorvanContactMessagingViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithPersonIDResult.h"
#include "support/QDError.h"
#include "support/TypeOid.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"

#include <QApplication>
#include <QDebug>

namespace {

// The guarded row update of each table a merge writes.
#define CORVAN_UPDATE(T)                                                                                     \
    std::optional<Corvan##T> updateRow(CorvanQueries &queries, const Corvan##T &record,                      \
                                       const Corvan##T &with)                                                \
    {                                                                                                        \
        return queries.updateExisting##T(record, with);                                                      \
    }
// Each line defines one updateRow overload, which lets repoint call the same name for whatever
// record type it is instantiated with. A newly repointed table needs a line here or an overload in
// ContactRowOperations, otherwise its repoint call does not compile.
CORVAN_UPDATE(Appointment)
CORVAN_UPDATE(AppointmentRecall)
CORVAN_UPDATE(EventGrouping)
CORVAN_UPDATE(Grouping)
CORVAN_UPDATE(InsuranceClaim)
CORVAN_UPDATE(InsurancePolicy)
CORVAN_UPDATE(OfficeFileNode)
CORVAN_UPDATE(PatientEventEventGrouping)
CORVAN_UPDATE(PatientEvent)
CORVAN_UPDATE(PatientMediaGrouping)
CORVAN_UPDATE(PatientMedia)
CORVAN_UPDATE(PatientTransaction)
CORVAN_UPDATE(Quote)
CORVAN_UPDATE(Reminder)
CORVAN_UPDATE(Staff)
#undef CORVAN_UPDATE
using ContactRowOperations::updateRow;

LocalizedStrings &strings()
{
    return *LocalizedStrings::sharedInstance();
}

// The alert is modal and holds up the caller until it is dismissed, so a caller must give up its
// row locks first. The beep follows only after that.
void alert(const QString &message, const QString &informative, bool beep)
{
    AlertPresenter::shared().runModal({message, informative, {}, AlertPresenter::Style::Warning});
    if (beep)
        Beeper::shared().beep();
}

// The record of a row of a table's own query, or of a member of a wider row.
template<class Result> auto tableRecord()
{
    // The cast checks the row's real class: a row of another class yields none instead of being
    // read as the wrong type. The Result named here must therefore match the class the query
    // creates.
    return [](const QDResult &result) -> std::optional<typename Result::Record> {
        const auto *row = dynamic_cast<const Result *>(&result);
        return row ? row->record() : std::nullopt;
    };
}
// For joined rows, where the record to update is just one member among several. The pointer to
// member tells which one, and Record is deduced from it.
template<class Result, class Record> auto memberRecord(Record Result::*member)
{
    // The member pointer is captured by value because the lambda outlives this call.
    return [member](const QDResult &result) -> std::optional<Record> {
        const auto *row = dynamic_cast<const Result *>(&result);
        return row ? std::optional<Record>(row->*member) : std::nullopt;
    };
}

// None means the query failed, and the reason has been logged. A query that matches nothing gives
// an empty list instead, which callers must keep apart: for repoint it is a success with nothing
// to do, for lockedPerson a missing row.
std::optional<QDResultList> run(const std::shared_ptr<QDQuery> &query)
{
    QDError error;
    std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(&error);
    if (!results)
        qWarning().noquote() << QStringLiteral("Corvan Developer Alert: chart merge query failed: %1")
                                    .arg(error.description());
    return results;
}

// One step: every row the query selects gets the column set to the kept
// person, through the table's guarded update. Every row is attempted; false
// when the query or any update failed.
template<class Record, class Extract>
bool repoint(CorvanQueries &queries, const char *word, const std::shared_ptr<QDQuery> &query, Extract extract,
             std::optional<qint32> Record::*column, qint32 keptRowID)
{
    // The complete result is held before the first update, so changing the column that the query
    // selects by does not disturb the loop.
    const std::optional<QDResultList> results = run(query);
    if (!results)
        return false;
    // Stays true for an empty result. One failed update turns it false for good, while the loop
    // goes on so that each failing row gets its own line in the log.
    bool ok = true;
    for (const std::shared_ptr<QDResult> &result : *results) {
        const std::optional<Record> old = extract(*result);
        if (!old)
            continue;
        // Two copies are needed: the untouched one tells the guarded update what the row is
        // expected to hold, the other carries the new value. Merging person 42 into 7 turns
        // patientID 42 into 7 and leaves the other columns as read.
        Record moved = *old;
        moved.*column = keptRowID;
        if (!updateRow(queries, *old, moved)) {
            qWarning().noquote() << QStringLiteral(
                                        "Corvan Developer Alert: could not update the %1 row %2 with %3")
                                        .arg(QLatin1String(word), QString::number(old->rowID.value_or(0)),
                                             QString::number(keptRowID));
            ok = false;
        }
    }
    return ok;
}

// The merged person's recalls (no catalogue query selects them by patient).
std::shared_ptr<QDQuery> recallRowsWithPatientID(CorvanQueries &queries, qint32 patientID)
{
    // The ID is bound as an Int4 parameter and not written into the text. The result class has to
    // stay CorvanAppointmentRecallResult, because the recall step extracts its records with a cast
    // to exactly that class.
    return NamedQuery::make(
        &queries, QStringLiteral("SELECT t1.* FROM appointment_recall t1 WHERE t1.patient_id = $1"),
        {NamedQuery::parameter(std::optional<qint32>(patientID), TypeOid::Int4)},
        QDResultClass::of<CorvanAppointmentRecallResult>(), {QStringLiteral("appointment_recall")});
}

// The person row as it is now, locked until the transaction ends.
std::optional<CorvanPerson> lockedPerson(CorvanQueries &queries, qint32 rowID)
{
    // The second argument asks for the row lock, which is only of use inside an open transaction.
    // Later calls for the same row serve to read what the merge itself has changed meanwhile.
    const std::optional<QDResultList> results = run(queries.personWithRowID(rowID, true));
    // A failed query and a vanished row look the same to the caller, and mergePerson stops for
    // either.
    if (!results || results->isEmpty())
        return std::nullopt;
    return tableRecord<CorvanPersonResult>()(*results->first());
}

// The clinical fields that a merge must not lose: the merged person's value
// is appended to the kept person's when it is not already there.
struct ClinicalField
{
    // Pointer to the field, so that one loop can read it from the merged person and write it to
    // the kept one.
    std::optional<QString> CorvanPerson::*member;
    // Goes between the two values when both are present: a line break for the free texts, "; " for
    // the numbers.
    const char *separator;
};
// A field listed here is carried over by the merge. A person field that is not listed keeps the
// kept person's value, and the merged person's value goes away with its row.
constexpr ClinicalField ClinicalFields[] = {
    {&CorvanPerson::allergies, "\n"},       {&CorvanPerson::medications, "\n"},
    {&CorvanPerson::historyFamily, "\n"},   {&CorvanPerson::historyMedical, "\n"},
    {&CorvanPerson::historySurgical, "\n"}, {&CorvanPerson::chartNumber, "; "},
    {&CorvanPerson::medicaidNumber, "; "},  {&CorvanPerson::medicareNumber, "; "},
    {&CorvanPerson::vaNumber, "; "},        {&CorvanPerson::socialInsuranceNumber, "; "},
};

// Takes the kept person by value and changes only that copy, so the caller can still compare the
// result with the row as it was read.
CorvanPerson withClinicalFieldsAppended(CorvanPerson kept, const CorvanPerson &merged)
{
    for (const ClinicalField &field : ClinicalFields) {
        // A reference into the merged person, which must outlive the loop and is not changed.
        const std::optional<QString> &from = merged.*field.member;
        std::optional<QString> &into = kept.*field.member;
        // A missing or blank value adds nothing, which also avoids a trailing separator.
        if (!from || from->trimmed().isEmpty())
            continue;
        // A blank kept value is replaced, without a separator. Otherwise the merged text is
        // appended unless the kept text already contains it: "Latex" merged into "Penicillin"
        // gives both on two lines, chart number 12 merged into 98 gives "98; 12", and "Latex"
        // merged into "Latex" changes nothing.
        if (!into || into->trimmed().isEmpty())
            into = from;
        else if (!into->contains(from->trimmed()))
            into = *into + QLatin1String(field.separator) + *from;
    }
    return kept;
}

// Steps 1 to 26 and the recalls, in a fixed order.
bool repointEverything(CorvanQueries &q, qint32 from, qint32 to)
{
    // A failed step stops the merge after its own remaining rows.
    return (repoint(q, "appointment", q.appointmentDataWithPersonID(from),
                    memberRecord(&CorvanAppointmentDataResult::appointment), &CorvanAppointment::patientID,
                    to))
           && (repoint(q, "appointmentRecall", recallRowsWithPatientID(q, from),
                       tableRecord<CorvanAppointmentRecallResult>(), &CorvanAppointmentRecall::patientID, to))
           && (repoint(q, "eventGrouping", q.eventGroupingRowsWithPatientID(from),
                       tableRecord<CorvanEventGroupingResult>(), &CorvanEventGrouping::patientID, to))
           && (repoint(q, "grouping", q.groupingRowsWithPatientID(from), tableRecord<CorvanGroupingResult>(),
                       &CorvanGrouping::patientID, to))
           && (repoint(q, "insuranceClaim", q.insuranceClaimRowsWithDoctorID(from),
                       tableRecord<CorvanInsuranceClaimResult>(), &CorvanInsuranceClaim::doctorID, to))
           && (repoint(q, "insuranceClaim", q.insuranceClaimRowsWithGuarantorID(from),
                       tableRecord<CorvanInsuranceClaimResult>(), &CorvanInsuranceClaim::guarantorID, to))
           && (repoint(q, "insuranceClaim", q.insuranceClaimRowsWithOtherGuarantorID(from),
                       tableRecord<CorvanInsuranceClaimResult>(), &CorvanInsuranceClaim::otherGuarantorID,
                       to))
           && (repoint(q, "insuranceClaim", q.insuranceClaimRowsWithPatientID(from),
                       tableRecord<CorvanInsuranceClaimResult>(), &CorvanInsuranceClaim::patientID, to))
           && (repoint(q, "insurancePolicy", q.insurancePolicyRowsWithGuarantorID(from),
                       tableRecord<CorvanInsurancePolicyResult>(), &CorvanInsurancePolicy::guarantorID, to))
           && (repoint(q, "officeFileNode", q.officeFileNodeRowsWithPersonID(from),
                       tableRecord<CorvanOfficeFileNodeResult>(), &CorvanOfficeFileNode::personID, to))
           && (repoint(q, "patientEventEventGrouping", q.patientEventEventGroupingRowsWithPatientID(from),
                       tableRecord<CorvanPatientEventEventGroupingResult>(),
                       &CorvanPatientEventEventGrouping::patientID, to))
           && (repoint(q, "patientEvent", q.patientEventRowsWithPatientID(from),
                       tableRecord<CorvanPatientEventResult>(), &CorvanPatientEvent::patientID, to))
           && (repoint(q, "patientMediaGrouping", q.patientMediaGroupingRowsWithPatientID(from),
                       tableRecord<CorvanPatientMediaGroupingResult>(),
                       &CorvanPatientMediaGrouping::patientID, to))
           && (repoint(q, "patientMedia", q.patientMediaRowsWithPatientID(from),
                       tableRecord<CorvanPatientMediaResult>(), &CorvanPatientMedia::patientID, to))
           && (repoint(q, "patientTransaction", q.patientTransactionRowsWithPatientID(from),
                       tableRecord<CorvanPatientTransactionResult>(), &CorvanPatientTransaction::patientID,
                       to))
           && (repoint(q, "person address", q.contactAddressViewDataWithPersonID(from),
                       memberRecord(&CorvanContactAddressViewDataWithPersonIDResult::personAddress),
                       &CorvanPersonAddress::personID, to))
           && (repoint(q, "person email", q.contactEmailViewDataWithPersonID(from),
                       memberRecord(&CorvanContactEmailViewDataWithPersonIDResult::personEmail),
                       &CorvanPersonEmail::personID, to))
           && (repoint(q, "person phone", q.contactPhoneViewDataWithPersonID(from),
                       memberRecord(&CorvanContactPhoneViewDataWithPersonIDResult::personPhone),
                       &CorvanPersonPhone::personID, to))
           && (repoint(q, "person website", q.contactWebsiteViewDataWithPersonID(from),
                       memberRecord(&CorvanContactWebsiteViewDataWithPersonIDResult::personWebsite),
                       &CorvanPersonWebsite::personID, to))
           && (repoint(q, "person messaging", q.contactMessagingViewDataWithPersonID(from),
                       memberRecord(&CorvanContactMessagingViewDataWithPersonIDResult::personMessaging),
                       &CorvanPersonMessaging::personID, to))
           && (repoint(q, "person", q.personRowsWithGuarantorID(from), tableRecord<CorvanPersonResult>(),
                       &CorvanPerson::guarantorID, to))
           && (repoint(q, "person", q.personRowsWithOtherGuarantorID(from), tableRecord<CorvanPersonResult>(),
                       &CorvanPerson::otherGuarantorID, to))
           && (repoint(q, "quote", q.quoteRowsWithPatientID(from), tableRecord<CorvanQuoteResult>(),
                       &CorvanQuote::patientID, to))
           && (repoint(q, "quote", q.quoteRowsWithStaffID(from), tableRecord<CorvanQuoteResult>(),
                       &CorvanQuote::staffID, to))
           && (repoint(q, "referrer", q.referrerRowsWithPatientID(from), tableRecord<CorvanReferrerResult>(),
                       &CorvanReferrer::patientID, to))
           && (repoint(q, "reminder", q.reminderRowsWithPersonID(from), tableRecord<CorvanReminderResult>(),
                       &CorvanReminder::personID, to))
           && (repoint(q, "staff", q.staffRowsWithPersonID(from), tableRecord<CorvanStaffResult>(),
                       &CorvanStaff::rowID, to));
}

} // namespace

KRChartManager &KRChartManager::sharedInstance()
{
    // Created on the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static KRChartManager shared;
    return shared;
}

bool KRChartManager::mayMergeCharts()
{
    // The host decides; no permission rule is kept here.
    return InterchangeHost::shared().mayMergeCharts();
}

bool KRChartManager::deletePerson(const CorvanPerson &, bool)
{
    return false;
}

// Returns true only after a successful commit. The first argument is the person who disappears,
// the second the one who stays, and swapping them deletes the other chart. Both must carry a row
// ID.
bool KRChartManager::mergePerson(const CorvanPerson &mergedPerson, const CorvanPerson &keptPerson,
                                 bool checkPermissions)
{
    // With checkPermissions false the host is not asked at all, and the caller answers for the
    // permission.
    if (checkPermissions && !mayMergeCharts()) {
        alert(strings().invalidPermissionsTitle(), strings().invalidPermissionsToMergeData(), true);
        return false;
    }
    // Persons without a row ID end the call with no alert, unlike the other refusals.
    if (!mergedPerson.rowID || !keptPerson.rowID)
        return false;
    const qint32 from = *mergedPerson.rowID;
    const qint32 to = *keptPerson.rowID;
    // Without this test the steps would point the rows at the person they already name, and the
    // delete at the end would remove the only chart.
    if (from == to) {
        alert(strings().invalidSelectionTitle(), strings().mergingIntoTheSameChartIsNotAllowed(), true);
        return false;
    }
    // The office's own chart is the built-in staff member's.
    if (from == 1) {
        // Only the merged side is tested, so row 1 may still be the kept chart.
        alert(strings().executionErrorTitle(), strings().mergingStaffChartIntoAnotherOneNotAllowed(), false);
        return false;
    }

    // The common way out for failures without a message of their own. The pointer is null when
    // there is no transaction to undo: before one is active, and after a commit that failed.
    auto fail = [](QDTransactionScope *transaction) {
        // Undone before anyone is told, so that nothing stays locked while
        // the alert waits.
        if (transaction)
            transaction->rollback();
        alert(strings().executionErrorTitle(), strings().commandCouldNotBeCompleted(), false);
        return false;
    };
    CorvanQueries *queries = publishedQueries();
    if (!queries)
        return fail(nullptr);
    // From here on, reads and writes belong to one transaction, and each early return below rolls
    // it back explicitly unless the commit itself has failed.
    QDTransactionScope transaction(*queries);
    if (!transaction.isActive())
        return fail(nullptr);

    // Both charts locked, in row-ID order, before anything is read: a row
    // another workstation writes for either now waits for the merge.
    const qint32 first = std::min(from, to), second = std::max(from, to);
    // The smaller ID goes first whichever way the merge runs. Merging 9 into 5 and, on another
    // workstation, 5 into 9 both lock 5 and then 9, so one waits for the other and neither holds a
    // row the other needs.
    const std::optional<CorvanPerson> firstLocked = lockedPerson(*queries, first);
    const std::optional<CorvanPerson> secondLocked = lockedPerson(*queries, second);
    // Binds to one of the two locked copies, since their order follows the IDs and not the roles:
    // with 9 merged into 5 the merged person is the second.
    const std::optional<CorvanPerson> &merged = first == from ? firstLocked : secondLocked;
    // The two presence tests must stand before the comparison, which dereferences the merged copy.
    // The comparison stops the merge when the row has changed since the caller read it, so that
    // nobody merges a chart other than the one on screen.
    if (!firstLocked || !secondLocked || !(*merged == mergedPerson))
        return fail(&transaction);

    // The staff list as it stands inside the transaction.
    const std::optional<QDResultList> staff = run(queries->staffRowsWithPersonID(from));
    // A failed query must not pass for "not a staff member", hence the test before the list is
    // looked at.
    if (!staff)
        return fail(&transaction);
    // Any staff row of the merged person stops the merge. It does not go through fail because it
    // has its own message, but it keeps the same order: roll back, then alert.
    if (!staff->isEmpty()) {
        transaction.rollback();
        alert(strings().executionErrorTitle(), strings().mergingStaffChartIntoAnotherOneNotAllowed(), false);
        return false;
    }

    // Each step's query is built and run only after the step before it has succeeded. A claim that
    // names the merged person as both doctor and patient is therefore read again for the second
    // column, and its guarded update starts from the row the first one wrote.
    if (!repointEverything(*queries, from, to))
        return fail(&transaction);

    // The kept person as the steps left it (its guarantors may now name
    // itself), with the merged person's clinical fields added.
    const std::optional<CorvanPerson> kept = lockedPerson(*queries, to);
    if (!kept)
        return fail(&transaction);
    // The merged copy dates from before the steps, which is no harm here: only the clinical fields
    // are taken from it, and the steps change none of them.
    const CorvanPerson completed = withClinicalFieldsAppended(*kept, *merged);
    // The row is written only when a field has really changed; with nothing to carry over, the
    // update is left out and does not count as a failure.
    if (!(completed == *kept) && !updateRow(*queries, *kept, completed)) {
        qWarning("Corvan Developer Alert: could not update the person row %d with the merged clinical fields",
                 to);
        return fail(&transaction);
    }

    // The merged person as the steps left it: a patient who was their own
    // guarantor now names the kept person.
    const std::optional<CorvanPerson> mergedNow = lockedPerson(*queries, from);
    // The delete stands last among the writes, when the steps have already moved the rows that
    // named this person. A row that cannot be read again counts as a failure just like a failed
    // delete.
    if (!mergedNow || !queries->deleteRowForPerson(*mergedNow)) {
        qWarning("Corvan Developer Alert: could not delete the person row %d", from);
        return fail(&transaction);
    }
    QDError commitError;
    // Until this succeeds nothing of the merge is final, so a failure here is reported as a merge
    // that did not take place.
    if (!transaction.commit(&commitError)) {
        qWarning().noquote() << QStringLiteral(
                                    "Corvan Developer Alert: the chart merge was not committed: %1")
                                    .arg(commitError.description());
        return fail(nullptr);
    }
    return true;
}
