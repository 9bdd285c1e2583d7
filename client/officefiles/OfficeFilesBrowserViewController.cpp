/*
 * Shows the office file tree as a strip of list columns with a detail pane at its right end. The
 * root column stands apart in m_root, and the columns opened to its right are in m_columns. A
 * change of choice in a column goes to columnSelectionDidChange, which closes or opens columns to
 * its right, then updates the detail and buttons, then the widths, then the scroll position.
 * m_columnWidths has the root's width first, so it stays one entry longer than m_columns.
 * refreshInterface finds the folder the root column lists, and loadView has to build the widgets
 * first.
 */
#include "officefiles/OfficeFilesBrowserViewController.h"

#include "access/CorvanQueries.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRTableView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The first column's width; each further column takes its predecessor's.
constexpr int ColumnWidth = 220;
// A divider leaves a column at least this wide.
constexpr int MinimumColumnWidth = 150;
// The room the detail pane has beyond the columns.
constexpr int DetailWidth = 200;

QString browserText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

} // namespace

OfficeFilesBrowserViewController::OfficeFilesBrowserViewController(QObject *parent)
    : KRViewController(parent)
{ }

OfficeFilesBrowserViewController::~OfficeFilesBrowserViewController() = default;

// May be called before or after loadView: the manager is kept for lists made later, and the lists
// that exist now get it at once.
void OfficeFilesBrowserViewController::setMediaManager(KRMetablobManager *manager)
{
    m_mediaManager = manager;
    if (m_root)
        m_root->setMediaManager(manager);
    for (OfficeFilesTableViewController *column : std::as_const(m_columns))
        column->setMediaManager(manager);
    if (m_leaf)
        m_leaf->setMediaManager(manager);
}

// The detail pane goes into the splitter after the root column and stays its last widget, because
// addTableNode inserts new columns before it. updateBrowserWidth relies on that order.
void OfficeFilesBrowserViewController::loadView()
{
    view()->setObjectName(QStringLiteral("OfficeFilesBrowserViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(view());
    m_scrollArea->setObjectName(QStringLiteral("officeFilesColumns"));
    // The splitter fills the visible width but does not shrink below its minimum width.
    // updateBrowserWidth sets that minimum, and the strip scrolls once it exceeds the viewport.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->setChildrenCollapsible(false);
    // A divider the user drags sets the widths the columns keep.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // The splitter has one size more than m_columnWidths, that of the detail pane. It is left
        // out, since the detail takes whatever room the columns leave.
        const QList<int> sizes = m_splitter->sizes();
        for (int i = 0; i < m_columnWidths.size() && i < sizes.size(); ++i)
            m_columnWidths[i] = sizes.at(i);
    });
    m_scrollArea->setWidget(m_splitter);
    m_scrollArea->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollArea, 1);

    m_root = makeColumn();
    m_root->view()->setObjectName(QStringLiteral("officeFilesRootColumn"));
    m_splitter->addWidget(m_root->view());
    m_columnWidths = {ColumnWidth};

    // The detail pane of the file or person chosen last.
    m_leaf = create<OfficeFilesLeafViewController>(this);
    m_leaf->setMediaManager(m_mediaManager);
    m_detail = m_leaf->view();
    m_detail->setObjectName(QStringLiteral("officeFilesDetail"));
    m_detail->setMinimumWidth(DetailWidth);
    // What the detail shows arrives from its own queries: its buttons may
    // then need more room.
    connect(m_leaf, &OfficeFilesLeafViewController::contentChanged, this, [this] {
        // Nothing is done while the width needed is already in force, so a content change alone
        // does not move the strip. With buttons 260 wide the minimum becomes 260, and the next
        // change with the same buttons returns here.
        if (!m_leaf || !m_detail || std::max(DetailWidth, m_leaf->buttonsWidth()) == m_detail->minimumWidth())
            return;
        updateBrowserWidth();
        // A file shown keeps the detail's right edge in view.
        if (currentLeafRow())
            scrollToRightEdgeOf(m_detail);
    });
    m_splitter->addWidget(m_detail);
    // The stretch factor belongs to the detail widget, not to its position, so it still holds
    // after columns have been inserted before it.
    m_splitter->setStretchFactor(m_splitter->count() - 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 4, 8, 8);
    m_newFolderButton = new QPushButton(view());
    m_newFolderButton->setObjectName(QStringLiteral("newFolderButton"));
    m_renameButton = new QPushButton(view());
    m_renameButton->setObjectName(QStringLiteral("renameButton"));
    m_exportButton = new QPushButton(view());
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_deleteButton = new QPushButton(view());
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_refreshButton = new QPushButton(view());
    m_refreshButton->setObjectName(QStringLiteral("refreshTemplatesButton"));
    connect(m_newFolderButton, &QPushButton::clicked, this, [this] { showOfficeFileNodeInsertPanel(); });
    connect(m_renameButton, &QPushButton::clicked, this, [this] { showOfficeFileNodeLabelEditPanel(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportSelectedFiles(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteSelectedOfficeFileNodes(); });
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { refreshTemplates(); });
    buttons->addWidget(m_newFolderButton);
    buttons->addWidget(m_renameButton);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    m_templatesStatus = new QLabel(view());
    m_templatesStatus->setObjectName(QStringLiteral("templatesStatus"));
    m_templatesStatus->setTextFormat(Qt::PlainText);
    m_templatesStatus->setEnabled(false);
    buttons->addWidget(m_templatesStatus);
    buttons->addWidget(m_refreshButton);
    // Needs the status label made above; a manager set before the view existed was only stored and
    // is connected here.
    followTemplatesManager();
    layout->addLayout(buttons);
    // Has to come after all the buttons are made: updateDetail checks only m_detail before it
    // enables or disables them.
    updateDetail();
    updateBrowserWidth();
}

