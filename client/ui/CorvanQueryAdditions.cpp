/*
 * Runs queries of CorvanQueries at once and returns their rows or records as typed values. The
 * methods take a query from m_queries and pass it to rowsOf, which executes it and casts the rows;
 * then they return the whole list, the record of the first row, or the best match for a detail
 * type. An empty optional stands for a failed query, and in single-record lookups also for no row
 * or no row ID. The contact methods at the end choose the query by the contact's class and return
 * a null pointer when nothing is found.
 */
#include "ui/CorvanQueryAdditions.h"

#include "access/CorvanInsuranceClaimChargeResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanPriceListResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "access/CorvanReferrerResult.h"
#include "database/QDQuery.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "results/CorvanAppointmentTimestampResult.h"
#include "results/CorvanContactAddressViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactAddressViewDataWithLocationIDResult.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactAddressViewDataWithReferrerIDResult.h"
#include "results/CorvanContactAddressViewDataWithSupplierIDResult.h"
#include "results/CorvanContactEmailViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactEmailViewDataWithLocationIDResult.h"
#include "results/CorvanContactEmailViewDataWithPersonIDResult.h"
#include "results/CorvanContactEmailViewDataWithReferrerIDResult.h"
#include "results/CorvanContactEmailViewDataWithSupplierIDResult.h"
#include "results/CorvanContactMessagingViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactMessagingViewDataWithLocationIDResult.h"
#include "results/CorvanContactMessagingViewDataWithPersonIDResult.h"
#include "results/CorvanContactMessagingViewDataWithReferrerIDResult.h"
#include "results/CorvanContactMessagingViewDataWithSupplierIDResult.h"
#include "results/CorvanContactPhoneViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactPhoneViewDataWithLocationIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithReferrerIDResult.h"
#include "results/CorvanContactPhoneViewDataWithSupplierIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithLocationIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithPersonIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithReferrerIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithSupplierIDResult.h"
#include "results/CorvanPriceListItemSummariesAssociatedResult.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanQuoteChargeRowsResult.h"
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
    // A failed execution gives nullopt, while a query that succeeds without rows gives an empty
    // list. Callers returning lists keep that difference; those returning one record do not.
    const std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(error);
    if (!results)
        return std::nullopt;
    QList<std::shared_ptr<Result>> rows;
    rows.reserve(results->size());
    // The cast is not checked at run time, so Result has to be the class that this query produces
    // for its rows.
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
    // After this a failed query and a missing match look the same to the caller, both being
    // nullopt.
    if (!rows)
        return std::nullopt;
    // These point into the rows, which the caller keeps alive for the whole call; the record found
    // is copied before returning.
    const Record *ofType = nullptr, *first = nullptr;
    // A null candidate is beaten by every record. A record without a row ID counts as the largest
    // qint32 and so gives way to one with a smaller ID. The comparison is strict, so between equal
    // IDs the one met first stays.
    const auto earlier = [](const Record *a, const Record &b) {
        return !a
               || b.rowID.value_or(std::numeric_limits<qint32>::max())
                      < a->rowID.value_or(std::numeric_limits<qint32>::max());
    };
    // One pass tracks both candidates. With the rows (type 2, ID 3), (type 1, ID 9) and (type 1,
    // ID 4), asking for type 1 gives ID 4. Asking for type 5 gives ID 3 with defaultToFirst and
    // nothing without it.
    for (const std::shared_ptr<Result> &row : *rows) {
        const Record &record = (*row).*member;
        if (earlier(first, record))
            first = &record;
        if (record.type == type && earlier(ofType, record))
            ofType = &record;
    }
    // The fallback applies only when no row has the type. With no rows at all first is null too,
    // so the result stays empty.
    if (!ofType && defaultToFirst)
        ofType = first;
    return ofType ? std::optional<Record>(*ofType) : std::nullopt;
}

// The record of the first row a lookup by key gives.
template<class Result>
std::optional<typename Result::Record> recordOf(const std::shared_ptr<QDQuery> &query, QDError *error)
{
    // Further rows are ignored. The emptiness test has to come before first(), which must not be
    // called on an empty list.
    const auto rows = rowsOf<Result>(query, error);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->first()->record();
}

