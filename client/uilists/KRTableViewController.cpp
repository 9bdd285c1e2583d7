/*
 * Joins a live set of row objects to the table that shows them, and keeps one selection in step
 * between the two. Query results arrive from the feed and are merged into the row set, which
 * filters and sorts them and reports each stage of a new arrangement through signals handled here.
 * The selection is kept as objects in m_selection and pushed to the table; a click comes back the
 * other way through tableSelectionDidChange. Two flags, m_isUpdating and m_pushingSelection, keep
 * the program's own changes from being taken for the user's. Code that changes rows notes the
 * selected row IDs first and compares them afterwards, so that listeners hear of real changes
 * only.
 */
#include "uilists/KRTableViewController.h"

#include "database/QDQuery.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QVBoxLayout>

KRTableViewController::KRTableViewController(QObject *parent)
    : MobileTableViewController(parent)
    , m_rows(new LiveRowSetBase([this] { return dataObjectInstance(); }, this))
    , m_filter(new KRTableFilter([this] { return predicateTemplates(); }, this))
    , m_preview(new KRTablePreview(this))
    , m_feed(new KRTableQueryFeed([this](const QDResultList &results) { queryDidUpdateWithResults(results); },
                                  this))
{
    connectRowSet();
    connect(m_feed, &KRTableQueryFeed::isCurrentChanged, this, [this](bool isCurrent) {
        // The rows are drawn dimmed while they are not current.
        if (m_dataSource)
            m_dataSource->allRowsChanged({Qt::ForegroundRole});
        emit isCurrentChanged(isCurrent);
    });
    connect(m_filter, &KRTableFilter::searchStringChanged, this,
            &KRTableViewController::predicateSearchStringChanged);
    connect(m_filter, &KRTableFilter::viewPredicateChanged, this, [this] {
        // The row set hears of the new filter even while the list is empty; only the rearrangement
        // is skipped without items.
        m_rows->filterDidChange();
        emit viewPredicateChanged();
        if (!items().isEmpty())
            rearrangeObjectsSafely();
    });
    // Comes after the connections above, so that a predicate change made here already reaches
    // their handlers.
    updateViewPredicate();
}

KRTableViewController::~KRTableViewController()
{
    // The table and its model go with the view; they must not call back.
    if (m_tableView)
        m_tableView->disconnect(this);
    // The data source is a child of the table and may outlive this destructor, so its pointers
    // back are cleared by hand.
    if (m_dataSource) {
        m_dataSource->m_controller = nullptr;
        m_dataSource->m_rows = nullptr;
    }
    // A step or signal of the row set that ran after this point would use members that are already
    // destroyed.
    m_rows->setSteps(nullptr);
    m_rows->disconnect(this);
}

// Four of these handlers work as two pairs that share state. arrangementAboutToBeShown stores the
// selected row IDs that arrangementShown compares with, and shownRowsAboutToChange raises the flag
// and notes the row in view that shownRowsFollowed lowers and scrolls back to.
void KRTableViewController::connectRowSet()
{
    m_rows->setResultRowID([this](const QDResult &result) { return rowIDForResult(result); });
    m_rows->setFilter([this](const KRDataObject &row) { return rowPassesFilter(row); },
                      [this] { filterPassBegins(); });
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
    // Parented to the table, the data source is deleted with it.
    m_dataSource->setParent(m_tableView);
    m_tableView->setModel(m_dataSource);
    // The preview panel finds the list's preview from its table.
    PreviewPanel::setNextResponder(view(), m_preview);
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tableView);
    // Must follow setModel: the view gets its selection model there, and connectTableView listens
    // to that very object.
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
    // Passes a table signal on with this controller as the sender argument. KRTableView consumes a
    // key as soon as its signal has a listener, so these connections alone keep Delete, Space,
    // Left and Right from the table's standard handling, whether or not anyone listens to the
    // controller.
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
    connect(table, &KRTableView::mouseOverRowChanged, m_rows, &LiveRowSetBase::updateMouseOverRow);
    connect(table, &KRTableView::dragDidEnd, this, [] { KRDragFiles::shared().removeAll(); });

    QScrollBar *bar = table->verticalScrollBar();
    // The highlighted row is brought up to date before the signal goes out, so listeners already
    // find the new one. The inner lambda takes no arguments and so fits valueChanged, which
    // carries an int, as well as the slider signals, which carry none.
    const auto scrolled = [this, bar](auto from, void (KRTableViewController::*to)(KRTableViewController *)) {
        connect(bar, from, this, [this, to] {
            updateHighlightedStatus();
            (this->*to)(this);
        });
    };
    // The wheel and animated scrolling change the value without pressing the slider, so they
    // report here but not as a scroll that begins or ends.
    scrolled(&QScrollBar::valueChanged, &KRTableViewController::controllerTableViewDidScroll);
    scrolled(&QScrollBar::sliderPressed, &KRTableViewController::controllerTableViewScrollingDidBegin);
    scrolled(&QScrollBar::sliderReleased, &KRTableViewController::controllerTableViewScrollingDidEnd);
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

