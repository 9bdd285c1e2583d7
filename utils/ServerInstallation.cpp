/*
 * Builds the installation folder and the database cluster in it, and takes a half-made cluster
 * away again. The order is service account, SetUpInstallation, InitializeCluster, start of the
 * server, then CreatePracticeDatabase, since each step relies on the ones before.
 * SetUpInstallation is repeated whenever a stopped server is started, so it keeps the folders,
 * links and utility it finds and replaces only a server library that differs. An empty account
 * means that no owner is changed, as in demonstration mode.
 */
#include "ServerInstallation.h"

#include "ServerControl.h"
#include "ServerFiles.h"
#include "ServerSessions.h"
#include "UtilityEnvironment.h"

#include "database/QDSession.h"
#include "schema/CorvanSchema.h"
#include "services/StatusReports.h"
#include "support/QDError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool linkServerPrograms(const QString &bin)
{
    const QDir programs {QString::fromLatin1(ServerProgramsPath)};
    const QStringList names = programs.entryList(QDir::Files | QDir::Executable);
    // No programs means there is no server to run from this path, so the setup fails instead of
    // leaving bin empty.
    if (names.isEmpty())
        return false;
    for (const QString &name : names) {
        const QString link = QDir(bin).filePath(name);
        // A link that leads nowhere counts as present too, and is kept.
        if (PathExists(link))
            continue;
        if (::symlink(QFile::encodeName(programs.filePath(name)).constData(),
                      QFile::encodeName(link).constData())
            != 0)
            return false;
    }
    return true;
}

