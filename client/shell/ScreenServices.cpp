#include "shell/ScreenServices.h"

#include "insurance/InsuranceSettingsPanelController.h"

#include "shell/CorvanAppDelegate.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/MainToolbarController.h"
#include "shell/ShellHosts.h"

#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductTableViewController.h"
#include "chart/HistoryPanels.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "contacts/ContactPanelController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"

// --- The search list's host -------------------------------------------------------

ShellPersonSearchHost::ShellPersonSearchHost(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences)
    : m_delegate(delegate)
    , m_preferences(&preferences)
{ }

QVariantMap ShellPersonSearchHost::personSearchTableViewControllerSearchSettings() const
{
    return m_preferences ? m_preferences->personSearchTableViewControllerSearchSettings() : QVariantMap();
}

std::optional<qint64> ShellPersonSearchHost::lastCurrentPersonRowID() const
{
    return m_preferences ? m_preferences->lastCurrentPersonRowID() : std::nullopt;
}

std::optional<QString> ShellPersonSearchHost::practiceDatabaseUUID() const
{
    // The login manager's record, while its database is the published one:
    // a saved search is applied only where it can run.
    LoginManager *login = m_delegate.loginManager();
    if (!login || !login->queriesInstance())
        return std::nullopt;
    const std::optional<CorvanPracticeData> practice = login ? login->practiceData() : std::nullopt;
    return practice ? practice->databaseUUID : std::nullopt;
}

bool ShellPersonSearchHost::isDemo() const
{
    return m_delegate.isDemo();
}

quint64 ShellPersonSearchHost::defaultBirthdayDayRangeIndicator() const
{
    return m_preferences ? m_preferences->defaultBirthdayDayRangeIndicator() : 10;
}

bool ShellPersonSearchHost::enableUSInsurancePreference() const
{
    return m_preferences && m_preferences->enableUSInsurancePreference();
}

bool ShellPersonSearchHost::automaticallyFormatPhoneNumbersPreference() const
{
    return !m_preferences || m_preferences->automaticallyFormatPhoneNumbersPreference();
}

void ShellPersonSearchHost::updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person)
{
    m_delegate.updateMainViewPersonSelectionTo(person);
}

void ShellPersonSearchHost::exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons)
{
    m_delegate.exportContactDataForCorvanPersons(persons);
}

void ShellPersonSearchHost::runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person)
{
    InsuranceSettingsPanelController::runInsuranceSettingsSheet(window, person);
}

// --- The chart summary's host ---------------------------------------------------------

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

// --- The pop-ups' picker panels -------------------------------------------------------

namespace {
// The contact panel's kinds: 2 locations, 5 referrers.
constexpr quint64 LocationContactType = 2;
constexpr quint64 ReferrerContactType = 5;
} // namespace

KRWindowController *ShellRowPickerPanels::panelForKind(Kind kind)
{
    if (kind == Kind::Diagnosis)
        return KRWindowController::sharedInstance<DiagnosisPanelController>();
    if (kind == Kind::Product)
        return KRWindowController::sharedInstance<ProductPanelController>();
    if (kind != Kind::Referrer && kind != Kind::Location)
        return nullptr;
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    panel->window();
    panel->setContactType(kind == Kind::Referrer ? ReferrerContactType : LocationContactType);
    return panel;
}

