/*
 * Checks how ServerDiscovery turns what a service browser reports into a list of database servers
 * and their addresses. Most tests hand it a HandBrowser and emit that browser's signals
 * themselves, so order, batches and late answers are under their control. The last two use the
 * real browser, first with no bus to talk to and then with an Avahi daemon started for the test.
 * That daemon needs root and several installed programs, and its test is skipped with the reason
 * where they are lacking.
 */
#include "platform/ServerDiscovery.h"

#include "HandBrowser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

NetService server(const QString &name)
{
    return HandBrowser::server(name);
}

SocketAddress at(const char *address, quint16 port)
{
    return {QHostAddress(QString::fromLatin1(address)), port};
}

QStringList names(const QList<NetService> &services)
{
    QStringList result;
    for (const NetService &each : services)
        result.append(each.name);
    return result;
}

} // namespace

TEST(ServerDiscovery, anAddressIsTheFirstUsableIPv4OneWithItsPortUnlessItIsTheDefault)
{
    const struct
    {
        QList<SocketAddress> addresses;
        QString expected;
    } cases[] = {
        {{at("192.168.1.20", 5434)}, "192.168.1.20"},
        {{at("192.168.1.20", 6000)}, "192.168.1.20:6000"},
        {{at("fe80::1", 5434), at("10.0.0.8", 5434)}, "10.0.0.8"},
        {{at("0.0.0.0", 5434), at("10.0.0.8", 5433), at("10.0.0.9", 5434)}, "10.0.0.8:5433"},
        {{at("::ffff:10.0.0.8", 5434)}, QString()}, // an IPv6 address, whatever it maps
        {{at("fe80::1", 5434)}, QString()},
        {{}, QString()},
    };
    for (const auto &c : cases) {
        const QString address = ServerDiscovery::serverAddress(c.addresses);
        EXPECT_EQ(address, c.expected);
        // A null string means that no address was usable. Qt compares null and empty strings as
        // equal, so the line above could not tell them apart.
        EXPECT_EQ(address.isNull(), c.expected.isNull());
    }
}

TEST(ServerDiscovery, keepsServicesInTheOrderFoundAndReportsEachBatchOnce)
{
    // The discovery owns the browser. The plain pointer is kept only to emit its signals and read
    // its records, and is valid as long as the discovery lives.
    auto *browser = new HandBrowser;
    ServerDiscovery discovery {std::unique_ptr<ServiceBrowser>(browser)};
    QSignalSpy changes(&discovery, &ServerDiscovery::servicesChanged);
    discovery.start();
    EXPECT_EQ(browser->searches, QStringList {"_postgresql._tcp. local."});

    // The flag says whether more services follow at once, and the change is reported when it is
    // false. Here true, true, false gives one report, although the service that closes the batch
    // is already in the list.
    emit browser->serviceFound(server("Front Desk"), true);
    emit browser->serviceFound(server("Back Office"), true);
    emit browser->serviceFound(server("Front Desk"), false); // announced on a second interface
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(names(discovery.services()), (QStringList {"Front Desk", "Back Office"}));

    emit browser->serviceRemoved(server("Front Desk"), false);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(names(discovery.services()), QStringList {"Back Office"});
    // The removal of a service that was never found must leave the list as it is.
    emit browser->serviceRemoved(server("Nobody"), false);
    EXPECT_EQ(names(discovery.services()), QStringList {"Back Office"});
}

