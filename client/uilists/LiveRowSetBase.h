#pragma once

#include "database/QDResult.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/LiveRowSetSteps.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

using KRDataObjectList = QList<std::shared_ptr<KRDataObject>>;

// The rows of one live list without any widget: each delivery of the list's
// query is merged into the row objects by row ID (a row that stays keeps its
// object and gets a new result only when it differs, new rows get new
// objects, gone rows are dropped), then the rows are sorted and filtered in
// memory (arranged), and the shown rows follow the arrangement by insertions,
// removals and moves, told step by step to the set's LiveRowSetSteps (the
// list's model).
//
// Rows that leave are not freed where they leave: a delivery that replaces
// thousands of rows (another month) would free them all in one turn of the
// event loop. Once the arrangement no longer shows them, the set frees them
// a slice at a time, and their results, which rows hold alone, on a worker
// thread.
//
// The order is kept across filter changes: every row is kept in sort order,
// and a filter only picks from it; each row's sort keys and filter answer are
// kept on the row until the row, the order or the filter changes. A small
// merge moves only its changed rows to their places. A long list (thousands
// of new rows, a new order) is arranged in slices of a few milliseconds with
// the event loop running between them (isArranging); meanwhile arranged()
// and shown() are the rows as they were.
//
// LiveRowSet<Row> (LiveRowSet.h) makes rows of one row class; this base
// makes them with a factory.
class LiveRowSetBase : public QObject
{
    Q_OBJECT

public:
    using RowFactory = std::function<std::shared_ptr<KRDataObject>()>;
    // The row ID of a result without making a row object, when the row class
    // can tell it; none: a row object is made and asked.
    using ResultRowID = std::function<std::optional<std::optional<qint64>>(const QDResult &result)>;
    using Filter = std::function<bool(const KRDataObject &row)>;

    explicit LiveRowSetBase(RowFactory factory, QObject *parent = nullptr);
    ~LiveRowSetBase() override;

    void setResultRowID(ResultRowID rowID) { m_resultRowID = std::move(rowID); }
    // Rows a list puts among its arranged rows once they are filtered and
    // sorted (headings of groups): the function gets the arranged rows and
    // answers them with its own rows inserted. Such rows are not rows of the
    // set: no result reaches them and no filter or order applies to them.
    using ArrangedAdditions = std::function<KRDataObjectList(const KRDataObjectList &arranged)>;
    void setArrangedAdditions(ArrangedAdditions additions) { m_arrangedAdditions = std::move(additions); }
    // Whether a row passes; none: every row. Call filterDidChange when its
    // answers change, then rearrange. passBegins, when given, is called
    // before each slice of rows is filtered: what a filter's answers depend
    // on beyond the row (the moment, the language) is read there once, not
    // once per row.
    void setFilter(Filter filter, std::function<void()> passBegins = {});
    void filterDidChange() { ++m_filterGeneration; }
    // Every row's unsorted values changed at once (a state its rows read
    // from their list): as if each row announced UnsortedValues, but told to
    // the shown rows' observer as one change, not row by row.
    void everyRowChanged();
    const QList<KRSortDescriptor> &sortDescriptors() const { return m_sortDescriptors; }
    // Takes effect with the next arrangement (rearrange).
    void setSortDescriptors(const QList<KRSortDescriptor> &sortDescriptors);
    // The rows' sort keys are stale (their texts follow a new language, say).
    void sortOrderDidChange();

    // Who hears the steps of the shown rows (not owned); none: the shown rows
    // are the arranged rows at once.
    LiveRowSetSteps *steps() const { return m_steps; }
    void setSteps(LiveRowSetSteps *steps) { m_steps = steps; }

    // Merges a delivery of the query into the rows and arranges them.
    void mergeResults(const QDResultList &results);
    // Replaces the rows (rows a list builds itself) and arranges them.
    void setRows(const KRDataObjectList &rows);
    // Whether the row may be inserted among the rows at the index: a row of
    // the set's row class within the rows; a refusal is logged under the
    // list's name.
    bool acceptsRowAt(const std::shared_ptr<KRDataObject> &row, qsizetype index, const char *listName) const;
    // Inserts the row at the index when it is accepted (acceptsRowAt), or
    // removes the row at the index when there is one, and arranges the rows;
    // false: nothing changed.
    bool insertRow(const std::shared_ptr<KRDataObject> &row, qsizetype index, const char *listName);
    bool removeRowAt(qsizetype index);
    // Sorts and filters again; true when the new arrangement is shown on
    // return, false when it goes on in slices.
    bool rearrange();
    // Ends an arrangement that goes on in slices now, in one go: for a reader
    // that needs the rows of the last merge (an export) and cannot wait for
    // the event loop; meanwhile arranged() would be the rows as they were.
    void finishArranging();

    // Every row, in the query's order.
    const KRDataObjectList &rows() const { return m_items; }
    // The rows that pass the filter, in sort order.
    const KRDataObjectList &arranged() const { return m_arranged; }
    // The rows as the model shows them: the arranged rows once they are in
    // place.
    const KRDataObjectList &shown() const { return m_shown; }
    bool isArranging() const { return m_arrangePending; }
    // Rows that left and are still to be freed (held by the set alone or
    // not).
    qsizetype retiringRowCount() const { return m_retiring.size(); }
    qsizetype indexOfRow(const KRDataObject *row) const;
    qsizetype indexOfArranged(const KRDataObject *row) const;
    qsizetype indexOfShown(const KRDataObject *row) const;

