// The sample-data mode on real programs: a demonstration package of a tiny
// sample practice, made by corvan_sample_practice and the server utility,
// restored by the controller into a private folder, its server started, the
// login given a password of its own, the appointments moved to today, and
// everything stopped and removed at the end.

#include "Screenshots.h"

#include "access/CorvanAppointmentResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "shell/DemoAppointments.h"
#include "shell/DemoController.h"
#include "ui/MainWindowViewController.h"
#include "ui/ProgressPanelController.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QSaveFile>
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

TEST_F(DemoControllerTest, samplePracticeRunsPrivatelyMovesAppointmentsToTodayAndIsRemovedAtTheEnd)
{
    // The package of a tiny sample practice, as scripts/run makes the full one.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    if (::geteuid() == 0)
        ::chmod(QFile::encodeName(work.path()).constData(), 0755);
    const QString packagePath = QDir(work.path()).filePath(QStringLiteral("DemoDB.xqz"));
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral(CORVAN_SAMPLE_PACKAGE_SCRIPT),
               {QStringLiteral(CORVAN_BUILD_ROOT), packagePath, QStringLiteral("--patients"),
                QStringLiteral("6"), QStringLiteral("--days"), QStringLiteral("5"),
                QStringLiteral("--documents"), QStringLiteral("1")});
    ASSERT_TRUE(make.waitForFinished(90000));
    ASSERT_EQ(make.exitCode(), 0);

    DemoController::setDemoDBPath(packagePath);
    DemoController::setServerPort(freeLoopbackPort());
    DemoController &controller = DemoController::sharedInstance();
    ASSERT_TRUE(controller.isDemo());

    // The start, with its status sheet on a main window.
    MainWindowViewController content;
    QMainWindow mainWindow;
    mainWindow.setCentralWidget(content.view());
    mainWindow.resize(900, 600);
    mainWindow.show();
    std::optional<bool> started;
    controller.startDemoWithProgressSheet(true, [&started](bool outcome) { started = outcome; });
    EXPECT_TRUE(controller.isProcessing());
    EXPECT_EQ(controller.panelTitle(), QStringLiteral("Installing Demo..."));
    if (QWidget *sheet = mainWindow.findChild<QWidget *>(QStringLiteral("DemoController"))) {
        QTest::qWait(200);
        Screenshots::save(sheet, QStringLiteral("DemoController_installing"));
    }
    (void)QTest::qWaitFor([&started] { return started.has_value(); }, 90000);
    ASSERT_EQ(started, std::optional<bool>(true));
    EXPECT_FALSE(controller.isProcessing());
    const QString folder = controller.corvanDemoDirectory();

    // A private folder of a unique name, which holds the server's socket.
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, serverAccountUid());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("CorvanDemo-")));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(controller.corvanDemoLibraryDirectory())
            .filePath(QStringLiteral("run/.s.PGSQL.%1").arg(DemoController::serverPort()))));

    // The package's password no longer opens the login; the one made at
    // start does.
    const QString password = controller.sessionPassword();
    EXPECT_GE(password.size(), 24);
    EXPECT_FALSE(canLogIn(DemoController::serverPort(), QStringLiteral("tesmir")));
    EXPECT_TRUE(canLogIn(DemoController::serverPort(), password));

    CorvanQueries queries;
    queries.startConnectionToHost(DemoController::serverAddress(), QStringLiteral("corvan"),
                                  QLatin1String(DemoController::SampleUserName), password, 0);
    (void)QTest::qWaitFor([&] { return queries.connectionStatus() != QDQueryManager::Connecting; }, 15000);
    ASSERT_EQ(queries.connectionStatus(), QDQueryManager::Connected);
    const auto appointmentDates = [&queries] {
        QList<QDate> dates;
        for (const auto &row : queries.typedAllAppointmentRows().execute().value_or(
                 QList<std::shared_ptr<const CorvanAppointmentResult>>()))
            dates.append(row->appointment().value_or(CorvanAppointment()).date.value_or(QDate()));
        return dates;
    };
    const QList<QDate> before = appointmentDates();
    ASSERT_FALSE(before.isEmpty());
    const QDate today = QDate::currentDate();
    ASSERT_LT(before.count(today), before.size()) << "the sample spans several days";

    // Another server's appointments are never moved, even in this mode.
    EXPECT_EQ(MoveDemoAppointmentsToDay(queries, QStringLiteral("127.0.0.1:5434"), today), -1);
    EXPECT_EQ(appointmentDates(), before);

    EXPECT_EQ(MoveDemoAppointmentsToDay(queries, DemoController::serverAddress(), today), before.size());
    const QList<QDate> after = appointmentDates();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.count(today), after.size());
    queries.reset();

    // Quitting stops the server and removes the folder.
    controller.abortDemoWithProgressSheet(false);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(controller.corvanDemoDirectory().isNull());
    EXPECT_TRUE(controller.sessionPassword().isEmpty());
    EXPECT_FALSE(canLogIn(DemoController::serverPort(), password));
}

} // namespace