// Makes and connects a list column but does not place it. The caller puts its view into the
// splitter and, for any column but the root, the controller into m_columns.
OfficeFilesTableViewController *OfficeFilesBrowserViewController::makeColumn()
{
    auto *column = create<OfficeFilesTableViewController>(this);
    column->setMediaManager(m_mediaManager);
    column->view()->setMinimumWidth(MinimumColumnWidth);
    // Every change of the selection, the user's or the list's own.
    connect(column, &KRTableViewController::selectedDataObjectsChanged, this,
            [this, column] { columnSelectionDidChange(column); });
    connect(column, &OfficeFilesTableViewController::droppedIntoFolder, this,
            [this, column] { columnSelectionDidChange(column); });
    // A click on the row already chosen opens it again.
    connect(column, &KRTableViewController::controllerTableViewSingleClicked, this, [this, column] {
        if (column->hasSelectedRows())
            columnSelectionDidChange(column);
    });
    // Wheel events of a scrolling view arrive at its viewport, so the filter sits there to catch
    // sideways swipes before the list does.
    if (KRTableView *table = column->tableView())
        table->viewport()->installEventFilter(this);
    connect(column, &KRTableViewController::controllerTableViewLeftArrowKeyPressed, this,
            [this, column] { columnLeftArrowKeyPressed(column); });
    connect(column, &KRTableViewController::controllerTableViewRightArrowKeyPressed, this,
            [this, column] { columnRightArrowKeyPressed(column); });
    return column;
}

OfficeFilesTableViewController *OfficeFilesBrowserViewController::lastTableViewController() const
{
    return m_columns.isEmpty() ? m_root : m_columns.last();
}

// The furthest column reached from the root through columns that each have a selection; the first
// one without ends the walk. With rows chosen in the root and in the first opened column but none
// in the second, it is the first. Null when the root has no selection. Rename, export and delete
// act on this column.
OfficeFilesTableViewController *
OfficeFilesBrowserViewController::lastTableViewControllerWithSelectedRows() const
{
    if (!m_root || !m_root->hasSelectedRows())
        return nullptr;
    OfficeFilesTableViewController *last = m_root;
    for (OfficeFilesTableViewController *column : m_columns) {
        if (!column->hasSelectedRows())
            break;
        last = column;
    }
    return last;
}

// Only the last column is asked, because choosing a file or person closes every column after its
// own. A chosen folder gives null.
std::shared_ptr<OfficeFileNodeTableViewController_DataObject>
OfficeFilesBrowserViewController::currentLeafRow() const
{
    OfficeFilesTableViewController *last = lastTableViewController();
    const auto row = last ? last->onlySelectedRow() : nullptr;
    return row && !row->isDirectoryNode() ? row : nullptr;
}

