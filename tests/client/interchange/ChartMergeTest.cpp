// The chart merge against the real server: a fixture with a row in every
// table that refers to a person. After a merge no row refers to the merged
// person (every reference the catalogue knows is checked, so a table added
// later is checked too); a failure anywhere (a trigger refusing the third
// table, a row changed by another workstation) leaves every table as it was,
// checked by digest; the refusals; and another workstation writing for the
// merged chart while the merge runs waits and then fails cleanly.

#include "InterchangeTestHost.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "interchange/KRChartManager.h"
#include "records/CorvanPerson.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Runs KRChartManager::mergePerson against a real database and compares the rows before and after.
// SetUp creates three people and gives two of them a full set of chart rows; most tests then merge
// m_merged into m_kept. The results are read in two ways: by counting references through the
// foreign keys in the catalogue, or by comparing digests of the tables involved. Alerts go to a
// scripted presenter, whose answer is queued before a call that is expected to raise one. Triggers
// made by the tests cause a chosen step to fail or to take longer.
class ChartMergeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString why;
        // A fatal failure in SetUp keeps the test body from running, so no test works without a
        // connection.
        ASSERT_TRUE(source().connectAndPublish(&why)) << why.toStdString();
        // Set against the kept person, the columns cover three cases: allergies differ and must be
        // joined, medications are equal and must not be doubled, and the two numbers exist only
        // here and must be carried over.
        m_merged =
            insert(QStringLiteral("INSERT INTO person (name_first, name_last, allergies, medications, "
                                  "chart_number, medicare_number) VALUES ('Ann', 'Smith', 'Penicillin', "
                                  "'Aspirin', 'M-1', 'MC 42')"));
        m_kept = insert(QStringLiteral("INSERT INTO person (name_first, name_last, allergies, medications) "
                                       "VALUES ('Ann', 'Smith-Jones', 'Latex', 'Aspirin')"));
        // A bystander who takes no part in the merge but refers to the merged person through both
        // guarantor columns.
        m_other = insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Bo', 'Smith')"));
        // The merged patient is their own guarantor, the kept one's and
        // another patient's.
        exec(QStringLiteral("UPDATE person SET guarantor_id = %1 WHERE row_id IN (%1, %2, %3);"
                            "UPDATE person SET other_guarantor_id = %1 WHERE row_id = %3")
                 .arg(m_merged)
                 .arg(m_kept)
                 .arg(m_other));
        // Both people get the same rows, so the merge has to add to tables in which the kept
        // person already has entries.
        for (const qint32 person : {m_merged, m_kept})
            addChartRows(person);
    }

    // The statement must be a single INSERT without a closing semicolon, since RETURNING is
    // appended to it. A failure is reported but does not stop the test, because ASSERT cannot be
    // used in a function that returns a value; the ID is then 0.
    qint32 insert(const QString &sql)
    {
        const QString id = database().scalar(sql + QStringLiteral(" RETURNING row_id"));
        EXPECT_FALSE(id.isEmpty()) << sql.toStdString();
        return id.toInt();
    }
    // The text may hold several statements separated by semicolons. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(database().exec(sql, &error)) << error.toStdString() << "\n" << sql.toStdString();
    }

    // One row in each table that refers to a patient.
    void addChartRows(qint32 p)
    {
        const QString id = QString::number(p);
        // This row and the next three come first because the link tables below need their IDs.
        const qint32 event =
            insert(QStringLiteral("INSERT INTO patient_event (patient_id) VALUES (%1)").arg(id));
        const qint32 eventGrouping =
            insert(QStringLiteral("INSERT INTO event_grouping (patient_id) VALUES (%1)").arg(id));
        const qint32 media =
            insert(QStringLiteral("INSERT INTO patient_media (patient_id) VALUES (%1)").arg(id));
        const qint32 grouping =
            insert(QStringLiteral("INSERT INTO grouping (patient_id) VALUES (%1)").arg(id));
        // The claim refers to the person three times. Together with the four rows above, each call
        // fills 22 referring columns.
        exec(QStringLiteral(
                 "INSERT INTO appointment (patient_id) VALUES (%1);"
                 "INSERT INTO appointment_recall (patient_id) VALUES (%1);"
                 "INSERT INTO insurance_claim (patient_id, guarantor_id, other_guarantor_id) VALUES (%1, %1, "
                 "%1);"
                 "INSERT INTO insurance_policy (guarantor_id) VALUES (%1);"
                 "INSERT INTO office_file_node (person_id) VALUES (%1);"
                 "INSERT INTO patient_event_event_grouping (patient_id, patient_event_id, event_grouping_id) "
                 "VALUES (%1, %2, %3);"
                 "INSERT INTO patient_media_grouping (patient_id, patient_media_id, grouping_id) VALUES (%1, "
                 "%4, %5);"
                 "INSERT INTO patient_transaction (patient_id, amount) VALUES (%1, 12.50);"
                 "INSERT INTO person_address (person_id, city) VALUES (%1, 'Town');"
                 "INSERT INTO person_email (person_id, email) VALUES (%1, 'a@example.org');"
                 "INSERT INTO person_phone (person_id, number) VALUES (%1, '555');"
                 "INSERT INTO person_website (person_id, url) VALUES (%1, 'https://example.org');"
                 "INSERT INTO person_messaging (person_id, username) VALUES (%1, 'ann');"
                 "INSERT INTO quote (patient_id) VALUES (%1);"
                 "INSERT INTO referrer (patient_id, name_company) VALUES (%1, 'Bay Clinic');"
                 "INSERT INTO reminder (person_id) VALUES (%1)")
                 .arg(id)
                 .arg(event)
                 .arg(eventGrouping)
                 .arg(media)
                 .arg(grouping));
    }

    // Every column of the database that refers to a person, from the
    // catalogue: "table.column".
    QStringList personReferences()
    {
        // In pg_constraint, type "f" is a foreign key, confrelid the table it points to and conkey
        // the referring columns. A table with several keys to person therefore appears once for
        // each column. Skipping empty parts turns an empty result into an empty list.
        return database()
            .scalar(QStringLiteral(
                "SELECT string_agg(c.conrelid::regclass::text || '.' || a.attname, ' ' ORDER BY 1) "
                "FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = "
                "ANY(c.conkey) "
                "WHERE c.contype = 'f' AND c.confrelid = 'person'::regclass"))
            .split(u' ', Qt::SkipEmptyParts);
    }

    // Counts references, not distinct rows: the fixture's claim counts three times, once for each
    // of its columns.
    qint64 rowsReferring(qint32 person)
    {
        qint64 total = 0;
        for (const QString &reference : personReferences()) {
            const QStringList parts = reference.split(u'.');
            total += database()
                         .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = %3")
                                     .arg(parts[0], parts[1])
                                     .arg(person))
                         .toLongLong();
        }
        return total;
    }

    // A digest of every row of the person table and of every table that
    // refers to it.
    QString digest()
    {
        // Listed by name so that the people themselves are covered whatever the catalogue returns.
        QStringList tables {QStringLiteral("person")};
        for (const QString &reference : personReferences())
            tables.append(reference.section(u'.', 0, 0));
        // A table with several referring columns, such as insurance_claim, would otherwise be read
        // once for each of them.
        tables.removeDuplicates();
        QStringList parts;
        // Each row is turned into text and the texts are sorted, so the digest depends on the
        // content and not on the order in which the server returns the rows. string_agg gives NULL
        // for an empty table, which coalesce turns into an empty text so that the table still has
        // a digest.
        for (const QString &table : tables)
            parts.append(database().scalar(
                QStringLiteral(
                    "SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) FROM %1 t")
                    .arg(table)));
        return parts.join(u',');
    }

    // Reads the person as the program does, giving a copy of the row at this moment. The merge is
    // handed such copies, so when a test reads them matters. A missing row fails the test and
    // gives a default person.
    CorvanPerson person(qint32 rowID)
    {
        const std::optional<CorvanPerson> row =
            CorvanQueryAdditions(*source().queriesInstance()).personRowWithRowID(rowID);
        EXPECT_TRUE(row) << rowID;
        return row.value_or(CorvanPerson());
    }

    // Asks the database itself, so a check does not depend on a copy read before the merge.
    QString field(const QString &column, qint32 rowID)
    {
        return database().scalar(
            QStringLiteral("SELECT %1 FROM person WHERE row_id = %2").arg(column).arg(rowID));
    }

    KRChartManager &charts() { return KRChartManager::sharedInstance(); }

    // Fixture members are constructed before SetUp runs, so the presenter exists before the base
    // class sets anything up.
    ScriptedAlertPresenter alerts;
    qint32 m_merged = 0, m_kept = 0, m_other = 0;
    // Nobody may merge until a test says otherwise.
    InterchangeTestHost interchange;
};

