// The login sheet with its server list, the reconnection sheet and the
// connection overlay, as real widgets following a real login manager.

#include "shell/ApplicationTermination.h"
#include "shell/ConnectionOverlayViewController.h"
#include "shell/DemoController.h"
#include "shell/LoginManager.h"
#include "shell/LoginPanelController.h"
#include "shell/ReconnectionPanelController.h"
#include "shell/UsernameFormatter.h"

#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/ServerDiscovery.h"
#include "platform/SleepMonitor.h"

#include "access/CorvanQueries.h"
#include "database/QDSession.h"
#include "text/LocalizedStrings.h"
#include "ui/RoundedRectangle.h"
#include "ui/Window.h"

#include "HandBrowser.h"
#include "PasswordCatcher.h"
#include "PrivateCluster.h"
#include "PseudoLanguage.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = LoginPanelController::ItemKind;

// Builds a new QSettings on each call. Objects with the same names share their values within the
// process, so a test can write through one and the sheet reads it through another. The paths set
// in SetUp() apply only to objects made afterwards, so none may be kept from before.
QSettings userDefaults()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("Corvan"));
}

// The sheet over a main window, following a login manager of the test's own
// whose host monitors answer what the test says (reachable unless the host's
// port is listed as unreachable). User defaults live in a folder of the
// test's own.
class LoginSheetTest : public ::testing::Test
{
protected:
    // The order matters: the settings path comes before anything reads user defaults, the platform
    // is complete before the manager takes it, and the manager is published before a test creates
    // a sheet.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        LoginManager::Platform platform;
        // Called when the manager wants a monitor. The port is looked up in m_unreachablePorts at
        // that moment, so a later change of the list reaches only monitors made after it; a test
        // must call setStatus() on those that already exist.
        platform.makeReachabilityMonitor = [this](const QString &host, quint16 port) {
            auto *monitor = new ReachabilityMonitor(host, port);
            monitor->setManual(true);
            monitor->setStatus({!m_unreachablePorts.contains(port), false, false});
            m_monitors.append(monitor);
            return monitor;
        };
        platform.sleepMonitor = new SleepMonitor;
        platform.clockChangeMonitor = new ClockChangeMonitor;
        // A path inside the test's own folder, so a marker on the developer's machine has no
        // influence. No test here creates the file.
        platform.developerMarkerPath = m_home.filePath(QStringLiteral("developer"));
        m_manager = std::make_unique<LoginManager>(std::move(platform));
        m_manager->setConnectionAttemptTimeout(5000);
        // showSheet() passes no manager to the sheet, so the shared instance has to be in place
        // before the first sheet is created.
        DataLayerSource::setSharedInstance(m_manager.get());
        m_mainWindow = std::make_unique<QWidget>();
        m_mainWindow->resize(760, 520);
        m_mainWindow->setWindowTitle(QStringLiteral("Corvan"));
        m_mainWindow->show();
        // Counts requests to end the program instead of ending it; otherwise a click on Quit would
        // take the test run with it.
        ApplicationTermination::setHandler([this] { ++m_terminations; });
    }

    // Runs even when SetUp() stopped early, so every pointer here may still be null. The handler
    // goes first because it captures this; the sheets and the overlay go before the window they
    // lie on and the manager they follow.
    void TearDown() override
    {
        ApplicationTermination::setHandler(nullptr);
        delete m_sheet;
        delete m_reconnection;
        delete m_overlay;
        m_mainWindow.reset();
        m_manager.reset();
        // No event loop runs at this point, so objects given to deleteLater() would outlive the
        // test. Flushing them here destroys them while the fixture's members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The sheet with a browser the test drives, shown on the main window.
    LoginPanelController &showSheet()
    {
        // The sheet takes ownership through the unique_ptr; m_browser is only a way in for the
        // test and dangles once the sheet is deleted, until the next showSheet() replaces it.
        m_browser = new HandBrowser;
        m_sheet = create<LoginPanelController>(std::unique_ptr<ServiceBrowser>(m_browser));
        // Kept short, and set before the sheet runs, because one test waits for a server that
        // never answers to be given up.
        m_sheet->discovery()->setResolveTimeout(300);
        // The result code is ignored; the tests judge the end of the sheet by its window's
        // visibility and the manager's state.
        m_sheet->runSheetForWindow(m_mainWindow.get(), [](int) {});
        return *m_sheet;
    }

    // The pop-up's texts in order, with "--" for a separator, which is an entry without text and
    // of kind None. An entry without text but of another kind stays an empty string, so a nameless
    // server slipping into the list would show up in a comparison.
    QStringList items() const
    {
        QStringList result;
        for (int i = 0; i < m_sheet->serverPopUp()->count(); ++i) {
            const Kind kind = m_sheet->itemKind(i);
            const QString text = m_sheet->serverPopUp()->itemText(i);
            result.append(text.isEmpty() && kind == Kind::None ? QStringLiteral("--") : text);
        }
        return result;
    }

    // Acts as a user's pick. setCurrentIndex() alone does not emit activated(), which QComboBox
    // keeps for user interaction, so the signal is emitted by hand.
    void choose(int index)
    {
        m_sheet->serverPopUp()->setCurrentIndex(index);
        emit m_sheet->serverPopUp()->activated(index);
    }

    // Title and kind must both match, because a found server and a saved address can carry the
    // same title. Gives the first match, so of two equal addresses the upper one, or -1 when there
    // is none.
    int indexOf(const QString &title, Kind kind) const
    {
        for (int i = 0; i < m_sheet->serverPopUp()->count(); ++i) {
            if (m_sheet->serverPopUp()->itemText(i) == title && m_sheet->itemKind(i) == kind)
                return i;
        }
        return -1;
    }

    // Reads the stored list rather than the pop-up, so it shows what would survive a restart, in
    // stored order and with duplicates.
    QStringList savedAddresses() const
    {
        QStringList result;
        for (const QVariant &each : userDefaults().value("Servers").toList())
            result.append(each.toMap().value("address").toString());
        return result;
    }

    // Types a new address into the address window once it is up, and
    // confirms it.
    void enterAddress(const QString &address)
    {
        // The timer is set before choose(), because the address window runs its own event loop
        // inside that call and the typing has to happen there. With the sheet as context, the
        // timer is dropped if the sheet goes first. A failed ASSERT_TRUE leaves only the lambda,
        // not the calling test.
        QTimer::singleShot(0, m_sheet, [this, address] {
            ASSERT_TRUE(m_sheet->serverAddressEntryPanel()->isVisible());
            EXPECT_FALSE(m_sheet->serverEntryOKButton()->isEnabled());
            QTest::keyClicks(m_sheet->serverAddressField(), address);
            EXPECT_TRUE(m_sheet->serverEntryOKButton()->isEnabled());
            m_sheet->serverEntryOKButton()->click();
        });
        // Returns only when the address window has closed again, so callers can check the list
        // straight away.
        choose(indexOf("Enter New IP Address...", Kind::NewAddress));
    }

    QTemporaryDir m_home;
    // Ports whose monitors start out as unreachable; fill it before the monitor concerned is made.
    QList<quint16> m_unreachablePorts;
    // Every monitor made so far. The manager may drop one at any time and its entry then reads as
    // null, so loops must check before use.
    QList<QPointer<ReachabilityMonitor>> m_monitors;
    std::unique_ptr<LoginManager> m_manager;
    std::unique_ptr<QWidget> m_mainWindow;
    // Stands in for real message boxes. Answers have to be queued with answerNext() before the
    // action that raises the alert; the alerts shown are kept in order for later checks.
    ScriptedAlertPresenter m_alerts;
    HandBrowser *m_browser = nullptr;
    // A QPointer turns null when the sheet is deleted, so a test may delete the sheet and show
    // another, and TearDown() can still delete whatever is left.
    QPointer<LoginPanelController> m_sheet;
    QPointer<ReconnectionPanelController> m_reconnection;
    QPointer<ConnectionOverlayViewController> m_overlay;
    int m_terminations = 0;
};

} // namespace