TEST(ServerDiscovery, resolutionGivesTheAddressOrFailsAfterTheTimeOut)
{
    auto *browser = new HandBrowser;
    ServerDiscovery discovery {std::unique_ptr<ServiceBrowser>(browser)};
    EXPECT_EQ(discovery.resolveTimeout(), 5000);
    // Shortened so that the test need not sit through the default of five seconds. The waits
    // further down are chosen to fit these 200 ms.
    discovery.setResolveTimeout(200);
    QSignalSpy resolved(&discovery, &ServerDiscovery::serviceResolved);
    QSignalSpy failed(&discovery, &ServerDiscovery::serviceDidNotResolve);
    discovery.start();
    emit browser->serviceFound(server("Default Port"), true);
    emit browser->serviceFound(server("Other Port"), true);
    emit browser->serviceFound(server("IPv6 Only"), false);

    // An answer nobody asked for changes nothing.
    emit browser->serviceResolved(server("Default Port"), {at("10.1.1.1", 5434)});
    EXPECT_TRUE(discovery.addressOfService(server("Default Port")).isNull());

    for (const char *name : {"Default Port", "Other Port", "IPv6 Only"})
        discovery.resolve(server(name));
    EXPECT_EQ(browser->resolving.size(), 3);
    emit browser->serviceResolved(server("Default Port"), {at("10.1.1.1", 5434)});
    emit browser->serviceResolved(server("Other Port"), {at("fe80::2", 6000), at("10.1.1.2", 6000)});
    // An IPv6 answer alone is no usable address: the resolution goes on.
    emit browser->serviceResolved(server("IPv6 Only"), {at("fe80::3", 5434)});
    // The emitted signals are handled directly, so the two results are there without a wait. The
    // spy must hold both before their addresses are read.
    ASSERT_EQ(resolved.count(), 2);
    EXPECT_EQ(discovery.addressOfService(server("Default Port")), "10.1.1.1");
    EXPECT_EQ(discovery.addressOfService(server("Other Port")), "10.1.1.2:6000");
    // A service that got its address is no longer being resolved by the browser, while the one
    // with only an IPv6 answer still is.
    EXPECT_EQ(browser->resolving, QList<NetService> {server("IPv6 Only")});
    EXPECT_EQ(failed.count(), 0);

    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).value<NetService>(), server("IPv6 Only"));
    // The time-out must also end the browser's own search, not just report the failure.
    EXPECT_TRUE(browser->resolving.isEmpty());
    // A late answer after the time-out is ignored; a failure reported by the
    // browser itself ends a resolution at once.
    emit browser->serviceResolved(server("IPv6 Only"), {at("10.1.1.3", 5434)});
    EXPECT_TRUE(discovery.addressOfService(server("IPv6 Only")).isNull());
    // A service that timed out can be asked for again, which starts a new resolution.
    discovery.resolve(server("IPv6 Only"));
    emit browser->serviceDidNotResolve(server("IPv6 Only"));
    EXPECT_EQ(failed.count(), 2);
    // Longer than the time-out of 200 ms: a timer left running after the browser's own failure
    // would report a third one in this span.
    QTest::qWait(300);
    EXPECT_EQ(failed.count(), 2);

    // A service that goes forgets its address.
    emit browser->serviceRemoved(server("Other Port"), false);
    EXPECT_TRUE(discovery.addressOfService(server("Other Port")).isNull());
}

// The real Avahi daemon, with a system bus of its own, in a mount namespace
// where its run folder and its services folder are private: nothing of the
// machine's configuration is used or changed. It announces two database
// servers from service files on the loopback interface.
class AvahiDaemonTest : public ::testing::Test
{
protected:
    // libdbus reads the bus address once per process: every test of this
    // program uses the same one, whether a bus runs there or not.
    static QString busFolder()
    {
        // Static, so the folder and the path of the bus stay the same for all tests of the process
        // and the folder goes when the process ends.
        static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/corvan-avahi-XXXXXX"));
        return folder.path();
    }

    void SetUp() override
    {
        // Set before a test creates its discovery, as a later value would not be noticed any more.
        // Until startDaemon() runs, nothing listens at this path.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(busFolder() + "/bus"));
    }

    void TearDown() override
    {
        // The daemon is a client of the bus, so it is stopped first. Each process gets five
        // seconds to end by itself before it is killed.
        for (QProcess *process : {&m_avahi, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(2000);
            }
        }
        // The folder outlives the test, and startDaemon() takes the socket's presence as the sign
        // that the bus is up. A socket left behind would let it go on too early.
        QFile::remove(busFolder() + "/bus");
    }

