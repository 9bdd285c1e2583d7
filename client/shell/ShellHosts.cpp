#include "shell/ShellHosts.h"

#include "shell/AppointmentToolbarController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LanguagePickerViewController.h"
#include "shell/LoginManager.h"
#include "shell/MainToolbarController.h"
#include "shell/MainWindowController.h"
#include "shell/StaffEditorPanelController.h"
#include "shell/StaffPickerViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/PatientBillingTableViewController.h"
#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "contacts/PersonPickerPanelController.h"
#include "documents/CatalogueMergeTexts.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeEnvironment.h"
#include "insurance/InsuranceClaimEntryPanelController.h"
#include "mediabrowser/PersonFileGroupingPanelController.h"
#include "mediaimport/MediaImportPanelController.h"
#include "scheduling/AppointmentHoleSearchPanelController.h"
#include "ui/DataLayerSource.h"
#include "uicontrols/Globals.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <QUrl>

// --- The lists and controls ------------------------------------------------------------

bool ShellUiHost::canAccessPatientCharts() const
{
    return KRPermissionsManager::sharedInstance()->canAccessPatientCharts();
}

namespace {
QPointer<StaffPickerPopoverController> sharedStaffPickerPopover;
}

StaffPickerPopoverController *ShellUiHost::staffPickerPopoverController()
{
    return sharedStaffPickerPopover;
}

void ShellUiHost::pickStaff(QWidget *anchor, std::optional<qint64> selectedRowID,
                            StaffPicking::Options options, StaffPicking::Chosen chosen)
{
    if (!sharedStaffPickerPopover)
        sharedStaffPickerPopover = new StaffPickerPopoverController;
    const QPointer<StaffPickerPopoverController> popover = sharedStaffPickerPopover;
    // The one popover serves every caller: each call sets every setting.
    StaffPickerViewController *picker = popover->staffPickerViewController();
    picker->setShowOnlyActiveStaff(options.onlyActiveStaff);
    picker->setShowOnlyDoctors(options.onlyDoctors);
    picker->setCanSelectNilValue(options.canSelectNilValue);
    picker->setCanCancelValue(options.canCancelValue);
    popover->selectItemWithRowID(selectedRowID);
    auto done = [chosen, popover](int code) {
        if (code != 0 && popover)
            chosen(popover->selectedStaff());
    };
    if (options.rect.isEmpty())
        popover->popInAttachedToCenterOfView(anchor, done);
    else
        popover->popInAttachedRelativeToRect(options.rect, anchor, done);
}

KRViewController *ShellUiHost::makeLanguagePicker()
{
    return create<LanguagePickerViewController>();
}

// --- The catalogue -----------------------------------------------------------------------

CatalogueHost::Rights ShellCatalogueHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.editOfficePriceList = model->canEditOfficePriceList();
    rights.editOfficeDiagnosis = model->canEditOfficeDiagnosis();
    rights.editOfficeProduct = model->canEditOfficeProduct();
    return rights;
}

bool ShellCatalogueHost::dragFromPriceListAlertSuppressed() const
{
    const KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    return preferences && preferences->dragFromPriceListAlertSuppressPreference();
}

void ShellCatalogueHost::setDragFromPriceListAlertSuppressed(bool suppressed)
{
    if (KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance())
        preferences->setDragFromPriceListAlertSuppressPreference(suppressed);
}

// --- The billing screens -----------------------------------------------------------------

void ShellInsuranceHost::showStaffEditor(QWidget *window, const CorvanStaff &staff)
{
    auto *panel = KRWindowController::sharedInstance<StaffEditorPanelController>();
    panel->resetPanel();
    panel->setCurrentStaff(staff);
    panel->runSheetForWindow(window, [](int) {});
}

BillingScreensHost::Rights ShellBillingScreensHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.deleteBillingRows = model->canDeleteBillingRows();
    rights.accessOfficeBillingView = model->canAccessOfficeBillingView();
    rights.modifyBilling = model->canModifyBilling();
    rights.accessPatientBillingView = model->canAccessPatientBillingView();
    rights.reimburseBillingRows = model->canReimburseBillingRows();
    return rights;
}

QString ShellBillingScreensHost::taxName(int tax) const
{
    const KRUserDefaultsManager *defaults = KRUserDefaultsManager::sharedInstance();
    return tax == 1 ? defaults->tax1Name() : defaults->tax2Name();
}

bool ShellBillingScreensHost::restockAlertSuppressed() const
{
    return KRUserDefaultsManager::sharedInstance()
        ->restockInventoryAfterTransactionCancelAlertSuppressPreference();
}

void ShellBillingScreensHost::setRestockAlertSuppressed(bool suppressed)
{
    KRUserDefaultsManager::sharedInstance()->setRestockInventoryAfterTransactionCancelAlertSuppressPreference(
        suppressed);
}