// Bridges the contact kinds: each has its own record class, and the result is handed out as the
// common Base. Base is named by the caller, while Result and Record are deduced from the member
// pointer, so a query passed with the member of another result class compiles but casts its rows
// wrongly in rowsOf.
template<class Base, class Result, class Record>
std::unique_ptr<Base> detailOf(const std::shared_ptr<QDQuery> &query, Record Result::*member, qint32 type,
                               bool defaultToFirst, QDError *error)
{
    const std::optional<Record> found =
        firstOfType(rowsOf<Result>(query, error), member, type, defaultToFirst);
    // The record is copied to the heap and belongs to the caller; it does not depend on the
    // query's rows. No match and a failed query both give null.
    return found ? std::make_unique<Record>(*found) : nullptr;
}

} // namespace

// One detail kind of every contact kind: the query and the result member
// of the contact's own class.
#define CORVAN_CONTACT_DETAIL(Base, Detail)                                                                  \
    if (const auto *person = dynamic_cast<const CorvanPerson *>(&contact))                                   \
        return detailOf<Base>(m_queries.contact##Detail##ViewDataWithPersonID(person->rowID),                \
                              &CorvanContact##Detail##ViewDataWithPersonIDResult::person##Detail, type,      \
                              defaultToFirstIfNoneFound, error);                                             \
    if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))                               \
        return detailOf<Base>(m_queries.contact##Detail##ViewDataWithLocationID(location->rowID),            \
                              &CorvanContact##Detail##ViewDataWithLocationIDResult::location##Detail, type,  \
                              defaultToFirstIfNoneFound, error);                                             \
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))                        \
        return detailOf<Base>(                                                                               \
            m_queries.contact##Detail##ViewDataWithInsuranceCompanyID(company->rowID),                       \
            &CorvanContact##Detail##ViewDataWithInsuranceCompanyIDResult::insuranceCompany##Detail, type,    \
            defaultToFirstIfNoneFound, error);                                                               \
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))                               \
        return detailOf<Base>(m_queries.contact##Detail##ViewDataWithReferrerID(referrer->rowID),            \
                              &CorvanContact##Detail##ViewDataWithReferrerIDResult::referrer##Detail, type,  \
                              defaultToFirstIfNoneFound, error);                                             \
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(&contact))                               \
        return detailOf<Base>(m_queries.contact##Detail##ViewDataWithSupplierID(supplier->rowID),            \
                              &CorvanContact##Detail##ViewDataWithSupplierIDResult::supplier##Detail, type,  \
                              defaultToFirstIfNoneFound, error);                                             \
    return nullptr

// Only a reference is kept, so the CorvanQueries object has to outlive this one.
CorvanQueryAdditions::CorvanQueryAdditions(CorvanQueries &queries)
    : m_queries(queries)
{ }

std::optional<CorvanQueryAdditions::SummarizedAppointmentRows>
CorvanQueryAdditions::summarizedAppointmentRowResultsWithCorvanAppointments(
    const QList<CorvanAppointment> &appointments, QDError *error) const
{
    // Appointments without a row ID are left out: IDs 5, none and 9 ask for 5 and 9. The result
    // can therefore hold fewer rows than there are appointments, and rows should not be matched to
    // them by position.
    QVariantList rowIDs;
    for (const CorvanAppointment &appointment : appointments) {
        if (appointment.rowID)
            rowIDs.append(*appointment.rowID);
    }
    // Nothing to look up is a success with no rows, not a failure, and no query is run.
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
    // Invalid dates are dropped, so one bad entry does not stop the lookup of the others.
    QVariantList days;
    for (const QDate &date : dates) {
        if (date.isValid())
            days.append(date);
    }
    // Unlike the lookup by appointments, missing input gives nullopt here and not an empty list.
    // No query is run and error is not touched, so a caller that reads nullopt as a failure may
    // find no error set.
    if (!staffID || days.isEmpty())
        return std::nullopt;
    return rowsOf<CorvanSummarizedAppointmentRowResult>(
        m_queries.summarizedAppointmentRowWithDates(ArrayAdditions::corvanSQLBracketedStringFromDates(days),
                                                    staffID),
        error);
}

// Returns the location's own record class by value, for callers that have only a location's row
// ID. addressOfType runs the same query for a CorvanLocation but returns the common address class
// on the heap.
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
    // The rows are a temporary that lives until the end of this statement, long enough for
    // firstOfType to copy the record it picks.
    return firstOfType(rowsOf<Result>(m_queries.contactPhoneViewDataWithLocationID(locationRowID), error),
                       &Result::locationPhone, type, defaultToFirstIfNoneFound);
}

