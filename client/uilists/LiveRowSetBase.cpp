#include "uilists/LiveRowSetBase.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <typeinfo>

namespace {

// Beyond this many single-row moves in one update the rest of a new order
// (a change of sort order, say) is told as one reorder; a live update moves
// a few rows.
constexpr int MaximumSingleRowMoves = 64;

// Beyond this many runs of changed rows in one batch the rows from the first
// changed to the last are told as one change.
constexpr qsizetype MaximumChangedRuns = 64;

// A row removed or inserted in a long table costs the table a pass over all
// its rows (the header's sections), and each run of them a shift of the
// shown rows. Beyond this many runs times rows (a filter typed over 20,000
// rows that leaves every third one) the shown rows are replaced in one
// removal and one insertion; the rows keep their objects either way.
constexpr qsizetype MaximumRunsTimesRows = 200000;

// A list of this many rows or more is arranged in slices of about this many
// milliseconds when its rows need their sort keys or filter answers: the
// event loop runs between the slices, so that 20,000 new rows never stall
// the program. Shorter lists are arranged at once.
constexpr qsizetype MinimumRowsArrangedInSlices = 2000;
constexpr qint64 ArrangeSliceMilliseconds = 8;

// Rows that left are freed in slices of about this many milliseconds, and
// their results on a worker thread in batches of this many.
constexpr qint64 RetireSliceMilliseconds = 4;
constexpr qsizetype RetiredResultsPerBatch = 512;

// Frees results on a worker thread: results are made on the engine thread
// and hold nothing of the main thread's.
void freeResultsElsewhere(std::vector<std::shared_ptr<const QDResult>> &results)
{
    if (results.empty())
        return;
    QThreadPool::globalInstance()->start([batch = std::move(results)]() mutable { batch.clear(); });
    results = {};
}

qsizetype indexOfObject(const KRDataObjectList &objects, const KRDataObject *object, qsizetype from = 0)
{
    for (qsizetype i = from; i < objects.size(); ++i)
        if (objects[i].get() == object)
            return i;
    return -1;
}

// The sets' numbers, never used twice: a row's slot of a set that ended is
// never taken for a new set's.
quint64 lastListID = 0;

} // namespace

// Hears the rows of the set.
class LiveRowSetBase::RowObserver : public KRDataObjectObserver
{
public:
    explicit RowObserver(LiveRowSetBase *rows)
        : m_rows(rows)
    { }
    void dataObjectDidChange(KRDataObject *object, Change change) override
    {
        m_rows->rowDidChange(object, change);
    }

private:
    LiveRowSetBase *m_rows;
};

LiveRowSetBase::LiveRowSetBase(RowFactory factory, QObject *parent)
    : QObject(parent)
    , m_factory(std::move(factory))
    , m_listID(++lastListID)
    , m_rowObserver(std::make_unique<RowObserver>(this))
{
    m_arrangeTimer = new QTimer(this);
    m_arrangeTimer->setSingleShot(true);
    m_arrangeTimer->setInterval(0);
    connect(m_arrangeTimer, &QTimer::timeout, this, [this] { continueArranging(false); });
    m_retireTimer = new QTimer(this);
    m_retireTimer->setSingleShot(true);
    m_retireTimer->setInterval(0);
    connect(m_retireTimer, &QTimer::timeout, this, &LiveRowSetBase::continueRetiring);
}

LiveRowSetBase::~LiveRowSetBase()
{
    releaseRows(m_items);
    // Rows that outlive the set (held by another list too) keep nothing of
    // it.
    for (const KRDataObjectList *rows : {&m_items, &m_arranged, &m_shown, &m_retiring})
        for (const std::shared_ptr<KRDataObject> &row : *rows)
            if (row)
                row->releaseListSlot(m_listID);
}

void LiveRowSetBase::setFilter(Filter filter, std::function<void()> passBegins)
{
    m_filter = std::move(filter);
    m_filterPassBegins = std::move(passBegins);
    filterDidChange();
}

