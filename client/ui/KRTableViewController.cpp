#include "ui/KRTableViewController.h"

#include "database/QDQuery.h"
#include "database/QDQueryManager.h"
#include "ui/KRTableView.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <typeinfo>

namespace {

// Beyond this many single-row moves in one update the rest of a new order
// (a change of sort order, say) is announced as one layout change; a live
// update moves a few rows.
constexpr int MaximumSingleRowMoves = 64;

// A table row removed or inserted in a long table costs the table a pass over
// all its rows (the header's sections), and each run of them a shift of the
// shown rows. Beyond this many runs times rows (a filter typed over 20,000
// rows that leaves every third one) the table's rows are replaced in one
// removal and one insertion; the rows keep their objects and the list its
// selection either way.
constexpr qsizetype MaximumRunsTimesRows = 200000;

// A list of this many rows or more is arranged in slices of about this many
// milliseconds when its rows need their sort keys or filter answers: the
// event loop runs between the slices, so that 20,000 new rows never stall
// the program. Shorter lists are arranged at once.
constexpr qsizetype MinimumRowsArrangedInSlices = 2000;
constexpr qint64 ArrangeSliceMilliseconds = 8;

QList<qint64> rowIDsOf(const KRDataObjectList &objects)
{
    QList<qint64> ids;
    ids.reserve(objects.size());
    for (const std::shared_ptr<KRDataObject> &object : objects)
        if (const std::optional<qint64> id = object->rowID())
            ids.append(*id);
    return ids;
}

qsizetype indexOfObject(const KRDataObjectList &objects, const KRDataObject *object, qsizetype from = 0)
{
    for (qsizetype i = from; i < objects.size(); ++i)
        if (objects[i].get() == object)
            return i;
    return -1;
}

} // namespace

// Hears the row objects of the list.
class KRTableViewController::RowObserver : public KRDataObjectObserver
{
public:
    explicit RowObserver(KRTableViewController *controller)
        : m_controller(controller)
    { }
    void dataObjectDidChange(KRDataObject *object, Change change) override
    {
        m_controller->rowDidChange(object, change);
    }

private:
    KRTableViewController *m_controller;
};

KRTableViewController::KRTableViewController(QObject *parent)
    : MobileTableViewController(parent)
    , m_rowObserver(std::make_unique<RowObserver>(this))
{
    m_arrangeTimer = new QTimer(this);
    m_arrangeTimer->setSingleShot(true);
    m_arrangeTimer->setInterval(0);
    connect(m_arrangeTimer, &QTimer::timeout, this, [this] { continueArranging(false); });
    updateViewPredicate();
}

KRTableViewController::~KRTableViewController()
{
    if (m_viewQuery) {
        if (QDQueryManager *manager = m_viewQuery->manager())
            manager->removeListener(this);
    }
    releaseRows(m_items);
    // The table and its model go with the view; they must not call back.
    if (m_tableView)
        m_tableView->disconnect(this);
    if (m_dataSource)
        m_dataSource->m_controller = nullptr;
}

void KRTableViewController::setUp()
{
    if (isSetUp())
        return;
    MobileTableViewController::setUp();
    loadSortButton();
}

void KRTableViewController::loadView()
{
    m_tableView = new KRTableView(view());
    m_dataSource = createDataSource();
    m_dataSource->setParent(m_tableView);
    m_tableView->setModel(m_dataSource);
    // The preview panel finds the list from its table.
    PreviewPanel::setNextResponder(view(), this);
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tableView);
    connectTableView();
}

KRTableView *KRTableViewController::tableView() const
{
    return m_tableView.data();
}

KRDataSourceArrayController *KRTableViewController::dataSource() const
{
    return m_dataSource.data();
}

KRDataSourceArrayController *KRTableViewController::createDataSource()
{
    return new KRDataSourceArrayController(this);
}

void KRTableViewController::connectTableView()
{
    KRTableView *table = m_tableView.data();
    const auto forward = [this, table](void (KRTableView::*from)(KRTableView *),
                                       void (KRTableViewController::*to)(KRTableViewController *)) {
        connect(table, from, this, [this, to] { (this->*to)(this); });
    };
    connect(table, &KRTableView::tableViewDeleteKeyPressed, this, [this] {
        qInfo("Table Delete Key Pressed");
        emit controllerTableViewDeleteKeyPressed(this);
    });
    forward(&KRTableView::tableViewSpacebarPressed,
            &KRTableViewController::controllerTableViewSpacebarPressed);
    forward(&KRTableView::tableViewLeftArrowKeyPressed,
            &KRTableViewController::controllerTableViewLeftArrowKeyPressed);
    forward(&KRTableView::tableViewRightArrowKeyPressed,
            &KRTableViewController::controllerTableViewRightArrowKeyPressed);
    forward(&KRTableView::tableViewSingleClicked, &KRTableViewController::controllerTableViewSingleClicked);
    forward(&KRTableView::tableViewDoubleClicked, &KRTableViewController::controllerTableViewDoubleClicked);
    connect(table, &KRTableView::mouseOverRowChanged, this, &KRTableViewController::mouseOverRowChanged);
    connect(table, &KRTableView::dragDidEnd, this, [] { KRDragFiles::shared().removeAll(); });

    QScrollBar *bar = table->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        updateHighlightedStatus();
        emit controllerTableViewDidScroll(this);
    });
    connect(bar, &QScrollBar::sliderPressed, this, [this] {
        updateHighlightedStatus();
        emit controllerTableViewScrollingDidBegin(this);
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        updateHighlightedStatus();
        emit controllerTableViewScrollingDidEnd(this);
    });
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KRTableViewController::tableSelectionDidChange);
}

