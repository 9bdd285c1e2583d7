/*
 * Checks that values keep their exact content and type on the way to the PostgreSQL server and
 * back, as parameters, as cells in text and binary form, and as the guard of an update. Tables of
 * cases are run through one loop each, with a scoped trace that names the case that failed.
 * Expected decimals and timestamps are built from text, so no rounding on the test's side can hide
 * a loss. The cases with a time zone count on local time being one hour ahead of UTC in winter and
 * two in summer. The remaining tests cover strings shared between equal cells and digests of whole
 * results.
 */
#include "SessionTestSupport.h"

#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"

#include <QTimeZone>

#include <libpq-fe.h>

#include <limits>

using namespace CorvanTest;

namespace {

// Builds the number from its digits and not through a double, which holds about 17 significant
// digits and would spoil the 38-digit cases.
Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// Reads a wall-clock time without any zone. That is what allows a time such as 02:30 in a
// daylight-saving gap, which a zoned type would have to shift.
Timestamp ts(const char *text)
{
    return Timestamp::fromString(QString::fromLatin1(text)).value();
}

} // namespace

// Like its sibling suite, this fixture only supplies a name; the session comes from SessionTest.
class QDSessionValuesTest : public SessionTest
{
};

// Every value must come back from the server exactly as sent, or a guarded
// update that sends the read values back would match nothing.
TEST_F(QDSessionValuesTest, valuesSurviveInsertAndAGuardedUpdateThatMatchesTheRowAsRead)
{
    // One column for each type under test. A case fills kind and its own column; row_id is
    // numbered by the server and the others stay NULL, so each guard below also has to deal with
    // NULL columns.
    ASSERT_TRUE(session->runSQL("CREATE TABLE sample (row_id serial PRIMARY KEY, kind text, flag bool, "
                                "small int4, big int8, label text, short_name name, ratio float8, "
                                "amount numeric, day date, moment timestamp, note text)"));
    struct Case
    {
        // kind is stored in the row and also names the case when a check fails; column says which
        // one of the table's columns gets the value.
        const char *kind, *column;
        quint32 typeOid;
        // The two differ where the way through the server changes the type or the spelling: an int
        // -7 sent to an int8 column returns as qint64, a double 0.1 returns as a Decimal, and
        // 1.5e-07 must equal 0.00000015.
        QVariant sent, read;
    } cases[] = {
        {"true", "flag", TypeOid::Bool, true, true},
        {"false", "flag", TypeOid::Bool, false, false},
        {"int4 min", "small", TypeOid::Int4, std::numeric_limits<qint32>::min(),
         std::numeric_limits<qint32>::min()},
        {"int8 max", "big", TypeOid::Int8, std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max()},
        {"int8 from int", "big", TypeOid::Int8, -7, qint64(-7)},
        {"text outside the BMP", "label", TypeOid::Text,
         QString::fromUtf8("\U0001F9B7 molar \U0001D11E, \u00e9"),
         QString::fromUtf8("\U0001F9B7 molar \U0001D11E, \u00e9")},
        {"quotes and backslashes", "label", TypeOid::Text, QStringLiteral("it's \\N \"x\""),
         QStringLiteral("it's \\N \"x\"")},
        {"leading byte-order mark", "label", TypeOid::Text, QString::fromUtf8("\uFEFFmark"),
         QString::fromUtf8("\uFEFFmark")},
        {"replacement character", "label", TypeOid::Text, QString::fromUtf8("\uFFFD stays"),
         QString::fromUtf8("\uFFFD stays")},
        {"empty text", "label", TypeOid::Text, QString(""), QString("")},
        {"name", "short_name", TypeOid::Name, QStringLiteral("corvan"), QStringLiteral("corvan")},
        {"float8 with exponent", "ratio", TypeOid::Float8, QVariant::fromValue(dec("1.5e-07")),
         QVariant::fromValue(dec("0.00000015"))},
        {"float8 large", "ratio", TypeOid::Float8, QVariant::fromValue(dec("1e+300")),
         QVariant::fromValue(dec("1e300"))},
        {"float8 smallest", "ratio", TypeOid::Float8, QVariant::fromValue(dec("5e-324")),
         QVariant::fromValue(dec("5e-324"))},
        {"double 1234567", "ratio", TypeOid::Float8, 1234567.0, QVariant::fromValue(dec("1234567"))},
        {"double 0.1", "ratio", TypeOid::Float8, 0.1, QVariant::fromValue(dec("0.1"))},
        {"double subnormal", "ratio", TypeOid::Float8, -2.2250738585072014e-308,
         QVariant::fromValue(dec("-2.2250738585072014e-308"))},
        {"numeric 38 digits", "amount", TypeOid::Numeric,
         QVariant::fromValue(dec("12345678901234567890123456789012345678")),
         QVariant::fromValue(dec("12345678901234567890123456789012345678"))},
        {"numeric trailing zeros", "amount", TypeOid::Numeric,
         QVariant::fromValue(dec("-1234567890123456789012345678.9012345000")),
         QVariant::fromValue(dec("-1234567890123456789012345678.9012345000"))},
        {"numeric tiny", "amount", TypeOid::Numeric,
         QVariant::fromValue(dec("0.00000000000000000000000000000000000001")),
         QVariant::fromValue(dec("1e-38"))},
        {"numeric from int", "amount", TypeOid::Numeric, 1234567, QVariant::fromValue(dec("1234567"))},
        {"date", "day", TypeOid::Date, QDate(2019, 2, 28), QDate(2019, 2, 28)},
        {"leap day", "day", TypeOid::Date, QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"microseconds", "moment", TypeOid::Timestamp, QVariant::fromValue(ts("2024-02-29 23:59:59.999999")),
         QVariant::fromValue(ts("2024-02-29 23:59:59.999999"))},
        {"whole seconds", "moment", TypeOid::Timestamp, QVariant::fromValue(ts("2019-02-28 13:45:05")),
         QVariant::fromValue(ts("2019-02-28 13:45:05"))},
        // 26 March 2023, 02:30 does not exist on a Berlin wall clock.
        {"daylight-saving gap", "moment", TypeOid::Timestamp,
         QVariant::fromValue(ts("2023-03-26 02:30:00.5")), QVariant::fromValue(ts("2023-03-26 02:30:00.5"))},
        {"year one", "moment", TypeOid::Timestamp, QVariant::fromValue(ts("0001-01-01 00:00:00")),
         QVariant::fromValue(ts("0001-01-01 00:00:00"))},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QDSessionColumnValues row {{"kind", QDSession_ParamObjectValue(QString(c.kind), TypeOid::Text)},
                                   {c.column, QDSession_ParamObjectValue(c.sent, c.typeOid)}};
        // The insert answers with the stored row, so the values checked next are the server's copy
        // and not the ones handed in.
        QDSession_Result inserted = session->insertRowWithTableName("sample", row);
        ASSERT_EQ(inserted.resultStatus(), PGRES_TUPLES_OK) << inserted.errorMessage().toStdString();
        const int field = inserted.copyFieldNames().indexOf(QString::fromLatin1(c.column));
        // If the column were missing, indexOf would give -1, which as quint64 lies far out of
        // range. The cell would then read as invalid and the check below would fail, instead of
        // looking at another column.
        const QVariant read = inserted.copyObjectValueForRow(0, quint64(field));
        EXPECT_EQ(read, c.read);
        // QVariant compares numbers across types, so an int -7 equals a qint64 -7. The type has to
        // be compared on its own to notice a wrong one.
        EXPECT_EQ(read.metaType(), c.read.metaType()) << read.metaType().name();
        if (read.metaType() == QMetaType::fromType<Decimal>()) {
            // Comparing the text fixes the scale as well: the number ending in .9012345000 must
            // keep its last three zeros.
            EXPECT_EQ(read.value<Decimal>().toString(), c.read.value<Decimal>().toString());
        }

        // Send every column back as read: the update must find the row.
        QDSessionColumnValues asRead, edited;
        const QStringList names = inserted.copyFieldNames();
        for (int i = 0; i < names.size(); ++i) {
            const QVariant value = inserted.copyObjectValueForRow(0, quint64(i));
            // The type comes from the result's column, so each value goes back as the type it was
            // read from. NULL cells are sent too: in SQL a plain = NULL is not true for any row,
            // so the guard has to match them in another way.
            asRead.insert(names[i], QDSession_ParamObjectValue(value, inserted.columnTypeOid(i)));
        }
        edited = asRead;
        // note was read as NULL and is the one column that changes. The rest of edited equals
        // asRead, so any value altered on the way would show in the guard.
        edited["note"] = QDSession_ParamObjectValue(QStringLiteral("checked"), TypeOid::Text);
        // The first row is what the server must still hold, the second what it should hold
        // afterwards.
        std::optional<QDSession_Result> updated = session->updateRowWithTableName("sample", asRead, edited);
        ASSERT_TRUE(updated.has_value());
        EXPECT_EQ(updated->resultStatus(), PGRES_TUPLES_OK) << updated->errorMessage().toStdString();
        // This is the check that matters. An update whose guard matches nothing is still a success
        // to the server, with 0 rows; 1 means that each value compared equal to the stored one.
        EXPECT_EQ(updated->rowCount(), 1);
    }
}

