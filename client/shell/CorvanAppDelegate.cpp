/*
 * Starts the application, owns its main window and login sheets, and carries out the menu
 * commands. applicationDidFinishLaunching() runs the start-up steps in order; the set-up that
 * needs a database waits in initializeApplicationElementsIfNeeded() for the first valid
 * connection. From then on the login manager's signals feed setters here, which store a value and
 * announce it. The current patient is shared the same way: setCurrentPerson() stores him, and the
 * patient screens follow its signal. On quitting, applicationWillTerminate() first raises a flag
 * that keeps the reconnection sheet away, then saves the session.
 */
#include "shell/CorvanAppDelegate.h"

#include "access/CorvanPatientTransactionResult.h"
#include "billing/screens/PatientBillingViewController.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"
#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "database/QDTypedQuery.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "scheduling/AppointmentListSummaryPatientPanelController.h"

#include "shell/ApplicationTermination.h"
#include "shell/DemoAppointments.h"
#include "shell/DemoController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/LoginPanelController.h"
#include "shell/MainMenu.h"
#include "shell/MainToolbarController.h"
#include "shell/MainWindowController.h"
#include "shell/PreferencesPanelController.h"
#include "shell/ReconnectionPanelController.h"
#include "shell/ReleaseNotesFetcher.h"
#include "shell/ScreenServices.h"
#include "shell/SelfRelaunch.h"
#include "shell/StaffPermissionsEditorPanelController.h"
#include "shell/StaffPickerViewController.h"
#include "shell/UserPasswordPanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListPackagePanelController.h"
#include "catalogue/PriceListPanelController.h"
#include "chart/DictationViewController.h"
#include "chart/PatientEventViewController.h"
#include "chart/PersonInfoSummaryViewController.h"
#include "chartexport/ChartExportPanelController.h"
#include "contacts/ChartMergePanelController.h"
#include "contacts/ContactImageView.h"
#include "contacts/ContactPanelController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/PersonSearchTableViewController_DataObject.h"
#include "database/QDSession.h"
#include "documents/KRDataToLocale.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeAlertPresenter.h"
#include "documents/MergedFileFolder.h"
#include "interchange/ContactDataExportPickerPanelController.h"
#include "mediabrowser/ImagePageLayoutViewController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "mediaimport/MediaImportPanelController.h"
#include "mediaimport/PDFServicesImportPanelController.h"
#include "officefiles/FilesNavigationRepresentedObject.h"
#include "officefiles/OfficeFilesBrowserViewController.h"
#include "officefiles/OfficeFilesNavigationPanelController.h"
#include "officefiles/OfficeFilesNavigationViewController.h"
#include "officefiles/OfficeFilesPanelController.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "quotes/PatientQuoteViewController.h"
#include "results/CorvanSearchViewDataWithAllPatientsAcceptingMailingListResult.h"
#include "results/CorvanSearchViewDataWithAllPatientsResult.h"
#include "scheduling/CalendarSettingsPanelController.h"
#include "scheduling/ReminderViewController.h"
#include "scheduling/RemindersNotificationPanelController.h"
#include "shortcuts/ShortcutPanelController.h"
#include "support/NotificationCenter.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/KRWindowController.h"
#include "ui/MobileViewController.h"
#include "ui/PermissionRefusal.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QDate>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Given to QSettings as the application name, so the help address sits in a settings store of its
// own and not in a group inside another one.
constexpr char HelpSettingsGroup[] = "Help";
constexpr char HelpURLKey[] = "HelpURL";
// The maker's help web site, unless the setting names another.
constexpr char DefaultHelpURL[] = "https://help.corvan.com/";

QString text(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

// A patient tab shows the delegate's current person from now on, starting
// with the one there is: a tab tied after a patient was chosen would
// otherwise stay empty until the next choice. The same chart again (a new
// header on the same page) leaves the tab as it is, unless the tab takes
// every choice (the media tab leaves its trash on each one and keeps its
// query itself for the same chart).
enum class Follow { OtherCharts, EveryChoice };
template<class Tab>
void tieToCurrentPerson(CorvanAppDelegate *delegate, Tab *tab, Follow which = Follow::OtherCharts)
{
    if (!tab)
        return;
    const auto follow = [delegate, tab, which] {
        const std::optional<CorvanPerson> &current = delegate->currentPerson();
        const std::optional<CorvanPerson> &shown = tab->currentPerson();
        // Both absent, or both present with the same row ID, leaves the tab alone. Shown 12 and
        // current 12 does nothing; shown 12 and current 15, or shown none and current 12, hands
        // the person on.
        if (which == Follow::EveryChoice || bool(shown) != bool(current)
            || (current && shown->rowID != current->rowID))
            tab->setCurrentPerson(current);
    };
    // The tab is the context object of the connection, so the connection ends with the tab and the
    // plain pointer held by the lambda is not used after that.
    QObject::connect(delegate, &CorvanAppDelegate::currentPersonChanged, tab, follow);
    follow();
}

} // namespace

CorvanAppDelegate::CorvanAppDelegate(LoginManager *loginManager, QObject *parent)
    : QObject(parent)
    , m_loginManager(loginManager ? loginManager : LoginManager::sharedInstance())
    , m_opener(&PreviewPanel::openURL)
    , m_crash([] { std::abort(); })
{
    // What the class needs before anything else: the preferences store and
    // the text catalogue.
    m_preferences = KRUserDefaultsManager::sharedInstance();
    m_sharedLocalizedStrings = LocalizedStrings::sharedInstance();

    // The main interface: the menu bar, titled at once and after every change
    // of language.
    m_mainMenu = new MainMenu(*this, this);
    connect(m_sharedLocalizedStrings, &LocalizedStrings::mainMenuTitlesNeedLocalizing, m_mainMenu,
            &MainMenu::localizeMainMenuItemTitles);
    // debuggingMenuTitle() depends on the language as well as on the state, so a change of
    // language is announced by the same signal.
    connect(m_sharedLocalizedStrings, &LocalizedStrings::currentLanguageCodeChanged, this,
            &CorvanAppDelegate::debuggingStateChanged);

    m_timers = new StrongPasswordAndRemindersTimers(*this, *m_preferences, TimerClock::system(), this);
    m_updateFeed = new ApplicationUpdateFeed(*this, UpdateSettings::load(), TimerClock::system(), this);
    // The lambda goes through openURL() instead of copying m_opener, so an opener set later with
    // setURLOpener() serves the update feed and the release notes as well.
    m_updateFeed->setURLOpener([this](const QUrl &url) { return openURL(url); });
    m_releaseNotes = new ReleaseNotesFetcher(UpdateSettings::load(), this);
    m_releaseNotes->setURLOpener([this](const QUrl &url) { return openURL(url); });
}

CorvanAppDelegate::~CorvanAppDelegate()
{
    // The global hooks are taken back only when they belong to this object: install() may not have
    // been called on it, or another delegate may have been installed since.
    if (Globals::appDelegate() == this) {
        Globals::setAppDelegate(nullptr);
        ScreenServices::uninstall();
        KRMailMergeManager::setProgramAlerts(nullptr);
    }
    // Matches the flag raised in setPracticeData(). The update manager is a shared instance and
    // would otherwise keep a pointer to this object.
    if (m_madeUpdateManager)
        UpdateManager::sharedInstance().setContext(nullptr);
    if (m_loginManager && m_loginManager->delegate() == this)
        m_loginManager->setDelegate(nullptr);
    // The menu follows the focus, which moves while the windows go.
    delete m_mainMenu;
    // The sheets go before the main window, and all of them here, while the members of this class
    // still exist. QObject deletes remaining children only after those members are destroyed, too
    // late for anything that calls back into the delegate.
    delete m_loginPanel;
    delete m_reconnectionPanel;
    // It takes its window and screens with it, in their order.
    delete m_mainWindowController;
}

