/*
 * Runs the list of schedule columns and writes their order. The staff member's row ID selects the
 * query, and m_usesCustomSortOrdering selects both the sort keys and the place a new order is
 * written to. Dragging and grouping by location each work out a full list of rows from
 * itemsInShownOrder() and pass it to saveOrderNumberStateForDataObjects(), which picks the writer
 * and reports a failure. Most members also cope with being called before loadView() has made the
 * widgets. The row class at the top turns a query result into texts, colour and keys.
 */
#include "scheduling/ScheduleColumnTableViewController.h"

#include "scheduling/SchedulingPermissions.h"
#include "scheduling/SchedulingPreferences.h"
#include "ui/Beeper.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorWells.h"
#include "scheduling/ReorderingDataSource.h"
#include "scheduling/ScheduleColumnEditorPopoverController.h"
#include "scheduling/ScheduleColumnInsertPanelController.h"
#include "scheduling/ScheduleSetupOrdering.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using Column = CorvanScheduleColumn;
using ColumnRow = ScheduleColumnTableViewController_DataObject;

namespace {
// The column of the location colour wells.
constexpr int ColumnColorColumn = 2;
} // namespace

// Row.

std::optional<qint64> ColumnRow::rowIDForResult(const CorvanScheduleColumnTableViewDataResult &result)
{
    // The record's 32-bit ID is widened to the 64 bits the row interface uses; a missing ID stays
    // missing instead of becoming 0.
    const std::optional<qint32> &rowID = result.scheduleColumn.rowID;
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

std::optional<Column> ColumnRow::scheduleColumn() const
{
    // Hands out a copy, so a caller may keep or change it without touching the row's result.
    return result() ? std::optional<Column>(result()->scheduleColumn) : std::nullopt;
}

std::optional<CorvanLocation> ColumnRow::location() const
{
    // The location comes through an outer join: without its row every field
    // is empty.
    if (!result() || !result()->location.rowID)
        return std::nullopt;
    return result()->location;
}

QString ColumnRow::labelString() const
{
    const std::optional<Column> column = scheduleColumn();
    if (column && column->label)
        return *column->label;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

std::optional<QString> ColumnRow::unaccentedLabelString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(labelString());
}

QString ColumnRow::locationNameString() const
{
    const std::optional<CorvanLocation> place = location();
    if (!place)
        return ShortcutListSupport::text(*this, "locationUnknown");
    return KRDataToString::companyNameOrFullNameStringForCorvanContact(*place);
}

std::optional<QString> ColumnRow::unaccentedlocationNameString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(locationNameString());
}

std::optional<QColor> ColumnRow::locationColor() const
{
    return ColorWells::colorOf(location());
}

void ColumnRow::setLocationColor(const std::optional<QColor> &color)
{
    ColorWells::storeLocationColor(*this, location(), color);
}

// Only the texts are answered here. The sort keys customOrderNum and scheduleColumn.orderNum go on
// to the base class, and a missing unaccented form becomes an empty string.
QVariant ColumnRow::valueForKey(const QString &key) const
{
    if (key == QLatin1String("labelString"))
        return labelString();
    if (key == QLatin1String("unaccentedLabelString"))
        return unaccentedLabelString().value_or(QString());
    if (key == QLatin1String("locationNameString"))
        return locationNameString();
    if (key == QLatin1String("unaccentedlocationNameString"))
        return unaccentedlocationNameString().value_or(QString());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ColumnRow::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), labelString(), locationNameString()};
}

// List.

ScheduleColumnTableViewController::ScheduleColumnTableViewController(QObject *parent)
    : KRTableViewControllerOf<ColumnRow>(parent)
{
    // The flag starts as false, so a new list sorts by the office's order until
    // setUsesCustomSortOrdering() is called.
    updateSortDescriptors();
}

ScheduleColumnTableViewController::~ScheduleColumnTableViewController()
{
    // The popover is created without a parent, so the list has to delete it. The QPointer is null
    // when no popover was made or it is already gone, and deleting null does nothing.
    delete m_editorPopover;
}

KRDataSourceArrayController *ScheduleColumnTableViewController::createDataSource()
{
    // The data source gets the drop handler and the colour reader as functions. The cast in the
    // reader relies on every row of this list being a ColumnRow.
    return new ScheduleSetupOrdering::ReorderingDataSource(
        this, DragType, [this](qint64 rowID, int dropRow) { return acceptDrop(rowID, dropRow); },
        ColumnColorColumn,
        [](const KRDataObject &row) { return static_cast<const ColumnRow &>(row).locationColor(); });
}

