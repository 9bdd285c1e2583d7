#include "EngineTestSupport.h"

#include "database/QDSession.h"
#include "support/TypeOid.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

using namespace EngineTest;

namespace {

const QList<QDResult_FieldDescription> &numberFields()
{
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithName("n")};
    return fields;
}
using NumberResult = ValuesResult<&numberFields>;

const QList<QDResult_FieldDescription> &itemFields()
{
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithTableName("item", "row_id"),
        QDResult_FieldDescription::fieldDescriptionWithTableName("item", "name")};
    return fields;
}
using ItemResult = ValuesResult<&itemFields>;

class LiveQueryTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        QString error;
        // ta .. tx and nothing stand for tables that the queries depend on
        // (or none does); a manager listens to every table there is.
        ASSERT_TRUE(database().exec(
            notifyingTableSQL("item", "row_id int4 PRIMARY KEY, name text")
                + "CREATE SEQUENCE runs_a; CREATE SEQUENCE runs_b; CREATE SEQUENCE runs_c;"
                  "CREATE SEQUENCE runs_d; CREATE TABLE ta (x int); CREATE TABLE tb (x int);"
                  "CREATE TABLE tc (x int); CREATE TABLE tx (x int); CREATE TABLE nothing (x int);",
            &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        database().exec("DROP TABLE IF EXISTS item, ta, tb, tc, tx, nothing;"
                        "DROP SEQUENCE IF EXISTS runs_a, runs_b, runs_c, runs_d;");
    }

    // Another workstation commits changes to the tables, as many times each:
    // one transaction that notifies every table's channel.
    void notifyChanges(const QStringList &tables, int times = 1)
    {
        QStringList notifications;
        for (const QString &table : tables)
            notifications << QStringLiteral("pg_notify('%1', g::text)").arg(table);
        ASSERT_TRUE(database().exec(QStringLiteral("SELECT %1 FROM generate_series(1, %2) g")
                                        .arg(notifications.join(", "))
                                        .arg(times)));
    }

    // How often the query counting with the sequence ran.
    int runs(const QString &sequence)
    {
        return database()
            .scalar(
                QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %1").arg(sequence))
            .toInt();
    }
    // How many runs of the query counting with the sequence the server is
    // working on.
    int runsUnderWay(const QString &sequence)
    {
        return database()
            .scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                   "AND state = 'active' AND query LIKE 'SELECT nextval(''%1'')%'")
                        .arg(sequence))
            .toInt();
    }
    std::shared_ptr<QDQuery> countingQuery(QDQueryManager &manager, const QString &sequence,
                                           const QSet<QString> &tables, const QString &extra = QString())
    {
        return makeQuery(manager, QStringLiteral("SELECT nextval('%1') AS n%2").arg(sequence, extra), tables,
                         QDResultClass::of<NumberResult>());
    }
    // The list of every item, as a screen would show it.
    static std::shared_ptr<QDQuery> itemsQuery(QDQueryManager &manager)
    {
        return makeQuery(manager, "SELECT row_id, name FROM item ORDER BY row_id", {"item"},
                         QDResultClass::of<ItemResult>());
    }
    static std::vector<QDQuery *> order(const RecordingListener &listener)
    {
        std::vector<QDQuery *> queries;
        for (const RecordingListener::Call &call : listener.calls)
            queries.push_back(call.query);
        return queries;
    }
};

} // namespace

TEST_F(LiveQueryTest, startedQueriesRunInOrderBeforeCoalescedNotifications)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    auto a = countingQuery(manager, "runs_a", {"ta"}, ", pg_sleep(0.3)::text AS s");
    auto b = countingQuery(manager, "runs_b", {"tb"});
    auto c = makeQuery(manager, "SELECT 1 AS n", {"tb"}, QDResultClass::of<NumberResult>());
    for (const auto &q : {a, b, c})
        q->addListener(&listener, &RecordingListener::queryDidUpdate);

    a->start();
    b->start();
    b->start(); // pending: queued once
    c->start();
    EXPECT_TRUE(a->pending() && b->pending() && c->pending());
    // Notifications that arrive while queries are queued wait for the queue,
    // and any number of them makes one pass.
    notifyChanges({"tb"}, 50);

    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() >= 4; }));
    processEventsFor(400);
    EXPECT_EQ(order(listener), (std::vector<QDQuery *> {a.get(), b.get(), c.get(), b.get()}));
    EXPECT_EQ(runs("runs_a"), 1);
    EXPECT_EQ(runs("runs_b"), 2);
    for (const RecordingListener::Call &call : listener.calls) {
        EXPECT_TRUE(call.onMainThread);
        EXPECT_FALSE(call.pending);
        ASSERT_TRUE(call.results.has_value());
        EXPECT_EQ(call.results->size(), 1);
    }
    EXPECT_FALSE(a->pending() || b->pending() || c->pending());
    EXPECT_EQ(valuesOf<NumberResult>(*b->results()).at(0).at(0).toLongLong(), 2);
    EXPECT_EQ(b->resultsDigest().size(), 128);
}

TEST_F(LiveQueryTest, notificationsRunOnlyLiveQueriesOfTheNotifiedTablesAndTellEachListenerOnce)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener, other;
    auto b = countingQuery(manager, "runs_b", {"tb", "tx"});
    b->addListener(&listener, &RecordingListener::queryDidUpdate);
    b->addListener(&listener, &RecordingListener::queryDidUpdate);
    b->addListener(&other, &RecordingListener::queryDidUpdate);
    auto destroyed = countingQuery(manager, "runs_d", {"tb"});
    destroyed->addListener(&listener, &RecordingListener::queryDidUpdate);
    destroyed.reset();
    auto stopped = countingQuery(manager, "runs_c", {"tc"});

    // Nothing names this table: the name is consumed and nothing runs.
    notifyChanges({"nothing"});
    processEventsFor(300);
    EXPECT_EQ(runs("runs_b"), 0);
    EXPECT_TRUE(listener.calls.empty());

    // A query stopped before the engine took it never runs for that start.
    auto sleeper = countingQuery(manager, "runs_a", {}, ", pg_sleep(0.3)::text AS s");
    sleeper->start();
    stopped->start();
    stopped->stop();
    EXPECT_FALSE(stopped->pending());

    notifyChanges({"tb", "tx"});
    ASSERT_TRUE(processEventsUntil([&] { return other.calls.size() == 1; }));
    processEventsFor(300);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls.at(0).query, b.get());
    EXPECT_EQ(runs("runs_b"), 1);
    EXPECT_EQ(runs("runs_d"), 0);
    EXPECT_EQ(runs("runs_c"), 0);

    // A removed listener hears nothing more; the others still do.
    manager.removeListener(&listener);
    notifyChanges({"tb"});
    ASSERT_TRUE(processEventsUntil([&] { return other.calls.size() == 2; }));
    EXPECT_EQ(listener.calls.size(), 1u);

    // A destroyed listener is skipped.
    auto gone = std::make_unique<RecordingListener>();
    b->addListener(gone.get(), &RecordingListener::queryDidUpdate);
    gone.reset();
    notifyChanges({"tb"});
    ASSERT_TRUE(processEventsUntil([&] { return other.calls.size() == 3; }));
}