void CorvanAppDelegate::install()
{
    // Constructing a delegate does not publish it; only this call makes it the global one. The
    // destructor undoes both lines.
    Globals::setAppDelegate(this);
    ScreenServices::install(*this, *m_preferences);
}

// --- Start-up ------------------------------------------------------------------

void CorvanAppDelegate::step(StartupStep step)
{
    // Emitted before the work of the step, so a listener knows which step was under way if it does
    // not come to its end.
    emit startupStepBegan(step);
}

void CorvanAppDelegate::applicationDidFinishLaunching()
{
    step(StartupStep::FetchApplicationFeedAddress);
    m_updateFeed->startFetchingCorvanApplicationAppCastFinalURL();

    // There is no usage-analytics or crash-reporting client to start: a
    // crash is left to the system's core-dump handling.

    step(StartupStep::TakeLoginManager);
    if (m_loginManager) {
        m_loginManager->setDelegate(this);
        connect(m_loginManager, &DataLayerSource::queriesInstanceChanged, this,
                [this] { setQueriesInstance(m_loginManager ? m_loginManager->queriesInstance() : nullptr); });
        // The connection above reports later changes only; an instance the login manager already
        // holds is taken over by hand.
        setQueriesInstance(m_loginManager->queriesInstance());
        // No automatic reconnection until a connection has once proved valid;
        // loginManagerConnectionDidEstablishValidDatabaseConnection() switches it on.
        m_loginManager->setAutomaticallyReconnect(false);
    }

    step(StartupStep::CreateDemoController);
    if (isDemo())
        m_mainMenu->localizeMainMenuItemTitles();
    connect(m_loginManager, &LoginManager::connectionStateChanged, this,
            &CorvanAppDelegate::canLogoutChanged);

    step(StartupStep::CleanMergedDocuments);
    // Runs again at each change of day through loginManagerDayDidChange(), for a program that is
    // left open overnight.
    MergedFileFolder().cleanUp();
    // A printout that cannot be merged says why.
    KRMailMergeManager::setProgramAlerts(std::make_shared<MergeAlertPresenter>());

    step(StartupStep::ApplyAppearance);
    // The signal does not say which setting changed, so the appearance is applied again each time;
    // setDefaultApplicationAppearance() announces a change only when the number differs.
    connect(m_preferences, &KRUserDefaultsManager::integerDefaultsChanged, this,
            [this] { setDefaultApplicationAppearance(m_preferences->defaultApplicationAppearance()); });
    // The contact pictures open anywhere show the birthday within the
    // office's new range at once.
    connect(m_preferences, &KRUserDefaultsManager::integerDefaultsChanged, this,
            &ContactImageView::officeDefaultsChanged);
    setDefaultApplicationAppearance(m_preferences->defaultApplicationAppearance());

    step(StartupStep::KeepTextCatalogue);
    m_sharedLocalizedStrings = LocalizedStrings::sharedInstance();

    step(StartupStep::ShowMainWindow);
    createMainWindowIfNeeded();

    step(StartupStep::LoadReconnectionSheet);
    // Until the panel exists, updateReconnectionState() returns at once, so connection changes
    // during the earlier steps open no sheet.
    if (!m_reconnectionPanel) {
        m_reconnectionPanel = create<ReconnectionPanelController>();
        m_reconnectionPanel->window();
        connect(m_reconnectionPanel, &ReconnectionPanelController::logoutRequested, this,
                &CorvanAppDelegate::logout);
    }

    step(StartupStep::ShowLoginSheet);
    // Has to follow the main window step: the login sheet is run on currentActiveSheet(), which is
    // looked up from the main window.
    showModalLoginPanelIfNeeded();

    step(StartupStep::ConfigureUpdater);
    m_updateFeed->configureUpdaterIfNeeded();
}

void CorvanAppDelegate::createMainWindowIfNeeded()
{
    // Called at start-up and again after the first valid connection. The second call must do
    // nothing, or every connection below would be made twice and each signal handled twice.
    if (m_mainWindowController)
        return;
    m_mainWindowController = new MainWindowController(this);
    MainToolbarController *toolbar = m_mainWindowController->toolbarController();
    toolbar->setApplicationDelegate(this);
    // The current person follows the patient header's page, the selected
    // search person the search list; the patient screens follow the
    // current person.
    connect(toolbar, &MainToolbarController::currentPersonChanged, this,
            &CorvanAppDelegate::setCurrentPerson);
    // The window makes the screens: every one tied below is there by now.
    QMainWindow *window = m_mainWindowController->window();
    // A reminder's chart opens as the main window's patient, on his
    // summary page.
    if (auto *reminders = qobject_cast<ReminderViewController *>(toolbar->reminderViewController())) {
        connect(reminders, &ReminderViewController::goToPatientChartRequested, this,
                [this, toolbar](const CorvanPerson &person) {
                    // The patient is chosen before the page is brought up, so that the summary
                    // page is not opened on the patient selected before.
                    updateMainViewPersonSelectionTo(person);
                    toolbar->showPatientInfoView();
                });
    }
    connect(toolbar, &MainToolbarController::selectedSearchViewPersonCleared, this, [this] {
        // A cleared choice comes from the toolbar, a new one from the search list further down;
        // both end in this member and the same signal.
        m_selectedSearchViewPerson.reset();
        emit selectedSearchViewPersonChanged();
    });
    tieToCurrentPerson(this, toolbar->patientEventViewController());
    tieToCurrentPerson(this, toolbar->patientMediaViewController(), Follow::EveryChoice);
    // Both media tabs' page layouts save into the current patient's chart.
    for (PatientMediaViewController *media :
         {toolbar->patientMediaViewController(), toolbar->officeMediaViewController()})
        if (media)
            tieToCurrentPerson(this, media->staticPageLayoutController());
    // qobject_cast gives null for a missing screen or one of another class, and
    // tieToCurrentPerson() leaves a null tab untied, so no test is needed here.
    tieToCurrentPerson(this,
                       qobject_cast<PatientQuoteViewController *>(toolbar->patientQuoteViewController()));
    tieToCurrentPerson(
        this, qobject_cast<PatientUSInsuranceViewController *>(toolbar->patientUSInsuranceViewController()));
    // The chart summary (made with the window) follows the current person
    // from now on, starting with the one there is; the same record again
    // leaves its queries be.
    if (PersonInfoSummaryViewController *summary = toolbar->personInfoSummaryViewController()) {
        // Compares whole records, where tieToCurrentPerson() compares row IDs. A record of the
        // same patient with an edited field therefore still reaches the summary.
        const auto followCurrentPerson = [this, summary] {
            if (summary->currentPerson() != m_currentPerson)
                summary->setCurrentPerson(m_currentPerson);
        };
        connect(this, &CorvanAppDelegate::currentPersonChanged, summary, followCurrentPerson);
        followCurrentPerson();
    }
    // The patient billing tab follows the current person: his ledger is a
    // live query, so a row entered on another workstation joins it there.
    if (auto *billing =
            qobject_cast<PatientBillingViewController *>(toolbar->patientBillingViewController())) {
        // Whole records are compared here as well: the same patient with changed data is handed
        // on, an equal record is not.
        const auto followCurrentPerson = [this, billing] {
            if (billing->currentPerson() != m_currentPerson)
                billing->setCurrentPerson(m_currentPerson);
        };
        connect(this, &CorvanAppDelegate::currentPersonChanged, billing, followCurrentPerson);
        followCurrentPerson();
    }
    if (PersonSearchTableViewController *list = toolbar->personSearchTableViewController()) {
        connect(list, &PersonSearchTableViewController::selectedPersonChanged, this,
                [this](const std::optional<CorvanPerson> &person) {
                    m_selectedSearchViewPerson = person;
                    emit selectedSearchViewPersonChanged();
                });
    }
    // QMainWindow takes ownership of the bar given to setMenuBar(). It is set before show(), so
    // the window comes up with its menus in place.
    window->setMenuBar(m_mainMenu->menuBar());
    window->show();
}

