/*
 * Shows a history's pages as a column of square pictures and turns mouse, key and drop events on
 * them into calls on that history. The list view borrows the history table's model and selection
 * model, so rows and selection are not copied here, and a delegate paints each cell from the row
 * object at that position. Scroll signals from the history move and repaint the strip, while a
 * choice made in the strip scrolls the history. A drag goes out through mimeDataForDrag; a drop
 * that comes back is checked by validateReorderDrop and written by acceptReorderDrop, in that
 * order, and other drops are read as files for import. The view has to be loaded before a history
 * is attached, because the models are handed over only when the list exists.
 */
#include "chart/PatientEventThumbnailTableViewController.h"

#include "chart/ChartHost.h"

#include "chart/EventGroupOutlineViewController.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventImportPanelController.h"
#include "chart/PatientEventPagesMimeData.h"
#include "chart/PatientEventTableCellView.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "media/MediaFileTypes.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/LayeredImageView.h"
#include "support/CheckedFile.h"
#include "support/Geometry.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageBadge.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcThumbnailStrip, "corvan.chart.thumbnailstrip")

const QString PatientEventThumbnailTableViewController::ThumbnailRowsPboardType =
    QStringLiteral("application/x-corvan-history-thumbnail-rows");

namespace {

// A missing date matches nothing, not even another missing date, so undated pages cannot be
// reordered. Only the date part counts: 00:10 and 23:50 of one date match, 23:50 and 00:10 of the
// next do not.
bool sameCalendarDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    return a && b && a->date() == b->date();
}

// Draws each page's picture, turned as stored, in a square cell; the
// selection as a rounded rectangle and the history's top row as a small
// triangle in the left margin.
class ThumbnailStripDelegate : public QStyledItemDelegate
{
public:
    // The strip is the QObject parent, so the delegate lives no longer than the strip and can keep
    // a plain pointer to it.
    explicit ThumbnailStripDelegate(PatientEventThumbnailTableViewController *strip)
        : QStyledItemDelegate(strip)
        , m_strip(strip)
    { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The index is ignored and every row gets the same size, which the list's uniform item
        // sizes rely on. The side is the strip's row height rounded down, at least 16.
        const int side = qMax(16, int(std::floor(m_strip->rowHeight())));
        return QSize(option.rect.width() > 0 ? option.rect.width() : side, side);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row is looked up at each paint, so a reordered or filtered history needs no
        // bookkeeping here. An unknown position leaves the cell blank.
        const PatientEventRowPtr row = m_strip->rowAt(index.row());
        if (!row)
            return;
        // Saved only after the early return above, so that each save is matched by the restore at
        // the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect cell = option.rect;
        // Painted before the page, so that the picture lies on top of the highlight.
        if (option.state & QStyle::State_Selected) {
            QPainterPath path;
            path.addRoundedRect(QRectF(cell).adjusted(6, 6, -6, -6), 4, 4);
            painter->fillPath(path, option.palette.color(QPalette::Highlight));
        }
        // The page on its sheet, which the view keeps 10 points in from
        // its edges: the view reaches that far past the page's area.
        const QRect pageArea = cell.adjusted(16, 10, -10, -10);
        // For a cell of 120 by 120 at the origin the page area is 94 by 100 at (16, 10). The view
        // is made 114 by 120 and drawn at (6, 0), so its inner 10-point border falls outside the
        // page area and the page exactly fills it. A cell of 26 points or less in width has no
        // page area and shows no page.
        if (pageArea.isValid()) {
            m_pageView->resize(pageArea.size() + QSize(20, 20));
            m_pageView->setImageURL(row->noteThumbnailURL());
            // A stored turn of 450 becomes 90. The lower bound of 0 keeps a negative remainder
            // from wrapping round in the cast to uint.
            m_pageView->setRotationAngle(uint(std::max(0, row->pdfPageRotation() % 360)));
            // The shift is for the page alone; it is undone before the triangle is drawn in the
            // cell's own coordinates.
            painter->save();
            painter->translate(pageArea.topLeft() - QPoint(10, 10));
            // Only the children flag is passed, without the window background flag that render
            // uses by default, so the view does not paint its background over the selection
            // highlight.
            m_pageView->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter->restore();
        }
        // Compares object identity, not content: the history's top row and this row have to be the
        // same shared object.
        if (m_strip->highlightedDataObject() == row) {
            // A 9-point triangle centred in the margin left of the page.
            const double top = cell.center().y() - 4.5;
            // The margin is 16 here, so the triangle starts at 16 - 5 - 4.5 = 6.5 and ends at
            // 15.5. Its middle, 11, lies halfway between the highlight's edge at 6 and the page's
            // edge at 16.
            const double frame = pageArea.left() - cell.left();
            const double left = cell.left() + (frame > 15 ? frame - (frame - 6) / 2 - 4.5 : 0);
            QPainterPath triangle;
            triangle.moveTo(left, top);
            triangle.lineTo(left + 9, top + 4.5);
            triangle.lineTo(left, top + 9);
            triangle.closeSubpath();
            QColor fill = option.palette.color(QPalette::WindowText);
            QColor stroke = fill;
            fill.setAlphaF(0.4);
            stroke.setAlphaF(0.6);
            painter->fillPath(triangle, fill);
            painter->setPen(stroke);
            painter->drawPath(triangle);
        }
        painter->restore();
    }

private:
    // Not owned; it is also this delegate's parent.
    PatientEventThumbnailTableViewController *m_strip;
    // Draws every row's page in turn, each file rendered once.
    std::unique_ptr<LayeredImageView> m_pageView = [] {
        // This widget is never shown. It serves as a stamp: paint sets its size, file and turn for
        // one row, renders it and reuses it for the next, so anything that differs between rows
        // has to be set at each paint.
        auto view = std::make_unique<LayeredImageView>();
        view->setIsThumbnail(true);
        return view;
    }();
};

} // namespace