TEST_F(LiveQueryTest, theRunsOfOneChangeReachTheMainThreadInTheSameTurn)
{
    // A screen built from several queries of one change (the calendar's
    // schedules and their columns) must not hear one new answer while the
    // other is still old: the second run here takes 0.3 s.
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    auto quick = countingQuery(manager, "runs_a", {"ta"});
    auto slow = countingQuery(manager, "runs_b", {"tb"}, ", pg_sleep(0.3)::text AS s");
    quick->addListener(&listener, &RecordingListener::queryDidUpdate);
    slow->addListener(&listener, &RecordingListener::queryDidUpdate);
    quick->start();
    slow->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));

    std::optional<QList<QVariantList>> slowWhenQuickChanged;
    QObject::connect(quick.get(), &QDQuery::resultsChanged, quick.get(), [&] {
        // The turn of the event loop after the quick answer.
        QMetaObject::invokeMethod(
            quick.get(), [&] { slowWhenQuickChanged = valuesOf<NumberResult>(*slow->results()); },
            Qt::QueuedConnection);
    });
    notifyChanges({"ta", "tb"});
    ASSERT_TRUE(processEventsUntil([&] { return slowWhenQuickChanged.has_value(); }));
    EXPECT_EQ(*slowWhenQuickChanged, QList<QVariantList>({{2}}));
}

TEST_F(LiveQueryTest, afterResetNothingRunsAndTheThreadHasEnded)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    auto b = countingQuery(manager, "runs_b", {"tb"});
    b->addListener(&listener, &RecordingListener::queryDidUpdate);
    b->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    auto sleeper = countingQuery(manager, "runs_a", {}, ", pg_sleep(0.2)::text AS s");
    auto queued = countingQuery(manager, "runs_c", {"tb"});
    sleeper->start();
    queued->start();

    manager.reset();
    EXPECT_TRUE(manager.didReset());
    EXPECT_EQ(b->manager(), nullptr);
    EXPECT_FALSE(queued->pending());
    b->start();
    EXPECT_FALSE(b->pending());
    b->addListener(&listener, &RecordingListener::queryDidUpdate);
    notifyChanges({"tb"});
    ASSERT_TRUE(processEventsUntil([&] { return !manager.engineThreadRunning(); }));
    processEventsFor(300);
    EXPECT_EQ(runs("runs_b"), 1);
    EXPECT_EQ(runs("runs_c"), 0);
    EXPECT_EQ(listener.calls.size(), 1u);
    QDError error;
    EXPECT_FALSE(b->executeWithAvailableSessionUsingError(&error).has_value());
    EXPECT_EQ(error.domain(), "QDQuery");
}

TEST_F(LiveQueryTest, aStartedRunStoppedUnderWayIsCancelledOnTheServer)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    QStringList events;
    QObject::connect(&manager, &QDQueryManager::lostConnection, &manager,
                     [&](QDQueryManager *) { events.append(QStringLiteral("lost")); });
    RecordingListener listener;
    const auto sleeping = [&] { return runsUnderWay("runs_a"); };
    // A search that would take half a minute, superseded by the next one
    // once the server runs it.
    auto superseded = countingQuery(manager, "runs_a", {"ta"}, ", pg_sleep(30)::text AS s");
    auto next = countingQuery(manager, "runs_b", {"tb"});
    superseded->addListener(&listener, &RecordingListener::queryDidUpdate);
    next->addListener(&listener, &RecordingListener::queryDidUpdate);
    superseded->start();
    ASSERT_TRUE(processEventsUntil([&] { return sleeping() == 1; }));
    superseded->stop();
    next->start();
    EXPECT_FALSE(superseded->pending());

    // The next one's rows arrive long before the first would have ended, the
    // first leaves the server, and it delivers nothing: neither rows nor an
    // error.
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }, 10000));
    EXPECT_EQ(listener.calls[0].query, next.get());
    EXPECT_TRUE(listener.calls[0].error.isNull());
    // The server's activity view lags a moment behind the cancel; the run
    // still leaves it long before its half minute would have ended.
    EXPECT_TRUE(processEventsUntil([&] { return sleeping() == 0; }, 5000));
    processEventsFor(300);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_FALSE(superseded->results().has_value());
    EXPECT_TRUE(superseded->error().isNull());

    // The session is as good as before: no loss reported, live queries run
    // on, and the stopped query can start again and deliver.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(manager.connectionStatus(), QDQueryManager::Connected);
    notifyChanges({"tb"});
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
    EXPECT_EQ(valuesOf<NumberResult>(*next->results()).at(0).at(0).toLongLong(), 2);

    // A restart while its run is under way (stop, then start) cancels that
    // run and delivers the fresh one, once.
    auto restarted = countingQuery(manager, "runs_a", {"ta"},
                                   ", pg_sleep(CASE WHEN nextval('runs_c') = 1 "
                                   "THEN 30 ELSE 0 END)::text AS s");
    restarted->addListener(&listener, &RecordingListener::queryDidUpdate);
    restarted->start();
    ASSERT_TRUE(processEventsUntil([&] { return sleeping() == 1; }));
    restarted->stop();
    restarted->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.callsFor(restarted.get()) == 1; }, 10000));
    processEventsFor(300);
    EXPECT_EQ(listener.callsFor(restarted.get()), 1u);
    EXPECT_TRUE(restarted->error().isNull());
    EXPECT_EQ(runs("runs_c"), 2);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LiveQueryTest, aQueryItsOwnersLetGoOfDoesNotRunAndItsRunUnderWayIsCancelled)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    const auto sleeping = [&] { return runsUnderWay("runs_a"); };

    // Started, then replaced before the engine took it (a list given two
    // dates one after the other): nobody holds it, and it never runs.
    auto sleeper = countingQuery(manager, "runs_b", {}, ", pg_sleep(0.3)::text AS s");
    sleeper->addListener(&listener, &RecordingListener::queryDidUpdate);
    sleeper->start();
    auto replaced = countingQuery(manager, "runs_d", {"tc"});
    replaced->addListener(&listener, &RecordingListener::queryDidUpdate);
    replaced->start();
    replaced.reset();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    notifyChanges({"tc"});
    processEventsFor(300);
    EXPECT_EQ(runs("runs_d"), 0);
    EXPECT_EQ(listener.calls.size(), 1u);

    // A list closed while a re-run of its query reads for half a minute:
    // the run leaves the server, and the engine serves the next query at
    // once.
    auto closing = countingQuery(manager, "runs_a", {"ta"},
                                 ", pg_sleep(CASE WHEN nextval('runs_c') = 1 THEN 0 ELSE 30 END)::text AS s");
    closing->addListener(&listener, &RecordingListener::queryDidUpdate);
    closing->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.callsFor(closing.get()) == 1; }));
    notifyChanges({"ta"});
    ASSERT_TRUE(processEventsUntil([&] { return sleeping() == 1; }));
    closing.reset();
    auto next = countingQuery(manager, "runs_b", {"tb"});
    next->addListener(&listener, &RecordingListener::queryDidUpdate);
    next->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.callsFor(next.get()) == 1; }, 10000));
    EXPECT_TRUE(listener.calls.back().error.isNull());
    EXPECT_TRUE(processEventsUntil([&] { return sleeping() == 0; }, 5000));
    EXPECT_EQ(manager.connectionStatus(), QDQueryManager::Connected);
}

