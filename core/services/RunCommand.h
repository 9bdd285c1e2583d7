#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Running other programs and waiting for them. Programs are started directly
// with their arguments as a list, never through a shell.

using ProcessEnvironment = QMap<QString, QString>;

// The framework, the file-operation helper and the client run commands in
// the Framework style. The server utility and the restore application choose
// ServerTool once at start: with "CORVAN_DEBUG" set, every run is traced
// through ReportStatus and the child gets "CORVAN_DEBUG" = "1"; in quiet
// runs the child's standard input (without input bytes), output (unless
// asked for) and error always go to the null device.
enum class RunCommandStyle { Framework, ServerTool };
void SetRunCommandStyle(RunCommandStyle style);
RunCommandStyle CurrentRunCommandStyle();

// True when "CORVAN_DEBUG" is set, to any value.
bool IsDebug();

// Runs the program (standard error to the null device; standard input the
// null device, or the input bytes when given) and answers its standard
// output when it exits with status 0; nothing on any failure.
std::optional<QByteArray> DataFromExecutingCommand(const QString &launchPath, const QStringList &arguments,
                                                   const std::optional<QByteArray> &input = std::nullopt);

// Files that a quiet program gets as its standard input and output in place
// of the null device. This process opens them before the program starts, so
// a program running as another user reads and writes files it could not
// open itself (a descriptor's path, "/proc/<pid>/fd/<n>", names exactly an
// open file). Input bytes and a requested output win over them.
struct CommandFiles
{
    QString input;
    QString output;
};

// Runs the program and waits for it; true when it exits with status 0.
// - No file at launchPath: false at once, nothing is run.
// - The child's environment is the given one, or this process's when none is
//   given, with "COPY_EXTENDED_ATTRIBUTES_DISABLE" = "true" added. This
//   process's own environment is never changed.
// - Working folder: the given one, else "/tmp".
// - Not quiet: the child shares this process's standard streams; input
//   bytes are ignored and a requested output comes back null.
// - Quiet: standard input is fed from the input bytes when given (else this
//   process's); standard output is captured when output is asked for, else it
//   goes to the null device; standard error goes to the null device. With
//   "CORVAN_DEBUG" set, the streams not fed or captured stay this process's.
//   The files given stand for standard input and output.
// The output is handed over only after a successful run.
bool RunCommand(const QString &launchPath, const QStringList &arguments,
                const std::optional<ProcessEnvironment> &environment, const QString &workingDirectory,
                bool quiet, const std::optional<QByteArray> &input, QByteArray *output,
                const CommandFiles &files = {});

// RunCommand with the working folder "/tmp", quiet, no input, no output.
bool RunCommandSilently(const QString &launchPath, const QStringList &arguments,
                        const std::optional<ProcessEnvironment> &environment = std::nullopt);
