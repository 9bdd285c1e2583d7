#include "catalogue/ProductDataSource.h"

#include "catalogue/CatalogueDragOrigin.h"
#include "catalogue/ProductTableViewController_DataObject.h"

#include <QMimeData>

ProductDataSource::~ProductDataSource() = default;

void ProductDataSource::enableDrags()
{
    setDragType(ProductArrayType, [](const KRDataObjectList &rows) {
        QList<CorvanProduct> products;
        for (const std::shared_ptr<KRDataObject> &row : rows)
            if (const auto *product = dynamic_cast<const ProductTableViewController_DataObject *>(row.get()))
                if (const std::optional<CorvanProduct> record = product->corvanProduct())
                    products << *record;
        if (products.isEmpty())
            qWarning("Error: No CorvanProducts were found in the dragged items");
        return encode(products);
    });
}

QByteArray ProductDataSource::encode(const QList<CorvanProduct> &products)
{
    return CorvanProduct::archiveArray(products);
}

std::optional<QList<CorvanProduct>> ProductDataSource::decode(const QByteArray &payload)
{
    if (payload.isEmpty() || payload.size() > MaximumPayloadBytes)
        return std::nullopt;
    // The archive names each record's class and checks each column's kind.
    return CorvanProduct::unarchiveArray(payload);
}

std::optional<QList<CorvanProduct>> ProductDataSource::products(const QMimeData *mimeData)
{
    if (!CatalogueDragOrigin::isFromThisProcess(mimeData) || !mimeData->hasFormat(ProductArrayType))
        return std::nullopt;
    return decode(mimeData->data(ProductArrayType));
}

QMimeData *ProductDataSource::mimeData(const QModelIndexList &indexes) const
{
    QMimeData *data = CatalogueListDataSource::mimeData(indexes);
    CatalogueDragOrigin::stamp(data);
    return data;
}