// --- State ---------------------------------------------------------------------

CorvanQueries *CorvanAppDelegate::queriesInstance() const
{
    // The member is a guarded pointer: it turns null by itself when the instance is deleted, even
    // if setQueriesInstance() was not called. Callers must test the result each time.
    return m_queriesInstance.data();
}

bool CorvanAppDelegate::isDemo() const
{
    return DemoController::sharedInstance().isDemo();
}

void CorvanAppDelegate::setIsConnected(bool connected)
{
    const bool changed = m_isConnected != connected;
    m_isConnected = connected;
    if (changed) {
        emit isConnectedChanged();
        emit canLogoutChanged();
    }
    // Called even when the value is the same: the call also passes on the front sheet and whether
    // the login sheet is shown, and both can change while the connection does not.
    updateReconnectionState();
}

void CorvanAppDelegate::setDatabaseIsReachable(bool reachable)
{
    const bool changed = m_databaseIsReachable != reachable;
    m_databaseIsReachable = reachable;
    if (changed)
        emit databaseIsReachableChanged();
    updateReconnectionState();
}

// The light palette's roles turned to dark greys with light text, the
// accents kept readable on them. Every role a screen draws with is set,
// secondary text (PlaceholderText) too: a role left out keeps its light
// colour.
QPalette CorvanAppDelegate::darkPalette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2d);
    const QColor base(0x1e, 0x1e, 0x20);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor disabledText(0x80, 0x80, 0x84);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x28));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4c));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x42));
    palette.setColor(QPalette::Mid, QColor(0x32, 0x32, 0x34));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xc6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x6a, 0xa8, 0xff));
    palette.setColor(QPalette::LinkVisited, QColor(0xb0, 0x8c, 0xff));
    // Has to come after the calls above. setColor() without a colour group writes the role for all
    // groups, so an earlier entry for disabled text would be overwritten with the normal text
    // colour.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

void CorvanAppDelegate::setDefaultApplicationAppearance(quint64 appearance)
{
    // Only the signal depends on a change. The palette is applied on every call, so the first call
    // at start-up takes effect even when the stored number already equals the new one.
    const bool changed = m_defaultApplicationAppearance != appearance;
    m_defaultApplicationAppearance = appearance;
    // Captured once, before this class first replaces the palette. Taken later,
    // QApplication::palette() would return the dark or standard palette set below, and the way
    // back to the system's colours would be lost.
    if (!m_systemPalette)
        m_systemPalette = std::make_unique<QPalette>(QApplication::palette());
    // 2 gives the dark palette and 1 the style's standard one; any other number, 0 included,
    // returns to the palette the program started with.
    switch (appearance) {
    case 2:
        QApplication::setPalette(darkPalette());
        break;
    case 1:
        QApplication::setPalette(QApplication::style()->standardPalette());
        break;
    default:
        QApplication::setPalette(*m_systemPalette);
        break;
    }
    if (changed)
        emit defaultApplicationAppearanceChanged();
}

void CorvanAppDelegate::setDebuggingState(bool state)
{
    // The two global switches are written before the comparison.
    // initializeApplicationElementsIfNeeded() calls this with false, which may equal
    // m_debuggingState while a switch still holds another value.
    CorvanCoreDebuggingEnabled = state;
    QDSessionDebuggingEnabled = state;
    if (m_debuggingState == state)
        return;
    m_debuggingState = state;
    emit debuggingStateChanged();
}

void CorvanAppDelegate::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // Stored first, so that whatever reacts to the deselection or the signal below already reads
    // the new person through currentPerson().
    m_currentPerson = person;
    // An appointment of another patient does not stay selected on the
    // calendar: what the calendar then opens or prints would be his.
    MainToolbarController *toolbar = toolbarController();
    auto *calendar =
        toolbar ? qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController()) : nullptr;
    GridViewController *grid = calendar ? calendar->gridViewController() : nullptr;
    if (GridView *gridView = grid ? grid->gridView() : nullptr) {
        const GridObject *selected = gridView->selectedObject();
        const std::optional<CorvanAppointment> *appointment = selected ? &selected->appointment() : nullptr;
        // True only when both sides have an ID and the IDs agree. An appointment of patient 40
        // stays selected for person 40; it is dropped for person 41, for no person, and for a
        // person without a row ID.
        const bool samePatient = appointment && *appointment && (*appointment)->patientID && person
                                 && person->rowID && *(*appointment)->patientID == *person->rowID;
        // A selected object that carries no appointment does not count as the same patient either,
        // so it is deselected too.
        if (selected && !samePatient)
            gridView->setSelectedObject(nullptr);
    }
    // Emitted also when the same person is set again. The media tab relies on hearing every
    // choice; the other followers compare for themselves before they reload.
    emit currentPersonChanged();
}

void CorvanAppDelegate::updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person)
{
    // Exactly that person's row in the search list; none selects nothing.
    if (MainToolbarController *toolbar = toolbarController()) {
        if (PersonSearchTableViewController *list = toolbar->personSearchTableViewController()) {
            QList<qint64> rowIDs;
            // A person without a row ID cannot be found in the list and is treated like none: the
            // empty list goes on and no row is asked for.
            if (person && person->rowID)
                rowIDs << *person->rowID;
            list->selectItemsWithRowIDs(rowIDs, false);
        }
    }
    // Recorded here as well as through the list's own signal, so the choice also holds while there
    // is no main window or list to report it.
    m_selectedSearchViewPerson = person;
    emit selectedSearchViewPersonChanged();
}

// --- Windows -------------------------------------------------------------------

QWidget *CorvanAppDelegate::mainWindow() const
{
    // Null until the window is loaded. toolbarController() takes its null from here, which is why
    // the commands below test the toolbar before they use it.
    return m_mainWindowController && m_mainWindowController->isWindowLoaded()
               ? m_mainWindowController->window()
               : nullptr;
}

MainToolbarController *CorvanAppDelegate::toolbarController() const
{
    return mainWindow() ? m_mainWindowController->toolbarController() : nullptr;
}

QWidget *CorvanAppDelegate::currentActiveSheet() const
{
    return KRWindowController::innermostSheetOf(mainWindow());
}

QWidget *CorvanAppDelegate::keyWindowOrActiveSheet() const
{
    // activeWindow() is null while another program has the focus; an alert then goes to the front
    // sheet instead.
    if (QWidget *key = QApplication::activeWindow())
        return key;
    return currentActiveSheet();
}

