// The restore application on a package laid out by hand: the window that
// fits the package, and the run of a snapshot's utility (a stand-in that
// follows a script) from the confirmation to the outcome's alerts.

#include "AppDelegate.h"
#include "LocalizedStrings.h"
#include "RestoreTestSupport.h"
#include "SnapshotMethods.h"
#include "TableView.h"

#include "../utils/ScopedEnvironment.h"
#include "QtTestWaits.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDirIterator>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed moment in UTC. The snapshots are dated from it with addDays(), so their order by age is
// the same on every run.
const QDateTime Start(QDate(2026, 5, 4), QTime(22, 15), Qt::UTC);

// Tests of the windows alone, which need neither root nor a utility. The variable removed in
// TearDown decides which package AppDelegate lists, so a value left behind would lead the next
// test to another package.
class RestoreWindows : public ::testing::Test
{
protected:
    void TearDown() override { qunsetenv(AppDelegate::BackupPathVariable); }

    // GoogleTest makes a new fixture for each test, so each one starts with a package that has no
    // snapshots until it adds them.
    PackageBuilder m_package;
};

// The runs need the utility started as a plain child, which happens when the
// application runs as root; otherwise it would ask polkit for a password.
class RestoreRun : public ::testing::Test
{
protected:
    // Skipping here keeps the test body from running at all. One test also calls this function
    // itself, to rebuild the package between its cases, so it has to work on a package that is
    // already partly filled.
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "starts the utility as a direct child only as root; not root here";
        // Needed for a run: with this program gone from Contents/MacOS, confirming a restore
        // starts nothing, as a case further down checks.
        m_package.addPathwright();
        // Snapshot 2 is a day newer than snapshot 1. The list is sorted newest first and its first
        // row is chosen at the start, so index 0 is "2", index 1 is "1", and a test that chooses
        // nothing restores "2".
        m_package.addSnapshot("1", PackageBuilder::info("1", Start, "7.0.1"), CORVAN_STAND_IN_UTILITY);
        m_package.addSnapshot("2", PackageBuilder::info("2", Start.addDays(1), "7.0.2"),
                              CORVAN_STAND_IN_UTILITY);
        m_log = m_package.folder() + "/runs.log";
        m_go = m_package.folder() + "/go";
    }

    // Builds the application and takes it through launching, as a real start would. Call it after
    // the ScopedEnvironment is in place: the package to list is taken from the environment, and
    // the utility, a child process, finds its log and script there. The caller owns the result,
    // and the signal spies have to be set on it before restoreBackup().
    std::unique_ptr<AppDelegate> delegate()
    {
        auto made = std::make_unique<AppDelegate>(m_package.path(), m_package.path() + "/Contents/MacOS");
        made->applicationDidFinishLaunching();
        return made;
    }

    // Each start of the utility: its arguments, after "uid=<uid>".
    QList<QStringList> runs() const
    {
        // Reads the log back: one argument per line, with a line "--" closing each run. The lines
        // "uid=0", "restore", "--" give one run of two entries. Lines after the last "--" are
        // dropped, so a run still being written is not counted.
        QFile file(m_log);
        QList<QStringList> runs;
        // With no log the list is empty, which is how the tests establish that nothing was
        // started.
        if (!file.open(QIODevice::ReadOnly))
            return runs;
        QStringList current;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Only a line that is exactly "--" ends a run; options such as "--path" are kept as
            // arguments.
            if (line == "--") {
                runs.append(current);
                current.clear();
            } else if (!line.isEmpty()) {
                current.append(QString::fromUtf8(line));
            }
        }
        return runs;
    }

    // The whole command line for a snapshot of m_package, in the order in which the utility must
    // receive it, with the uid the utility ran under in front. A test that restores another
    // package has to spell out its own list, since the path here is fixed.
    QStringList expectedArguments(const QString &id, bool ignoreErrors = false) const
    {
        QStringList arguments {"uid=0",          "restore",       "--message", "--path",
                               m_package.path(), "--snapshot-id", id};
        if (ignoreErrors)
            arguments.append("--ignore-errors");
        return arguments;
    }

    PackageBuilder m_package;
    // The file runs() reads. The utility learns its path from CORVAN_STAND_IN_LOG, so a test that
    // leaves that variable out would find no runs.
    QString m_log;
    // A file that does not exist at first. A script can wait for it, which lets a test hold the
    // utility in mid-run and release it by creating the file.
    QString m_go;
};

} // namespace

