#pragma once

// Plain libpq helpers of the table tests (records, row access): values as
// the server's text, parameterised statements, sample values per column type,
// rows for references to point at, and the practice schema's catalogue facts
// that the tests need (references, server-assigned keys).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>

namespace PgRows {

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A table or column name as a quoted SQL identifier.
inline QString quoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name);
}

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
// Runs a statement with untyped text parameters (none of them NULL).
Result execText(PGconn *connection, const QString &sql, const QStringList &texts);
bool succeeded(const Result &result);
QString errorOf(PGconn *connection, const Result &result);

// The column a table's column references (table name), per table.
QHash<QString, QHash<QString, QString>> references(PGconn *connection);
// Whether a table's row_id is assigned by the server.
bool serverAssignsRowID(PGconn *connection, const QString &table);

// The columns that the server fills whatever a client sends.
inline const QStringList ServerFilled = {"created_by", "date_created", "modified_by", "date_modified",
                                         "status_date_modified"};

// A value of the column's type, different for every column index (so that
// two columns swapped would show) and for `alternate`. Texts carry non-ASCII
// characters, numerics more digits than a double holds and a kept scale,
// float8 a value with no exact binary form, timestamps microseconds.
QVariant sample(quint32 typeOid, int index, bool alternate);

// Rows that references can point at, made on demand: the n-th row of a table.
class Targets
{
public:
    explicit Targets(PGconn *connection)
        : m_connection(connection)
    { }

    int rowID(const QString &table, int n);

private:
    int create(const QString &table);

    PGconn *m_connection;
    QHash<QString, QList<int>> m_rows;
};

} // namespace PgRows
