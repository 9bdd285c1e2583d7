// The sample-data mode on real programs: a demonstration package of a tiny
// sample practice, made by corvan_sample_practice and the server utility,
// restored by the controller into a private folder, its server started, the
// login given a password of its own, the login manager logged in, the
// appointments moved to today, and everything stopped and removed at the end.

#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "TestDatabase.h"

#include "access/CorvanAppointmentResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDTypedQuery.h"
#include "documents/MergedFileFolder.h"
#include "records/CorvanAppointment.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/DemoAppointments.h"
#include "shell/DemoController.h"
#include "shell/DemoMode.h"
#include "shell/LoginManager.h"
#include "shell/MainMenu.h"
#include "text/LocalizedStrings.h"
#include "ui/MainWindowViewController.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// The account that owns the sample installation: ours, or postgres as root.
uid_t serverAccountUid()
{
    if (::geteuid() != 0)
        return ::geteuid();
    const passwd *entry = ::getpwnam("postgres");
    return entry ? entry->pw_uid : uid_t(-1);
}

// A password login to the sample server over the loopback port.
bool canLogIn(int port, const QString &password)
{
    const QByteArray info =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=corvan user=%2 password=%3 connect_timeout=10")
            .arg(port)
            .arg(QLatin1String(DemoController::SampleUserName), password)
            .toUtf8();
    PGconn *connection = PQconnectdb(info.constData());
    const bool ok = PQstatus(connection) == CONNECTION_OK;
    PQfinish(connection);
    return ok;
}

// A folder in the temporary folder that looks like a sample installation of
// the server account, recording the given process as its owner.
QString fakeInstallation(qint64 ownerPid)
{
    char name[] = "/tmp/CorvanDemo-XXXXXX";
    if (!::mkdtemp(name))
        return QString();
    const QString path = QFile::decodeName(name);
    QSaveFile owner(QDir(path).filePath(QStringLiteral("owner.pid")));
    if (!owner.open(QIODevice::WriteOnly) || owner.write(QByteArray::number(ownerPid)) <= 0
        || !owner.commit())
        return QString();
    if (::geteuid() == 0)
        (void)::chown(name, serverAccountUid(), gid_t(-1));
    return path;
}

// The process ID of a process that has ended.
qint64 endedProcessID()
{
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

// A package whose first snapshot's utility is the given shell script.
void standInPackage(const QString &package, const QByteArray &script)
{
    const QString snapshot = QDir(package).filePath(QStringLiteral("Contents/Snapshots/1"));
    ASSERT_TRUE(QDir().mkpath(snapshot));
    QFile utility(QDir(snapshot).filePath(QStringLiteral("corvan_utility")));
    ASSERT_TRUE(utility.open(QIODevice::WriteOnly));
    ASSERT_EQ(utility.write(script), script.size());
    utility.close();
    ASSERT_TRUE(utility.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

class DemoAppointmentsTest : public CorvanTest::DatabaseTest
{
protected:
    void TearDown() override { DemoController::setServerPort(DemoController::DemonstrationServerPort); }
};

class DemoControllerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DemoController::sharedInstance().abortDemoWithProgressSheet(false);
        DemoController::setDemoDBPath(QString());
        DemoController::setServerPort(DemoController::DemonstrationServerPort);
    }

    // Starts the mode and waits for the completion; nullopt when it never came.
    std::optional<bool> start(DemoController &controller, bool useSheet = false)
    {
        std::optional<bool> outcome;
        controller.startDemoWithProgressSheet(useSheet, [&outcome](bool started) { outcome = started; });
        (void)QTest::qWaitFor([&outcome] { return outcome.has_value(); }, 90000);
        return outcome;
    }
};

TEST_F(DemoControllerTest, withoutPackageNothingStartsAndNothingIsShown)
{
    DemoController controller;
    bool called = false;
    controller.startDemoWithProgressSheet(true, [&called](bool) { called = true; });
    QTest::qWait(50);
    EXPECT_FALSE(controller.isDemo());
    EXPECT_FALSE(called);
    EXPECT_TRUE(controller.corvanDemoDirectory().isNull());

    controller.abortDemoWithProgressSheet(true);
    EXPECT_TRUE(controller.panelTitle().isEmpty());
    EXPECT_FALSE(controller.isProcessing());
}

TEST_F(DemoControllerTest, packageWithoutItsUtilityFailsAndLeavesNoFolderBehindAfterAbort)
{
    QTemporaryDir package;
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Contents/Snapshots/1")));
    DemoController::setDemoDBPath(package.path());
    DemoController controller;
    EXPECT_EQ(start(controller), std::optional<bool>(false));
    controller.abortDemoWithProgressSheet(false);
    EXPECT_TRUE(controller.corvanDemoDirectory().isNull());
}

// A private temporary folder (0700) is one the server's account cannot
// enter when it is not ours: the installation goes where that account can
// reach it, and its utility runs.
TEST_F(DemoControllerTest, aPrivateTemporaryFolderStillLetsTheServersAccountRunTheUtility)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the server's account is ours";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString privateTemporary = QDir(work.path()).filePath(QStringLiteral("tmp"));
    ASSERT_EQ(::mkdir(QFile::encodeName(privateTemporary).constData(), 0700), 0);
    const QString package = QDir(work.path()).filePath(QStringLiteral("DemoDB.xqz"));
    standInPackage(package,
                   "#!/bin/sh\nmkdir -p \"$CORVAN_LIBRARY_PATH\" && touch \"$CORVAN_LIBRARY_PATH/ran\"\n"
                   "exit 1\n");
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(privateTemporary));
    DemoController::setDemoDBPath(package);
    DemoController controller;
    const std::optional<bool> outcome = start(controller);
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
    EXPECT_EQ(outcome, std::optional<bool>(false)) << "the stand-in starts no server";
    EXPECT_FALSE(controller.corvanDemoDirectory().startsWith(privateTemporary));
    EXPECT_TRUE(
        QFileInfo::exists(QDir(controller.corvanDemoLibraryDirectory()).filePath(QStringLiteral("ran"))))
        << "the server's account could not run the utility";
    controller.abortDemoWithProgressSheet(false);
    EXPECT_TRUE(controller.corvanDemoDirectory().isNull());
}

