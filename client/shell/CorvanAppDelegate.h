#pragma once

#include "shell/ApplicationUpdateFeed.h"
#include "shell/LoginManager.h"
#include "shell/LoginManagerDelegate.h"
#include "shell/LoginPanelController.h"
#include "shell/ReconnectionPanelController.h"
#include "shell/StrongPasswordAndRemindersTimers.h"
#include "shell/UpdateManager.h"

#include "records/CorvanPerson.h"
#include "records/CorvanPracticeData.h"

#include <QDate>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class CorvanQueries;
class KRPermissionsManager;
class KRUserDefaultsManager;
class LocalizedStrings;
class MainMenu;
class MainToolbarController;
class MainWindowController;
class QMainWindow;
class QPalette;
class QWidget;
class ReleaseNotesFetcher;

// The application object of the client: it orders the start-up, owns the
// main window, the main menu and the sheets and alerts of the connection,
// answers every event of the login manager, and runs the shut-down. Every
// other part of the client reaches it through Globals::appDelegate().
//
// Start-up (applicationDidFinishLaunching), in this order: resolve the
// update feed's address, take the login manager (automatic reconnection
// off), the sample-data controller, clean the merged-document folder, apply
// the appearance, keep the text catalogue, show the main window, load the
// reconnection sheet, open the login sheet, configure the update checks.
// Each step is announced (startupStepBegan) as it starts.
//
// The first valid connection of the process makes the permission model and
// the app-wide lists; every valid connection turns automatic reconnection
// on, closes the login sheet and arms the password and reminders checks.
// A broken connection brings the reconnection sheet, which logs out or
// closes by itself. Quitting stops the sample server and, while connected,
// stores the search settings, the current person and the toolbar layout in
// one write of the user's preferences. The program never refuses to quit.
//
// Everything runs on the main thread.
class CorvanAppDelegate : public QObject,
                          public LoginManagerDelegate,
                          public StrongPasswordAndRemindersTimers::Context,
                          public ApplicationUpdateFeed::Context,
                          public UpdateManager::Context
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected WRITE setIsConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool databaseIsReachable READ databaseIsReachable WRITE setDatabaseIsReachable NOTIFY
                   databaseIsReachableChanged)
    Q_PROPERTY(bool debuggingState READ debuggingState WRITE setDebuggingState NOTIFY debuggingStateChanged)
    Q_PROPERTY(bool didRestoreApplicationSettings READ didRestoreApplicationSettings NOTIFY
                   didRestoreApplicationSettingsChanged)
    Q_PROPERTY(quint64 defaultApplicationAppearance READ defaultApplicationAppearance WRITE
                   setDefaultApplicationAppearance NOTIFY defaultApplicationAppearanceChanged)
    // What the menu items follow.
    Q_PROPERTY(bool canLogout READ canLogout NOTIFY canLogoutChanged)
    Q_PROPERTY(QString debuggingMenuTitle READ debuggingMenuTitle NOTIFY debuggingStateChanged)

