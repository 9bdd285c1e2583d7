#include "shell/SelfRelaunch.h"

#include "shell/ApplicationQuit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcRelaunch, "corvan.shell.relaunch")

namespace {

// $1 delay, $2 the old process, $3 the longest wait in tenths of a second,
// then the program and its arguments. Nothing of them is ever part of this
// text.
const QString relaunchScript = QStringLiteral("sleep \"$1\"\n"
                                              "parent=$2\n"
                                              "tries=$3\n"
                                              "shift 3\n"
                                              "while kill -0 \"$parent\" 2>/dev/null; do\n"
                                              "  tries=$((tries - 1))\n"
                                              "  [ \"$tries\" -gt 0 ] || exit 1\n"
                                              "  sleep 0.1\n"
                                              "done\n"
                                              "exec \"$@\"\n");

} // namespace

bool SelfRelaunch::startRelaunchHelper(const QString &program, const QStringList &arguments, double delay,
                                       qint64 parentPid)
{
    if (program.isEmpty())
        return false;
    QStringList shellArguments {QStringLiteral("-c"),
                                relaunchScript,
                                QStringLiteral("corvan-relaunch"),
                                QString::number(delay > 0 ? delay : 0, 'f', 6),
                                QString::number(parentPid),
                                QString::number(longestWaitForExitSeconds * 10),
                                QFileInfo(program).absoluteFilePath()};
    shellArguments += arguments;
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments(shellArguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        qCWarning(lcRelaunch, "The relaunch could not be started");
        return false;
    }
    return true;
}

void SelfRelaunch::quitAndLaunchProgram(const QString &program, const QStringList &arguments, double delay)
{
    startRelaunchHelper(program, arguments, delay, QCoreApplication::applicationPid());
    quitApplication();
}

void SelfRelaunch::quitAndRelaunch(double delay)
{
    quitAndLaunchProgram(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                         delay);
}
