/*
 * Checks how QDSession turns server cells into QVariants and parameter values back into server
 * text, and how QDTypeDescription finds its entries. The first tests compare results with literals
 * written out here. The last test instead takes copyObjectValueForData as its reference: a cell
 * that readCell accepts must give the same value by both routes. In both reading directions a
 * refusal is an ordinary result, an invalid QVariant or false, so the refused inputs matter as
 * much as the accepted ones.
 */
#include "database/OidConvenience.h"
#include "database/QDSession.h"
#include "database/QDTypeDescription.h"

#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

namespace {

// Reads a cell in text form. The length comes from strlen, so a value holding a zero byte can't be
// passed through here.
QVariant read(const char *text, quint32 typeOid)
{
    return QDSession::copyObjectValueForData(text, std::strlen(text), false, typeOid);
}

} // namespace

TEST(QDSessionConversion, readsBooleanAndNumberText)
{
    EXPECT_EQ(read("t", TypeOid::Bool), QVariant(true));
    EXPECT_EQ(read("true", TypeOid::Bool), QVariant(true));
    EXPECT_EQ(read("f", TypeOid::Bool), QVariant(false));
    // Empty text still gives a valid false, not an invalid QVariant.
    EXPECT_EQ(read("", TypeOid::Bool), QVariant(false));
    // The smallest qint64 is spelled as -max - 1 because 9223372036854775808 by itself does not
    // fit a signed 64-bit literal.
    EXPECT_EQ(read("-9223372036854775808", TypeOid::Int8), QVariant(qint64(-9223372036854775807LL - 1)));
    // QVariant compares numbers across integer types, so only the metatype shows that an int4
    // arrives as a qint32.
    EXPECT_EQ(read("42", TypeOid::Int4).metaType(), QMetaType::fromType<qint32>());
    // This is 2^32 - 1, which a signed 32-bit conversion could not hold.
    EXPECT_EQ(read("4294967295", TypeOid::Oid), QVariant(quint32(4294967295u)));
    // Neither byte can occur in UTF-8. In the next case 0xc3 opens a two-byte sequence that never
    // ends, and the whole value is refused, the good "ok " included.
    EXPECT_FALSE(read("\xff\xfe", TypeOid::Text).isValid());
    EXPECT_FALSE(read("ok \xc3", TypeOid::Varchar).isValid());
    // These three bytes are a correctly encoded U+FFFD, so finding that character in decoded text
    // is no proof of bad input.
    EXPECT_EQ(read("\xef\xbf\xbd", TypeOid::Text), QVariant(QString(QChar::ReplacementCharacter)));
    EXPECT_EQ(OidConvenience::oidValue(OidConvenience::numberWithOid(4294967295u)), 4294967295u);
    EXPECT_FALSE(read("\\x00ff", TypeOid::Bytea).isValid());
}

