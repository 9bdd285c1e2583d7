/*
 * Finds a header by name, ignoring case; the first match wins.
 */
#include "services/ServicesHttpResponse.h"

QByteArray ServicesHttpResponse::header(const QByteArray &name) const
{
    for (const auto &pair : headers)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}
