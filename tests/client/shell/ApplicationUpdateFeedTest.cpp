// The client's update check against a stand-in of the update service on
// 127.0.0.1: which release is offered above the running version, the warning
// when its version differs from the database server's, what the person is
// told for each answer of the service (an error page is no feed), that a
// time-out ends the check, and that the offer only opens a web page.

#include "shell/ApplicationUpdateFeed.h"

#include "ScriptedAlertPresenter.h"
#include "WebServerStub.h"
#include "text/LocalizedStrings.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The feed takes its context by reference, so the fields have to be set before the call that is
// meant to see them. An empty server stands for an unknown database server version.
class FeedContext : public ApplicationUpdateFeed::Context
{
public:
    bool isDemo() const override { return demo; }
    std::optional<QString> serverVersion() const override { return server; }

    bool demo = false;
    std::optional<QString> server;
};

// A clock whose timers never fire on their own: the test fires them.
class HeldClock : public TimerClock
{
public:
    // Registers itself with its clock on construction, so a test can reach the timer that the feed
    // owns.
    class HeldTimer : public Timer
    {
    public:
        // The fire date is cut to whole seconds: 2.9 would give a date two seconds ahead. The
        // interval handed to the base keeps its fraction.
        HeldTimer(double seconds, std::function<void()> fired, HeldClock &clock)
            : Timer(seconds, QDateTime::currentDateTime().addSecs(qint64(seconds)))
            , fired(std::move(fired))
            , m_clock(clock)
        {
            m_clock.latest = this;
        }
        ~HeldTimer() override
        {
            // When a timer is replaced, the new one may register before the old one is destroyed.
            // Without this check the old timer's destructor would wipe the pointer to its
            // successor.
            if (m_clock.latest == this)
                m_clock.latest = nullptr;
        }
        // Public so that a test can call it in place of the passing of time.
        std::function<void()> fired;

    private:
        HeldClock &m_clock;
    };

    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<Timer> startTimer(double seconds, std::function<void()> fired) override
    {
        // The caller owns the timer; the clock keeps only the borrowed pointer in latest, which
        // the timer's destructor clears.
        return std::make_unique<HeldTimer>(seconds, std::move(fired), *this);
    }

    HeldTimer *latest = nullptr;
};

// Builds a release without going through XML. The page follows the build version, not the short
// one: item("4.3", "4.3.0") gets a page ending in 4.3.
UpdateFeedItem item(const QString &version, const std::optional<QString> &shortVersion = std::nullopt)
{
    UpdateFeedItem i;
    i.version = version;
    i.shortVersion = shortVersion;
    i.downloadPage = QUrl(QStringLiteral("https://www.corvan.com/download/") + version);
    return i;
}

// Each pair is the build version and the short version. Without a link the page is named after the
// short version, and an empty list gives a well-formed feed with no release in it.
QByteArray feed(const QList<std::pair<const char *, const char *>> &releases, const char *link = nullptr)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:corvan="https://www.corvan.com/xml-namespaces/update-feed"><channel><title>Corvan</title>)";
    for (const auto &[version, shortVersion] : releases) {
        // The texts are pasted in unescaped, so they must not contain characters that mean
        // something in XML.
        xml += QByteArray("<item><title>Corvan ") + shortVersion + "</title><link>"
               + (link ? QByteArray(link) : QByteArray("https://www.corvan.com/download/") + shortVersion)
               + "</link><enclosure url=\"https://www.corvan.com/files/corvan.deb\" corvan:version=\""
               + version + "\" corvan:shortVersionString=\"" + shortVersion
               + "\" type=\"application/octet-stream\"/></item>";
    }
    return xml + "</channel></rss>";
}

class ApplicationUpdateFeedTest : public ::testing::Test
{
protected:
    // Practice and sample-data feeds get different paths on the same stub, so the path of a
    // request shows which of the two the feed chose.
    UpdateSettings settings(const WebServerStub &stub, int timeout = 3000)
    {
        UpdateSettings values;
        values.applicationFeed = stub.url(QStringLiteral("/feed"));
        values.sampleDataFeed = stub.url(QStringLiteral("/demo-feed"));
        values.timeoutMilliseconds = timeout;
        return values;
    }