TEST_F(ChartMergeTest, MovesEveryRowToTheKeptChartAndDeletesTheMergedOne)
{
    // Guards the checks below: if the catalogue query found nothing, the count of zero references
    // would prove nothing. The fixture fills 24 columns, 22 for chart rows and the two guarantor
    // columns of person.
    ASSERT_GE(personReferences().size(), 24);
    // Both counts must be taken before the merge, which changes them.
    const qint64 keptBefore = rowsReferring(m_kept);
    const qint64 mergedBefore = rowsReferring(m_merged);
    ASSERT_GT(mergedBefore, 20);

    ASSERT_TRUE(charts().mergePerson(person(m_merged), person(m_kept), false));
    EXPECT_TRUE(alerts.alerts().isEmpty());

    EXPECT_EQ(rowsReferring(m_merged), 0) << "no row refers to the merged person";
    // Everything the merged chart had is on the kept one; the merged
    // person's own guarantor reference went with its row.
    EXPECT_EQ(rowsReferring(m_kept), keptBefore + mergedBefore - 1);
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT count(*) FROM person WHERE row_id = %1").arg(m_merged)),
        QStringLiteral("0"));
    // One row from each chart, so neither set was dropped or overwritten.
    for (const char *table : {"appointment", "appointment_recall", "patient_transaction", "patient_media"})
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE patient_id = %2")
                                        .arg(QLatin1String(table))
                                        .arg(m_kept)),
                  QStringLiteral("2"))
            << table;
    // The kept patient's guarantor was the merged one: now itself.
    EXPECT_EQ(field(QStringLiteral("guarantor_id"), m_kept), QString::number(m_kept));
    // A reference held by someone outside the merge is redirected as well.
    EXPECT_EQ(field(QStringLiteral("other_guarantor_id"), m_other), QString::number(m_kept));
    // Clinical fields are added, not lost; equal ones are not doubled.
    EXPECT_EQ(field(QStringLiteral("allergies"), m_kept), QStringLiteral("Latex\nPenicillin"));
    EXPECT_EQ(field(QStringLiteral("medications"), m_kept), QStringLiteral("Aspirin"));
    // Empty on the kept person, so the merged person's value fills it, as with the Medicare number
    // below.
    EXPECT_EQ(field(QStringLiteral("chart_number"), m_kept), QStringLiteral("M-1"));
    EXPECT_EQ(field(QStringLiteral("medicare_number"), m_kept), QStringLiteral("MC 42"));
}

