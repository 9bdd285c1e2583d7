#pragma once

#include "database/QDResult.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"

#include <QDate>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class QDSessionResultProtocol;

// Reads one row of a statement's result into a result object's members, one
// wanted field after the other in the order of the class's desired fields:
// each take() reads the field after the previous one. A field that no column
// feeds, a NULL and a cell outside the result give null. A value of another
// kind than the member's (a text for a number) is a fault of the statement:
// it gives null and a warning naming the class and the field. Integers of any
// width go into any integer or decimal member they fit.
//
// Only the generated row constructors use it; reading by field number, with
// no look-up by name, is what keeps building a row cheap.
class ResultRow
{
public:
    // A desired-field list: {table, column} by source, {nullptr, name} by
    // result column name.
    struct Field
    {
        const char *table;
        const char *column;
    };
    static QList<QDResult_FieldDescription> fields(std::initializer_list<Field> fields);

    ResultRow(const QDSessionResultProtocol &result, quint64 row, const QDResult_FieldIndexes &fieldIndexes,
              const QList<QDResult_FieldDescription> &fields, const char *className);
    // Reads only the fields of the columns marked changed (by column
    // number) into members that hold a copy of an object built from a row
    // whose other cells are the same; the members of the other fields keep
    // their values.
    ResultRow(const QDSessionResultProtocol &result, quint64 row, const QDResult_FieldIndexes &fieldIndexes,
              const QList<QDResult_FieldDescription> &fields, const char *className,
              const std::vector<bool> &changedColumns);

    void take(std::optional<qint32> &target);
    void take(std::optional<qint64> &target);
    void take(std::optional<bool> &target);
    void take(std::optional<QString> &target);
    void take(std::optional<Decimal> &target);
    void take(std::optional<QDate> &target);
    void take(std::optional<Timestamp> &target);

    // A column wanted a second time for the same member. A column feeds only
    // the first field it matches, so the second listing may get none; it then
    // keeps what the first one brought instead of clearing it.
    void takeAgain(std::optional<qint32> &target);

    // A value that, when no column feeds its field, is the given one (a row
    // ID whose column the statement returns under another name, so that the
    // record's own field takes it).
    void take(std::optional<qint32> &target, const std::optional<qint32> &otherwise);

private:
    // The result column of the next field; QDResult::NotFound when no column
    // feeds it.
    quint64 nextColumn();
    // Whether the member of the field of the column keeps the value it
    // holds: a column that feeds it and did not change.
    bool keeps(quint64 column) const
    {
        return m_changedColumns && column != QDResult::NotFound && column < m_changedColumns->size()
               && !(*m_changedColumns)[size_t(column)];
    }
    // The cell of the column (null for NotFound) into the member; a value of
    // another kind makes it null, with a warning.
    template<class T> void read(quint64 column, std::optional<T> &target);
    template<class T> void read(std::optional<T> &target);
    void warnKind(const QVariant &value) const;

    const QDSessionResultProtocol &m_result;
    const quint64 m_row;
    const QDResult_FieldIndexes &m_fieldIndexes;
    const QList<QDResult_FieldDescription> &m_fields;
    const char *const m_className;
    const std::vector<bool> *const m_changedColumns = nullptr;
    qsizetype m_field = -1;
};
