/*
 * Browses for services through Avahi and resolves them to addresses, reporting both as signals on
 * the browser's own thread. searchForServices() sets up the poll, the client and, once the daemon
 * runs, the browser; from then on the callbacks keep the tables of announcements and resolvers and
 * post what they learn. Both threads use the resolver table, so main-thread calls take the poll's
 * lock while the thread runs. stop() ends the thread first and then frees everything, after which
 * a new search can begin.
 */
#include "platform/AvahiServiceBrowser.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <arpa/inet.h>

Q_LOGGING_CATEGORY(lcAvahi, "corvan.platform.avahi")

namespace {

// Avahi writes types and domains without the final dot.
QByteArray avahiName(const QString &name)
{
    // "_http._tcp." becomes "_http._tcp" and "local." becomes "local"; a name without a final dot
    // passes unchanged.
    QString text = name;
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.toUtf8();
}

} // namespace

// Everything Avahi touches. Its callbacks run on the poll thread with the
// poll's lock held; the main thread takes that lock for its own calls. What
// the callbacks learn goes to the main thread as queued calls on the browser,
// which are dropped when the browser is gone.
struct AvahiServiceBrowser::Poll
{
    AvahiServiceBrowser *owner = nullptr;
    AvahiThreadedPoll *poll = nullptr;
    AvahiClient *client = nullptr;
    ::AvahiServiceBrowser *browser = nullptr;
    // type and domain are what Avahi is given, without the final dot. The reported pair keeps the
    // caller's spelling and goes into each NetService built in a callback, so that it matches the
    // key under which resolve() stored the service.
    QByteArray type;
    QByteArray domain;
    QString reportedType;
    QString reportedDomain;
    // How many interface and protocol pairs announce each service.
    QHash<NetService, int> announcements;
    // One running resolver per service. The entry owns it, so whoever removes the entry also frees
    // the resolver.
    QHash<NetService, AvahiServiceResolver *> resolvers;

    void post(std::function<void(AvahiServiceBrowser *)> call)
    {
        // The guard is copied into the queued call and tested only when that call runs in the
        // owner's thread, so a browser destroyed in the meantime is not touched.
        QPointer<AvahiServiceBrowser> target = owner;
        QMetaObject::invokeMethod(
            owner,
            [target, call = std::move(call)] {
                if (target)
                    call(target);
            },
            Qt::QueuedConnection);
    }

    NetService serviceNamed(const char *name) const
    {
        return {QString::fromUtf8(name), reportedType, reportedDomain};
    }

