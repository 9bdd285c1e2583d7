/*
 * Keeps a single-column table of groupings sorted, searched, sized and editable, written once over
 * a kind, a row type and a cell type and instantiated at the end for events and media. Rows come
 * from the kind's summary query; when they arrive, the list copies its two display flags into
 * them, measures each with an off-screen cell, stores the height in the row and then hands the
 * heights to the table. A second hidden cell is reused by the delegate to draw each row and to
 * find its button under the mouse. Inserts, renames and deletions go through CorvanQueries, and a
 * failed one ends in the same alert.
 */
#include "chart/GroupingListOf.h"

#include "chart/EventGroupingKind.h"
#include "chart/EventGroupingTableCellView.h"
#include "chart/EventGroupingTableViewController_DataObject.h"
#include "chart/GroupingTableCellView.h"
#include "chart/GroupingTableViewController_DataObject.h"
#include "media/GroupingLinkDeletion.h"
#include "media/MediaGroupingKind.h"

#include "access/CorvanQueries.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "results/CorvanSummarizedEventGroupingDataResult.h"
#include "results/CorvanSummarizedGroupingDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/RowHeights.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace CorvanStringAdditions;

using namespace CorvanStringAdditions;

namespace {

// Draws a grouping row with a cell of the list: the selection and the
// separator as every list does, the cell's labels on top.
class GroupingRowPainter : public KRTableRowView
{
public:
    // The two functions keep the delegate free of the list's template types: one looks up a row
    // object by index, the other is called when the row's button is clicked. The cell belongs to
    // the table, not to the delegate.
    GroupingRowPainter(QObject *parent, std::function<std::shared_ptr<KRDataObject>(int)> rowAt,
                       std::function<void(const std::shared_ptr<KRDataObject> &, QWidget *)> localize,
                       GroupingCellView *cell)
        : KRTableRowView(parent)
        , m_rowAt(std::move(rowAt))
        , m_localize(std::move(localize))
        , m_cell(cell)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base goes first so that its selection and separator lie beneath the cell's picture.
        // A row that is no GroupingRowDisplay gets only this part.
        KRTableRowView::paint(painter, option, index);
        const std::shared_ptr<KRDataObject> row = m_rowAt(index.row());
        const auto *display = dynamic_cast<const GroupingRowDisplay *>(row.get());
        if (!display || !m_cell)
            return;
        // The palette is rebuilt for each row because one cell draws them all; otherwise the white
        // text of a selected row would carry over to the next row drawn.
        QPalette palette = option.palette;
        if (option.state & QStyle::State_Selected)
            palette.setColor(QPalette::WindowText, Qt::white);
        m_cell->setPalette(palette);
        // The size is set before the row so that the cell lays itself out for this row's rectangle
        // and not for that of the row drawn before it.
        m_cell->resize(option.rect.size());
        m_cell->setObjectValue(display);
        // The per-language names use the row's own text colour at 70 percent opacity, so they look
        // fainter than the name on selected and unselected rows alike.
        QPalette dim = palette;
        QColor textColor = palette.color(QPalette::WindowText);
        textColor.setAlphaF(0.7f);
        dim.setColor(QPalette::WindowText, textColor);
        m_cell->localizedGroupingTextField()->setPalette(dim);
        // Drawn through an image: a widget rendered straight onto the painter of
        // another widget lands in that widget's window coordinates.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The pixmap is sized in device pixels and then told its ratio: a 300 by 40 row at ratio 2
        // gets 600 by 80 pixels but still draws as 300 by 40, which keeps the text sharp.
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        // Only the child widgets are rendered, without the cell's own background. With the
        // transparent fill, this lets the selection painted earlier show through.
        m_cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        painter->drawPixmap(option.rect.topLeft(), picture);
        // The cell holds a bare pointer to the row, while the shared pointer that keeps the row
        // alive ends with this method, so the cell must let go of it here.
        m_cell->setObjectValue(nullptr);
    }

