#pragma once

// The real Avahi daemon, with a system bus of its own, in mount and network
// namespaces of its own: its run folder, its services folder and, when the
// test gives hosts, its hosts file are private, so nothing of the machine's
// configuration is used or changed, and it announces the test's services on
// a loopback interface that no other daemon (another test's running at the
// same time, or the machine's) shares. The bus is a socket in a folder, which
// the test's browsers reach from the machine's network.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class AvahiTestDaemon
{
public:
    // One announced service: "_postgresql._tcp" on that port, from the
    // daemon's own host unless another host name is given (which the hosts
    // given to addHost() make resolvable).
    struct Service
    {
        QString name;
        quint16 port = 5434;
        QString hostName = {};
    };

    // libdbus reads the bus address once per process: every test of a
    // program uses the same one, whether a bus runs there or not. Call before
    // any browser starts.
    static void useTestBus()
    {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(busFolder() + "/bus"));
    }

    ~AvahiTestDaemon() { stop(); }

    // The daemon's own host name instead of the machine's.
    void setHostName(const QString &name) { m_hostName = name; }
    void addService(const Service &service) { m_services.append(service); }
    void addHost(const QString &hostName, const QString &address)
    {
        m_hosts.append(address + ' ' + hostName);
    }

    // Empty when the daemon announces the services; else why it cannot run.
    QString start()
    {
        const QString avahiDaemon = QStandardPaths::findExecutable(
            QStringLiteral("avahi-daemon"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QString ip = QStandardPaths::findExecutable(
            QStringLiteral("ip"),
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
        if (avahiDaemon.isEmpty() || dbusDaemon.isEmpty() || unshare.isEmpty() || ip.isEmpty())
            return QStringLiteral("avahi-daemon, dbus-daemon, unshare or ip is not installed");
        if (::geteuid() != 0)
            return QStringLiteral("a private mount namespace for the daemon needs root");
        if (!m_hosts.isEmpty() && !QFile::exists(QStringLiteral("/etc/avahi/hosts")))
            return QStringLiteral("/etc/avahi/hosts is missing, so no private one can take its place");
        if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("services")))
            return QStringLiteral("no temporary folder");

        bool written = write(
            "bus.conf",
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>system</type><listen>unix:path="
                + QFile::encodeName(busFolder())
                + "/bus</listen><auth>EXTERNAL</auth>"
                  "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                  "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n");
        written =
            written
            && write("avahi-daemon.conf",
                     "[server]\n"
                         + (m_hostName.isEmpty() ? QByteArray() : "host-name=" + m_hostName.toUtf8() + '\n')
                         + "use-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
                           "[wide-area]\nenable-wide-area=no\n[publish]\n[reflector]\n[rlimits]\n");
        written = written && write("hosts", (m_hosts.join('\n') + '\n').toUtf8());
        for (qsizetype i = 0; i < m_services.size(); ++i) {
            const Service &service = m_services.at(i);
            const QString host = service.hostName.isEmpty()
                                     ? QString()
                                     : QStringLiteral("<host-name>%1</host-name>").arg(service.hostName);
            written = written
                      && write(QStringLiteral("services/%1.service").arg(i).toUtf8(),
                               QStringLiteral("<?xml version=\"1.0\" standalone=\"no\"?>\n"
                                              "<!DOCTYPE service-group SYSTEM \"avahi-service.dtd\">\n"
                                              "<service-group><name>%1</name><service>"
                                              "<type>_postgresql._tcp</type><port>%2</port>%3"
                                              "</service></service-group>\n")
                                   .arg(service.name.toHtmlEscaped())
                                   .arg(service.port)
                                   .arg(host)
                                   .toUtf8());
        }
        if (!written)
            return QStringLiteral("the daemon's files cannot be written");

        m_bus.start(dbusDaemon,
                    {QStringLiteral("--nofork"), "--config-file=" + m_folder.filePath("bus.conf")});
        if (!QTest::qWaitFor([&] { return QFile::exists(busFolder() + "/bus"); }, 5000))
            return QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(m_bus.readAll());

        const QString hostsMount =
            m_hosts.isEmpty() ? QString() : QStringLiteral(" && mount --bind \"$1/hosts\" /etc/avahi/hosts");
        m_avahi.setProcessChannelMode(QProcess::MergedChannels);
        m_avahi.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral("sh"),
                                QStringLiteral("-c"),
                                QStringLiteral("\"$3\" link set lo up && mount -t tmpfs tmpfs /run"
                                               " && mkdir -p /run/avahi-daemon"
                                               " && mount --bind \"$1/services\" /etc/avahi/services")
                                    + hostsMount
                                    + QStringLiteral(" && exec \"$2\" --no-drop-root --no-chroot --no-rlimits"
                                                     " -f \"$1/avahi-daemon.conf\""),
                                QStringLiteral("sh"), m_folder.path(), avahiDaemon, ip});
        QByteArray log;
        const bool started = QTest::qWaitFor(
            [&] {
                log += m_avahi.readAll();
                return log.contains("Server startup complete") || m_avahi.state() == QProcess::NotRunning;
            },
            10000);
        if (!started || !log.contains("Server startup complete"))
            return QStringLiteral("avahi-daemon did not start: ") + QString::fromLocal8Bit(log);
        return {};
    }

    // Ends the daemon (and its services with it), then the bus.
    bool stopDaemon()
    {
        if (m_avahi.state() == QProcess::NotRunning)
            return true;
        m_avahi.terminate();
        return m_avahi.waitForFinished(5000);
    }

    void stop()
    {
        for (QProcess *process : {&m_avahi, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(2000);
            }
        }
        QFile::remove(busFolder() + "/bus");
    }

private:
    static QString busFolder()
    {
        static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/corvan-avahi-XXXXXX"));
        return folder.path();
    }

    bool write(const QByteArray &name, const QByteArray &text)
    {
        QFile file(m_folder.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    QTemporaryDir m_folder;
    QProcess m_bus;
    QProcess m_avahi;
    QString m_hostName;
    QStringList m_hosts;
    QList<Service> m_services;
};
