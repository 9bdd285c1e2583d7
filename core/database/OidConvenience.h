#pragma once

#include <QVariant>

// Type OIDs held in a QVariant, as unsigned 32-bit numbers.
namespace OidConvenience {

inline QVariant numberWithOid(quint32 oid)
{
    return QVariant::fromValue(oid);
}

inline quint32 oidValue(const QVariant &number)
{
    return number.toUInt();
}

} // namespace OidConvenience
