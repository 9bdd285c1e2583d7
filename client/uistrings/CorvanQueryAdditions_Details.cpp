// The contact details by their owner's row ID, and the two operations that
// adjust what is about to be written: the schedule columns open on a date
// and the label of a new office file node.

#include "uistrings/CorvanQueryAdditions.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanScheduleColumnDateResult.h"
#include "access/CorvanScheduleColumnResult.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"
#include "database/QDTransactionScope.h"
#include "results/CorvanContactAddressViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactAddressViewDataWithLocationIDResult.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactEmailViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactEmailViewDataWithLocationIDResult.h"
#include "results/CorvanContactEmailViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactPhoneViewDataWithLocationIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "support/QDError.h"
#include "support/TypeOid.h"
#include "uistrings/CorvanQueryAdditionsRows.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>

#include <libpq-fe.h>

using namespace CorvanQueryAdditionsRows;

namespace {

// Reads phones, addresses and emails for a person, location or insurance company, and prepares two
// kinds of write. A detail list runs one query by owner row ID, takes the stored record out of
// each joined row and sorts by row ID; the pickers search such a list for a type, so "first" means
// lowest row ID. Opening or closing a schedule column works in one transaction: date lock, then
// reads, then writes, then commit. The label adjustment reads the folder's children and changes
// only the node passed in. This string is the error domain used when a column is changed off the
// main session.
const QString additionsDomain = QStringLiteral("CorvanQueryAdditions");

// Copies the record that member points at out of each row, leaves out rows where that record has
// no row ID, then sorts. Row IDs 7, 3, 5 come back as 3, 5, 7. A missing result stays nullopt and
// is not turned into an empty list.
template<class Result, class Record>
std::optional<QList<Record>> detailsInEntryOrder(const std::optional<QDResultList> &results,
                                                 Record Result::*member)
{
    auto records = membersOf(results, member);
    if (records)
        sortByRowID(*records);
    return records;
}

// Takes the date's lock for the rest of the transaction: a second
// workstation writing the same date waits here until the first commits.
bool lockScheduleColumnDate(QDSession *session, const QDate &date, QDError *error)
{
    // The two-key form of the lock takes two 32-bit integers: a fixed number that keeps these
    // locks apart from other uses, and the date's Julian day. 1 January 2000 is day 2451545, so
    // the cast to qint32 has ample room. PostgreSQL frees the lock itself when the transaction
    // ends, so there is no unlock call.
    QDSession_Result result = session->executeQuerySQL(
        QStringLiteral("SELECT pg_advisory_xact_lock($1, $2)"),
        QList<QDSession_ParamObjectValue> {
            QDSession_ParamObjectValue(CorvanQueryAdditions::ScheduleColumnDateLockSpace, TypeOid::Int4),
            QDSession_ParamObjectValue(qint32(date.toJulianDay()), TypeOid::Int4)});
    // The status has to be read before the result is cleared on the next step.
    const bool locked = result.resultStatus() == PGRES_TUPLES_OK;
    result.clearPgResult();
    if (!locked)
        QDError::fail(error, QStringLiteral("QDSession"), 1,
                      QStringLiteral("The database did not run the query."));
    return locked;
}

} // namespace

// nullopt means there was no owner ID or no answer from the query; a person without phones gives
// an empty list. With a missing ID the error is left as the caller passed it.
std::optional<QList<CorvanPersonPhone>>
CorvanQueryAdditions::corvanPersonPhonesWithPersonRowID(std::optional<qint32> personID, QDError *error) const
{
    if (!personID)
        return std::nullopt;
    // The member pointer decides both the record type of the list and which part of the joined row
    // is copied.
    return detailsInEntryOrder(run(m_queries.contactPhoneViewDataWithPersonID(personID), error),
                               &CorvanContactPhoneViewDataWithPersonIDResult::personPhone);
}

std::optional<QList<CorvanPersonAddress>>
CorvanQueryAdditions::corvanPersonAddressesWithPersonRowID(std::optional<qint32> personID,
                                                           QDError *error) const
{
    if (!personID)
        return std::nullopt;
    return detailsInEntryOrder(run(m_queries.contactAddressViewDataWithPersonID(personID), error),
                               &CorvanContactAddressViewDataWithPersonIDResult::personAddress);
}