void ScheduleColumnTableViewController::loadView()
{
    // The base class goes first, because everything below works on its view, layout and table.
    KRTableViewControllerOf<ColumnRow>::loadView();
    view()->setObjectName(QStringLiteral("ScheduleColumnTableViewController"));
    // Room for a column's label and its location's whole name side by side.
    view()->setMinimumWidth(560);
    m_controls = ShortcutListSupport::addListControls(this);
    m_controls.sortButton->hide();
    // The rows for the extra controls are found by position: the first item of the view's layout
    // is the top row, the last the bottom row. Both must be horizontal layouts, so a change to the
    // order of the layout's items has to be followed here.
    auto *top = qobject_cast<QHBoxLayout *>(view()->layout()->itemAt(0)->layout());
    m_orderChoice = new QComboBox(view());
    m_orderChoice->setObjectName(QStringLiteral("orderChoice"));
    // The two empty entries only create the indexes 0 (office's order) and 1 (user's own);
    // retitle() gives them their texts.
    m_orderChoice->addItems({QString(), QString()});
    top->addWidget(m_orderChoice);
    auto *bottom =
        qobject_cast<QHBoxLayout *>(view()->layout()->itemAt(view()->layout()->count() - 1)->layout());
    m_groupByLocationButton = new QPushButton(view());
    m_groupByLocationButton->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(m_groupByLocationButton);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so putting the
    // index back below doesn't run this handler again.
    connect(m_orderChoice, &QComboBox::activated, this, [this](int index) {
        // With the user's own order in use, choosing index 0 requests false, while choosing index
        // 1 again requests nothing.
        if ((index == 1) != m_usesCustomSortOrdering)
            emit sortOrderingChangeRequested(index == 1);
        // The choice shows the stored order until the window stores the new one.
        m_orderChoice->setCurrentIndex(m_usesCustomSortOrdering ? 1 : 0);
    });
    connect(m_groupByLocationButton, &QPushButton::clicked, this, [this] { setOrderByLocation(); });
    connect(m_controls.addButton, &QPushButton::clicked, this,
            &ScheduleColumnTableViewController::showScheduleColumnInsertPanel);
    connect(m_controls.deleteButton, &QPushButton::clicked, this,
            &ScheduleColumnTableViewController::deleteSelectedScheduleColumn);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &ScheduleColumnTableViewController::deleteSelectedScheduleColumn);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ScheduleColumnTableViewController::selectedScheduleColumnChanged);
    // The selected row is edited, with the table's viewport as the anchor; without a selection
    // showEditorForRow() returns at once.
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { showEditorForRow(selectedDataObject(), tableView()->viewport()); });
    KRTableView *table = tableView();
    // Deleting and editing work on one row, so no more than one can be selected.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cast holds because createDataSource() makes exactly this type; a change there must be
    // matched here.
    static_cast<ScheduleSetupOrdering::ReorderingDataSource *>(dataSource())->enableOnTable();
    ColorWells::chooseOnClick(
        this, ColumnColorColumn,
        [](const KRDataObject &row) { return static_cast<const ColumnRow &>(row).locationColor(); },
        [](KRDataObject &row, const std::optional<QColor> &color) {
            static_cast<ColumnRow &>(row).setLocationColor(color);
        });
    // Comes last because it fills in the texts of the order choice and the button created above.
    retitle();
}

void ScheduleColumnTableViewController::retitle()
{
    // The position of the colour entry must agree with ColumnColorColumn, counted from 0. It has
    // no value key, since the cell shows a well and not a text.
    setColumns({{QStringLiteral("label"), ShortcutListSupport::text(this, "labelLabel"),
                 QStringLiteral("labelString")},
                {QStringLiteral("location"), ShortcutListSupport::text(this, "locationLabel"),
                 QStringLiteral("locationNameString")},
                {QStringLiteral("color"), ShortcutListSupport::text(this, "colorLabel"), QString()}});
    if (KRTableView *table = tableView()) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        // Must follow the call above, which sets the resize mode of all sections and would undo a
        // special fit of the well column.
        ColorWells::fitWellColumn(table->horizontalHeader(), ColumnColorColumn);
    }
    // One test serves both widgets: loadView() creates the choice and the button together before
    // it calls retitle().
    if (m_orderChoice) {
        m_orderChoice->setItemText(0, ShortcutListSupport::text(this, "useDefaultOrderingTitle"));
        m_orderChoice->setItemText(1, ShortcutListSupport::text(this, "useCustomOrderingTitle"));
        m_orderChoice->setCurrentIndex(m_usesCustomSortOrdering ? 1 : 0);
        m_groupByLocationButton->setText(ShortcutListSupport::text(this, "groupByLocationLabel"));
    }
}

void ScheduleColumnTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<ColumnRow>::setCurrentLanguageCode(languageCode);
    // Before the table exists there is nothing to retitle; loadView() calls retitle() itself
    // later.
    if (tableView())
        retitle();
}

void ScheduleColumnTableViewController::refreshInterface()
{
    KRTableViewControllerOf<ColumnRow>::refreshInterface();
    updateQuery();
}

void ScheduleColumnTableViewController::resetPanel()
{
    KRTableViewControllerOf<ColumnRow>::resetPanel();
    // The staff member must be cleared before updateQuery(), which then sets a null query. The
    // list stays without one until setCurrentStaff() brings a staff member with a row ID.
    m_currentStaff.reset();
    updateQuery();
}

void ScheduleColumnTableViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    // Row ID 7 followed by 7 with other details stores the new record but keeps the query; 7
    // followed by 8, or by none, sets the query anew.
    const bool sameRow = staff && m_currentStaff && staff->rowID == m_currentStaff->rowID;
    m_currentStaff = staff;
    if (!sameRow)
        updateQuery();
}

void ScheduleColumnTableViewController::updateQuery()
{
    // A query needs both a connection and a staff row ID. If either is missing, a null query
    // replaces the previous one, so the former user's query does not stay in place.
    CorvanQueries *queries = queriesInstance();
    if (queries && m_currentStaff && m_currentStaff->rowID)
        setViewQuery(queries->typedScheduleColumnTableViewDataWithStaffID(*m_currentStaff->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void ScheduleColumnTableViewController::setUsesCustomSortOrdering(bool uses)
{
    // This is the way the stored choice comes back from the window. Setting the index emits no
    // request, so the two cannot call each other in a loop, and the choice box is null before
    // loadView().
    m_usesCustomSortOrdering = uses;
    if (m_orderChoice)
        m_orderChoice->setCurrentIndex(uses ? 1 : 0);
    updateSortDescriptors();
}

void ScheduleColumnTableViewController::updateSortDescriptors()
{
    // Columns level in the user's own order (never ordered by the user) keep
    // the office's order among themselves.
    const KRSortDescriptor office {QStringLiteral("scheduleColumn.orderNum")};
    if (m_usesCustomSortOrdering)
        setSortDescriptors({KRSortDescriptor {QStringLiteral("customOrderNum")}, office});
    else
        setSortDescriptors({office});
}

QList<Predicate> ScheduleColumnTableViewController::predicateTemplates() const
{
    // The list is built on the first call and then shared by all instances, so it must hold
    // nothing that belongs to a single list. Both templates ignore case.
    static const QList<Predicate> templates = [] {
        QList<Predicate> made;
        for (const char *key : {"self.labelString", "self.locationNameString"})
            made.append(Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive));
        return made;
    }();
    return templates;
}

std::optional<Column> ScheduleColumnTableViewController::selectedScheduleColumn() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    // The cast to the row type is made only when a row is selected; a selected row without a
    // result also gives none.
    return row ? cast(row)->scheduleColumn() : std::nullopt;
}

void ScheduleColumnTableViewController::showScheduleColumnInsertPanel()
{
    auto *sheet = KRWindowController::sharedInstance<ScheduleColumnInsertPanelController>();
    // The sheet is a shared instance, so it is reset before it is shown and does not open with the
    // state of its last use.
    sheet->resetPanel();
    sheet->runSheetForWindow(view()->window(), [](int) {});
}

void ScheduleColumnTableViewController::showScheduleColumnEditorPopoverForMyRow(QWidget *sender)
{
    // The row is looked up from the widget, which may be the row's view or something inside it;
    // the same widget then anchors the popover.
    if (sender)
        showEditorForRow(dataObjectRepresentingTableRowViewOrSubview(sender), sender);
}

void ScheduleColumnTableViewController::showEditorForRow(const std::shared_ptr<KRDataObject> &row,
                                                         QWidget *anchor)
{
    const std::optional<Column> column = row ? cast(row)->scheduleColumn() : std::nullopt;
    if (!column || !anchor)
        return;
    // Created on first use and reused afterwards. Should it have been destroyed meanwhile, the
    // QPointer is null and a new one is made.
    if (!m_editorPopover)
        m_editorPopover = new ScheduleColumnEditorPopoverController;
    // The column is set before the popover opens, since the same popover may still hold the column
    // edited last.
    m_editorPopover->setCurrentScheduleColumn(column);
    m_editorPopover->popInAttachedRelativeToRect(ScheduleSetupOrdering::rowRect(this, row, anchor), anchor,
                                                 [](int) {});
}

// The steps run from cheap to final: selection, right, confirmation, connection, count of
// appointments, deletion. Each can end the method with false before anything is deleted.
bool ScheduleColumnTableViewController::deleteSelectedScheduleColumn()
{
    const std::optional<Column> column = selectedScheduleColumn();
    if (!column || !column->rowID) {
        Beeper::shared().beep();
        return false;
    }
    AlertPresenter &alerts = AlertPresenter::shared();
    if (!SchedulingPermissions::shared().canAccessOfficeCalendarView()) {
        alerts.runModal({ShortcutListSupport::text(this, "invalidPermissionsTitle"),
                         ShortcutListSupport::text(this, "invalidPermissionsToModifySchedulerSettings"),
                         {}});
        Beeper::shared().beep();
        return false;
    }
    if (!ShortcutListSupport::confirmDeleteSelection(this))
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        CorvanQueryAdditions::runNoConnectionError(alerts);
        return false;
    }
    QDError error;
    const std::optional<qint64> count =
        CorvanQueryAdditions(*queries).appointmentCountWithScheduleColumnID(*column->rowID, &error);
    // No count means the query failed, which is not the same as 0. None stops with an error, 0
    // goes straight to the deletion, and 3 asks a second time.
    if (!count) {
        CorvanQueryAdditions::runNoConnectionError(alerts);
        return false;
    }
    if (*count > 0) {
        AlertPresenter::Alert alert;
        alert.messageText = ShortcutListSupport::text(this, "columnHasAssociatedAppointmentsTitle");
        alert.informativeText =
            ShortcutListSupport::text(this, "deleteColumnWithAssociatedAppointmentsConfirmation");
        alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"),
                              ShortcutListSupport::text(this, "deleteString")};
        // The first button is Cancel, so this return value means no deletion; the order of
        // buttonTitles and this test belong together.
        if (alerts.runModal(alert) == AlertPresenter::FirstButtonReturn)
            return false;
    }
    // One statement: the database orphans the appointments and removes the
    // column's weekday, date and per-staff rows with the column, or nothing.
    if (!queries->deleteRowForScheduleColumn(*column)) {
        ShortcutListSupport::showExecutionError(this);
        return false;
    }
    return true;
}

