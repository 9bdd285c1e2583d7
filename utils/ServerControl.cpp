/*
 * Starts and stops the installation's server through pg_ctl, and prepares what it needs
 * beforehand. StartServer first asks whether a server answers, then sets up what is missing,
 * clears a stale pid file and hands over to startServerOfCluster, which launches the server and
 * creates or upgrades the practice database. Demonstration mode takes a shorter path without
 * service account, systemd unit or announcement. The server's programs are run through
 * RunServerTool, which picks the user they run as.
 */
#include "ServerControl.h"
#include "ServerAnnouncement.h"

#include "ServerFiles.h"
#include "ServerInstallation.h"
#include "ServerSessions.h"
#include "ServerUnit.h"
#include "ServiceAccount.h"
#include "UtilityEnvironment.h"

#include "platform/BackupExclusion.h"
#include "services/StatusReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char runUser[] = "/usr/sbin/runuser";

QString pidFilePath(const QString &data)
{
    return QDir(data).filePath(QStringLiteral("postmaster.pid"));
}

// The demonstration server's own settings, which win over its
// configuration file.
QString demonstrationServerOptions()
{
    // pg_ctl takes all of this as the single argument after -o, hence the joining with spaces.
    // With port 5433 it begins "-p 5433 -c port=5433".
    const QString port = QString::number(CurrentServerPort());
    return QStringList {QStringLiteral("-p ") + port, QStringLiteral("-c port=") + port,
                        QStringLiteral("-c max_connections=20"), QStringLiteral("-c shared_buffers=300"),
                        QStringLiteral("-c listen_addresses=127.0.0.1")}
        .join(QLatin1Char(' '));
}

// Starts the server (pg_ctl waits until it accepts connections); a new
// cluster then gets its practice database, or is given up.
bool startServerOfCluster(const QStringList &moreArguments, bool newCluster, MessageHandler *handler)
{
    if (!RunServerTool(QStringLiteral("pg_ctl"), QStringList {QStringLiteral("start"), QStringLiteral("-D"),
                                                              InstallationDataPath(), QStringLiteral("-w")}
                                                     + moreArguments)) {
        ReportStatus(handler, StatusClassError, 0, "Could not start server");
        // StartServer tells a new cluster only by the missing data folder, so a half-made one left
        // behind would pass for an existing cluster at the next start.
        if (newCluster)
            AbandonNewCluster();
        return false;
    }
    if (newCluster && !CreatePracticeDatabase()) {
        AbandonNewCluster();
        return false;
    }
    // An existing cluster may hold an older schema. A failed upgrade is only reported, and the
    // server stays up.
    if (!newCluster)
        UpgradePracticeDatabase(handler);
    // Uploads that ended with the server's last run left files that no row
    // will ever finish: they go as soon as the server is back.
    if (OpenMainSession() && FunctionExists(QStringLiteral("unlink_orphaned_fslos")))
        CorvanCommand(QStringLiteral("SELECT unlink_orphaned_fslos()"));
    CloseMainSession();
    return true;
}

} // namespace

ProcessEnvironment ToolEnvironment()
{
    // A PGHOST that is a folder path makes libpq connect through the Unix socket in it instead of
    // over TCP.
    return {
        {QStringLiteral("PGUSER"), QLatin1String(DatabaseRoleName)},
        {QStringLiteral("PGDATABASE"), QLatin1String(PracticeDatabaseName)},
        {QStringLiteral("PGPORT"), QString::number(CurrentServerPort())},
        {QStringLiteral("PGHOST"), SocketDirectoryPath()},
    };
}

bool RunServerTool(const QString &program, const QStringList &arguments, QByteArray *output,
                   const CommandFiles &files)
{
    const QString path = InstallationPath(QStringLiteral("bin/") + program);
    if (IsDemo())
        return RunCommand(path, arguments, ToolEnvironment(), QString(), true, std::nullopt, output, files);
    // runuser stands in for "sudo -E -n -u": the environment stays as given.
    return RunCommand(QLatin1String(runUser),
                      QStringList {QStringLiteral("-m"), QStringLiteral("-u"), CurrentServiceAccountName(),
                                   QStringLiteral("--"), path}
                          + arguments,
                      ToolEnvironment(), QString(), true, std::nullopt, output, files);
}

bool CheckPidFile(const QString &path, bool *running)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *running = false;
        return true;
    }
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    file.close();
    // The process ID is the first line: "4711\n/srv/data" gives 4711. Text that is no number gives
    // 0 and so counts as stale.
    const qint64 pid = text.section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
    // Zero or a negative number would probe a whole process group.
    if (pid > 0 && ::kill(pid_t(pid), 0) == 0) {
        *running = true;
        return true;
    }
    // The ID is tested first because kill was not called for an unusable one, and errno then says
    // nothing about it. EPERM, a live process that this user may not signal, falls through to
    // false and the file stays.
    if (pid <= 0 || errno == ESRCH) {
        QFile::remove(path);
        *running = false;
        return true;
    }
    return false;
}

bool DataDirectoryFormatMatches(const QByteArray &controlDataOutput)
{
    // Only a line that speaks against the folder refuses it: "Database block size: 16384" does,
    // while empty output passes.
    for (const QByteArray &line : controlDataOutput.split('\n')) {
        if (line.startsWith("WARNING"))
            return false;
        if (line.startsWith("Database block size:") && !line.contains("8192"))
            return false;
    }
    return true;
}

