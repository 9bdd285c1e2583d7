/*
 * Keeps an object's copies of a DataLayerSource's data layer, blob manager and flags up to date.
 * commonInit attaches the source and the text catalogue in an order that depends on the kind;
 * setLoginManager subscribes to the source and then copies its values through the same setters
 * that its signals use. For the data layer and the blob manager, changeMirror stores the new
 * object and picks the hook, and the setter sends the notice before the hook. Flags pass through
 * virtual setters that end in storeFlag. During destruction m_tearingDown silences the notices.
 */
#include "ui/ConnectionAware.h"

#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "text/LocalizedStrings.h"

namespace {

using Flag = DataLayerSource::Flag;

// The lists are static, so the returned reference stays valid. Only Object mirrors
// DidVerifyConnectionValidity, only WindowController mirrors HasAlreadyConnected, and
// ViewController has neither InternetIsReachable nor IsReconnecting.
const QList<Flag> &flagsOfKind(ConnectionAware::Kind kind)
{
    static const QList<Flag> object {DataLayerSource::InternetIsReachable,
                                     DataLayerSource::DatabaseIsReachable,
                                     DataLayerSource::IsConnecting,
                                     DataLayerSource::IsConnected,
                                     DataLayerSource::DidVerifyConnectionValidity,
                                     DataLayerSource::HasValidConnection};
    static const QList<Flag> view {DataLayerSource::InternetIsReachable, DataLayerSource::DatabaseIsReachable,
                                   DataLayerSource::IsConnecting,        DataLayerSource::IsConnected,
                                   DataLayerSource::IsReconnecting,      DataLayerSource::HasValidConnection};
    static const QList<Flag> viewController {DataLayerSource::DatabaseIsReachable,
                                             DataLayerSource::IsConnecting, DataLayerSource::IsConnected,
                                             DataLayerSource::HasValidConnection};
    static const QList<Flag> windowController {
        DataLayerSource::InternetIsReachable, DataLayerSource::DatabaseIsReachable,
        DataLayerSource::IsConnecting,        DataLayerSource::IsConnected,
        DataLayerSource::IsReconnecting,      DataLayerSource::HasValidConnection,
        DataLayerSource::HasAlreadyConnected};
    switch (kind) {
    case ConnectionAware::Kind::Object:
        return object;
    case ConnectionAware::Kind::View:
        return view;
    case ConnectionAware::Kind::ViewController:
        return viewController;
    case ConnectionAware::Kind::WindowController:
        break;
    }
    return windowController;
}

// The unchecked cast holds because changeMirror passes the mirror's own object, and only
// setQueriesInstance fills that mirror. leaveBlobs pairs with setBlobManagerInstance in the same
// way.
void leaveQueries(QObject *queries, QObject *listener)
{
    static_cast<CorvanQueries *>(queries)->removeListener(listener);
}

void leaveBlobs(QObject *blobManager, QObject *listener)
{
    static_cast<BlobManager *>(blobManager)->removeListener(listener);
}

} // namespace

// The notifier is a child of self, so it is deleted by the QObject base and is still there while
// the destructor below runs.
ConnectionAware::ConnectionAware(QObject *self, Kind kind)
    : m_self(self)
    , m_kind(kind)
    , m_notifier(new ConnectionNotifier(self))
{ }

ConnectionAware::~ConnectionAware()
{
    // Nobody hears of the teardown: the mirrors are cleared without a hook or
    // a notice, and the object leaves the data layer's and blob manager's
    // listener lists on the way.
    m_tearingDown = true;
    // Virtual calls made from here reach this class's own setters, not a subclass's overrides,
    // since the subclass part is already destroyed.
    setLoginManager(nullptr);
    setSharedLocalizedStrings(nullptr);
}

void ConnectionAware::commonInit()
{
    if (m_isSetUp)
        return;
    // Set before anything is attached, so a hook that calls commonInit again returns at once.
    m_isSetUp = true;
    DataLayerSource *source = DataLayerSource::sharedInstance();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    switch (m_kind) {
    case Kind::View:
        // A view does not wait for the catalogue, so a published data layer sends its reset during
        // this call, before any language code has arrived.
        setLoginManager(source);
        setSharedLocalizedStrings(strings);
        break;
    case Kind::Object:
    case Kind::ViewController:
        // The copies of the source's values send no hook yet (the catalogue
        // is not attached), so the set-up ends with exactly one reset.
        setLoginManager(source);
        setSharedLocalizedStrings(strings);
        sendResetActiveQueries();
        break;
    case Kind::WindowController:
        // The catalogue comes first, so the copies send the hooks of a
        // published connection; the closing reset is sent only when they
        // sent none, so that a panel is never refreshed twice in a row.
        setSharedLocalizedStrings(strings);
        // Counts the resets sent from here on. With a published data layer setQueriesInstance
        // raises it to 1 and the closing reset is skipped; without one it stays 0 and the closing
        // reset is sent.
        m_setUpResets = 0;
        setLoginManager(source);
        if (m_setUpResets == 0)
            sendResetActiveQueries();
        break;
    }
}

