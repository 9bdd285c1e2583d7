#pragma once

#include <QString>

#include <memory>

class QDTableDescription;

// One live column of a catalogue table.
class QDColumnDescription
{
public:
    QDColumnDescription(const std::shared_ptr<const QDTableDescription> &tableDescription, quint64 index,
                        const QString &name, quint32 typeOid);

    // The owning table; the table owns its columns, so this is a weak link.
    std::shared_ptr<const QDTableDescription> tableDescription() const { return m_tableDescription.lock(); }
    // The column number within its table (1 for the first column).
    quint64 index() const { return m_index; }
    const QString &name() const { return m_name; }
    // The type's OID from the known type table; 0 for a type it does not list.
    quint32 typeOid() const { return m_typeOid; }

private:
    std::weak_ptr<const QDTableDescription> m_tableDescription;
    quint64 m_index;
    QString m_name;
    quint32 m_typeOid;
};