std::optional<QList<CorvanLocationPhone>>
CorvanQueryAdditions::corvanLocationPhonesWithLocationRowID(std::optional<qint32> locationID,
                                                            QDError *error) const
{
    if (!locationID)
        return std::nullopt;
    // The query's result class and the class of the member pointer must belong together, because
    // the rows are cast to that class without a runtime check.
    return detailsInEntryOrder(run(m_queries.contactPhoneViewDataWithLocationID(locationID), error),
                               &CorvanContactPhoneViewDataWithLocationIDResult::locationPhone);
}

std::optional<QList<CorvanLocationAddress>>
CorvanQueryAdditions::corvanLocationAddressesWithLocationRowID(std::optional<qint32> locationID,
                                                               QDError *error) const
{
    if (!locationID)
        return std::nullopt;
    return detailsInEntryOrder(run(m_queries.contactAddressViewDataWithLocationID(locationID), error),
                               &CorvanContactAddressViewDataWithLocationIDResult::locationAddress);
}

std::optional<QList<CorvanLocationEmail>>
CorvanQueryAdditions::corvanLocationEmailsWithLocationRowID(std::optional<qint32> locationID,
                                                            QDError *error) const
{
    if (!locationID)
        return std::nullopt;
    return detailsInEntryOrder(run(m_queries.contactEmailViewDataWithLocationID(locationID), error),
                               &CorvanContactEmailViewDataWithLocationIDResult::locationEmail);
}

std::optional<QList<CorvanInsuranceCompanyPhone>>
CorvanQueryAdditions::corvanInsuranceCompanyPhonesWithInsuranceCompanyRowID(std::optional<qint32> companyID,
                                                                            QDError *error) const
{
    if (!companyID)
        return std::nullopt;
    return detailsInEntryOrder(
        run(m_queries.contactPhoneViewDataWithInsuranceCompanyID(companyID), error),
        &CorvanContactPhoneViewDataWithInsuranceCompanyIDResult::insuranceCompanyPhone);
}

std::optional<QList<CorvanInsuranceCompanyAddress>>
CorvanQueryAdditions::corvanInsuranceCompanyAddressesWithInsuranceCompanyRowID(
    std::optional<qint32> companyID, QDError *error) const
{
    if (!companyID)
        return std::nullopt;
    return detailsInEntryOrder(
        run(m_queries.contactAddressViewDataWithInsuranceCompanyID(companyID), error),
        &CorvanContactAddressViewDataWithInsuranceCompanyIDResult::insuranceCompanyAddress);
}

std::optional<QList<CorvanInsuranceCompanyEmail>>
CorvanQueryAdditions::corvanInsuranceCompanyEmailsWithInsuranceCompanyRowID(std::optional<qint32> companyID,
                                                                            QDError *error) const
{
    if (!companyID)
        return std::nullopt;
    return detailsInEntryOrder(
        run(m_queries.contactEmailViewDataWithInsuranceCompanyID(companyID), error),
        &CorvanContactEmailViewDataWithInsuranceCompanyIDResult::insuranceCompanyEmail);
}

// Takes the first phone whose type matches, reading a phone without a type as type 0. With types
// (none), 2, 1 in row ID order, asking for 0 gives the first, 1 gives the third, and 5 gives the
// first only if defaultToFirstIfNoneFound is set.
std::optional<CorvanPersonPhone> CorvanQueryAdditions::personPhoneOfType(qint64 type,
                                                                         std::optional<qint32> personID,
                                                                         bool defaultToFirstIfNoneFound,
                                                                         QDError *error) const
{
    // A missing personID needs no check here: the list is then nullopt, and the picker passes that
    // on.
    return pickOfType(corvanPersonPhonesWithPersonRowID(personID, error), type, defaultToFirstIfNoneFound,
                      true);
}

std::optional<CorvanPersonAddress> CorvanQueryAdditions::personAddressOfType(qint64 type,
                                                                             std::optional<qint32> personID,
                                                                             bool defaultToFirstIfNoneFound,
                                                                             QDError *error) const
{
    return pickOfType(corvanPersonAddressesWithPersonRowID(personID, error), type, defaultToFirstIfNoneFound,
                      true);
}

std::optional<CorvanPersonEmail> CorvanQueryAdditions::personEmailOfType(qint64 type,
                                                                         std::optional<qint32> personID,
                                                                         bool defaultToFirstIfNoneFound,
                                                                         QDError *error) const
{
    // Unlike the other pickers, this one runs its query directly, so it has to check the owner ID
    // itself.
    if (!personID)
        return std::nullopt;
    return pickOfType(detailsInEntryOrder(run(m_queries.contactEmailViewDataWithPersonID(personID), error),
                                          &CorvanContactEmailViewDataWithPersonIDResult::personEmail),
                      type, defaultToFirstIfNoneFound, true);
}

