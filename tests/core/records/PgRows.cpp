/*
 * Runs SQL through libpq in text format and converts values between QVariant and the server's
 * text, guided by the type OID. exec() sends its parameters through toText(), and fromText() is
 * the reverse for cells read from a result. succeeded() and errorOf() judge a Result, while the
 * two catalog lookups at the end build on exec() and look only at the public schema. Nothing is
 * kept between calls.
 */
#include "PgRows.h"

#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"

#include <QDate>

namespace PgRows {

// Null is not handled here: exec() sends an invalid QVariant as SQL NULL without using its text.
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
        // The variant has to hold a Decimal or something convertible to it; otherwise value()
        // yields a default Decimal.
        return value.value<Decimal>().toString().toUtf8();
    case TypeOid::Date:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case TypeOid::Timestamp:
        return value.value<Timestamp>().toString().toUtf8();
    default:
        return value.toString().toUtf8();
    }
}

// libpq returns an empty string for a NULL cell, so a caller who must tell the two apart has to
// ask PQgetisnull first.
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
        // Text that does not parse becomes a default Decimal, with no error reported.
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
    // Owns the bytes that the pointers in values refer to, so it must outlive the call to
    // PQexecParams.
    QList<QByteArray> texts;
    QList<Oid> types;
    QList<const char *> values;
    for (const Parameter &p : parameters) {
        texts.append(p.value.isValid() ? toText(p.value, p.typeOid) : QByteArray());
        types.append(p.typeOid);
    }
    for (qsizetype i = 0; i < parameters.size(); ++i)
        values.append(parameters[i].value.isValid() ? texts[i].constData() : nullptr);
    // Null lengths and formats mean zero-terminated text parameters, and the final 0 asks for text
    // results. PQexecParams accepts a single statement only.
    return Result(PQexecParams(connection, sql.toUtf8().constData(), int(parameters.size()),
                               types.constData(), values.constData(), nullptr, nullptr, 0));
}

bool succeeded(const Result &result)
{
    // For a null result PQresultStatus reports a fatal error, so that counts as failure.
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QString errorOf(PGconn *connection, const Result &result)
{
    const char *message = result ? PQresultErrorMessage(result.get()) : "";
    // Without a message in the result, the connection's own is used.
    return QString::fromUtf8(*message ? message : PQerrorMessage(connection)).trimmed();
}

// Maps table, then column, to the table referred to. Only the first column of each foreign key is
// read, and a failed query gives an empty map.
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
    // 'a' marks GENERATED ALWAYS; an identity BY DEFAULT ('d'), a plain column or an unknown table
    // gives false.
    return PQntuples(rows.get()) == 1 && QByteArray(PQgetvalue(rows.get(), 0, 0)) == "a";
}

} // namespace PgRows
