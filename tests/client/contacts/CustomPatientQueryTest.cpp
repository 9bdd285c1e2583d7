// The custom patient query compiled from the rule editor's conditions and run
// on the server: every field with every operator it offers, with texts that
// would change a careless statement, compared with the same condition written
// by hand in plain SQL (no LIKE) on a connection of the test's own.

#include "OtherWorkstation.h"
#include "PgRows.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"

#include "access/CorvanQueries.h"
#include "contacts/PersonPredicateCompiler.h"
#include "contacts/PredicateEditorKeyPathObject.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanSearchViewDataWithFalseWhereClauseResult.h"
#include "support/TypeOid.h"
#include "uilists/Predicate.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using Field = PredicateEditorKeyPathObject;
using P = Predicate;

// The stored texts: each probe below, and beside it a text that a wildcard
// or a lost escape would also match.
const QStringList StoredTexts = {
    QStringLiteral("O'Brien"),
    QStringLiteral("O'Briens"),
    QStringLiteral("50%"),
    QStringLiteral("500"),
    QStringLiteral("a_b"),
    QStringLiteral("axb"),
    QStringLiteral("back\\"),
    QStringLiteral("back"),
    QStringLiteral(" lead"),
    QStringLiteral("lead"),
    QStringLiteral("Zo\u00EB"),
    QStringLiteral("ZOE"),
    QStringLiteral("x'); DROP TABLE person; --"),
    QStringLiteral("Smith"),
};

// As a LIKE pattern, 50% would also find 500, and a_b would find axb. Trimming would make " lead"
// equal to "lead", and a lost backslash would turn the fourth probe into "back". The oracle finds
// such neighbours only where the operator really allows them.
const QStringList Probes = {
    QStringLiteral("O'Brien"),
    QStringLiteral("50%"),
    QStringLiteral("a_b"),
    QStringLiteral("back\\"),
    QStringLiteral(" lead"),
    QStringLiteral("Zo\u00EB"),
    QStringLiteral("x'); DROP TABLE person; --"),
};

// Birth dates and media moments around 29 February and the night of
// 29 March 2026, when Paris moves its clocks forward.
const QList<QDate> BirthDates = {QDate(2000, 2, 29), QDate(2000, 3, 1), QDate(2001, 2, 28),
                                 QDate(2026, 3, 29), QDate(2026, 3, 28)};
// Kept as text and cast to a timestamp on the server, so the client's time zone has no part in
// what is stored. The moments at 23:30 on 28 March and 00:30 on 30 March lie half an hour outside
// the 29th: a shift of one hour would move one of them into that day.
const QStringList EventMoments = {
    QStringLiteral("2026-03-29 00:00:00"), QStringLiteral("2026-03-29 03:30:00"),
    QStringLiteral("2026-03-28 23:30:00"), QStringLiteral("2026-03-30 00:30:00"),
    QStringLiteral("2000-02-29 12:00:00")};
// Both days are stored, and so are close neighbours such as 1 March 2000 and 28 March 2026. A "<"
// mistaken for "<=", or a date off by one day, therefore changes the result.
const QList<QDate> DateProbes = {QDate(2000, 2, 29), QDate(2026, 3, 29)};

// Text number k belongs to person 1000 + k, blob 2000 + k, media item 3000 + k, diagnosis 4000 + k
// and product 5000 + k. Smith is number 13, hence 1013, 2013, 3013, 4013 and 5013 in the tests
// below.
constexpr int FirstPerson = 1000;