void ConnectionAware::setLoginManager(DataLayerSource *source)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        QObject::disconnect(connection);
    m_sourceConnections.clear();
    // Stored before the mirrors are set, because changeMirror reads the server's name from it.
    m_source = source;
    if (source) {
        // The signals for the two instances carry no value, so the slots read the present one from
        // the source. m_source is a QPointer and is tested first, as it turns null when the source
        // is destroyed.
        m_sourceConnections.append(
            QObject::connect(source, &DataLayerSource::queriesInstanceChanged, m_self, [this] {
                if (m_source)
                    setQueriesInstance(m_source->queriesInstance());
            }));
        m_sourceConnections.append(
            QObject::connect(source, &DataLayerSource::blobManagerInstanceChanged, m_self, [this] {
                if (m_source)
                    setBlobManagerInstance(m_source->blobManagerInstance());
            }));
        m_sourceConnections.append(QObject::connect(source, &DataLayerSource::flagChanged, m_self,
                                                    [this](DataLayerSource::Flag changed) {
                                                        if (m_source && mirrorsFlag(changed))
                                                            setFlag(changed, m_source->flag(changed));
                                                    }));
    }
    // The instances are copied before the flags, so a hook sent from here still sees the flags as
    // they were before the call; on the first attachment they are all false.
    setQueriesInstance(source ? source->queriesInstance() : nullptr);
    setBlobManagerInstance(source ? source->blobManagerInstance() : nullptr);
    for (DataLayerSource::Flag each : mirroredFlags())
        setFlag(each, source ? source->flag(each) : false);
}

LocalizedStrings *ConnectionAware::sharedLocalizedStrings() const
{
    return static_cast<LocalizedStrings *>(m_strings.data());
}

void ConnectionAware::setSharedLocalizedStrings(LocalizedStrings *strings)
{
    QObject::disconnect(m_languageConnection);
    m_languageConnection = {};
    m_strings = strings;
    // Without a catalogue the last language code is kept and no notice is sent.
    if (!strings)
        return;
    m_languageConnection =
        QObject::connect(strings, &LocalizedStrings::currentLanguageCodeChanged, m_self, [this] {
            if (LocalizedStrings *attached = sharedLocalizedStrings())
                setCurrentLanguageCode(attached->currentLanguageCode());
        });
    // The signal only reports later changes, so the present language is sent by hand.
    setCurrentLanguageCode(strings->currentLanguageCode());
}

void ConnectionAware::setCurrentLanguageCode(const QString &languageCode)
{
    // Not compared with the old code: the same language set twice gives two notices.
    m_currentLanguageCode = languageCode;
    if (!m_tearingDown)
        emit m_notifier->currentLanguageCodeChanged(languageCode);
}

CorvanQueries *ConnectionAware::queriesInstance() const
{
    return static_cast<CorvanQueries *>(m_queries.object.data());
}

BlobManager *ConnectionAware::blobManagerInstance() const
{
    return static_cast<BlobManager *>(m_blobs.object.data());
}

// Stores the new object and returns the hook it calls for, leaving it to the caller to send it
// after its own notice. For a server a:1, a new object from a:1 gives Reset, and one from b:1 that
// replaces it directly gives Abort. If a null came in between, present is false and even b:1 gives
// Reset.
std::optional<ConnectionAware::Hook> ConnectionAware::changeMirror(Mirror &mirror, QObject *newObject,
                                                                   void (*leave)(QObject *, QObject *))
{
    // The source reports whenever anything its data layer depends on
    // changes, often with the same object: that is no change, and answering
    // it with a reset would run every live query of the program again.
    if (newObject && mirror.present && mirror.object == newObject)
        return std::nullopt;
    const QString host = m_source ? m_source->serverAndPort() : QString();
    // An unknown server never counts as the same one, even if both names are empty.
    const bool sameServer = !mirror.lastHost.isEmpty() && !host.isEmpty() && mirror.lastHost == host;
    mirror.lastHost = host;
    // Read from present and not from object, since the QPointer is already null if the old object
    // was destroyed before the source reported its successor.
    const bool hadOne = mirror.present;
    if (mirror.object)
        leave(mirror.object, m_self);
    mirror.object = newObject;
    mirror.present = newObject != nullptr;
    if (!newObject)
        return std::nullopt;
    // The mirror is already updated here; only the hook is withheld. Attaching the catalogue later
    // does not make up for it, which is why commonInit sends a closing reset.
    if (waitsForCatalogue() && !m_strings)
        return std::nullopt;
    return sameServer || !hadOne ? Hook::Reset : Hook::Abort;
}

