#pragma once

#include <QString>

// Where the server utility works and as whom: the installation folder, the
// server's port, the service account, the system folders it writes into, and
// the switches of its environment.
//
// Switches (tested for presence; the value matters only where said):
//   CORVAN_DEBUG         debug mode: traces, options and results on standard error
//   CORVAN_DEMO          demonstration mode: no root needed, port 5439, no service
//                        account, the server's tools run as the calling user
//   CORVAN_LIBRARY_PATH  the installation folder (default /opt/corvan)
//   CORVAN_RESTORE_PARENT  set by a restore for the utility it runs to restore an older
//                        package's database (its process ID); see RestoreCommand.cpp
//
// For tests that run the utility as root without touching the machine, three
// more switches are honoured, and only together with CORVAN_LIBRARY_PATH:
//   CORVAN_TEST_PORT             the server's port
//   CORVAN_TEST_SERVICE_ACCOUNT  the service account (a name beginning "corvan_")
//   CORVAN_TEST_SYSTEM_ROOT      the folder that stands for "/" for the systemd unit,
//                                the cron file, the preferences and the backups
//   CORVAN_TEST_LOCK_WAIT        the seconds a backup waits for its locks before
//                                it ends the staff sessions that keep them out

// The utility's version, as the version command prints it.
inline constexpr char UtilityVersion[] = "6.5.0";

inline constexpr char DefaultInstallationPath[] = "/opt/corvan";
// The PostgreSQL 15 programs that an installation's "bin" links to.
inline constexpr char ServerProgramsPath[] = "/usr/lib/postgresql/15/bin";
inline constexpr int ServerPort = 5434;
inline constexpr int DemonstrationServerPort = 5439;
inline constexpr char ServiceAccountName[] = "corvan_server";
inline constexpr char ServiceAccountRealName[] = "Corvan Server";
// The database role of the installation: the cluster's superuser and owner of
// the practice database.
inline constexpr char DatabaseRoleName[] = "corvan";
inline constexpr char PracticeDatabaseName[] = "corvan";

bool IsDemo();
// The real user ID is 0.
bool IsRoot();

// Null for a null path; a relative path is taken from the current folder;
// ".", ".." and doubled separators are removed.
QString AbsolutePath(const QString &path);

// The path by which the utility was started, made absolute (set by main).
QString ProgramPath();
void SetProgramPath(const QString &path);

// The installation folder with a relative path appended (the folder itself
// for an empty one).
QString InstallationPath(const QString &relativePath = QString());
// The server's data folder inside the installation.
QString InstallationDataPath();
// The installation's own copy of the utility, which its systemd unit, its
// cron line and the restores run.
QString InstalledUtilityPath();

// The port of this installation's server.
int CurrentServerPort();
// The account that owns and runs the server.
QString CurrentServiceAccountName();
// A path of the system ("/etc/cron.d/corvan") inside the folder that stands
// for the system root; the path itself in normal use.
QString SystemPath(const QString &absolutePath);
// True when the system folders are the machine's own.
bool UsesRealSystemRoot();

// How long a backup waits for a lock before it ends the staff sessions that
// keep it out.
inline constexpr int DefaultLockWaitSeconds = 300;
int LockWaitSeconds();

// The folder of the server's socket, inside the installation.
QString SocketDirectoryPath();

// A description of what is wrong with the environment's settings (a test
// switch without CORVAN_LIBRARY_PATH, a malformed value, an installation
// folder the server's tools cannot work in), or a null string.
QString UtilitySettingsProblem();
