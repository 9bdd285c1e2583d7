// The restore application's warning of another database server on the
// network, with the real Avahi daemon in a namespace of its own announcing
// one server of another computer and two of this one.

#include "AppDelegate.h"
#include "LocalizedStrings.h"
#include "RestoreTestSupport.h"

#include "platform/ServerDiscovery.h"
#include "support/PlaceholderFormatter.h"

#include "AvahiTestDaemon.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every browser of this program talks to a bus of the tests' own, never to
// the machine's: a server announced on the real network must not raise a
// warning in front of another test's windows.
class PrivateBus : public ::testing::Environment
{
public:
    void SetUp() override { AvahiTestDaemon::useTestBus(); }
};
[[maybe_unused]] ::testing::Environment *const privateBus =
    ::testing::AddGlobalTestEnvironment(new PrivateBus);

const QString OtherServer = QStringLiteral("Front Desk Server");
const QString OwnServer = QStringLiteral("Own Practice Server");

class RestoreNetworkWarning : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_package.addSnapshot("1", PackageBuilder::info("1", QDateTime::currentDateTimeUtc(), "7.0.1"));
        // The daemon's host stands for this computer; another host serves
        // from 127.0.0.2.
        m_daemon.setHostName(QStringLiteral("corvan-restore-own"));
        m_daemon.addHost(QStringLiteral("frontdesk-test.local"), QStringLiteral("127.0.0.2"));
        m_daemon.addService({OtherServer, 5434, QStringLiteral("frontdesk-test.local")});
        // This computer's server, from its host under a name of its own ...
        m_daemon.addService({OwnServer, 5434});
        // ... and one named after this computer.
        m_daemon.addService({AppDelegate::computerName(), 6000, QStringLiteral("frontdesk-test.local")});
        if (const QString reason = m_daemon.start(); !reason.isEmpty())
            GTEST_SKIP() << qPrintable(reason);
    }

    // The application once every announced server has resolved.
    std::unique_ptr<AppDelegate> launched()
    {
        auto delegate = std::make_unique<AppDelegate>(m_package.path(), m_package.path() + "/Contents/MacOS");
        delegate->applicationDidFinishLaunching();
        ServerDiscovery *browser = delegate->serviceBrowser();
        const bool resolved = waitUntil([&] {
            if (browser->services().size() < 3)
                return false;
            for (const NetService &service : browser->services()) {
                if (browser->addressOfService(service).isNull())
                    return false;
            }
            return true;
        });
        EXPECT_TRUE(resolved) << browser->services().size() << " services found";
        QTest::qWait(200);
        return delegate;
    }

    PackageBuilder m_package;
    AvahiTestDaemon m_daemon;
};

TEST_F(RestoreNetworkWarning, warnsOnlyOfAServerOfAnotherComputer)
{
    const LocalizedStrings &texts = LocalizedStrings::sharedInstance();
    {
        AlertAnswerer answerer({texts.continueTitle()});
        std::unique_ptr<AppDelegate> delegate = launched();
        QSignalSpy terminated(delegate.get(), &AppDelegate::applicationShouldTerminate);
        QStringList said;
        for (const AlertAnswerer::Alert &each : answerer.alerts())
            said.append(each.informativeText.section(QLatin1Char('\n'), 0, 0));
        ASSERT_EQ(answerer.alerts().size(), 1) << qPrintable(said.join(QLatin1Char('|')));
        const AlertAnswerer::Alert &alert = answerer.alerts().first();
        EXPECT_EQ(alert.text, texts.existingDatabaseDetectedTitle());
        EXPECT_EQ(alert.informativeText,
                  PlaceholderFormatter::format(texts.existingDatabaseDetectedContinueRestoreFormatAlert(),
                                               {OtherServer}));
        EXPECT_EQ(alert.buttons, (QStringList {texts.quitTitle(), texts.continueTitle()}));
        // Continue goes back to the window.
        EXPECT_FALSE(delegate->prompting());
        EXPECT_EQ(terminated.count(), 0);
        EXPECT_TRUE(delegate->singleSnapshotWindow()->isVisible());
    }

    // Quit ends the application.
    AlertAnswerer answerer({texts.quitTitle()});
    auto delegate = std::make_unique<AppDelegate>(m_package.path(), m_package.path() + "/Contents/MacOS");
    QSignalSpy terminated(delegate.get(), &AppDelegate::applicationShouldTerminate);
    delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(waitUntil([&] { return terminated.count() == 1; }));
    EXPECT_EQ(answerer.alerts().size(), 1);
}

} // namespace
