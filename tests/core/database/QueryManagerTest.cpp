/*
 * Drives a QDQueryManager against a real server through connecting, failing, losing a backend,
 * transactions and role commands. An Announcements object is attached before the attempt starts,
 * so its lists hold what the manager reports from the first status change on. The fixture's own
 * connection, reached through database(), acts as the outside witness: it counts and terminates
 * the manager's backends and reads what was really committed. Most announcements arrive through
 * the event loop, so the tests pump events until a condition holds and then compare the whole
 * recorded list.
 */
#include "EngineTestSupport.h"

#include "database/QDSession.h"
#include "support/NotificationCenter.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace EngineTest;

namespace {

// Records the manager's announcements in order, each with the status seen.
struct Announcements
{
    // The signals and the notification write into this one list, so comparing it checks their
    // order relative to each other as well as their number.
    QStringList events;
    QList<qint64> statusChanges;
    // Context object of the connections below. As the last member it is destroyed first, which
    // ends the signal connections while the lists that the lambdas write to still exist.
    QObject observer;

    explicit Announcements(QDQueryManager &manager)
    {
        QObject::connect(&manager, &QDQueryManager::connectionStatusChanged, &observer,
                         [this](qint64 status) { statusChanges.append(status); });
        QObject::connect(&manager, &QDQueryManager::connectionWillFinish, &observer,
                         [this](QDQueryManager *m) {
                             events.append(QStringLiteral("will %1").arg(m->connectionStatus()));
                         });
        NotificationCenter::defaultCenter().addObserver(
            &observer, QString::fromLatin1(QDQueryManagerConnectionDidFinishNotification), &manager,
            [this](const Notification &n) {
                events.append(QStringLiteral("notification %1")
                                  .arg(static_cast<QDQueryManager *>(n.object.data())->connectionStatus()));
            });
        // The flag is formatted as a number, so "did 2 engine 0" reads: status 2, engine thread
        // not running at that moment.
        QObject::connect(&manager, &QDQueryManager::connectionDidFinish, &observer,
                         [this](QDQueryManager *m) {
                             events.append(QStringLiteral("did %1 engine %2")
                                               .arg(m->connectionStatus())
                                               .arg(m->engineThreadRunning()));
                         });
        QObject::connect(&manager, &QDQueryManager::lostConnection, &observer,
                         [this](QDQueryManager *) { events.append(QStringLiteral("lost")); });
    }
    // Destroying the observer drops Qt signal connections by itself; the registration with the
    // notification centre is taken back explicitly.
    ~Announcements() { NotificationCenter::defaultCenter().removeObserver(&observer); }
};

const QList<QDResult_FieldDescription> &pidFields()
{
    // The list is static because a reference to it is returned, and because the function's address
    // serves as the template argument that tells one ValuesResult class from another.
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithName("pid")};
    return fields;
}
using PidResult = ValuesResult<&pidFields>;

class QueryManagerTest : public CorvanTest::DatabaseTest
{
protected:
    // Counts the manager's server processes from outside. The connection that asks is itself a
    // client backend of this database, so it is left out by its pid; 0 therefore means that the
    // manager has none left.
    int backendCount()
    {
        return database()
            // Client backends only: an autovacuum worker visiting the
            // database is listed with its name too.
            .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
            .toInt();
    }
    // The statement runs on the given session, so the answer is the process serving exactly that
    // session, in the form pg_terminate_backend needs.
    static QString backendPid(QDSession *session)
    {
        return session->objectValueFromExecutingSimpleQuerySQL(QStringLiteral("SELECT pg_backend_pid()"))
            .toString();
    }
};

} // namespace