std::optional<CorvanLocationEmail> CorvanQueryAdditions::locationEmailOfType(qint64 type,
                                                                             std::optional<qint32> locationID,
                                                                             bool defaultToFirstIfNoneFound,
                                                                             QDError *error) const
{
    // If two emails share the type, the one with the lower row ID is returned, since the list
    // arrives sorted.
    return pickOfType(corvanLocationEmailsWithLocationRowID(locationID, error), type,
                      defaultToFirstIfNoneFound, true);
}

std::optional<CorvanInsuranceCompanyPhone>
CorvanQueryAdditions::insuranceCompanyPhoneOfType(qint64 type, std::optional<qint32> companyID,
                                                  bool defaultToFirstIfNoneFound, QDError *error) const
{
    return pickOfType(corvanInsuranceCompanyPhonesWithInsuranceCompanyRowID(companyID, error), type,
                      defaultToFirstIfNoneFound, true);
}

std::optional<CorvanInsuranceCompanyAddress>
CorvanQueryAdditions::insuranceCompanyAddressOfType(qint64 type, std::optional<qint32> companyID,
                                                    bool defaultToFirstIfNoneFound, QDError *error) const
{
    // The fallback to the first address needs a non-empty list; a company without addresses gives
    // nullopt even when the fallback is asked for.
    return pickOfType(corvanInsuranceCompanyAddressesWithInsuranceCompanyRowID(companyID, error), type,
                      defaultToFirstIfNoneFound, true);
}

std::optional<CorvanInsuranceCompanyEmail>
CorvanQueryAdditions::insuranceCompanyEmailOfType(qint64 type, std::optional<qint32> companyID,
                                                  bool defaultToFirstIfNoneFound, QDError *error) const
{
    return pickOfType(corvanInsuranceCompanyEmailsWithInsuranceCompanyRowID(companyID, error), type,
                      defaultToFirstIfNoneFound, true);
}