TEST(QDSessionConversion, writesParametersAsExactText)
{
    // The expected text doubles as the trace label. 1234567.0 must keep all seven digits, which
    // six-digit formatting would turn into 1.23457e+06. Year -44 is written as 0044 with BC, and a
    // summer time in St John's carries the half-hour offset -02:30, with its 250 ms cut to .25.
    struct Case
    {
        QVariant value;
        quint32 typeOid;
        const char *text;
    } cases[] = {
        {true, TypeOid::Bool, "t"},
        {false, TypeOid::Bool, "f"},
        {1234567.0, TypeOid::Float8, "1234567"},
        {0.1, TypeOid::Float8, "0.1"},
        {1e-7, TypeOid::Float8, "1e-07"},
        {std::nan(""), TypeOid::Float8, "NaN"},
        {-HUGE_VAL, TypeOid::Float8, "-Infinity"},
        {QVariant::fromValue(Decimal(1234567)), TypeOid::Float8, "1234567"},
        {QVariant::fromValue(Decimal::fromString(u"0.00000015").value()), TypeOid::Numeric, "0.00000015"},
        {qint64(1) << 40, TypeOid::Int8, "1099511627776"},
        {QVariant::fromValue(Timestamp::fromString(u"2019-02-28 13:45:05").value()), TypeOid::Timestamp,
         "2019-02-28 13:45:05"},
        {QVariant::fromValue(Timestamp::fromString(u"2019-02-28 13:45:05.25").value()), TypeOid::Timestamp,
         "2019-02-28 13:45:05.25"},
        {QDateTime(QDate(2019, 7, 15), QTime(9, 0, 0, 250), QTimeZone("America/St_Johns")),
         TypeOid::Timestamptz, "2019-07-15 09:00:00.25-02:30"},
        {QDate(2019, 2, 28), TypeOid::Date, "2019-02-28"},
        {QDate(-44, 3, 15), TypeOid::Date, "0044-03-15 BC"},
        {QByteArray("\x01\xab", 2), TypeOid::Bytea, "\\x01ab"},
        {QStringLiteral("it's"), TypeOid::Text, "it's"},
        {QString(""), TypeOid::Text, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> text = QDSession::stringForObjectValue(c.value, c.typeOid);
        // The text is dereferenced next, so the first case without any ends the test.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->toStdString(), c.text);
    }
    // No value gives no text at all, which callers can tell from the empty string in the last case
    // above.
    EXPECT_FALSE(QDSession::stringForObjectValue(QVariant(), TypeOid::Text).has_value());
}

TEST(QDTypeDescription, looksUpTheKnownTypes)
{
    const QList<QDTypeDescription> &table = QDTypeDescription::typeDescriptions();
    // Stops here on a wrong size, before first() and last() touch the list. Adding or removing a
    // description means changing this number.
    ASSERT_EQ(table.size(), 13);
    EXPECT_EQ(table.first().type(), "bool");
    EXPECT_EQ(table.last().type(), "bracketedDate");

    // Lookup by type is case-sensitive, and an unknown name gives a null pointer.
    EXPECT_EQ(QDTypeDescription::typeDescriptionForType("Int4"), nullptr);
    EXPECT_EQ(QDTypeDescription::typeDescriptionForType(""), nullptr);
    const QDTypeDescription *int4 = QDTypeDescription::typeDescriptionForType("int4");
    ASSERT_NE(int4, nullptr);
    EXPECT_EQ(int4->oid(), TypeOid::Int4);
    EXPECT_EQ(int4->name(), "Integer");
    EXPECT_EQ(int4->objectTypeHint(), "integer");

    // The name found need not be specific to the OID: Timestamptz leads to "timestamp".
    struct Case
    {
        quint32 oid;
        const char *type;
    } cases[] = {{TypeOid::Timestamptz, "timestamp"},
                 {TypeOid::Oid, "oid"},
                 {TypeOid::Int8, "int8"},
                 {TypeOid::Text, "text"},
                 {TypeOid::Numeric, "numeric"}};
    for (const Case &c : cases) {
        const QDTypeDescription *entry = QDTypeDescription::typeDescriptionForOid(c.oid);
        ASSERT_NE(entry, nullptr) << c.oid;
        EXPECT_EQ(entry->type().toStdString(), c.type);
    }
    // Having a TypeOid constant does not imply a description: Bytea is as unknown to the table as
    // 0.
    EXPECT_EQ(QDTypeDescription::typeDescriptionForOid(0), nullptr);
    EXPECT_EQ(QDTypeDescription::typeDescriptionForOid(TypeOid::Bytea), nullptr);
    // A separately built description equals the table's entry, so equality goes by content and not
    // by address.
    const QDTypeDescription made =
        QDTypeDescription::typeDescriptionWithType("int4", "Integer", TypeOid::Int4, "qint32", "integer");
    EXPECT_EQ(made, *int4);
}

namespace {

// Names the member type that should accept a cell; None means that all seven refuse it.
enum class Kind { None, Int32, Int64, Bool, Text, Decimal, Date, Timestamp };

// Reads the cell into a member of kind T: whether the direct reader took it
// must match, and what it read must be the value copyObjectValueForData
// gives for the same cell.
template<class T> void expectDirectRead(const QDSessionResultProtocol::Cell &cell, bool taken)
{
    std::optional<T> value;
    // A failed ASSERT leaves only this helper, so the caller still tries the remaining member
    // types.
    ASSERT_EQ(QDSession::readCell(cell, value), taken) << cell.data << " as type " << cell.typeOid;
    if (!taken)
        return;
    const QVariant converted =
        QDSession::copyObjectValueForData(cell.data, cell.length, cell.binary, cell.typeOid);
    ASSERT_TRUE(value.has_value()) << cell.data;
    EXPECT_EQ(QVariant::fromValue(*value), converted) << cell.data;
    // Decimals of different scale can be equal, as 12.5 and 12.50 are, so the text is compared
    // too. The branch must be constexpr because types such as qint32 have no toString().
    if constexpr (std::is_same_v<T, Decimal>) {
        EXPECT_EQ(value->toString(), converted.value<Decimal>().toString()) << "scale of " << cell.data;
    }
}

} // namespace

TEST(QDSessionConversion, readsTextCellsStraightIntoMembersOfTheirOwnKind)
{
    // The column type alone does not decide: Int4 "x4", Numeric "NaN" and Date "infinity" are
    // refused although other cells of those types are taken.
    struct Case
    {
        quint32 typeOid;
        const char *text;
        Kind kind; // the one member kind that reads it directly, if any
        bool binary = false;
    } cases[] = {
        {TypeOid::Int4, "42", Kind::Int32},
        {TypeOid::Int2, "-7", Kind::Int32},
        {TypeOid::Int4, "x4", Kind::None},
        {TypeOid::Int8, "-9223372036854775808", Kind::Int64},
        {TypeOid::Bool, "t", Kind::Bool},
        {TypeOid::Bool, "f", Kind::Bool},
        {TypeOid::Text, "Zo\xc3\xab \xf0\x9f\xa6\xb7", Kind::Text},
        {TypeOid::Varchar, "", Kind::Text},
        {TypeOid::Name, "postgres", Kind::Text},
        {TypeOid::Char, "a", Kind::Text},
        // Bad bytes, and a genuine replacement character, are left to the
        // strict decoding of the general path.
        {TypeOid::Text, "ok \xc3", Kind::None},
        {TypeOid::Text, "\xef\xbf\xbd", Kind::None},
        {TypeOid::Numeric, "-12.50", Kind::Decimal},
        {TypeOid::Numeric, "0.00000015", Kind::Decimal},
        {TypeOid::Numeric, "NaN", Kind::None},
        {TypeOid::Float8, "1.5e-07", Kind::Decimal},
        {TypeOid::Float8, "Infinity", Kind::None},
        {TypeOid::Date, "2024-02-29", Kind::Date},
        {TypeOid::Date, "infinity", Kind::None},
        {TypeOid::Timestamp, "2019-02-28 13:45:05.123456", Kind::Timestamp},
        {TypeOid::Timestamptz, "2019-02-28 13:45:05+01", Kind::None},
        {TypeOid::Oid, "42", Kind::None},
        {TypeOid::Bytea, "\\x00ff", Kind::None},
        {TypeOid::Int4, "\x00\x00\x00\x2a", Kind::None, true},
    };
    for (const Case &c : cases) {
        // strlen would give 0 for the binary cell, whose first byte is zero, so its four bytes are
        // counted by hand.
        const QDSessionResultProtocol::Cell cell {c.text, c.binary ? 4 : std::strlen(c.text), c.typeOid,
                                                  c.binary};
        // Every cell is offered to all seven member types. An Int4 "42" must be taken as qint32
        // and refused as qint64, even though the number would fit.
        expectDirectRead<qint32>(cell, c.kind == Kind::Int32);
        expectDirectRead<qint64>(cell, c.kind == Kind::Int64);
        expectDirectRead<bool>(cell, c.kind == Kind::Bool);
        expectDirectRead<QString>(cell, c.kind == Kind::Text);
        expectDirectRead<Decimal>(cell, c.kind == Kind::Decimal);
        expectDirectRead<QDate>(cell, c.kind == Kind::Date);
        expectDirectRead<Timestamp>(cell, c.kind == Kind::Timestamp);
    }
}
