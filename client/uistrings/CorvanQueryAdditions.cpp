/*
 * Runs database lookups and turns their rows into typed records, lists and contact details. A
 * query object from m_queries goes through run(), which executes it and fills the caller's error,
 * and the result list then goes through row helpers that pick out records or members. Contact
 * lookups choose their query by the contact's dynamic type, and the of-type methods build on them
 * by picking one detail from the fetched list. An empty result can mean a missing key as well as a
 * failure, so the error has to be read beside it; runFetchError turns that error into an alert.
 */
#include "uistrings/CorvanQueryAdditions.h"

#include "access/CorvanInsuranceClaimChargeResult.h"
#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanPatientTransactionResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanPriceListResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanSupplierResult.h"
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
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanQueryAdditionsRows.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QVariantList>

#include <libpq-fe.h>

using namespace CorvanQueryAdditionsRows;

namespace {

// failureOnConnection writes this key into an error's user info and fetchFailureOfError reads it
// back, so the mark travels with the error to whoever shows the alert.
const QString connectionLostKey = QStringLiteral("connectionLost");

// The record of the first row a lookup by key gives.
template<class Result>
std::optional<typename Result::Record> recordOf(const std::optional<QDResultList> &results)
{
    return firstOf(recordsOf<Result>(results));
}

// Takes the chosen member out of the result rows, sorts the records by row ID and boxes a copy of
// each as its base class. Callers name only Base; Result and Record are deduced from the member
// pointer, and Record has to derive from Base.
template<class Base, class Result, class Record>
std::optional<CorvanQueryAdditions::Details<Base>> detailsOf(const std::optional<QDResultList> &results,
                                                             Record Result::*member)
{
    auto records = membersOf(results, member);
    if (!records)
        return std::nullopt;
    // The sort gives the "first" detail that pickDetail falls back on a fixed meaning, whatever
    // order the rows arrived in.
    sortByRowID(*records);
    CorvanQueryAdditions::Details<Base> details;
    details.reserve(records->size());
    for (const Record &record : *records)
        details.push_back(std::make_unique<Record>(record));
    return details;
}

// Through the contact record a detail without a type never matches.
template<class Base>
std::unique_ptr<Base> pickDetail(const std::optional<CorvanQueryAdditions::Details<Base>> &details,
                                 qint32 type, bool defaultToFirst)
{
    // A failed fetch and a contact without details both end as null here; only the error filled by
    // the fetch tells them apart. The emptiness test also guards front() below.
    if (!details || details->empty())
        return nullptr;
    // The earliest match in row ID order wins. With types 3, 1, 1 in the list, asking for 1 gives
    // the second detail; asking for 5 gives the first one if defaultToFirst is set and null if
    // not.
    for (const std::unique_ptr<Base> &detail : *details) {
        // The list owns its details and is a temporary in the callers, gone once their return
        // statement ends, so a copy is handed out instead of a pointer into it.
        if (detail->type == type)
            return detail->copy();
    }
    return defaultToFirst ? details->front()->copy() : nullptr;
}

// Only writes to the log. The callers then return an empty result and leave the caller's error as
// it was, so nothing but this message shows that the contact's class was not covered.
void logUnknownContact()
{
    qWarning("Error: can't find the contact rowID for a record that is no contact");
}

} // namespace