// Connection.

void KRTableViewController::resetActiveQueries()
{
    MobileTableViewController::resetActiveQueries();
    refreshInterface();
}

void KRTableViewController::abortActiveQueries()
{
    MobileTableViewController::abortActiveQueries();
    resetPanel();
}

void KRTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    MobileTableViewController::setCurrentLanguageCode(languageCode);
    // Displayed texts, and so their order and filter answers, follow the
    // language.
    sortOrderDidChange();
    filterDidChange();
    if (!m_items.isEmpty())
        rearrangeObjectsSafely();
    // The first call comes from the set-up, which loads the sort button
    // itself once the view is there.
    if (isSetUp())
        loadSortButton();
}

// The query.

void KRTableViewController::setViewQuery(const std::shared_ptr<QDQuery> &query)
{
    // The previous query is left as it is: deliveries that are not of the
    // current query are ignored.
    m_viewQuery = query;
    if (!query) {
        setIsCurrent(true);
        queryDidUpdateWithResults({});
        return;
    }
    query->addListener(this);
    if (query->pending())
        query->stop();
    query->start();
}

void KRTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_viewQuery)
        return;
    const std::optional<QDResultList> results = query->results();
    // A failed run keeps what the list shows: blanking a patient list
    // because one re-run failed would lose the user's place.
    if (!query->error().isNull() || !results) {
        setIsCurrent(false);
        return;
    }
    queryDidUpdateWithResults(*results);
    setIsCurrent(true);
}

void KRTableViewController::synchronouslyUpdateQueryResults()
{
    if (!m_viewQuery)
        return;
    QDError error;
    const std::optional<QDResultList> results = m_viewQuery->executeWithAvailableSessionUsingError(&error);
    if (!results || !error.isNull()) {
        setIsCurrent(false);
        return;
    }
    queryDidUpdateWithResults(*results);
    setIsCurrent(true);
}

void KRTableViewController::setIsCurrent(bool isCurrent)
{
    if (isCurrent == m_isCurrent)
        return;
    m_isCurrent = isCurrent;
    // The rows are drawn dimmed while they are not current.
    if (m_dataSource && !m_visibleItems.isEmpty())
        emit m_dataSource->dataChanged(
            m_dataSource->index(0, 0),
            m_dataSource->index(int(m_visibleItems.size()) - 1, std::max(0, m_dataSource->columnCount() - 1)),
            {Qt::ForegroundRole});
    emit isCurrentChanged(isCurrent);
}

std::optional<std::optional<qint64>> KRTableViewController::rowIDForResult(const QDResult &) const
{
    return std::nullopt;
}

std::optional<qint64> KRTableViewController::cachedRowID(KRDataObject &row)
{
    KRDataObject::ListSlot &slot = row.m_listSlot;
    if (!slot.hasRowID) {
        slot.rowID = row.rowID();
        slot.hasRowID = true;
    }
    return slot.rowID;
}

void KRTableViewController::queryDidUpdateWithResults(const QDResultList &results)
{
    const QList<qint64> selectedBefore = selectedRowIDs();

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

    KRDataObjectList newItems;
    newItems.reserve(results.size());
    KRDataObjectList adopted;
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
        if (const std::optional<std::optional<qint64>> known = rowIDForResult(*result)) {
            id = *known;
        } else {
            fresh = dataObjectInstance();
            if (!fresh)
                continue;
            fresh->setDataResult(result);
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
            kept->m_listSlot.itemsIndex = place;
            newItems.append(std::move(kept));
            continue;
        }
        if (!fresh) {
            fresh = dataObjectInstance();
            if (!fresh)
                continue;
            fresh->setDataResult(result);
        }
        fresh->m_listSlot.itemsIndex = place;
        fresh->m_listSlot.rowID = id;
        fresh->m_listSlot.hasRowID = true;
        hint.changedOrNew.append(fresh.get());
        adopted.append(fresh);
        newItems.append(std::move(fresh));
    }

    KRDataObjectList dropped;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!taken[i]) {
            dropped.append(m_items.at(i));
            hint.left.append(m_items.at(i).get());
        }
    }

    m_isUpdating = true;
    releaseRows(dropped);
    adoptRows(adopted);
    m_items = std::move(newItems);
    emit itemsChanged();
    arrangeObjects(&hint, true);
    m_isUpdating = false;
    dropped.clear();

    // The arrangement has set the row flags; putting the selection back sets
    // them again only when it changes what is selected.
    selectItemsWithRowIDs(selectedBefore, false);
    selectionMayHaveChangedInMerge(selectedBefore);
}

