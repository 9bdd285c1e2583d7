#pragma once

#include "database/QDResult.h"
#include "uilists/KRDataObjectObserver.h"
#include "uilists/KeyPathValueSource.h"
#include "uilists/Predicate.h"

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>

#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

class BlobManager;
class CorvanQueries;
class LocalizedStrings;

// One row of a list: it wraps one result row of the list's live query and
// offers what the row's cells show. Each list has its own subclass (usually
// through KRDataObjectOf<Result>), which names its result class, the record
// ID of the row and its displayed values.
//
// Rows are plain objects shared through std::shared_ptr, not QObjects: a
// patient list holds tens of thousands. Their observers are the lists that
// hold them (a row may be in two lists at once: a list and the narrow list
// beside it), each hearing every change; a list keeps a row object for as
// long as its record stays in the list, and hands it every new result that
// differs from the old.
//
// Row objects follow the reconnections of the program: after one to the same
// server they announce their result again, after one to another server they
// drop it. Main thread only.
class KRDataObject : public KeyPathValueSource
{
public:
    KRDataObject();
    ~KRDataObject() override;

    KRDataObject(const KRDataObject &) = delete;
    KRDataObject &operator=(const KRDataObject &) = delete;

    const std::shared_ptr<const QDResult> &dataResult() const { return m_dataResult; }
    // Stores the result and announces it; null empties the row. A result of
    // another class than requiredDataResultClass is refused with a log
    // message and the old one stays. Subclasses may extend it, calling this
    // first.
    virtual void setDataResult(std::shared_ptr<const QDResult> result);

    // Whether the row takes this result (requiredDataResultClass). The base
    // logs the missing override and takes any result.
    virtual bool acceptsDataResult(const QDResult &result) const;
    virtual QString requiredDataResultClassName() const;

    // The record ID of the row's main record; the base logs the missing
    // override and answers none (every result then makes a new row).
    virtual std::optional<qint64> rowID() const;
    std::optional<QString> rowIDString() const;
    // The record number as shown: "KR" and the row ID; none without one.
    std::optional<QString> prefixedRowIDString() const;

    // The fields of the row in the CSV export: the record number, then the
    // displayed texts in the list's column order. None (the base, after a
    // log message) marks the list as not exportable.
    virtual std::optional<QStringList> csvFriendlyStringData() const;

    // A displayed value by name, for the list's columns, sort and filter:
    // subclasses answer their display properties and pass other keys on.
    // Here: rowID, rowIDString, prefixedRowIDString and the flags; any other
    // key is read from the result (QDResult::value).
    virtual QVariant valueForKey(const QString &key) const;
    // A value by key path: a leading "self." names the row itself, a single
    // key is read through valueForKey, a longer path ("person.nameLast")
    // from the result.
    QVariant valueForKeyPath(const QString &keyPath) const override;

    // The row's texts under a list's search key paths, each folded as the
    // search compares it under the options, joined by NUL characters (a
    // null value adds an empty text). A search of tens of thousands of rows
    // reads them on every keystroke, so they are kept until the row's values
    // change (a new result, language or announced change); keysID names the
    // key paths and options, a new ID makes them again.
    const QString &foldedSearchText(quint64 keysID, const QStringList &keyPaths,
                                    Predicate::Options options) const;

    bool isFirstObject() const { return m_isFirstObject; }
    bool isLastObject() const { return m_isLastObject; }
    bool isOnlyObject() const { return m_isOnlyObject; }
    bool hasMouseOver() const { return m_hasMouseOver; }
    bool isSelected() const { return m_isSelected; }
    bool isHighlighted() const { return m_isHighlighted; }
    bool unselectedWithMouseOver() const { return m_hasMouseOver && !m_isSelected; }
    // Plain setters: the observer hears every call, changed or not.
    void setIsFirstObject(bool value);
    void setIsLastObject(bool value);
    void setIsOnlyObject(bool value);
    void setHasMouseOver(bool value);
    void setIsSelected(bool value);
    void setIsHighlighted(bool value);

    LocalizedStrings *sharedLocalizedStrings() const;
    // The program's current data layer and blob manager (none while
    // disconnected).
    CorvanQueries *queriesInstance() const;
    BlobManager *blobManagerInstance() const;

    // Announces the current result again (a data layer of the same server);
    // an empty row stays silent.
    virtual void resetActiveQueries();
    // Empties the row (a data layer of another server).
    virtual void abortActiveQueries();