// Takes one package through three states: no snapshot, one, and several. Each AppDelegate lives in
// its own block, so it is gone before the package changes, and the next one reads the package
// afresh.
TEST_F(RestoreWindows, theWindowFitsTheNumberOfSnapshots)
{
    LocalizedStrings &texts = LocalizedStrings::sharedInstance();
    {
        // The right window is already visible after construction; applicationDidFinishLaunching()
        // is not needed for that, only for the titles of the menus.
        AppDelegate delegate(m_package.path(), m_package.path() + "/Contents/MacOS");
        EXPECT_TRUE(delegate.missingSnapshotWindow()->isVisible());
        EXPECT_FALSE(delegate.singleSnapshotWindow()->isVisible());
        EXPECT_FALSE(delegate.multipleSnapshotsWindow()->isVisible());
        EXPECT_EQ(labelText(delegate.missingSnapshotWindow(), "noBackupsFoundAlert"),
                  texts.noBackupsFoundAlert());
        EXPECT_EQ(delegate.missingSnapshotWindow()->windowTitle(), "Corvan Backup");
        // With nothing to restore there is no selection at all, not an index pointing at nothing.
        EXPECT_EQ(delegate.selectedSnapshot(), std::nullopt);
        // The wrapped text has the height its lines need, also once the
        // menus have their titles.
        delegate.applicationDidFinishLaunching();
        auto *alert = delegate.missingSnapshotWindow()->findChild<QLabel *>("noBackupsFoundAlert");
        ASSERT_NE(alert, nullptr);
        // The label gets its final width only when the window is on screen and the pending layout
        // events have been handled. Measured earlier, the height would say nothing about the
        // wrapped text.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.missingSnapshotWindow()));
        QCoreApplication::processEvents();
        // heightForWidth() gives the height the wrapped lines take at the present width; a smaller
        // label would cut off its last line.
        EXPECT_GE(alert->height(), alert->heightForWidth(alert->width()));
        // Only the window of several snapshots can be made larger.
        EXPECT_EQ(delegate.missingSnapshotWindow()->minimumSize(),
                  delegate.missingSnapshotWindow()->maximumSize());
        EXPECT_EQ(delegate.singleSnapshotWindow()->minimumSize(),
                  delegate.singleSnapshotWindow()->maximumSize());
        EXPECT_NE(delegate.multipleSnapshotsWindow()->minimumSize(),
                  delegate.multipleSnapshotsWindow()->maximumSize());
    }

    m_package.addSnapshot("1", PackageBuilder::info("1", Start, "7.0.1", {"Dr Ada", "Dr Grace"}));
    {
        AppDelegate delegate(m_package.path(), m_package.path() + "/Contents/MacOS");
        QMainWindow *window = delegate.singleSnapshotWindow();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(delegate.missingSnapshotWindow()->isVisible());
        EXPECT_FALSE(delegate.multipleSnapshotsWindow()->isVisible());
        // value(0) gives an empty map when there is no snapshot, and the label could then match by
        // being empty as well. The check that the label is not empty rules that out.
        const QVariantMap snapshot = delegate.snapshots().value(0);
        EXPECT_EQ(labelText(window, "localizedBackupDateTime"),
                  snapshot.value(SnapshotMethods::BackupDateTimeKey).toString());
        EXPECT_FALSE(labelText(window, "localizedBackupDateTime").isEmpty());
        EXPECT_EQ(labelText(window, "versionLabel"), texts.versionTableHeaderTitle());
        EXPECT_EQ(labelText(window, "serverVersion"), "7.0.1");
        EXPECT_EQ(labelText(window, "activeDoctorsLabel"), texts.activeDoctorsInThisBackupTitle());
        // The single window's table holds the doctors' names in a plain string list model. The
        // cast gives null for any other model, and the ASSERT stops the test before it is used.
        auto *doctors = qobject_cast<QStringListModel *>(delegate.tableView()->model());
        ASSERT_NE(doctors, nullptr);
        EXPECT_EQ(doctors->stringList(), QStringList({"Dr Ada", "Dr Grace"}));
        EXPECT_TRUE(delegate.tableView()->hidesSelection());
        auto *restore = window->findChild<QPushButton *>("restoreBackupButton");
        ASSERT_NE(restore, nullptr);
        EXPECT_EQ(restore->text(), texts.restoreBackupTitle());
        EXPECT_TRUE(restore->isEnabled());
    }

    // Finished snapshots only: 3 is half-written.
    m_package.addSnapshot("10", PackageBuilder::info("10", Start.addDays(9), "7.1.0"));
    // Added after snapshot 10 although it is older, and "10" sorts before "2" as text. With the
    // dates at +9, +1 and 0 days, the expected order is 10, 2, 1, whatever the order of adding.
    m_package.addSnapshot("2", PackageBuilder::info("2", Start.addDays(1), "7.0.2"));
    // A snapshot counts as finished only if its information has backupFinishDate. Without that key
    // snapshot 3 is left out, so four snapshots in the package give three rows.
    QVariantMap unfinished = PackageBuilder::info("3", Start.addDays(2), "7.0.3");
    unfinished.remove("backupFinishDate");
    m_package.addSnapshot("3", unfinished);
    {
        AppDelegate delegate(m_package.path(), m_package.path() + "/Contents/MacOS");
        EXPECT_TRUE(delegate.multipleSnapshotsWindow()->isVisible());
        EXPECT_FALSE(delegate.singleSnapshotWindow()->isVisible());
        EXPECT_TRUE(delegate.multipleSnapshots());
        QTableView *table = delegate.snapshotsTable();
        QAbstractItemModel *model = table->model();
        // These two are ASSERTs because the loop below reads rows 0 to 2 with at(), which must not
        // be given an index past the end.
        ASSERT_EQ(model->rowCount(), 3);
        ASSERT_EQ(model->columnCount(), 3);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Backup Date");
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Time");
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Version");
        QStringList versions;
        for (int row = 0; row < 3; ++row) {
            const QVariantMap snapshot = delegate.snapshots().at(row);
            EXPECT_EQ(model->index(row, 0).data().toString(), snapshot.value(SnapshotMethods::BackupDateKey));
            EXPECT_EQ(model->index(row, 1).data().toString(), snapshot.value(SnapshotMethods::BackupTimeKey));
            EXPECT_FALSE(model->index(row, 1).data().toString().isEmpty());
            versions.append(model->index(row, 2).data().toString());
            // Bold marks the newest snapshot, which is row 0 alone.
            EXPECT_EQ(model->index(row, 0).data(Qt::FontRole).value<QFont>().bold(), row == 0) << row;
        }
        EXPECT_EQ(versions, QStringList({"7.1.0", "7.0.2", "7.0.1"}));
        // Every column is in view, the version too, with no scrolling.
        CORVAN_TRY_VERIFY(table->horizontalHeader()->length() <= table->viewport()->width()
                          && table->horizontalScrollBar()->maximum() == 0);
        // The newest is chosen; choosing another row chooses that snapshot.
        EXPECT_EQ(delegate.selectedSnapshotIndex(), 0);
        EXPECT_TRUE(table->selectionModel()->isRowSelected(0, QModelIndex()));
        // Row 2 is the oldest snapshot, so the selection must now lead to version 7.0.1. This
        // shows that table rows and the delegate's snapshot list share one order.
        table->selectRow(2);
        EXPECT_EQ(delegate.selectedSnapshot()->value("serverVersion"), "7.0.1");
        EXPECT_EQ(
            labelText(delegate.multipleSnapshotsWindow(), "restoreCorvanBackupFromMultipleSnapshotAlert"),
            texts.restoreCorvanBackupFromMultipleSnapshotAlert());
        EXPECT_EQ(delegate.multipleSnapshotsWindow()->windowTitle(), "Corvan Backup");
        // Closing the window quits.
        QSignalSpy quit(&delegate, &AppDelegate::applicationShouldTerminate);
        // The spy has to exist before the window closes, since it records only what is emitted
        // after it was made. One close must ask for termination once, not again for the windows
        // that are hidden.
        delegate.multipleSnapshotsWindow()->close();
        EXPECT_EQ(quit.count(), 1);
    }
}

