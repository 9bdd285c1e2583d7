/*
 * Creates real PostgreSQL roles with matching person and staff rows for tests, and removes them
 * again on destruction. Setup and cleanup go through the test database's own connection, while
 * connect() and publishAs() open sessions as the login itself, so that the server applies that
 * login's rights. Names handed out and row numbers created are remembered as they arise, and the
 * destructor works from those two lists. The object must therefore be destroyed while the database
 * it refers to still exists.
 */
#include "StaffLogins.h"

#include "TestDataLayerSource.h"
#include "access/CorvanQueries.h"

#include <QTest>

#include <atomic>

namespace {

// Turns text into an SQL string literal by doubling single quotes: O'Neil becomes 'O''Neil'. It
// does not suit identifiers such as role names, which take double quotes.
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// True when the statement ran and, if it returned exactly one boolean, that boolean was true. A
// function that reports refusal by returning false thus counts as failed, just like one that
// raises an error. A null connection gives false and leaves message alone.
bool statementSucceeds(PGconn *connection, const QString &sql, QString *message)
{
    if (!connection)
        return false;
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    // A NULL boolean reads as an empty string, not "t", and so fails too. Results of another shape
    // or type pass on status alone.
    if (ok && status == PGRES_TUPLES_OK && PQntuples(result) == 1 && PQnfields(result) == 1
        && PQftype(result, 0) == 16 /* bool */)
        ok = QByteArray(PQgetvalue(result, 0, 0)) == "t";
    // Must come before PQclear, since the text belongs to the result. When a function merely
    // answered false there is no server error and message becomes empty.
    if (!ok && message)
        *message = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    return ok;
}

StaffLogins::StaffLogins(CorvanTest::TestDatabase &database)
    : m_database(database)
{ }

StaffLogins::~StaffLogins()
{
    // The data layers log out before their roles go.
    m_queries.clear();
    // Grants go before the staff rows they point to. Deleting by name catches staff rows under any
    // name handed out; the loop by row number below also finds those whose user_name a test has
    // changed.
    for (const QString &userName : std::as_const(m_userNames)) {
        m_database.exec(QStringLiteral("DELETE FROM staff_permission WHERE staff_id IN "
                                       "(SELECT row_id FROM staff WHERE user_name = %1)")
                            .arg(literal(userName)));
        m_database.exec(QStringLiteral("DELETE FROM staff WHERE user_name = %1").arg(literal(userName)));
    }
    for (qint32 rowID : std::as_const(m_rowIDs)) {
        m_database.exec(QStringLiteral("DELETE FROM staff_permission WHERE staff_id = %1").arg(rowID));
        m_database.exec(QStringLiteral("DELETE FROM staff WHERE row_id = %1").arg(rowID));
        m_database.exec(QStringLiteral("DELETE FROM person WHERE row_id = %1").arg(rowID));
    }
    // Sessions still open under a role are ended before it is dropped. Some names never became a
    // role, for instance when create_user was rolled back, hence IF EXISTS.
    for (const QString &userName : std::as_const(m_userNames)) {
        m_database.exec(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = %1")
                .arg(literal(userName)));
        m_database.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(userName));
    }
}

// Roles are shared by all databases of a server, so the database name is put in front of the
// counter, which is unique only within this process. In database "t1" with stem "u", a third call
// gives "t1_u3". The name is tracked at once, before any role exists.
QString StaffLogins::newUserName(const QString &stem)
{
    static std::atomic<int> counter {0};
    const QString name = QStringLiteral("%1_%2%3").arg(m_database.name(), stem).arg(++counter);
    track(name);
    return name;
}

