// The connection contract of every client object: which hooks each kind of
// object hears when it is set up and when the data layer is lost, published,
// replaced or reported again, and that a screen's live query follows a
// replaced data layer onto the new connection.

#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDQuery.h"
#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"
#include "ui/MobileButton.h"
#include "ui/MobileObject.h"
#include "ui/MobilePopUpButton.h"
#include "ui/MobileTableViewController.h"
#include "ui/MobileTextView.h"
#include "ui/MobileView.h"
#include "ui/MobileWindowController.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sends connection events through the fixture's source and compares what each kind of object heard
// with an expected list. Recording runs the real hook, then adds an entry to a shared log, and
// Member keeps that log beside the object. The tests clear the set-up entries from the logs before
// acting, so what remains comes from the event under test. Most cases publish data layers that
// never connect, and OtherServer is just a second name to publish them under. The last test
// connects to a real database and follows a live query through a replacement.
const QString OtherServer = QStringLiteral("10.1.1.9:5434");

// Writes every hook and language notice into a log that outlives the object.
template<class Base> class Recording : public Base
{
public:
    explicit Recording(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    void resetActiveQueries() override
    {
        // Base runs first, so the entry shows the state the hook leaves: "reset" with a data layer
        // mirrored, "reset(none)" without one. The this-> below is needed because the name comes
        // from a template-dependent base.
        Base::resetActiveQueries();
        *m_log << (this->queriesInstance() ? "reset" : "reset(none)");
    }
    void abortActiveQueries() override
    {
        Base::abortActiveQueries();
        *m_log << "abort";
    }
    void resetActiveBlobs() override
    {
        Base::resetActiveBlobs();
        *m_log << "resetBlobs";
    }
    void abortActiveBlobs() override
    {
        Base::abortActiveBlobs();
        *m_log << "abortBlobs";
    }
    void setCurrentLanguageCode(const QString &code) override
    {
        // The entry leaves out the code, so the log counts notices; a test that cares about the
        // language itself asks currentLanguageCode().
        Base::setCurrentLanguageCode(code);
        *m_log << "language";
    }

private:
    std::shared_ptr<QStringList> m_log;
};

struct Member
{
    QString kind;
    // Owns the object; deletion through QObject's virtual destructor suits every kind.
    std::unique_ptr<QObject> object;
    // The same object seen through its other base. It owns nothing and dangles once object is
    // destroyed.
    ConnectionAware *aware = nullptr;
    std::shared_ptr<QStringList> log;
};

template<class Base> Member make(const char *kind)
{
    auto log = std::make_shared<QStringList>();
    auto *object = create<Recording<Base>>(log);
    // One pointer is converted to both bases here, while its concrete type is still known; the log
    // is shared with the object, not copied.
    return {QString::fromLatin1(kind), std::unique_ptr<QObject>(object), object, log};
}

// One of each of the eight kinds.
std::vector<Member> makeAllKinds()
{
    // Filled by push_back because an initializer list would have to copy its elements, and the
    // unique_ptr makes a Member move-only.
    std::vector<Member> members;
    members.push_back(make<MobileObject>("object"));
    members.push_back(make<MobileView>("view"));
    members.push_back(make<MobileButton>("button"));
    members.push_back(make<MobilePopUpButton>("pop-up"));
    members.push_back(make<MobileTextView>("text view"));
    members.push_back(make<MobileViewController>("view controller"));
    members.push_back(make<MobileTableViewController>("list controller"));
    members.push_back(make<MobileWindowController>("window controller"));
    return members;
}

bool isViewKind(const Member &member)
{
    return member.aware->connectionAwareKind() == ConnectionAware::Kind::View;
}

class ConnectionAwareTest : public ScreenTest
{
protected:
    // Data layers and blob managers that are real objects but never connect:
    // the hooks depend only on which object is published for which server.
    CorvanQueries *newQueries() { return m_queries.emplace_back(std::make_unique<CorvanQueries>()).get(); }
    // The fixture keeps ownership. The raw pointer stays valid as the vector grows, since only the
    // unique_ptr moves, not the object it holds.
    BlobManager *newBlobManager() { return m_blobs.emplace_back(std::make_unique<BlobManager>()).get(); }
    // Both objects are new on each call, so the source sees a replaced data layer even when the
    // server is unchanged.
    void publishNew(const QString &server) { source().publish(newQueries(), newBlobManager(), server); }

    void TearDown() override
    {
        // The base's teardown runs while the published objects still exist; they are freed
        // afterwards, blob managers before data layers.
        ScreenTest::TearDown();
        m_blobs.clear();
        m_queries.clear();
    }

private:
    std::vector<std::unique_ptr<BlobManager>> m_blobs;
    std::vector<std::unique_ptr<CorvanQueries>> m_queries;
};

TEST_F(ConnectionAwareTest, SetUpSendsEachKindItsHooksOnce)
{
    for (const bool connected : {true, false}) {
        if (connected)
            publishNew(source().testServer());
        else
            source().publish(nullptr, nullptr, QString());
        // The objects are made after publishing because their set-up hooks depend on what the
        // source holds at that moment.
        for (const Member &member : makeAllKinds()) {
            QStringList expected;
            // Order counts, as the lists compare by position. Views hear the data hooks before the
            // language, and no reset at all without a data layer. The other kinds hear the
            // language first and are reset even with none. Window controllers also get resetBlobs,
            // but only when connected.
            if (isViewKind(member))
                expected =
                    connected ? QStringList {"reset", "resetBlobs", "language"} : QStringList {"language"};
            else if (member.aware->connectionAwareKind() == ConnectionAware::Kind::WindowController)
                expected = connected ? QStringList {"language", "reset", "resetBlobs"}
                                     : QStringList {"language", "reset(none)"};
            else
                expected =
                    connected ? QStringList {"language", "reset"} : QStringList {"language", "reset(none)"};
            EXPECT_EQ(*member.log, expected) << member.kind.toStdString() << (connected ? " connected" : "");
            EXPECT_TRUE(member.aware->isSetUp());
            EXPECT_EQ(member.aware->queriesInstance(), source().queriesInstance());
        }
    }
}

TEST_F(ConnectionAwareTest, ConnectionEventsSendTheHooksOfTheirKind)
{
    struct Event
    {
        const char *name;
        std::function<void()> happen;
        QStringList hooks;
    };
    const QString server = source().testServer();
    // The rule behind the rows: a new data layer after a loss resets, whichever server it is for.
    // Without a loss between, the same server resets and another server aborts. The same objects
    // published again, a loss alone or a flag send nothing.
    const QList<Event> events {
        {"connection lost: screens keep what they show", [&] { source().loseConnection(); }, {}},
        {"published after a loss, same server",
         [&] {
             source().loseConnection();
             publishNew(server);
         },
         {"reset", "resetBlobs"}},
        {"published after a loss, another server",
         [&] {
             source().loseConnection();
             publishNew(OtherServer);
         },
         {"reset", "resetBlobs"}},
        {"replaced directly, same server", [&] { publishNew(server); }, {"reset", "resetBlobs"}},
        {"replaced directly, another server", [&] { publishNew(OtherServer); }, {"abort", "abortBlobs"}},
        {"the same data layer reported again",
         [&] { source().publish(source().queriesInstance(), source().blobManagerInstance(), server); },
         {}},
        {"replaced while no server is known, then by the first server's again",
         [&] {
             // The empty name differs from the first server and becomes the last known host, so
             // the return to the first server is a second change. Each step adds "abort" and
             // "abortBlobs": four entries and no reset.
             publishNew(QString());
             publishNew(server);
         },
         {"abort", "abortBlobs", "abort", "abortBlobs"}},
        {"flags change", [&] { source().setFlag(DataLayerSource::IsConnecting, true); }, {}},
    };
    for (const Event &event : events) {
        // Each row starts from this server with new members, so a server or loss left by the row
        // before cannot change its outcome.
        publishNew(server);
        std::vector<Member> members = makeAllKinds();
        for (Member &member : members)
            member.log->clear();
        event.happen();
        for (const Member &member : members) {
            // Unlike set-up, these events are expected to send the same hooks in the same order to
            // every kind.
            EXPECT_EQ(*member.log, event.hooks) << event.name << ": " << member.kind.toStdString();
            // The mirror holds what the source publishes, and the host the
            // source's server at the change.
            EXPECT_EQ(member.aware->queriesInstance(), source().queriesInstance()) << event.name;
            EXPECT_EQ(member.aware->blobManagerInstance(), source().blobManagerInstance()) << event.name;
            EXPECT_EQ(member.aware->lastConnectedQueriesHost(), source().serverAndPort()) << event.name;
        }
    }
}

TEST_F(ConnectionAwareTest, FlagsAndLanguageReachEveryObjectOnce)
{
    publishNew(source().testServer());
    // Set before the objects exist, so they must pick the flag up during set-up; the changes
    // further down must reach them as notices.
    source().setFlag(DataLayerSource::IsConnected, true);
    std::vector<Member> members = makeAllKinds();
    for (Member &member : members) {
        EXPECT_EQ(member.aware->isConnected(), true) << member.kind.toStdString();
        member.log->clear();
    }
    source().setFlag(DataLayerSource::IsConnected, false);
    source().setFlag(DataLayerSource::HasAlreadyConnected, true);
    for (const Member &member : members) {
        EXPECT_FALSE(member.aware->isConnected());
        // Only the kinds that mirror a flag follow it.
        EXPECT_EQ(member.aware->hasAlreadyConnected(),
                  member.aware->connectionAwareKind() == ConnectionAware::Kind::WindowController)
            << member.kind.toStdString();
    }

    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString before = strings->currentLanguageCode();
    // Always differs from the current language, so the switch is a real change: "fr" gives "es",
    // anything else gives "fr".
    const QString other = before == QStringLiteral("fr") ? QStringLiteral("es") : QStringLiteral("fr");
    strings->setCurrentLanguageCode(other);
    for (const Member &member : members) {
        // The log was last cleared before the flag changes, so a single entry also proves that
        // those sent no hook.
        EXPECT_EQ(*member.log, QStringList {"language"}) << member.kind.toStdString();
        EXPECT_EQ(member.aware->currentLanguageCode(), strings->currentLanguageCode());
    }
    // The strings object is shared beyond this test, so the language is put back. The checks above
    // do not return early, so this line is reached even when one fails.
    strings->setCurrentLanguageCode(before);
}

TEST_F(ConnectionAwareTest, TeardownSendsNoHookAndLeavesTheSource)
{
    publishNew(source().testServer());
    std::vector<Member> members = makeAllKinds();
    std::vector<std::shared_ptr<QStringList>> logs;
    for (Member &member : members) {
        member.log->clear();
        logs.push_back(member.log);
    }
    // Destroys the objects while the copied log pointers keep the lists readable. The events that
    // follow must not reach a destroyed object.
    members.clear();
    publishNew(OtherServer);
    source().loseConnection();
    for (const auto &log : logs)
        EXPECT_TRUE(log->isEmpty()) << log->join(',').toStdString();
}

// A screen with one live query, made anew from the data layer on each
// refresh, as list screens do.
class PersonCountScreen : public KRViewController
{
public:
    std::shared_ptr<QDQuery> query;
    // The pointer serves as an identity to compare and is never dereferenced, since an entry can
    // outlive its query.
    QList<std::pair<QDQuery *, qsizetype>> updates; // query, row count
    int refreshes = 0;

    void refreshInterface() override
    {
        // Counted before the early return, so a refresh without a data layer counts too.
        ++refreshes;
        if (!queriesInstance())
            return;
        // The assignment gives up the screen's hold on its previous query. The listener is added
        // before start() so that the first result cannot be missed.
        query = queriesInstance()->allPersonRows();
        query->addListener(this, &PersonCountScreen::queryDidUpdate);
        query->start();
    }
    void queryDidUpdate(const std::shared_ptr<QDQuery> &updated)
    {
        // -1 marks an update without results, which 0 could not, as that is a valid count of an
        // empty table.
        updates.append({updated.get(), updated->results() ? updated->results()->size() : -1});
    }
    qsizetype rowsFrom(const QDQuery *which) const
    {
        // Looks at the last update alone. If that is {first, 5}, rowsFrom(first) gives 5 and
        // rowsFrom(second) gives -1, which no awaited count can match.
        return !updates.isEmpty() && updates.last().first == which ? updates.last().second : -1;
    }
};

TEST_F(ConnectionAwareTest, ReplacedDataLayerRunsTheScreensQueryOnTheNewConnection)
{
    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    OtherWorkstation workstation(database());
    ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
    std::unique_ptr<PersonCountScreen> screen(create<PersonCountScreen>());
    // Counted through the second connection, so the test does not depend on how many persons the
    // database already holds.
    const qsizetype initial = workstation.scalar("SELECT count(*) FROM person").toLongLong();
    QDQuery *first = screen->query.get();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(screen->rowsFrom(first), initial, 10000);

    // Another workstation's insert reaches the screen through its query.
    ASSERT_TRUE(workstation.exec("INSERT INTO person (name_last) VALUES ('Abernathy')", &error))
        << error.toStdString();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(screen->rowsFrom(first), initial + 1, 10000);

    // The login manager reports its unchanged data layer again: the screen's
    // query stays as it is and is not run again.
    const int refreshes = screen->refreshes;
    const qsizetype updates = screen->updates.size();
    source().publish(source().queriesInstance(), source().blobManagerInstance(), source().testServer());
    // That nothing happens can only be seen by waiting: this gives a query run by mistake time to
    // report.
    QTest::qWait(200);
    EXPECT_EQ(screen->refreshes, refreshes);
    EXPECT_EQ(screen->query.get(), first);
    EXPECT_EQ(screen->updates.size(), updates);

    // A new connection to the same server: the screen builds its query on
    // it, and the old query, left by the screen, is gone.
    CorvanQueries *replacement = source().connectQueries(&error);
    ASSERT_TRUE(replacement) << error.toStdString();
    // A weak pointer, taken before the replacement, can later show that the query was freed
    // without keeping it alive itself.
    std::weak_ptr<QDQuery> old = screen->query;
    source().publish(replacement, source().createBlobManager(replacement), source().testServer());
    // Read without waiting, so the screen must have rebuilt its query by the time publish()
    // returns.
    QDQuery *second = screen->query.get();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->manager(), replacement);
    // The new query starts from initial + 1 because the first inserted row is already in the
    // table.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(screen->rowsFrom(second), initial + 1, 10000);
    EXPECT_TRUE(old.expired());

    ASSERT_TRUE(workstation.exec("INSERT INTO person (name_last) VALUES ('Bellweather')", &error))
        << error.toStdString();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(screen->rowsFrom(second), initial + 2, 10000);
    QTest::qWait(200);
    // Skips the entries recorded before the replacement: with 3 counted earlier, the check begins
    // at index 3. Each later one must come from the new query.
    for (const auto &update : std::as_const(screen->updates).mid(int(updates)))
        EXPECT_EQ(update.first, second) << "an update from the old connection's query";
}

} // namespace
