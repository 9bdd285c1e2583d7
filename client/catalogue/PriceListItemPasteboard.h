#pragma once

#include "records/CorvanPriceListItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// Price-list items dragged out of an item list: an array of archived item
// records, written as CBOR under the program's private type name. A drop
// may come from anywhere, so reading is strict: a bounded CBOR array whose
// every element is an archived price-list item (its class named, each
// column's value of the column's kind); anything else is refused whole.
// Drag data made by this process carries the process's own random mark,
// which no other program can know: items(mimeData) takes only such data.
namespace PriceListItemPasteboard {

inline const QString PriceListItemArrayType =
    QStringLiteral("com.corvan.Corvan.CorvanPriceListItemArrayPboardType");

// Payloads larger than this are refused unread.
inline constexpr qsizetype MaximumPayloadBytes = 1 << 20;

QByteArray encode(const QList<CorvanPriceListItem> &items);
// None for a payload that is not such an array; an empty array is no items.
std::optional<QList<CorvanPriceListItem>> decode(const QByteArray &payload);

// New drag data holding the items (the caller owns it).
QMimeData *mimeDataWithItems(const QList<CorvanPriceListItem> &items);
// Whether the data holds items and was made by this process.
bool hasItems(const QMimeData *mimeData);
std::optional<QList<CorvanPriceListItem>> items(const QMimeData *mimeData);

} // namespace PriceListItemPasteboard