public:
    // The steps of the start-up, in their order.
    enum class StartupStep {
        FetchApplicationFeedAddress,
        TakeLoginManager,
        CreateDemoController,
        CleanMergedDocuments,
        ApplyAppearance,
        KeepTextCatalogue,
        ShowMainWindow,
        LoadReconnectionSheet,
        ShowLoginSheet,
        ConfigureUpdater,
    };
    Q_ENUM(StartupStep)

    // Follows the login manager given (the program's shared one unless a
    // test gives its own; it must be the shared DataLayerSource, as the
    // sheets follow that). Not owned; it must outlive the delegate.
    explicit CorvanAppDelegate(LoginManager *loginManager = nullptr, QObject *parent = nullptr);
    ~CorvanAppDelegate() override;

    // Makes the delegate the one Globals::appDelegate() answers and installs
    // what the screens reach through the client's floor (the row picker
    // panels).
    void install();

    // --- Life cycle ---------------------------------------------------------
    void applicationDidFinishLaunching();
    // The shut-down; the program runs it when the event loop is about to end.
    void applicationWillTerminate();

    // --- State --------------------------------------------------------------
    LoginManager *loginManager() const { return m_loginManager; }
    CorvanQueries *queriesInstance() const override;
    std::optional<CorvanPracticeData> practiceData() const { return m_practiceData; }
    std::optional<QVariantMap> userPreferences() const { return m_userPreferences; }
    bool isDemo() const override;
    bool isConnected() const { return m_isConnected; }
    void setIsConnected(bool connected);
    bool databaseIsReachable() const { return m_databaseIsReachable; }
    void setDatabaseIsReachable(bool reachable);
    bool didAlreadyInitializeApplicationElements() const { return m_didAlreadyInitializeApplicationElements; }
    bool didRestoreApplicationSettings() const { return m_didRestoreApplicationSettings; }
    QString lastConnectedQueriesHost() const { return m_lastConnectedQueriesHost; }
    KRPermissionsManager *sharedPermissionsManager() const { return m_sharedPermissionsManager; }
    LocalizedStrings *sharedLocalizedStrings() const { return m_sharedLocalizedStrings; }

    // 0 follows the system, 1 light, 2 dark; setting it applies it.
    // The palette of the dark appearance.
    static QPalette darkPalette();
    quint64 defaultApplicationAppearance() const { return m_defaultApplicationAppearance; }
    void setDefaultApplicationAppearance(quint64 appearance);

    // The Help menu's diagnostic switch; also sets the framework's
    // CorvanCoreDebuggingEnabled and QDSessionDebuggingEnabled.
    bool debuggingState() const override { return m_debuggingState; }
    void setDebuggingState(bool state);

    // The person whose chart the main window shows.
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    const std::optional<CorvanPerson> &selectedSearchViewPerson() const { return m_selectedSearchViewPerson; }
    void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person);

    // --- Windows ------------------------------------------------------------
    MainWindowController *mainWindowController() const { return m_mainWindowController; }
    // The main window controller's window; null before the start-up made it.
    QWidget *mainWindow() const override;
    // The main window's toolbar controller; null without a main window.
    MainToolbarController *toolbarController() const;
    // The window a new sheet opens on: the main window's innermost shown
    // sheet, else the main window; null without one.
    QWidget *currentActiveSheet() const override;
    LoginPanelController *loginPanelController() const { return m_loginPanel; }
    ReconnectionPanelController *reconnectionPanelController() const { return m_reconnectionPanel; }
    bool loginPanelIsShown() const;
    MainMenu *mainMenu() const { return m_mainMenu; }
    StrongPasswordAndRemindersTimers *timers() const { return m_timers; }
    ApplicationUpdateFeed *updateFeed() const { return m_updateFeed; }
    ReleaseNotesFetcher *releaseNotesFetcher() const { return m_releaseNotes; }

    // --- The login sheet ------------------------------------------------------
    void showModalLoginPanelIfNeeded();
    void dismissLoginPanelIfNeeded();
    // Nothing in sample-data mode; else logs out and shows the login sheet
    // with the user name kept.
    void logout();

    // --- Checks run by the connection ---------------------------------------
    void checkInstallationUUID();
    void updateReconnectionState();

    // --- LoginManagerDelegate -----------------------------------------------
    void loginManagerConnectionDidEstablishValidDatabaseConnection(LoginManager *loginManager) override;
    void loginManagerConnectionDidEstablish(LoginManager *loginManager) override;
    void loginManagerConnectionAttemptDidFail(LoginManager *loginManager) override;
    void loginManagerLostActiveConnection(LoginManager *loginManager) override;
    void loginManagerComputerDateSettingNotValid(LoginManager *loginManager) override;
    void loginManagerDatabaseIncompatibleWithApp(LoginManager *loginManager, const QString &alertTitle,
                                                 const QString &alertMessage) override;
    void loginManagerDayDidChange(LoginManager *loginManager) override;

    // --- Menu commands ------------------------------------------------------
    bool canLogout() const;
    // A superuser with rows selected in the patient search list.
    bool canExportCharts() const;
    // The same, while a list has the keyboard focus.
    bool canExportTableData() const;
    // The list with the keyboard focus writes its rows to a CSV file.
    void exportCSVFile();
    // Superusers export the contact data of every patient, or of those on
    // the mailing list while there are any.
    bool canExportContactDataForAllPatients() const;
    bool canExportContactDataForPatientsOnMailingList() const;
    void exportContactDataForAllPatients();
    void exportContactDataForPatientsOnMailingList();
    // The detail-kind picker, then a CSV file of these persons' contact
    // data, as a sheet on the front window.
    void exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons);
    // Always opens reset.
    void showChartMergePanel();
    // The chart export sheet for the patient search list's selected persons
    // (superusers only); a beep without a window to attach it to.
    void showExportSelectedChartsPanel();
    // The media import panel for the current person, with its file chooser
    // open.
    void showMediaImportPanel();
    // A file handed to the program (a printed PDF): the print-to-chart sheet
    // on the main window's innermost sheet, else the main window, for the
    // current patient. False, with a beep, while no one is logged in; the
    // sheet refuses any other file with its alert.
    bool applicationOpenFile(const QString &path);
    // A printed PDF from the command line, a second start or the print
    // inbox: shown as applicationOpenFile does as soon as it can be, one at
    // a time; until someone is logged in, and while the sheet files another
    // one, it waits its turn instead of being refused.
    void openPrintedPDF(const QString &path);
    const QStringList &waitingPrintedPDFs() const { return m_waitingPrintedPDFs; }
    // Whether another client of the same user runs beside this one (the
    // program tells it at start: its services socket was taken). Such a
    // client makes a print inbox of its own and removes only that one.
    bool anotherInstanceOfCorvanIsRunning() const { return m_anotherInstanceIsRunning; }
    void setAnotherInstanceIsRunning(bool running) { m_anotherInstanceIsRunning = running; }
    QString debuggingMenuTitle() const;
    void checkForApplicationUpdate();
    // Also asked by the toolbar's Preferences and Office Files items.
    Q_INVOKABLE void showPreferencesPanel(QObject *sender = nullptr);
    // The office files window.
    Q_INVOKABLE void showOfficeFilesPanel(QObject *sender = nullptr);
    void logoutSession();
    // The contact panel on that kind (2 locations, 3 insurance companies,
    // 4 suppliers, 5 referrers): the Tools menu's contact items.
    void showContactPanel(quint64 contactType);
    void showShortcutPanel();
    void showStaffPermissionsPanel();
    // The price lists window (Tools' Price List) and the packages window
    // (Tools' Price List Package).
    void showPriceListPanel();
    void showPriceListPackagePanel();
    // The calendar settings window for the date (today for none) as a sheet
    // on the main window; without the office-calendar right an alert and a
    // beep instead.
    void showCalendarSettingsForDate(const std::optional<QDate> &date);
    // The appointments of the patient of the appointment selected in the
    // calendar when the calendar is on screen and that appointment has one,
    // else of the current person, in their window.
    void showAppointmentSummaryListPatientPanel();
    void showHelpWebsite();
    void showReleaseNotes();
    void toggleDebugging();
    // Asks, then ends the program abnormally: the system's core-dump
    // handling takes the crash (there is no crash-reporting client).
    void crashTheApplication();

    // The help web site (setting "Corvan"/"Help" HelpURL, https only).
    static QUrl helpWebsiteURL();
    // Opens web pages and files; the desktop's handler unless a test sets
    // its own.
    using URLOpener = std::function<bool(const QUrl &url)>;
    void setURLOpener(URLOpener opener);
    // How the test crash ends the process (std::abort unless a test sets
    // its own).
    void setCrashHandler(std::function<void()> crash) { m_crash = std::move(crash); }

    // --- Contexts of the timers and update checks ---------------------------
    bool passwordIsStrong() const override;
    void showPasswordChangeSheet(QWidget *window) override;
    bool reminderViewIsShown() const override;
    std::optional<qint32> currentUserStaffRowID() const override;
    void runRemindersNotificationSheet(
        QWidget *window,
        std::function<void(int returnCode, StrongPasswordAndRemindersTimers::RemindAgain choice)> done)
        override;
    void showReminderView() override;
    std::optional<QString> serverVersion() const override;
    QUrl corvanServerAppCastFileURL() const override;