// Goes through three sheets on one manager. Each is deleted before the defaults are changed, since
// the next sheet has to start from the new values.
TEST_F(LoginSheetTest, theServerListOffersFoundServersThenSavedAddressesThenItsCommands)
{
    // Nothing found, nothing saved: a disabled notice, and nothing chosen.
    LoginPanelController &sheet = showSheet();
    EXPECT_EQ(items(), (QStringList {"No Servers Found", "--", "Enter New IP Address..."}));
    EXPECT_FALSE(sheet.serverPopUp()->model()->flags(sheet.serverPopUp()->model()->index(0, 0))
                 & Qt::ItemIsEnabled);
    EXPECT_EQ(sheet.serverPopUp()->currentIndex(), -1);
    // With no server chosen the host string is null, not merely some text that cannot be used.
    EXPECT_TRUE(sheet.hostString().isNull());
    EXPECT_EQ(m_browser->searches, QStringList {"_postgresql._tcp. local."});
    Screenshots::save(sheet.window(), "login-sheet-empty");
    delete m_sheet;

    // The address older versions kept is the one saved address, chosen, and
    // is written to "Servers" only by the next change of the list.
    userDefaults().setValue("databaseIPAddress", "10.0.0.9");
    showSheet();
    // The delete command exists only while a saved address is chosen; the empty list above ends
    // with the command for a new address.
    EXPECT_EQ(items(), (QStringList {"10.0.0.9", "--", "Enter New IP Address...", "Delete 10.0.0.9..."}));
    EXPECT_EQ(m_sheet->serverPopUp()->currentIndex(), 0);
    EXPECT_EQ(m_sheet->hostString(), "10.0.0.9");
    EXPECT_EQ(m_manager->serverIP(), "10.0.0.9");
    EXPECT_EQ(m_manager->serverAndPort(), "10.0.0.9:5434");
    EXPECT_FALSE(userDefaults().contains("Servers"));
    delete m_sheet;

    // A saved address named like a found server: both are listed, and the
    // later one (the address) is the one remembered.
    userDefaults().setValue("Servers", QVariantList {QVariantMap {{"address", "Front Desk"}},
                                                     QVariantMap {{"address", "10.0.0.2:6000"}},
                                                     QVariantMap {{"address", ""}}});
    userDefaults().setValue("SelectedServerName", "Front Desk");
    showSheet();
    emit m_browser->serviceFound(HandBrowser::server("Front Desk"), true);
    // A found server without a name and the saved entry with an empty address must both be left
    // out: three stored and two found entries give only three titles in the list below.
    emit m_browser->serviceFound(HandBrowser::server(""), false);
    // The positions used below follow from this: 0 is the found server, 1 a separator, 2 and 3 the
    // saved addresses, 4 a separator, 5 and 6 the commands.
    EXPECT_EQ(items(), (QStringList {"Front Desk", "--", "Front Desk", "10.0.0.2:6000", "--",
                                     "Enter New IP Address...", "Delete Front Desk..."}));
    EXPECT_EQ(m_sheet->itemKind(0), Kind::Service);
    EXPECT_EQ(m_sheet->serverPopUp()->currentIndex(), 2);
    EXPECT_EQ(m_sheet->hostString(), "Front Desk");
    // The saved address won the choice, so the found server of the same name must not be resolved.
    EXPECT_TRUE(m_browser->resolving.isEmpty());

    // Another saved address chosen: one delete item, for it.
    choose(3);
    EXPECT_EQ(m_sheet->hostString(), "10.0.0.2:6000");
    EXPECT_EQ(m_sheet->selectedServerTitle(), "10.0.0.2:6000");
    EXPECT_EQ(items().mid(5), (QStringList {"Enter New IP Address...", "Delete 10.0.0.2:6000..."}));
}