// The pattern of the lookups by key down to priceListWithRowID: without a row ID no query is run,
// error stays untouched and the result is nullopt. The same nullopt comes back when the query
// fails or finds no row, so an empty result alone does not prove that the record is gone.
std::optional<CorvanPerson> CorvanQueryAdditions::personRowWithRowID(std::optional<qint32> rowID,
                                                                     QDError *error) const
{
    return rowID ? recordOf<CorvanPersonResult>(m_queries.personWithRowID(rowID, false), error)
                 : std::nullopt;
}

std::optional<CorvanReferrer> CorvanQueryAdditions::referrerRowWithRowID(std::optional<qint32> rowID,
                                                                         QDError *error) const
{
    return rowID ? recordOf<CorvanReferrerResult>(m_queries.referrerWithRowID(rowID, false), error)
                 : std::nullopt;
}

std::optional<CorvanInsuranceCompany>
CorvanQueryAdditions::insuranceCompanyRowWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    return rowID ? recordOf<CorvanInsuranceCompanyResult>(m_queries.insuranceCompanyWithRowID(rowID, false),
                                                          error)
                 : std::nullopt;
}

std::optional<CorvanInsuranceClaim> CorvanQueryAdditions::insuranceClaimWithRowID(std::optional<qint32> rowID,
                                                                                  QDError *error) const
{
    // The test of rowID comes first because the conditional operator evaluates only the branch it
    // takes; without an ID the query is not even built.
    return rowID
               ? recordOf<CorvanInsuranceClaimResult>(m_queries.insuranceClaimWithRowID(rowID, false), error)
               : std::nullopt;
}

std::optional<CorvanInsurancePolicy>
CorvanQueryAdditions::insurancePolicyWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    return rowID ? recordOf<CorvanInsurancePolicyResult>(m_queries.insurancePolicyWithRowID(rowID, false),
                                                         error)
                 : std::nullopt;
}

std::optional<CorvanPatientTransaction>
CorvanQueryAdditions::patientTransactionWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    return rowID ? recordOf<CorvanPatientTransactionResult>(
               m_queries.patientTransactionWithRowID(rowID, false), error)
                 : std::nullopt;
}

std::optional<CorvanProduct> CorvanQueryAdditions::productWithRowID(std::optional<qint32> rowID,
                                                                    QDError *error) const
{
    return rowID ? recordOf<CorvanProductResult>(m_queries.productWithRowID(rowID, false), error)
                 : std::nullopt;
}

std::optional<CorvanQuote> CorvanQueryAdditions::quoteWithRowID(std::optional<qint32> rowID,
                                                                QDError *error) const
{
    // The record type comes from the Record alias of the result class, so each lookup has to name
    // the result class that belongs to its query and whose Record converts to the return type.
    return rowID ? recordOf<CorvanQuoteResult>(m_queries.quoteWithRowID(rowID, false), error) : std::nullopt;
}

std::optional<CorvanPriceList> CorvanQueryAdditions::priceListWithRowID(std::optional<qint32> rowID,
                                                                        QDError *error) const
{
    return rowID ? recordOf<CorvanPriceListResult>(m_queries.priceListWithRowID(rowID, false), error)
                 : std::nullopt;
}

// Returns the whole result row and not a record taken from it, so it goes through rowsOf itself
// and repeats the tests that recordOf makes for the others.
std::optional<CorvanAppointmentTimestampResult>
CorvanQueryAdditions::appointmentTimestampResultWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    if (!rowID)
        return std::nullopt;
    const auto rows =
        rowsOf<CorvanAppointmentTimestampResult>(m_queries.appointmentTimestampWithRowID(rowID), error);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    // Copied out of the shared row, so the value stays valid when the list of rows is released on
    // return.
    return *rows->first();
}

// A missing quoteID is not caught here as in the lookups by row ID, but passed on to the query. A
// quote without charges gives an empty list, and nullopt is left to mean a failed query.
std::optional<QList<CorvanQuoteCharge>>
CorvanQueryAdditions::corvanQuoteChargeRowsWithQuoteID(std::optional<qint32> quoteID, QDError *error) const
{
    const auto rows =
        rowsOf<CorvanQuoteChargeRowsResult>(m_queries.quoteChargeRowsWithQuoteID(quoteID), error);
    if (!rows)
        return std::nullopt;
    QList<CorvanQuoteCharge> charges;
    // Keeps the order in which the query returned the rows; nothing is sorted here.
    for (const auto &row : *rows)
        charges.append(row->quoteCharge);
    return charges;
}