void ConnectionAware::setQueriesInstance(CorvanQueries *queries)
{
    // Used only for comparison, never dereferenced. If the old object was already destroyed this
    // is null, and a following change to null sends no notice.
    const QObject *before = m_queries.object;
    const std::optional<Hook> hook = changeMirror(m_queries, queries, leaveQueries);
    if (before != m_queries.object && !m_tearingDown)
        emit m_notifier->queriesInstanceChanged();
    if (hook == Hook::Reset)
        sendResetActiveQueries();
    else if (hook == Hook::Abort)
        abortActiveQueries();
}

void ConnectionAware::setBlobManagerInstance(BlobManager *blobManager)
{
    const QObject *before = m_blobs.object;
    const std::optional<Hook> hook = changeMirror(m_blobs, blobManager, leaveBlobs);
    if (before != m_blobs.object && !m_tearingDown)
        emit m_notifier->blobManagerInstanceChanged();
    // The blob hooks are not counted in m_setUpResets, so a window controller that finds only a
    // blob manager still gets its closing resetActiveQueries.
    if (hook == Hook::Reset)
        resetActiveBlobs();
    else if (hook == Hook::Abort)
        abortActiveBlobs();
}

void ConnectionAware::sendResetActiveQueries()
{
    ++m_setUpResets;
    resetActiveQueries();
}

const QList<DataLayerSource::Flag> &ConnectionAware::mirroredFlags() const
{
    return flagsOfKind(m_kind);
}

// Goes through the virtual setters and not straight to storeFlag, so that overrides in subclasses
// can react.
void ConnectionAware::setFlag(DataLayerSource::Flag which, bool value)
{
    switch (which) {
    case DataLayerSource::InternetIsReachable:
        return setInternetIsReachable(value);
    case DataLayerSource::DatabaseIsReachable:
        return setDatabaseIsReachable(value);
    case DataLayerSource::IsConnecting:
        return setIsConnecting(value);
    case DataLayerSource::IsConnected:
        return setIsConnected(value);
    case DataLayerSource::IsReconnecting:
        return setIsReconnecting(value);
    case DataLayerSource::DidVerifyConnectionValidity:
        return setDidVerifyConnectionValidity(value);
    case DataLayerSource::HasValidConnection:
        return setHasValidConnection(value);
    case DataLayerSource::HasAlreadyConnected:
        return setHasAlreadyConnected(value);
    }
}

void ConnectionAware::storeFlag(DataLayerSource::Flag which, bool value)
{
    // Each flag takes the bit of its enum value, 3 becoming 8, so the values have to stay below
    // the width of unsigned. The setters run on every copy, but the notice goes out only when the
    // stored bit changes.
    const unsigned bit = 1u << which;
    const bool changed = flag(which) != value;
    m_flags = value ? (m_flags | bit) : (m_flags & ~bit);
    if (changed && !m_tearingDown)
        emit m_notifier->connectionFlagChanged(which, value);
}

void ConnectionAware::setInternetIsReachable(bool value)
{
    storeFlag(DataLayerSource::InternetIsReachable, value);
}

void ConnectionAware::setDatabaseIsReachable(bool value)
{
    storeFlag(DataLayerSource::DatabaseIsReachable, value);
}

void ConnectionAware::setIsConnecting(bool value)
{
    storeFlag(DataLayerSource::IsConnecting, value);
}

void ConnectionAware::setIsConnected(bool value)
{
    storeFlag(DataLayerSource::IsConnected, value);
}

// The source's values reach this setter only in a View or WindowController, the kinds whose list
// holds the flag.
void ConnectionAware::setIsReconnecting(bool value)
{
    storeFlag(DataLayerSource::IsReconnecting, value);
}

void ConnectionAware::setDidVerifyConnectionValidity(bool value)
{
    storeFlag(DataLayerSource::DidVerifyConnectionValidity, value);
}

void ConnectionAware::setHasValidConnection(bool value)
{
    storeFlag(DataLayerSource::HasValidConnection, value);
}

void ConnectionAware::setHasAlreadyConnected(bool value)
{
    storeFlag(DataLayerSource::HasAlreadyConnected, value);
}