TEST_F(LoginSheetTest, aFoundServerIsResolvedWhenChosenAndForgottenWhenItDoesNotResolve)
{
    showSheet();
    emit m_browser->serviceFound(HandBrowser::server("Back Office"), true);
    emit m_browser->serviceFound(HandBrowser::server("Silent"), false);
    // The first found server is chosen and resolved.
    EXPECT_EQ(m_sheet->serverPopUp()->currentIndex(), 0);
    // Choosing a found server starts its resolution at once, and only for the chosen one; "Silent"
    // is listed but not asked.
    EXPECT_EQ(m_browser->resolving, QList<NetService> {HandBrowser::server("Back Office")});
    // The answer lists an IPv6 link-local address before the IPv4 one. Taking simply the first
    // would give fe80::5, yet the IPv4 address is expected, with the port that came with it.
    emit m_browser->serviceResolved(HandBrowser::server("Back Office"),
                                    {{QHostAddress("fe80::5"), 6000}, {QHostAddress("10.0.0.5"), 6000}});
    EXPECT_EQ(m_sheet->hostString(), "10.0.0.5:6000");
    EXPECT_EQ(m_manager->serverAndPort(), "10.0.0.5:6000");
    // The list keeps showing the server's name, while the host string holds the resolved address.
    EXPECT_EQ(m_sheet->selectedServerTitle(), "Back Office");

    // One that never answers loses its choice after the time-out; the list
    // falls back to the first server.
    choose(1);
    EXPECT_EQ(m_sheet->selectedServerTitle(), "Silent");
    EXPECT_EQ(m_browser->resolving, QList<NetService> {HandBrowser::server("Silent")});
    // Nobody answers for "Silent", so the list of running resolutions empties only through the
    // time-out set in showSheet(). The wait is generous so that a slow machine does not fail the
    // test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_browser->resolving.isEmpty(); }, 3000));
    EXPECT_EQ(m_sheet->selectedServerTitle(), "Back Office");
    EXPECT_EQ(m_sheet->serverPopUp()->currentIndex(), 0);
    // The address is there again without a second serviceResolved from the test.
    EXPECT_EQ(m_sheet->hostString(), "10.0.0.5:6000");

    // A server that goes leaves the list.
    emit m_browser->serviceRemoved(HandBrowser::server("Back Office"), false);
    // The removed server was the chosen one, and its resolved address must not linger as an entry.
    EXPECT_EQ(items(), (QStringList {"Silent", "--", "Enter New IP Address..."}));
}

TEST_F(LoginSheetTest, addressesAreAddedAndDeletedFromTheList)
{
    showSheet();
    // With nothing saved there is no delete command, so the command for a new address is the last
    // entry.
    const int command = m_sheet->serverPopUp()->count() - 1;
    ASSERT_EQ(m_sheet->itemKind(command), Kind::NewAddress);
    enterAddress("192.168.7.7");
    EXPECT_FALSE(m_sheet->serverAddressEntryPanel()->isVisible());
    EXPECT_EQ(m_sheet->hostString(), "192.168.7.7");
    EXPECT_EQ(items(),
              (QStringList {"192.168.7.7", "--", "Enter New IP Address...", "Delete 192.168.7.7..."}));
    // The same address twice is kept twice; the later one is chosen.
    enterAddress("192.168.7.7");
    EXPECT_EQ(savedAddresses(), (QStringList {"192.168.7.7", "192.168.7.7"}));
    // Two equal titles can be told apart only by position, so the index is checked rather than the
    // text.
    EXPECT_EQ(m_sheet->serverPopUp()->currentIndex(), 1);

    // Cancel in the address window adds nothing.
    QTimer::singleShot(0, m_sheet, [this] {
        QTest::keyClicks(m_sheet->serverAddressField(), "10.1.1.1");
        m_sheet->serverEntryCancelButton()->click();
    });
    choose(indexOf("Enter New IP Address...", Kind::NewAddress));
    EXPECT_EQ(savedAddresses().size(), 2);

    // Delete asks first: Cancel keeps the address, OK removes the one chosen.
    choose(0);
    // Looked up after choose(0), because the command's title names the address chosen at the time.
    const int deleteItem = indexOf("Delete 192.168.7.7...", Kind::DeleteAddress);
    ASSERT_GE(deleteItem, 0);
    // FirstButtonReturn stands for the leftmost title in buttonTitles and each further button
    // counts one up, so with "OK", "Cancel" the value plus 1 means Cancel.
    m_alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    choose(deleteItem);
    EXPECT_EQ(savedAddresses().size(), 2);
    m_alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The index is looked up again rather than reused, since the list may have been rebuilt after
    // the first question.
    choose(indexOf("Delete 192.168.7.7...", Kind::DeleteAddress));
    // Of the two equal addresses only one is removed; deleting by text would have emptied the
    // list.
    EXPECT_EQ(savedAddresses(), QStringList {"192.168.7.7"});
    ASSERT_EQ(m_alerts.alerts().size(), 2);
    EXPECT_EQ(m_alerts.alerts()[1].messageText, "Delete IP Address");
    EXPECT_EQ(m_alerts.alerts()[1].informativeText,
              "Are you sure you want to delete 192.168.7.7 from the list?");
    EXPECT_EQ(m_alerts.alerts()[1].buttonTitles, (QStringList {"OK", "Cancel"}));
}

