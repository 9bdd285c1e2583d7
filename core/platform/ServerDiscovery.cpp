/*
 * Keeps the list of servers found on the network and turns a chosen one into an address a client
 * can connect to. The browser's signals drive it: found() and removed() keep the list, while
 * resolved() and failed() settle a resolution begun by resolve(). An entry in m_resolutions, one
 * timer for each service, marks a resolution as under way. A usable answer, a failure, the
 * timeout, a removal or a stop ends it, whichever comes first.
 */
#include "platform/ServerDiscovery.h"

#include "platform/AvahiServiceBrowser.h"

#include <QTimer>

namespace {

// The first IPv4 address other than 0.0.0.0, or none.
const SocketAddress *usableAddress(const QList<SocketAddress> &addresses)
{
    for (const SocketAddress &each : addresses) {
        if (each.address.protocol() == QAbstractSocket::IPv4Protocol && each.address.toIPv4Address() != 0)
            return &each;
    }
    return nullptr;
}

} // namespace

ServerDiscovery::ServerDiscovery(std::unique_ptr<ServiceBrowser> browser, QObject *parent)
    : QObject(parent)
    , m_browser(browser ? std::move(browser) : std::make_unique<AvahiServiceBrowser>())
{
    connect(m_browser.get(), &ServiceBrowser::serviceFound, this, &ServerDiscovery::found);
    connect(m_browser.get(), &ServiceBrowser::serviceRemoved, this, &ServerDiscovery::removed);
    connect(m_browser.get(), &ServiceBrowser::serviceResolved, this, &ServerDiscovery::resolved);
    connect(m_browser.get(), &ServiceBrowser::serviceDidNotResolve, this, &ServerDiscovery::failed);
}

ServerDiscovery::~ServerDiscovery()
{
    m_browser->stop();
}

void ServerDiscovery::start()
{
    m_browser->searchForServices(QLatin1String(ServiceType), QLatin1String(ServiceDomain));
}

void ServerDiscovery::stop()
{
    m_browser->stop();
    // Only the resolutions end here, without a signal; the found services and their addresses are
    // kept.
    for (QTimer *timer : std::as_const(m_resolutions))
        delete timer;
    m_resolutions.clear();
}

QString ServerDiscovery::addressOfService(const NetService &service) const
{
    return m_addresses.value(service);
}

QString ServerDiscovery::hostNameOfService(const NetService &service) const
{
    return m_hostNames.value(service);
}

QString ServerDiscovery::localHostName() const
{
    return m_browser->localHostName();
}

QString ServerDiscovery::serverAddress(const QList<SocketAddress> &addresses)
{
    const SocketAddress *usable = usableAddress(addresses);
    if (!usable)
        return {};
    const QString host = usable->address.toString();
    return usable->port == DefaultServerPort ? host : host + QLatin1Char(':') + QString::number(usable->port);
}

void ServerDiscovery::resolve(const NetService &service)
{
    // A reference into the hash: a new service gets a null entry that is filled in here, while a
    // repeated call finds its timer and only restarts the time limit.
    QTimer *&timer = m_resolutions[service];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, service] {
            endResolution(service);
            emit serviceDidNotResolve(service);
        });
    }
    timer->start(m_resolveTimeoutMs);
    // Asked last, when the entry exists, since resolved() and failed() drop answers for services
    // without one.
    m_browser->resolve(service);
}

void ServerDiscovery::stopResolving(const NetService &service)
{
    if (m_resolutions.contains(service))
        endResolution(service);
}

void ServerDiscovery::endResolution(const NetService &service)
{
    m_browser->stopResolving(service);
    // deleteLater, because this also runs from the timer's own timeout, whose handler still needs
    // its captured service.
    if (QTimer *timer = m_resolutions.take(service))
        timer->deleteLater();
}

void ServerDiscovery::found(const NetService &service, bool moreComing)
{
    if (!m_services.contains(service))
        m_services.append(service);
    if (!moreComing)
        emit servicesChanged();
}

void ServerDiscovery::removed(const NetService &service, bool moreComing)
{
    m_services.removeAll(service);
    m_addresses.remove(service);
    m_hostNames.remove(service);
    stopResolving(service);
    if (!moreComing)
        emit servicesChanged();
}

void ServerDiscovery::resolved(const NetService &service, const QList<SocketAddress> &addresses)
{
    // Only an answer to a resolution under way counts, and only once it holds
    // an address a client can use (an IPv6 address alone does not).
    if (!m_resolutions.contains(service))
        return;
    const SocketAddress *usable = usableAddress(addresses);
    // The resolution stays open, so a later answer may still bring a usable address before the
    // timeout.
    if (!usable)
        return;
    m_addresses.insert(service, serverAddress({*usable}));
    m_hostNames.insert(service, usable->hostName);
    // Ended before the signal, so that a slot may call resolve() for the same service again.
    endResolution(service);
    emit serviceResolved(service);
}

void ServerDiscovery::failed(const NetService &service)
{
    if (!m_resolutions.contains(service))
        return;
    endResolution(service);
    emit serviceDidNotResolve(service);
}