void LiveRowSetBase::setSortDescriptors(const QList<KRSortDescriptor> &sortDescriptors)
{
    m_sortDescriptors = sortDescriptors;
    sortOrderDidChange();
}

void LiveRowSetBase::sortOrderDidChange()
{
    ++m_sortGeneration;
    m_sortedValid = false;
}

std::optional<qint64> LiveRowSetBase::cachedRowID(KRDataObject &row)
{
    if (!row.m_hasCachedRowID) {
        row.m_cachedRowID = row.rowID();
        row.m_hasCachedRowID = true;
    }
    return row.m_cachedRowID;
}

qsizetype LiveRowSetBase::indexOfRow(const KRDataObject *row) const
{
    return indexOfObject(m_items, row);
}

qsizetype LiveRowSetBase::indexOfArranged(const KRDataObject *row) const
{
    return indexOfObject(m_arranged, row);
}

qsizetype LiveRowSetBase::indexOfShown(const KRDataObject *row) const
{
    if (!row)
        return -1;
    if (!m_shownNumbered) {
        ++m_shownGeneration;
        for (qsizetype i = 0; i < m_shown.size(); ++i) {
            KRDataObject::ListSlot &slot = slotOf(*m_shown.at(i));
            slot.shownGeneration = m_shownGeneration;
            slot.shownIndex = i;
        }
        m_shownNumbered = true;
    }
    const KRDataObject::ListSlot &slot = slotOf(*row);
    return slot.shownGeneration == m_shownGeneration ? slot.shownIndex : -1;
}

// Merge.

void LiveRowSetBase::mergeResults(const QDResultList &results)
{
    QElapsedTimer merging;
    merging.start();
    // An object is taken once: two results with one row ID (a faulty query)
    // get two objects, never one object in two rows. A taken row has left
    // the old list.
    QList<bool> taken(m_items.size(), false);
    // The rows by row ID (the first of equal IDs counts), made only when a
    // result is not at its row's old place: most deliveries keep the order.
    QHash<qint64, qsizetype> indexOfRowID;
    bool indexed = false;
    const auto findRowID = [&](qint64 id) -> qsizetype {
        if (!indexed) {
            indexOfRowID.reserve(m_items.size());
            for (qsizetype i = m_items.size() - 1; i >= 0; --i)
                if (!taken.at(i))
                    if (const std::optional<qint64> itemID = cachedRowID(*m_items.at(i)))
                        indexOfRowID.insert(*itemID, i);
            indexed = true;
        }
        return indexOfRowID.value(id, -1);
    };
    const auto makeRow = [this](const std::shared_ptr<QDResult> &result) -> std::shared_ptr<KRDataObject> {
        std::shared_ptr<KRDataObject> row = m_factory ? m_factory() : nullptr;
        if (row)
            row->setDataResult(result);
        return row;
    };

    KRDataObjectList newItems;
    newItems.reserve(results.size());
    KRDataObjectList adopted;
    // A delivery after another workstation's insert gives tens of thousands
    // of rows a new result (a ledger's running balance): told row by row,
    // each would cost the table a change of its own.
    std::optional<ChangeBatch> changes;
    changes.emplace(*this);
    MergeHint hint;
    hint.survivorsInOrder = true;
    qsizetype lastSurvivor = -1;
    for (const std::shared_ptr<QDResult> &result : results) {
        if (!result)
            continue;
        const qsizetype place = newItems.size();
        // The engine hands an unchanged row over as the same object: at its
        // old place that is the row itself, found without asking its ID.
        if (place < m_items.size() && !taken.at(place)
            && m_items.at(place)->dataResult().get() == result.get()) {
            taken[place] = true;
            hint.survivorsInOrder = hint.survivorsInOrder && place > lastSurvivor;
            lastSurvivor = place;
            newItems.append(std::move(m_items[place]));
            continue;
        }
        std::shared_ptr<KRDataObject> fresh;
        std::optional<qint64> id;
        if (const std::optional<std::optional<qint64>> known =
                m_resultRowID ? m_resultRowID(*result) : std::nullopt) {
            id = *known;
        } else {
            fresh = makeRow(result);
            if (!fresh)
                continue;
            id = fresh->rowID();
        }
        qsizetype match = -1;
        if (id) {
            if (place < m_items.size() && !taken.at(place) && cachedRowID(*m_items.at(place)) == id)
                match = place;
            else if (const qsizetype found = findRowID(*id); found >= 0 && !taken[found])
                match = found;
        }
        if (match >= 0) {
            taken[match] = true;
            // Moved, not copied: the old list is left holding nothing of the
            // rows that stay (so its end does not visit them all again).
            std::shared_ptr<KRDataObject> kept = std::move(m_items[match]);
            const QDResult *current = kept->dataResult().get();
            if (current != result.get() && !(current && current->isEqual(result.get()))) {
                kept->setDataResult(result);
                hint.changedOrNew.append(kept.get());
            } else {
                hint.survivorsInOrder = hint.survivorsInOrder && match > lastSurvivor;
                lastSurvivor = match;
            }
            slotOf(*kept).itemsIndex = place;
            newItems.append(std::move(kept));
            continue;
        }
        if (!fresh) {
            fresh = makeRow(result);
            if (!fresh)
                continue;
        }
        slotOf(*fresh).itemsIndex = place;
        fresh->m_cachedRowID = id;
        fresh->m_hasCachedRowID = true;
        hint.changedOrNew.append(fresh.get());
        adopted.append(fresh);
        newItems.append(std::move(fresh));
    }

    changes.reset();

    KRDataObjectList dropped;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!taken[i]) {
            dropped.append(m_items.at(i));
            hint.left.append(m_items.at(i).get());
        }
    }

    releaseRows(dropped);
    adoptRows(adopted);
    m_items = std::move(newItems);
    emit rowsChanged();
    arrange(&hint, true, merging.elapsed());
    retireRows(std::move(dropped));
}

