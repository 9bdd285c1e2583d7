// The chart queries against the real server: chart counts, the history list
// with its name lists, the grouping outline, the media items, and the walk
// down the office file tree.

#include "QueriesTest.h"

#include "access/CorvanMetablobResult.h"
#include "access/CorvanOfficeFileNodeResult.h"
#include "results/CorvanChartInfoCountResult.h"
#include "results/CorvanLatestPatientEventDateResult.h"
#include "results/CorvanPatientEventOutlineViewDataResult.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanPersonAndChartInfoCountResult.h"
#include "results/CorvanPersonChartInfoCountResult.h"
#include "results/CorvanSummarizedOfficeFileNodeDescendentsResult.h"
#include "support/Timestamp.h"

namespace {

using Ids = QList<int>;

// Every test fills the tables with small, fixed rows, runs queries through queries(), and compares
// the decoded records field by field. Three of the tests start with insertPatients, because their
// other rows refer to its persons. Row IDs are written out and reused from test to test (person 2
// and event 10, for example), so a test relies on a database without the rows of the others.
// Expected values follow from the inserted rows by counting, so a new fixture row usually changes
// several expectations.
class ChartQueriesTest : public FreshDatabaseQueriesTest
{
protected:
    // The three patients cover three amounts of data: 2 gets most of the rows, 3 gets one or two,
    // and 5 stays without any to show the empty case. OVERRIDING SYSTEM VALUE allows explicit IDs
    // in an identity column. Person 1 is not inserted here, though the counts expect a chart for
    // it.
    void insertPatients()
    {
        exec("INSERT INTO person (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (2, 'Abreu'), (3, "
             "'Costa'),"
             " (5, 'Empty');");
    }
};

TEST_F(ChartQueriesTest, chartCountsCountEveryRowOfTheFiveChartTables)
{
    insertPatients();
    // Patient 2 has one trashed and one kept event, and a trashed media item; all three are
    // expected in the counts. The metablob gets a generated ID, so the media row picks it up with
    // max(row_id), which works only after the insert before it.
    exec("INSERT INTO patient_event (patient_id, trash) VALUES (2, true), (2, false), (1, false);"
         "INSERT INTO metablob DEFAULT VALUES;"
         "INSERT INTO patient_media (patient_id, metablob_id, trash) SELECT 2, max(row_id), true FROM "
         "metablob;"
         "INSERT INTO quote (patient_id) VALUES (2);"
         "INSERT INTO insurance_claim (patient_id) VALUES (2), (3);"
         "INSERT INTO patient_transaction (patient_id, amount, tax1, tax2, units, transaction_type) VALUES"
         " (2, 1.00, 0.00, 0.00, 1, 1);");

    const auto all = rows<CorvanChartInfoCountResult>(queries().chartInfoCount());
    QHash<int, std::shared_ptr<CorvanChartInfoCountResult>> byPerson;
    // A row without a patient ID would be stored under -1 and so raise the number of keys checked
    // next.
    for (const auto &row : all)
        byPerson.insert(row->patientID.value_or(-1), row);
    // The keys are 1, 2, 3 and 5.
    EXPECT_EQ(byPerson.keys().size(), 4); // the office chart and an empty chart included
    // Stops the test if a chart is absent, because operator[] would otherwise insert a null
    // pointer and the next lines would dereference it.
    ASSERT_TRUE(byPerson.contains(1) && byPerson.contains(5));
    EXPECT_EQ(byPerson[1]->totalCount, 1);
    // An empty chart counts as 0, not as null.
    EXPECT_EQ(byPerson[5]->totalCount, 0);
    EXPECT_EQ(byPerson[5]->quoteCount, 0);

    const auto one = rows<CorvanPersonChartInfoCountResult>(queries().personChartInfoCountWithPatientID(2));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0]->patientID, 2);
    EXPECT_EQ(one[0]->patientEventCount, 2);
    EXPECT_EQ(one[0]->patientMediaCount, 1);
    EXPECT_EQ(one[0]->quoteCount, 1);
    EXPECT_EQ(one[0]->insuranceClaimCount, 1);
    EXPECT_EQ(one[0]->patientTransactionCount, 1);
    // 2 events + 1 media item + 1 quote + 1 claim + 1 transaction = 6.
    EXPECT_EQ(one[0]->totalCount, 6);
    // An unknown person gives no row at all, unlike person 5, who has a row of zeros.
    EXPECT_TRUE(
        rows<CorvanPersonChartInfoCountResult>(queries().personChartInfoCountWithPatientID(99)).isEmpty());

    // With the person record, the counts' patient_id still reaches its own field.
    const auto withPerson =
        rows<CorvanPersonAndChartInfoCountResult>(queries().personAndChartInfoCountWithPatientID(3));
    ASSERT_EQ(withPerson.size(), 1);
    EXPECT_EQ(withPerson[0]->person.nameLast, QStringLiteral("Costa"));
    EXPECT_EQ(withPerson[0]->person.rowID, 3);
    EXPECT_EQ(withPerson[0]->patientID, 3);
    EXPECT_EQ(withPerson[0]->insuranceClaimCount, 1);
    EXPECT_EQ(withPerson[0]->totalCount, 1);
}