// The rows a field's condition reads, as (person, value) pairs in plain SQL.
QString oracleSource(const Field &field)
{
    // Fields of the two person tables are read straight from their compare column. The others are
    // told apart by key path and get joins written out by hand, so that a wrong join in the
    // compiled query shows up as a difference.
    const QString key = QString::fromLatin1(field.keyPath);
    const QString column = QString::fromLatin1(field.compareColumnString);
    if (QLatin1String(field.tableString) == QLatin1String("person"))
        return QStringLiteral("SELECT row_id, %1 FROM person").arg(column);
    if (QLatin1String(field.tableString) == QLatin1String("person_address"))
        return QStringLiteral("SELECT person_id, %1 FROM person_address").arg(column);
    // The way leads from the event to its note and from the note to the diagnosis: person 1013,
    // note 3013, diagnosis 4013.
    if (key == QLatin1String("diagnosisName"))
        return QStringLiteral(
            "SELECT e.patient_id, d.name FROM patient_event e JOIN metablob_diagnosis md ON "
            "md.metablob_id = e.note_metablob_id JOIN diagnosis d ON d.row_id = md.diagnosis_id");
    if (key == QLatin1String("productName"))
        return QStringLiteral(
            "SELECT e.patient_id, p.name FROM patient_event e JOIN metablob_product mp ON "
            "mp.metablob_id = e.note_metablob_id JOIN product p ON p.row_id = mp.product_id");
    if (key == QLatin1String("transcription"))
        return QStringLiteral("SELECT e.patient_id, m.transcription FROM patient_event e JOIN metablob m ON "
                              "m.row_id = e.note_metablob_id");
    if (key == QLatin1String("diagnosis"))
        return QStringLiteral(
            "SELECT e.patient_id, md.diagnosis_id FROM patient_event e JOIN metablob_diagnosis md ON "
            "md.metablob_id = e.note_metablob_id");
    if (key == QLatin1String("product"))
        return QStringLiteral(
            "SELECT e.patient_id, mp.product_id FROM patient_event e JOIN metablob_product mp ON "
            "mp.metablob_id = e.note_metablob_id");
    // Media fields go through patient_media, not through patient_event as the note fields above
    // do.
    if (key == QLatin1String("mediaFileName"))
        return QStringLiteral(
            "SELECT pm.patient_id, b.file_name FROM patient_media pm JOIN metablob m ON m.row_id = "
            "pm.metablob_id JOIN blob b ON b.row_id = m.file_data_blob_id");
    // The cast drops the time of day, so a moment at 03:30 on 29 March equals the probe 29 March.
    if (key == QLatin1String("mediaFileDate"))
        return QStringLiteral("SELECT pm.patient_id, m.event_date::date FROM patient_media pm JOIN metablob "
                              "m ON m.row_id = pm.metablob_id");
    // A field without a branch above leaves an empty subquery, which the server refuses.
    // oracleRowIDs() then returns its "oracle failed" text and the comparison fails, so a new
    // field cannot go unnoticed.
    return QString();
}

// The condition on the value v against $1, without LIKE: the folded forms
// compared by position and length.
QString oracleCondition(int op)
{
    // Value and parameter are folded in the same way, without accents and in upper case, so zoe
    // finds both Zoë and ZOE. Matches and the plain comparisons below use the raw value instead.
    const QString folded = QStringLiteral("upper(eliminate_accents(%1))");
    const QString v = folded.arg(QStringLiteral("v")), p = folded.arg(QStringLiteral("$1"));
    switch (op) {
    case P::Matches:
        return QStringLiteral("v = $1");
    case P::Like:
        return QStringLiteral("%1 = %2").arg(v, p);
    case P::BeginsWith:
        // The first characters of the value, as many as the parameter has, must equal the
        // parameter. For O'Brien that is seven, so O'Briens is found as well. Signs such as % and
        // _ have no special meaning here.
        return QStringLiteral("left(%1, length(%2)) = %2").arg(v, p);
    case P::EndsWith:
        return QStringLiteral("right(%1, length(%2)) = %2").arg(v, p);
    case P::Contains:
        // strpos() counts from 1 and gives 0 when the text does not occur.
        return QStringLiteral("strpos(%1, %2) > 0").arg(v, p);
    default: {
        // The operator's own number is the index, so the six comparisons must keep the values 0 to
        // 5 in this order, and each other operator needs a case above.
        static const char *const operators[] = {"<", "<=", ">", ">=", "=", "!="};
        return QStringLiteral("v %1 $1").arg(QLatin1String(operators[op]));
    }
    }
}

QString rowIDsText(QList<qint64> ids)
{
    // Sorting makes the comparison independent of the order in which the server returns rows.
    // Duplicates are kept on purpose of the comparison: the oracle selects distinct persons, so a
    // compiled query that returns one person twice gives a different text. An empty text means
    // that nobody was found.
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(u',');
}

