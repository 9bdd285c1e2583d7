/*
 * Lists the stored appointment templates for colouring, with the shared colour list doing the work
 * and this class choosing the query.
 */
#include "scheduling/AppointmentTemplateColorTableViewController.h"

#include "access/CorvanQueries.h"

AppointmentTemplateColorTableViewController::AppointmentTemplateColorTableViewController(QObject *parent)
    : ColorListOf<AppointmentTemplateColorTableViewController_DataObject>(parent)
{ }

AppointmentTemplateColorTableViewController::~AppointmentTemplateColorTableViewController() = default;

void AppointmentTemplateColorTableViewController::refreshInterface()
{
    ColorListOf<AppointmentTemplateColorTableViewController_DataObject>::refreshInterface();
    // Without query access a null query is handed over, so the earlier one does not stay set.
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllAppointmentTemplateRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}
