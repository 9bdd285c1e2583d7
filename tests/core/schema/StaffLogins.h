#pragma once

// Staff logins on the real server for the schema tests: the libpq helpers
// that run statements as a login and report the server's answer, and the
// fixture that makes logins with staff rows and permissions and connects
// as them (plain libpq, or the framework's data layer as the client
// connects).

#include "EngineTestSupport.h"
#include "PgRows.h"
#include "SchemaFixture.h"
#include "TestDatabase.h"

#include "access/CorvanQueries.h"
#include "database/QDQueryManager.h"
#include "database/QDSession.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <memory>

namespace StaffLogins {

using CorvanTest::Connection;

// --- libpq helpers -------------------------------------------------------------

using Result = PgRows::Result;

// The outcome of one statement: its first value, or the server's message.
struct Outcome
{
    bool ok = false;
    QString value;
    QString error;
};

inline Outcome run(PGconn *connection, const QString &sql, const QStringList &parameters = {})
{
    Result result = PgRows::execText(connection, sql, parameters);
    Outcome outcome;
    const ExecStatusType status = PQresultStatus(result.get());
    outcome.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!outcome.ok)
        outcome.error = QString::fromUtf8(PQresultErrorMessage(result.get())).trimmed();
    else if (PQntuples(result.get()) > 0 && !PQgetisnull(result.get(), 0, 0))
        outcome.value = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    return outcome;
}

// Every row of a query, its columns joined by "|".
inline QStringList rowsOf(PGconn *connection, const QString &sql)
{
    Result result(PQexec(connection, sql.toUtf8().constData()));
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK)
        << sql.toStdString() << ": " << PQresultErrorMessage(result.get());
    QStringList rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        QStringList cells;
        for (int column = 0; column < PQnfields(result.get()); ++column)
            cells.append(QString::fromUtf8(PQgetvalue(result.get(), row, column)));
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// A statement that must succeed; its first value.
inline QString must(PGconn *connection, const QString &sql, const QStringList &parameters = {})
{
    const Outcome outcome = run(connection, sql, parameters);
    EXPECT_TRUE(outcome.ok) << sql.toStdString() << ": " << outcome.error.toStdString();
    return outcome.value;
}

// The message of a statement that must fail.
inline QString refusal(PGconn *connection, const QString &sql, const QStringList &parameters = {})
{
    const Outcome outcome = run(connection, sql, parameters);
    EXPECT_FALSE(outcome.ok) << sql.toStdString() << " was accepted";
    return outcome.error;
}

inline const QString OnlyAdministrators = QStringLiteral("only an administrator may change");

// --- Fixtures ------------------------------------------------------------------

class StaffRightsTest : public SchemaFixture
{
protected:
    void SetUp() override
    {
        // The tests count and delete whole tables' rows.
        renewDatabaseWhenUsed();
        SchemaFixture::SetUp();
    }
    void TearDown() override
    {
        // Logins are the cluster's: drop every one this test made.
        for (const QString &user : m_logins) {
            const QString drop = must(
                installer(), QStringLiteral("SELECT format('DROP ROLE IF EXISTS %I', $1::text)"), {user});
            run(installer(), drop);
        }
        SchemaFixture::TearDown();
    }

    // The database's owner, a superuser (the installer of the schema).
    PGconn *installer() const { return pg(); }

    // A new login name, dropped when the test ends.
    QString newLoginName(const char *stem)
    {
        const QString name = QStringLiteral("test_%1_%2")
                                 .arg(QLatin1String(stem))
                                 .arg(QRandomGenerator::global()->bounded(1u << 30));
        m_logins.append(name);
        return name;
    }

    // A staff member with a login (made by create_user, as the client's new
    // staff panel does), a person row and a staff row; holding the
    // permissions of the given tags. Its password is "<name> pw".
    QString staffMember(const char *stem, const QList<int> &tags = {})
    {
        const QString user = newLoginName(stem);
        EXPECT_EQ(must(installer(), QStringLiteral("SELECT create_user($1, $2)"), {user, password(user)}),
                  QStringLiteral("t"));
        const QString person =
            must(installer(), QStringLiteral("INSERT INTO person (name_last) VALUES ($1) RETURNING row_id"),
                 {user});
        must(installer(),
             QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) VALUES ($1::integer, "
                            "$2::name, $2::text, true)"),
             {person, user});
        for (int tag : tags)
            grant(installer(), user, tag);
        return user;
    }
    static QString password(const QString &user) { return user + QStringLiteral(" pw"); }

    // The staff row ID of a login.
    QString staffRow(const QString &user) const
    {
        return must(installer(), QStringLiteral("SELECT row_id FROM staff WHERE user_name = $1"), {user});
    }

    // Inserts the grant of a permission to a staff member, as the
    // connection's login.
    static Outcome grant(PGconn *connection, const QString &user, int tag)
    {
        return run(connection,
                   QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                  "SELECT s.row_id, p.row_id FROM staff s, permission p "
                                  "WHERE s.user_name = $1 AND p.tag = $2"),
                   {user, QString::number(tag)});
    }

    // Who holds what, as "user:tag" in order.
    QStringList grants() const
    {
        return rowsOf(installer(), QStringLiteral("SELECT coalesce(s.user_name, '-') || ':' || p.tag "
                                                  "FROM staff_permission sp "
                                                  "LEFT JOIN staff s ON s.row_id = sp.staff_id "
                                                  "JOIN permission p ON p.row_id = sp.permission_id "
                                                  "ORDER BY 1"));
    }

    // A libpq connection as the login with its password; null when refused.
    Connection login(const QString &user, const QString &secret = QString()) const
    {
        const CorvanTest::TestServer &server = database().server();
        const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                         name = user.toUtf8(), pw = (secret.isNull() ? password(user) : secret).toUtf8(),
                         dbname = database().name().toUtf8();
        const char *keywords[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
        const char *values[] = {host.constData(), port.constData(),   name.constData(),
                                pw.constData(),   dbname.constData(), "10",
                                nullptr};
        Connection connection(PQconnectdbParams(keywords, values, 0));
        if (PQstatus(connection.get()) != CONNECTION_OK)
            return nullptr;
        run(connection.get(), QStringLiteral("SET client_min_messages TO warning"));
        return connection;
    }

    // The framework's session connected as the login, as the blob transfer
    // uses it; whether it is in.
    bool connectSession(QDSession &session, const QString &user) const
    {
        if (!session.startConnectionToHost(database().server().hostAndPort(), database().name(), user,
                                           password(user)))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (session.continuePollingConnection() && std::chrono::steady_clock::now() < deadline)
            QThread::usleep(500);
        return session.connected();
    }

    // The framework's data layer connected as the login, as the client
    // connects.
    std::unique_ptr<CorvanQueries> workstation(const QString &user) const
    {
        auto queries = std::make_unique<CorvanQueries>();
        queries->startConnectionToHost(database().server().hostAndPort(), database().name(), user,
                                       password(user), 1);
        EngineTest::processEventsUntil(
            [&] { return queries->connectionStatus() != QDQueryManager::Connecting; });
        if (queries->connectionStatus() != QDQueryManager::Connected)
            return nullptr;
        return queries;
    }

private:
    QStringList m_logins;
};

inline const QString LacksPermission = QStringLiteral("needs a permission this login does not hold");

} // namespace StaffLogins