TEST_F(LoginSheetTest, userNamesAreShownInLowerCaseWithoutSpacesAsTheyAreTyped)
{
    // The cursor goes in as a position in the typed text and comes out as one in the converted
    // text, reduced by the white space removed before it. In "John Smith" position 10 has one
    // space before it and becomes 9, while 4 lies before the space and stays. In the third case
    // position 3 follows a space, "a" and a tab; only "a" remains, so it becomes 1.
    const struct
    {
        QString text;
        int cursor;
        QString converted;
        int convertedCursor;
    } cases[] = {
        {"John Smith", 10, "johnsmith", 9},
        {"John Smith", 4, "johnsmith", 4},
        {" a\tB\nc ", 3, "abc", 1},
        {"ÉLODIE", 6, "élodie", 6},
        {"", 0, "", 0},
    };
    for (const auto &c : cases) {
        int cursor = c.cursor;
        EXPECT_EQ(UsernameFormatter::convertString(c.text, &cursor), c.converted) << qPrintable(c.text);
        EXPECT_EQ(cursor, c.convertedCursor) << qPrintable(c.text);
    }

    showSheet();
    // The keys arrive one at a time, so the text is converted between them. A cursor put back in
    // the wrong place would scatter the later letters. Ten keys with two spaces leave eight
    // characters and the cursor at 8.
    QTest::keyClicks(m_sheet->usernameField(), "Dr Ann Lee");
    EXPECT_EQ(m_sheet->usernameField()->text(), "drannlee");
    EXPECT_EQ(m_sheet->usernameField()->cursorPosition(), 8);
    // The manager receives the converted name, not what was typed.
    EXPECT_EQ(m_manager->username(), "drannlee");
}

TEST_F(LoginSheetTest, connectIsOfferedOnlyWhenTheManagerCanConnect)
{
    userDefaults().setValue("Servers", QVariantList {QVariantMap {{"address", "127.0.0.1:1"}}});
    userDefaults().setValue("SelectedServerName", "127.0.0.1:1");
    // Has to be set before showSheet(), which leads to the monitor for this host being made; the
    // status "Database Unreachable" depends on it.
    m_unreachablePorts = {1};
    showSheet();
    EXPECT_EQ(m_sheet->statusLabel()->text(), "Database Unreachable");
    QTest::keyClicks(m_sheet->usernameField(), "staff");
    QTest::keyClicks(m_sheet->passwordField(), "Secret-1");
    EXPECT_EQ(m_manager->password(), "Secret-1");
    // User name, password and server are all given here, so the unreachable host alone keeps the
    // button disabled.
    EXPECT_FALSE(m_sheet->canAccept());
    EXPECT_FALSE(m_sheet->connectButton()->isEnabled());

    // A reachable host with every text given.
    for (const QPointer<ReachabilityMonitor> &monitor : std::as_const(m_monitors)) {
        // Skips monitors already destroyed and the one that watches the internet in general; only
        // the host's own becomes reachable.
        if (monitor && !monitor->watchesInternet())
            monitor->setStatus({true, false, false});
    }
    EXPECT_TRUE(m_sheet->canAccept());
    EXPECT_TRUE(m_sheet->connectButton()->isEnabled());
    EXPECT_EQ(m_sheet->statusLabel()->text(), "Not Connected");

    // The database's own role is refused with an alert, and nothing starts.
    m_sheet->usernameField()->clear();
    QTest::keyClicks(m_sheet->usernameField(), "corvan");
    EXPECT_FALSE(m_sheet->connectButton()->isEnabled());
    m_alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // Called directly because a disabled button ignores clicks. The refusal therefore has to sit
    // in the method as well as in the button's state.
    m_sheet->startDatabaseConnection();
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts()[0].messageText, "Invalid Username");
    EXPECT_FALSE(m_manager->isConnecting());
    EXPECT_EQ(m_manager->privateQueriesInstance(), nullptr);

    // Quit without uploads or a transaction ends the program at once.
    m_sheet->quitButton()->click();
    EXPECT_EQ(m_terminations, 1);
}

