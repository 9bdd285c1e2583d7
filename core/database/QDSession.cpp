#include "database/QDSession.h"

#include "support/TypeOid.h"

#include <QTimeZone>

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include <poll.h>
#include <signal.h>

std::atomic_bool QDSessionDebuggingEnabled {false};
std::atomic_bool CorvanCoreDebuggingEnabled {false};

namespace {

std::atomic_bool sigPipeIgnored {false};

const QByteArray equalsLine = QByteArray(80, '=') + '\n';
const QByteArray dashesLine = QByteArray(80, '-') + '\n';

bool socketReady(int socket, bool forWriting)
{
    pollfd descriptor {};
    descriptor.fd = socket;
    descriptor.events = forWriting ? POLLOUT : POLLIN;
    return ::poll(&descriptor, 1, 0) > 0;
}

// Arguments in libpq's "options" are separated by blanks; a backslash keeps
// a blank or a backslash inside one.
QByteArray escapeOptionValue(const QByteArray &value)
{
    QByteArray escaped;
    for (const char c : value) {
        if (c == ' ' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The workstation's zone, when it has a name the server can know.
QByteArray localTimeZoneName()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id.isEmpty() || !QTimeZone(id).isValid())
        return QByteArray();
    return id;
}

const char *connectionStatusText(ConnStatusType status, QByteArray &buffer)
{
    switch (status) {
    case CONNECTION_OK:
        return "Ready.";
    case CONNECTION_BAD:
        return "Bad connection";
    case CONNECTION_STARTED:
        return "Connecting...";
    case CONNECTION_MADE:
        return "Connection made...";
    case CONNECTION_AWAITING_RESPONSE:
        return "Waiting for server response...";
    case CONNECTION_AUTH_OK:
        return "Authenticated by server...";
    case CONNECTION_SETENV:
        return "Negotiating with server...";
    case CONNECTION_SSL_STARTUP:
        return "Setting up SSL...";
    default:
        buffer = "Odd status: " + QByteArray::number(int(status));
        return buffer.constData();
    }
}

// Statements whose planning is worth keeping: queries and row statements.
// Transaction control, LISTEN, role and schema commands run unnamed.
bool preparable(const QByteArray &statement)
{
    qsizetype i = 0;
    while (i < statement.size()
           && (std::isspace(static_cast<unsigned char>(statement[i])) || statement[i] == '('))
        ++i;
    qsizetype end = i;
    while (end < statement.size() && std::isalpha(static_cast<unsigned char>(statement[end])))
        ++end;
    const QByteArray keyword = statement.mid(i, end - i).toUpper();
    static const char *const keywords[] = {"SELECT", "WITH", "VALUES", "INSERT", "UPDATE", "DELETE"};
    return std::any_of(std::begin(keywords), std::end(keywords), [&](const char *k) { return keyword == k; });
}

// The server no longer has the statement, or its plan would now return rows
// of another shape (a table it reads was altered; the server still holds
// it): it has to be prepared again.
enum class Staleness { Fresh, Forgotten, Reshaped };
Staleness preparedStatementStaleness(const PGresult *answer)
{
    if (!answer || PQresultStatus(answer) != PGRES_FATAL_ERROR)
        return Staleness::Fresh;
    const char *state = PQresultErrorField(answer, PG_DIAG_SQLSTATE);
    if (!state)
        return Staleness::Fresh;
    if (qstrcmp(state, "26000") == 0) // invalid_sql_statement_name
        return Staleness::Forgotten;
    const char *message = PQresultErrorField(answer, PG_DIAG_MESSAGE_PRIMARY);
    return qstrcmp(state, "0A000") == 0 && message
                   && qstrcmp(message, "cached plan must not change result type") == 0
               ? Staleness::Reshaped
               : Staleness::Fresh;
}

} // namespace

void IgnoreSigPipe()
{
    if (!sigPipeIgnored.load()) {
        ::signal(SIGPIPE, SIG_IGN);
        sigPipeIgnored.store(true);
    }
}

bool SigPipeIgnored()
{
    return sigPipeIgnored.load();
}

void RestoreDefaultSigPipe()
{
    // Async-signal-safe: runs in a child between fork and exec.
    ::signal(SIGPIPE, SIG_DFL);
}

QDSession::QDSession() = default;

QDSession::~QDSession()
{
    abortConnection();
}

void QDSession::trace(const QByteArray &text) const
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

QDSession::HostAndPort QDSession::splitHost(const QString &text)
{
    HostAndPort parts;
    if (text.isEmpty())
        return parts;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            parts.host = text.mid(1, close - 1);
            if (text.mid(close + 1).startsWith(QLatin1Char(':')))
                parts.port = text.mid(close + 2);
            return parts;
        }
    }
    if (text.count(QLatin1Char(':')) >= 2) {
        parts.host = text;
        return parts;
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        parts.host = text;
    } else {
        parts.host = text.left(colon);
        parts.port = text.mid(colon + 1);
    }
    return parts;
}

