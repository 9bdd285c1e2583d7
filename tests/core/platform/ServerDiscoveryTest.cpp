/*
 * Checks ServerDiscovery first against a HandBrowser, whose signals the tests emit themselves, and
 * then against a live Avahi daemon. In the hand-driven tests a call on the discovery shows up in
 * the browser's records, and an emitted signal travels back into the discovery's lists, addresses
 * and signals, which spies count. Those emissions are handled at once, while time-outs and the
 * daemon tests need a running event loop, hence the waits. The daemon tests skip themselves when
 * no daemon can be started.
 */
#include "platform/ServerDiscovery.h"

#include "AvahiTestDaemon.h"
#include "HandBrowser.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Type and domain must match what start() searches for, as services are compared whole and not by
// name alone.
NetService server(const QString &name)
{
    return HandBrowser::server(name);
}

SocketAddress at(const char *address, quint16 port)
{
    return {QHostAddress(QString::fromLatin1(address)), port};
}

// Keeps the order of the list, so comparing the result checks the order of discovery too.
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
        // Qt compares a null and an empty string as equal, so the check above can't tell them
        // apart; no usable address must give a null string.
        EXPECT_EQ(address.isNull(), c.expected.isNull());
    }
}

TEST(ServerDiscovery, keepsServicesInTheOrderFoundAndReportsEachBatchOnce)
{
    // The discovery owns the browser from the next line on; this pointer is only good while the
    // discovery lives.
    auto *browser = new HandBrowser;
    ServerDiscovery discovery {std::unique_ptr<ServiceBrowser>(browser)};
    QSignalSpy changes(&discovery, &ServerDiscovery::servicesChanged);
    discovery.start();
    EXPECT_EQ(browser->searches, QStringList {"_postgresql._tcp. local."});

    // The flag says whether more finds follow. Two true ones hold the report back and the false
    // one releases it, so three signals make one change, even though the last service is already
    // listed.
    emit browser->serviceFound(server("Front Desk"), true);
    emit browser->serviceFound(server("Back Office"), true);
    emit browser->serviceFound(server("Front Desk"), false); // announced on a second interface
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(names(discovery.services()), (QStringList {"Front Desk", "Back Office"}));

    emit browser->serviceRemoved(server("Front Desk"), false);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(names(discovery.services()), QStringList {"Back Office"});
    // Removing a service that was never found must leave the list as it is.
    emit browser->serviceRemoved(server("Nobody"), false);
    EXPECT_EQ(names(discovery.services()), QStringList {"Back Office"});
}

TEST(ServerDiscovery, resolutionGivesTheAddressOrFailsAfterTheTimeOut)
{
    auto *browser = new HandBrowser;
    ServerDiscovery discovery {std::unique_ptr<ServiceBrowser>(browser)};
    EXPECT_EQ(discovery.resolveTimeout(), 5000);
    // Shortened from five seconds to 200 ms; the waits further down are sized by this value.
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
    // Each resolve() has to reach the browser, which keeps the service listed until
    // stopResolving() takes it out.
    EXPECT_EQ(browser->resolving.size(), 3);
    emit browser->serviceResolved(server("Default Port"), {at("10.1.1.1", 5434)});
    emit browser->serviceResolved(server("Other Port"), {at("fe80::2", 6000), at("10.1.1.2", 6000)});
    // An IPv6 answer alone is no usable address: the resolution goes on.
    emit browser->serviceResolved(server("IPv6 Only"), {at("fe80::3", 5434)});
    ASSERT_EQ(resolved.count(), 2);
    EXPECT_EQ(discovery.addressOfService(server("Default Port")), "10.1.1.1");
    EXPECT_EQ(discovery.addressOfService(server("Other Port")), "10.1.1.2:6000");
    // A usable address makes the discovery call stopResolving(), so just the service with the IPv6
    // answer is still being resolved.
    EXPECT_EQ(browser->resolving, QList<NetService> {server("IPv6 Only")});
    EXPECT_EQ(failed.count(), 0);

    // Runs the event loop so that the 200 ms timer can fire; the 2000 ms are only an upper bound.
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).value<NetService>(), server("IPv6 Only"));
    EXPECT_TRUE(browser->resolving.isEmpty());
    // A late answer after the time-out is ignored; a failure reported by the
    // browser itself ends a resolution at once.
    emit browser->serviceResolved(server("IPv6 Only"), {at("10.1.1.3", 5434)});
    EXPECT_TRUE(discovery.addressOfService(server("IPv6 Only")).isNull());
    discovery.resolve(server("IPv6 Only"));
    emit browser->serviceDidNotResolve(server("IPv6 Only"));
    EXPECT_EQ(failed.count(), 2);
    // Outlasts the 200 ms time-out: a timer left running after the browser's own failure would
    // raise the count to 3.
    QTest::qWait(300);
    EXPECT_EQ(failed.count(), 2);

    // A service that goes forgets its address.
    emit browser->serviceRemoved(server("Other Port"), false);
    EXPECT_TRUE(discovery.addressOfService(server("Other Port")).isNull());
}

// The real Avahi daemon in a namespace of its own, announcing two database
// servers on the loopback interface.
class AvahiDaemonTest : public ::testing::Test
{
protected:
    void SetUp() override { AvahiTestDaemon::useTestBus(); }

    // Gives an empty string once the daemon runs, otherwise the reason why it could not start.
    QString startDaemon()
    {
        m_daemon.addService({QStringLiteral("Corvan Test Default"), 5434});
        m_daemon.addService({QStringLiteral("Corvan Test Other"), 6000});
        return m_daemon.start();
    }

    // GoogleTest builds a new fixture for each test, so a daemon started in one does not carry
    // over to the next.
    AvahiTestDaemon m_daemon;
};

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
    const auto bothFound = [&] {
        const QStringList found = names(discovery.services());
        return found.contains("Corvan Test Default") && found.contains("Corvan Test Other");
    };
    ASSERT_TRUE(QTest::qWaitFor(bothFound, 10000)) << qPrintable(names(discovery.services()).join(", "));

    QSignalSpy resolved(&discovery, &ServerDiscovery::serviceResolved);
    QSignalSpy failed(&discovery, &ServerDiscovery::serviceDidNotResolve);
    for (const NetService &service : discovery.services())
        discovery.resolve(service);
    // Counts failures as well, so a failed resolution ends the wait early and is then reported by
    // the next check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolved.count() + failed.count() >= 2; }, 8000));
    EXPECT_EQ(failed.count(), 0);
    // Port 5434 is dropped as the default, 6000 is kept.
    EXPECT_EQ(discovery.addressOfService(server("Corvan Test Default")), "127.0.0.1");
    EXPECT_EQ(discovery.addressOfService(server("Corvan Test Other")), "127.0.0.1:6000");
    // Both come from the daemon's own host, whose name the browser knows.
    ASSERT_FALSE(discovery.localHostName().isEmpty());
    EXPECT_EQ(discovery.hostNameOfService(server("Corvan Test Default")),
              discovery.localHostName() + ".local.");

    // The daemon goes: its services go with it.
    ASSERT_TRUE(m_daemon.stopDaemon());
    EXPECT_TRUE(QTest::qWaitFor([&] { return discovery.services().isEmpty(); }, 5000));
}