    // The button is only a picture in the table, so it gets no clicks of its own. A mouse release
    // is tested against the place where the button would be drawn, and anything else goes to the
    // base class.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_cell) {
            const std::shared_ptr<KRDataObject> row = m_rowAt(index.row());
            const auto *display = dynamic_cast<const GroupingRowDisplay *>(row.get());
            if (display && display->showLocalizationButton()) {
                // The shared cell may still have the layout of another row, so it is laid out for
                // this one before the button's position is read.
                m_cell->resize(option.rect.size());
                m_cell->setObjectValue(display);
                // Moves the button from cell coordinates to those of the mouse event: a button at
                // (200, 10) in a row whose rectangle starts at (0, 80) is hit from (200, 90) on.
                const QRect button =
                    m_cell->localizationButton()->geometry().translated(option.rect.topLeft());
                m_cell->setObjectValue(nullptr);
                const auto *mouse = static_cast<QMouseEvent *>(event);
                if (button.contains(mouse->position().toPoint())) {
                    m_localize(row, qobject_cast<QWidget *>(parent()));
                    // Returning true marks the release as handled, so the base class doesn't act
                    // on it as well.
                    return true;
                }
            }
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

private:
    std::function<std::shared_ptr<KRDataObject>(int)> m_rowAt;
    std::function<void(const std::shared_ptr<KRDataObject> &, QWidget *)> m_localize;
    // A QPointer because the cell and this delegate are both children of the table and the cell
    // may be destroyed first; paint and editorEvent test it before use.
    QPointer<GroupingCellView> m_cell;
};

} // namespace

// Builds the cells, the delegate, the buttons and the connections. The base runs first because it
// provides the table and the view used from here on.
template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    // This cell has no parent and is owned by the list. It is separate from the drawing cell, so
    // measuring a row never changes the size or row of the cell being painted.
    m_measuringCell = std::make_unique<Cell>();
    m_measuringCell->setAttribute(Qt::WA_DontShowOnScreen);
    KRTableView *table = this->tableView();
    auto *drawingCell = new Cell(table);
    drawingCell->hide();
    // The table doesn't take ownership of a delegate set on it; the delegate lives and dies with
    // the table because the table is passed as its parent. That parent is also the widget handed
    // on as sender when a button is clicked.
    table->setItemDelegate(new GroupingRowPainter(
        table, [this](int row) { return this->dataSource()->dataObjectAtRow(row); },
        [this](const std::shared_ptr<KRDataObject> &row, QWidget *sender) {
            localizationButtonPressed(row, sender);
        },
        drawingCell));
    // Several groupings may be deleted at once; a picker takes the first.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->hide();
    // Fixed sections can't be dragged by the user, so row heights change only through code.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    this->setColumns({{QStringLiteral("grouping"), QString(), QStringLiteral("groupingCell")}});
    m_controls = ShortcutListSupport::addListControls(this);
    m_controls.addButton->setVisible(this->showAddButton());
    QPointer<QPushButton> addButton = m_controls.addButton;
    QObject::connect(addButton, &QPushButton::clicked, this,
                     [this, addButton] { showGroupingInsertPopover(addButton); });
    QObject::connect(m_controls.deleteButton, &QPushButton::clicked, this,
                     [this] { deleteSelectedGrouping(); });
    m_editButton = new QPushButton(this->view());
    m_editButton->setFocusPolicy(Qt::NoFocus);
    // Nothing is selected yet; the selection handler below enables the button.
    m_editButton->setEnabled(false);
    m_controls.buttonBar->insertWidget(m_controls.buttonBar->indexOf(m_controls.deleteButton) + 1,
                                       m_editButton);
    QPointer<QPushButton> editButton = m_editButton;
    QObject::connect(editButton, &QPushButton::clicked, this,
                     [this, editButton] { showGroupingEditorPopover(editButton); });
    QObject::connect(
        this, &KRTableViewController::selectedDataObjectsChanged, editButton, [this, editButton] {
            // Several rows may be selected, but a rename needs exactly one, and that row must have
            // a grouping record.
            editButton->setEnabled(this->selectedDataObjects().size() == 1 && selectedGroupingRecord());
        });
    QObject::connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
                     [this] { rowsChanged(); });
    // The table's rows follow the arrangement by insertions and moves, after
    // the rows changed: their heights are given again then.
    QAbstractItemModel *model = this->dataSource();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { applyRowHeights(); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, this, [this] { applyRowHeights(); });
    // A row whose data changed is measured again, alone.
    QObject::connect(model, &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         KRDataObjectList changed;
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                             if (std::shared_ptr<KRDataObject> item =
                                     this->dataSource()->dataObjectAtRow(row))
                                 changed.append(item);
                         // The height is stored in the row even when the row isn't shown; the
                         // table is touched only if a shown row came out with a different height.
                         if (!synchronizeBestHeightForDataObjects(changed).isEmpty())
                             applyRowHeights();
                     });
    QObject::connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
                     [this] { announceSelectedGrouping(); });
    // The Delete key takes the same path as the button, so it asks for the same confirmation.
    QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                     [this] { deleteSelectedGrouping(); });
    // A resize of this table (not another's) measures the rows again once it
    // has ended.
    QObject::connect(table, &KRTableView::tableViewLiveResizeDidEnd, this,
                     [this] { updateAllVisibleItemRowHeights(); });
}

