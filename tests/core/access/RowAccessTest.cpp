// Row access between two workstations on the real server: concurrent edits
// of one row, what an insert sends, what an update writes and guards, what a
// delete matches, key changes, the caller's transactions, and the thread
// rule.

#include "Workstations.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanShortcutGroupResult.h"
#include "access/CorvanStaffResult.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanShortcutGroup.h"
#include "records/CorvanStaff.h"
#include "records/CorvanStaffPermission.h"
#include "support/Decimal.h"
#include "support/TypeOid.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <utility>
#include <vector>

using EngineTest::processEventsUntil;

namespace {

class RowAccessTest : public WorkstationsTest
{
protected:
    static CorvanPerson person(const QString &nameLast, const QString &note = QString())
    {
        CorvanPerson p;
        p.nameLast = nameLast;
        p.nameFirst = QStringLiteral("Ada");
        if (!note.isNull())
            p.note = note;
        return p;
    }
    // A member of staff: a person row and the staff row that shares its key.
    static std::optional<CorvanStaff> staffMember(const QString &nameLast)
    {
        const std::optional<CorvanPerson> member = here().insertRowForPerson(person(nameLast));
        if (!member)
            return std::nullopt;
        CorvanStaff staff;
        staff.rowID = member->rowID;
        staff.label = QStringLiteral("Dr. ") + nameLast;
        return here().insertRowForStaff(staff);
    }
    // A column of a row as the server holds it ("NULL" for NULL, empty when
    // there is no such row).
    static QString stored(const QString &table, const QString &column, qint32 rowID)
    {
        return database().scalar(QStringLiteral("SELECT coalesce(%1::text, 'NULL') FROM %2 WHERE row_id = %3")
                                     .arg(column, table)
                                     .arg(rowID));
    }
    // Counts the UPDATE statements that reach the tables, whether or not
    // they match a row.
    static void countUpdateStatements(const QStringList &tables)
    {
        QString sql =
            QStringLiteral("CREATE SEQUENCE test_updates MINVALUE 0 START 0;"
                           "CREATE FUNCTION test_count_update() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN PERFORM nextval('test_updates'); RETURN NULL; END $$;");
        for (const QString &table : tables)
            sql += QStringLiteral("CREATE TRIGGER test_count_update AFTER UPDATE ON %1 "
                                  "FOR EACH STATEMENT EXECUTE FUNCTION test_count_update();")
                       .arg(table);
        ASSERT_TRUE(database().exec(sql));
    }
    static int updateStatements()
    {
        return database()
            .scalar(
                QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 ELSE 0 END FROM test_updates"))
            .toInt();
    }
};

TEST_F(RowAccessTest, twoWorkstationsEditingOneRowFromOneReadKeepTheFirstEdit)
{
    const std::optional<CorvanPerson> read =
        here().insertRowForPerson(person(QStringLiteral("Okafor"), QStringLiteral("first visit")));
    ASSERT_TRUE(read && read->rowID);
    const qint32 id = *read->rowID;

    // Both start from the same read; this one changes the name, that one the note.
    CorvanPerson mine = *read;
    mine.nameLast = QStringLiteral("Okafor-Berg");
    CorvanPerson theirs = *read;
    theirs.note = QStringLiteral("allergic to latex");

    const std::optional<CorvanPerson> first = here().updateExistingPerson(*read, mine);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLast, mine.nameLast);
    QDError error;
    EXPECT_FALSE(there().updateExistingPerson(*read, theirs, &error));
    EXPECT_EQ(error.domain(), CorvanQueries::ErrorDomain);
    EXPECT_EQ(error.code(), CorvanQueries::RowChanged);
    CorvanPerson rival = *read;
    rival.nameLast = QStringLiteral("Berg");
    EXPECT_FALSE(there().updateExistingPerson(*read, rival));

    // Nothing is lost: the first edit stands, the refused ones wrote nothing.
    EXPECT_EQ(stored("person", "name_last", id), "Okafor-Berg");
    EXPECT_EQ(stored("person", "note", id), "first visit");

    // Read again, the second edit goes through on top of the first.
    CorvanPerson again = *first;
    again.note = theirs.note;
    const std::optional<CorvanPerson> both = there().updateExistingPerson(*first, again);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->nameLast, mine.nameLast);
    EXPECT_EQ(both->note, theirs.note);
    EXPECT_EQ(stored("person", "note", id), "allergic to latex");
}