// m_package stays without snapshots here. Were it listed in place of the named one, the window for
// a missing snapshot would appear.
TEST_F(RestoreWindows, theNamedPackageIsTheOneListed)
{
    PackageBuilder other("Other Backup.app");
    other.addSnapshot("4", PackageBuilder::info("4", Start, "6.9"));
    // Set before the delegate is built, because the constructor already settles which package is
    // listed.
    ScopedEnvironment environment {{AppDelegate::BackupPathVariable, other.path()}};
    AppDelegate delegate(m_package.path(), m_package.path() + "/Contents/MacOS");
    EXPECT_EQ(delegate.backupPath(), other.path());
    EXPECT_TRUE(delegate.singleSnapshotWindow()->isVisible());
    EXPECT_EQ(delegate.selectedSnapshot()->value("serverVersion"), "6.9");
    // The title is the product's and does not follow the name of the package, which is "Other
    // Backup.app" here.
    EXPECT_EQ(delegate.singleSnapshotWindow()->windowTitle(), "Corvan Backup");

    // The menus get their titles once launching has finished.
    delegate.applicationDidFinishLaunching();
    QStringList menus;
    for (const QAction *menu : delegate.singleSnapshotWindow()->menuBar()->actions())
        menus.append(menu->text());
    EXPECT_EQ(menus, QStringList({"Corvan Restore", "File", "Edit", "Window", "Help"}));
    QStringList items;
    // The first menu is the application's own, so its entries carry the application's name.
    for (const QAction *item :
         delegate.singleSnapshotWindow()->menuBar()->actions().value(0)->menu()->actions())
        items.append(item->text());
    EXPECT_EQ(items, QStringList({"About Corvan Restore", "Hide Corvan Restore", "Quit Corvan Restore"}));
}

// Return and Enter press the window's Restore Backup button, also while the
// focus is on Quit, and only while a snapshot is chosen.
TEST_F(RestoreWindows, returnAndEnterPressTheRestoreButton)
{
    m_package.addSnapshot("1", PackageBuilder::info("1", Start, "7.0.1"));
    // Two snapshots bring up the window with the table, whose first row is chosen from the start,
    // so the Restore Backup button can be pressed at once.
    m_package.addSnapshot("2", PackageBuilder::info("2", Start.addDays(1), "7.0.2"));
    AppDelegate delegate(m_package.path(), m_package.path() + "/Contents/MacOS");
    QMainWindow *window = delegate.multipleSnapshotsWindow();
    auto *quit = window->findChild<QPushButton *>("quitButton");
    ASSERT_NE(quit, nullptr);
    // Focus is set only after the window has become active, since a key press needs an active
    // window to arrive reliably. setFocus() returns nothing, so the comma expression supplies the
    // true that the ASSERT needs.
    const auto focusOnQuit = [&] {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) && (quit->setFocus(), true);
    };
    // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter, so both
    // are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Repeated for each key, because the alert of the round before takes the activation away
        // from the window.
        ASSERT_TRUE(focusOnQuit());
        // Answering Cancel ends the attempt before any utility is started, so this test can do
        // without root.
        AlertAnswerer answerer({"Cancel"});
        QTest::keyClick(quit, key);
        ASSERT_EQ(answerer.alerts().size(), 1) << key;
        // The alert's title tells which button was pressed: it is the confirmation of a restore,
        // although the key went to Quit.
        EXPECT_EQ(answerer.alerts().first().text, LocalizedStrings::sharedInstance().restoreBackupTitle());
    }
    // An index of -1 clears the selection, and Return must then do nothing.
    delegate.setSelectedSnapshotIndex(-1);
    ASSERT_TRUE(focusOnQuit());
    // This answerer has no answers to give; it only records whether an alert appears.
    AlertAnswerer none({});
    QTest::keyClick(quit, Qt::Key_Return);
    // Gives an alert that was merely queued the chance to appear before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(none.alerts().isEmpty());
}

