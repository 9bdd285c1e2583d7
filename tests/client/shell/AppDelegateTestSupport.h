/*
 * Runs the real application delegate inside a test process, with the outside world replaced by
 * what a test dictates. The base fixture redirects the settings, builds a login manager from a
 * replaced platform, points the process-wide shared objects at it and only then builds the
 * delegate, so that order has to stay. The derived fixture puts one database cluster behind a
 * whole suite, records its address as the selected server and can log in through the real sheet.
 * Handlers that would quit the program or open a page only count or record, and tests read those
 * fields afterwards.
 */
#pragma once

// The fixtures of the application delegate tests: the delegate and its menu
// bar as the program runs them over a real login manager (its host monitors
// told what to report), the real login and reconnection sheets, and for
// logins a cluster of the suite's own.

#include "CountingBeeper.h"
#include "PDFFixtures.h"
#include "calendar/GridObject.h"
#include "calendar/GridView.h"
#include "calendar/GridViewController.h"
#include "calendar/OfficeCalendarViewController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPanelController.h"
#include "catalogue/ProductTableViewController.h"
#include "chart/ChartPreferences.h"
#include "chart/DiagnosisChecklistTableViewController.h"
#include "chart/GroupingNameTranslation.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventViewController.h"
#include "chart/PersonInfoSummaryViewController.h"
#include "contacts/ChartMergePanelController.h"
#include "contacts/ContactBrowserViewController.h"
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/NewPersonPanelController.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorViewController.h"
#include "scheduling/CalendarSettingsPanelController.h"
#include "scheduling/RemindersNotificationPanelController.h"
#include "scheduling/ScheduleDateInfoViewController.h"
#include "shell/ApplicationTermination.h"
#include "shell/AppointmentToolbarController.h"
#include "shell/ConnectionOverlayViewController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/DemoController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/LoginPanelController.h"
#include "shell/MainMenu.h"
#include "shell/MainToolbarController.h"
#include "shell/PreferencesPanelController.h"
#include "shell/ReconnectionPanelController.h"
#include "shell/SearchWindowViewController.h"
#include "shell/ShellChartPreferences.h"
#include "shell/ShellPersonInfoSummaryHost.h"
#include "shell/StaffPermissionsEditorPanelController.h"
#include "shell/TextMenuCommands.h"
#include "shell/UpdateManager.h"
#include "shell/UpdateServices.h"
#include "uiimages/ImageResources.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SleepMonitor.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PatientUSInsuranceViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "interchange/ContactDataExportPickerPanelController.h"
#include "media/OpenPanelPresenter.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/PatientMediaViewController.h"
#include "mediaimport/MediaImportPanelController.h"
#include "mediaimport/PDFServicesImportPanelController.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "scheduling/ReminderViewController.h"
#include "shell/KRServicesManager.h"
#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"
#include "ui/ColoredBackingView.h"
#include "ui/ConnectionAware.h"
#include "ui/KRWindowController.h"
#include "ui/ResizingPopover.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/SavePanelPresenter.h"
#include "uistrings/Plist.h"

#include "ManualClock.h"
#include "PopUpMenus.h"
#include "PrivateCluster.h"
#include "PseudoLanguage.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "SharedServices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <libpq-fe.h>

using Step = CorvanAppDelegate::StartupStep;

// Builds a new settings object at each call, and returning it by value works only because no copy
// is made. QSettings fixes its file path when constructed, so a call counts as redirected only
// after SetUp has set the paths.
inline QSettings programDefaults()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("Corvan"));
}