    // Runs one check and waits for its end.
    std::optional<ApplicationUpdateFeed::CheckOutcome> runCheck(ApplicationUpdateFeed &feed, bool askedByUser)
    {
        std::optional<ApplicationUpdateFeed::CheckOutcome> outcome;
        // Connected before the check starts, so a check that ends at once is noticed too.
        const auto connection = QObject::connect(&feed, &ApplicationUpdateFeed::checkFinished,
                                                 [&](ApplicationUpdateFeed::CheckOutcome o) { outcome = o; });
        if (askedByUser)
            feed.checkForApplicationUpdate();
        else
            feed.checkForUpdatesInBackground();
        (void)QTest::qWaitFor([&] { return outcome.has_value(); }, 10000);
        // The slot writes to a local variable by reference, so it must not outlive this call. If
        // no end was reported within ten seconds the outcome stays empty and equals none of the
        // expected ones.
        QObject::disconnect(connection);
        return outcome;
    }

    // The context and the clock live in the fixture because the feeds built in the tests hold
    // references to them.
    FeedContext m_context;
    HeldClock m_clock;
    LocalizedStrings *m_strings = LocalizedStrings::sharedInstance();
};

TEST_F(ApplicationUpdateFeedTest, TheNewestReleaseAboveTheRunningVersionIsOfferedWithTheServerWarning)
{
    struct Case
    {
        const char *name;
        QList<UpdateFeedItem> items;
        std::optional<QString> serverVersion;
        std::optional<int> warningAnswer; // none: no warning expected
        std::optional<int> chosen; // index into items
    };
    const Case cases[] = {
        {"nothing newer", {item("4.1"), item("4.2.0")}, std::nullopt, std::nullopt, std::nullopt},
        {"equal newer versions keep the first",
         {item("4.1"), item("4.3", "4.3.0"), item("4.3", "4.3.0b")},
         std::nullopt,
         std::nullopt,
         1},
        {"a later higher one wins", {item("4.3"), item("4.10"), item("4.9")}, std::nullopt, std::nullopt, 1},
        {"no server version, no warning", {item("5.0", "5.0.1")}, std::nullopt, std::nullopt, 0},
        {"one-part version, no comparison", {item("5", "5")}, QStringLiteral("4.2"), std::nullopt, 0},
        {"same major and minor", {item("4.2.7", "4.2.7")}, QStringLiteral("4.2"), std::nullopt, 0},
        {"another minor, person installs",
         {item("4.3.1.431", "4.3.1")},
         QStringLiteral("4.2"),
         AlertPresenter::FirstButtonReturn + 1,
         0},
        {"another minor, person cancels",
         {item("4.3.1.431", "4.3.1")},
         QStringLiteral("4.2"),
         AlertPresenter::FirstButtonReturn,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAlertPresenter alerts;
        // An answer is scripted only where a warning is expected; the count of alerts below
        // catches one that appears uninvited.
        if (c.warningAnswer)
            alerts.answerNext(*c.warningAnswer);
        m_context.server = c.serverVersion;
        // Default settings are enough here because the releases are handed in directly and nothing
        // is fetched.
        ApplicationUpdateFeed feed(m_context, UpdateSettings(), m_clock);
        feed.setRunningVersion(QStringLiteral("4.2.0"));

        const std::optional<UpdateFeedItem> best = feed.bestValidUpdateInAppcast(c.items);
        ASSERT_EQ(best.has_value(), c.chosen.has_value());
        if (best) {
            // The display version is compared because two of the items share build version 4.3 and
            // differ only as 4.3.0 and 4.3.0b. The assertion above ensures that the chosen index
            // has a value.
            EXPECT_EQ(best->displayVersion(), c.items.at(*c.chosen).displayVersion());
        }
        ASSERT_EQ(alerts.alerts().size(), c.warningAnswer ? 1 : 0);
        if (c.warningAnswer) {
            const AlertPresenter::Alert &warning = alerts.alerts().first();
            EXPECT_EQ(warning.messageText, m_strings->possibleIncompatibilityTitle());
            // The release is named by its build version, the one compared.
            EXPECT_TRUE(warning.informativeText.contains(QStringLiteral("(version 4.3.1.431)")))
                << qPrintable(warning.informativeText);
            EXPECT_TRUE(warning.informativeText.contains(QStringLiteral("(version 4.2)")));
            // The order of the titles matters: cancel is the first button, so the installing
            // answer in the table is FirstButtonReturn + 1.
            EXPECT_EQ(warning.buttonTitles,
                      (QStringList {m_strings->cancel(), m_strings->installUpdateLabel()}));
        }
    }
}

TEST_F(ApplicationUpdateFeedTest, EachAnswerOfTheServiceEndsTheCheckAndTellsThePersonWhatItMeans)
{
    struct Case
    {
        const char *name;
        WebServerStub::Answer answer;
        bool askedByUser;
        ApplicationUpdateFeed::CheckOutcome outcome;
        QStringList alertTexts; // the informative texts, in order
        int answerOffer; // the button pressed on an offer
        QList<QUrl> opened;
    };
    // Holds the running version as well as a newer one, so the check has to pass over 4.2.0 to
    // offer 4.3.0.
    const QByteArray newer = feed({{"4.2.0", "4.2.0"}, {"4.3.0", "4.3.0"}});
    const QString offerText =
        QStringLiteral("There's a new version of %1 4.3.0 available. Would you like to install it?")
            .arg(QCoreApplication::applicationName());
    const QString upToDate =
        QStringLiteral("%1 4.2.0 is the newest version available.").arg(QCoreApplication::applicationName());
    const QString unreadable = m_strings->updateFeedCouldNotBeReadAlert();
    const QUrl page(QStringLiteral("https://www.corvan.com/download/4.3.0"));
    using Outcome = ApplicationUpdateFeed::CheckOutcome;
    // An offer is shown whether or not the person asked, but a failure or an up-to-date answer is
    // told only when he did. The 503 case carries a readable feed, so the status alone has to fail
    // it. The broken XML loses 20 bytes: the 16 of the closing channel and rss tags and four of
    // the last item's end tag. In the last case the offer is accepted, yet no page is opened.
    const Case cases[] = {
        {"newer release, installed", {200, newer}, false, Outcome::UpdateOffered, {offerText}, 1000, {page}},
        {"newer release, declined", {200, newer}, true, Outcome::UpdateOffered, {offerText}, 1001, {}},
        {"up to date, in the background",
         {200, feed({{"4.2.0", "4.2.0"}})},
         false,
         Outcome::NoUpdate,
         {},
         0,
         {}},
        {"up to date, asked", {200, feed({{"4.1.0", "4.1.0"}})}, true, Outcome::NoUpdate, {upToDate}, 0, {}},
        {"error page with a feed's body", {503, newer}, true, Outcome::Failed, {unreadable}, 0, {}},
        {"error page, in the background", {404, "<html>gone</html>"}, false, Outcome::Failed, {}, 0, {}},
        {"a page that is no feed",
         {200, "<html><body>Sign in</body></html>"},
         true,
         Outcome::Failed,
         {unreadable},
         0,
         {}},
        {"broken XML", {200, newer.left(newer.size() - 20)}, true, Outcome::Failed, {unreadable}, 0, {}},
        {"a download page that is no web page",
         {200, feed({{"4.3.0", "4.3.0"}}, "file:///etc/passwd")},
         false,
         Outcome::UpdateOffered,
         {offerText},
         1000,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebServerStub stub;
        stub.answer(QStringLiteral("/feed"), c.answer);
        ScriptedAlertPresenter alerts;
        // The offer comes first and takes the case's own button: 1000 installs and 1001 declines.
        if (c.outcome == Outcome::UpdateOffered)
            alerts.answerNext(c.answerOffer);
        // Starts at 1 when the offer was scripted above, so an offer with one text adds nothing
        // here, while an up-to-date message gets its one answer from index 0.
        for (int i = c.outcome == Outcome::UpdateOffered ? 1 : 0; i < c.alertTexts.size(); ++i)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        ApplicationUpdateFeed feed(m_context, settings(stub), m_clock);
        feed.setRunningVersion(QStringLiteral("4.2.0"));
        QList<QUrl> opened;
        feed.setURLOpener([&](const QUrl &url) {
            opened.append(url);
            return true;
        });

        EXPECT_EQ(runCheck(feed, c.askedByUser), c.outcome);
        QStringList texts;
        for (const AlertPresenter::Alert &alert : alerts.alerts())
            texts.append(alert.informativeText);
        // Comparing the whole list also catches an extra alert or a changed order.
        EXPECT_EQ(texts, c.alertTexts);
        EXPECT_EQ(opened, c.opened);
        // A plain GET of the feed: nothing about the computer goes with it.
        ASSERT_EQ(stub.requests().size(), 1);
        EXPECT_EQ(stub.requests().first().target, QByteArray("/feed"));
    }
}

TEST_F(ApplicationUpdateFeedTest, AServiceThatNeverAnswersEndsTheCheckAtItsTimeOut)
{
    WebServerStub stub;
    stub.answer(QStringLiteral("/feed"), {200, {}, 0, true});
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The time-out is cut to 400 milliseconds. If the feed didn't end the check itself, runCheck
    // would give up after ten seconds with no outcome, and both checks below would fail.
    ApplicationUpdateFeed feed(m_context, settings(stub, 400), m_clock);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(runCheck(feed, true), ApplicationUpdateFeed::CheckOutcome::Failed);
    EXPECT_LT(elapsed.elapsed(), 5000);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().informativeText, m_strings->updateFeedCouldNotBeReadAlert());
}

TEST_F(ApplicationUpdateFeedTest, TheFeedAddressFollowsTheModeAndItsRedirects)
{
    WebServerStub stub;
    // The first address redirects to the second, so the configured address and the one finally
    // reached differ and can be told apart below.
    stub.answer(QStringLiteral("/feed"), {302, {}, 0, false, stub.url(QStringLiteral("/moved")).toEncoded()});
    stub.answer(QStringLiteral("/moved"), {200, feed({})});
    ApplicationUpdateFeed feed(m_context, settings(stub), m_clock);
    bool resolved = false;
    QObject::connect(&feed, &ApplicationUpdateFeed::appCastFinalURLResolved, [&] { resolved = true; });
    feed.startFetchingCorvanApplicationAppCastFinalURL();
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolved; }, 10000));
    EXPECT_EQ(feed.corvanApplicationAppCastRedirectURL(), stub.url(QStringLiteral("/feed")));
    EXPECT_EQ(feed.corvanApplicationAppCastFinalURL(), stub.url(QStringLiteral("/moved")));
    EXPECT_TRUE(feed.corvanServerAppCastFileURL().isEmpty());

    // The context is shared by reference, so the change is made only after the checks on the first
    // feed are done.
    m_context.demo = true;
    ApplicationUpdateFeed demoFeed(m_context, settings(stub), m_clock);
    EXPECT_EQ(demoFeed.corvanApplicationAppCastRedirectURL(), stub.url(QStringLiteral("/demo-feed")));
}

