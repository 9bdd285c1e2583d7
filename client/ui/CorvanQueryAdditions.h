#pragma once

#include <QDate>
#include <QList>

#include <memory>
#include <optional>

class CorvanAddress;
class CorvanAppointment;
class CorvanAppointmentTimestampResult;
class CorvanContact;
class CorvanEmail;
class CorvanInsuranceClaim;
class CorvanInsuranceClaimCharge;
class CorvanInsuranceCompany;
class CorvanInsurancePolicy;
class CorvanLocationAddress;
class CorvanLocationPhone;
class CorvanMessaging;
class CorvanPatientTransaction;
class CorvanPerson;
class CorvanPhone;
class CorvanPriceList;
class CorvanPriceListItemSummariesAssociatedResult;
class CorvanPriceListItemTableViewDataResult;
class CorvanProduct;
class CorvanQueries;
class CorvanQuote;
class CorvanQuoteCharge;
class CorvanReferrer;
class CorvanStaff;
class CorvanSummarizedAppointmentRowResult;
class CorvanWebsite;
class QDError;

// Synchronous fetches over one data layer. Each runs its named query at once
// on the calling thread: on the main session from the main thread, on a
// pooled session claimed for the call from any other thread. A failed query
// fills the error and gives none.
class CorvanQueryAdditions
{
public:
    explicit CorvanQueryAdditions(CorvanQueries &queries);

    using SummarizedAppointmentRows = QList<std::shared_ptr<CorvanSummarizedAppointmentRowResult>>;

    // The summaries of the appointments, by their row IDs (records without one
    // are passed over), in ascending appointment time; an empty list when no
    // record has a row ID.
    std::optional<SummarizedAppointmentRows>
    summarizedAppointmentRowResultsWithCorvanAppointments(const QList<CorvanAppointment> &appointments,
                                                          QDError *error = nullptr) const;
    // The summaries of a staff member's appointments on the dates, in
    // ascending time; none without a staff row ID or a date.
    std::optional<SummarizedAppointmentRows>
    summarizedAppointmentRowResultsWithDates(const QList<QDate> &dates, std::optional<qint32> staffID,
                                             QDError *error = nullptr) const;

    // The location's first address (or phone) of the type, in the order they
    // were entered; else, when asked, its first one of any type; none when
    // there is none. The error is set only when the query fails.
    std::optional<CorvanLocationAddress> locationAddressOfType(qint32 type, qint32 locationRowID,
                                                               bool defaultToFirstIfNoneFound,
                                                               QDError *error = nullptr) const;
    std::optional<CorvanLocationPhone> locationPhoneOfType(qint32 type, qint32 locationRowID,
                                                           bool defaultToFirstIfNoneFound,
                                                           QDError *error = nullptr) const;

    // The row of that row ID; none for no row ID or no such row. A failed
    // query fills the error (check it to tell "not found" from "failed").
    std::optional<CorvanPerson> personRowWithRowID(std::optional<qint32> rowID,
                                                   QDError *error = nullptr) const;
    std::optional<CorvanReferrer> referrerRowWithRowID(std::optional<qint32> rowID,
                                                       QDError *error = nullptr) const;
    std::optional<CorvanInsuranceCompany> insuranceCompanyRowWithRowID(std::optional<qint32> rowID,
                                                                       QDError *error = nullptr) const;
    std::optional<CorvanInsuranceClaim> insuranceClaimWithRowID(std::optional<qint32> rowID,
                                                                QDError *error = nullptr) const;
    std::optional<CorvanInsurancePolicy> insurancePolicyWithRowID(std::optional<qint32> rowID,
                                                                  QDError *error = nullptr) const;
    std::optional<CorvanPatientTransaction> patientTransactionWithRowID(std::optional<qint32> rowID,
                                                                        QDError *error = nullptr) const;
    std::optional<CorvanProduct> productWithRowID(std::optional<qint32> rowID,
                                                  QDError *error = nullptr) const;
    std::optional<CorvanQuote> quoteWithRowID(std::optional<qint32> rowID, QDError *error = nullptr) const;
    std::optional<CorvanPriceList> priceListWithRowID(std::optional<qint32> rowID,
                                                      QDError *error = nullptr) const;
    std::optional<CorvanAppointmentTimestampResult>
    appointmentTimestampResultWithRowID(std::optional<qint32> rowID, QDError *error = nullptr) const;

    // The charges of a quote or a claim, in no defined order.
    std::optional<QList<CorvanQuoteCharge>> corvanQuoteChargeRowsWithQuoteID(std::optional<qint32> quoteID,
                                                                             QDError *error = nullptr) const;
    std::optional<QList<CorvanInsuranceClaimCharge>>
    corvanInsuranceClaimChargesWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                       QDError *error = nullptr) const;
    std::optional<QList<std::shared_ptr<CorvanPriceListItemTableViewDataResult>>>
    corvanPriceListItemTableViewDataResultsWithPriceListID(std::optional<qint32> priceListID,
                                                           QDError *error = nullptr) const;
    std::optional<QList<std::shared_ptr<CorvanPriceListItemSummariesAssociatedResult>>>
    corvanPriceListItemSummariesAssociatedResultsWithPriceListPackageID(std::optional<qint32> packageID,
                                                                        QDError *error = nullptr) const;

    // A contact's (person, location, insurance company, referrer or
    // supplier) first detail of the type, in the order entered; else, when
    // asked, its first of any type; null when there is none. A failed query
    // fills the error.
    std::unique_ptr<CorvanAddress> addressOfType(qint32 type, const CorvanContact &contact,
                                                 bool defaultToFirstIfNoneFound,
                                                 QDError *error = nullptr) const;
    std::unique_ptr<CorvanEmail> emailOfType(qint32 type, const CorvanContact &contact,
                                             bool defaultToFirstIfNoneFound, QDError *error = nullptr) const;
    std::unique_ptr<CorvanMessaging> messagingOfType(qint32 type, const CorvanContact &contact,
                                                     bool defaultToFirstIfNoneFound,
                                                     QDError *error = nullptr) const;
    std::unique_ptr<CorvanPhone> phoneOfType(qint32 type, const CorvanContact &contact,
                                             bool defaultToFirstIfNoneFound, QDError *error = nullptr) const;
    std::unique_ptr<CorvanWebsite> websiteOfType(qint32 type, const CorvanContact &contact,
                                                 bool defaultToFirstIfNoneFound,
                                                 QDError *error = nullptr) const;

private:
    CorvanQueries &m_queries;
};