bool CorvanAppDelegate::loginPanelIsShown() const
{
    // The panel is made on first need and kept afterwards, so a null pointer means never shown and
    // isSheet() tells whether it is up now.
    return m_loginPanel && m_loginPanel->isSheet();
}

// --- Login sheet ---------------------------------------------------------------

void CorvanAppDelegate::showModalLoginPanelIfNeeded()
{
    // An attempt under way ends in one of the login manager events, which decide about the sheet
    // themselves. A connection that is up but not yet valid is not enough to keep the sheet away.
    if (!m_loginManager || m_loginManager->isConnecting()
        || (m_loginManager->isConnected() && m_loginManager->hasValidConnection()))
        return;
    if (!m_loginPanel) {
        // Made once and reused, so its finished signal is connected once. The printouts are opened
        // from the event loop and not inside that signal, because openWaitingPrintedPDFs() does
        // nothing while the login sheet still counts as shown.
        m_loginPanel = create<LoginPanelController>();
        // Printouts handed in before the login wait for its end.
        connect(m_loginPanel, &LoginPanelController::finished, this,
                [this] { QTimer::singleShot(0, this, &CorvanAppDelegate::openWaitingPrintedPDFs); });
    }
    if (m_loginPanel->isSheet())
        return;
    // Reached only when the sheet is about to open. A sheet already up has returned above, so a
    // password being typed is not wiped.
    m_loginPanel->setPasswordString(QString());
    m_loginPanel->runSheetForWindow(currentActiveSheet(), [](int) {});
}

void CorvanAppDelegate::dismissLoginPanelIfNeeded()
{
    if (loginPanelIsShown())
        m_loginPanel->cancel();
}

void CorvanAppDelegate::logout()
{
    if (isDemo() || !m_loginManager)
        return;
    m_loginManager->logout();
    if (m_loginPanel) {
        // These values matter for a sheet that is already up. When the sheet has yet to open,
        // showModalLoginPanelIfNeeded() empties the password again.
        m_loginPanel->setUsernameString(m_loginManager->username());
        m_loginPanel->setPasswordString(m_loginManager->password());
        // showModalLoginPanelIfNeeded() leaves an open sheet alone, so the typing focus has to be
        // put back here.
        if (m_loginPanel->isSheet())
            m_loginPanel->makeInitialFirstResponderActiveResponder();
    }
    showModalLoginPanelIfNeeded();
}

// --- One-time set-up and what the connection publishes --------------------------

void CorvanAppDelegate::initializeApplicationElementsIfNeeded()
{
    if (m_didAlreadyInitializeApplicationElements)
        return;
    // Raised before the work starts: the calls below emit signals and run setters, and a second
    // entry on the way would make all these connections twice.
    m_didAlreadyInitializeApplicationElements = true;
    m_sharedPermissionsManager = KRPermissionsManager::sharedInstance();
    setDebuggingState(false);
    Globals::sharedInstance();
    // The localized names that printouts look up, live from now on.
    KRDataToLocale::sharedInstance();
    // The template catalogue, fetched again once a day when it is old.
    OfficeFilesTemplatesManager &templates = OfficeFilesTemplatesManager::sharedInstance();
    connect(m_loginManager, &LoginManager::dailyTimerInfoChanged, &templates, [this, &templates] {
        templates.setDailyTimerInfo(m_loginManager->dailyTimerInfo().timerFireDate);
    });
    // The template menus' "Edit Template File": the office files
    // navigation on the template folder, a sheet on the print button's
    // window.
    OfficeFilesTemplatesManager::setEditTemplateFilesCommand(
        this, [](const std::shared_ptr<FilesNavigationRepresentedObject> &shown) {
            if (shown)
                KRWindowController::sharedInstance<OfficeFilesNavigationPanelController>()
                    ->showDatabaseTemplateFilesForRepresentedObject(*shown);
        });
    // Their "Download Template File": the download picker on that folder.
    OfficeFilesTemplatesManager::setDownloadTemplateFilesCommand(
        this, [](const CorvanOfficeFileNode &folder) {
            KRWindowController::sharedInstance<OfficeFilesPanelController>()
                ->showServerCorvanTemplateFilesForSystemNode(folder);
        });
    createMainWindowIfNeeded();
    // Must come before the preferences and the practice data are taken over further down, since
    // those setters raise the flag again as soon as both are there.
    setDidRestoreApplicationSettings(false);

    // The print inbox, once per run: each printout that lands in it, and
    // each PDF handed in, is filed through the print-to-chart sheet, one
    // after the other.
    auto *printToChart = KRWindowController::sharedInstance<PDFServicesImportPanelController>();
    connect(printToChart, &PDFServicesImportPanelController::printedPDFArrived, this,
            &CorvanAppDelegate::openPrintedPDF);
    // openWaitingPrintedPDFs() tests all its conditions itself, so each event that may fulfil the
    // last open one simply calls it: this sheet closing, the connection coming up, and the login
    // sheet ending.
    connect(printToChart, &KRWindowController::finished, this,
            [this] { QTimer::singleShot(0, this, &CorvanAppDelegate::openWaitingPrintedPDFs); });
    connect(this, &CorvanAppDelegate::isConnectedChanged, this,
            [this] { QTimer::singleShot(0, this, &CorvanAppDelegate::openWaitingPrintedPDFs); });
    printToChart->createPDFServicesAlias(m_anotherInstanceIsRunning);
    // Remembered for applicationWillTerminate(), which removes the inbox only in a run that made
    // it.
    m_madePrintInbox = true;

    // The same pattern is used for each value below: connect to the change first, then take the
    // present value by hand, since the signal says nothing about what was set before.
    connect(m_preferences, &KRUserDefaultsManager::userPreferencesChanged, this,
            [this] { setUserPreferences(m_preferences->userPreferences()); });
    setUserPreferences(m_preferences->userPreferences());
    connect(m_loginManager, &LoginManager::practiceDataChanged, this,
            [this] { setPracticeData(m_loginManager->practiceData()); });
    setPracticeData(m_loginManager->practiceData());
    connect(m_loginManager, &LoginManager::reachabilityChanged, this,
            [this] { setDatabaseIsReachable(m_loginManager->databaseIsReachable()); });
    connect(m_loginManager, &LoginManager::connectionStateChanged, this,
            [this] { setIsConnected(m_loginManager->isConnected()); });
    // Written without its setter, so that the reconnection state is worked out once, by
    // setIsConnected() on the next line, after both values are in place.
    m_databaseIsReachable = m_loginManager->databaseIsReachable();
    setIsConnected(m_loginManager->isConnected());
}

void CorvanAppDelegate::setUserPreferences(const std::optional<QVariantMap> &preferences)
{
    m_userPreferences = preferences;
    restoreApplicationSettingsIfNeeded();
}

void CorvanAppDelegate::setPracticeData(const std::optional<CorvanPracticeData> &practiceData)
{
    m_practiceData = practiceData;
    restoreApplicationSettingsIfNeeded();
    checkInstallationUUID();
    // Practice data arrive again with every change, but the update manager gets its context once.
    // The flag also tells the destructor to take the context back. A demo run does not get here.
    if (!isDemo() && !m_madeUpdateManager) {
        // From here on it checks compatibility and server updates by itself.
        m_madeUpdateManager = true;
        UpdateManager::sharedInstance().setContext(this);
    }
}