void LiveRowSetBase::setRows(const KRDataObjectList &rows)
{
    QSet<const KRDataObject *> kept;
    for (const std::shared_ptr<KRDataObject> &row : rows)
        kept.insert(row.get());
    KRDataObjectList dropped;
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_items))
        if (!kept.contains(row.get()))
            dropped.append(row);
    releaseRows(dropped);
    adoptRows(rows);
    m_items = rows;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        slotOf(*m_items.at(i)).itemsIndex = i;
        m_items.at(i)->m_hasCachedRowID = false;
    }
    emit rowsChanged();
    arrange(nullptr, true);
    retireRows(std::move(dropped));
}

bool LiveRowSetBase::acceptsRowAt(const std::shared_ptr<KRDataObject> &row, qsizetype index,
                                  const char *listName) const
{
    if (!row) {
        qWarning("CORVAN %s ERROR: attempting to insert a NULL dataObject in items array", listName);
        return false;
    }
    if (index < 0 || index > m_items.size()) {
        qWarning(
            "CORVAN %s ERROR: attempting to insert dataObject %p into an index greater than the item count",
            listName, static_cast<const void *>(row.get()));
        return false;
    }
    const std::shared_ptr<KRDataObject> prototype = m_factory ? m_factory() : nullptr;
    if (prototype && typeid(*row) != typeid(*prototype)) {
        qWarning("CORVAN %s ERROR: attempting to insert dataObject %p when it should be of class type %s",
                 listName, static_cast<const void *>(row.get()),
                 qPrintable(readableClassName(typeid(*prototype))));
        return false;
    }
    return true;
}

bool LiveRowSetBase::insertRow(const std::shared_ptr<KRDataObject> &row, qsizetype index,
                               const char *listName)
{
    if (!acceptsRowAt(row, index, listName))
        return false;
    KRDataObjectList rows = m_items;
    rows.insert(index, row);
    setRows(rows);
    return true;
}