void KRTableViewController::adoptRows(const KRDataObjectList &rows)
{
    for (const std::shared_ptr<KRDataObject> &row : rows)
        row->setObserver(m_rowObserver.get());
}

void KRTableViewController::releaseRows(const KRDataObjectList &rows)
{
    QSet<const KRDataObject *> stale;
    for (const std::shared_ptr<KRDataObject> &row : rows) {
        if (row->observer() == m_rowObserver.get())
            row->setObserver(nullptr);
        if (row->m_listSlot.placeStale) {
            row->m_listSlot.placeStale = false;
            stale.insert(row.get());
        }
    }
    if (!stale.isEmpty())
        m_staleRows.removeIf(
            [&stale](const std::shared_ptr<KRDataObject> &row) { return stale.contains(row.get()); });
}

// Rows.

std::shared_ptr<KRDataObject> KRTableViewController::dataObjectInstance() const
{
    return std::make_shared<KRDataObject>();
}

bool KRTableViewController::insertDataObject(const std::shared_ptr<KRDataObject> &object, qsizetype index)
{
    const QString name = QString::fromLatin1(metaObject()->className());
    if (!object) {
        qWarning("CORVAN %s ERROR: attempting to insert a NULL dataObject in items array", qPrintable(name));
        return false;
    }
    if (index < 0 || index > m_items.size()) {
        qWarning(
            "CORVAN %s ERROR: attempting to insert dataObject %p into an index greater than the item count",
            qPrintable(name), static_cast<const void *>(object.get()));
        return false;
    }
    const std::shared_ptr<KRDataObject> prototype = dataObjectInstance();
    if (prototype && typeid(*object) != typeid(*prototype)) {
        qWarning("CORVAN %s ERROR: attempting to insert dataObject %p when it should be of class type %s",
                 qPrintable(name), static_cast<const void *>(object.get()), typeid(*prototype).name());
        return false;
    }
    KRDataObjectList items = m_items;
    items.insert(index, object);
    setItems(items);
    return true;
}

bool KRTableViewController::addDataObject(const std::shared_ptr<KRDataObject> &object)
{
    return insertDataObject(object, m_items.size());
}

void KRTableViewController::removeDataObject(const std::shared_ptr<KRDataObject> &object)
{
    const qsizetype index = indexOfObject(m_items, object.get());
    if (index >= 0)
        removeDataObjectFromItemsAtIndex(index);
}

void KRTableViewController::removeDataObjectFromItemsAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_items.size())
        return;
    KRDataObjectList items = m_items;
    items.removeAt(index);
    setItems(items);
}

void KRTableViewController::setItems(const KRDataObjectList &items)
{
    const QList<qint64> selectedBefore = selectedRowIDs();
    QSet<const KRDataObject *> kept;
    for (const std::shared_ptr<KRDataObject> &item : items)
        kept.insert(item.get());
    KRDataObjectList dropped;
    for (const std::shared_ptr<KRDataObject> &item : std::as_const(m_items))
        if (!kept.contains(item.get()))
            dropped.append(item);
    releaseRows(dropped);
    adoptRows(items);
    m_items = items;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        m_items.at(i)->m_listSlot.itemsIndex = i;
        m_items.at(i)->m_listSlot.hasRowID = false;
    }
    emit itemsChanged();
    m_isUpdating = true;
    arrangeObjects(nullptr, true);
    m_isUpdating = false;
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(selectedBefore);
}

std::shared_ptr<KRDataObject> KRTableViewController::dataObjectRepresentingTableRowAtIndex(int row) const
{
    if (row < 0 || row >= m_arrangedObjects.size())
        return nullptr;
    return m_arrangedObjects.at(row);
}

std::shared_ptr<KRDataObject>
KRTableViewController::dataObjectRepresentingTableRowViewOrSubview(const QWidget *view) const
{
    if (!m_tableView || !view)
        return nullptr;
    QWidget *viewport = m_tableView->viewport();
    if (view != viewport && !viewport->isAncestorOf(view))
        return nullptr;
    const QPoint point = view->mapTo(viewport, view->rect().center());
    return dataObjectRepresentingTableRowAtIndex(m_tableView->rowAt(point.y()));
}

