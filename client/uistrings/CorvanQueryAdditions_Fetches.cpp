// The record, list and value fetches of CorvanQueryAdditions: each checks
// its arguments, runs one named query at once and takes its result from the
// rows.

#include "uistrings/CorvanQueryAdditions.h"

#include "access/CorvanAppointmentResult.h"
#include "access/CorvanBatchInsuranceClaimResult.h"
#include "access/CorvanBatchResult.h"
#include "access/CorvanBlobResult.h"
#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanInsuranceClaimChargeResult.h"
#include "access/CorvanInsuranceCompanyStaffResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPatientEventResult.h"
#include "access/CorvanPriceListItemResult.h"
#include "access/CorvanPriceListPackageItemResult.h"
#include "access/CorvanPriceListPackageResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "access/CorvanScheduleColumnDateResult.h"
#include "access/CorvanScheduleColumnResult.h"
#include "access/CorvanScheduleColumnStaffResult.h"
#include "access/CorvanScheduleColumnTemplateResult.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "access/CorvanScheduleTemplateResult.h"
#include "database/QDQuery.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanPriceList.h"
#include "results/CorvanAppointmentCountResult.h"
#include "results/CorvanAppointmentRowsWithDateStaffIDResult.h"
#include "results/CorvanDistinctDiagnosisCodesResult.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanPriceListItemsAssociatedResult.h"
#include "results/CorvanQuoteChargeDurationSumResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "results/CorvanTotalInsuranceClaimChargeAmountResult.h"
#include "results/CorvanUsInsuranceClaimTableViewDataResult.h"
#include "results/CorvanUsInsurancePositiveCOBCountResult.h"
#include "support/ArrayAdditions.h"
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditionsRows.h"

#include <QVariantList>

using namespace CorvanQueryAdditionsRows;