// One detail kind of every contact kind: the query and the result member
// of the contact's own class. A contact without a row ID has none.
#define CORVAN_CONTACT_DETAILS(Base, Detail)                                                                 \
    if (const auto *person = dynamic_cast<const CorvanPerson *>(&contact))                                   \
        return person->rowID ? detailsOf<Base>(                                                              \
                   run(m_queries.contact##Detail##ViewDataWithPersonID(person->rowID), error),               \
                   &CorvanContact##Detail##ViewDataWithPersonIDResult::person##Detail)                       \
                             : std::nullopt;                                                                 \
    if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))                               \
        return location->rowID ? detailsOf<Base>(                                                            \
                   run(m_queries.contact##Detail##ViewDataWithLocationID(location->rowID), error),           \
                   &CorvanContact##Detail##ViewDataWithLocationIDResult::location##Detail)                   \
                               : std::nullopt;                                                               \
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))                        \
        return company->rowID ? detailsOf<Base>(                                                             \
                   run(m_queries.contact##Detail##ViewDataWithInsuranceCompanyID(company->rowID), error),    \
                   &CorvanContact##Detail##ViewDataWithInsuranceCompanyIDResult::insuranceCompany##Detail)   \
                              : std::nullopt;                                                                \
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))                               \
        return referrer->rowID ? detailsOf<Base>(                                                            \
                   run(m_queries.contact##Detail##ViewDataWithReferrerID(referrer->rowID), error),           \
                   &CorvanContact##Detail##ViewDataWithReferrerIDResult::referrer##Detail)                   \
                               : std::nullopt;                                                               \
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(&contact))                               \
        return supplier->rowID ? detailsOf<Base>(                                                            \
                   run(m_queries.contact##Detail##ViewDataWithSupplierID(supplier->rowID), error),           \
                   &CorvanContact##Detail##ViewDataWithSupplierIDResult::supplier##Detail)                   \
                               : std::nullopt;                                                               \
    logUnknownContact();                                                                                     \
    return std::nullopt

CorvanQueryAdditions::CorvanQueryAdditions(CorvanQueries &queries)
    : m_queries(queries)
{ }

// Executes the query and gives its result list, or nothing on failure. Without a query it returns
// before touching the error, so an old value in *error would survive; once a query has run, *error
// is overwritten on success too.
std::optional<QDResultList> CorvanQueryAdditions::run(const std::shared_ptr<QDQuery> &query,
                                                      QDError *error) const
{
    if (!query)
        return std::nullopt;
    // The failure is collected locally because error may be null, and because it may still have to
    // be marked as a lost connection before the caller sees it.
    QDError failure;
    std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(&failure);
    if (error)
        *error = results ? failure : failureOnConnection(failure, m_queries);
    return results;
}

// Keeps domain, code and description and adds the connectionLost mark when the session's
// connection is no longer up. The thread test stands before the session is asked for: off the main
// thread the connection is not looked at and the failure comes back unchanged. PQstatus does not
// contact the server; it reports the state libpq has already noticed, which is why it is read
// right after the failed statement.
QDError CorvanQueryAdditions::failureOnConnection(const QDError &failure, CorvanQueries &queries)
{
    // A statement that failed because the connection broke under it is a
    // missing connection, not a refused statement.
    if (failure.domain() == QLatin1String("QDSession") && onMainThread() && queries.session()
        && PQstatus(queries.session()->connection()) != CONNECTION_OK)
        return QDError(failure.domain(), failure.code(), failure.description(), {{connectionLostKey, true}});
    return failure;
}

// Sorts an error into none, missing connection or failed statement. The mark set by
// failureOnConnection outweighs the domain, so a QDSession error counts as a missing connection
// once it carries it.
CorvanQueryAdditions::FetchFailure CorvanQueryAdditions::fetchFailureOfError(const QDError &error)
{
    if (error.isNull())
        return FetchFailure::None;
    // An error without the mark yields an invalid QVariant here, which reads as false, so unmarked
    // errors fall through to StatementFailed.
    if ((error.domain() == QLatin1String("QDQuery") && error.code() == 1)
        || error.userInfo().value(connectionLostKey).toBool())
        return FetchFailure::ConnectionMissing;
    return FetchFailure::StatementFailed;
}

void CorvanQueryAdditions::runNoConnectionError(AlertPresenter &presenter)
{
    const LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    presenter.runModal(
        {strings->textForKey(QStringLiteral("executionErrorTitle")),
         strings->textForKey(QStringLiteral("commandCouldNotBeCompletedBecauseOfNoConnection")),
         {},
         AlertPresenter::Style::Warning});
}

void CorvanQueryAdditions::runFetchError(const QDError &error, AlertPresenter &presenter)
{
    // A null error takes this branch too, because None differs from StatementFailed. Call this
    // only after a fetch has failed: a lookup that ended before running anything leaves a fresh
    // error null and would be shown as a missing connection.
    if (fetchFailureOfError(error) != FetchFailure::StatementFailed) {
        runNoConnectionError(presenter);
        return;
    }
    const LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    presenter.runModal({strings->textForKey(QStringLiteral("executionErrorTitle")),
                        strings->textForKey(QStringLiteral("commandExecutionCouldNotBeCompleted")),
                        {},
                        AlertPresenter::Style::Warning});
}

// Combines the appointment's day with its start, which is counted in minutes from midnight.
// Without a valid day or a start there is no timestamp.
std::optional<QDateTime> CorvanQueryAdditions::timestampForAppointment(const CorvanAppointment &appointment)
{
    if (!appointment.date || !appointment.startTime || !appointment.date->isValid())
        return std::nullopt;
    // The wall-clock time of the day, so that a day of a clock change still
    // puts 9:00 at 9:00.
    const qint64 minutes = *appointment.startTime;
    // Within the day the minutes split into hour and minute: 570 gives 570 / 60 = 9 and 570 % 60 =
    // 30, so 9:30.
    if (minutes >= 0 && minutes < 24 * 60)
        return QDateTime(*appointment.date, QTime(int(minutes / 60), int(minutes % 60)));
    // QTime cannot hold minutes outside 0 to 1439, so these are added to midnight as elapsed time:
    // 1500 gives 1:00 on the next day and -30 gives 23:30 on the day before. The 64-bit count
    // keeps the product with 60 from overflowing.
    return QDateTime(*appointment.date, QTime(0, 0)).addSecs(minutes * 60);
}

std::optional<CorvanQueryAdditions::SummarizedAppointmentRows>
CorvanQueryAdditions::summarizedAppointmentRowResultsWithCorvanAppointments(
    const QList<CorvanAppointment> &appointments, QDError *error) const
{
    QVariantList rowIDs;
    for (const CorvanAppointment &appointment : appointments) {
        // Appointments without a row ID are left out, so the rows cannot be paired with the given
        // appointments by position.
        if (appointment.rowID)
            rowIDs.append(*appointment.rowID);
    }
    // Nothing to look up is a known answer, not a failure: the caller gets a present but empty
    // list, the error stays untouched and no statement is built around an empty list.
    if (rowIDs.isEmpty())
        return SummarizedAppointmentRows();
    return rowsOf<CorvanSummarizedAppointmentRowResult>(
        run(m_queries.summarizedAppointmentRowWithAppointmentRowIDs(
                ArrayAdditions::corvanSQLBracketedStringFromNumbers(rowIDs)),
            error));
}

std::optional<CorvanQueryAdditions::SummarizedAppointmentRows>
CorvanQueryAdditions::summarizedAppointmentRowResultsWithDates(const QList<QDate> &dates,
                                                               std::optional<qint32> staffID,
                                                               QDError *error) const
{
    QVariantList days;
    for (const QDate &date : dates) {
        // Invalid dates are dropped one by one; the remaining days are still looked up.
        if (date.isValid())
            days.append(date);
    }
    // Unlike the overload for appointments, a request without a staff member or a valid day gives
    // no list at all. The error is not set, so a caller must not take every missing list for a
    // failed statement.
    if (!staffID || days.isEmpty())
        return std::nullopt;
    return rowsOf<CorvanSummarizedAppointmentRowResult>(
        run(m_queries.summarizedAppointmentRowWithDates(
                ArrayAdditions::corvanSQLBracketedStringFromDates(days), staffID),
            error));
}

// The whole address list of the location is fetched and the type is picked from it afterwards, so
// the error speaks of the list fetch, not of a type that was not found.
std::optional<CorvanLocationAddress>
CorvanQueryAdditions::locationAddressOfType(qint32 type, qint32 locationRowID, bool defaultToFirstIfNoneFound,
                                            QDError *error) const
{
    return pickOfType(corvanLocationAddressesWithLocationRowID(locationRowID, error), type,
                      defaultToFirstIfNoneFound, true);
}

// Works like the address lookup above, on the location's phones; a change to the way a type is
// picked should keep the two alike.
std::optional<CorvanLocationPhone> CorvanQueryAdditions::locationPhoneOfType(qint32 type,
                                                                             qint32 locationRowID,
                                                                             bool defaultToFirstIfNoneFound,
                                                                             QDError *error) const
{
    return pickOfType(corvanLocationPhonesWithLocationRowID(locationRowID, error), type,
                      defaultToFirstIfNoneFound, true);
}

std::optional<CorvanPerson> CorvanQueryAdditions::personRowWithRowID(std::optional<qint32> rowID,
                                                                     QDError *error) const
{
    // The macro supplies the return statement and takes rowID and error from the surrounding
    // method by name, so the parameters of this method and of the other row lookups below must
    // keep these names.
    CORVAN_ROW_BY_ID(personWithRowID, CorvanPersonResult, false);
}

std::optional<CorvanReferrer> CorvanQueryAdditions::referrerRowWithRowID(std::optional<qint32> rowID,
                                                                         QDError *error) const
{
    CORVAN_ROW_BY_ID(referrerWithRowID, CorvanReferrerResult, false);
}

std::optional<CorvanInsuranceCompany>
CorvanQueryAdditions::insuranceCompanyRowWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    CORVAN_ROW_BY_ID(insuranceCompanyWithRowID, CorvanInsuranceCompanyResult, false);
}

std::optional<CorvanInsuranceClaim> CorvanQueryAdditions::insuranceClaimWithRowID(std::optional<qint32> rowID,
                                                                                  QDError *error) const
{
    CORVAN_ROW_BY_ID(insuranceClaimWithRowID, CorvanInsuranceClaimResult, false);
}

std::optional<CorvanInsurancePolicy>
CorvanQueryAdditions::insurancePolicyWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    CORVAN_ROW_BY_ID(insurancePolicyWithRowID, CorvanInsurancePolicyResult, false);
}

std::optional<CorvanPatientTransaction>
CorvanQueryAdditions::patientTransactionWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    CORVAN_ROW_BY_ID(patientTransactionWithRowID, CorvanPatientTransactionResult, false);
}