// In sample-data mode the sheet offers the sample server alone, lets
// nothing be changed and starts it as soon as it shows; a sample that
// cannot start ends the program after its alert, as Quit does.
TEST_F(LoginSheetTest, inSampleDataModeTheSheetStartsTheSampleServerAtOnce)
{
    QTemporaryDir package; // a package without its utility: the start fails
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Contents/Snapshots/1")));
    // The mode is static state, not part of the sheet or the manager, so it must be set before the
    // sheet is created.
    DemoController::setDemoDBPath(package.path());
    // Leaves sample-data mode on every way out, including an early return from a failed ASSERT;
    // otherwise the following tests would run in that mode.
    const auto normalMode = qScopeGuard([] { DemoController::setDemoDBPath(QString()); });
    // An ordinary saved address, there to prove that it is kept out of the list in this mode.
    userDefaults().setValue("Servers", QVariantList {QVariantMap {{"address", "192.0.2.7"}}});
    // Queued before the sheet shows, because the start and its failure follow without any click.
    m_alerts.answerNext(AlertPresenter::FirstButtonReturn);

    showSheet();
    EXPECT_EQ(items(), QStringList {"Corvan Demo"});
    EXPECT_FALSE(m_sheet->serverPopUp()->model()->flags(m_sheet->serverPopUp()->model()->index(0, 0))
                 & Qt::ItemIsEnabled);
    EXPECT_EQ(m_sheet->serverPopUp()->currentIndex(), 0);
    // True without a user name or password having been typed, unlike in an ordinary login.
    EXPECT_TRUE(m_sheet->canAccept());
    EXPECT_FALSE(m_sheet->canChangeSettings());

    // The program ends only after the alert has been answered, so once the count is 1 the alert
    // can be checked without a further wait.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(m_terminations, 1, 20000);
    ASSERT_EQ(m_alerts.alerts().size(), 1);
    EXPECT_EQ(m_alerts.alerts()[0].messageText,
              LocalizedStrings::sharedInstance()->couldNotInstallDemoDatabaseTitle());
    EXPECT_TRUE(DemoController::sharedInstance().corvanDemoDirectory().isNull());
    EXPECT_FALSE(m_manager->isConnecting());

    // The count goes from 1 to 2, while the number of alerts stays at 1.
    m_sheet->quitButton()->click();
    EXPECT_EQ(m_terminations, 2);
    EXPECT_EQ(m_alerts.alerts().size(), 1) << "Quit asks nothing in sample-data mode";
}

TEST_F(LoginSheetTest, everyTextOfTheSheetsFollowsTheLanguage)
{
    CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
    userDefaults().setValue("Servers", QVariantList {QVariantMap {{"address", "10.0.0.2"}}});
    userDefaults().setValue("SelectedServerName", "10.0.0.2");
    showSheet();
    m_reconnection = create<ReconnectionPanelController>();
    m_reconnection->runSheetForWindow(m_mainWindow.get(), [](int) {});
    // The language changes only after both sheets are up. Texts set once at creation and never
    // refreshed would stay unmarked and fail below.
    language.activate();
    // Lets updates that were queued by the change run before the texts are read.
    QCoreApplication::processEvents();

    // The element type is spelled out because the two members are QPointers to different classes;
    // each converts to a pointer to the common base.
    for (KRWindowController *panel : std::initializer_list<KRWindowController *> {m_sheet, m_reconnection}) {
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(panel->window()->windowTitle()));
        for (const QLabel *label : panel->window()->findChildren<QLabel *>())
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(label->text())) << qPrintable(label->text());
        for (const QPushButton *button : panel->window()->findChildren<QPushButton *>())
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(button->text())) << qPrintable(button->text());
    }
    // The list's own items; the saved address is the user's.
    EXPECT_EQ(items().value(0), "10.0.0.2");
    // Entry 1 is the separator, which has no text to translate; 2 and 3 are the commands for a new
    // address and for deleting. The check of the kind makes sure neither is a separator.
    for (const int index : {2, 3}) {
        EXPECT_NE(m_sheet->itemKind(index), Kind::None);
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(m_sheet->serverPopUp()->itemText(index)))
            << qPrintable(m_sheet->serverPopUp()->itemText(index));
    }
    for (const QLabel *label : m_sheet->serverAddressEntryPanel()->findChildren<QLabel *>())
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(label->text())) << qPrintable(label->text());
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(m_sheet->serverEntryOKButton()->text()));
    m_reconnection->accept();
}