TEST_F(ApplicationUpdateFeedTest, ConfiguringChecksAtOnceOutsideTheSampleDataAndThenEveryThreeDays)
{
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "sample data" : "practice data");
        WebServerStub stub;
        stub.answer(QStringLiteral("/feed"), {200, feed({})});
        stub.answer(QStringLiteral("/demo-feed"), {200, feed({})});
        m_context.demo = demo;
        ApplicationUpdateFeed feed(m_context, settings(stub), m_clock);
        int finished = 0;
        QObject::connect(&feed, &ApplicationUpdateFeed::checkFinished, [&] { ++finished; });

        feed.configureUpdaterIfNeeded();
        // The repeated call must not start a second check, which the request count below would
        // show.
        feed.configureUpdaterIfNeeded();
        ASSERT_TRUE(m_clock.latest);
        EXPECT_EQ(m_clock.latest->interval(), ApplicationUpdateFeed::automaticCheckInterval);
        // With the sample data no check runs at once, so there is no end to wait for.
        if (!demo) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 10000));
        }
        // Gives a check that shouldn't have been started the chance to surface before the requests
        // are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(stub.requests().size(), demo ? 0 : 1);

        // Three days later the next check runs, and the one after is armed.
        const std::function<void()> fired = m_clock.latest->fired;
        // Calls a copy, because arming the next timer may destroy the one that holds the original
        // function while it is still running.
        fired();
        // Practice data has finished the check at configuration and this one, so 2; the sample
        // data has finished only this one, so 1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished == (demo ? 1 : 2); }, 10000));
        EXPECT_EQ(stub.requests().size(), demo ? 1 : 2);
        EXPECT_EQ(stub.requests().last().target, demo ? QByteArray("/demo-feed") : QByteArray("/feed"));
        ASSERT_TRUE(m_clock.latest);
    }
}

} // namespace
