#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// Whether the internet at large, or one database host, can be reached, with
// every change reported on the main thread.
//
// The internet monitor follows QNetworkInformation and answers "reachable"
// where no backend is available (nothing says otherwise). A host monitor
// adds a connect probe of the host's port: the host counts as reachable
// while a TCP connection to it is accepted, and is probed again every
// probeInterval() so that a server that went away, or came back, is noticed.
// A path as host (a local socket's folder) is reachable while that folder
// exists.
//
// A monitor made manual answers only what setStatus() says: tests simulate
// changes through it.
class ReachabilityMonitor : public QObject
{
    Q_OBJECT

public:
    struct Status
    {
        bool reachable = false;
        bool viaWifi = false; // over a local wireless network
        bool viaWWAN = false; // over a wide-area cellular network
        bool operator==(const Status &) const = default;
    };

    // The internet at large (empty host) or one host and port.
    explicit ReachabilityMonitor(const QString &host = QString(), quint16 port = 0,
                                 QObject *parent = nullptr);
    ~ReachabilityMonitor() override;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    bool watchesInternet() const { return m_host.isEmpty(); }

    // Manual monitors never probe; their status is what setStatus() gave
    // (unreachable until then). Set before start().
    bool isManual() const { return m_manual; }
    void setManual(bool manual) { m_manual = manual; }

    // The probe of a host: how long a connection may take (also the most the
    // first, blocking answer of start() waits) and how often it runs.
    int probeTimeout() const { return m_probeTimeout; }
    void setProbeTimeout(int milliseconds) { m_probeTimeout = milliseconds; }
    int probeInterval() const { return m_probeInterval; }
    void setProbeInterval(int milliseconds) { m_probeInterval = milliseconds; }

    // Starts watching and takes a first answer at once, so that status() is
    // current when start() returns. A second call does nothing.
    void start();
    void stop();
    bool isRunning() const { return m_running; }

    Status status() const { return m_status; }
    bool isReachable() const { return m_status.reachable; }
    // Stores an answer; reports it when it differs from the last one.
    void setStatus(const Status &status);

signals:
    void reachabilityChanged(ReachabilityMonitor *monitor);

private:
    Status networkStatus() const;
    Status probeAtOnce();
    void startProbe();
    void probeFinished(bool connected);
    void networkChanged();

    QString m_host;
    quint16 m_port = 0;
    bool m_manual = false;
    bool m_running = false;
    int m_probeTimeout = 1000;
    int m_probeInterval = 2000;
    Status m_status;
    QTimer *m_probeTimer = nullptr;
    QTcpSocket *m_probe = nullptr;
    QTimer *m_probeDeadline = nullptr;
};
