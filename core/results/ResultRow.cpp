/*
 * Reads the cells of one result row into typed members by position. Each take advances m_field by
 * exactly one through nextColumn(), even when the member keeps its value, so the calls must follow
 * the order of the field list. The column found there goes to read(), which tries the direct cell
 * path before the QVariant one.
 */
#include "results/ResultRow.h"

#include "database/QDSession.h"
#include "database/QDSessionResultProtocol.h"
#include "records/RecordValue.h"

#include <QVariant>

QList<QDResult_FieldDescription> ResultRow::fields(std::initializer_list<Field> fields)
{
    QList<QDResult_FieldDescription> list;
    list.reserve(qsizetype(fields.size()));
    for (const Field &f : fields) {
        list.append(f.table
                        ? QDResult_FieldDescription::fieldDescriptionWithTableName(
                            QString::fromLatin1(f.table), QString::fromLatin1(f.column))
                        : QDResult_FieldDescription::fieldDescriptionWithName(QString::fromLatin1(f.column)));
    }
    return list;
}

// Keeps references to the arguments, which must outlive the reader. m_changedColumns stays null
// here, so keeps() is false for each field and all of them are read.
ResultRow::ResultRow(const QDSessionResultProtocol &result, quint64 row,
                     const QDResult_FieldIndexes &fieldIndexes,
                     const QList<QDResult_FieldDescription> &fields, const char *className)
    : m_result(result)
    , m_row(row)
    , m_fieldIndexes(fieldIndexes)
    , m_fields(fields)
    , m_className(className)
{ }

ResultRow::ResultRow(const QDSessionResultProtocol &result, quint64 row,
                     const QDResult_FieldIndexes &fieldIndexes,
                     const QList<QDResult_FieldDescription> &fields, const char *className,
                     const std::vector<bool> &changedColumns)
    : m_result(result)
    , m_row(row)
    , m_fieldIndexes(fieldIndexes)
    , m_fields(fields)
    , m_className(className)
    , m_changedColumns(&changedColumns)
{ }

// m_field starts at -1, so the first call gives index 0. Calls past the end of the index list give
// NotFound, which reads as null.
quint64 ResultRow::nextColumn()
{
    ++m_field;
    if (m_field >= m_fieldIndexes.size())
        return QDResult::NotFound;
    return m_fieldIndexes[m_field];
}

template<class T> void ResultRow::read(quint64 column, std::optional<T> &target)
{
    // Most cells are of their member's own column type and go straight in;
    // the others are converted through a QVariant, which widens integers and
    // reports values of another kind.
    QDSessionResultProtocol::Cell cell;
    if (column == QDResult::NotFound || !m_result.cellForRow(m_row, column, &cell)) {
        target.reset();
        return;
    }
    if (QDSession::readCell(cell, target))
        return;
    const QVariant value = m_result.copyObjectValueForRow(m_row, column, nullptr);
    if (!RecordValue::fromVariant(value, target)) {
        // Must run before the next nextColumn(), because the warning takes the field's name from
        // m_field.
        warnKind(value);
        // fromVariant leaves the target unchanged when it refuses, so without this reset a value
        // from an earlier row could remain.
        target.reset();
    }
}

template<class T> void ResultRow::read(std::optional<T> &target)
{
    const quint64 column = nextColumn();
    // keeps() is false for NotFound, so a field without a column is cleared even when just the
    // changed columns are read.
    if (!keeps(column))
        read(column, target);
}

void ResultRow::warnKind(const QVariant &value) const
{
    QString field;
    if (m_field < m_fields.size()) {
        const QDResult_FieldDescription &d = m_fields[m_field];
        field = d.isBySource() ? d.tableName() + QLatin1Char('.') + d.columnName() : d.name();
    }
    qWarning("Corvan results: %s: the %s value of field %s is not of the field's kind; read as null",
             m_className, value.typeName(), qPrintable(field));
}

void ResultRow::take(std::optional<qint32> &target)
{
    read(target);
}

void ResultRow::take(std::optional<qint64> &target)
{
    read(target);
}

void ResultRow::take(std::optional<bool> &target)
{
    read(target);
}

void ResultRow::take(std::optional<QString> &target)
{
    // Text cells come through the result, which shares a string among equal
    // neighbours of a column; NULL and anything else take the general path.
    const quint64 column = nextColumn();
    if (keeps(column))
        return;
    QString text;
    // On failure the column already fetched is passed on; the one-argument read() would call
    // nextColumn() again and shift the fields that follow.
    if (column != QDResult::NotFound && m_result.textForRow(m_row, column, &text))
        target = std::move(text);
    else
        read(column, target);
}

void ResultRow::take(std::optional<Decimal> &target)
{
    read(target);
}

void ResultRow::take(std::optional<QDate> &target)
{
    read(target);
}

void ResultRow::take(std::optional<Timestamp> &target)
{
    read(target);
}

void ResultRow::takeAgain(std::optional<qint32> &target)
{
    const quint64 column = nextColumn();
    if (column != QDResult::NotFound && !keeps(column))
        read(column, target);
}

void ResultRow::take(std::optional<qint32> &target, const std::optional<qint32> &otherwise)
{
    const quint64 column = nextColumn();
    // The fallback is copied at this moment, so a member passed as otherwise must have been taken
    // earlier. A NULL in a column that does feed the field still gives null, not the fallback.
    if (column == QDResult::NotFound)
        target = otherwise;
    else if (!keeps(column))
        read(column, target);
}
