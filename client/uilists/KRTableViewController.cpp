#include "uilists/KRTableViewController.h"

#include "database/QDQuery.h"
#include "uilists/KRTableView.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>

namespace {

QList<qint64> rowIDsOf(const KRDataObjectList &objects)
{
    QList<qint64> ids;
    ids.reserve(objects.size());
    for (const std::shared_ptr<KRDataObject> &object : objects)
        if (const std::optional<qint64> id = object->rowID())
            ids.append(*id);
    return ids;
}

} // namespace

KRTableViewController::KRTableViewController(QObject *parent)
    : MobileTableViewController(parent)
    , m_rows(new LiveRowSetBase([this] { return dataObjectInstance(); }, this))
{
    connectRowSet();
    updateViewPredicate();
}

KRTableViewController::~KRTableViewController()
{
    // The table and its model go with the view; they must not call back.
    if (m_tableView)
        m_tableView->disconnect(this);
    if (m_dataSource) {
        m_dataSource->m_controller = nullptr;
        m_dataSource->m_rows = nullptr;
    }
    m_rows->setSteps(nullptr);
    m_rows->disconnect(this);
}

void KRTableViewController::connectRowSet()
{
    m_rows->setResultRowID([this](const QDResult &result) { return rowIDForResult(result); });
    m_rows->setFilter([this](const KRDataObject &row) { return rowPassesFilter(row); });
    connect(m_rows, &LiveRowSetBase::rowsChanged, this, &KRTableViewController::itemsChanged);
    connect(m_rows, &LiveRowSetBase::arrangementAboutToBeShown, this,
            &KRTableViewController::arrangementAboutToBeShown);
    connect(m_rows, &LiveRowSetBase::arrangedChanged, this,
            &KRTableViewController::controllerArrangedObjectsChanged);
    connect(m_rows, &LiveRowSetBase::shownRowsAboutToChange, this,
            &KRTableViewController::shownRowsAboutToChange);
    connect(m_rows, &LiveRowSetBase::shownRowsFollowed, this, &KRTableViewController::shownRowsFollowed);
    connect(m_rows, &LiveRowSetBase::arrangementShown, this, &KRTableViewController::arrangementShown);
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
    m_rows->sortOrderDidChange();
    m_rows->filterDidChange();
    if (!items().isEmpty())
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
    query->addListener(this, &KRTableViewController::queryDidUpdate);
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
    if (m_dataSource)
        m_dataSource->allRowsChanged({Qt::ForegroundRole});
    emit isCurrentChanged(isCurrent);
}

std::optional<std::optional<qint64>> KRTableViewController::rowIDForResult(const QDResult &) const
{
    return std::nullopt;
}

