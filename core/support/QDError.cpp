/*
 * Builds error values and copies them out to callers. Both fail() forms write through the pointer
 * only when it is set and return false either way, so the outcome does not depend on whether the
 * caller wanted details.
 */
#include "support/QDError.h"

#include <utility>

QDError::QDError(QString domain, int code, QString description, QVariantMap userInfo)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
    , m_userInfo(std::move(userInfo))
{ }

bool QDError::fail(QDError *error, QString domain, int code, QString description, QVariantMap userInfo)
{
    if (error)
        *error = QDError(std::move(domain), code, std::move(description), std::move(userInfo));
    return false;
}

bool QDError::fail(QDError *error, const QDError &value)
{
    if (error)
        *error = value;
    return false;
}

QString QDError::toString() const
{
    if (isNull())
        return QString();
    return QStringLiteral("%1 %2: %3").arg(m_domain).arg(m_code).arg(m_description);
}