// The strip's list: its own drags and drops and its square rows.
class ThumbnailStripListView : public QListView
{
public:
    explicit ThumbnailStripListView(PatientEventThumbnailTableViewController *strip, QWidget *parent)
        : QListView(parent)
        , m_strip(strip)
    {
        setAcceptDrops(true);
        setDragEnabled(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    // The history's rows carry no drag flag (the history table itself does
    // not drag), so the list would never start a drag of its own: a press
    // on a page and a move past the drag distance start it here.
    void mousePressEvent(QMouseEvent *event) override
    {
        // Kept in viewport coordinates, the same as the positions mouseMoveEvent compares it with.
        m_pressPosition = event->position().toPoint();
        m_pressedOnPage = event->button() == Qt::LeftButton && indexAt(m_pressPosition).isValid();
        QListView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The distance is the sum of the horizontal and vertical moves: with a start distance of
        // 10, a move of 6 across and 4 down starts the drag.
        if (m_pressedOnPage && (event->buttons() & Qt::LeftButton)
            && (event->position().toPoint() - m_pressPosition).manhattanLength()
                   >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, so that one press starts at most one drag, even if
            // the release goes to the drag instead of this list.
            m_pressedOnPage = false;
            startDrag(Qt::CopyAction | Qt::MoveAction);
            return;
        }
        QListView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressedOnPage = false;
        QListView::mouseReleaseEvent(event);
    }
    // Replaces the base version altogether, including its removal of the dragged rows after a
    // move. The requested actions are ignored; the ones offered are chosen at the exec call.
    void startDrag(Qt::DropActions) override
    {
        if (!m_strip)
            return;
        // Null when there is no history or it refuses to let the rows be dragged; then no drag
        // starts. Otherwise the data belongs to this function until the QDrag takes it over.
        QMimeData *data = m_strip->mimeDataForDrag();
        if (!data)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const QImage image =
            m_strip->dragImageForRows(m_strip->patientEventTableViewController()->selectedRows());
        // A page without a picture can still be dragged, only without a pixmap of its own.
        if (!image.isNull()) {
            drag->setPixmap(QPixmap::fromImage(image));
            drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
        }
        // Copying is offered only when the pages may be exported; moving is the default, as a
        // reorder needs it. The result is not used: a reorder is written by dropEvent while exec
        // runs, and nothing is removed from the list afterwards.
        drag->exec(m_strip->canExport() ? Qt::CopyAction | Qt::MoveAction : Qt::MoveAction, Qt::MoveAction);
    }
    // The history's keys work on the pages chosen here too: Space opens or
    // closes the preview, Delete and Backspace delete.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_strip && m_strip->patientEventTableViewController()) {
            if (event->key() == Qt::Key_Space) {
                m_strip->patientEventTableViewController()->togglePreviewPanel();
                event->accept();
                return;
            }
            // With a modifier held, such as Ctrl+Delete, the key goes to the base class and
            // deletes nothing here.
            if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
                && event->modifiers() == Qt::NoModifier) {
                m_strip->tableViewDeleteKeyPressed();
                event->accept();
                return;
            }
        }
        QListView::keyPressEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (accepts(event))
            event->accept();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The base class runs first for its drop indicator and scrolling at the edges. It also
        // sets its own verdict on the event, so ours has to come after it.
        QListView::dragMoveEvent(event);
        if (accepts(event))
            event->accept();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!m_strip) {
            event->ignore();
            return;
        }
        bool done = false;
        if (isOwnDrag(event->mimeData())) {
            // validateReorderDrop takes the row by reference and moves it one down for a downward
            // drag. acceptReorderDrop expects that changed value, so the two calls have to share
            // this variable and keep this order.
            int row = dropRow(event);
            if (m_strip->validateReorderDrop(row, dropIndicatorPosition() == OnItem))
                done = m_strip->acceptReorderDrop(row);
        } else {
            done = m_strip->acceptFileDrop(event->mimeData());
        }
        // The drop is reported as accepted only if the new order was written or the import panel
        // took the files.
        if (done)
            event->acceptProposedAction();
        else
            event->ignore();
        // The base dropEvent is not called, so the cleanup it would do is done here: the scrolling
        // at the edges ends, the dragging state is left and the drop indicator is painted over.
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class settles the new geometry first, as makeSquare reads the viewport's width.
        QListView::resizeEvent(event);
        if (m_strip)
            m_strip->makeSquare();
    }