std::optional<QList<CorvanInsuranceClaimCharge>>
CorvanQueryAdditions::corvanInsuranceClaimChargesWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                                         QDError *error) const
{
    // The claim's ID is passed on as it is, also when it is missing, so nullopt comes only from a
    // failed query.
    const auto rows = rowsOf<CorvanInsuranceClaimChargeResult>(
        m_queries.insuranceClaimChargesWithInsuranceClaimID(claimID), error);
    if (!rows)
        return std::nullopt;
    QList<CorvanInsuranceClaimCharge> charges;
    for (const auto &row : *rows) {
        // A row without a record is skipped, since dereferencing its empty value would be
        // undefined. Three rows of which one has no record give two charges, so the list's size is
        // not the number of rows.
        if (row->record())
            charges.append(*row->record());
    }
    return charges;
}

std::optional<QList<std::shared_ptr<CorvanPriceListItemTableViewDataResult>>>
CorvanQueryAdditions::corvanPriceListItemTableViewDataResultsWithPriceListID(
    std::optional<qint32> priceListID, QDError *error) const
{
    // The rows are returned as they are, shared and not copied: a change made through one of the
    // pointers is seen by every holder of that row. Nullopt means a failed query, an empty list
    // one without rows.
    return rowsOf<CorvanPriceListItemTableViewDataResult>(
        m_queries.priceListItemTableViewDataWithPriceListID(priceListID), error);
}

std::optional<QList<std::shared_ptr<CorvanPriceListItemSummariesAssociatedResult>>>
CorvanQueryAdditions::corvanPriceListItemSummariesAssociatedResultsWithPriceListPackageID(
    std::optional<qint32> packageID, QDError *error) const
{
    // Differs from the price list lookup above in its key, a package's ID, and in its row class,
    // which has to match the query because rowsOf does not check it.
    return rowsOf<CorvanPriceListItemSummariesAssociatedResult>(
        m_queries.priceListItemSummariesAssociatedWithPriceListPackageID(packageID), error);
}

std::unique_ptr<CorvanAddress> CorvanQueryAdditions::addressOfType(qint32 type, const CorvanContact &contact,
                                                                   bool defaultToFirstIfNoneFound,
                                                                   QDError *error) const
{
    // The macro writes the whole body, including its returns. For Address and a CorvanPerson it
    // calls contactAddressViewDataWithPersonID and reads the member personAddress. It uses the
    // parameters contact, type, defaultToFirstIfNoneFound and error by name, so renaming one here
    // breaks the expansion. A new contact class needs a branch in the macro, and with it a query
    // and a result class for each of the five detail kinds.
    CORVAN_CONTACT_DETAIL(CorvanAddress, Address);
}

std::unique_ptr<CorvanEmail> CorvanQueryAdditions::emailOfType(qint32 type, const CorvanContact &contact,
                                                               bool defaultToFirstIfNoneFound,
                                                               QDError *error) const
{
    // The contact's class is found with dynamic_cast, so the caller may pass any CorvanContact.
    // One that matches none of the five classes gives null without running a query or touching
    // error, just like a contact that has no e-mail.
    CORVAN_CONTACT_DETAIL(CorvanEmail, Email);
}

std::unique_ptr<CorvanMessaging> CorvanQueryAdditions::messagingOfType(qint32 type,
                                                                       const CorvanContact &contact,
                                                                       bool defaultToFirstIfNoneFound,
                                                                       QDError *error) const
{
    // The type is compared only with records of this detail kind, and the fallback too stays
    // within the messaging entries of this one contact.
    CORVAN_CONTACT_DETAIL(CorvanMessaging, Messaging);
}

std::unique_ptr<CorvanPhone> CorvanQueryAdditions::phoneOfType(qint32 type, const CorvanContact &contact,
                                                               bool defaultToFirstIfNoneFound,
                                                               QDError *error) const
{
    // For a CorvanLocation this picks the same record as locationPhoneOfType with the same type
    // and fallback, but returns it as a CorvanPhone that the caller owns.
    CORVAN_CONTACT_DETAIL(CorvanPhone, Phone);
}

std::unique_ptr<CorvanWebsite> CorvanQueryAdditions::websiteOfType(qint32 type, const CorvanContact &contact,
                                                                   bool defaultToFirstIfNoneFound,
                                                                   QDError *error) const
{
    // With the fallback asked for, the result may be of another type than requested, so a caller
    // that depends on the type has to check it in the record returned.
    CORVAN_CONTACT_DETAIL(CorvanWebsite, Website);
}