// Eight threads ask at about the same time. Each must get the same object, whose thread affinity
// must be the application's main thread, even if a short-lived worker was the one that created it.
TEST(QueryManagerSharedInstance, isMadeOnceWhicheverThreadAsksFirstAndLivesOnTheMainThread)
{
    constexpr int Threads = 8;
    // Sized before the threads start: each thread writes its own slot and nothing is reallocated,
    // so no lock is needed.
    std::vector<QDQueryManager *> seen(Threads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i)
        threads.emplace_back([&seen, i] { seen[size_t(i)] = &QDQueryManager::sharedInstance(); });
    // The joins must come before the comparisons, as they guarantee that the slots have been
    // written and are visible here.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(std::count(seen.cbegin(), seen.cend(), seen.front()), Threads);
    EXPECT_EQ(&QDQueryManager::sharedInstance(), seen.front());
    EXPECT_EQ(seen.front()->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(seen.front()->connectionStatus(), QDQueryManager::NotConnected);
}

TEST_F(QueryManagerTest, aSuccessfulAttemptOpensThePoolAndAnnouncesInOrder)
{
    // 0 covers a manager with just its two dedicated sessions, 4 one that also has sessions to
    // hand out.
    for (const quint64 extra : {quint64(0), quint64(4)}) {
        SCOPED_TRACE(extra);
        // The server ends the backends of the round before on its own time.
        ASSERT_TRUE(processEventsUntil([&] { return backendCount() == 0; }));
        QDQueryManager manager;
        Announcements heard(manager);
        ASSERT_TRUE(connectManager(manager, database(), extra));

        // The status has already reached 2 when the first of the three announcements is made, so a
        // listener to any of them can rely on it.
        EXPECT_EQ(heard.statusChanges, QList<qint64>({1, 2}));
        // The engine thread is not yet running when connectionDidFinish is heard, but it is once
        // connectManager has returned. A listener to that signal must not assume a running engine.
        EXPECT_EQ(heard.events, QStringList({"will 2", "notification 2", "did 2 engine 0"}));
        EXPECT_TRUE(manager.engineThreadRunning());
        // The main and the background session come on top of the extra ones: 0 extra gives 2
        // backends, 4 extra give 6.
        EXPECT_EQ(backendCount(), int(extra + 2));
        ASSERT_NE(manager.session(), nullptr);
        ASSERT_NE(manager.backgroundSession(), nullptr);
        EXPECT_NE(manager.session(), manager.backgroundSession());
        EXPECT_EQ(manager.host(), database().server().engineAddress());

        // A set drops duplicates, so a size equal to extra proves that no session was handed out
        // twice.
        QSet<QDSession *> claimed;
        for (quint64 i = 0; i < extra; ++i) {
            QDSession *session = manager.availableSession();
            ASSERT_NE(session, nullptr);
            EXPECT_TRUE(session->connected());
            claimed.insert(session);
        }
        EXPECT_EQ(quint64(claimed.size()), extra);
        EXPECT_FALSE(claimed.contains(manager.session()));
        EXPECT_FALSE(claimed.contains(manager.backgroundSession()));
        // With all sessions claimed the answer is null at once; the manager neither waits for a
        // return nor opens another.
        EXPECT_EQ(manager.availableSession(), nullptr);

        // The dedicated sessions are never handed out, even when "returned".
        manager.makeSessionAvailable(manager.session());
        manager.makeSessionAvailable(manager.backgroundSession());
        EXPECT_EQ(manager.availableSession(), nullptr);
        // The pool is empty here, so the returned session is the one that can come back, and a
        // second request finds nothing again.
        if (extra > 0) {
            QDSession *returned = *claimed.begin();
            manager.makeSessionAvailable(returned);
            EXPECT_EQ(manager.availableSession(), returned);
            EXPECT_EQ(manager.availableSession(), nullptr);
        }
    }
    // The last round's manager is gone by now. Its backends end a little later, hence the wait
    // instead of a direct comparison.
    EXPECT_TRUE(processEventsUntil([&] { return backendCount() == 0; }));
}

TEST_F(QueryManagerTest, aFailedAttemptEndsAtZeroWithEverySessionClosed)
{
    struct Case
    {
        const char *what;
        QString host, dbname;
        int timeout;
    };
    // A host that accepts the connection and then never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port stays 0 and the system picks a free one during bind.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Listening is enough for the system to complete incoming TCP connections. As accept is never
    // called, the client connects and then waits for a reply that does not come.
    ASSERT_EQ(::listen(silent, 16), 0);
    // Reads back the port that the system chose, which the host string below needs.
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const QString silentHost = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));

    // The first two cases get an answer, from the server or as a refused connection, long before
    // their limit. The third can end only through its own limit of 600 ms.
    const QList<Case> cases = {
        {"unknown database", database().server().hostAndPort(), "no_such_database_here", 15000},
        {"nothing listening", "127.0.0.1:1", database().name(), 15000},
        {"silent host", silentHost, database().name(), 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDQueryManager manager;
        manager.setConnectionAttemptTimeout(c.timeout);
        Announcements heard(manager);
        QElapsedTimer clock;
        clock.start();
        manager.startConnectionToHost(c.host, c.dbname, database().server().user, "secret", 3);
        ASSERT_TRUE(processEventsUntil([&] { return !heard.events.isEmpty(); }, 20000));
        // 10 seconds lies below the 15 second limit of the first two cases, so they must fail on
        // the answer they get and not by running out of time.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(manager.connectionStatus(), 0);
        // The wait above stops at the first event, yet the full list is compared straight away:
        // all three announcements have to follow one another without further waiting.
        EXPECT_EQ(heard.events, QStringList({"will 0", "notification 0", "did 0 engine 0"}));
        // An attempt may fail before the status has ever left 0, and then no change is signalled;
        // otherwise it goes to 1 and back. Both are accepted.
        EXPECT_TRUE(heard.statusChanges.isEmpty() || heard.statusChanges == QList<qint64>({1, 0}));
        EXPECT_EQ(manager.session(), nullptr);
        EXPECT_EQ(manager.backgroundSession(), nullptr);
        EXPECT_EQ(manager.availableSession(), nullptr);
        // The connection's particulars are emptied after a failure, so they cannot be taken for
        // those of a live connection.
        EXPECT_TRUE(manager.host().isEmpty() && manager.dbname().isEmpty() && manager.user().isEmpty());
        EXPECT_FALSE(manager.engineThreadRunning());
    }
    ::close(silent);
    EXPECT_EQ(backendCount(), 0);
}

