#include "shell/ScreenServices.h"

#include "insurance/InsuranceSettingsPanelController.h"
#include "shell/AppointmentToolbarController.h"

#include "shell/CorvanAppDelegate.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/MainToolbarController.h"

#include "access/CorvanQueries.h"
#include "chart/HistoryPanels.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPanelController.h"
#include "database/QDQuery.h"
#include "documents/CatalogueMergeTexts.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeEnvironment.h"
#include "interchange/KRContactManager.h"
#include "ui/DataLayerSource.h"
#include "ui/Globals.h"
#include "ui/PreviewPanel.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QUrl>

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
    if (kind != Kind::Referrer && kind != Kind::Location)
        return nullptr;
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    panel->window();
    panel->setContactType(kind == Kind::Referrer ? ReferrerContactType : LocationContactType);
    return panel;
}

std::optional<qint64> ShellRowPickerPanels::chosenRowID(Kind kind, KRWindowController *panel)
{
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

// --- Installing them ------------------------------------------------------------------

namespace {

struct InstalledScreenServices
{
    std::unique_ptr<ShellPersonSearchHost> host;
    std::unique_ptr<ShellPersonInfoSummaryHost> summaryHost;
    std::unique_ptr<ShellChartPreferences> chartPreferences;
    std::unique_ptr<ShellRowPickerPanels> rowPickerPanels;
    std::unique_ptr<ChartHistoryPanelHost> historyPanelHost;
    std::unique_ptr<ShellSchedulingPreferences> schedulingPreferences;
    std::unique_ptr<ShellSchedulingPermissions> schedulingPermissions;
};

InstalledScreenServices &installedScreenServices()
{
    static InstalledScreenServices services;
    return services;
}

// What a printout's merge reads, taken on the main thread when it starts.
struct PrintoutMergeContext
{
    QPointer<CorvanQueries> queries;
    MergeEnvironment environment;
};

PrintoutMergeContext printoutMergeContext()
{
    PrintoutMergeContext context;
    if (DataLayerSource *source = DataLayerSource::sharedInstance())
        context.queries = source->queriesInstance();
    MergeEnvironment &environment = context.environment;
    environment.texts = std::make_shared<CatalogueMergeTexts>();
    environment.workstationLocale = QLocale::system();
    if (KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance()) {
        environment.tax1 = {preferences->tax1Name(), preferences->tax1Rate(),
                            preferences->tax1RatePercentString()};
        environment.tax2 = {preferences->tax2Name(), preferences->tax2Rate(),
                            preferences->tax2RatePercentString()};
        environment.automaticallyFormatPhoneNumbers =
            preferences->automaticallyFormatPhoneNumbersPreference();
    }
    const Globals &globals = Globals::sharedInstance();
    environment.staff = globals.allStaffRows().value_or(QList<CorvanStaff>());
    environment.locations = globals.allLocationRows().value_or(QList<CorvanLocation>());
    return context;
}

// A person printout, on the printout's own thread: the workstation's values
// are read on the main thread, the merge runs here, and the merged document
// (always one of ours: the merge writes only Word, Pages and RTF files into
// the private merge folder) opens on the main thread.
void mergePersonPrintout(const QString &templateFile, const QString &languageCode, const CorvanPerson &person)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    PrintoutMergeContext context;
    if (QThread::currentThread() == application->thread())
        context = printoutMergeContext();
    else
        QMetaObject::invokeMethod(
            application, [&context] { context = printoutMergeContext(); }, Qt::BlockingQueuedConnection);
    CorvanQueries *queries = context.queries.data();
    if (!queries)
        return;
    KRMailMergeManager manager(*queries);
    const QString merged =
        manager.mailMergePersonTemplate(templateFile, languageCode, person, context.environment);
    if (merged.isEmpty())
        return;
    QMetaObject::invokeMethod(
        application, [merged] { PreviewPanel::openFileWithDefaultApplication(QUrl::fromLocalFile(merged)); },
        Qt::QueuedConnection);
}

} // namespace

void ScreenServices::install(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences)
{
    InstalledScreenServices &services = installedScreenServices();
    services.host = std::make_unique<ShellPersonSearchHost>(delegate, preferences);
    PersonSearchHost::setShared(services.host.get());
    services.summaryHost = std::make_unique<ShellPersonInfoSummaryHost>(delegate);
    PersonInfoSummaryHost::setShared(services.summaryHost.get());
    services.chartPreferences = std::make_unique<ShellChartPreferences>(preferences);
    ChartPreferences::setShared(services.chartPreferences.get());
    services.rowPickerPanels = std::make_unique<ShellRowPickerPanels>();
    RowPickerPanels::setSharedInstance(services.rowPickerPanels.get());
    // Grouping names leave the office for translation only when the office
    // has said so.
    GroupingNameTranslation::setOfficeAllowsTranslationCheck([] {
        KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
        return store && store->allowGroupingNameTranslationPreference();
    });
    ContactInfoViewController::setPrintoutMerge(mergePersonPrintout);
    // The history's import, entry and target chart panels, which the media
    // store opens; new entries propose the logged-in user's staff record.
    services.historyPanelHost = std::make_unique<ChartHistoryPanelHost>();
    HistoryPanelHost::setShared(services.historyPanelHost.get());
    HistoryPanels::install([]() -> std::optional<CorvanStaff> {
        KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
        return store ? store->currentUserStaff() : std::nullopt;
    });
    // The appointment editor panel's way to the patient's chart.
    AppointmentToolbarController::install(delegate);
    services.schedulingPreferences = std::make_unique<ShellSchedulingPreferences>(preferences);
    SchedulingPreferences::setShared(services.schedulingPreferences.get());
    if (KRPermissionsManager *permissions = KRPermissionsManager::sharedInstance()) {
        services.schedulingPermissions = std::make_unique<ShellSchedulingPermissions>(*permissions);
        SchedulingPermissions::setShared(services.schedulingPermissions.get());
    }
}

void ScreenServices::uninstall()
{
    InstalledScreenServices &services = installedScreenServices();
    if (services.host && &PersonSearchHost::shared() == services.host.get())
        PersonSearchHost::setShared(nullptr);
    if (services.summaryHost && &PersonInfoSummaryHost::shared() == services.summaryHost.get())
        PersonInfoSummaryHost::setShared(nullptr);
    if (services.chartPreferences && &ChartPreferences::shared() == services.chartPreferences.get())
        ChartPreferences::setShared(nullptr);
    if (RowPickerPanels::sharedInstance() == services.rowPickerPanels.get())
        RowPickerPanels::setSharedInstance(nullptr);
    if (services.historyPanelHost && &HistoryPanelHost::shared() == services.historyPanelHost.get())
        HistoryPanelHost::setShared(nullptr);
    GroupingNameTranslation::setOfficeAllowsTranslationCheck({});
    ContactInfoViewController::setPrintoutMerge({});
    AppointmentToolbarController::uninstall();
    if (services.schedulingPreferences
        && &SchedulingPreferences::shared() == services.schedulingPreferences.get())
        SchedulingPreferences::setShared(nullptr);
    if (services.schedulingPermissions
        && &SchedulingPermissions::shared() == services.schedulingPermissions.get())
        SchedulingPermissions::setShared(nullptr);
    services.host.reset();
    services.summaryHost.reset();
    services.chartPreferences.reset();
    services.rowPickerPanels.reset();
    services.historyPanelHost.reset();
}