// Compares two ways of asking the same question: the compiled query, run through the data layer,
// and hand-written SQL on a connection of its own. Both answers become a text of sorted row IDs.
// The rows are stored once for the whole suite, so a test that changes one has to put it back.
class CustomPatientQueryTest : public ScreenTest
{
protected:
    // This hides the base class's function of the same name, so it has to call that one itself,
    // and does so before it connects to the database.
    static void SetUpTestSuite()
    {
        ScreenTest::SetUpTestSuite();
        CorvanTest::Connection connection = database().connect();
        ASSERT_TRUE(connection);
        // The assertion returns from the lambda and not from the function around it: a refused
        // statement is reported, and the following ones still run.
        auto run = [&](const QString &sql, const QList<PgRows::Parameter> &parameters = {}) {
            const PgRows::Result result = PgRows::exec(connection.get(), sql, parameters);
            ASSERT_TRUE(PgRows::succeeded(result)) << PgRows::errorOf(connection.get(), result).toStdString();
        };
        // Stored before the persons, which name one of these three rows in referrer_id.
        for (int k = 0; k < 3; ++k)
            run(QStringLiteral("INSERT INTO referrer (row_id, name_last) OVERRIDING SYSTEM VALUE VALUES (%1, "
                               "'Referrer %2')")
                    .arg(6000 + k)
                    .arg(k));
        // One text fills every text column of one person and of the rows linked to that person.
        // Whichever text field a condition reads, a given probe therefore leads to the same person
        // numbers.
        for (int k = 0; k < StoredTexts.size(); ++k) {
            const PgRows::Parameter text {StoredTexts[k], TypeOid::Text};
            const int person = FirstPerson + k;
            // Two kinds of placeholder meet here. %1 and %2 are filled in by QString and carry
            // only numbers made in this loop, while $1 and $2 are server parameters and carry the
            // texts, so quotes and backslashes need no escaping. OVERRIDING SYSTEM VALUE lets the
            // statement choose the ID of an identity column. Number 13 becomes person 1013, born
            // on 29 March 2026 (13 % 5 = 3), with referrer 6001 (13 % 3 = 1).
            run(QStringLiteral(
                    "INSERT INTO person (row_id, name_last, name_first, chart_number, medicare_number, "
                    "medicaid_number, va_number, ei_number, social_insurance_number, date_of_birth, "
                    "referrer_id) OVERRIDING SYSTEM VALUE VALUES (%1, $1, $1, $1, $1, $1, $1, $1, $1, $2, "
                    "%2)")
                    .arg(person)
                    .arg(6000 + k % 3),
                {text, {BirthDates[k % BirthDates.size()], TypeOid::Date}});
            run(QStringLiteral(
                    "INSERT INTO person_address (person_id, street, city, state, country, postal_code) "
                    "VALUES (%1, $1, $1, $1, $1, $1)")
                    .arg(person),
                {text});
            run(QStringLiteral("INSERT INTO blob (row_id, file_name) OVERRIDING SYSTEM VALUE VALUES (%1, $1)")
                    .arg(2000 + k),
                {text});
            // The media item names its blob, so the blob is stored first.
            run(QStringLiteral("INSERT INTO metablob (row_id, transcription, event_date, file_data_blob_id) "
                               "OVERRIDING SYSTEM VALUE "
                               "VALUES (%1, $1, $2::timestamp, %2)")
                    .arg(3000 + k)
                    .arg(2000 + k),
                {text, {EventMoments[k % EventMoments.size()], TypeOid::Text}});
            run(QStringLiteral("INSERT INTO diagnosis (row_id, name) OVERRIDING SYSTEM VALUE VALUES (%1, $1)")
                    .arg(4000 + k),
                {text});
            run(QStringLiteral("INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (%1, $1)")
                    .arg(5000 + k),
                {text});
            // The links come after the rows at both of their ends.
            run(QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (%1, %2);")
                    .arg(3000 + k)
                    .arg(4000 + k));
            run(QStringLiteral("INSERT INTO metablob_product (metablob_id, product_id) VALUES (%1, %2);")
                    .arg(3000 + k)
                    .arg(5000 + k));
            run(QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id) VALUES (%1, %2)")
                    .arg(person)
                    .arg(3000 + k));
            // The same media item is the note of the person's event and an item of the person's
            // media, so the fields of both routes find the same person.
            run(QStringLiteral("INSERT INTO patient_media (patient_id, metablob_id) VALUES (%1, %2)")
                    .arg(person)
                    .arg(3000 + k));
        }
    }

    // Each test gets a data layer of its own here. Tests that first change the time zone or a
    // database setting connect another one afterwards.
    void SetUp() override
    {
        ScreenTest::SetUp();
        QString error;
        m_queries = source().connectQueries(&error);
        ASSERT_TRUE(m_queries) << error.toStdString();
    }

    // The persons the compiled query finds, as sorted row IDs; "invalid"
    // without a query, "failed: ..." when the server refused it.
    QString compiledRowIDs(const P &predicate, CorvanQueries *queries)
    {
        // The compiler returns null when no condition is left to search by, which is different
        // from a query that finds nobody.
        const std::shared_ptr<QDQuery> query = PersonPredicateCompiler::compile(predicate, queries);
        if (!query)
            return QStringLiteral("invalid");
        QDError error;
        // No list means that the server refused the statement, an empty list that nobody matched.
        // The two must not look alike, or a broken query would agree with an oracle that finds
        // nobody.
        const std::optional<QDResultList> rows = query->executeWithDefaultSessionUsingError(&error);
        if (!rows)
            return QStringLiteral("failed: ") + error.description();
        QList<qint64> ids;
        for (const std::shared_ptr<QDResult> &row : *rows) {
            // Rows of another type or without a row ID are left out, so a query that returned such
            // rows would show up as missing persons.
            const auto *person =
                dynamic_cast<const CorvanSearchViewDataWithFalseWhereClauseResult *>(row.get());
            if (person && person->person.rowID)
                ids << *person->person.rowID;
        }
        return rowIDsText(ids);
    }

    // The persons the plain-SQL form finds.
    QString oracleRowIDs(const Field &field, int op, const PgRows::Parameter &value)
    {
        // Opened at the first use and kept for the rest of the test. In the test that changes a
        // database setting this comes after the change, so the oracle's session runs under the new
        // setting too.
        if (!m_oracle)
            m_oracle = database().connect();
        PGconn *connection = m_oracle.get();
        // The alias s(id, v) gives each source's two columns the names that oracleCondition()
        // relies on. A person may have several rows in a source, hence DISTINCT. Person 1, the
        // office's own chart, is left out, and the last condition keeps to IDs that are in the
        // person table.
        const QString sql =
            QStringLiteral("SELECT DISTINCT s.id FROM (%1) s(id, v) WHERE %2 AND s.id != 1 AND s.id "
                           "IN (SELECT row_id FROM person)")
                .arg(oracleSource(field), oracleCondition(op));
        const PgRows::Result result = PgRows::exec(connection, sql, {value});
        if (!PgRows::succeeded(result))
            return QStringLiteral("oracle failed: ") + PgRows::errorOf(connection, result);
        // The IDs are parsed back into numbers, so that both sides are sorted and written by the
        // same helper.
        QList<qint64> ids;
        for (int row = 0; row < PQntuples(result.get()); ++row)
            ids << QByteArray(PQgetvalue(result.get(), row, 0)).toLongLong();
        return rowIDsText(ids);
    }

    // Every field with every operator its row offers, against the probes of
    // its kind; the number of conditions that found somebody.
    int expectEveryConditionMatchesTheOracle(CorvanQueries *queries)
    {
        // Counts the conditions with a result, because two empty answers also agree and prove
        // little.
        int nonEmpty = 0;
        for (const Field &field : Field::allFields()) {
            QList<PgRows::Parameter> values;
            switch (field.valueKind) {
            case Field::ValueKind::Text:
                for (const QString &probe : Probes)
                    values.append({probe, TypeOid::Text});
                break;
            case Field::ValueKind::Date:
                for (const QDate &day : DateProbes)
                    values.append({day, TypeOid::Date});
                break;
            case Field::ValueKind::RowID: {
                // The second row of the field's own menu is one probe, and 0, which none of the
                // stored rows has, is the other. For a referrer the first is 6001, which belongs
                // to the persons 1001, 1004, 1007, 1010 and 1013. For a diagnosis it is 4001,
                // which leads to person 1001 alone.
                const qint64 first = field.menu == Field::Menu::Diagnoses  ? 4000
                                     : field.menu == Field::Menu::Products ? 5000
                                                                           : 6000;
                values = {{first + 1, TypeOid::Int8}, {0, TypeOid::Int8}};
                break;
            }
            }
            // The operators come from the field itself, so an operator added to its list is tested
            // without a change here.
            for (const Predicate::Operator op : Field::operatorsForField(field)) {
                for (const PgRows::Parameter &value : std::as_const(values)) {
                    // The predicate and the oracle get the same value, the predicate without the
                    // type. Choosing the right parameter type is the compiler's work.
                    const P condition = P::comparison(QString::fromLatin1(field.keyPath), op, value.value);
                    const QString found = compiledRowIDs(condition, queries);
                    EXPECT_EQ(found, oracleRowIDs(field, op, value))
                        << field.keyPath << " " << op << " [" << value.value.toString().toStdString() << "]";
                    // An "invalid" or "failed" text would be counted too, but it has already
                    // failed the comparison above.
                    nonEmpty += found.isEmpty() ? 0 : 1;
                }
            }
        }
        return nonEmpty;
    }

    // Set in SetUp() from the source. The fixture does not delete it.
    CorvanQueries *m_queries = nullptr;
    CorvanTest::Connection m_oracle;
};