TEST_F(QueryManagerTest, aCatalogueThatCannotBeReadFailsTheAttempt)
{
    // Every sort that spills to disk fails in this database, and the
    // catalogue's sorted read of every column of the practice schema spills;
    // signing in does not.
    const QString name = database().name();
    // Database settings of this kind apply to sessions opened afterwards, so they have to be in
    // place before the manager connects.
    ASSERT_TRUE(database().exec(QStringLiteral("ALTER DATABASE %1 SET work_mem = '64kB';"
                                               "ALTER DATABASE %1 SET temp_file_limit = 0;")
                                    .arg(name)));
    QDQueryManager manager;
    Announcements heard(manager);
    // An EXPECT and not an ASSERT, so that the settings are reset below even if the attempt
    // succeeds. Left in place, they would make sorts fail in later sessions on this database.
    EXPECT_FALSE(connectManager(manager, database(), 1));
    database().exec(
        QStringLiteral("ALTER DATABASE %1 RESET work_mem; ALTER DATABASE %1 RESET temp_file_limit;")
            .arg(name));
    EXPECT_EQ(heard.events, QStringList({"will 0", "notification 0", "did 0 engine 0"}));
    EXPECT_EQ(manager.session(), nullptr);
    EXPECT_EQ(manager.availableSession(), nullptr);
    // Nothing of a partly read catalogue may remain.
    EXPECT_TRUE(manager.tableDescriptions().isEmpty());
    EXPECT_FALSE(manager.engineThreadRunning());
    EXPECT_TRUE(processEventsUntil([&] { return backendCount() == 0; }));
}

