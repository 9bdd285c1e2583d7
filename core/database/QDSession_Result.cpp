/*
 * Takes ownership of a libpq result, records its row count and the type and format of its columns
 * once, and answers cell reads from that record. Reads by value and by text both pass through
 * cellForRow(), which checks bounds and NULL before QDSession converts the bytes. Text reads also
 * keep each column's last string, so runs of equal values share one. That cache points into
 * libpq's memory, so result, shape and cache are moved or cleared together.
 */
#include "database/QDSession_Result.h"

#include "database/QDSession.h"
#include "support/QDError.h"

#include <libpq-fe.h>

#include <cstring>
#include <optional>
#include <utility>

QDSession_Result::QDSession_Result(PGresult *pgResult)
    : m_pgResult(pgResult)
{
    readShape();
}

void QDSession_Result::readShape()
{
    // Without a result both counts become 0, so the bounds check in cellForRow() turns a read away
    // before libpq is handed a null pointer.
    m_rows = m_pgResult ? PQntuples(m_pgResult) : 0;
    m_columns = m_pgResult ? PQnfields(m_pgResult) : 0;
    m_shape.resize(size_t(m_columns));
    for (int i = 0; i < m_columns; ++i)
        m_shape[size_t(i)] = {PQftype(m_pgResult, i), PQfformat(m_pgResult, i) == 1};
}

QDSession_Result::~QDSession_Result()
{
    clearPgResult();
}

// The source's counts are zeroed with its pointer, so it then reads as an empty result. The cached
// pointers in m_lastText stay valid, because the PGresult they point into changes owner but not
// address.
QDSession_Result::QDSession_Result(QDSession_Result &&other) noexcept
    : m_pgResult(std::exchange(other.m_pgResult, nullptr))
    , m_rows(std::exchange(other.m_rows, 0))
    , m_columns(std::exchange(other.m_columns, 0))
    , m_shape(std::move(other.m_shape))
    , m_lastText(std::move(other.m_lastText))
{ }

QDSession_Result &QDSession_Result::operator=(QDSession_Result &&other) noexcept
{
    // Without this test, assigning an object to itself would free the very result it is about to
    // take.
    if (this != &other) {
        clearPgResult();
        m_pgResult = std::exchange(other.m_pgResult, nullptr);
        m_rows = std::exchange(other.m_rows, 0);
        m_columns = std::exchange(other.m_columns, 0);
        m_shape = std::move(other.m_shape);
        m_lastText = std::move(other.m_lastText);
    }
    return *this;
}

void QDSession_Result::clearPgResult()
{
    if (m_pgResult) {
        PQclear(m_pgResult);
        m_pgResult = nullptr;
    }
    m_rows = m_columns = 0;
    m_shape.clear();
    m_lastText.clear();
}

int QDSession_Result::resultStatus() const
{
    return m_pgResult ? int(PQresultStatus(m_pgResult)) : int(PGRES_FATAL_ERROR);
}

