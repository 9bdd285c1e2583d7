/*
 * Gives tests throwaway PostgreSQL databases, cloned from a template that is built the first time
 * it is missing. The TestDatabase constructor reads the server from the environment, connects as
 * administrator, makes sure of the template, clones it and copies its settings; the destructor
 * drops the clone. Helpers report failure through an optional error string, and an empty
 * m_errorMessage is what makes the object valid. DatabaseTest keeps one such object in static
 * members for its suite and reports a failed construction from SetUp.
 */
#include "TestDatabase.h"

#include "schema/CorvanSchema.h"
#include "support/QDError.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace CorvanTest {

namespace {

// Serialises building the template among test processes running side by side.
constexpr qint64 TemplateLockKey = 0x436f7276616eLL; // "Corvan"

// libpq escapes by the connection's encoding and adds the surrounding quotes itself; its buffer is
// freed only after the copy.
QString quoteIdentifier(PGconn *connection, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    char *quoted = PQescapeIdentifier(connection, utf8.constData(), size_t(utf8.size()));
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

// PQexec accepts several statements in one string. An empty statement counts as a failure, since
// its status is neither of the two accepted. The error string is written only on failure, so a
// chain of calls keeps the message of the call that broke it.
bool run(PGconn *connection, const QString &sql, QString *error)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(PQerrorMessage(connection)).trimmed());
    PQclear(result);
    return ok;
}

// A null parameter means that the SQL has no $1; an empty but non-null string is still sent. A
// failed query, no row and SQL NULL all give nullopt. Unlike run(), this takes a single statement.
std::optional<QString> firstValue(PGconn *connection, const QString &sql, const QString &parameter)
{
    const QByteArray utf8 = parameter.toUtf8();
    const char *values[] = {utf8.constData()};
    PGresult *result = PQexecParams(connection, sql.toUtf8().constData(), parameter.isNull() ? 0 : 1, nullptr,
                                    values, nullptr, nullptr, 0);
    std::optional<QString> value;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
        value = QString::fromUtf8(PQgetvalue(result, 0, 0));
    PQclear(result);
    return value;
}

// Installs the practice schema into the named database through the same
// function that the server utility uses.
bool installSchema(const TestServer &server, const QString &database, QString *error)
{
    Connection connection = server.connect(database, error);
    if (!connection)
        return false;
    QDError installError;
    if (CorvanSchema::install(connection.get(), &installError))
        return true;
    if (error)
        *error = installError.toString();
    return false;
}

// The template is named after the schema it holds.
QString templateName()
{
    // Sixteen hex digits make a name of 32 characters, 41 with the suffix _building, within
    // PostgreSQL's usual 63-byte limit. A schema with another digest gets a template of its own.
    return QStringLiteral("corvan_template_") + QString::fromLatin1(CorvanSchema::digest().toHex().left(16));
}

// Builds the template once per server: under an advisory lock, in a database
// of a temporary name that is renamed only when complete, so a process killed
// half-way never leaves a template that looks finished.
bool ensureTemplate(const TestServer &server, PGconn *admin, const QString &templateName, QString *error)
{
    const QString lock = QString::number(TemplateLockKey);
    // Waits until the lock is free. Advisory locks count per database, so competing processes must
    // ask from the same one: the constructor connects to postgres. The lock ends with the session
    // if the process dies.
    if (!run(admin, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lock), error))
        return false;
    bool ok = true;
    // Looked up only under the lock: a process that had to wait finds the finished template and
    // skips the build.
    if (!firstValue(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), templateName)) {
        const QString buildingName = templateName + QStringLiteral("_building");
        const QString building = quoteIdentifier(admin, buildingName);
        const QString finished = quoteIdentifier(admin, templateName);
        // The order matters, and && stops at the first failure. A killed build's leftover goes
        // first; template0 permits choosing the encoding. installSchema closes its connection on
        // return, because PostgreSQL refuses to rename a database with open sessions. Connections
        // are forbidden last, since the installation needs one; a session in the template would
        // block cloning.
        ok = run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building), error)
             && run(admin,
                    QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building),
                    error)
             && installSchema(server, buildingName, error)
             && run(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, finished), error)
             && run(admin,
                    QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true ALLOW_CONNECTIONS false")
                        .arg(finished),
                    error);
    }
    // Reached after a failed build too, so that the next process can try; nullptr keeps the
    // build's message from being overwritten.
    run(admin, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lock), nullptr);
    return ok;
}

