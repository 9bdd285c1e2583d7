/*
 * Supplies the defaults that a result class without properties inherits, and the guarded read of
 * one wanted field from a row.
 */
#include "database/QDResult.h"

#include "database/QDSessionResultProtocol.h"
#include "support/ClassNames.h"

#include <QtGlobal>

#include <typeinfo>

QDResult::~QDResult() = default;

QVariant QDResult::value(const QString &key) const
{
    return valueForUndefinedKey(key);
}

bool QDResult::isEqual(const QDResult *other) const
{
    return this == other;
}

bool QDResult::hasProperty(const QString &) const
{
    return false;
}

QVariant QDResult::valueForUndefinedKey(const QString &key) const
{
    // The class is polymorphic, so typeid of the object gives the derived class.
    qWarning("[%s %s] key = %s", qPrintable(readableClassName(typeid(*this))),
             "valueForUndefinedKey:", qPrintable(key));
    return QVariant();
}

QVariant QDResult::fieldValue(const QDSessionResultProtocol &result, quint64 row,
                              const QDResult_FieldIndexes &fieldIndexes, qsizetype k)
{
    // With three indexes, k = 3 gives null; NotFound must stop here, before it serves as a column
    // number.
    if (k < 0 || k >= fieldIndexes.size() || fieldIndexes[k] == NotFound)
        return QVariant();
    return result.copyObjectValueForRow(row, fieldIndexes[k], nullptr);
}