QList<QDSession::HostAndPort> QDSession::splitHostList(const QString &text)
{
    QList<HostAndPort> hosts;
    if (text.isEmpty())
        return hosts;
    for (const QString &entry : text.split(QLatin1Char(',')))
        hosts.append(splitHost(entry));
    return hosts;
}

bool QDSession::isSocketHost(const QString &host)
{
    return host.isEmpty() || host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('@'));
}

bool QDSession::reachesNetwork(const QString &hostText,
                               const QList<std::pair<QByteArray, QByteArray>> &options)
{
    // What libpq would take from elsewhere cannot be judged here.
    for (const auto &option : options) {
        if (option.first == "host" || option.first == "hostaddr" || option.first == "service")
            return true;
    }
    if (!qEnvironmentVariableIsEmpty("PGHOSTADDR") || !qEnvironmentVariableIsEmpty("PGSERVICE"))
        return true;
    QStringList hosts;
    for (const HostAndPort &entry : splitHostList(hostText))
        hosts.append(entry.host);
    // No host at all: libpq's PGHOST, else its default socket folder.
    if (std::all_of(hosts.cbegin(), hosts.cend(), [](const QString &host) { return host.isEmpty(); }))
        hosts = qEnvironmentVariable("PGHOST").split(QLatin1Char(','));
    return !std::all_of(hosts.cbegin(), hosts.cend(), isSocketHost);
}

bool QDSession::startConnectionToHost(const QString &host, const QString &dbname, const QString &user,
                                      const QString &password)
{
    IgnoreSigPipe();
    abortConnection();
    // libpq's lists: the hosts, and their ports when any is given (an empty
    // element is libpq's default port).
    QStringList hosts, ports;
    bool anyPort = false;
    for (const HostAndPort &entry : splitHostList(host)) {
        hosts.append(entry.host);
        ports.append(entry.port);
        anyPort = anyPort || !entry.port.isEmpty();
    }
    const bool allHostsEmpty =
        std::all_of(hosts.cbegin(), hosts.cend(), [](const QString &each) { return each.isEmpty(); });

    ConnectionOptions options = m_connectionOptions;
    if (m_tlsRequired && reachesNetwork(host, options)) {
        const auto sslmode = std::find_if(options.begin(), options.end(),
                                          [](const auto &option) { return option.first == "sslmode"; });
        if (sslmode == options.end())
            options.append({QByteArrayLiteral("sslmode"), QByteArrayLiteral("require")});
        else if (sslmode->second != "verify-ca" && sslmode->second != "verify-full")
            sslmode->second = QByteArrayLiteral("require");
    }

    // Keyword and value arrays rather than a connection string: each value
    // reaches libpq as it is, with nothing to quote or escape.
    std::vector<QByteArray> storage;
    std::vector<const char *> keywords, values;
    storage.reserve(16);
    auto add = [&](const char *keyword, const QByteArray &value) {
        if (value.isEmpty())
            return;
        storage.push_back(value);
        keywords.push_back(keyword);
        values.push_back(storage.back().constData());
    };
    if (!allHostsEmpty)
        add("host", hosts.join(QLatin1Char(',')).toUtf8());
    if (anyPort)
        add("port", ports.join(QLatin1Char(',')).toUtf8());
    add("dbname", dbname.toUtf8());
    add("user", user.toUtf8());
    add("password", password.toUtf8());
    add("client_encoding", "UTF8");
    // The server fills author timestamps in the session's zone: make it the
    // workstation's, like every other time the system shows.
    const QByteArray zone = localTimeZoneName();
    if (!zone.isEmpty())
        add("options", "-c TimeZone=" + escapeOptionValue(zone));
    for (const auto &[keyword, value] : std::as_const(options))
        add(keyword.constData(), value);
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    m_lastResultStatus = PGRES_COMMAND_OK;
    m_connectTimedOut = false;
    m_connectionErrorMessage.clear();
    m_connection = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!m_connection)
        return false;
    if (PQstatus(m_connection) == CONNECTION_BAD) {
        // A connection refused at once (a closed port on this machine) ends
        // here; say why, as a failed poll step would.
        logConnectionFailure();
        abortConnection();
        return false;
    }
    m_pollingStatus = PGRES_POLLING_WRITING;
    m_connectStarted = std::chrono::steady_clock::now();
    return true;
}