std::shared_ptr<KRDataObject> KRTableViewController::firstVisibleDataObject() const
{
    if (!m_tableView || m_visibleItems.isEmpty())
        return nullptr;
    const int height = m_tableView->viewport()->height();
    const int first = m_tableView->rowAt(0);
    if (first < 0)
        return nullptr;
    int last = m_tableView->rowAt(height - 1);
    if (last < 0)
        last = int(m_visibleItems.size()) - 1;
    int candidate = -1;
    double bestShare = 0.0;
    // From the last to the first, so that on equal shares the upper row wins.
    for (int row = last; row >= first; --row) {
        const int rowHeight = m_tableView->rowHeight(row);
        if (rowHeight <= 0)
            continue;
        const int top = m_tableView->rowViewportPosition(row);
        const int visible = std::min(top + rowHeight, height) - std::max(top, 0);
        const double share = double(visible) / rowHeight;
        if (share >= bestShare) {
            bestShare = share;
            candidate = row;
        }
    }
    return dataObjectRepresentingTableRowAtIndex(candidate);
}

bool KRTableViewController::rowForDataObjectIsVisible(const std::shared_ptr<KRDataObject> &object,
                                                      bool acceptPartialVisibility) const
{
    if (!object || !m_tableView)
        return false;
    const qsizetype index = indexOfObject(m_arrangedObjects, object.get());
    if (index < 0 || index >= m_visibleItems.size())
        return false;
    const int height = m_tableView->viewport()->height();
    const int first = m_tableView->rowAt(0);
    if (first < 0)
        return false;
    int last = m_tableView->rowAt(height - 1);
    if (last < 0)
        last = int(m_visibleItems.size()) - 1;
    if (index < first || index > last)
        return false;
    const int top = m_tableView->rowViewportPosition(int(index));
    const bool whole = top >= 0 && top + m_tableView->rowHeight(int(index)) <= height;
    return whole || acceptPartialVisibility;
}

double KRTableViewController::bestHeightForNumberOfRowsFromDataArray(const KRDataObjectList *rows) const
{
    return rows ? bestHeightForNumberOfRows(rows->size()) : 0.0;
}

double KRTableViewController::bestHeightForNumberOfRows(qsizetype count) const
{
    // Qt's rows have no intercell spacing: the row height holds it.
    const int rowHeight = m_tableView ? m_tableView->verticalHeader()->defaultSectionSize() : 0;
    return double(count) * rowHeight;
}

// Selection and scrolling.

QList<qint64> KRTableViewController::selectedRowIDs() const
{
    return rowIDsOf(m_selectedDataObjects);
}

std::shared_ptr<KRDataObject> KRTableViewController::selectedDataObject() const
{
    return m_selectedDataObjects.isEmpty() ? nullptr : m_selectedDataObjects.first();
}

std::shared_ptr<KRDataObject> KRTableViewController::onlySelectedDataObject() const
{
    return m_selectedDataObjects.size() == 1 ? m_selectedDataObjects.first() : nullptr;
}

void KRTableViewController::selectItemsWithRowIDs(const QList<qint64> &rowIDs, bool includeCurrentSelection)
{
    const QSet<qint64> wanted(rowIDs.cbegin(), rowIDs.cend());
    KRDataObjectList collected;
    QSet<const KRDataObject *> collectedSet;
    if (!wanted.isEmpty()) {
        for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_arrangedObjects)) {
            const std::optional<qint64> id = cachedRowID(*object);
            if (id && wanted.contains(*id)) {
                collected.append(object);
                collectedSet.insert(object.get());
            }
        }
    }
    if (includeCurrentSelection)
        for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_selectedDataObjects))
            if (!collectedSet.contains(object.get()))
                collected.append(object);
    setSelectedDataObjects(collected);
    scrollToDataObject(selectedDataObject(), true);
}

