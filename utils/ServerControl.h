#pragma once

#include "CommandLine.h"

#include "services/RunCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class MessageHandler;

// Starting, stopping and restarting the installation's database server, and
// running the server's programs.

// The whole environment of every server program: PGUSER and PGDATABASE
// "corvan", PGPORT the server's port, PGHOST the server's socket folder.
ProcessEnvironment ToolEnvironment();

// Runs the installation's server program bin/<program> in the tool
// environment, quietly, keeping its standard output when asked for, with the
// files given as its standard input and output. Every server program runs as
// the service account, never as root (in demonstration mode everything runs
// as the calling user): files it must read or write that are root's are
// handed to it open.
bool RunServerTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
                   const CommandFiles &files = {});

// Looks at a server's pid file. No readable file: not running. A process
// with that ID: running. No such process (or no usable ID): the file is stale
// and deleted, not running. Any other failure of the probe: false, with
// *running untouched.
bool CheckPidFile(const QString &path, bool *running);

// Whether pg_controldata's output shows a data folder this computer can run:
// no line beginning "WARNING", and a "Database block size:" of 8192.
bool DataDirectoryFormatMatches(const QByteArray &controlDataOutput);

// The start command: when the server already answers, nothing. Otherwise the
// service account, the installation (a new one gets its cluster, its
// configuration and, once the server runs, the practice database with its
// schema), the systemd unit, the data folder's owner and permissions and
// format, then the server itself. Options may be null; "after-delay" waits
// that many seconds before the server starts. Reports go to standard error,
// or through the handler when one is given (a restore's).
bool StartServer(const CommandOptions *options, MessageHandler *handler = nullptr);
// How the server stops: fast writes everything out first (a checkpoint);
// immediate does not, and the server's next start recovers from its log.
enum class ShutdownMode { Fast, Immediate };
// True when the server is not running or was stopped.
bool StopServer(MessageHandler *handler = nullptr, ShutdownMode mode = ShutdownMode::Fast);
// StopServer, then, only when it succeeded, StartServer.
bool RestartServer();