TEST_F(RowAccessTest, anInsertSendsTheColumnsThatHoldAValueAndReturnsTheStoredRow)
{
    // Every column null: the server's defaults make the row, and its new key
    // comes back.
    const std::optional<CorvanShortcutGroup> group = here().insertRowForShortcutGroup(CorvanShortcutGroup());
    ASSERT_TRUE(group && group->rowID);
    EXPECT_FALSE(group->label);

    // Only the owner and the type: the rest is what the server stored.
    const std::optional<CorvanPerson> owner = here().insertRowForPerson(person(QStringLiteral("Nakamura")));
    ASSERT_TRUE(owner);
    CorvanPersonPhone phone;
    phone.personID = owner->rowID;
    phone.type = 2;
    const std::optional<CorvanPersonPhone> storedPhone = here().insertRowForPersonPhone(phone);
    ASSERT_TRUE(storedPhone && storedPhone->rowID);
    EXPECT_EQ(storedPhone->personID, owner->rowID);
    EXPECT_EQ(storedPhone->type, 2);
    EXPECT_FALSE(storedPhone->number);

    // The server refuses a key it assigns itself; the refusal is reported
    // and the connection carries on.
    CorvanShortcutGroup keyed;
    keyed.rowID = 900'000;
    keyed.label = QStringLiteral("Forms");
    QDError error;
    EXPECT_FALSE(here().insertRowForShortcutGroup(keyed, &error));
    EXPECT_EQ(error.code(), CorvanQueries::StatementFailed);
    EXPECT_FALSE(error.description().isEmpty());
    EXPECT_EQ(stored("shortcut_group", "label", 900'000), QString());
    keyed.rowID.reset();
    EXPECT_TRUE(here().insertRowForShortcutGroup(keyed));
    EngineTest::processEventsFor(100);
    EXPECT_EQ(here().connectionStatus(), QDQueryManager::Connected);
}

TEST_F(RowAccessTest, anUpdateWritesWhatChangedUnderTheValuesRead)
{
    countUpdateStatements({QStringLiteral("person"), QStringLiteral("location")});
    const std::optional<CorvanPerson> read =
        here().insertRowForPerson(person(QStringLiteral("Lindqvist"), "n1"));
    ASSERT_TRUE(read);
    const qint32 id = *read->rowID;

    // Equal records send nothing and answer the record as read, even after
    // another workstation changed the row; decimals are equal by value.
    CorvanPerson changedThere = *read;
    changedThere.note = QStringLiteral("n2");
    const std::optional<CorvanPerson> theirs = there().updateExistingPerson(*read, changedThere);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(updateStatements(), 1);
    const std::optional<CorvanPerson> unchanged = here().updateExistingPerson(*read, *read);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, *read);
    CorvanLocation location;
    location.colorRed = *Decimal::fromString(QStringLiteral("0.50"));
    const std::optional<CorvanLocation> storedLocation = here().insertRowForLocation(location);
    ASSERT_TRUE(storedLocation);
    CorvanLocation sameRed = *storedLocation;
    sameRed.colorRed = *Decimal::fromString(QStringLiteral("0.5"));
    EXPECT_EQ(here().updateExistingLocation(*storedLocation, sameRed), storedLocation);
    EXPECT_EQ(updateStatements(), 1);
    EXPECT_EQ(stored("person", "note", id), "n2");

    // A column set to null goes out as NULL, guarded by its old value.
    CorvanPerson cleared = *theirs;
    cleared.note.reset();
    const std::optional<CorvanPerson> afterClear = here().updateExistingPerson(*theirs, cleared);
    ASSERT_TRUE(afterClear);
    EXPECT_FALSE(afterClear->note);
    EXPECT_EQ(stored("person", "note", id), "NULL");

    // A column read as null is guarded by IS NULL: once another workstation
    // has filled it, this one's value does not go over it.
    CorvanPerson filledThere = *afterClear;
    filledThere.note = QStringLiteral("from there");
    const std::optional<CorvanPerson> latest = there().updateExistingPerson(*afterClear, filledThere);
    ASSERT_TRUE(latest);
    CorvanPerson filledHere = *afterClear;
    filledHere.note = QStringLiteral("from here");
    EXPECT_FALSE(here().updateExistingPerson(*afterClear, filledHere));
    EXPECT_EQ(stored("person", "note", id), "from there");

    // A row another workstation deleted is neither updated nor deleted.
    ASSERT_TRUE(there().deleteRowForPerson(*latest));
    CorvanPerson renamed = *latest;
    renamed.nameLast = QStringLiteral("Lind");
    QDError error;
    EXPECT_FALSE(here().updateExistingPerson(*latest, renamed, &error));
    EXPECT_EQ(error.code(), CorvanQueries::RowChanged);
    EXPECT_FALSE(here().deleteRowForPerson(*latest, &error));
    EXPECT_EQ(error.code(), CorvanQueries::NotDeleted);
}

TEST_F(RowAccessTest, aDeleteNeedsAValueToMatchAndTakesOneRow)
{
    const QString groups = database().scalar(QStringLiteral("SELECT count(*) FROM shortcut_group"));
    QDError error;
    EXPECT_FALSE(here().deleteRowForShortcutGroup(CorvanShortcutGroup(), &error));
    EXPECT_EQ(error.code(), CorvanQueries::NotDeleted);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM shortcut_group")), groups);

    // Granting and withdrawing a permission.
    const std::optional<CorvanStaff> member = staffMember(QStringLiteral("Osei"));
    ASSERT_TRUE(member);
    CorvanStaffPermission grant;
    grant.staffID = member->rowID;
    grant.permissionID = database().scalar(QStringLiteral("SELECT min(row_id) FROM permission")).toInt();
    const std::optional<CorvanStaffPermission> granted = here().insertRowForStaffPermission(grant);
    ASSERT_TRUE(granted);
    EXPECT_TRUE(here().deleteRowForStaffPermission(*granted));
    EXPECT_FALSE(here().deleteRowForStaffPermission(*granted));
}

TEST_F(RowAccessTest, aStaffRowMovesToAnotherPersonByItsKey)
{
    const std::optional<CorvanPerson> from = here().insertRowForPerson(person(QStringLiteral("Mensah")));
    const std::optional<CorvanPerson> to = here().insertRowForPerson(person(QStringLiteral("Mensah")));
    ASSERT_TRUE(from && to);
    CorvanStaff staff;
    staff.rowID = from->rowID;
    staff.label = QStringLiteral("Dr. Mensah");
    const std::optional<CorvanStaff> read = here().insertRowForStaff(staff);
    ASSERT_TRUE(read);
    CorvanStaff moved = *read;
    moved.rowID = to->rowID;
    const std::optional<CorvanStaff> movedRow = here().updateExistingStaff(*read, moved);
    ASSERT_TRUE(movedRow);
    EXPECT_EQ(movedRow->rowID, to->rowID);
    EXPECT_EQ(stored("staff", "label", *to->rowID), "Dr. Mensah");
    EXPECT_EQ(stored("staff", "label", *from->rowID), QString());
}

TEST_F(RowAccessTest, writesJoinTheCallersTransaction)
{
    std::shared_ptr<QDQuery> list = here().allShortcutGroupRows();
    EngineTest::RecordingListener listener;
    list->addListener(&listener, &EngineTest::RecordingListener::queryDidUpdate);
    list->start();
    ASSERT_TRUE(processEventsUntil([&] { return list->results().has_value(); }));
    const qsizetype before = list->results()->size();

    CorvanShortcutGroup group;
    group.label = QStringLiteral("Letters");
    ASSERT_TRUE(here().beginTransaction());
    const std::optional<CorvanShortcutGroup> a = here().insertRowForShortcutGroup(group);
    const std::optional<CorvanShortcutGroup> b = here().insertRowForShortcutGroup(group);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(here().transactionInProgress());
    EXPECT_TRUE(here().rollbackTransaction());
    EXPECT_EQ(stored("shortcut_group", "label", *a->rowID), QString());
    EXPECT_EQ(stored("shortcut_group", "label", *b->rowID), QString());

    ASSERT_TRUE(here().beginTransaction());
    ASSERT_TRUE(here().insertRowForShortcutGroup(group));
    ASSERT_TRUE(here().insertRowForShortcutGroup(group));
    ASSERT_TRUE(here().commitTransaction());
    EXPECT_TRUE(processEventsUntil([&] { return list->results()->size() == before + 2; }));
}

// Many guarded updates sent together (more than are ever under way at once):
// each answer in its place, a row changed elsewhere refused alone, a refused
// statement failing the rest of its transaction, and outside a transaction
// each update on its own.
TEST_F(RowAccessTest, manyUpdatesAnswerEachInItsPlace)
{
    constexpr int Count = 150;
    std::vector<CorvanShortcutGroup> read;
    for (int k = 0; k < Count; ++k) {
        CorvanShortcutGroup group;
        group.label = QStringLiteral("Batch %1").arg(k);
        const std::optional<CorvanShortcutGroup> inserted = here().insertRowForShortcutGroup(group);
        ASSERT_TRUE(inserted);
        read.push_back(*inserted);
    }
    const auto labelled = [&](const std::vector<int> &rows, const QString &label) {
        std::vector<std::pair<CorvanShortcutGroup, CorvanShortcutGroup>> changes;
        for (const int k : rows) {
            CorvanShortcutGroup wanted = read[size_t(k)];
            wanted.label = label.arg(k);
            changes.emplace_back(read[size_t(k)], wanted);
        }
        return changes;
    };
    const auto storedLabel = [&](int k) { return stored("shortcut_group", "label", *read[size_t(k)].rowID); };

    // Row 40 changes on the other workstation after it was read; row 7 is
    // asked to stay as it is.
    CorvanShortcutGroup elsewhere = read[40];
    elsewhere.label = QStringLiteral("Changed elsewhere");
    ASSERT_TRUE(there().updateExistingShortcutGroup(read[40], elsewhere));
    std::vector<int> all(Count);
    std::iota(all.begin(), all.end(), 0);
    auto changes = labelled(all, QStringLiteral("Moved %1"));
    changes[7].second = changes[7].first;
    ASSERT_TRUE(here().beginTransaction());
    QDError error;
    const auto answers = here().updateExistingShortcutGroupRows(changes, &error);
    ASSERT_EQ(answers.size(), size_t(Count));
    for (int k = 0; k < Count; ++k) {
        if (k == 40)
            EXPECT_FALSE(answers[size_t(k)]);
        else if (k == 7)
            EXPECT_EQ(answers[size_t(k)], read[7]);
        else
            EXPECT_EQ(answers[size_t(k)] ? answers[size_t(k)]->label : std::nullopt,
                      QStringLiteral("Moved %1").arg(k));
    }
    EXPECT_EQ(error.code(), CorvanQueries::RowChanged);
    // A row that no longer held what was read is no failure of the
    // transaction: the caller decides.
    ASSERT_TRUE(here().transactionInProgress());
    ASSERT_TRUE(here().commitTransaction());
    EXPECT_EQ(storedLabel(0), QStringLiteral("Moved 0"));
    EXPECT_EQ(storedLabel(7), QStringLiteral("Batch 7"));
    EXPECT_EQ(storedLabel(40), QStringLiteral("Changed elsewhere"));
    EXPECT_EQ(storedLabel(Count - 1), QStringLiteral("Moved %1").arg(Count - 1));
    for (int k = 0; k < Count; ++k)
        if (answers[size_t(k)])
            read[size_t(k)] = *answers[size_t(k)];

    // The server refuses the middle one: it and everything after it in the
    // transaction fail, the rollback leaves all three, and the session takes
    // single statements again.
    ASSERT_TRUE(database().exec(QStringLiteral(
        "ALTER TABLE shortcut_group ADD CONSTRAINT test_refused CHECK (label <> 'Refused 1')")));
    const auto refusedInTheMiddle = labelled({0, 1, 2}, QStringLiteral("Refused %1"));
    ASSERT_TRUE(here().beginTransaction());
    QDError refusal;
    const auto inTransaction = here().updateExistingShortcutGroupRows(refusedInTheMiddle, &refusal);
    ASSERT_EQ(inTransaction.size(), size_t(3));
    EXPECT_TRUE(inTransaction[0]);
    EXPECT_FALSE(inTransaction[1]);
    EXPECT_FALSE(inTransaction[2]);
    EXPECT_EQ(refusal.code(), CorvanQueries::StatementFailed);
    EXPECT_FALSE(here().transactionInProgress());
    EXPECT_TRUE(here().rollbackTransaction());
    for (const int k : {0, 1, 2})
        EXPECT_EQ(storedLabel(k), QStringLiteral("Moved %1").arg(k));
    // Outside a transaction each update stands alone.
    const auto alone = here().updateExistingShortcutGroupRows(refusedInTheMiddle);
    ASSERT_EQ(alone.size(), size_t(3));
    EXPECT_TRUE(alone[0] && alone[2]);
    EXPECT_FALSE(alone[1]);
    EXPECT_EQ(storedLabel(0), QStringLiteral("Refused 0"));
    EXPECT_EQ(storedLabel(1), QStringLiteral("Moved 1"));
    EXPECT_EQ(storedLabel(2), QStringLiteral("Refused 2"));
    ASSERT_TRUE(database().exec(QStringLiteral("ALTER TABLE shortcut_group DROP CONSTRAINT test_refused")));
}

TEST_F(RowAccessTest, rowOperationsOffTheMainThreadAreRefused)
{
    CorvanShortcutGroup group;
    group.label = QStringLiteral("written from a worker");
    std::optional<CorvanShortcutGroup> inserted;
    bool deleted = true;
    QDError insertError, deleteError;
    std::thread worker([&] {
        inserted = here().insertRowForShortcutGroup(group, &insertError);
        deleted = here().deleteRowForShortcutGroup(group, &deleteError);
    });
    worker.join();
    EXPECT_FALSE(inserted);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(insertError.code(), CorvanQueries::WrongThread);
    EXPECT_EQ(deleteError.code(), CorvanQueries::WrongThread);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM shortcut_group WHERE label = "
                                               "'written from a worker'")),
              "0");
}