TEST_F(ChartMergeTest, AFailureAnywhereLeavesEveryTableAsItWas)
{
    struct Case
    {
        const char *name;
        QString setUp, tearDown;
    };
    // The first trigger stops the merge after earlier tables have been updated, the second only
    // when the merged person is to be deleted. Between them they show that early and late changes
    // are both taken back.
    const QList<Case> cases {
        {"a trigger refuses the third table",
         QStringLiteral("CREATE FUNCTION refuse_merge() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
                        "CREATE TRIGGER refuse_merge BEFORE UPDATE ON event_grouping "
                        "FOR EACH ROW EXECUTE FUNCTION refuse_merge()"),
         QStringLiteral("DROP TRIGGER refuse_merge ON event_grouping; DROP FUNCTION refuse_merge()")},
        {"the last step's delete is refused",
         QStringLiteral("CREATE FUNCTION refuse_merge() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
                        "CREATE TRIGGER refuse_merge BEFORE DELETE ON person "
                        "FOR EACH ROW EXECUTE FUNCTION refuse_merge()"),
         QStringLiteral("DROP TRIGGER refuse_merge ON person; DROP FUNCTION refuse_merge()")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.setUp);
        const QString before = digest();
        // Queued before the merge, because the alert for the failure is raised during the call.
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(charts().mergePerson(person(m_merged), person(m_kept), false));
        // Dropped before the first ASSERT below, which could leave the test with the trigger still
        // in place. The next case also creates a function of the same name.
        exec(c.tearDown);
        EXPECT_EQ(digest(), before);
        ASSERT_FALSE(alerts.alerts().isEmpty());
        EXPECT_EQ(alerts.alerts().last().informativeText,
                  LocalizedStrings::sharedInstance()->commandCouldNotBeCompleted());
        // Nothing was left locked or open: another workstation writes at once.
        OtherWorkstation other(database());
        // Runs as another workstation, so a transaction still holding this row would show here.
        EXPECT_TRUE(
            other.exec(QStringLiteral("UPDATE person SET note = 'free' WHERE row_id = %1").arg(m_merged)));
        // Puts the row back as it was, so the next case starts from the same data.
        exec(QStringLiteral("UPDATE person SET note = NULL WHERE row_id = %1").arg(m_merged));
    }

    // A merged chart another workstation changed since it was read.
    const CorvanPerson stale = person(m_merged);
    exec(QStringLiteral("UPDATE person SET name_first = 'Anne' WHERE row_id = %1").arg(m_merged));
    // Taken after the other change, so "Anne" is part of the state that must survive.
    const QString before = digest();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The kept person is read afresh, so only the merged copy is out of date.
    EXPECT_FALSE(charts().mergePerson(stale, person(m_kept), false));
    EXPECT_EQ(digest(), before);
}