void KRTableViewController::selectFirstRow()
{
    if (m_arrangedObjects.isEmpty())
        return;
    const QList<qint64> before = selectedRowIDs();
    setSelectedDataObjects({m_arrangedObjects.constFirst()});
    scrollToDataObject(m_arrangedObjects.constFirst(), true);
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::selectLastRow()
{
    if (m_arrangedObjects.isEmpty())
        return;
    const QList<qint64> before = selectedRowIDs();
    setSelectedDataObjects({m_arrangedObjects.constLast()});
    scrollToDataObject(m_arrangedObjects.constLast(), true);
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::scrollToDataObject(const std::shared_ptr<KRDataObject> &object, bool animate)
{
    if (!object || !m_tableView)
        return;
    const qsizetype index = indexOfObject(m_visibleItems, object.get());
    if (index >= 0)
        m_tableView->scrollRowToVisible(int(index), animate);
}

void KRTableViewController::rearrangeObjectsSafely()
{
    const QList<qint64> before = selectedRowIDs();
    m_isUpdating = true;
    const bool shown = arrangeObjects(nullptr, false);
    m_isUpdating = false;
    // Otherwise the last slice selects again.
    if (!shown)
        return;
    selectItemsWithRowIDs(before, false);
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::setSelectedDataObjects(const KRDataObjectList &objects)
{
    // Indexes into the arrangement; objects that are not arranged cannot be
    // selected. A few selected rows are looked for one by one; many through a table.
    constexpr qsizetype FewRows = 8;
    QHash<const KRDataObject *, int> arrangedIndex;
    if (objects.size() > FewRows) {
        arrangedIndex.reserve(m_arrangedObjects.size());
        for (qsizetype i = 0; i < m_arrangedObjects.size(); ++i)
            arrangedIndex.insert(m_arrangedObjects.at(i).get(), int(i));
    }
    KRDataObjectList selected;
    QList<int> indexes;
    for (const std::shared_ptr<KRDataObject> &object : objects) {
        int index = -1;
        if (objects.size() > FewRows) {
            // Taken out once found, so that an object named twice counts once.
            const auto found = arrangedIndex.find(object.get());
            if (found == arrangedIndex.end())
                continue;
            index = *found;
            arrangedIndex.erase(found);
        } else {
            index = int(indexOfObject(m_arrangedObjects, object.get()));
            if (index < 0 || indexes.contains(index))
                continue;
        }
        selected.append(object);
        indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    const bool objectsChanged = selected != m_selectedDataObjects;
    const bool indexesChanged = indexes != m_selectionIndexes;
    m_selectedDataObjects = selected;
    m_selectionIndexes = indexes;
    pushSelectionToTable();
    if (objectsChanged) {
        emit selectedDataObjectsChanged();
        updateDataObjectStatus();
        updateHighlightedStatus();
    }
    if (indexesChanged)
        emit selectionIndexesChanged();
}

void KRTableViewController::selectedRowIDsMayHaveChanged(const QList<qint64> &before)
{
    if (selectedRowIDs() == before)
        return;
    emit selectedRowIDsChanged();
    // Every change that the user did not make is told to the delegate as
    // well, a selected row that vanished included.
    emit controllerTableViewSelectionDidChange(this);
}

void KRTableViewController::selectionMayHaveChangedInMerge(const QList<qint64> &before)
{
    const QList<qint64> after = selectedRowIDs();
    if (after == before)
        return;
    emit selectedRowIDsChanged();
    // A merge keeps the selection by row ID, so it can only lose rows; the
    // delegate hears of it when nothing is left selected, or when a row it
    // never chose came to be selected. Rows lost beside ones still selected
    // leave what the delegate shows for the selection as it was.
    if (before.isEmpty())
        return;
    const QSet<qint64> chosen(before.cbegin(), before.cend());
    const bool newRow =
        std::any_of(after.cbegin(), after.cend(), [&](qint64 id) { return !chosen.contains(id); });
    if (after.isEmpty() || newRow)
        emit controllerTableViewSelectionDidChange(this);
}

void KRTableViewController::pushSelectionToTable()
{
    if (!m_tableView || !m_dataSource)
        return;
    QItemSelection selection;
    const int lastColumn = std::max(0, m_dataSource->columnCount() - 1);
    for (qsizetype i = 0; i < m_selectionIndexes.size();) {
        qsizetype j = i;
        while (j + 1 < m_selectionIndexes.size() && m_selectionIndexes[j + 1] == m_selectionIndexes[j] + 1)
            ++j;
        if (m_selectionIndexes[j] < m_visibleItems.size())
            selection.select(m_dataSource->index(m_selectionIndexes[i], 0),
                             m_dataSource->index(m_selectionIndexes[j], lastColumn));
        i = j + 1;
    }
    m_pushingSelection = true;
    m_tableView->selectionModel()->select(selection,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QModelIndex current = m_tableView->selectionModel()->currentIndex();
    if (!m_selectionIndexes.isEmpty() && (!current.isValid() || !selection.contains(current)))
        m_tableView->selectionModel()->setCurrentIndex(m_dataSource->index(m_selectionIndexes.first(), 0),
                                                       QItemSelectionModel::NoUpdate);
    m_pushingSelection = false;
}

void KRTableViewController::tableSelectionDidChange()
{
    // The merge and the list's own selecting move the table's selection
    // themselves.
    if (m_isUpdating || m_pushingSelection || !m_tableView)
        return;
    const QList<qint64> before = selectedRowIDs();
    QList<int> rows;
    for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    KRDataObjectList objects;
    for (int row : rows)
        if (row < m_arrangedObjects.size())
            objects.append(m_arrangedObjects.at(row));
    setSelectedDataObjects(objects);
    if (selectedRowIDs() != before)
        emit selectedRowIDsChanged();
    emit controllerTableViewSelectionDidChange(this);
}

// Arrangement.

void KRTableViewController::setSortDescriptors(const QList<KRSortDescriptor> &sortDescriptors)
{
    if (sortDescriptors == m_sortDescriptors)
        return;
    m_sortDescriptors = sortDescriptors;
    sortOrderDidChange();
    emit sortDescriptorsChanged();
    rearrangeObjectsSafely();
}

void KRTableViewController::setColumns(const QList<KRTableColumn> &columns)
{
    if (!m_dataSource) {
        m_columns = columns;
        return;
    }
    // The column set is the screen's own layout, not a live update.
    m_dataSource->beginResetModel();
    m_columns = columns;
    m_dataSource->endResetModel();
    pushSelectionToTable();
}

qsizetype KRTableViewController::indexOfArranged(const KRDataObject *row) const
{
    return indexOfObject(m_arrangedObjects, row);
}

void KRTableViewController::sortOrderDidChange()
{
    ++m_sortGeneration;
    m_sortedValid = false;
}

bool KRTableViewController::arrangeObjects(const MergeHint *hint, bool itemsChanged)
{
    // The sorted rows stay valid across filter changes and follow small
    // merges row by row; anything else sorts them again.
    if (!m_sortedValid || (itemsChanged && !hint) || !placeRowsInSortedItems(hint))
        m_sortedValid = false;
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_staleRows))
        row->m_listSlot.placeStale = false;
    m_staleRows.clear();
    m_arrangeCursor = 0;
    return continueArranging(true);
}

bool KRTableViewController::placeRowsInSortedItems(const MergeHint *hint)
{
    // Without an order the rows are in the query's order: copied, not placed.
    if (m_sortDescriptors.isEmpty() || (hint && !hint->survivorsInOrder))
        return false;
    const quint64 moving = ++m_markCounter;
    qsizetype movingCount = 0;
    const auto markMoving = [&](KRDataObject *row) {
        if (row->m_listSlot.arrangedMark == moving)
            return false;
        row->m_listSlot.arrangedMark = moving;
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
    m_sortedItems.removeIf([moving](const std::shared_ptr<KRDataObject> &row) {
        return row->m_listSlot.arrangedMark == moving;
    });
    for (KRDataObject *row : std::as_const(placing)) {
        const qsizetype index = row->m_listSlot.itemsIndex;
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

bool KRTableViewController::continueArranging(bool firstSlice)
{
    // Each row's sort keys (when the rows are sorted again) and its answer
    // to the filter, the expensive part, a slice at a time.
    const bool sortAll = !m_sortedValid && !m_sortDescriptors.isEmpty();
    const bool mayPause = m_items.size() >= MinimumRowsArrangedInSlices;
    QElapsedTimer clock;
    clock.start();
    const auto pause = [this] {
        m_arrangePending = true;
        m_arrangeTimer->start();
        return false;
    };
    while (m_arrangeCursor < m_items.size()) {
        KRDataObject &row = *m_items.at(m_arrangeCursor++);
        if (sortAll)
            sortKeysOf(row);
        rowPasses(row);
        if (mayPause && m_arrangeCursor % 32 == 0 && clock.elapsed() >= ArrangeSliceMilliseconds)
            return pause();
    }
    // The sort and the table's update make a slice of their own.
    if (mayPause && clock.elapsed() >= ArrangeSliceMilliseconds / 2)
        return pause();
    m_arrangePending = false;
    m_arrangeTimer->stop();
    if (!m_sortedValid) {
        m_sortedItems = m_items;
        if (sortAll && m_sortedItems.size() > 1)
            std::stable_sort(
                m_sortedItems.begin(), m_sortedItems.end(),
                [this](const std::shared_ptr<KRDataObject> &a, const std::shared_ptr<KRDataObject> &b) {
                    return arrangedBefore(*a, *b);
                });
        m_sortedValid = true;
    }
    // Filtering sorted rows keeps them sorted.
    KRDataObjectList arranged;
    arranged.reserve(m_sortedItems.size());
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(m_sortedItems))
        if (rowPasses(*row))
            arranged.append(row);
    if (firstSlice) {
        didArrange(arranged);
        return true;
    }
    // The last of several slices: the rows move as in a rearrangement, and
    // the selection made meanwhile stays.
    const QList<qint64> before = selectedRowIDs();
    m_isUpdating = true;
    didArrange(arranged);
    m_isUpdating = false;
    selectItemsWithRowIDs(before, false);
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(before);
    return true;
}

bool KRTableViewController::rowPasses(KRDataObject &row)
{
    KRDataObject::ListSlot &slot = row.m_listSlot;
    if (slot.filterGeneration != m_filterGeneration) {
        slot.passesFilter = rowPassesFilter(row);
        slot.filterGeneration = m_filterGeneration;
    }
    return slot.passesFilter;
}

const KRDataObject::ListSlot &KRTableViewController::sortKeysOf(KRDataObject &row)
{
    KRDataObject::ListSlot &slot = row.m_listSlot;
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

bool KRTableViewController::arrangedBefore(KRDataObject &a, KRDataObject &b)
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
    return a.m_listSlot.itemsIndex < b.m_listSlot.itemsIndex;
}

void KRTableViewController::didArrange(const KRDataObjectList &arranged)
{
    const QList<qint64> selectedBefore = selectedRowIDs();
    m_arrangedObjects = arranged;
    emit controllerArrangedObjectsChanged();
    updateVisibleItems();
    // Selected rows that are no longer arranged leave the selection.
    setSelectedDataObjects(m_selectedDataObjects);
    updateDataObjectStatus();
    updateHighlightedStatus();
    if (!m_isUpdating)
        selectedRowIDsMayHaveChanged(selectedBefore);
}

void KRTableViewController::updateVisibleItems()
{
    // The table's selection follows the rows as they go; the list's own
    // selection is pushed to it once they are in place.
    const QScopedValueRollback<bool> tableFollowsRows(m_pushingSelection, true);
    KRDataSourceArrayController *model = m_dataSource.data();
    if (!model) {
        m_visibleItems = m_arrangedObjects;
        emit visibleItemsChanged();
        emit controllerTableViewVisibleItemsDidChange(this);
        return;
    }
    const KRDataObjectList &arranged = m_arrangedObjects;
    if (arranged.isEmpty()) {
        if (m_visibleItems.isEmpty())
            return;
        model->beginRemoveRows(QModelIndex(), 0, int(m_visibleItems.size()) - 1);
        m_visibleItems.clear();
        model->endRemoveRows();
        emit visibleItemsChanged();
        emit controllerTableViewVisibleItemsDidChange(this);
        return;
    }

    const std::shared_ptr<KRDataObject> firstVisible = firstVisibleDataObject();
    const std::optional<qint64> firstVisibleRowID = firstVisible ? cachedRowID(*firstVisible) : std::nullopt;

    // Which rows are arranged and which are shown, marked on the rows.
    const quint64 arrangedMark = ++m_markCounter;
    for (const std::shared_ptr<KRDataObject> &object : arranged)
        object->m_listSlot.arrangedMark = arrangedMark;
    const quint64 shownMark = ++m_markCounter;
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_visibleItems))
        object->m_listSlot.shownMark = shownMark;
    const auto inArrangement = [arrangedMark](const KRDataObject *object) {
        return object->m_listSlot.arrangedMark == arrangedMark;
    };
    const auto shown = [shownMark](const KRDataObject *object) {
        return object->m_listSlot.shownMark == shownMark;
    };

    qsizetype runs = 0;
    for (qsizetype i = 0; i < m_visibleItems.size(); ++i)
        if (!inArrangement(m_visibleItems.at(i).get())
            && (i == 0 || inArrangement(m_visibleItems.at(i - 1).get())))
            ++runs;
    for (qsizetype i = 0; i < arranged.size(); ++i)
        if (!shown(arranged[i].get()) && (i == 0 || shown(arranged[i - 1].get())))
            ++runs;
    if (runs > 1 && runs * std::max(arranged.size(), m_visibleItems.size()) > MaximumRunsTimesRows) {
        if (!m_visibleItems.isEmpty()) {
            model->beginRemoveRows(QModelIndex(), 0, int(m_visibleItems.size()) - 1);
            m_visibleItems.clear();
            model->endRemoveRows();
        }
        model->beginInsertRows(QModelIndex(), 0, int(arranged.size()) - 1);
        m_visibleItems = arranged;
        model->endInsertRows();
        for (const std::shared_ptr<KRDataObject> &object : arranged)
            object->m_listSlot.shownMark = shownMark;
    }

    // m_visibleItems is the working copy that the model serves while it
    // changes: each step changes it between the model's begin and end.
    // Removals, from the end, a run of neighbours at a time.
    for (qsizetype last = m_visibleItems.size() - 1; last >= 0;) {
        if (inArrangement(m_visibleItems.at(last).get())) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !inArrangement(m_visibleItems.at(first - 1).get()))
            --first;
        model->beginRemoveRows(QModelIndex(), int(first), int(last));
        m_visibleItems.remove(first, last - first + 1);
        model->endRemoveRows();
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
        const qsizetype at = std::min(i, m_visibleItems.size());
        model->beginInsertRows(QModelIndex(), int(at), int(at + end - i - 1));
        m_visibleItems.insert(at, end - i, nullptr);
        std::copy(arranged.cbegin() + i, arranged.cbegin() + end, m_visibleItems.begin() + at);
        model->endInsertRows();
        i = end;
    }
    // Moves: each row that is not at its arranged place is taken to it.
    int moves = 0;
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (m_visibleItems.at(i) == arranged[i])
            continue;
        if (moves == MaximumSingleRowMoves) {
            // A new order of the whole list: one layout change, which keeps
            // the selection and every row's identity.
            emit model->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
            QHash<const KRDataObject *, int> newRow;
            newRow.reserve(arranged.size());
            for (qsizetype r = 0; r < arranged.size(); ++r)
                newRow.insert(arranged[r].get(), int(r));
            const QModelIndexList persistent = model->persistentIndexList();
            QModelIndexList moved;
            moved.reserve(persistent.size());
            for (const QModelIndex &index : persistent)
                moved.append(
                    model->index(newRow.value(m_visibleItems.at(index.row()).get()), index.column()));
            m_visibleItems = arranged;
            model->changePersistentIndexList(persistent, moved);
            emit model->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
            break;
        }
        const qsizetype from = indexOfObject(m_visibleItems, arranged[i].get(), i + 1);
        Q_ASSERT(from > i);
        model->beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(i));
        m_visibleItems.move(from, i);
        model->endMoveRows();
        ++moves;
    }
    Q_ASSERT(m_visibleItems == arranged);

    emit visibleItemsChanged();
    emit controllerTableViewVisibleItemsDidChange(this);

    // The row that was most visible stays in view.
    if (firstVisibleRowID && m_tableView) {
        for (qsizetype i = 0; i < m_visibleItems.size(); ++i) {
            if (cachedRowID(*m_visibleItems.at(i)) == firstVisibleRowID) {
                m_tableView->scrollRowToVisible(int(i), true);
                break;
            }
        }
    }
}