// The delegate over a login manager of the test's own whose host monitors
// report every host reachable. Settings live in a folder of the test's own;
// the update services are local addresses that refuse, so nothing leaves
// the machine.
class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs; it copes because
        // resetting an empty unique_ptr does nothing.
        ASSERT_TRUE(m_home.isValid());
        // Must come before any settings object is constructed, since existing ones keep their old
        // path. Both formats are redirected so that neither the default format nor an INI file
        // lands in the user's own folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        QSettings updates(QStringLiteral("Corvan"), QStringLiteral("Updates"));
        for (const QString &key : {UpdateSettings::applicationFeedKey, UpdateSettings::sampleDataFeedKey,
                                   UpdateSettings::releaseServiceKey})
            updates.setValue(key, QStringLiteral("http://127.0.0.1:9/"));
        // Writes the three addresses out now instead of whenever the event loop or the destructor
        // would do it.
        updates.sync();
        // The path is process-wide state, so a value left by an earlier test is cleared before the
        // login manager exists.
        DemoController::setDemoDBPath(QString());

        LoginManager::Platform platform;
        // The factory captures the fixture and reads databaseHostReachable when it is called, not
        // now. A monitor created after setDatabaseHostReachable(false) therefore starts
        // unreachable too.
        platform.makeReachabilityMonitor = [this](const QString &host, quint16 port) {
            auto *monitor = new ReachabilityMonitor(host, port);
            monitor->setManual(true);
            // The internet monitor is reported reachable whatever the flag says. With the flag
            // false, a database host gets {false, false, false} while the internet monitor still
            // gets {true, false, false}.
            monitor->setStatus({databaseHostReachable || monitor->watchesInternet(), false, false});
            // Kept as a QPointer, so an entry turns null when its monitor is deleted elsewhere and
            // the list never dangles.
            monitors << monitor;
            return monitor;
        };
        platform.sleepMonitor = new SleepMonitor;
        platform.clockChangeMonitor = new ClockChangeMonitor;
        // The path lies in the test's own folder, where nothing here creates the file, so a marker
        // on the developer's machine has no influence.
        platform.developerMarkerPath = m_home.filePath(QStringLiteral("developer"));
        manager = std::make_unique<LoginManager>(std::move(platform));
        manager->setConnectionAttemptTimeout(5000);
        // The shared instances are process-wide and outlive a test, so each SetUp has to point
        // them at the new manager before the delegate is constructed.
        DataLayerSource::setSharedInstance(manager.get());
        // The program's shared objects follow this test's login manager.
        KRUserDefaultsManager::sharedInstance()->setLoginManager(manager.get());
        KRPermissionsManager::sharedInstance()->setLoginManager(manager.get());
        Globals::sharedInstance().setLoginManager(manager.get());
        followTestSource(*manager);
        followSourceWithSharedInstances(*manager);
        // A request to terminate is counted instead of ending the test process. The handler
        // captures the fixture, which is why TearDown clears it.
        ApplicationTermination::setHandler([this] { ++terminations; });

        // Created before the delegate and destroyed after it, so alerts raised while the delegate
        // starts up or goes away still meet the scripted presenter.
        alerts = std::make_unique<ScriptedAlertPresenter>();
        delegate = std::make_unique<CorvanAppDelegate>(manager.get());
        delegate->install();
        // Returning true tells the delegate that the page was opened, while the address is only
        // recorded for the test.
        delegate->setURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    // The delegate was built on a raw pointer to the manager, so it has to go first; the manager
    // goes last of the three.
    void TearDown() override
    {
        ApplicationTermination::setHandler(nullptr);
        delegate.reset();
        alerts.reset();
        manager.reset();
        DemoController::setDemoDBPath(QString());
        // Objects released with deleteLater would otherwise wait for an event loop and could be
        // destroyed in the middle of a later test. Flushing them here ends them while the fixture
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the database host's monitors report from now on.
    void setDatabaseHostReachable(bool reachable)
    {
        // The flag is stored before the loop so that monitors created later agree with those
        // updated now.
        databaseHostReachable = reachable;
        for (const QPointer<ReachabilityMonitor> &monitor : std::as_const(monitors))
            if (monitor && !monitor->watchesInternet())
                monitor->setStatus({reachable, false, false});
    }

    // Looks a menu action up by its outlet name in the installed menu bar, so tests trigger the
    // same actions as the program's menus.
    QAction *item(const char *outlet) const { return delegate->mainMenu()->item(QLatin1String(outlet)); }

    // Declared first and so destroyed last, after the objects whose settings and marker paths
    // point into the folder.
    QTemporaryDir m_home;
    std::unique_ptr<LoginManager> manager;
    std::unique_ptr<ScriptedAlertPresenter> alerts;
    std::unique_ptr<CorvanAppDelegate> delegate;
    QList<QUrl> opened;
    int terminations = 0;
    bool databaseHostReachable = true;
    QList<QPointer<ReachabilityMonitor>> monitors;
};