namespace {

// A property of the last row (the value queries give one row at most).
template<class Result, class Value>
std::optional<Value> valueOf(const std::optional<QDResultList> &results, std::optional<Value> Result::*member)
{
    // The cast to Result is unchecked, so the member's class must be the one this query produces.
    const auto rows = rowsOf<Result>(results);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    // A null column also comes back as nullopt, so callers can't tell it from a missing row by the
    // value alone.
    return (*rows->last()).*member;
}

// A minute count or duration the query takes as a 32-bit value.
std::optional<qint32> minutes(qint64 value)
{
    // Checked before the cast because an out-of-range value would change silently: 2147483648
    // would become -2147483648 and the query would run with a wrong number. Both limits themselves
    // are accepted.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

// The macro supplies the whole body, including the return, and picks up rowID and error by those
// names, so the parameters can't be renamed alone. Without a row ID no query runs and the error is
// not touched.
std::optional<CorvanInsuranceClaimCharge>
CorvanQueryAdditions::insuranceClaimChargeWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    CORVAN_ROW_BY_ID(insuranceClaimChargeWithRowID, CorvanInsuranceClaimChargeResult, false);
}

// nullopt covers a missing ID, a failed query and an ID that matches no row; the value alone does
// not say which.
std::optional<CorvanBatch> CorvanQueryAdditions::batchWithRowID(std::optional<qint32> rowID,
                                                                QDError *error) const
{
    CORVAN_ROW_BY_ID(batchWithRowID, CorvanBatchResult, false);
}

// Returns at most one item despite the plural name. Of the lookups built on the macro, this is the
// one that lets the caller choose the lock argument; the others pass false.
std::optional<CorvanPriceListPackageItem>
CorvanQueryAdditions::priceListPackageItemsWithRowID(std::optional<qint32> rowID, bool lock,
                                                     QDError *error) const
{
    CORVAN_ROW_BY_ID(priceListPackageItemWithRowID, CorvanPriceListPackageItemResult, lock);
}

std::optional<CorvanDiagnosis> CorvanQueryAdditions::diagnosisWithRowID(std::optional<qint32> rowID,
                                                                        QDError *error) const
{
    CORVAN_ROW_BY_ID(diagnosisWithRowID, CorvanDiagnosisResult, false);
}

std::optional<CorvanPriceListPackage>
CorvanQueryAdditions::priceListPackageWithRowID(std::optional<qint32> rowID, QDError *error) const
{
    CORVAN_ROW_BY_ID(priceListPackageWithRowID, CorvanPriceListPackageResult, false);
}

// The record is returned as a copy, so changing it does not change the row it was read from.
std::optional<CorvanPatientEvent> CorvanQueryAdditions::patientEventWithRowID(std::optional<qint32> rowID,
                                                                              QDError *error) const
{
    CORVAN_ROW_BY_ID(patientEventWithRowID, CorvanPatientEventResult, false);
}

std::optional<CorvanMetablob> CorvanQueryAdditions::metablobWithRowID(std::optional<qint32> rowID,
                                                                      QDError *error) const
{
    CORVAN_ROW_BY_ID(metablobWithRowID, CorvanMetablobResult, false);
}

std::optional<CorvanBlob> CorvanQueryAdditions::blobWithRowID(std::optional<qint32> rowID,
                                                              QDError *error) const
{
    CORVAN_ROW_BY_ID(blobWithRowID, CorvanBlobResult, false);
}

std::optional<CorvanScheduleColumn> CorvanQueryAdditions::scheduleColumnWithRowID(std::optional<qint32> rowID,
                                                                                  QDError *error) const
{
    CORVAN_ROW_BY_ID(scheduleColumnWithRowID, CorvanScheduleColumnResult, false);
}

std::optional<CorvanAppointment> CorvanQueryAdditions::appointmentWithRowID(std::optional<qint32> rowID,
                                                                            QDError *error) const
{
    CORVAN_ROW_BY_ID(appointmentWithRowID, CorvanAppointmentResult, false);
}

// A row whose record is null or carries no row ID is dropped before the first is taken, and so
// counts as not found.
std::optional<CorvanOfficeFileNode> CorvanQueryAdditions::officeFileNodeWithRowID(std::optional<qint32> rowID,
                                                                                  QDError *error) const
{
    CORVAN_ROW_BY_ID(officeFileNodeWithRowID, CorvanOfficeFileNodeResult, false);
}

#undef CORVAN_ROW_BY_ID

// Looks up the link between a company and a staff member, so both IDs are required; with either
// one missing no query runs.
std::optional<CorvanInsuranceCompanyStaff> CorvanQueryAdditions::insuranceCompanyStaffWithInsuranceCompanyID(
    std::optional<qint32> insuranceCompanyID, std::optional<qint32> staffID, QDError *error) const
{
    if (!insuranceCompanyID || !staffID)
        return std::nullopt;
    // The false is the query's lock argument: this fetch does not ask for a lock.
    return firstOf(recordsOf<CorvanInsuranceCompanyStaffResult>(run(
        m_queries.insuranceCompanyStaffWithInsuranceCompanyID(insuranceCompanyID, staffID, false), error)));
}

// Finds the information stored for one date. lockTable is handed to the query unchanged, so the
// caller decides on locking, and nullopt is also the answer for a date that has no row.
std::optional<CorvanScheduleDateInfo>
CorvanQueryAdditions::scheduleDateInfoWithDate(std::optional<QDate> date, bool lockTable,
                                               QDError *error) const
{
    if (!date)
        return std::nullopt;
    return firstOf(recordsOf<CorvanScheduleDateInfoResult>(
        run(m_queries.scheduleDateInfoWithDate(date, lockTable), error)));
}

std::optional<CorvanProduct> CorvanQueryAdditions::productWithCode(const std::optional<QString> &code,
                                                                   QDError *error) const
{
    // Only a missing code stops here; a code that is present but empty is still looked up.
    if (!code)
        return std::nullopt;
    // If several products match, the first in the query's order is returned without notice.
    return firstOf(recordsOf<CorvanProductResult>(run(m_queries.productWithCode(code), error)));
}

std::optional<CorvanDiagnosis> CorvanQueryAdditions::diagnosisWithCode(const std::optional<QString> &code,
                                                                       QDError *error) const
{
    if (!code)
        return std::nullopt;
    // Goes by the code where diagnosisWithRowID goes by the row ID; both build the same record
    // type from the same result class.
    return firstOf(recordsOf<CorvanDiagnosisResult>(run(m_queries.diagnosisWithCode(code), error)));
}

std::optional<CorvanScheduleTemplate>
CorvanQueryAdditions::scheduleTemplateWithDayOfWeek(std::optional<qint32> dayOfWeek, QDError *error) const
{
    // Checks only that a day is given. Its range is not checked, so a number that matches no
    // template ends as nullopt.
    if (!dayOfWeek)
        return std::nullopt;
    return firstOf(recordsOf<CorvanScheduleTemplateResult>(
        run(m_queries.scheduleTemplateWithDayOfWeek(dayOfWeek), error)));
}

// A total of zero is returned as zero; nullopt means that no total was obtained. Code that adds up
// or prints the amount should keep the two apart.
std::optional<Decimal>
CorvanQueryAdditions::totalInsuranceClaimChargeAmountWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                                             QDError *error) const
{
    if (!claimID)
        return std::nullopt;
    return valueOf(run(m_queries.totalInsuranceClaimChargeAmountWithInsuranceClaimID(claimID), error),
                   &CorvanTotalInsuranceClaimChargeAmountResult::totalCharge);
}

