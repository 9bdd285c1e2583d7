#pragma once

// The utility as an administrator runs it: the real program, as root, on a
// real PostgreSQL cluster, inside a temporary installation folder and a
// temporary system root, on a free port, with a service account of its own.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <grp.h>
#include <memory>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

struct UtilityRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A port nobody listens on, on any address (the server listens on all).
inline int freePort()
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

inline bool accountExists(const QString &name)
{
    return ::getpwnam(name.toLocal8Bit().constData()) != nullptr;
}

inline bool groupExists(const QString &name)
{
    return ::getgrnam(name.toLocal8Bit().constData()) != nullptr;
}

inline int runProgram(const QString &program, const QStringList &arguments)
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
inline const char readOnlyScript[] =
    "for d in /etc /usr /var /opt; do"
    "  [ -d \"$d\" ] || continue;"
    "  mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" || exit 97;"
    "done;"
    "exec \"$@\"";

class UtilityFixture : public ::testing::Test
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

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_utility;
    QString m_install;
    QString m_root;
    QString m_account;
    int m_port = 0;
    bool m_readOnly = false;
};

// The proxy settings a backup's notification request would follow; the
// tests remove them from the utility's environment.
inline const char *const proxyVariables[] = {"http_proxy", "https_proxy", "all_proxy",
                                             "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"};

// The utility writing backup packages: m_package in the test's folder, and
// the backup notifications sent to a closed port of this machine through the
// services settings in m_config (the XDG_CONFIG_HOME of the utility).
class BackupFixture : public UtilityFixture
{
protected:
    void SetUp() override
    {
        UtilityFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_config = m_folder->path() + "/config";
        ASSERT_TRUE(QDir().mkpath(m_config + "/Corvan"));
        QFile settings(m_config + "/Corvan/Services.conf");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nServicesEndpoint=http://127.0.0.1:9/services/dispatch.cgi\n");
        settings.close();
        m_package = m_folder->path() + "/Corvan Backup.app";
    }

    QString m_config;
    QString m_package;
};