private:
    QPoint m_pressPosition;
    bool m_pressedOnPage = false;

    bool isOwnDrag(const QMimeData *data) const
    {
        // The drag carries the address of its strip as a decimal number. It is only compared,
        // never turned back into a pointer, so a drag from another strip in the program does not
        // match and is treated as a file drop.
        return data
               && data->data(PatientEventThumbnailTableViewController::ThumbnailRowsPboardType)
                      == QByteArray::number(quintptr(m_strip.data()));
    }
    int dropRow(QDropEvent *event) const
    {
        // The row is a gap counted from the top: over the upper half of row 3 it is 3, over the
        // lower half 4. With no row under the pointer it is the number of rows.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!index.isValid())
            return model() ? model()->rowCount() : 0;
        const QRect rect = visualRect(index);
        return event->position().y() > rect.center().y() ? index.row() + 1 : index.row();
    }
    bool accepts(QDropEvent *event) const
    {
        if (!m_strip)
            return false;
        if (isOwnDrag(event->mimeData())) {
            int row = dropRow(event);
            // Only a question while the pointer moves: the row that validateReorderDrop may change
            // is a local copy and is dropped.
            return m_strip->validateReorderDrop(row, false);
        }
        // One usable file is enough to accept the drag; the others are left out when the paths are
        // collected again at the drop.
        return !m_strip->patientEventFilePathsInDrop(event->mimeData()).isEmpty();
    }

    // Weak, because the list belongs to the widget tree and not to the strip, and either may go
    // first. The event handlers test it before use.
    QPointer<PatientEventThumbnailTableViewController> m_strip;
};