// The sample patients' merged documents are the sample's: they go into its
// installation and leave with it, and the user's own folder comes back.
TEST_F(DemoControllerTest, theSamplesMergedDocumentsGoWithIt)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString package = QDir(work.path()).filePath(QStringLiteral("DemoDB.xqz"));
    standInPackage(package, "#!/bin/sh\nexit 1\n");
    const QString userFolder = MergedFileFolder::defaultPath();
    DemoController::setDemoDBPath(package);
    DemoController controller;
    EXPECT_EQ(start(controller), std::optional<bool>(false));
    ASSERT_FALSE(controller.corvanDemoDirectory().isNull());
    EXPECT_TRUE(
        MergedFileFolder::defaultPath().startsWith(controller.corvanDemoDirectory() + QLatin1Char('/')));
    const QString statement =
        MergedFileFolder().reserveFile(QStringLiteral("Statement"), QStringLiteral("pdf"));
    ASSERT_FALSE(statement.isEmpty());
    controller.abortDemoWithProgressSheet(false);
    EXPECT_FALSE(QFileInfo::exists(statement));
    EXPECT_EQ(MergedFileFolder::defaultPath(), userFolder);
}

// A start first removes the sample installations whose program has ended,
// and only those of the server's account.
TEST_F(DemoControllerTest, startRemovesAbandonedInstallationsOnly)
{
    const QString abandoned = fakeInstallation(endedProcessID());
    const QString live = fakeInstallation(QCoreApplication::applicationPid());
    ASSERT_FALSE(abandoned.isEmpty());
    ASSERT_FALSE(live.isEmpty());

    DemoController controller;
    controller.startDemoWithProgressSheet(false, [](bool) {});
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(live));
    QDir(live).removeRecursively();
}

// The appointments move only on the sample server: the same small practice
// on the test server, first under its own address, then as the sample server.
TEST_F(DemoAppointmentsTest, appointmentsMoveToTheDayOnlyOnTheSampleServer)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO appointment (date, start_time, duration, reason) VALUES "
                       "(current_date - 3, 540, 30, 'Check-up'), (current_date + 2, 600, 45, 'Cleaning'), "
                       "(current_date, 660, 60, 'Filling')")));
    CorvanQueries queries;
    queries.startConnectionToHost(database().server().hostAndPort(), database().name(),
                                  database().server().user, QString(), 0);
    (void)QTest::qWaitFor([&] { return queries.connectionStatus() != QDQueryManager::Connecting; }, 15000);
    ASSERT_EQ(queries.connectionStatus(), QDQueryManager::Connected);
    const QDate day = QDate::currentDate().addDays(1);
    const QString countOnDay =
        QStringLiteral("SELECT count(*) FROM appointment WHERE date = '%1'").arg(day.toString(Qt::ISODate));

    // Not the sample server's address: nothing is read or written.
    DemoController::setServerPort(database().server().port);
    for (const QString &other :
         {database().server().hostAndPort().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")),
          QStringLiteral("127.0.0.1:5434"), QString()}) {
        EXPECT_EQ(MoveDemoAppointmentsToDay(queries, other, day), -1) << qPrintable(other);
        EXPECT_EQ(database().scalar(countOnDay), QStringLiteral("0"));
    }

    ASSERT_EQ(database().server().host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(MoveDemoAppointmentsToDay(queries, DemoController::serverAddress(), day), 3);
    EXPECT_EQ(database().scalar(countOnDay), QStringLiteral("3"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT string_agg(reason || ' ' || start_time, ', ' ORDER BY "
                                               "start_time) FROM appointment")),
              QStringLiteral("Check-up 540, Cleaning 600, Filling 660"));
    queries.reset();
}

