// Keyed live queries against the real server: another workstation changes
// persons at random, and after each commit the list that merged the changed
// rows into its last answer holds what a whole run gives.

#include "NamedQueryIndex.h"
#include "QueriesTest.h"

#include <QRandomGenerator>
#include <QStringList>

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

} // namespace