// Gives the list its query from the current queries instance. Without one a null query is set, so
// the list doesn't hold on to a query of an earlier instance.
template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    CorvanQueries *queries = this->queriesInstance();
    if (queries)
        this->setViewQuery(Kind::summaryQuery(*queries));
    else
        this->setViewQuery(std::shared_ptr<QDQuery>());
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    refreshInterface();
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::loadSortButton()
{
    // Each entry names a label text and the row key to sort by. The name is sorted by its
    // unaccented form.
    ShortcutListSupport::fillSortButton(
        this, m_controls.sortButton, {{"nameLabel", "unaccentedName", true}, {"rowIDLabel", "rowID", false}});
    // Loaded again with every language, like the sort choices.
    if (m_editButton)
        m_editButton->setText(ShortcutListSupport::text(this, "editNameTruncatedTitle"));
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::setShowAddButton(bool show)
{
    KRTableViewControllerOf<Row>::setShowAddButton(show);
    // Without its add button (in a picker) the list keeps only the Delete
    // key, not a lone delete button.
    if (m_controls.addButton)
        m_controls.addButton->setVisible(show);
    if (m_controls.deleteButton)
        m_controls.deleteButton->setVisible(show);
}

template<class Kind, class Row, class Cell>
QList<Predicate> GroupingListOf<Kind, Row, Cell>::predicateTemplates() const
{
    // A search matches the name or any of the per-language names.
    static const QList<Predicate> templates = {
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("name")), Predicate::Like,
                              Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
        Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(Row::LocalizedNamesKey)),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive)};
    // VALUE stands for the search text. The templates are built once for each instantiation, since
    // the key of the per-language names comes from the row type.
    return templates;
}

