#include "catalogue/PriceListItemPasteboard.h"

#include "catalogue/CatalogueDragOrigin.h"

#include <QMimeData>

namespace PriceListItemPasteboard {

QByteArray encode(const QList<CorvanPriceListItem> &items)
{
    return CorvanPriceListItem::archiveArray(items);
}

std::optional<QList<CorvanPriceListItem>> decode(const QByteArray &payload)
{
    if (payload.isEmpty() || payload.size() > MaximumPayloadBytes)
        return std::nullopt;
    // The archive names each record's class and checks each column's kind.
    return CorvanPriceListItem::unarchiveArray(payload);
}

QMimeData *mimeDataWithItems(const QList<CorvanPriceListItem> &items)
{
    auto *mimeData = new QMimeData;
    mimeData->setData(PriceListItemArrayType, encode(items));
    CatalogueDragOrigin::stamp(mimeData);
    return mimeData;
}

bool hasItems(const QMimeData *mimeData)
{
    // Only this process's drags: nothing from outside becomes items to write.
    return mimeData && mimeData->hasFormat(PriceListItemArrayType)
           && CatalogueDragOrigin::isFromThisProcess(mimeData);
}

std::optional<QList<CorvanPriceListItem>> items(const QMimeData *mimeData)
{
    if (!hasItems(mimeData))
        return std::nullopt;
    return decode(mimeData->data(PriceListItemArrayType));
}

} // namespace PriceListItemPasteboard
