/*
 * Reads a record's colour, and writes a changed one through the caller's update.
 */
#pragma once

// The template of ColorWells.h.

#include "scheduling/ColorWells.h"
#include "ui/CalendarColors.h"

namespace ColorWells {

template<class Record> std::optional<QColor> colorOf(const std::optional<Record> &record)
{
    return ColorForRecord(record ? &*record : nullptr);
}

template<class Record, class Update>
void storeColor(KRDataObject &row, const std::optional<Record> &record, const std::optional<QColor> &color,
                Update update)
{
    if (record) {
        Record colored = *record;
        SetColorForRecord(color, &colored);
        // Picking the colour the record already has leaves the copy equal, so no update is sent.
        if (!(colored == *record))
            update(*record, colored);
    }
    row.setDataResult(row.dataResult());
}

} // namespace ColorWells
