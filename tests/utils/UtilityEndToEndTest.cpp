// The utility as an administrator runs it: the real program, as root, on a
// real PostgreSQL cluster, inside a temporary installation folder and a
// temporary system root, on a free port, with a service account of its own.

#include "services/MessageHandler.h"
#include "services/StatusReports.h"
#include "support/PropertyList.h"
#include "support/QDError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <libpq-fe.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct UtilityRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A port nobody listens on, on any address (the server listens on all).
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool accountExists(const QString &name)
{
    return ::getpwnam(name.toLocal8Bit().constData()) != nullptr;
}

bool groupExists(const QString &name)
{
    return ::getgrnam(name.toLocal8Bit().constData()) != nullptr;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Runs a program with /etc, /usr, /var and /opt read-only, in a mount
// namespace of its own; exit status 97 when that could not be set up.
const char readOnlyScript[] = "for d in /etc /usr /var /opt; do"
                              "  [ -d \"$d\" ] || continue;"
                              "  mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" || exit 97;"
                              "done;"
                              "exec \"$@\"";

class UtilityEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "runs corvan_utility as root (service account, privileges); not root here";
        // Short: the server's socket path must fit in 107 bytes.
        m_folder = std::make_unique<QTemporaryDir>("/tmp/cvu-XXXXXX");
        ASSERT_TRUE(m_folder->isValid());
        // The service account must reach its installation inside.
        ASSERT_EQ(::chmod(QFile::encodeName(m_folder->path()).constData(), 0755), 0);
        // A copy of the program that every user can run (the build tree
        // may sit in a private home folder).
        m_utility = m_folder->path() + "/corvan_utility";
        ASSERT_TRUE(QFile::copy(CORVAN_UTILITY_PATH, m_utility));
        m_install = m_folder->path() + "/install";
        m_root = m_folder->path() + "/root";
        m_port = freePort();
        ASSERT_GT(m_port, 0);
        m_account = "corvan_e2e_" + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
        ASSERT_FALSE(accountExists(m_account));
    }

    void TearDown() override
    {
        if (!m_folder)
            return;
        stopServersInFolder();
        if (accountExists(m_account))
            runProgram("/usr/sbin/userdel", {m_account});
        if (groupExists(m_account))
            runProgram("/usr/sbin/groupdel", {m_account});
        m_folder.reset();
    }

    // Every server whose pid file lies in the folder (also one moved aside
    // by a failed step) is shut down before the folder goes.
    void stopServersInFolder()
    {
        QDirIterator it(m_folder->path(), {"postmaster.pid"}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const pid_t pid = readFile(it.next()).split('\n').value(0).toInt();
            if (pid <= 0 || ::kill(pid, SIGQUIT) != 0)
                continue;
            for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ::kill(pid, SIGKILL);
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : environment.keys()) {
            if (name.startsWith("CORVAN_"))
                environment.remove(name);
        }
        environment.insert("CORVAN_LIBRARY_PATH", m_install);
        environment.insert("CORVAN_TEST_PORT", QString::number(m_port));
        environment.insert("CORVAN_TEST_SERVICE_ACCOUNT", m_account);
        environment.insert("CORVAN_TEST_SYSTEM_ROOT", m_root);
        return environment;
    }

    UtilityRun utility(const QStringList &arguments, const QProcessEnvironment &environment,
                       const QString &asUser = QString())
    {
        QStringList command = QStringList {m_utility} + arguments;
        if (!asUser.isEmpty())
            command = QStringList {"/usr/sbin/runuser", "-m", "-u", asUser, "--"} + command;
        if (m_readOnly)
            command = QStringList {"/usr/bin/unshare", "--mount", "--propagation", "private",
                                   "/bin/sh",          "-c",      readOnlyScript,  "sh"}
                      + command;
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_folder->path());
        process.start(command.first(), command.mid(1));
        UtilityRun run;
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }
    UtilityRun utility(const QStringList &arguments) { return utility(arguments, environment()); }

    // A blocking libpq connection; null with the reason in *message.
    PGconn *connect(const QByteArray &parameters, QByteArray *message = nullptr)
    {
        PGconn *connection = PQconnectdb(parameters.constData());
        if (PQstatus(connection) != CONNECTION_OK) {
            if (message)
                *message = PQerrorMessage(connection);
            PQfinish(connection);
            return nullptr;
        }
        return connection;
    }
    QByteArray socketParameters(const char *database = "corvan") const
    {
        return "host=" + (m_install + "/run").toUtf8() + " port=" + QByteArray::number(m_port)
               + " dbname=" + database + " user=corvan connect_timeout=10";
    }
    QByteArray tcpParameters(const QByteArray &user, const QByteArray &sslmode,
                             const QByteArray &password) const
    {
        return "host=127.0.0.1 port=" + QByteArray::number(m_port) + " dbname=corvan user=" + user
               + " sslmode=" + sslmode + (password.isEmpty() ? QByteArray() : " password=" + password)
               + " connect_timeout=10";
    }
    QByteArray scalar(PGconn *connection, const char *sql)
    {
        PGresult *result = PQexec(connection, sql);
        QByteArray value;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            value = PQgetvalue(result, 0, 0);
        else if (PQresultStatus(result) != PGRES_COMMAND_OK)
            ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
        PQclear(result);
        return value;
    }

    bool serverRunning()
    {
        const pid_t pid = readFile(m_install + "/data/postmaster.pid").split('\n').value(0).toInt();
        return pid > 0 && ::kill(pid, 0) == 0;
    }

    void checkServerAndCluster();
    void runLifecycle();

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_utility;
    QString m_install;
    QString m_root;
    QString m_account;
    int m_port = 0;
    bool m_readOnly = false;
};