TEST_F(ChartMergeTest, InsideTheCallersTransactionAFailureTakesBackOnlyTheMerge)
{
    exec(QStringLiteral("CREATE FUNCTION refuse_merge() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
                        "CREATE TRIGGER refuse_merge BEFORE UPDATE ON event_grouping "
                        "FOR EACH ROW EXECUTE FUNCTION refuse_merge()"));
    const qint64 mergedRows = rowsReferring(m_merged);
    {
        // The block ends the caller's scope before the trigger is dropped and the results are
        // read.
        CorvanQueries &queries = *source().queriesInstance();
        QDTransactionScope caller(queries);
        ASSERT_TRUE(caller.isActive());
        const CorvanPerson other = person(m_other);
        CorvanPerson renamed = other;
        renamed.nameFirst = QStringLiteral("Bob");
        // The caller's own change, made in the same transaction before the merge. It is what the
        // failed merge must leave alone.
        ASSERT_TRUE(queries.updateExistingPerson(other, renamed));
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(charts().mergePerson(person(m_merged), person(m_kept), false));
        QDError error;
        // After an error PostgreSQL accepts no further work in a transaction until it is rolled
        // back, wholly or to a savepoint. The commit can keep the new name only if the failed
        // merge was undone on its own.
        EXPECT_TRUE(caller.commit(&error)) << error.description().toStdString();
    }
    exec(QStringLiteral("DROP TRIGGER refuse_merge ON event_grouping; DROP FUNCTION refuse_merge()"));
    EXPECT_EQ(field(QStringLiteral("name_first"), m_other), QStringLiteral("Bob"));
    EXPECT_EQ(rowsReferring(m_merged), mergedRows);
}