void OfficeFilesBrowserViewController::addTableNode()
{
    // Taken before the new column is appended, as lastTableViewController would then return the
    // new column itself.
    OfficeFilesTableViewController *before = lastTableViewController();
    OfficeFilesTableViewController *column = makeColumn();
    column->view()->setObjectName(QStringLiteral("officeFilesColumn%1").arg(m_columns.size() + 1));
    // The new column is as wide as the one it opens from.
    const int width = m_columnWidths.isEmpty() ? ColumnWidth : m_columnWidths.last();
    column->view()->resize(width, column->view()->height());
    m_columns.append(column);
    m_columnWidths.append(width);
    // Placed directly after the column it opens from. With the root at 0 and the detail at 1, the
    // new column gets 1 and the detail moves to 2. The column is in m_columns by now, since
    // columnSelectionDidChange drops a signal from a column it does not find there.
    m_splitter->insertWidget(m_splitter->indexOf(before->view()) + 1, column->view());
    column->setCurrentParentNode(before->selectedOfficeFileNode());
}

// Closes the rightmost opened column. The root column is not in m_columns and so cannot be removed
// here.
void OfficeFilesBrowserViewController::removeLastTableNode()
{
    if (m_columns.isEmpty())
        return;
    OfficeFilesTableViewController *column = m_columns.takeLast();
    // Both lists shrink together, else the sizes given to the splitter would no longer match its
    // widgets.
    m_columnWidths.removeLast();
    column->view()->hide();
    // Takes the view out of the splitter at once, so that widths and positions worked out right
    // afterwards no longer count it.
    column->view()->setParent(nullptr);
    // Deferred because a signal of this very column may still be on the call stack, as when its
    // left arrow key leads here.
    column->deleteLater();
}

// Brings everything to the right of a column in line with its selection. Besides the columns'
// signals, the arrow key handlers and showOfficeFileNode call it directly, so it has to give the
// same result when run again for an unchanged selection.
void OfficeFilesBrowserViewController::columnSelectionDidChange(OfficeFilesTableViewController *column)
{
    // The root counts as -1, which makes index + 1 the number of opened columns up to and
    // including this one. A folder chosen in the root gives keep = -1 + 1 + 1 = 1, so of three
    // opened columns two are closed; a file chosen there gives 0 and closes all three.
    const qsizetype index = column == m_root ? -1 : m_columns.indexOf(column);
    if (column != m_root && index < 0) {
        qWarning("The controller %p is not part of the viewControllers", static_cast<void *>(column));
        return;
    }
    const auto selected =
        std::dynamic_pointer_cast<OfficeFileNodeTableViewController_DataObject>(column->selectedDataObject());
    const bool folder = selected && selected->isDirectoryNode();
    // The columns after this one: one stays (listing the newly chosen
    // folder, with nothing selected) when a folder is chosen, none
    // otherwise.
    const qsizetype keep = index + 1 + (folder ? 1 : 0);
    while (m_columns.size() > keep)
        removeLastTableNode();
    // Fewer than keep are left only when this column is the last one, which is why addTableNode
    // can take the last column as the one to open from.
    if (folder && m_columns.size() < keep) {
        addTableNode();
    } else if (folder) {
        // The column after lists the chosen folder (another one, or the same
        // chosen again) with nothing chosen in it: the columns its choice
        // opened are gone.
        OfficeFilesTableViewController *next = m_columns.at(keep - 1);
        const std::optional<CorvanOfficeFileNode> shown = next->currentParentNode();
        const std::optional<CorvanOfficeFileNode> chosen = selected->officeFileNode();
        // Without the blocker, clearing the selection could come back into this method for the
        // next column while this run is unfinished. It lasts to the end of the block and so covers
        // the change of folder too.
        const QSignalBlocker quiet(next);
        next->selectItemsWithRowIDs({}, false);
        // A folder already listed is not set again; only its selection has been cleared.
        if (!shown || !chosen || shown->rowID != chosen->rowID)
            next->setCurrentParentNode(chosen);
    }
    // The detail first: its width counts what it now shows.
    updateDetail();
    // Comes before the scrolling, which reads the positions and widths set here.
    updateBrowserWidth();
    if (folder)
        scrollToRightEdgeOf(lastTableViewController()->view());
    else if (selected)
        scrollToRightEdgeOf(m_detail);
    else
        // Nothing chosen: the column itself stays in view.
        m_scrollArea->ensureWidgetVisible(column->view(), 0, 0);
    // Sent last, when columns, detail, buttons and widths agree with one another.
    emit columnsChanged();
}

