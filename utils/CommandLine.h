#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The utility's command line: the command name (any case) as the first
// argument, then long options of that command only, each with its value after
// "=" or as the next argument when it takes one.

// Option name without dashes to its value ("" for an option without one).
using CommandOptions = QMap<QString, QString>;

enum class CommandNumber {
    Autobackup = 1,
    Backup = 2,
    Info = 3,
    Restart = 4,
    Restore = 5,
    Set = 6,
    Start = 7,
    Stop = 8,
    Uninstall = 9,
    Version = 10,
};

struct CommandOption
{
    const char *name;
    bool takesValue;
};

// The command of that name, matched ignoring case.
std::optional<CommandNumber> CommandNumberForName(const QString &name);
QString CommandName(CommandNumber command);

// The long options of a command, in table order.
QList<CommandOption> CommandOptionTable(CommandNumber command);

// Parses the arguments from the command name on (the name stands as the
// program name in the parser's messages). Options may be shortened to any
// unique prefix; an option given twice keeps its last value; arguments that
// are not options are ignored. Any argument that is not one of the command's
// options (an unknown or ambiguous long option, a single-dash argument, a
// missing value, a value given to an option that takes none) fails, with the
// parser's own message on standard error.
std::optional<CommandOptions> ParseCommandOptions(CommandNumber command, const QStringList &arguments);

struct CommandRequirements
{
    bool needsRoot = false;
    bool needsDatabase = false;
};
CommandRequirements RequirementsForCommand(CommandNumber command, const CommandOptions &options);