    // Empty when the daemon announces the services; else why it cannot run.
    QString startDaemon()
    {
        // Looked for in the system folders by name, as these are often not in an ordinary user's
        // search path.
        const QString avahiDaemon = QStandardPaths::findExecutable(
            QStringLiteral("avahi-daemon"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (avahiDaemon.isEmpty() || dbusDaemon.isEmpty() || unshare.isEmpty())
            return QStringLiteral("avahi-daemon, dbus-daemon or unshare is not installed");
        if (::geteuid() != 0)
            return QStringLiteral("a private mount namespace for the daemon needs root");
        if (!m_folder.isValid() || !QDir(m_folder.path()).mkpath(QStringLiteral("services")))
            return QStringLiteral("no temporary folder");

        // The configuration has to be complete before either process starts. Its open policy lets
        // the daemon claim its name on the bus and the test call it.
        write("bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>system</type><listen>unix:path="
                  + QFile::encodeName(busFolder())
                  + "/bus</listen><auth>EXTERNAL</auth>"
                    "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                    "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy></busconfig>\n");
        write("avahi-daemon.conf",
              "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
              "[wide-area]\nenable-wide-area=no\n[publish]\n[reflector]\n[rlimits]\n");
        // One server on the default port and one on another, so that both forms of an address are
        // seen. The port also names the service file, so the two must differ.
        for (const auto &[name, port] :
             {std::pair {"Corvan Test Default", 5434}, {"Corvan Test Other", 6000}})
            write(QStringLiteral("services/%1.service").arg(port).toUtf8(),
                  QStringLiteral("<?xml version=\"1.0\" standalone=\"no\"?>\n"
                                 "<!DOCTYPE service-group SYSTEM \"avahi-service.dtd\">\n"
                                 "<service-group><name>%1</name><service><type>_postgresql._tcp</type>"
                                 "<port>%2</port></service></service-group>\n")
                      .arg(QLatin1String(name))
                      .arg(port)
                      .toUtf8());

        // Without --nofork the bus could move to the background, and the process stopped in
        // TearDown() would no longer be the one that runs.
        m_bus.start(dbusDaemon,
                    {QStringLiteral("--nofork"), "--config-file=" + m_folder.filePath("bus.conf")});
        // The daemon connects to the bus when it starts, so it must not be started before the
        // socket is there.
        if (!QTest::qWaitFor([&] { return QFile::exists(busFolder() + "/bus"); }, 5000))
            return QStringLiteral("dbus-daemon did not start: ") + QString::fromLocal8Bit(m_bus.readAll());

        // With both streams joined, the start-up line is found on whichever the daemon writes it,
        // and its errors end up in the reason given for a skip.
        m_avahi.setProcessChannelMode(QProcess::MergedChannels);
        // The second "sh" is the script's $0, which makes the folder $1 and the daemon $2. The
        // mounts are seen only inside the new namespace. The exec puts the daemon in the shell's
        // place, so terminate() reaches the daemon itself.
        m_avahi.start(
            unshare,
            {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral(
                 "mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon"
                 " && mount --bind \"$1/services\" /etc/avahi/services"
                 " && exec \"$2\" --no-drop-root --no-chroot --no-rlimits -f \"$1/avahi-daemon.conf\""),
             QStringLiteral("sh"), m_folder.path(), avahiDaemon});
        // Collected over all reads, as the awaited line may arrive in pieces.
        QByteArray log;
        const bool started = QTest::qWaitFor(
            [&] {
                log += m_avahi.readAll();
                return log.contains("Server startup complete") || m_avahi.state() == QProcess::NotRunning;
            },
            10000);
        // The wait also ends when the process has stopped, so its success alone does not mean the
        // daemon is up. The log has to be looked at again.
        if (!started || !log.contains("Server startup complete"))
            return QStringLiteral("avahi-daemon did not start: ") + QString::fromLocal8Bit(log);
        return {};
    }

    void write(const QByteArray &name, const QByteArray &text)
    {
        QFile file(m_folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }

    // Declared before the processes and so destroyed after them: the configuration stays in place
    // as long as one of them can run.
    QTemporaryDir m_folder;
    QProcess m_bus;
    QProcess m_avahi;
};

// startDaemon() is not called, so the bus address leads nowhere. Starting and stopping the
// discovery must still work, with nothing found and nothing reported.
TEST_F(AvahiDaemonTest, findsNothingWithoutADaemon)
{
    ServerDiscovery discovery;
    QSignalSpy changes(&discovery, &ServerDiscovery::servicesChanged);
    discovery.start();
    QTest::qWait(500);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(discovery.services().isEmpty());
    discovery.stop();
}

TEST_F(AvahiDaemonTest, findsAndResolvesTheServersADaemonAnnounces)
{
    if (const QString reason = startDaemon(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);

    ServerDiscovery discovery;
    discovery.start();
    // Looks for both names without regard to order, as the daemon may announce them either way
    // round.
    const auto bothFound = [&] {
        const QStringList found = names(discovery.services());
        return found.contains("Corvan Test Default") && found.contains("Corvan Test Other");
    };
    ASSERT_TRUE(QTest::qWaitFor(bothFound, 10000)) << qPrintable(names(discovery.services()).join(", "));

    QSignalSpy resolved(&discovery, &ServerDiscovery::serviceResolved);
    QSignalSpy failed(&discovery, &ServerDiscovery::serviceDidNotResolve);
    for (const NetService &service : discovery.services())
        discovery.resolve(service);
    // Failures count too, so the wait ends as soon as both services have an outcome. Its eight
    // seconds are longer than the default time-out of five, so an unanswered resolution shows up
    // as a failure.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolved.count() + failed.count() >= 2; }, 8000));
    EXPECT_EQ(failed.count(), 0);
    // The service asked for is made by hand, not taken from the list, so it has to match the one
    // the daemon announced.
    EXPECT_EQ(discovery.addressOfService(server("Corvan Test Default")), "127.0.0.1");
    EXPECT_EQ(discovery.addressOfService(server("Corvan Test Other")), "127.0.0.1:6000");

    // The daemon goes: its services go with it.
    m_avahi.terminate();
    // The process has to be gone first, so that the wait below measures only how the discovery
    // reacts to it.
    ASSERT_TRUE(m_avahi.waitForFinished(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return discovery.services().isEmpty(); }, 5000));
}