signals:
    void startupStepBegan(CorvanAppDelegate::StartupStep step);
    void isConnectedChanged();
    void databaseIsReachableChanged();
    void debuggingStateChanged();
    void didRestoreApplicationSettingsChanged();
    void defaultApplicationAppearanceChanged();
    void canLogoutChanged();
    void currentPersonChanged();
    void selectedSearchViewPersonChanged();
    void queriesInstanceChanged();
    // The data layer was published after none or for the same server, or
    // replaced directly by one of another server (also posted on the
    // notification centre under the same names, object: the delegate).
    void didReconnectToSameServer();
    void didReconnectToDifferentServer();

private:
    void step(StartupStep step);
    void initializeApplicationElementsIfNeeded();
    void openWaitingPrintedPDFs();
    void createMainWindowIfNeeded();
    void setQueriesInstance(CorvanQueries *queries);
    void setPracticeData(const std::optional<CorvanPracticeData> &practiceData);
    void setUserPreferences(const std::optional<QVariantMap> &preferences);
    void restoreApplicationSettingsIfNeeded();
    void setDidRestoreApplicationSettings(bool restored);
    QWidget *keyWindowOrActiveSheet() const;
    bool openURL(const QUrl &url);

    QPointer<LoginManager> m_loginManager;
    QPointer<CorvanQueries> m_queriesInstance;
    bool m_hadQueriesInstance = false;
    std::optional<CorvanPracticeData> m_practiceData;
    std::optional<QVariantMap> m_userPreferences;
    bool m_isConnected = false;
    bool m_databaseIsReachable = false;
    bool m_debuggingState = false;
    quint64 m_defaultApplicationAppearance = 0;
    bool m_didAlreadyInitializeApplicationElements = false;
    bool m_didRestoreApplicationSettings = false;
    QString m_lastConnectedQueriesHost;
    std::optional<CorvanPerson> m_currentPerson;
    std::optional<CorvanPerson> m_selectedSearchViewPerson;

    LocalizedStrings *m_sharedLocalizedStrings = nullptr;
    KRPermissionsManager *m_sharedPermissionsManager = nullptr;
    KRUserDefaultsManager *m_preferences = nullptr;

    MainWindowController *m_mainWindowController = nullptr;
    QPointer<LoginPanelController> m_loginPanel;
    QPointer<ReconnectionPanelController> m_reconnectionPanel;
    bool m_reconnectionSheetShown = false;
    MainMenu *m_mainMenu = nullptr;
    StrongPasswordAndRemindersTimers *m_timers = nullptr;
    ApplicationUpdateFeed *m_updateFeed = nullptr;
    ReleaseNotesFetcher *m_releaseNotes = nullptr;

    bool m_computerDateAlertShown = false;
    bool m_connectionAttemptFailedAlertShown = false;
    bool m_databaseIncompatibleAlertShown = false;
    bool m_madeUpdateManager = false;
    bool m_isTerminating = false;
    bool m_anotherInstanceIsRunning = false;
    bool m_madePrintInbox = false;
    QStringList m_waitingPrintedPDFs;

    URLOpener m_opener;
    std::function<void()> m_crash;
    std::unique_ptr<QPalette> m_systemPalette;
};
