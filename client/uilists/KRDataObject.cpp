/*
 * Backs a list row with a query result and tells its observers when the result, the language or a
 * row flag changes. Values are looked up by key, first among the row's own properties and then in
 * the result. Search text and per-list answers are cached and dropped when what they derive from
 * changes. One shared registry passes reconnections and language changes on to every live row, and
 * each row enters and leaves it in its constructor and destructor.
 */
#include "uilists/KRDataObject.h"
#include "support/ClassNames.h"
#include "uilists/ResultKeyPathValues.h"

#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"

#include <QCoreApplication>
#include <QObject>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <typeinfo>

const QString KRDataObject::LoginManagerDidReconnectToSameServerNotification =
    QStringLiteral("LoginManagerDidReconnectToSameServerNotification");
const QString KRDataObject::LoginManagerDidReconnectToDifferentServerNotification =
    QStringLiteral("LoginManagerDidReconnectToDifferentServerNotification");

// The live row objects, and the one observer that relays the reconnection
// notifications and the changes of language to them. A registration of its
// own per row would cost every list of tens of thousands of rows as many
// entries in the notification centre.
class KRDataObjectRegistry : public QObject
{
public:
    static KRDataObjectRegistry &shared()
    {
        // Never destroyed: rows may outlive the application object.
        static auto *registry = new KRDataObjectRegistry;
        return *registry;
    }

    void add(KRDataObject *object) { m_objects.insert(object); }
    void remove(KRDataObject *object) { m_objects.remove(object); }

private:
    // Runs when the first row is made, and subscribes once on behalf of all rows.
    KRDataObjectRegistry()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        center.addObserver(this, KRDataObject::LoginManagerDidReconnectToSameServerNotification, nullptr,
                           [this](const Notification &) { forEach(&KRDataObject::resetActiveQueries); });
        center.addObserver(this, KRDataObject::LoginManagerDidReconnectToDifferentServerNotification, nullptr,
                           [this](const Notification &) { forEach(&KRDataObject::abortActiveQueries); });
        connect(LocalizedStrings::sharedInstance(), &LocalizedStrings::currentLanguageCodeChanged, this,
                [this] { forEach(&KRDataObject::languageDidChange); });
    }

    void forEach(void (KRDataObject::*handler)())
    {
        // A handler may drop rows (a list that follows its rows' changes).
        const QSet<KRDataObject *> objects = m_objects;
        // The loop walks a copy, so the live set is asked again before each call: a row destroyed
        // by an earlier handler is skipped. Rows added meanwhile are not visited in this round.
        for (KRDataObject *object : objects)
            if (m_objects.contains(object))
                (object->*handler)();
    }

    QSet<KRDataObject *> m_objects;
};

KRDataObject::KRDataObject()
{
    // The registry's set has no lock, so rows are made on the application's thread only. Before
    // there is an application object the check passes.
    Q_ASSERT(!QCoreApplication::instance()
             || QThread::currentThread() == QCoreApplication::instance()->thread());
    KRDataObjectRegistry::shared().add(this);
}

KRDataObject::~KRDataObject()
{
    KRDataObjectRegistry::shared().remove(this);
}

QString KRDataObject::className() const
{
    // Gives the class of the actual object, so the warnings below name the subclass. While the
    // base constructor runs it would still be KRDataObject.
    return readableClassName(typeid(*this));
}

void KRDataObject::setDataResult(std::shared_ptr<const QDResult> result)
{
    // A null result skips this check and clears the row. A result of the wrong class is refused
    // with a warning: the old one stays and observers hear nothing.
    if (result && !acceptsDataResult(*result)) {
        qWarning("Error: %s QDResult setting %s while it should be of class %s", qPrintable(className()),
                 qPrintable(readableClassName(typeid(*result))), qPrintable(requiredDataResultClassName()));
        return;
    }
    m_dataResult = std::move(result);
    // The cached ID and the list answers belong to the old result, so they are dropped before the
    // announcement; an observer that sorts or filters at once then works from the new one.
    m_hasCachedRowID = false;
    forgetListAnswers();
    announce(KRDataObjectObserver::Change::DataResult);
}

bool KRDataObject::acceptsDataResult(const QDResult &) const
{
    // The base class takes a result of any class and only warns; a subclass overrides this
    // together with requiredDataResultClassName, which supplies the name for the refusal message.
    qWarning("Error: KRDataObject subclass %s has no requiredDataResultClass override",
             qPrintable(className()));
    return true;
}

QString KRDataObject::requiredDataResultClassName() const
{
    return QStringLiteral("QDResult");
}

std::optional<qint64> KRDataObject::rowID() const
{
    qWarning("Error: KRDataObject subclass %s has no rowID override", qPrintable(className()));
    return std::nullopt;
}