void KRTableViewController::updateDataObjectStatus()
{
    if (m_arrangedObjects.isEmpty())
        return;
    const RowChangeBatch batch(this);
    // The selected rows are marked on the rows: a look-up per row in a set
    // costs more than the rest of the pass.
    const quint64 selectedMark = ++m_markCounter;
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_selectedDataObjects))
        object->m_listSlot.selectedMark = selectedMark;
    const qsizetype count = m_arrangedObjects.size();
    // Only changed flags are set: a list of tens of thousands of rows would
    // otherwise redraw every row on every change.
    for (qsizetype i = 0; i < count; ++i) {
        KRDataObject &object = *m_arrangedObjects.at(i);
        const bool isSelected = object.m_listSlot.selectedMark == selectedMark;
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

void KRTableViewController::updateHighlightedStatus()
{
    if (m_arrangedObjects.isEmpty())
        return;
    const std::shared_ptr<KRDataObject> first = firstVisibleDataObject();
    const RowChangeBatch batch(this);
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_arrangedObjects)) {
        const bool highlighted = object == first;
        if (object->isHighlighted() != highlighted)
            object->setIsHighlighted(highlighted);
    }
}

KRTableViewController::RowChangeBatch::RowChangeBatch(KRTableViewController *controller)
    : m_controller(controller)
{
    ++m_controller->m_rowChangeBatchDepth;
}