TEST_F(LiveQueryTest, aRunIsComparedWithWhatTheEngineLastDeliveredNotWithWhatIsStoredYet)
{
    // The row is there before the manager listens: its notification would
    // bring a run of its own at any moment.
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO item VALUES (1, 'x')"));
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    // The items as ever, counting its runs: the sequence moves once a run
    // reads the row, under the snapshot the run's answer comes from. (The
    // session's activity state cannot tell a run from the preparing of its
    // statement.)
    auto items =
        makeQuery(manager, "SELECT row_id, name FROM item WHERE nextval('runs_d') > 0 ORDER BY row_id",
                  {"item"}, QDResultClass::of<ItemResult>());
    items->addListener(&listener, &RecordingListener::queryDidUpdate);
    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));

    auto runWithoutDelivering = [&](const QString &sql) {
        const int before = runs("runs_d");
        // The commit's notification wakes the engine thread itself: the main
        // thread does not turn its event loop meanwhile, so the outcome of
        // the run waits in its queue.
        ASSERT_TRUE(run(other.get(), sql));
        QDeadlineTimer deadline(5000);
        while (runs("runs_d") == before && !deadline.hasExpired())
            QThread::msleep(5);
        ASSERT_EQ(runs("runs_d"), before + 1);
    };
    runWithoutDelivering("UPDATE item SET name = 'y'");
    runWithoutDelivering("UPDATE item SET name = 'x'");

    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 3; }));
    processEventsFor(200);
    ASSERT_EQ(listener.calls.size(), 3u);
    EXPECT_EQ(valuesOf<ItemResult>(*listener.calls[1].results), QList<QVariantList>({{1, "y"}}));
    EXPECT_EQ(valuesOf<ItemResult>(*items->results()), QList<QVariantList>({{1, "x"}}));
}

