#pragma once

#include "billing/screens/BillingScreensHost.h"
#include "calendar/CalendarHost.h"
#include "catalogue/CatalogueHost.h"
#include "chart/HistoryPanels.h"
#include "contacts/ContactsHost.h"
#include "insurance/InsuranceHost.h"
#include "interchange/InterchangeHost.h"
#include "media/MediaHost.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "officefiles/OfficeFilesHost.h"
#include "quotes/QuoteScreensHost.h"
#include "scheduling/OfficeCalendarHost.h"
#include "scheduling/SchedulingHost.h"
#include "ui/UiHost.h"

#include <QPointer>

class CorvanAppDelegate;
class StaffPickerPopoverController;
class GridViewController;

// The shell's answers to the hosts of the folders below it. ScreenServices
// installs them at start; the rights come from the shared permission model
// (KRPermissionsManager), asked at the moment of the check, and the
// office's switches and the user's staff record from the preferences store.

class ShellUiHost : public UiHost
{
public:
    bool canAccessPatientCharts() const override;
    bool canPickStaff() const override { return true; }
    // One staff picker popover for the program.
    void pickStaff(QWidget *anchor, std::optional<qint64> selectedRowID, StaffPicking::Options options,
                   StaffPicking::Chosen chosen) override;
    // That popover once shown; null before.
    static StaffPickerPopoverController *staffPickerPopoverController();
    KRViewController *makeLanguagePicker() override;
};

// The staff editor the insurance screens open from their checks.
class ShellInsuranceHost : public InsuranceHost
{
public:
    void showStaffEditor(QWidget *window, const CorvanStaff &staff) override;
    MergeEnvironment mergeEnvironment() const override;
};

class ShellMediaHost : public MediaHost
{
public:
    MediaPermissions::Rights rights() const override;
    // The media browser's chart panel.
    std::optional<TargetChart> chooseTargetChart(const QString &message) override;
};

class ShellCatalogueHost : public CatalogueHost
{
public:
    Rights rights() const override;
    MergeEnvironment mergeEnvironment() const override;
    bool dragFromPriceListAlertSuppressed() const override;
    void setDragFromPriceListAlertSuppressed(bool suppressed) override;
};

class ShellBillingScreensHost : public BillingScreensHost
{
public:
    Rights rights() const override;
    QString taxName(int tax) const override;
    bool restockAlertSuppressed() const override;
    void setRestockAlertSuppressed(bool suppressed) override;
};

// The quote screens' rights, tax names and expiry preference, and the
// windows of other areas they open that the program has: the price lists,
// and a quote's appointment in the calendar or the free-slot search that
// books one.
class ShellQuoteScreensHost : public QuoteScreensHost
{
public:
    explicit ShellQuoteScreensHost(CorvanAppDelegate &delegate);
    Rights rights() const override;
    QString taxName(int tax) const override;
    qint64 defaultQuoteExpiryMonthsInterval() const override;

private:
    CorvanAppDelegate &m_delegate;
};

class ShellContactsHost : public ContactsHost
{
public:
    ContactPermissions::Rights rights() const override;
    bool canMergePrintouts() const override { return true; }
    // The document folder's merge manager; the merged document (always one
    // of ours: the merge writes only Word, Pages and RTF files into the
    // private merge folder) opens on the main thread.
    void mergePrintout(const QString &templateFile, const QString &languageCode,
                       const CorvanPerson &person) override;
};

class ShellInterchangeHost : public InterchangeHost
{
public:
    // Merging charts is for administrators; exporting contact data follows
    // the contact screens' rule for exports.
    bool mayMergeCharts() const override;
    bool mayExportContactData() const override;
};

class ShellMediaBrowserHost : public MediaBrowserHost
{
public:
    // The contact screens' person picker.
    bool canPickPerson() const override { return true; }
    void pickPerson(QWidget *window, PersonChosen chosen) override;
};

// The chart's own history panels, and what the shell adds: the office's
// switch for translating grouping names, the logged-in user's staff record
// (which new entries and the dictation pool's own list propose) and the
// media import panel.
class ShellChartHost : public ChartPanelsHost
{
public:
    bool officeAllowsGroupingNameTranslation() const override;
    std::optional<CorvanStaff> currentUserStaff() const override;
    bool openMediaImportPanel(const ImportRequest &request) override;
};

// The calendar's calendar settings window, locations panel and connection
// state, answered by the application delegate and the login manager.
class ShellCalendarHost : public CalendarHost
{
public:
    explicit ShellCalendarHost(CorvanAppDelegate &delegate);

    void showCalendarSettingsForDate(const std::optional<QDate> &date) override;
    void showLocationPanel() override;
    void showOfficeCalendarView() override;
    QString connectionStatusString() const override;
    std::optional<CorvanPerson> currentPerson() const override;

private:
    QPointer<CorvanAppDelegate> m_delegate;
};

// The scheduling screens' way to the calendar screen and its grid.
class ShellOfficeCalendarHost : public OfficeCalendarHost
{
public:
    explicit ShellOfficeCalendarHost(CorvanAppDelegate &delegate);

    void showOfficeCalendarView() override;
    std::optional<QDate> currentCalendarDate() const override;
    void setCalendarDate(const QDate &date, bool updateSynchronously) override;
    void addAndShowEntryPanelNewAppointment(const CorvanAppointment &appointment,
                                            const std::optional<CorvanQuote> &quote) override;
    // The office calendar of the main window, at the appointment.
    void showAppointmentInCalendar(const CorvanAppointment &appointment) override;
    void bringMainWindowToFront() override;

private:
    GridViewController *gridViewController() const;

    QPointer<CorvanAppDelegate> m_delegate;
};

// The office files screens' way to a person's chart in the main window.
class ShellOfficeFilesHost : public OfficeFilesHost
{
public:
    explicit ShellOfficeFilesHost(CorvanAppDelegate &delegate);

    void showPersonChart(const CorvanPerson &person) override;

private:
    QPointer<CorvanAppDelegate> m_delegate;
};

// The appointment editor panel's way to the patient's chart.
class ShellSchedulingHost : public SchedulingHost
{
public:
    explicit ShellSchedulingHost(CorvanAppDelegate &delegate);

    void addAppointmentPanelToolbar(AppointmentEditorPanelController &panel) override;
    // The printouts' environment, with the office's phone formatting.
    MergeEnvironment daySheetMergeEnvironment() const override;

private:
    QPointer<CorvanAppDelegate> m_delegate;
};