TEST_F(QueryManagerTest, terminatingTheMainOrTheBackgroundBackendReportsTheLossOnce)
{
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background session" : "main session");
        QDQueryManager manager;
        Announcements heard(manager);
        ASSERT_TRUE(connectManager(manager, database()));
        // Drops the three announcements of the successful attempt, so that the exact comparisons
        // below see just what follows the loss.
        heard.events.clear();

        // Made in both rounds, because it is started once more after the loss. Only the background
        // round also uses it to find the pid.
        auto pidQuery =
            makeQuery(manager, "SELECT pg_backend_pid() AS pid", {}, QDResultClass::of<PidResult>());
        QString pid;
        // A started query runs on the engine's background session, so its own pid is the one to
        // terminate. The main session can be asked directly.
        if (background) {
            pidQuery->start();
            ASSERT_TRUE(processEventsUntil([&] { return !pidQuery->pending(); }));
            pid = valuesOf<PidResult>(*pidQuery->results()).at(0).at(0).toString();
        } else {
            pid = backendPid(manager.session());
        }
        ASSERT_FALSE(pid.isEmpty());
        // "t" says that the signal was sent, not that the backend has ended, so the loss has to be
        // waited for.
        ASSERT_EQ(database().scalar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), "t");

        // The engine watches its own session's socket, the manager the main
        // session's: either finds out at once, before any statement runs.
        ASSERT_TRUE(processEventsUntil([&] { return heard.events.contains("lost"); }));
        EXPECT_EQ(manager.connectionStatus(), 0);
        EXPECT_EQ(heard.statusChanges.last(), 0);

        // Later failures on the same manager are not reported again.
        EXPECT_FALSE(manager.executeCommandSQL("SELECT no_such_column FROM pg_class"));
        // The command above tried the main session and this query tries the engine. The pause that
        // follows gives a second report time to arrive before the list is compared.
        pidQuery->start();
        processEventsFor(300);
        EXPECT_EQ(heard.events, QStringList({"lost"}));

        // A manager connects once; reconnecting takes a new one.
        manager.startConnectionToHost(database().server().hostAndPort(), database().name(),
                                      database().server().user, QString(), 1);
        // A refused start is silent: the status stays 0 and not even the announcements of a failed
        // attempt are made.
        processEventsFor(300);
        EXPECT_EQ(manager.connectionStatus(), 0);
        EXPECT_EQ(heard.events, QStringList({"lost"}));
    }
}

TEST_F(QueryManagerTest, transactionsAndCommandsFollowTheMainSessionsState)
{
    QDQueryManager manager;
    Announcements heard(manager);
    ASSERT_TRUE(connectManager(manager, database()));
    heard.events.clear();

    EXPECT_FALSE(manager.transactionInProgress());
    // With no transaction open, both commit and rollback answer false.
    EXPECT_FALSE(manager.commitTransaction());
    EXPECT_FALSE(manager.rollbackTransaction());
    // A statement that returns rows is no command, though it succeeds.
    EXPECT_FALSE(manager.executeCommandSQL("SELECT 1"));
    EXPECT_TRUE(manager.executeCommandSQL("CREATE TABLE command_probe (v int4)"));
    // 7 is the value and 23 the type OID of int4. Outside a transaction the row is committed at
    // once, which is why it survives the rollback below.
    EXPECT_TRUE(manager.executeCommandSQL("INSERT INTO command_probe VALUES ($1)",
                                          {QDSession_ParamObjectValue(7, 23)}));

    ASSERT_TRUE(manager.beginTransaction());
    EXPECT_TRUE(manager.transactionInProgress());
    // Transactions do not nest here. The second begin is refused and the first stays open, as the
    // following insert is still undone by the rollback.
    EXPECT_FALSE(manager.beginTransaction());
    EXPECT_TRUE(manager.executeCommandSQL("INSERT INTO command_probe VALUES (8)"));
    EXPECT_TRUE(manager.rollbackTransaction());
    // Read over another connection, so only committed rows count: 7 went in before the
    // transaction, 8 was rolled back with it.
    EXPECT_EQ(database().scalar("SELECT string_agg(v::text, ',') FROM command_probe"), "7");

    ASSERT_TRUE(manager.beginTransaction());
    EXPECT_FALSE(manager.executeCommandSQL("INSERT INTO command_probe VALUES ('not a number')"));
    // A failed transaction does not count as in progress, although the server still holds it.
    // Begin and commit are both refused until a rollback ends it, so false here does not mean that
    // a new one can start.
    EXPECT_FALSE(manager.transactionInProgress());
    EXPECT_FALSE(manager.beginTransaction());
    EXPECT_FALSE(manager.commitTransaction());
    EXPECT_TRUE(manager.rollbackTransaction());
    // The rejected command counts as a lost connection, reported once.
    ASSERT_TRUE(processEventsUntil([&] { return heard.events.contains("lost"); }));
    EXPECT_EQ(heard.events, QStringList({"lost"}));
}

