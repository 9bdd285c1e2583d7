#include "PathwrightError.h"

#include "support/QDError.h"

#include <cstring>

namespace PathwrightError {

bool fail(QDError *error, int code, const QString &description)
{
    return QDError::fail(error, domain, code, description);
}

bool system(QDError *error, int errorNumber, const QString &what)
{
    return fail(error, errorNumber,
                QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errorNumber))));
}

} // namespace PathwrightError
