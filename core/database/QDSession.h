#pragma once

#include "database/QDSession_ParamObjectValue.h"
#include "database/QDSession_Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Decimal;
class QDate;
class QThread;
class Timestamp;
struct pg_conn;
typedef struct pg_conn PGconn;
typedef unsigned int Oid;

// Statement trace: while set, every session writes its connection steps and
// every statement with its parameters (sensitive ones masked) and outcome to
// standard error. The framework never sets it; the program does.
extern std::atomic_bool QDSessionDebuggingEnabled;
// The client's own developer diagnostics; the framework only holds it.
extern std::atomic_bool CorvanCoreDebuggingEnabled;

// Before the first connection attempt of the process SIGPIPE is ignored, so
// that a write to a server that went away fails instead of ending the
// program. A child process inherits an ignored signal across exec. QProcess
// restores the default in its children itself; any other way of starting a
// child runs RestoreDefaultSigPipe() in it between fork and exec.
void IgnoreSigPipe();
bool SigPipeIgnored();
void RestoreDefaultSigPipe();

// Column name to parameter: one row for the generic row statements.
using QDSessionColumnValues = QMap<QString, QDSession_ParamObjectValue>;

// One connection to the practice database through libpq. The connection is
// opened without blocking (one start step, then poll steps its owner drives);
// statements run one at a time, synchronously, with $n parameters converted
// by type OID. A session serves one thread at a time and takes no lock.
//
// A query or row statement (SELECT, WITH, VALUES, INSERT, UPDATE, DELETE)
// that the session runs a second time is prepared on the server under a name
// of the session's own and executed by name from then on: the live queries
// that run again on every change, the row writes and the blob transfer steps
// are parsed once and, once the server finds a plan that suits every value,
// planned once. The session keeps the most recently used of them
// (preparedStatementLimit) and releases the others.
class QDSession
{
public:
    QDSession();
    ~QDSession();
    QDSession(const QDSession &) = delete;
    QDSession &operator=(const QDSession &) = delete;

    // --- Connection -------------------------------------------------------

    // The host text as staff type it, split into host and port: "name:5434",
    // "192.168.1.5:5434" and "[fe80::1]:5434" carry a port; a text with two
    // or more colons and no brackets is an IPv6 address without one. An
    // empty part is left out (":5434" gives only a port).
    struct HostAndPort
    {
        QString host;
        QString port;
    };
    static HostAndPort splitHost(const QString &text);
    // The host text as libpq reads a host: a list. Entries are separated by
    // commas (libpq knows no escape for one) and each is split as above, so
    // "/run/corvan,db.example:5434" is a socket folder and a network host.
    // An empty text gives an empty list.
    static QList<HostAndPort> splitHostList(const QString &text);
    // Whether libpq takes the host for a local socket: an absolute path (the
    // socket's folder) or "@" and a name (an abstract socket). An empty host
    // is libpq's default socket folder.
    static bool isSocketHost(const QString &host);
    // Whether an attempt to the host text with these connection options may
    // leave the machine: a host of the list that is no socket, or a host or
    // address that libpq would take from its environment (PGHOST,
    // PGHOSTADDR, PGSERVICE) or from a service file.
    static bool reachesNetwork(const QString &hostText,
                               const QList<std::pair<QByteArray, QByteArray>> &options);

    // Starts an asynchronous connection attempt; true when it is under way
    // and must be polled. Each value reaches the server as given. The session
    // asks for UTF-8 and the workstation's time zone. A session is started
    // once; the owner makes a new one for every attempt.
    bool startConnectionToHost(const QString &host, const QString &dbname, const QString &user,
                               const QString &password);
    // One step of the attempt, never blocking. True while it goes on; false
    // once it has ended (then connected() tells success from failure), and
    // when there is no connection. An attempt that has not finished after
    // connectTimeout() fails.
    bool continuePollingConnection();
    void abortConnection();
    // The connection is up and the last statement was not rejected. A
    // rejected statement makes the session read as not connected until a
    // later statement succeeds; the query manager treats that as a loss.
    bool connected() const;

