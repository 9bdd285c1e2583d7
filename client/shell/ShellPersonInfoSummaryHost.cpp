/*
 * Carries the person summary's jumps to the billing, calendar and history views of the main
 * window, and selects the newest entry there. Showing a view and selecting in it are separate
 * calls: the select methods and showAppointment switch no view, so the caller shows the view
 * first. Both select methods share one helper, which copes with lists whose rows are still loading
 * or being sorted. The delegate is a plain reference and must outlive this host.
 */
#include "shell/ShellPersonInfoSummaryHost.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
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

namespace {

// Selects a row of a list the window has just shown, once its rows are this
// patient's and in order: a list shown for the first time has only just
// started its query, so it is read now; a long one still being put in order
// is chosen from once it is.
template<class List> void selectOnceArranged(List *table, void (List::*select)())
{
    // A list without a query has no rows to choose from, so the request ends here.
    if (!table || !table->viewQuery())
        return;
    // Null results mean the query has delivered nothing yet; the synchronous update fetches them
    // before the arranging state is tested.
    if (!table->viewQuery()->results())
        table->synchronouslyUpdateQueryResults();
    if (!table->isArranging()) {
        (table->*select)();
        return;
    }
    // The handle exists only after connect() returns, yet the lambda needs it to disconnect
    // itself, so both share it through this pointer. The table is also the connection's context
    // object, so Qt drops the connection with the table and the captured raw pointer is not used
    // after that.
    auto connection = std::make_shared<QMetaObject::Connection>();
    // Remembers which query the selection was meant for, without keeping that query alive while
    // waiting.
    const std::weak_ptr<QDQuery> query = table->viewQuery();
    *connection = QObject::connect(table, &KRTableViewController::controllerArrangedObjectsChanged, table,
                                   [table, select, connection, query] {
                                       // The signal can arrive while sorting still runs; the
                                       // connection then stays for a later one.
                                       if (table->isArranging())
                                           return;
                                       // Disconnecting first makes the selection a one-time act,
                                       // so later rearrangements leave the user's own choice
                                       // alone.
                                       QObject::disconnect(*connection);
                                       // If the list moved to another query while the first was
                                       // being sorted, say from one patient to the next, the
                                       // pending selection is dropped.
                                       if (table->viewQuery() == query.lock())
                                           (table->*select)();
                                   });
}

} // namespace

void ShellPersonInfoSummaryHost::selectLastPatientEventRow()
{
    MainToolbarController *toolbar = m_delegate.toolbarController();
    PatientEventViewController *history = toolbar ? toolbar->patientEventViewController() : nullptr;
    // The template argument is spelled out because the list and selectLastRow may name different
    // classes, and deduction needs both to agree; the list pointer then converts to the base
    // class.
    selectOnceArranged<KRTableViewController>(history ? history->patientEventTableViewController() : nullptr,
                                              &KRTableViewController::selectLastRow);
}

void ShellPersonInfoSummaryHost::selectLastPatientBillingRow()
{
    MainToolbarController *toolbar = m_delegate.toolbarController();
    // The cast gives null for a controller of another type, and the helper accepts a null list.
    const auto *billing =
        toolbar ? qobject_cast<PatientBillingViewController *>(toolbar->patientBillingViewController())
                : nullptr;
    selectOnceArranged(billing ? billing->patientBillingTableViewController() : nullptr,
                       &PatientBillingTableViewController::selectLatestRow);
}

void ShellPersonInfoSummaryHost::runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person)
{
    InsuranceSettingsPanelController::runInsuranceSettingsSheet(window, person);
}
