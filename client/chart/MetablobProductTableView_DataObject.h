#pragma once

#include "records/CorvanMetablobProduct.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A product of one media item (the link row and its product).
class MetablobProductTableView_DataObject
    : public KRDataObjectOf<MetablobProductTableView_DataObject, CorvanMetablobProductTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanMetablobProductTableViewDataResult &result);
    std::optional<CorvanMetablobProduct> metablobProduct() const;
    std::optional<QString> productNameString() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
