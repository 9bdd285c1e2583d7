/*
 * Starts a program through QProcess, blocks until it ends and reduces the outcome to success or
 * failure, where success is a normal exit with code 0. DataFromExecutingCommand has fixed stream
 * handling, while RunCommand picks the streams from its quiet flag, the process-wide style and
 * CORVAN_DEBUG. In both, redirections must be in place before start(), and fed input is closed
 * before the wait. The waits have no time limit, so a call lasts as long as its child.
 */
#include "services/RunCommand.h"

#include "services/StatusReports.h"

#include <QFileInfo>
#include <QProcess>

#include <atomic>

namespace {

std::atomic<RunCommandStyle> runCommandStyle {RunCommandStyle::Framework};

QString describeArguments(const QStringList &arguments)
{
    return QLatin1Char('(') + arguments.join(QLatin1String(", ")) + QLatin1Char(')');
}

// A given environment replaces the inherited one and is not merged with it: an empty map yields a
// child with just the variables added below. Those go in last, so they win over entries of the
// same name.
QProcessEnvironment childEnvironment(const std::optional<ProcessEnvironment> &environment, bool passDebug)
{
    QProcessEnvironment child;
    if (environment) {
        for (auto it = environment->cbegin(); it != environment->cend(); ++it)
            child.insert(it.key(), it.value());
    } else {
        child = QProcessEnvironment::systemEnvironment();
    }
    child.insert(QStringLiteral("COPY_EXTENDED_ATTRIBUTES_DISABLE"), QStringLiteral("true"));
    if (passDebug)
        child.insert(QStringLiteral("CORVAN_DEBUG"), QStringLiteral("1"));
    return child;
}

// A crashed or killed child fails on the exit status, whatever its code. The answer counts only
// after the process has started and been waited for, which both callers see to first.
bool exitedCleanly(const QProcess &process)
{
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void SetRunCommandStyle(RunCommandStyle style)
{
    runCommandStyle = style;
}

RunCommandStyle CurrentRunCommandStyle()
{
    return runCommandStyle;
}

bool IsDebug()
{
    return qEnvironmentVariableIsSet("CORVAN_DEBUG");
}

std::optional<QByteArray> DataFromExecutingCommand(const QString &launchPath, const QStringList &arguments,
                                                   const std::optional<QByteArray> &input)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!input)
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(QFileInfo(launchPath).absoluteFilePath(), arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        return std::nullopt;
    if (input) {
        if (!input->isEmpty())
            process.write(*input);
        // Closing gives the child its end of input, for empty input too. A child that reads to the
        // end would otherwise never exit, and the wait below would never return.
        process.closeWriteChannel();
    }
    process.waitForFinished(-1);
    QByteArray output = process.readAllStandardOutput();
    if (!exitedCleanly(process))
        return std::nullopt;
    return output.isNull() ? QByteArray("") : output;
}

bool RunCommand(const QString &launchPath, const QStringList &arguments,
                const std::optional<ProcessEnvironment> &environment, const QString &workingDirectory,
                bool quiet, const std::optional<QByteArray> &input, QByteArray *output,
                const CommandFiles &files)
{
    const bool serverTool = runCommandStyle == RunCommandStyle::ServerTool;
    const bool debug = IsDebug();
    const bool trace = serverTool && debug;
    if (trace)
        ReportStatus(nullptr, StatusClassInformation, 0, "RunCommand: launchPath = %s, args = %s",
                     qUtf8Printable(launchPath), qUtf8Printable(describeArguments(arguments)));

    const QFileInfo program(launchPath);
    if (!program.exists()) {
        if (trace)
            ReportStatus(nullptr, StatusClassInformation, 0, "RunCommand: ERROR: file does not exist: %s",
                         qUtf8Printable(launchPath));
        return false;
    }

    QProcess process;
    process.setProcessEnvironment(childEnvironment(environment, trace));
    process.setWorkingDirectory(workingDirectory.isEmpty() ? QStringLiteral("/tmp") : workingDirectory);

    const bool feedInput = quiet && input.has_value();
    const bool captureOutput = quiet && output;
    if (!quiet) {
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        // With debug set and output asked for, Framework captures standard output and forwards
        // standard error; ServerTool in the same case captures the output too but sends standard
        // error to the null device.
        const bool keepStreams = debug && !serverTool;
        if (!feedInput) {
            if (serverTool)
                process.setStandardInputFile(QProcess::nullDevice());
            else
                process.setInputChannelMode(QProcess::ForwardedInputChannel);
        }
        if (keepStreams)
            process.setProcessChannelMode(captureOutput ? QProcess::ForwardedErrorChannel
                                                        : QProcess::ForwardedChannels);
        else
            process.setStandardErrorFile(QProcess::nullDevice());
        if (!captureOutput && !keepStreams)
            process.setStandardOutputFile(QProcess::nullDevice());
        // Comes after the choices above, so that a given file replaces the null device.
        if (!feedInput && !files.input.isEmpty())
            process.setStandardInputFile(files.input);
        if (!captureOutput && !files.output.isEmpty())
            process.setStandardOutputFile(files.output);
    }

    // The path is made absolute against this process's folder, since the child runs in another:
    // from /opt, "bin/tool" starts /opt/bin/tool and not /tmp/bin/tool.
    process.start(program.absoluteFilePath(), arguments,
                  feedInput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    bool success = process.waitForStarted(-1);
    if (success) {
        if (feedInput) {
            process.write(*input);
            process.closeWriteChannel();
        }
        process.waitForFinished(-1);
        success = exitedCleanly(process);
    }
    if (trace)
        ReportStatus(nullptr, StatusClassInformation, 0, "RunCommand: success = %d", success ? 1 : 0);
    // After a failure the caller's array keeps what it held before.
    if (success && output)
        *output = captureOutput ? process.readAllStandardOutput() : QByteArray();
    return success;
}

bool RunCommandSilently(const QString &launchPath, const QStringList &arguments,
                        const std::optional<ProcessEnvironment> &environment)
{
    // Silent only as far as quiet goes: in the Framework style with CORVAN_DEBUG set, the child
    // still writes to this process's streams.
    return RunCommand(launchPath, arguments, environment, QString(), true, std::nullopt, nullptr);
}