// Stands in for the browser. QDesktopServices calls the slot by its name, "open", with the address
// as its only argument, so neither the name nor the signature may change alone. Q_OBJECT in a
// source file is also why the .moc file is included at the end.
class HelpPageRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order in which they were handed over; the test empties the list before each
    // case.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Help opens the help pages in the browser: the maker's, or those the
// machine's setting names, but never an address that is not a secure one.
TEST_F(RestoreWindows, helpOpensTheHelpPagesOfASecureAddressOnly)
{
    // Sends the user's settings to a temporary folder, so the test neither reads nor changes those
    // of the person running it. QSettings applies a path only to objects made afterwards, so this
    // comes before the delegate.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    HelpPageRecorder recorder;
    // The schemes that must be refused get a handler too. If the application did pass on such an
    // address, it would be recorded here and fail the test instead of opening on the desktop.
    for (const char *scheme : {"https", "http", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    // The handlers point at a recorder that lives only as long as this test. The guard takes them
    // away on every way out, including a failed ASSERT, and runs before the recorder is destroyed
    // because it was declared later.
    const auto restoreHandlers = qScopeGuard([] {
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    });

    AppDelegate delegate(m_package.path(), m_package.path() + "/Contents/MacOS");
    delegate.applicationDidFinishLaunching();
    // Stays null if there is no Help menu or if it is empty; the ASSERT below then ends the test
    // before the action is used.
    QAction *help = nullptr;
    for (QAction *menu : delegate.singleSnapshotWindow()->menuBar()->actions()) {
        if (menu->text() == "Help" && menu->menu() && !menu->menu()->actions().isEmpty())
            help = menu->menu()->actions().first();
    }
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text(), "Corvan Restore Help");
    EXPECT_EQ(help->shortcut(), QKeySequence(QKeySequence::HelpContents));

    // Without a setting the built-in address opens. A setting that is refused opens nothing; it
    // does not fall back to the built-in one.
    const struct
    {
        const char *setting; // nullptr: none
        const char *opened; // nullptr: nothing opens
    } cases[] = {
        {nullptr, "https://help.corvan.com/"},
        {"https://help.example.org/restore", "https://help.example.org/restore"},
        {"http://help.example.org/", nullptr},
        {"file:///etc/passwd", nullptr},
    };
    // One delegate, launched before any setting was written, serves all the cases. They can pass
    // only if the setting is read each time Help is triggered and not once at the start.
    for (const auto &each : cases) {
        QSettings settings(QStringLiteral("Corvan"));
        if (each.setting)
            settings.setValue("CorvanRestore/HelpURL", QString::fromLatin1(each.setting));
        else
            settings.remove("CorvanRestore/HelpURL");
        // Writes the value out, so that the application's own reading of the settings finds it
        // when the action is triggered.
        settings.sync();
        // Without this, the address of the case before would still be in the list and spoil the
        // comparison.
        recorder.opened.clear();
        help->trigger();
        EXPECT_EQ(recorder.opened,
                  each.opened ? QList<QUrl> {QUrl(QString::fromLatin1(each.opened))} : QList<QUrl> {})
            << (each.setting ? each.setting : "no setting");
    }
}

TEST_F(RestoreRun, confirmingRunsTheChosenSnapshotsUtilityAndFollowsItsReports)
{
    // Each "report" line gives two numbers and a message. The script stops at "wait" until m_go
    // exists, which leaves the second report on show. Then comes a report of -1, followed by one
    // with 200: an error along the way does not make the run a failure when the closing report is
    // the successful one.
    ScopedEnvironment environment {
        {"CORVAN_STAND_IN_LOG", m_log},
        {"CORVAN_STAND_IN_SCRIPT", "report 0 0 Stopping the server...\n"
                                   "report 0 0 Installing /opt/corvan...\n"
                                   "wait "
                                       + m_go
                                       + "\nreport -1 0 Could not ANALYZE the corvan database\n"
                                         "report 0 200 Restore process has successfully completed\n"
                                         "exit 0"}};
    const auto app = delegate();
    // A path where nothing exists, so the last alert is the one about a missing server application
    // and not the offer to launch it.
    app->setServerApplicationPath(m_package.folder() + "/no server here");
    // Index 1 is the older snapshot, "1". Choosing a row other than the default shows that the
    // selection reaches the command line.
    app->setSelectedSnapshotIndex(1);
    QSignalSpy quit(app.get(), &AppDelegate::applicationShouldTerminate);
    LocalizedStrings &texts = LocalizedStrings::sharedInstance();

    // The answers are used in the order of the alerts: OK confirms the restore, the first Quit
    // declines the reboot, and the second closes the alert about the missing server application.
    AlertAnswerer answerer({"OK", "Quit", "Quit"});
    app->restoreBackup();
    // restoreBackup() returns once the confirmation is answered, with the utility still working;
    // the rest happens as its reports arrive.
    ASSERT_TRUE(app->isRunning());
    EXPECT_TRUE(app->beganRestoring());
    // The sheet shows the latest report while the utility works.
    ASSERT_TRUE(waitUntil([&] { return app->statusDetailMessage() == "Installing /opt/corvan..."; }));
    EXPECT_TRUE(app->statusPanel()->isVisible());
    EXPECT_TRUE(app->isProcessing());
    EXPECT_EQ(app->statusMessage(), texts.restoringDatabaseFromBackupTruncatedAlert());
    EXPECT_EQ(labelText(app->statusPanel(), "statusDetailMessage"), "Installing /opt/corvan...");
    EXPECT_EQ(labelText(app->statusPanel(), "statusMessage"), "Restoring database from backup...");

    // Creating the empty file is enough to release the script from its "wait".
    QFile go(m_go);
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    // Termination is asked for only after the closing alerts have been answered, so all three are
    // recorded by the time this wait ends.
    ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }));
    EXPECT_FALSE(app->statusPanel()->isVisible());
    EXPECT_FALSE(app->isProcessing());
    // The code of the last report; the -1 sent before it has been replaced.
    EXPECT_EQ(app->lastStatusCode(), 200);

    ASSERT_EQ(answerer.alerts().size(), 3);
    EXPECT_EQ(answerer.alerts().at(0).text, "Restore Backup");
    EXPECT_EQ(answerer.alerts().at(0).informativeText, texts.restoreBackupConfirmationAlert());
    EXPECT_EQ(answerer.alerts().at(0).buttons, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(answerer.alerts().at(1).text, "Database Restore Complete");
    EXPECT_EQ(answerer.alerts().at(1).informativeText, texts.databaseRestoreCompleteAlert());
    EXPECT_EQ(answerer.alerts().at(1).buttons, QStringList({"Reboot", "Quit"}));
    EXPECT_EQ(answerer.alerts().at(2).text, "Corvan Server App Not Found");
    EXPECT_EQ(answerer.alerts().at(2).buttons, QStringList({"Go To Website", "Quit"}));

    // The second-newest was chosen; the utility ran as root, as a direct child.
    EXPECT_EQ(runs(), QList<QStringList>({expectedArguments("1")}));
}