// The cluster is shared by the tests of a suite. SetUp resets only the staff preferences and the
// installation identifier, so other rows a test writes are still there for the next one.
class AppDelegateOnServer : public AppDelegateTest
{
protected:
    static void SetUpTestSuite()
    {
        s_cluster = new PrivateCluster;
        // A single statement inserts the person and reuses its returned row_id for the staff row,
        // so both rows exist under one key or neither does. The user name is the one
        // launchAndLogIn types.
        if (!s_cluster->start(&s_error)
            || !s_cluster->exec(QStringLiteral("corvan"),
                                QStringLiteral("WITH p AS (INSERT INTO person (type, name_first, name_last) "
                                               "VALUES (0, 'Lena', 'Ortiz') RETURNING row_id) "
                                               "INSERT INTO staff (row_id, user_name, label, is_active) "
                                               "SELECT row_id, '%1', 'Lena Ortiz', true FROM p")
                                    .arg(QLatin1String(PrivateCluster::StaffUser)),
                                &s_error)) {
            delete s_cluster;
            // A null cluster is the sign of a failed start. SetUp checks it and fails each test
            // with the text kept in s_error.
            s_cluster = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_cluster, nullptr) << qPrintable(s_error);
        // The base runs first because the server list below is written through programDefaults,
        // which must already point at the temporary folder.
        AppDelegateTest::SetUp();
        programDefaults().setValue("Servers",
                                   QVariantList {QVariantMap {{"address", s_cluster->hostAndPort()}}});
        programDefaults().setValue("SelectedServerName", s_cluster->hostAndPort());
        UpdateManager::sharedInstance().setLoginManager(manager.get());
        // Counts requests to quit. UpdateManager is a shared instance and the handler captures
        // this fixture, so TearDown takes it back before the base is torn down.
        UpdateManager::sharedInstance().setQuitHandler([this] { ++quits; });
        // Drops preferences stored by an earlier test of the suite. It has to happen before the
        // login, when the preferences store reads this row.
        sql(QStringLiteral("UPDATE staff SET user_preferences_plist = NULL"));
        sql(QStringLiteral(
            "UPDATE practice_data SET installation_uuid = '6F1C2A9E-3B7D-4E21-9A0C-5D8E7F6A1B2C'"));
    }
    void TearDown() override
    {
        UpdateManager::sharedInstance().setQuitHandler(nullptr);
        AppDelegateTest::TearDown();
    }

    static bool sql(const QString &statement) { return s_cluster->exec(QStringLiteral("corvan"), statement); }
    // A scalar of the practice database as text.
    static QString scalar(const QString &query)
    {
        // Opens a connection of its own, so it sees only what the client has committed.
        CorvanTest::Connection connection = s_cluster->server().connect(QStringLiteral("corvan"));
        if (!connection)
            return QString();
        PGresult *result = PQexec(connection.get(), query.toUtf8().constData());
        // A null result counts as an error status in libpq, so a failed query falls through to the
        // empty string. An SQL NULL also reads as empty, so a caller can't tell it from a missing
        // row.
        const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                  ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                  : QString();
        // The value was copied into the QString above, so the result's memory can be released
        // here.
        PQclear(result);
        return value;
    }
    // The row of the person of that name, 0 when there is none.
    static qint64 personID(const char *first, const char *last)
    {
        // A missing person gives an empty string, which toLongLong turns into 0.
        return scalar(QStringLiteral("SELECT row_id FROM person WHERE name_first = '%1' AND name_last = '%2'")
                          .arg(QLatin1String(first), QLatin1String(last)))
            .toLongLong();
    }
    static QVariantMap storedPreferences()
    {
        const QString text =
            scalar(QStringLiteral("SELECT user_preferences_plist FROM staff WHERE user_name = '%1'")
                       .arg(QLatin1String(PrivateCluster::StaffUser)));
        // Anything that doesn't convert to a dictionary comes back as an empty map.
        return Plist::plistToObjectFromString(text).toMap();
    }

    // Launches and logs in through the login sheet as the staff member; the
    // preferences store has read his row when it returns.
    void launchAndLogIn()
    {
        // A failed assertion leaves only this helper, so a test that must not go on without a
        // login has to check for fatal failures after calling it.
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(delegate->loginPanelIsShown());
        LoginPanelController *sheet = delegate->loginPanelController();
        // Clears a name the sheet may have filled in already. The text is then typed key by key,
        // so the field's editing signals fire as they do for a person.
        sheet->usernameField()->clear();
        QTest::keyClicks(sheet->usernameField(), QLatin1String(PrivateCluster::StaffUser));
        sheet->passwordField()->clear();
        QTest::keyClicks(sheet->passwordField(), QLatin1String(PrivateCluster::StaffPassword));
        // Clicking a disabled button does nothing, so the click has to wait until the sheet has
        // accepted both fields.
        CORVAN_TRY_VERIFY(sheet->connectButton()->isEnabled());
        sheet->connectButton()->click();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(manager->hasValidConnection(), 20000);
        KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
        // A valid connection doesn't yet mean that the staff row was read, so this waits for the
        // store separately and checks the pointer before using it.
        CORVAN_TRY_VERIFY(store->currentUserStaff()
                          && store->currentUserStaff()->userName == QLatin1String(PrivateCluster::StaffUser));
    }

    // Declared inline so that the header can define it for each source file that includes it.
    inline static PrivateCluster *s_cluster = nullptr;
    inline static QString s_error;
    int quits = 0;
};

// A panel with one text view, to be shown as a sheet on the main window.
class NoteSheet : public KRWindowController
{
public:
    // Stays null until loadWindow has run.
    QTextEdit *note = nullptr;

protected:
    void loadWindow() override
    {
        // The window is the parent and deletes the text view, so the pointer is valid only as long
        // as the window.
        note = new QTextEdit(window());
        (new QVBoxLayout(window()))->addWidget(note);
    }
};
