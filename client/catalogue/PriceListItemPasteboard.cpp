#include "catalogue/PriceListItemPasteboard.h"

#include <QMimeData>
#include <QUuid>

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

QByteArray processDragOrigin()
{
    static const QByteArray origin = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return origin;
}

QMimeData *mimeDataWithItems(const QList<CorvanPriceListItem> &items)
{
    auto *mimeData = new QMimeData;
    mimeData->setData(PriceListItemArrayType, encode(items));
    mimeData->setData(DragOriginType, processDragOrigin());
    return mimeData;
}

bool hasItems(const QMimeData *mimeData)
{
    return mimeData && mimeData->hasFormat(PriceListItemArrayType)
           && mimeData->data(DragOriginType) == processDragOrigin();
}

std::optional<QList<CorvanPriceListItem>> items(const QMimeData *mimeData)
{
    if (!hasItems(mimeData))
        return std::nullopt;
    return decode(mimeData->data(PriceListItemArrayType));
}

} // namespace PriceListItemPasteboard