std::optional<CorvanProduct> CorvanQueryAdditions::productWithRowID(std::optional<qint32> rowID,
                                                                    QDError *error) const
{
    CORVAN_ROW_BY_ID(productWithRowID, CorvanProductResult, false);
}

std::optional<CorvanQuote> CorvanQueryAdditions::quoteWithRowID(std::optional<qint32> rowID,
                                                                QDError *error) const
{
    CORVAN_ROW_BY_ID(quoteWithRowID, CorvanQuoteResult, false);
}

std::optional<CorvanPriceList> CorvanQueryAdditions::priceListWithRowID(std::optional<qint32> rowID,
                                                                        QDError *error) const
{
    CORVAN_ROW_BY_ID(priceListWithRowID, CorvanPriceListResult, false);
}

std::optional<CorvanAppointmentTimestampResult>
CorvanQueryAdditions::appointmentTimestampResultWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    // Without a row ID no query is run and the error stays as it was.
    if (!rowID)
        return std::nullopt;
    const auto row = firstRowOf<CorvanAppointmentTimestampResult>(
        run(m_queries.appointmentTimestampWithRowID(rowID), error));
    // The row is copied into the optional, so the result does not depend on the fetched list,
    // which is gone after this call.
    return row ? std::optional<CorvanAppointmentTimestampResult>(*row) : std::nullopt;
}