// --- The strip -------------------------------------------------------------------------------------

PatientEventThumbnailTableViewController::PatientEventThumbnailTableViewController(QObject *parent)
    : KRViewController(parent)
{ }

// Qt would cut these connections only in the QObject base destructor, after this class's members
// are gone. Cutting them here keeps a late signal from the history from reaching a half-destroyed
// strip.
PatientEventThumbnailTableViewController::~PatientEventThumbnailTableViewController()
{
    // The list may have gone with the screen's widgets already.
    for (const QMetaObject::Connection &connection : std::as_const(m_historyConnections))
        disconnect(connection);
}

void PatientEventThumbnailTableViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_listView = new ThumbnailStripListView(this, view());
    m_listView->setObjectName(windowNibIdentifier());
    // A view does not take ownership of its delegate; the strip owns it as its QObject parent.
    m_listView->setItemDelegate(new ThumbnailStripDelegate(this));
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets the list ask for one size and use it for all rows, which spares it a size request for
    // each page of a long history.
    m_listView->setUniformItemSizes(true);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A steady width keeps the square rows from resizing the list in turn.
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_listView);
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in its viewport's coordinates, so the viewport and not the
    // list has to map it to the screen.
    connect(m_listView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { showContextMenu(m_listView->viewport()->mapToGlobal(point)); });
    // Loaded: the pages may leave for other programs.
    m_canExport = true;
}

void PatientEventThumbnailTableViewController::setPatientEventTableViewController(
    PatientEventTableViewController *history)
{
    // The old history's signals are cut before the new one is stored, so attaching the same
    // history twice does not connect it twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_historyConnections))
        disconnect(connection);
    m_historyConnections.clear();
    m_history = history;
    // Without a list only the pointer is kept. loadView does not attach the models itself, so the
    // call that does has to come after the view is loaded.
    if (!m_listView)
        return;
    if (!history || !history->tableView()) {
        m_listView->setModel(nullptr);
        return;
    }
    KRTableView *table = history->tableView();
    // One model and one selection for both lists.
    m_listView->setModel(table->model());
    m_listView->setModelColumn(0);
    // Has to follow setModel, which gives the view a fresh selection model of its own; Qt also
    // refuses a selection model that works on a different model than the view's.
    m_listView->setSelectionModel(table->selectionModel());
    // The selection model is shared, so this signal also comes for changes made in the history
    // table; ownCurrentChanged sorts those out by keyboard focus.
    m_historyConnections << connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
                                    &PatientEventThumbnailTableViewController::ownCurrentChanged);
    m_historyConnections << connect(history, &KRTableViewController::controllerTableViewScrollingDidEnd, this,
                                    &PatientEventThumbnailTableViewController::historyScrollingDidEnd);
    m_historyConnections << connect(history, &KRTableViewController::controllerTableViewDidScroll, this,
                                    [this] {
                                        // The triangle depends on the history's top row, which the
                                        // model does not report, so the strip has to be repainted
                                        // while the history scrolls.
                                        if (m_listView)
                                            m_listView->viewport()->update();
                                    });
    makeSquare();
}

void PatientEventThumbnailTableViewController::setRowHeight(double height)
{
    // Ends the cycle of resize, new height and layout: once the width stays the same, no further
    // layout is queued.
    if (qFuzzyCompare(height, m_rowHeight))
        return;
    m_rowHeight = height;
    // Laid out after the resize that asked for it has ended: a layout inside
    // it can show or hide the scroll bar, which resizes the list again.
    if (m_listView)
        QTimer::singleShot(0, m_listView.data(), [view = m_listView] {
            if (view)
                view->doItemsLayout();
        });
}

