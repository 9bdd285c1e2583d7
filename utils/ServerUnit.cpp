/*
 * Builds the text of a systemd unit from the installed utility's path and selected environment
 * variables, and keeps the file on disk equal to it. Installing compares the file with the fresh
 * text, rewrites it only on a difference, and then has systemd reload and enable it. Removal goes
 * the other way: disable, delete, reload. The systemctl steps are skipped where systemd does not
 * manage the machine.
 */
#include "ServerUnit.h"

#include "ServerFiles.h"
#include "UtilityEnvironment.h"

#include "services/RunCommand.h"
#include "services/StatusReports.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// A word of a unit file's command line or Environment= setting: quoted, with
// the characters systemd would expand written out.
QByteArray unitWord(const QString &text)
{
    QByteArray word = text.toUtf8();
    // Backslashes come first: the next step adds one before each quote, and doubling afterwards
    // would turn \" into \\" and end the word early.
    word.replace('\\', "\\\\");
    word.replace('"', "\\\"");
    word.replace('%', "%%");
    word.replace('$', "$$");
    return '"' + word + '"';
}

QString systemctl()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/systemctl")) ? QStringLiteral("/usr/bin/systemctl")
                                                                   : QStringLiteral("/bin/systemctl");
}

} // namespace

QString ServerUnitName()
{
    return QStringLiteral("corvan-database.service");
}

QString ServerUnitPath()
{
    return SystemPath(QStringLiteral("/etc/systemd/system/") + ServerUnitName());
}

QByteArray ServerUnitText()
{
    const QByteArray utility = unitWord(InstalledUtilityPath());
    QByteArray text = "[Unit]\n"
                      "Description=Corvan database server\n"
                      "After=network.target\n"
                      "\n"
                      "[Service]\n"
                      "Type=oneshot\n"
                      "RemainAfterExit=yes\n";
    // systemd does not hand a service the environment of the shell that installed it, so these
    // values are written into the unit. A changed value changes the text and so causes a rewrite.
    static const char *const passedOn[] = {"CORVAN_LIBRARY_PATH", "CORVAN_TEST_PORT",
                                           "CORVAN_TEST_SERVICE_ACCOUNT", "CORVAN_TEST_SYSTEM_ROOT"};
    for (const char *name : passedOn) {
        // A variable that is set but empty is still passed on; an unset one leaves no line.
        if (qEnvironmentVariableIsSet(name))
            text += "Environment="
                    + unitWord(QLatin1String(name) + QLatin1Char('=') + qEnvironmentVariable(name)) + '\n';
    }
    // Because of RemainAfterExit the unit stays active after this command returns, so that systemd
    // runs the stop command at shutdown.
    text += "ExecStart=" + utility + " start\n";
    text += "ExecStop=" + utility + " stop\n";
    text += "\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n";
    return text;
}

bool SystemdIsRunning()
{
    return UsesRealSystemRoot() && QFileInfo(QStringLiteral("/run/systemd/system")).isDir();
}

void InstallServerUnit()
{
    const QString path = ServerUnitPath();
    const QByteArray text = ServerUnitText();
    QFile existing(path);
    // A file that is missing or cannot be opened counts as changed.
    const bool unchanged = existing.open(QIODevice::ReadOnly) && existing.readAll() == text;
    existing.close();
    if (!unchanged) {
        if (MakeDirectoryPath(QFileInfo(path).path(), 0755) && WriteFileAtomically(path, text, 0644)) {
            if (IsRoot())
                (void)::chown(QFile::encodeName(path).constData(), 0, 0);
            ReportStatus(nullptr, StatusClassInformation, 0, "CREATED the corvan systemd unit file");
        } else {
            ReportStatus(nullptr, StatusClassError, 0, "FAILED to create the corvan systemd unit file");
        }
    }
    if (!SystemdIsRunning()) {
        ReportStatus(nullptr, StatusClassWarning, 0,
                     "systemd is not running: the server will not start by itself at system start");
        return;
    }
    // A start at system start runs inside the unit: it reloads nothing then.
    if (!unchanged)
        RunCommandSilently(systemctl(), {QStringLiteral("daemon-reload")});
    // Enabling is tried only when the unit is not yet enabled, and the warning comes only when
    // both commands fail.
    if (!RunCommandSilently(systemctl(),
                            {QStringLiteral("is-enabled"), QStringLiteral("--quiet"), ServerUnitName()})
        && !RunCommandSilently(systemctl(), {QStringLiteral("enable"), ServerUnitName()}))
        ReportStatus(nullptr, StatusClassWarning, 0, "Could not enable %s", qUtf8Printable(ServerUnitName()));
}

bool RemoveServerUnit()
{
    const QString path = ServerUnitPath();
    if (!QFileInfo::exists(path))
        return true;
    // Disabled while the file still exists, since systemctl reads its [Install] section to find
    // the links to remove.
    if (SystemdIsRunning())
        RunCommandSilently(systemctl(), {QStringLiteral("disable"), ServerUnitName()});
    const bool removed = ::unlink(QFile::encodeName(path).constData()) == 0;
    // Makes systemd drop the definition it still holds in memory.
    if (SystemdIsRunning())
        RunCommandSilently(systemctl(), {QStringLiteral("daemon-reload")});
    return removed;
}