void QDSession::logConnectionFailure()
{
    if (m_connectTimedOut) {
        m_connectionErrorMessage = QStringLiteral("Connection attempt timed out after %1 ms")
                                       .arg(qlonglong(m_connectTimeout.count()));
    } else {
        m_connectionErrorMessage = m_connection ? QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()
                                                : QStringLiteral("no connection");
    }
    qWarning("%s", qPrintable(m_connectionErrorMessage));
}

bool QDSession::continuePollingConnection()
{
    if (!m_connection)
        return false;
    if (QDSessionDebuggingEnabled) {
        QByteArray buffer;
        qInfo("%s", connectionStatusText(PQstatus(m_connection), buffer));
    }
    const int socket = PQsocket(m_connection);
    if (socket == -1)
        return false;

    const bool underWay = m_pollingStatus == PGRES_POLLING_READING || m_pollingStatus == PGRES_POLLING_WRITING
                          || m_pollingStatus == PGRES_POLLING_ACTIVE;
    // libpq applies no time-out to an attempt it does not drive itself.
    if (underWay && std::chrono::steady_clock::now() - m_connectStarted > m_connectTimeout) {
        m_connectTimedOut = true;
        m_pollingStatus = PGRES_POLLING_FAILED;
    } else if (underWay) {
        bool ready = true;
        if (m_pollingStatus == PGRES_POLLING_READING) {
            if (QDSessionDebuggingEnabled)
                qInfo("continueConnection: lastStatus == PGRES_POLLING_READING");
            ready = socketReady(socket, false);
        } else if (m_pollingStatus == PGRES_POLLING_WRITING) {
            if (QDSessionDebuggingEnabled)
                qInfo("continueConnection: lastStatus == PGRES_POLLING_WRITING");
            ready = socketReady(socket, true);
        } else if (QDSessionDebuggingEnabled) {
            qInfo("continueConnection: lastStatus == PGRES_POLLING_ACTIVE");
        }
        if (ready)
            m_pollingStatus = PQconnectPoll(m_connection);
        if (m_pollingStatus == PGRES_POLLING_OK && !holdIsoDateStyle())
            m_pollingStatus = PGRES_POLLING_FAILED;
    }
    if (m_pollingStatus == PGRES_POLLING_FAILED)
        logConnectionFailure();
    return m_pollingStatus != PGRES_POLLING_OK && m_pollingStatus != PGRES_POLLING_FAILED;
}

bool QDSession::holdIsoDateStyle()
{
    // The server reports its style at every start. Another one comes from a
    // workstation's PGDATESTYLE (libpq sends it after the start options, so
    // no option could win over it) or a database's or login's default, and
    // the values, read in the ISO style alone, would all become null.
    const char *style = PQparameterStatus(m_connection, "DateStyle");
    if (style && std::strncmp(style, "ISO", 3) == 0)
        return true;
    PGresult *result = PQexec(m_connection, "SET DateStyle TO ISO");
    const bool set = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return set;
}

void QDSession::abortConnection()
{
    if (m_connection) {
        PQfinish(m_connection);
        m_connection = nullptr;
    }
    forgetPreparedStatements();
}

void QDSession::forgetPreparedStatements()
{
    m_prepared.clear();
    m_seenOnce.clear();
    m_unreleased.clear();
}

void QDSession::releaseStatements()
{
    // Only outside a transaction: a DEALLOCATE that failed there would end
    // the caller's transaction.
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE)
        return;
    for (const QByteArray &name : std::as_const(m_unreleased))
        PQclear(PQexec(m_connection, ("DEALLOCATE " + name).constData()));
    m_unreleased.clear();
}