void KRTableViewController::synchronouslyUpdateQueryResults()
{
    // Arranging can be spread over slices, so the second call is needed for the rows to be in
    // place when this returns.
    m_feed->runNow();
    m_rows->finishArranging();
}

void KRTableViewController::setViewQuery(const std::shared_ptr<QDQuery> &query)
{
    // A false answer ends the call before a listener is added or the feed restarted. Past this
    // line the query must not be null.
    if (!m_feed->setQuery(query))
        return;
    // The listener is added before the restart, so that no result of the new run can come before
    // it.
    query->addListener(this, &KRTableViewController::queryDidUpdate);
    m_feed->restart();
}

void KRTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    m_feed->deliver(query);
}

std::optional<std::optional<qint64>> KRTableViewController::rowIDForResult(const QDResult &) const
{
    // This leaves the outer optional empty, which says that no answer is given. An answer of "no
    // row ID" would be a filled outer optional holding an empty inner one.
    return std::nullopt;
}

void KRTableViewController::queryDidUpdateWithResults(const QDResultList &results)
{
    // Taken before the merge, which may drop selected rows; afterwards their IDs could no longer
    // be read from the selection.
    const QList<qint64> selectedBefore = selectedRowIDs();
    m_isUpdating = true;
    m_rows->mergeResults(results);
    m_isUpdating = false;
    // The arrangement has set the row flags; putting the selection back sets
    // them again only when it changes what is selected.
    selectItemsWithRowIDs(selectedBefore, false);
    // The only place that tells of the merge's effect when the rows are arranged at once:
    // arrangementShown stays quiet while m_isUpdating is set.
    selectedRowIDsMayHaveChanged(selectedBefore, true);
}

// Rows.

std::shared_ptr<KRDataObject> KRTableViewController::dataObjectInstance() const
{
    return std::make_shared<KRDataObject>();
}

bool KRTableViewController::insertDataObject(const std::shared_ptr<KRDataObject> &object, qsizetype index)
{
    // metaObject() gives the name of the object's actual class, so a subclass with its own
    // Q_OBJECT passes its own name.
    return changeItems([&] { return m_rows->insertRow(object, index, metaObject()->className()); });
}

bool KRTableViewController::addDataObject(const std::shared_ptr<KRDataObject> &object)
{
    return insertDataObject(object, items().size());
}

void KRTableViewController::removeDataObject(const std::shared_ptr<KRDataObject> &object)
{
    removeDataObjectFromItemsAtIndex(m_rows->indexOfRow(object.get()));
}

void KRTableViewController::removeDataObjectFromItemsAtIndex(qsizetype index)
{
    // The index is passed on unchecked; when removeRowAt answers false, changeItems ends without
    // updating flags or telling anyone.
    changeItems([&] { return m_rows->removeRowAt(index); });
}

void KRTableViewController::setItems(const KRDataObjectList &items)
{
    // Answers true whatever the new list holds, so row flags and selection are brought up to date
    // even when equal items are set.
    changeItems([&] {
        m_rows->setRows(items);
        return true;
    });
}

