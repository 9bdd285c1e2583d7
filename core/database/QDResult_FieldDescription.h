#pragma once

#include <QString>

// One value a result class wants from each row: either the column of a source
// table (matched through the table catalogue, whatever the column's label or
// position), or a result column by its label (computed columns, aliases).
class QDResult_FieldDescription
{
public:
    static QDResult_FieldDescription fieldDescriptionWithTableName(const QString &tableName,
                                                                   const QString &columnName);
    static QDResult_FieldDescription fieldDescriptionWithName(const QString &name);

    // Empty when the description is of the other kind.
    const QString &tableName() const { return m_tableName; }
    const QString &columnName() const { return m_columnName; }
    const QString &name() const { return m_name; }

    bool isBySource() const { return !m_tableName.isEmpty(); }

    friend bool operator==(const QDResult_FieldDescription &, const QDResult_FieldDescription &) = default;

private:
    QString m_tableName;
    QString m_columnName;
    QString m_name;
};