    PGconn *connection() const { return m_connection; }
    // libpq's PostgresPollingStatusType of the attempt (0 failed ... 3 ok).
    int pollingStatus() const { return m_pollingStatus; }
    // libpq's ExecStatusType of the last statement.
    int lastResultStatus() const { return m_lastResultStatus; }
    QThread *requiredThread() const { return m_requiredThread.load(); }
    void setRequiredThread(QThread *thread) { m_requiredThread.store(thread); }
    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    // More libpq connection keywords for the next attempt (the transport's
    // demands, such as sslmode and channel_binding); each value reaches
    // libpq as given.
    using ConnectionOptions = QList<std::pair<QByteArray, QByteArray>>;
    void setConnectionOptions(const ConnectionOptions &options) { m_connectionOptions = options; }
    const ConnectionOptions &connectionOptions() const { return m_connectionOptions; }
    // An attempt that may leave the machine (reachesNetwork) is made over TLS
    // only: "sslmode" becomes "require" unless the options ask for a
    // verifying mode, so no password and no patient data cross a network in
    // clear. Only a caller that says so here goes without; over local
    // sockets libpq uses no TLS in any case.
    void setTlsRequired(bool required) { m_tlsRequired = required; }
    bool tlsRequired() const { return m_tlsRequired; }
    // Why the last attempt failed, as libpq said it (a time-out in our own
    // words); empty while none has failed. Never holds the password.
    const QString &connectionErrorMessage() const { return m_connectionErrorMessage; }

    // --- Statements (each returns its result, never none) -----------------

    // How a statement that runs again is planned: by the plan the server
    // keeps for its prepared name (Kept), or afresh for each run's values
    // (EachRun: it always runs unnamed). A statement over a period whose
    // rows range from a week's to a decade's of a large table needs the
    // latter: the plan the server keeps for any value guesses a few rows.
    enum class Planning { Kept, EachRun };

    // The general form: the parameter objects when given, else the parallel
    // lists of type OIDs and texts (nullopt sends NULL). A statement that got
    // no answer at all (the connection is gone) returns a failed result with
    // libpq's message.
    QDSession_Result executeQuerySQL(const QString &sql,
                                     const QList<QDSession_ParamObjectValue> &paramObjectValues,
                                     const QList<quint32> &paramTypes,
                                     const QList<std::optional<QString>> &paramStrings, bool binaryResult,
                                     Planning planning = Planning::Kept);
    QDSession_Result executeQuerySQL(const QString &sql,
                                     const QList<QDSession_ParamObjectValue> &paramObjectValues,
                                     bool binaryResult);
    QDSession_Result executeQuerySQL(const QString &sql,
                                     const QList<QDSession_ParamObjectValue> &paramObjectValues = {});
    QDSession_Result executeQuerySQL(const QString &sql, const QList<quint32> &paramTypes,
                                     const QList<std::optional<QString>> &paramStrings);

    // --- Transactions -----------------------------------------------------

    // BEGIN, only when idle outside any transaction.
    bool beginTransaction();
    // COMMIT, only while a transaction is open and has not failed.
    bool commitTransaction();
    // ROLLBACK, only while a transaction is open or has failed.
    bool rollbackTransaction();
    // Inside an open transaction that has not failed.
    bool transactionInProgress() const;

    // --- Convenience runs (no parameters, text results) -------------------

    // One map per row (NULL columns left out); empty when the statement
    // returned no rows or failed.
    QList<QVariantMap> dictionariesFromExecutingQuerySQL(const QString &sql);
    // The first column of the first row; invalid for no row, NULL or failure.
    QVariant objectValueFromExecutingSimpleQuerySQL(const QString &sql);
    // The statement succeeded (with or without rows).
    bool runSQL(const QString &sql);

    // --- Generic row statements -------------------------------------------
    // Table and column names are identifiers of the schema (quoted here);
    // every value travels as a parameter.

