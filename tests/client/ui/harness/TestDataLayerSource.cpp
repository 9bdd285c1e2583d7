/*
 * Connects real data layers to a test database and plays the part of a login. connectAndPublish()
 * opens a connection, sets the flags and then publishes the queries and a blob manager;
 * loseConnection() withdraws both in the same order. Everything made stays in two owning vectors
 * until the destructor, while the published pair is held by weak pointers, so a withdrawn data
 * layer remains alive for objects that still refer to it.
 */
#include "TestDataLayerSource.h"

#include "TestDatabase.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDSession.h"

#include <QTest>

TestDataLayerSource::TestDataLayerSource(CorvanTest::TestDatabase &database, QObject *parent)
    : DataLayerSource(parent)
    , m_database(database)
{
    DataLayerSource::setSharedInstance(this);
}

TestDataLayerSource::~TestDataLayerSource()
{
    // A source installed after this one stays in place.
    if (DataLayerSource::sharedInstance() == this)
        DataLayerSource::setSharedInstance(nullptr);
    // Blob managers hold sessions of the queries: they go first.
    m_ownedBlobManagers.clear();
    m_ownedQueries.clear();
}

CorvanQueries *TestDataLayerSource::queriesInstance() const
{
    return m_queries.data();
}

BlobManager *TestDataLayerSource::blobManagerInstance() const
{
    return m_blobManager.data();
}

std::optional<qint32> TestDataLayerSource::storeBlob(const QByteArray &bytes, const QString &name)
{
    CorvanQueries *queries = queriesInstance();
    BlobManager *blobManager = blobManagerInstance();
    if (!queries || !blobManager)
        return std::nullopt;
    QDSession *session = queries->availableSession();
    const std::optional<qint32> blobID =
        blobManager->createBlobWithData(bytes, name, QDateTime(), QDateTime(), session);
    queries->makeSessionAvailable(session);
    return blobID;
}

QString TestDataLayerSource::testServer() const
{
    return m_database.server().hostAndPort();
}

CorvanQueries *TestDataLayerSource::connectQueries(QString *error)
{
    // Held locally until it works: the early return below destroys a connection that failed.
    auto queries = std::make_unique<CorvanQueries>();
    queries->startConnectionToHost(m_database.server().engineAddress(), m_database.name(),
                                   m_user.isEmpty() ? m_database.server().user : m_user, QString(), 2);
    (void)QTest::qWaitFor([&] { return queries->connectionStatus() != QDQueryManager::Connecting; }, 15000);
    // A status still at Connecting after the 15 seconds counts as a failure, too.
    if (queries->connectionStatus() != QDQueryManager::Connected
        || !queries->startListeningForTableChanges()) {
        if (error)
            *error = QStringLiteral("no connection to %1/%2").arg(testServer(), m_database.name());
        return nullptr;
    }
    m_ownedQueries.push_back(std::move(queries));
    return m_ownedQueries.back().get();
}

BlobManager *TestDataLayerSource::createBlobManager(CorvanQueries *queries)
{
    auto blobManager = std::make_unique<BlobManager>();
    // Null queries still give a manager, only without a session.
    if (QDSession *session = queries ? queries->availableSession() : nullptr)
        blobManager->addSession(session);
    m_ownedBlobManagers.push_back(std::move(blobManager));
    return m_ownedBlobManagers.back().get();
}

void TestDataLayerSource::publish(CorvanQueries *queries, BlobManager *blobManager,
                                  const QString &serverAndPort)
{
    // Set before the signals, so a slot hearing of the new queries also reads the new server. The
    // blob manager it finds at that moment is still the previous one.
    m_serverAndPort = serverAndPort;
    m_queries = queries;
    emit queriesInstanceChanged();
    m_blobManager = blobManager;
    emit blobManagerInstanceChanged();
}

bool TestDataLayerSource::connectAndPublish(QString *error)
{
    CorvanQueries *queries = connectQueries(error);
    if (!queries)
        return false;
    for (Flag each : {InternetIsReachable, DatabaseIsReachable, IsConnected, DidVerifyConnectionValidity,
                      HasValidConnection, HasAlreadyConnected})
        setFlag(each, true);
    setFlag(IsConnecting, false);
    setFlag(IsReconnecting, false);
    // Comes after the flags, so that slots of the two reports already find the connection marked
    // valid.
    publish(queries, createBlobManager(queries), testServer());
    return true;
}

void TestDataLayerSource::loseConnection()
{
    emit dataLayerWillChange();
    m_queries = nullptr;
    emit queriesInstanceChanged();
    m_blobManager = nullptr;
    emit blobManagerInstanceChanged();
    for (Flag each : {IsConnected, DidVerifyConnectionValidity, HasValidConnection})
        setFlag(each, false);
}

void TestDataLayerSource::setFlag(Flag which, bool value)
{
    // An unset flag reads as false, so contains() lets a first setFlag(which, false) through to be
    // reported; repeats stay silent.
    if (flag(which) == value && m_flags.contains(which))
        return;
    m_flags.insert(which, value);
    emit flagChanged(which);
}