void CorvanAppDelegate::restoreApplicationSettingsIfNeeded()
{
    // Preferences and practice data may arrive in either order, and both setters call this.
    // Preferences alone stop at this test, practice data alone at the next; the second arrival
    // raises the flag, and later changes return here.
    if (m_didRestoreApplicationSettings || !m_practiceData)
        return;
    if (m_userPreferences)
        setDidRestoreApplicationSettings(true);
}

void CorvanAppDelegate::setDidRestoreApplicationSettings(bool restored)
{
    m_didRestoreApplicationSettings = restored;
    emit didRestoreApplicationSettingsChanged();
}

void CorvanAppDelegate::setQueriesInstance(CorvanQueries *queries)
{
    const QString host = m_loginManager ? m_loginManager->serverAndPort() : QString();
    // Worked out before the stored host is replaced below. An empty name on either side does not
    // count as the same server, so the first connection of a run is not recognised by its host.
    const bool sameServer =
        !m_lastConnectedQueriesHost.isEmpty() && !host.isEmpty() && m_lastConnectedQueriesHost == host;
    m_lastConnectedQueriesHost = host;
    // The guarded pointer turns null when the old instance is deleted, so comparing pointers alone
    // would miss that the instance has gone. With a deleted instance and a null argument the
    // pointers agree, but the flag is still true and the loss is announced.
    if (queries == m_queriesInstance.data() && (queries != nullptr) == m_hadQueriesInstance)
        return;
    const bool hadOne = m_queriesInstance != nullptr;
    m_queriesInstance = queries;
    m_hadQueriesInstance = queries != nullptr;
    emit queriesInstanceChanged();
    // Losing the instance is announced by queriesInstanceChanged() alone; the notices below tell
    // listeners to load again, which needs an instance to ask.
    if (!queries)
        return;
    if (sameServer || !hadOne) {
        // Each outcome goes out twice, as a notification for listeners that do not know this
        // object and as a signal for those connected to it.
        NotificationCenter::defaultCenter().post(
            QLatin1String(LoginManagerDidReconnectToSameServerNotification), this);
        emit didReconnectToSameServer();
    } else {
        NotificationCenter::defaultCenter().post(
            QLatin1String(LoginManagerDidReconnectToDifferentServerNotification), this);
        emit didReconnectToDifferentServer();
    }
    checkInstallationUUID();
}

void CorvanAppDelegate::checkInstallationUUID()
{
    CorvanQueries *queries = queriesInstance();
    // The sample database is restored afresh at every start and removed at
    // quit: a new installation UUID would not outlive the run, and the
    // question would come at every start.
    if (!queries || isDemo())
        return;
    // An ordinary state while connecting: the check needs the queries and the practice data, and
    // the setters of both call it. The one that arrives first stops here or at the test above, the
    // second carries it through.
    if (!m_practiceData) {
        std::fprintf(stderr, "No practiceData available yet for installation UUID\n");
        return;
    }
    if (!m_practiceData->installationUUID) {
        std::fprintf(stderr, "Could not check the database installation UUID\n");
        return;
    }
    // Only a database that still carries this exact value gets the question; any other
    // installation UUID is left as it is.
    if (*m_practiceData->installationUUID != QLatin1String("corvan"))
        return;
    AlertPresenter &alerts = AlertPresenter::shared();
    const int answer = alerts.runModal({text("installationUUIDNeedsUpdatingTitle"),
                                        text("updateInstallationUUIDConfirmationAlert"),
                                        {text("ok"), text("cancel")},
                                        AlertPresenter::Style::Warning});
    // Cancel changes nothing in the database, so the question returns the next time the check
    // runs.
    if (answer != AlertPresenter::FirstButtonReturn)
        return;
    // The change is made on a copy, because the update takes both the record as it was read and
    // the record as it should become.
    CorvanPracticeData updated = *m_practiceData;
    updated.installationUUID = CorvanStringAdditions::uuidString();
    if (queries->updateExistingPracticeData(*m_practiceData, updated))
        alerts.runModal({text("success"),
                         text("installationUUIDSuccessfullyUpdated"),
                         {},
                         AlertPresenter::Style::Informational});
    else
        alerts.runModal({text("executionErrorTitle"), text("commandCouldNotBeCompleted"), {}, {}});
}

void CorvanAppDelegate::updateReconnectionState()
{
    if (!m_reconnectionPanel || m_isTerminating)
        return;
    m_reconnectionPanel->updateReconnectionState(currentActiveSheet(), loginPanelIsShown());
}

// --- Login manager events --------------------------------------------------------

void CorvanAppDelegate::loginManagerConnectionDidEstablishValidDatabaseConnection(LoginManager *loginManager)
{
    loginManager->setAutomaticallyReconnect(true);
    // Every valid connection comes through here, reconnections included; the one-time part is held
    // back by its own flag. It runs first because the timers and sheets below work with what it
    // sets up.
    initializeApplicationElementsIfNeeded();

    if (isDemo()) {
        // A sheet that does not hold the start: the appointments move
        // whatever the answer, and without a screen nobody could answer.
        AlertPresenter::shared().beginSheetModal({text("runningCorvanDemoTitle"),
                                                  text("runningCorvanDemoAlert"),
                                                  {},
                                                  AlertPresenter::Style::Informational},
                                                 currentActiveSheet(), [](int) {});
        if (CorvanQueries *queries = loginManager->queriesInstance())
            MoveDemoAppointmentsToDay(*queries, loginManager->serverIP(), QDate::currentDate());
        m_updateFeed->configureUpdaterIfNeeded();
        m_updateFeed->checkForUpdatesInBackground();
    }

    // The sheet remembers the chosen server and closes.
    if (loginPanelIsShown())
        m_loginPanel->dismissAfterValidConnection();
    // Acts only if the sheet is still up after the call above.
    dismissLoginPanelIfNeeded();

    m_timers->startAfterValidConnection();
}

// A connection not yet found valid changes nothing here; the work waits for
// loginManagerConnectionDidEstablishValidDatabaseConnection().
void CorvanAppDelegate::loginManagerConnectionDidEstablish(LoginManager *)
{ }

void CorvanAppDelegate::loginManagerConnectionAttemptDidFail(LoginManager *loginManager)
{
    // One alert at a time: attempts that fail while it is open are dropped, and the flag is
    // lowered when it is answered.
    if (m_connectionAttemptFailedAlertShown)
        return;
    // Two cases are left for the alert after the tests below: a failed attempt while the
    // reconnection sheet is up, and a first connection that fails with no login sheet shown.
    const bool reconnectionSheetShown = m_reconnectionPanel && m_reconnectionPanel->isSheet();
    // A background reconnection attempt fails silently.
    if (loginManager->hasAlreadyConnected() && !reconnectionSheetShown)
        return;
    // A login made on the login sheet: the sheet itself tells why and logs out.
    if (!loginManager->hasAlreadyConnected() && loginPanelIsShown())
        return;
    m_connectionAttemptFailedAlertShown = true;
    AlertPresenter::shared().beginSheetModal(
        {text("connectionErrorTitle"), text("problemWithDatabaseConnectionVerifySettingsAlert"), {}, {}},
        keyWindowOrActiveSheet(), [self = QPointer<CorvanAppDelegate>(this)](int) {
            // The alert is answered later, from the event loop, and the delegate may have been
            // destroyed by then; the guarded pointer shows it. The other sheet alerts here use the
            // same guard.
            if (!self)
                return;
            self->m_connectionAttemptFailedAlertShown = false;
            // With the reconnection sheet up, the logout is left to that sheet, whose
            // logoutRequested signal is connected to logout().
            if (self->m_reconnectionPanel && self->m_reconnectionPanel->isSheet())
                self->m_reconnectionPanel->logoutButtonPressed();
            else
                self->logout();
        });
}

