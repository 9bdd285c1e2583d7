#include "catalogue/PriceListDataSource.h"

#include "catalogue/CatalogueDragOrigin.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/PriceListItemTableViewController.h"

#include <QMimeData>

PriceListDataSource::~PriceListDataSource() = default;

void PriceListDataSource::enableDrags()
{
    setDragType(PriceListItemPasteboard::PriceListItemArrayType, [](const KRDataObjectList &rows) {
        QList<CorvanPriceListItem> items;
        for (const std::shared_ptr<KRDataObject> &row : rows)
            if (const auto *item =
                    dynamic_cast<const PriceListItemTableViewController_DataObject *>(row.get()))
                if (const auto record = item->corvanPriceListItem())
                    items << *record;
        if (items.isEmpty())
            qWarning("Error: No CorvanPriceListItems were found in the dragged items");
        return PriceListItemPasteboard::encode(items);
    });
}

QMimeData *PriceListDataSource::mimeData(const QModelIndexList &indexes) const
{
    QMimeData *data = KRDataSourceArrayController::mimeData(indexes);
    CatalogueDragOrigin::stamp(data);
    return data;
}
