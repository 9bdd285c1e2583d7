// Contact, export and companion queries on the real server: the duplicate-name
// search and its count, the detail maxima, persons with balances, the
// export's rows of every combination of details, and names in a language.

#include "QueriesTest.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanSupplierResult.h"
#include "results/CorvanAllPeopleResult.h"
#include "results/CorvanAllPersonRowsWithTransactionBalanceResult.h"
#include "results/CorvanContactCountResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "results/CorvanMobileContactPersonResult.h"
#include "results/CorvanMobileDiagnosisRowResult.h"
#include "results/CorvanMobilePersonSearchTableViewDataResult.h"
#include "results/CorvanPersonContactDataMaxRowsCountResult.h"
#include "results/CorvanPersonContactViewDataResult.h"
#include "results/CorvanVcardPersonRowsResult.h"

#include <QPair>
#include <QSet>

namespace {

// The tests insert persons and their details, then compare what the queries return with values
// that can be worked out from those rows. Most IDs come from person(), which returns the generated
// row ID for use in later inserts, query arguments and expectations. Person 1, the office's own
// chart, exists without being inserted; tests update it to match a search and then check whether
// it is found or left out. Within a test the rows pile up, so later expectations depend on the
// earlier inserts.
class ContactQueriesTest : public FreshDatabaseQueriesTest
{
protected:
    // RETURNING hands back the generated ID as the single value that scalar() reads, so no test
    // needs to fix IDs. The three texts go into one arg() call, which replaces the markers in a
    // single pass: a name containing %2 would not be filled in by a later argument.
    static int person(const char *first, const char *last, const char *company = nullptr)
    {
        return scalar(QStringLiteral(
                          "INSERT INTO person (name_first, name_last, name_company) VALUES (%1, %2, %3) "
                          "RETURNING row_id")
                          .arg(sqlText(first), sqlText(last), sqlText(company)))
            .toInt();
    }
};

// Each case runs the person search, the companion's search and the count with the same three
// arguments, so the three must agree on what matches.
TEST_F(ContactQueriesTest, nameSearchesIgnoreCaseAndAccentsAndNeedBothNamesOrOnlyTheCompany)
{
    const int jose = person("José", "García");
    const int lab = person(nullptr, "Roy", "Laboratoire Bio-Lab");
    const int office = 1;
    // Person 1 is given a company that matches "lab" as well as two names. The cases below expect
    // it when both names are given, but not when the company alone is searched.
    exec(QStringLiteral("UPDATE person SET name_first = 'Office', name_last = 'Owner', name_company = 'Labo' "
                        "WHERE row_id = 1"));
    exec(QStringLiteral("INSERT INTO supplier (name_company) VALUES ('LABO Fournitures')"));

    const std::optional<QString> none;
    struct Case
    {
        const char *label;
        std::optional<QString> company, first, last;
        QSet<int> persons;
        qint64 total; // all five kinds of contacts
    };
    // With both names given, the company plays no part: "labo" with office and owner totals 1,
    // without the supplier. With a single name, nothing matches, even if the company would. Only
    // when both names are blank does the company count: "lab" finds the person at Laboratoire
    // Bio-Lab and the supplier LABO Fournitures, hence 2. The underscore stands for any one
    // character and so finds the same two. Blanks count as empty when they are the whole name, but
    // " jose" keeps its leading space and fails.
    const Case cases[] = {
        {"first and last", none, QStringLiteral("jose"), QStringLiteral("GARC"), {jose}, 1},
        {"first name only", QStringLiteral("lab"), QStringLiteral("jose"), QString(), {}, 0},
        {"company with blank names", QStringLiteral("lab"), QStringLiteral("  "), none, {lab}, 2},
        {"a leading space must match", none, QStringLiteral(" jose"), QStringLiteral("garcia"), {}, 0},
        {"the office by its names",
         QStringLiteral("labo"),
         QStringLiteral("office"),
         QStringLiteral("owner"),
         {office},
         1},
        {"a wildcard", QStringLiteral("_"), none, none, {lab}, 2},
        {"all blank", QString(), QString(), QString(), {}, 0},
    };
    for (const Case &c : cases) {
        // Sets make the comparison independent of row order; a row without an ID would show up as
        // -1.
        QSet<int> persons, companion;
        for (const auto &row :
             rows<CorvanPersonResult>(queries().contactPersonWithNameCompanyLike(c.company, c.first, c.last)))
            persons.insert(row->person()->rowID.value_or(-1));
        EXPECT_EQ(persons, c.persons) << c.label;
        // The companion's match selects the same persons.
        for (const auto &row : rows<CorvanMobileContactPersonResult>(
                 queries().mobileContactPersonWithNameCompanyLike(c.company, c.first, c.last)))
            companion.insert(row->person.rowID.value_or(-1));
        EXPECT_EQ(companion, c.persons) << c.label;
        const auto count = rows<CorvanContactCountResult>(
            queries().contactCountWithNameCompanyLike(c.company, c.first, c.last));
        ASSERT_EQ(count.size(), 1);
        EXPECT_EQ(count[0]->totalCount, c.total) << c.label;
    }
    // The supplier is stored in capitals and is found by lower-case text.
    EXPECT_EQ(rows<CorvanSupplierResult>(
                  queries().contactSupplierWithNameCompanyLike(QStringLiteral("labo"), none, none))
                  .size(),
              1);
}

TEST_F(ContactQueriesTest, detailsMaximaBalancesAndTheExportRows)
{
    const int ann = person("Ann", "Lee"), bob = person("Bob", "Ray");
    // Ann gets three phones and Bob one. Each arg() call replaces every occurrence of the lowest
    // marker left, so the first fills all the %1 and the second the %2.
    exec(QStringLiteral("INSERT INTO person_phone (person_id, type, number) "
                        "VALUES (%1, 1, '1'), (%1, 2, '2'), (%1, 3, '3'), (%2, 1, '4')")
             .arg(ann)
             .arg(bob));
    exec(
        QStringLiteral("INSERT INTO person_address (person_id, type, city) VALUES (%1, 1, 'A'), (%1, 2, 'B')")
            .arg(ann));
    exec(QStringLiteral(
             "INSERT INTO person_website (person_id, type, url) VALUES (%1, 1, 'https://a.example')")
             .arg(ann));

    const auto phones =
        rows<CorvanContactPhoneViewDataWithPersonIDResult>(queries().contactPhoneViewDataWithPersonID(bob));
    ASSERT_EQ(phones.size(), 1);
    EXPECT_EQ(phones[0]->personPhone.number, QStringLiteral("4"));

    // Largest numbers of details per kind: over the listed persons, over all
    // of them, and zeros where none are listed.
    struct Maxima
    {
        const char *label;
        std::optional<QString> ids;
        qint64 phones, addresses;
    };
    // For both persons the phone maximum is 3, Ann's number, and not the sum of 4. Bob alone has 1
    // phone and no address, which gives 0 and not null.
    for (const Maxima &m : {Maxima {"both", QStringLiteral("{%1,%2}").arg(ann).arg(bob), 3, 2},
                            Maxima {"bob", QStringLiteral("{%1}").arg(bob), 1, 0},
                            Maxima {"nobody", QStringLiteral("{}"), 0, 0}}) {
        const auto maxima = rows<CorvanPersonContactDataMaxRowsCountResult>(
            queries().personContactDataMaxRowsCountWithPersonIDs(m.ids));
        // One row comes back even for the empty list.
        ASSERT_EQ(maxima.size(), 1) << m.label;
        EXPECT_EQ(maxima[0]->phoneMaxCount, m.phones) << m.label;
        EXPECT_EQ(maxima[0]->addressMaxCount, m.addresses) << m.label;
        EXPECT_EQ(maxima[0]->emailMaxCount, 0) << m.label;
    }
    const auto all =
        rows<CorvanPersonContactDataMaxRowsCountResult>(queries().personContactDataMaxRowsCount());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0]->phoneMaxCount, 3);
    EXPECT_EQ(all[0]->websiteMaxCount, 1);

    // Two addresses x three phones x one website: six rows, each with the
    // whole person and all-null e-mail and messaging records; an ID listed
    // twice gives its rows once.
    const auto exported = rows<CorvanVcardPersonRowsResult>(
        queries().vcardPersonRowsWithPersonIDs(QStringLiteral("{%1,%1}").arg(ann)));
    ASSERT_EQ(exported.size(), 6);
    // The row count alone would accept a repeated row, so the address and phone pairs are
    // collected too: 2 x 3 different pairs must appear.
    QSet<QPair<int, int>> combinations;
    for (const auto &row : exported) {
        EXPECT_EQ(row->person.rowID, ann);
        EXPECT_EQ(row->person.nameFirst, QStringLiteral("Ann"));
        EXPECT_FALSE(row->personEmail.rowID.has_value());
        EXPECT_FALSE(row->personMessaging.personID.has_value());
        EXPECT_EQ(row->personWebsite.URL, QStringLiteral("https://a.example"));
        EXPECT_EQ(row->personPhone.personID, ann) << "each detail in its own record";
        combinations.insert({row->personAddress.rowID.value_or(-1), row->personPhone.rowID.value_or(-1)});
    }
    EXPECT_EQ(combinations.size(), 6);
    EXPECT_TRUE(
        rows<CorvanVcardPersonRowsResult>(queries().vcardPersonRowsWithPersonIDs(QStringLiteral("{}")))
            .isEmpty());
    // Cy is inserted inside this argument and stays in the database, which is why three people are
    // expected further down.
    const auto bare = rows<CorvanVcardPersonRowsResult>(
        queries().vcardPersonRowsWithPersonIDs(QStringLiteral("{%1}").arg(person("Cy", "Bare"))));
    ASSERT_EQ(bare.size(), 1) << "a person without details still gives one row";
    EXPECT_FALSE(bare[0]->personPhone.rowID.has_value());

    // Balances: (amount + taxes) x units, payments negative; none without
    // transactions.
    exec(QStringLiteral("INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units) "
                        "VALUES (%1, 10.00, 1.00, 0.50, 2), (%1, -5.00, 0, 0, 1)")
             .arg(ann));
    QSet<int> seen;
    for (const auto &row : rows<CorvanAllPersonRowsWithTransactionBalanceResult>(
             queries().allPersonRowsWithTransactionBalance())) {
        const int id = row->person.rowID.value_or(-1);
        seen.insert(id);
        EXPECT_EQ(row->patientID, id) << "the row ID's computed copy";
        if (id == ann) {
            EXPECT_EQ(row->balance, dec("18.00"));
            EXPECT_EQ(row->patientTransactionCount, 2);
            // Ann's phones, addresses and website do not add to this total.
            EXPECT_EQ(row->totalCount, 2);
        } else {
            // Without transactions the balance is null while the count is 0, so a reader of the
            // balance must handle both.
            EXPECT_FALSE(row->balance.has_value()) << id;
            EXPECT_EQ(row->totalCount, 0) << id;
        }
    }
    // Person 1 is left out of this list, and of the list of all people below.
    EXPECT_FALSE(seen.contains(1));
    EXPECT_TRUE(seen.contains(ann) && seen.contains(bob));

    QList<int> people;
    for (const auto &row : rows<CorvanAllPeopleResult>(queries().allPeople())) {
        people << row->person.rowID.value_or(-1);
        // A missing first name stays null in the upper-case copy instead of becoming an empty
        // text.
        EXPECT_EQ(row->upperNameFirst,
                  row->person.nameFirst ? std::optional(row->person.nameFirst->toUpper()) : std::nullopt);
    }
    EXPECT_FALSE(people.contains(1));
    EXPECT_TRUE(std::is_sorted(people.begin(), people.end()));
    // Ann, Bob and Cy.
    EXPECT_EQ(people.size(), 3);

    // The person's doctor by label; none without one.
    exec(QStringLiteral("INSERT INTO staff (row_id, label) VALUES (%1, 'Dr Ray')").arg(bob));
    exec(QStringLiteral("UPDATE person SET doctor_id = %1 WHERE row_id = %2").arg(bob).arg(ann));
    const auto card =
        rows<CorvanPersonContactViewDataResult>(queries().personContactViewDataWithPersonRowID(ann));
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card[0]->person.rowID, ann);
    EXPECT_EQ(card[0]->doctorLabel, QStringLiteral("Dr Ray"));
    // Bob has a staff label himself but no doctor, so his own label must not appear here.
    const auto noDoctor =
        rows<CorvanPersonContactViewDataResult>(queries().personContactViewDataWithPersonRowID(bob));
    ASSERT_EQ(noDoctor.size(), 1);
    EXPECT_FALSE(noDoctor[0]->doctorLabel.has_value());
}

