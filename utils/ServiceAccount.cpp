/*
 * Looks up, creates and deletes the system user and group through the account database and the
 * shadow tools. Creation returns an existing entry unchanged, and otherwise runs the tool and
 * looks the name up again to learn the ID. Deletion is likewise judged by a final lookup, not by
 * the tool's exit code. The group is created before the user, who needs its ID, and deleted after
 * the user.
 */
#include "ServiceAccount.h"

#include "services/RunCommand.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <chrono>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr char groupAdd[] = "/usr/sbin/groupadd";
constexpr char userAdd[] = "/usr/sbin/useradd";
constexpr char userDel[] = "/usr/sbin/userdel";
constexpr char groupDel[] = "/usr/sbin/groupdel";
// The server's account never logs in: no home of its own (the folder is
// never made) and a shell that ends at once.
constexpr char noHome[] = "/var/empty";
constexpr char noLoginShell[] = "/usr/bin/false";

std::optional<gid_t> groupID(const QString &name)
{
    std::vector<char> buffer(16384);
    struct group entry;
    struct group *found = nullptr;
    // The call returns 0 for an unknown name too and then leaves found null, so both are checked.
    // The entry's strings point into the local buffer; only the number leaves.
    if (::getgrnam_r(name.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &found) != 0
        || !found)
        return std::nullopt;
    return found->gr_gid;
}

std::optional<ServiceAccountIDs> userIDs(const QString &name)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    if (::getpwnam_r(name.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &found) != 0
        || !found)
        return std::nullopt;
    return ServiceAccountIDs {found->pw_uid, found->pw_gid};
}

// Each process has a folder under /proc named by its number, and the folder's owner tells whose it
// is. A process that ends during the scan makes stat fail and is passed over.
bool userHasProcesses(uid_t user)
{
    const QDir processes(QStringLiteral("/proc"));
    for (const QString &entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        struct stat status;
        if (numeric && ::stat(QFile::encodeName(processes.filePath(entry)).constData(), &status) == 0
            && status.st_uid == user)
            return true;
    }
    return false;
}

} // namespace

qint64 CreateDirectoryServiceGroup(const QString &name, const QString &realName)
{
    Q_UNUSED(realName); // groups carry no real name here
    if (const auto existing = groupID(name))
        return *existing;
    if (!RunCommandSilently(QLatin1String(groupAdd), {QStringLiteral("--system"), name}))
        return -1;
    const auto created = groupID(name);
    return created ? qint64(*created) : -1;
}

qint64 CreateDirectoryServiceUser(const QString &name, const QString &realName, qint64 primaryGroupID)
{
    // An existing user is accepted whatever its primary group; primaryGroupID counts only for a
    // new one.
    if (const auto existing = userIDs(name))
        return existing->user;
    // Lets the -1 of a failed CreateDirectoryServiceGroup be passed straight in.
    if (primaryGroupID < 0)
        return -1;
    if (!RunCommandSilently(QLatin1String(userAdd),
                            {QStringLiteral("--system"), QStringLiteral("--gid"),
                             QString::number(primaryGroupID), QStringLiteral("--comment"), realName,
                             QStringLiteral("--home-dir"), QLatin1String(noHome),
                             QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                             QLatin1String(noLoginShell), name}))
        return -1;
    const auto created = userIDs(name);
    return created ? qint64(created->user) : -1;
}

std::optional<ServiceAccountIDs> LookUpServiceAccount(const QString &name)
{
    return userIDs(name);
}

bool DeleteServiceUser(const QString &name)
{
    // userdel refuses while a process of the user exists, and a server that
    // has just stopped may linger a moment until its parent reaps it.
    for (int attempt = 0; attempt < 50; ++attempt) {
        const std::optional<ServiceAccountIDs> ids = userIDs(name);
        if (!ids)
            return true;
        // The first round tries userdel at once. Later rounds wait only while processes remain;
        // with none left, something else made userdel fail and repeating would not help. The 49
        // possible pauses of 200 milliseconds add up to about 10 seconds.
        if (attempt > 0) {
            if (!userHasProcesses(ids->user))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        RunCommandSilently(QLatin1String(userDel), {name});
    }
    return !userIDs(name);
}

bool DeleteServiceGroup(const QString &name)
{
    // userdel may already have removed the group of the same name, which counts as success.
    // groupdel refuses a group that is still some user's primary group.
    if (!groupID(name))
        return true;
    RunCommandSilently(QLatin1String(groupDel), {name});
    return !groupID(name);
}
