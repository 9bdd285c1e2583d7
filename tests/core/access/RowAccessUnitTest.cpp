// Row access without a server: the all-rows statements against the texts
// they must be, an object that is not connected, and the result classes'
// wanted fields, archives, equality and copies.

#include "access/CorvanQueries.h"
#include "access/CorvanRowAccess.h"
#include "database/QDQuery.h"
#include "support/QDError.h"

#include <QCborArray>
#include <QCborMap>
#include <QHash>

#include <gtest/gtest.h>

namespace {

using AllRows = std::shared_ptr<QDQuery> (CorvanQueries::*)();

// Maps a table name to the CorvanQueries method that makes its all-rows query, so that a test can
// pick the method by a string at run time. The map is filled from the same table list macro that
// the row access itself offers, so a table added to that list turns up here without an edit.
const QHash<QString, AllRows> &allRowsByTable()
{
    // The lambda runs once, on the first call; later calls return a reference to the same map.
    static const QHash<QString, AllRows> byTable = [] {
        QHash<QString, AllRows> result;
// One insert for each stem in the list. For the stem ShortcutGroup the key is
// CorvanShortcutGroup::TableName and the value is &CorvanQueries::allShortcutGroupRows. Two stems
// with the same table name would share one entry, which the count at the end of the statement test
// would show.
#define CORVAN_TEST_ALL_ROWS(Stem)                                                                           \
    result.insert(QLatin1String(Corvan##Stem::TableName), &CorvanQueries::all##Stem##Rows);
        CORVAN_ROW_ACCESS_TABLES(CORVAN_TEST_ALL_ROWS)
#undef CORVAN_TEST_ALL_ROWS
        return result;
    }();
    return byTable;
}

TEST(AllRowsStatementTest, statementsAreTheTextsTheyMustBe)
{
    // The texts are compared byte for byte, so spacing, column order and the closing newline all
    // count. The columns stand in alphabetical order and the rows are sorted by row_id;
    // float_default selects no row_id and is sorted by default_value instead.
    const QList<std::pair<QString, QByteArray>> expected = {
        {"shortcut_group", "SELECT label, row_id FROM shortcut_group ORDER BY row_id\n"},
        {"float_default", "SELECT default_value, name FROM float_default ORDER BY default_value\n"},
        {"supplier",
         "SELECT date_of_birth, flag_note, flag_type, gender, image_metablob_id, name_company, "
         "name_first, name_last, name_maiden, name_married, name_middle, name_nickname, name_suffix, "
         "name_title, note, row_id, type FROM supplier ORDER BY row_id\n"},
        {"insurance_company_staff",
         "SELECT created_by, date_created, date_modified, etin, insurance_company_id, modified_by, "
         "reference_identifier, reference_identifier_type, row_id, staff_id FROM insurance_company_staff "
         "ORDER BY row_id\n"},
        {"person_address", "SELECT city, country, person_id, postal_code, row_id, state, street, type, "
                           "type_custom_name FROM person_address ORDER BY row_id\n"},
        {"supplier_address", "SELECT city, country, postal_code, row_id, state, street, supplier_id, type, "
                             "type_custom_name FROM supplier_address ORDER BY row_id\n"},
        {"location_phone", "SELECT location_id, number, row_id, type, type_custom_name FROM location_phone "
                           "ORDER BY row_id\n"},
        {"person_email", "SELECT email, person_id, row_id, type, type_custom_name FROM person_email ORDER BY "
                         "row_id\n"},
        {"supplier_messaging", "SELECT row_id, service, supplier_id, type, type_custom_name, username FROM "
                               "supplier_messaging ORDER BY row_id\n"},
        {"quote_attachment", "SELECT metablob_id, quote_id, row_id FROM quote_attachment ORDER BY row_id\n"},
        {"batch",
         "SELECT comment, company_id, created_by, date_created, date_modified, date_sent, hipaa_string, "
         "modified_by, row_id FROM batch ORDER BY row_id\n"},
        {"product", "SELECT code, image_metablob_id, name, row_id, type FROM product ORDER BY row_id\n"},
        {"localized_product_name", "SELECT language_code, localized_name, product_id, row_id FROM "
                                   "localized_product_name ORDER BY row_id\n"},
        {"inventory", "SELECT barcode, comment, created_by, date_created, date_expires, date_modified, "
                      "date_ordered, date_removed, modified_by, patient_transaction_id, product_id, "
                      "purchase_price, reason_removed, row_id, supplier_id FROM inventory ORDER BY row_id\n"},
        {"blob", "SELECT archive_type, created_by, date_created, date_modified, file_date_created, "
                 "file_date_modified, file_md5, file_name, file_size, height, is_image, locked_by_pid, "
                 "modified_by, pdf_page_rotation, row_id, width FROM blob ORDER BY row_id\n"},
        {"patient_event",
         "SELECT created_by, date_created, date_modified, index, location_id, modified_by, "
         "note_metablob_id, patient_id, quote_id, row_id, staff_id, trash FROM patient_event "
         "ORDER BY row_id\n"},
    };
    // Making a query needs no connection: the loop only reads the statement and table names and
    // starts nothing.
    CorvanQueries &queries = CorvanQueries::sharedInstance();
    for (const auto &[table, sql] : expected) {
        SCOPED_TRACE(table.toStdString());
        // This must stop the test before the lookup below: value() gives a null member pointer for
        // a missing key, and calling through that is undefined.
        ASSERT_TRUE(allRowsByTable().contains(table));
        // The parentheses around the .* expression are needed, because a call binds tighter than
        // .* does.
        const std::shared_ptr<QDQuery> query = (queries.*allRowsByTable().value(table))();
        EXPECT_EQ(query->sqlWithTokens().toUtf8(), sql);
        // The set must hold this one table and no other; a further name would fail as well as a
        // missing one.
        EXPECT_EQ(query->affectedByTableNames(), QSet<QString> {table});
    }
    // Tables without a text above are covered by this count alone. It has to change together with
    // the table list.
    EXPECT_EQ(allRowsByTable().size(), 89);
}

TEST(UnconnectedQueriesTest, anObjectWithoutConnectionTouchesNoDatabase)
{
    EXPECT_EQ(&CorvanQueries::sharedInstance(), &CorvanQueries::sharedInstance());
    CorvanQueries unconnected;
    // The shared object and a separately constructed one go through the same checks, so neither
    // may rely on a connection.
    for (CorvanQueries *queries : {&CorvanQueries::sharedInstance(), &unconnected}) {
        CorvanShortcutGroup group;
        group.label = QStringLiteral("Letters");
        group.rowID = 7;
        CorvanShortcutGroup renamed = group;
        renamed.label = QStringLiteral("Forms");

        QDError error;
        EXPECT_FALSE(queries->insertRowForShortcutGroup(group, &error));
        EXPECT_EQ(error.domain(), CorvanQueries::ErrorDomain);
        EXPECT_EQ(error.code(), CorvanQueries::NotConnected);
        // A change that was not written is a failure; no change needs no
        // connection.
        error = QDError();
        // The error was reset just before, so the code checked next comes from this update and is
        // not left over from the insert.
        EXPECT_FALSE(queries->updateExistingShortcutGroup(group, renamed, &error));
        EXPECT_EQ(error.code(), CorvanQueries::NotConnected);
        // Equal records are answered before the connection matters. A refusal would be an empty
        // optional, which never equals the group.
        EXPECT_EQ(queries->updateExistingShortcutGroup(group, group), group);
        EXPECT_FALSE(queries->deleteRowForShortcutGroup(group, &error));
        // A begin that fails must also leave no transaction marked as open.
        EXPECT_FALSE(queries->beginTransaction());
        EXPECT_FALSE(queries->transactionInProgress());

        // The all-rows query: a new one on every call, unstarted, bound to
        // the object.
        const std::shared_ptr<QDQuery> a = queries->allShortcutGroupRows();
        // The second call gives a separate object with the same text, so a listener or a start on
        // one does not touch the other.
        const std::shared_ptr<QDQuery> b = queries->allShortcutGroupRows();
        EXPECT_NE(a, b);
        EXPECT_EQ(a->sqlWithTokens(), b->sqlWithTokens());
        EXPECT_EQ(a->manager(), queries);
        EXPECT_FALSE(a->pending());
        // Unset results mean that no answer has come yet, which differs from an answer with zero
        // rows.
        EXPECT_FALSE(a->results());
        EXPECT_TRUE(a->paramObjectValues().isEmpty());
        // The addresses are compared, so of() has to return the same object for a class each time.
        EXPECT_EQ(a->resultObjectClass(), &QDResultClass::of<CorvanShortcutGroupResult>());
    }
}

TEST(TableResultTest, wantedFieldsAreTheTableColumnsInColumnOrderMadeOnce)
{
    const QList<QDResult_FieldDescription> &fields = CorvanAppointmentResult::desiredFieldDescriptions();
    // Equal addresses show that the list is made once and handed out by reference, not rebuilt for
    // each call.
    EXPECT_EQ(&fields, &CorvanAppointmentResult::desiredFieldDescriptions());
    // The size is checked first; the first, second and last entries then stand for the order of
    // the whole list.
    ASSERT_EQ(fields.size(), qsizetype(CorvanAppointment::columns().size()));
    EXPECT_EQ(fields.first(), QDResult_FieldDescription::fieldDescriptionWithTableName(
                                  "appointment", "appointment_template_id"));
    EXPECT_EQ(fields.at(1),
              QDResult_FieldDescription::fieldDescriptionWithTableName("appointment", "color_blue"));
    EXPECT_EQ(fields.last(),
              QDResult_FieldDescription::fieldDescriptionWithTableName("appointment", "trash"));
    // An empty name means that the field is wanted by its table and column, whatever label the
    // statement gives it.
    for (const QDResult_FieldDescription &field : fields)
        EXPECT_TRUE(field.name().isEmpty());
}

// Adds nothing to its base, so in the equality checks it differs from CorvanStaffResult by class
// alone.
class DerivedStaffResult : public CorvanStaffResult
{
public:
    using CorvanStaffResult::CorvanStaffResult;
};

TEST(TableResultTest, archivesEqualityAndCopies)
{
    CorvanStaff staff;
    staff.rowID = 12;
    staff.label = QStringLiteral("Dr. Ito");
    staff.colorRed = *Decimal::fromString(QStringLiteral("0.25"));
    const CorvanStaffResult result(staff);
    EXPECT_EQ(result.staff(), staff);
    // The record can also be read by its property name as a variant; without a record that variant
    // is invalid, not a default CorvanStaff.
    EXPECT_EQ(result.value(QStringLiteral("staff")).value<CorvanStaff>(), staff);
    EXPECT_FALSE(CorvanStaffResult().value(QStringLiteral("staff")).isValid());

    // Archives: the record under the property name; none for no record.
    QDError error;
    const QCborMap archive = result.archive();
    EXPECT_EQ(archive.keys(), QList<QCborValue> {QStringLiteral("staff")});
    const std::optional<CorvanStaffResult> decoded = CorvanStaffResult::unarchive(archive, &error);
    ASSERT_TRUE(decoded) << error.toString().toStdString();
    EXPECT_EQ(*decoded, result);
    EXPECT_TRUE(CorvanStaffResult().archive().isEmpty());
    // An empty map is a valid archive of a result without a record. The outer optional is
    // therefore set while staff() inside it is not; a failed decode leaves the outer one empty.
    const std::optional<CorvanStaffResult> none = CorvanStaffResult::unarchive(QCborMap(), &error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->staff());
    // Refused: no map, and another table's record under the key.
    EXPECT_FALSE(CorvanStaffResult::unarchive(QCborArray(), &error));
    EXPECT_EQ(error.code(), RecordError::Malformed);
    CorvanPerson person;
    // The key equals that of the staff record above, so the refusal below rests on the record's
    // class and not on its values.
    person.rowID = 12;
    QCborMap foreign;
    foreign.insert(QStringLiteral("staff"), person.archive());
    EXPECT_FALSE(CorvanStaffResult::unarchive(foreign, &error));
    EXPECT_EQ(error.code(), RecordError::WrongClass);

    // Equality: the same class or one derived from it with an equal record.
    const CorvanPersonResult personResult(person);
    const DerivedStaffResult derived(staff);
    // The derived object is the argument here; the opposite direction is not checked.
    EXPECT_TRUE(result.isEqual(&derived));
    EXPECT_FALSE(result.isEqual(&personResult));
    EXPECT_FALSE(result.isEqual(nullptr));
    // Two results without a record are equal, while a result with a record never equals one
    // without.
    EXPECT_TRUE(CorvanStaffResult().isEqual(&*none));
    EXPECT_FALSE(result.isEqual(&*none));

    // A copy is a value: changing its record leaves the original alone.
    CorvanStaffResult copy = result;
    EXPECT_EQ(copy, result);
    // The record is taken out as a copy, changed and set back, so the original's label must still
    // read as before at the end.
    CorvanStaff relabelled = *copy.staff();
    relabelled.label = QStringLiteral("Dr. Ito-Sato");
    copy.setStaff(relabelled);
    EXPECT_NE(copy, result);
    EXPECT_EQ(result.staff()->label, QStringLiteral("Dr. Ito"));
}

} // namespace
