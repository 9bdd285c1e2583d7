#pragma once

#include "blobs/BlobListener.h"
#include "ui/ConnectionNotifier.h"
#include "ui/DataLayerSource.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

class LocalizedStrings;

// The contract of every client object that shows or keeps database data. It
// follows a DataLayerSource and the text catalogue's language, mirrors the
// source's data layer, blob manager and flags, and turns every change of data
// layer or blob manager into one of four hooks:
//
//   a data layer after none (first connection, or after a loss), or one of
//   the same server                        -> resetActiveQueries
//   another server's, replacing one directly -> abortActiveQueries
//   none (connection lost)                 -> no hook: screens keep what
//                                             they show
//   the same object again                  -> nothing
//
// and the same for the blob manager with resetActiveBlobs/abortActiveBlobs.
// When a hook runs the mirror already holds the new value, and the object
// has left the old data layer's query results (its connections to them are
// cut) and the old blob manager's listener lists.
// Overrides send the inherited hook first.
//
// The mix-in sits beside a QObject base in the thin bases (MobileObject,
// MobileView, ..., MobileWindowController), which are made in two phases:
// create<T>(...) constructs the object and then calls its setUp(), which
// builds its interface and attaches it here (commonInit), so the set-up's
// hooks reach the subclass's overrides.
class ConnectionAware : public BlobListener
{
public:
    // How the members differ: the flags they mirror, whether their hooks wait
    // for the catalogue, and whether their set-up ends with a reset.
    enum class Kind {
        Object, // service objects
        View, // views, buttons, pop-ups, text views: no catalogue wait, no closing reset
        ViewController, // view and list controllers
        WindowController,
    };

    ConnectionAware(const ConnectionAware &) = delete;
    ConnectionAware &operator=(const ConnectionAware &) = delete;

    Kind connectionAwareKind() const { return m_kind; }
    // Whether commonInit has run.
    bool isSetUp() const { return m_isSetUp; }

    // The source followed; null before set-up and after teardown. Another
    // source detaches from the previous one and copies the new one's values
    // through the setters below (null copies none and false).
    DataLayerSource *loginManager() const { return m_source.data(); }
    void setLoginManager(DataLayerSource *source);

    LocalizedStrings *sharedLocalizedStrings() const;
    void setSharedLocalizedStrings(LocalizedStrings *strings);
    const QString &currentLanguageCode() const { return m_currentLanguageCode; }
    // Sent once when the catalogue is attached and once per language change.
    // Overrides re-render their texts and call this.
    virtual void setCurrentLanguageCode(const QString &languageCode);

    CorvanQueries *queriesInstance() const;
    BlobManager *blobManagerInstance() const;
    // Apply the change rules above; sent by setLoginManager and by the
    // source's reports.
    void setQueriesInstance(CorvanQueries *queries);
    void setBlobManagerInstance(BlobManager *blobManager);
    // The source's server at the last change of each mirror.
    const QString &lastConnectedQueriesHost() const { return m_queries.lastHost; }
    const QString &lastConnectedBlobHost() const { return m_blobs.lastHost; }

    // The flags this kind mirrors, in the order they are copied.
    const QList<DataLayerSource::Flag> &mirroredFlags() const;
    bool mirrorsFlag(DataLayerSource::Flag flag) const { return mirroredFlags().contains(flag); }
    bool flag(DataLayerSource::Flag flag) const { return m_flags & (1u << flag); }
    bool internetIsReachable() const { return flag(DataLayerSource::InternetIsReachable); }
    bool databaseIsReachable() const { return flag(DataLayerSource::DatabaseIsReachable); }
    bool isConnecting() const { return flag(DataLayerSource::IsConnecting); }
    bool isConnected() const { return flag(DataLayerSource::IsConnected); }
    bool isReconnecting() const { return flag(DataLayerSource::IsReconnecting); }
    bool didVerifyConnectionValidity() const { return flag(DataLayerSource::DidVerifyConnectionValidity); }
    bool hasValidConnection() const { return flag(DataLayerSource::HasValidConnection); }
    bool hasAlreadyConnected() const { return flag(DataLayerSource::HasAlreadyConnected); }
    // Each stores its flag; overrides react to it and call the inherited one.
    virtual void setInternetIsReachable(bool value);
    virtual void setDatabaseIsReachable(bool value);
    virtual void setIsConnecting(bool value);
    virtual void setIsConnected(bool value);
    virtual void setIsReconnecting(bool value);
    virtual void setDidVerifyConnectionValidity(bool value);
    virtual void setHasValidConnection(bool value);
    virtual void setHasAlreadyConnected(bool value);

    // The hooks: empty here.
    virtual void resetActiveQueries() { }
    virtual void abortActiveQueries() { }
    virtual void resetActiveBlobs() { }
    virtual void abortActiveBlobs() { }

    // Any member may be handed to a blob as its listener.
    void blobDidUpdate(const std::shared_ptr<Blob> &, const QVariant &) override { }

    ConnectionNotifier *connectionNotifier() const { return m_notifier; }

protected:
    // self: the QObject of the thin base (receiver of query results,
    // listener of blobs, context of the connections). Its QObject base must
    // come before this one in the class's base list, so that it outlives the
    // teardown here.
    ConnectionAware(QObject *self, Kind kind);
    // Leaves the source and the catalogue without a hook.
    virtual ~ConnectionAware();

    // Attaches to DataLayerSource::sharedInstance() and the shared text
    // catalogue and sends the set-up's hooks; a second call does nothing.
    // A window controller gets resetActiveQueries (and resetActiveBlobs with
    // a blob manager) once; a view gets the hooks of a published data layer
    // only; the other kinds get exactly one resetActiveQueries, also without
    // a connection.
    void commonInit();

private:
    struct Mirror
    {
        QPointer<QObject> object;
        bool present = false; // the source had published one at the last change
        QString lastHost;
    };
    enum class Hook { Reset, Abort };

    bool waitsForCatalogue() const { return m_kind != Kind::View; }
    // The change rules for one mirror; returns the hook to send, if any.
    std::optional<Hook> changeMirror(Mirror &mirror, QObject *newObject, void (*leave)(QObject *, QObject *));
    void setFlag(DataLayerSource::Flag flag, bool value);
    void storeFlag(DataLayerSource::Flag flag, bool value);
    void sendResetActiveQueries();

    QObject *m_self;
    Kind m_kind;
    ConnectionNotifier *m_notifier;
    bool m_isSetUp = false;
    bool m_tearingDown = false;
    int m_setUpResets = 0;
    QPointer<DataLayerSource> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    QPointer<QObject> m_strings;
    QMetaObject::Connection m_languageConnection;
    QString m_currentLanguageCode;
    Mirror m_queries;
    Mirror m_blobs;
    unsigned m_flags = 0;
};

// Makes a connection-aware object (or any object with a two-phase set-up):
// constructs it, then sets it up.
template<class T, class... Args> T *create(Args &&...args)
{
    T *object = new T(std::forward<Args>(args)...);
    object->setUp();
    return object;
}
