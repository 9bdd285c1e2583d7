#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class AlertPresenter;
class CorvanBatch;
class CorvanBatchInsuranceClaim;
class CorvanBlob;
class Decimal;
class CorvanDiagnosis;
class CorvanInsuranceCompanyStaff;
class CorvanLocationEmail;
class CorvanInsuranceCompanyAddress;
class CorvanInsuranceCompanyEmail;
class CorvanInsuranceCompanyPhone;
class CorvanMetablob;
class CorvanOfficeFileNode;
class CorvanPatientEvent;
class CorvanPatientEventTableViewDataResult;
class CorvanPersonAddress;
class CorvanPersonEmail;
class CorvanPersonPhone;
class CorvanPriceListItem;
class CorvanPriceListItemsAssociatedResult;
class CorvanPriceListPackage;
class CorvanPriceListPackageItem;
class CorvanScheduleColumn;
class CorvanScheduleColumnDate;
class CorvanScheduleColumnStaff;
class CorvanScheduleColumnTemplate;
class CorvanScheduleDateInfo;
class CorvanScheduleTemplate;
class CorvanUsInsuranceClaimTableViewDataResult;
class QDQuery;
class QDResult;
class QDateTime;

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

    // Rows by row ID, and by other keys. The lock flags read the row with
    // FOR UPDATE: inside a transaction of the main thread the lock lasts
    // until that transaction ends.
    std::optional<CorvanInsuranceClaimCharge> insuranceClaimChargeWithRowID(std::optional<qint32> rowID,
                                                                            QDError *error = nullptr) const;
    std::optional<CorvanBatch> batchWithRowID(std::optional<qint32> rowID, QDError *error = nullptr) const;
    std::optional<CorvanPriceListPackageItem>
    priceListPackageItemsWithRowID(std::optional<qint32> rowID, bool lock, QDError *error = nullptr) const;
    std::optional<CorvanDiagnosis> diagnosisWithRowID(std::optional<qint32> rowID,
                                                      QDError *error = nullptr) const;
    std::optional<CorvanPriceListPackage> priceListPackageWithRowID(std::optional<qint32> rowID,
                                                                    QDError *error = nullptr) const;
    std::optional<CorvanPatientEvent> patientEventWithRowID(std::optional<qint32> rowID,
                                                            QDError *error = nullptr) const;
    std::optional<CorvanMetablob> metablobWithRowID(std::optional<qint32> rowID,
                                                    QDError *error = nullptr) const;
    std::optional<CorvanBlob> blobWithRowID(std::optional<qint32> rowID, QDError *error = nullptr) const;
    std::optional<CorvanScheduleColumn> scheduleColumnWithRowID(std::optional<qint32> rowID,
                                                                QDError *error = nullptr) const;
    std::optional<CorvanAppointment> appointmentWithRowID(std::optional<qint32> rowID,
                                                          QDError *error = nullptr) const;
    std::optional<CorvanOfficeFileNode> officeFileNodeWithRowID(std::optional<qint32> rowID,
                                                                QDError *error = nullptr) const;
    std::optional<CorvanInsuranceCompanyStaff>
    insuranceCompanyStaffWithInsuranceCompanyID(std::optional<qint32> insuranceCompanyID,
                                                std::optional<qint32> staffID,
                                                QDError *error = nullptr) const;
    std::optional<CorvanScheduleDateInfo> scheduleDateInfoWithDate(std::optional<QDate> date, bool lockTable,
                                                                   QDError *error = nullptr) const;
    // The first of the rows whose code matches, ignoring case, accents and
    // surrounding spaces, in the server's row order.
    std::optional<CorvanProduct> productWithCode(const std::optional<QString> &code,
                                                 QDError *error = nullptr) const;
    std::optional<CorvanDiagnosis> diagnosisWithCode(const std::optional<QString> &code,
                                                     QDError *error = nullptr) const;
    std::optional<CorvanScheduleTemplate> scheduleTemplateWithDayOfWeek(std::optional<qint32> dayOfWeek,
                                                                        QDError *error = nullptr) const;

    // Single values. The claim total is none for a claim without charges;
    // the counts and the duration sum are 0 then.
    std::optional<Decimal>
    totalInsuranceClaimChargeAmountWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                           QDError *error = nullptr) const;
    std::optional<qint64> usInsurancePositiveCOBCountWithInsuranceClaimID(std::optional<qint32> claimID,
                                                                          QDError *error = nullptr) const;
    std::optional<qint64> quoteChargeDurationSumWithQuoteID(std::optional<qint32> quoteID,
                                                            QDError *error = nullptr) const;
    std::optional<qint64> appointmentCountWithScheduleColumnID(std::optional<qint32> scheduleColumnID,
                                                               QDError *error = nullptr) const;

    // Lists of rows, in the query's row order; an empty list when nothing
    // matches, none when an argument is missing or the query fails.
    std::optional<QList<CorvanBatchInsuranceClaim>>
    batchInsuranceClaimsWithBatch(const CorvanBatch &batch, const CorvanInsuranceClaim &insuranceClaim,
                                  QDError *error = nullptr) const;
    // The claim charges' distinct non-blank diagnosis codes, in code order.
    std::optional<QStringList> distinctDiagnosisCodesWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                                             QDError *error = nullptr) const;
    // The products of a quote's charges (a charge without a product adds none).
    std::optional<QList<CorvanProduct>> corvanProductRowsWithQuoteID(std::optional<qint32> quoteID,
                                                                     QDError *error = nullptr) const;
    std::optional<QList<CorvanQuote>> corvanQuoteRowsWithAppointmentID(std::optional<qint32> appointmentID,
                                                                       QDError *error = nullptr) const;
    std::optional<QList<CorvanPriceListItem>>
    corvanPriceListItemRowsWithPriceListID(std::optional<qint32> priceListID, QDError *error = nullptr) const;
    std::optional<QList<CorvanPriceListPackageItem>>
    priceListPackageItemsWithPriceListPackageID(std::optional<qint32> packageID,
                                                QDError *error = nullptr) const;
    std::optional<QList<CorvanPriceListPackageItem>>
    priceListPackageItemsWithPriceListItemID(std::optional<qint32> priceListItemID,
                                             std::optional<qint32> priceListPackageID,
                                             QDError *error = nullptr) const;
    // At most one item: the price list's item of the product.
    std::optional<QList<CorvanPriceListItem>>
    priceListItemsWithPriceListItemID(std::optional<qint32> priceListID, std::optional<qint32> productID,
                                      bool lock, QDError *error = nullptr) const;
    // The price list's items whose product is among the given items'
    // products; none without a product among them.
    std::optional<QList<CorvanPriceListItem>>
    priceListItemsFromPriceList(const CorvanPriceList &priceList, const QList<CorvanPriceListItem> &items,
                                QDError *error = nullptr) const;
    std::optional<QList<CorvanPriceListPackageItem>>
    priceListPackageItemRowsWithPriceListItemIDs(const QList<qint32> &priceListItemIDs,
                                                 std::optional<qint32> priceListPackageID,
                                                 QDError *error = nullptr) const;
    // Every schedule column, by row ID.
    std::optional<QList<CorvanScheduleColumn>> allScheduleColumnsWithError(QDError *error = nullptr) const;
    std::optional<QList<CorvanScheduleColumnStaff>>
    corvanScheduleColumnStaffRowsWithStaffID(std::optional<qint32> staffID, QDError *error = nullptr) const;
    std::optional<QList<CorvanScheduleColumnTemplate>>
    corvanScheduleColumnTemplateRowsWithScheduleTemplateID(std::optional<qint32> scheduleTemplateID,
                                                           QDError *error = nullptr) const;
    std::optional<QList<CorvanScheduleColumnDate>>
    corvanScheduleColumnDateRowsWithDate(std::optional<QDate> date, QDError *error = nullptr) const;
    std::optional<QList<CorvanAppointment>> corvanAppointmentRowsWithDate(std::optional<QDate> date,
                                                                          std::optional<qint32> staffID,
                                                                          QDError *error = nullptr) const;
    // The column's appointments of the date that overlap the span of
    // duration minutes from the start minute.
    std::optional<QList<CorvanAppointment>> appointmentsIntersectingDate(std::optional<QDate> date,
                                                                         qint64 scheduleColumnID,
                                                                         qint64 startTime, qint64 duration,
                                                                         QDError *error = nullptr) const;
    // The parent's child nodes, by row ID.
    std::optional<QList<CorvanOfficeFileNode>>
    officeFileNodesWithParentNodeID(std::optional<qint32> parentNodeID, QDError *error = nullptr) const;
    // Folders of the label under the parent, or top-level nodes of the label
    // when there is no parent.
    std::optional<QList<CorvanOfficeFileNode>> officeFileNodesWithLabel(const std::optional<QString> &label,
                                                                        std::optional<qint32> parentNodeID,
                                                                        QDError *error = nullptr) const;
    // System folders of the label (anywhere; under the parent; or, with no
    // parent, at the top), by row ID.
    std::optional<QList<CorvanOfficeFileNode>>
    corvanOfficeSystemDirectoryNodesWithLabel(const std::optional<QString> &label,
                                              QDError *error = nullptr) const;
    std::optional<CorvanOfficeFileNode>
    firstCorvanOfficeSystemDirectoryNodesWithLabel(const std::optional<QString> &label,
                                                   QDError *error = nullptr) const;
    std::optional<QList<CorvanOfficeFileNode>>
    corvanOfficeSystemDirectoryNodesWithLabel(const std::optional<QString> &label,
                                              std::optional<qint32> parentNodeID,
                                              QDError *error = nullptr) const;

    // Result rows as the queries give them.
    std::optional<QList<std::shared_ptr<CorvanUsInsuranceClaimTableViewDataResult>>>
    usInsuranceClaimTableViewDataResultsWithBatchRowID(std::optional<qint32> batchID,
                                                       QDError *error = nullptr) const;
    std::optional<QList<std::shared_ptr<CorvanPriceListItemsAssociatedResult>>>
    priceListItemsAssociatedWithPriceListPackageIDResults(std::optional<qint32> packageID,
                                                          QDError *error = nullptr) const;
    std::shared_ptr<CorvanPatientEventTableViewDataResult>
    patientEventTableViewDataResultWithRowID(std::optional<qint32> rowID, QDError *error = nullptr) const;
    std::shared_ptr<CorvanSummarizedAppointmentRowResult>
    summarizedAppointmentRowResultWithRowID(std::optional<qint32> rowID, QDError *error = nullptr) const;

    // A contact's details of one kind through the contact record of any of
    // the five kinds, in the order they were entered; none for a contact
    // without a row ID or when the query fails.
    template<class Detail> using Details = std::vector<std::unique_ptr<Detail>>;
    std::optional<Details<CorvanPhone>> contactPhonesWithContact(const CorvanContact &contact,
                                                                 QDError *error = nullptr) const;
    std::optional<Details<CorvanAddress>> contactAddressesWithContact(const CorvanContact &contact,
                                                                      QDError *error = nullptr) const;
    std::optional<Details<CorvanEmail>> contactEmailsWithContact(const CorvanContact &contact,
                                                                 QDError *error = nullptr) const;
    std::optional<Details<CorvanMessaging>> contactMessagingsWithContact(const CorvanContact &contact,
                                                                         QDError *error = nullptr) const;
    std::optional<Details<CorvanWebsite>> contactWebsitesWithContact(const CorvanContact &contact,
                                                                     QDError *error = nullptr) const;
    // "<type>: <number>" of each of the contact's phones, in the language,
    // formatted when the preference of automatic phone formatting is on;
    // none when the contact has no phone.
    std::optional<QStringList> prefixedContactPhonesWithContact(const CorvanContact &contact,
                                                                const QString &languageCode,
                                                                bool automaticallyFormat,
                                                                QDError *error = nullptr) const;
    // The stored row of the contact, of the contact's own kind.
    std::unique_ptr<CorvanContact> fetchContactRowForContact(const CorvanContact &contact,
                                                             QDError *error = nullptr) const;

    // Details by the owner's row ID, in the order they were entered.
    std::optional<QList<CorvanPersonPhone>> corvanPersonPhonesWithPersonRowID(std::optional<qint32> personID,
                                                                              QDError *error = nullptr) const;
    std::optional<QList<CorvanPersonAddress>>
    corvanPersonAddressesWithPersonRowID(std::optional<qint32> personID, QDError *error = nullptr) const;
    std::optional<QList<CorvanLocationPhone>>
    corvanLocationPhonesWithLocationRowID(std::optional<qint32> locationID, QDError *error = nullptr) const;
    std::optional<QList<CorvanLocationAddress>>
    corvanLocationAddressesWithLocationRowID(std::optional<qint32> locationID,
                                             QDError *error = nullptr) const;
    std::optional<QList<CorvanLocationEmail>>
    corvanLocationEmailsWithLocationRowID(std::optional<qint32> locationID, QDError *error = nullptr) const;
    std::optional<QList<CorvanInsuranceCompanyPhone>>
    corvanInsuranceCompanyPhonesWithInsuranceCompanyRowID(std::optional<qint32> companyID,
                                                          QDError *error = nullptr) const;
    std::optional<QList<CorvanInsuranceCompanyAddress>>
    corvanInsuranceCompanyAddressesWithInsuranceCompanyRowID(std::optional<qint32> companyID,
                                                             QDError *error = nullptr) const;
    std::optional<QList<CorvanInsuranceCompanyEmail>>
    corvanInsuranceCompanyEmailsWithInsuranceCompanyRowID(std::optional<qint32> companyID,
                                                          QDError *error = nullptr) const;

    // One detail of the type by the owner's row ID; a detail without a type
    // counts as type 0 here (through the contact record it never matches).
    // With none of the type, the first one when asked, else none.
    std::optional<CorvanPersonPhone> personPhoneOfType(qint64 type, std::optional<qint32> personID,
                                                       bool defaultToFirstIfNoneFound,
                                                       QDError *error = nullptr) const;
    std::optional<CorvanPersonAddress> personAddressOfType(qint64 type, std::optional<qint32> personID,
                                                           bool defaultToFirstIfNoneFound,
                                                           QDError *error = nullptr) const;
    std::optional<CorvanPersonEmail> personEmailOfType(qint64 type, std::optional<qint32> personID,
                                                       bool defaultToFirstIfNoneFound,
                                                       QDError *error = nullptr) const;
    std::optional<CorvanLocationEmail> locationEmailOfType(qint64 type, std::optional<qint32> locationID,
                                                           bool defaultToFirstIfNoneFound,
                                                           QDError *error = nullptr) const;
    std::optional<CorvanInsuranceCompanyPhone> insuranceCompanyPhoneOfType(qint64 type,
                                                                           std::optional<qint32> companyID,
                                                                           bool defaultToFirstIfNoneFound,
                                                                           QDError *error = nullptr) const;
    std::optional<CorvanInsuranceCompanyAddress>
    insuranceCompanyAddressOfType(qint64 type, std::optional<qint32> companyID,
                                  bool defaultToFirstIfNoneFound, QDError *error = nullptr) const;
    std::optional<CorvanInsuranceCompanyEmail> insuranceCompanyEmailOfType(qint64 type,
                                                                           std::optional<qint32> companyID,
                                                                           bool defaultToFirstIfNoneFound,
                                                                           QDError *error = nullptr) const;

    // Opens (or closes) the schedule column on the date. A date without
    // rows has every column open; a date with rows has exactly the columns
    // listed. The date's rows are read and written in one transaction under
    // a lock keyed on the date, so that two workstations opening columns of
    // the same day at once leave neither a duplicate nor a lost row. Runs on
    // the main session; inside the caller's transaction it joins it (through
    // a savepoint). False, with the error, when a read or write failed.
    bool setScheduleColumn(const CorvanScheduleColumn &scheduleColumn, bool enabled,
                           std::optional<QDate> date, QDError *error = nullptr) const;
    // The first key of the advisory transaction lock that every writer of a
    // date's schedule column rows takes (the second is the date's Julian day).
    static constexpr qint32 ScheduleColumnDateLockSpace = 0x53434454;

    // Gives the proposed node a label that none of its siblings (top-level
    // nodes, for a node without a parent) carries: "Letters" beside
    // "Letters" and "Letters-1" becomes "Letters-2". Case counts; the node
    // itself (by row ID) is no sibling. Writes nothing: two nodes proposed at
    // once can still clash, which the caller's insert must allow for. False,
    // with the label unchanged, for a node without a label or when the
    // siblings cannot be read (the error says so).
    bool adjustLabelForProposedOfficeFileNode(CorvanOfficeFileNode &node, QDError *error = nullptr) const;

    // How a fetch failed: the connection was missing (no connection, no
    // free pooled session, or the connection broke during the statement),
    // or the server refused the statement.
    enum class FetchFailure { None, ConnectionMissing, StatementFailed };
    static FetchFailure fetchFailureOfError(const QDError &error);
    // The failure of a statement run at once on the main thread, marked as
    // a missing connection when the connection broke under it: a screen
    // that runs a query itself hands its failure through this before it
    // asks fetchFailureOfError or runs runFetchError.
    static QDError failureOnConnection(const QDError &failure, CorvanQueries &queries);
    // The alert of a failed fetch: "Execution Error", saying that the
    // connection was absent.
    static void runNoConnectionError(AlertPresenter &presenter);
    // The alert of a failed fetch that names its cause.
    static void runFetchError(const QDError &error, AlertPresenter &presenter);

    // The appointment's date at its start time (minutes after midnight) on
    // the wall clock; none without a date or a start time.
    static std::optional<QDateTime> timestampForAppointment(const CorvanAppointment &appointment);

private:
    // Runs the query now on the calling thread's session (see the class).
    std::optional<QList<std::shared_ptr<QDResult>>> run(const std::shared_ptr<QDQuery> &query,
                                                        QDError *error) const;

    CorvanQueries &m_queries;
};
