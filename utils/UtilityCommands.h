#pragma once

#include "CommandLine.h"

#include <QVariantMap>

#include <functional>

class MessageHandler;

// The handlers of the utility's commands (server control is in
// ServerControl.h). Each reports its own failures and answers success.

// info: whether the server answers, its protocol and server version and the
// automatic-backup schedule, on standard output.
bool RunInfoCommand(const CommandOptions &options);
QVariantMap GatherServerInfo(const CommandOptions &options);
// A dictionary in the text form the info command prints:
//   {
//       key = value;
//   }
QString DictionaryDescription(const QVariantMap &dictionary);

// set: the backup notification address in the server preferences.
bool RunSetCommand(const CommandOptions &options);
QString ServerPreferencesPath();

// autobackup: writes, rewrites or removes the automatic-backup line.
bool RunAutobackupCommand(const CommandOptions &options);

// backup: adds a snapshot of the practice database, its blob files and the
// installation to a backup package (BackupPackage.h). Reports go through
// the handler when one is given.
bool RunBackupCommand(MessageHandler *handler, const CommandOptions &options);

// restore: reinstalls the server from a finished snapshot of a package; the
// last report of a successful run, and only that one, carries status code
// 200. On failure what was replaced is put back.
bool RunRestoreCommand(MessageHandler *handler, const CommandOptions &options);

// uninstall: stops the server and moves the installation aside, then
// deletes it with the service account, or (with "move-aside") hands the
// moved paths back in *result: {"tempDirPath", "movedFiles": [{"originalPath",
// "tempPath"}]}. Reports go through the handler when one is given.
// beforeMove, when given, sees that dictionary before anything is moved and
// may stop the command by answering false.
bool RunUninstallCommand(MessageHandler *handler, const CommandOptions &options, QVariantMap *result,
                         const std::function<bool(const QVariantMap &planned)> &beforeMove = {});