// Logins on a cluster of the suite's own: TLS, passwords over TCP, and a
// server that can be stopped and started again.
class LoginSheetOnServer : public LoginSheetTest
{
protected:
    // Runs once before the first test of the suite, and all its tests share the one cluster. When
    // the start fails the pointer is null again and s_error keeps the reason, which SetUp() then
    // reports for each test.
    static void SetUpTestSuite()
    {
        s_cluster = new PrivateCluster;
        if (!s_cluster->start(&s_error)) {
            delete s_cluster;
            s_cluster = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_cluster;
        s_cluster = nullptr;
    }
    // The base comes before useServer(), because it redirects the user defaults; the other way
    // round the server would be written to the user's real settings. A failed ASSERT_NE skips the
    // rest and the test body too.
    void SetUp() override
    {
        ASSERT_NE(s_cluster, nullptr) << qPrintable(s_error);
        LoginSheetTest::SetUp();
        useServer(s_cluster->hostAndPort());
    }

    // The server saved and chosen on an earlier day.
    static void useServer(const QString &server)
    {
        userDefaults().setValue("Servers", QVariantList {QVariantMap {{"address", server}}});
        userDefaults().setValue("SelectedServerName", server);
    }

    // Both fields are cleared first, since key clicks add to the text already there, such as a
    // user name kept from an earlier attempt.
    void typeLogin(const QString &user, const QString &password)
    {
        m_sheet->usernameField()->clear();
        QTest::keyClicks(m_sheet->usernameField(), user);
        m_sheet->passwordField()->clear();
        QTest::keyClicks(m_sheet->passwordField(), password);
    }

    // Null when the cluster did not start; a test body can rely on it because SetUp() has checked
    // it.
    static PrivateCluster *s_cluster;
    static QString s_error;
};

PrivateCluster *LoginSheetOnServer::s_cluster = nullptr;
QString LoginSheetOnServer::s_error;

TEST_F(LoginSheetOnServer, aLoginClosesTheSheetOnceTheDataLayerIsPublishedAndTracesNoPassword)
{
    // Everything the debugging switch makes the client and the sessions say.
    static QString traced;
    // The string is static so that the message handler can reach it without a capture: only a
    // lambda without captures converts to the plain function pointer that Qt expects. Being static
    // it also outlives the test, so a repeated run has to start by emptying it.
    traced.clear();
    CorvanCoreDebuggingEnabled = true;
    QDSessionDebuggingEnabled = true;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { traced += message + '\n'; });
    // Catches what is written straight to stderr and would bypass Qt's message handler. Both
    // outputs are joined in "traced" before the search for the password.
    testing::internal::CaptureStderr();

    showSheet();
    EXPECT_EQ(m_sheet->hostString(), s_cluster->hostAndPort());
    typeLogin(PrivateCluster::StaffUser, PrivateCluster::StaffPassword);
    Screenshots::save(m_sheet->window(), "login-sheet-filled");
    {
        // The same in a dark palette: every text keeps its contrast.
        const QPalette light = m_sheet->window()->palette();
        QPalette dark(QColor(0x32, 0x32, 0x32), QColor(0x28, 0x28, 0x28));
        dark.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
        m_sheet->window()->setPalette(dark);
        Screenshots::save(m_sheet->window(), "login-sheet-filled-dark");
        m_sheet->window()->setPalette(light);
    }
    ASSERT_TRUE(m_sheet->connectButton()->isEnabled());
    m_sheet->connectButton()->click();
    // No events have run since the click, so the attempt is certainly still under way; the locked
    // field and the status text below belong to this moment.
    EXPECT_TRUE(m_manager->isConnecting());
    EXPECT_FALSE(m_sheet->usernameField()->isEnabled());
    EXPECT_EQ(m_sheet->statusLabel()->text(), "Connecting To " + s_cluster->hostAndPort() + "...");
    Screenshots::save(m_sheet->window(), "login-sheet-connecting");

    // Open until the data layer is published, closed at once after.
    bool publishedWhileOpen = false;
    // Only a change to a non-null instance counts as publishing. The flag notes whether the sheet
    // was still visible at that moment, which could no longer be told after the wait below.
    QObject::connect(m_manager.get(), &DataLayerSource::queriesInstanceChanged, m_sheet, [&] {
        if (m_manager->queriesInstance())
            publishedWhileOpen = m_sheet->window()->isVisible();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_sheet->window()->isVisible(); }, 15000));
    const std::string err = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(previous);
    CorvanCoreDebuggingEnabled = false;
    QDSessionDebuggingEnabled = false;
    traced += QString::fromStdString(err);

    EXPECT_TRUE(publishedWhileOpen);
    EXPECT_NE(m_manager->queriesInstance(), nullptr);
    EXPECT_TRUE(m_manager->hasValidConnection());
    EXPECT_TRUE(m_alerts.alerts().isEmpty());
    EXPECT_EQ(userDefaults().value("SelectedServerName").toString(), s_cluster->hostAndPort());
    // Shows that tracing was really on. Without this line, finding no password in the trace would
    // prove nothing.
    EXPECT_TRUE(traced.contains("Login sheet: connecting")) << qPrintable(traced);
    EXPECT_FALSE(traced.contains(QLatin1String(PrivateCluster::StaffPassword))) << qPrintable(traced);
    // This is how PostgreSQL begins a stored SCRAM verifier, which must not be traced any more
    // than the password itself.
    EXPECT_FALSE(traced.contains("SCRAM-SHA-256$")) << qPrintable(traced);

    // Quit asks first while a transaction is under way; "Don't Quit" keeps
    // the program running.
    CorvanQueries *queries = m_manager->queriesInstance();
    // A real transaction on the new connection is what makes Quit ask; in the earlier test without
    // one it ended the program at once.
    ASSERT_TRUE(queries && queries->beginTransaction());
    // The second button, "Don't Quit", so the count of terminations has to stay at 0; the next
    // answer takes the first button and brings it to 1.
    m_alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    m_sheet->killApplication();
    EXPECT_EQ(m_terminations, 0);
    m_alerts.answerNext(AlertPresenter::FirstButtonReturn);
    m_sheet->killApplication();
    EXPECT_EQ(m_terminations, 1);
    ASSERT_EQ(m_alerts.alerts().size(), 2);
    EXPECT_EQ(m_alerts.alerts()[0].messageText, "Uploading");
    EXPECT_EQ(m_alerts.alerts()[0].buttonTitles, (QStringList {"Quit", "Don't Quit"}));
    // Also shows that the connection still works after Quit was asked for, and leaves no open
    // transaction behind.
    EXPECT_TRUE(queries->rollbackTransaction());
}