// Success needs a last report that carries 200. An exit code of 0 is not enough, as the silent
// utility shows, and an earlier 200 does not count once another report follows it.
TEST_F(RestoreRun, aUtilityThatFailsOrDiesIsAFailure)
{
    // The detail is the message of the last report received, which the alert has to quote. For the
    // utility that says nothing it is empty, and the alert then has an empty line in that place.
    const struct
    {
        const char *name;
        QString script;
        QString detail;
    } cases[] = {
        {"fails",
         "report 0 0 Restoring corvan database...\nreport -2 0 Could not restore corvan database contents\n"
         "report 0 0 Restore process failed\nexit 1",
         "Restore process failed"},
        {"dies", "report 0 0 Installing /opt/corvan...\nflush\nkill", "Installing /opt/corvan..."},
        {"says nothing", "exit 0", ""},
        {"completes, then reports again",
         "report 0 200 Restore process has successfully completed\nreport -1 0 One more thing\nexit 0",
         "One more thing"},
        {"sends a frame no utility sends", "report 0 0 Starting the server...\nflush\noversized\nsleep 20",
         "Starting the server..."},
        {"sends markup", "report -2 0 <b>Could not</b> restore\nexit 1", "<b>Could not</b> restore"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment {{"CORVAN_STAND_IN_LOG", m_log}, {"CORVAN_STAND_IN_SCRIPT", c.script}};
        const auto app = delegate();
        QSignalSpy quit(app.get(), &AppDelegate::applicationShouldTerminate);
        // The outcome is the signal's first argument: false here for every case, true for a
        // completed restore.
        QSignalSpy finished(app.get(), &AppDelegate::restoreFinished);
        AlertAnswerer answerer({"OK", "Quit"});
        app->restoreBackup();
        // The request to quit comes from the answer to the second alert, so both alerts are on
        // record when the wait ends.
        ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }, 8000));
        ASSERT_EQ(finished.count(), 1);
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        ASSERT_EQ(answerer.alerts().size(), 2);
        const AlertAnswerer::Alert failure = answerer.alerts().at(1);
        EXPECT_EQ(failure.text, "Error Restoring The Database");
        EXPECT_EQ(failure.informativeText,
                  "There was an error restoring the backup:\n" + c.detail
                      + "\nClick the <<Ignore Errors>> button to try again and ignore "
                        "errors during the restore process.");
        EXPECT_EQ(failure.buttons, QStringList({"Try Again", "Quit", "Ignore Errors"}));
        EXPECT_FALSE(app->isRunning());
        // The status text is cleared after a failure too, so a later run does not begin with the
        // message of this one.
        EXPECT_EQ(app->statusMessage(), QString());
        // The texts are shown as they are, never as markup.
        EXPECT_TRUE(failure.plainText);
    }
    // All six cases write to the same log, which gives six runs. A failure that started the
    // utility again by itself would make the number higher.
    EXPECT_EQ(runs().size(), int(std::size(cases)));
}