std::optional<qint64> ShellRowPickerPanels::chosenRowID(Kind kind, KRWindowController *panel)
{
    // The catalogue windows answer the selected row of their list.
    if (kind == Kind::Diagnosis) {
        auto *diagnoses = qobject_cast<DiagnosisPanelController *>(panel);
        const std::optional<CorvanDiagnosis> diagnosis =
            diagnoses && diagnoses->diagnosisTableViewController()
                ? diagnoses->diagnosisTableViewController()->selectedDiagnosis()
                : std::nullopt;
        return diagnosis && diagnosis->rowID ? std::optional<qint64>(*diagnosis->rowID) : std::nullopt;
    }
    if (kind == Kind::Product) {
        auto *products = qobject_cast<ProductPanelController *>(panel);
        const std::optional<CorvanProduct> product =
            products && products->productTableViewController()
                ? products->productTableViewController()->selectedProduct()
                : std::nullopt;
        return product && product->rowID ? std::optional<qint64>(*product->rowID) : std::nullopt;
    }
    auto *contactPanel = qobject_cast<ContactPanelController *>(panel);
    if ((kind != Kind::Referrer && kind != Kind::Location) || !contactPanel)
        return std::nullopt;
    const std::shared_ptr<const CorvanContact> contact = contactPanel->currentContact();
    const std::optional<qint32> rowID = KRContactManager::rowIDForCorvanContact(contact.get());
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

// --- The history's preferences ---------------------------------------------------------

ShellChartPreferences::ShellChartPreferences(KRUserDefaultsManager &preferences, QObject *parent)
    : m_preferences(&preferences)
{
    setParent(parent);
    m_hideHeaders = preferences.hidePatientHistoryHeadersPreference();
    m_ascending = preferences.patientEventTableSortDirectionAscendingPreference();
    connect(&preferences, &KRUserDefaultsManager::integerDefaultsChanged, this,
            &ShellChartPreferences::announceChanges);
    connect(&preferences, &KRUserDefaultsManager::userPreferencesChanged, this,
            &ShellChartPreferences::announceChanges);
}

void ShellChartPreferences::announceChanges()
{
    if (!m_preferences)
        return;
    // The store announces every delivery of its rows; the history hears
    // only a value that changed.
    if (const bool hide = m_preferences->hidePatientHistoryHeadersPreference(); hide != m_hideHeaders) {
        m_hideHeaders = hide;
        emit hidePatientHistoryHeadersPreferenceChanged(hide);
    }
    if (const bool ascending = m_preferences->patientEventTableSortDirectionAscendingPreference();
        ascending != m_ascending) {
        m_ascending = ascending;
        emit patientEventTableSortDirectionAscendingPreferenceChanged(ascending);
    }
}

bool ShellChartPreferences::transcriptionAutosaveAlertSuppressPreference() const
{
    return m_preferences ? m_preferences->transcriptionAutosaveAlertSuppressPreference() : false;
}

void ShellChartPreferences::setTranscriptionAutosaveAlertSuppressPreference(bool value)
{
    if (m_preferences)
        m_preferences->setTranscriptionAutosaveAlertSuppressPreference(value);
}

bool ShellChartPreferences::hidePatientHistoryHeadersPreference() const
{
    return m_preferences ? m_preferences->hidePatientHistoryHeadersPreference() : false;
}

void ShellChartPreferences::setHidePatientHistoryHeadersPreference(bool value)
{
    if (m_preferences)
        m_preferences->setHidePatientHistoryHeadersPreference(value);
    announceChanges();
}

bool ShellChartPreferences::fixedPatientHistoryPDFHeightPreference() const
{
    return m_preferences ? m_preferences->fixedPatientHistoryPDFHeightPreference() : false;
}

void ShellChartPreferences::setFixedPatientHistoryPDFHeightPreference(bool value)
{
    if (m_preferences)
        m_preferences->setFixedPatientHistoryPDFHeightPreference(value);
}

bool ShellChartPreferences::patientEventTableSortDirectionAscendingPreference() const
{
    return m_preferences ? m_preferences->patientEventTableSortDirectionAscendingPreference() : true;
}

void ShellChartPreferences::setPatientEventTableSortDirectionAscendingPreference(bool value)
{
    if (m_preferences)
        m_preferences->setPatientEventTableSortDirectionAscendingPreference(value);
    announceChanges();
}

// --- Scheduling ----------------------------------------------------------------------

ShellSchedulingPreferences::ShellSchedulingPreferences(KRUserDefaultsManager &preferences, QObject *parent)
    : m_preferences(&preferences)
{
    setParent(parent);
    for (auto signal :
         {&KRUserDefaultsManager::userPreferencesChanged, &KRUserDefaultsManager::floatDefaultsChanged})
        connect(&preferences, signal, this, &SchedulingPreferences::preferencesChanged);
}

int ShellSchedulingPreferences::scheduleTimeInterval() const
{
    return m_preferences ? int(m_preferences->scheduleTimeInterval().toDouble()) : 5;
}

void ShellSchedulingPreferences::setScheduleTimeInterval(int minutes)
{
    if (m_preferences)
        m_preferences->setScheduleTimeInterval(Decimal(minutes));
}

bool ShellSchedulingPreferences::usesCustomScheduleColumnOrder() const
{
    return m_preferences && m_preferences->usesCustomScheduleColumnOrder();
}

bool ShellSchedulingPreferences::setUsesCustomScheduleColumnOrder(bool uses)
{
    return m_preferences && m_preferences->setUsesCustomScheduleColumnOrder(uses);
}

quint64 ShellSchedulingPreferences::calendarModePreference() const
{
    return m_preferences ? m_preferences->calendarModePreference() : 0;
}

void ShellSchedulingPreferences::setCalendarModePreference(quint64 mode)
{
    if (m_preferences)
        m_preferences->setCalendarModePreference(mode);
}

quint64 ShellSchedulingPreferences::calendarAuxiliaryModePreference() const
{
    return m_preferences ? m_preferences->calendarAuxiliaryModePreference() : 0;
}

void ShellSchedulingPreferences::setCalendarAuxiliaryModePreference(quint64 mode)
{
    if (m_preferences)
        m_preferences->setCalendarAuxiliaryModePreference(mode);
}

qint64 ShellSchedulingPreferences::selectedReminderBackgroundType() const
{
    return m_preferences ? m_preferences->selectedReminderBackgroundType() : 0;
}

void ShellSchedulingPreferences::setSelectedReminderBackgroundType(qint64 type)
{
    if (m_preferences)
        m_preferences->setSelectedReminderBackgroundType(type);
}

std::optional<CorvanStaff> ShellSchedulingPreferences::currentUserStaff() const
{
    return m_preferences ? m_preferences->currentUserStaff() : std::nullopt;
}

ShellSchedulingPermissions::ShellSchedulingPermissions(KRPermissionsManager &permissions, QObject *parent)
    : m_permissions(&permissions)
{
    setParent(parent);
    connect(&permissions, &KRPermissionsManager::permissionsChanged, this,
            &SchedulingPermissions::permissionsChanged);
}

bool ShellSchedulingPermissions::canAccessOfficeCalendarView() const
{
    return m_permissions && m_permissions->canAccessOfficeCalendarView();
}

bool ShellSchedulingPermissions::canAccessOfficeRemindersView() const
{
    return m_permissions && m_permissions->canAccessOfficeRemindersView();
}

bool ShellSchedulingPermissions::hasSuperuserPermissions() const
{
    return m_permissions && m_permissions->hasSuperuserPermissions();
}

// --- Installing them ------------------------------------------------------------------

namespace {

struct InstalledScreenServices
{
    std::unique_ptr<ShellPersonSearchHost> host;
    std::unique_ptr<ShellPersonInfoSummaryHost> summaryHost;
    std::unique_ptr<ShellChartPreferences> chartPreferences;
    std::unique_ptr<ShellRowPickerPanels> rowPickerPanels;
    std::unique_ptr<ChartHistoryPanelHost> historyPanelHost;
    std::unique_ptr<ShellUiHost> uiHost;
    std::unique_ptr<ShellMediaHost> mediaHost;
    std::unique_ptr<ShellInsuranceHost> insuranceHost;
    std::unique_ptr<ShellCatalogueHost> catalogueHost;
    std::unique_ptr<ShellBillingScreensHost> billingScreensHost;
    std::unique_ptr<ShellQuoteScreensHost> quoteScreensHost;
    std::unique_ptr<ShellInterchangeHost> interchangeHost;
    std::unique_ptr<ShellMediaBrowserHost> mediaBrowserHost;
    std::unique_ptr<ShellChartHost> chartHost;
    std::unique_ptr<ShellSchedulingHost> schedulingHost;
    std::unique_ptr<ShellOfficeFilesHost> officeFilesHost;
    std::unique_ptr<ShellCalendarHost> calendarHost;
    std::unique_ptr<ShellOfficeCalendarHost> officeCalendarHost;
    std::unique_ptr<ShellSchedulingPreferences> schedulingPreferences;
    std::unique_ptr<ShellSchedulingPermissions> schedulingPermissions;
};

// Installs the host, keeping it for uninstall.
template<class Host, class Implementation>
void installHost(std::unique_ptr<Implementation> &slot, std::unique_ptr<Implementation> host)
{
    slot = std::move(host);
    Host::setShared(slot.get());
}

// Puts the default back where the installed host is still ours, and lets
// ours go.
template<class Host, class Implementation> void uninstallHost(std::unique_ptr<Implementation> &slot)
{
    if (slot && &Host::shared() == slot.get())
        Host::setShared(nullptr);
    slot.reset();
}

// A printout merging on its own thread keeps calling the contacts host, also
// while the program quits, so that host (it holds no state) lives as long as
// the process.
ShellContactsHost &shellContactsHost()
{
    static ShellContactsHost host;
    return host;
}

InstalledScreenServices &installedScreenServices()
{
    static InstalledScreenServices services;
    return services;
}

} // namespace

void ScreenServices::install(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences)
{
    InstalledScreenServices &services = installedScreenServices();
    installHost<PersonSearchHost>(services.host,
                                  std::make_unique<ShellPersonSearchHost>(delegate, preferences));
    installHost<PersonInfoSummaryHost>(services.summaryHost,
                                       std::make_unique<ShellPersonInfoSummaryHost>(delegate));
    installHost<ChartPreferences>(services.chartPreferences,
                                  std::make_unique<ShellChartPreferences>(preferences));
    services.rowPickerPanels = std::make_unique<ShellRowPickerPanels>();
    RowPickerPanels::setSharedInstance(services.rowPickerPanels.get());
    // The history's import, entry and target chart panels, which the media
    // store opens.
    installHost<HistoryPanelHost>(services.historyPanelHost, std::make_unique<ChartHistoryPanelHost>());
    installHost<UiHost>(services.uiHost, std::make_unique<ShellUiHost>());
    installHost<MediaHost>(services.mediaHost, std::make_unique<ShellMediaHost>());
    installHost<InsuranceHost>(services.insuranceHost, std::make_unique<ShellInsuranceHost>());
    installHost<CatalogueHost>(services.catalogueHost, std::make_unique<ShellCatalogueHost>());
    installHost<BillingScreensHost>(services.billingScreensHost, std::make_unique<ShellBillingScreensHost>());
    installHost<QuoteScreensHost>(services.quoteScreensHost,
                                  std::make_unique<ShellQuoteScreensHost>(delegate));
    ContactsHost::setShared(&shellContactsHost());
    installHost<InterchangeHost>(services.interchangeHost, std::make_unique<ShellInterchangeHost>());
    installHost<MediaBrowserHost>(services.mediaBrowserHost, std::make_unique<ShellMediaBrowserHost>());
    installHost<ChartHost>(services.chartHost, std::make_unique<ShellChartHost>());
    installHost<SchedulingHost>(services.schedulingHost, std::make_unique<ShellSchedulingHost>(delegate));
    installHost<OfficeFilesHost>(services.officeFilesHost, std::make_unique<ShellOfficeFilesHost>(delegate));
    installHost<CalendarHost>(services.calendarHost, std::make_unique<ShellCalendarHost>(delegate));
    installHost<OfficeCalendarHost>(services.officeCalendarHost,
                                    std::make_unique<ShellOfficeCalendarHost>(delegate));
    installHost<SchedulingPreferences>(services.schedulingPreferences,
                                       std::make_unique<ShellSchedulingPreferences>(preferences));
    if (KRPermissionsManager *permissions = KRPermissionsManager::sharedInstance())
        installHost<SchedulingPermissions>(services.schedulingPermissions,
                                           std::make_unique<ShellSchedulingPermissions>(*permissions));
}

void ScreenServices::uninstall()
{
    InstalledScreenServices &services = installedScreenServices();
    uninstallHost<PersonSearchHost>(services.host);
    uninstallHost<PersonInfoSummaryHost>(services.summaryHost);
    uninstallHost<ChartPreferences>(services.chartPreferences);
    uninstallHost<CatalogueHost>(services.catalogueHost);
    uninstallHost<BillingScreensHost>(services.billingScreensHost);
    uninstallHost<QuoteScreensHost>(services.quoteScreensHost);
    if (RowPickerPanels::sharedInstance() == services.rowPickerPanels.get())
        RowPickerPanels::setSharedInstance(nullptr);
    uninstallHost<SchedulingPreferences>(services.schedulingPreferences);
    uninstallHost<SchedulingPermissions>(services.schedulingPermissions);
    services.rowPickerPanels.reset();
    uninstallHost<HistoryPanelHost>(services.historyPanelHost);
    uninstallHost<UiHost>(services.uiHost);
    uninstallHost<MediaHost>(services.mediaHost);
    uninstallHost<InsuranceHost>(services.insuranceHost);
    if (&ContactsHost::shared() == &shellContactsHost())
        ContactsHost::setShared(nullptr);
    uninstallHost<InterchangeHost>(services.interchangeHost);
    uninstallHost<MediaBrowserHost>(services.mediaBrowserHost);
    uninstallHost<ChartHost>(services.chartHost);
    uninstallHost<SchedulingHost>(services.schedulingHost);
    uninstallHost<OfficeFilesHost>(services.officeFilesHost);
    uninstallHost<CalendarHost>(services.calendarHost);
    uninstallHost<OfficeCalendarHost>(services.officeCalendarHost);
}