TEST_F(LoginSheetOnServer, eachFailedLoginShowsItsAlertOnTheSheetAndKeepsTheUserName)
{
    // Listening without a port number lets the system pick a free one. Closing the socket again
    // leaves a port on which nobody listens, so a connection to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedPort = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // Lives until the end of the test, so its port keeps answering while the third case runs.
    CorvanTest::PasswordCatcher withoutTls;
    // Each reason is a piece of text that the alert's details must contain, so that an attempt
    // failing for some other cause does not pass.
    const struct
    {
        const char *what;
        QString server;
        QString password;
        const char *reason;
    } cases[] = {
        {"wrong password", s_cluster->hostAndPort(), "Not-The-Password-1", "password authentication failed"},
        {"refused port", refusedPort, PrivateCluster::StaffPassword, "refused"},
        {"server without TLS", QStringLiteral("127.0.0.1:%1").arg(withoutTls.port),
         PrivateCluster::StaffPassword, "SSL"},
    };
    bool first = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The defaults are written before the new sheet is made, because the sheet takes its
        // chosen server from them.
        useServer(c.server);
        delete m_sheet;
        showSheet();
        typeLogin(PrivateCluster::StaffUser, c.password);
        ASSERT_TRUE(m_sheet->connectButton()->isEnabled());
        if (first) {
            // The first alert as staff see it: a real message box on the sheet.
            AlertPresenter::setShared(nullptr);
            // Returns before the failure is known; the box comes up later, during the wait. The
            // condition of that wait also assigns the pointer, which is null until the box exists.
            m_sheet->connectButton()->click();
            QMessageBox *box = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (box = m_sheet->window()->findChild<QMessageBox *>()) && box->isVisible(); },
                15000));
            EXPECT_EQ(box->text(), "Connection Error");
            EXPECT_TRUE(box->informativeText().contains(c.reason)) << qPrintable(box->informativeText());
            Screenshots::save(m_sheet->window(), "login-sheet-error");
            Screenshots::save(box, "login-sheet-error-alert");
            box->buttons().value(0)->click();
            // Back to scripted answers, or the next case would open a real box that nobody closes.
            AlertPresenter::setShared(&m_alerts);
            first = false;
        } else {
            m_alerts.answerNext(AlertPresenter::FirstButtonReturn);
            // The presenter keeps the alerts of earlier cases, so a new one is recognised by the
            // count having grown.
            const qsizetype before = m_alerts.alerts().size();
            m_sheet->connectButton()->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_alerts.alerts().size() > before; }, 15000));
            const AlertPresenter::Alert &alert = m_alerts.alerts().last();
            EXPECT_EQ(alert.messageText, "Connection Error");
            EXPECT_TRUE(
                alert.informativeText.startsWith("There was a problem with the database connection."));
            EXPECT_TRUE(alert.informativeText.contains(c.reason)) << qPrintable(alert.informativeText);
            EXPECT_FALSE(alert.informativeText.contains(c.password));
        }
        // After the alert: logged out, the sheet still up with the user name
        // and without the password.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_sheet->passwordField()->text().isEmpty(); }, 2000));
        EXPECT_TRUE(m_sheet->window()->isVisible());
        EXPECT_EQ(m_sheet->usernameField()->text(), PrivateCluster::StaffUser);
        EXPECT_TRUE(m_manager->password().isEmpty());
        EXPECT_EQ(m_manager->queriesInstance(), nullptr);
        EXPECT_TRUE(m_sheet->usernameField()->isEnabled());
    }
}

