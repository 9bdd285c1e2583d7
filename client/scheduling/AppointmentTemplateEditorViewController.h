#pragma once

#include "records/CorvanAppointmentTemplate.h"
#include "scheduling/AppointmentTemplateSetup.h"
#include "scheduling/RecordEditorOf.h"

#include <optional>

// The editor of one stored template. It follows the row live: a new
// delivery keeps what the person changed here and takes every other field
// from the row; saving writes guarded by the values read.
class AppointmentTemplateEditorViewController : public RecordEditorOf<AppointmentTemplateSetup>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateEditorViewController(QObject *parent = nullptr);
    ~AppointmentTemplateEditorViewController() override;

    const std::optional<CorvanAppointmentTemplate> &currentAppointmentTemplate() const
    {
        return currentRecord();
    }
    void setCurrentAppointmentTemplate(const std::optional<CorvanAppointmentTemplate> &record)
    {
        setCurrentRecord(record);
    }
    const std::optional<CorvanAppointmentTemplate> &fetchedAppointmentTemplate() const
    {
        return fetchedRecord();
    }
    const std::optional<CorvanAppointmentTemplate> &editedAppointmentTemplate() const
    {
        return editedRecord();
    }
};
