/*
 * Turns one result of the quote charge query into the values that a list row shows.
 * setDataResult() stores the result, and the accessors cast it back to CorvanQuoteChargeRowsResult
 * when called, so the row keeps no copy of its own that could fall out of step. Without such a
 * result, values() answers with an empty charge, and the strings are built from that.
 */
#include "quotes/QuoteChargeTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>

using StoredRow = QuoteChargeTableViewController_DataObject;

StoredRow::QuoteChargeTableViewController_DataObject() = default;

StoredRow::~QuoteChargeTableViewController_DataObject() = default;

std::optional<qint64> StoredRow::rowIDForResult(const QDResult &result)
{
    // Yields nothing both for a result of another type and for a charge without a row ID, so a
    // caller cannot tell these two apart.
    const auto *row = dynamic_cast<const CorvanQuoteChargeRowsResult *>(&result);
    if (!row || !row->quoteCharge.rowID)
        return std::nullopt;
    return qint64(*row->quoteCharge.rowID);
}

std::shared_ptr<QDQuery> StoredRow::queryOfQuote(CorvanQueries *queries,
                                                 const std::optional<CorvanQuote> &quote)
{
    // The connection is tested before its use; a quote that has not been stored has no row ID to
    // query by.
    if (!queries || !quote || !quote->rowID)
        return nullptr;
    return queries->typedQuoteChargeRowsWithQuoteID(quote->rowID).query();
}

const CorvanQuoteChargeRowsResult *StoredRow::quoteChargeRowsResult() const
{
    return dynamic_cast<const CorvanQuoteChargeRowsResult *>(dataResult().get());
}

std::optional<CorvanQuoteCharge> StoredRow::quoteCharge() const
{
    const CorvanQuoteChargeRowsResult *result = quoteChargeRowsResult();
    return result ? std::optional(result->quoteCharge) : std::nullopt;
}

const CorvanQuoteCharge &StoredRow::values() const
{
    // The function returns a reference, so the empty charge must outlive the call; one static
    // constant serves every row without a result.
    static const CorvanQuoteCharge none;
    const CorvanQuoteChargeRowsResult *result = quoteChargeRowsResult();
    return result ? result->quoteCharge : none;
}

std::optional<CorvanProduct> StoredRow::product() const
{
    const CorvanQuoteChargeRowsResult *result = quoteChargeRowsResult();
    return result ? std::optional(result->product) : std::nullopt;
}

void StoredRow::setDataResult(std::shared_ptr<const QDResult> result)
{
    // The base must take the result first: the argument is moved from here, and the picture
    // refresh that follows is meant for the new product.
    KRDataObject::setDataResult(std::move(result));
    refreshProductImage();
}

bool StoredRow::acceptsDataResult(const QDResult &result) const
{
    return dynamic_cast<const CorvanQuoteChargeRowsResult *>(&result) != nullptr;
}

QString StoredRow::requiredDataResultClassName() const
{
    return QStringLiteral("CorvanQuoteChargeRowsResult");
}

std::optional<qint64> StoredRow::rowID() const
{
    const std::optional<qint32> &rowID = values().rowID;
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

std::optional<QString> StoredRow::createdString() const
{
    const CorvanQuoteCharge &charge = values();
    // A charge without a creation date passes a null QDateTime, and an unavailable staff list is
    // passed as an empty one.
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        charge.dateCreated ? charge.dateCreated->toLocalDateTime() : QDateTime(), charge.createdBy,
        charge.rowID, language(), Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> StoredRow::modifiedString() const
{
    const CorvanQuoteCharge &charge = values();
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
        charge.dateModified ? charge.dateModified->toLocalDateTime() : QDateTime(), charge.modifiedBy,
        std::nullopt, language(), Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QStringList> StoredRow::csvFriendlyStringData() const
{
    const auto plain = [](const std::optional<AttributedString> &text) {
        return text ? text->string() : QString();
    };
    // The list has eight entries whatever is missing, so each value keeps its column. A charge
    // without tax 1 still has an empty text at the fourth place, and tax 2 stays at the fifth.
    return QStringList {prefixedRowIDString().value_or(QString()),
                        productName().value_or(QString()),
                        unitChargeAttrString().string(),
                        plain(tax1AttrString()),
                        plain(tax2AttrString()),
                        unitsString().string(),
                        durationString(),
                        toCollectString()};
}