bool LiveRowSetBase::removeRowAt(qsizetype index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    KRDataObjectList rows = m_items;
    rows.removeAt(index);
    setRows(rows);
    return true;
}

bool LiveRowSetBase::rearrange()
{
    return arrange(nullptr, false);
}

void LiveRowSetBase::adoptRows(const KRDataObjectList &rows)
{
    for (const std::shared_ptr<KRDataObject> &row : rows)
        row->addObserver(m_rowObserver.get());
}

void LiveRowSetBase::releaseRows(const KRDataObjectList &rows)
{
    QSet<const KRDataObject *> stale;
    for (const std::shared_ptr<KRDataObject> &row : rows) {
        row->removeObserver(m_rowObserver.get());
        KRDataObject::ListSlot &slot = slotOf(*row);
        if (slot.placeStale) {
            slot.placeStale = false;
            stale.insert(row.get());
        }
    }
    if (!stale.isEmpty())
        m_staleRows.removeIf(
            [&stale](const std::shared_ptr<KRDataObject> &row) { return stale.contains(row.get()); });
}

void LiveRowSetBase::retireRows(KRDataObjectList rows)
{
    if (rows.isEmpty())
        return;
    if (m_retiring.isEmpty())
        m_retiring = std::move(rows);
    else
        m_retiring.append(rows);
    m_retireTimer->start();
}

void LiveRowSetBase::continueRetiring()
{
    // The rows are freed once the arrangement no longer holds them: until
    // then the shown rows are the old ones.
    if (m_arrangePending) {
        m_retireTimer->start();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<std::shared_ptr<const QDResult>> results;
    qsizetype next = m_retiring.size();
    while (next > 0) {
        std::shared_ptr<KRDataObject> &row = m_retiring[next - 1];
        --next;
        // A row held elsewhere too (a selection, an open popover) is only
        // let go; one held by the set alone takes no result with it.
        if (row.use_count() == 1) {
            if (row->m_dataResult.use_count() == 1)
                results.push_back(std::move(row->m_dataResult));
            if (qsizetype(results.size()) >= RetiredResultsPerBatch)
                freeResultsElsewhere(results);
        }
        row.reset();
        if (next % 32 == 0 && clock.elapsed() >= RetireSliceMilliseconds)
            break;
    }
    m_retiring.resize(next);
    freeResultsElsewhere(results);
    if (!m_retiring.isEmpty())
        m_retireTimer->start();
}

void LiveRowSetBase::rowDidChange(KRDataObject *row, KRDataObjectObserver::Change change)
{
    const bool newValues = change == KRDataObjectObserver::Change::DataResult
                           || change == KRDataObjectObserver::Change::Language;
    if (newValues) {
        // Its values changed: its keys and filter answer are made again, and
        // the next arrangement moves it to its new place.
        KRDataObject::ListSlot &slot = slotOf(*row);
        slot.sortKeysGeneration = 0;
        slot.filterGeneration = 0;
        const qsizetype index = slot.itemsIndex;
        if (!slot.placeStale && index >= 0 && index < m_items.size() && m_items.at(index).get() == row) {
            slot.placeStale = true;
            m_staleRows.append(m_items.at(index));
        }
    } else if (change == KRDataObjectObserver::Change::UnsortedValues) {
        // Its place holds; the next arrangement asks the filter again.
        slotOf(*row).filterGeneration = 0;
    }
    if (m_steps && !m_shown.isEmpty()) {
        if (const qsizetype shownRow = indexOfShown(row); shownRow >= 0) {
            if (m_changeBatchDepth > 0)
                m_changedInBatch.append(shownRow);
            else
                m_steps->rowChanged(int(shownRow), change);
        }
    }
    if (change == KRDataObjectObserver::Change::DataResult)
        emit rowResultChanged(row);
}

void LiveRowSetBase::everyRowChanged()
{
    filterDidChange();
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_items))
        row->forgetFoldedSearchText();
    if (m_steps && !m_shown.isEmpty())
        m_steps->allRowsChanged();
}