KRDataObjectList ScheduleColumnTableViewController::itemsInShownOrder() const
{
    // Sorts a copy of all items by the table's own descriptors, so rows hidden by the search are
    // included. Equal rows keep their order because the sort is stable.
    KRDataObjectList rows = items();
    const QList<KRSortDescriptor> &order = sortDescriptors();
    std::stable_sort(rows.begin(), rows.end(), [&order](const auto &a, const auto &b) {
        for (const KRSortDescriptor &descriptor : order) {
            const QVariant first = a->valueForKeyPath(descriptor.keyPath);
            const QVariant second = b->valueForKeyPath(descriptor.keyPath);
            // Numbers, none first.
            if (first.isValid() != second.isValid())
                return !first.isValid();
            if (first.isValid() && first.toLongLong() != second.toLongLong())
                return first.toLongLong() < second.toLongLong();
        }
        return false;
    });
    return rows;
}

bool ScheduleColumnTableViewController::setOrderByLocation()
{
    AlertPresenter::Alert alert;
    alert.messageText = ShortcutListSupport::text(this, "groupByLocationLabel");
    alert.informativeText = ShortcutListSupport::text(this, "groupByLocationConfirmation");
    alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"), ShortcutListSupport::text(this, "ok")};
    // Cancel is the first button here too, so this leaves before any order is worked out.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    // Starting from the shown order matters with the stable sort: columns alike in location and
    // label keep the sequence the user saw.
    KRDataObjectList rows = itemsInShownOrder();
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        // Each row must hold a result here, for the optional is dereferenced at once.
        const Column first = *cast(a)->scheduleColumn();
        const Column second = *cast(b)->scheduleColumn();
        // Location 5 "B", 2 "C", 5 "A" becomes 2 "C", 5 "A", 5 "B". The groups follow the
        // location's ID, not its name; a column without a location or label sorts before those
        // with one.
        if (first.locationID != second.locationID)
            return first.locationID < second.locationID;
        return first.label < second.label;
    });
    return saveOrderNumberStateForDataObjects(rows);
}