bool QDSession_Result::succeeded() const
{
    const int status = resultStatus();
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int QDSession_Result::rowCount() const
{
    return m_rows;
}

int QDSession_Result::columnCount() const
{
    return m_columns;
}

quint32 QDSession_Result::columnTypeOid(int field) const
{
    // Type OID 0 is PostgreSQL's invalid OID, so it cannot be mistaken for the type of a real
    // column.
    return field >= 0 && field < m_columns ? m_shape[size_t(field)].typeOid : 0;
}

QString QDSession_Result::errorMessage() const
{
    return m_pgResult ? QString::fromUtf8(PQresultErrorMessage(m_pgResult)) : QString();
}

qint64 QDSession_Result::affectedRowCount() const
{
    if (!m_pgResult)
        return -1;
    bool ok = false;
    // libpq gives the count as text: "3" after an UPDATE of three rows, but an empty string after
    // a statement such as CREATE TABLE, which fails to parse and becomes -1.
    const qint64 count = QByteArray(PQcmdTuples(m_pgResult)).toLongLong(&ok);
    return ok ? count : -1;
}

QVariant QDSession_Result::copyObjectValueForRow(quint64 row, quint64 field, QDError *error) const
{
    // An index of 2^31 or more does not fit libpq's int and is reported as an error. An index that
    // fits but lies past the end, such as row 5 of 3, gives an invalid QVariant and leaves the
    // error alone, as a NULL cell does.
    constexpr quint64 limit = quint64(1) << 31;
    if (row >= limit || field >= limit) {
        QDError::fail(error, QStringLiteral("QDSession"), 1, QString());
        return QVariant();
    }
    Cell cell;
    if (!cellForRow(row, field, &cell))
        return QVariant();
    return QDSession::copyObjectValueForData(cell.data, cell.length, cell.binary, cell.typeOid);
}

bool QDSession_Result::cellForRow(quint64 row, quint64 field, Cell *cell) const
{
    // Compared in 64 bits before the casts below; narrowed first, row 2^32 could pass for row 0.
    if (row >= quint64(m_rows) || field >= quint64(m_columns))
        return false;
    const int r = int(row), f = int(field);
    // An empty value may be NULL; a value with bytes never is.
    const int length = PQgetlength(m_pgResult, r, f);
    if (length == 0 && PQgetisnull(m_pgResult, r, f))
        return false;
    const Column &column = m_shape[size_t(f)];
    *cell = {PQgetvalue(m_pgResult, r, f), quint64(length), column.typeOid, column.binary};
    return true;
}

bool QDSession_Result::textForRow(quint64 row, quint64 field, QString *text) const
{
    return textForRow(row, field, text, m_lastText);
}

bool QDSession_Result::textForRow(quint64 row, quint64 field, QString *text,
                                  std::vector<LastText> &lastText) const
{
    Cell cell;
    if (!cellForRow(row, field, &cell))
        return false;
    // Sized on the first text read, so a result that is never read as text allocates no cache.
    if (lastText.empty())
        lastText.resize(m_shape.size());
    LastText &last = lastText[size_t(field)];
    // Equal bytes in the same column give the same string, so decoding is skipped. The null test
    // on data tells a column not read yet from one whose last text was empty, as both have length
    // 0.
    if (last.data && last.length == cell.length
        && std::memcmp(last.data, cell.data, size_t(cell.length)) == 0) {
        *text = last.text;
        return true;
    }
    std::optional<QString> read;
    if (!QDSession::readCell(cell, read))
        return false;
    // Only a successful read replaces the entry, so a NULL does not break a run: "a", NULL, "a" is
    // decoded once. The cache takes its copy before the string is moved out to the caller.
    last = {cell.data, cell.length, *read};
    *text = std::move(*read);
    return true;
}

QStringList QDSession_Result::copyFieldNames() const
{
    return QDSession::copyFieldNamesForPgResult(m_pgResult);
}

QList<QVariantMap> QDSession_Result::copyDictionaries() const
{
    return QDSession::copyDictionariesForResult(*this);
}

QString QDSession_Result::copySHA512HexString() const
{
    return QDSession::copySHA512HexStringForPgResult(m_pgResult);
}

QString QDSession_Result::description() const
{
    if (!m_pgResult)
        return QStringLiteral("QDSession_Result (no result)");
    const auto message = [this] { return QString::fromUtf8(PQresultErrorMessage(m_pgResult)); };
    switch (PQresultStatus(m_pgResult)) {
    case PGRES_EMPTY_QUERY:
        return QStringLiteral("PGRES_EMPTY_QUERY");
    case PGRES_COMMAND_OK:
        return QStringLiteral("PGRES_COMMAND_OK");
    case PGRES_TUPLES_OK: {
        const int rows = PQntuples(m_pgResult);
        return QStringLiteral("PGRES_TUPLES_OK (%1 %2)").arg(rows).arg(rows == 1 ? "row" : "rows");
    }
    case PGRES_COPY_OUT:
        return QStringLiteral("PGRES_COPY_OUT");
    case PGRES_COPY_IN:
        return QStringLiteral("PGRES_COPY_IN");
    case PGRES_BAD_RESPONSE:
        return QStringLiteral("PGRES_BAD_RESPONSE: ") + message();
    case PGRES_NONFATAL_ERROR:
        return QStringLiteral("PGRES_NONFATAL_ERROR: ") + message();
    case PGRES_FATAL_ERROR:
        return QStringLiteral("PGRES_FATAL_ERROR: ") + message();
    default:
        return QStringLiteral("Unknown");
    }
}