std::optional<QString> KRDataObject::rowIDString() const
{
    // Built on the virtual rowID, as is the prefixed form below, so a subclass overrides just that
    // one. An ID of 42 gives "42" here and "KR42" there; no ID gives no string.
    const std::optional<qint64> id = rowID();
    return id ? std::optional<QString>(QString::number(*id)) : std::nullopt;
}

std::optional<QString> KRDataObject::prefixedRowIDString() const
{
    const std::optional<qint64> id = rowID();
    return id ? std::optional<QString>(QStringLiteral("KR") + QString::number(*id)) : std::nullopt;
}

std::optional<QStringList> KRDataObject::csvFriendlyStringData() const
{
    qWarning("Error: KRDataObject subclass %s has no csvFriendlyStringData override",
             qPrintable(className()));
    return std::nullopt;
}

QVariant KRDataObject::valueForKey(const QString &key) const
{
    // An absent optional becomes an invalid QVariant, the same answer as for a key asked of a row
    // without a result.
    const auto optionalValue = [](const auto &value) { return value ? QVariant(*value) : QVariant(); };
    if (key == QLatin1String("rowID"))
        return optionalValue(rowID());
    if (key == QLatin1String("rowIDString"))
        return optionalValue(rowIDString());
    if (key == QLatin1String("prefixedRowIDString"))
        return optionalValue(prefixedRowIDString());
    if (key == QLatin1String("isFirstObject"))
        return m_isFirstObject;
    if (key == QLatin1String("isLastObject"))
        return m_isLastObject;
    if (key == QLatin1String("isOnlyObject"))
        return m_isOnlyObject;
    if (key == QLatin1String("hasMouseOver"))
        return m_hasMouseOver;
    if (key == QLatin1String("isSelected"))
        return m_isSelected;
    if (key == QLatin1String("isHighlighted"))
        return m_isHighlighted;
    if (key == QLatin1String("unselectedWithMouseOver"))
        return unselectedWithMouseOver();
    // Reached only when no name above matched, so a column of the result called "rowID" or
    // "isSelected" is hidden by the row's own property.
    return m_dataResult ? m_dataResult->value(key) : QVariant();
}

QVariant KRDataObject::valueForKeyPath(const QString &keyPath) const
{
    const QString path = KeyPathValues::keyPathRelativeToSelf(keyPath);
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    // A path without a dot goes through valueForKey and so can name the row's flags and IDs; a
    // path with a dot is looked up in the result alone.
    if (dot < 0)
        return valueForKey(path);
    // A longer path names a value of the result ("person.nameLast", or
    // "dataResult.person.nameLast").
    if (!m_dataResult)
        return {};
    // 11 is the length of "dataResult." with its dot, so "dataResult.person.nameLast" becomes
    // "person.nameLast".
    const QString inResult = path.startsWith(QLatin1String("dataResult.")) ? path.mid(11) : path;
    return ResultKeyPathValues(*m_dataResult).valueForKeyPath(inResult);
}

const QString &KRDataObject::foldedSearchText(quint64 keysID, const QStringList &keyPaths,
                                              Predicate::Options options) const
{
    // The cache is checked by keysID alone, so one ID must always stand for the same key paths and
    // options. 0 marks the cache as empty, and a caller passing 0 gets the text built anew each
    // time.
    if (m_searchTextKeysID != keysID || keysID == 0) {
        m_searchText = makeFoldedSearchText(keyPaths, options);
        m_searchTextKeysID = keysID;
    }
    return m_searchText;
}

QString KRDataObject::makeFoldedSearchText(const QStringList &keyPaths, Predicate::Options options) const
{
    QString joined;
    for (qsizetype i = 0; i < keyPaths.size(); ++i) {
        // The null character keeps neighbouring fields apart: "12" and "34" must not match a
        // search for "23". It is added even when a value is missing, so the fields keep their
        // places.
        if (i > 0)
            joined += QChar(0);
        const QVariant value = valueForKeyPath(keyPaths[i]);
        if (value.isValid())
            joined += Predicate::foldedText(KeyPathValues::descriptionText(value), options);
    }
    return joined;
}

// The generated setters announce on every call, even when the value stays the same.
#define CORVAN_ROW_FLAG_SETTER(Setter, member, ChangeName)                                                   \
    void KRDataObject::Setter(bool value)                                                                    \
    {                                                                                                        \
        member = value;                                                                                      \
        announce(KRDataObjectObserver::Change::ChangeName);                                                  \
    }

CORVAN_ROW_FLAG_SETTER(setIsFirstObject, m_isFirstObject, IsFirstObject)
CORVAN_ROW_FLAG_SETTER(setIsLastObject, m_isLastObject, IsLastObject)
CORVAN_ROW_FLAG_SETTER(setIsOnlyObject, m_isOnlyObject, IsOnlyObject)
CORVAN_ROW_FLAG_SETTER(setHasMouseOver, m_hasMouseOver, HasMouseOver)
CORVAN_ROW_FLAG_SETTER(setIsSelected, m_isSelected, IsSelected)
CORVAN_ROW_FLAG_SETTER(setIsHighlighted, m_isHighlighted, IsHighlighted)