void CorvanAppDelegate::loginManagerLostActiveConnection(LoginManager *)
{
    // Goes through the setter, so the signals and the reconnection sheet follow the loss at once.
    setIsConnected(false);
}

void CorvanAppDelegate::loginManagerComputerDateSettingNotValid(LoginManager *)
{
    if (m_computerDateAlertShown)
        return;
    m_computerDateAlertShown = true;
    QWidget *window = keyWindowOrActiveSheet();
    // With no window to carry the alert, the program relaunches without asking. The flag stays
    // raised on this path, so a second notice cannot start another relaunch.
    if (!window) {
        if (isDemo())
            DemoController::sharedInstance().abortDemo();
        SelfRelaunch::quitAndRelaunch(2.0);
        return;
    }
    AlertPresenter::shared().beginSheetModal({text("computerClockInaccurateTitle"),
                                              text("setComputerClockMoreAccurateAndRelaunchAlert"),
                                              {},
                                              AlertPresenter::Style::Critical},
                                             window, [self = QPointer<CorvanAppDelegate>(this)](int) {
                                                 if (!self)
                                                     return;
                                                 self->m_computerDateAlertShown = false;
                                                 self->showModalLoginPanelIfNeeded();
                                                 ApplicationTermination::terminate();
                                             });
}

void CorvanAppDelegate::loginManagerDatabaseIncompatibleWithApp(LoginManager *, const QString &alertTitle,
                                                                const QString &alertMessage)
{
    if (m_databaseIncompatibleAlertShown)
        return;
    m_databaseIncompatibleAlertShown = true;
    // Title and message come from the caller. Unlike the clock alert, this one does not end the
    // program: once it is closed the login sheet is offered again.
    AlertPresenter::shared().beginSheetModal({alertTitle, alertMessage, {}, AlertPresenter::Style::Critical},
                                             keyWindowOrActiveSheet(),
                                             [self = QPointer<CorvanAppDelegate>(this)](int) {
                                                 if (!self)
                                                     return;
                                                 self->m_databaseIncompatibleAlertShown = false;
                                                 self->showModalLoginPanelIfNeeded();
                                             });
}

void CorvanAppDelegate::loginManagerDayDidChange(LoginManager *)
{
    MergedFileFolder().cleanUp();
}

// --- Shut-down -------------------------------------------------------------------

void CorvanAppDelegate::applicationWillTerminate()
{
    // A connection that ends with the program is no break to recover from.
    m_isTerminating = true;
    if (m_madePrintInbox)
        KRWindowController::sharedInstance<PDFServicesImportPanelController>()->removePDFServicesAlias(
            m_anotherInstanceIsRunning);
    if (isDemo()) {
        // The sample server stops at once once no session of ours holds it.
        if (m_loginManager)
            m_loginManager->killConnection();
        DemoController::sharedInstance().abortDemo();
    }
    if (m_isConnected) {
        // A transcription being typed in the dictation pool is kept.
        if (MainToolbarController *toolbar = toolbarController())
            if (auto *dictation = qobject_cast<DictationViewController *>(toolbar->dictationViewController()))
                dictation->saveEdit();
        // A current person without a row ID is saved as none, since only the ID can lead back to a
        // chart in the next session.
        const std::optional<qint64> personRowID = m_currentPerson && m_currentPerson->rowID
                                                      ? std::optional<qint64>(*m_currentPerson->rowID)
                                                      : std::nullopt;
        // Left empty when the list or the toolbar is not there, so that "nothing to save" stays
        // distinct from an empty map.
        std::optional<QVariantMap> searchSettings;
        std::optional<QVariantMap> toolbarConfiguration;
        if (MainToolbarController *toolbar = toolbarController()) {
            // The patient search list offers its settings as a property.
            if (QObject *searchList = toolbar->personSearchTableViewController()) {
                // property() returns an invalid variant when the list has no such property; the
                // type test below catches that together with a value of another type.
                const QVariant settings = searchList->property("searchSettings");
                if (settings.typeId() == QMetaType::QVariantMap)
                    searchSettings = settings.toMap();
            }
            if (toolbar->toolbar())
                toolbarConfiguration = toolbar->toolbar()->configurationDictionary();
        }
        m_preferences->setLastSessionState(searchSettings, personRowID, toolbarConfiguration);
    }
}

// --- Menu commands -----------------------------------------------------------------

bool CorvanAppDelegate::canLogout() const
{
    // Depends on m_isConnected, which is why setIsConnected() emits canLogoutChanged() with every
    // change. A demo run has no login to leave.
    return !isDemo() && m_isConnected;
}

bool CorvanAppDelegate::canExportCharts() const
{
    MainToolbarController *toolbar = toolbarController();
    auto *searchList = qobject_cast<PersonSearchTableViewController *>(
        toolbar ? toolbar->personSearchTableViewController() : nullptr);
    // The permissions manager is set by initializeApplicationElementsIfNeeded(), so the answer is
    // no until the first valid connection. The cast gives null without a main window, which also
    // answers no.
    return m_sharedPermissionsManager && m_sharedPermissionsManager->hasSuperuserPermissions() && searchList
           && !searchList->selectedDataObjects().isEmpty();
}

bool CorvanAppDelegate::canExportTableData() const
{
    // Adds the keyboard focus on a table to the conditions of canExportCharts(), so superuser
    // rights and a selection in the patient search list are needed here too.
    return canExportCharts() && qobject_cast<KRTableView *>(QApplication::focusWidget());
}

void CorvanAppDelegate::exportCSVFile()
{
    auto *table = qobject_cast<KRTableView *>(QApplication::focusWidget());
    MainToolbarController *toolbar = toolbarController();
    if (!table || !toolbar || !canExportTableData())
        return;
    // The list whose table has the focus, among the main screens and the
    // lists they hold.
    for (MobileViewController *screen : toolbar->viewControllers()) {
        // findChildren() goes through all levels below the screen but leaves out the screen
        // itself, so a screen that is a list is added in front.
        QList<KRTableViewController *> lists = screen->findChildren<KRTableViewController *>();
        if (auto *list = qobject_cast<KRTableViewController *>(screen))
            lists.prepend(list);
        for (KRTableViewController *list : std::as_const(lists)) {
            if (list->tableView() != table)
                continue;
            // The cast makes sure that the patient search list runs the export of its own class.
            if (auto *searchList = qobject_cast<PersonSearchTableViewController *>(list))
                searchList->exportCSVFile();
            else
                list->exportCSVFile();
            // Ends at the first list that owns the table. When the focused table belongs to none
            // of these screens, the loops run out and nothing is exported.
            return;
        }
    }
}

bool CorvanAppDelegate::canExportContactDataForAllPatients() const
{
    return m_sharedPermissionsManager && m_sharedPermissionsManager->hasSuperuserPermissions();
}

bool CorvanAppDelegate::canExportContactDataForPatientsOnMailingList() const
{
    return canExportContactDataForAllPatients()
           && Globals::sharedInstance().patientsOnMailingListCount() != 0;
}

