/*
 * Holds a table's identity and its columns by number; setting a number again replaces the earlier
 * column.
 */
#include "database/QDTableDescription.h"

QDTableDescription::QDTableDescription(quint32 oid, const QString &name)
    : m_oid(oid)
    , m_name(name)
{ }

void QDTableDescription::setColumnDescription(quint64 index,
                                              std::shared_ptr<const QDColumnDescription> column)
{
    m_columnDescriptionsByIndex.insert(index, std::move(column));
}
