// The person searches against the real server: what each category lists,
// the accent- and case-blind prefixes with their wildcards, the office's own
// chart never listed, and the person search row's balance, chart count,
// staff mark and row ID.

#include "QueriesTest.h"

#include "results/CorvanPatientCountResult.h"
#include "results/CorvanPatientsOnMailingListCountResult.h"
#include "results/CorvanSearchViewDataResult.h"
#include "results/CorvanSearchViewDataWithFalseWhereClauseResult.h"

#include <QDate>

namespace {

using Ids = QList<int>;

class PersonSearchTest : public FreshDatabaseQueriesTest
{
protected:
    // Persons 2 to 8 and a staff member (7). The office's own chart (row 1)
    // carries a name that every name search would find.
    void insertPersons()
    {
        exec(
            "UPDATE person SET name_last = 'Côté', accepts_mailing_list = true WHERE row_id = 1;"
            "INSERT INTO person (row_id, name_last, name_first, name_maiden, accepts_mailing_list, flag_type)"
            " OVERRIDING SYSTEM VALUE VALUES"
            " (2, 'Côté', 'Élise', NULL, true, 0),"
            " (3, 'cote', 'Ana', 'Smith', false, 1),"
            " (4, 'Coteau', 'Bo', NULL, true, NULL),"
            " (5, 'Smith', '   ', NULL, false, NULL),"
            " (6, 'C_te%x', 'Zed', NULL, false, 0),"
            " (7, 'Staffer', 'Sam', NULL, true, 0),"
            " (8, NULL, NULL, NULL, false, 0);"
            "INSERT INTO staff (row_id, user_name, label) VALUES (7, 'sam', 'S');");
    }
    Ids lastNames(const std::optional<QString> &prefix)
    {
        return ids(queries().searchViewDataWithBeginsWithLastName(prefix), QStringLiteral("person.rowID"));
    }
};

TEST_F(PersonSearchTest, prefixesIgnoreCaseAndAccentsAndKeepTheirWildcards)
{
    insertPersons();
    const struct
    {
        std::optional<QString> text;
        Ids found;
    } cases[] = {
        {QStringLiteral("cot"), {2, 3, 4}},
        {QStringLiteral("CÔTÉ"), {2, 3, 4}},
        {QStringLiteral("côte"), {2, 3, 4}},
        {QStringLiteral("c_t"), {2, 3, 4, 6}}, // "_" is any one character
        {QStringLiteral("%eau"), {4}}, // "%" any run of them
        {QStringLiteral(""), {2, 3, 4, 5, 6, 7}}, // everyone with a last name, never row 1
        {std::nullopt, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lastNames(c.text), c.found) << c.text.value_or(QStringLiteral("(null)")).toStdString();

    EXPECT_EQ(ids(queries().searchViewDataWithBeginsWithLastNameOrMaidenName(QStringLiteral("smi")),
                  QStringLiteral("person.rowID")),
              (Ids {3, 5}));
    EXPECT_EQ(ids(queries().searchViewDataWithBeginsWithName(QStringLiteral("eli")),
                  QStringLiteral("person.rowID")),
              (Ids {2}));
    EXPECT_EQ(
        ids(queries().searchViewDataWithContainsName(QStringLiteral("TAF")), QStringLiteral("person.rowID")),
        (Ids {7}));
}

TEST_F(PersonSearchTest, aSearchRowCarriesBalanceChartCountStaffMarkAndTheRowIDAsPatientID)
{
    insertPersons();
    // Person 2: a charge of 3 units with tax and a payment; a trashed event,
    // a trashed media item, a quote and a claim. Person 4's transactions sum
    // to nothing.
    exec("INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, transaction_type) VALUES"
         " (2, 100.00, 13.00, 0.00, 3, 1), (2, -50.00, 0.00, 0.00, 1, 6),"
         " (4, 20.00, 0.00, 0.00, 1, 1), (4, -20.00, 0.00, 0.00, 1, 6);"
         "INSERT INTO patient_event (patient_id, trash) VALUES (2, true);"
         "INSERT INTO metablob DEFAULT VALUES;"
         "INSERT INTO patient_media (patient_id, metablob_id, trash) SELECT 2, max(row_id), true FROM "
         "metablob;"
         "INSERT INTO quote (patient_id) VALUES (2);"
         "INSERT INTO insurance_claim (patient_id) VALUES (2);");

    const auto found =
        rows<CorvanSearchViewDataResult>(queries().searchViewDataWithBeginsWithLastName(QStringLiteral("c")));
    ASSERT_EQ(found.size(), 4);
    for (const auto &row : found) {
        // The row ID arrives under its own name too (not only in the record).
        EXPECT_EQ(row->patientID, row->person.rowID);
        if (row->person.rowID == 2) {
            EXPECT_EQ(row->person.nameFirst, QStringLiteral("Élise"));
            EXPECT_EQ(row->balance, dec("289.00")); // 3 x 113.00 - 50.00
            EXPECT_EQ(row->chartInfoTotalCount, 6); // trashed rows count
            EXPECT_EQ(row->isStaff, false);
        } else if (row->person.rowID == 3) {
            EXPECT_EQ(row->balance, std::nullopt); // no transaction: null, not zero
            EXPECT_EQ(row->chartInfoTotalCount, 0);
        } else if (row->person.rowID == 4) {
            EXPECT_EQ(row->balance, dec("0.00"));
            EXPECT_EQ(row->chartInfoTotalCount, 2);
        }
    }
    const auto staff = rows<CorvanSearchViewDataResult>(queries().searchViewDataWithPersonID(7));
    ASSERT_EQ(staff.size(), 1);
    EXPECT_EQ(staff[0]->isStaff, true);
}

TEST_F(PersonSearchTest, eachCategoryListsItsPersonsAndNeverTheOfficeChart)
{
    insertPersons();
    exec("INSERT INTO person_email (person_id, email) VALUES (2, ''), (3, ' '), (7, 'sam@example.org');"
         "INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, transaction_type) VALUES"
         " (2, 10.00, 0.00, 0.00, 1, 1), (6, -20.00, 0.00, 0.00, 1, 6),"
         " (4, 20.00, 0.00, 0.00, 1, 1), (4, -20.00, 0.00, 0.00, 1, 6), (5, 5.00, 0.00, 0.00, 1, 1);"
         "INSERT INTO quote (patient_id, expires) VALUES (4, '2001-01-01');"
         "INSERT INTO patient_event (patient_id) VALUES (1), (1);");
    const QString key = QStringLiteral("person.rowID");
    const struct
    {
        const char *category;
        std::shared_ptr<QDQuery> query;
        Ids found;
    } cases[] = {
        {"all patients", queries().searchViewDataWithAllPatients(), {2, 3, 4, 5, 6, 8}},
        {"all staff", queries().searchViewDataWithAllStaff(), {7}},
        {"mailing list, staff included",
         queries().searchViewDataWithAllPatientsAcceptingMailingList(),
         {2, 4, 7}},
        {"e-mail addresses: a space counts, an empty text does not, staff are left out",
         queries().searchViewDataWithAllPatientsWithEmailAddresses(),
         {3}},
        {"flagged", queries().searchViewDataWithAllFlaggedPersons(), {3}},
        {"owing", queries().searchViewDataWithAllPositiveReceivables(), {2, 5}},
        {"in credit; a zero balance is in neither",
         queries().searchViewDataWithAllNegativeReceivables(),
         {6}},
        {"unbooked quotes, expired or not", queries().searchViewDataWithAllUnbookedQuotes(), {4}},
        {"lost charts: no real name and a chart item", queries().searchViewDataWithLostChart(), {5}},
        {"the custom search template", queries().searchViewDataWithFalseWhereClause(), {}},
        {"one person", queries().searchViewDataWithPersonID(3), {3}},
        {"the office chart by number", queries().searchViewDataWithPersonID(1), {}},
        {"a list of persons", queries().searchViewDataWithPersonRowIDs(QStringLiteral("{1,2,3}")), {2, 3}},
        {"an empty list", queries().searchViewDataWithPersonRowIDs(QStringLiteral("{}")), {}},
        {"no list", queries().searchViewDataWithPersonRowIDs(std::nullopt), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(c.query, key), c.found) << c.category;

    // The custom search puts its condition where the template's one FALSE stands.
    const QString sql = queries().searchViewDataWithFalseWhereClause()->sqlWithTokens();
    EXPECT_EQ(sql.count(QStringLiteral("FALSE")), 1);
    std::shared_ptr<QDQuery> custom = queries().searchViewDataWithFalseWhereClause();
    custom->setSqlWithTokens(QString(sql).replace(QStringLiteral("FALSE"),
                                                  QStringLiteral("t1.row_id IN (SELECT row_id FROM staff)")));
    const auto staffRows = rows<CorvanSearchViewDataWithFalseWhereClauseResult>(custom);
    ASSERT_EQ(staffRows.size(), 1);
    EXPECT_EQ(staffRows[0]->isStaff, true);

    // Row 1 is a staff row here, so it is no patient.
    const auto patients = rows<CorvanPatientCountResult>(queries().patientCount());
    ASSERT_EQ(patients.size(), 1);
    EXPECT_EQ(patients[0]->totalpatients, 6);
    const auto mailing = rows<CorvanPatientsOnMailingListCountResult>(queries().patientsOnMailingListCount());
    ASSERT_EQ(mailing.size(), 1);
    EXPECT_EQ(mailing[0]->count, 2);
}

TEST_F(PersonSearchTest, dateCategoriesFollowTheirDaysAndSpans)
{
    insertPersons();
    exec(
        "UPDATE person SET date_of_birth = CASE row_id WHEN 2 THEN date '1990-03-01' WHEN 3 THEN date "
        "'1985-03-02'"
        " WHEN 4 THEN date '2000-03-15' WHEN 5 THEN date '1970-03-16' END WHERE row_id BETWEEN 2 AND 5;"
        // Monday 2 March 2026, the Sunday after, the Monday after that.
        "INSERT INTO appointment (patient_id, date, start_time, duration, status, trash) VALUES"
        " (2, '2026-03-02', 600, 30, 7, true), (3, '2026-03-08', 600, 30, 1, false),"
        " (4, '2026-03-09', 600, 30, 1, false);"
        // A media item stamped in the afternoon of 5 March, one at midnight of 6 March.
        "INSERT INTO metablob (event_date) VALUES ('2026-03-05 14:30'), ('2026-03-06 00:00');"
        "INSERT INTO patient_media (patient_id, metablob_id) SELECT CASE WHEN event_date::date = '2026-03-05'"
        " THEN 2 ELSE 3 END, row_id FROM metablob;");
    const QString key = QStringLiteral("person.rowID");
    const QDate monday(2026, 3, 2);
    EXPECT_EQ(ids(queries().searchViewDataWithAppointmentWithDaySpan(1, monday), key), (Ids {2}));
    EXPECT_EQ(ids(queries().searchViewDataWithAppointmentWithDaySpan(7, monday), key), (Ids {2, 3}));
    EXPECT_EQ(ids(queries().searchViewDataWithAppointmentWithContainsText(QStringLiteral("x")), key),
              (Ids {}));

    // Anniversaries after 1 March, through 15 March.
    EXPECT_EQ(ids(queries().searchViewDataWithBirthdayWithStartDate(QDate(2026, 3, 1), 2), key),
              (Ids {3, 4}));
    EXPECT_EQ(ids(queries().searchViewDataWithDateOfBirth(QDate(1990, 3, 1)), key), (Ids {2}));

    // A media item is found by the day of its stamp, whatever its time.
    EXPECT_EQ(ids(queries().searchViewDataWithMediaFileDate(QDate(2026, 3, 5)), key), (Ids {2}));
    EXPECT_EQ(ids(queries().searchViewDataWithMediaFileDate(QDate(2026, 3, 6)), key), (Ids {3}));

    // Every person was created today.
    const QDate today = QDate::fromString(scalar("SELECT current_date"), Qt::ISODate);
    EXPECT_EQ(ids(queries().searchViewDataWithDateCreated(today, 0), key), (Ids {2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ids(queries().searchViewDataWithDateCreated(today.addDays(-7), 6), key), (Ids {}));
}

TEST_F(PersonSearchTest, taggedMediaFindTheirPatientOnlyThroughAHistoryEventsNote)
{
    insertPersons();
    exec("INSERT INTO diagnosis (row_id, code, name) OVERRIDING SYSTEM VALUE VALUES (1, 'J45', 'Asthme');"
         "INSERT INTO product (row_id, code, name) OVERRIDING SYSTEM VALUE VALUES (1, 'F1', 'Fluorure');"
         "INSERT INTO metablob (row_id) OVERRIDING SYSTEM VALUE VALUES (1), (2);"
         // Item 1 is the note of an event of person 2; item 2 only sits in person 3's media tab.
         "INSERT INTO patient_event (patient_id, note_metablob_id) VALUES (2, 1);"
         "INSERT INTO patient_media (patient_id, metablob_id) VALUES (3, 2);"
         "INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (1, 1), (2, 1);"
         "INSERT INTO metablob_product (metablob_id, product_id) VALUES (2, 1);"
         "INSERT INTO patient_transaction (patient_id, product_id, amount, tax1, tax2, units, "
         "transaction_type)"
         " VALUES (4, 1, 9.00, 0.00, 0.00, 1, 1);");
    const QString key = QStringLiteral("person.rowID");
    EXPECT_EQ(ids(queries().searchViewDataWithDiagnosisID(1), key), (Ids {2}));
    EXPECT_EQ(ids(queries().searchViewDataWithContainsDiagnosisName(QStringLiteral("ASTH")), key), (Ids {2}));
    EXPECT_EQ(ids(queries().searchViewDataWithProductID(1), key), (Ids {4}));
    EXPECT_EQ(ids(queries().searchViewDataWithContainsProductName(QStringLiteral("fluor")), key), (Ids {4}));
}

} // namespace