// Stops at the first failed step, records a test failure and returns a login without its rowID,
// which callers can check. A failed administrator grant is recorded too, but the login then keeps
// its rowID.
StaffLogins::Login StaffLogins::create(const QString &label, bool administrator, bool isDoctor)
{
    Login login;
    login.userName = newUserName(QStringLiteral("u"));
    // Derived from the end of the name, so it differs between neighbouring logins: "corvan_u12"
    // gives "Pw-an_u12-9x".
    login.password = QStringLiteral("Pw-%1-9x").arg(login.userName.right(6));
    if (m_database.scalar(QStringLiteral("SELECT create_user(%1, %2)")
                              .arg(literal(login.userName), literal(login.password)))
        != QLatin1String("t")) {
        ADD_FAILURE() << "create_user refused " << qPrintable(login.userName);
        return login;
    }
    // The first word becomes the first name and the rest the last name: "Ann van Dyk" gives "Ann"
    // and "van Dyk". The returned number is reused as the staff row's row_id, tying the two
    // together.
    const QString rowID = m_database.scalar(
        QStringLiteral("INSERT INTO person (type, name_first, name_last) VALUES (0, %1, %2) RETURNING row_id")
            .arg(literal(label.section(QLatin1Char(' '), 0, 0)),
                 literal(label.section(QLatin1Char(' '), 1))));
    if (rowID.isEmpty()
        || !m_database.exec(
            QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) "
                           "VALUES (%1, %2, %3, true, %4)")
                .arg(rowID, literal(login.userName), literal(label),
                     isDoctor ? QStringLiteral("true") : QStringLiteral("false")))) {
        ADD_FAILURE() << "no staff row for " << qPrintable(login.userName);
        return login;
    }
    login.rowID = rowID.toInt();
    m_rowIDs << login.rowID;
    if (administrator && !grant(login, 1))
        ADD_FAILURE() << "no administrator grant for " << qPrintable(login.userName);
    return login;
}

// An unknown tag selects no permission, so the statement inserts nothing and raises no error.
bool StaffLogins::grant(const Login &login, int tag)
{
    return m_database.exec(QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                          "SELECT %1, row_id FROM permission WHERE tag = %2")
                               .arg(login.rowID)
                               .arg(tag));
}

bool StaffLogins::withdraw(const Login &login, int tag)
{
    return m_database.exec(
        QStringLiteral("DELETE FROM staff_permission WHERE staff_id = %1 AND permission_id IN "
                       "(SELECT row_id FROM permission WHERE tag = %2)")
            .arg(login.rowID)
            .arg(tag));
}

CorvanTest::Connection StaffLogins::connect(const QString &userName, const QString &password,
                                            QString *error) const
{
    const CorvanTest::TestServer &server = m_database.server();
    // The byte arrays are named locals because the values array holds only pointers into them,
    // which must stay valid until PQconnectdbParams returns.
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    const QByteArray database = m_database.name().toUtf8();
    const QByteArray user = userName.toUtf8();
    const QByteArray secret = password.toUtf8();
    const char *keywords[] = {"host", "port", "dbname", "user", "password", "connect_timeout", nullptr};
    const char *values[] = {host.constData(), port.constData(),   database.constData(),
                            user.constData(), secret.constData(), "10",
                            nullptr};
    // libpq returns a connection object even for a failed attempt, and the wrapper owns it from
    // here on. The error text lives in that object, so it is copied out before the null return
    // discards it.
    CorvanTest::Connection connection(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        if (error)
            *error = QString::fromUtf8(PQerrorMessage(connection.get()));
        return nullptr;
    }
    return connection;
}

// Logs a data layer in as the given login and makes it the one the source hands out. This object
// keeps ownership, so the returned pointer is valid only as long as it lives. On failure the
// source is left untouched and null is returned.
CorvanQueries *StaffLogins::publishAs(TestDataLayerSource &source, const Login &login,
                                      const QString &serverAndPort)
{
    auto queries = std::make_unique<CorvanQueries>();
    queries->startConnectionToHost(source.testServer(), m_database.name(), login.userName, login.password, 2);
    (void)QTest::qWaitFor([&] { return queries->connectionStatus() != QDQueryManager::Connecting; }, 15000);
    // Decides alone whether the login worked, covering a wait that ran out while still connecting;
    // that is why the wait's own result is dropped.
    if (queries->connectionStatus() != QDQueryManager::Connected
        || !queries->startListeningForTableChanges()) {
        ADD_FAILURE() << "no data layer as " << qPrintable(login.userName);
        return nullptr;
    }
    for (DataLayerSource::Flag each :
         {DataLayerSource::InternetIsReachable, DataLayerSource::DatabaseIsReachable,
          DataLayerSource::IsConnected, DataLayerSource::DidVerifyConnectionValidity,
          DataLayerSource::HasValidConnection, DataLayerSource::HasAlreadyConnected})
        source.setFlag(each, true);
    m_queries.push_back(std::move(queries));
    source.publish(m_queries.back().get(), nullptr,
                   serverAndPort.isEmpty() ? source.testServer() : serverAndPort);
    return m_queries.back().get();
}
