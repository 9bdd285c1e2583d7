#pragma once

#include "platform/ServiceBrowser.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QTimer;

// The database servers that announce themselves on the local network
// ("_postgresql._tcp." in "local."), in the order they were found, and the
// address each resolves to as staff would type it. A resolution that gives
// no usable address within the time-out fails.
class ServerDiscovery : public QObject
{
    Q_OBJECT

public:
    static constexpr char ServiceType[] = "_postgresql._tcp.";
    static constexpr char ServiceDomain[] = "local.";
    static constexpr int DefaultResolveTimeoutMs = 5000;
    // The port a bare address means.
    static constexpr quint16 DefaultServerPort = 5434;

    // Takes the browser; without one, the host's own (Avahi).
    explicit ServerDiscovery(std::unique_ptr<ServiceBrowser> browser = {}, QObject *parent = nullptr);
    ~ServerDiscovery() override;

    // Searches until stop() or the end of the object.
    void start();
    void stop();

    const QList<NetService> &services() const { return m_services; }
    // The service's address once it has resolved to a usable one, else null.
    QString addressOfService(const NetService &service) const;
    // The host that announced the address ("frontdesk.local."), once the
    // service has resolved; empty when the browser did not tell.
    QString hostNameOfService(const NetService &service) const;
    // The name this machine announces itself under ("frontdesk"); empty
    // while not known.
    QString localHostName() const;
    // Resolves the service (again); answered by serviceResolved or, after the
    // time-out, serviceDidNotResolve.
    void resolve(const NetService &service);
    void stopResolving(const NetService &service);

    int resolveTimeout() const { return m_resolveTimeoutMs; }
    void setResolveTimeout(int milliseconds) { m_resolveTimeoutMs = milliseconds; }

    // The first IPv4 address other than 0.0.0.0: the dotted address alone on
    // the default port, else "address:port"; null without one.
    static QString serverAddress(const QList<SocketAddress> &addresses);

signals:
    // After each batch of found or removed services.
    void servicesChanged();
    void serviceResolved(const NetService &service);
    void serviceDidNotResolve(const NetService &service);

private:
    void found(const NetService &service, bool moreComing);
    void removed(const NetService &service, bool moreComing);
    void resolved(const NetService &service, const QList<SocketAddress> &addresses);
    void failed(const NetService &service);
    void endResolution(const NetService &service);

    std::unique_ptr<ServiceBrowser> m_browser;
    QList<NetService> m_services;
    QHash<NetService, QString> m_addresses;
    QHash<NetService, QString> m_hostNames;
    QHash<NetService, QTimer *> m_resolutions;
    int m_resolveTimeoutMs = DefaultResolveTimeoutMs;
};