void PatientEventThumbnailTableViewController::makeSquare()
{
    // A viewport 120 points wide gives rows 120 high. Below 40, as before the first layout, the
    // height stays at 40, which leaves a page area 14 points wide at that width.
    if (m_listView)
        setRowHeight(qMax(40, m_listView->viewport()->width()));
}

PatientEventRowPtr PatientEventThumbnailTableViewController::rowAt(int position) const
{
    if (!m_history)
        return nullptr;
    // Positions are those of the history's arranged rows, which are also the shared model's rows,
    // so a row number from the list can be used unchanged.
    return PatientEventTableViewController::cast(m_history->dataObjectRepresentingTableRowAtIndex(position));
}

int PatientEventThumbnailTableViewController::positionOf(const PatientEventRowPtr &row) const
{
    // Finds the row by object identity. The result is -1 without a history and for a row that the
    // history does not currently arrange.
    return m_history ? int(m_history->controllerArrangedObjects().indexOf(row)) : -1;
}

PatientEventRowPtr PatientEventThumbnailTableViewController::onlySelectedRow() const
{
    return m_history ? PatientEventTableViewController::cast(m_history->onlySelectedDataObject()) : nullptr;
}

std::shared_ptr<KRDataObject> PatientEventThumbnailTableViewController::highlightedDataObject() const
{
    // Asked of the history each time and not remembered, so it needs no update when the history
    // scrolls, only a repaint.
    return m_history ? m_history->firstVisibleDataObject() : nullptr;
}

QList<CorvanPatientEvent> PatientEventThumbnailTableViewController::selectedPatientEvents() const
{
    return m_history ? m_history->selectedPatientEvents() : QList<CorvanPatientEvent>();
}

bool PatientEventThumbnailTableViewController::isDownloading() const
{
    return m_history && m_history->isDownloading();
}

// --- Following the history ------------------------------------------------------------------------

void PatientEventThumbnailTableViewController::ownCurrentChanged()
{
    // A row chosen in the strip is brought into view in the history, unless
    // it is already the history's top row.
    if (!m_history || m_synchronizing || !m_listView || !m_listView->hasFocus())
        return;
    // Reached only while the strip's list has the focus. Otherwise a choice in the history table
    // would come back here and scroll the table under the user's pointer.
    const PatientEventRowPtr row = onlySelectedRow();
    if (row && m_history->firstVisibleDataObject() != row)
        m_history->scrollToDataObject(row, true);
}

void PatientEventThumbnailTableViewController::historyScrollingDidEnd()
{
    if (!m_history || !m_listView)
        return;
    const std::shared_ptr<KRDataObject> first = m_history->firstVisibleDataObject();
    // Stays -1 for no top row, a row without an ID and a row no longer arranged; the strip is then
    // left where it is.
    const int position =
        first && first->rowID() ? int(m_history->controllerArrangedObjects().indexOf(first)) : -1;
    if (position < 0)
        return;
    const QModelIndex index = m_listView->model()->index(position, 0);
    // Scrolls only when the row is not wholly visible, so that the strip does not jump under the
    // user while the row is in sight.
    if (!m_listView->viewport()->rect().contains(m_listView->visualRect(index)))
        m_listView->scrollTo(index, QAbstractItemView::EnsureVisible);
    // Needed even without scrolling, as the triangle may have moved to another row.
    m_listView->viewport()->update();
}

// --- Reordering ------------------------------------------------------------------------------------

