#pragma once

#include "database/QDSession_ParamObjectValue.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QDSession;

// The utility's local database sessions. It holds at most two at a time:
// the main session on the practice database and the utility session on
// "postgres" (or "template1"). Both reach the server over its Unix socket in
// the installation as the role "corvan", which the server grants by peer
// authentication to root and the service account only; main closes both
// after every command.

// A connected session on the named database, or none.
std::unique_ptr<QDSession> OpenDatabaseSession(const QString &databaseName);

// True when the main session is connected (opened now when needed).
bool OpenMainSession();
// Whether the main session is connected, without trying to connect.
bool MainSessionConnected();
QDSession *MainSession();
void CloseMainSession();

bool OpenUtilitySession();
QDSession *UtilitySession();
void CloseUtilitySession();

// True when a server accepts connections on the installation's socket,
// whether or not it would let this user in.
bool ServerAnswers();

// Runs a statement on the main (utility) session; true when it succeeded.
bool CorvanCommand(const QString &sql);
bool UtilityCommand(const QString &sql);

// The rows as dictionaries (column name to value, NULL left out) on the
// given session or the main one; none for an empty text, a session that is not
// connected, or a failed statement.
std::optional<QList<QVariantMap>>
ResultsArrayForQuery(QDSession *session, const QString &sql,
                     const QList<QDSession_ParamObjectValue> &parameters = {});
std::optional<QList<QVariantMap>>
ResultsArrayForQuery(const QString &sql, const QList<QDSession_ParamObjectValue> &parameters = {});

// The only value of a result of exactly one row and one column; invalid
// otherwise.
QVariant SingleValueForQuery(QDSession *session, const QString &sql,
                             const QList<QDSession_ParamObjectValue> &parameters = {});
QVariant SingleValueForQuery(const QString &sql, const QList<QDSession_ParamObjectValue> &parameters = {});

// Whether the plain table of schema public has the column; whether a routine
// of that name exists. The names travel as parameters.
bool ColumnExists(QDSession *session, const QString &columnName, const QString &tableName);
bool ColumnExists(const QString &columnName, const QString &tableName);
bool FunctionExists(QDSession *session, const QString &functionName);
bool FunctionExists(const QString &functionName);

// Begins a transaction on the session and locks the table blob in EXCLUSIVE
// mode. A transaction left open at a workstation (or at a plain SQL client,
// its idle limit switched off) keeps the lock out only so long: once the
// request has waited waitSeconds, the sessions of logins that are no
// superusers and keep it out are ended from the helper session while the
// request stays queued, again and again, so that a session that wakes behind
// an ended one (a chain of staff sessions) queues behind the backup; after
// twice waitSeconds in all the request gives up. The number of sessions
// ended goes to endedSessions. Without a connected helper nobody is ended.
// False, and no transaction, when the table stays locked by others.
bool LockBlobTableEndingStaffHolders(QDSession *session, QDSession *helper, int waitSeconds,
                                     int *endedSessions = nullptr);

// The server's answer to "SHOW data_directory" on the main session.
QString DataDirectoryFromServer();
