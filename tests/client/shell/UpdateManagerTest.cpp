// The version checks on the test server: the compatibility resource against
// the database's protocol (which alert, whether the program ends, once
// compatible always compatible), and the server's release feed fetched from
// a stand-in on 127.0.0.1 against the database's server version (posted
// only for a newer server, read at most once a day).

#include "shell/UpdateManager.h"

#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "WebServerStub.h"
#include "blobs/Blob.h"
#include "database/QDQuery.h"
#include "shell/CorvanVersions.h"
#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The feed address is empty until a test sets it, and the tests of compatibility leave it so,
// which keeps the feed out of them.
class ManagerContext : public UpdateManager::Context
{
public:
    QUrl corvanServerAppCastFileURL() const override { return feed; }
    bool debuggingState() const override { return false; }
    QUrl feed;
};

// A compatibility resource with the entries given as plist values.
QByteArray versionsPlist(const QList<std::pair<const char *, QByteArray>> &entries)
{
    // Versions are listed under the key com.corvan.corvan alone, so the sample-data build with its
    // own identifier can be found compatible only if it is looked up under this key too.
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>clientProtocolVersions</key><dict><key>com.corvan.corvan</key><dict>)";
    for (const auto &[version, value] : entries)
        xml += QByteArray("<key>") + version + "</key>" + value;
    return xml + "</dict></dict></dict></plist>";
}

// Each string is a run of attributes put into the enclosure of an item of its own, in the order
// given. The corvan prefix is declared on the root element; without that, a parser that knows
// namespaces would reject the attributes.
QByteArray serverFeed(const QList<QByteArray> &enclosures)
{
    QByteArray xml =
        R"(<?xml version="1.0"?><rss version="2.0" xmlns:corvan="https://www.corvan.com/xml-namespaces/update-feed"><channel>)";
    for (const QByteArray &enclosure : enclosures)
        xml += "<item><title>Server</title><enclosure url=\"https://www.corvan.com/server.deb\" " + enclosure
               + "/></item>";
    return xml + "</channel></rss>";
}

class UpdateManagerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        m_versionsPath = m_folder.filePath(QStringLiteral("CorvanVersions.plist"));
    }

    void writeVersions(const QByteArray &plist)
    {
        // The file is truncated because the cases write it again and again, and a shorter plist
        // would otherwise keep the tail of the longer one. The QFile closes, and so flushes, when
        // the function returns.
        QFile file(m_versionsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(plist);
    }

    // A manager for this build, made before the data layer is published.
    std::unique_ptr<UpdateManager>
    makeManager(const QString &identifier = QStringLiteral("com.corvan.corvan"))
    {
        std::unique_ptr<UpdateManager> manager(create<UpdateManager>());
        // Everything is set before the caller connects, since the delivery of the practice record
        // already runs a check with these values.
        manager->setBundleIdentifier(identifier);
        manager->setClientVersion(QStringLiteral("9.1"));
        manager->setVersionsPath(m_versionsPath);
        // Counting stands in for ending the program, which would take the test process with it.
        // The handler captures the fixture, so a manager must not outlive its test.
        manager->setQuitHandler([this] { ++m_quits; });
        manager->setContext(&m_context);
        return manager;
    }

    QTemporaryDir m_folder;
    QString m_versionsPath;
    ManagerContext m_context;
    int m_quits = 0;
};