LiveRowSetBase::ChangeBatch::ChangeBatch(LiveRowSetBase &rows)
    : m_rows(rows)
{
    ++m_rows.m_changeBatchDepth;
}

LiveRowSetBase::ChangeBatch::~ChangeBatch()
{
    if (--m_rows.m_changeBatchDepth > 0 || m_rows.m_changedInBatch.isEmpty())
        return;
    QList<qsizetype> changed = std::move(m_rows.m_changedInBatch);
    m_rows.m_changedInBatch.clear();
    LiveRowSetSteps *steps = m_rows.m_steps;
    const qsizetype shownCount = m_rows.m_shown.size();
    if (!steps || shownCount == 0)
        return;
    // Changes come in the order of the rows that changed, mostly the shown
    // order already.
    if (!std::is_sorted(changed.cbegin(), changed.cend()))
        std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    changed.removeIf([shownCount](qsizetype row) { return row >= shownCount; });
    if (changed.isEmpty())
        return;
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (const qsizetype row : std::as_const(changed)) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    if (runs.size() > MaximumChangedRuns)
        runs = {{runs.first().first, runs.last().second}};
    for (const auto &[first, last] : std::as_const(runs)) {
        if (first == 0 && last == shownCount - 1)
            steps->allRowsChanged();
        else
            steps->rowRangeChanged(int(first), int(last));
    }
}

void LiveRowSetBase::updateRowFlags(const KRDataObjectList &selected)
{
    if (m_arranged.isEmpty())
        return;
    const ChangeBatch batch(*this);
    // The selected rows are marked on the rows: a look-up per row in a set
    // costs more than the rest of the pass.
    const quint64 selectedMark = ++m_markCounter;
    for (const std::shared_ptr<KRDataObject> &object : selected)
        slotOf(*object).selectedMark = selectedMark;
    const qsizetype count = m_arranged.size();
    // Only changed flags are set: a list of tens of thousands of rows would
    // otherwise redraw every row on every change.
    for (qsizetype i = 0; i < count; ++i) {
        KRDataObject &object = *m_arranged.at(i);
        const bool isSelected = slotOf(object).selectedMark == selectedMark;
        if (object.isSelected() != isSelected)
            object.setIsSelected(isSelected);
        if (object.isFirstObject() != (i == 0))
            object.setIsFirstObject(i == 0);
        if (object.isLastObject() != (i == count - 1))
            object.setIsLastObject(i == count - 1);
        if (object.isOnlyObject() != (count == 1))
            object.setIsOnlyObject(count == 1);
    }
}

void LiveRowSetBase::updateHighlightedRow(const KRDataObject *highlighted)
{
    if (m_arranged.isEmpty())
        return;
    const ChangeBatch batch(*this);
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_arranged)) {
        const bool isHighlighted = object.get() == highlighted;
        if (object->isHighlighted() != isHighlighted)
            object->setIsHighlighted(isHighlighted);
    }
}

void LiveRowSetBase::updateMouseOverRow(int previousRow, int row)
{
    if (previousRow >= 0 && previousRow < m_shown.size())
        m_shown.at(previousRow)->setHasMouseOver(false);
    if (row >= 0 && row < m_shown.size())
        m_shown.at(row)->setHasMouseOver(true);
}

// Arrangement.

bool LiveRowSetBase::arrange(const MergeHint *hint, bool itemsChanged, qint64 spentMilliseconds)
{
    // The sorted rows stay valid across filter changes and follow small
    // merges row by row; anything else sorts them again.
    if (!m_sortedValid || (itemsChanged && !hint) || !placeRowsInSortedItems(hint))
        m_sortedValid = false;
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_staleRows))
        slotOf(*row).placeStale = false;
    m_staleRows.clear();
    m_arrangeCursor = 0;
    return continueArranging(true, true, spentMilliseconds);
}

