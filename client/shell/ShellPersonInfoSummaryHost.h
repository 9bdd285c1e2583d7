#pragma once

#include "chart/PersonInfoSummaryHost.h"

class CorvanAppDelegate;

// Where the chart summary's buttons lead: the main window's billing,
// calendar and history screens, through the main toolbar so that each
// choice is selected, saved and checked against the user's permissions like
// a click on the toolbar. Pressing the latest history entry selects the
// last row of the history the window then shows; the insurance section opens
// the patient's insurance settings as a sheet; pressing the balance selects
// the latest row of the ledger the window then shows.
class ShellPersonInfoSummaryHost : public PersonInfoSummaryHost
{
public:
    explicit ShellPersonInfoSummaryHost(CorvanAppDelegate &delegate);

    void showPatientBillingView(QObject *sender) override;
    void showOfficeCalendarView(QObject *sender) override;
    void showPatientHistoryView(QObject *sender) override;
    // The office calendar's grid goes to the appointment's date.
    void showAppointment(const CorvanAppointment &appointment) override;
    void selectLastPatientEventRow() override;
    void selectLastPatientBillingRow() override;
    void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person) override;

private:
    CorvanAppDelegate &m_delegate;
};
