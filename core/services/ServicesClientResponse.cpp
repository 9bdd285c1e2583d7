#include "services/ServicesClientResponse.h"

#include "services/ServicesClient.h"

QByteArray ServicesHttpResponse::header(const QByteArray &name) const
{
    for (const auto &pair : headers)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    return {};
}

ServicesClientResponse::ServicesClientResponse(QVariantMap requestPropertyList,
                                               ServicesClientDelegate *delegate)
    : m_delegate(delegate)
    , m_requestPropertyList(std::move(requestPropertyList))
{ }

ServicesClientDelegate *ServicesClientResponse::delegate() const
{
    return static_cast<ServicesClientDelegate *>(m_delegate.data());
}

void ServicesClientResponse::setDelegate(ServicesClientDelegate *delegate)
{
    m_delegate = delegate;
}
