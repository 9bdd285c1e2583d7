/*
 * Translates between command names and numbers, and parses the options that belong to one command.
 * The option table of a command is the single source for the parser: ParseCommandOptions turns it
 * into getopt_long's form and uses each entry's position as the parser's return value. The
 * resulting map is what RequirementsForCommand looks at to tell whether root rights and the
 * database are needed. Parsing is serialized by a mutex, because getopt_long works on global
 * variables.
 */
#include "CommandLine.h"

#include <QByteArray>

#include <getopt.h>
#include <mutex>
#include <vector>

namespace {

struct CommandEntry
{
    const char *name;
    CommandNumber command;
};

// Both lookups search this table, so a command without an entry can be neither recognized by name
// nor named.
constexpr CommandEntry commandTable[] = {
    {"autobackup", CommandNumber::Autobackup},
    {"backup", CommandNumber::Backup},
    {"info", CommandNumber::Info},
    {"restart", CommandNumber::Restart},
    {"restore", CommandNumber::Restore},
    {"set", CommandNumber::Set},
    {"start", CommandNumber::Start},
    {"stop", CommandNumber::Stop},
    {"uninstall", CommandNumber::Uninstall},
    {"version", CommandNumber::Version},
};

// getopt_long keeps its state in globals.
std::mutex parserMutex;

} // namespace

// The whole name has to match; unlike options, commands cannot be shortened.
std::optional<CommandNumber> CommandNumberForName(const QString &name)
{
    for (const CommandEntry &entry : commandTable) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.command;
    }
    return std::nullopt;
}

// A number without a table entry gives an empty string.
QString CommandName(CommandNumber command)
{
    for (const CommandEntry &entry : commandTable) {
        if (entry.command == command)
            return QLatin1String(entry.name);
    }
    return QString();
}

// The names are string literals, so the pointers stay valid after the list is gone. A table has to
// stay below 64 entries: index 63 equals the character '?', which the parser returns for an error.
QList<CommandOption> CommandOptionTable(CommandNumber command)
{
    switch (command) {
    case CommandNumber::Autobackup:
        return {{"enable", false}, {"disable", false},         {"hour", true},    {"minute", true},
                {"url", true},     {"enable-defaults", false}, {"update", false}, {"debug", false}};
    case CommandNumber::Backup:
        return {{"path", true},
                {"url", true},
                {"type", true},
                {"comment", true},
                {"overwrite", false},
                {"message", false},
                {"create-backup-directory", true},
                {"database-only", false},
                {"reference", false},
                {"debug", false},
                {"skip-blobs", false}};
    case CommandNumber::Info:
        return {{"plist", false},
                {"protocol-version", false},
                {"server-version", false},
                {"autobackup", false},
                {"debug", false}};
    case CommandNumber::Restore:
        return {{"path", true},           {"ignore-errors", false}, {"ignore-version", false},
                {"database-only", false}, {"files-only", false},    {"dry-run", false},
                {"message", false},       {"demo", false},          {"snapshot-id", true},
                {"debug", false},         {"skip-blobs", false},    {"preserve-uuid", false}};
    case CommandNumber::Set:
        return {{"notify-email", true}, {"debug", false}};
    case CommandNumber::Start:
        return {{"after-delay", true}, {"debug", false}};
    case CommandNumber::Uninstall:
        return {{"move-aside", false}, {"plist", false}, {"undo", true}, {"debug", false}};
    case CommandNumber::Restart:
    case CommandNumber::Stop:
    case CommandNumber::Version:
        return {{"debug", false}};
    }
    // Reached only with a value outside the enumeration; the parser then accepts no option at all.
    return {};
}

std::optional<CommandOptions> ParseCommandOptions(CommandNumber command, const QStringList &arguments)
{
    const QList<CommandOption> table = CommandOptionTable(command);
    std::vector<option> longOptions;
    // With a null flag pointer getopt_long returns the last field, here the table index. For the
    // info command "--autobackup" returns 3.
    for (int i = 0; i < table.size(); ++i)
        longOptions.push_back(
            {table[i].name, table[i].takesValue ? required_argument : no_argument, nullptr, i});
    // getopt_long finds the end of the table by this zeroed entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long reorders its vector, so it works on copies.
    std::vector<QByteArray> storage;
    // argv points into these byte arrays, and so does optarg later; they must stay alive and
    // unchanged until the loop is done.
    storage.reserve(arguments.size());
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Held until the function returns, because optind, opterr and optarg are all shared by the
    // whole process.
    std::lock_guard lock(parserMutex);
    CommandOptions options;
    optind = 0; // also resets the parser's inner state
    opterr = 1;
    for (;;) {
        int index = -1;
        // No short options at all: every single-dash argument is an error.
        const int result = getopt_long(int(storage.size()), argv.data(), "", longOptions.data(), &index);
        if (result == -1)
            break;
        // A valid result is an index into the table; the parser has already printed its message
        // when it returns '?'.
        if (result == '?' || result < 0 || result >= table.size())
            return std::nullopt;
        const CommandOption &entry = table[result];
        // The key comes from the table, not from the argument, so "--ho=3" for autobackup is
        // stored as "hour" with the value "3". The value is copied, since optarg only points into
        // the argument.
        options.insert(QLatin1String(entry.name), entry.takesValue && optarg ? QString::fromLocal8Bit(optarg)
                                                                             : QString(QLatin1String("")));
    }
    return options;
}

// The pairs are needsRoot, then needsDatabase. Only a backup asks for the database here, and with
// "--reference" it does so without root rights.
CommandRequirements RequirementsForCommand(CommandNumber command, const CommandOptions &options)
{
    switch (command) {
    case CommandNumber::Backup:
        return {!options.contains(QStringLiteral("reference")), true};
    case CommandNumber::Info:
    case CommandNumber::Version:
        return {false, false};
    case CommandNumber::Autobackup:
    case CommandNumber::Restart:
    case CommandNumber::Restore:
    case CommandNumber::Set:
    case CommandNumber::Start:
    case CommandNumber::Stop:
    case CommandNumber::Uninstall:
        return {true, false};
    }
    // A value outside the enumeration is held to the stricter rule for root rights.
    return {true, false};
}
