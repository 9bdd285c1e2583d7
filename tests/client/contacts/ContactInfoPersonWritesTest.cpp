// The contact info pane's writes to its person on the server: the
// mailing-list switch and the allergies, each writing only its columns and
// only over the row as read; the switch reads the row again silently after
// another workstation's change, the allergies say that nothing was saved.

#include "ContactDetailsFixture.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoPersonWrites.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <gtest/gtest.h>

namespace {

using WriteOutcome = ContactInfoPersonWrites::Outcome;

// Each test passes a copy of one person row, personID, to a static write and then checks three
// things: the outcome, the row handed back, and what the database itself holds. The last goes
// through stored(), so a wrong row handed back can't hide a wrong write. For the refused cases the
// test keeps an older copy, lets workstation update the row, and passes the copy.
class ContactInfoPersonWritesTest : public ContactDetailsTest
{
protected:
    CorvanQueries &queries() { return *source().queriesInstance(); }
    CorvanPerson fetched() { return *CorvanQueryAdditions(queries()).personRowWithRowID(personID); }
    // The argument goes into the SQL as an expression, so a caller may join columns, as in
    // allergies || '/' || allergies_confirmed. NULL comes back as "-", and one NULL part makes a
    // whole || chain NULL.
    QString stored(const QString &column)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(%1::text, '-') FROM person WHERE row_id = %2")
                .arg(column)
                .arg(personID));
    }
};

TEST_F(ContactInfoPersonWritesTest, theMailingListSwitchWritesItsColumnOrReadsTheRowAgainSilently)
{
    ScriptedAlertPresenter alerts; // any alert would fail the test
    std::optional<CorvanPerson> row;
    EXPECT_EQ(ContactInfoPersonWrites::setAcceptsMailingList(queries(), fetched(), true, &row),
              WriteOutcome::Written);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->acceptsMailingList, std::optional<bool>(true));
    EXPECT_EQ(stored(QStringLiteral("accepts_mailing_list")), QStringLiteral("true"));

    // PostgreSQL gives a row version a new xmin on every UPDATE, even one that sets the same
    // value. An equal xmin afterwards therefore proves that no UPDATE ran, which comparing the
    // column could not.
    const QString version =
        database().scalar(QStringLiteral("SELECT xmin FROM person WHERE row_id = %1").arg(personID));
    EXPECT_EQ(ContactInfoPersonWrites::setAcceptsMailingList(queries(), *row, true, &row),
              WriteOutcome::Unchanged);
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT xmin FROM person WHERE row_id = %1").arg(personID)),
              version);

    // Another workstation's change since the pane read the person: nothing
    // is written, nothing is said, and the pane gets the row as stored.
    const CorvanPerson stale = *row;
    // The change is to name_last, which the switch never writes: the refusal must come from the
    // row as a whole, not from a clash in accepts_mailing_list.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET name_last = 'Lee-Smith' WHERE row_id = %1").arg(personID)));
    EXPECT_EQ(ContactInfoPersonWrites::setAcceptsMailingList(queries(), stale, false, &row),
              WriteOutcome::RowChanged);
    EXPECT_TRUE(alerts.alerts().isEmpty());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->nameLast, std::optional<QString>(QStringLiteral("Lee-Smith")));
    EXPECT_EQ(row->acceptsMailingList, std::optional<bool>(true));
    EXPECT_EQ(stored(QStringLiteral("accepts_mailing_list")), QStringLiteral("true"));
}

TEST_F(ContactInfoPersonWritesTest, allergiesAreTrimmedAndAFailedWriteSaysNothingWasSaved)
{
    std::optional<CorvanPerson> row;
    EXPECT_EQ(ContactInfoPersonWrites::setAllergies(queries(), fetched(), QStringLiteral("  Penicillin \n"),
                                                    true, &row),
              WriteOutcome::Written);
    EXPECT_EQ(stored(QStringLiteral("allergies || '/' || allergies_confirmed")),
              QStringLiteral("Penicillin/true"));
    // Blanks are no allergy text.
    EXPECT_EQ(ContactInfoPersonWrites::setAllergies(queries(), *row, QStringLiteral(" \t "), true, &row),
              WriteOutcome::Written);
    // "-" stands for NULL here; a stored empty string would come back as an empty string and fail.
    EXPECT_EQ(stored(QStringLiteral("allergies")), QStringLiteral("-"));

    // The copy is needed because the next call overwrites row, its output.
    const CorvanPerson stale = *row;
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET name_first = 'Anne' WHERE row_id = %1").arg(personID)));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_EQ(ContactInfoPersonWrites::setAllergies(queries(), stale, QStringLiteral("Latex"), false, &row),
              WriteOutcome::RowChanged);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    // The inner coalesce is needed: allergies is NULL since the blank write, and NULL || '/' would
    // turn the whole expression into a plain "-" and lose the name.
    EXPECT_EQ(stored(QStringLiteral("coalesce(allergies, '-') || '/' || name_first")),
              QStringLiteral("-/Anne"));
}

TEST_F(ContactInfoPersonWritesTest, withoutTheEditRightNothingIsWritten)
{
    contactsHost.granted = ContactPermissions::Rights {true, false, false};
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    std::optional<CorvanPerson> row;
    EXPECT_EQ(ContactInfoPersonWrites::setAcceptsMailingList(queries(), fetched(), true, &row),
              WriteOutcome::NotAllowed);
    EXPECT_EQ(alerts.alerts().size(), 1);
    // The column was never set for this person, so "-" shows that the refused call left it NULL.
    EXPECT_EQ(stored(QStringLiteral("accepts_mailing_list")), QStringLiteral("-"));
}

} // namespace