// Gives the count held in the row, not the number of rows, so a count of 0 is a real answer and
// differs from nullopt.
std::optional<qint64>
CorvanQueryAdditions::usInsurancePositiveCOBCountWithInsuranceClaimID(std::optional<qint32> claimID,
                                                                      QDError *error) const
{
    if (!claimID)
        return std::nullopt;
    return valueOf(run(m_queries.usInsurancePositiveCOBCountWithInsuranceClaimID(claimID), error),
                   &CorvanUsInsurancePositiveCOBCountResult::cobCount);
}

std::optional<qint64> CorvanQueryAdditions::quoteChargeDurationSumWithQuoteID(std::optional<qint32> quoteID,
                                                                              QDError *error) const
{
    if (!quoteID)
        return std::nullopt;
    // The sum is read as a 64-bit value, while appointmentsIntersectingDate accepts only durations
    // that fit in 32 bits.
    return valueOf(run(m_queries.quoteChargeDurationSumWithQuoteID(quoteID), error),
                   &CorvanQuoteChargeDurationSumResult::sum);
}

// Callers that ask whether a column is still in use must not read nullopt as 0: it also stands for
// a missing ID or a failed query.
std::optional<qint64>
CorvanQueryAdditions::appointmentCountWithScheduleColumnID(std::optional<qint32> scheduleColumnID,
                                                           QDError *error) const
{
    if (!scheduleColumnID)
        return std::nullopt;
    return valueOf(run(m_queries.appointmentCountWithScheduleColumnID(scheduleColumnID), error),
                   &CorvanAppointmentCountResult::count);
}

// Only the row IDs of the two records are used, so both must have been stored already; their other
// fields play no part.
std::optional<QList<CorvanBatchInsuranceClaim>> CorvanQueryAdditions::batchInsuranceClaimsWithBatch(
    const CorvanBatch &batch, const CorvanInsuranceClaim &insuranceClaim, QDError *error) const
{
    if (!batch.rowID || !insuranceClaim.rowID)
        return std::nullopt;
    return recordsOf<CorvanBatchInsuranceClaimResult>(
        run(m_queries.batchInsuranceClaimsWithBatchID(batch.rowID, insuranceClaim.rowID), error));
}

std::optional<QStringList>
CorvanQueryAdditions::distinctDiagnosisCodesWithInsuranceClaimRowID(std::optional<qint32> claimID,
                                                                    QDError *error) const
{
    if (!claimID)
        return std::nullopt;
    // Uses the rows themselves because the code is a property of the row and not a record with a
    // row ID.
    const auto rows = rowsOf<CorvanDistinctDiagnosisCodesResult>(
        run(m_queries.distinctDiagnosisCodesWithInsuranceClaimID(claimID), error));
    if (!rows)
        return std::nullopt;
    QStringList codes;
    for (const auto &row : *rows) {
        // Rows without a code are skipped and the rest keep their order: A, none, B gives A, B. If
        // no row has a code, the list is empty but not nullopt.
        if (row->diagnosisCode)
            codes.append(*row->diagnosisCode);
    }
    return codes;
}

// The products come in the order the query returns them; nothing is sorted here.
std::optional<QList<CorvanProduct>>
CorvanQueryAdditions::corvanProductRowsWithQuoteID(std::optional<qint32> quoteID, QDError *error) const
{
    if (!quoteID)
        return std::nullopt;
    return recordsOf<CorvanProductResult>(run(m_queries.productRowsAssociatedWithQuoteID(quoteID), error));
}

std::optional<QList<CorvanQuote>>
CorvanQueryAdditions::corvanQuoteRowsWithAppointmentID(std::optional<qint32> appointmentID,
                                                       QDError *error) const
{
    if (!appointmentID)
        return std::nullopt;
    // An appointment without quotes gives an empty list, while nullopt says the question was not
    // asked or not answered.
    return recordsOf<CorvanQuoteResult>(run(m_queries.quoteRowsWithAppointmentID(appointmentID), error));
}