TEST_F(LiveQueryTest, aChangedRunKeepsTheObjectsOfRowsThatDidNotChange)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO item VALUES (1, 'a'), (2, 'a'), (3, 'c')"));
    RecordingListener listener;
    // Rows 1 and 2 of the names are equal to each other.
    auto names = makeQuery(manager, "SELECT name AS n FROM item ORDER BY row_id", {"item"},
                           QDResultClass::of<NumberResult>());
    names->addListener(&listener, &RecordingListener::queryDidUpdate);
    names->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    const QDResultList first = *listener.calls[0].results;
    ASSERT_EQ(first.size(), 3);
    EXPECT_NE(first[0], first[1]);

    // One row changed in its place: only it is built again.
    ASSERT_TRUE(run(other.get(), "UPDATE item SET name = 'd' WHERE row_id = 3"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
    const QDResultList second = *listener.calls[1].results;
    EXPECT_EQ(valuesOf<NumberResult>(second), QList<QVariantList>({{"a"}, {"a"}, {"d"}}));
    EXPECT_EQ(second[0], first[0]);
    EXPECT_EQ(second[1], first[1]);
    EXPECT_NE(second[2], first[2]);

    // A row ahead of them moves the others: they are found by their cells,
    // and equal rows stay distinct objects.
    ASSERT_TRUE(run(other.get(), "INSERT INTO item VALUES (0, 'z')"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 3; }));
    const QDResultList third = *listener.calls[2].results;
    EXPECT_EQ(valuesOf<NumberResult>(third), QList<QVariantList>({{"z"}, {"a"}, {"a"}, {"d"}}));
    EXPECT_EQ(QSet<QDResult *>({third[1].get(), third[2].get()}),
              QSet<QDResult *>({first[0].get(), first[1].get()}));
    EXPECT_EQ(third[3], second[2]);

    // A row changed between two that kept their places; the digest of a
    // changed run, worked out when read, is that of its answer.
    ASSERT_TRUE(run(other.get(), "UPDATE item SET name = 'b' WHERE row_id = 2"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 4; }));
    const QDResultList fourth = *listener.calls[3].results;
    EXPECT_EQ(valuesOf<NumberResult>(fourth), QList<QVariantList>({{"z"}, {"a"}, {"b"}, {"d"}}));
    EXPECT_EQ(fourth[0], third[0]);
    EXPECT_EQ(fourth[1], third[1]);
    EXPECT_NE(fourth[2], third[2]);
    EXPECT_EQ(fourth[3], third[3]);
    QDSession *session = manager.availableSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(names->resultsDigest(), session->executeQuerySQL(names->sqlWithTokens()).copySHA512HexString());
    manager.makeSessionAvailable(session);

    // A NULL and an empty text are different cells.
    ASSERT_TRUE(run(other.get(), "UPDATE item SET name = NULL WHERE row_id = 0"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 5; }));
    ASSERT_TRUE(run(other.get(), "UPDATE item SET name = '' WHERE row_id = 0"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 6; }));
    EXPECT_EQ(valuesOf<NumberResult>(*listener.calls[5].results).first(), QVariantList({""}));
    EXPECT_NE(listener.calls[5].results->first(), listener.calls[4].results->first());

    // Rows that changed places around rows that kept theirs (an answer
    // without an order can come back in another one) keep their objects.
    const auto names9 = [&](const char *order) {
        QList<QVariantList> values;
        for (const char *c = order; *c; ++c)
            values.append({QString(QLatin1Char(*c))});
        return values;
    };
    ASSERT_TRUE(run(other.get(), "DELETE FROM item; INSERT INTO item VALUES (10, 'a'), (20, 'b'), (30, 'c'), "
                                 "(40, 'd'), (50, 'e'), (60, 'f'), (70, 'g'), (80, 'h'), (90, 'i')"));
    ASSERT_TRUE(
        processEventsUntil([&] { return valuesOf<NumberResult>(*names->results()) == names9("abcdefghi"); }));
    const QDResultList ordered = *names->results();
    ASSERT_TRUE(run(other.get(), "UPDATE item SET name = CASE name WHEN 'a' THEN 'c' WHEN 'c' THEN 'a' "
                                 "WHEN 'd' THEN 'f' WHEN 'f' THEN 'd' WHEN 'g' THEN 'i' WHEN 'i' THEN 'g' "
                                 "ELSE name END"));
    ASSERT_TRUE(
        processEventsUntil([&] { return valuesOf<NumberResult>(*names->results()) == names9("cbafedihg"); }));
    const QDResultList moved = *names->results();
    const auto objectsOf = [](const QDResultList &rows) {
        QSet<QDResult *> objects;
        for (const std::shared_ptr<QDResult> &row : rows)
            objects.insert(row.get());
        return objects;
    };
    EXPECT_EQ(objectsOf(moved), objectsOf(ordered));
}

TEST_F(LiveQueryTest, rowsMovedByAnInsertAreFoundByTheirRowIDsAndRepeatedIDsByTheirCells)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO item VALUES (1, 'a'), (2, 'b'), (3, 'c')"));
    RecordingListener listener;
    // Row 3 comes twice, as equal rows; a row's ID is one of its cells.
    auto rows = makeQuery(manager,
                          "SELECT row_id, name AS n FROM item UNION ALL SELECT row_id, name FROM item "
                          "WHERE row_id = 3 ORDER BY 1",
                          {"item"}, QDResultClass::of<NumberResult>());
    rows->addListener(&listener, &RecordingListener::queryDidUpdate);
    rows->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    const QDResultList first = *listener.calls[0].results;
    ASSERT_EQ(first.size(), 4);

    // Every row moves down one place and row 2 changes as well.
    ASSERT_TRUE(
        run(other.get(), "INSERT INTO item VALUES (0, 'z'); UPDATE item SET name = 'd' WHERE row_id = 2"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
    const QDResultList second = *listener.calls[1].results;
    EXPECT_EQ(valuesOf<NumberResult>(second), QList<QVariantList>({{"z"}, {"a"}, {"d"}, {"c"}, {"c"}}));
    EXPECT_EQ(second[1], first[0]);
    EXPECT_NE(second[2], first[1]);
    EXPECT_EQ(QSet<QDResult *>({second[3].get(), second[4].get()}),
              QSet<QDResult *>({first[2].get(), first[3].get()}));
}

TEST_F(LiveQueryTest, aLongAnswerBuiltOnSeveralThreadsHoldsEveryRowInItsPlace)
{
    // Long enough for its objects to be built, and its rows hashed, on
    // several threads; the names repeat in runs, as a ledger's labels do.
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(
        run(other.get(), "INSERT INTO item SELECT g, 'n' || (g / 7) FROM generate_series(1, 6000) g"));
    // The rows as (row ID, name), read from the objects.
    const auto rowsOf = [](const QDResultList &results) {
        QList<std::pair<qint64, QString>> rows;
        for (const QVariantList &values : valuesOf<ItemResult>(results))
            rows.append({values.value(0).toLongLong(), values.value(1).toString()});
        return rows;
    };
    const auto named = [](bool renamed) {
        QList<std::pair<qint64, QString>> rows;
        if (renamed)
            rows.append({0, QStringLiteral("first")});
        for (qint64 id = 1; id <= 6000; ++id)
            rows.append({id, QStringLiteral("n%1%2").arg(id / 7).arg(
                                 QLatin1String(renamed && id % 2 == 0 ? "+" : ""))});
        return rows;
    };
    auto items = itemsQuery(manager);
    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return items->results() && items->results()->size() == 6000; }));
    const QDResultList first = *items->results();
    EXPECT_EQ(rowsOf(first), named(false));

    // A row ahead of all and every other row renamed: the others are found
    // by their cells after the shift and keep their objects.
    ASSERT_TRUE(run(other.get(), "INSERT INTO item VALUES (0, 'first');"
                                 "UPDATE item SET name = name || '+' WHERE row_id % 2 = 0 AND row_id > 0"));
    ASSERT_TRUE(processEventsUntil([&] { return items->results() && items->results()->size() == 6001; }));
    const QDResultList second = *items->results();
    EXPECT_EQ(rowsOf(second), named(true));
    for (int row = 1; row <= 6000; ++row) {
        if (row % 2 == 1)
            EXPECT_EQ(second[row], first[row - 1]) << row;
        else
            EXPECT_NE(second[row], first[row - 1]) << row;
    }
}

