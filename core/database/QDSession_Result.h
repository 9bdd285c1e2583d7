#pragma once

#include "database/QDSessionResultProtocol.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

struct pg_result;
typedef struct pg_result PGresult;

// The outcome of one statement: owns libpq's result (or none, when the
// statement got no answer) and reads its cells through the conversions of
// QDSession. Move-only; the result is freed by clearPgResult() or with the
// object. Used by one thread at a time.
class QDSession_Result : public QDSessionResultProtocol
{
public:
    QDSession_Result() = default;
    explicit QDSession_Result(PGresult *pgResult);
    ~QDSession_Result() override;
    QDSession_Result(QDSession_Result &&other) noexcept;
    QDSession_Result &operator=(QDSession_Result &&other) noexcept;
    QDSession_Result(const QDSession_Result &) = delete;
    QDSession_Result &operator=(const QDSession_Result &) = delete;

    PGresult *pgResult() const { return m_pgResult; }
    // Frees libpq's result now; harmless when there is none.
    void clearPgResult();

    // libpq's result status (PGRES_*); PGRES_FATAL_ERROR without a result.
    int resultStatus() const;
    // PGRES_COMMAND_OK or PGRES_TUPLES_OK.
    bool succeeded() const;
    int rowCount() const;
    int columnCount() const;
    quint32 columnTypeOid(int field) const;
    // The server's message for a failed statement; empty otherwise.
    QString errorMessage() const;
    // The rows an INSERT, UPDATE or DELETE touched; -1 when not reported.
    qint64 affectedRowCount() const;

    QVariant copyObjectValueForRow(quint64 row, quint64 field, QDError *error = nullptr) const override;
    bool cellForRow(quint64 row, quint64 field, Cell *cell) const override;
    // Shares the string with the column's previous text cell whose bytes are
    // the same.
    bool textForRow(quint64 row, quint64 field, QString *text) const override;
    // The column names in column order ("field_%d" for a name that is not
    // valid UTF-8).
    QStringList copyFieldNames() const;
    // One map per row from column name to value; NULL cells are left out.
    QList<QVariantMap> copyDictionaries() const;
    // The SHA-512 digest of every value, as 128 lowercase hex digits.
    QString copySHA512HexString() const;
    // One line: the status, with the row count or the server's message.
    QString description() const;

    // Per column, the last text cell read and its string (see textForRow).
    // The bytes stay valid as long as libpq's result.
    struct LastText
    {
        const char *data = nullptr;
        quint64 length = 0;
        QString text;
    };
    // textForRow over the given cache of last texts, one per column.
    bool textForRow(quint64 row, quint64 field, QString *text, std::vector<LastText> &lastText) const;

private:
    void readShape();

    PGresult *m_pgResult = nullptr;
    // The shape, read once: cells are read a great many times.
    int m_rows = 0;
    int m_columns = 0;
    struct Column
    {
        quint32 typeOid;
        bool binary;
    };
    std::vector<Column> m_shape;
    // Cleared with libpq's result.
    mutable std::vector<LastText> m_lastText;
};

// The cells of a result read on another thread: the result reads them for
// one thread at a time (its cache of last texts), a reader of its own for
// each further thread, so that several threads build objects from one
// answer at once. Reading libpq's result is safe from several threads; the
// result must be neither cleared nor moved while a reader reads it.
class QDSession_ResultReader final : public QDSessionResultProtocol
{
public:
    explicit QDSession_ResultReader(const QDSession_Result &result)
        : m_result(result)
    { }

    QVariant copyObjectValueForRow(quint64 row, quint64 field, QDError *error = nullptr) const override
    {
        return m_result.copyObjectValueForRow(row, field, error);
    }
    bool cellForRow(quint64 row, quint64 field, Cell *cell) const override
    {
        return m_result.cellForRow(row, field, cell);
    }
    bool textForRow(quint64 row, quint64 field, QString *text) const override
    {
        return m_result.textForRow(row, field, text, m_lastText);
    }

private:
    const QDSession_Result &m_result;
    mutable std::vector<QDSession_Result::LastText> m_lastText;
};
