/*
 * Fills in one column's description; the weak table link keeps table and columns from owning each
 * other.
 */
#include "database/QDColumnDescription.h"

QDColumnDescription::QDColumnDescription(const std::shared_ptr<const QDTableDescription> &tableDescription,
                                         quint64 index, const QString &name, quint32 typeOid)
    : m_tableDescription(tableDescription)
    , m_index(index)
    , m_name(name)
    , m_typeOid(typeOid)
{ }