TEST_F(RowAccessTest, aResultClassPicksItsColumnsOutOfAnyAnswer)
{
    const std::optional<CorvanStaff> member = staffMember(QStringLiteral("Adeyemi"));
    ASSERT_TRUE(member);

    // A join under other labels, with fewer columns of each table and a
    // computed one: each class takes its own table's columns, by source.
    std::shared_ptr<QDQuery> query = QDQuery::create();
    query->setManager(&here());
    query->setSqlWithTokens(
        QStringLiteral("SELECT s.label AS shown, p.name_last AS label, p.row_id AS id, "
                       "1 AS row_id, p.note FROM staff s JOIN person p ON p.row_id = s.row_id "
                       "WHERE s.row_id = $1"));
    query->setParamObjectValues({{*member->rowID, TypeOid::Int4}});
    query->setResultObjectClass<CorvanPersonResult>();
    QDError error;
    const std::optional<QDResultList> persons = query->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(persons) << error.toString().toStdString();
    ASSERT_EQ(persons->size(), 1);
    const auto &personResult = static_cast<const CorvanPersonResult &>(*persons->at(0));
    ASSERT_TRUE(personResult.person());
    CorvanPerson expected;
    expected.nameLast = QStringLiteral("Adeyemi");
    expected.rowID = member->rowID;
    EXPECT_EQ(*personResult.person(), expected); // the NULL note and every missing column: null

    query->setResultObjectClass<CorvanStaffResult>();
    const std::optional<QDResultList> staffRows = query->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(staffRows && staffRows->size() == 1);
    CorvanStaff expectedStaff;
    expectedStaff.label = member->label;
    EXPECT_EQ(static_cast<const CorvanStaffResult &>(*staffRows->at(0)).staff(), expectedStaff);
}

} // namespace