bool StartServer(const CommandOptions *options, MessageHandler *handler)
{
    // Either sign is enough: a server that answers but gives no main session is still running and
    // must not be started again.
    const bool answers = OpenMainSession() || ServerAnswers();
    CloseMainSession();
    if (answers) {
        ReportStatus(handler, StatusClassInformation, 0, "The server is already running");
        // Covers a server that was started without the announcement, or with an outdated one.
        if (!IsDemo())
            InstallServerAnnouncement();
        return true;
    }
    if (!CheckInstallationFolder())
        return false;
    // Has to be read before the setup below, because InitializeCluster creates this folder.
    const bool newCluster = !QFileInfo::exists(InstallationDataPath());

    if (IsDemo()) {
        if (!SetUpInstallation(std::nullopt, handler)
            || (newCluster && !InitializeCluster(std::nullopt, handler)))
            return false;
        bool running = false;
        // Called for its side effect: a pid file whose process is gone is deleted before pg_ctl
        // looks at the folder.
        CheckPidFile(pidFilePath(InstallationDataPath()), &running);
        return startServerOfCluster({QStringLiteral("-o"), demonstrationServerOptions()}, newCluster,
                                    handler);
    }

    const std::optional<ServiceAccountIDs> ids = SetUpServiceAccount(handler);
    if (!ids)
        return false;

    if (!SetUpInstallation(ids, handler) || (newCluster && !InitializeCluster(ids, handler)))
        return false;

    InstallServerUnit();
    BackupExclusion::exclude(InstallationPath());

    const QString data = InstallationDataPath();
    // Owner and permissions come before the tools below, which run as the service account and must
    // be able to read the folder. PostgreSQL also refuses to start on a data folder that is open
    // to all users.
    if (!ChangeOwnerRecursively(data, ids->user, ids->group)) {
        ReportStatus(handler, StatusClassError, 0, "Could not fix ownership of the database directory: %s",
                     qUtf8Printable(data));
        return false;
    }
    if (!ChangePermissionsRecursively(data, S_IRWXG | S_IRWXO)) {
        ReportStatus(handler, StatusClassError, 0, "Could not fix permissions of the database directory: %s",
                     qUtf8Printable(data));
        return false;
    }

    QByteArray controlData;
    if (!RunServerTool(QStringLiteral("pg_controldata"), {data}, &controlData)) {
        ReportStatus(handler, StatusClassError, 0, "Could not run pg_controldata");
        return false;
    }
    if (!DataDirectoryFormatMatches(controlData)) {
        ReportStatus(handler, StatusClassError, 0,
                     "Database directory format (%s) does not match this computer (%s)", "PowerPC", "Intel");
        return false;
    }

    bool running = false;
    CheckPidFile(pidFilePath(data), &running);

    if (options && options->contains(QStringLiteral("after-delay"))) {
        // Text that is no number gives 0, which like a negative number means no wait.
        const int delay = options->value(QStringLiteral("after-delay")).toInt();
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::seconds(delay));
    }

    if (!startServerOfCluster({}, newCluster, handler))
        return false;
    // Announced only now that pg_ctl has seen the server accept connections.
    InstallServerAnnouncement();
    return true;
}

bool StopServer(MessageHandler *handler, ShutdownMode mode)
{
    QString data = InstallationDataPath();
    if (OpenMainSession()) {
        // The running server is asked for its own folder, since it may have been started on
        // another one; the stop is then aimed at that folder. Canonical paths are compared so that
        // a symbolic link to the same folder does not count as a different one.
        const QString served = DataDirectoryFromServer();
        if (!served.isEmpty()
            && QFileInfo(served).canonicalFilePath() != QFileInfo(data).canonicalFilePath()) {
            ReportStatus(handler, StatusClassWarning, 0, "Server is using %s as the database directory",
                         qUtf8Printable(served));
            data = served;
        }
    }
    bool running = true;
    // Both tests are needed. When the probe is refused, CheckPidFile returns false and leaves
    // running as it was, and pg_ctl is then still asked to stop the server.
    if (CheckPidFile(pidFilePath(data), &running) && !running) {
        CloseMainSession();
        CloseUtilitySession();
        if (!IsDemo())
            RemoveServerAnnouncement();
        ReportStatus(handler, StatusClassInformation, 0, "The server is not running");
        return true;
    }
    // The sessions go first: a fast shutdown would end them anyway.
    CloseMainSession();
    CloseUtilitySession();
    const QString modeName =
        mode == ShutdownMode::Immediate ? QStringLiteral("immediate") : QStringLiteral("fast");
    // With -w pg_ctl returns once the server is down, so that RestartServer can start it again and
    // AbandonNewCluster can delete its data.
    if (!RunServerTool(QStringLiteral("pg_ctl"), {QStringLiteral("stop"), QStringLiteral("-D"), data,
                                                  QStringLiteral("-w"), QStringLiteral("-m"), modeName})) {
        ReportStatus(handler, StatusClassError, 0, "Could not stop server");
        return false;
    }
    // Clients stop offering a server that no longer answers (the demonstration
    // server was never announced).
    if (!IsDemo())
        RemoveServerAnnouncement();
    return true;
}

bool RestartServer()
{
    return StopServer() && StartServer(nullptr);
}