TEST_F(LiveQueryTest, aFailedRunClearsTheResultsAndTheNextSuccessIsDeliveredAgain)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    auto query = makeQuery(manager, "SELECT 1 / $1::int4 AS n", {"item"}, QDResultClass::of<NumberResult>());
    query->setParamObjectValues({QDSession_ParamObjectValue(1, 23)});
    query->addListener(&listener, &RecordingListener::queryDidUpdate);

    // The first run of no rows delivers an empty list, not nothing.
    auto empty =
        makeQuery(manager, "SELECT row_id AS n FROM item", {"item"}, QDResultClass::of<NumberResult>());
    empty->addListener(&listener, &RecordingListener::queryDidUpdate);
    empty->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    ASSERT_TRUE(empty->results().has_value());
    EXPECT_TRUE(empty->results()->isEmpty());

    query->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
    const QString digest = query->resultsDigest();
    query->setParamObjectValues({QDSession_ParamObjectValue(0, 23)});
    query->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 3; }));
    EXPECT_FALSE(listener.calls[2].results.has_value());
    EXPECT_EQ(listener.calls[2].error.domain(), "QDSession");
    EXPECT_EQ(listener.calls[2].error.code(), 1);
    EXPECT_TRUE(query->resultsDigest().isEmpty());

    query->setParamObjectValues({QDSession_ParamObjectValue(1, 23)});
    query->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 4; }));
    EXPECT_TRUE(query->error().isNull());
    EXPECT_EQ(query->resultsDigest(), digest);
    // An unchanged run only clears pending.
    query->start();
    ASSERT_TRUE(processEventsUntil([&] { return !query->pending(); }));
    processEventsFor(200);
    EXPECT_EQ(listener.calls.size(), 4u);
}

TEST_F(LiveQueryTest, synchronousRunsUseTheMainSessionOnTheMainThreadAndPooledSessionsElsewhere)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database(), 2));
    RecordingListener listener;
    auto items = itemsQuery(manager);
    items->addListener(&listener, &RecordingListener::queryDidUpdate);

    // Every pooled session claimed: the main thread still runs, on the main
    // session; another thread gets the "QDQuery" error and claims nothing.
    QDSession *first = manager.availableSession();
    QDSession *second = manager.availableSession();
    ASSERT_TRUE(first && second);
    QDError error;
    auto rows = items->executeWithAvailableSessionUsingError(&error);
    ASSERT_TRUE(rows.has_value()) << error.toString().toStdString();
    EXPECT_TRUE(rows->isEmpty());
    std::optional<QDResultList> fromThread;
    QDError threadError;
    std::thread([&] { fromThread = items->executeWithDefaultSessionUsingError(&threadError); }).join();
    EXPECT_FALSE(fromThread.has_value());
    EXPECT_EQ(threadError.domain(), "QDQuery");
    EXPECT_EQ(threadError.description(), "No Available Session For QDQuery executeWithSession:Error");
    manager.makeSessionAvailable(first);
    std::thread([&] { fromThread = items->executeWithAvailableSessionUsingError(&threadError); }).join();
    EXPECT_TRUE(fromThread.has_value());
    EXPECT_EQ(manager.availableSession(), first);
    EXPECT_EQ(manager.availableSession(), nullptr);

    // A write through a synchronous run on the main session reaches the
    // live query (the engine's own session hears its notification).
    auto writer = makeQuery(manager,
                            "WITH added AS (INSERT INTO item VALUES (5, 'five') RETURNING row_id) "
                            "SELECT row_id AS n FROM added",
                            {}, QDResultClass::of<NumberResult>());
    rows = writer->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(valuesOf<NumberResult>(*rows), QList<QVariantList>({{5}}));
    EXPECT_FALSE(writer->results().has_value());
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    EXPECT_EQ(valuesOf<ItemResult>(*items->results()), QList<QVariantList>({{5, "five"}}));

    // A rejected synchronous run reports the "QDSession" error.
    auto bad = makeQuery(manager, "SELECT no_such_column FROM item", {}, QDResultClass::of<NumberResult>());
    EXPECT_FALSE(bad->executeWithDefaultSessionUsingError(&error).has_value());
    EXPECT_EQ(error.domain(), "QDSession");
}