TEST_F(RowAccessTest, writesOnALostConnectionFailWithLibpqsMessage)
{
    CorvanQueries gone;
    ASSERT_TRUE(EngineTest::connectManager(gone, database()));
    const std::optional<CorvanPerson> read = gone.insertRowForPerson(person(QStringLiteral("Adeyemi")));
    ASSERT_TRUE(read);
    const QString pid =
        gone.session()->objectValueFromExecutingSimpleQuerySQL("SELECT pg_backend_pid()").toString();
    ASSERT_EQ(database().scalar(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)), "t");

    CorvanPerson changed = *read;
    changed.note = QStringLiteral("moved away");
    for (int round = 0; round < 2; ++round) {
        QDError insertError, updateError, deleteError;
        EXPECT_FALSE(gone.insertRowForPerson(person(QStringLiteral("Adeyemi")), &insertError));
        EXPECT_FALSE(gone.updateExistingPerson(*read, changed, &updateError));
        EXPECT_FALSE(gone.deleteRowForPerson(*read, &deleteError));
        for (const QDError &error : {insertError, updateError, deleteError}) {
            EXPECT_EQ(error.code(), CorvanQueries::StatementFailed) << "round " << round;
            EXPECT_FALSE(error.description().isEmpty()) << "round " << round;
        }
        // Once the connection is known to be gone, every write says so.
        if (round == 1) {
            for (const QDError &error : {insertError, updateError, deleteError})
                EXPECT_TRUE(error.description().contains("no connection to the server"))
                    << error.description().toStdString();
        }
    }
    EXPECT_EQ(stored("person", "note", *read->rowID), "NULL");
}
