/*
 * Holds the fixed catalogue of fields a patient query can test and answers what may be asked of
 * them. A row joins a key path to the SQL it selects from, the column it returns and the column it
 * compares; whatever the source, the person comes back under the name row_id. Key paths lead to
 * rows through fieldWithKeyPath, and a row's templateNumber and valueKind then decide its
 * operators. The table is constant, so pointers and spans into it stay good for the life of the
 * program.
 */
#include "contacts/PredicateEditorKeyPathObject.h"

#include "text/LocalizedStrings.h"

#include <array>

namespace {

using Field = PredicateEditorKeyPathObject;
using Kind = Field::ValueKind;
using Menu = Field::Menu;

// What each kind of condition reads beyond the person search's own tables.
constexpr const char *NoTables[] = {nullptr};
// A list ends with nullptr, which is where readTableNames stops; without it the loop would run
// past the end. Keep a list in step with the source its field selects from, or a change to a
// joined table would not run the live list again.
constexpr const char *AddressTables[] = {"person_address", nullptr};
// Both tables count because DiagnosisNameSource joins them: renaming a diagnosis can change the
// matches as much as linking one does.
constexpr const char *DiagnosisNameTables[] = {"metablob_diagnosis", "diagnosis", nullptr};
constexpr const char *ProductNameTables[] = {"metablob_product", "product", nullptr};
constexpr const char *TranscriptionTables[] = {"metablob", nullptr};
// The menu field compares diagnosis_id itself, so the diagnosis table with its names is not read.
constexpr const char *DiagnosisTables[] = {"metablob_diagnosis", nullptr};
constexpr const char *ProductTables[] = {"metablob_product", nullptr};
constexpr const char *MediaNameTables[] = {"metablob", "blob", nullptr};
constexpr const char *MediaDateTables[] = {"metablob", nullptr};

// The history fields search the events of a patient through each event's
// note media item; the media fields the patient's media items.
constexpr char DiagnosisNameSource[] =
    "(SELECT t1.patient_id, t2.name FROM patient_event t1 LEFT OUTER JOIN (SELECT t1.*, t2.name FROM "
    "metablob_diagnosis t1 LEFT OUTER JOIN diagnosis t2 ON t2.row_id = t1.diagnosis_id) t2 ON "
    "t1.note_metablob_id = t2.metablob_id) t1";
// The aliases are nested: inside the inner select t1 and t2 are metablob_product and product,
// outside it t1 is patient_event and t2 the inner select. The outer joins keep an event without a
// product as a row whose name is null, and a patient with three events gives at least three rows.
constexpr char ProductNameSource[] =
    "(SELECT t1.patient_id, t2.name FROM patient_event t1 LEFT OUTER JOIN (SELECT t1.*, t2.name FROM "
    "metablob_product t1 LEFT OUTER JOIN product t2 ON t2.row_id = t1.product_id) t2 ON "
    "t1.note_metablob_id = t2.metablob_id) t1";
constexpr char TranscriptionSource[] =
    "(SELECT t1.patient_id, t2.transcription FROM patient_event t1 LEFT OUTER JOIN metablob t2 ON "
    "t1.note_metablob_id = t2.row_id) t1";
constexpr char DiagnosisSource[] =
    "(SELECT t1.patient_id, t2.diagnosis_id FROM patient_event t1 LEFT OUTER JOIN metablob_diagnosis t2 ON "
    "t2.metablob_id = t1.note_metablob_id) t1";
constexpr char ProductSource[] =
    "(SELECT t1.patient_id, t2.product_id FROM patient_event t1 LEFT OUTER JOIN metablob_product t2 ON "
    "t2.metablob_id = t1.note_metablob_id) t1";
// The file name is two joins away: a patient_media row leads to its metablob by metablob_id, and
// that one to its blob by file_data_blob_id.
constexpr char MediaFileNameSource[] = "(SELECT t1.patient_id, t2.file_name FROM patient_media t1 LEFT OUTER "
                                       "JOIN (SELECT t1.*, t2.file_name FROM "
                                       "metablob t1 LEFT OUTER JOIN blob t2 ON t2.row_id = "
                                       "t1.file_data_blob_id) t2 ON t1.metablob_id = t2.row_id) "
                                       "t1";
constexpr char MediaFileDateSource[] =
    "(SELECT t1.patient_id, t2.event_date FROM patient_media t1 LEFT OUTER JOIN metablob t2 ON "
    "t1.metablob_id = t2.row_id) t1";

// Renames the sources' patient_id so that these conditions return the same column name as those on
// person.
constexpr char PatientTarget[] = "patient_id AS row_id";

// The media item's event date is a moment; a condition on it compares its
// calendar day, as the chart creation date does.
const std::array<Field, 23> Fields = {{
    {"nameLast", "nameLastLabel", "person", "row_id", "name_last", Kind::Text, Menu::None, NoTables, 1},
    {"nameFirst", "nameFirstLabel", "person", "row_id", "name_first", Kind::Text, Menu::None, NoTables, 1},
    {"chartNumber", "chartNumberLabel", "person", "row_id", "chart_number", Kind::Text, Menu::None, NoTables,
     1},
    {"medicareNumber", "medicareNumberLabel", "person", "row_id", "medicare_number", Kind::Text, Menu::None,
     NoTables, 1},
    {"medicaidNumber", "medicaidNumberLabel", "person", "row_id", "medicaid_number", Kind::Text, Menu::None,
     NoTables, 1},
    {"vaNumber", "vaNumberLabel", "person", "row_id", "va_number", Kind::Text, Menu::None, NoTables, 1},
    {"eiNumber", "eiNumberLabel", "person", "row_id", "ei_number", Kind::Text, Menu::None, NoTables, 1},
    {"socialInsuranceNumber", "SSNumberLabel", "person", "row_id", "social_insurance_number", Kind::Text,
     Menu::None, NoTables, 1},
    {"street", "streetLabel", "person_address", "person_id AS row_id", "street", Kind::Text, Menu::None,
     AddressTables, 2},
    {"city", "cityLabel", "person_address", "person_id AS row_id", "city", Kind::Text, Menu::None,
     AddressTables, 2},
    {"state", "stateLabel", "person_address", "person_id AS row_id", "state", Kind::Text, Menu::None,
     AddressTables, 2},
    {"country", "countryLabel", "person_address", "person_id AS row_id", "country", Kind::Text, Menu::None,
     AddressTables, 2},
    {"postalCode", "postalCodeLabel", "person_address", "person_id AS row_id", "postal_code", Kind::Text,
     Menu::None, AddressTables, 2},
    {"dateOfBirth", "dateOfBirthLabel", "person", "row_id", "date_of_birth", Kind::Date, Menu::None, NoTables,
     3},
    {"diagnosisName", "diagnosisNameLabel", DiagnosisNameSource, PatientTarget, "name", Kind::Text,
     Menu::None, DiagnosisNameTables, 4},
    {"productName", "productNameLabel", ProductNameSource, PatientTarget, "name", Kind::Text, Menu::None,
     ProductNameTables, 5},
    {"transcription", "transcriptionTitle", TranscriptionSource, PatientTarget, "transcription", Kind::Text,
     Menu::None, TranscriptionTables, 6},
    {"diagnosis", "diagnosisLabel", DiagnosisSource, PatientTarget, "diagnosis_id", Kind::RowID,
     Menu::Diagnoses, DiagnosisTables, 7},
    {"product", "productLabel", ProductSource, PatientTarget, "product_id", Kind::RowID, Menu::Products,
     ProductTables, 8},
    {"referrer", "referrerLabel", "person", "row_id", "referrer_id", Kind::RowID, Menu::Referrers, NoTables,
     9},
    {"mediaFileName", "mediaFileNameLabel", MediaFileNameSource, PatientTarget, "file_name", Kind::Text,
     Menu::None, MediaNameTables, 10},
    {"mediaFileDate", "mediaFileDateLabel", MediaFileDateSource, PatientTarget, "event_date::DATE",
     Kind::Date, Menu::None, MediaDateTables, 11},
    {"dateChartCreated", "chartCreationDateLabel", "person", "row_id", "date_created::DATE", Kind::Date,
     Menu::None, NoTables, 12},
}};

} // namespace

