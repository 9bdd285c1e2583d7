// The diagnosis, grouping and localized-name queries against the real
// server: names per language, the uniqueness counts, the tag counts and the
// picker, the groupings of a history event.

#include "QueriesTest.h"

#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanEventGroupingResult.h"
#include "results/CorvanAllMetablobDiagnosisCountResult.h"
#include "results/CorvanDiagnosisCountResult.h"
#include "results/CorvanLanguageCodeCountResult.h"
#include "results/CorvanLocalizedDiagnosisRowResult.h"
#include "results/CorvanLocalizedProductRowResult.h"
#include "results/CorvanMetablobDiagnosisPickerTableViewDataResult.h"
#include "results/CorvanSummarizedDiagnosisDataResult.h"
#include "results/CorvanSummarizedGroupingDataResult.h"

namespace {

using Ids = QList<int>;

// Every test fills the tables itself through insertDiagnoses() and then asserts fixed row IDs and
// counts over whole tables, so rows left by another test would break both the inserts and the
// totals. The expected values are worked out by hand from the rows inserted here and in the test;
// a changed row has to be followed through all the tests that count it.
class DiagnosisQueriesTest : public FreshDatabaseQueriesTest
{
protected:
    // Each odd value serves a case: the accent and trailing space in 'É10 ' test the folding of
    // codes, 'fr' stands before 'en' so that sorting shows, the NULL 'de' name has a row but no
    // text, diagnosis 3 has no localized name at all, and product 1 has two names in one language.
    // OVERRIDING SYSTEM VALUE fixes the generated IDs, so the tests can name them.
    void insertDiagnoses()
    {
        exec("INSERT INTO diagnosis (row_id, code, name) OVERRIDING SYSTEM VALUE VALUES"
             " (1, 'É10 ', 'Diabète'), (2, 'J45', 'Asthme'), (3, 'K02', 'Carie');"
             "INSERT INTO localized_diagnosis_name (diagnosis_id, language_code, localized_name) VALUES"
             " (1, 'fr', 'Diabète sucré'), (1, 'en', 'Diabetes'), (2, 'en', 'Asthma'), (2, 'de', NULL);"
             "INSERT INTO product (row_id, code, name, type) OVERRIDING SYSTEM VALUE VALUES (1, 'P1', "
             "'Fluor', 1);"
             "INSERT INTO localized_product_name (product_id, language_code, localized_name) VALUES"
             " (1, 'en', 'Fluoride'), (1, 'en', 'Fluoride varnish');");
    }
};

TEST_F(DiagnosisQueriesTest, summariesListEveryNameAsLinesInLanguageOrder)
{
    insertDiagnoses();
    // Optional values keep "no localized string" apart from an empty one.
    QHash<int, std::optional<QString>> strings;
    for (const auto &row : rows<CorvanSummarizedDiagnosisDataResult>(queries().summarizedDiagnosisData()))
        strings.insert(row->diagnosis.rowID.value_or(-1), row->localizedDiagnosisString);
    // The size has to be checked before the lookups: operator[] adds a default entry for a missing
    // key, so strings[3] would equal nullopt even if diagnosis 3 had not been listed.
    ASSERT_EQ(strings.size(), 3);
    EXPECT_EQ(strings[1], QStringLiteral("en: Diabetes\r\nfr: Diabète sucré"));
    EXPECT_EQ(strings[2], QStringLiteral("en: Asthma")); // the name without text drops out
    EXPECT_EQ(strings[3], std::nullopt);

    // As with the diagnoses, the languages go in out of order, here 'fr' before 'de', so the
    // expected string can only come from sorting.
    exec("INSERT INTO grouping (row_id, name, patient_id) OVERRIDING SYSTEM VALUE VALUES (1, 'X-rays', NULL);"
         "INSERT INTO localized_grouping_name (grouping_id, language_code, localized_name) VALUES"
         " (1, 'fr', 'Radios'), (1, 'de', 'Röntgen');");
    const auto groupings = rows<CorvanSummarizedGroupingDataResult>(queries().summarizedGroupingData());
    ASSERT_EQ(groupings.size(), 1);
    EXPECT_EQ(groupings[0]->grouping.name, QStringLiteral("X-rays"));
    EXPECT_EQ(groupings[0]->localizedGroupingString, QStringLiteral("de: Röntgen\r\nfr: Radios"));
}

TEST_F(DiagnosisQueriesTest, aRowInOneLanguageKeepsItsOwnerWhenTheNameIsMissing)
{
    insertDiagnoses();
    const auto french = rows<CorvanLocalizedDiagnosisRowResult>(
        queries().localizedDiagnosisRowWithJoinedLanguageCode(QStringLiteral("fr"), 1));
    ASSERT_EQ(french.size(), 1);
    EXPECT_EQ(french[0]->diagnosis.name, QStringLiteral("Diabète"));
    EXPECT_EQ(french[0]->localizedDiagnosisName.localizedName, QStringLiteral("Diabète sucré"));
    EXPECT_EQ(french[0]->localizedDiagnosisName.diagnosisID, 1);

    // The owner decides whether there is a row and the language only whether its name part is
    // filled: diagnosis 3 has no names yet gives one row, while the unknown 99 gives none.
    const struct
    {
        const char *language;
        int diagnosis;
        int rowCount;
    } cases[] = {
        {"FR", 1, 1}, // the code is compared exactly: one row, all-null name
        {"es", 3, 1},
        {"fr", 99, 0}, // no such diagnosis
    };
    for (const auto &c : cases) {
        const auto found =
            rows<CorvanLocalizedDiagnosisRowResult>(queries().localizedDiagnosisRowWithJoinedLanguageCode(
                QString::fromLatin1(c.language), c.diagnosis));
        ASSERT_EQ(found.size(), c.rowCount) << c.language;
        // An expected count of 0 leaves nothing to index.
        if (c.rowCount) {
            EXPECT_EQ(found[0]->diagnosis.rowID, c.diagnosis);
            // Comparing with a default-constructed record checks more than the text: the name part
            // must not carry over the owner's ID or a name from another language, such as the 'fr'
            // one when 'FR' is asked for.
            EXPECT_EQ(found[0]->localizedDiagnosisName, CorvanLocalizedDiagnosisName()) << c.language;
        }
    }
    // One row per name of the product in that language.
    const auto product = rows<CorvanLocalizedProductRowResult>(
        queries().localizedProductRowWithJoinedLanguageCode(QStringLiteral("en"), 1));
    ASSERT_EQ(product.size(), 2);
    EXPECT_EQ(product[0]->product.code, QStringLiteral("P1"));

    // en: 2 diagnoses + 2 products; fr: 1; de: 1 (a name without text still counts).
    QHash<QString, std::pair<Decimal, Decimal>> languages;
    for (const auto &row : rows<CorvanLanguageCodeCountResult>(queries().languageCodeCount()))
        languages.insert(row->languageCode.value_or(QString()), {*row->count, *row->negativeCount});
    // A row without a language code would be stored under the empty string and raise this number,
    // so it also shows that no such row comes back.
    ASSERT_EQ(languages.size(), 3);
    EXPECT_EQ(languages[QStringLiteral("en")], std::make_pair(dec("4"), dec("-4")));
    EXPECT_EQ(languages[QStringLiteral("fr")], std::make_pair(dec("1"), dec("-1")));
}

TEST_F(DiagnosisQueriesTest, uniquenessCountsIgnoreAccentsCaseAndOuterSpaces)
{
    insertDiagnoses();
    // leaveOut is the ID of the record being edited, which must not count as its own duplicate; 0
    // matches none of the inserted rows, so nothing is left out. byCode chooses between the code
    // query and the name query.
    const struct
    {
        const char *text;
        int leaveOut;
        bool byCode;
        int count;
    } cases[] = {
        {"e10", 0, true, 1}, // "É10 " after folding and trimming
        {"  E10", 1, true, 0}, // the record itself is left out
        {"j45", 0, true, 1},       {"DIABETE", 0, false, 1},
        {"diabete ", 1, false, 0}, {"Diab", 0, false, 0}, // whole values, no prefix
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto count = rows<CorvanDiagnosisCountResult>(
            c.byCode ? queries().diagnosisCountWithDiagnosisCode(text, c.leaveOut)
                     : queries().diagnosisCountWithDiagnosisName(text, c.leaveOut));
        // The answer is a single row even when nothing matches; "Diab" gives a row holding 0, not
        // an empty list.
        ASSERT_EQ(count.size(), 1);
        EXPECT_EQ(count[0]->diagnosisCount, c.count) << c.text;
    }
    // The lookup by code folds in the same way as the count: a leading space and a lower-case
    // accented letter still find the stored 'É10 '.
    EXPECT_EQ(recordIds<CorvanDiagnosisResult>(queries().diagnosisWithCode(QStringLiteral(" é10"))),
              (Ids {1}));
}

TEST_F(DiagnosisQueriesTest, tagCountsAndThePickerCountEachTagOfAMediaItem)
{
    insertDiagnoses();
    exec("INSERT INTO person (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'Abreu'), (3, 'Costa');"
         "INSERT INTO metablob (row_id) OVERRIDING SYSTEM VALUE VALUES (1), (2), (3);"
         "INSERT INTO patient_event (patient_id, note_metablob_id) VALUES (2, 1), (3, 2);"
         // Item 1 carries diagnosis 1 twice; item 3 belongs to no event.
         "INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (1, 1), (1, 1), (2, 1), (2, 2), "
         "(3, 2);");
    // A missing ID or count becomes -1, which cannot be mistaken for a real count of 0.
    QHash<int, qint64> all, patient;
    for (const auto &row : rows<CorvanAllMetablobDiagnosisCountResult>(queries().allMetablobDiagnosisCount()))
        all.insert(row->diagnosis.rowID.value_or(-1), row->count.value_or(-1));
    // Tags are counted, not items: diagnosis 1 has two tags on item 1 and one on item 2, making 3.
    // Diagnosis 2 has one each on items 2 and 3, so an item without an event counts here too.
    EXPECT_EQ(all, (QHash<int, qint64> {{1, 3}, {2, 2}, {3, 0}}));
    for (const auto &row :
         rows<CorvanAllMetablobDiagnosisCountResult>(queries().allMetablobDiagnosisCountWithPersonRowID(2)))
        patient.insert(row->diagnosis.rowID.value_or(-1), row->count.value_or(-1));
    // Only item 1 hangs on an event of patient 2, which leaves its two tags of diagnosis 1. The
    // other diagnoses stay in the list with 0.
    EXPECT_EQ(patient, (QHash<int, qint64> {{1, 2}, {2, 0}, {3, 0}}));

    const auto picker = rows<CorvanMetablobDiagnosisPickerTableViewDataResult>(
        queries().metablobDiagnosisPickerTableViewDataWithMetablobID(1));
    ASSERT_EQ(picker.size(), 3); // one row per diagnosis, even when tagged twice
    for (const auto &row : picker) {
        EXPECT_EQ(row->isSelected, row->diagnosis.rowID == 1);
        // The selection is about item 1 alone, but the usage count covers all items, hence the
        // same 3, 2 and 0 as in the unfiltered counts above.
        EXPECT_EQ(row->countUsed, row->diagnosis.rowID == 1 ? 3 : row->diagnosis.rowID == 2 ? 2 : 0);
    }
    // Unlike the picker, this query returns a diagnosis once per tag, so the double tag shows up
    // as two rows.
    EXPECT_EQ(recordIds<CorvanDiagnosisResult>(queries().diagnosisRowsAssociatedWithMetablobID(1)),
              (Ids {1, 1}));

    exec("INSERT INTO event_grouping (row_id, name) OVERRIDING SYSTEM VALUE VALUES (1, 'Implants'), (2, "
         "'Ortho');"
         "INSERT INTO patient_event_event_grouping (patient_event_id, event_grouping_id, patient_id)"
         " SELECT row_id, 2, 2 FROM patient_event WHERE patient_id = 2;");
    // The event's ID was generated by the server, so it is read back; patient 2 has just one
    // event, which makes the answer unique. Grouping 1 is linked to no event and must not appear
    // below.
    const QString event = scalar("SELECT row_id FROM patient_event WHERE patient_id = 2");
    EXPECT_EQ(recordIds<CorvanEventGroupingResult>(
                  queries().eventGroupingRowsWithAssociatedPatientEventID(event.toInt())),
              (Ids {2}));
}

} // namespace