TEST_F(LiveQueryTest, aQueryBuiltFromKeyAndValueEntriesRunsAndFollowsItsTables)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    ASSERT_TRUE(database().exec("INSERT INTO item VALUES (1, 'one'), (2, 'two')"));
    const auto entry = [](const char *key, const QVariant &value) {
        return QVariantMap {{QStringLiteral("key"), QString::fromLatin1(key)},
                            {QStringLiteral("value"), value}};
    };
    auto items = QDQuery::create();
    items->setValuesForKeys({
        entry("manager", QVariant::fromValue(&manager)),
        entry("sqlWithTokens",
              QStringLiteral("SELECT row_id, name FROM item WHERE row_id >= $1 ORDER BY row_id")),
        entry("paramObjectValues",
              QVariant::fromValue(QList<QDSession_ParamObjectValue> {
                  QDSession_ParamObjectValue::paramObjectValueWithObjectValue(2, TypeOid::Int4)})),
        entry("affectedByTableNames", QStringList {QStringLiteral("item")}),
        entry("resultObjectClass", QVariant::fromValue(&QDResultClass::of<ItemResult>())),
    });
    QDError error;
    auto rows = items->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(rows.has_value()) << error.toString().toStdString();
    EXPECT_EQ(valuesOf<ItemResult>(*rows), QList<QVariantList>({{2, "two"}}));

    // The tables it names make it run again when one changes.
    RecordingListener listener;
    items->addListener(&listener, &RecordingListener::queryDidUpdate);
    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    ASSERT_TRUE(database().exec("INSERT INTO item VALUES (3, 'three')"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
    EXPECT_EQ(valuesOf<ItemResult>(*items->results()), QList<QVariantList>({{2, "two"}, {3, "three"}}));

    // An unknown key, one of the engine's own properties, or a value of
    // another kind changes nothing.
    struct Refused
    {
        const char *key;
        QVariant value;
    };
    for (const Refused &refused : {Refused {"sqlWithTokens", 7}, Refused {"results", QVariant()},
                                   Refused {"pending", true}, Refused {"no_such_key", QStringLiteral("x")},
                                   Refused {"manager", QVariant::fromValue(&listener)}}) {
        SCOPED_TRACE(refused.key);
        EXPECT_FALSE(items->setValueForKey(entry(refused.key, refused.value)));
    }
    EXPECT_EQ(items->manager(), &manager);
    EXPECT_EQ(items->sqlWithTokens(), "SELECT row_id, name FROM item WHERE row_id >= $1 ORDER BY row_id");
    EXPECT_FALSE(items->pending());

    // A missing value, or one holding nullptr, clears the property: without
    // its manager the query has no session to run on.
    items->setValuesForKeys({entry("manager", QVariant::fromValue(nullptr)),
                             QVariantMap {{QStringLiteral("key"), QStringLiteral("affectedByTableNames")}},
                             entry("resultObjectClass", QVariant())});
    EXPECT_EQ(items->manager(), nullptr);
    EXPECT_TRUE(items->affectedByTableNames().isEmpty());
    EXPECT_EQ(items->resultObjectClass(), nullptr);
    EXPECT_FALSE(items->executeWithDefaultSessionUsingError(&error).has_value());
    EXPECT_EQ(error.domain(), "QDQuery");
}

TEST_F(LiveQueryTest, aQueryPlannedForEachRunIsPlannedForEveryRunOnTheEngineAndInASynchronousRun)
{
    // A function the planner folds into a constant counts the server's
    // plans; the engine's session keeps a statement it runs again prepared,
    // and the server then settles on one plan for any value.
    ASSERT_TRUE(database().exec("CREATE SEQUENCE plans; CREATE FUNCTION planned() RETURNS int8 IMMUTABLE "
                                "LANGUAGE plpgsql AS $$ BEGIN RETURN nextval('plans'); END $$"));
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    constexpr int Runs = 8;
    for (const bool eachRun : {false, true}) {
        SCOPED_TRACE(eachRun ? "each run" : "kept");
        ASSERT_TRUE(database().exec("SELECT setval('plans', 1, false)"));
        auto query = makeQuery(
            manager,
            QStringLiteral("SELECT planned() AS n, $1::int4 AS day, %1 AS variant").arg(int(eachRun)), {"ta"},
            QDResultClass::of<NumberResult>());
        query->setParamObjectValues({QDSession_ParamObjectValue(qint32(1), TypeOid::Int4)});
        query->setPlannedForEachRun(eachRun);
        RecordingListener listener;
        query->addListener(&listener, &RecordingListener::queryDidUpdate);
        for (int run = 0; run < Runs; ++run) {
            query->start();
            ASSERT_TRUE(processEventsUntil([&] { return !query->pending(); }));
        }
        const int plans = runs("plans");
        if (eachRun)
            EXPECT_EQ(plans, Runs);
        else
            EXPECT_LT(plans, Runs);

        // A copy is planned as its original, run at once on the main session.
        ASSERT_TRUE(database().exec("SELECT setval('plans', 1, false)"));
        const std::shared_ptr<QDQuery> copy = query->copy();
        EXPECT_EQ(copy->plannedForEachRun(), eachRun);
        QDError error;
        for (int run = 0; run < Runs; ++run)
            ASSERT_TRUE(copy->executeWithDefaultSessionUsingError(&error).has_value())
                << error.toString().toStdString();
        if (eachRun)
            EXPECT_EQ(runs("plans"), Runs);
        else
            EXPECT_LT(runs("plans"), Runs);
    }
    database().exec("DROP FUNCTION planned(); DROP SEQUENCE plans;");
}

TEST_F(LiveQueryTest, aCommittedWriteReachesTheListenersOfBothWorkstations)
{
    QDQueryManager writer, reader;
    ASSERT_TRUE(connectManager(writer, database()));
    ASSERT_TRUE(connectManager(reader, database()));
    RecordingListener writerListener, readerListener;
    auto writerItems = itemsQuery(writer);
    auto readerItems = itemsQuery(reader);
    writerItems->addListener(&writerListener, &RecordingListener::queryDidUpdate);
    readerItems->addListener(&readerListener, &RecordingListener::queryDidUpdate);
    writerItems->start();
    readerItems->start();
    ASSERT_TRUE(processEventsUntil(
        [&] { return writerListener.calls.size() == 1 && readerListener.calls.size() == 1; }));

    ASSERT_TRUE(writer.beginTransaction());
    ASSERT_TRUE(
        writer.executeCommandSQL("INSERT INTO item VALUES ($1, $2)",
                                 {QDSession_ParamObjectValue(1, 23), QDSession_ParamObjectValue("one", 25)}));
    ASSERT_TRUE(writer.executeCommandSQL("INSERT INTO item VALUES (2, 'two')"));
    processEventsFor(200);
    EXPECT_EQ(readerListener.calls.size(), 1u); // nothing is visible before COMMIT
    ASSERT_TRUE(writer.commitTransaction());
    // No further statement runs on the writer: its own list follows all the same.
    ASSERT_TRUE(processEventsUntil(
        [&] { return writerListener.calls.size() == 2 && readerListener.calls.size() == 2; }));
    const QList<QVariantList> expected = {{1, "one"}, {2, "two"}};
    EXPECT_EQ(valuesOf<ItemResult>(*writerItems->results()), expected);
    EXPECT_EQ(valuesOf<ItemResult>(*readerItems->results()), expected);

    // A write that changes no row the queries show re-runs them silently;
    // the next real change is the only one heard.
    ASSERT_TRUE(writer.executeCommandSQL("UPDATE item SET name = name"));
    ASSERT_TRUE(writer.executeCommandSQL("UPDATE item SET name = 'uno' WHERE row_id = 1"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return writerListener.calls.size() == 3 && readerListener.calls.size() == 3; }));
    processEventsFor(300);
    EXPECT_EQ(writerListener.calls.size(), 3u);
    EXPECT_EQ(readerListener.calls.size(), 3u);
    EXPECT_EQ(valuesOf<ItemResult>(*readerItems->results()), QList<QVariantList>({{1, "uno"}, {2, "two"}}));
}