QString uniqueDatabaseName()
{
    // Atomic because databases may be made on several threads at once. In process 4711 the first
    // name with random bits 0xa3f2 is corvan_test_4711_1_00a3f2; the random part tells it from a
    // leftover of an earlier process with that id.
    static std::atomic<int> counter {0};
    return QStringLiteral("corvan_test_%1_%2_%3")
        .arg(::getpid())
        .arg(++counter)
        .arg(QRandomGenerator::system()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

std::optional<TestServer> TestServer::fromEnvironment(QString *error)
{
    TestServer server;
    server.host = qEnvironmentVariable("CORVAN_TEST_PGHOST");
    server.user = qEnvironmentVariable("CORVAN_TEST_PGUSER");
    bool portOk = false;
    server.port = qEnvironmentVariable("CORVAN_TEST_PGPORT").toInt(&portOk);
    server.socketFolder = qEnvironmentVariable("CORVAN_TEST_PGSOCKET");
    if (server.host.isEmpty() || server.user.isEmpty() || !portOk || server.port <= 0) {
        if (error)
            *error =
                QStringLiteral("CORVAN_TEST_PGHOST, CORVAN_TEST_PGPORT and CORVAN_TEST_PGUSER are not "
                               "set: database tests run through scripts/test, which starts their server");
        return std::nullopt;
    }
    return server;
}

QString TestServer::hostAndPort() const
{
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString TestServer::engineAddress() const
{
    return socketFolder.isEmpty() ? hostAndPort() : QStringLiteral("%1:%2").arg(socketFolder).arg(port);
}

Connection TestServer::connect(const QString &database, QString *error) const
{
    // These byte arrays must outlive the PQconnectdbParams call, as the values array only points
    // into them. The port counts for a socket folder too: it is part of the socket's file name.
    const QByteArray hostUtf8 = (socketFolder.isEmpty() ? host : socketFolder).toUtf8(),
                     portText = QByteArray::number(port), userUtf8 = user.toUtf8(),
                     databaseUtf8 = database.toUtf8();
    const char *keywords[] = {"host", "port", "user", "dbname", "connect_timeout", "application_name",
                              nullptr};
    const char *values[] = {hostUtf8.constData(),
                            portText.constData(),
                            userUtf8.constData(),
                            databaseUtf8.constData(),
                            "10",
                            "corvan-tests",
                            nullptr};
    Connection connection(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        if (error)
            *error = QStringLiteral("cannot connect to %1 on %2: %3")
                         .arg(database, hostAndPort(),
                              QString::fromUtf8(PQerrorMessage(connection.get())).trimmed());
        return nullptr;
    }
    run(connection.get(), QStringLiteral("SET client_min_messages TO warning"), nullptr);
    return connection;
}

TestDatabase::TestDatabase()
{
    const auto server = TestServer::fromEnvironment(&m_errorMessage);
    if (!server)
        return;
    m_server = *server;
    Connection admin = m_server.connect(QStringLiteral("postgres"), &m_errorMessage);
    if (!admin)
        return;
    // Qualified because the new local variable already hides the function of the same name in its
    // own initialiser.
    const QString templateName = CorvanTest::templateName();
    if (!ensureTemplate(m_server, admin.get(), templateName, &m_errorMessage))
        return;
    const QString name = uniqueDatabaseName();
    // A copy of the template's files: the default strategy writes the whole
    // template into the write-ahead log, about half as slow again, in every
    // test that makes a database.
    if (!run(admin.get(),
             QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                 .arg(quoteIdentifier(admin.get(), name), quoteIdentifier(admin.get(), templateName)),
             &m_errorMessage))
        return;
    // Set as soon as the clone exists, so the destructor drops it even when copying the settings
    // fails below.
    m_name = name;
    // A copy does not take the template's own settings, such as the
    // schema's turning the server's query compilation off: carry them over,
    // so that tests meet the database as an office has it.
    const std::optional<QString> settings = firstValue(
        admin.get(),
        QStringLiteral(
            "SELECT string_agg(format('ALTER DATABASE %I SET %s = %L', $1::text, split_part(c, '=', 1), "
            "substr(c, strpos(c, '=') + 1)), '; ') FROM pg_db_role_setting s JOIN pg_database d ON "
            "d.oid = s.setdatabase, unnest(s.setconfig) c WHERE d.datname = '%1' AND s.setrole = 0")
            .arg(templateName),
        name);
    // A stored jit=off becomes ALTER DATABASE ... SET jit = 'off'; the split is at the first
    // equals sign, so later ones stay in the value. With no settings string_agg gives NULL, and
    // nothing is run.
    if (settings && !run(admin.get(), *settings, &m_errorMessage))
        return;
    m_errorMessage.clear();
}

TestDatabase::~TestDatabase()
{
    m_connection.reset();
    if (m_name.isEmpty())
        return;
    QString error;
    Connection admin = m_server.connect(QStringLiteral("postgres"), &error);
    if (!admin
        || !run(admin.get(),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                    .arg(quoteIdentifier(admin.get(), m_name)),
                &error))
        std::fprintf(stderr, "test database %s was not dropped: %s\n", qPrintable(m_name), qPrintable(error));
}

Connection TestDatabase::connect(QString *error) const
{
    if (!isValid()) {
        if (error)
            *error = m_errorMessage;
        return nullptr;
    }
    return m_server.connect(m_name, error);
}

bool TestDatabase::exec(const QString &sql, QString *error)
{
    // Opened on first use and shared with scalar(), so session state such as temporary tables
    // lasts from call to call.
    if (!m_connection)
        m_connection = connect(error);
    return m_connection && run(m_connection.get(), sql, error);
}

QString TestDatabase::scalar(const QString &sql)
{
    if (!m_connection)
        m_connection = connect();
    if (!m_connection)
        return QString();
    return firstValue(m_connection.get(), sql, QString()).value_or(QString());
}

bool TestDatabase::exists(const QString &name)
{
    // Needs no TestDatabase object, so a test can ask after one is gone. False also stands for a
    // server that cannot be reached.
    const auto server = TestServer::fromEnvironment(nullptr);
    if (!server)
        return false;
    Connection admin = server->connect(QStringLiteral("postgres"));
    return admin
           && firstValue(admin.get(), QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), name);
}

std::unique_ptr<TestDatabase> DatabaseTest::s_database;
const TestDatabase *DatabaseTest::s_used = nullptr;
const ::testing::TestInfo *DatabaseTest::s_usedBy = nullptr;

void DatabaseTest::SetUpTestSuite()
{
    s_database = std::make_unique<TestDatabase>();
}

void DatabaseTest::TearDownTestSuite()
{
    s_database.reset();
    s_used = nullptr;
    s_usedBy = nullptr;
}

void DatabaseTest::renewDatabaseWhenUsed()
{
    // Once per test: a fixture may ask before its base's SetUp asks again.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && test == s_usedBy)
        return;
    // On a suite's first call s_used is null, so the database stays and is recorded; a later
    // test's call finds the same pointer and gets a new one. make_unique finishes before the
    // assignment destroys the old object, so both databases exist for a moment.
    if (s_database && s_database.get() == s_used)
        s_database = std::make_unique<TestDatabase>();
    s_used = s_database.get();
    s_usedBy = test;
}

void DatabaseTest::SetUp()
{
    // A fatal failure here makes GoogleTest skip the test body, where database() would dereference
    // a null pointer. A fixture that overrides SetUp must call this one.
    ASSERT_TRUE(s_database && s_database->isValid())
        << (s_database ? s_database->errorMessage() : QStringLiteral("no test database")).toStdString();
}

} // namespace CorvanTest