// Opens or closes one column on one date. The date's rows list its open columns, and no rows at
// all means every column is open. With columns 1, 2, 3 and no rows, closing 2 writes rows for 1
// and 3; opening 2 again deletes both. Returns true only after a commit, also when nothing had to
// change.
bool CorvanQueryAdditions::setScheduleColumn(const CorvanScheduleColumn &scheduleColumn, bool enabled,
                                             std::optional<QDate> date, QDError *error) const
{
    // Clears an earlier failure, so that a false from the argument check below leaves an empty
    // error.
    if (error)
        *error = QDError();
    // The date must be valid because its day number becomes the lock key.
    if (!date || !date->isValid() || !scheduleColumn.rowID)
        return false;
    QDSession *session = m_queries.session();
    if (!onMainThread() || !session)
        return QDError::fail(error, additionsDomain, 1,
                             QStringLiteral("Schedule columns are opened on the main session only."));

    // The reads below run inside the transaction, on its session, after the
    // lock: what they see is what the writes change.
    QDTransactionScope scope(m_queries);
    if (!scope.isActive())
        return QDError::fail(error, scope.beginError());
    // The lock comes before the first read. Two workstations that both read first could each
    // decide from rows the other is about to change.
    if (!lockScheduleColumnDate(session, *date, error))
        return false;
    // Executes on the session that holds the transaction and the lock.
    const auto inTransaction = [&](const std::shared_ptr<QDQuery> &query) {
        return query->executeWithSession(session, error);
    };
    auto rows = recordsOf<CorvanScheduleColumnDateResult>(
        inTransaction(m_queries.scheduleColumnDateRowsWithDate(date)));
    // A failed read must not pass for an empty list, which would mean that every column is open.
    if (!rows)
        return false;
    // A set of column IDs, so two rows for the same column count once in the size check further
    // down.
    QSet<qint32> listed;
    for (const CorvanScheduleColumnDate &row : *rows) {
        if (row.scheduleColumnID)
            listed.insert(*row.scheduleColumnID);
    }
    const qint32 columnID = *scheduleColumn.rowID;
    // Builds a new row for this date without a row ID of its own.
    const auto rowFor = [&](qint32 id) {
        CorvanScheduleColumnDate row;
        row.scheduleColumnID = id;
        row.date = date;
        return row;
    };

    if (enabled) {
        // No rows: every column is open. A listed column is open.
        if (rows->isEmpty() || listed.contains(columnID))
            return scope.commit(error);
        const auto columns =
            recordsOf<CorvanScheduleColumnResult>(inTransaction(m_queries.allScheduleColumnRows()));
        // Without any known column the loop below would find nothing closed and the date's rows
        // would be deleted.
        if (!columns || columns->isEmpty())
            return false;
        bool everyColumnOpen = true;
        for (const CorvanScheduleColumn &column : *columns) {
            // The column being opened is skipped since it has no row yet. With columns 1 to 4 and
            // rows for 1 and 2, opening 3 still finds 4 closed, so a row for 3 is inserted.
            if (column.rowID && *column.rowID != columnID && !listed.contains(*column.rowID))
                everyColumnOpen = false;
        }
        if (everyColumnOpen) {
            // This column was the only one closed: the date goes back to
            // having no rows, which opens every column.
            for (const CorvanScheduleColumnDate &row : *rows) {
                if (!m_queries.deleteRowForScheduleColumnDate(row, error))
                    return false;
            }
        } else if (!m_queries.insertRowForScheduleColumnDate(rowFor(columnID), error)) {
            return false;
        }
        return scope.commit(error);
    }

    // Closing: the date must list every column but this one. A date whose
    // columns would all be closed cannot be written (no rows opens them all).
    if (rows->isEmpty()) {
        // No rows means all are open now, so closing one requires writing out all the others.
        const auto columns =
            recordsOf<CorvanScheduleColumnResult>(inTransaction(m_queries.allScheduleColumnRows()));
        if (!columns)
            return false;
        // Stays false when the column to close is the only one; then nothing was inserted and the
        // call returns false without a commit.
        bool anyOther = false;
        for (const CorvanScheduleColumn &column : *columns) {
            if (!column.rowID || *column.rowID == columnID)
                continue;
            anyOther = true;
            if (!m_queries.insertRowForScheduleColumnDate(rowFor(*column.rowID), error))
                return false;
        }
        return anyOther && scope.commit(error);
    }
    // The date has rows but none for this column, so it is already closed.
    if (!listed.contains(columnID))
        return scope.commit(error);
    // This column is the only one listed. Deleting its rows would leave the date without rows and
    // so open every column.
    if (listed.size() == 1)
        return false;
    // Runs through all rows without stopping at the first match, so duplicate rows for the column
    // go too.
    for (const CorvanScheduleColumnDate &row : *rows) {
        if (row.scheduleColumnID == columnID && !m_queries.deleteRowForScheduleColumnDate(row, error))
            return false;
    }
    return scope.commit(error);
}

// Makes the proposed label unique among the children of its parent. "Scan" beside "Scan" and
// "Scan-1" becomes "Scan-2". On false the node's label is unchanged. Nothing is written or locked
// here, so the answer holds for the children as they were read.
bool CorvanQueryAdditions::adjustLabelForProposedOfficeFileNode(CorvanOfficeFileNode &node,
                                                                QDError *error) const
{
    if (error)
        *error = QDError();
    if (!node.label)
        return false;
    // The suffix is always added to this copy of the proposed label, which gives "Scan-2" and not
    // "Scan-1-2".
    const QString label = *node.label;
    const auto clashes = [&](const QList<CorvanOfficeFileNode> &siblings, const QString &candidate) {
        for (const CorvanOfficeFileNode &sibling : siblings) {
            // A node that is already stored appears among its own siblings and must not clash with
            // itself. A new node has no row ID, so it is compared with all of them.
            if (node.rowID && sibling.rowID == node.rowID)
                continue;
            // The comparison is case-sensitive, and a sibling without a label matches no
            // candidate.
            if (sibling.label == candidate)
                return true;
        }
        return false;
    };

    // A node at the top of the tree keeps its proposed label: only the
    // children of one folder are told apart.
    if (!node.parentNodeID)
        return true;
    // Every child of the parent at once, then numbers until none of them
    // carries the candidate, whichever order the numbered ones came in.
    const auto siblings = officeFileNodesWithParentNodeID(node.parentNodeID, error);
    if (!siblings)
        return false;
    QString candidate = label;
    // Ends after at most one more try than there are siblings, because each number gives a
    // different candidate.
    for (qint64 n = 1; clashes(*siblings, candidate); ++n)
        candidate = label + QLatin1Char('-') + QString::number(n);
    node.label = candidate;
    return true;
}
