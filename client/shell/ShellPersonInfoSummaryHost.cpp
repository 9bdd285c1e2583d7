#include "shell/ShellPersonInfoSummaryHost.h"

#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "database/QDQuery.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/MainToolbarController.h"

ShellPersonInfoSummaryHost::ShellPersonInfoSummaryHost(CorvanAppDelegate &delegate)
    : m_delegate(delegate)
{ }

void ShellPersonInfoSummaryHost::showPatientBillingView(QObject *sender)
{
    if (MainToolbarController *toolbar = m_delegate.toolbarController())
        toolbar->showPatientBillingView(sender);
}

void ShellPersonInfoSummaryHost::showOfficeCalendarView(QObject *sender)
{
    if (MainToolbarController *toolbar = m_delegate.toolbarController())
        toolbar->showOfficeCalendarView(sender);
}

void ShellPersonInfoSummaryHost::showPatientHistoryView(QObject *sender)
{
    if (MainToolbarController *toolbar = m_delegate.toolbarController())
        toolbar->showPatientHistoryView(sender);
}

void ShellPersonInfoSummaryHost::showAppointment(const CorvanAppointment &appointment)
{
    MainToolbarController *toolbar = m_delegate.toolbarController();
    auto *calendar =
        toolbar ? qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController()) : nullptr;
    if (GridViewController *grid = calendar ? calendar->gridViewController() : nullptr)
        grid->showAppointment(appointment);
}

void ShellPersonInfoSummaryHost::selectLastPatientEventRow()
{
    MainToolbarController *toolbar = m_delegate.toolbarController();
    PatientEventViewController *history = toolbar ? toolbar->patientEventViewController() : nullptr;
    PatientEventTableViewController *table = history ? history->patientEventTableViewController() : nullptr;
    if (!table || !table->viewQuery())
        return;
    // A history shown for the first time has only just started its query:
    // it is read now, so that the row selected is one of this patient's.
    if (!table->viewQuery()->results())
        table->synchronouslyUpdateQueryResults();
    if (!table->isArranging()) {
        table->selectLastRow();
        return;
    }
    // A long history is still being put in order: its last row once it is.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const std::weak_ptr<QDQuery> query = table->viewQuery();
    *connection = QObject::connect(table, &KRTableViewController::controllerArrangedObjectsChanged, table,
                                   [table, connection, query] {
                                       if (table->isArranging())
                                           return;
                                       QObject::disconnect(*connection);
                                       if (table->viewQuery() == query.lock())
                                           table->selectLastRow();
                                   });
}

void ShellPersonInfoSummaryHost::runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person)
{
    InsuranceSettingsPanelController::runInsuranceSettingsSheet(window, person);
}
