#pragma once

#include "ui/MobileTableViewController.h"
#include "ui/SharedInstanceRegistry.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/KRTableCSVExport.h"
#include "uilists/KRTableColumn.h"
#include "uilists/KRTableFilter.h"
#include "uilists/KRTablePreview.h"
#include "uilists/KRTableQueryFeed.h"
#include "uilists/KRTableSelection.h"
#include "uilists/KRTableSettings.h"
#include "uilists/LiveRowSet.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class KRTableView;
class QDQuery;
class QLineEdit;

// The base of every list screen: a table that shows the rows of one live
// query and follows it row by row.
//
// The rows are a LiveRowSet (rowSet): each delivery of the query is merged
// into the row objects by row ID, filtered and sorted in memory
// (controllerArrangedObjects), and the table's model follows by insertions,
// removals and moves, never a reset (see LiveRowSet.h). The list adds the
// rest: the selection stays on its row IDs and the row that was most
// visible stays in view; the filter is made of the search text and the list
// screen's own (KRTableFilter); the shown rows export as CSV
// (KRTableCSVExport) and the selected ones preview (KRTablePreview). A run that fails
// keeps the rows shown and marks the list as not current (isCurrent) until
// the next good run.
//
// A list screen derives from KRTableViewControllerOf<RowClass> (its own header), sets
// its query in refreshInterface, names its columns and sort order, and
// listens to the signals it needs (the messages of the list's delegate). Its
// settings (buttons, printing, popover) are KRTableSettings.
class KRTableViewController : public MobileTableViewController, public KRTableSettings
{
    Q_OBJECT
    Q_PROPERTY(bool isCurrent READ isCurrent NOTIFY isCurrentChanged)
    Q_PROPERTY(bool hasVisibleRows READ hasVisibleRows NOTIFY controllerArrangedObjectsChanged)
    Q_PROPERTY(bool hasSelectedRows READ hasSelectedRows NOTIFY selectedDataObjectsChanged)
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY visibleItemsChanged)