QString PredicateEditorKeyPathObject::localizedLabel(const LocalizedStrings *strings) const
{
    const QString key = QString::fromLatin1(labelKey);
    // Without a catalogue the key itself is the label.
    return strings ? strings->textForKey(key) : key;
}

QStringList PredicateEditorKeyPathObject::readTableNames() const
{
    QStringList names;
    // A null list gives no names, as does one holding nullptr alone; MediaNameTables gives
    // metablob and blob.
    for (const char *const *table = readTables; table && *table; ++table)
        names.append(QString::fromLatin1(*table));
    return names;
}

// Judges by valueKind and is wider than the editor's menus: NotEqualTo passes for every field
// though operatorsForField offers it for none. What operatorsForField does offer passes here, so
// an operator added there has to be covered by this switch too. Contains gives true for city and
// false for dateOfBirth.
bool PredicateEditorKeyPathObject::valueKindOffers(int operatorCode) const
{
    switch (operatorCode) {
    case Predicate::LessThan:
    case Predicate::LessThanOrEqualTo:
    case Predicate::GreaterThan:
    case Predicate::GreaterThanOrEqualTo:
    case Predicate::EqualTo:
    case Predicate::NotEqualTo:
        return true;
    case Predicate::Matches:
    case Predicate::Like:
    case Predicate::BeginsWith:
    case Predicate::EndsWith:
    case Predicate::Contains:
        return valueKind == ValueKind::Text;
    default:
        return false;
    }
}