// Goes back one column. The root has no place in m_columns, so the key does nothing there.
void OfficeFilesBrowserViewController::columnLeftArrowKeyPressed(OfficeFilesTableViewController *column)
{
    const qsizetype index = m_columns.indexOf(column);
    if (index < 0)
        return;
    OfficeFilesTableViewController *before = index == 0 ? m_root : m_columns.at(index - 1);
    column->selectItemsWithRowIDs({}, false);
    if (KRTableView *table = before->tableView())
        table->setFocus(Qt::OtherFocusReason);
    // Run for the column before, whose chosen folder keeps this column open, now with nothing
    // selected in it.
    columnSelectionDidChange(before);
}

// Moves into the next column, keeping a selection it already has and otherwise choosing its first
// row.
void OfficeFilesBrowserViewController::columnRightArrowKeyPressed(OfficeFilesTableViewController *column)
{
    const qsizetype index = column == m_root ? -1 : m_columns.indexOf(column);
    // Nothing lies to the right of the last column. For the root with no opened column this reads
    // -1 + 1 >= 0 and returns.
    if ((column != m_root && index < 0) || index + 1 >= m_columns.size())
        return;
    OfficeFilesTableViewController *next = m_columns.at(index + 1);
    if (!next->hasSelectedRows()) {
        // Chosen quietly: the choice is followed once, below.
        const QSignalBlocker quiet(next);
        next->selectFirstRow();
    }
    // An empty folder has no row to choose, so the focus stays where it was.
    if (!next->hasSelectedRows())
        return;
    if (KRTableView *table = next->tableView())
        table->setFocus(Qt::OtherFocusReason);
    columnSelectionDidChange(next);
}

// Serves two kinds of viewport: the strip's, for its resizing, and those of the columns, for
// sideways wheel events.
bool OfficeFilesBrowserViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        updateBrowserWidth();
    // A column scrolls up and down; a swipe with no upright part moves the
    // strip of columns sideways.
    if (m_scrollArea && event->type() == QEvent::Wheel && watched != m_scrollArea->viewport()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Mice report angle steps and many touchpads also pixels, so an upright part in either one
        // leaves the event to the list.
        const bool upright = wheel->angleDelta().y() != 0 || wheel->pixelDelta().y() != 0;
        const bool sideways = wheel->angleDelta().x() != 0 || wheel->pixelDelta().x() != 0;
        if (!upright && sideways) {
            // The person's own move wins over a glide still running.
            if (m_scrolling)
                m_scrolling->stop();
            // The scroll bar handles the event as its own, and returning true keeps the list from
            // acting on it as well.
            QCoreApplication::sendEvent(m_scrollArea->horizontalScrollBar(), event);
            return true;
        }
    }
    return KRViewController::eventFilter(watched, event);
}

// Sets the detail pane and the buttons from the current selection. The buttons look at different
// columns: with folder A chosen in the root and nothing in the column listing A, rename, export
// and delete concern A itself, while a new folder goes into A.
void OfficeFilesBrowserViewController::updateDetail()
{
    if (!m_detail)
        return;
    const auto row = currentLeafRow();
    // No row, or a folder, passes an empty node, so the pane does not keep the file shown before.
    m_leaf->setCurrentLeafNode(row ? row->officeFileNode() : std::nullopt);
    OfficeFilesTableViewController *selecting = lastTableViewControllerWithSelectedRows();
    const auto only = selecting ? selecting->onlySelectedRow() : nullptr;
    m_renameButton->setEnabled(only && only->canEditNodeLabel());
    m_exportButton->setEnabled(selecting && selecting->canExportSelectedNodes());
    m_deleteButton->setEnabled(selecting && selecting->canDeleteSelectedNodes());
    m_newFolderButton->setEnabled(lastTableViewController()->canAddNode());
}