// Such a frame is skipped and the reading goes on. That differs from the oversized frame in the
// test above, which turns the whole run into a failure.
TEST_F(RestoreRun, aFrameThatIsNoReportHidesNoReportBehindIt)
{
    // Everything arrives in one chunk and the output ends with it: the
    // reports after the stray frame decide the outcome.
    const struct
    {
        const char *name;
        const char *stray;
    } cases[] = {
        {"another message type", "stray 7 abc"},
        {"a property-list frame that does not parse", "stray 112 not a property list"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // %1 takes the stray line, so it sits between an ordinary report and the successful one.
        // Were reading to stop at the stray frame, the last report would be the one about
        // restoring and the run would count as failed.
        ScopedEnvironment environment {
            {"CORVAN_STAND_IN_LOG", m_log},
            {"CORVAN_STAND_IN_SCRIPT",
             QStringLiteral("report 0 0 Restoring corvan database...\n%1\n"
                            "report 0 200 Restore process has successfully completed\n"
                            "exit 0")
                 .arg(QLatin1String(c.stray))}};
        const auto app = delegate();
        app->setServerApplicationPath(m_package.folder() + "/no server here");
        QSignalSpy quit(app.get(), &AppDelegate::applicationShouldTerminate);
        QSignalSpy finished(app.get(), &AppDelegate::restoreFinished);
        AlertAnswerer answerer({"OK", "Quit", "Quit"});
        app->restoreBackup();
        ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }));
        ASSERT_EQ(finished.count(), 1);
        // True only if the report behind the stray frame was read.
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        EXPECT_EQ(app->lastStatusCode(), 200);
        ASSERT_EQ(answerer.alerts().size(), 3);
        EXPECT_EQ(answerer.alerts().at(1).text, "Database Restore Complete");
    }
    // One run for each of the two cases.
    EXPECT_EQ(runs().size(), int(std::size(cases)));
}

TEST_F(RestoreRun, tryAgainAndIgnoreErrorsStartNewRuns)
{
    // The script fails the same way each time, so every run ends in the failure alert and the
    // answers alone decide what comes next.
    ScopedEnvironment environment {{"CORVAN_STAND_IN_LOG", m_log},
                                   {"CORVAN_STAND_IN_SCRIPT", "report -2 0 Could not run initdb\nexit 1"}};
    const auto app = delegate();
    QSignalSpy quit(app.get(), &AppDelegate::applicationShouldTerminate);
    // The answers go in pairs, as each new attempt asks for confirmation again: OK and Ignore
    // Errors, OK and Try Again, OK and Quit. That makes three runs, of which only the second gets
    // "--ignore-errors".
    AlertAnswerer answerer({"OK", "Ignore Errors", "OK", "Try Again", "OK", "Quit"});
    app->restoreBackup();
    ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }, 15000));
    // Every answer was used, so no expected alert was left out.
    EXPECT_TRUE(answerer.done());
    EXPECT_EQ(runs(), QList<QStringList>(
                          {expectedArguments("2"), expectedArguments("2", true), expectedArguments("2")}));
    // Try Again turned the flag off again; ignoring errors holds for the one run it was chosen
    // for.
    EXPECT_FALSE(app->ignoreErrors());
}

TEST_F(RestoreRun, cancellingRunsNothing)
{
    // The log is set up although nothing should run. A utility started by mistake would leave an
    // entry, which is what gives the empty list below its meaning.
    ScopedEnvironment environment {{"CORVAN_STAND_IN_LOG", m_log}, {"CORVAN_STAND_IN_SCRIPT", "exit 0"}};
    const auto app = delegate();
    AlertAnswerer answerer({"Cancel"});
    app->restoreBackup();
    // Just the confirmation: cancelling brings up no further alert.
    EXPECT_EQ(answerer.alerts().size(), 1);
    EXPECT_FALSE(app->isRunning());
    EXPECT_FALSE(app->beganRestoring());
    EXPECT_FALSE(app->statusPanel()->isVisible());
    EXPECT_TRUE(runs().isEmpty());
}