bool LiveRowSetBase::placeRowsInSortedItems(const MergeHint *hint)
{
    // Without an order the rows are in the query's order: copied, not placed.
    if (m_sortDescriptors.isEmpty() || (hint && !hint->survivorsInOrder))
        return false;
    const quint64 moving = ++m_markCounter;
    qsizetype movingCount = 0;
    const auto markMoving = [&](KRDataObject *row) {
        KRDataObject::ListSlot &slot = slotOf(*row);
        if (slot.arrangedMark == moving)
            return false;
        slot.arrangedMark = moving;
        ++movingCount;
        return true;
    };
    QList<KRDataObject *> placing;
    if (hint) {
        for (KRDataObject *row : hint->left)
            markMoving(row);
        for (KRDataObject *row : hint->changedOrNew)
            if (markMoving(row))
                placing.append(row);
    }
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_staleRows))
        if (markMoving(row.get()))
            placing.append(row.get());
    if (movingCount == 0)
        return true;
    // Many moving rows are sorted faster all together.
    if (movingCount > std::max<qsizetype>(16, m_items.size() / 16))
        return false;
    m_sortedItems.removeIf([this, moving](const std::shared_ptr<KRDataObject> &row) {
        return slotOf(*row).arrangedMark == moving;
    });
    for (KRDataObject *row : std::as_const(placing)) {
        const qsizetype index = slotOf(*row).itemsIndex;
        // Only rows of items have a place.
        if (index < 0 || index >= m_items.size() || m_items.at(index).get() != row)
            continue;
        const auto at =
            std::upper_bound(m_sortedItems.begin(), m_sortedItems.end(), row,
                             [this](KRDataObject *value, const std::shared_ptr<KRDataObject> &element) {
                                 return arrangedBefore(*value, *element);
                             });
        m_sortedItems.insert(at, m_items.at(index));
    }
    return true;
}

void LiveRowSetBase::finishArranging()
{
    if (m_arrangePending)
        continueArranging(false, false);
}

bool LiveRowSetBase::continueArranging(bool firstSlice, bool inSlices, qint64 spentMilliseconds)
{
    // Each row's sort keys (when the rows are sorted again) and its answer
    // to the filter, the expensive part, a slice at a time.
    const bool sortAll = !m_sortedValid && !m_sortDescriptors.isEmpty();
    const bool mayPause = inSlices && m_items.size() >= MinimumRowsArrangedInSlices;
    QElapsedTimer clock;
    clock.start();
    // The turn's time so far counts towards the slice: after a merge of tens
    // of thousands of new results the arrangement waits for the next turn.
    const auto elapsed = [&clock, spentMilliseconds] { return spentMilliseconds + clock.elapsed(); };
    const auto pause = [this] {
        m_arrangePending = true;
        m_arrangeTimer->start();
        return false;
    };
    if (m_filterPassBegins)
        m_filterPassBegins();
    while (m_arrangeCursor < m_items.size()) {
        KRDataObject &row = *m_items.at(m_arrangeCursor++);
        if (sortAll)
            sortKeysOf(row);
        rowPasses(row);
        if (mayPause && m_arrangeCursor % 32 == 0 && elapsed() >= ArrangeSliceMilliseconds)
            return pause();
    }
    // The sort and the shown rows' update make a slice of their own.
    if (mayPause && elapsed() >= ArrangeSliceMilliseconds / 2)
        return pause();
    m_arrangePending = false;
    m_arrangeTimer->stop();
    if (!m_sortedValid) {
        m_sortedItems = m_items;
        const auto before = [this](const std::shared_ptr<KRDataObject> &a,
                                   const std::shared_ptr<KRDataObject> &b) { return arrangedBefore(*a, *b); };
        // A query often delivers its rows in the list's order already (a
        // ledger's running balance orders them): one pass says so, where a
        // sort of tens of thousands of rows compares each many times. Rows
        // equal on every key keep the query's order, so the order is total.
        if (sortAll && m_sortedItems.size() > 1
            && !std::is_sorted(m_sortedItems.begin(), m_sortedItems.end(), before))
            std::stable_sort(m_sortedItems.begin(), m_sortedItems.end(), before);
        m_sortedValid = true;
        // The shown rows' update makes a slice of its own after a long sort.
        if (mayPause && elapsed() >= ArrangeSliceMilliseconds / 2)
            return pause();
    }
    // Filtering sorted rows keeps them sorted.
    KRDataObjectList arranged;
    arranged.reserve(m_sortedItems.size());
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_sortedItems))
        if (rowPasses(*row))
            arranged.append(row);
    if (m_arrangedAdditions)
        arranged = m_arrangedAdditions(arranged);
    show(arranged, firstSlice);
    return true;
}