    // Every observer hears every change, in the order they were added; an
    // observer added twice hears it once.
    void addObserver(KRDataObjectObserver *observer);
    void removeObserver(KRDataObjectObserver *observer);
    bool hasObserver(const KRDataObjectObserver *observer) const;
    // Tells every observer of a change: the row's own setters do; a
    // subclass that changes values beside its result tells it here.
    void announce(KRDataObjectObserver::Change change);

    // The program's reconnection notifications, as the application delegate
    // posts them; every live row object hears them.
    static const QString LoginManagerDidReconnectToSameServerNotification;
    static const QString LoginManagerDidReconnectToDifferentServerNotification;

protected:
    // Makes the folded search text; the base reads each key path. A row
    // that keeps its texts ready may answer them without reading.
    virtual QString makeFoldedSearchText(const QStringList &keyPaths, Predicate::Options options) const;
    // The texts it is made from changed without an announced change.
    void forgetFoldedSearchText() { m_searchTextKeysID = 0; }
    // The class name for log messages.
    QString className() const;

private:
    friend class KRDataObjectRegistry;
    friend class LiveRowSetBase;
    void languageDidChange();

    // What a list that holds the row keeps on it while it arranges its
    // rows: a list of tens of thousands would otherwise look every row up in
    // tables of its own on every change. Each list has a slot of its own
    // (list: the list's number, 0 for a free slot), so that two lists of one
    // row never read each other's places, marks or answers. A new result or
    // language makes the cached sort keys and filter answers stale.
    struct ListSlot
    {
        quint64 list = 0;
        qsizetype itemsIndex = -1;
        quint64 arrangedMark = 0;
        quint64 shownMark = 0;
        quint64 selectedMark = 0;
        quint64 sortKeysGeneration = 0;
        quint64 filterGeneration = 0;
        bool passesFilter = true;
        // The row changed since it took its place in the list's order.
        bool placeStale = false;
        // The row's place among the list's shown rows, as numbered in its
        // numbering shownGeneration.
        quint64 shownGeneration = 0;
        qsizetype shownIndex = -1;
        QList<QVariant> sortKeys;
        // Beside each text key compared as people order text, its collation
        // key: comparing those is a byte comparison, not a collation.
        std::vector<std::optional<QCollatorSortKey>> collationKeys;
    };
    // The slot of the list numbered list, made when it has none; the first
    // list's slot is on the row itself, further lists' beside it.
    ListSlot &listSlot(quint64 list) const
    {
        return m_listSlot.list == list ? m_listSlot : otherListSlot(list);
    }
    ListSlot &otherListSlot(quint64 list) const;
    // The list no longer keeps anything on the row.
    void releaseListSlot(quint64 list) const;
    void forgetListAnswers();

    mutable ListSlot m_listSlot;
    // Held at stable addresses: a list may hold its slot while another
    // list's slot is made.
    mutable std::vector<std::unique_ptr<ListSlot>> m_moreListSlots;
    // The row ID, asked of the row once per result.
    std::optional<qint64> m_cachedRowID;
    bool m_hasCachedRowID = false;

    std::shared_ptr<const QDResult> m_dataResult;
    QVarLengthArray<KRDataObjectObserver *, 1> m_observers;
    // The folded search text and the ID of the key paths it was made for
    // (0: none).
    mutable QString m_searchText;
    mutable quint64 m_searchTextKeysID = 0;
    bool m_isFirstObject = false;
    bool m_isLastObject = false;
    bool m_isOnlyObject = false;
    bool m_hasMouseOver = false;
    bool m_isSelected = false;
    bool m_isHighlighted = false;
};

// The usual base of a list's row class Derived, whose rows are of the
// result class R:
//
//     class PriceListTableViewController_DataObject
//         : public KRDataObjectOf<PriceListTableViewController_DataObject, CorvanPriceListResult>
//     {
//     public:
//         static std::optional<qint64> rowIDForResult(const CorvanPriceListResult &result);
//         ...
//     };
//
// The record ID is a static function of the result, so that the list can
// match a result to its row without making a row object first.
template<class Derived, class R> class KRDataObjectOf : public KRDataObject
{
public:
    using Result = R;

    std::optional<qint64> rowID() const override
    {
        return result() ? Derived::rowIDForResult(*result()) : std::nullopt;
    }

    const R *result() const { return static_cast<const R *>(dataResult().get()); }

    bool acceptsDataResult(const QDResult &result) const override
    {
        return dynamic_cast<const R *>(&result) != nullptr;
    }
    QString requiredDataResultClassName() const override { return QString::fromLatin1(typeid(R).name()); }
};