#undef CORVAN_ROW_FLAG_SETTER

LocalizedStrings *KRDataObject::sharedLocalizedStrings() const
{
    return LocalizedStrings::sharedInstance();
}

CorvanQueries *KRDataObject::queriesInstance() const
{
    // Null when there is no data layer source, so callers have to check the answer; the same goes
    // for blobManagerInstance.
    DataLayerSource *source = DataLayerSource::sharedInstance();
    return source ? source->queriesInstance() : nullptr;
}

BlobManager *KRDataObject::blobManagerInstance() const
{
    DataLayerSource *source = DataLayerSource::sharedInstance();
    return source ? source->blobManagerInstance() : nullptr;
}

void KRDataObject::resetActiveQueries()
{
    // The same result again, so that every value derived from it, and every
    // subclass's extension of setDataResult, runs against the new data layer.
    if (m_dataResult)
        setDataResult(m_dataResult);
}

void KRDataObject::abortActiveQueries()
{
    // Null passes the class check, so the row is emptied and observers hear an ordinary change of
    // result.
    setDataResult(nullptr);
}

void KRDataObject::languageDidChange()
{
    // The result stays, but texts made from it may read differently in the new language, so
    // sorting and filtering must ask again. The search text is dropped by the announcement.
    forgetListAnswers();
    announce(KRDataObjectObserver::Change::Language);
}

void KRDataObject::forgetListAnswers()
{
    // Only the generations are reset. Each slot keeps its list number, so a list finds the same
    // slot again and fills it anew.
    m_listSlot.sortKeysGeneration = 0;
    m_listSlot.filterGeneration = 0;
    for (const std::unique_ptr<ListSlot> &slot : m_moreListSlots) {
        slot->sortKeysGeneration = 0;
        slot->filterGeneration = 0;
    }
}

KRDataObject::ListSlot &KRDataObject::otherListSlot(quint64 list) const
{
    // The extra slots are searched before the built-in one is given out. Say list 7 has the
    // built-in slot and list 9 an extra one: when 7 lets go, 9 must still find its own slot rather
    // than get a second. The built-in slot is not compared with the list here, so that is up to
    // the caller.
    for (const std::unique_ptr<ListSlot> &slot : m_moreListSlots)
        if (slot->list == list)
            return *slot;
    // A list number of 0 means that the built-in slot is free, so no list may use 0 as its number.
    // The first list of a row thus needs no allocation.
    if (m_listSlot.list == 0) {
        m_listSlot = ListSlot();
        m_listSlot.list = list;
        return m_listSlot;
    }
    // Each extra slot is allocated on its own, so references to the others stay valid when the
    // vector grows.
    m_moreListSlots.push_back(std::make_unique<ListSlot>());
    m_moreListSlots.back()->list = list;
    return *m_moreListSlots.back();
}

void KRDataObject::releaseListSlot(quint64 list) const
{
    // The built-in slot is part of the row and is only marked free; an extra slot is destroyed,
    // and references to it end here.
    if (m_listSlot.list == list) {
        m_listSlot = ListSlot();
        return;
    }
    std::erase_if(m_moreListSlots,
                  [list](const std::unique_ptr<ListSlot> &slot) { return slot->list == list; });
}

void KRDataObject::addObserver(KRDataObjectObserver *observer)
{
    // Null and repeated registrations are ignored, so an observer hears each change once and a
    // single removal is enough.
    if (observer && !hasObserver(observer))
        m_observers.append(observer);
}

void KRDataObject::removeObserver(KRDataObjectObserver *observer)
{
    m_observers.removeAll(observer);
}

bool KRDataObject::hasObserver(const KRDataObjectObserver *observer) const
{
    return std::find(m_observers.cbegin(), m_observers.cend(), observer) != m_observers.cend();
}

void KRDataObject::announce(KRDataObjectObserver::Change change)
{
    // Dropped before any observer is called, so that a list filtering in its handler gets fresh
    // text. The row flags do not drop it.
    if (change == KRDataObjectObserver::Change::DataResult || change == KRDataObjectObserver::Change::Language
        || change == KRDataObjectObserver::Change::UnsortedValues)
        m_searchTextKeysID = 0;
    // With a single observer there is nobody else to protect from changes to the list, so no copy
    // is made.
    if (m_observers.size() == 1) {
        m_observers.front()->dataObjectDidChange(this, change);
        return;
    }
    // An observer may let go of the row, or another observer, as it hears
    // the change (a list that drops the row): each one still there hears it.
    const QVarLengthArray<KRDataObjectObserver *, 4> observers(m_observers.cbegin(), m_observers.cend());
    // Walks the copy but checks the live list: an observer removed by an earlier one is not
    // called, and one added during the round waits for the next change.
    for (KRDataObjectObserver *observer : observers)
        if (hasObserver(observer))
            observer->dataObjectDidChange(this, change);
}
