// The release notes against a stand-in of the release service on
// 127.0.0.1: the file keeps the order of the release list whatever order the
// answers come in, an answer that is not a release's notes (an error page
// above all) never reaches the file, every failure of the list is told, a
// time-out ends the wait, and the notes are fetched once per process.

#include "shell/ReleaseNotesFetcher.h"

#include "ScriptedAlertPresenter.h"
#include "WebServerStub.h"
#include "text/LocalizedStrings.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The space of the owner's name appears percent-encoded here, as in the request target that the
// tests compare.
const QString releases = QStringLiteral("/v0.1/apps/Corvan%20Dental/Corvan/releases");

// The arguments go into the JSON unescaped, so a line break in the notes is written "\\n" in the
// C++ source: the body then holds a JSON escape, which becomes a real line break when parsed.
QByteArray details(const char *shortVersion, const char *version, const char *notes)
{
    return QByteArray(R"({"id":1,"short_version":")") + shortVersion + R"(","version":")" + version
           + R"(","release_notes":")" + notes + "\"}";
}

class ReleaseNotesFetcherTest : public ::testing::Test
{
protected:
    // The default time-out lies well above the longest delay scripted with it, 400 ms, so a slow
    // answer isn't mistaken for a missing one.
    UpdateSettings settings(const WebServerStub &stub, int timeout = 3000)
    {
        UpdateSettings values;
        values.releaseService = stub.url(QStringLiteral("/"));
        values.releaseAccountOwner = QStringLiteral("Corvan Dental");
        values.releaseAccountApplication = QStringLiteral("Corvan");
        values.releaseAPIToken = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        values.timeoutMilliseconds = timeout;
        return values;
    }

    // Has to be called before the fetch starts. The three ways a command can end share one
    // counter, so a test waits for the end whichever it is and then checks which one came. The
    // lambdas hold the fixture, which outlives the fetchers local to the test bodies.
    void watch(ReleaseNotesFetcher &fetcher)
    {
        // Records the URL in place of opening it and reports success.
        fetcher.setURLOpener([this](const QUrl &url) {
            m_opened.append(url);
            return true;
        });
        QObject::connect(&fetcher, &ReleaseNotesFetcher::releaseListFailed, [this] { ++m_ended; });
        QObject::connect(&fetcher, &ReleaseNotesFetcher::releaseNotesOpened, [this] { ++m_ended; });
        QObject::connect(&fetcher, &ReleaseNotesFetcher::releaseNotesUnavailable, [this] { ++m_ended; });
    }

    // Gives an empty string when the file can't be opened, which then fails the comparison with
    // the expected notes.
    static QString contents(const QUrl &url)
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QList<QUrl> m_opened;
    int m_ended = 0;
};

TEST_F(ReleaseNotesFetcherTest, TheFileKeepsTheListsOrderAndLeavesOutWhatIsNoReleaseNotes)
{
    WebServerStub stub;
    stub.answer(releases, {200, R"([{"id":11},{"id":12},{"id":13},{"id":14},{"id":15}])"});
    // The first answer arrives last.
    stub.answer(releases + "/11", {200, details("4.3", "430", "Faster lists."), 400});
    // A well-formed answer whose notes are empty is left out of the file.
    stub.answer(releases + "/12", {200, details("4.2.1", "421", ""), 0});
    // The body alone would pass as a release's notes; the status 500 has to rule it out.
    stub.answer(releases + "/13", {500, details("9.9", "999", "Internal Server Error"), 0});
    // The reverse case: the status is 200, but the body is not JSON.
    stub.answer(releases + "/14", {200, "<html>Service Unavailable</html>", 100});
    stub.answer(releases + "/15", {200, details("4.1", "410", "First release.\\nWith two lines."), 200});
    ReleaseNotesFetcher fetcher(settings(stub));
    watch(fetcher);

    fetcher.showReleaseNotes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ended == 1; }, 10000));

    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first(), fetcher.releaseNotesFileURL());
    // Release 15 answers after 200 ms and release 11 after 400 ms, yet 11 stands first, as in the
    // list. Each entry is the short version, the version in brackets, a blank line and the notes.
    EXPECT_EQ(contents(m_opened.first()),
              QStringLiteral("4.3 (430)\n\nFaster lists.") + ReleaseNotesFetcher::separator
                  + QStringLiteral("4.1 (410)\n\nFirst release.\nWith two lines."));
    EXPECT_EQ(QFileInfo(m_opened.first().toLocalFile()).fileName(),
              LocalizedStrings::sharedInstance()->releaseNotesDefaultName() + QStringLiteral(".txt"));
    EXPECT_FALSE(fetcher.releaseNotesObjectArray());

    // One request for the list and one for each of its five releases, the dropped ones included.
    ASSERT_EQ(stub.requests().size(), 6);
    EXPECT_EQ(stub.requests().first().target, (releases + "?published_only=true").toLatin1());
    for (const WebServerStub::Request &request : stub.requests())
        EXPECT_EQ(request.headers.value("x-api-token"), settings(stub).releaseAPIToken.toLatin1());

    // Once written, the command only opens the file again.
    fetcher.showReleaseNotes();
    // Checked without a wait: the file has to be opened before the call returns.
    EXPECT_EQ(m_opened.size(), 2);
    EXPECT_EQ(m_opened.last(), m_opened.first());
    EXPECT_EQ(stub.requests().size(), 6);
}

