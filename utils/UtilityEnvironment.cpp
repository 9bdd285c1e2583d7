/*
 * Answers where the utility works and as whom by reading environment variables anew at each call;
 * the program path is the one setting stored here, through SetProgramPath. The test switches count
 * only while CORVAN_LIBRARY_PATH is set, otherwise the normal values apply. The getters do not
 * validate what they read: UtilitySettingsProblem does, so it has to pass before their values are
 * used, as main arranges for commands other than version.
 */
#include "UtilityEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

QString programPath;

QString environmentValue(const char *name)
{
    return qEnvironmentVariable(name);
}

// Presence alone counts, so an empty CORVAN_LIBRARY_PATH also enables the switches;
// UtilitySettingsProblem then refuses the empty folder.
bool testSwitchesAllowed()
{
    return qEnvironmentVariableIsSet("CORVAN_LIBRARY_PATH");
}

// The longest path of a Unix-domain socket, terminating zero included.
constexpr int MaximumSocketPathLength = 108;

} // namespace

bool IsDemo()
{
    return qEnvironmentVariableIsSet("CORVAN_DEMO");
}

// Testing the real ID is enough because main first copies the effective IDs to the real ones.
bool IsRoot()
{
    return ::getuid() == 0;
}

// An empty but non-null path gives the current folder. The cleaning works on the text alone and
// resolves no links.
QString AbsolutePath(const QString &path)
{
    if (path.isNull())
        return QString();
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString ProgramPath()
{
    return programPath;
}

void SetProgramPath(const QString &path)
{
    programPath = AbsolutePath(path);
}

// A set variable replaces the default even when it is empty. With the default folder, "run" gives
// "/opt/corvan/run".
QString InstallationPath(const QString &relativePath)
{
    const QString folder = qEnvironmentVariableIsSet("CORVAN_LIBRARY_PATH")
                               ? QDir::cleanPath(environmentValue("CORVAN_LIBRARY_PATH"))
                               : QString::fromLatin1(DefaultInstallationPath);
    if (relativePath.isEmpty())
        return folder;
    return QDir::cleanPath(folder + QLatin1Char('/') + relativePath);
}

QString InstallationDataPath()
{
    return InstallationPath(QStringLiteral("data"));
}

QString InstalledUtilityPath()
{
    return InstallationPath(QStringLiteral("utils/corvan_utility"));
}

int CurrentServerPort()
{
    // A test port wins over demonstration mode. toInt answers 0 for malformed text, which
    // UtilitySettingsProblem refuses beforehand.
    if (testSwitchesAllowed() && qEnvironmentVariableIsSet("CORVAN_TEST_PORT"))
        return environmentValue("CORVAN_TEST_PORT").toInt();
    return IsDemo() ? DemonstrationServerPort : ServerPort;
}

QString CurrentServiceAccountName()
{
    if (testSwitchesAllowed() && qEnvironmentVariableIsSet("CORVAN_TEST_SERVICE_ACCOUNT"))
        return environmentValue("CORVAN_TEST_SERVICE_ACCOUNT");
    return QString::fromLatin1(ServiceAccountName);
}

bool UsesRealSystemRoot()
{
    return !(testSwitchesAllowed() && qEnvironmentVariableIsSet("CORVAN_TEST_SYSTEM_ROOT"));
}

QString SystemPath(const QString &absolutePath)
{
    if (UsesRealSystemRoot())
        return absolutePath;
    // With the root "/tmp/t", "/etc/cron.d/corvan" becomes "/tmp/t/etc/cron.d/corvan"; cleaning
    // removes the doubled slash.
    return QDir::cleanPath(environmentValue("CORVAN_TEST_SYSTEM_ROOT") + QLatin1Char('/') + absolutePath);
}

int LockWaitSeconds()
{
    if (testSwitchesAllowed() && qEnvironmentVariableIsSet("CORVAN_TEST_LOCK_WAIT"))
        return environmentValue("CORVAN_TEST_LOCK_WAIT").toInt();
    return DefaultLockWaitSeconds;
}

QString SocketDirectoryPath()
{
    return InstallationPath(QStringLiteral("run"));
}

QString UtilitySettingsProblem()
{
    static const char *const testSwitches[] = {"CORVAN_TEST_PORT", "CORVAN_TEST_SERVICE_ACCOUNT",
                                               "CORVAN_TEST_SYSTEM_ROOT", "CORVAN_TEST_LOCK_WAIT"};
    for (const char *name : testSwitches) {
        // The getters would silently ignore such a switch and a test would then act on the real
        // machine, so it is an error instead.
        if (qEnvironmentVariableIsSet(name) && !testSwitchesAllowed())
            return QStringLiteral("%1 is honoured only together with CORVAN_LIBRARY_PATH")
                .arg(QLatin1String(name));
    }
    if (testSwitchesAllowed()) {
        if (qEnvironmentVariableIsSet("CORVAN_TEST_PORT")) {
            bool ok = false;
            const int port = environmentValue("CORVAN_TEST_PORT").toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return QStringLiteral("CORVAN_TEST_PORT is not a port number");
        }
        if (qEnvironmentVariableIsSet("CORVAN_TEST_LOCK_WAIT")) {
            bool ok = false;
            const int seconds = environmentValue("CORVAN_TEST_LOCK_WAIT").toInt(&ok);
            // The switch can shorten the default wait of 300 seconds but never lengthen it.
            if (!ok || seconds < 1 || seconds > DefaultLockWaitSeconds)
                return QStringLiteral("CORVAN_TEST_LOCK_WAIT is not a number of seconds from 1 to %1")
                    .arg(DefaultLockWaitSeconds);
        }
        // A test may never name an account of the machine: uninstall deletes it.
        static const QRegularExpression accountPattern(QStringLiteral("^corvan_[a-z0-9_]{1,24}$"));
        // The prefix and 1 to 24 more characters allow names of 8 to 31 characters; a set but
        // empty value is refused too.
        if (qEnvironmentVariableIsSet("CORVAN_TEST_SERVICE_ACCOUNT")
            && !accountPattern.match(environmentValue("CORVAN_TEST_SERVICE_ACCOUNT")).hasMatch())
            return QStringLiteral("CORVAN_TEST_SERVICE_ACCOUNT must be a name beginning with corvan_");
        if (qEnvironmentVariableIsSet("CORVAN_TEST_SYSTEM_ROOT")
            && !QDir::isAbsolutePath(environmentValue("CORVAN_TEST_SYSTEM_ROOT")))
            return QStringLiteral("CORVAN_TEST_SYSTEM_ROOT must be an absolute path");
    }

    // The installation folder ends up in the server's command line (which
    // its control program hands to a shell), in configuration files, in the
    // systemd unit and in the cron line: characters that any of them would
    // read as syntax are refused rather than escaped four different ways.
    const QString installation = InstallationPath();
    // The path arrives already cleaned, so "/opt/.." is seen here as "/" and refused.
    if (!QDir::isAbsolutePath(installation) || installation == QLatin1String("/"))
        return QStringLiteral("The installation folder must be an absolute path below /: %1")
            .arg(installation);
    for (const QChar c : installation) {
        // A control character is reported by its code, a newline as \x0a, so that it can be read
        // in the message.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\"'`$\\:").contains(c))
            return QStringLiteral("The installation folder may not contain the character '%1': %2")
                .arg(c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                        : QString(c),
                     installation);
    }
    // No port has more digits than 65535, so the check holds for every port. "/run/.s.PGSQL.65535"
    // adds 19 bytes, and the terminating zero, which size() leaves out, takes one more: the folder
    // may have at most 88. Bytes are counted, so a character outside ASCII can take several.
    const QByteArray socketPath =
        QFile::encodeName(SocketDirectoryPath() + QStringLiteral("/.s.PGSQL.65535"));
    if (socketPath.size() >= MaximumSocketPathLength)
        return QStringLiteral("The installation folder's path is too long for the server's socket: %1")
            .arg(installation);
    return QString();
}