// Checks that a restore never leaves the package for its program: a utility that is missing, is a
// folder or is reached through a link is not started, nor is one started without Pathwright.
TEST_F(RestoreRun, onlyThePackagesOwnUtilityIsRunWithRights)
{
    QTemporaryDir outside;
    const QString planted = outside.filePath("corvan_utility");
    // A working utility is put outside the package. If a link to it were followed it would run and
    // write to the log, so the empty log is real evidence and not the result of a broken program.
    PackageBuilder::installProgram(CORVAN_STAND_IN_UTILITY, planted);
    // Snapshot 2 is the newest and thus the one chosen without any selecting, so the cases spoil
    // exactly what would be restored.
    const QString snapshot = m_package.snapshotPath("2");
    // Each function spoils one thing in a package that is otherwise complete. They are only called
    // inside the loop, after the package has been rebuilt.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"missing", [&] { QFile::remove(snapshot + "/corvan_utility"); }},
        {"a link out of the package",
         [&] {
             QFile::remove(snapshot + "/corvan_utility");
             QFile::link(planted, snapshot + "/corvan_utility");
         }},
        {"a folder",
         [&] {
             QFile::remove(snapshot + "/corvan_utility");
             QDir().mkpath(snapshot + "/corvan_utility");
         }},
        {"a snapshot folder that is a link out of the package",
         [&] {
             QDir(snapshot).removeRecursively();
             // With this file next to the planted utility, the outside folder looks like a
             // complete snapshot. Only the fact that it is reached through a link can keep it off
             // the list.
             writePropertyList(outside.filePath("CorvanSnapshotInfo.plist"),
                               PackageBuilder::info("2", Start.addDays(1), "7.0.2"));
             QFile::link(outside.path(), snapshot);
         }},
        {"no Pathwright", [&] { QFile::remove(m_package.path() + "/Contents/MacOS/Pathwright"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds what the case before took away. It has to come before arrange(), which would
        // otherwise be undone.
        SetUp();
        c.arrange();
        ScopedEnvironment environment {{"CORVAN_STAND_IN_LOG", m_log}, {"CORVAN_STAND_IN_SCRIPT", "exit 0"}};
        const auto app = delegate();
        // True only for the case in which the snapshot folder itself is the link; a link in the
        // utility's place leaves the folder a real one.
        if (QFileInfo(snapshot).isSymLink()) {
            // Never read through the link: the snapshot is not offered.
            ASSERT_EQ(app->snapshots().size(), 1);
            EXPECT_NE(app->snapshots().first().value(SnapshotMethods::SnapshotPathKey).toString(), snapshot);
        } else {
            // A damaged utility does not take the snapshot off the list; it matters only when a
            // restore is asked for.
            ASSERT_EQ(app->snapshots().size(), 2);
            AlertAnswerer answerer({"OK"});
            app->restoreBackup();
            // One alert, answered by one OK. A program refused because of its owner or its mode
            // brings a second alert, as the next test shows.
            EXPECT_EQ(answerer.alerts().size(), 1);
            EXPECT_FALSE(app->isRunning());
            EXPECT_FALSE(app->beganRestoring());
        }
        EXPECT_TRUE(runs().isEmpty());
        // Put the package back for the next case.
        QFile::remove(snapshot);
        // Clears a real folder, which QFile::remove() leaves alone. A link has to be gone by now:
        // called on a link, this would empty the folder it points to, with the planted utility in
        // it.
        QDir(snapshot).removeRecursively();
        QDir(outside.path()).remove("CorvanSnapshotInfo.plist");
    }
}

// The utility runs as root: a package that another user owns, or whose
// utility, Pathwright or any folder on the way to them others may write to,
// could hand anyone's program to root. It is refused with an alert that
// names the program, and nothing runs.
TEST_F(RestoreRun, aProgramThatOthersCouldChangeIsNeverRunWithRights)
{
    // This account stands for any user other than root. Without it the cases cannot be set up, so
    // the test stops here.
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const QString package = m_package.path();
    const QString snapshot = m_package.snapshotPath("2");
    const QString utility = snapshot + "/corvan_utility";
    const QString pathwright = package + "/Contents/MacOS/Pathwright";
    // A failed ASSERT in these helpers leaves only the helper, but the test is still marked as
    // failed.
    const auto chmodOf = [](const QString &path, mode_t mode) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
    };
    // lchown() changes a link itself and not what it points to, and a group of -1 leaves the group
    // as it is.
    const auto chownOf = [](const QString &path, uid_t user) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), user, gid_t(-1)), 0) << qPrintable(path);
    };
    // Every entry of the package, the package itself first.
    const auto everything = [&] {
        // The iterator yields only what lies inside the package, so the package folder is put in
        // by hand. The list is complete before the callers change any owner or mode.
        QStringList paths {package};
        QDirIterator it(package, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        return paths;
    };
    // The alert names the program at risk and not the folder at fault: a writable package folder
    // still gives the utility's path. Where both programs are affected, as in the first case and
    // in that of the package folder, the utility is the one named.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        QString refused; // the program named by the alert
    } cases[] = {
        {"the whole package nobody's and writable by all",
         [&] {
             for (const QString &path : everything()) {
                 chownOf(path, nobody->pw_uid);
                 chmodOf(path, 0777);
             }
         },
         utility},
        {"the utility nobody's", [&] { chownOf(utility, nobody->pw_uid); }, utility},
        {"the utility writable by its group", [&] { chmodOf(utility, 0775); }, utility},
        {"the snapshot folder writable by all", [&] { chmodOf(snapshot, 0777); }, utility},
        {"the snapshots folder nobody's", [&] { chownOf(package + "/Contents/Snapshots", nobody->pw_uid); },
         utility},
        {"the package folder writable by all", [&] { chmodOf(package, 0777); }, utility},
        {"Pathwright writable by all", [&] { chmodOf(pathwright, 0777); }, pathwright},
        {"Pathwright's folder nobody's", [&] { chownOf(package + "/Contents/MacOS", nobody->pw_uid); },
         pathwright},
    };
    LocalizedStrings &texts = LocalizedStrings::sharedInstance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ScopedEnvironment environment {{"CORVAN_STAND_IN_LOG", m_log}, {"CORVAN_STAND_IN_SCRIPT", "exit 0"}};
        const auto app = delegate();
        // Owner and mode do not keep a snapshot off the list; the refusal comes only when its
        // restore is confirmed.
        ASSERT_EQ(app->snapshots().size(), 2);
        // The first OK confirms the restore, the second closes the refusal.
        AlertAnswerer answerer({"OK", "OK"});
        app->restoreBackup();
        ASSERT_EQ(answerer.alerts().size(), 2);
        EXPECT_EQ(answerer.alerts().at(1).text, texts.restoreProgramNotProtectedTitle());
        // Checked against the literal text as well, so that a wrong or empty entry in the table
        // cannot match itself.
        EXPECT_EQ(answerer.alerts().at(1).text, "The Backup Cannot Be Restored");
        EXPECT_EQ(
            answerer.alerts().at(1).informativeText,
            "The restore program " + c.refused
                + " of this backup, or a folder that holds it, belongs to another user or may be changed "
                  "by other users of this computer, so it is not run with administrator rights. The "
                  "backup was NOT restored.");
        EXPECT_EQ(answerer.alerts().at(1).buttons, QStringList({"OK"}));
        EXPECT_FALSE(app->isRunning());
        EXPECT_FALSE(app->beganRestoring());
        EXPECT_TRUE(runs().isEmpty());
        // Root's again, writable by its owner only, for the next case.
        for (const QString &path : everything()) {
            // Everything is put right again, so that the next case has a single fault and its
            // refusal can come from nothing else.
            chownOf(path, 0);
            // Folders and the two programs need the execute bit, so they get 0755 and the other
            // files 0644. In neither mode may group or others write, unlike 0775 or 0777 in the
            // cases above.
            const bool program = path == utility || path == pathwright || QFileInfo(path).isDir();
            chmodOf(path, program ? 0755 : 0644);
        }
    }

    // Protected as a backup writes it (the snapshot's own folders private to
    // root), the package's utility runs.
    chmodOf(snapshot, 0700);
    // This script has no "exit" line: the report with 200 is its last word, and the run counts as
    // completed.
    ScopedEnvironment environment {
        {"CORVAN_STAND_IN_LOG", m_log},
        {"CORVAN_STAND_IN_SCRIPT", "report 0 200 Restore process has successfully completed"}};
    const auto app = delegate();
    app->setServerApplicationPath(m_package.folder() + "/no server here");
    QSignalSpy quit(app.get(), &AppDelegate::applicationShouldTerminate);
    AlertAnswerer answerer({"OK", "Quit", "Quit"});
    app->restoreBackup();
    ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }));
    // The log is shared with all the cases above, so a single entry also confirms that none of
    // them started the utility late.
    EXPECT_EQ(runs(), QList<QStringList>({expectedArguments("2")}));
}