// Gives nothing both when no row is selected and when the selected row carries no record, so
// callers need a single test.
template<class Kind, class Row, class Cell>
std::optional<typename Kind::Record> GroupingListOf<Kind, Row, Cell>::selectedGroupingRecord() const
{
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    return row ? this->cast(row)->groupingRecord() : std::nullopt;
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::setShowLocalizationButton(bool show)
{
    // The list keeps the flag itself because rows that arrive later take it from here, in
    // rowsChanged.
    m_showLocalizationButton = show;
    applyFlagsToRows();
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::setShowLocalizationString(bool show)
{
    m_showLocalizationString = show;
    applyFlagsToRows();
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::applyFlagsToRows()
{
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        row->setShowLocalizationButton(m_showLocalizationButton);
        row->setShowLocalizationString(m_showLocalizationString);
    }
    // Measured only after all flags are copied, since the cell reads them from the row.
    updateAllVisibleItemRowHeights();
    // The flags are plain fields that notify nobody. If no height changes, as may happen when only
    // the button is hidden, this is what makes the table redraw.
    if (KRTableView *table = this->tableView())
        table->viewport()->update();
}

template<class Kind, class Row, class Cell> double GroupingListOf<Kind, Row, Cell>::firstColumnWidth() const
{
    KRTableView *table = this->tableView();
    const int width = table ? table->columnWidth(0) : 0;
    // Before the column has a width, the viewport's width is used, and without a table 240. A
    // column of 0 in a viewport of 480 thus measures at 480.
    return width > 0 ? width : (table ? table->viewport()->width() : 240);
}

// Answers 0 without a measuring cell. That is also the value of an unmeasured row, which
// heightOfRow turns into the standard height.
template<class Kind, class Row, class Cell>
double GroupingListOf<Kind, Row, Cell>::measure(const std::shared_ptr<KRDataObject> &row)
{
    return m_measuringCell
               ? m_measuringCell->estimatedViewHeightForDataObject(this->cast(row).get(), firstColumnWidth())
               : 0;
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::rowsChanged()
{
    // New rows take the list's flags and are measured once; rows measured
    // before keep their height until their data or the width changes.
    for (const std::shared_ptr<KRDataObject> &item : this->controllerArrangedObjects()) {
        Row *row = this->cast(item).get();
        row->setShowLocalizationButton(m_showLocalizationButton);
        row->setShowLocalizationString(m_showLocalizationString);
    }
    updateAllVisibleItemRowHeights();
}

// Measures the given rows and stores each new height. A row that had 40 and now measures 56 gets
// 56, and its index is returned if it is shown; a row that still measures 40 is skipped.
template<class Kind, class Row, class Cell>
QList<int> GroupingListOf<Kind, Row, Cell>::synchronizeBestHeightForDataObjects(const KRDataObjectList &rows)
{
    QList<int> changed;
    // Drops the row the cell last held, which the cell doesn't own and which may be gone by now.
    if (m_measuringCell)
        m_measuringCell->setObjectValue(nullptr);
    const KRDataObjectList &shown = this->visibleItems();
    for (const std::shared_ptr<KRDataObject> &item : rows) {
        if (!dynamic_cast<Row *>(item.get()))
            continue;
        Row *row = this->cast(item).get();
        const double height = measure(item);
        if (height == row->bestHeight())
            continue;
        row->setBestHeight(height);
        // Row objects are matched by pointer identity. A row that isn't shown gives -1: its height
        // is kept for later, but there is no table index to report.
        const qsizetype index = shown.indexOf(item);
        if (index >= 0)
            changed.append(int(index));
    }
    return changed;
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::updateAllVisibleItemRowHeights()
{
    // The returned indexes aren't needed, because the next call goes over the heights of the whole
    // table.
    synchronizeBestHeightForDataObjects(this->controllerArrangedObjects());
    applyRowHeights();
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::applyRowHeights()
{
    RowHeights::apply(this->tableView(), [this](int index) { return heightOfRow(index); });
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::updateViewWithDataObject(const std::shared_ptr<KRDataObject> &row)
{
    const QList<int> changed = synchronizeBestHeightForDataObjects({row});
    KRTableView *table = this->tableView();
    if (!table)
        return;
    // Only one row was measured, so its height is set directly instead of going over the whole
    // table.
    for (int index : changed)
        table->setRowHeight(index, heightOfRow(index));
}

// A missing data source, an index without an object and an object of another type all end as
// height 0, for which the standard row height is used.
template<class Kind, class Row, class Cell> int GroupingListOf<Kind, Row, Cell>::heightOfRow(int index) const
{
    const std::shared_ptr<KRDataObject> item =
        this->dataSource() ? this->dataSource()->dataObjectAtRow(index) : nullptr;
    const auto *row = dynamic_cast<const Row *>(item.get());
    return RowHeights::heightForBestHeight(this->tableView(), row ? row->bestHeight() : 0);
}

// Created on first use and then shared by insert and rename, so both must set its text and title
// each time before opening it. It refuses an empty string, so no empty name is confirmed.
template<class Kind, class Row, class Cell>
TextFieldPopoverController *GroupingListOf<Kind, Row, Cell>::textPopover()
{
    if (!m_textFieldPopover) {
        m_textFieldPopover = new TextFieldPopoverController(this);
        if (TextFieldViewController *content = m_textFieldPopover->popoverTextFieldViewController())
            content->setEmptyStringIsValid(false);
    }
    return m_textFieldPopover;
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::showExecutionError() const
{
    ShortcutListSupport::showExecutionError(this);
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::showGroupingInsertPopover(QWidget *sender)
{
    if (!sender)
        return;
    TextFieldPopoverController *popover = textPopover();
    popover->setStringValue(ShortcutListSupport::text(this, "newGroup"));
    popover->setTitleString(ShortcutListSupport::text(this, "systemGroups"));
    // The callback runs when the popover closes, and the list may be destroyed by then. The
    // popover is a child of the list, so self is tested before the popover is read.
    QPointer<GroupingListOf> self(this);
    popover->popInAttachedToCenterOfView(sender, [self, popover](int code) {
        if (!self || code == KRPopoverController::Cancel)
            return;
        Record grouping;
        grouping.name = corvanNomalizedStringFromString(popover->stringValue());
        CorvanQueries *queries = self->queriesInstance();
        // A missing queries instance counts as a failed write, so the user gets the alert and the
        // name isn't dropped silently.
        if (!queries || !Kind::insert(*queries, grouping))
            self->showExecutionError();
    });
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::showGroupingEditorPopover(QWidget *sender)
{
    const std::shared_ptr<KRDataObject> selected = this->selectedDataObject();
    const std::optional<Record> grouping = selectedGroupingRecord();
    if (!sender || !selected || !grouping)
        return;
    const QString name = this->cast(selected)->name();
    TextFieldPopoverController *popover = textPopover();
    popover->setStringValue(name);
    popover->setTitleString(name);
    QPointer<GroupingListOf> self(this);
    // The record is captured by value when the popover opens, so a selection that changes
    // meanwhile can't turn the rename onto another grouping.
    popover->popInAttachedToCenterOfView(sender, [self, popover, grouping](int code) {
        if (!self || code == KRPopoverController::Cancel)
            return;
        // Starts from a copy so that every field except the name keeps its value. The update gets
        // both the record as read and the new one.
        Record renamed = *grouping;
        renamed.name = corvanNomalizedStringFromString(popover->stringValue());
        CorvanQueries *queries = self->queriesInstance();
        if (!queries || !Kind::update(*queries, *grouping, renamed))
            self->showExecutionError();
    });
}

template<class Kind, class Row, class Cell> bool GroupingListOf<Kind, Row, Cell>::deleteSelectedGrouping()
{
    // The grouping of the first selected row, and only that one.
    const QList<std::shared_ptr<KRDataObject>> rows = this->selectedDataObjects();
    const std::optional<Record> grouping =
        rows.isEmpty() ? std::nullopt : this->cast(rows.first())->groupingRecord();
    // A record without a row ID can't be deleted; this ends quietly, before any question is asked.
    if (!grouping || !grouping->rowID)
        return false;
    AlertPresenter::Alert alert;
    alert.messageText = ShortcutListSupport::text(this, "irreversibleGroupDeletion");
    alert.informativeText = ShortcutListSupport::text(this, "irreversibleGroupDeletionAlert");
    alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"), ShortcutListSupport::text(this, "ok")};
    // The first button is Cancel, so the order of buttonTitles decides what is deleted: swapping
    // the two titles would make OK cancel and Cancel delete.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    CorvanQueries *queries = this->queriesInstance();
    const bool deleted = queries && deleteGroupingOfKindWithLinks<Kind>(*queries, *grouping);
    if (!deleted)
        showExecutionError();
    return deleted;
}

// The member definitions are in this source file, so other files can link only against the
// instantiations listed here. A further kind needs its own line.
template class GroupingListOf<EventGroupingKind, EventGroupingTableViewController_DataObject,
                              EventGroupingTableCellView>;
template class GroupingListOf<MediaGroupingKind, GroupingTableViewController_DataObject,
                              GroupingTableCellView>;
