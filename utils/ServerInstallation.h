#pragma once

#include "ClusterConfiguration.h"
#include "ServiceAccount.h"

#include <QString>

#include <optional>

class MessageHandler;

// The server's installation folder: "bin" (links to the PostgreSQL
// programs), "lib" (the server's blob-file functions, which the cluster's
// dynamic_library_path names), "utils" (the installed
// utility), "run" (the server's socket) and "data" (the database cluster).

// True for a folder that holds an installation (its utility or its cluster).
bool IsServerInstallation(const QString &path);

// The installation folder may be used: it is missing, empty, or holds an
// installation. Reports the error and answers false otherwise, so that the
// utility never fills or deletes a folder that is not its own.
bool CheckInstallationFolder();

// The service account of this installation, made when it is missing;
// none, with the failure reported through the handler, when it cannot be.
std::optional<ServiceAccountIDs> SetUpServiceAccount(MessageHandler *handler);

// Creates what is missing of the installation's folders, program links and
// utility. The socket folder belongs to the account (in demonstration mode,
// none: everything stays the calling user's). Reports go through the
// handler when one is given, as in InitializeCluster.
bool SetUpInstallation(const std::optional<ServiceAccountIDs> &account, MessageHandler *handler = nullptr);

// The settings that the cluster's configuration carries.
ClusterSettings CurrentClusterSettings();

// A new cluster in the installation's data folder: the folder, initdb run as
// the account, the configuration files with a fresh TLS key, and the
// account's ownership. On failure the data folder is removed again.
// Progress and failures are reported through the handler (standard error
// without one).
bool InitializeCluster(const std::optional<ServiceAccountIDs> &account, MessageHandler *handler = nullptr);

// On the running server: the empty practice database, owned by "corvan",
// and the main session connected to it. Progress and failures are reported
// through the handler.
bool CreateEmptyPracticeDatabase(MessageHandler *handler);

// On the newly started server of a new cluster: the practice database with
// the practice schema.
bool CreatePracticeDatabase();

// On the started server of an existing cluster: brings its practice
// database up to the schema of this build where that can be done in place
// (CorvanSchema::upgrade). A database that cannot be brought up to date is
// reported as a warning and keeps working as it is.
void UpgradePracticeDatabase(MessageHandler *handler);

// Stops the server of a new cluster that could not be completed and deletes
// its data folder, so that the next start begins again.
void AbandonNewCluster();

// Gives the folder to the service account (not in demonstration mode) and
// makes it private to its owner ("u=rwX,go=").
void FixDataDirectoryOwnership(const QString &path);
