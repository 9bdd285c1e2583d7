#pragma once

#include "quotes/QuoteChargeRow.h"

#include <QObject>

#include <memory>

class QDQuery;

// One charge of a quote as it is being entered: its values in memory, the
// product followed through a one-row live query. It has no row ID until it
// is stored; quoteCharge() is the record a caller stores (after setting its
// quote).
//
// Units are a count: a value below 0 is refused, a step down stops at 0.
class QuoteChargeEntryTableViewController_DataObject : public QuoteChargeRow
{
public:
    QuoteChargeEntryTableViewController_DataObject();
    ~QuoteChargeEntryTableViewController_DataObject() override;

    const std::optional<qint32> &productID() const { return m_values.productID; }
    // Follows the product's row; none drops the query. nameRead: the
    // product's name as the read that made the row gave it, the product's
    // until its query answers.
    void setProductID(const std::optional<qint32> &productID,
                      const std::optional<QString> &nameRead = std::nullopt);
    const std::optional<qint32> &transactionType() const { return m_values.transactionType; }
    void setTransactionType(const std::optional<qint32> &type);
    const std::optional<qint32> &toCollect() const { return m_values.toCollect; }
    void setToCollect(const std::optional<qint32> &toCollect);
    const std::optional<Decimal> &unitCharge() const { return m_values.unitCharge; }
    void setUnitCharge(const std::optional<Decimal> &unitCharge);
    const std::optional<Decimal> &unitRebate() const { return m_values.unitRebate; }
    void setUnitRebate(const std::optional<Decimal> &unitRebate);
    const std::optional<Decimal> &tax1Rate() const { return m_values.tax1Rate; }
    void setTax1Rate(const std::optional<Decimal> &rate);
    const std::optional<Decimal> &tax2Rate() const { return m_values.tax2Rate; }
    void setTax2Rate(const std::optional<Decimal> &rate);
    qint64 units() const { return m_values.units.value_or(0); }
    // False, and nothing changes, below 0 or beyond what a row stores.
    bool setUnits(qint64 units);
    const std::optional<qint32> &duration() const { return m_values.duration; }
    void setDuration(const std::optional<qint32> &duration);
    const std::optional<QString> &comment() const { return m_values.comment; }
    void setComment(const std::optional<QString> &comment);

    // The values as a new charge record: no row ID, no quote.
    CorvanQuoteCharge quoteCharge() const { return m_values; }

    const CorvanQuoteCharge &values() const override { return m_values; }
    std::optional<CorvanProduct> product() const override;
    bool isEntryRow() const override { return true; }

    // Offered on a selected, editable row without a rebate.
    bool rebateButtonHidden() const;
    QString rebateButtonTitle() const { return text("addRebateTitle"); }
    bool canStepUnitsDown() const { return units() > 0; }
    void stepUnitsUp();
    void stepUnitsDown();

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &) const override { return true; }
    QString requiredDataResultClassName() const override { return {}; }
    QVariant valueForKey(const QString &key) const override;
    // No CSV record: a list of rows being entered is not exported.
    std::optional<QStringList> csvFriendlyStringData() const override { return std::nullopt; }

    void resetActiveQueries() override;
    void abortActiveQueries() override;

private:
    void changed();

    CorvanQuoteCharge m_values;
    std::optional<QString> m_productNameRead;
    std::shared_ptr<QDQuery> m_productQuery;
    // Hears the product query on the row's behalf (rows are not QObjects).
    std::unique_ptr<QObject> m_receiver;
};
