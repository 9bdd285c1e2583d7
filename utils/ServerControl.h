#pragma once

#include "CommandLine.h"

#include "services/RunCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Starting, stopping and restarting the installation's database server, and
// running the server's programs.

// The whole environment of every server program: PGUSER and PGDATABASE
// "corvan", PGPORT the server's port, PGHOST the server's socket folder.
ProcessEnvironment ToolEnvironment();

// Runs the installation's server program bin/<program> in the tool
// environment, quietly, keeping its standard output when asked for. With
// asServiceAccount the program runs as the service account (except in
// demonstration mode, where everything runs as the calling user).
bool RunServerTool(const QString &program, const QStringList &arguments, bool asServiceAccount,
                   QByteArray *output = nullptr);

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
// that many seconds before the server starts.
bool StartServer(const CommandOptions *options);
// True when the server is not running or was stopped (fast shutdown).
bool StopServer();
// StopServer, then, only when it succeeded, StartServer.
bool RestartServer();
