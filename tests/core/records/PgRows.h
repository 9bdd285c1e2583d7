#pragma once

// Plain libpq helpers of the record tests: values as the server's text,
// parameterised statements, and the practice schema's catalogue facts that
// the tests need (references, server-assigned keys).

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>

namespace PgRows {

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A column value as the text the server reads for the type OID, and back.
QByteArray toText(const QVariant &value, quint32 typeOid);
QVariant fromText(const char *text, quint32 typeOid);

struct Parameter
{
    QVariant value; // invalid: SQL NULL
    quint32 typeOid;
};

// Runs a statement with typed text parameters; the result, whatever its status.
Result exec(PGconn *connection, const QString &sql, const QList<Parameter> &parameters = {});
bool succeeded(const Result &result);
QString errorOf(PGconn *connection, const Result &result);

// The column a table's column references (table name), per table.
QHash<QString, QHash<QString, QString>> references(PGconn *connection);
// Whether a table's row_id is assigned by the server.
bool serverAssignsRowID(PGconn *connection, const QString &table);

} // namespace PgRows
