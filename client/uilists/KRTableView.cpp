#include "uilists/KRTableView.h"

#include "uilists/DeleteKey.h"
#include "uilists/KRTableRowView.h"
#include "uilists/TableFocusRing.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {
// How long a live resize may pause before it counts as ended.
constexpr int LiveResizeEndMilliseconds = 250;
constexpr int ScrollAnimationMilliseconds = 180;
} // namespace

KRTableView::KRTableView(QWidget *parent)
    : QTableView(parent)
    , m_resizeEndTimer(new QTimer(this))
{
    // Not opaque: the window's background shows through the empty room.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new KRTableRowView(this));
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);

    m_resizeEndTimer->setSingleShot(true);
    m_resizeEndTimer->setInterval(LiveResizeEndMilliseconds);
    connect(m_resizeEndTimer, &QTimer::timeout, this,
            [this] { sendIfHeard(&KRTableView::tableViewLiveResizeDidEnd); });
}

KRTableView::~KRTableView() = default;

void KRTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    // Every row is one fixed height and none is hidden, so a moved row
    // changes nothing the hidden row header keeps; its own handling of a
    // move walks every row of the list, which a list of tens of thousands
    // of rows feels on each live update.
    if (model) {
        QObject::disconnect(model, &QAbstractItemModel::rowsAboutToBeMoved, verticalHeader(), nullptr);
        QObject::disconnect(model, &QAbstractItemModel::rowsMoved, verticalHeader(), nullptr);
    }
}

bool KRTableView::sendIfHeard(void (KRTableView::*signal)(KRTableView *))
{
    if (!isSignalConnected(QMetaMethod::fromSignal(signal)))
        return false;
    (this->*signal)(this);
    return true;
}

void KRTableView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    bool consumed = false;
    if (isDeleteKey(event))
        consumed = sendIfHeard(&KRTableView::tableViewDeleteKeyPressed);
    if (!consumed && key == Qt::Key_Space)
        consumed = sendIfHeard(&KRTableView::tableViewSpacebarPressed);
    if (!consumed && key == Qt::Key_Right)
        consumed = sendIfHeard(&KRTableView::tableViewRightArrowKeyPressed);
    if (!consumed && key == Qt::Key_Left)
        consumed = sendIfHeard(&KRTableView::tableViewLeftArrowKeyPressed);
    if (!consumed)
        consumed = selectEndRowForArrow(event);
    if (consumed)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

bool KRTableView::selectEndRowForArrow(const QKeyEvent *event)
{
    const int key = event->key();
    if ((key != Qt::Key_Down && key != Qt::Key_Up) || event->modifiers() != Qt::NoModifier)
        return false;
    if (!model() || !selectionModel() || selectionMode() == QAbstractItemView::NoSelection
        || selectionModel()->hasSelection())
        return false;
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0)
        return false;
    const int row = key == Qt::Key_Down ? 0 : rows - 1;
    selectionModel()->setCurrentIndex(model()->index(row, std::max(0, currentIndex().column()), rootIndex()),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(currentIndex());
    return true;
}

void KRTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (!m_focusRing)
        m_focusRing = new TableFocusRing(this);
    m_focusRing->follow();
    m_focusRing->show();
}

void KRTableView::focusOutEvent(QFocusEvent *event)
{
    if (m_focusRing)
        m_focusRing->hide();
    QTableView::focusOutEvent(event);
}

void KRTableView::mousePressEvent(QMouseEvent *event)
{
    // A triple click is neither a single nor a double click of the list.
    const bool thirdClick = m_sinceDoubleClick.isValid()
                            && m_sinceDoubleClick.elapsed() <= QApplication::doubleClickInterval()
                            && (event->position().toPoint() - m_doubleClickPosition).manhattanLength()
                                   <= QApplication::startDragDistance();
    m_sinceDoubleClick.invalidate();
    if (event->button() == Qt::LeftButton && !thirdClick)
        sendIfHeard(&KRTableView::tableViewSingleClicked);
    QTableView::mousePressEvent(event);
}

void KRTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_doubleClickedRow = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton)
        sendIfHeard(&KRTableView::tableViewDoubleClicked);
    // Started before the standard handling, which may pass the second
    // click on as a press (off a row, say) that must report no single
    // click; and again after it, as that press stops the timer.
    m_sinceDoubleClick.start();
    m_doubleClickPosition = event->position().toPoint();
    QTableView::mouseDoubleClickEvent(event);
    m_sinceDoubleClick.start();
    m_doubleClickPosition = event->position().toPoint();
}

void KRTableView::mouseMoveEvent(QMouseEvent *event)
{
    setMouseOverRow(rowAt(event->position().toPoint().y()));
    QTableView::mouseMoveEvent(event);
}

void KRTableView::leaveEvent(QEvent *event)
{
    setMouseOverRow(-1);
    QTableView::leaveEvent(event);
}

void KRTableView::setMouseOverRow(int row)
{
    if (row == m_mouseOverRow)
        return;
    const int previous = m_mouseOverRow;
    m_mouseOverRow = row;
    viewport()->update();
    emit mouseOverRowChanged(previous, row);
}

std::optional<std::pair<int, int>> KRTableView::visibleRowRange() const
{
    const int first = rowAt(0);
    if (first < 0 || !model())
        return std::nullopt;
    const int last = rowAt(viewport()->height() - 1);
    return std::pair(first, last < 0 ? model()->rowCount() - 1 : last);
}