// The program's sample-data mode end to end: a tiny package made by the
// sample-practice tool, restored, served privately, logged in to through
// the login manager, its appointments on today, and gone after quitting.
TEST_F(DemoControllerTest, samplePracticeOpensLoggedInWithTodaysAppointmentsAndQuittingRemovesIt)
{
    // A private folder (0700), which the server's account cannot enter when
    // it is not ours: it is handed what it needs.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString userCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString packagePath = QDir(work.path()).filePath(QStringLiteral("DemoDB.xqz"));
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral(CORVAN_SAMPLE_PACKAGE_SCRIPT),
               {QStringLiteral(CORVAN_BUILD_ROOT), packagePath, QStringLiteral("--patients"),
                QStringLiteral("6"), QStringLiteral("--days"), QStringLiteral("5"),
                QStringLiteral("--documents"), QStringLiteral("1")});
    // A bound, not a measure: the tool starts a server of its own, which a
    // machine busy with parallel tests may take minutes to bring up.
    ASSERT_TRUE(make.waitForFinished(240000));
    ASSERT_EQ(make.exitCode(), 0);

    DemoController::setDemoDBPath(packagePath);
    // Another sample server (someone else's on this computer) holds the port
    // this one asks for: it takes a free one, and the login and the
    // re-dating below go to its own server there.
    QTcpServer otherSample;
    ASSERT_TRUE(otherSample.listen(QHostAddress::LocalHost, 0));
    DemoController::setServerPort(otherSample.serverPort());
    DemoController &controller = DemoController::sharedInstance();
    ASSERT_TRUE(controller.isDemo());

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The program's start-up: its login sheet starts the sample at once.
    CorvanAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    QWidget &mainWindow = *delegate.mainWindow();
    mainWindow.resize(900, 600);
    const QString picture = QDir(work.path()).filePath(QStringLiteral("main-window.png"));
    DemoMode mode(&mainWindow, picture);
    bool ready = false;
    QObject::connect(&mode, &DemoMode::ready, [&ready] { ready = true; });
    mode.start();

    // The status sheet while the package is restored.
    EXPECT_TRUE(controller.isProcessing());
    EXPECT_EQ(controller.panelTitle(), LocalizedStrings::sharedInstance()->installingDemoTruncatedTitle());
    if (QWidget *sheet = mainWindow.findChild<QWidget *>(QStringLiteral("DemoController"))) {
        QTest::qWait(200);
        Screenshots::save(sheet, QStringLiteral("DemoController_installing"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready; }, 90000));
    EXPECT_FALSE(controller.isProcessing());

    // A private folder of a unique name, which holds the server's socket.
    const QString folder = controller.corvanDemoDirectory();
    struct stat status = {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, serverAccountUid());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("CorvanDemo-")));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(controller.corvanDemoLibraryDirectory())
            .filePath(QStringLiteral("run/.s.PGSQL.%1").arg(DemoController::serverPort()))));

    EXPECT_NE(DemoController::serverPort(), otherSample.serverPort());
    // The package's password no longer opens the login; the one made at
    // start does, and the login manager logged in with it.
    const QString password = controller.sessionPassword();
    EXPECT_GE(password.size(), 24);
    EXPECT_FALSE(canLogIn(DemoController::serverPort(), QStringLiteral("tesmir")));
    EXPECT_TRUE(canLogIn(DemoController::serverPort(), password));
    LoginManager *login = LoginManager::sharedInstance();
    EXPECT_TRUE(login->hasValidConnection());
    EXPECT_EQ(login->serverIP(), DemoController::serverAddress());
    EXPECT_EQ(login->username(), QLatin1String(DemoController::SampleUserName));

    // What the program caches of the sample stays in its folder.
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(folder + u'/'));
    ASSERT_NE(login->blobManagerInstance(), nullptr);
    EXPECT_TRUE(login->blobManagerInstance()->cacheDirectoryPath().startsWith(folder + u'/'));
    // Nor are there preferences to change.
    EXPECT_FALSE(delegate.mainMenu()->item(QStringLiteral("app_preferencesMenuItem"))->isEnabled());

    // The notice, and every appointment of the sample on today.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText,
              LocalizedStrings::sharedInstance()->runningCorvanDemoTitle());
    ASSERT_NE(login->queriesInstance(), nullptr);
    const auto rows = login->queriesInstance()->typedAllAppointmentRows().execute();
    ASSERT_TRUE(rows && !rows->isEmpty());
    for (const auto &row : *rows)
        EXPECT_EQ(row->appointment().value_or(CorvanAppointment()).date, QDate::currentDate());
    EXPECT_EQ(QImage(picture).size(), mainWindow.size());

    // Quitting drops the connection, stops the server and removes the folder.
    delegate.applicationWillTerminate();
    EXPECT_EQ(login->queriesInstance(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(controller.corvanDemoDirectory().isNull());
    EXPECT_TRUE(controller.sessionPassword().isEmpty());
    EXPECT_FALSE(canLogIn(DemoController::serverPort(), password));
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), userCache);
}