TEST_F(UpdateManagerTest, TheDatabaseProtocolIsHeldToTheResourceAndAnIncompatibleOneEndsTheProgram)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString name = QCoreApplication::applicationName();
    struct Case
    {
        const char *name;
        // A number or a list of numbers in plist form.
        QByteArray entry; // the value for version 9.1; empty: no entry
        const char *identifier;
        std::optional<int> protocol; // the database's; none: NULL
        // 1 is compatible and 3 is incompatible or not to be determined.
        unsigned result;
        QString title;
        QString text;
        bool quits;
    };
    const QByteArray list56 = "<array><integer>5</integer><integer>6</integer></array>";
    const QByteArray list57 = "<array><integer>5</integer><integer>7</integer></array>";
    // The supported protocols are single values and not a range: 6 is refused by a list of 5 and
    // 7. A protocol below the lowest one listed, such as 4 against 5 and 6, blames the server; 6
    // between 5 and 7 blames this program. An entry or a protocol that cannot be found gets its
    // own title and also ends the program.
    const Case cases[] = {
        {"a single number", "<integer>7</integer>", "com.corvan.corvan", 7, 1, {}, {}, false},
        {"the sample-data build", list57, "com.corvan.corvandemo", 7, 1, {}, {}, false},
        {"server behind", list56, "com.corvan.corvan", 4, 3, strings->serverHasNotBeenUpdatedTitle(),
         QStringLiteral(
             "The database server with protocol 4 has not been updated to work with %1.\n\nYou should use "
             "the Corvan Server application located on the server computer to update the server.")
             .arg(name),
         true},
        {"between supported protocols", list57, "com.corvan.corvan", 6, 3,
         QStringLiteral("%1 Has Not Been Updated").arg(name),
         QStringLiteral("%1 9.1 is too old to connect to this server.").arg(name), true},
        {"no entry for this version",
         {},
         "com.corvan.corvan",
         7,
         3,
         strings->couldNotDetermineTheAppProtocolTitle(),
         QStringLiteral(
             "The CorvanVersions.plist file is missing an entry for client key 'com.corvan.corvan',  "
             "version '9.1'"),
         true},
        {"an empty list",
         "<array/>",
         "com.corvan.corvan",
         7,
         3,
         strings->couldNotDetermineTheAppProtocolTitle(),
         {},
         true},
        {"no protocol in the database", list57, "com.corvan.corvan", std::nullopt, 3,
         strings->couldNotDetermineTheDatabaseProtocolTitle(),
         strings->databaseProtocolVersionCannotBeFoundAlert(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the case without an entry the resource is still valid, but it lists version 9.0
        // while the manager is 9.1.
        writeVersions(c.entry.isEmpty() ? versionsPlist({{"9.0", "<integer>7</integer>"}})
                                        : versionsPlist({{"9.1", c.entry}}));
        ASSERT_TRUE(database().exec(
            c.protocol ? QStringLiteral("UPDATE practice_data SET protocol_version = %1").arg(*c.protocol)
                       : QStringLiteral("UPDATE practice_data SET protocol_version = NULL")));
        ScriptedAlertPresenter alerts;
        // An answer is queued just where an alert is expected.
        if (!c.title.isEmpty())
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        // The counter belongs to the fixture and would carry over from the case before.
        m_quits = 0;
        std::unique_ptr<UpdateManager> manager = makeManager(QString::fromLatin1(c.identifier));
        EXPECT_EQ(manager->lastCompatabilityResult(), 0u);

        // The delivery of the practice record runs the check, with quitting.
        ASSERT_TRUE(source().connectAndPublish());
        // The results and the check arrive with the event loop. Once the query has results, the
        // alert and the call of the quit handler are expected to be over.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return manager->practiceDataQuery() && manager->practiceDataQuery()->results(); }, 10000));
        EXPECT_EQ(m_quits, c.quits ? 1 : 0);
        ASSERT_EQ(alerts.alerts().size(), c.title.isEmpty() ? 0 : 1);
        if (!c.title.isEmpty()) {
            EXPECT_EQ(alerts.alerts().first().messageText, c.title);
            // The case of the empty list gives no text, so its informative text is not compared.
            if (!c.text.isEmpty()) {
                EXPECT_EQ(alerts.alerts().first().informativeText, c.text);
            }
            // True when both sides are known and merely disagree, as with protocol 4 against 5 and
            // 6; the alert then has a Quit button. With no entry, an empty list or a NULL
            // protocol, no button titles are passed.
            const bool protocolMismatch = c.protocol && c.entry != "<array/>" && !c.entry.isEmpty();
            EXPECT_EQ(alerts.alerts().first().buttonTitles,
                      protocolMismatch ? QStringList {strings->quitLabel()} : QStringList {});
        }
        // A check that ends the program does not keep its result: a case with result 3 still reads
        // 0 afterwards. Compatible is kept as 1.
        EXPECT_EQ(manager->lastCompatabilityResult(), c.result == 1 ? 1u : 0u);
        // The next case connects again, and its new manager needs a delivery of its own.
        source().loseConnection();
    }
}

TEST_F(UpdateManagerTest, WithoutQuittingTheResultIsKeptAndOnceCompatibleStaysSo)
{
    writeVersions(versionsPlist({{"9.1", "<array><integer>5</integer><integer>7</integer></array>"}}));
    // 8 is above both supported protocols, so the check fails although the resource and the
    // database can both be read.
    ASSERT_TRUE(database().exec("UPDATE practice_data SET protocol_version = 8"));
    std::unique_ptr<UpdateManager> manager = makeManager();
    // No practice record to be had: not determined, silently.
    EXPECT_EQ(manager->checkVersionCompatibilityAndExit(false), 0u);

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // the delivery's check
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // the one asked below
    ASSERT_TRUE(source().connectAndPublish());
    // The first alert belongs to the check run by the delivery. Waiting for it keeps the two
    // queued answers in order and makes sure that the practice record is there for the call below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.alerts().size() == 1; }, 10000));
    EXPECT_EQ(manager->checkVersionCompatibilityAndExit(false), 3u);
    // Unlike a check that ends the program, this one keeps its 3.
    EXPECT_EQ(manager->lastCompatabilityResult(), 3u);
    ASSERT_EQ(alerts.alerts().size(), 2);
    // Without quitting there is no Quit button to offer, although the protocols disagree just as
    // in the test above.
    EXPECT_TRUE(alerts.alerts().last().buttonTitles.isEmpty());

    // The server is brought to protocol 7; the next delivery finds it
    // compatible, and from then on nothing is read again.
    ASSERT_TRUE(database().exec("UPDATE practice_data SET protocol_version = 7"));
    // No new connection is made: the changed record is delivered over the one already open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->lastCompatabilityResult() == 1; }, 10000));
    ASSERT_TRUE(database().exec("UPDATE practice_data SET protocol_version = 2"));
    // With protocol 2 in the database and no resource on disk, a fresh check could not succeed, so
    // the 1 returned below must be the kept result.
    QFile::remove(m_versionsPath);
    EXPECT_EQ(manager->checkVersionCompatibilityAndExit(true), 1u);
    EXPECT_EQ(m_quits, 1); // the first delivery's check would have ended the program
    EXPECT_EQ(alerts.alerts().size(), 2);
}

TEST_F(UpdateManagerTest, ANewerServerInTheFeedIsAnnouncedAndTheFeedIsReadOnceADay)
{
    // Protocol 1 on both sides makes the program compatible, so no alert comes between and the
    // cases are about the feed alone.
    writeVersions(versionsPlist({{"9.1", "<integer>1</integer>"}}));
    struct Case
    {
        const char *name;
        const char *serverVersion;
        WebServerStub::Answer feed;
        bool posted;
        // None when the feed gave no version, which differs from a version that is not newer.
        std::optional<QString> latest;
        bool checked; // the feed was read (successfully downloaded)
    };
    // 3.10 is newer than 3.2 because 10 is compared with 2 as a number. 3.2dev counts as older
    // than 3.2. An enclosure with just corvan:version is passed over, then 3.3 is taken and the
    // later 3.1 ignored. A page that is no feed still counts as read for the day, while a 404 does
    // not, and the 9.0 in its body is disregarded.
    const Case cases[] = {
        {"parts compare as numbers",
         "3.2",
         {200, serverFeed({"corvan:shortVersionString=\"3.10\""})},
         true,
         "3.10",
         true},
        {"the same version",
         "3.2",
         {200, serverFeed({"corvan:shortVersionString=\"3.2\""})},
         false,
         "3.2",
         true},
        {"a development server",
         "3.2dev",
         {200, serverFeed({"corvan:shortVersionString=\"3.2\""})},
         true,
         "3.2",
         true},
        {"the first enclosure with a version",
         "3.2",
         {200, serverFeed({"corvan:version=\"330\"", "corvan:shortVersionString=\"3.3\"",
                           "corvan:shortVersionString=\"3.1\""})},
         true,
         "3.3",
         true},
        {"an older feed",
         "3.2",
         {200, serverFeed({"corvan:shortVersionString=\"3.1.9\""})},
         false,
         "3.1.9",
         true},
        {"no version at all",
         "3.2",
         {200, serverFeed({"corvan:version=\"330\""})},
         false,
         std::nullopt,
         true},
        {"not a feed", "3.2", {200, "<html>Sign in</html>"}, false, std::nullopt, true},
        {"an error page",
         "3.2",
         {404, serverFeed({"corvan:shortVersionString=\"9.0\""})},
         false,
         std::nullopt,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(database().exec(
            QStringLiteral("UPDATE practice_data SET protocol_version = 1, server_version = '%1'")
                .arg(c.serverVersion)));
        // A new stub for each case starts with no requests, and its address is put into the
        // context before the manager can ask for it.
        WebServerStub stub;
        stub.answer(QStringLiteral("/server-feed.xml"), c.feed);
        m_context.feed = stub.url(QStringLiteral("/server-feed.xml"));
        std::unique_ptr<UpdateManager> manager = makeManager();
        QObject observer;
        int posted = 0;
        // The manager is named as the sender, so the count is limited to what this one posts.
        NotificationCenter::defaultCenter().addObserver(&observer,
                                                        UpdateManager::foundServerUpdateNotification,
                                                        manager.get(), [&](const auto &) { ++posted; });

        ASSERT_TRUE(source().connectAndPublish());
        // Read once both the feed and the practice record are there, in
        // whichever order they arrive; a failed download reads nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::shared_ptr<Blob> &blob = manager->serverAppCastBlob();
                // A valid date means that the feed was read. The 404 never gets that far, so its
                // case ends with the aborted blob instead.
                return manager->lastServerUpdateCheck().isValid()
                       || (blob && blob->status() == BlobStatusAborted);
            },
            10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(posted, c.posted ? 1 : 0);
        EXPECT_EQ(manager->latestServerVersion(), c.latest);
        EXPECT_EQ(manager->lastServerUpdateCheck().isValid(), c.checked);

        // Another trigger on the same day downloads nothing more; a failed
        // download tries again.
        const qsizetype requests = stub.requests().size();
        manager->setInternetIsReachable(true);
        QCoreApplication::processEvents();
        if (c.checked) {
            EXPECT_EQ(stub.requests().size(), requests);
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return stub.requests().size() > requests; }, 10000));
        }
        source().loseConnection();
    }
}

