#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

class QObject;
class QWidget;

// What the chart summary needs of the program around it: the main
// toolbar's views and the windows of other areas. The shell implements it
// and installs it (setShared); until then nothing happens on the program's
// side (the buttons of the summary do nothing).
class PersonInfoSummaryHost : public SharedHost<PersonInfoSummaryHost>
{
public:
    virtual ~PersonInfoSummaryHost();

    virtual void showPatientBillingView(QObject *sender) { Q_UNUSED(sender); }
    virtual void showOfficeCalendarView(QObject *sender) { Q_UNUSED(sender); }
    virtual void showPatientHistoryView(QObject *sender) { Q_UNUSED(sender); }
    // The office calendar's grid moves to the appointment and scrolls it
    // into view (the calendar shown first).
    virtual void showAppointment(const CorvanAppointment &appointment) { Q_UNUSED(appointment); }
    // The last row of the patient's ledger, and of the patient's history.
    virtual void selectLastPatientBillingRow() { }
    virtual void selectLastPatientEventRow() { }
    // The patient's guarantor, policy, doctor and referrer settings as a
    // sheet on the window.
    virtual void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person)
    {
        Q_UNUSED(window);
        Q_UNUSED(person);
    }
};