void KRTableViewController::queryDidUpdateWithResults(const QDResultList &results)
{
    const QList<qint64> selectedBefore = selectedRowIDs();
    m_isUpdating = true;
    m_rows->mergeResults(results);
    m_isUpdating = false;
    // The arrangement has set the row flags; putting the selection back sets
    // them again only when it changes what is selected.
    selectItemsWithRowIDs(selectedBefore, false);
    selectionMayHaveChangedInMerge(selectedBefore);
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
    if (index < 0 || index > items().size()) {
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
    KRDataObjectList rows = items();
    rows.insert(index, object);
    setItems(rows);
    return true;
}

bool KRTableViewController::addDataObject(const std::shared_ptr<KRDataObject> &object)
{
    return insertDataObject(object, items().size());
}

void KRTableViewController::removeDataObject(const std::shared_ptr<KRDataObject> &object)
{
    const qsizetype index = m_rows->indexOfRow(object.get());
    if (index >= 0)
        removeDataObjectFromItemsAtIndex(index);
}

void KRTableViewController::removeDataObjectFromItemsAtIndex(qsizetype index)
{
    if (index < 0 || index >= items().size())
        return;
    KRDataObjectList rows = items();
    rows.removeAt(index);
    setItems(rows);
}

void KRTableViewController::setItems(const KRDataObjectList &items)
{
    const QList<qint64> selectedBefore = selectedRowIDs();
    m_isUpdating = true;
    m_rows->setRows(items);
    m_isUpdating = false;
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(selectedBefore);
}

std::shared_ptr<KRDataObject> KRTableViewController::dataObjectRepresentingTableRowAtIndex(int row) const
{
    if (row < 0 || row >= controllerArrangedObjects().size())
        return nullptr;
    return controllerArrangedObjects().at(row);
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
    if (!m_tableView || visibleItems().isEmpty())
        return nullptr;
    const int height = m_tableView->viewport()->height();
    const int first = m_tableView->rowAt(0);
    if (first < 0)
        return nullptr;
    int last = m_tableView->rowAt(height - 1);
    if (last < 0)
        last = int(visibleItems().size()) - 1;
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
    const qsizetype index = m_rows->indexOfArranged(object.get());
    if (index < 0 || index >= visibleItems().size())
        return false;
    const int height = m_tableView->viewport()->height();
    const int first = m_tableView->rowAt(0);
    if (first < 0)
        return false;
    int last = m_tableView->rowAt(height - 1);
    if (last < 0)
        last = int(visibleItems().size()) - 1;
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
        for (const std::shared_ptr<KRDataObject> &object : std::as_const(controllerArrangedObjects())) {
            const std::optional<qint64> id = LiveRowSetBase::cachedRowID(*object);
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
    if (controllerArrangedObjects().isEmpty())
        return;
    const QList<qint64> before = selectedRowIDs();
    setSelectedDataObjects({controllerArrangedObjects().constFirst()});
    scrollToDataObject(controllerArrangedObjects().constFirst(), true);
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::selectLastRow()
{
    if (controllerArrangedObjects().isEmpty())
        return;
    const QList<qint64> before = selectedRowIDs();
    setSelectedDataObjects({controllerArrangedObjects().constLast()});
    scrollToDataObject(controllerArrangedObjects().constLast(), true);
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::scrollToDataObject(const std::shared_ptr<KRDataObject> &object, bool animate)
{
    if (!object || !m_tableView)
        return;
    const qsizetype index = m_rows->indexOfShown(object.get());
    if (index >= 0)
        m_tableView->scrollRowToVisible(int(index), animate);
}

void KRTableViewController::rearrangeObjectsSafely()
{
    const QList<qint64> before = selectedRowIDs();
    m_isUpdating = true;
    const bool shown = m_rows->rearrange();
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
        arrangedIndex.reserve(controllerArrangedObjects().size());
        for (qsizetype i = 0; i < controllerArrangedObjects().size(); ++i)
            arrangedIndex.insert(controllerArrangedObjects().at(i).get(), int(i));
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
            index = int(m_rows->indexOfArranged(object.get()));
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
        if (m_selectionIndexes[j] < visibleItems().size())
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
        if (row < controllerArrangedObjects().size())
            objects.append(controllerArrangedObjects().at(row));
    setSelectedDataObjects(objects);
    if (selectedRowIDs() != before)
        emit selectedRowIDsChanged();
    emit controllerTableViewSelectionDidChange(this);
}

// Arrangement.

void KRTableViewController::setSortDescriptors(const QList<KRSortDescriptor> &sortDescriptors)
{
    if (sortDescriptors == m_rows->sortDescriptors())
        return;
    m_rows->setSortDescriptors(sortDescriptors);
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
    return m_rows->indexOfArranged(row);
}

// A new arrangement of the rows.

void KRTableViewController::arrangementAboutToBeShown(bool atOnce)
{
    m_selectedBeforeArranging = selectedRowIDs();
    // The last of several slices: the rows move as in a rearrangement, and
    // the selection made meanwhile stays.
    if (!atOnce)
        m_isUpdating = true;
}

void KRTableViewController::shownRowsAboutToChange()
{
    // The table's selection follows the rows as they go; the list's own
    // selection is pushed to it once they are in place.
    m_pushingSelection = true;
    const std::shared_ptr<KRDataObject> firstVisible =
        m_dataSource && !controllerArrangedObjects().isEmpty() ? firstVisibleDataObject() : nullptr;
    m_firstVisibleRowID = firstVisible ? LiveRowSetBase::cachedRowID(*firstVisible) : std::nullopt;
}

void KRTableViewController::shownRowsFollowed(bool changed)
{
    m_pushingSelection = false;
    if (!changed)
        return;
    emit visibleItemsChanged();
    emit controllerTableViewVisibleItemsDidChange(this);
    // The row that was most visible stays in view.
    if (m_firstVisibleRowID && m_tableView) {
        const KRDataObjectList &shown = visibleItems();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (LiveRowSetBase::cachedRowID(*shown.at(i)) == m_firstVisibleRowID) {
                m_tableView->scrollRowToVisible(int(i), true);
                break;
            }
        }
    }
}

void KRTableViewController::arrangementShown(bool atOnce)
{
    const QList<qint64> before = m_selectedBeforeArranging;
    // Selected rows that are no longer arranged leave the selection.
    setSelectedDataObjects(m_selectedDataObjects);
    updateDataObjectStatus();
    updateHighlightedStatus();
    if (!m_isUpdating)
        selectedRowIDsMayHaveChanged(before);
    if (atOnce)
        return;
    m_isUpdating = false;
    selectItemsWithRowIDs(before, false);
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::updateDataObjectStatus()
{
    const KRDataObjectList &arranged = controllerArrangedObjects();
    if (arranged.isEmpty())
        return;
    const LiveRowSetBase::ChangeBatch batch(*m_rows);
    // The selected rows are marked on the rows: a look-up per row in a set
    // costs more than the rest of the pass.
    const quint64 selectedMark = ++m_selectedMark;
    for (const std::shared_ptr<KRDataObject> &object : std::as_const(m_selectedDataObjects))
        object->m_listSlot.selectedMark = selectedMark;
    const qsizetype count = arranged.size();
    // Only changed flags are set: a list of tens of thousands of rows would
    // otherwise redraw every row on every change.
    for (qsizetype i = 0; i < count; ++i) {
        KRDataObject &object = *arranged.at(i);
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
    const KRDataObjectList &arranged = controllerArrangedObjects();
    if (arranged.isEmpty())
        return;
    const std::shared_ptr<KRDataObject> first = firstVisibleDataObject();
    const LiveRowSetBase::ChangeBatch batch(*m_rows);
    for (const std::shared_ptr<KRDataObject> &object : arranged) {
        const bool highlighted = object == first;
        if (object->isHighlighted() != highlighted)
            object->setIsHighlighted(highlighted);
    }
}

void KRTableViewController::mouseOverRowChanged(int previousRow, int row)
{
    const KRDataObjectList &shown = visibleItems();
    if (previousRow >= 0 && previousRow < shown.size())
        shown.at(previousRow)->setHasMouseOver(false);
    if (row >= 0 && row < shown.size())
        shown.at(row)->setHasMouseOver(true);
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
