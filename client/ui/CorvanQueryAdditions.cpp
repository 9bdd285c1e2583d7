#include "ui/CorvanQueryAdditions.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationPhone.h"
#include "results/CorvanContactAddressViewDataWithLocationIDResult.h"
#include "results/CorvanContactPhoneViewDataWithLocationIDResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "support/ArrayAdditions.h"
#include "support/QDError.h"

#include <QVariantList>

#include <limits>

namespace {

// The rows of a query run at once, as their class.
template<class Result>
std::optional<QList<std::shared_ptr<Result>>> rowsOf(const std::shared_ptr<QDQuery> &query, QDError *error)
{
    const std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(error);
    if (!results)
        return std::nullopt;
    QList<std::shared_ptr<Result>> rows;
    rows.reserve(results->size());
    for (const std::shared_ptr<QDResult> &result : *results)
        rows.append(std::static_pointer_cast<Result>(result));
    return rows;
}

// Of a location's details (addresses or phones), the first of the type by
// row ID, else the first of all when asked. The queries give no order, so
// "first" is the one entered first.
template<class Result, class Record>
std::optional<Record> firstOfType(const std::optional<QList<std::shared_ptr<Result>>> &rows,
                                  Record Result::*member, qint32 type, bool defaultToFirst)
{
    if (!rows)
        return std::nullopt;
    const Record *ofType = nullptr, *first = nullptr;
    const auto earlier = [](const Record *a, const Record &b) {
        return !a
               || b.rowID.value_or(std::numeric_limits<qint32>::max())
                      < a->rowID.value_or(std::numeric_limits<qint32>::max());
    };
    for (const std::shared_ptr<Result> &row : *rows) {
        const Record &record = (*row).*member;
        if (earlier(first, record))
            first = &record;
        if (record.type == type && earlier(ofType, record))
            ofType = &record;
    }
    if (!ofType && defaultToFirst)
        ofType = first;
    return ofType ? std::optional<Record>(*ofType) : std::nullopt;
}

} // namespace

CorvanQueryAdditions::CorvanQueryAdditions(CorvanQueries &queries)
    : m_queries(queries)
{ }

std::optional<CorvanQueryAdditions::SummarizedAppointmentRows>
CorvanQueryAdditions::summarizedAppointmentRowResultsWithCorvanAppointments(
    const QList<CorvanAppointment> &appointments, QDError *error) const
{
    QVariantList rowIDs;
    for (const CorvanAppointment &appointment : appointments) {
        if (appointment.rowID)
            rowIDs.append(*appointment.rowID);
    }
    if (rowIDs.isEmpty())
        return SummarizedAppointmentRows();
    return rowsOf<CorvanSummarizedAppointmentRowResult>(
        m_queries.summarizedAppointmentRowWithAppointmentRowIDs(
            ArrayAdditions::corvanSQLBracketedStringFromNumbers(rowIDs)),
        error);
}

std::optional<CorvanQueryAdditions::SummarizedAppointmentRows>
CorvanQueryAdditions::summarizedAppointmentRowResultsWithDates(const QList<QDate> &dates,
                                                               std::optional<qint32> staffID,
                                                               QDError *error) const
{
    QVariantList days;
    for (const QDate &date : dates) {
        if (date.isValid())
            days.append(date);
    }
    if (!staffID || days.isEmpty())
        return std::nullopt;
    return rowsOf<CorvanSummarizedAppointmentRowResult>(
        m_queries.summarizedAppointmentRowWithDates(ArrayAdditions::corvanSQLBracketedStringFromDates(days),
                                                    staffID),
        error);
}

std::optional<CorvanLocationAddress>
CorvanQueryAdditions::locationAddressOfType(qint32 type, qint32 locationRowID, bool defaultToFirstIfNoneFound,
                                            QDError *error) const
{
    using Result = CorvanContactAddressViewDataWithLocationIDResult;
    return firstOfType(rowsOf<Result>(m_queries.contactAddressViewDataWithLocationID(locationRowID), error),
                       &Result::locationAddress, type, defaultToFirstIfNoneFound);
}

std::optional<CorvanLocationPhone> CorvanQueryAdditions::locationPhoneOfType(qint32 type,
                                                                             qint32 locationRowID,
                                                                             bool defaultToFirstIfNoneFound,
                                                                             QDError *error) const
{
    using Result = CorvanContactPhoneViewDataWithLocationIDResult;
    return firstOfType(rowsOf<Result>(m_queries.contactPhoneViewDataWithLocationID(locationRowID), error),
                       &Result::locationPhone, type, defaultToFirstIfNoneFound);
}
