#pragma once

#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// A service announced on the local network, known by its name, type and
// domain ("Practice Server", "_postgresql._tcp.", "local.").
struct NetService
{
    QString name;
    QString type;
    QString domain;

    bool operator==(const NetService &) const = default;
};
size_t qHash(const NetService &service, size_t seed = 0) noexcept;

// One socket address a service resolved to, and the host that announced it
// ("frontdesk.local."; empty when not known).
struct SocketAddress
{
    QHostAddress address;
    quint16 port = 0;
    QString hostName = {};

    bool operator==(const SocketAddress &) const = default;
};

Q_DECLARE_METATYPE(NetService)
Q_DECLARE_METATYPE(SocketAddress)

// Browses the local network for services of one type and resolves them to
// addresses. Every signal is sent on the main thread. A service is reported
// found once, however many interfaces announce it, and removed when the last
// of them withdraws it; moreComing tells that another report of the same
// batch follows at once.
class ServiceBrowser : public QObject
{
    Q_OBJECT

public:
    explicit ServiceBrowser(QObject *parent = nullptr);
    ~ServiceBrowser() override;

    virtual void searchForServices(const QString &type, const QString &domain) = 0;
    // Stops browsing and every resolution; nothing is reported afterwards.
    virtual void stop() = 0;
    // Starts resolving the service; the answer is serviceResolved (possibly
    // more than once, as addresses arrive) or serviceDidNotResolve.
    virtual void resolve(const NetService &service) = 0;
    virtual void stopResolving(const NetService &service) = 0;
    // The name this machine announces itself under on the local network,
    // without its domain ("frontdesk"); empty while not known.
    virtual QString localHostName() const { return {}; }

signals:
    void serviceFound(const NetService &service, bool moreComing);
    void serviceRemoved(const NetService &service, bool moreComing);
    void serviceResolved(const NetService &service, const QList<SocketAddress> &addresses);
    void serviceDidNotResolve(const NetService &service);
};
