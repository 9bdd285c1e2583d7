#include "platform/ClockChangeMonitor.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/SleepMonitor.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A database host on loopback: reachable while its port accepts, noticed
// both ways by the repeated probe.
TEST(ReachabilityMonitorTest, followsAHostThatGoesAwayAndComesBack)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();

    ReachabilityMonitor monitor(QStringLiteral("127.0.0.1"), port);
    monitor.setProbeInterval(50);
    monitor.setProbeTimeout(500);
    QSignalSpy changes(&monitor, &ReachabilityMonitor::reachabilityChanged);
    monitor.start();
    // The first answer is there when start() returns.
    EXPECT_TRUE(monitor.isReachable());
    EXPECT_FALSE(monitor.status().viaWWAN);

    server.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.isReachable(); }, 5000));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.isReachable(); }, 5000));
    EXPECT_EQ(changes.count(), 3); // reachable, unreachable, reachable

    // A stopped monitor reports nothing more.
    monitor.stop();
    server.close();
    QTest::qWait(200);
    EXPECT_TRUE(monitor.isReachable());
    EXPECT_EQ(changes.count(), 3);
}

TEST(ReachabilityMonitorTest, aClosedPortOrAMissingSocketFolderIsUnreachable)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QTemporaryDir folder;
    const struct
    {
        QString host;
        bool reachable;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), false},
        {folder.path(), true},
        {folder.filePath(QStringLiteral("absent")), false},
    };
    for (const auto &each : cases) {
        ReachabilityMonitor monitor(each.host, port);
        monitor.start();
        EXPECT_EQ(monitor.isReachable(), each.reachable) << qPrintable(each.host);
    }
}

// A manual monitor answers only what it is told: the way tests simulate a
// network that comes and goes.
TEST(ReachabilityMonitorTest, aManualMonitorReportsOnlyRealChanges)
{
    ReachabilityMonitor monitor(QStringLiteral("127.0.0.1"), 1);
    monitor.setManual(true);
    QSignalSpy changes(&monitor, &ReachabilityMonitor::reachabilityChanged);
    monitor.start();
    EXPECT_FALSE(monitor.isReachable());
    monitor.setStatus({true, true, false});
    monitor.setStatus({true, true, false});
    monitor.setStatus({true, false, false});
    EXPECT_EQ(changes.count(), 2);
}

// The kernel interfaces the stand-ins rely on are there and accept the
// flags they are given.
TEST(PlatformMonitorsTest, clockAndSleepWatchersStartOnThisSystem)
{
    ClockChangeMonitor clock;
    EXPECT_TRUE(clock.start());
    EXPECT_TRUE(clock.isRunning());
    QSignalSpy clockChanges(&clock, &ClockChangeMonitor::systemClockDidChange);
    QTest::qWait(50);
    EXPECT_EQ(clockChanges.count(), 0);

    SleepMonitor sleep;
    sleep.setGapCheckInterval(20);
    QSignalSpy wakes(&sleep, &SleepMonitor::didWake);
    sleep.start();
    EXPECT_TRUE(sleep.isRunning());
    // No suspend happens during a test: the gap check finds none.
    QTest::qWait(100);
    EXPECT_EQ(wakes.count(), 0);
}

} // namespace