TEST_F(LoginSheetOnServer, theReconnectionSheetCoversTheWindowWhileTheConnectionIsLost)
{
    // The main window carries the overlay; the reconnection sheet follows
    // the connection by the rule the application applies.
    m_overlay = create<ConnectionOverlayViewController>();
    auto *layout = new QVBoxLayout(m_mainWindow.get());
    layout->addStretch(1);
    layout->addWidget(m_overlay->view());
    m_reconnection = create<ReconnectionPanelController>();
    // Tells the reconnection sheet whether the login sheet is up, since the two must not be shown
    // together. Before the first showSheet() the pointer is null and counts as not visible.
    const auto follow = [this] {
        m_reconnection->updateReconnectionState(m_mainWindow.get(),
                                                m_sheet && m_sheet->window()->isVisible());
    };
    // Both signals are needed: a lost host may be noticed by its monitor before the connection
    // itself is found broken, or the other way round.
    QObject::connect(m_manager.get(), &LoginManager::connectionStateChanged, m_reconnection, follow);
    QObject::connect(m_manager.get(), &LoginManager::reachabilityChanged, m_reconnection, follow);
    // Stays at 0 through the outage and the recovery, which shows that the sheet later goes
    // because of the connection and not through a logout.
    int logouts = 0;
    QObject::connect(m_reconnection, &ReconnectionPanelController::logoutRequested, m_reconnection,
                     [&] { ++logouts; });

    showSheet();
    typeLogin(PrivateCluster::StaffUser, PrivateCluster::StaffPassword);
    m_sheet->connectButton()->click();
    // Not while the login sheet is shown, nor before the first connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_sheet->window()->isVisible(); }, 15000));
    EXPECT_FALSE(m_reconnection->window()->isVisible());
    m_manager->setAutomaticallyReconnect(true);

    // The server goes: the sheet covers the main window with the status.
    m_unreachablePorts = {quint16(s_cluster->server().port)};
    ASSERT_TRUE(s_cluster->stopServer());
    for (const QPointer<ReachabilityMonitor> &monitor : std::as_const(m_monitors)) {
        if (monitor && !monitor->watchesInternet())
            monitor->setStatus({false, false, false});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_reconnection->window()->isVisible(); }, 15000));
    EXPECT_TRUE(m_reconnection->isSheet());
    EXPECT_FALSE(m_reconnection->logoutWasPressed());
    // The sheet may come up on lost reachability alone, before the connection is known to be
    // broken. The status texts are compared only after both have happened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_manager->connectionDidBreak(); }, 15000));
    EXPECT_EQ(m_reconnection->statusLabel()->text(), m_manager->connectionStatusString());
    EXPECT_EQ(m_overlay->textLabel()->text(), m_manager->connectionStatusString());
    Screenshots::save(m_reconnection->window(), "reconnection-sheet");
    // Its buttons keep a space on each side of their titles; the status sits
    // on the overlay's rounded backing.
    EXPECT_EQ(m_reconnection->quitButton()->text(), " Quit ");
    EXPECT_EQ(m_reconnection->logoutButton()->text(), " Logout ");
    EXPECT_TRUE(m_reconnection->connectionOverlayViewController()->backing()->isAncestorOf(
        m_reconnection->statusLabel()));

    // Back: a new attempt runs (the overlay spins), the sheet goes by itself.
    ASSERT_TRUE(s_cluster->startServer());
    m_unreachablePorts.clear();
    for (const QPointer<ReachabilityMonitor> &monitor : std::as_const(m_monitors)) {
        if (monitor && !monitor->watchesInternet())
            monitor->setStatus({true, false, false});
    }
    bool spun = false;
    // Runs on each change, but checks the spinner and saves the picture only the first time the
    // overlay is processing; "spun" remembers that it happened, as the attempt may be over by the
    // time the wait ends.
    const auto noteSpin = [&] {
        if (!m_overlay->isProcessing() || spun)
            return;
        spun = true;
        EXPECT_TRUE(m_overlay->spinner()->isVisibleTo(m_mainWindow.get()));
        Screenshots::save(m_mainWindow.get(), "connection-overlay-connecting");
    };
    // Called once by hand because the attempt may have begun already, in which case the signal
    // connected next would come too late.
    noteSpin();
    QObject::connect(m_overlay, &ConnectionOverlayViewController::isProcessingChanged, m_overlay, noteSpin);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_reconnection->window()->isVisible(); }, 20000));
    EXPECT_TRUE(spun);
    // A separate wait, since the sheet may close before the data layer is available again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_manager->queriesInstance() != nullptr; }, 15000));
    EXPECT_EQ(logouts, 0);
    EXPECT_FALSE(m_overlay->spinner()->isVisibleTo(m_mainWindow.get()));

    // Log out from the sheet, then a later showing starts afresh; an overlay
    // without activity never spins.
    m_reconnection->runSheetForWindow(m_mainWindow.get(), [](int) {});
    m_reconnection->logoutButtonPressed();
    EXPECT_TRUE(m_reconnection->logoutWasPressed());
    EXPECT_FALSE(m_reconnection->window()->isVisible());
    m_reconnection->runSheetForWindow(m_mainWindow.get(), [](int) {});
    // The earlier press must not carry over into a new showing, or it would be taken for a logout
    // that nobody asked for this time.
    EXPECT_FALSE(m_reconnection->logoutWasPressed());
    m_reconnection->quitButton()->click();
    EXPECT_EQ(m_terminations, 1);
    // The counting handler does not end anything, so the sheet is still up after Quit and has to
    // be closed before the last part.
    m_reconnection->accept();
    m_overlay->setShowActivity(false);
    m_manager->killConnection();
    // Started on the manager itself, as the login sheet is closed. The manager is connecting while
    // the overlay reports no processing, so the missing spinner comes from the switch and not from
    // a lack of activity.
    m_manager->startNewConnectionToServer(s_cluster->hostAndPort(), PrivateCluster::StaffUser,
                                          PrivateCluster::StaffPassword);
    EXPECT_TRUE(m_manager->isConnecting());
    EXPECT_FALSE(m_overlay->isProcessing());
    EXPECT_FALSE(m_overlay->spinner()->isVisibleTo(m_mainWindow.get()));
}
