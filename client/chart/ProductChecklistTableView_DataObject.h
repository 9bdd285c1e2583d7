#pragma once

#include "chart/ChecklistRowOf.h"
#include "records/CorvanProduct.h"
#include "results/CorvanAllMetablobProductCountResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A row of the product check list.
class ProductChecklistTableView_DataObject
    : public ChecklistRowOf<ProductChecklistTableView_DataObject, CorvanAllMetablobProductCountResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanAllMetablobProductCountResult &result);
    const CorvanAllMetablobProductCountResult *allMetablobProductCountResult() const { return result(); }
    std::optional<CorvanProduct> product() const;
    std::optional<QString> productNameString() const;
    std::optional<QString> unaccentedProductNameString() const;
    std::optional<qint64> count() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