TEST_F(ChartMergeTest, RefusesWhatMayNotBeMerged)
{
    const qint32 staffMember =
        insert(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('Doc', 'Staff')"));
    // The staff row shares its row ID with the person, which is what marks that chart as a staff
    // member's.
    exec(QStringLiteral("INSERT INTO staff (row_id, user_name) VALUES (%1, 'doc_staff')").arg(staffMember));
    LocalizedStrings &strings = *LocalizedStrings::sharedInstance();
    CorvanPerson unsaved;
    struct Case
    {
        const char *name;
        CorvanPerson merged, kept;
        bool checkPermissions;
        QString expectedAlert; // empty: none
    };
    // Only the first case asks for the permission check, and the host still refuses at this point.
    // The others turn it off so that the rule they name is the one that answers.
    const QList<Case> cases {
        {"no permission check installed", person(m_merged), person(m_kept), true,
         strings.invalidPermissionsToMergeData()},
        {"the same chart twice", person(m_merged), person(m_merged), false,
         strings.mergingIntoTheSameChartIsNotAllowed()},
        {"a staff member's chart", person(staffMember), person(m_kept), false,
         strings.mergingStaffChartIntoAnotherOneNotAllowed()},
        {"the office chart", person(1), person(m_kept), false,
         strings.mergingStaffChartIntoAnotherOneNotAllowed()},
        {"a person without row ID", unsaved, person(m_kept), false, QString()},
    };
    const QString before = digest();
    for (const Case &c : cases) {
        // The presenter keeps its alerts from one case to the next, so each case compares with the
        // count before it.
        const qsizetype alertsBefore = alerts.alerts().size();
        if (!c.expectedAlert.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_FALSE(charts().mergePerson(c.merged, c.kept, c.checkPermissions)) << c.name;
        if (c.expectedAlert.isEmpty()) {
            EXPECT_EQ(alerts.alerts().size(), alertsBefore) << c.name;
        } else {
            // Fatal, so that the text checked next is not that of an earlier case.
            ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1) << c.name;
            EXPECT_EQ(alerts.alerts().last().informativeText, c.expectedAlert) << c.name;
        }
    }
    // One digest covers all the refusals, since none of them may write.
    EXPECT_EQ(digest(), before);

    // A staff member's chart may be the kept one; an administrator passes the
    // permission check.
    interchange.mergeCharts = true;
    EXPECT_TRUE(charts().mergePerson(person(m_merged), person(staffMember), true));
    EXPECT_EQ(rowsReferring(m_merged), 0);
}

TEST_F(ChartMergeTest, AnotherWorkstationWritingForTheMergedChartWaitsThenFailsCleanly)
{
    // Slow the merge down inside its transaction (its first step).
    exec(QStringLiteral("CREATE FUNCTION slow_merge() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN PERFORM pg_sleep(1.5); RETURN NEW; END $$;"
                        "CREATE TRIGGER slow_merge BEFORE UPDATE ON appointment "
                        "FOR EACH ROW EXECUTE FUNCTION slow_merge()"));
    // Both people are read before the other thread starts, so the merge begins at once and the
    // delay below is measured against it.
    const CorvanPerson merged = person(m_merged), kept = person(m_kept);
    // The atomics are written by the other thread. insertError is a plain string and may be read
    // only after the join.
    std::atomic<bool> inserted {false};
    std::atomic<qint64> finishedAt {0};
    QString insertError;
    QElapsedTimer clock;
    clock.start();
    std::thread otherWorkstation([&] {
        OtherWorkstation other(database());
        // Half a second lets the merge reach the trigger, which holds it for 1.5 seconds, so the
        // insert falls inside the open transaction.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // To check the foreign key, PostgreSQL locks the person row that the new row refers to.
        // The insert therefore waits while the merge holds that row, and fails once the row has
        // been deleted.
        inserted = other.exec(
            QStringLiteral("INSERT INTO appointment_recall (patient_id) VALUES (%1)").arg(m_merged),
            &insertError);
        finishedAt = clock.elapsed();
    });
    const bool mergedOK = charts().mergePerson(merged, kept, false);
    const qint64 mergeEndedAt = clock.elapsed();
    // Joined before any ASSERT: leaving the test with a joinable std::thread would end the
    // program.
    otherWorkstation.join();
    exec(QStringLiteral("DROP TRIGGER slow_merge ON appointment; DROP FUNCTION slow_merge()"));

    ASSERT_TRUE(mergedOK);
    EXPECT_FALSE(inserted) << "the merged chart is gone when the write may go on";
    EXPECT_TRUE(insertError.contains(QStringLiteral("foreign key"))) << insertError.toStdString();
    // The 50 ms allow for the insert returning just before mergePerson does, since the commit
    // releases the lock before this thread reads the clock.
    EXPECT_GE(finishedAt.load() + 50, mergeEndedAt) << "the write waited for the merge";
    EXPECT_EQ(rowsReferring(m_merged), 0);
    // One row from each chart; a third would mean that the refused insert had got in.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM appointment_recall WHERE patient_id "
                                               "IN (%1, %2)")
                                    .arg(m_merged)
                                    .arg(m_kept)),
              QStringLiteral("2"));
}

} // namespace
