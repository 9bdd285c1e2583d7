// Keyed live queries against the real server: another workstation changes
// persons (and, for the lists of all rows, every table keyed by row_id) at
// random, and after each commit the list that merged the changed rows into
// its last answer holds what a whole run gives. The same for a ledger run
// whole after each change, whose rows after a write keep most of their cells
// (a running balance moves) and are made again from their earlier objects.

#include "NamedQueryIndex.h"
#include "QueriesTest.h"

#include "results/CorvanPatientBillingTableViewDataResult.h"

#include <QRandomGenerator>
#include <QStringList>

#include <iostream>

namespace {

// Texts that begin with the sample parameter's "A" or not, NULL and empty,
// so that a write moves a person into or out of each search.
const char *const Names[] = {"'Ab'", "'Ac'", "'Ba'", "'Bc'", "NULL", "''"};
const char *const TextColumns[] = {"name_last",
                                   "name_first",
                                   "name_maiden",
                                   "name_married",
                                   "name_company",
                                   "chart_number",
                                   "medicare_number",
                                   "medicaid_number",
                                   "va_number",
                                   "ei_number",
                                   "social_insurance_number"};

class KeyedQueryTest : public QueriesTest
{
protected:
    static void SetUpTestSuite()
    {
        renewDatabaseWhenUsed();
        QueriesTest::SetUpTestSuite();
    }

    // A random value of every searched column: its own assignment list.
    static QString randomAssignments(QRandomGenerator &random)
    {
        QStringList set;
        for (const char *column : TextColumns)
            set << QStringLiteral("%1 = %2").arg(QLatin1String(column),
                                                 QLatin1String(Names[random.bounded(6)]));
        set << QStringLiteral("accepts_mailing_list = %1").arg(random.bounded(2) ? "true" : "false");
        set << QStringLiteral("flag_type = %1").arg(random.bounded(3) - 1);
        return set.join(QStringLiteral(", "));
    }

    // A person of the practice other than the office's own chart.
    static QString randomPerson(QRandomGenerator &random)
    {
        return QStringLiteral(
                   "(SELECT row_id FROM person WHERE row_id <> 1 ORDER BY row_id OFFSET %1 LIMIT 1)")
            .arg(random.bounded(40));
    }

    // One write of another workstation, committed: inserts, updates of one
    // or several persons (their IDs too), deletes and, now and then, a
    // change of another table of the query.
    static void randomWrite(QRandomGenerator &random)
    {
        const int kind = int(random.bounded(100));
        if (kind < 20) {
            exec(QStringLiteral("INSERT INTO person DEFAULT VALUES RETURNING row_id;"
                                "UPDATE person SET %1 WHERE row_id = (SELECT max(row_id) FROM person)")
                     .arg(randomAssignments(random)));
        } else if (kind < 65) {
            exec(QStringLiteral("UPDATE person SET %1 WHERE row_id = %2")
                     .arg(randomAssignments(random), randomPerson(random)));
        } else if (kind < 75) {
            exec(QStringLiteral("UPDATE person SET %1 WHERE row_id IN (%2, %3, %4)")
                     .arg(randomAssignments(random), randomPerson(random), randomPerson(random),
                          randomPerson(random)));
        } else if (kind < 80) {
            // A new ID: the row leaves under its old one and comes back.
            exec(QStringLiteral("UPDATE person SET row_id = DEFAULT WHERE row_id = %1 "
                                "AND row_id NOT IN (SELECT row_id FROM staff)")
                     .arg(randomPerson(random)));
        } else if (kind < 90) {
            exec(QStringLiteral(
                     "DELETE FROM person WHERE row_id = %1 AND row_id NOT IN (SELECT row_id FROM staff)")
                     .arg(randomPerson(random)));
        } else if (kind < 95) {
            exec(QStringLiteral(
                     "INSERT INTO staff (row_id, user_name, label) SELECT row_id, 'u' || row_id, 'L' "
                     "FROM person WHERE row_id = %1 ON CONFLICT DO NOTHING")
                     .arg(randomPerson(random)));
        } else {
            exec(QStringLiteral("DELETE FROM staff WHERE row_id = (SELECT min(row_id) FROM staff)"));
        }
    }

    // Whether the live answer holds the rows of a whole run (in any order:
    // the statements have no ORDER BY), each exactly once.
    static bool sameRows(const QDResultList &live, const QDResultList &whole)
    {
        if (live.size() != whole.size())
            return false;
        std::vector<bool> used(size_t(live.size()), false);
        for (const std::shared_ptr<QDResult> &row : whole) {
            bool found = false;
            for (qsizetype k = 0; k < live.size() && !found; ++k) {
                if (!used[size_t(k)] && live[k]->isEqual(row.get()))
                    used[size_t(k)] = found = true;
            }
            if (!found)
                return false;
        }
        return true;
    }