TEST_F(QDSessionValuesTest, infinityNanAndUnreadableValuesReadAsNullWithALogLine)
{
    struct Case
    {
        // logged is a part of the expected line, not the whole of it. The cases are values that
        // the reader has no counterpart for: ignoring the BC, for example, would turn 44 BC into
        // the year 44.
        const char *sql, *logged;
    } cases[] = {
        {"SELECT 'infinity'::timestamp", "Error: sscanf() failed for TIMESTAMP"},
        {"SELECT '-infinity'::timestamp", "Error: sscanf() failed for TIMESTAMP"},
        {"SELECT '2019-02-28 13:45:07 BC'::timestamp", "Error: sscanf() failed for TIMESTAMP"},
        {"SELECT 'infinity'::date", "Error: sscanf() failed for DATE"},
        {"SELECT '0044-03-15 BC'::date", "Error: sscanf() failed for DATE"},
        {"SELECT 'NaN'::numeric", "NaN"},
        {"SELECT 'Infinity'::float8", "Infinity"},
        {"SELECT '-Infinity'::float8", "-Infinity"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        // Declared outside the capture, so that it can be checked after stderr has been restored.
        QVariant value;
        const std::string log =
            capturedStderr([&] { value = session->objectValueFromExecutingSimpleQuerySQL(c.sql); });
        EXPECT_FALSE(value.isValid());
        // The value alone looks like an ordinary SQL NULL. The log line is the only sign that the
        // server did send something, so it must not get lost.
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

TEST_F(QDSessionValuesTest, serverTextOfEveryTypeReadsAsTheExpectedValue)
{
    struct Case
    {
        const char *sql;
        // Carries the type as well as the value: an int2 is expected as qint32, and the largest
        // oid as quint32 because 4294967295 does not fit a signed 32-bit number. An int4 array is
        // expected as the server's own text.
        QVariant expected;
    } cases[] = {
        {"SELECT true", true},
        {"SELECT false", false},
        {"SELECT 32767::int2", qint32(32767)},
        {"SELECT 4294967295::oid", quint32(4294967295u)},
        {"SELECT 'x'::char", QStringLiteral("x")},
        {"SELECT 'abc'::varchar", QStringLiteral("abc")},
        {"SELECT 1.25::float4", QVariant::fromValue(dec("1.25"))},
        {"SELECT '2019-02-28 13:45:07.25'::timestamp", QVariant::fromValue(ts("2019-02-28 13:45:07.25"))},
        // A timestamptz arrives in the session's zone, the workstation's own:
        // the same wall clock as the local time.
        {"SELECT '2019-07-01 12:00:00+00'::timestamptz", QVariant::fromValue(ts("2019-07-01 14:00:00"))},
        {"SELECT '2019-01-01 12:00:00.5+00'::timestamptz", QVariant::fromValue(ts("2019-01-01 13:00:00.5"))},
        {"SELECT '{1,2}'::int4[]", QStringLiteral("{1,2}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QVariant value = session->objectValueFromExecutingSimpleQuerySQL(c.sql);
        EXPECT_EQ(value, c.expected);
        // Compared apart from the value, since equal numbers of different types would pass the
        // line above.
        EXPECT_EQ(value.metaType(), c.expected.metaType()) << value.metaType().name();
    }
    // The same instants and values in binary form.
    QDSession_Result binary = session->executeQuerySQL(
        "SELECT '2019-07-01 12:00:00.000001+00'::timestamptz, '2019-02-28 13:45:07.25'::timestamp, "
        "'2019-02-28'::date, 2.5::float8, -12345678.00012340::numeric, 0.0001::numeric, 'infinity'::date",
        {}, true);
    EXPECT_EQ(binary.copyObjectValueForRow(0, 0), QVariant::fromValue(ts("2019-07-01 14:00:00.000001")));
    EXPECT_EQ(binary.copyObjectValueForRow(0, 1), QVariant::fromValue(ts("2019-02-28 13:45:07.25")));
    EXPECT_EQ(binary.copyObjectValueForRow(0, 2), QVariant(QDate(2019, 2, 28)));
    EXPECT_EQ(binary.copyObjectValueForRow(0, 3).value<Decimal>().toString(), "2.5");
    EXPECT_EQ(binary.copyObjectValueForRow(0, 4).value<Decimal>().toString(), "-12345678.00012340");
    // Binary numerics come as groups of four decimal digits with a separate scale. 0.0001 is the
    // single group 1 right after the point, so its zeros must be put back. The case above likewise
    // has to show all eight decimals, including the last zero.
    EXPECT_EQ(binary.copyObjectValueForRow(0, 5).value<Decimal>().toString(), "0.0001");
    // The capture keeps whatever this read logs out of the test's output; only the invalid value
    // is checked.
    capturedStderr([&] { EXPECT_FALSE(binary.copyObjectValueForRow(0, 6).isValid()); });
}

// A column's text cells read in order share one string while their bytes
// repeat, with the same values as reading each cell on its own; NULL, other
// types and text the strict reader refuses are not read this way at all.
TEST_F(QDSessionValuesTest, repeatedTextsOfAColumnShareOneStringWithTheSameValues)
{
    // Row by row, tax has a run of three, a run of two and a longer text with the same start. name
    // has an equal text before and after a different one. other has NULL, empty text and a
    // replacement character, each twice.
    QDSession_Result result = session->executeQuerySQL(
        "SELECT * FROM (VALUES (1, 'Tax1'::text, 'Ann'::varchar, NULL::text), (2, 'Tax1', 'Ann', ''),"
        " (3, 'Tax1', 'Bo', ''), (4, 'Tax2', 'Ann', NULL), (5, 'Tax2', 'Ann', U&'\\FFFD'),"
        " (6, 'Tax1x', 'Ann', U&'\\FFFD')) v(n, tax, name, other) ORDER BY n");
    ASSERT_EQ(result.rowCount(), 6) << result.errorMessage().toStdString();
    struct Read
    {
        // Whether the text reader accepted the cell; text is looked at only when it did.
        bool read;
        QString text;
    };
    std::vector<std::vector<Read>> cells(4);
    // Each column is read from top to bottom, since sharing depends on the cell read just before
    // it in that column.
    for (int column = 0; column < 4; ++column) {
        // The result has six rows; the seventh step reads one past the end and must be refused.
        for (int row = 0; row < 7; ++row) {
            QString text;
            const bool read = result.textForRow(quint64(row), quint64(column), &text);
            // Copying a QString shares its data, so the stored copy still points at the same
            // buffer. Keeping all copies also means that no buffer is freed and its address used
            // again for a later string.
            cells[size_t(column)].push_back({read, text});
            // Each string read is the value the converting path gives.
            if (read) {
                // This read falls between two text reads of the same column, and the sharing
                // checked below has to survive it.
                EXPECT_EQ(QVariant(text), result.copyObjectValueForRow(quint64(row), quint64(column)))
                    << row << "," << column;
            }
        }
    }
    // Compares addresses, not contents: equal texts in two buffers count as not shared.
    // constData() is used because it does not detach the string.
    const auto shared = [](const Read &a, const Read &b) { return a.text.constData() == b.text.constData(); };
    const std::vector<Read> &numbers = cells[0], &taxes = cells[1], &names = cells[2], &others = cells[3];
    for (const Read &cell : numbers)
        EXPECT_FALSE(cell.read); // an int4 column is not text
    for (int row = 0; row < 6; ++row)
        EXPECT_TRUE(taxes[size_t(row)].read && names[size_t(row)].read) << row;
    EXPECT_FALSE(taxes[6].read); // no seventh row

    // Three equal cells in a row use one buffer. Sharing ends when the text changes to Tax2 and
    // starts again with the next Tax2.
    EXPECT_TRUE(shared(taxes[0], taxes[1]) && shared(taxes[1], taxes[2]));
    EXPECT_FALSE(shared(taxes[2], taxes[3]));
    EXPECT_EQ(taxes[3].text, QStringLiteral("Tax2"));
    EXPECT_TRUE(shared(taxes[3], taxes[4]));
    EXPECT_EQ(taxes[5].text, QStringLiteral("Tax1x")); // a longer text with the same start
    // Only the same column's previous cell counts.
    EXPECT_TRUE(shared(names[0], names[1]));
    EXPECT_EQ(names[2].text, QStringLiteral("Bo"));
    // Both are Ann, but Bo stands between them, so the later one gets a buffer of its own. There
    // is no search through earlier cells.
    EXPECT_FALSE(shared(names[1], names[3]));
    EXPECT_EQ(names[3].text, QStringLiteral("Ann"));

    // NULL is not the empty text; a replacement character is left to the
    // converting path every time, not only the first.
    EXPECT_FALSE(others[0].read);
    EXPECT_TRUE(others[1].read && others[1].text.isEmpty());
    EXPECT_TRUE(others[2].read && others[2].text.isEmpty());
    EXPECT_FALSE(others[3].read);
    // Rows 4 and 5 hold the same bytes. If a refused cell were remembered as the previous one, row
    // 5 would pass as a repeat and skip the strict check.
    EXPECT_FALSE(others[4].read);
    EXPECT_FALSE(others[5].read);

    // A moved result keeps reading the same strings.
    QDSession_Result moved = std::move(result);
    QString again;
    // Row 4 of the tax column was read before the move, so the new owner has to answer with the
    // same text.
    ASSERT_TRUE(moved.textForRow(4, 1, &again));
    EXPECT_EQ(again, QStringLiteral("Tax2"));
    moved.clearPgResult();
    // After clearing, no remembered string may answer for a cell that is gone.
    EXPECT_FALSE(moved.textForRow(4, 1, &again));
}

TEST_F(QDSessionValuesTest, parametersTravelAsExactText)
{
    struct Case
    {
        // A QDateTime brings its own zone: 09:00 in New York in July is 13:00 UTC. Sent as a plain
        // timestamp, 09:00:01.5 UTC becomes the local wall clock, 11:00:01.5.
        QVariant value;
        quint32 typeOid;
        // The statement casts to text on the server, so the comparison uses the server's own view
        // of the parameter and does not depend on how the session reads each type. A double 0.1
        // must arrive as 0.1, not with the digits of its binary approximation, and
        // -9007199254740993 is an integer that a double cannot hold.
        const char *sql, *serverText;
    } cases[] = {
        {1234567.0, TypeOid::Float8, "SELECT $1::float8::text", "1234567"},
        {0.1, TypeOid::Numeric, "SELECT $1::numeric::text", "0.1"},
        {QVariant::fromValue(dec("1234567.000")), TypeOid::Numeric, "SELECT $1::numeric::text",
         "1234567.000"},
        {QVariant::fromValue(ts("2019-02-28 13:45:05")), TypeOid::Timestamp, "SELECT $1::timestamp::text",
         "2019-02-28 13:45:05"},
        {QVariant::fromValue(ts("2019-02-28 13:45:05.25")), TypeOid::Timestamp, "SELECT $1::timestamp::text",
         "2019-02-28 13:45:05.25"},
        // A wall-clock time in winter and in summer: the offset is the one in
        // force at that time, not at the time of sending.
        {QVariant::fromValue(ts("2019-01-15 09:00:00")), TypeOid::Timestamptz,
         "SELECT ($1::timestamptz AT TIME ZONE 'UTC')::text", "2019-01-15 08:00:00"},
        {QVariant::fromValue(ts("2019-07-15 09:00:00")), TypeOid::Timestamptz,
         "SELECT ($1::timestamptz AT TIME ZONE 'UTC')::text", "2019-07-15 07:00:00"},
        {QDateTime(QDate(2019, 7, 15), QTime(9, 0), QTimeZone("America/New_York")), TypeOid::Timestamptz,
         "SELECT ($1::timestamptz AT TIME ZONE 'UTC')::text", "2019-07-15 13:00:00"},
        {QDateTime(QDate(2019, 7, 15), QTime(9, 0, 1, 500), Qt::UTC), TypeOid::Timestamp,
         "SELECT $1::timestamp::text", "2019-07-15 11:00:01.5"},
        {QDate(2019, 2, 28), TypeOid::Date, "SELECT $1::date::text", "2019-02-28"},
        {true, TypeOid::Bool, "SELECT $1::bool::text", "true"},
        {qint64(-9007199254740993LL), TypeOid::Int8, "SELECT $1::int8::text", "-9007199254740993"},
        {quint32(4000000000u), TypeOid::Oid, "SELECT $1::oid::text", "4000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QDSession_Result result =
            session->executeQuerySQL(c.sql, {QDSession_ParamObjectValue(c.value, c.typeOid)});
        ASSERT_EQ(result.resultStatus(), PGRES_TUPLES_OK) << result.errorMessage().toStdString();
        // The cell is text in each case, so this compares characters: 1234567.000 has to keep its
        // three zeros, and 1234567.0 sent as a float8 shows none.
        EXPECT_EQ(result.copyObjectValueForRow(0, 0).toString(), QString::fromLatin1(c.serverText));
    }
    // An int4 parameter out of range is refused by the server, not cut.
    QDSession_Result tooLarge = session->executeQuerySQL(
        "SELECT $1::int4", {QDSession_ParamObjectValue(qint64(1) << 40, TypeOid::Int4)});
    // 1 << 40 has only zeros in its lower 32 bits. Cut to an int4 it would be a valid 0 and the
    // statement would succeed with a wrong value.
    EXPECT_EQ(tooLarge.resultStatus(), PGRES_FATAL_ERROR);
}

TEST_F(QDSessionValuesTest, digestsTellApartResultsThatDifferAnywhere)
{
    const auto digest = [&](const char *sql) {
        QDSession_Result result = session->executeQuerySQL(sql);
        // Without this check two failed statements could be compared with each other, and the
        // digests would say nothing about rows.
        EXPECT_TRUE(result.succeeded()) << sql;
        return result.copySHA512HexString();
    };
    const QString empty = digest("SELECT 1::int4 WHERE false");
    // SHA-512 gives 64 bytes, hence 128 hex digits, and the next check asks for lower case. A
    // result without rows has a digest too.
    EXPECT_EQ(empty.size(), 128);
    EXPECT_EQ(empty, empty.toLower());
    EXPECT_EQ(digest("SELECT 1::int4 WHERE false"), empty);
    // Two separate runs give the same digest, so it depends on the content and not on the result
    // object.
    EXPECT_EQ(digest("SELECT 1, 23"), digest("SELECT 1, 23"));

    // Each pair would look alike to a digest that left something out. 1, 23 and 12, 3 both join to
    // 123 without cell borders; NULL needs a mark that no text can imitate; 1 as int4 and as text
    // has the same characters; and with no rows at all only the columns differ. The last pairs
    // cover the order of rows and the border between them.
    const char *differing[][2] = {
        {"SELECT 1, 23", "SELECT 12, 3"},
        {"SELECT 'ab', 'c'", "SELECT 'a', 'bc'"},
        {"SELECT NULL::text", "SELECT '\\N'::text"},
        {"SELECT NULL::text", "SELECT ''::text"},
        {"SELECT 1::int4", "SELECT '1'::text"},
        {"SELECT 1 WHERE false", "SELECT 1, 2 WHERE false"},
        {"SELECT 'a' UNION ALL SELECT 'b'", "SELECT 'b' UNION ALL SELECT 'a'"},
        {"SELECT 'ab' UNION ALL SELECT 'c'", "SELECT 'a' UNION ALL SELECT 'bc'"},
    };
    for (const auto &pair : differing) {
        EXPECT_NE(digest(pair[0]), digest(pair[1])) << pair[0] << " vs " << pair[1];
    }
    // A result that came from no statement still has a digest, and a fixed one, so callers can
    // compare it like any other.
    QDSession_Result none;
    EXPECT_EQ(none.copySHA512HexString(), "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47"
                                          "d0d13c5d85f2b0ff8318d2877eec2f63b931bd"
                                          "47417a81a538327af927da3e");
}