// The frame for direct changes of the rows. The change runs once, before this returns, so callers'
// lambdas may capture by reference. While it runs, m_isUpdating holds back the selection signals
// that the moving rows would cause; they are told once at the end, by comparing row IDs. A change
// that answers false leaves everything untold.
bool KRTableViewController::changeItems(const std::function<bool()> &change)
{
    const QList<qint64> selectedBefore = selectedRowIDs();
    m_isUpdating = true;
    const bool changed = change();
    m_isUpdating = false;
    if (!changed)
        return false;
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(selectedBefore);
    return true;
}

std::shared_ptr<KRDataObject> KRTableViewController::dataObjectRepresentingTableRowAtIndex(int row) const
{
    // Also takes the -1 that the table answers when no row is meant, and gives null for it.
    if (row < 0 || row >= controllerArrangedObjects().size())
        return nullptr;
    return controllerArrangedObjects().at(row);
}

std::shared_ptr<KRDataObject>
KRTableViewController::dataObjectRepresentingTableRowViewOrSubview(const QWidget *view) const
{
    return m_tableView ? dataObjectRepresentingTableRowAtIndex(m_tableView->rowOfView(view)) : nullptr;
}

std::shared_ptr<KRDataObject> KRTableViewController::firstVisibleDataObject() const
{
    if (!m_tableView || visibleItems().isEmpty())
        return nullptr;
    // Not simply the topmost row but the one showing the largest share of itself: when the top row
    // is half scrolled out and the next is whole, the shares are 0.5 and 1.0 and the next one is
    // returned.
    return dataObjectRepresentingTableRowAtIndex(m_tableView->mostVisibleRow());
}

bool KRTableViewController::rowForDataObjectIsVisible(const std::shared_ptr<KRDataObject> &object,
                                                      bool acceptPartialVisibility) const
{
    if (!object || !m_tableView)
        return false;
    const qsizetype index = m_rows->indexOfArranged(object.get());
    // Takes the shown rows to be the leading part of the arrangement. With 500 rows arranged and
    // 200 shown, an object at index 250 has no table row yet and gives false without asking the
    // table.
    return index >= 0 && index < visibleItems().size()
           && m_tableView->rowIsVisible(int(index), acceptPartialVisibility);
}

double KRTableViewController::bestHeightForNumberOfRows(qsizetype count) const
{
    // Qt's rows have no intercell spacing: the row height holds it.
    const int rowHeight = m_tableView ? m_tableView->verticalHeader()->defaultSectionSize() : 0;
    // Five rows of 24 pixels give 120; before the table exists the result is 0.
    return double(count) * rowHeight;
}

// Selection and scrolling.

void KRTableViewController::selectItemsWithRowIDs(const QList<qint64> &rowIDs, bool includeCurrentSelection)
{
    // Changed row IDs are not told from here: callers compare with the IDs they noted earlier and
    // call selectedRowIDsMayHaveChanged themselves.
    setSelectedDataObjects(m_selection.arrangedWithRowIDs(rowIDs, *m_rows, includeCurrentSelection));
    scrollToDataObject(selectedDataObject(), true);
}

void KRTableViewController::selectFirstRow()
{
    if (!controllerArrangedObjects().isEmpty())
        selectOnly(controllerArrangedObjects().constFirst());
}

void KRTableViewController::selectLastRow()
{
    // Taken from the arrangement, which can reach past the shown rows. Such a row is still
    // selected, but scrollToDataObject finds no place to scroll to.
    if (!controllerArrangedObjects().isEmpty())
        selectOnly(controllerArrangedObjects().constLast());
}

