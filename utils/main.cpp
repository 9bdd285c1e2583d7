// corvan_utility: starts, stops, restarts, reports on and uninstalls the
// practice database server of this machine, keeps its automatic-backup
// schedule and its service account, and writes and restores backup
// packages. Runs as root (except "info", "version" and demonstration mode);
// exit status 0 on success, 1 on any failure.

#include "CommandLine.h"
#include "RestoreRecord.h"
#include "ServerControl.h"
#include "ServerSessions.h"
#include "UtilityCommands.h"
#include "UtilityEnvironment.h"

#include "services/MessageHandler.h"
#include "services/RunCommand.h"
#include "services/StatusReports.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <unistd.h>

namespace {

// The framework's diagnostics (a refused connection, for one) would mix
// with the status lines; they are shown in debug mode only.
void messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "ERROR: %s\n", qUtf8Printable(message));
        std::abort();
    }
    if (IsDebug())
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

bool runCommand(CommandNumber command, const CommandOptions &options)
{
    // Backup and restore talk to their caller in property-list messages.
    std::unique_ptr<MessageHandler> handler;
    if (options.contains(QStringLiteral("message")))
        handler = std::make_unique<MessageHandler>(STDOUT_FILENO);

    switch (command) {
    case CommandNumber::Autobackup:
        return RunAutobackupCommand(options);
    case CommandNumber::Backup:
        return RunBackupCommand(handler.get(), options);
    case CommandNumber::Restore:
        return RunRestoreCommand(handler.get(), options);
    case CommandNumber::Info:
        return RunInfoCommand(options);
    case CommandNumber::Restart:
        return RestartServer();
    case CommandNumber::Set:
        return RunSetCommand(options);
    case CommandNumber::Start:
        return StartServer(&options);
    case CommandNumber::Stop:
        // The sample-data client stops its server only to remove its folder,
        // data and all, right after: a checkpoint would write out what is
        // thrown away, and keep the quitting client waiting for it.
        return StopServer(nullptr, IsDemo() ? ShutdownMode::Immediate : ShutdownMode::Fast);
    case CommandNumber::Uninstall:
        return RunUninstallCommand(nullptr, options, nullptr);
    case CommandNumber::Version:
        std::printf("%s\n", UtilityVersion);
        std::fflush(stdout);
        return true;
    }
    return false;
}

int run(const QStringList &arguments)
{
    if (arguments.size() < 2) {
        ReportStatus(nullptr, StatusClassError, 0, "No command specified");
        return 1;
    }
    SetProgramPath(arguments.first());
    // argv[0] may be a bare name found through PATH.
    if (!QFileInfo(ProgramPath()).isFile())
        SetProgramPath(QCoreApplication::applicationFilePath());

    const QString name = arguments.at(1);
    const std::optional<CommandNumber> command = CommandNumberForName(name);
    if (!command) {
        ReportStatus(nullptr, StatusClassError, 0, "Unknown command: %s", qUtf8Printable(name));
        return 1;
    }

    const std::optional<CommandOptions> options = ParseCommandOptions(*command, arguments.mid(1));
    if (!options)
        return 1;

    if (options->contains(QStringLiteral("debug")))
        qputenv("CORVAN_DEBUG", "YES");
    if (IsDebug()) {
        QVariantMap description;
        for (auto it = options->cbegin(); it != options->cend(); ++it)
            description.insert(it.key(), it.value());
        std::fprintf(stderr, "Options:\n%s\n", qUtf8Printable(DictionaryDescription(description)));
    }

    if (*command != CommandNumber::Version) {
        const QString problem = UtilitySettingsProblem();
        if (!problem.isEmpty()) {
            ReportStatusMessage(nullptr, StatusClassError, 0, problem);
            return 1;
        }
    }

    const CommandRequirements requirements = RequirementsForCommand(*command, *options);
    if (requirements.needsRoot) {
        // A privileged launch may give only an effective root.
        (void)::setregid(::getegid(), ::getegid());
        (void)::setreuid(::geteuid(), ::geteuid());
        if (!IsDemo() && !IsRoot()) {
            ReportStatus(nullptr, StatusClassError, 0, "This command must be run as root");
            return 1;
        }
    }
    if (requirements.needsRoot) {
        // A restore that was killed left a half-restored installation: it is
        // put back before anything else runs, and nothing that would serve or
        // back up what it left runs while it cannot be.
        const UnfinishedRestore unfinished = RecoverUnfinishedRestore();
        const bool servesOrSaves = *command == CommandNumber::Start || *command == CommandNumber::Restart
                                   || *command == CommandNumber::Backup || *command == CommandNumber::Restore;
        if (unfinished == UnfinishedRestore::Kept && servesOrSaves)
            return 1;
        if (unfinished == UnfinishedRestore::Running && *command == CommandNumber::Backup) {
            ReportStatus(nullptr, StatusClassError, 0,
                         "A restore is in progress; no backup is made meanwhile");
            return 1;
        }
    }
    if (requirements.needsDatabase && !OpenMainSession()) {
        ReportStatus(nullptr, StatusClassError, 0, "Could not connect to the database");
        return 1;
    }

    const bool success = runCommand(*command, *options);
    CloseMainSession();
    CloseUtilitySession();
    if (IsDebug())
        ReportStatus(nullptr, StatusClassInformation, 0, "main: success = %d", success ? 1 : 0);
    return success ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(messageHandler);
    SetRunCommandStyle(RunCommandStyle::ServerTool);
    try {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        QCoreApplication application(argc, argv);
        return run(arguments);
    } catch (const std::exception &exception) {
        std::fprintf(stderr, "ERROR: %s\n", exception.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "ERROR: unknown exception\n");
        return 1;
    }
}