TEST_F(LiveQueryTest, aTransactionWrittenStraightOnTheMainSessionReachesItsLiveQueries)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    auto items = itemsQuery(manager);
    items->addListener(&listener, &RecordingListener::queryDidUpdate);
    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));

    // Straight on the session, past the manager: a transaction of row
    // writes, then nothing more on that session.
    QDSession *session = manager.session();
    ASSERT_TRUE(session->beginTransaction());
    session->insertRowWithTableName("item", {{"row_id", QDSession_ParamObjectValue(4, 23)},
                                             {"name", QDSession_ParamObjectValue("four", 25)}});
    ASSERT_TRUE(session->deleteRowWithTableName("item", {{"row_id", QDSession_ParamObjectValue(4, 23)}}));
    session->insertRowWithTableName("item", {{"row_id", QDSession_ParamObjectValue(6, 23)},
                                             {"name", QDSession_ParamObjectValue("six", 25)}});
    ASSERT_TRUE(session->commitTransaction());
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
    EXPECT_EQ(valuesOf<ItemResult>(*items->results()), QList<QVariantList>({{6, "six"}}));
}

TEST_F(LiveQueryTest, aChangedDeliveryReachesEachLiveReceiverOnceInOrderAndAnUnchangedRunNone)
{
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    auto items = itemsQuery(manager);
    QStringList heard;
    QObject first, second;
    auto gone = std::make_unique<QObject>();
    auto late = std::make_unique<QObject>();
    items->addListener(&first, [&](const std::shared_ptr<QDQuery> &query) {
        EXPECT_EQ(query, items);
        EXPECT_FALSE(query->pending());
        EXPECT_TRUE(query->results().has_value());
        heard.append("first");
        // A receiver that a receiver before it destroys is not called.
        late.reset();
    });
    items->addListener(gone.get(), [&] { heard.append("gone"); });
    items->addListener(late.get(), [&] { heard.append("late"); });
    items->addListener(&second, [&] { heard.append("second"); });
    // A receiver destroyed before the delivery is not called.
    gone.reset();

    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() >= 2; }));
    processEventsFor(200);
    EXPECT_EQ(heard, QStringList({"first", "second"}));

    // Reruns whose answer is unchanged, by a restart and by a notification,
    // announce nothing.
    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return !items->pending(); }));
    notifyChanges({"item"});
    processEventsFor(300);
    EXPECT_EQ(heard.size(), 2);

    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO item VALUES (1, 'one')"));
    ASSERT_TRUE(processEventsUntil([&] { return heard.size() >= 4; }));
    processEventsFor(200);
    EXPECT_EQ(heard, QStringList({"first", "second", "first", "second"}));
}

namespace {

// Items whose notifications name the changed rows, as the practice schema's
// keyed tables do (up to 200 rows; more, or none named, stand for the table).
const char KeyedItemsSQL[] =
    "CREATE TABLE kitem (row_id int4 PRIMARY KEY, name text);"
    "CREATE SEQUENCE runs_whole; CREATE SEQUENCE runs_restricted;"
    "CREATE FUNCTION test_notify_rows() RETURNS trigger LANGUAGE plpgsql AS $$ DECLARE ids text[]; BEGIN "
    "IF TG_OP = 'DELETE' THEN ids := ARRAY(SELECT row_id::text FROM old_rows LIMIT 201); "
    "ELSIF TG_OP = 'INSERT' THEN ids := ARRAY(SELECT row_id::text FROM new_rows LIMIT 201); "
    "ELSE ids := ARRAY(SELECT row_id::text FROM old_rows UNION SELECT row_id::text FROM new_rows LIMIT 201); "
    "END IF; PERFORM pg_notify(TG_TABLE_NAME, CASE WHEN cardinality(ids) > 200 THEN '' "
    "ELSE array_to_string(ids, ',') END); RETURN NULL; END $$;"
    "CREATE TRIGGER kitem_i AFTER INSERT ON kitem REFERENCING NEW TABLE AS new_rows "
    "FOR EACH STATEMENT EXECUTE FUNCTION test_notify_rows();"
    "CREATE TRIGGER kitem_u AFTER UPDATE ON kitem REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows "
    "FOR EACH STATEMENT EXECUTE FUNCTION test_notify_rows();"
    "CREATE TRIGGER kitem_d AFTER DELETE ON kitem REFERENCING OLD TABLE AS old_rows "
    "FOR EACH STATEMENT EXECUTE FUNCTION test_notify_rows();";

const QList<QDResult_FieldDescription> &keyedItemFields()
{
    static const QList<QDResult_FieldDescription> fields = {
        QDResult_FieldDescription::fieldDescriptionWithName("row_id"),
        QDResult_FieldDescription::fieldDescriptionWithName("name")};
    return fields;
}
using KeyedItemResult = ValuesResult<&keyedItemFields>;

class KeyedLiveQueryTest : public LiveQueryTest
{
protected:
    void SetUp() override
    {
        LiveQueryTest::SetUp();
        QString error;
        ASSERT_TRUE(database().exec(KeyedItemsSQL, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        database().exec("DROP TABLE IF EXISTS kitem; DROP SEQUENCE IF EXISTS runs_whole, runs_restricted;"
                        "DROP FUNCTION IF EXISTS test_notify_rows();");
        LiveQueryTest::TearDown();
    }

    // The items whose names begin with "a", ordered by their key; each kind
    // of run counts itself.
    static std::shared_ptr<QDQuery> keyedItems(QDQueryManager &manager, const QString &restricted = QString())
    {
        auto query = makeQuery(manager,
                               "SELECT row_id, name FROM kitem WHERE name LIKE 'a%' "
                               "AND (SELECT nextval('runs_whole')) > 0 ORDER BY row_id",
                               {"kitem"}, QDResultClass::of<KeyedItemResult>());
        query->setRowKey(QDQueryRowKey {
            "kitem", "row_id",
            restricted.isEmpty() ? QStringLiteral("SELECT row_id, name FROM kitem WHERE name LIKE 'a%' "
                                                  "AND row_id = ANY($1::int4[]) "
                                                  "AND (SELECT nextval('runs_restricted')) > 0 "
                                                  "ORDER BY row_id")
                                 : restricted,
            true});
        return query;
    }
};

TEST_F(KeyedLiveQueryTest, aChangeOfSomeRowsFetchesThemAloneAndMergesThemWhereTheKeyPutsThem)
{
    // The rows are there before the manager listens.
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO kitem SELECT g * 10, 'a' || g FROM generate_series(1, 5) g"));
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    RecordingListener listener;
    auto items = keyedItems(manager);
    items->addListener(&listener, &RecordingListener::queryDidUpdate);
    items->start();
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
    const QDResultList first = *listener.calls[0].results;
    ASSERT_EQ(first.size(), 5);

    // Each write is followed by a run restricted to its rows; the list is
    // what a whole run gives, its digest too, and untouched rows keep their
    // objects.
    struct Step
    {
        const char *write;
        QList<QVariantList> rows;
        QList<int> keptFromBefore; // row -> row of the list before, -1 for a new object
    };
    const Step steps[] = {
        {"UPDATE kitem SET name = 'ab' WHERE row_id = 20",
         {{10, "a1"}, {20, "ab"}, {30, "a3"}, {40, "a4"}, {50, "a5"}},
         {0, -1, 2, 3, 4}},
        {"INSERT INTO kitem VALUES (25, 'an'), (60, 'az'), (5, 'a0'), (26, 'b')",
         {{5, "a0"}, {10, "a1"}, {20, "ab"}, {25, "an"}, {30, "a3"}, {40, "a4"}, {50, "a5"}, {60, "az"}},
         {-1, 0, 1, -1, 2, 3, 4, -1}},
        {"UPDATE kitem SET name = 'b' WHERE row_id IN (10, 50); UPDATE kitem SET name = 'a' WHERE row_id = "
         "26",
         {{5, "a0"}, {20, "ab"}, {25, "an"}, {26, "a"}, {30, "a3"}, {40, "a4"}, {60, "az"}},
         {0, 2, 3, -1, 4, 5, 7}},
        {"UPDATE kitem SET row_id = 45 WHERE row_id = 20; DELETE FROM kitem WHERE row_id = 5",
         {{25, "an"}, {26, "a"}, {30, "a3"}, {40, "a4"}, {45, "ab"}, {60, "az"}},
         {2, 3, 4, 5, -1, 6}},
    };
    QDResultList before = first;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.write);
        const int restricted = runs("runs_restricted"), whole = runs("runs_whole");
        ASSERT_TRUE(run(other.get(), step.write));
        ASSERT_TRUE(processEventsUntil([&] {
            return items->results() && valuesOf<KeyedItemResult>(*items->results()) == step.rows;
        })) << valuesOf<KeyedItemResult>(items->results().value_or(QDResultList())).size();
        const QDResultList now = *items->results();
        ASSERT_EQ(now.size(), step.keptFromBefore.size());
        for (qsizetype row = 0; row < now.size(); ++row) {
            const int kept = step.keptFromBefore[row];
            if (kept >= 0)
                EXPECT_EQ(now[row], before[kept]) << row;
            else
                EXPECT_FALSE(before.contains(now[row])) << row;
        }
        EXPECT_GT(runs("runs_restricted"), restricted);
        EXPECT_EQ(runs("runs_whole"), whole);
        // (The whole statement run here counts as well.)
        QDSession *session = manager.availableSession();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(items->resultsDigest(),
                  session->executeQuerySQL(items->sqlWithTokens()).copySHA512HexString());
        manager.makeSessionAvailable(session);
        before = now;
    }

