#pragma once

#include "records/CorvanScheduleColumn.h"
#include "scheduling/RecordEditorOf.h"
#include "scheduling/ScheduleColumnSetup.h"

#include <optional>

// The editor of one stored column: it follows the row live, keeps the
// person's label and location over a newer row, and saves guarded by the
// values read.
class ScheduleColumnEditorViewController : public RecordEditorOf<ScheduleColumnSetup>
{
    Q_OBJECT

public:
    explicit ScheduleColumnEditorViewController(QObject *parent = nullptr);
    ~ScheduleColumnEditorViewController() override;

    const std::optional<CorvanScheduleColumn> &currentScheduleColumn() const { return currentRecord(); }
    void setCurrentScheduleColumn(const std::optional<CorvanScheduleColumn> &column)
    {
        setCurrentRecord(column);
    }
    const std::optional<CorvanScheduleColumn> &fetchedScheduleColumn() const { return fetchedRecord(); }
    const std::optional<CorvanScheduleColumn> &editedScheduleColumn() const { return editedRecord(); }
};
