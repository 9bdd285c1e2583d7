/*
 * Runs SQL through libpq for the tests and converts values between QVariant and PostgreSQL's text
 * format, picking the conversion by type OID. exec() sends typed parameters by way of toText(),
 * while execText() passes ready-made texts. The catalogue queries tell which tables a row depends
 * on and who assigns its ID; sample() supplies column values, and Targets makes the rows that
 * foreign keys can point to.
 */
#include "PgRows.h"

#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"

#include <QDate>

#include <gtest/gtest.h>

#include <vector>

namespace PgRows {

// Numeric and Float8 values must hold a Decimal, not a double. Null is not handled here: exec()
// sorts out invalid variants itself.
QByteArray toText(const QVariant &value, quint32 typeOid)
{
    switch (typeOid) {
    case TypeOid::Int4:
    case TypeOid::Int8:
        return QByteArray::number(value.toLongLong());
    case TypeOid::Bool:
        return value.toBool() ? "t" : "f";
    case TypeOid::Numeric:
    case TypeOid::Float8:
        return value.value<Decimal>().toString().toUtf8();
    case TypeOid::Date:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case TypeOid::Timestamp:
        return value.value<Timestamp>().toString().toUtf8();
    default:
        return value.toString().toUtf8();
    }
}

// Unreadable text raises no error: integers become 0, dates an invalid QDate, and Decimal and
// Timestamp their default values. PQgetvalue gives empty text for an SQL NULL, so a caller who
// must tell the two apart has to ask PQgetisnull first.
QVariant fromText(const char *text, quint32 typeOid)
{
    const QString string = QString::fromUtf8(text);
    switch (typeOid) {
    case TypeOid::Int4:
        return int(string.toInt());
    case TypeOid::Int8:
        return string.toLongLong();
    case TypeOid::Bool:
        return string == QLatin1String("t");
    case TypeOid::Numeric:
    case TypeOid::Float8:
        return QVariant::fromValue(Decimal::fromString(string).value_or(Decimal()));
    case TypeOid::Date:
        return QDate::fromString(string, Qt::ISODate);
    case TypeOid::Timestamp:
        return QVariant::fromValue(Timestamp::fromString(string).value_or(Timestamp()));
    default:
        return string;
    }
}

Result exec(PGconn *connection, const QString &sql, const QList<Parameter> &parameters)
{
    QList<QByteArray> texts;
    QList<Oid> types;
    QList<const char *> values;
    for (const Parameter &p : parameters) {
        texts.append(p.value.isValid() ? toText(p.value, p.typeOid) : QByteArray());
        types.append(p.typeOid);
    }
    // Only an invalid variant becomes a null pointer, which libpq sends as SQL NULL; an empty
    // string is valid and goes out as empty text. The pointers lead into texts, which must live
    // until the call returns.
    for (qsizetype i = 0; i < parameters.size(); ++i)
        values.append(parameters[i].value.isValid() ? texts[i].constData() : nullptr);
    // The final 0 asks for results in text format, which the readers of PQgetvalue in this code
    // rely on.
    return Result(PQexecParams(connection, sql.toUtf8().constData(), int(parameters.size()),
                               types.constData(), values.constData(), nullptr, nullptr, 0));
}

// No types are passed, so the server infers each parameter's type from the statement. A NULL
// cannot be sent this way.
Result execText(PGconn *connection, const QString &sql, const QStringList &texts)
{
    QList<QByteArray> utf8;
    std::vector<const char *> values;
    for (const QString &t : texts)
        utf8.append(t.toUtf8());
    for (const QByteArray &t : utf8)
        values.push_back(t.constData());
    return Result(PQexecParams(connection, sql.toUtf8().constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0));
}

// A query that returns no rows still succeeds. A null result counts as a failure, since libpq
// reports it as a fatal error.
bool succeeded(const Result &result)
{
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString errorOf(PGconn *connection, const Result &result)
{
    // With no result, or one without a message, the connection's own message is used. That one
    // belongs to the latest operation on the connection, so ask before running anything else.
    const char *message = result ? PQresultErrorMessage(result.get()) : "";
    return QString::fromUtf8(*message ? message : PQerrorMessage(connection)).trimmed();
}

// Maps table, then column, to the referenced table. Only the first column of a composite key is
// listed, and a failed query gives an empty map, just as a schema without foreign keys does.
QHash<QString, QHash<QString, QString>> references(PGconn *connection)
{
    QHash<QString, QHash<QString, QString>> result;
    const Result rows =
        exec(connection,
             QStringLiteral("SELECT t.relname, a.attname, r.relname "
                            "FROM pg_constraint c JOIN pg_attribute a "
                            "ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                            "JOIN pg_class t ON t.oid = c.conrelid JOIN pg_class r ON r.oid = c.confrelid "
                            "WHERE c.contype = 'f' AND c.connamespace = 'public'::regnamespace"));
    for (int row = 0; row < PQntuples(rows.get()); ++row)
        result[QString::fromUtf8(PQgetvalue(rows.get(), row, 0))]
              [QString::fromUtf8(PQgetvalue(rows.get(), row, 1))] =
                  QString::fromUtf8(PQgetvalue(rows.get(), row, 2));
    return result;
}

bool serverAssignsRowID(PGconn *connection, const QString &table)
{
    const Result rows =
        exec(connection,
             QStringLiteral("SELECT a.attidentity FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                            "WHERE c.relname = $1 AND c.relnamespace = 'public'::regnamespace "
                            "AND a.attname = 'row_id'"),
             {{table, TypeOid::Text}});
    // "a" marks GENERATED ALWAYS AS IDENTITY. A BY DEFAULT identity, a plain column or an unknown
    // table all give false.
    return PQntuples(rows.get()) == 1 && QByteArray(PQgetvalue(rows.get(), 0, 0)) == "a";
}

QVariant sample(quint32 typeOid, int index, bool alternate)
{
    // The alternate differs from the first sample of the same index: for Int4, index 3 gives 1003
    // and then 1053.
    const int k = index + (alternate ? 50 : 0);
    switch (typeOid) {
    case TypeOid::Int4:
        return 1000 + k;
    case TypeOid::Int8:
        return qlonglong(5'000'000'000LL + k);
    case TypeOid::Bool:
        return (index % 2 == 0) != alternate;
    case TypeOid::Text:
        return QStringLiteral("Zoë ✓ «%1»").arg(k);
    case TypeOid::Name:
        return QStringLiteral("user_%1").arg(k);
    case TypeOid::Numeric:
        // More digits than a double can hold, so a detour through one would show. The fraction is
        // distinct while k is below 90; k = 90 gives .100, equal to the .10 of k = 0.
        return QVariant::fromValue(
            *Decimal::fromString(QStringLiteral("123456789012345678901234.%1").arg(10 + k)));
    case TypeOid::Float8:
        return QVariant::fromValue(
            *Decimal::fromString(alternate ? QStringLiteral("0.1") : QStringLiteral("%1.5").arg(600 + k)));
    case TypeOid::Date:
        return QDate(2024, 2, 29).addDays(k);
    case TypeOid::Timestamp:
        return QVariant::fromValue(Timestamp(QDate(2024, 3, 31).addDays(k), 9'000'000'000LL + 123'457 + k));
    }
    // The test is marked as failed but runs on, with an invalid variant that exec() would send as
    // NULL.
    ADD_FAILURE() << "no sample for type " << typeOid;
    return {};
}

int Targets::rowID(const QString &table, int n)
{
    // n counts from zero, so n = 2 on a new table creates three rows, and later calls return the
    // same IDs. create() does not touch m_rows, which keeps this reference good during the loop.
    QList<int> &rows = m_rows[table];
    while (rows.size() <= n)
        rows.append(create(table));
    return rows[n];
}

int Targets::create(const QString &table)
{
    Result result;
    if (table == QLatin1String("staff")) {
        // A staff row takes the ID of a person, so the person is inserted first. That person is
        // not recorded in m_rows.
        const int person = create(QStringLiteral("person"));
        result = exec(m_connection, QStringLiteral("INSERT INTO staff (row_id) VALUES ($1) RETURNING row_id"),
                      {{person, TypeOid::Int4}});
    } else if (table == QLatin1String("blob")) {
        // The client draws blob IDs; the next free one above the samples.
        result = exec(m_connection,
                      QStringLiteral("INSERT INTO blob (row_id) SELECT coalesce(max(row_id), 700000) + 1 "
                                     "FROM blob WHERE row_id >= 700000 RETURNING row_id"));
    } else {
        // Works only for tables whose required columns all have defaults.
        result = exec(m_connection,
                      QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES RETURNING row_id").arg(table));
    }
    EXPECT_TRUE(succeeded(result)) << table.toStdString() << ": "
                                   << errorOf(m_connection, result).toStdString();
    // A failed insert yields 0, which rowID() stores like any other ID and does not try again.
    return succeeded(result) ? QByteArray(PQgetvalue(result.get(), 0, 0)).toInt() : 0;
}

} // namespace PgRows