    // Poll thread, lock held.
    void startBrowser()
    {
        // Reached from the client callback and again from searchForServices(), so an existing
        // browser must be left alone; a second one would count every announcement twice.
        if (browser || !client || type.isEmpty())
            return;
        browser =
            avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(),
                                      domain.constData(), AvahiLookupFlags(0), &Poll::browseCallback, this);
        if (!browser)
            qCWarning(lcAvahi) << "cannot browse:" << avahi_strerror(avahi_client_errno(client));
    }

    // Poll thread, lock held: the daemon went, and its services with it.
    void dropBrowser()
    {
        for (AvahiServiceResolver *resolver : std::as_const(resolvers))
            avahi_service_resolver_free(resolver);
        // The failures are posted before the removals below. ServerDiscovery ends a resolution
        // silently when its service is removed, so in the other order it would ignore the failure.
        const QList<NetService> gone = resolvers.keys();
        resolvers.clear();
        for (const NetService &service : gone)
            post([service](AvahiServiceBrowser *b) { emit b->serviceDidNotResolve(service); });
        if (browser)
            avahi_service_browser_free(std::exchange(browser, nullptr));
        const QList<NetService> services = announcements.keys();
        announcements.clear();
        // more is true for all but the last service: three services give true, true, false, so a
        // listener can refresh once for the whole batch.
        for (qsizetype i = 0; i < services.size(); ++i) {
            const bool more = i + 1 < services.size();
            post([service = services[i], more](AvahiServiceBrowser *b) {
                emit b->serviceRemoved(service, more);
            });
        }
    }

    static void clientCallback(AvahiClient *client, AvahiClientState state, void *userData)
    {
        auto *self = static_cast<Poll *>(userData);
        // The first call comes from avahi_client_new, before it returns.
        self->client = client;
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            self->startBrowser();
            break;
        // With AVAHI_CLIENT_NO_FAIL a lost daemon puts the client back to connecting. Once it is
        // running again, startBrowser() finds browser null and starts afresh.
        case AVAHI_CLIENT_FAILURE:
        case AVAHI_CLIENT_CONNECTING:
            self->dropBrowser();
            break;
        default:
            break;
        }
    }

    static void browseCallback(::AvahiServiceBrowser *, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                               const char *name, const char *, const char *, AvahiLookupResultFlags,
                               void *userData)
    {
        auto *self = static_cast<Poll *>(userData);
        switch (event) {
        case AVAHI_BROWSER_NEW: {
            const NetService service = self->serviceNamed(name);
            // A service seen on two interfaces arrives twice: the count goes from 0 to 1, which
            // reports it, then from 1 to 2, which does not.
            if (self->announcements[service]++ == 0)
                self->post([service](AvahiServiceBrowser *b) { emit b->serviceFound(service, false); });
            break;
        }
        case AVAHI_BROWSER_REMOVE: {
            const NetService service = self->serviceNamed(name);
            auto it = self->announcements.find(service);
            // With a count of 2 the first removal leaves 1 and reports nothing; the second reaches
            // 0, drops the entry and reports the loss. A removal for a service not in the table is
            // ignored.
            if (it == self->announcements.end() || --it.value() > 0)
                break;
            self->announcements.erase(it);
            self->post([service](AvahiServiceBrowser *b) { emit b->serviceRemoved(service, false); });
            break;
        }
        case AVAHI_BROWSER_FAILURE:
            qCWarning(lcAvahi) << "browsing failed:" << avahi_strerror(avahi_client_errno(self->client));
            break;
        default:
            break;
        }
    }

    static void resolveCallback(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol,
                                AvahiResolverEvent event, const char *name, const char *, const char *,
                                const char *hostName, const AvahiAddress *address, uint16_t port,
                                AvahiStringList *, AvahiLookupResultFlags, void *userData)
    {
        auto *self = static_cast<Poll *>(userData);
        const NetService service = self->serviceNamed(name);
        // Only the resolver on record may report. A service without an entry yields null here,
        // which no calling resolver equals.
        if (self->resolvers.value(service) != resolver)
            return;
        if (event == AVAHI_RESOLVER_FOUND && address) {
            SocketAddress socket;
            socket.port = port;
            // Written fully qualified, as the types and domains are.
            if (hostName && *hostName) {
                socket.hostName = QString::fromUtf8(hostName);
                if (!socket.hostName.endsWith(QLatin1Char('.')))
                    socket.hostName += QLatin1Char('.');
            }
            // Avahi keeps the IPv4 address in network byte order, while QHostAddress takes the
            // number in host order.
            if (address->proto == AVAHI_PROTO_INET)
                socket.address = QHostAddress(ntohl(address->data.ipv4.address));
            else
                socket.address = QHostAddress(address->data.ipv6.address);
            // Each answer is posted by itself as a list of one address. The resolver stays in the
            // table, so more answers may follow until it is freed.
            self->post(
                [service, socket](AvahiServiceBrowser *b) { emit b->serviceResolved(service, {socket}); });
            return;
        }
        // A failure, or an answer without an address, ends the resolver; with its entry gone a
        // later resolve() can start a new one.
        avahi_service_resolver_free(resolver);
        self->resolvers.remove(service);
        self->post([service](AvahiServiceBrowser *b) { emit b->serviceDidNotResolve(service); });
    }
};

AvahiServiceBrowser::AvahiServiceBrowser(QObject *parent)
    : ServiceBrowser(parent)
    , m_poll(std::make_unique<Poll>())
{
    m_poll->owner = this;
}

AvahiServiceBrowser::~AvahiServiceBrowser()
{
    stop();
}