TEST_F(UpdateManagerTest, NoFeedAddressOrNoInternetReadsNothing)
{
    writeVersions(versionsPlist({{"9.1", "<integer>1</integer>"}}));
    ASSERT_TRUE(database().exec("UPDATE practice_data SET protocol_version = 1, server_version = '1.0'"));
    WebServerStub stub;
    stub.answer(QStringLiteral("/server-feed.xml"), {200, serverFeed({"corvan:shortVersionString=\"3.0\""})});

    std::unique_ptr<UpdateManager> manager = makeManager();
    ASSERT_TRUE(source().connectAndPublish());
    // The feed waits for the practice record, so a missing blob before this point would prove
    // nothing about the missing address.
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->practiceData().has_value(); }, 10000));
    EXPECT_FALSE(manager->serverAppCastBlob());

    m_context.feed = stub.url(QStringLiteral("/server-feed.xml"));
    // Now the address is there and the internet is not, so asking outright must not start a
    // download either.
    source().setFlag(DataLayerSource::InternetIsReachable, false);
    manager->startCheckingForServerUpdatesIfNeeded();
    EXPECT_FALSE(manager->serverAppCastBlob());
    // Setting the flag back is enough to start the download. The blob is expected at once; its
    // content is waited for below.
    source().setFlag(DataLayerSource::InternetIsReachable, true);
    ASSERT_TRUE(manager->serverAppCastBlob());
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->lastServerUpdateCheck().isValid(); }, 10000));
    EXPECT_EQ(manager->latestServerVersion(), QStringLiteral("3.0"));
    EXPECT_TRUE(stub.requests().size() >= 1);
}

TEST(UpdateManagerSystem, TheSystemVersionIsRead)
{
    // The value depends on the machine, so the test asks for no more than a version that is there
    // and not empty.
    const std::optional<QString> version = UpdateManager::systemVersion();
    ASSERT_TRUE(version);
    EXPECT_FALSE(version->isEmpty());
}

} // namespace
