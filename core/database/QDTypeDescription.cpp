/*
 * Keeps the fixed table of known column types and answers lookups in it by type name or by OID.
 * Both lookups walk the table from the top and return a pointer into it, so the order of the rows
 * decides which one wins when a key occurs twice. The table is built on the first call and never
 * changed, which keeps those pointers good until the program ends.
 */
#include "database/QDTypeDescription.h"

#include "support/TypeOid.h"

QDTypeDescription QDTypeDescription::typeDescriptionWithType(const QString &type, const QString &name,
                                                             quint32 oid, const QString &objectClassName,
                                                             const QString &objectTypeHint)
{
    QDTypeDescription description;
    description.m_type = type;
    description.m_name = name;
    description.m_oid = oid;
    description.m_objectClassName = objectClassName;
    description.m_objectTypeHint = objectTypeHint;
    return description;
}

// Three rows carry TypeOid::Text: text, bracketedInteger and bracketedDate. The plain text row
// must stay ahead of the other two, or a lookup by that OID would give a bracketed type; those two
// are reached by name only.
const QList<QDTypeDescription> &QDTypeDescription::typeDescriptions()
{
    // The value classes are those the conversions of QDSession hand out.
    static const QList<QDTypeDescription> table = {
        typeDescriptionWithType("bool", "Boolean", TypeOid::Bool, "bool", "bool"),
        typeDescriptionWithType("date", "Date", TypeOid::Date, "QDate", "date"),
        typeDescriptionWithType("float8", "Float", TypeOid::Float8, "Decimal", "double"),
        typeDescriptionWithType("int4", "Integer", TypeOid::Int4, "qint32", "integer"),
        typeDescriptionWithType("int2", "Integer 16", TypeOid::Int2, "qint32", "integer"),
        typeDescriptionWithType("int8", "Integer 64", TypeOid::Int8, "qint64", "longLong"),
        typeDescriptionWithType("oid", "Oid", TypeOid::Oid, "quint32", "oid"),
        typeDescriptionWithType("numeric", "Numeric", TypeOid::Numeric, "Decimal", "numeric"),
        typeDescriptionWithType("name", "Name", TypeOid::Name, "QString", "string"),
        typeDescriptionWithType("text", "String", TypeOid::Text, "QString", "string"),
        typeDescriptionWithType("timestamp", "Timestamp", TypeOid::Timestamp, "Timestamp", "date"),
        typeDescriptionWithType("bracketedInteger", "Bracketed Integer", TypeOid::Text, "QString", "string"),
        typeDescriptionWithType("bracketedDate", "Bracketed Date", TypeOid::Text, "QString", "string"),
    };
    return table;
}

const QDTypeDescription *QDTypeDescription::typeDescriptionForType(const QString &type)
{
    if (type.isEmpty())
        return nullptr;
    for (const QDTypeDescription &description : typeDescriptions()) {
        if (description.m_type == type)
            return &description;
    }
    return nullptr;
}

const QDTypeDescription *QDTypeDescription::typeDescriptionForOid(quint32 oid)
{
    if (oid == 0)
        return nullptr;
    // The table has no timestamptz row, so without this step such a column would find nothing.
    if (oid == TypeOid::Timestamptz)
        oid = TypeOid::Timestamp;
    for (const QDTypeDescription &description : typeDescriptions()) {
        if (description.m_oid == oid)
            return &description;
    }
    return nullptr;
}