TEST_F(ContactQueriesTest, companionNamesInALanguageAndPersonSearches)
{
    // The three diagnoses cover the choice of a name: C1 has an English and a French translation,
    // C2 has none, and the English one of C3 is null.
    exec(QStringLiteral(
        "INSERT INTO diagnosis (code, name) VALUES ('C1', 'Carie'), ('C2', 'Abcès'), ('C3', 'Zona');"
        "INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) "
        "SELECT row_id, 'en', 'Éxtraction' FROM diagnosis WHERE code = 'C1' UNION ALL "
        "SELECT row_id, 'en', NULL FROM diagnosis WHERE code = 'C3' UNION ALL "
        "SELECT row_id, 'fr', 'Carie dentaire' FROM diagnosis WHERE code = 'C1'"));
    const auto english = rows<CorvanMobileDiagnosisRowResult>(
        queries().mobileDiagnosisRowWithCurrentLanguageCode(QStringLiteral("en")));
    // One row per diagnosis: the French name of C1 adds none, and C2 is kept without a
    // translation.
    ASSERT_EQ(english.size(), 3);
    // The fixed indexes check the order by displayed name. É sorts with E, between Abcès and Zona,
    // whereas plain code point order would put it after Z. C2 has no translation and falls back to
    // its own name.
    EXPECT_EQ(english[0]->displayName, QStringLiteral("Abcès"));
    EXPECT_EQ(english[0]->unaccentedDisplayName, QStringLiteral("Abces"));
    EXPECT_EQ(english[1]->displayName, QStringLiteral("Éxtraction"));
    EXPECT_EQ(english[1]->unaccentedDisplayName, QStringLiteral("Extraction")) << "case kept";
    // The record keeps the stored name beside the translated one.
    EXPECT_EQ(english[1]->diagnosis.name, QStringLiteral("Carie"));
    EXPECT_EQ(english[2]->displayName, QStringLiteral("Zona")) << "a null translation counts as none";

    const int zoe = person("Zoë", "Dvořák");
    exec(QStringLiteral("INSERT INTO staff (row_id, label) VALUES (%1, 'ZD')").arg(zoe));
    // Gives person 1 a last name that the search below would match, so that a single hit proves it
    // was left out.
    exec(QStringLiteral("UPDATE person SET name_last = 'Dvorak' WHERE row_id = 1"));
    const auto found = rows<CorvanMobilePersonSearchTableViewDataResult>(
        queries().mobilePersonSearchTableViewDataWithBeginsWithLastName(QStringLiteral("dvor")));
    ASSERT_EQ(found.size(), 1) << "the office's own chart is never found";
    EXPECT_EQ(found[0]->person.rowID, zoe);
    // The person search returns its names without accents and in capitals, unlike the diagnosis
    // names above, which keep their case.
    EXPECT_EQ(found[0]->unaccentedNameFirst, QStringLiteral("ZOE"));
    EXPECT_EQ(found[0]->unaccentedNameLast, QStringLiteral("DVORAK"));
    // True because a staff row has Zoë's row ID.
    EXPECT_EQ(found[0]->isStaff, true);
    // The searched text is itself accented and in capitals, and matches in the middle of Dvořák.
    // Person 1, now Dvorak, would make it 2 if it were not excluded.
    EXPECT_EQ(rows<CorvanMobilePersonSearchTableViewDataResult>(
                  queries().mobilePersonSearchTableViewDataWithContainsName(QStringLiteral("OŘ")))
                  .size(),
              1);
    // The exclusion holds even when the row ID of person 1 is asked for directly.
    EXPECT_TRUE(rows<CorvanMobilePersonSearchTableViewDataResult>(
                    queries().mobilePersonSearchTableViewDataWithRowID(1))
                    .isEmpty());
}

} // namespace