TEST_F(ChartQueriesTest, historyRowsCarryTheirNotesStaffLocationDictationAndTaggedNames)
{
    insertPatients();
    // Event 10 has every link filled: staff, location, and a note with file, dictation and three
    // diagnoses. Event 11 has a note with neither date, file nor diagnosis, so its joined records
    // must come back null. Event 12 belongs to patient 3 and has no note at all.
    exec("INSERT INTO staff (row_id, user_name, label) VALUES (2, 'abreu', 'Dr A');"
         "INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (1, 'Clinique');"
         "INSERT INTO blob (row_id, file_name) VALUES (500, 'scan.pdf');"
         "INSERT INTO metablob (row_id, event_date, file_data_blob_id) OVERRIDING SYSTEM VALUE VALUES"
         " (1, '2026-02-03 09:15', 500), (2, NULL, NULL);"
         "INSERT INTO diagnosis (row_id, code, name) OVERRIDING SYSTEM VALUE VALUES"
         " (1, 'A', 'Asthme'), (2, 'B', 'Bronchite'), (3, 'C', 'Carie');"
         "INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (1, 1), (1, 2), (1, 3);"
         "INSERT INTO dictation (metablob_id, pending_status) VALUES (1, 2);"
         "INSERT INTO patient_event (row_id, patient_id, staff_id, location_id, note_metablob_id)"
         " OVERRIDING SYSTEM VALUE VALUES (10, 2, 2, 1, 1), (11, 2, NULL, NULL, 2), (12, 3, NULL, NULL, "
         "NULL);");

    const auto history =
        rows<CorvanPatientEventTableViewDataResult>(queries().patientEventTableViewDataWithPersonID(2));
    // Two rows for two events: the three diagnoses of event 10 are gathered into one text and do
    // not multiply its row.
    ASSERT_EQ(history.size(), 2);
    // The branches go by row ID, so the test does not depend on the order of the history.
    for (const auto &event : history) {
        EXPECT_EQ(event->patientEventID, event->patientEvent.rowID);
        if (event->patientEvent.rowID == 10) {
            EXPECT_EQ(event->staffLabel, QStringLiteral("Dr A"));
            EXPECT_EQ(event->location.nameCompany, QStringLiteral("Clinique"));
            EXPECT_EQ(event->metablob.rowID, 1);
            EXPECT_EQ(event->metablobRowID, 1);
            EXPECT_EQ(event->blob.fileName, QStringLiteral("scan.pdf"));
            EXPECT_EQ(event->dictation.pendingStatus, 2);
            // The optional must hold a value before the next line dereferences it.
            ASSERT_TRUE(event->diagnosisNameAggregate);
            // Names are joined by CR LF. They are sorted here because their order inside the text
            // is not part of the check.
            QStringList names = event->diagnosisNameAggregate->split(QStringLiteral("\r\n"));
            names.sort();
            EXPECT_EQ(names, (QStringList {"Asthme", "Bronchite", "Carie"}));
            // No product is linked to the note, which gives null and not an empty text.
            EXPECT_EQ(event->productNameAggregate, std::nullopt);
        } else {
            EXPECT_EQ(event->staffLabel, std::nullopt);
            EXPECT_EQ(event->blob.rowID, std::nullopt);
            EXPECT_EQ(event->dictation.rowID, std::nullopt);
            EXPECT_EQ(event->diagnosisNameAggregate, std::nullopt);
        }
    }
    EXPECT_TRUE(
        rows<CorvanPatientEventTableViewDataResult>(queries().patientEventTableViewDataWithPersonID(5))
            .isEmpty());

    const auto latest =
        rows<CorvanLatestPatientEventDateResult>(queries().latestPatientEventDateWithPersonID(2));
    ASSERT_EQ(latest.size(), 1);
    // The date comes from event 10's note; the null date of event 11's note is passed over.
    EXPECT_EQ(latest[0]->max, Timestamp::fromString(u"2026-02-03 09:15:00"));
    const auto none =
        rows<CorvanLatestPatientEventDateResult>(queries().latestPatientEventDateWithPersonID(3));
    // Patient 3 has an event without a note, so there is still one row, with a null maximum.
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0]->max, std::nullopt);

    // A media item listed twice comes once; an unknown one adds nothing.
    EXPECT_EQ(recordIds<CorvanMetablobResult>(
                  queries().metablobBrowserViewDataWithMetablobIDs(QStringLiteral("{1,1,2,77}"))),
              (Ids {1, 2}));
}