bool QDSession::connected() const
{
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK)
        return false;
    if (m_lastResultStatus == PGRES_BAD_RESPONSE) {
        qWarning("QD lastResultStatus is  BAD_RESPONSE");
        return false;
    }
    if (m_lastResultStatus == PGRES_FATAL_ERROR) {
        qWarning("QD lastResultStatus is  FATAL_ERROR");
        return false;
    }
    return true;
}

void QDSession::takeRestOfPipelinedAnswer(PGconn *connection, int ends)
{
    // A broken connection gives neither ends nor a sync.
    for (int nothing = 0; PQstatus(connection) == CONNECTION_OK && nothing < ends;) {
        PGresult *rest = PQgetResult(connection);
        if (!rest) {
            ++nothing;
            continue;
        }
        const bool sync = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
        PQclear(rest);
        if (sync)
            break;
    }
}

QByteArray QDSession::preparedStatementKey(const QByteArray &statement, int count, const Oid *types)
{
    QByteArray key = statement;
    key.append('\0');
    key.append(reinterpret_cast<const char *>(types), qsizetype(count) * qsizetype(sizeof(Oid)));
    return key;
}

std::vector<std::optional<QDSession_Result>>
QDSession::executePipelinedSQL(size_t count,
                               const std::function<std::optional<Statement>(size_t)> &statementAt)
{
    std::vector<std::optional<QDSession_Result>> answers(count);
    if (!m_connection || PQtransactionStatus(m_connection) != PQTRANS_INTRANS
        || PQenterPipelineMode(m_connection) != 1) {
        for (size_t k = 0; k < count; ++k)
            if (std::optional<Statement> statement = statementAt(k))
                answers[k] = executeQuerySQL(statement->sql, statement->parameters);
        return answers;
    }

    // What the server will answer, in order: a statement (index) or the
    // preparation of one (none). endsGroup: a sync follows it.
    struct UnderWay
    {
        std::optional<size_t> index;
        QByteArray key;
        QByteArray name;
        bool endsGroup = false;
    };
    std::deque<UnderWay> underWay;
    size_t statementsUnderWay = 0;

    // Each statement is made just before it goes out, so that the server
    // works on the earlier ones meanwhile. A statement not kept prepared is
    // prepared in the pipeline, right before it (inside the transaction a
    // statement no longer kept stays on the server until the transaction
    // ends, so every name stays valid throughout).
    const auto send = [this, &underWay, &statementsUnderWay](size_t index, const Statement &statement) {
        const QByteArray sql = statement.sql.toUtf8();
        const EncodedParameters p(statement.parameters, QList<quint32>(), QList<std::optional<QString>>());
        const int count = int(p.types.size());
        UnderWay sent {index, preparedStatementKey(sql, count, p.types.data()), QByteArray()};
        auto found = m_prepared.find(sent.key);
        if (found == m_prepared.end() && preparable(sql)) {
            found = keepStatement(sent.key);
            if (PQsendPrepare(m_connection, found->name.constData(), sql.constData(), count, p.types.data())
                != 1)
                return false;
            underWay.push_back({std::nullopt, sent.key, found->name});
        }
        if (found != m_prepared.end()) {
            found->lastUse = ++m_statementUses;
            sent.name = found->name;
        }
        if (QDSessionDebuggingEnabled)
            trace(equalsLine + "(pipelined) " + sql + '\n');
        const int queued = sent.name.isEmpty()
                               ? PQsendQueryParams(m_connection, sql.constData(), count, p.types.data(),
                                                   p.values.data(), p.lengths.data(), p.formats.data(), 0)
                               : PQsendQueryPrepared(m_connection, sent.name.constData(), count,
                                                     p.values.data(), p.lengths.data(), p.formats.data(), 0);
        if (queued != 1)
            return false;
        underWay.push_back(std::move(sent));
        ++statementsUnderWay;
        return true;
    };
    const auto take = [this, &underWay, &statementsUnderWay, &answers] {
        const UnderWay taken = std::move(underWay.front());
        underWay.pop_front();
        PGresult *answer = PQgetResult(m_connection);
        // Its end, and the group's sync after the group's last one.
        takeRestOfPipelinedAnswer(m_connection, taken.endsGroup ? 2 : 1);
        if (!taken.index) {
            // A refused preparation fails the statement after it.
            if (PQresultStatus(answer) != PGRES_COMMAND_OK)
                m_prepared.remove(taken.key);
            PQclear(answer);
            return;
        }
        --statementsUnderWay;
        if (!answer)
            answer = PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR);
        // A statement the server no longer holds, or whose rows changed
        // shape, is prepared afresh next time; its failure here is the
        // answer (the transaction has ended with it).
        const Staleness staleness = preparedStatementStaleness(answer);
        if (staleness != Staleness::Fresh && !taken.name.isEmpty()) {
            m_prepared.remove(taken.key);
            if (staleness == Staleness::Reshaped)
                m_unreleased.append(taken.name);
        }
        answers[*taken.index].emplace(answer);
        m_lastResultStatus = answers[*taken.index]->resultStatus();
        if (QDSessionDebuggingEnabled)
            trace(dashesLine + answers[*taken.index]->description().toUtf8() + "\n\n");
    };

    // They go in groups of a few dozen, each ended by one sync (the server
    // answers a group at once, and a refused statement fails the rest of the
    // transaction whatever the syncs), at most two groups under way: their
    // answers (one row each, for row statements) fit the socket's buffers,
    // so neither side ever waits on a full buffer of the other.
    constexpr size_t Group = 32;
    size_t next = 0;
    bool broken = false;
    for (;;) {
        while (!broken && next < count && statementsUnderWay < Group) {
            size_t grouped = 0;
            for (; next < count && grouped < Group && !broken; ++next) {
                std::optional<Statement> statement = statementAt(next);
                if (!statement)
                    continue;
                if (!send(next, *statement)) {
                    // Failed with the connection's message.
                    answers[next].emplace(PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
                    broken = true;
                }
                ++grouped;
            }
            if (!broken && !underWay.empty() && grouped > 0) {
                broken = PQpipelineSync(m_connection) != 1;
                underWay.back().endsGroup = !broken;
            }
        }
        if (underWay.empty())
            break;
        take();
    }
    // Those never sent fail as well.
    for (; next < count; ++next)
        if (statementAt(next))
            answers[next].emplace(PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
    PQexitPipelineMode(m_connection);
    return answers;
}

QHash<QByteArray, QDSession::PreparedStatement>::iterator QDSession::keepStatement(const QByteArray &key)
{
    if (m_prepared.size() >= preparedStatementLimit) {
        auto oldest = std::min_element(
            m_prepared.begin(), m_prepared.end(),
            [](const PreparedStatement &a, const PreparedStatement &b) { return a.lastUse < b.lastUse; });
        m_unreleased.append(oldest->name);
        m_prepared.erase(oldest);
        releaseStatements();
    }
    return m_prepared.insert(key, PreparedStatement {"qd_" + QByteArray::number(++m_preparedNames), 0});
}

QHash<QByteArray, QDSession::PreparedStatement>::iterator
QDSession::prepareStatement(const QByteArray &key, const QByteArray &statement, int count, const Oid *types,
                            PGresult **refusal)
{
    const auto kept = keepStatement(key);
    PGresult *prepared = PQprepare(m_connection, kept->name.constData(), statement.constData(), count, types);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        m_prepared.erase(kept);
        if (prepared && PQresultStatus(prepared) == PGRES_FATAL_ERROR)
            *refusal = prepared;
        else
            PQclear(prepared);
        return m_prepared.end();
    }
    PQclear(prepared);
    return kept;
}