    // Inserts the columns that hold a value (or an explicit NULL) and returns
    // the new row, every column, in the result.
    QDSession_Result insertRowWithTableName(const QString &tableName,
                                            const QDSessionColumnValues &columnObjectValues);
    // Sets the columns whose new value differs from the old one, in the row
    // that still holds every old value; returns the changed row (no row when
    // someone else changed or deleted it). nullopt, without a statement, when
    // nothing changed or no old value is known.
    std::optional<QDSession_Result>
    updateRowWithTableName(const QString &tableName, const QDSessionColumnValues &existingColumnObjectValues,
                           const QDSessionColumnValues &withColumnObjectValues);
    // Deletes the row that holds the given values; true only when exactly
    // one row went. Anything else is undone (inside its own transaction, or a
    // savepoint of the caller's), so a match of several rows loses nothing.
    bool deleteRowWithTableName(const QString &tableName, const QDSessionColumnValues &columnObjectValues);
    // Several guarded updates of one table, each as updateRowWithTableName
    // (old values, new values), answered in their order. Inside a transaction
    // they go out one behind the other without waiting for each answer
    // (libpq's pipeline, a few dozen under way), so the server works on one
    // while the next is made: every update is tried, the caller checks each
    // answer and ends its transaction accordingly. Outside a transaction
    // they run one by one, as single updates do.
    // updateAt gives the k-th update's old and new values (none: nothing to
    // update), asked just before it is sent.
    using GuardedUpdate = std::pair<QDSessionColumnValues, QDSessionColumnValues>;
    std::vector<std::optional<QDSession_Result>>
    updateRowsWithTableName(const QString &tableName, size_t count,
                            const std::function<std::optional<GuardedUpdate>(size_t)> &updateAt);

    // --- Conversions --------------------------------------------------------

    // The text a value travels as, for its type OID; nullopt sends NULL.
    static std::optional<QString> stringForObjectValue(const QVariant &value, quint32 typeOid);
    // The value of one non-NULL result cell: text form (zero-terminated) or
    // binary form. Invalid for a value that cannot be read (logged).
    static QVariant copyObjectValueForData(const char *data, quint64 length, bool binary, quint32 typeOid);
    // A non-NULL cell straight into a member of its own kind, without the
    // QVariant of copyObjectValueForData: true when the cell is text of one
    // of the kind's column types (int2/int4, int8, bool, text/varchar/name/
    // "char", numeric/float4/float8, date, timestamp) and reads as such.
    // Otherwise false, the value possibly changed: the caller converts the
    // cell with copyObjectValueForData instead, which gives the same value
    // or reports why there is none.
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<qint32> &value);
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<qint64> &value);
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<bool> &value);
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<QString> &value);
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<Decimal> &value);
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<QDate> &value);
    static bool readCell(const QDSessionResultProtocol::Cell &cell, std::optional<Timestamp> &value);
    static QStringList copyFieldNamesForPgResult(const PGresult *pgResult);
    static QList<QVariantMap> copyDictionariesForResult(const QDSession_Result &result);
    // SHA-512 over the column count and types and every cell behind its
    // length (NULL distinct from every text), as 128 lowercase hex digits.
    static QString copySHA512HexStringForPgResult(const PGresult *pgResult);
    // The same digest for rows gathered from several answers of one shape:
    // the reader gives a cell's bytes and its length (-1 for NULL).
    using CellReader = std::function<const char *(int row, int column, int *length)>;
    static QString copySHA512HexStringForRows(const PGresult *shape, int rows, const CellReader &cell);
    // For a failure line that is written whatever the trace switch says:
    // the count and type OIDs of the parameters, never their values.
    static QString parameterSummaryForLog(const QList<QDSession_ParamObjectValue> &paramObjectValues);

    // In libpq's pipeline, after a statement's answer: takes the rest of it
    // off the wire, up to `ends` ends of answers (2 where a sync follows the
    // statement: its own end and the sync's), stopping after a sync.
    static void takeRestOfPipelinedAnswer(PGconn *connection, int ends);

    // How many statements the session keeps prepared at most.
    static constexpr int preparedStatementLimit = 128;
    // The statements it keeps prepared now.
    int preparedStatementCount() const { return int(m_prepared.size()); }
    // A session whose statements all run again (the live-query engine's)
    // prepares each at its first run: run unnamed first, the server would
    // parse and plan it once for that run and again when it is prepared.
    void setPreparesAtFirstRun(bool prepares) { m_preparesAtFirstRun = prepares; }