    // A write that leaves the rows as they were delivers nothing.
    const size_t calls = listener.calls.size();
    const int restricted = runs("runs_restricted");
    ASSERT_TRUE(run(other.get(), "UPDATE kitem SET name = name WHERE row_id = 30"));
    ASSERT_TRUE(processEventsUntil([&] { return runs("runs_restricted") > restricted; }));
    processEventsFor(100);
    EXPECT_EQ(listener.calls.size(), calls);

    // More rows than a notification names: the whole statement runs.
    const int whole = runs("runs_whole");
    ASSERT_TRUE(run(other.get(), "INSERT INTO kitem SELECT 1000 + g, 'a' FROM generate_series(1, 201) g"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == calls + 1; }));
    EXPECT_EQ(runs("runs_whole"), whole + 1);
    EXPECT_EQ(listener.calls.back().results->size(), 6 + 201);
    EXPECT_EQ(listener.calls.back().results->first(), before.first());

    // A change of another of its tables runs it whole as well.
    items->setAffectedByTableNames({"kitem", "ta"});
    ASSERT_TRUE(run(other.get(),
                    "BEGIN; UPDATE kitem SET name = 'ax' WHERE row_id = 30; SELECT pg_notify('ta', '');"
                    "COMMIT"));
    ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == calls + 2; }));
    EXPECT_EQ(runs("runs_whole"), whole + 2);
}

TEST_F(KeyedLiveQueryTest, aRestrictedRunThatFailsOrBreaksTheKeyRunsWhole)
{
    // The rows are there before the manager listens.
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(run(other.get(), "INSERT INTO kitem VALUES (1, 'a1'), (2, 'a2')"));
    QDQueryManager manager;
    ASSERT_TRUE(connectManager(manager, database()));
    // A variant the server rejects, and one that gives rows the change did
    // not name.
    const QString variants[] = {
        QStringLiteral("SELECT row_id, name FROM kitem WHERE row_id = ANY($1::int4[]) "
                       "AND 1 / 0 = 1"),
        QStringLiteral("SELECT row_id, name FROM kitem WHERE name LIKE 'a%' "
                       "AND cardinality($1::int4[]) > 0 ORDER BY row_id")};
    int whole = runs("runs_whole");
    for (const QString &variant : variants) {
        SCOPED_TRACE(variant.toStdString());
        RecordingListener listener;
        auto items = keyedItems(manager, variant);
        items->addListener(&listener, &RecordingListener::queryDidUpdate);
        items->start();
        ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 1; }));
        ASSERT_TRUE(run(other.get(), "UPDATE kitem SET name = name || 'x' WHERE row_id = 2"));
        ASSERT_TRUE(processEventsUntil([&] { return listener.calls.size() == 2; }));
        EXPECT_TRUE(listener.calls.back().error.isNull());
        const QList<QVariantList> rows = valuesOf<KeyedItemResult>(*listener.calls.back().results);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[1][0].toInt(), 2);
        EXPECT_TRUE(rows[1][1].toString().endsWith('x'));
        EXPECT_EQ(listener.calls.back().results->first(), listener.calls.front().results->first());
        EXPECT_EQ(runs("runs_whole"), whole + 2);
        whole += 2;
    }
}

} // namespace