    static QDResultList wholeRun(QDQuery &query)
    {
        QDError error;
        std::optional<QDResultList> rows = query.executeWithDefaultSessionUsingError(&error);
        EXPECT_TRUE(rows.has_value()) << error.description().toStdString();
        return rows.value_or(QDResultList());
    }
};

// The rows of both answers, in the same order.
bool sameRowsInOrder(const QDResultList &live, const QDResultList &whole)
{
    return live.size() == whole.size()
           && std::equal(live.cbegin(), live.cend(), whole.cbegin(),
                         [](const std::shared_ptr<QDResult> &a, const std::shared_ptr<QDResult> &b) {
                             return a->isEqual(b.get());
                         });
}

TEST_F(KeyedQueryTest, everyKeyedQueryMergesChangedRowsIntoTheAnswerAWholeRunGives)
{
    QRandomGenerator random(20261218);
    for (int i = 0; i < 40; ++i) {
        exec(QStringLiteral("INSERT INTO person DEFAULT VALUES;"
                            "UPDATE person SET %1 WHERE row_id = (SELECT max(row_id) FROM person)")
                 .arg(randomAssignments(random)));
    }
    // Every keyed search, then the list of all persons, which is ordered by
    // its key: there the merged rows stand in the order of a whole run.
    struct Keyed
    {
        const char *name;
        std::function<std::shared_ptr<QDQuery>()> build;
        bool ordered;
    };
    std::vector<Keyed> cases;
    for (const NamedQueryCase &c : namedQueryCases()) {
        if (c.keyTable) {
            EXPECT_STREQ(c.keyTable, "person");
            cases.push_back({c.selector, [&c, this] { return c.buildSample(queries()); }, false});
        }
    }
    cases.push_back({"allPersonRows", [this] { return queries().allPersonRows(); }, true});
    int keyed = 0, steps = 0;
    for (const Keyed &c : cases) {
        ++keyed;
        SCOPED_TRACE(c.name);
        std::shared_ptr<QDQuery> query = c.build();
        ASSERT_TRUE(query && query->rowKey());
        EXPECT_EQ(query->rowKey()->tableName, QLatin1String("person"));
        EXPECT_EQ(query->rowKey()->orderedByKey, c.ordered);
        const auto matches = [&c](const QDResultList &live, const QDResultList &whole) {
            return c.ordered ? sameRowsInOrder(live, whole) : sameRows(live, whole);
        };
        EngineTest::RecordingListener listener;
        query->addListener(&listener, &EngineTest::RecordingListener::queryDidUpdate);
        query->start();
        ASSERT_TRUE(EngineTest::processEventsUntil([&] { return !listener.calls.empty(); }));
        QDResultList before = *query->results();
        for (int step = 0; step < 150; ++step, ++steps) {
            randomWrite(random);
            const QDResultList whole = wholeRun(*query);
            ASSERT_TRUE(EngineTest::processEventsUntil(
                [&] { return query->results() && matches(*query->results(), whole); }, 5000))
                << "step " << step << ": " << query->results().value_or(QDResultList()).size()
                << " rows live, " << whole.size() << " in a whole run";
            // Rows the write did not touch keep their objects: a write
            // touches at most three persons, and the delivery of the write
            // before may still arrive after its rows already matched (its
            // change lay in a column the result objects do not compare).
            const QDResultList after = *query->results();
            const QSet<QDResult *> kept = [&] {
                QSet<QDResult *> objects;
                for (const std::shared_ptr<QDResult> &row : before)
                    objects.insert(row.get());
                return objects;
            }();
            EXPECT_LE(std::count_if(
                          after.cbegin(), after.cend(),
                          [&](const std::shared_ptr<QDResult> &row) { return !kept.contains(row.get()); }),
                      6)
                << "step " << step;
            before = after;
        }
    }
    EXPECT_GE(keyed, 37);
    EXPECT_GE(steps, 5550);
}

// A ledger of a range of days has no key: every change runs it whole, and
// the rows whose cells differ from an earlier row of the same ID in a few
// columns are made from that row's object with those columns read again.
// Each write below changes some columns of many rows at once (every later
// running balance, a product's or patient's name on all their rows, a
// comment from NULL to a text and back); after each the live rows are
// those of a whole run, field by field, and only changed rows are new
// objects.
TEST_F(KeyedQueryTest, aLedgerRunWholeAfterEachWriteHoldsTheRowsAWholeRunGives)
{
    exec("INSERT INTO person (name_first, name_last) SELECT 'F' || g, 'L' || g FROM generate_series(1, 6) g;"
         "INSERT INTO product (name) SELECT 'P' || g FROM generate_series(1, 3) g;"
         "INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, transaction_type, "
         "product_id, comment) SELECT (SELECT row_id FROM person ORDER BY row_id DESC OFFSET g % 6 LIMIT 1), "
         "DATE '2025-03-01' + g % 40, "
         "CASE WHEN g % 4 = 0 THEN -15.00 ELSE 10.00 + g % 9 END, CASE WHEN g % 3 = 0 THEN 0.65 ELSE 0 END, "
         "0, "
         "1 + g % 2, CASE WHEN g % 4 = 0 THEN 6 ELSE 1 END, (SELECT row_id FROM product ORDER BY row_id DESC "
         "OFFSET g % 3 LIMIT 1), "
         "CASE WHEN g % 5 = 0 THEN NULL ELSE 'c' || g END FROM generate_series(1, 240) g");
    const QString someRow =
        QStringLiteral("(SELECT row_id FROM patient_transaction ORDER BY row_id OFFSET %1 LIMIT 1)");
    const QStringList writes = {
        // Early in the range: every later running balance moves.
        "INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, transaction_type) "
        "SELECT min(row_id), DATE '2025-03-02', -12.00, 0, 0, 1, 6 FROM person",
        "UPDATE patient_transaction SET amount = amount + 1.00 WHERE row_id = " + someRow.arg(30),
        "UPDATE patient_transaction SET comment = CASE WHEN comment IS NULL THEN 'now' ELSE NULL END "
        "WHERE row_id % 3 = 0",
        "UPDATE patient_transaction SET comment = '' WHERE row_id = " + someRow.arg(7),
        "UPDATE product SET name = name || ' renamed' WHERE row_id = (SELECT min(product_id) FROM "
        "patient_transaction)",
        "UPDATE person SET name_last = NULL, name_first = 'Only' "
        "WHERE row_id = (SELECT max(patient_id) FROM patient_transaction)",
        "UPDATE patient_transaction SET units = units + 1, tax2 = 0.10 WHERE row_id % 4 = 1",
        "DELETE FROM patient_transaction WHERE row_id = " + someRow.arg(3),
        // Out of the range and back into it.
        "UPDATE patient_transaction SET date = DATE '2024-12-31' WHERE row_id = " + someRow.arg(100),
        "UPDATE patient_transaction SET date = DATE '2025-03-05' WHERE date = DATE '2024-12-31'",
        "UPDATE patient_transaction SET transaction_type = 1, amount = 40.00 WHERE row_id = "
            + someRow.arg(12),
    };
    std::shared_ptr<QDQuery> query =
        queries().patientBillingTableViewDataWithEndDate(QDate(2025, 12, 31), QDate(2025, 1, 1));
    ASSERT_TRUE(query);
    EXPECT_FALSE(query->rowKey());
    query->start();
    ASSERT_TRUE(EngineTest::processEventsUntil([&] { return query->results().has_value(); }));
    QDResultList before = *query->results();
    ASSERT_GE(before.size(), 240);
    ASSERT_TRUE(sameRows(before, wholeRun(*query)));
    for (qsizetype step = 0; step < writes.size(); ++step) {
        SCOPED_TRACE(writes[step].toStdString());
        exec(writes[step]);
        const QDResultList whole = wholeRun(*query);
        ASSERT_TRUE(EngineTest::processEventsUntil(
            [&] { return query->results() && sameRows(*query->results(), whole); }, 5000))
            << query->results().value_or(QDResultList()).size() << " rows live, " << whole.size()
            << " in a whole run";
        // A row kept as the same object is equal to its row in the whole
        // run (checked above); a row new as an object differs from the
        // earlier object of its ID.
        QHash<qint32, const CorvanPatientBillingTableViewDataResult *> earlier;
        for (const std::shared_ptr<QDResult> &row : before) {
            const auto *ledgerRow = dynamic_cast<const CorvanPatientBillingTableViewDataResult *>(row.get());
            ASSERT_TRUE(ledgerRow);
            earlier.insert(ledgerRow->patientTransaction.rowID.value_or(-1), ledgerRow);
        }
        int made = 0;
        const QDResultList after = *query->results();
        for (const std::shared_ptr<QDResult> &row : after) {
            const auto &ledgerRow = static_cast<const CorvanPatientBillingTableViewDataResult &>(*row);
            const auto *then = earlier.value(ledgerRow.patientTransaction.rowID.value_or(-1));
            if (then != &ledgerRow) {
                ++made;
                EXPECT_FALSE(then && *then == ledgerRow) << "row " << *ledgerRow.patientTransaction.rowID;
            }
        }
        EXPECT_GT(made, 0);
        before = after;
    }
}

// One write of another workstation on any table keyed by row_id, made of
// its own rows so that it keeps to the table's references: a copy of a row,
// a column set to another row's value (of one row or several), a new ID, a
// delete, to run on the database. A write the table's rules refuse changes
// nothing; whether it went through is the answer. A table whose rows get
// their IDs from the client (not the server) takes the next free one.
QString randomTableWrite(const QString &table, const QStringList &columns, bool serverKey,
                         QRandomGenerator &random)
{
    const QString nextID = QStringLiteral("(SELECT coalesce(max(row_id), 0) + 1 FROM %1)").arg(table);
    const auto row = [&] {
        return QStringLiteral("(SELECT row_id FROM %1 ORDER BY row_id OFFSET %2 % "
                              "(SELECT greatest(count(*), 1) FROM %1) LIMIT 1)")
            .arg(table)
            .arg(random.bounded(1000));
    };
    QString sql;
    const int kind = int(random.bounded(100));
    if (kind < 30 || columns.isEmpty()) {
        if (columns.isEmpty())
            sql = serverKey ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                            : QStringLiteral("INSERT INTO %1 (row_id) SELECT %2").arg(table, nextID);
        else if (serverKey)
            sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE row_id = %3")
                      .arg(table, columns.join(QLatin1Char(',')), row());
        else
            sql = QStringLiteral("INSERT INTO %1 (row_id, %2) SELECT %3, %2 FROM %1 WHERE row_id = %4")
                      .arg(table, columns.join(QLatin1Char(',')), nextID, row());
    } else if (kind < 80) {
        const QString column = columns.at(int(random.bounded(qsizetype(columns.size()))));
        const QString rows = kind < 70 ? row() : QStringLiteral("%1, %2, %3").arg(row(), row(), row());
        sql = QStringLiteral("UPDATE %1 SET %2 = (SELECT %2 FROM %1 WHERE row_id = %3) WHERE row_id IN (%4)")
                  .arg(table, column, row(), rows);
    } else if (kind < 85) {
        sql = QStringLiteral("UPDATE %1 SET row_id = %2 WHERE row_id = %3")
                  .arg(table, serverKey ? QStringLiteral("DEFAULT") : nextID, row());
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE row_id = %2").arg(table, row());
    }
    return sql;
}

TEST_F(KeyedQueryTest, everyTablesListOfAllRowsMergesChangedRowsIntoTheAnswerAWholeRunGives)
{
    QRandomGenerator random(20261219);
    // Tables whose list no write changed (they have no row to copy and
    // take none of their defaults).
    QStringList unchanged;
    int tables = 0, writes = 0;
    for (const KeyedTableCase &c : keyedTableCases()) {
        ++tables;
        const QString table = QLatin1String(c.table);
        SCOPED_TRACE(c.table);
        // The columns a row's copy takes: all but the key and those the
        // server computes.
        const QString columnList = scalar(
            QStringLiteral("SELECT string_agg(quote_ident(attname), ',' ORDER BY attnum) FROM pg_attribute "
                           "WHERE attrelid = '%1'::regclass AND attnum > 0 AND NOT attisdropped "
                           "AND attgenerated = '' AND attname <> 'row_id'")
                .arg(table));
        const QStringList columns = columnList.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const bool serverKey =
            !scalar(QStringLiteral("SELECT attidentity FROM pg_attribute WHERE attrelid = '%1'::regclass "
                                   "AND attname = 'row_id'")
                        .arg(table))
                 .isEmpty();
        // A few rows to start from where the table has none and takes a row
        // of its defaults.
        QString error;
        for (int k = 0; k < 3 && scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt() < 3;
             ++k)
            database().exec(randomTableWrite(table, {}, serverKey, random), &error);

        std::shared_ptr<QDQuery> query = c.build(queries());
        ASSERT_TRUE(query && query->rowKey());
        EXPECT_EQ(query->rowKey()->tableName, table);
        EXPECT_TRUE(query->rowKey()->orderedByKey);
        EngineTest::RecordingListener listener;
        query->addListener(&listener, &EngineTest::RecordingListener::queryDidUpdate);
        query->start();
        ASSERT_TRUE(EngineTest::processEventsUntil([&] { return !listener.calls.empty(); }));
        for (int step = 0; step < 40; ++step) {
            writes += database().exec(randomTableWrite(table, columns, serverKey, random), &error) ? 1 : 0;
            const QDResultList whole = wholeRun(*query);
            ASSERT_TRUE(EngineTest::processEventsUntil(
                [&] { return query->results() && sameRowsInOrder(*query->results(), whole); }, 5000))
                << "step " << step << ": " << query->results().value_or(QDResultList()).size()
                << " rows live, " << whole.size() << " in a whole run";
        }
        if (listener.calls.size() < 2)
            unchanged << table;
    }
    std::cout << tables << " tables, " << writes << " writes went through; lists never changed: "
              << unchanged.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_GE(tables, 81);
    EXPECT_LE(unchanged.size(), 0);
}

} // namespace