TEST_F(QueryManagerTest, roleCommandsQuoteNamesAndSendOnlyScramVerifiers)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    // A single quote, a backslash and a letter outside ASCII, each of which needs care in quoting
    // or encoding.
    const QString password = QStringLiteral("pa'ss \\ wörd");
    // Roles belong to the whole server, so the database's name keeps this one apart from those of
    // other test databases. Blanks and double quotes make it a name that has to be quoted as an
    // identifier.
    const QString user = QStringLiteral("Front Desk \"%1\"").arg(database().name());
    const QString role = QStringLiteral("dl_role_%1").arg(database().name());

    EXPECT_FALSE(manager.createUser(user, QString()));
    EXPECT_FALSE(manager.createUser(QString(), password));
    EXPECT_FALSE(manager.createOrAlter("DROP", user, password));
    // Confirms on the server that none of the refused calls created the role. Here the name stands
    // in a string literal, so single quotes are doubled; as an identifier it needs its double
    // quotes doubled instead.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'")
                                    .arg(QString(user).replace("'", "''"))),
              "0");

    ASSERT_TRUE(manager.createUser(user, password));
    // Fetched before alterUser, because pg_stat_activity shows a backend's latest statement.
    // Asking for the pid afterwards would replace the ALTER USER text that is examined below.
    const QString mainPid =
        manager.session()->objectValueFromExecutingSimpleQuerySQL("SELECT pg_backend_pid()").toString();
    // pg_authid holds the stored verifier, which pg_roles masks. Reading it takes superuser
    // rights, so the test user must have them.
    const QString stored =
        database().scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'")
                              .arg(QString(user).replace("'", "''")));
    EXPECT_TRUE(stored.startsWith("SCRAM-SHA-256$")) << stored.toStdString();

    // The server saw the verifier, never the password.
    ASSERT_TRUE(manager.alterUser(user, password));
    const QString sent =
        database().scalar(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = %1").arg(mainPid));
    // The quote inside the name must arrive doubled: Front Desk "x" becomes "Front Desk ""x""".
    EXPECT_TRUE(sent.startsWith("ALTER USER \"Front Desk \"\"")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("SCRAM-SHA-256$")) << sent.toStdString();
    EXPECT_FALSE(sent.contains(password));

    // The verifier is right: the new user signs in with the password.
    {
        const CorvanTest::TestServer &server = database().server();
        // Named variables keep the bytes alive, since the arrays below hold bare pointers into
        // them until the connection is made.
        const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                         name = user.toUtf8(), db = database().name().toUtf8(), pw = password.toUtf8();
        // Both arrays are parallel and end with a null pointer, by which libpq finds their length.
        const char *keys[] = {"host", "port", "user", "dbname", "password", nullptr};
        const char *values[] = {host.constData(), port.constData(), name.constData(),
                                db.constData(),   pw.constData(),   nullptr};
        CorvanTest::Connection connection(PQconnectdbParams(keys, values, 0));
        EXPECT_EQ(PQstatus(connection.get()), CONNECTION_OK) << PQerrorMessage(connection.get());
    }

    ASSERT_TRUE(manager.executeCommandSQL(QStringLiteral("CREATE ROLE %1").arg(role)));
    ASSERT_TRUE(manager.grantRole(role, user));
    EXPECT_EQ(
        database().scalar(
            QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid "
                           "JOIN pg_roles u ON u.oid = m.member WHERE r.rolname = '%1' AND u.rolname = '%2'")
                .arg(role, QString(user).replace("'", "''"))),
        "1");
    ASSERT_TRUE(manager.switchToUser(role));
    EXPECT_EQ(manager.session()->objectValueFromExecutingSimpleQuerySQL("SELECT current_user").toString(),
              role);
    // Has to come before the drops below: the session would otherwise still act as the plain role,
    // which may not drop roles, least of all itself.
    ASSERT_TRUE(manager.resetUser());
    EXPECT_EQ(manager.session()->objectValueFromExecutingSimpleQuerySQL("SELECT current_user").toString(),
              database().server().user);

    // Roles outlive the database they were made from, so they are removed by hand. Dropping one
    // also ends its memberships.
    EXPECT_TRUE(manager.executeCommandSQL(QStringLiteral("DROP ROLE %1").arg(role)));
    EXPECT_TRUE(manager.executeCommandSQL(
        QStringLiteral("DROP ROLE \"%1\"").arg(QString(user).replace("\"", "\"\""))));
}