TEST_F(RestoreRun, theNamedPackageIsTheOneRestored)
{
    // Here this package is given only a snapshot. delegate() still passes the Contents/MacOS
    // folder of m_package, where SetUp() has put Pathwright.
    PackageBuilder other("Other Backup.app");
    other.addSnapshot("4", PackageBuilder::info("4", Start, "6.9"), CORVAN_STAND_IN_UTILITY);
    ScopedEnvironment environment {
        {AppDelegate::BackupPathVariable, other.path()},
        {"CORVAN_STAND_IN_LOG", m_log},
        {"CORVAN_STAND_IN_SCRIPT", "report 0 200 Restore process has successfully completed"}};
    const auto app = delegate();
    // A program that exists, so the last alert offers to launch it. It ends at once and does
    // nothing, which makes "Launch" a harmless answer.
    app->setServerApplicationPath("/bin/true");
    QSignalSpy quit(app.get(), &AppDelegate::applicationShouldTerminate);
    AlertAnswerer answerer({"OK", "Quit", "Launch"});
    app->restoreBackup();
    // Launching the server application ends the restore application too, just as Quit does.
    ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }));
    ASSERT_EQ(answerer.alerts().size(), 3);
    EXPECT_EQ(answerer.alerts().at(2).text, "Launch Corvan Server App");
    EXPECT_EQ(answerer.alerts().at(2).buttons, QStringList({"Launch", "Quit"}));
    // Written out in full because expectedArguments() would put in the path of m_package. Snapshot
    // "4" exists only in the other package.
    EXPECT_EQ(runs(), QList<QStringList>(
                          {{"uid=0", "restore", "--message", "--path", other.path(), "--snapshot-id", "4"}}));
}

#include "RestoreFlowTest.moc"
