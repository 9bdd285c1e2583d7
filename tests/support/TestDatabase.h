#pragma once

#include <QString>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <optional>

namespace CorvanTest {

struct PGconnDeleter
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, PGconnDeleter>;

// The throwaway server that scripts/test starts, as its environment names it:
// CORVAN_TEST_PGHOST, CORVAN_TEST_PGPORT and CORVAN_TEST_PGUSER. The user is
// a superuser that the server trusts on the loopback interface.
// CORVAN_TEST_PGSOCKET, when set, names the server's socket folder.
struct TestServer
{
    QString host;
    int port = 0;
    QString user;
    QString socketFolder;

    static std::optional<TestServer> fromEnvironment(QString *error);
    // "host:port", the form in which staff type a server address.
    QString hostAndPort() const;
    // Where the tests' own connections go: the socket folder when known,
    // else hostAndPort(). Over TCP the engine's connections always shake
    // hands for TLS, and the engine polls an attempt every 0.1 s: the
    // handshake would cost every test that connects several of those ticks.
    // Tests of the network path connect to hostAndPort() themselves.
    QString engineAddress() const;
    // A blocking libpq connection to the named database.
    Connection connect(const QString &database, QString *error = nullptr) const;
};

// A fresh database of its own for a test: a clone of the template database,
// which holds the practice schema, dropped again when the object goes.
// Creating one takes a fraction of a second, so every suite gets its own.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_errorMessage.isEmpty(); }
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &name() const { return m_name; }
    const TestServer &server() const { return m_server; }

    // A new libpq connection to this database as the test user.
    Connection connect(QString *error = nullptr) const;

    // Runs SQL (several statements allowed) on a connection the object keeps;
    // for setting up and inspecting a test's data. False with the server's
    // message on failure.
    bool exec(const QString &sql, QString *error = nullptr);
    // The first column of the first row, as text; empty on failure or no row.
    QString scalar(const QString &sql);

    // Whether a database of that name exists on the test server.
    static bool exists(const QString &name);

private:
    TestServer m_server;
    QString m_name;
    QString m_errorMessage;
    Connection m_connection;
};

// A test fixture whose suite shares one fresh database, created before the
// suite's first test and dropped after its last. ctest runs a suite's tests
// one after the other in one process, so a test sees what earlier tests of
// its suite wrote, unless its fixture renews the database.
class DatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static TestDatabase &database() { return *s_database; }
    // For fixtures that insert fixed rows or count whole tables: gives the
    // running test a database no earlier test of the process has used (once
    // per test, however often it is called).
    static void renewDatabaseWhenUsed();

private:
    static std::unique_ptr<TestDatabase> s_database;
    static const TestDatabase *s_used;
    static const ::testing::TestInfo *s_usedBy;
};

} // namespace CorvanTest