void AvahiServiceBrowser::searchForServices(const QString &type, const QString &domain)
{
    Poll &p = *m_poll;
    // A search under way goes on as it is; a new type or domain takes effect only after stop().
    if (p.poll)
        return;
    // Set before the client is made, because avahi_client_new may already call back and start the
    // browser with them.
    p.type = avahiName(type);
    p.domain = avahiName(domain);
    p.reportedType = type;
    p.reportedDomain = domain;
    p.poll = avahi_threaded_poll_new();
    if (!p.poll) {
        qCWarning(lcAvahi) << "cannot make the poll thread";
        return;
    }
    int error = 0;
    // Not failing without a daemon: the client waits for one to appear.
    AvahiClient *client = avahi_client_new(avahi_threaded_poll_get(p.poll), AVAHI_CLIENT_NO_FAIL,
                                           &Poll::clientCallback, &p, &error);
    if (!client) {
        qCInfo(lcAvahi) << "no service discovery:" << avahi_strerror(error);
        avahi_threaded_poll_free(std::exchange(p.poll, nullptr));
        p.client = nullptr;
        return;
    }
    p.client = client;
    // Before the thread runs, nothing else touches the client.
    if (avahi_client_get_state(client) == AVAHI_CLIENT_S_RUNNING)
        p.startBrowser();
    if (avahi_threaded_poll_start(p.poll) < 0) {
        qCWarning(lcAvahi) << "cannot start the poll thread";
        stop();
    }
}

void AvahiServiceBrowser::stop()
{
    Poll &p = *m_poll;
    // Lets stop() be called twice, as happens when ServerDiscovery's destructor calls it and the
    // browser's own destructor follows.
    if (!p.poll)
        return;
    // After the thread has stopped no callback runs, so no lock is needed.
    avahi_threaded_poll_stop(p.poll);
    // The resolvers and the browser belong to the client, and the client runs on the poll, so they
    // are freed in that order.
    for (AvahiServiceResolver *resolver : std::as_const(p.resolvers))
        avahi_service_resolver_free(resolver);
    p.resolvers.clear();
    if (p.browser)
        avahi_service_browser_free(std::exchange(p.browser, nullptr));
    if (p.client)
        avahi_client_free(std::exchange(p.client, nullptr));
    avahi_threaded_poll_free(std::exchange(p.poll, nullptr));
    p.announcements.clear();
}

void AvahiServiceBrowser::resolve(const NetService &service)
{
    Poll &p = *m_poll;
    if (!p.poll)
        return;
    avahi_threaded_poll_lock(p.poll);
    AvahiServiceResolver *resolver = nullptr;
    if (p.client && !p.resolvers.contains(service)) {
        // IPv4 addresses only: clients reach the server by a dotted address.
        resolver = avahi_service_resolver_new(p.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                              service.name.toUtf8().constData(), p.type.constData(),
                                              p.domain.constData(), AVAHI_PROTO_INET, AvahiLookupFlags(0),
                                              &Poll::resolveCallback, &p);
        if (resolver)
            p.resolvers.insert(service, resolver);
    }
    // Read under the lock, since the poll thread may remove entries as soon as it is released.
    const bool started = resolver || p.resolvers.contains(service);
    avahi_threaded_poll_unlock(p.poll);
    // Posted rather than emitted, so the failure arrives after resolve() has returned, as one from
    // Avahi would.
    if (!started)
        p.post([service](AvahiServiceBrowser *b) { emit b->serviceDidNotResolve(service); });
}

void AvahiServiceBrowser::stopResolving(const NetService &service)
{
    Poll &p = *m_poll;
    if (!p.poll)
        return;
    avahi_threaded_poll_lock(p.poll);
    if (AvahiServiceResolver *resolver = p.resolvers.take(service))
        avahi_service_resolver_free(resolver);
    avahi_threaded_poll_unlock(p.poll);
}

QString AvahiServiceBrowser::localHostName() const
{
    const Poll &p = *m_poll;
    if (!p.poll)
        return {};
    avahi_threaded_poll_lock(p.poll);
    // Only a client connected to the daemon knows the name the daemon uses.
    const char *name = p.client && avahi_client_get_state(p.client) == AVAHI_CLIENT_S_RUNNING
                           ? avahi_client_get_host_name(p.client)
                           : nullptr;
    // Copied before the lock is released, because the name belongs to the client.
    const QString result = name ? QString::fromUtf8(name) : QString();
    avahi_threaded_poll_unlock(p.poll);
    return result;
}
