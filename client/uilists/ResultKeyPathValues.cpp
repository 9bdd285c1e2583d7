/*
 * Reduces the key path to the row, then asks the result.
 */
#include "uilists/ResultKeyPathValues.h"

#include "database/QDResult.h"

QVariant ResultKeyPathValues::valueForKeyPath(const QString &keyPath) const
{
    return m_result.value(KeyPathValues::keyPathRelativeToSelf(keyPath));
}
