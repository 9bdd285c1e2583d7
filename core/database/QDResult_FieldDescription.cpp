/*
 * Builds the two kinds of description, each factory leaving the other kind's strings empty.
 */
#include "database/QDResult_FieldDescription.h"

QDResult_FieldDescription QDResult_FieldDescription::fieldDescriptionWithTableName(const QString &tableName,
                                                                                   const QString &columnName)
{
    QDResult_FieldDescription description;
    // isBySource() tests this string alone, so an empty table name makes the description count as
    // by name.
    description.m_tableName = tableName;
    description.m_columnName = columnName;
    return description;
}

QDResult_FieldDescription QDResult_FieldDescription::fieldDescriptionWithName(const QString &name)
{
    QDResult_FieldDescription description;
    description.m_name = name;
    return description;
}