bool LiveRowSetBase::rowPasses(KRDataObject &row)
{
    KRDataObject::ListSlot &slot = slotOf(row);
    if (slot.filterGeneration != m_filterGeneration) {
        slot.passesFilter = !m_filter || m_filter(row);
        slot.filterGeneration = m_filterGeneration;
    }
    return slot.passesFilter;
}

const KRDataObject::ListSlot &LiveRowSetBase::sortKeysOf(KRDataObject &row)
{
    KRDataObject::ListSlot &slot = slotOf(row);
    if (slot.sortKeysGeneration != m_sortGeneration) {
        const qsizetype count = m_sortDescriptors.size();
        slot.sortKeys.resize(count);
        slot.collationKeys.assign(size_t(count), std::nullopt);
        for (qsizetype k = 0; k < count; ++k) {
            const KRSortDescriptor &descriptor = m_sortDescriptors[k];
            slot.sortKeys[k] = row.valueForKeyPath(descriptor.keyPath);
            if (descriptor.comparison == KRSortDescriptor::Comparison::LocalizedStandard
                && slot.sortKeys[k].typeId() == QMetaType::QString)
                slot.collationKeys[size_t(k)] =
                    KRSortDescriptor::localizedStandardSortKey(slot.sortKeys[k].toString());
        }
        slot.sortKeysGeneration = m_sortGeneration;
    }
    return slot;
}

bool LiveRowSetBase::arrangedBefore(KRDataObject &a, KRDataObject &b)
{
    const KRDataObject::ListSlot &keysA = sortKeysOf(a);
    const KRDataObject::ListSlot &keysB = sortKeysOf(b);
    for (qsizetype k = 0; k < m_sortDescriptors.size(); ++k) {
        const KRSortDescriptor &descriptor = m_sortDescriptors[k];
        const std::optional<QCollatorSortKey> &collationA = keysA.collationKeys[size_t(k)];
        const std::optional<QCollatorSortKey> &collationB = keysB.collationKeys[size_t(k)];
        int result;
        if (collationA && collationB) {
            // The same order as the collator's, as a byte comparison.
            result = collationA->compare(*collationB);
            result = result < 0 ? -1 : (result > 0 ? 1 : 0);
            if (!descriptor.ascending)
                result = -result;
        } else {
            result = descriptor.compareValues(keysA.sortKeys[k], keysB.sortKeys[k]);
        }
        if (result != 0)
            return result < 0;
    }
    // Rows equal on every key keep the query's order.
    return keysA.itemsIndex < keysB.itemsIndex;
}

// The shown rows.

void LiveRowSetBase::show(const KRDataObjectList &arranged, bool atOnce)
{
    emit arrangementAboutToBeShown(atOnce);
    m_arranged = arranged;
    emit arrangedChanged();
    emit shownRowsAboutToChange();
    const bool changed = followArrangement();
    emit shownRowsFollowed(changed);
    emit arrangementShown(atOnce);
}