namespace {

// The persons of a search's rows, read at once on this thread; a failed
// search gives none.
template<class Result> QList<CorvanPerson> personsFoundBy(const std::shared_ptr<QDQuery> &query)
{
    QList<CorvanPerson> persons;
    if (!query)
        return persons;
    QDError error;
    const auto rows = query->executeWithAvailableSessionUsingError(&error);
    if (!rows || !error.isNull())
        return persons;
    persons.reserve(rows->size());
    // Each row is checked for its type, and a row that is not a Result is left out instead of
    // being read as one.
    for (const auto &row : *rows)
        if (const auto *found = dynamic_cast<const Result *>(row.get()))
            persons.append(found->person);
    return persons;
}

} // namespace

void CorvanAppDelegate::exportContactDataForAllPatients()
{
    CorvanQueries *queries = m_loginManager ? m_loginManager->queriesInstance() : nullptr;
    // The right is tested before the search, so a user without it does not cause a query over all
    // patients.
    if (!queries || !canExportContactDataForAllPatients())
        return;
    exportContactDataForCorvanPersons(
        personsFoundBy<CorvanSearchViewDataWithAllPatientsResult>(queries->searchViewDataWithAllPatients()));
}

void CorvanAppDelegate::exportContactDataForPatientsOnMailingList()
{
    CorvanQueries *queries = m_loginManager ? m_loginManager->queriesInstance() : nullptr;
    if (!queries || !canExportContactDataForPatientsOnMailingList())
        return;
    exportContactDataForCorvanPersons(
        personsFoundBy<CorvanSearchViewDataWithAllPatientsAcceptingMailingListResult>(
            queries->searchViewDataWithAllPatientsAcceptingMailingList()));
}

void CorvanAppDelegate::exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons)
{
    // Tested again because this method can be called with a list of persons directly. The two
    // commands above return silently without the right; here the user is told why nothing happens.
    if (!canExportContactDataForAllPatients()) {
        refuseWithoutPermission(text("invalidPermissionsToExportFiles"));
        return;
    }
    if (persons.isEmpty())
        return;
    QWidget *window = currentActiveSheet();
    if (!window)
        return;
    // Each person is copied into a shared constant object, so the contacts stay valid after the
    // caller's list is gone.
    KRContactList contacts;
    contacts.reserve(persons.size());
    for (const CorvanPerson &person : persons)
        contacts << std::make_shared<const CorvanPerson>(person);
    ContactDataExportPickerPanelController::exportContactDataForCorvanPersons(window, contacts);
}

void CorvanAppDelegate::showMediaImportPanel()
{
    MediaImportPanelController::showForPerson(m_currentPerson);
}

void CorvanAppDelegate::showExportSelectedChartsPanel()
{
    if (!canExportCharts())
        return;
    MainToolbarController *toolbar = toolbarController();
    auto *searchList = qobject_cast<PersonSearchTableViewController *>(
        toolbar ? toolbar->personSearchTableViewController() : nullptr);
    if (!searchList)
        return;
    QList<CorvanPerson> persons;
    for (const std::shared_ptr<KRDataObject> &row : searchList->selectedDataObjects()) {
        // The cast is unchecked: it relies on every row of the patient search list being this data
        // object. A new kind of row in that list would need a test here. A row without a person is
        // skipped by the test below.
        const auto *found = static_cast<const PersonSearchTableViewController_DataObject &>(*row).person();
        if (found)
            persons << *found;
    }
    if (persons.isEmpty())
        return;
    QWidget *window = currentActiveSheet();
    if (!window) {
        Beeper::shared().beep();
        return;
    }
    auto *panel = KRWindowController::sharedInstance<ChartExportPanelController>();
    panel->setCorvanPersonsArray(persons);
    panel->runSheetForWindow(window, [](int) {});
}

bool CorvanAppDelegate::applicationOpenFile(const QString &path)
{
    QWidget *main = mainWindow();
    QWidget *window = currentActiveSheet();
    // Refused with a beep when there is no main window, nothing to put the sheet on, or the login
    // is not finished. openWaitingPrintedPDFs() tests for the main window and the login sheet
    // beforehand, so a waiting printout is kept instead of being refused here.
    if (!main || !window || loginPanelIsShown()) {
        Beeper::shared().beep();
        return false;
    }
    main->raise();
    main->activateWindow();
    // The sheet itself refuses any file but a PDF, saying so.
    return KRWindowController::sharedInstance<PDFServicesImportPanelController>()->showSheetForWindowWithPath(
        window, path, m_currentPerson);
}

void CorvanAppDelegate::openPrintedPDF(const QString &path)
{
    // A path already waiting is not queued twice. Once taken off the list it may be handed in
    // again.
    if (path.isEmpty() || m_waitingPrintedPDFs.contains(path))
        return;
    m_waitingPrintedPDFs << path;
    // After the caller's event: a PDF named at start, or arriving while the
    // login sheet closes, is shown once the window is settled.
    QTimer::singleShot(0, this, &CorvanAppDelegate::openWaitingPrintedPDFs);
}

void CorvanAppDelegate::openWaitingPrintedPDFs()
{
    // Leaves the list untouched when a condition is missing. The files keep waiting until the
    // connection comes up or a sheet closes and this method is called again.
    if (m_waitingPrintedPDFs.isEmpty() || m_isTerminating || !m_isConnected || !mainWindow()
        || loginPanelIsShown())
        return;
    auto *sheet = KRWindowController::sharedInstance<PDFServicesImportPanelController>();
    if (sheet->window()->isVisible())
        return; // the next one when this one closes (finished)
    // Taken off the list before it is opened, one file per call. A file that is refused is
    // therefore not offered again and again, and the next one follows when the sheet finishes. Two
    // printouts arriving together are shown one after the other.
    applicationOpenFile(m_waitingPrintedPDFs.takeFirst());
}

void CorvanAppDelegate::showChartMergePanel()
{
    auto *panel = KRWindowController::sharedInstance<ChartMergePanelController>();
    panel->resetPanel();
    panel->showWindow();
}

QString CorvanAppDelegate::debuggingMenuTitle() const
{
    // Names what the command will do, not the present state: with debugging on, the menu offers to
    // turn it off.
    return m_debuggingState ? text("turnOffDebuggingTitle") : text("turnOnDebuggingTitle");
}

void CorvanAppDelegate::checkForApplicationUpdate()
{
    m_updateFeed->configureUpdaterIfNeeded();
    m_updateFeed->checkForApplicationUpdate();
}

void CorvanAppDelegate::showPreferencesPanel(QObject *)
{
    if (isDemo())
        return;
    KRWindowController::sharedInstance<PreferencesPanelController>()->showWindow();
}

void CorvanAppDelegate::showOfficeFilesPanel(QObject *)
{
    KRWindowController::sharedInstance<OfficeFilesPanelController>()->showWindow();
}

void CorvanAppDelegate::logoutSession()
{
    logout();
}

void CorvanAppDelegate::showContactPanel(quint64 contactType)
{
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    panel->showWindow();
    panel->setContactType(contactType);
}

void CorvanAppDelegate::showShortcutPanel()
{
    KRWindowController::sharedInstance<ShortcutPanelController>()->showWindow();
}

void CorvanAppDelegate::showPriceListPanel()
{
    KRWindowController::sharedInstance<PriceListPanelController>()->showWindow();
}

void CorvanAppDelegate::showPriceListPackagePanel()
{
    KRWindowController::sharedInstance<PriceListPackagePanelController>()->showWindow();
}

void CorvanAppDelegate::showStaffPermissionsPanel()
{
    KRWindowController::sharedInstance<StaffPermissionsEditorPanelController>()->showWindow();
}

