// The pick lists on the real server: which staff members each of the six
// staff queries offers, the names shown and their order, and the computed
// name and tag beside the record's own columns.

#include "QueriesTest.h"

#include "access/CorvanStaffResult.h"
#include "results/CorvanMenuDataForAllActiveDoctorStaffResult.h"
#include "results/CorvanMenuDataForAllActiveStaffResult.h"
#include "results/CorvanMenuDataForAllAppointmentTemplateResult.h"
#include "results/CorvanMenuDataForAllDiagnosesResult.h"
#include "results/CorvanMenuDataForAllDoctorStaffResult.h"
#include "results/CorvanMenuDataForAllLocationsResult.h"
#include "results/CorvanMenuDataForAllStaffResult.h"

#include <QMap>
#include <QStringList>

namespace {

// Fills an otherwise nearly empty database with staff, contacts, diagnoses and templates, runs the
// menu queries on it and compares what they offer. The names helper keeps the query's order and
// checks each tag on the way, while the labels helper sorts, since the plain staff queries are
// compared only by content. Rows are inserted in an order that differs from the expected one, so a
// query that merely returned insertion order would fail.
class PickListQueriesTest : public FreshDatabaseQueriesTest
{
protected:
    // The names a staff list shows, in its order; every tag is its row ID.
    template<class Result> static QStringList names(const std::shared_ptr<QDQuery> &query)
    {
        // A null name becomes the text "<null>", so it can't pass for an empty one in the compared
        // list. The checks inside the loop don't stop it, so the full list is still compared after
        // a wrong tag.
        QStringList out;
        for (const auto &row : rows<Result>(query)) {
            EXPECT_TRUE(row->tag.has_value());
            EXPECT_EQ(row->tag, row->staff.rowID) << "the tag is the row ID";
            out << row->name.value_or(QStringLiteral("<null>"));
        }
        return out;
    }
    static QStringList labels(const std::shared_ptr<QDQuery> &query)
    {
        // These rows are bare staff records, so the label is read as stored, without the
        // replacement text the menu queries compute. The result is sorted by character code: "  "
        // comes before "<null>", and that before "Zed".
        QStringList out;
        for (const auto &row : rows<CorvanStaffResult>(query))
            out << row->staff()->label.value_or(QStringLiteral("<null>"));
        out.sort();
        return out;
    }
};

TEST_F(PickListQueriesTest, staffListsOfferTheirStaffByLabel)
{
    struct Member
    {
        const char *label;
        bool active, doctor;
    };
    // The flags are mixed so that each filter drops a different set: the active filter drops the
    // empty label and Amy, the doctor filter drops the blanks and Amy, and both together leave the
    // null label and Zed.
    for (const Member &m :
         {Member {nullptr, true, true}, Member {"", false, true}, Member {"  ", true, false},
          Member {"Zed", true, true}, Member {"Amy", false, false}}) {
        // A staff row takes the ID of a person row, so the person is inserted first and its new ID
        // is reused.
        const QString person =
            scalar(QStringLiteral("INSERT INTO person (name_last) VALUES ('x') RETURNING row_id"));
        exec(QStringLiteral("INSERT INTO staff (row_id, label, is_active, is_doctor) VALUES (%1, %2, %3, %4)")
                 .arg(person, sqlText(m.label), QLatin1String(m.active ? "true" : "false"),
                      QLatin1String(m.doctor ? "true" : "false")));
    }
    // Staff row 1 is active and in none of them; a null or empty label shows
    // as "Error:No Name" and sorts by that text, blanks show unchanged.
    EXPECT_EQ(names<CorvanMenuDataForAllStaffResult>(queries().menuDataForAllStaff()),
              (QStringList {"  ", "Amy", "Error:No Name", "Error:No Name", "Zed"}));
    EXPECT_EQ(names<CorvanMenuDataForAllActiveStaffResult>(queries().menuDataForAllActiveStaff()),
              (QStringList {"  ", "Error:No Name", "Zed"}));
    // Two doctors have no usable label, one null and one empty, so the replacement text appears
    // twice. The inactive one counts here too.
    EXPECT_EQ(names<CorvanMenuDataForAllDoctorStaffResult>(queries().menuDataForAllDoctorStaff()),
              (QStringList {"Error:No Name", "Error:No Name", "Zed"}));
    EXPECT_EQ(names<CorvanMenuDataForAllActiveDoctorStaffResult>(queries().menuDataForAllActiveDoctorStaff()),
              (QStringList {"Error:No Name", "Zed"}));
    // The same three members as in the active menu, but the null label stays null.
    EXPECT_EQ(labels(queries().allActiveStaff()), (QStringList {"  ", "<null>", "Zed"}));
    EXPECT_EQ(labels(queries().allActiveStaffDoctors()), (QStringList {"<null>", "Zed"}));
}

TEST_F(PickListQueriesTest, contactNamesAndPlainNamesBesideTheRecord)
{
    struct Case
    {
        const char *first, *last, *company, *shown;
    };
    // Both names together push the company out; with one name missing, the company follows in
    // brackets, and it stands alone when both are missing. Only null counts as missing: an empty
    // first name still brings its separating space, giving " Lee".
    const Case cases[] = {
        {"Ann", nullptr, "Clinic", "Ann (Clinic)"},
        {"Ann", "Lee", "Clinic", "Ann Lee"},
        {nullptr, "Lee", "Clinic", "Lee (Clinic)"},
        {nullptr, nullptr, nullptr, "Error:No Name"},
        {"", "Lee", nullptr, " Lee"},
        {nullptr, nullptr, "Clinic", "Clinic"},
        {"Ann", nullptr, nullptr, "Ann"},
    };
    // Keyed by row ID, so each shown name can be checked whatever position the query gives it.
    QMap<int, QString> wanted;
    for (const Case &c : cases) {
        const int rowID = scalar(QStringLiteral("INSERT INTO location (name_first, name_last, name_company) "
                                                "VALUES (%1, %2, %3) RETURNING row_id")
                                     .arg(sqlText(c.first), sqlText(c.last), sqlText(c.company)))
                              .toInt();
        wanted.insert(rowID, QString::fromLatin1(c.shown));
    }
    QStringList shown;
    for (const auto &row : rows<CorvanMenuDataForAllLocationsResult>(queries().menuDataForAllLocations())) {
        // A row without an ID looks up -1, which no inserted contact has, so it fails against an
        // empty name.
        const int rowID = row->location.rowID.value_or(-1);
        EXPECT_EQ(row->name, wanted.value(rowID)) << rowID;
        EXPECT_EQ(row->tag, rowID);
        shown << row->name.value_or(QString());
    }
    // The loop sees only the rows that came back; the size check catches a contact the query left
    // out.
    EXPECT_EQ(shown.size(), wanted.size());
    QStringList sorted = shown;
    sorted.sort();
    EXPECT_EQ(shown, sorted) << "ordered by the shown name";

    // The record's own name column beside the shown one; a null name is
    // shown as null and ordered last.
    exec(QStringLiteral(
        "INSERT INTO diagnosis (code, name) VALUES ('B', 'Bruxism'), ('N', NULL), ('A', 'Abscess')"));
    const auto diagnoses = rows<CorvanMenuDataForAllDiagnosesResult>(queries().menuDataForAllDiagnoses());
    // Stops the test here on a wrong count, because the rows are indexed next.
    ASSERT_EQ(diagnoses.size(), 3);
    EXPECT_EQ(diagnoses[0]->name, QStringLiteral("Abscess"));
    EXPECT_EQ(diagnoses[0]->diagnosis.name, QStringLiteral("Abscess"));
    EXPECT_EQ(diagnoses[0]->tag, diagnoses[0]->diagnosis.rowID);
    EXPECT_EQ(diagnoses[1]->name, QStringLiteral("Bruxism"));
    // The code N identifies this as the diagnosis without a name, inserted second but listed last.
    EXPECT_FALSE(diagnoses[2]->name.has_value());
    EXPECT_EQ(diagnoses[2]->diagnosis.code, QStringLiteral("N"));

    // Templates show their reason and keep their own order.
    exec(QStringLiteral("INSERT INTO appointment_template (reason, order_num, duration) "
                        "VALUES ('Check-up', 2, 30), (NULL, 1, 15)"));
    const auto templates =
        rows<CorvanMenuDataForAllAppointmentTemplateResult>(queries().menuDataForAllAppointmentTemplate());
    ASSERT_EQ(templates.size(), 2);
    // The template with order number 1 comes first although it was inserted second and its reason
    // is null; the duration of 15 identifies it. Sorting by name with nulls last, as for
    // diagnoses, would swap the two.
    EXPECT_FALSE(templates[0]->name.has_value());
    EXPECT_EQ(templates[0]->appointmentTemplate.duration, 15);
    EXPECT_EQ(templates[1]->name, QStringLiteral("Check-up"));
    EXPECT_EQ(templates[1]->tag, templates[1]->appointmentTemplate.rowID);
}

} // namespace
