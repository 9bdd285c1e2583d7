#pragma once

#include "uilists/KRDataObject.h"
#include "uilists/LiveRowSetBase.h"
#include "uipreview/PreviewItem.h"

#include <QList>

#include <memory>

// The preview items of the rows of that kind (their quicklookItem), in row
// order; rows without one, or of another kind, are left out.
template<class Row> QList<std::shared_ptr<PreviewItem>> quicklookItemsOfRows(const KRDataObjectList &rows)
{
    QList<std::shared_ptr<PreviewItem>> previews;
    for (const std::shared_ptr<KRDataObject> &each : rows)
        if (const auto row = std::dynamic_pointer_cast<Row>(each))
            if (std::shared_ptr<PreviewItem> item = row->quicklookItem())
                previews << item;
    return previews;
}