bool installUtility()
{
    const QString installed = InstalledUtilityPath();
    // A utility already in place is kept whatever its contents, and without a known program path
    // there is nothing to copy; neither is a failure.
    if (PathExists(installed) || ProgramPath().isEmpty())
        return true;
    // The copy is made under another name and renamed when complete. An interrupted copy under the
    // final name would be taken for an installed utility at the next start.
    const QString partial = installed + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover from an interrupted run has to go first.
    QFile::remove(partial);
    if (!QFile::copy(ProgramPath(), partial))
        return false;
    if (::chmod(QFile::encodeName(partial).constData(), 0755) != 0
        || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(installed).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// The server's blob-file functions, carried inside the utility; a library
// that differs from the carried one (an older utility's) is replaced.
bool installServerLibrary(const QString &lib)
{
    QFile carried(QStringLiteral(":/server/corvan_fslo.so"));
    if (!carried.open(QIODevice::ReadOnly))
        return false;
    const QByteArray library = carried.readAll();
    const QString installed = QDir(lib).filePath(QStringLiteral("corvan_fslo.so"));
    QFile existing(installed);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == library)
        return true;
    // The new library comes in by rename, so a server process that has the old one loaded keeps
    // its intact file.
    return WriteFileAtomically(installed, library, 0755);
}

QString CurrentUserName()
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    // The name lies in the local buffer, so it is converted to a QString before the buffer goes.
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

bool IsServerInstallation(const QString &path)
{
    const QDir folder(path);
    // Either mark is enough: the utility that SetUpInstallation puts there, or the PG_VERSION file
    // that initdb writes.
    return QFileInfo(folder.filePath(QStringLiteral("utils/corvan_utility"))).isFile()
           || QFileInfo(folder.filePath(QStringLiteral("data/PG_VERSION"))).isFile();
}

bool CheckInstallationFolder()
{
    const QString path = InstallationPath();
    const QFileInfo info(path);
    // Nothing at the path is fine, because SetUpInstallation creates it.
    if (!info.exists())
        return true;
    // Keeps the setup out of a folder that belongs to something else. Hidden entries count, so a
    // folder holding only ".profile" is not empty, and a symbolic link is refused even when it
    // leads to an installation.
    if (info.isDir() && !info.isSymLink()
        && (IsServerInstallation(path)
            || QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        return true;
    ReportStatus(nullptr, StatusClassError, 0, "%s is not a Corvan server installation",
                 qUtf8Printable(path));
    return false;
}

std::optional<ServiceAccountIDs> SetUpServiceAccount(MessageHandler *handler)
{
    const QString name = CurrentServiceAccountName();
    // The group comes first because creating the user needs its ID.
    const qint64 group = CreateDirectoryServiceGroup(name, QLatin1String(ServiceAccountRealName));
    if (group < 0) {
        ReportStatus(handler, StatusClassError, 0, "Could not create %s group", qUtf8Printable(name));
        return std::nullopt;
    }
    std::optional<ServiceAccountIDs> account;
    // The lookup runs only when the user could be created. If either fails, account is still
    // empty, and that is what the caller gets.
    if (CreateDirectoryServiceUser(name, QLatin1String(ServiceAccountRealName), group) < 0
        || !(account = LookUpServiceAccount(name)))
        ReportStatus(handler, StatusClassError, 0, "Could not create %s user", qUtf8Printable(name));
    return account;
}

bool SetUpInstallation(const std::optional<ServiceAccountIDs> &account, MessageHandler *handler)
{
    const QString installation = InstallationPath();
    const QString bin = InstallationPath(QStringLiteral("bin"));
    const QString lib = InstallationPath(QStringLiteral("lib"));
    const QString utils = InstallationPath(QStringLiteral("utils"));
    const QString run = SocketDirectoryPath();
    // The && chain fixes the order: each folder exists before something is put into it, and the
    // first failure skips the rest.
    bool ok = MakeDirectoryPath(installation, 0755) && MakeDirectoryPath(bin, 0755) && linkServerPrograms(bin)
              && MakeDirectoryPath(lib, 0755) && installServerLibrary(lib) && MakeDirectoryPath(utils, 0755)
              && installUtility() && MakeDirectoryPath(run, 0755);
    // The server creates its socket in this folder while running as the service account, so that
    // account must own it. The other folders are not handed over.
    if (ok && account)
        ok = ::chown(QFile::encodeName(run).constData(), account->user, account->group) == 0;
    if (!ok)
        ReportStatus(handler, StatusClassError, 0, "Could not set up the server installation in %s",
                     qUtf8Printable(installation));
    return ok;
}

ClusterSettings CurrentClusterSettings()
{
    ClusterSettings settings;
    settings.port = CurrentServerPort();
    settings.socketDirectory = SocketDirectoryPath();
    settings.libraryDirectory = InstallationPath(QStringLiteral("lib"));
    // root runs the utility and the server's tools; the server runs as the
    // service account, or as the calling user in demonstration mode.
    settings.databaseOwnerUsers = {QStringLiteral("root")};
    if (IsDemo())
        settings.databaseOwnerUsers.append(CurrentUserName());
    else
        settings.databaseOwnerUsers.append(CurrentServiceAccountName());
    return settings;
}

bool InitializeCluster(const std::optional<ServiceAccountIDs> &account, MessageHandler *handler)
{
    const QString data = InstallationDataPath();
    ReportStatus(handler, StatusClassInformation, 0, "Initializing new cluster...");
    // The folder is made and handed over before initdb runs, because the service account could not
    // create it in an installation folder with mode 0755 that belongs to root. initdb accepts an
    // existing folder if it is empty.
    if (!MakeDirectoryPath(data, 0700)
        || (account && ::chown(QFile::encodeName(data).constData(), account->user, account->group) != 0)) {
        ReportStatus(handler, StatusClassError, 0, "Could not create data directory");
        // Each failure in this function removes the folder, since its mere presence would make the
        // next StartServer skip the initialization.
        RemovePathRecursively(data);
        return false;
    }
    // With these rules, connections over the socket are matched by system user name, and those
    // over TCP need a password.
    if (!RunServerTool(QStringLiteral("initdb"),
                       {QStringLiteral("--encoding=UTF8"),
                        QStringLiteral("--username=") + QLatin1String(DatabaseRoleName),
                        QStringLiteral("--auth-local=peer"), QStringLiteral("--auth-host=scram-sha-256"),
                        data})) {
        ReportStatus(handler, StatusClassError, 0, "Could not run initdb");
        RemovePathRecursively(data);
        return false;
    }
    QDError error;
    if (!WriteClusterConfiguration(data, CurrentClusterSettings(), &error)) {
        ReportStatus(handler, StatusClassError, 0, "Could not write the server configuration: %s",
                     qUtf8Printable(error.description()));
        RemovePathRecursively(data);
        return false;
    }
    // The configuration was written by the calling user, not the service account, so the files
    // change hands before the server first reads them.
    FixDataDirectoryOwnership(data);
    return true;
}

bool CreateEmptyPracticeDatabase(MessageHandler *handler)
{
    ReportStatus(handler, StatusClassInformation, 0, "Creating empty database...");
    // CREATE DATABASE has to be sent from a session on another database, as corvan does not exist
    // yet.
    if (!OpenUtilitySession()) {
        ReportStatus(handler, StatusClassError, 0, "Could not connect to the utility database");
        return false;
    }
    // template0 is named because PostgreSQL lets a copy of it have another encoding than template1
    // has.
    if (!UtilityCommand(
            QStringLiteral("CREATE DATABASE corvan OWNER corvan TEMPLATE template0 ENCODING 'UTF8'"))) {
        ReportStatus(handler, StatusClassError, 0, "Could not create corvan database");
        CloseUtilitySession();
        return false;
    }
    CloseUtilitySession();
    // On success this session stays open for the caller, who has to close it.
    if (!OpenMainSession()) {
        ReportStatus(handler, StatusClassError, 0, "Could not connect to the corvan database");
        return false;
    }
    return true;
}

bool CreatePracticeDatabase()
{
    if (!CreateEmptyPracticeDatabase(nullptr))
        return false;
    ReportStatus(nullptr, StatusClassInformation, 0, "Installing the practice schema...");
    QDError error;
    const bool installed = CorvanSchema::install(MainSession()->connection(), &error);
    // Closed before the result is looked at, so that success and failure both leave no session
    // open. The reason for a failure is kept in error.
    CloseMainSession();
    if (!installed) {
        ReportStatus(nullptr, StatusClassError, 0, "Could not install the practice schema: %s",
                     qUtf8Printable(error.description()));
        return false;
    }
    return true;
}

void UpgradePracticeDatabase(MessageHandler *handler)
{
    // Without a session the upgrade is skipped silently, and the server keeps running with the
    // schema it has.
    if (!OpenMainSession())
        return;
    QDError error;
    if (!CorvanSchema::upgrade(MainSession()->connection(), &error))
        ReportStatus(handler, StatusClassWarning, 0, "Could not bring the practice schema up to date: %s",
                     qUtf8Printable(error.description()));
    CloseMainSession();
}

void AbandonNewCluster()
{
    // StopServer also returns true when no server is running, so a failed start and a failed
    // database creation both end with the folder deleted.
    const QString data = InstallationDataPath();
    ReportStatus(nullptr, StatusClassInformation, 0, "Removing the incomplete cluster in %s",
                 qUtf8Printable(data));
    // A server that would not stop keeps its data.
    if (StopServer())
        RemovePathRecursively(data);
}

void FixDataDirectoryOwnership(const QString &path)
{
    if (!IsDemo()) {
        // When the account cannot be found the owner stays as it is, but the permissions below are
        // still set.
        if (const auto account = LookUpServiceAccount(CurrentServiceAccountName()))
            ChangeOwnerRecursively(path, account->user, account->group);
    }
    // The result is access for the owner alone: a folder with 0755 becomes 0700, and a file with
    // 0640 becomes 0600.
    ChangePermissionsRecursively(path, S_IRWXG | S_IRWXO, true);
}