bool PatientEventThumbnailTableViewController::validateReorderDrop(int &row, bool ontoRow) const
{
    if (ontoRow || !m_history)
        return false;
    const PatientEventRowPtr dragged = onlySelectedRow();
    if (!dragged)
        return false;
    // Both numbers are positions before the move, with the dragged page still counted.
    const int from = positionOf(dragged);
    const int count = int(m_history->controllerArrangedObjects().size());
    // Dropping a page on its own place is refused, and so is a row outside the list. This check
    // has to stay ahead of the date check, which uses the row at that position without a null
    // test.
    if (from < 0 || from == row || row < 0 || row >= count)
        return false;
    if (!sameCalendarDay(rowAt(row)->eventDate(), dragged->eventDate()))
        return false;
    // Downwards the page lands below the row under the pointer.
    if (from < row)
        row += 1;
    return true;
}

bool PatientEventThumbnailTableViewController::acceptReorderDrop(int row)
{
    const PatientEventRowPtr dragged = onlySelectedRow();
    CorvanQueries *queries = queriesInstance();
    if (!dragged || !m_history || !queries)
        return false;
    // The day without the dragged page, in the list's order.
    PatientEventRowList day;
    for (const std::shared_ptr<KRDataObject> &object : m_history->controllerArrangedObjects()) {
        const PatientEventRowPtr candidate = PatientEventTableViewController::cast(object);
        if (candidate != dragged && sameCalendarDay(candidate->eventDate(), dragged->eventDate()))
            day.append(candidate);
    }
    // The dragged page is the only one of its day, so there is no order to change.
    if (day.isEmpty())
        return false;
    // With A, B, C, D, E of one day, dragging B onto D arrives here as from 1 and row 4. The
    // target is row 3, D, found at place 2 of A, C, D, E; one further gives A, C, D, B, E.
    // Dragging D up onto B arrives as row 1: the target B is at place 1, and the result is A, D,
    // B, C, E.
    const int from = positionOf(dragged);
    const PatientEventRowPtr target = rowAt(from < row ? row - 1 : row);
    // A target from another day is not in this list and gives -1, so the drop is refused here too
    // if the row was not validated.
    qsizetype place = target ? day.indexOf(target) : -1;
    if (place < 0)
        return false;
    if (from < row)
        ++place;
    if (place > day.size()) {
        qCWarning(lcThumbnailStrip)
            << "Cannot insert the dragged PatientEvent dataObject because the targetIndex "
               "is too large. Will abort the drop.";
        return false;
    }
    day.insert(place, dragged);

    // Inside someone else's transaction the scope is a savepoint: a failure
    // undoes only this drop and leaves the outer work usable.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    for (qsizetype index = 0; index < day.size(); ++index) {
        const std::optional<CorvanPatientEvent> current = day[index]->patientEvent();
        if (!current)
            continue;
        // Only pages whose number changes are written. If A, B, C, D hold 0 to 3 and B goes below
        // C, only C (2 to 1) and B (1 to 2) are updated.
        if (current->index == std::optional<qint32>(qint32(index)))
            continue;
        CorvanPatientEvent renumbered = *current;
        renumbered.index = qint32(index);
        // Takes the old and the new record together. One failed write undoes the earlier ones, so
        // the day is never left half renumbered.
        if (!queries->updateExistingPatientEvent(*current, renumbered)) {
            scope.rollback();
            return false;
        }
    }
    const bool owner = scope.ownsTransaction();
    if (!scope.commit())
        return false;
    // Inside an outer transaction the new order is not final yet, so the display is not refreshed
    // here. Otherwise the refresh comes before the scrolling, which then aims at the page's new
    // place.
    if (owner) {
        // The new order shows at once; the live query confirms it.
        m_history->synchronouslyUpdateQueryResults();
        m_history->scrollToDataObject(dragged, true);
    }
    return true;
}

// --- Files dropped in ------------------------------------------------------------------------------

