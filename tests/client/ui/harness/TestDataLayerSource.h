#pragma once

#include "ui/DataLayerSource.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace CorvanTest {
class TestDatabase;
}

// The data layer of screen tests: real CorvanQueries connected to a test
// database, published, replaced and withdrawn the way the login manager does
// it (data layer first, then blob manager, each with its own report), and
// installed as the shared source for the objects a test creates.
class TestDataLayerSource : public DataLayerSource
{
    Q_OBJECT

public:
    // Installs itself as DataLayerSource::sharedInstance() until it goes.
    explicit TestDataLayerSource(CorvanTest::TestDatabase &database, QObject *parent = nullptr);
    ~TestDataLayerSource() override;

    CorvanQueries *queriesInstance() const override;
    BlobManager *blobManagerInstance() const override;
    QString serverAndPort() const override { return m_serverAndPort; }
    bool flag(Flag which) const override { return m_flags.value(which, false); }

    // A new data layer connected to the test database (owned by the source),
    // or null with the reason.
    CorvanQueries *connectQueries(QString *error = nullptr);
    // A new blob manager (owned by the source) on a pooled session of the
    // queries; a test that moves blobs names its cache (setCacheIdentifier,
    // with XDG_CACHE_HOME in a temporary folder).
    BlobManager *createBlobManager(CorvanQueries *queries);

    // Publishes a data layer and blob manager for the server (or withdraws
    // them with nulls), reporting each as the login manager does, also when
    // it is the same object again.
    void publish(CorvanQueries *queries, BlobManager *blobManager, const QString &serverAndPort);
    // What the login manager does after a successful login: a new data layer
    // and blob manager on the test server, the connection's flags set.
    // False, with the reason, when the connection failed.
    bool connectAndPublish(QString *error = nullptr);
    // A lost connection: both withdrawn, the flags of a live connection off.
    void loseConnection();

    // The login of the data layers connected from now on; the test server's
    // superuser unless set. A staff login comes in over the server's local
    // socket without a password.
    void setUser(const QString &user) { m_user = user; }

    void setServerAndPort(const QString &serverAndPort) { m_serverAndPort = serverAndPort; }
    void setFlag(Flag which, bool value);

    // The test server as staff would type it.
    QString testServer() const;

    // A blob with the bytes and file name stored through a pooled session of
    // the published data layer and blob manager, as an import elsewhere
    // stores one; none when it could not be stored.
    std::optional<qint32> storeBlob(const QByteArray &bytes, const QString &name);

private:
    CorvanTest::TestDatabase &m_database;
    QPointer<CorvanQueries> m_queries;
    QPointer<BlobManager> m_blobManager;
    QString m_serverAndPort;
    QString m_user;
    QHash<Flag, bool> m_flags;
    std::vector<std::unique_ptr<BlobManager>> m_ownedBlobManagers;
    std::vector<std::unique_ptr<CorvanQueries>> m_ownedQueries;
};