private:
    struct PreparedStatement
    {
        QByteArray name;
        quint64 lastUse = 0;
    };
    // A statement's parameters as libpq takes them: from typed values, or
    // from type OIDs and texts. The value pointers point into texts.
    struct EncodedParameters
    {
        EncodedParameters(const QList<QDSession_ParamObjectValue> &paramObjectValues,
                          const QList<quint32> &paramTypes,
                          const QList<std::optional<QString>> &paramStrings);
        EncodedParameters(const EncodedParameters &) = delete;
        EncodedParameters &operator=(const EncodedParameters &) = delete;
        std::vector<Oid> types;
        std::vector<const char *> values;
        std::vector<int> lengths, formats;
        std::vector<QByteArray> texts;
    };

    // One statement with its parameters.
    struct Statement
    {
        QString sql;
        QList<QDSession_ParamObjectValue> parameters;
    };
    // The answers of count statements (none where statementAt gives none),
    // in order; statementAt is asked for each just before it is sent. Inside
    // an open transaction they go out one behind the other in libpq's
    // pipeline, without waiting for each answer; otherwise one by one.
    std::vector<std::optional<QDSession_Result>>
    executePipelinedSQL(size_t count, const std::function<std::optional<Statement>(size_t)> &statementAt);
    // The key under which a statement is kept prepared: its text and its
    // parameters' types.
    static QByteArray preparedStatementKey(const QByteArray &statement, int count, const Oid *types);

    // A new name kept under key for a statement about to be prepared, room
    // made among those kept.
    QHash<QByteArray, PreparedStatement>::iterator keepStatement(const QByteArray &key);
    // Prepares the statement under a new name (making room among those
    // kept) and keeps it under key; the end of the kept ones when it was not
    // prepared, with the server's refusal in refusal when it refused it.
    QHash<QByteArray, PreparedStatement>::iterator prepareStatement(const QByteArray &key,
                                                                    const QByteArray &statement, int count,
                                                                    const Oid *types, PGresult **refusal);

    // The answer of the statement run under its prepared name, preparing it
    // first on its second run; null when it is to run unnamed.
    PGresult *executePrepared(const QByteArray &statement, int count, const Oid *types,
                              const char *const *values, const int *lengths, const int *formats,
                              bool binaryResult);
    void forgetPreparedStatements();
    // Releases on the server the statements no longer kept.
    void releaseStatements();
    void trace(const QByteArray &text) const;
    void logConnectionFailure();
    // Makes a new connection write dates in the ISO style, the one style
    // its values are read in; false when the server refuses.
    bool holdIsoDateStyle();

    PGconn *m_connection = nullptr;
    int m_pollingStatus = 0;
    int m_lastResultStatus = 1;
    std::atomic<QThread *> m_requiredThread {nullptr};
    std::chrono::milliseconds m_connectTimeout {std::chrono::seconds(15)};
    std::chrono::steady_clock::time_point m_connectStarted;
    bool m_connectTimedOut = false;
    ConnectionOptions m_connectionOptions;
    bool m_tlsRequired = true;
    QString m_connectionErrorMessage;
    // Keyed by the statement's text and parameter types.
    QHash<QByteArray, PreparedStatement> m_prepared;
    // Statements seen once and not prepared (yet).
    QHash<QByteArray, bool> m_seenOnce;
    // Names still to release on the server.
    QList<QByteArray> m_unreleased;
    quint64 m_statementUses = 0;
    quint64 m_preparedNames = 0;
    bool m_preparesAtFirstRun = false;
};