QStringList PatientEventThumbnailTableViewController::patientEventFilePathsInDrop(const QMimeData *data) const
{
    if (!data || !data->hasUrls())
        return {};
    // A user who may not open the history gets an empty list, which also makes the list refuse the
    // drag while it hovers.
    if (!ChartHost::shared().mayOpenHistoryEntries())
        return {};
    QStringList paths;
    // This runs for each drag move as well as for the drop, so anything costly added here slows
    // the pointer.
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Links, pipes and the like go on, so that the import panel names
        // them as left out; folders are no history files.
        const CheckedFile::Refusal refusal = CheckedFile::refusalOf(path);
        if (refusal != CheckedFile::Refusal::Folder && refusal != CheckedFile::Refusal::Missing
            && MediaFileTypes::isPatientEventFile(path))
            paths.append(path);
    }
    return paths;
}

bool PatientEventThumbnailTableViewController::acceptFileDrop(const QMimeData *data)
{
    // The paths are read again at the drop instead of being kept from the hover, as files may have
    // vanished in between.
    const QStringList paths = patientEventFilePathsInDrop(data);
    if (paths.isEmpty() || !m_history)
        return false;
    auto *panel = KRWindowController::sharedInstance<PatientEventImportPanelController>();
    return panel->showPanelWithFilePaths(paths, m_history->currentPerson());
}

// --- Drags out ------------------------------------------------------------------------------------

QMimeData *PatientEventThumbnailTableViewController::mimeDataForDrag() const
{
    if (!m_history)
        return nullptr;
    // The whole selection is dragged, not just the page under the pointer. Several pages can go to
    // other lists or programs, though a reorder within the strip takes a single one.
    const PatientEventRowList rows = m_history->selectedRows();
    if (!m_history->canDragDataObjects(rows))
        return nullptr;
    // Other programs get the pages as one PDF file, made when one asks.
    PatientEventPagesMimeData::FileMaker makeFile;
    if (m_canExport)
        makeFile = [history = m_history, rows]() -> std::optional<QString> {
            if (!history || !history->historyDocuments())
                return std::nullopt;
            return history->historyDocuments()->writeDraggedPagesDocument(rows, history->currentPerson());
        };
    auto *data = new PatientEventPagesMimeData(std::move(makeFile));
    // The mark that isOwnDrag looks for; both have to write the address in the same form.
    data->setData(ThumbnailRowsPboardType, QByteArray::number(quintptr(this)));
    QList<CorvanPatientEvent> events;
    QList<CorvanMetablob> metablobs;
    for (const PatientEventRowPtr &row : rows) {
        if (const std::optional<CorvanPatientEvent> event = row->patientEvent())
            events.append(*event);
        // A page whose file record has not been fetched adds its event but no metablob, so the two
        // lists may differ in length and must not be paired by position.
        if (MetablobDataObject *model = row->noteMetablobDataObject())
            if (const std::optional<CorvanMetablob> metablob = model->fetchedMetablob())
                metablobs.append(*metablob);
    }
    if (!events.isEmpty())
        data->setData(EventGroupOutlineViewController::PatientEventArchivedArrayPboardType,
                      CorvanPatientEvent::archiveArray(events));
    if (!metablobs.isEmpty())
        data->setData(EventGroupOutlineViewController::MetablobArchivedArrayPboardType,
                      CorvanMetablob::archiveArray(metablobs));
    return data;
}