// The port a start asks for is the sample server's while it is free; while
// another server holds it (a second sample session on this computer), the
// utility is given a free port, and the sample's address follows it.
TEST_F(DemoControllerTest, theSampleServerTakesAFreePortWhileTheOneItAsksForIsHeld)
{
    QTemporaryDir package;
    // In place of the utility: one that notes the port it was given.
    standInPackage(package.path(),
                   "#!/bin/sh\necho \"${CORVAN_TEST_PORT:-5439}\" >\"$CORVAN_LIBRARY_PATH.port\"\nexit 1\n");
    DemoController::setDemoDBPath(package.path());

    QTcpServer otherSample;
    ASSERT_TRUE(otherSample.listen(QHostAddress::LocalHost, 0));
    const int held = otherSample.serverPort();
    for (const int asked : {freeLoopbackPort(), held}) {
        DemoController::setServerPort(asked);
        DemoController controller;
        EXPECT_EQ(start(controller), std::optional<bool>(false));
        QFile noted(controller.corvanDemoLibraryDirectory() + QStringLiteral(".port"));
        ASSERT_TRUE(noted.open(QIODevice::ReadOnly)) << asked;
        const int given = noted.readAll().trimmed().toInt();
        if (asked == held) {
            EXPECT_GT(given, 0);
            EXPECT_NE(given, held);
        } else {
            EXPECT_EQ(given, asked);
        }
        EXPECT_EQ(DemoController::serverPort(), given);
        EXPECT_EQ(DemoController::serverAddress(), QStringLiteral("127.0.0.1:%1").arg(given));
        controller.abortDemoWithProgressSheet(false);
    }
}

// Quitting while the package is restored: the folder goes only once the
// restore has ended (a restore still writing would make it again), and the
// start's completion is not called.
TEST_F(DemoControllerTest, abortDuringTheRestoreWaitsForItBeforeRemovingTheFolder)
{
    QTemporaryDir package;
    // In place of the utility: a restore that says it runs (with its
    // session), then writes into the installation at its end, a second later.
    standInPackage(
        package.path(),
        "#!/bin/sh\nset -- $(cat /proc/$$/stat)\necho \"$6\" >\"$CORVAN_LIBRARY_PATH.restoring\"\n"
        "sleep 1\nmkdir -p \"$CORVAN_LIBRARY_PATH\"\ntouch \"$CORVAN_LIBRARY_PATH/restored\"\nexit 1\n");
    DemoController::setDemoDBPath(package.path());

    DemoController controller;
    bool called = false;
    controller.startDemoWithProgressSheet(false, [&called](bool) { called = true; });
    const QString folder = controller.corvanDemoDirectory();
    ASSERT_FALSE(folder.isNull());
    const QString restoring = controller.corvanDemoLibraryDirectory() + QStringLiteral(".restoring");
    ASSERT_TRUE(QTest::qWaitFor([&restoring] { return QFileInfo(restoring).size() > 0; }, 10000));
    // A Ctrl-C in the terminal reaches the program, never the restore: the
    // program stops it in order.
    QFile session(restoring);
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    EXPECT_NE(session.readAll().trimmed().toLongLong(), qint64(::getsid(0)));
    QElapsedTimer stop;
    stop.start();
    controller.abortDemoWithProgressSheet(false);
    EXPECT_GE(stop.elapsed(), 500);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(controller.corvanDemoDirectory().isNull());
    QTest::qWait(1500);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(called);
}

} // namespace