// --- The quote screens ----------------------------------------------------------------

ShellQuoteScreensHost::ShellQuoteScreensHost(CorvanAppDelegate &delegate)
    : m_delegate(delegate)
{
    showPriceListPanel = [this] { m_delegate.showPriceListPanel(); };
    // A claim of the quote's or the ledger rows' charges, as a sheet on the
    // list's window.
    copyToInsuranceClaim = [](const CorvanQuote &quote, QWidget *sender) {
        InsuranceClaimEntryPanelController::runForQuote(quote, sender ? sender->window() : nullptr);
    };
    PatientBillingTableViewController::setClaimEntryHook(
        [](const QList<CorvanPatientTransaction> &charges, QWidget *window) {
            InsuranceClaimEntryPanelController::runForPatientTransactions(charges, window);
        });
    showOrBookAppointment = [this](const CorvanQuote &quote, QWidget *) {
        CorvanQueries *queries = DataLayerSource::sharedInstance()
                                     ? DataLayerSource::sharedInstance()->queriesInstance()
                                     : nullptr;
        if (!queries)
            return;
        QDError error;
        const std::optional<CorvanAppointment> appointment =
            quote.appointmentID
                ? CorvanQueryAdditions(*queries).appointmentWithRowID(quote.appointmentID, &error)
                : std::nullopt;
        if (quote.appointmentID && !appointment && error.code() != 0)
            return;
        MainToolbarController *toolbar = m_delegate.toolbarController();
        if (appointment && toolbar) {
            toolbar->showOfficeCalendarView(nullptr);
            auto *calendar = qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController());
            if (GridViewController *grid = calendar ? calendar->gridViewController() : nullptr)
                grid->showAppointment(*appointment);
            return;
        }
        // Not booked, or its appointment is gone: the free-slot search,
        // whose booking links the new appointment to the quote.
        auto *search = KRWindowController::sharedInstance<AppointmentHoleSearchPanelController>();
        search->window();
        search->setCurrentQuote(quote);
        search->showWindow();
    };
}

QuoteScreensHost::Rights ShellQuoteScreensHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.modifyBilling = model->canModifyBilling();
    rights.accessPatientQuoteView = model->canAccessPatientQuoteView();
    return rights;
}

QString ShellQuoteScreensHost::taxName(int tax) const
{
    const KRUserDefaultsManager *defaults = KRUserDefaultsManager::sharedInstance();
    return tax == 1 ? defaults->tax1Name() : defaults->tax2Name();
}

qint64 ShellQuoteScreensHost::defaultQuoteExpiryMonthsInterval() const
{
    // Unset reads as 3.
    return qint64(KRUserDefaultsManager::sharedInstance()->defaultQuoteExpiryMonthsInterval());
}

// --- The media store ---------------------------------------------------------------------

MediaPermissions::Rights ShellMediaHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    MediaPermissions::Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.trashPatientHistory = model->canTrashPatientHistoryEntries();
    rights.trashPatientMedia = model->canTrashPatientMediaEntries();
    rights.trashOfficeMedia = model->canTrashOfficeMediaEntries();
    rights.modifyBilling = model->canModifyBilling();
    rights.accessOfficeReminders = model->canAccessOfficeRemindersView();
    rights.accessOfficeInsurance = model->canAccessOfficeInsuranceView();
    rights.deleteOfficeFiles = model->canDeleteOfficeFiles();
    return rights;
}

std::optional<MediaHost::TargetChart> ShellMediaHost::chooseTargetChart(const QString &message)
{
    return PersonFileGroupingPanelController::askForTargetChart(message);
}

// --- The contact screens -------------------------------------------------------------------

ContactPermissions::Rights ShellContactsHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    ContactPermissions::Rights rights;
    rights.loggedIn = model->currentUserStaff().has_value() && model->currentUserStaff()->rowID.has_value();
    rights.superuser = model->hasSuperuserPermissions();
    rights.patientCharts = model->canAccessPatientCharts();
    return rights;
}

namespace {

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

} // namespace

// On the printout's own thread: the workstation's values are read on the
// main thread, the merge runs here, and the merged document opens on the
// main thread.
void ShellContactsHost::mergePrintout(const QString &templateFile, const QString &languageCode,
                                      const CorvanPerson &person)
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

// --- The office files screens -----------------------------------------------------------------

ShellOfficeFilesHost::ShellOfficeFilesHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

void ShellOfficeFilesHost::showPersonChart(const CorvanPerson &person)
{
    if (!m_delegate)
        return;
    m_delegate->updateMainViewPersonSelectionTo(person);
    if (MainToolbarController *main = m_delegate->toolbarController())
        main->showPatientInfoView();
}

// --- Chart merges and contact exports --------------------------------------------------------

bool ShellInterchangeHost::mayMergeCharts() const
{
    return KRPermissionsManager::sharedInstance()->hasSuperuserPermissions();
}

