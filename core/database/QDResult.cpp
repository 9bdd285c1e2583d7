#include "database/QDResult.h"

#include "database/QDSessionResultProtocol.h"

#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>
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
    const char *mangled = typeid(*this).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    qWarning("[%s %s] key = %s", status == 0 && demangled ? demangled : mangled,
             "valueForUndefinedKey:", qPrintable(key));
    std::free(demangled);
    return QVariant();
}

QVariant QDResult::fieldValue(const QDSessionResultProtocol &result, quint64 row,
                              const QDResult_FieldIndexes &fieldIndexes, qsizetype k)
{
    if (k < 0 || k >= fieldIndexes.size() || fieldIndexes[k] == NotFound)
        return QVariant();
    return result.copyObjectValueForRow(row, fieldIndexes[k], nullptr);
}