bool LiveRowSetBase::followArrangement()
{
    LiveRowSetSteps *steps = m_steps;
    if (!steps) {
        const bool changed = m_shown != m_arranged;
        m_shown = m_arranged;
        shownRowsMoved();
        return changed;
    }
    const KRDataObjectList &arranged = m_arranged;
    if (arranged.isEmpty()) {
        if (m_shown.isEmpty())
            return false;
        steps->beginRemoveRows(0, int(m_shown.size()) - 1);
        m_shown.clear();
        shownRowsMoved();
        steps->endRemoveRows();
        return true;
    }
    // The same rows in the same order: nothing to tell.
    if (m_shown == arranged)
        return false;

    // Which rows are arranged and which are shown, marked on the rows.
    const quint64 arrangedMark = ++m_markCounter;
    for (const std::shared_ptr<KRDataObject> &object : arranged)
        slotOf(*object).arrangedMark = arrangedMark;
    const quint64 shownMark = ++m_markCounter;
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_shown))
        slotOf(*object).shownMark = shownMark;
    const auto inArrangement = [this, arrangedMark](const KRDataObject *object) {
        return slotOf(*object).arrangedMark == arrangedMark;
    };
    const auto shown = [this, shownMark](const KRDataObject *object) {
        return slotOf(*object).shownMark == shownMark;
    };

    qsizetype runs = 0;
    for (qsizetype i = 0; i < m_shown.size(); ++i)
        if (!inArrangement(m_shown.at(i).get()) && (i == 0 || inArrangement(m_shown.at(i - 1).get())))
            ++runs;
    for (qsizetype i = 0; i < arranged.size(); ++i)
        if (!shown(arranged[i].get()) && (i == 0 || shown(arranged[i - 1].get())))
            ++runs;
    if (runs > 1 && runs * std::max(arranged.size(), m_shown.size()) > MaximumRunsTimesRows) {
        if (!m_shown.isEmpty()) {
            steps->beginRemoveRows(0, int(m_shown.size()) - 1);
            m_shown.clear();
            shownRowsMoved();
            steps->endRemoveRows();
        }
        steps->beginInsertRows(0, int(arranged.size()) - 1);
        m_shown = arranged;
        shownRowsMoved();
        steps->endInsertRows();
        for (const std::shared_ptr<KRDataObject> &object : arranged)
            slotOf(*object).shownMark = shownMark;
    }

    // m_shown is the working copy that the model serves while it changes:
    // each step changes it between its begin and end.
    // Removals, from the end, a run of neighbours at a time.
    for (qsizetype last = m_shown.size() - 1; last >= 0;) {
        if (inArrangement(m_shown.at(last).get())) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !inArrangement(m_shown.at(first - 1).get()))
            --first;
        steps->beginRemoveRows(int(first), int(last));
        m_shown.remove(first, last - first + 1);
        shownRowsMoved();
        steps->endRemoveRows();
        last = first - 1;
    }
    // Insertions, in arranged order, each run of new neighbours at its place
    // among the rows already shown.
    for (qsizetype i = 0; i < arranged.size();) {
        if (shown(arranged[i].get())) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < arranged.size() && !shown(arranged[end].get()))
            ++end;
        const qsizetype at = std::min(i, m_shown.size());
        steps->beginInsertRows(int(at), int(at + end - i - 1));
        m_shown.insert(at, end - i, nullptr);
        std::copy(arranged.cbegin() + i, arranged.cbegin() + end, m_shown.begin() + at);
        shownRowsMoved();
        steps->endInsertRows();
        i = end;
    }
    // Moves: each row that is not at its arranged place is taken to it.
    int moves = 0;
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (m_shown.at(i) == arranged[i])
            continue;
        if (moves == MaximumSingleRowMoves) {
            // A new order of the whole list: one reorder, which keeps every
            // row's identity.
            steps->beginReorder();
            m_shown = arranged;
            shownRowsMoved();
            steps->endReorder();
            break;
        }
        const qsizetype from = indexOfObject(m_shown, arranged[i].get(), i + 1);
        Q_ASSERT(from > i);
        steps->beginMoveRow(int(from), int(i));
        m_shown.move(from, i);
        shownRowsMoved();
        steps->endMoveRow();
        ++moves;
    }
    Q_ASSERT(m_shown == arranged);
    return true;
}