TEST_F(ChartQueriesTest, theOutlineShowsTheGroupingsThePatientMaySeeWithTheirEvents)
{
    insertPatients();
    // A grouping with a null patient_id is open to every patient, the others only to their own.
    // Grouping 2 has names in two languages, of which the query must take only the one asked for.
    exec("INSERT INTO event_grouping (row_id, name, patient_id) OVERRIDING SYSTEM VALUE VALUES"
         " (1, 'Everyone', NULL), (2, 'Abreu only', 2), (3, 'Costa only', 3);"
         "INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, localized_name) VALUES"
         " (2, 'fr', 'Seulement Abreu'), (2, 'de', 'Nur Abreu');"
         "INSERT INTO patient_event (row_id, patient_id) OVERRIDING SYSTEM VALUE VALUES (10, 2), (11, 2);"
         // Event 11 sits in the grouping of another patient: it shows nowhere.
         "INSERT INTO patient_event_event_grouping (patient_event_id, event_grouping_id, patient_id) VALUES"
         " (10, 2, 2), (11, 3, 2);");

    const auto outline = rows<CorvanPatientEventOutlineViewDataResult>(
        queries().patientEventOutlineViewDataWithJoinedLanguageCode(QStringLiteral("fr"), 2));
    // One row each for groupings 1 and 2. Grouping 3 is Costa's, and the German name must not
    // double the row of grouping 2.
    ASSERT_EQ(outline.size(), 2);
    for (const auto &row : outline) {
        if (row->eventGrouping.rowID == 1) {
            // Grouping 1 holds no event and has no French name, yet it is listed with both parts
            // null.
            EXPECT_EQ(row->patientEvent.rowID, std::nullopt);
            EXPECT_EQ(row->localizedEventGroupingName.localizedName, std::nullopt);
        } else {
            EXPECT_EQ(row->eventGrouping.rowID, 2);
            EXPECT_EQ(row->patientEvent.rowID, 10);
            EXPECT_EQ(row->patientEventEventGrouping.eventGroupingID, 2);
            EXPECT_EQ(row->localizedEventGroupingName.localizedName, QStringLiteral("Seulement Abreu"));
        }
    }
    // Without events: one row per grouping the patient may see, with NULL events.
    const auto empty = rows<CorvanPatientEventOutlineViewDataResult>(
        queries().patientEventOutlineViewDataWithJoinedLanguageCode(QStringLiteral("No_Language_Code"), 5));
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0]->eventGrouping.rowID, 1);
    EXPECT_EQ(empty[0]->patientEvent.rowID, std::nullopt);
}

TEST_F(ChartQueriesTest, theOfficeTreeIsWalkedDownToEveryDescendant)
{
    // Below 1001 stand 1002, 1005 and 1009, and the chain 1002, 1003, 1004 goes three levels down.
    // 1006 starts a separate tree with 1008 in it, and 1007 is a root of its own. Four levels of
    // nodes make a walk that stops at the direct children fail.
    exec("INSERT INTO office_file_node (row_id, label, node_type, parent_node_id, system_flag)"
         " OVERRIDING SYSTEM VALUE VALUES"
         " (1001, 'top', 1, NULL, false), (1002, 'a', 1, 1001, false), (1003, 'b', 1, 1002, false),"
         " (1004, 'c', 2, 1003, false), (1005, 'a2', 2, 1001, false), (1006, 'elsewhere', 1, NULL, false),"
         " (1008, 'Templates', 1, 1006, true), (1007, 'Templates', 1, NULL, true),"
         " (1009, 'Templates', 1, 1001, false);");
    // The start node itself is not among its descendants.
    EXPECT_EQ(
        recordIds<CorvanOfficeFileNodeResult>(queries().officeFileNodeDescendentsWithParentNodeID(1001)),
        (Ids {1002, 1003, 1004, 1005, 1009}));
    EXPECT_EQ(
        recordIds<CorvanOfficeFileNodeResult>(queries().officeFileNodeDescendentsWithParentNodeID(1004)),
        (Ids {}));
    QList<int> summarized;
    for (const auto &row : rows<CorvanSummarizedOfficeFileNodeDescendentsResult>(
             queries().summarizedOfficeFileNodeDescendentsWithParentNodeID(1002))) {
        EXPECT_EQ(row->officeFileNodeID, row->officeFileNode.rowID);
        summarized.append(row->officeFileNodeID.value_or(-1));
    }
    // Sorted because the order of the walk is left open here, unlike the system folders below,
    // whose order is checked as returned.
    std::sort(summarized.begin(), summarized.end());
    EXPECT_EQ(summarized, (Ids {1003, 1004}));

    // System folders of a label wherever they stand, smallest row ID first;
    // the plain folder of that label is none.
    QList<int> system;
    for (const auto &row : rows<CorvanOfficeFileNodeResult>(
             queries().officeFileSystemDirectoryNodeWithLabel(QStringLiteral("Templates"))))
        system.append(row->record()->rowID.value_or(-1));
    EXPECT_EQ(system, (Ids {1007, 1008}));
    // 1008 drops out because it stands under 1006.
    EXPECT_EQ(recordIds<CorvanOfficeFileNodeResult>(
                  queries().officeFileSystemDirectoryWithoutParentNodeWithLabel(QStringLiteral("Templates"))),
              (Ids {1007}));
}

} // namespace