int KRTableView::mostVisibleRow() const
{
    const std::optional<std::pair<int, int>> range = visibleRowRange();
    if (!range)
        return -1;
    const auto [first, last] = *range;
    const int height = viewport()->height();
    int candidate = -1;
    double bestShare = 0.0;
    // From the last to the first, so that on equal shares the upper row wins.
    for (int row = last; row >= first; --row) {
        const int rowSize = rowHeight(row);
        if (rowSize <= 0)
            continue;
        const int top = rowViewportPosition(row);
        const int visible = std::min(top + rowSize, height) - std::max(top, 0);
        const double share = double(visible) / rowSize;
        if (share >= bestShare) {
            bestShare = share;
            candidate = row;
        }
    }
    return candidate;
}

bool KRTableView::rowIsVisible(int row, bool acceptPartial) const
{
    const std::optional<std::pair<int, int>> range = visibleRowRange();
    if (!range || row < range->first || row > range->second)
        return false;
    const int top = rowViewportPosition(row);
    const bool whole = top >= 0 && top + rowHeight(row) <= viewport()->height();
    return whole || acceptPartial;
}

int KRTableView::rowOfView(const QWidget *view) const
{
    QWidget *area = viewport();
    if (!view || (view != area && !area->isAncestorOf(view)))
        return -1;
    return rowAt(view->mapTo(area, view->rect().center()).y());
}

void KRTableView::scrollRowToVisible(int row, bool animate)
{
    scrollRowToVisible(row, animate, false);
}

void KRTableView::scrollRowToVisible(int row, bool animate, bool flashScrollers)
{
    Q_UNUSED(flashScrollers) // the platform's scroll bars do not flash
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return;
    QScrollBar *bar = verticalScrollBar();
    // The bar's range is the document's: the target stops where the
    // table's end meets the bottom of the visible area.
    const int target = std::clamp(rowViewportPosition(row) + bar->value(), bar->minimum(), bar->maximum());
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    if (!animate || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QPropertyAnimation(bar, "value", this);
        m_scrollAnimation->setDuration(ScrollAnimationMilliseconds);
        m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

// The person's own scrolling wins over a scroll the program animates: the
// animation would otherwise pull the rows back on its next frame.
void KRTableView::wheelEvent(QWheelEvent *event)
{
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    QTableView::wheelEvent(event);
}

void KRTableView::layOutRowsNow()
{
    doItemsLayout();
    // Setting the policy again lays the scroll bars out at once.
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
}

int KRTableView::yPositionPastLastRow() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return 0;
    return rowViewportPosition(rows - 1) + verticalScrollBar()->value() + rowHeight(rows - 1);
}

QList<int> KRTableView::separatorPositionsBelowLastRow(int height) const
{
    QList<int> positions;
    const int step = verticalHeader()->defaultSectionSize();
    if (step <= 0)
        return positions;
    for (int y = yPositionPastLastRow() + step; y < height; y += step)
        positions.append(y);
    return positions;
}

void KRTableView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    const int offset = verticalScrollBar()->value();
    const qreal width = viewport()->width();
    // Every row's own bottom line, then the lines of the empty rows below
    // the last one.
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    const int first = std::max(0, rowAt(0));
    for (int row = first; row < rows; ++row) {
        const int top = rowViewportPosition(row);
        if (top > viewport()->height())
            break;
        SeparatorPainter::paint(
            &painter, KRTableRowView::separatorRect(QRectF(0, top, width, rowHeight(row))), palette());
    }
    if (m_drawsSeparatorsBelowLastRow)
        for (int y : separatorPositionsBelowLastRow(offset + viewport()->height()))
            SeparatorPainter::paint(&painter, QRectF(0, y - offset, width, 1.0), palette());
    if (rows == 0 && !m_placeholderText.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         m_placeholderText);
    }
}

void KRTableView::setDrawsSeparatorsBelowLastRow(bool draws)
{
    m_drawsSeparatorsBelowLastRow = draws;
    viewport()->update();
}

void KRTableView::setPlaceholderText(const QString &text)
{
    if (text == m_placeholderText)
        return;
    m_placeholderText = text;
    viewport()->update();
}

void KRTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    m_resizeEndTimer->start();
}

void KRTableView::startDrag(Qt::DropActions supportedActions)
{
    // The drag runs to its end inside the call: files written for it can
    // go once it returns.
    if (!startDragWithProvidedImage(supportedActions))
        QTableView::startDrag(supportedActions);
    emit dragDidEnd();
}

bool KRTableView::startDragWithProvidedImage(Qt::DropActions supportedActions)
{
    if (!m_dragImageProvider || !model() || !selectionModel())
        return false;
    QModelIndexList dragged;
    for (const QModelIndex &index : selectedIndexes())
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            dragged.append(index);
    const QModelIndexList rows = selectionModel()->selectedRows();
    const QImage image = dragged.isEmpty() || rows.isEmpty() ? QImage() : m_dragImageProvider(rows);
    if (image.isNull())
        return false;
    QMimeData *data = model()->mimeData(dragged);
    if (!data)
        return true;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(image));
    // Held at its middle.
    const qreal ratio = image.devicePixelRatio();
    drag->setHotSpot(QPoint(int(image.width() / (2 * ratio)), int(image.height() / (2 * ratio))));
    const Qt::DropAction preferred =
        defaultDropAction() != Qt::IgnoreAction && (supportedActions & defaultDropAction())
            ? defaultDropAction()
            : Qt::CopyAction;
    // A move to elsewhere removes nothing here: the rows are records the
    // receiver copies.
    drag->exec(supportedActions, preferred);
    return true;
}
