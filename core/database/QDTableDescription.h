#pragma once

#include "database/QDColumnDescription.h"

#include <QHash>
#include <QString>

#include <memory>

// One ordinary table of the practice schema with its live columns, as the
// server's catalogue describes it.
class QDTableDescription
{
public:
    QDTableDescription(quint32 oid, const QString &name);

    quint32 oid() const { return m_oid; }
    const QString &name() const { return m_name; }

    // Columns by their number within the table.
    const QHash<quint64, std::shared_ptr<const QDColumnDescription>> &columnDescriptionsByIndex() const
    {
        return m_columnDescriptionsByIndex;
    }
    void setColumnDescription(quint64 index, std::shared_ptr<const QDColumnDescription> column);
    std::shared_ptr<const QDColumnDescription> columnDescription(quint64 index) const
    {
        return m_columnDescriptionsByIndex.value(index);
    }

private:
    quint32 m_oid;
    QString m_name;
    QHash<quint64, std::shared_ptr<const QDColumnDescription>> m_columnDescriptionsByIndex;
};