TEST_F(CustomPatientQueryTest, EveryFieldAndOperatorFindsWhatPlainSqlFinds)
{
    // The moments of the media items are local times: under Paris time the
    // night of the clock change must not shift a day.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // Whether the variable was set is remembered apart from its value, because an unset variable
    // and an empty one both read as an empty array.
    const QByteArray previousZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    // Makes the C library read TZ again; changing the variable alone need not affect local times
    // already in use.
    tzset();
    // Connected after the zone is changed and used in place of m_queries, which SetUp() connected
    // under the old zone.
    CorvanQueries *queries = source().connectQueries();
    ASSERT_TRUE(queries);
    const int nonEmpty = expectEveryConditionMatchesTheOracle(queries);
    // The comparison means something only when conditions find persons.
    EXPECT_GT(nonEmpty, 100);
    // The environment belongs to the whole process, so later tests would otherwise run under Paris
    // time.
    if (hadZone)
        qputenv("TZ", previousZone);
    else
        qunsetenv("TZ");
    tzset();

    // The injection text is a name like any other: the table is still there.
    EXPECT_EQ(database().scalar("SELECT count(*) FROM person WHERE row_id >= 1000"),
              QString::number(StoredTexts.size()));
}

// With this setting off, the server reads a backslash inside an ordinary quoted literal as an
// escape. A probe such as the one ending in a backslash would then break a statement that had the
// text pasted into it, while a parameter is not parsed as SQL.
TEST_F(CustomPatientQueryTest, TextsAreParametersAlsoWithoutStandardConformingStrings)
{
    // PostgreSQL applies a setting of the database to sessions that start later. The data layer
    // from SetUp() keeps the old value, which is why a new one is connected below.
    ASSERT_TRUE(database().exec(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off")
                                    .arg(database().name())));
    CorvanQueries *queries = source().connectQueries();
    ASSERT_TRUE(queries);
    CorvanTest::Connection check = database().connect();
    // The server reports this setting to each client as it connects. The check makes sure that new
    // sessions really run with it off; otherwise the test would repeat the one before.
    EXPECT_STREQ(PQparameterStatus(check.get(), "standard_conforming_strings"), "off");
    expectEveryConditionMatchesTheOracle(queries);
    // The setting belongs to the database, not to a session, so it is taken back for the tests
    // that connect later.
    ASSERT_TRUE(database().exec(
        QStringLiteral("ALTER DATABASE \"%1\" RESET standard_conforming_strings").arg(database().name())));
}

