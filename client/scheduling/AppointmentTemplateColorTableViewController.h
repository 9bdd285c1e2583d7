/*
 * Declares the colour list for appointment templates, a thin layer over the shared list that
 * chooses the query, names the title text of the name column and returns the selected row's record
 * as a template.
 */
#pragma once

#include "scheduling/AppointmentTemplateColorTableViewController_DataObject.h"
#include "scheduling/ColorListOf.h"

#include <optional>

class AppointmentTemplateColorTableViewController
    : public ColorListOf<AppointmentTemplateColorTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateColorTableViewController(QObject *parent = nullptr);
    ~AppointmentTemplateColorTableViewController() override;

    void refreshInterface() override;
    std::optional<CorvanAppointmentTemplate> selectedAppointmentTemplate() const { return selectedRecord(); }

protected:
    const char *nameTitleKey() const override { return "reasonLabel"; }
};
