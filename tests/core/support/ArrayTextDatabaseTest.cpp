/*
 * Checks that the array texts built by ArrayAdditions mean to a PostgreSQL server what the C++
 * values meant. The fixture opens one connection for a test, elements() lets the server cast a
 * text to an array type and hand back its elements, and the tests compare that list with the
 * expected one. The judge is therefore the server's own parser, not the spelling of the text.
 */
#include "support/ArrayAdditions.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace ArrayAdditions;

namespace {

// The array texts go to the server as one text parameter, cast in the
// statement, exactly as the query catalogue sends them.
class ArrayTextDatabaseTest : public CorvanTest::DatabaseTest
{
protected:
    void SetUp() override
    {
        CorvanTest::DatabaseTest::SetUp();
        QString error;
        m_connection = database().connect(&error);
        ASSERT_TRUE(m_connection) << error.toStdString();
        // The expected dates and timestamps are written year first, so the session must print them
        // that way whatever style the server is set to.
        PQclear(PQexec(m_connection.get(), "SET DateStyle TO ISO, YMD"));
    }

    // The elements the server reads from the array text, in order, as text
    // (a null QString for NULL).
    std::optional<QStringList> elements(const QString &arrayType, const std::optional<QString> &text)
    {
        // A builder that gave no text yields nullopt, which equals no list, so the comparison
        // fails without a query.
        if (!text)
            return std::nullopt;
        // A type name cannot be a bound parameter, so it is put into the statement, while the text
        // travels as $1. The ordinality column fixes the order of the rows.
        const QByteArray sql =
            QStringLiteral("SELECT e::text FROM unnest($1::%1) WITH ORDINALITY AS t(e, n) ORDER BY n")
                .arg(arrayType)
                .toUtf8();
        // values holds only a pointer into these bytes, so they must live until PQexecParams
        // returns.
        const QByteArray parameter = text->toUtf8();
        const char *values[] = {parameter.constData()};
        PGresult *result =
            PQexecParams(m_connection.get(), sql.constData(), 1, nullptr, values, nullptr, nullptr, 0);
        std::optional<QStringList> list;
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            // An array without elements thus gives an empty list, which differs from the nullopt
            // of a failed statement.
            list.emplace();
            for (int row = 0; row < PQntuples(result); ++row)
                list->append(PQgetisnull(result, row, 0) ? QString()
                                                         : QString::fromUtf8(PQgetvalue(result, row, 0)));
        } else {
            ADD_FAILURE() << text->toStdString() << ": " << PQresultErrorMessage(result);
        }
        PQclear(result);
        return list;
    }

    CorvanTest::Connection m_connection;
};

} // namespace

TEST_F(ArrayTextDatabaseTest, idsAndDatesReadBackEqual)
{
    EXPECT_EQ(elements("int4[]", corvanSQLBracketedStringFromNumbers({3, 17, 42, -2147483647 - 1})),
              (QStringList {"3", "17", "42", "-2147483648"}));
    EXPECT_EQ(elements("int8[]", corvanSQLBracketedStringFromNumbers({qint64(9000000000LL), 0})),
              (QStringList {"9000000000", "0"}));
    EXPECT_EQ(elements("numeric[]", corvanSQLBracketedStringFromNumbers({2.5, 1e20})),
              (QStringList {"2.5", "100000000000000000000"}));
    // It has 29 significant digits, more than a double can carry, so a detour through double would
    // show.
    const Decimal money = *Decimal::fromString(u"-12345678901234567890.123456789");
    EXPECT_EQ(elements("numeric[]", corvanSQLBracketedStringFromNumbers({QVariant::fromValue(money)})),
              QStringList {"-12345678901234567890.123456789"});

    // Whatever calendar the workstation's locale counts in.
    const QLocale previous;
    for (const char *locale : {"en_US", "th_TH", "ja_JP", "ar_SA"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // QDate has no year 0, so year -44 is 44 BC. Year 999 needs its leading zero, and a
        // QDateTime gives only its day.
        const QVariantList dates = {QDate(2019, 2, 28), QDate(2019, 3, 1), QDate(999, 1, 2),
                                    QDate(-44, 3, 15), QDateTime(QDate(2020, 2, 29), QTime(12, 0))};
        EXPECT_EQ(elements("date[]", corvanSQLBracketedStringFromDates(dates)),
                  (QStringList {"2019-02-28", "2019-03-01", "0999-01-02", "0044-03-15 BC", "2020-02-29"}));
    }
    QLocale::setDefault(previous);
}

TEST_F(ArrayTextDatabaseTest, valuesForAKeyCannotSplitTheList)
{
    // Commas, quotes, braces and backslashes are array syntax unless quoted, and an unquoted NULL
    // is a null element. The row without the key must still hold its place, as NULL.
    const QList<QVariantMap> rows = {
        {{"name", "O'Neil, \"Jr\""}},
        {{"name", "{1,2}"}},
        {{"name", "back\\slash"}},
        {{"name", "NULL"}},
        {},
        {{"name", ""}},
        {{"name", QString::fromUtf8("Zoë \U0001F9B7")}},
    };
    EXPECT_EQ(elements("text[]", corvanBracketedStringFromValuesForKey(rows, "name")),
              (QStringList {"O'Neil, \"Jr\"", "{1,2}", "back\\slash", "NULL", QString(), "",
                            QString::fromUtf8("Zoë \U0001F9B7")}));

    // 3'600'000'001 microseconds after midnight are one hour and one microsecond. A plain date
    // reads as midnight, and a null Timestamp as NULL.
    const QList<QVariantMap> moments = {
        {{"at", QDateTime(QDate(2019, 2, 28), QTime(23, 59, 1, 250))}},
        {{"at", QDate(2019, 3, 1)}},
        {{"at", QVariant::fromValue(Timestamp(QDate(2019, 3, 2), 3'600'000'001))}},
        {{"at", QVariant::fromValue(Timestamp())}},
    };
    EXPECT_EQ(elements("timestamp[]", corvanBracketedStringFromValuesForKey(moments, "at")),
              (QStringList {"2019-02-28 23:59:01.25", "2019-03-01 00:00:00", "2019-03-02 01:00:00.000001",
                            QString()}));
}