QImage PatientEventThumbnailTableViewController::dragImageForRows(const PatientEventRowList &rows) const
{
    if (rows.isEmpty() || !m_listView || !m_history)
        return {};
    // The page's place in its cell, as the cell draws it.
    const int position = positionOf(rows.first());
    QRect cell = position >= 0 ? m_listView->visualRect(m_listView->model()->index(position, 0)) : QRect();
    if (!cell.isValid())
        cell = QRect(0, 0, int(std::floor(m_rowHeight)), int(std::floor(m_rowHeight)));
    const QRect pageBounds = cell.adjusted(16, 10, -10, -10);
    if (!pageBounds.isValid())
        return {};
    QImage page = LayeredImageView::renderedFile(rows.first()->noteThumbnailURL(), true);
    if (page.isNull())
        return {};
    // Turned as the strip shows it.
    if (const int angle = rows.first()->pdfPageRotation() % 360)
        page = page.transformed(QTransform().rotate(angle));
    // Measured after the turn, because a quarter turn swaps the sides: in a 94 by 100 area a
    // picture of 1000 by 2000 becomes 50 by 100, and turned by 90 degrees 94 by 47.
    const QRectF fitted =
        MaximalRectWithoutChangingAspect(QSizeF(page.size()), QRectF(QPointF(), QSizeF(pageBounds.size())));
    // The fitted size already has the right proportions, so the aspect ratio can be ignored. A
    // side that rounds to 0, as for a picture of 10000 by 20, is raised to 1, since scaling to an
    // empty size would give a null image.
    page = page.scaled(fitted.size().toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
    // Added after scaling, so that the number is not shrunk with the page.
    if (rows.size() > 1)
        page = ImageBadge::corvanImageWithLargeRedStarburstBadgeAtPosition(
            page, ImageBadge::BottomRightPosition, QString::number(rows.size()));
    return page;
}

// --- Commands ----------------------------------------------------------------------------------------

void PatientEventThumbnailTableViewController::showContextMenu(const QPoint &globalPosition)
{
    if (!m_history)
        return;
    // The same commands as the history's own menu.
    QMenu menu;
    // The menu is filled anew each time it opens, and its exec call blocks until it closes, so the
    // menu can live on the stack.
    m_history->addEventActions(&menu);
    menu.exec(globalPosition);
}

// --- Commands passed on
// ----------------------------------------------------------------------------------------

void PatientEventThumbnailTableViewController::importHistoryFiles()
{
    // Like the commands below, this does nothing when no history is attached or the history is
    // already gone.
    if (m_history)
        m_history->importHistoryFiles();
}

void PatientEventThumbnailTableViewController::rotateSelectedPagesBy90Degrees()
{
    // The commands on selected pages take no list of rows: the shared selection model makes the
    // strip's choice the history's own.
    if (m_history)
        m_history->rotateSelectedPagesBy90Degrees();
}

void PatientEventThumbnailTableViewController::rotateSelectedPagesBy180Degrees()
{
    if (m_history)
        m_history->rotateSelectedPagesBy180Degrees();
}

void PatientEventThumbnailTableViewController::rotateSelectedPagesBy270Degrees()
{
    if (m_history)
        m_history->rotateSelectedPagesBy270Degrees();
}

void PatientEventThumbnailTableViewController::exportAllEventPages()
{
    if (m_history)
        m_history->exportAllEventPages();
}

void PatientEventThumbnailTableViewController::exportSelectedEventPages()
{
    if (m_history)
        m_history->exportSelectedEventPages();
}

void PatientEventThumbnailTableViewController::exportAllEventPagesAsOriginalFiles()
{
    if (m_history)
        m_history->exportAllEventPagesAsOriginalFiles();
}

void PatientEventThumbnailTableViewController::exportSelectedEventPagesAsOriginalFiles()
{
    if (m_history)
        m_history->exportSelectedEventPagesAsOriginalFiles();
}

void PatientEventThumbnailTableViewController::copySelectedEventsToDifferentChart()
{
    if (m_history)
        m_history->copySelectedEventsToDifferentChart();
}

void PatientEventThumbnailTableViewController::moveSelectedEventsToDifferentChart()
{
    if (m_history)
        m_history->moveSelectedEventsToDifferentChart();
}

void PatientEventThumbnailTableViewController::printSelectedEventPages()
{
    if (m_history)
        m_history->printSelectedEventPages();
}

void PatientEventThumbnailTableViewController::printAllEventPages()
{
    if (m_history)
        m_history->printAllEventPages();
}

void PatientEventThumbnailTableViewController::tableViewDeleteKeyPressed()
{
    // Called by the list for Delete and Backspace. The history does the deleting, and the strip
    // sees the result through the shared model.
    if (m_history)
        m_history->deleteSelectedEventPages();
}
