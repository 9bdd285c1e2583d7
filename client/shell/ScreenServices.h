#pragma once

#include "chart/ChartPreferences.h"
#include "chart/PersonInfoSummaryHost.h"
#include "contacts/PersonSearchHost.h"
#include "scheduling/SchedulingPreferences.h"
#include "uicontrols/RowPickerPanels.h"

#include <QPointer>

class CorvanAppDelegate;
class KRPermissionsManager;
class KRUserDefaultsManager;

// What the patient search list asks of the program, answered by the
// application delegate and the preferences store.
class ShellPersonSearchHost : public PersonSearchHost
{
public:
    ShellPersonSearchHost(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences);

    QVariantMap personSearchTableViewControllerSearchSettings() const override;
    std::optional<qint64> lastCurrentPersonRowID() const override;
    std::optional<QString> practiceDatabaseUUID() const override;
    bool isDemo() const override;
    quint64 defaultBirthdayDayRangeIndicator() const override;
    bool enableUSInsurancePreference() const override;
    bool automaticallyFormatPhoneNumbersPreference() const override;
    void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override;
    void exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons) override;
    void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person) override;

private:
    CorvanAppDelegate &m_delegate;
    QPointer<KRUserDefaultsManager> m_preferences;
};

// Where the chart summary's buttons lead: the main window's billing,
// calendar and history screens, through the main toolbar so that each
// choice is selected, saved and checked against the user's permissions like
// a click on the toolbar. Pressing the latest history entry selects the
// last row of the history the window then shows; the insurance section opens
// the patient's insurance settings as a sheet.
//
// The patient ledger is not in the program yet: its billing item shows its
// placeholder, and selecting the last ledger row does nothing more (the
// host's default).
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
    void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person) override;

private:
    CorvanAppDelegate &m_delegate;
};

// The history's preferences kept in the preferences store: the office's two
// page switches and the user's sort direction. Each change the store
// delivers (also from another workstation) is announced once.
class ShellChartPreferences : public ChartPreferences
{
    Q_OBJECT

public:
    explicit ShellChartPreferences(KRUserDefaultsManager &preferences, QObject *parent = nullptr);

    bool hidePatientHistoryHeadersPreference() const override;
    void setHidePatientHistoryHeadersPreference(bool value) override;
    bool fixedPatientHistoryPDFHeightPreference() const override;
    void setFixedPatientHistoryPDFHeightPreference(bool value) override;
    bool patientEventTableSortDirectionAscendingPreference() const override;
    void setPatientEventTableSortDirectionAscendingPreference(bool value) override;
    bool transcriptionAutosaveAlertSuppressPreference() const override;
    void setTranscriptionAutosaveAlertSuppressPreference(bool value) override;

private:
    void announceChanges();

    QPointer<KRUserDefaultsManager> m_preferences;
    bool m_hideHeaders = false;
    bool m_ascending = true;
};

// The scheduling screens' preferences kept in the preferences store; each
// delivery of the store's rows (also another workstation's change) is
// passed on.
class ShellSchedulingPreferences : public SchedulingPreferences
{
    Q_OBJECT

public:
    explicit ShellSchedulingPreferences(KRUserDefaultsManager &preferences, QObject *parent = nullptr);

    int scheduleTimeInterval() const override;
    void setScheduleTimeInterval(int minutes) override;
    bool usesCustomScheduleColumnOrder() const override;
    bool setUsesCustomScheduleColumnOrder(bool uses) override;
    quint64 calendarModePreference() const override;
    void setCalendarModePreference(quint64 mode) override;
    quint64 calendarAuxiliaryModePreference() const override;
    void setCalendarAuxiliaryModePreference(quint64 mode) override;
    qint64 selectedReminderBackgroundType() const override;
    void setSelectedReminderBackgroundType(qint64 type) override;
    std::optional<CorvanStaff> currentUserStaff() const override;

private:
    QPointer<KRUserDefaultsManager> m_preferences;
};

// The calendar (18) and reminders (19) rights of the permission model.
class ShellSchedulingPermissions : public SchedulingPermissions
{
    Q_OBJECT

public:
    explicit ShellSchedulingPermissions(KRPermissionsManager &permissions, QObject *parent = nullptr);

    bool canAccessOfficeCalendarView() const override;
    bool canAccessOfficeRemindersView() const override;
    bool hasSuperuserPermissions() const override;

private:
    QPointer<KRPermissionsManager> m_permissions;
};

// The panels behind the pop-ups' add items: the contact panel browsing
// referrers or locations, whose accepted contact becomes the pop-up's
// choice, and the catalogue's diagnosis and product windows, whose selected
// row does.
class ShellRowPickerPanels : public RowPickerPanels
{
    Q_OBJECT

public:
    using RowPickerPanels::RowPickerPanels;

    KRWindowController *panelForKind(Kind kind) override;
    std::optional<qint64> chosenRowID(Kind kind, KRWindowController *panel) override;
};

// The services the shell lends the screens below it, installed in this one
// place: the search list's and the chart summary's hosts, the pop-ups'
// picker panels, the history's preferences and panels, and the host of
// every folder below (ShellHosts.h: rights, pickers, the office's switch for
// translating grouping names, the merge of person printouts, the media
// import panel and the appointment editor panel's toolbar). Installed once
// by the application delegate, taken back when it goes.
namespace ScreenServices {
void install(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences);
void uninstall();
} // namespace ScreenServices