void UtilityEndToEnd::checkServerAndCluster()
{
    // The practice schema, installed by the framework's installer.
    PGconn *connection = connect(socketParameters());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(scalar(connection, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "89");
    EXPECT_FALSE(scalar(connection, "SELECT server_version FROM practice_data").isEmpty());
    EXPECT_EQ(scalar(connection, "SELECT current_user"), "corvan");
    EXPECT_EQ(scalar(connection, "SHOW ssl"), "on");
    // The blob files' functions, from the installation's own library.
    EXPECT_EQ(scalar(connection, "SHOW dynamic_library_path"), "$libdir:" + m_install.toUtf8() + "/lib");
    EXPECT_EQ(scalar(connection, "SELECT unlink_orphaned_fslos()"), "0");
    scalar(connection, "CREATE ROLE e2e_staff LOGIN PASSWORD 'staff secret'");
    PQfinish(connection);

    // The cluster's own key, for the service account's eyes only.
    const QString key = m_install + "/data/server.key";
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, ::getpwnam(m_account.toLocal8Bit().constData())->pw_uid);
    const QByteArray certificateText = readFile(m_install + "/data/server.crt");
    BIO *bio = BIO_new_mem_buf(certificateText.constData(), int(certificateText.size()));
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(EVP_PKEY_get_bits(X509_get0_pubkey(certificate)), 2048);
    X509_free(certificate);

    // Over TCP: a password always, and TLS for everyone.
    QByteArray message;
    EXPECT_EQ(connect(tcpParameters("corvan", "require", ""), &message), nullptr);
    EXPECT_TRUE(message.contains("password")) << message.constData();
    EXPECT_EQ(connect(tcpParameters("e2e_staff", "disable", "'staff secret'"), &message), nullptr);
    EXPECT_TRUE(message.contains("no encryption")) << message.constData();
    EXPECT_EQ(connect(tcpParameters("e2e_staff", "require", "wrong"), &message), nullptr);
    EXPECT_TRUE(message.contains("password authentication failed")) << message.constData();
    connection = connect(tcpParameters("e2e_staff", "require", "'staff secret'"), &message);
    ASSERT_NE(connection, nullptr) << message.constData();
    EXPECT_EQ(scalar(connection, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "t");
    PQfinish(connection);

    // Over the socket, corvan is root's and the service account's alone.
    const UtilityRun other = utility({"info"}, environment(), "nobody");
    EXPECT_EQ(other.exitCode, 0) << other.err.constData();
    EXPECT_EQ(other.out, "{\n    serverIsRunning = 1;\n}\n");
}

void UtilityEndToEnd::runLifecycle()
{
    UtilityRun run = utility({"version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "6.5.0\n");

    // start: account, installation, cluster, schema, server.
    run = utility({"start"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              " * Initializing new cluster...\n"
              " * CREATED the corvan systemd unit file\n"
              "WARNING: systemd is not running: the server will not start by itself at system start\n"
              " * Creating empty database...\n"
              " * Installing the practice schema...\n");
    EXPECT_TRUE(serverRunning());
    EXPECT_TRUE(accountExists(m_account));
    EXPECT_TRUE(QFileInfo(m_install + "/utils/corvan_utility").isExecutable());
    EXPECT_EQ(QFileInfo(m_install + "/bin/pg_ctl").symLinkTarget(), "/usr/lib/postgresql/15/bin/pg_ctl");
    const QByteArray unit = readFile(m_root + "/etc/systemd/system/corvan-database.service");
    EXPECT_TRUE(unit.contains("ExecStart=\"" + m_install.toUtf8() + "/utils/corvan_utility\" start\n"))
        << unit.constData();
    checkServerAndCluster();
    if (HasFatalFailure())
        return;

    // A second start finds the server running and changes nothing.
    run = utility({"START"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, " * The server is already running\n");

    // info
    run = utility({"info"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\n    serverIsRunning = 1;\n}\n");
    run = utility({"info", "--server-version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.out.trimmed().isEmpty());
    const QByteArray serverVersion = run.out.trimmed();
    run = utility({"info", "--protocol-version"});
    EXPECT_EQ(run.out, "1\n");
    run = utility({"info", "--plist", "--server-version", "--protocol-version", "--autobackup"});
    EXPECT_EQ(run.exitCode, 0);
    const QVariantMap info = PropertyList::parse(run.out).toMap();
    EXPECT_EQ(info, (QVariantMap {{"serverIsRunning", true},
                                  {"autobackupEnabled", false},
                                  {"serverVersion", QString::fromUtf8(serverVersion)},
                                  {"protocolVersion", qint64(1)}}));

    // set, with a value full of blanks and quotes.
    const QString address = "O'Brien \"Dr\" <a b@c.d>; $(reboot)";
    run = utility({"set", "--notify-email", address});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QString preferences = m_root + "/etc/corvan/com.corvan.corvan_server.plist";
    EXPECT_EQ(PropertyList::parse(readFile(preferences)).toMap(),
              (QVariantMap {{"BackupNotificationEmailAddress", address}}));
    run = utility({"set", "--notify-email="});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PropertyList::parse(readFile(preferences)).toMap(), QVariantMap());

    // autobackup: the cron file of its own.
    const QString crontab = m_root + "/etc/cron.d/corvan";
    run = utility({"autobackup", "--enable", "--hour", "23", "--minute", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray line = "5\t23\t*\t*\t*\troot\t" + m_install.toUtf8()
                            + "/utils/corvan_utility backup --type auto --overwrite --url \"file://"
                            + m_root.toUtf8() + "/var/lib/corvan/Backups/Corvan\\%20Backup.app\"\n";
    EXPECT_EQ(readFile(crontab), line);
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(crontab).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_uid, 0u);
    run = utility({"autobackup", "--enable", "--hour", "2 * * * * root /bin/sh -c reboot", "--minute", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("ERROR: Invalid hour")) << run.err.constData();
    run = utility({"autobackup", "--enable", "--hour", "4"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(crontab), line);
    run = utility({"info", "--autobackup"});
    EXPECT_EQ(run.out, "{\n    autobackupEnabled = 1;\n    autobackupHour = 23;\n    autobackupMinute = 5;\n"
                       "    autobackupURLString = \"file://"
                           + m_root.toUtf8()
                           + "/var/lib/corvan/Backups/Corvan%20Backup.app\";\n"
                             "    serverIsRunning = 1;\n}\n");

    // stop, and stop again.
    run = utility({"stop"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_FALSE(serverRunning());
    run = utility({"stop"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, " * The server is not running\n");
    run = utility({"info", "--server-version"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    run = utility({"info", "--plist", "--server-version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PropertyList::parse(run.out).toMap(), (QVariantMap {{"serverIsRunning", false}}));

    // restart brings it back; restart of a running server too.
    run = utility({"restart"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(serverRunning());
    run = utility({"restart", "--debug"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains(" * main: success = 1\n")) << run.err.constData();
    EXPECT_TRUE(serverRunning());
    run = utility({"info"});
    EXPECT_EQ(run.out, "{\n    serverIsRunning = 1;\n}\n");

    // The property-list form of the status reports.
    run = utility({"restore", "--message", "--path", "/no such/package's.app"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    QByteArray frames = run.out;
    QDError error;
    const std::optional<StatusReport> report =
        StatusReport::fromPropertyList(MessageHandler::dequeueNextPropertyListFromInputData(frames, &error));
    ASSERT_TRUE(report) << error.toString().toStdString();
    EXPECT_EQ(report->statusClass, StatusClassError);
    EXPECT_EQ(report->statusCode, 0);
    EXPECT_EQ(report->statusMessage,
              "The restore command is not available in this version of corvan_utility");
    EXPECT_TRUE(frames.isEmpty());

    // uninstall: server stopped, installation and unit gone, account gone.
    run = utility({"uninstall"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.startsWith(" * Uninstalling the current Corvan server...\n * Stopping the server...\n"
                                   " * Moving current files to temporary directory: "
                                   + m_folder->path().toUtf8() + "/corvan-uninstall."))
        << run.err.constData();
    EXPECT_TRUE(run.err.endsWith(" * Deleting the " + m_account.toUtf8() + " user\n * Deleting the "
                                 + m_account.toUtf8() + " group\n * Deleting files\n"))
        << run.err.constData();
    EXPECT_FALSE(QFileInfo::exists(m_install));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/etc/systemd/system/corvan-database.service"));
    EXPECT_EQ(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"corvan_utility", "root"}));
    if (!m_readOnly) {
        EXPECT_FALSE(accountExists(m_account));
        EXPECT_FALSE(groupExists(m_account));
    }
}

} // namespace

TEST_F(UtilityEndToEnd, lifecycleFromStartToUninstall)
{
    runLifecycle();
}

TEST_F(UtilityEndToEnd, lifecycleWritesNothingOutsideItsFolders)
{
    // /etc, /usr, /var and /opt read-only for every run of the utility (and
    // for the server it starts). The account exists already: creating one
    // writes /etc, which a real installation does once.
    const int probe = runProgram("/usr/bin/unshare",
                                 {"--mount", "--propagation", "private", "/bin/sh", "-c", readOnlyScript,
                                  "sh", "/bin/sh", "-c", "! touch /etc/.corvan-read-only-probe 2>/dev/null"});
    if (probe != 0)
        GTEST_SKIP() << "no read-only mount namespace here (unshare and mount --bind as root; status "
                     << probe << ")";
    ASSERT_EQ(runProgram("/usr/sbin/groupadd", {"--system", m_account}), 0);
    ASSERT_EQ(
        runProgram("/usr/sbin/useradd", {"--system", "--gid", m_account, "--no-create-home", "--home-dir",
                                         "/nonexistent", "--shell", "/usr/sbin/nologin", m_account}),
        0);
    m_readOnly = true;
    runLifecycle();
}

TEST_F(UtilityEndToEnd, badInputIsRefusedAndDamagesNothing)
{
    struct Case
    {
        QStringList arguments;
        QByteArray error; // the start of standard error
    };
    const Case cases[] = {
        {{}, "ERROR: No command specified\n"},
        {{"frobnicate", "--path", "x"}, "ERROR: Unknown command: frobnicate\n"},
        {{"start --debug"}, "ERROR: Unknown command: start --debug\n"},
        {{"start", "--after-delay"}, "start: option '--after-delay' requires an argument"},
        {{"stop", "-x"}, "stop: invalid option -- 'x'"},
        {{"stop", "--bogus"}, "stop: unrecognized option '--bogus'"},
        {{"info", "--plist=yes"}, "info: option '--plist' doesn't allow an argument"},
        {{"backup", "--path", "/tmp/x y.app"}, "ERROR: Could not connect to the database\n"},
    };
    for (const Case &c : cases) {
        const UtilityRun run = utility(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(c.error))
            << c.arguments.join(' ').toStdString() << ": " << run.err.constData();
        EXPECT_EQ(run.out, "");
    }
    // Nothing was set up by any of them.
    EXPECT_FALSE(QFileInfo::exists(m_install));
    EXPECT_FALSE(QFileInfo::exists(m_root));
    EXPECT_FALSE(accountExists(m_account));

    // Root's commands refuse other users; version and info do not.
    UtilityRun run = utility({"start"}, environment(), "nobody");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: This command must be run as root\n");
    run = utility({"version"}, environment(), "nobody");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "6.5.0\n");
    run = utility({"info"}, environment(), "nobody");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\n    serverIsRunning = 0;\n}\n");

    // Test switches never act without CORVAN_LIBRARY_PATH; a test account
    // is never one of the machine's.
    QProcessEnvironment alone = environment();
    alone.remove("CORVAN_LIBRARY_PATH");
    run = utility({"start"}, alone);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("ERROR: CORVAN_TEST_")) << run.err.constData();
    QProcessEnvironment machineAccount = environment();
    machineAccount.insert("CORVAN_TEST_SERVICE_ACCOUNT", "root");
    run = utility({"uninstall"}, machineAccount);
    EXPECT_EQ(run.exitCode, 1);
    QProcessEnvironment quoted = environment();
    quoted.insert("CORVAN_LIBRARY_PATH", m_folder->path() + "/it's");
    run = utility({"start"}, quoted);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("ERROR: The installation folder may not contain")) << run.err.constData();

    // A folder that is not an installation is neither filled nor deleted.
    ASSERT_TRUE(QDir().mkpath(m_install));
    QFile keep(m_install + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    for (const char *command : {"start", "uninstall"}) {
        run = utility({command});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(
            run.err.contains("ERROR: " + m_install.toUtf8() + " is not a Corvan server installation\n"))
            << command << ": " << run.err.constData();
    }
    EXPECT_EQ(QDir(m_install).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"keep.txt"}));
    EXPECT_EQ(readFile(m_install + "/keep.txt"), "mine");
    EXPECT_FALSE(accountExists(m_account));
}
