#pragma once

#include "quotes/QuoteChargeRow.h"
#include "records/CorvanQuote.h"
#include "results/CorvanQuoteChargeRowsResult.h"

#include <QStringList>

#include <memory>

class CorvanQueries;
class QDQuery;

// One stored charge of a quote as its list's query delivers it: the charge
// record with its product's name, code and picture (all empty when the
// product row is gone). Read-only: the lists store changes themselves.
class QuoteChargeTableViewController_DataObject : public QuoteChargeRow
{
public:
    using Result = CorvanQuoteChargeRowsResult;

    QuoteChargeTableViewController_DataObject();
    ~QuoteChargeTableViewController_DataObject() override;

    static std::optional<qint64> rowIDForResult(const QDResult &result);
    // The live query of the stored charges of the quote; null without a
    // stored quote or a connection.
    static std::shared_ptr<QDQuery> queryOfQuote(CorvanQueries *queries,
                                                 const std::optional<CorvanQuote> &quote);

    const CorvanQuoteChargeRowsResult *quoteChargeRowsResult() const;
    // The stored charge; none without a result.
    std::optional<CorvanQuoteCharge> quoteCharge() const;

    const CorvanQuoteCharge &values() const override;
    std::optional<CorvanProduct> product() const override;
    bool isEntryRow() const override { return false; }

    void setDataResult(std::shared_ptr<const QDResult> result) override;
    bool acceptsDataResult(const QDResult &result) const override;
    QString requiredDataResultClassName() const override;
    std::optional<qint64> rowID() const override;

    // "Created On ..." of the record and "Modified On ..." without its
    // number.
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    // Number, product, unit charge, tax 1, tax 2, units, duration and
    // collection, each an empty text when absent.
    std::optional<QStringList> csvFriendlyStringData() const override;
};
