/*
 * Hashes a service by the same three fields its equality compares, and registers the signals'
 * argument types with Qt's meta-type system.
 */
#include "platform/ServiceBrowser.h"

#include <QHashFunctions>

size_t qHash(const NetService &service, size_t seed) noexcept
{
    return qHashMulti(seed, service.name, service.type, service.domain);
}

ServiceBrowser::ServiceBrowser(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<NetService>();
    qRegisterMetaType<SocketAddress>();
}

ServiceBrowser::~ServiceBrowser() = default;
