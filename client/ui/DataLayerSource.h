#pragma once

#include <QObject>
#include <QString>

class BlobManager;
class CorvanQueries;

// Where the client's screens find the current connection: the data layer
// (a CorvanQueries, or none while disconnected), its blob manager, the
// server they belong to and the connection's flags. The login manager
// implements it in the program; tests publish a real data layer on the test
// server through a small source of their own.
//
// The change signals may be sent with an unchanged value (the login manager
// reports whenever anything its data layer depends on changes); readers
// compare for themselves. Everything happens on the main thread.
class DataLayerSource : public QObject
{
    Q_OBJECT

public:
    // The connection's flags, as the connection-aware objects mirror them.
    enum Flag {
        InternetIsReachable,
        DatabaseIsReachable,
        IsConnecting,
        IsConnected,
        IsReconnecting, // connecting again after an earlier connection
        DidVerifyConnectionValidity,
        HasValidConnection, // connected, compatible, clock accepted, queries allowed
        HasAlreadyConnected,
    };
    Q_ENUM(Flag)

    explicit DataLayerSource(QObject *parent = nullptr);
    ~DataLayerSource() override;

    // The published data layer and blob manager; null while none is.
    virtual CorvanQueries *queriesInstance() const = 0;
    virtual BlobManager *blobManagerInstance() const = 0;
    // The chosen server as "host:port"; empty before one has been chosen.
    virtual QString serverAndPort() const = 0;
    virtual bool flag(Flag flag) const = 0;

    // The source of the process, which connection-aware objects attach to
    // when they are set up; null until the program (or a test) installs one.
    // The source is not owned; it leaves the post when it is destroyed.
    static DataLayerSource *sharedInstance();
    static void setSharedInstance(DataLayerSource *source);

signals:
    // Sent, on the main thread, before the queries instance or the blob
    // manager is reset and let go: work that reads through them on another
    // thread stops before this returns.
    void dataLayerWillChange();
    void queriesInstanceChanged();
    void blobManagerInstanceChanged();
    void flagChanged(DataLayerSource::Flag flag);
};