std::optional<QList<CorvanPriceListItem>>
CorvanQueryAdditions::corvanPriceListItemRowsWithPriceListID(std::optional<qint32> priceListID,
                                                             QDError *error) const
{
    if (!priceListID)
        return std::nullopt;
    // The query returns joined table rows, and only the price list item of each is kept. A row
    // whose item has no row ID, as on the empty side of an outer join, is left out.
    return membersOf(run(m_queries.priceListItemTableViewDataWithPriceListID(priceListID), error),
                     &CorvanPriceListItemTableViewDataResult::priceListItem);
}

std::optional<QList<CorvanPriceListPackageItem>>
CorvanQueryAdditions::priceListPackageItemsWithPriceListPackageID(std::optional<qint32> packageID,
                                                                  QDError *error) const
{
    if (!packageID)
        return std::nullopt;
    // Drops the summary columns and keeps the plain package item. The list can therefore be
    // shorter than the query's rows.
    return membersOf(
        run(m_queries.summarizedPriceListPackageItemDataWithPriceListPackageID(packageID), error),
        &CorvanSummarizedPriceListPackageItemDataResult::priceListPackageItem);
}

// Narrows by item and package together; both IDs are needed, and neither can be left out to mean
// "all".
std::optional<QList<CorvanPriceListPackageItem>>
CorvanQueryAdditions::priceListPackageItemsWithPriceListItemID(std::optional<qint32> priceListItemID,
                                                               std::optional<qint32> priceListPackageID,
                                                               QDError *error) const
{
    if (!priceListItemID || !priceListPackageID)
        return std::nullopt;
    return recordsOf<CorvanPriceListPackageItemResult>(
        run(m_queries.priceListPackageItemsWithPriceListItemID(priceListItemID, priceListPackageID), error));
}

// Finds items by price list and product, although the name speaks of an item ID. The result is a
// list, so callers must be ready for none or several. lock goes to the query as given.
std::optional<QList<CorvanPriceListItem>> CorvanQueryAdditions::priceListItemsWithPriceListItemID(
    std::optional<qint32> priceListID, std::optional<qint32> productID, bool lock, QDError *error) const
{
    if (!priceListID || !productID)
        return std::nullopt;
    return recordsOf<CorvanPriceListItemResult>(
        run(m_queries.priceListItemWithPriceListID(priceListID, productID, lock), error));
}

// Finds the items of priceList that have the same products as the given items. For products 4,
// none and 9, the query is asked for 4 and 9. The result follows the query's order and may be
// shorter than the input, so it can't be paired with items by position.
std::optional<QList<CorvanPriceListItem>> CorvanQueryAdditions::priceListItemsFromPriceList(
    const CorvanPriceList &priceList, const QList<CorvanPriceListItem> &items, QDError *error) const
{
    QVariantList productIDs;
    for (const CorvanPriceListItem &item : items) {
        // Items without a product have nothing to match and are skipped. Repeated products are
        // kept in the list.
        if (item.productID)
            productIDs.append(*item.productID);
    }
    // Checked after the collection, since a non-empty list of items may still yield no product.
    // The query is never given an empty ID list, and the caller gets nullopt for it, not an empty
    // list.
    if (!priceList.rowID || productIDs.isEmpty())
        return std::nullopt;
    // The IDs travel as one bracketed string, which is built from numbers only.
    return recordsOf<CorvanPriceListItemResult>(
        run(m_queries.priceListItemRowsWithPriceListID(
                priceList.rowID, ArrayAdditions::corvanSQLBracketedStringFromNumbers(productIDs)),
            error));
}

std::optional<QList<CorvanPriceListPackageItem>>
CorvanQueryAdditions::priceListPackageItemRowsWithPriceListItemIDs(const QList<qint32> &priceListItemIDs,
                                                                   std::optional<qint32> priceListPackageID,
                                                                   QDError *error) const
{
    // Copied into variants because the helper that builds the bracketed string is given a variant
    // list.
    QVariantList ids;
    for (const qint32 id : priceListItemIDs)
        ids.append(id);
    if (ids.isEmpty() || !priceListPackageID)
        return std::nullopt;
    // Here the ID list is the first argument and the package ID the second, the reverse of the
    // price list query above.
    return recordsOf<CorvanPriceListPackageItemResult>(
        run(m_queries.priceListPackageItemRowsWithPriceListItemIDs(
                ArrayAdditions::corvanSQLBracketedStringFromNumbers(ids), priceListPackageID),
            error));
}