void KRTableViewController::selectOnly(const std::shared_ptr<KRDataObject> &row)
{
    const QList<qint64> before = selectedRowIDs();
    setSelectedDataObjects({row});
    scrollToDataObject(row, true);
    // Choosing the row that is already the only one selected leaves the IDs equal, so nothing is
    // told, though the list still scrolls to it.
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::scrollToDataObject(const std::shared_ptr<KRDataObject> &object, bool animate)
{
    if (!object || !m_tableView)
        return;
    // The index among the shown rows, as these are the rows the table has.
    const qsizetype index = m_rows->indexOfShown(object.get());
    if (index >= 0)
        m_tableView->scrollRowToVisible(int(index), animate);
}

void KRTableViewController::rearrangeObjectsSafely()
{
    const QList<qint64> before = selectedRowIDs();
    // With the flag set, arrangementShown leaves the telling to the end of this method, so a
    // change is reported once.
    m_isUpdating = true;
    const bool shown = m_rows->rearrange();
    m_isUpdating = false;
    // Otherwise the last slice selects again.
    if (!shown)
        return;
    // The arrangement kept the selected rows that stay arranged; rows
    // without a row ID (lists held in memory) stay selected as they are.
    selectItemsWithRowIDs(before, true);
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::setSelectedDataObjects(const KRDataObjectList &objects)
{
    const KRTableSelection::Change change = m_selection.select(objects, *m_rows);
    // Pushed even when nothing changed, because the table can lose or shift its own selection
    // while the list's stays the same.
    pushSelectionToTable();
    if (change.objects) {
        emit selectedDataObjectsChanged();
        updateDataObjectStatus();
        updateHighlightedStatus();
    }
    // Objects and indexes change independently: when sorting moves the one selected row from index
    // 2 to 5, only this signal is sent.
    if (change.indexes)
        emit selectionIndexesChanged();
}

// Call this after the selection has settled, with the IDs noted before the change. If a merge
// takes 7 out of a selection of 4 and 7, selectedRowIDsChanged is sent but the delegate is not
// told, as 4 is still selected; if 4 goes too, both are told. Outside a merge, each difference is
// told to both.
void KRTableViewController::selectedRowIDsMayHaveChanged(const QList<qint64> &before, bool inMerge)
{
    const QList<qint64> after = selectedRowIDs();
    if (after == before)
        return;
    emit selectedRowIDsChanged();
    // Every change that the user did not make is told to the delegate as
    // well, a selected row that vanished included; after a merge only as
    // KRTableSelection::mergeChangeIsTold says.
    if (!inMerge || KRTableSelection::mergeChangeIsTold(before, after))
        emit controllerTableViewSelectionDidChange(this);
}

void KRTableViewController::pushSelectionToTable()
{
    if (!m_tableView || !m_dataSource)
        return;
    const QItemSelection selection = m_selection.itemSelection(*m_dataSource, visibleItems().size());
    const QList<int> &indexes = m_selection.indexes();
    // Keeps tableSelectionDidChange from reading this push as a choice by the user.
    m_pushingSelection = true;
    m_tableView->selectionModel()->select(selection,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QModelIndex current = m_tableView->selectionModel()->currentIndex();
    // Moves the keyboard's current row into the selection, so that arrow keys go on from there.
    // With rows 4 and 6 selected and row 2 current, row 4 becomes current; NoUpdate leaves the
    // selection as it was just set.
    if (!indexes.isEmpty() && (!current.isValid() || !selection.contains(current)))
        m_tableView->selectionModel()->setCurrentIndex(m_dataSource->index(indexes.first(), 0),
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
    // This pushes the selection back to the table as well; the flag raised there stops the call
    // from coming round again.
    setSelectedDataObjects(KRTableSelection::arrangedAt(rows, *m_rows));
    if (selectedRowIDs() != before)
        emit selectedRowIDsChanged();
    // Sent even when the row IDs are equal, since rows without a row ID may be selected or dropped
    // without changing that list.
    emit controllerTableViewSelectionDidChange(this);
}

// Arrangement.

void KRTableViewController::setSortDescriptors(const QList<KRSortDescriptor> &sortDescriptors)
{
    if (sortDescriptors == m_rows->sortDescriptors())
        return;
    m_rows->setSortDescriptors(sortDescriptors);
    // Listeners hear of the new sort order while the rows still stand in the old one.
    emit sortDescriptorsChanged();
    rearrangeObjectsSafely();
}

void KRTableViewController::setColumns(const QList<KRTableColumn> &columns)
{
    // Before loadView there is no model to reset, so the columns are only kept.
    if (!m_dataSource) {
        m_columns = columns;
        return;
    }
    // The column set is the screen's own layout, not a live update.
    m_dataSource->beginResetModel();
    m_columns = columns;
    m_dataSource->endResetModel();
    // A model reset clears the table's selection without a selectionChanged signal, so m_selection
    // is untouched and can be put back from here.
    pushSelectionToTable();
}

qsizetype KRTableViewController::indexOfArranged(const KRDataObject *row) const
{
    return m_rows->indexOfArranged(row);
}

// A new arrangement of the rows.

void KRTableViewController::arrangementAboutToBeShown(bool atOnce)
{
    // Noted while the outgoing rows are still selected; arrangementShown compares with it.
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
    // Remembered by row ID because the row's index may change. A row without an ID gives no
    // anchor, and the scroll position is then left alone. The flag raised above is a plain bool
    // that pushSelectionToTable also clears, so nothing may push the selection before
    // shownRowsFollowed.
    m_firstVisibleRowID = firstVisible ? LiveRowSetBase::cachedRowID(*firstVisible) : std::nullopt;
}

void KRTableViewController::shownRowsFollowed(bool changed)
{
    // Lowered before the early return, or the user's clicks would go unheard after an arrangement
    // that changed nothing.
    m_pushingSelection = false;
    if (!changed)
        return;
    emit visibleItemsChanged();
    emit controllerTableViewVisibleItemsDidChange(this);
    // The row that was most visible stays in view.
    if (m_firstVisibleRowID && m_tableView) {
        const KRDataObjectList &shown = visibleItems();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The anchor is known to hold a value here, so rows without an ID cannot match. If the
            // row has moved from 9 to 12, the table scrolls until row 12 is at the top, as far as
            // its end allows; if it is gone, nothing scrolls.
            if (LiveRowSetBase::cachedRowID(*shown.at(i)) == m_firstVisibleRowID) {
                m_tableView->scrollRowToVisible(int(i), true);
                break;
            }
        }
    }
}

void KRTableViewController::arrangementShown(bool atOnce)
{
    // A copy, as a slot called from the signals below could start another arrangement and
    // overwrite the member.
    const QList<qint64> before = m_selectedBeforeArranging;
    // Selected rows that are no longer arranged leave the selection.
    setSelectedDataObjects(m_selection.objects());
    updateDataObjectStatus();
    updateHighlightedStatus();
    // Within a merge, a rearrangement or the end of a sliced one, the flag is set and the change
    // is told later, once the selection has been put back.
    if (!m_isUpdating)
        selectedRowIDsMayHaveChanged(before);
    if (atOnce)
        return;
    // Ends the update that arrangementAboutToBeShown began for the last slice, then puts the
    // selection back by row ID and tells of it.
    m_isUpdating = false;
    selectItemsWithRowIDs(before, false);
    updateDataObjectStatus();
    selectedRowIDsMayHaveChanged(before);
}

void KRTableViewController::updateDataObjectStatus()
{
    m_rows->updateRowFlags(m_selection.objects());
}

void KRTableViewController::updateHighlightedStatus()
{
    // The highlighted row follows scrolling, not the selection. With rows arranged but none in
    // view, null is passed.
    if (!controllerArrangedObjects().isEmpty())
        m_rows->updateHighlightedRow(firstVisibleDataObject().get());
}

// Actions.

void KRTableViewController::close()
{
    emit controllerCloseButtonPressed(this);
}

// Export and preview.

void KRTableViewController::exportCSVFile()
{
    // Exports the rows the table shows, not just the selected ones; without a view the save panel
    // gets no parent window.
    KRTableCSVExport::exportWithSavePanel(visibleItems(), view() ? view()->window() : nullptr);
}

void KRTableViewController::quicklookMyRow(QWidget *sender)
{
    const std::shared_ptr<KRDataObject> row = dataObjectRepresentingTableRowViewOrSubview(sender);
    if (!row || indexOfArranged(row.get()) < 0)
        return;
    // The preview panel looks for this list's preview starting from the table, so the table takes
    // the focus before the panel is toggled.
    if (m_tableView)
        m_tableView->setFocus(Qt::OtherFocusReason);
    const QList<qint64> before = selectedRowIDs();
    // The row whose widget was used becomes the only selected one before the panel opens or
    // closes, whatever was selected until then.
    setSelectedDataObjects({row});
    selectedRowIDsMayHaveChanged(before);
    togglePreviewPanel();
}
