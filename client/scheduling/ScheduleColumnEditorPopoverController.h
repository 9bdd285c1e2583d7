/*
 * Fits the generic record popover to schedule columns: the column goes to the base's
 * setCurrentRecord, and the editor inside is the base's own, handed out under a name that tells
 * its type.
 */
#pragma once

#include "records/CorvanScheduleColumn.h"
#include "scheduling/RecordEditorPopoverOf.h"
#include "scheduling/ScheduleColumnEditorViewController.h"

#include <optional>

// The editor in a popover attached to a column's row.
class ScheduleColumnEditorPopoverController : public RecordEditorPopoverOf<ScheduleColumnEditorViewController>
{
    Q_OBJECT

public:
    explicit ScheduleColumnEditorPopoverController(QObject *parent = nullptr);
    ~ScheduleColumnEditorPopoverController() override;

    // Without a column, the empty value is passed on too.
    void setCurrentScheduleColumn(const std::optional<CorvanScheduleColumn> &column)
    {
        setCurrentRecord(column);
    }
    ScheduleColumnEditorViewController *popoverScheduleColumnEditorViewController() const { return editor(); }
};
