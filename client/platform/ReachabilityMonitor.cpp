#include "platform/ReachabilityMonitor.h"

#include "platform/LoopbackHost.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>

namespace {

QNetworkInformation *networkInformation()
{
    // Loaded once per process; without a backend there is no instance and
    // every answer is "reachable".
    static QNetworkInformation *const information = [] {
        return QNetworkInformation::loadDefaultBackend() ? QNetworkInformation::instance() : nullptr;
    }();
    return information;
}

} // namespace

ReachabilityMonitor::ReachabilityMonitor(const QString &host, quint16 port, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_port(port)
{ }

ReachabilityMonitor::~ReachabilityMonitor()
{
    stop();
}

void ReachabilityMonitor::start()
{
    if (m_running)
        return;
    m_running = true;
    if (m_manual)
        return;
    if (QNetworkInformation *information = networkInformation()) {
        connect(information, &QNetworkInformation::reachabilityChanged, this,
                &ReachabilityMonitor::networkChanged);
        connect(information, &QNetworkInformation::transportMediumChanged, this,
                &ReachabilityMonitor::networkChanged);
    }
    if (watchesInternet()) {
        setStatus(networkStatus());
        return;
    }
    m_probeTimer = new QTimer(this);
    m_probeTimer->setInterval(m_probeInterval);
    connect(m_probeTimer, &QTimer::timeout, this, &ReachabilityMonitor::startProbe);
    m_probeTimer->start();
    // An address or a folder is answered at once. A name would first need a
    // lookup, which cannot be bounded in time on this thread: until the
    // probe answers, it counts as reachable when the network is up.
    if (m_host.startsWith(QLatin1Char('/')) || isLoopbackHost(m_host) || !QHostAddress(m_host).isNull()) {
        setStatus(probeAtOnce());
    } else {
        setStatus(networkStatus());
        startProbe();
    }
}

void ReachabilityMonitor::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (QNetworkInformation *information = networkInformation())
        disconnect(information, nullptr, this, nullptr);
    delete m_probeTimer;
    m_probeTimer = nullptr;
    delete m_probeDeadline;
    m_probeDeadline = nullptr;
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe->deleteLater();
        m_probe = nullptr;
    }
}

void ReachabilityMonitor::setStatus(const Status &status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit reachabilityChanged(this);
}

ReachabilityMonitor::Status ReachabilityMonitor::networkStatus() const
{
    Status status;
    status.reachable = true;
    QNetworkInformation *information = networkInformation();
    if (!information)
        return status;
    using R = QNetworkInformation::Reachability;
    const R reachability = information->reachability();
    // The internet needs more than a local network; a host of the local
    // network needs one; a host on this machine needs none. Unknown says
    // nothing either way.
    if (watchesInternet())
        status.reachable = reachability == R::Unknown || reachability == R::Online;
    else if (!isLoopbackHost(m_host) && !m_host.startsWith(QLatin1Char('/')))
        status.reachable = reachability != R::Disconnected;
    if (status.reachable && !isLoopbackHost(m_host)) {
        status.viaWifi = information->transportMedium() == QNetworkInformation::TransportMedium::WiFi;
        status.viaWWAN = information->transportMedium() == QNetworkInformation::TransportMedium::Cellular;
    }
    return status;
}

ReachabilityMonitor::Status ReachabilityMonitor::probeAtOnce()
{
    Status status = networkStatus();
    if (!status.reachable)
        return status;
    if (m_host.startsWith(QLatin1Char('/'))) {
        status.reachable = QFileInfo(m_host).isDir();
        return status;
    }
    // The first answer has to be current when start() returns: a short
    // blocking connect (a host on the local network answers in milliseconds).
    QTcpSocket socket;
    socket.connectToHost(m_host, m_port);
    status.reachable = socket.waitForConnected(m_probeTimeout);
    socket.abort();
    if (!status.reachable)
        status.viaWifi = status.viaWWAN = false;
    return status;
}

void ReachabilityMonitor::startProbe()
{
    if (!m_running || m_probe)
        return;
    if (m_host.startsWith(QLatin1Char('/'))) {
        probeFinished(QFileInfo(m_host).isDir());
        return;
    }
    m_probe = new QTcpSocket(this);
    connect(m_probe, &QTcpSocket::connected, this, [this] { probeFinished(true); });
    connect(m_probe, &QTcpSocket::errorOccurred, this, [this] { probeFinished(false); });
    m_probeDeadline = new QTimer(this);
    m_probeDeadline->setSingleShot(true);
    connect(m_probeDeadline, &QTimer::timeout, this, [this] { probeFinished(false); });
    m_probeDeadline->start(m_probeTimeout);
    m_probe->connectToHost(m_host, m_port);
}

void ReachabilityMonitor::probeFinished(bool connected)
{
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe->deleteLater();
        m_probe = nullptr;
    }
    delete m_probeDeadline;
    m_probeDeadline = nullptr;
    if (!m_running)
        return;
    Status status = networkStatus();
    status.reachable = status.reachable && connected;
    if (!status.reachable)
        status.viaWifi = status.viaWWAN = false;
    setStatus(status);
}

void ReachabilityMonitor::networkChanged()
{
    if (!m_running)
        return;
    if (watchesInternet())
        setStatus(networkStatus());
    else
        startProbe();
}