PGresult *QDSession::executePrepared(const QByteArray &statement, int count, const Oid *types,
                                     const char *const *values, const int *lengths, const int *formats,
                                     bool binaryResult)
{
    // In a failed transaction the server refuses everything; the unnamed
    // statement gets its usual answer.
    const PGTransactionStatusType state = PQtransactionStatus(m_connection);
    if ((state != PQTRANS_IDLE && state != PQTRANS_INTRANS) || !preparable(statement))
        return nullptr;
    if (!m_unreleased.isEmpty() && state == PQTRANS_IDLE)
        releaseStatements();
    const QByteArray key = preparedStatementKey(statement, count, types);
    auto found = m_prepared.find(key);
    if (found == m_prepared.end()) {
        // A statement seen for the first time runs unnamed: most of them are
        // not run again, and preparing costs a round trip of its own.
        if (!m_preparesAtFirstRun && !m_seenOnce.contains(key)) {
            if (m_seenOnce.size() >= 8 * preparedStatementLimit)
                m_seenOnce.clear();
            m_seenOnce.insert(key, true);
            return nullptr;
        }
        m_seenOnce.remove(key);
        PGresult *refusal = nullptr;
        found = prepareStatement(key, statement, count, types, &refusal);
        // A statement the server rejects: its message is the answer. Any
        // other trouble (no answer) leaves it to the unnamed statement.
        if (found == m_prepared.end())
            return refusal;
    }
    found->lastUse = ++m_statementUses;
    const QByteArray name = found->name;
    PGresult *answer =
        PQexecPrepared(m_connection, name.constData(), count, values, lengths, formats, binaryResult ? 1 : 0);
    const Staleness staleness = preparedStatementStaleness(answer);
    if (staleness != Staleness::Fresh) {
        m_prepared.remove(key);
        // A reshaped statement is still held under its name; it goes with
        // the next statement outside a transaction.
        if (staleness == Staleness::Reshaped)
            m_unreleased.append(name);
        // Outside a transaction nothing was lost: the unnamed statement runs
        // instead (and its next run prepares it again). Inside one the
        // failure has ended the transaction, and is the answer.
        if (PQtransactionStatus(m_connection) == PQTRANS_IDLE) {
            releaseStatements();
            PQclear(answer);
            return nullptr;
        }
    }
    return answer;
}