// Unlike the other list fetches here, this one sorts its result by row ID, so the columns keep the
// same order from call to call.
std::optional<QList<CorvanScheduleColumn>>
CorvanQueryAdditions::allScheduleColumnsWithError(QDError *error) const
{
    auto columns = recordsOf<CorvanScheduleColumnResult>(run(m_queries.allScheduleColumnRows(), error));
    // A failed read has no list to sort and is passed on as nullopt.
    if (columns)
        sortByRowID(*columns);
    return columns;
}

std::optional<QList<CorvanScheduleColumnStaff>>
CorvanQueryAdditions::corvanScheduleColumnStaffRowsWithStaffID(std::optional<qint32> staffID,
                                                               QDError *error) const
{
    if (!staffID)
        return std::nullopt;
    // Returns the link rows between staff and columns, not the columns; those need a further
    // lookup by ID.
    return recordsOf<CorvanScheduleColumnStaffResult>(
        run(m_queries.scheduleColumnStaffRowsWithStaffID(staffID), error));
}

std::optional<QList<CorvanScheduleColumnTemplate>>
CorvanQueryAdditions::corvanScheduleColumnTemplateRowsWithScheduleTemplateID(
    std::optional<qint32> scheduleTemplateID, QDError *error) const
{
    // A missing template ID ends here and does not fetch the rows of all templates.
    if (!scheduleTemplateID)
        return std::nullopt;
    return recordsOf<CorvanScheduleColumnTemplateResult>(
        run(m_queries.scheduleColumnTemplateRowsWithScheduleTemplateID(scheduleTemplateID), error));
}

// An empty list has a meaning of its own: setScheduleColumn treats a date without rows as one with
// every column open. Callers must therefore check for nullopt before they check for empty.
std::optional<QList<CorvanScheduleColumnDate>>
CorvanQueryAdditions::corvanScheduleColumnDateRowsWithDate(std::optional<QDate> date, QDError *error) const
{
    if (!date)
        return std::nullopt;
    return recordsOf<CorvanScheduleColumnDateResult>(
        run(m_queries.scheduleColumnDateRowsWithDate(date), error));
}

std::optional<QList<CorvanAppointment>>
CorvanQueryAdditions::corvanAppointmentRowsWithDate(std::optional<QDate> date, std::optional<qint32> staffID,
                                                    QDError *error) const
{
    if (!date || !staffID)
        return std::nullopt;
    // Only the appointment is taken from each joined row; the other columns of the row are lost to
    // the caller.
    return membersOf(run(m_queries.appointmentRowsWithDate(date, staffID), error),
                     &CorvanAppointmentRowsWithDateStaffIDResult::appointment);
}

// The numbers come in as 64-bit values but the query takes 32-bit ones. A value that doesn't fit
// gives nullopt without running the query and without setting an error. Negative values and a zero
// duration pass this check.
std::optional<QList<CorvanAppointment>>
CorvanQueryAdditions::appointmentsIntersectingDate(std::optional<QDate> date, qint64 scheduleColumnID,
                                                   qint64 startTime, qint64 duration, QDError *error) const
{
    // The column ID goes through the same range check as the times, though it is not a number of
    // minutes.
    const auto column = minutes(scheduleColumnID), start = minutes(startTime), length = minutes(duration);
    if (!date || !column || !start || !length)
        return std::nullopt;
    // The query takes its arguments in another order than this method: date, length, column,
    // start. All three numbers have the same type, so the compiler would not notice a swap.
    return recordsOf<CorvanAppointmentResult>(
        run(m_queries.appointmentsIntersectingWithDate(date, length, column, start), error));
}

// A missing parent gives nullopt, not the nodes at the top of the tree.
// adjustLabelForProposedOfficeFileNode relies on this list being complete to find a free label.
std::optional<QList<CorvanOfficeFileNode>>
CorvanQueryAdditions::officeFileNodesWithParentNodeID(std::optional<qint32> parentNodeID,
                                                      QDError *error) const
{
    if (!parentNodeID)
        return std::nullopt;
    return recordsOf<CorvanOfficeFileNodeResult>(
        run(m_queries.officeFileNodeWithParentNodeID(parentNodeID), error));
}