KRTableViewController::RowChangeBatch::~RowChangeBatch()
{
    if (--m_controller->m_rowChangeBatchDepth > 0 || !m_controller->m_rowsChangedInBatch)
        return;
    m_controller->m_rowsChangedInBatch = false;
    KRDataSourceArrayController *model = m_controller->m_dataSource.data();
    const int rows = int(m_controller->m_visibleItems.size());
    if (model && rows > 0)
        emit model->dataChanged(model->index(0, 0),
                                model->index(rows - 1, std::max(0, model->columnCount() - 1)));
}

void KRTableViewController::rowDidChange(KRDataObject *object, KRDataObjectObserver::Change change)
{
    if (change == KRDataObjectObserver::Change::DataResult
        || change == KRDataObjectObserver::Change::Language) {
        // Its values changed: its keys and filter answer are made again, and
        // the next arrangement moves it to its new place.
        KRDataObject::ListSlot &slot = object->m_listSlot;
        slot.sortKeysGeneration = 0;
        slot.filterGeneration = 0;
        const qsizetype index = slot.itemsIndex;
        if (!slot.placeStale && index >= 0 && index < m_items.size() && m_items.at(index).get() == object) {
            slot.placeStale = true;
            m_staleRows.append(m_items.at(index));
        }
    }
    if (!m_dataSource || m_visibleItems.isEmpty())
        return;
    // Flags set row by row over the whole list are told as one change.
    if (m_rowChangeBatchDepth > 0) {
        m_rowsChangedInBatch = true;
        return;
    }
    const qsizetype row = indexOfObject(m_visibleItems, object);
    if (row < 0)
        return;
    const int lastColumn = std::max(0, m_dataSource->columnCount() - 1);
    QList<int> roles;
    if (change == KRDataObjectObserver::Change::IsSelected)
        roles = {Qt::FontRole};
    emit m_dataSource->dataChanged(m_dataSource->index(int(row), 0),
                                   m_dataSource->index(int(row), lastColumn), roles);
}

void KRTableViewController::mouseOverRowChanged(int previousRow, int row)
{
    if (previousRow >= 0 && previousRow < m_visibleItems.size())
        m_visibleItems.at(previousRow)->setHasMouseOver(false);
    if (row >= 0 && row < m_visibleItems.size())
        m_visibleItems.at(row)->setHasMouseOver(true);
}

// Actions.

void KRTableViewController::close()
{
    emit controllerCloseButtonPressed(this);
}

QLineEdit *KRTableViewController::searchField() const
{
    return m_searchField.data();
}