public:
    explicit KRTableViewController(QObject *parent = nullptr);
    ~KRTableViewController() override;

    // The class's one instance, kept for the life of the process.
    template<class T> static T *sharedInstance()
    {
        return static_cast<T *>(
            sharedInstanceForClassName<KRTableViewController>(T::staticMetaObject.className(), [] {
                return static_cast<KRTableViewController *>(create<T>());
            }));
    }

    void setUp() override;

    // Hooks of the list screens: rebuild from the data layer (set the query
    // here), clear for a new start, fill the sort button.
    virtual void refreshInterface() { }
    virtual void resetPanel() { }
    virtual void loadSortButton() { }
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The query.
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_feed->query(); }
    // Installs the query, listens to it and starts it; the previous query's
    // later deliveries are ignored. Null empties the list.
    void setViewQuery(const std::shared_ptr<QDQuery> &query);
    // Receives the deliveries (resultsChanged) of the view query and of any
    // query a subclass hands to addListener with it; overrides pick theirs
    // by the query and pass the rest on.
    virtual void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    // Merges a list of results into the rows.
    void queryDidUpdateWithResults(const QDResultList &results);
    // Runs the query at once and merges its rows, arranged: a long list's
    // arrangement, which otherwise goes on in slices, is finished before it
    // returns, so that a caller reading or selecting rows sees this run's. A
    // failed run keeps the rows and marks the list as not current.
    void synchronouslyUpdateQueryResults();
    // False after a run of the query failed, until the next good one.
    bool isCurrent() const { return m_feed->isCurrent(); }

    // The rows.
    LiveRowSetBase *rowSet() const { return m_rows; }
    const KRDataObjectList &items() const { return m_rows->rows(); }
    const KRDataObjectList &visibleItems() const { return m_rows->shown(); }
    const KRDataObjectList &controllerArrangedObjects() const { return m_rows->arranged(); }
    const KRDataObjectList &selectedDataObjects() const { return m_selection.objects(); }
    // Indexes into controllerArrangedObjects, ascending.
    const QList<int> &selectionIndexes() const { return m_selection.indexes(); }
    QList<qint64> selectedRowIDs() const { return m_selection.rowIDs(); }
    bool hasVisibleRows() const { return !controllerArrangedObjects().isEmpty(); }
    bool hasSelectedRows() const { return !m_selection.objects().isEmpty(); }
    std::shared_ptr<KRDataObject> selectedDataObject() const { return m_selection.first(); }
    std::shared_ptr<KRDataObject> onlySelectedDataObject() const { return m_selection.only(); }
    bool isUpdating() const { return m_isUpdating; }
    // Whether new rows, order or filter are still being arranged, a slice at
    // a time with the event loop running between slices; meanwhile the table
    // shows the rows as they were (controllerArrangedObjects, visibleItems).
    bool isArranging() const { return m_rows->isArranging(); }

    // A new row object of the list's row class.
    virtual std::shared_ptr<KRDataObject> dataObjectInstance() const;
    // Direct edits of items, for lists whose rows the screen builds itself;
    // refused edits are logged and change nothing.
    bool insertDataObject(const std::shared_ptr<KRDataObject> &object, qsizetype index);
    bool addDataObject(const std::shared_ptr<KRDataObject> &object);
    void removeDataObject(const std::shared_ptr<KRDataObject> &object);
    void removeDataObjectFromItemsAtIndex(qsizetype index);
    // Replaces items (the array controller's content) and arranges them.
    void setItems(const KRDataObjectList &items);

    std::shared_ptr<KRDataObject> dataObjectRepresentingTableRowAtIndex(int row) const;
    std::shared_ptr<KRDataObject> dataObjectRepresentingTableRowViewOrSubview(const QWidget *view) const;
    std::shared_ptr<KRDataObject> firstVisibleDataObject() const;
    bool rowForDataObjectIsVisible(const std::shared_ptr<KRDataObject> &object,
                                   bool acceptPartialVisibility) const;
    double bestHeightForNumberOfRows(qsizetype count) const;
    double bestHeight() const { return bestHeightForNumberOfRows(visibleItems().size()); }

    // Selection and scrolling.
    void selectItemsWithRowIDs(const QList<qint64> &rowIDs, bool includeCurrentSelection);
    void selectFirstRow();
    void selectLastRow();
    void scrollToDataObject(const std::shared_ptr<KRDataObject> &object, bool animate = true);
    // Sorts and filters the rows again, keeping the selection.
    void rearrangeObjectsSafely();

    // Order and columns.
    const QList<KRSortDescriptor> &sortDescriptors() const { return m_rows->sortDescriptors(); }
    void setSortDescriptors(const QList<KRSortDescriptor> &sortDescriptors);
    const QList<KRTableColumn> &columns() const { return m_columns; }
    void setColumns(const QList<KRTableColumn> &columns);

    // The interface objects.
    KRTableView *tableView() const;
    KRDataSourceArrayController *dataSource() const;
    QWidget *detachedWindow() const { return m_detachedWindow.data(); }
    void setDetachedWindow(QWidget *window) { m_detachedWindow = window; }
    // The list's search field, when it has one: its text is the search text.
    QLineEdit *searchField() const { return m_filter->searchField(); }
    void setSearchField(QLineEdit *field) { m_filter->setSearchField(field); }

    // Actions.
    void close();

    // Filter (KRTableFilter): the search text (the search field's), the
    // extra filter of the list screen, and the filter they make.
    const QString &predicateSearchString() const { return m_filter->searchString(); }
    void setPredicateSearchString(const QString &text) { m_filter->setSearchString(text); }
    const Predicate &auxiliaryPredicate() const { return m_filter->auxiliaryPredicate(); }
    void setAuxiliaryPredicate(const Predicate &predicate) { m_filter->setAuxiliaryPredicate(predicate); }
    const Predicate &viewPredicate() const { return m_filter->viewPredicate(); }
    Predicate compoundPredicate() const { return m_filter->searchPredicate(); }
    // The search templates of the list ("self.bigNameString like[c] $VALUE"),
    // built once by the list screen; none here: the list is not searched.
    virtual QList<Predicate> predicateTemplates() const { return {}; }
    void updateViewPredicate() { m_filter->update(); }

    // CSV export of the shown rows (KRTableCSVExport).
    static bool canAccessPatientCharts() { return KRTableCSVExport::canAccessPatientCharts(); }
    bool canExportCSVFile() const { return KRTableCSVExport::canExport(visibleItems()); }
    // Asks for a file (SavePanelPresenter) and exports visibleItems to it.
    void exportCSVFile();

    // Previews of the selected rows in the list's shared preview panel.
    virtual QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const { return {}; }
    virtual QWidget *bestQLStartingViewForCell(QWidget *cell) const { return cell; }
    void togglePreviewPanel() { m_preview->toggle(); }
    void quicklookMyRow(QWidget *sender);
    PreviewPanel *previewPanel() const { return m_preview->panel(); }
    KRTablePreview *preview() const { return m_preview; }