void OfficeFilesBrowserViewController::updateBrowserWidth()
{
    if (!m_splitter)
        return;
    // The columns as wide as they are, with their dividers, and 200 more for
    // the detail pane (or what its buttons need, when they need more: they
    // are not cut), or the visible width when that is wider (the detail pane
    // takes what the columns leave).
    int columnsWidth = 0;
    // One divider for each column, since the detail pane always follows. Two columns of 220 with
    // dividers of 5 make 450, and a detail of 200 brings the strip to 650. In a viewport of 1000
    // the detail gets 550; in one of 500 the strip stays 650 wide and scrolls.
    for (const int width : std::as_const(m_columnWidths))
        columnsWidth += width + m_splitter->handleWidth();
    const int detailWidth = std::max(DetailWidth, m_leaf ? m_leaf->buttonsWidth() : 0);
    if (m_detail)
        m_detail->setMinimumWidth(detailWidth);
    const int width = std::max(columnsWidth + detailWidth, m_scrollArea->viewport()->width());
    m_splitter->setMinimumWidth(width);
    // Resized at once, so that setSizes shares out the new width and not the former one.
    m_splitter->resize(width, m_splitter->height());
    QList<int> sizes = m_columnWidths;
    // The detail's share comes last, as in the splitter, and is never below detailWidth because of
    // the maximum taken above.
    sizes << width - columnsWidth;
    m_splitter->setSizes(sizes);
}

void OfficeFilesBrowserViewController::scrollToRightEdgeOf(QWidget *subview)
{
    // The strip moves so that the subview ends at the visible right edge,
    // also when it is in view already, to the left of that edge; a subview
    // that ends within the first visible width leaves the strip where it is.
    if (!m_splitter || !subview || m_splitter->indexOf(subview) < 0)
        return;
    const int visible = m_scrollArea->viewport()->width();
    if (m_splitter->width() <= visible)
        return;
    // The scroll value that puts the subview's right edge at the visible edge. A column at 440
    // that is 220 wide, seen through 500, gives 440 + 220 - 500 = 160.
    const int x = subview->x() + subview->width() - visible;
    if (x <= 0)
        return;
    QScrollBar *bar = m_scrollArea->horizontalScrollBar();
    if (!m_scrolling) {
        m_scrolling = new QPropertyAnimation(bar, "value", this);
        m_scrolling->setDuration(150);
        m_scrolling->setEasingCurve(QEasingCurve::OutCubic);
    }
    // Stopped before either way of moving, since a glide still running would overwrite the value
    // set here.
    m_scrolling->stop();
    if (!m_animatesScrolling) {
        bar->setValue(x);
        return;
    }
    m_scrolling->setStartValue(bar->value());
    m_scrolling->setEndValue(x);
    m_scrolling->start();
}

// Opens the columns down to a node and selects it, working through the live lists step by step.
// False can also come midway, and the columns opened until then stay open.
bool OfficeFilesBrowserViewController::showOfficeFileNode(const CorvanOfficeFileNode &node)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !m_root || !node.rowID)
        return false;
    // The path from the files root down to the node. A cycle left by an
    // earlier build cannot hold the walk: a node seen twice ends it.
    QList<CorvanOfficeFileNode> path {node};
    QList<qint32> seen {*node.rowID};
    // Climbs one parent at a time until a node has no parent or its parent was seen before. A
    // parent that cannot be read gives up the whole walk.
    while (path.first().parentNodeID && !seen.contains(*path.first().parentNodeID)) {
        const auto rows =
            queries->typedOfficeFileNodeWithRowID(path.first().parentNodeID, false).execute(nullptr);
        if (!rows || rows->isEmpty() || !rows->last() || !rows->last()->officeFileNode())
            return false;
        // The ID is noted before the prepend, which changes what path.first() is.
        seen.append(*path.first().parentNodeID);
        path.prepend(*rows->last()->officeFileNode());
    }
    // The files root itself has no row to select, hence at least two nodes. A path that ends
    // elsewhere, such as one cut off by a cycle, has another label at its top and is refused.
    if (path.size() < 2 || path.first().label != QLatin1String("$files_root$"))
        return false;
    m_root->setCurrentParentNode(path.first());
    OfficeFilesTableViewController *column = m_root;
    for (qsizetype step = 1; step < path.size(); ++step) {
        // The rows have to be there before one can be selected; the list's query would otherwise
        // deliver them later.
        column->synchronouslyUpdateQueryResults();
        column->selectItemsWithRowIDs({*path.at(step).rowID}, false);
        // Checks that the selection took hold, as a node the list does not contain cannot be
        // selected.
        if (column->selectedRowIDs() != QList<qint64>({*path.at(step).rowID}))
            return false;
        columnSelectionDidChange(column);
        // The folder just chosen has its own column at the end now, and the next step selects in
        // that one. For root, folder A and file F, A is chosen in the root column and F in the
        // column that opens.
        if (step + 1 < path.size())
            column = lastTableViewController();
    }
    lastTableViewController()->synchronouslyUpdateQueryResults();
    return true;
}

void OfficeFilesBrowserViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // The first column lists the "$files_root$" folder, once the query finds it.
    CorvanQueries *queries = queriesInstance();
    m_rootNodeQuery = queries ? queries->typedOfficeFileSystemDirectoryWithoutParentNodeWithLabel(
                          QStringLiteral("$files_root$"))
                              : QDTypedQuery<CorvanOfficeFileNodeResult>();
    // Connected before the start so that the first result is not missed.
    m_rootNodeQuery.onUpdate(this, [this](const auto &rows, const QDError &) {
        // The first folder found stays: later updates of the query change nothing once the root
        // column has its folder, which keeps the user's open columns.
        if (!m_root || m_root->currentParentNode() || rows.isEmpty() || !rows.first())
            return;
        m_root->setCurrentParentNode(rows.first()->officeFileNode());
        // The files root is known: a folder can be made in it.
        updateDetail();
    });
    m_rootNodeQuery.start();
}

void OfficeFilesBrowserViewController::resetPanel()
{
    KRViewController::resetPanel();
    refreshInterface();
}

void OfficeFilesBrowserViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The five buttons are made together in loadView, so the first one stands for all. They are
    // made without text and get it here.
    if (!m_newFolderButton)
        return;
    m_newFolderButton->setText(browserText("newItem"));
    m_renameButton->setText(browserText("editLabel"));
    m_exportButton->setText(browserText("exportSelectedFilesTruncatedTitle"));
    m_deleteButton->setText(browserText("deleteString"));
    m_refreshButton->setText(browserText("refreshTemplatesTruncatedTitle"));
}

void OfficeFilesBrowserViewController::showOfficeFileNodeInsertPanel()
{
    lastTableViewController()->showOfficeFileNodeInsertPanel(view());
}

// Acts on the column that updateDetail read to enable the button, as export and delete do; without
// a selection nothing happens.
void OfficeFilesBrowserViewController::showOfficeFileNodeLabelEditPanel()
{
    if (OfficeFilesTableViewController *column = lastTableViewControllerWithSelectedRows())
        column->showOfficeFileNodeLabelEditPanel(view());
}

void OfficeFilesBrowserViewController::exportSelectedFiles()
{
    if (OfficeFilesTableViewController *column = lastTableViewControllerWithSelectedRows())
        column->exportSelectedOfficeFileNodes();
}

void OfficeFilesBrowserViewController::deleteSelectedOfficeFileNodes()
{
    if (OfficeFilesTableViewController *column = lastTableViewControllerWithSelectedRows())
        column->deleteSelectedOfficeFileNodes();
}

OfficeFilesTemplatesManager &OfficeFilesBrowserViewController::templatesManager() const
{
    return m_templatesManager ? *m_templatesManager : OfficeFilesTemplatesManager::sharedInstance();
}

// Null goes back to the shared manager. Works before loadView too, which then makes the
// connections.
void OfficeFilesBrowserViewController::setTemplatesManager(OfficeFilesTemplatesManager *manager)
{
    m_templatesManager = manager;
    followTemplatesManager();
}

// Follows the manager now in use. The former connections go first, else a replaced manager would
// still trigger updates and a repeated call would connect the same one twice.
void OfficeFilesBrowserViewController::followTemplatesManager()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_templatesConnections))
        disconnect(connection);
    m_templatesConnections.clear();
    if (!m_templatesStatus)
        return;
    OfficeFilesTemplatesManager *templates = &templatesManager();
    for (auto signal :
         {&OfficeFilesTemplatesManager::processingChanged, &OfficeFilesTemplatesManager::practiceDataChanged})
        m_templatesConnections << connect(templates, signal, this, [this] { updateTemplatesStatus(); });
    // Shows the present state at once instead of waiting for the manager's next signal.
    updateTemplatesStatus();
}

void OfficeFilesBrowserViewController::updateTemplatesStatus()
{
    if (m_templatesStatus)
        m_templatesStatus->setText(templatesManager().processString());
}

void OfficeFilesBrowserViewController::refreshTemplates()
{
    templatesManager().refreshTemplatesServerPlistBlob();
}