std::optional<QList<CorvanQuoteCharge>>
CorvanQueryAdditions::corvanQuoteChargeRowsWithQuoteID(std::optional<qint32> quoteID, QDError *error) const
{
    if (!quoteID)
        return std::nullopt;
    // The query's rows are reduced to their quoteCharge member; whatever else a row carries is
    // dropped here.
    return membersOf(run(m_queries.quoteChargeRowsWithQuoteID(quoteID), error),
                     &CorvanQuoteChargeRowsResult::quoteCharge);
}

std::optional<QList<CorvanInsuranceClaimCharge>>
CorvanQueryAdditions::corvanInsuranceClaimChargesWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                                         QDError *error) const
{
    if (!claimID)
        return std::nullopt;
    // Gives plain charge records, where the price list lookups below hand out whole rows.
    return recordsOf<CorvanInsuranceClaimChargeResult>(
        run(m_queries.insuranceClaimChargesWithInsuranceClaimID(claimID), error));
}

std::optional<QList<std::shared_ptr<CorvanPriceListItemTableViewDataResult>>>
CorvanQueryAdditions::corvanPriceListItemTableViewDataResultsWithPriceListID(
    std::optional<qint32> priceListID, QDError *error) const
{
    if (!priceListID)
        return std::nullopt;
    // The rows are handed out whole behind shared pointers, so copying the list copies pointers
    // and its holders see the same row objects.
    return rowsOf<CorvanPriceListItemTableViewDataResult>(
        run(m_queries.priceListItemTableViewDataWithPriceListID(priceListID), error));
}