    // The flags of the arranged rows: selected (those of selected), first,
    // last and only; highlighted (that one row). Only flags that differ are
    // set, told as one change of every shown row when any did.
    void updateRowFlags(const KRDataObjectList &selected);
    void updateHighlightedRow(const KRDataObject *highlighted);
    // The mouse left the shown row previousRow and is over the shown row row
    // (-1: none).
    void updateMouseOverRow(int previousRow, int row);

    // The row's ID, asked of the row once and kept on it until its result
    // changes.
    static std::optional<qint64> cachedRowID(KRDataObject &row);

    // Row changes within its life are told when it ends, one change per run
    // of neighbouring changed shown rows (flags set row by row over a whole
    // list, new results of a merge); many runs are told as one change from
    // the first to the last.
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(LiveRowSetBase &rows);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch &) = delete;
        ChangeBatch &operator=(const ChangeBatch &) = delete;

    private:
        LiveRowSetBase &m_rows;
    };

signals:
    // The rows were replaced (a merge or setRows); the arrangement follows.
    void rowsChanged();
    // A new arrangement is about to be shown: atOnce is false when it is the
    // last slice of an arrangement that went on in slices.
    void arrangementAboutToBeShown(bool atOnce);
    // arranged() holds the new arrangement; shown() does not yet.
    void arrangedChanged();
    // The shown rows are about to follow the arrangement, and have followed
    // (changed: whether they differ from before).
    void shownRowsAboutToChange();
    void shownRowsFollowed(bool changed);
    void arrangementShown(bool atOnce);
    // A row of the set got a new result (its values changed in place); its
    // place among the shown rows follows with the arrangement.
    void rowResultChanged(KRDataObject *row);

private:
    class RowObserver;
    // What a merge tells the arrangement: the rows that left, the rows that
    // are new or got a new result, and whether the rows that stayed kept
    // their order. With it, an arrangement that is still valid is updated
    // by those rows alone.
    struct MergeHint
    {
        QList<KRDataObject *> left;
        QList<KRDataObject *> changedOrNew;
        bool survivorsInOrder = false;
    };

    // spentMilliseconds: the time the current turn of the event loop spent
    // before (a merge), counted towards the first slice.
    bool arrange(const MergeHint *hint, bool itemsChanged, qint64 spentMilliseconds = 0);
    bool continueArranging(bool firstSlice, bool inSlices = true, qint64 spentMilliseconds = 0);
    bool placeRowsInSortedItems(const MergeHint *hint);
    bool rowPasses(KRDataObject &row);
    const KRDataObject::ListSlot &sortKeysOf(KRDataObject &row);
    bool arrangedBefore(KRDataObject &a, KRDataObject &b);
    void show(const KRDataObjectList &arranged, bool atOnce);
    bool followArrangement();
    void shownRowsMoved() { m_shownNumbered = false; }
    void adoptRows(const KRDataObjectList &rows);
    void releaseRows(const KRDataObjectList &rows);
    void retireRows(KRDataObjectList rows);
    void continueRetiring();
    void rowDidChange(KRDataObject *row, KRDataObjectObserver::Change change);
    // What this set keeps on the row.
    KRDataObject::ListSlot &slotOf(const KRDataObject &row) const { return row.listSlot(m_listID); }

    RowFactory m_factory;
    const quint64 m_listID;
    ResultRowID m_resultRowID;
    ArrangedAdditions m_arrangedAdditions;
    Filter m_filter;
    std::function<void()> m_filterPassBegins;
    LiveRowSetSteps *m_steps = nullptr;
    std::unique_ptr<RowObserver> m_rowObserver;
    KRDataObjectList m_items;
    // Every row of items in sort order, filtered or not (m_sortedValid).
    KRDataObjectList m_sortedItems;
    bool m_sortedValid = false;
    // Rows whose values changed since they took their place there.
    KRDataObjectList m_staleRows;
    KRDataObjectList m_arranged;
    KRDataObjectList m_shown;
    // Each shown row carries its place (numbered anew on the first look-up
    // after the shown rows changed), so that a changed row finds its place
    // without a pass over the shown rows.
    mutable bool m_shownNumbered = false;
    mutable quint64 m_shownGeneration = 0;
    QList<KRSortDescriptor> m_sortDescriptors;
    quint64 m_sortGeneration = 1;
    quint64 m_filterGeneration = 1;
    quint64 m_markCounter = 0;
    // The arrangement under way: the next row of items to prepare.
    bool m_arrangePending = false;
    qsizetype m_arrangeCursor = 0;
    QTimer *m_arrangeTimer = nullptr;
    // Rows that left, freed in slices once no arrangement holds them.
    KRDataObjectList m_retiring;
    QTimer *m_retireTimer = nullptr;
    int m_changeBatchDepth = 0;
    // The places of the shown rows changed within the batch.
    QList<qsizetype> m_changedInBatch;
};