QDSession::EncodedParameters::EncodedParameters(const QList<QDSession_ParamObjectValue> &paramObjectValues,
                                                const QList<quint32> &paramTypes,
                                                const QList<std::optional<QString>> &paramStrings)
{
    const bool fromObjects = !paramObjectValues.isEmpty();
    const qsizetype count = fromObjects ? paramObjectValues.size() : paramStrings.size();
    types.assign(size_t(count), 0);
    values.assign(size_t(count), nullptr);
    lengths.assign(size_t(count), 0);
    formats.assign(size_t(count), 0);
    texts.resize(size_t(count));

    for (qsizetype i = 0; i < count; ++i) {
        const size_t k = size_t(i);
        if (fromObjects) {
            const QDSession_ParamObjectValue &parameter = paramObjectValues.at(i);
            types[k] = parameter.typeOid();
            if (parameter.isExplicitNull())
                continue;
            if (parameter.binary() && parameter.objectValue().typeId() == QMetaType::QByteArray) {
                texts[k] = parameter.objectValue().toByteArray();
                values[k] = texts[k].constData();
                lengths[k] = int(texts[k].size());
                formats[k] = 1;
                continue;
            }
            const std::optional<QString> text =
                stringForObjectValue(parameter.objectValue(), parameter.typeOid());
            if (text) {
                texts[k] = text->toUtf8();
                values[k] = texts[k].constData();
            }
        } else {
            types[k] = i < paramTypes.size() ? paramTypes.at(i) : 0;
            const std::optional<QString> &text = paramStrings.at(i);
            if (text) {
                texts[k] = text->toUtf8();
                values[k] = texts[k].constData();
            }
        }
    }
}