std::optional<QList<std::shared_ptr<CorvanPriceListItemSummariesAssociatedResult>>>
CorvanQueryAdditions::corvanPriceListItemSummariesAssociatedResultsWithPriceListPackageID(
    std::optional<qint32> packageID, QDError *error) const
{
    // As in the lookups above, a missing ID is answered without a query, so the error does not
    // explain the missing list.
    if (!packageID)
        return std::nullopt;
    return rowsOf<CorvanPriceListItemSummariesAssociatedResult>(
        run(m_queries.priceListItemSummariesAssociatedWithPriceListPackageID(packageID), error));
}

std::optional<CorvanQueryAdditions::Details<CorvanPhone>>
CorvanQueryAdditions::contactPhonesWithContact(const CorvanContact &contact, QDError *error) const
{
    // The macro returns on each of its paths and uses contact and error by name. Its second
    // argument is pasted into names: Phone leads to contactPhoneViewDataWithPersonID, its result
    // class and the member personPhone. A new contact kind therefore needs query, class and member
    // named after this pattern for all five details.
    CORVAN_CONTACT_DETAILS(CorvanPhone, Phone);
}

std::optional<CorvanQueryAdditions::Details<CorvanAddress>>
CorvanQueryAdditions::contactAddressesWithContact(const CorvanContact &contact, QDError *error) const
{
    // A contact without a row ID gives no list instead of an empty one, and no query runs for it.
    CORVAN_CONTACT_DETAILS(CorvanAddress, Address);
}

std::optional<CorvanQueryAdditions::Details<CorvanEmail>>
CorvanQueryAdditions::contactEmailsWithContact(const CorvanContact &contact, QDError *error) const
{
    // The caller owns the returned details; the list is move-only because it holds unique
    // pointers.
    CORVAN_CONTACT_DETAILS(CorvanEmail, Email);
}

std::optional<CorvanQueryAdditions::Details<CorvanMessaging>>
CorvanQueryAdditions::contactMessagingsWithContact(const CorvanContact &contact, QDError *error) const
{
    // The contact's class is found by dynamic_cast, so a reference to the base class is enough
    // here.
    CORVAN_CONTACT_DETAILS(CorvanMessaging, Messaging);
}

std::optional<CorvanQueryAdditions::Details<CorvanWebsite>>
CorvanQueryAdditions::contactWebsitesWithContact(const CorvanContact &contact, QDError *error) const
{
    CORVAN_CONTACT_DETAILS(CorvanWebsite, Website);
}

std::optional<QStringList> CorvanQueryAdditions::prefixedContactPhonesWithContact(
    const CorvanContact &contact, const QString &languageCode, bool automaticallyFormat, QDError *error) const
{
    const auto phones = contactPhonesWithContact(contact, error);
    // A failed fetch and a contact without phones both give no list.
    if (!phones || phones->empty())
        return std::nullopt;
    QStringList strings;
    for (const std::unique_ptr<CorvanPhone> &phone : *phones) {
        // A phone that yields no string is skipped, so the list can be shorter than the contact's
        // phones and even empty, which differs from the missing list above.
        if (const auto string =
                KRDataToString::prefixedStringForCorvanPhone(*phone, languageCode, automaticallyFormat))
            strings.append(*string);
    }
    return strings;
}