std::span<const PredicateEditorKeyPathObject> PredicateEditorKeyPathObject::allFields()
{
    return Fields;
}

// Compares whole strings with case, row by row, so "city" finds its field while "City" gives null.
// Key paths have to stay unique, as the first match wins. The pointer refers to the static table
// and is not the caller's to delete.
const PredicateEditorKeyPathObject *PredicateEditorKeyPathObject::fieldWithKeyPath(const QString &keyPath)
{
    for (const Field &field : Fields) {
        if (keyPath == QLatin1String(field.keyPath))
            return &field;
    }
    return nullptr;
}

// Goes by templateNumber, not valueKind, since text fields differ among themselves: city (template
// 2) gets three operators, transcription (template 6) gets six.
QList<Predicate::Operator>
PredicateEditorKeyPathObject::operatorsForField(const PredicateEditorKeyPathObject &field)
{
    using P = Predicate;
    switch (field.templateNumber) {
    case 1:
    case 2:
        return {P::BeginsWith, P::EndsWith, P::Contains};
    case 3:
    case 11:
    case 12:
        return {P::LessThan, P::LessThanOrEqualTo, P::GreaterThan, P::GreaterThanOrEqualTo, P::EqualTo};
    case 7:
    case 8:
    case 9:
        // Row IDs chosen from a menu have no meaningful order, so equality is the one test.
        return {P::EqualTo};
    default:
        // Reached by templates 4, 5, 6 and 10, whose fields are text. A new template number lands
        // here too, and valueKindOffers would turn down the text operators if its field were of
        // another kind.
        return {P::Matches, P::Like, P::BeginsWith, P::EndsWith, P::Contains, P::EqualTo};
    }
}

// The cases are literal numbers, so they have to follow the values of Predicate::Operator if those
// change. An unknown code, 12 for instance, gives a null string.
QString PredicateEditorKeyPathObject::operatorLabelKey(int operatorCode)
{
    switch (operatorCode) {
    case 0:
        return QStringLiteral("lessThanPredicateOperatorType");
    case 1:
        return QStringLiteral("lessThanOrEqualToPredicateOperatorType");
    case 2:
        return QStringLiteral("greaterThanPredicateOperatorType");
    case 3:
        return QStringLiteral("greaterThanOrEqualToPredicateOperatorType");
    case 4:
        return QStringLiteral("equalToPredicateOperatorType");
    case 5:
        return QStringLiteral("notEqualToPredicateOperatorType");
    case 6:
        return QStringLiteral("matchesPredicateOperatorType");
    case 7:
        return QStringLiteral("likePredicateOperatorType");
    case 8:
        return QStringLiteral("beginsWithPredicateOperatorType");
    case 9:
        return QStringLiteral("endsWithPredicateOperatorType");
    case 10:
        return QStringLiteral("inPredicateOperatorType");
    case 11:
        return QStringLiteral("customSelectorPredicateOperatorType");
    case 99:
        return QStringLiteral("containsPredicateOperatorType");
    case 100:
        return QStringLiteral("betweenPredicateOperatorType");
    default:
        return QString();
    }
}