QDSession_Result QDSession::executeQuerySQL(const QString &sql,
                                            const QList<QDSession_ParamObjectValue> &paramObjectValues,
                                            const QList<quint32> &paramTypes,
                                            const QList<std::optional<QString>> &paramStrings,
                                            bool binaryResult, Planning planning)
{
    const bool fromObjects = !paramObjectValues.isEmpty();
    const qsizetype count = fromObjects ? paramObjectValues.size() : paramStrings.size();
    const EncodedParameters encoded(paramObjectValues, paramTypes, paramStrings);
    const std::vector<Oid> &types = encoded.types;
    const std::vector<const char *> &values = encoded.values;
    const std::vector<int> &lengths = encoded.lengths, &formats = encoded.formats;

    const QByteArray statement = sql.toUtf8();
    if (QDSessionDebuggingEnabled) {
        QByteArray out = equalsLine + statement;
        if (!statement.endsWith('\n'))
            out += '\n';
        if (count > 0) {
            out += dashesLine;
            for (qsizetype i = 0; i < count; ++i) {
                const size_t k = size_t(i);
                out += '$' + QByteArray::number(i + 1) + ": ";
                if (fromObjects && paramObjectValues.at(i).sensitive())
                    out += "***";
                else if (formats[k] == 1)
                    out += "BINARY";
                else
                    out += values[k] ? QByteArray(values[k]) : QByteArray("(null)");
                out += '\n';
            }
        }
        trace(out);
    }

    PGresult *answer = nullptr;
    if (m_connection) {
        if (planning == Planning::Kept)
            answer = executePrepared(statement, int(count), types.data(), values.data(), lengths.data(),
                                     formats.data(), binaryResult);
        if (!answer)
            answer = PQexecParams(m_connection, statement.constData(), int(count), types.data(),
                                  values.data(), lengths.data(), formats.data(), binaryResult ? 1 : 0);
        // libpq answers nothing when the connection is already gone: the
        // failure then carries its message ("no connection to the server").
        if (!answer)
            answer = PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR);
    }
    m_lastResultStatus = answer ? int(PQresultStatus(answer)) : int(PGRES_FATAL_ERROR);
    QDSession_Result result(answer);
    if (QDSessionDebuggingEnabled)
        trace(dashesLine + result.description().toUtf8() + "\n\n");
    return result;
}

QDSession_Result QDSession::executeQuerySQL(const QString &sql,
                                            const QList<QDSession_ParamObjectValue> &paramObjectValues,
                                            bool binaryResult)
{
    return executeQuerySQL(sql, paramObjectValues, {}, {}, binaryResult);
}

QDSession_Result QDSession::executeQuerySQL(const QString &sql,
                                            const QList<QDSession_ParamObjectValue> &paramObjectValues)
{
    return executeQuerySQL(sql, paramObjectValues, {}, {}, false);
}

QDSession_Result QDSession::executeQuerySQL(const QString &sql, const QList<quint32> &paramTypes,
                                            const QList<std::optional<QString>> &paramStrings)
{
    return executeQuerySQL(sql, {}, paramTypes, paramStrings, false);
}

bool QDSession::beginTransaction()
{
    if (!m_connection || PQtransactionStatus(m_connection) != PQTRANS_IDLE)
        return false;
    return executeQuerySQL(QStringLiteral("BEGIN")).resultStatus() == PGRES_COMMAND_OK;
}

bool QDSession::commitTransaction()
{
    if (!transactionInProgress())
        return false;
    return executeQuerySQL(QStringLiteral("COMMIT")).resultStatus() == PGRES_COMMAND_OK;
}

bool QDSession::rollbackTransaction()
{
    if (!m_connection)
        return false;
    const PGTransactionStatusType status = PQtransactionStatus(m_connection);
    if (status != PQTRANS_INTRANS && status != PQTRANS_INERROR)
        return false;
    return executeQuerySQL(QStringLiteral("ROLLBACK")).resultStatus() == PGRES_COMMAND_OK;
}

bool QDSession::transactionInProgress() const
{
    return m_connection && PQtransactionStatus(m_connection) == PQTRANS_INTRANS;
}

QList<QVariantMap> QDSession::dictionariesFromExecutingQuerySQL(const QString &sql)
{
    QDSession_Result result = executeQuerySQL(sql);
    QList<QVariantMap> rows = result.copyDictionaries();
    result.clearPgResult();
    return rows;
}

QVariant QDSession::objectValueFromExecutingSimpleQuerySQL(const QString &sql)
{
    QDSession_Result result = executeQuerySQL(sql);
    QVariant value = result.copyObjectValueForRow(0, 0);
    result.clearPgResult();
    return value;
}

bool QDSession::runSQL(const QString &sql)
{
    return executeQuerySQL(sql).succeeded();
}

QString QDSession::parameterSummaryForLog(const QList<QDSession_ParamObjectValue> &paramObjectValues)
{
    QStringList oids;
    oids.reserve(paramObjectValues.size());
    for (const QDSession_ParamObjectValue &parameter : paramObjectValues)
        oids << QString::number(parameter.typeOid());
    return QStringLiteral("%1 parameter%2%3")
        .arg(paramObjectValues.size())
        .arg(paramObjectValues.size() == 1 ? "" : "s")
        .arg(oids.isEmpty() ? QString() : QStringLiteral(" of type OIDs ") + oids.join(QStringLiteral(", ")));
}