// The expected row IDs are written out by hand, which checks the joining of conditions without the
// oracle: that one knows single conditions only.
TEST_F(CustomPatientQueryTest, GroupsIntersectOrUnite)
{
    // The probes are in lower case while the stored texts are mixed, so these cases depend on
    // folding as well.
    const P smithFirst = P::comparison("nameFirst", P::BeginsWith, QStringLiteral("smi"));
    const P briensLast = P::comparison("nameLast", P::EndsWith, QStringLiteral("briens"));
    // Finds 1008 (" lead") and 1009 ("lead"). Joined below with a last name that begins with " l",
    // which keeps its leading blank, it leaves 1008.
    const P leadCity = P::comparison("city", P::Contains, QStringLiteral("lead"));
    // Folding makes this equal to both Zoë and ZOE, hence 1010 and 1011 in the last case. Smith
    // adds 1013 and O'Briens adds 1001.
    const P zoeDiagnosis = P::comparison("diagnosisName", P::Like, QStringLiteral("zoe"));
    const struct
    {
        const char *name;
        P predicate;
        QString expected;
    } cases[] = {
        {"one condition alone", smithFirst, QStringLiteral("1013")},
        {"all of two that never meet", P::andPredicate({smithFirst, briensLast}), QString()},
        {"all of two that meet",
         P::andPredicate({leadCity, P::comparison("nameLast", P::BeginsWith, QStringLiteral(" l"))}),
         QStringLiteral("1008")},
        {"any of three", P::orPredicate({smithFirst, briensLast, zoeDiagnosis}),
         QStringLiteral("1001,1010,1011,1013")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(compiledRowIDs(c.predicate, m_queries), c.expected) << c.name;
}

// A condition that cannot be used is dropped with one logged reason, and what is left still
// searches. When nothing is left the compiler returns null, so a mistaken condition does not turn
// into a search for everybody.
TEST_F(CustomPatientQueryTest, ConditionsThatCannotBeCompiledAreLeftOutWithTheirReason)
{
    // Finds Smith alone, person 1013. A group that lost this condition, or that took the bad one
    // as true for everyone, would return other rows.
    const P good = P::comparison("nameLast", P::BeginsWith, QStringLiteral("Sm"));
    const struct
    {
        const char *name;
        P predicate;
        const char *logged; // the reason, or null when there is simply no condition
        bool keepsGood = false; // the good condition beside it still restricts the search
    } cases[] = {
        {"no predicate", P(), nullptr},
        {"an empty group", P::andPredicate({}), nullptr},
        {"a blank text beside a good condition",
         P::andPredicate({good, P::comparison("city", P::Contains, QStringLiteral("  \t"))}),
         "no columnStringValue", true},
        {"an empty text in an any group",
         P::orPredicate({good, P::comparison("city", P::Contains, QString(""))}), "no columnStringValue",
         true},
        {"a field the table does not know",
         P::andPredicate({good, P::comparison("name_last) OR (TRUE", P::EqualTo, QStringLiteral("x"))}),
         "no field for the keyPath", true},
        {"a nested group", P::andPredicate({good, P::orPredicate({good, good})}),
         "subpredicate is not NSComparisonPredicate class", true},
        {"a negated group", P::notPredicate(good), "a NOT group cannot be compiled"},
        {"a text operator on a date", P::comparison("dateOfBirth", P::BeginsWith, QStringLiteral("2000")),
         "unsupported NSPredicateOperatorType 8"},
        {"a text for a date", P::comparison("dateOfBirth", P::EqualTo, QStringLiteral("2000-02-29")),
         "no columnStringValue"},
        {"a text for a menu row", P::comparison("referrer", P::EqualTo, QStringLiteral("6001 OR TRUE")),
         "no columnStringValue"},
        {"no value", P::comparison("nameLast", P::BeginsWith, QVariant()), "no columnValue"},
        {"a variable for a value",
         P::comparison(P::Expression::keyPath("nameLast"), P::BeginsWith, P::Expression::variable("VALUE")),
         "right expression is not NSConstantValueExpressionType"},
        {"a key path on the right",
         P::comparison(P::Expression::keyPath("nameLast"), P::EqualTo, P::Expression::keyPath("nameFirst")),
         "right expression is not NSConstantValueExpressionType"},
        {"a constant on the left",
         P::comparison(P::Expression::constant(QStringLiteral("x")), P::EqualTo, P::Expression::constant(1)),
         "leftExpression is not NSKeyPathExpressionType"},
    };
    // Must not be empty: the comparisons below would otherwise also pass for queries that find
    // nobody.
    const QString goodRows = compiledRowIDs(good, m_queries);
    ASSERT_FALSE(goodRows.isEmpty());
    for (const auto &c : cases) {
        QStringList errors;
        // Compiled here for the reasons, and a second time inside compiledRowIDs() when there is
        // something to run.
        const bool compiled = PersonPredicateCompiler::compile(c.predicate, m_queries, &errors) != nullptr;
        EXPECT_EQ(compiled, c.keepsGood) << c.name;
        // In the any group this matters most: an empty text that counted as contained in every
        // city would unite the good condition with all persons.
        if (c.keepsGood) {
            EXPECT_EQ(compiledRowIDs(c.predicate, m_queries), goodRows) << c.name;
        }
        if (c.logged) {
            // Stops the test when the number is wrong, because first() must not be called on an
            // empty list. Exactly one reason is expected, even for the nested group with two
            // conditions inside.
            ASSERT_EQ(errors.size(), 1) << c.name;
            EXPECT_TRUE(errors.first().startsWith(QStringLiteral("PersonPredicateEditor Error!: ")));
            EXPECT_TRUE(errors.first().contains(QLatin1String(c.logged)))
                << c.name << errors.first().toStdString();
        } else {
            EXPECT_TRUE(errors.isEmpty()) << c.name;
        }
    }
    EXPECT_FALSE(PersonPredicateCompiler::compile(good, nullptr)) << "no data layer";
}

TEST_F(CustomPatientQueryTest, ValuesTravelAsTypedParametersAndTheStatementKeepsItsStaffMark)
{
    // One condition for each kind of value. The text carries a quote and a comment sign that would
    // change the statement if it were pasted in.
    const P predicate = P::orPredicate({P::comparison("nameLast", P::Contains, QStringLiteral("x'); --")),
                                        P::comparison("dateOfBirth", P::LessThan, QDate(2000, 3, 1)),
                                        P::comparison("referrer", P::EqualTo, qint64(6001))});
    const std::shared_ptr<QDQuery> query = PersonPredicateCompiler::compile(predicate, m_queries);
    ASSERT_TRUE(query);
    // The statement with its placeholders must hold neither the text nor the year of the date;
    // both travel beside it.
    EXPECT_FALSE(query->sqlWithTokens().contains(QStringLiteral("x'")));
    EXPECT_FALSE(query->sqlWithTokens().contains(QStringLiteral("2000")));
    const QList<QDSession_ParamObjectValue> parameters = query->paramObjectValues();
    // One parameter for each condition, in the order of the conditions, so the types below can be
    // checked by position.
    ASSERT_EQ(parameters.size(), 3);
    EXPECT_EQ(parameters[0].typeOid(), TypeOid::Text);
    EXPECT_EQ(parameters[1].typeOid(), TypeOid::Date);
    EXPECT_EQ(parameters[2].typeOid(), TypeOid::Int8);
    EXPECT_FALSE(query->pending());

    // A staff member found by a custom query carries the staff mark, the
    // others do not.
    ASSERT_TRUE(database().exec("INSERT INTO staff (row_id) VALUES (1013) ON CONFLICT DO NOTHING"));
    // Folded to upper case, "s" is the start of Smith and of no other stored name, so the one row
    // must be person 1013, who was just made staff.
    const std::shared_ptr<QDQuery> staff = PersonPredicateCompiler::compile(
        P::comparison("nameLast", P::BeginsWith, QStringLiteral("s")), m_queries);
    QDError error;
    const std::optional<QDResultList> rows = staff->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(rows) << error.description().toStdString();
    // Checked before first() is called on the list below.
    ASSERT_EQ(rows->size(), 1);
    const auto *row =
        dynamic_cast<const CorvanSearchViewDataWithFalseWhereClauseResult *>(rows->first().get());
    ASSERT_TRUE(row);
    // Compared as an optional, so a missing mark is told apart from false. The patient below must
    // carry an explicit false.
    EXPECT_EQ(row->isStaff, std::optional<bool>(true));
    const std::shared_ptr<QDQuery> patient = PersonPredicateCompiler::compile(
        P::comparison("nameLast", P::BeginsWith, QStringLiteral("ax")), m_queries);
    const std::optional<QDResultList> patientRows = patient->executeWithDefaultSessionUsingError(&error);
    ASSERT_TRUE(patientRows && patientRows->size() == 1);
    // The search for "ax" finds axb alone, person 1005, who has no staff row. The cast to a
    // reference throws std::bad_cast if the row is of another type, so no null check is needed.
    EXPECT_EQ(
        dynamic_cast<const CorvanSearchViewDataWithFalseWhereClauseResult &>(*patientRows->first()).isStaff,
        std::optional<bool>(false));
    // The stored rows are shared by the whole suite, so the staff row is taken away again.
    ASSERT_TRUE(database().exec("DELETE FROM staff WHERE row_id = 1013"));
}

// The live list runs again when a table that a condition reads changes on
// another workstation, not only the person search's own tables.
TEST_F(CustomPatientQueryTest, TheLiveQueryFollowsTheTablesItsConditionsRead)
{
    OtherWorkstation other(database());
    ASSERT_TRUE(other.isConnected()) << other.errorMessage().toStdString();
    // The live query uses the published data layer, not the one that SetUp() connected.
    ASSERT_TRUE(source().connectAndPublish());
    CorvanQueries *queries = source().queriesInstance();
    // Each case changes one row that belongs to person 1013, in a different table, and then
    // restores the stored text Smith. For diagnosisName that is row 4013 of diagnosis, which the
    // person reaches through an event and its note.
    const struct
    {
        const char *keyPath;
        const char *change;
        const char *undo;
    } cases[] = {
        {"city", "UPDATE person_address SET city = 'Quimper' WHERE person_id = 1013",
         "UPDATE person_address SET city = 'Smith' WHERE person_id = 1013"},
        {"diagnosisName", "UPDATE diagnosis SET name = 'Quimper' WHERE row_id = 4013",
         "UPDATE diagnosis SET name = 'Smith' WHERE row_id = 4013"},
        {"productName", "UPDATE product SET name = 'Quimper' WHERE row_id = 5013",
         "UPDATE product SET name = 'Smith' WHERE row_id = 5013"},
        {"transcription", "UPDATE metablob SET transcription = 'Quimper' WHERE row_id = 3013",
         "UPDATE metablob SET transcription = 'Smith' WHERE row_id = 3013"},
        {"mediaFileName", "UPDATE blob SET file_name = 'Quimper' WHERE row_id = 2013",
         "UPDATE blob SET file_name = 'Smith' WHERE row_id = 2013"},
    };
    for (const auto &c : cases) {
        // None of the stored texts contains "quimp", so the list starts empty, gains person 1013
        // with the change and loses that row with the undo.
        const std::shared_ptr<QDQuery> query = PersonPredicateCompiler::compile(
            P::comparison(c.keyPath, P::Contains, QStringLiteral("quimp")), queries);
        ASSERT_TRUE(query) << c.keyPath;
        QDTypedQuery<CorvanSearchViewDataWithFalseWhereClauseResult> live(query);
        // Starts at -1, so the first wait for 0 ends only when an empty result has really been
        // delivered.
        int rowCount = -1;
        // Declared after rowCount and so destroyed before it. The callback registered with it
        // holds rowCount by reference.
        QObject context;
        live.onUpdate(&context,
                      [&rowCount](const auto &rows, const QDError &) { rowCount = int(rows.size()); });
        // Started after the callback is in place, so that the first result is not missed.
        live.start();
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(rowCount, 0, 10000);
        ASSERT_TRUE(other.exec(QString::fromLatin1(c.change)));
        // Nothing asks for the new rows here: the count can rise only if the running query notices
        // the other connection's change and runs again.
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(rowCount, 1, 10000);
        // Puts the row back for the tests that follow, and the wait for 0 shows that a row also
        // leaves the list when it no longer matches.
        ASSERT_TRUE(other.exec(QString::fromLatin1(c.undo)));
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(rowCount, 0, 10000);
    }
}

} // namespace