signals:
    // The messages of the list's delegate.
    void controllerTableViewDeleteKeyPressed(KRTableViewController *controller);
    void controllerTableViewSpacebarPressed(KRTableViewController *controller);
    void controllerTableViewLeftArrowKeyPressed(KRTableViewController *controller);
    void controllerTableViewRightArrowKeyPressed(KRTableViewController *controller);
    void controllerTableViewSingleClicked(KRTableViewController *controller);
    void controllerTableViewDoubleClicked(KRTableViewController *controller);
    void controllerCloseButtonPressed(KRTableViewController *controller);
    void controllerTableViewDidScroll(KRTableViewController *controller);
    void controllerTableViewScrollingDidBegin(KRTableViewController *controller);
    void controllerTableViewScrollingDidEnd(KRTableViewController *controller);
    void controllerTableViewVisibleItemsDidChange(KRTableViewController *controller);
    void controllerTableViewSelectionDidChange(KRTableViewController *controller);

    // Observable values.
    void isCurrentChanged(bool isCurrent);
    void itemsChanged();
    void visibleItemsChanged();
    void controllerArrangedObjectsChanged();
    void selectedDataObjectsChanged();
    // Every change of selectedRowIDs, whatever its cause (the user, a merge,
    // a selected row that vanished).
    void selectedRowIDsChanged();
    void selectionIndexesChanged();
    void sortDescriptorsChanged();
    void predicateSearchStringChanged();
    void viewPredicateChanged();

protected:
    // Builds the table inside the view.
    void loadView() override;
    // The model of the table; list screens that drag or drop give their own.
    virtual KRDataSourceArrayController *createDataSource();
    // The row ID of a result without a row object, when the row class can
    // tell it (KRTableViewControllerOf); none: ask a row object.
    virtual std::optional<std::optional<qint64>> rowIDForResult(const QDResult &result) const;
    // Whether a row passes the list's filter (viewPredicate).
    virtual bool rowPassesFilter(const KRDataObject &row) const { return m_filter->passes(row); }
    // Before each slice of rows is filtered: a filter that depends on more
    // than the row (the moment, the language) reads it here once a slice.
    virtual void filterPassBegins() { }
    qsizetype indexOfArranged(const KRDataObject *row) const;
    // Selects that row alone: for lists whose rows of different kinds may
    // share a row ID, which selectItemsWithRowIDs cannot tell apart.
    void selectOnly(const std::shared_ptr<KRDataObject> &row);

private:
    friend class KRDataSourceArrayController;

    void connectTableView();
    void connectRowSet();
    // Edits of items with the selection kept; false: the edit was refused.
    bool changeItems(const std::function<bool()> &change);
    // The steps of a new arrangement: the selection follows the rows that
    // stay arranged, the table keeps its most visible row in view.
    void arrangementAboutToBeShown(bool atOnce);
    void arrangementShown(bool atOnce);
    void shownRowsAboutToChange();
    void shownRowsFollowed(bool changed);
    void updateDataObjectStatus();
    void updateHighlightedStatus();
    // The table's selection from selectedDataObjects, and back.
    void pushSelectionToTable();
    void tableSelectionDidChange();
    void setSelectedDataObjects(const KRDataObjectList &objects);
    void selectedRowIDsMayHaveChanged(const QList<qint64> &before, bool inMerge = false);

    // The rows; a child of the list.
    LiveRowSetBase *m_rows = nullptr;
    KRTableSelection m_selection;
    QList<KRTableColumn> m_columns;
    // Both go with the view, which a window may delete before the list.
    QPointer<KRTableView> m_tableView;
    QPointer<KRDataSourceArrayController> m_dataSource;
    QPointer<QWidget> m_detachedWindow;
    KRTableFilter *m_filter = nullptr;
    KRTablePreview *m_preview = nullptr;
    KRTableQueryFeed *m_feed = nullptr;
    bool m_isUpdating = false;
    // The selection when an arrangement began to be shown, and the row most
    // visible before the shown rows followed it.
    QList<qint64> m_selectedBeforeArranging;
    std::optional<qint64> m_firstVisibleRowID;
    bool m_pushingSelection = false;
};