// Reads the contact's row from the database again and returns it as a new object of the same kind.
// The given contact supplies only its class and row ID, so changes made to it in memory do not
// show in the result. Null stands for a missing row ID, a missing row, a failed query or an
// unknown class.
std::unique_ptr<CorvanContact> CorvanQueryAdditions::fetchContactRowForContact(const CorvanContact &contact,
                                                                               QDError *error) const
{
    // The lookups below return optionals of different record types; this generic lambda turns each
    // into an owned base pointer and a missing record into null.
    const auto stored = [](const auto &record) -> std::unique_ptr<CorvanContact> {
        return record ? record->copy() : nullptr;
    };
    if (const auto *person = dynamic_cast<const CorvanPerson *>(&contact))
        return stored(personRowWithRowID(person->rowID, error));
    // Locations and suppliers are queried directly here, so they test the row ID themselves, while
    // the other kinds hand their optional ID to a row lookup of this class.
    if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))
        return location->rowID ? stored(recordOf<CorvanLocationResult>(
                   run(m_queries.locationWithRowID(location->rowID, false), error)))
                               : nullptr;
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))
        return stored(insuranceCompanyRowWithRowID(company->rowID, error));
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))
        return stored(referrerRowWithRowID(referrer->rowID, error));
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(&contact))
        return supplier->rowID ? stored(recordOf<CorvanSupplierResult>(
                   run(m_queries.supplierWithRowID(supplier->rowID, false), error)))
                               : nullptr;
    logUnknownContact();
    return nullptr;
}

std::unique_ptr<CorvanAddress> CorvanQueryAdditions::addressOfType(qint32 type, const CorvanContact &contact,
                                                                   bool defaultToFirstIfNoneFound,
                                                                   QDError *error) const
{
    // The fetched list lives until the end of this statement, long enough for pickDetail to copy
    // the chosen address out of it.
    return pickDetail(contactAddressesWithContact(contact, error), type, defaultToFirstIfNoneFound);
}

std::unique_ptr<CorvanEmail> CorvanQueryAdditions::emailOfType(qint32 type, const CorvanContact &contact,
                                                               bool defaultToFirstIfNoneFound,
                                                               QDError *error) const
{
    // Null without an error means that the contact has no e-mail, none of this type with the
    // fallback off, or no row ID.
    return pickDetail(contactEmailsWithContact(contact, error), type, defaultToFirstIfNoneFound);
}

std::unique_ptr<CorvanMessaging> CorvanQueryAdditions::messagingOfType(qint32 type,
                                                                       const CorvanContact &contact,
                                                                       bool defaultToFirstIfNoneFound,
                                                                       QDError *error) const
{
    // Each call fetches the whole list again. To get several types for one contact, fetch the list
    // once and pick from it.
    return pickDetail(contactMessagingsWithContact(contact, error), type, defaultToFirstIfNoneFound);
}

std::unique_ptr<CorvanPhone> CorvanQueryAdditions::phoneOfType(qint32 type, const CorvanContact &contact,
                                                               bool defaultToFirstIfNoneFound,
                                                               QDError *error) const
{
    // With the fallback on, the phone returned may have another type than the one asked for; check
    // its type before labelling it.
    return pickDetail(contactPhonesWithContact(contact, error), type, defaultToFirstIfNoneFound);
}

std::unique_ptr<CorvanWebsite> CorvanQueryAdditions::websiteOfType(qint32 type, const CorvanContact &contact,
                                                                   bool defaultToFirstIfNoneFound,
                                                                   QDError *error) const
{
    // The caller owns the returned copy, and changing it affects neither the contact nor the
    // database.
    return pickDetail(contactWebsitesWithContact(contact, error), type, defaultToFirstIfNoneFound);
}