std::optional<QList<CorvanOfficeFileNode>>
CorvanQueryAdditions::officeFileNodesWithLabel(const std::optional<QString> &label,
                                               std::optional<qint32> parentNodeID, QDError *error) const
{
    if (!label)
        return std::nullopt;
    // The parent decides which query runs: with one, the search is for directory nodes under it;
    // without one, for root nodes. A missing parent thus does not mean "anywhere in the tree".
    return recordsOf<CorvanOfficeFileNodeResult>(
        run(parentNodeID ? m_queries.officeFileDirectoryNodeWithLabel(label, parentNodeID)
                         : m_queries.officeFileRootNodesWithLabel(label),
            error));
}

// This overload searches by label without regard to a parent; the one that takes parentNodeID
// picks its query by whether there is a parent.
std::optional<QList<CorvanOfficeFileNode>>
CorvanQueryAdditions::corvanOfficeSystemDirectoryNodesWithLabel(const std::optional<QString> &label,
                                                                QDError *error) const
{
    if (!label)
        return std::nullopt;
    return recordsOf<CorvanOfficeFileNodeResult>(
        run(m_queries.officeFileSystemDirectoryNodeWithLabel(label), error));
}

std::optional<CorvanOfficeFileNode>
CorvanQueryAdditions::firstCorvanOfficeSystemDirectoryNodesWithLabel(const std::optional<QString> &label,
                                                                     QDError *error) const
{
    // The first node in the query's order; with several nodes of the same label the choice rests
    // on that order. A missing label comes through as nullopt.
    return firstOf(corvanOfficeSystemDirectoryNodesWithLabel(label, error));
}

std::optional<QList<CorvanOfficeFileNode>> CorvanQueryAdditions::corvanOfficeSystemDirectoryNodesWithLabel(
    const std::optional<QString> &label, std::optional<qint32> parentNodeID, QDError *error) const
{
    if (!label)
        return std::nullopt;
    // Passing nullopt as the parent asks for system directories that have no parent, which is a
    // different question from the overload without that parameter.
    return recordsOf<CorvanOfficeFileNodeResult>(
        run(parentNodeID ? m_queries.officeFileSystemDirectoryNodeWithLabel(label, parentNodeID)
                         : m_queries.officeFileSystemDirectoryWithoutParentNodeWithLabel(label),
            error));
}

std::optional<QList<std::shared_ptr<CorvanUsInsuranceClaimTableViewDataResult>>>
CorvanQueryAdditions::usInsuranceClaimTableViewDataResultsWithBatchRowID(std::optional<qint32> batchID,
                                                                         QDError *error) const
{
    if (!batchID)
        return std::nullopt;
    // Hands out the shared rows themselves, since callers need the joined columns. No row is
    // filtered out, so a record inside a row may be one without a row ID and has to be checked
    // before use.
    return rowsOf<CorvanUsInsuranceClaimTableViewDataResult>(
        run(m_queries.usInsuranceClaimTableViewDataWithBatchID(batchID), error));
}

std::optional<QList<std::shared_ptr<CorvanPriceListItemsAssociatedResult>>>
CorvanQueryAdditions::priceListItemsAssociatedWithPriceListPackageIDResults(std::optional<qint32> packageID,
                                                                            QDError *error) const
{
    if (!packageID)
        return std::nullopt;
    // The whole rows are returned here as well, in the query's order; a package without items
    // gives an empty list.
    return rowsOf<CorvanPriceListItemsAssociatedResult>(
        run(m_queries.priceListItemsAssociatedWithPriceListPackageID(packageID), error));
}

// Signals absence with a null pointer where the other fetches use nullopt. A missing ID, a failed
// query and an unknown event all give null, so the pointer must be tested before use.
std::shared_ptr<CorvanPatientEventTableViewDataResult>
CorvanQueryAdditions::patientEventTableViewDataResultWithRowID(std::optional<qint32> rowID,
                                                               QDError *error) const
{
    if (!rowID)
        return nullptr;
    return firstRowOf<CorvanPatientEventTableViewDataResult>(
        run(m_queries.patientEventTableViewDataWithRowID(rowID), error));
}

// The row ID is that of the appointment, and the result is its summary row; appointmentWithRowID
// gives the plain record for the same ID.
std::shared_ptr<CorvanSummarizedAppointmentRowResult>
CorvanQueryAdditions::summarizedAppointmentRowResultWithRowID(std::optional<qint32> rowID,
                                                              QDError *error) const
{
    if (!rowID)
        return nullptr;
    // If the query gives more than one row, the rest are ignored.
    return firstRowOf<CorvanSummarizedAppointmentRowResult>(
        run(m_queries.summarizedAppointmentRowWithAppointmentRowID(rowID), error));
}
