/*
 * Holds the delegate as a weak QObject pointer, converted here, where the delegate's full type is
 * known.
 */
#include "services/ServicesClientResponse.h"

#include "services/ServicesClient.h"

ServicesClientResponse::ServicesClientResponse(QVariantMap requestPropertyList,
                                               ServicesClientDelegate *delegate)
    : m_delegate(delegate)
    , m_requestPropertyList(std::move(requestPropertyList))
{ }

ServicesClientDelegate *ServicesClientResponse::delegate() const
{
    // The cast holds because only delegates are stored; a destroyed one reads as null.
    return static_cast<ServicesClientDelegate *>(m_delegate.data());
}

void ServicesClientResponse::setDelegate(ServicesClientDelegate *delegate)
{
    m_delegate = delegate;
}