bool ShellInterchangeHost::mayExportContactData() const
{
    return ContactPermissions::may(ContactPermissions::Action::Export);
}

// --- The media browser ------------------------------------------------------------------------

void ShellMediaBrowserHost::pickPerson(QWidget *window, PersonChosen chosen)
{
    PersonPickerPanelController::pickPerson(window, std::move(chosen));
}

// --- The chart ----------------------------------------------------------------------------------

bool ShellChartHost::officeAllowsGroupingNameTranslation() const
{
    // Grouping names leave the office for translation only when the office
    // has said so.
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    return store && store->allowGroupingNameTranslationPreference();
}

std::optional<CorvanStaff> ShellChartHost::currentUserStaff() const
{
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    return store ? store->currentUserStaff() : std::nullopt;
}

bool ShellChartHost::openMediaImportPanel(const ImportRequest &request)
{
    return MediaImportPanelController::showForImportRequest(request);
}

// --- Calendar -------------------------------------------------------------------------------------

ShellCalendarHost::ShellCalendarHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

void ShellCalendarHost::showCalendarSettingsForDate(const std::optional<QDate> &date)
{
    if (m_delegate)
        m_delegate->showCalendarSettingsForDate(date);
}

void ShellCalendarHost::showLocationPanel()
{
    // The contact panel's kind 2 lists the locations.
    if (m_delegate)
        m_delegate->showContactPanel(2);
}

void ShellCalendarHost::showOfficeCalendarView()
{
    if (MainToolbarController *toolbar = m_delegate ? m_delegate->toolbarController() : nullptr)
        toolbar->showOfficeCalendarView();
}

QString ShellCalendarHost::connectionStatusString() const
{
    // The delegate's own manager: asking for the shared one would make one.
    LoginManager *login = m_delegate ? m_delegate->loginManager() : nullptr;
    const QString status = login ? login->connectionStatusString() : QString();
    return status.isEmpty() ? CalendarHost::connectionStatusString() : status;
}

std::optional<CorvanPerson> ShellCalendarHost::currentPerson() const
{
    return m_delegate ? m_delegate->currentPerson() : std::nullopt;
}

ShellOfficeCalendarHost::ShellOfficeCalendarHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

GridViewController *ShellOfficeCalendarHost::gridViewController() const
{
    MainToolbarController *toolbar = m_delegate ? m_delegate->toolbarController() : nullptr;
    auto *calendar =
        toolbar ? qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController()) : nullptr;
    return calendar ? calendar->gridViewController() : nullptr;
}

void ShellOfficeCalendarHost::showOfficeCalendarView()
{
    if (MainToolbarController *toolbar = m_delegate ? m_delegate->toolbarController() : nullptr)
        toolbar->showOfficeCalendarView(nullptr);
}

std::optional<QDate> ShellOfficeCalendarHost::currentCalendarDate() const
{
    GridViewController *grid = gridViewController();
    return grid ? grid->currentDate() : std::nullopt;
}

void ShellOfficeCalendarHost::setCalendarDate(const QDate &date, bool updateSynchronously)
{
    if (GridViewController *grid = gridViewController())
        grid->setCurrentDate(std::optional<QDate>(date), updateSynchronously);
}

void ShellOfficeCalendarHost::addAndShowEntryPanelNewAppointment(const CorvanAppointment &appointment,
                                                                 const std::optional<CorvanQuote> &quote)
{
    if (GridViewController *grid = gridViewController())
        grid->addAndShowEntryPanelNewAppointment(appointment, quote);
}

void ShellOfficeCalendarHost::showAppointmentInCalendar(const CorvanAppointment &appointment)
{
    showOfficeCalendarView();
    if (GridViewController *grid = gridViewController())
        grid->showAppointment(appointment);
}

void ShellOfficeCalendarHost::bringMainWindowToFront()
{
    MainWindowController *main = m_delegate ? m_delegate->mainWindowController() : nullptr;
    if (QWidget *window = main ? main->window() : nullptr) {
        window->raise();
        window->activateWindow();
    }
}

// --- Scheduling -----------------------------------------------------------------------------------

ShellSchedulingHost::ShellSchedulingHost(CorvanAppDelegate &delegate)
    : m_delegate(&delegate)
{ }

void ShellSchedulingHost::addAppointmentPanelToolbar(AppointmentEditorPanelController &panel)
{
    if (m_delegate)
        new AppointmentToolbarController(panel, *m_delegate);
}

MergeEnvironment ShellSchedulingHost::daySheetMergeEnvironment() const
{
    return printoutMergeContext().environment;
}

MergeEnvironment ShellInsuranceHost::mergeEnvironment() const
{
    return printoutMergeContext().environment;
}

MergeEnvironment ShellCatalogueHost::mergeEnvironment() const
{
    return printoutMergeContext().environment;
}