void CorvanAppDelegate::showCalendarSettingsForDate(const std::optional<QDate> &date)
{
    // A permissions manager that is not there yet counts as a missing right.
    if (!m_sharedPermissionsManager || !m_sharedPermissionsManager->canAccessOfficeCalendarView()) {
        refuseWithoutPermission(text("invalidPermissionsToModifySchedulerSettings"));
        return;
    }
    auto *panel = KRWindowController::sharedInstance<CalendarSettingsPanelController>();
    // Already shown, the settings keep their date and what is typed in them.
    if (panel->window()->isVisible()) {
        Beeper::shared().beep();
        return;
    }
    // Without a date, or with an invalid one, the settings open on today.
    panel->setCurrentDate(date && date->isValid() ? *date : QDate::currentDate());
    panel->refreshUserSettings();
    // On the front sheet, as every sheet the menus open: a second sheet on
    // the main window would stand beside the first.
    panel->runModalSheetForWindow(currentActiveSheet());
}

void CorvanAppDelegate::showAppointmentSummaryListPatientPanel()
{
    std::optional<CorvanPerson> person = m_currentPerson;
    MainToolbarController *toolbar = toolbarController();
    auto *calendar =
        toolbar ? qobject_cast<OfficeCalendarViewController *>(toolbar->calendarViewController()) : nullptr;
    GridViewController *grid = calendar ? calendar->gridViewController() : nullptr;
    // The appointment selected on the calendar wins over the current person, but only while the
    // calendar is on screen and the appointment has a patient with a row ID. With current person 7
    // and an appointment of patient 9 selected, the panel shows 9; with another page in front it
    // shows 7.
    if (calendar && calendar->view() && calendar->view()->isVisible() && grid && grid->gridView()) {
        const GridObject *selected = grid->gridView()->selectedObject();
        if (selected && selected->summarizedAppointmentRowResult()
            && selected->summarizedAppointmentRowResult()->person.rowID)
            person = selected->summarizedAppointmentRowResult()->person;
    }
    auto *panel = KRWindowController::sharedInstance<AppointmentListSummaryPatientPanelController>();
    panel->setCurrentPerson(person);
    panel->showWindow();
}

QUrl CorvanAppDelegate::helpWebsiteURL()
{
    QSettings settings(QStringLiteral("Corvan"), QLatin1String(HelpSettingsGroup));
    const QUrl url(settings.value(QLatin1String(HelpURLKey), QLatin1String(DefaultHelpURL)).toString());
    // An address with any other scheme gives an empty URL, which showHelpWebsite() answers with a
    // beep.
    return url.scheme() == QLatin1String("https") ? url : QUrl();
}

void CorvanAppDelegate::showHelpWebsite()
{
    const QUrl url = helpWebsiteURL();
    if (url.isEmpty()) {
        Beeper::shared().beep();
        return;
    }
    if (openURL(url))
        return;
    // Without a web browser the command would otherwise do nothing at all:
    // the address lets the person open the help elsewhere.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::shared().runModal(
        {strings->corvanHelpMenuItemTitle(),
         PlaceholderFormatter::format(strings->helpWebsiteCouldNotBeOpenedAlert(), {url.toString()}),
         {},
         AlertPresenter::Style::Informational});
}

void CorvanAppDelegate::showReleaseNotes()
{
    m_releaseNotes->showReleaseNotes();
}

void CorvanAppDelegate::toggleDebugging()
{
    setDebuggingState(!m_debuggingState);
}

void CorvanAppDelegate::crashTheApplication()
{
    const int answer = AlertPresenter::shared().runModal({text("initiateApplicationCrashMenuItemTitle"),
                                                          text("crashCorvanConfirmationAlert"),
                                                          {text("cancel"), text("continueString")},
                                                          AlertPresenter::Style::Critical});
    // Cancel is the first button, so going on is FirstButtonReturn + 1; closing the question with
    // the default answer does not crash the program.
    if (answer == AlertPresenter::FirstButtonReturn + 1 && m_crash)
        m_crash();
}

void CorvanAppDelegate::setURLOpener(URLOpener opener)
{
    m_opener = std::move(opener);
}

bool CorvanAppDelegate::openURL(const QUrl &url)
{
    // A missing opener counts as a failure, so callers such as showHelpWebsite() can fall back on
    // showing the address.
    return m_opener && m_opener(url);
}

// --- Contexts of the timers and update checks ---------------------------------------

bool CorvanAppDelegate::passwordIsStrong() const
{
    return m_loginManager && m_loginManager->passwordIsStrong();
}

void CorvanAppDelegate::showPasswordChangeSheet(QWidget *window)
{
    UserPasswordPanelController *panel = UserPasswordPanelController::sharedInstance();
    panel->window();
    panel->resetPanel();
    // Set after resetPanel(), so that the reset does not undo it.
    panel->setCurrentStaff(m_preferences->currentUserStaff());
    panel->runSheetForWindow(window, [](int) {});
}

bool CorvanAppDelegate::reminderViewIsShown() const
{
    // Without the main window's toolbar there is no other screen to be on,
    // which counts as shown.
    MainToolbarController *toolbar = toolbarController();
    if (!toolbar)
        return true;
    // The toolbar's current controller is one of the two containers, never
    // the reminders screen itself: what counts is whether the screen's view
    // is the one on screen in its container.
    const MobileViewController *reminders = toolbar->reminderViewController();
    return reminders && reminders->view() && reminders->view()->isVisible();
}

std::optional<qint32> CorvanAppDelegate::currentUserStaffRowID() const
{
    // None until the permissions manager is set after the first valid connection, and none while
    // it knows no staff member.
    if (!m_sharedPermissionsManager || !m_sharedPermissionsManager->currentUserStaff())
        return std::nullopt;
    return m_sharedPermissionsManager->currentUserStaff()->rowID;
}

void CorvanAppDelegate::runRemindersNotificationSheet(
    QWidget *window, std::function<void(int, StrongPasswordAndRemindersTimers::RemindAgain)> done)
{
    auto *sheet = KRWindowController::sharedInstance<RemindersNotificationPanelController>();
    sheet->window();
    sheet->resetPanel();
    // The chosen time is read when the sheet ends, not when it opens. Any choice other than
    // tomorrow morning is reported as one hour, and the caller gets the sheet's code with it to
    // tell how the sheet was closed.
    sheet->runSheetForWindow(window, [sheet, done](int code) {
        done(code, sheet->selectedTimeTag() == RemindersNotificationPanelController::TomorrowMorningTag
                       ? StrongPasswordAndRemindersTimers::RemindAgain::TomorrowMorning
                       : StrongPasswordAndRemindersTimers::RemindAgain::InOneHour);
    });
}

void CorvanAppDelegate::showReminderView()
{
    if (MainToolbarController *toolbar = toolbarController())
        toolbar->showReminderView();
}

std::optional<QString> CorvanAppDelegate::serverVersion() const
{
    if (!m_loginManager)
        return std::nullopt;
    const std::optional<CorvanPracticeData> practice = m_loginManager->practiceData();
    // The answer is empty in three cases: no login manager, no practice data read yet, or practice
    // data that carry no server version.
    return practice ? practice->serverVersion : std::nullopt;
}

QUrl CorvanAppDelegate::corvanServerAppCastFileURL() const
{
    return m_updateFeed->corvanServerAppCastFileURL();
}