TEST_F(ReleaseNotesFetcherTest, AListThatCannotBeHadIsToldAndWritesNothing)
{
    struct Case
    {
        const char *name;
        WebServerStub::Answer answer;
    };
    // The first case has a usable body, so only its status can refuse it. In "no identifiers" one
    // entry lacks an id and the other has it as a string, which doesn't count as one.
    const Case cases[] = {
        {"an error page with a list's body", {500, R"([{"id":11}])"}},
        {"not found", {404, "<html>Not Found</html>"}},
        {"an empty body", {200, ""}},
        {"no release", {200, "[]"}},
        {"no identifiers", {200, R"([{"name":"4.3"},{"id":"11"}])"}},
        {"not JSON", {200, "<html>Sign in</html>"}},
        {"no answer at all", {200, {}, 0, true}},
    };
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WebServerStub stub;
        stub.answer(releases, c.answer);
        // Release 11 can be fetched in every case, so a fetcher that wrongly went on from a bad
        // list would show up as a second request.
        stub.answer(releases + "/11", {200, details("4.3", "430", "Notes.")});
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        // The short time-out ends the case without an answer long before the wait of 10 seconds
        // below runs out.
        ReleaseNotesFetcher fetcher(settings(stub, 400));
        // The fixture's records outlast a pass of the loop, while the stub, alerts and fetcher are
        // new in each.
        m_ended = 0;
        m_opened.clear();
        watch(fetcher);

        fetcher.showReleaseNotes();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_ended == 1; }, 10000));
        ASSERT_EQ(alerts.alerts().size(), 1);
        // The program's general refusal of a command.
        EXPECT_EQ(alerts.alerts().first().messageText, strings->executionErrorTitle());
        EXPECT_EQ(alerts.alerts().first().informativeText, strings->commandCouldNotBeCompleted());
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_TRUE(fetcher.releaseNotesFileURL().isEmpty());
        EXPECT_EQ(stub.requests().size(), 1);
    }
}

TEST_F(ReleaseNotesFetcherTest, OutstandingDetailsHoldTheCommandAndEveryReleaseDroppedWritesNothing)
{
    WebServerStub stub;
    stub.answer(releases, {200, R"([{"id":21},{"id":22}])"});
    // The delay keeps this request open while the command is repeated below. Its empty notes then
    // drop the release, so neither of the two is left to write.
    stub.answer(releases + "/21", {200, details("4.3", "430", ""), 300});
    stub.answer(releases + "/22", {0, {}, 0, true}); // never answers: the time-out drops it
    // Twice the delay of release 21, so that one is dropped for its empty notes and only release
    // 22 for the time-out.
    ReleaseNotesFetcher fetcher(settings(stub, 600));
    watch(fetcher);

    fetcher.showReleaseNotes();
    // The list and both details have been requested, and neither detail has been settled yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stub.requests().size() == 3; }, 10000));
    // The command given again while the details are outstanding does nothing.
    fetcher.showReleaseNotes();
    // A direct start with other identifiers is ignored as well: the array still holds two entries,
    // with 21 first.
    fetcher.startFetchingReleaseNotesForReleaseIDs({31, 32});
    ASSERT_TRUE(fetcher.releaseNotesObjectArray());
    EXPECT_EQ(fetcher.releaseNotesObjectArray()->size(), 2);
    EXPECT_EQ(fetcher.releaseNotesObjectArray()->first()->releaseID.value_or(-1), 21);

    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ended == 1; }, 10000));
    // Still three, so neither repeated call sent a request.
    EXPECT_EQ(stub.requests().size(), 3);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(fetcher.releaseNotesFileURL().isEmpty());

    // Nothing was written: the next command fetches again.
    stub.answer(releases + "/21", {200, details("4.3", "430", "Notes.")});
    stub.answer(releases + "/22", {200, details("4.2", "420", "Older notes.")});
    fetcher.showReleaseNotes();
    // The counter runs on from the first command, so the second one's end makes it 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_ended == 2; }, 10000));
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(contents(m_opened.first()), QStringLiteral("4.3 (430)\n\nNotes.")
                                              + ReleaseNotesFetcher::separator + "4.2 (420)\n\nOlder notes.");
}

} // namespace