bool ScheduleColumnTableViewController::saveOrderNumberStateForDataObjects(const KRDataObjectList &rows)
{
    // The two writers return only success or failure, and the message is shown here, once. Calling
    // one of them directly therefore reports nothing.
    const bool saved = m_usesCustomSortOrdering ? saveCustomOrderNumberStateForDataObjects(rows)
                                                : saveDefaultOrderNumberStateForDataObjects(rows);
    if (!saved)
        ShortcutListSupport::showExecutionError(this);
    return saved;
}

namespace {

// Keeps the order of the rows, which is what gets written, and skips a row of another type or
// without a result.
QList<Column> columnsOfRows(const KRDataObjectList &rows)
{
    QList<Column> columns;
    for (const std::shared_ptr<KRDataObject> &row : rows) {
        const auto *typed = dynamic_cast<const ColumnRow *>(row.get());
        if (const std::optional<Column> column = typed ? typed->scheduleColumn() : std::nullopt)
            columns.append(*column);
    }
    return columns;
}

} // namespace

bool ScheduleColumnTableViewController::saveDefaultOrderNumberStateForDataObjects(
    const KRDataObjectList &rows)
{
    // An empty list is a success with nothing to write, even without a connection. Rows that yield
    // no column at all are a failure instead.
    if (rows.isEmpty())
        return true;
    const QList<Column> columns = columnsOfRows(rows);
    CorvanQueries *queries = queriesInstance();
    if (columns.isEmpty() || !queries)
        return false;
    // The function passed in writes one column, from its old record to the renumbered one, and
    // counts as failed when the update returns no value.
    return ScheduleSetupOrdering::renumber(
        *queries, columns, [queries](const Column &old, const Column &now) {
            return queries->updateExistingScheduleColumn(old, now).has_value();
        });
}

bool ScheduleColumnTableViewController::saveCustomOrderNumberStateForDataObjects(const KRDataObjectList &rows)
{
    if (rows.isEmpty())
        return true;
    const QList<Column> columns = columnsOfRows(rows);
    CorvanQueries *queries = queriesInstance();
    // The user's own order is stored per staff member, so besides the connection a staff row ID is
    // needed; the office's order does without it.
    if (columns.isEmpty() || !queries || !m_currentStaff || !m_currentStaff->rowID)
        return false;
    // Only IDs are passed on, in list order; a column without a row ID is left out.
    QList<qint32> columnIDs;
    for (const Column &column : columns)
        if (column.rowID)
            columnIDs.append(*column.rowID);
    return ScheduleSetupOrdering::writeCustomColumnOrder(*queries, *m_currentStaff->rowID, columnIDs);
}

bool ScheduleColumnTableViewController::acceptDrop(qint64 draggedRowID, int dropRow)
{
    // dropRow counts the rows shown, while the order written covers all of them, so both lists are
    // needed to place the dragged column.
    const KRDataObjectList order =
        ScheduleSetupOrdering::reordered(itemsInShownOrder(), visibleItems(), draggedRowID, dropRow);
    // The empty order has to be tested first, since saving an empty list returns true and the drop
    // would count as accepted.
    return !order.isEmpty() && saveOrderNumberStateForDataObjects(order);
}

ScheduleColumnEditorPopoverController *ScheduleColumnTableViewController::editorPopover() const
{
    // Null until an editor has been opened for the first time, and again if the popover has been
    // destroyed.
    return m_editorPopover;
}
