#pragma once

#include "ui/RowHeightCache.h"
#include "ui/RowHeights.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QTableView>

#include <functional>
#include <memory>

// The heights of a list whose rows of class Row (with bestHeight and
// setBestHeight) grow with their content, for RowHeights::apply or
// applyInView: a row is measured (measure, at the width) through the cache,
// so again only when its stamp or the width changed, and keeps the height
// as its bestHeight; a row of another class gets the standard height.
template<class Row, class Stamp, class Measure>
std::function<int(int)> measuredRowHeights(QTableView *table, RowHeightCache &cache, int width, Stamp stamp,
                                           Measure measure)
{
    auto *model = qobject_cast<KRDataSourceArrayController *>(table->model());
    return [table, model, &cache, width, stamp = std::move(stamp), measure = std::move(measure)](int index) {
        const std::shared_ptr<KRDataObject> object = model ? model->dataObjectAtRow(index) : nullptr;
        auto *row = dynamic_cast<Row *>(object.get());
        if (!row)
            return RowHeights::heightForBestHeight(table, 0);
        row->setBestHeight(cache.height(row, stamp(*row), width, [&] { return measure(*row, width); }));
        return RowHeights::heightForBestHeight(table, row->bestHeight());
    };
}
