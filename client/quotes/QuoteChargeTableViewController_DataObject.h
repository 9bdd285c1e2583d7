#pragma once

#include "quotes/QuoteChargeRow.h"

#include <QStringList>

class CorvanQuoteChargeRowsResult;

// One stored charge of a quote as its list's query delivers it: the charge
// record with its product's name, code and picture (all empty when the
// product row is gone). Read-only: the lists store changes themselves.
class QuoteChargeTableViewController_DataObject : public QuoteChargeRow
{
public:
    QuoteChargeTableViewController_DataObject();
    ~QuoteChargeTableViewController_DataObject() override;

    static std::optional<qint64> rowIDForResult(const QDResult &result);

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
