/*
 * Shows the rows of a model as a grid or a single row of thumbnail cells, with titled bands above
 * groups of rows, and handles their selection, keys and dragging. Changes to zoom, groups or rows
 * mark the layout as pending, and relayout() then computes one rectangle per row in content
 * coordinates. Painting, hit testing, selection and scrolling share those rectangles and shift
 * them by the scroll offsets. Painting looks pictures up in two caches, one decoded and one scaled
 * to the cell; a miss starts a job on a thread pool. Results are posted back to the main thread,
 * which alone touches the caches, the pending tables and the layout.
 */
#include "mediabrowser/KRImageBrowserView.h"

#include "support/QuickLook.h"
#include "uipreview/PreviewPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int Margin = 10;
constexpr int BandHeight = 24;
constexpr int BandGap = 6;
constexpr int CellPadding = 6;
// Decoded thumbnails kept, in kilobytes: some hundreds of large cells.
constexpr int ThumbnailCacheKilobytes = 256 * 1024;

QColor grey(double white, double alpha = 1.0)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

// The size, in points, a picture is drawn at in a cell whose picture area
// is side points square: fitted, and a small picture at most doubled.
QSize fittedSize(const QSize &image, int side)
{
    const QSize area(side, side);
    // Both sides must be under half the area for the doubling limit to apply. With side 100, a
    // 30x20 picture would fit as 100x66 but is held to 60x40, while an 80x40 one grows to 100x50.
    return image.scaled(area, Qt::KeepAspectRatio)
        .boundedTo(image.width() < side / 2 && image.height() < side / 2 ? image * 2 : area);
}

// The decoded thumbnail scaled to its cell's device pixels, in a format the
// backing store takes without converting. Made on the thumbnail threads, so
// that drawing a cell is a copy.
QImage scaledForCell(const QImage &image, int side, qreal ratio)
{
    const QSize pixels = (QSizeF(fittedSize(image.size(), side)) * ratio).toSize();
    // A very thin picture can round down to nothing: 4000x1 in an area of 100 becomes 100x0. The
    // null image tells the callers there is no scaled copy.
    if (pixels.isEmpty())
        return {};
    // The aspect ratio is already settled in pixels, so it is ignored here; keeping it again could
    // round to a size other than the one paintCell() computes.
    QImage scaled = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    // Lets the copy be drawn at a point without scaling: 200 pixels at a ratio of 2 cover 100
    // points.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QString scaledKeyOf(const QString &key, int side, qreal ratio)
{
    // Side and ratio belong to the key because the copy fits one cell size on one kind of screen.
    // A new zoom, or a move to a screen with another ratio, misses and asks for a new copy.
    return key + u'@' + QString::number(side) + u'@' + QString::number(ratio);
}

} // namespace

// The cache limits are in kilobytes because the inserts pass sizes divided by 1024 as their cost.
// Decoded pictures get 256 MB and the cell-sized copies half of that.
KRImageBrowserView::KRImageBrowserView(QWidget *parent)
    : QAbstractItemView(parent)
    , m_thumbnails(ThumbnailCacheKilobytes)
    , m_scaledThumbnails(ThumbnailCacheKilobytes / 2)
{
    // Light grey and dark grey as the desktop's named greys (2/3 and 1/3).
    const QColor lightGray = grey(2.0 / 3.0);
    const QColor darkGray = grey(1.0 / 3.0);
    m_defaultColors = {grey(0.92), lightGray, lightGray, Qt::black, Qt::white, Qt::black, darkGray};
    m_darkModeColors = {grey(0.16), lightGray, lightGray, Qt::white, Qt::black, Qt::white, darkGray};

    m_titleFont = font();
    m_highlightedTitleFont = font();
    m_highlightedTitleFont.setBold(true);
    m_highlightedTitleFont.setPointSizeF(12);
    m_subtitleFont = font();
    // The subtitle is 1.5 points smaller than the view's font but not under 7: 9 gives 7.5, and 8
    // gives 7 rather than 6.5. A font set in pixels reports -1 and also ends at 7.
    m_subtitleFont.setPointSizeF(std::max(7.0, font().pointSizeF() - 1.5));
    m_bandFont = font();
    m_bandFont.setBold(true);

    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->setAutoFillBackground(false);
    // Comes after both colour sets are filled, since it copies one of them into m_colors, the set
    // that painting uses.
    setColorMode(0);
}

KRImageBrowserView::~KRImageBrowserView() = default;

// --- Colours ------------------------------------------------------------------------

bool KRImageBrowserView::isDarkAppearance() const
{
    // Judged by the window colour of the palette, not by a setting, so it follows whatever style
    // or theme supplied the palette.
    return palette().color(QPalette::Window).lightness() < 128;
}

void KRImageBrowserView::setColorMode(quint64 mode)
{
    m_colorMode = mode;
    applyColors();
}

void KRImageBrowserView::applyColors()
{
    const bool dark = isDarkAppearance();
    // Starts from a fresh copy of the base set, so switching modes does not pile one change of
    // background on another. Modes 1 and 2 leave a dark palette's background alone; mode 3
    // replaces it in both.
    Colors colors = dark ? m_darkModeColors : m_defaultColors;
    switch (m_colorMode) {
    case 1:
        if (!dark)
            colors.background = grey(0.75);
        break;
    case 2:
        if (!dark)
            colors.background = grey(0.92);
        break;
    case 3:
        // The alpha below 1 sends paintEvent() down its two-step path, which lays the window
        // colour underneath first.
        colors.background = grey(0.1, 0.6);
        break;
    default:
        break;
    }
    m_colors = colors;
    viewport()->update();
}

void KRImageBrowserView::setCellsStyleMask(quint32 mask)
{
    if (mask == m_cellsStyleMask)
        return;
    m_cellsStyleMask = mask;
    viewport()->update();
}

void KRImageBrowserView::focusOutEvent(QFocusEvent *event)
{
    QAbstractItemView::focusOutEvent(event);
    // Another window becoming active, which may be the preview panel itself, or a menu opening
    // does not count as leaving the grid. When focus goes elsewhere for another reason, a visible
    // panel is closed.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Whether a panel exists is asked first, so one is not requested merely to be hidden.
    if (PreviewPanel::sharedPreviewPanelExists() && PreviewPanel::sharedPreviewPanel()->isVisible())
        PreviewPanel::sharedPreviewPanel()->orderOut();
}

void KRImageBrowserView::changeEvent(QEvent *event)
{
    QAbstractItemView::changeEvent(event);
    // m_colors holds resolved colours rather than palette roles, so it has to be rebuilt when the
    // palette turns from light to dark or back.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
}

// --- Layout -------------------------------------------------------------------------

void KRImageBrowserView::setGroups(const QList<Group> &groups)
{
    if (groups == m_groups)
        return;
    m_groups = groups;
    scheduleRelayout();
}

void KRImageBrowserView::setZoomValue(double value)
{
    // Clamped before the comparison, so asking for 1.5 while already at 1.0 causes no new layout.
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_zoomValue)
        return;
    m_zoomValue = value;
    scheduleRelayout();
}

void KRImageBrowserView::setSingleRow(bool single)
{
    if (single == m_singleRow)
        return;
    m_singleRow = single;
    scheduleRelayout();
}

int KRImageBrowserView::singleRowHeight() const
{
    // Includes the horizontal scroll bar's thickness whether or not it is showing, so that its
    // appearance does not cut into the cells.
    return cellSize().height() + 2 * Margin + 2 * frameWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

QSize KRImageBrowserView::cellSize() const
{
    // The picture area runs from 48 at zoom 0 through 152 at 0.5 to 256 at 1. With padding on both
    // sides the cells are then 60, 164 and 268 wide.
    const int side = 48 + int(m_zoomValue * 208);
    // Measured with the highlighted title font, so a cell keeps its size when it is selected. The
    // text height is reserved whatever the style mask says, which is why setCellsStyleMask() needs
    // a repaint and no layout.
    const int texts = QFontMetrics(m_highlightedTitleFont).height() + QFontMetrics(m_subtitleFont).height();
    return {side + 2 * CellPadding, side + texts + 3 * CellPadding};
}

int KRImageBrowserView::decodeSide() const
{
    // Decoded in steps, so that a little zoom draws from the cache and a
    // larger one decodes once more.
    const int side = pictureSide();
    // Takes the first step that is large enough: 48 decodes at 64 and 152 at 192. Zooming from 0.5
    // to 0.6 moves the side from 152 to 172, still within 192, so the decoded pictures stay in
    // use.
    for (int step : {64, 128, 192, 256, 384, 512})
        if (side <= step)
            return step;
    return side;
}

void KRImageBrowserView::scheduleRelayout()
{
    // Many changes in one pass of the event loop lay out once; whoever asks
    // for a cell's place before that gets the layout at once.
    m_layoutPending = true;
    viewport()->update();
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Several changes queue several calls. The first to run lays out and clears the flag,
            // and the others find nothing to do; the same holds when a geometry query did the
            // layout earlier.
            if (m_layoutPending)
                relayout();
        },
        Qt::QueuedConnection);
}

void KRImageBrowserView::relayout()
{
    // Cleared first, so a geometry query reached from inside this pass cannot start a nested one.
    m_layoutPending = false;
    m_cells.clear();
    m_bands.clear();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    // One entry per row, with the index equal to the row number; the lookups below rely on that.
    m_cells.resize(size_t(std::max(rows, 0)));
    const QSize cell = cellSize();
    const int spacing = cellSpacing();

    if (m_singleRow) {
        int x = Margin;
        for (int row = 0; row < rows; ++row) {
            m_cells[size_t(row)] = QRect(QPoint(x, Margin), cell);
            x += cell.width() + spacing;
        }
        // x already includes a gap after the last cell, so that gap is taken off before the right
        // margin is added.
        m_contentSize = QSize(x - spacing + Margin, cell.height() + 2 * Margin);
    } else {
        // At least one cell with its margins wide. In a narrower viewport the content stays wider
        // than the view and the horizontal bar gets a range.
        const int width = std::max(viewport()->width(), cell.width() + 2 * Margin);
        // One spacing is added because n cells have n - 1 gaps between them. With cells 100 wide,
        // a spacing of 10 and a width of 340, (340 - 20 + 10) / 110 gives 3 columns, and 3 cells
        // with 2 gaps fill the 320 available exactly.
        const int columns = std::max(1, (width - 2 * Margin + spacing) / (cell.width() + spacing));
        int y = Margin;
        // Places rows [first, end) below y, row by row.
        const auto place = [&](int first, int end) {
            for (int row = first; row < end; ++row) {
                // Columns count from the start of the run, so a group begins at the left edge even
                // when the run before it ended in the middle of a line. y moves on when a line
                // wraps, not on the first cell.
                const int column = (row - first) % columns;
                if (column == 0 && row != first)
                    y += cell.height() + spacing;
                m_cells[size_t(row)] = QRect(QPoint(Margin + column * (cell.width() + spacing), y), cell);
            }
            // Leaves y at the top of the next free line. An empty run changes nothing, so it adds
            // no blank space between two bands.
            if (end > first)
                y += cell.height() + spacing;
        };
        QList<Group> groups = m_groups;
        // Sorting works on a copy; m_groups keeps the caller's order, which setGroups() compares
        // against.
        std::sort(groups.begin(), groups.end(),
                  [](const Group &a, const Group &b) { return a.first < b.first; });
        int next = 0;
        for (const Group &group : std::as_const(groups)) {
            // Starting from next means a row is placed once even when groups overlap. If rows 0 to
            // 4 are taken, a group of 4 starting at 3 is cut to rows 5 and 6; groups reaching past
            // the last row are cut there too.
            const int first = std::clamp(group.first, next, rows);
            const int end = std::clamp(group.first + group.count, first, rows);
            // Rows between two groups belong to neither and are laid out without a band. This
            // happens before the test below, so they are placed even if the group itself turns out
            // empty.
            place(next, first);
            if (end == first)
                continue;
            // The band starts at half the margin and ends as far from the right edge, so it
            // reaches 5 pixels beyond the cells on the left.
            m_bands.push_back({QRect(Margin / 2, y, width - Margin, BandHeight), group.title});
            y += BandHeight + BandGap;
            place(first, end);
            next = end;
        }
        place(next, rows);
        m_contentSize = QSize(width, y - spacing + Margin);
    }
    // The scroll bar ranges come from m_contentSize, so this has to follow the placing of the
    // cells.
    updateGeometries();
    viewport()->update();
}

std::pair<int, int> KRImageBrowserView::rowRangeIn(const QRect &content) const
{
    // Cells lie in reading order, so their bottoms (and, sideways, their
    // right edges) never go back: the rows in sight are found by bisection.
    const auto first = std::lower_bound(
        m_cells.begin(), m_cells.end(), content, [this](const QRect &cell, const QRect &area) {
            return m_singleRow ? cell.right() < area.left() : cell.bottom() < area.top();
        });
    // From the first cell that reaches the area, walks on until one starts beyond it; end is one
    // past the last row. In the grid the range covers whole lines, including cells to the left or
    // right of the area, so callers test each cell again.
    auto end = first;
    while (end != m_cells.end()
           && (m_singleRow ? end->left() <= content.right() : end->top() <= content.bottom()))
        ++end;
    return {int(first - m_cells.begin()), int(end - m_cells.begin())};
}

void KRImageBrowserView::updateGeometries()
{
    const QSize area = viewport()->size();
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(cellSize().width() / 4);
    // The range is what does not fit: 1000 of content in a 600 wide viewport scrolls from 0 to
    // 400. When it all fits the range is zero, and an as-needed bar stays away.
    horizontalScrollBar()->setRange(0, std::max(0, m_contentSize.width() - area.width()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(cellSize().height() / 4);
    verticalScrollBar()->setRange(0, std::max(0, m_contentSize.height() - area.height()));
    QAbstractItemView::updateGeometries();
}

void KRImageBrowserView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    // Done at once rather than queued, as the number of columns depends on the viewport's width.
    relayout();
}

void KRImageBrowserView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                     const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // No layout is needed, since cell sizes do not depend on the data. A changed path or version
    // gives another thumbnail key, so the repaint itself asks for the new picture.
    viewport()->update();
}

void KRImageBrowserView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleRelayout();
}

void KRImageBrowserView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    scheduleRelayout();
}

void KRImageBrowserView::reset()
{
    QAbstractItemView::reset();
    relayout();
}

// --- Geometry of items --------------------------------------------------------------

QRect KRImageBrowserView::visualRect(const QModelIndex &index) const
{
    // The rectangles are a cache filled on demand, so a const query may have to build them; the
    // cast is there for that. Other const lookups do the same.
    if (m_layoutPending)
        const_cast<KRImageBrowserView *>(this)->relayout();
    // The row is checked against the layout rather than the model, because m_cells is what is
    // about to be indexed.
    if (!index.isValid() || index.row() >= int(m_cells.size()))
        return {};
    return m_cells[size_t(index.row())].translated(-horizontalOffset(), -verticalOffset());
}

QRect KRImageBrowserView::groupBandRect(int group) const
{
    if (m_layoutPending)
        const_cast<KRImageBrowserView *>(this)->relayout();
    // The number counts the bands laid out, that is, in order of first row and without groups that
    // ended up empty.
    if (group < 0 || group >= int(m_bands.size()))
        return {};
    return m_bands[size_t(group)].rect.translated(-horizontalOffset(), -verticalOffset());
}

void KRImageBrowserView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    // An index without a cell has nowhere to scroll to.
    if (rect.isNull())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect))
        return;
    if (m_singleRow) {
        // rect is in viewport coordinates, so the current offset is added back to get a scroll
        // position. One margin is left between the cell and the edge. In a single row the centre
        // and top hints have no effect.
        if (rect.left() < area.left())
            horizontalScrollBar()->setValue(horizontalOffset() + rect.left() - Margin);
        else if (rect.right() > area.right())
            horizontalScrollBar()->setValue(horizontalOffset() + rect.right() - area.width() + Margin);
        return;
    }
    // For a cell below the view: with an offset of 200, a bottom at 650 and a height of 600, the
    // new value is 200 + 650 - 600 + 10 = 260, which puts the bottom at 590.
    if (hint == PositionAtCenter)
        verticalScrollBar()->setValue(verticalOffset() + rect.center().y() - area.height() / 2);
    else if (rect.top() < area.top() || hint == PositionAtTop)
        verticalScrollBar()->setValue(verticalOffset() + rect.top() - Margin);
    else if (rect.bottom() > area.bottom())
        verticalScrollBar()->setValue(verticalOffset() + rect.bottom() - area.height() + Margin);
}

QModelIndex KRImageBrowserView::indexAt(const QPoint &point) const
{
    if (m_layoutPending)
        const_cast<KRImageBrowserView *>(this)->relayout();
    const QPoint content = point + QPoint(horizontalOffset(), verticalOffset());
    // A one-pixel area narrows the search to a line of the grid, and the exact test follows. A
    // point in a margin, a gap or a band gives an invalid index.
    const auto [first, end] = rowRangeIn(QRect(content, QSize(1, 1)));
    for (int row = first; row < end; ++row)
        if (m_cells[size_t(row)].contains(content))
            return model()->index(row, 0, rootIndex());
    return {};
}

int KRImageBrowserView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int KRImageBrowserView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool KRImageBrowserView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

bool KRImageBrowserView::isSelectable(const QModelIndex &index) const
{
    return index.isValid() && (model()->flags(index) & Qt::ItemIsSelectable);
}

void KRImageBrowserView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    if (m_layoutPending)
        relayout();
    // The rubber band arrives in viewport coordinates and may have been drawn in any direction, so
    // it is normalized and shifted before being compared with the cells.
    const QRect content = rect.normalized().translated(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    for (int row = 0; row < int(m_cells.size()); ++row) {
        if (!m_cells[size_t(row)].intersects(content))
            continue;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // An item still on its way cannot be chosen.
        if (isSelectable(index))
            selection.select(index, index);
    }
    // An empty selection still goes through when the command clears, so that a click on empty
    // ground can deselect. Without Clear it would change nothing.
    if (selection.isEmpty() && !(command & QItemSelectionModel::Clear))
        return;
    selectionModel()->select(selection, command);
}

QItemSelectionModel::SelectionFlags KRImageBrowserView::selectionCommand(const QModelIndex &index,
                                                                         const QEvent *event) const
{
    // Clicking a cell that cannot be selected leaves the present selection as it is, where the
    // base class could clear it.
    if (index.isValid() && !isSelectable(index))
        return QItemSelectionModel::NoUpdate;
    return QAbstractItemView::selectionCommand(index, event);
}

QRegion KRImageBrowserView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QModelIndex &index : selection.indexes())
        region += visualRect(index);
    return region;
}

QModelIndex KRImageBrowserView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    if (!model())
        return {};
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0)
        return {};
    if (m_layoutPending)
        relayout();
    const QModelIndex current = currentIndex();
    // With no current item the row is -1. Left gives max(0, -2) = 0 and right gives -1 + 1 = 0, so
    // the first arrow key lands on the first cell; up and down test for it because the search
    // below needs a real row.
    int row = current.isValid() ? current.row() : -1;
    // The row whose cell lies nearest below or above the current one.
    const auto nearestVertically = [&](int direction) {
        const QRect from = m_cells[size_t(row)];
        int best = row;
        int bestDistance = std::numeric_limits<int>::max();
        // All rows are compared, because bands and short last lines mean a fixed step of one
        // column count would miss the cell below.
        for (int candidate = 0; candidate < rows; ++candidate) {
            const QRect cell = m_cells[size_t(candidate)];
            if (direction > 0 ? cell.top() <= from.top() : cell.top() >= from.top())
                continue;
            const int distance =
                std::abs(cell.top() - from.top()) * 4 + std::abs(cell.center().x() - from.center().x());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
            }
        }
        // On the top or bottom line there is no candidate, so best is still the starting row and
        // the cursor stays.
        return best;
    };
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
        row = std::max(0, row - 1);
        break;
    case MoveRight:
    case MoveNext:
        row = std::min(rows - 1, row + 1);
        break;
    case MoveUp:
        row = row < 0 ? 0 : (m_singleRow ? std::max(0, row - 1) : nearestVertically(-1));
        break;
    case MoveDown:
        row = row < 0 ? 0 : (m_singleRow ? std::min(rows - 1, row + 1) : nearestVertically(1));
        break;
    case MoveHome:
    // The page keys act like Home and End: they go to the first and last row, not one screen on.
    case MovePageUp:
        row = 0;
        break;
    case MoveEnd:
    case MovePageDown:
        row = rows - 1;
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

// --- Keys and gestures --------------------------------------------------------------

bool KRImageBrowserView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_I && (key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // Passes on the gesture's value and leaves m_zoomValue alone; changing the zoom is up
            // to whoever is connected.
            emit magnified(gesture->value());
            return true;
        }
    }
    return QAbstractItemView::event(event);
}

bool KRImageBrowserView::viewportEvent(QEvent *event)
{
    // Gestures over the cells arrive at the viewport, so they are sent on to event(), where the
    // pinch is handled.
    if (event->type() == QEvent::NativeGesture)
        return this->event(event);
    return QAbstractItemView::viewportEvent(event);
}

void KRImageBrowserView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_I && (event->modifiers() & Qt::ControlModifier)) {
        // Consumed whether or not anything is chosen.
        const QModelIndexList chosen =
            selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
        if (!chosen.isEmpty())
            emit infoPanelRequested(chosen);
        event->accept();
        return;
    }
    // The key is taken when a slot is connected to the signal, even with nothing selected.
    // Otherwise it goes on to the base class, so a grid whose owner offers no removal does not
    // swallow Delete.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && isSignalConnected(QMetaMethod::fromSignal(&KRImageBrowserView::removeItemsRequested))) {
        const QModelIndexList chosen =
            selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
        if (!chosen.isEmpty())
            emit removeItemsRequested(chosen);
        event->accept();
        return;
    }
    // Same rule as for Delete: with no listener, the space bar keeps its usual meaning in an item
    // view.
    if (event->key() == Qt::Key_Space
        && isSignalConnected(QMetaMethod::fromSignal(&KRImageBrowserView::spacebarPressed))) {
        emit spacebarPressed();
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

// --- Thumbnails ---------------------------------------------------------------------

QString KRImageBrowserView::thumbnailKey(const QModelIndex &index, int side) const
{
    const QString uid = index.data(ImageUIDRole).toString();
    const QString path = index.data(ImagePathRole).toString();
    // An empty key means there is no file to decode; callers then neither look in the cache nor
    // start a job.
    if (path.isEmpty())
        return {};
    // The version is part of the key, so a new version of the same file misses the old picture and
    // also gets past an earlier entry in m_failed. The side keeps the decode steps apart.
    return uid + u'/' + index.data(ImageVersionRole).toString() + u'/' + QString::number(side) + u'/' + path;
}

QImage KRImageBrowserView::thumbnailForRow(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return {};
    // Looks in the cache and does not start a decode; a null image means the picture is not there
    // at the present decode size. The copy returned shares its pixels and stays valid if the cache
    // later drops the entry.
    const QString key = thumbnailKey(model()->index(row, 0, rootIndex()), decodeSide());
    const QImage *image = key.isEmpty() ? nullptr : m_thumbnails.object(key);
    return image ? *image : QImage();
}

int KRImageBrowserView::pictureSide() const
{
    return cellSize().width() - 2 * CellPadding;
}

void KRImageBrowserView::requestThumbnail(const QModelIndex &index)
{
    const int side = decodeSide();
    const QString key = thumbnailKey(index, side);
    // Painting calls this on every miss, so repeated calls must be cheap: nothing is started for a
    // row without a file, one in progress, one already cached, or one that failed. A failure is
    // not tried again while the key stays the same.
    if (key.isEmpty() || m_pending.contains(key) || m_failed.contains(key) || m_thumbnails.contains(key))
        return;
    // Entered before the job starts, so a second repaint does not decode the same file twice. The
    // persistent index follows the row if the model moves it meanwhile.
    m_pending.insert(key, QPersistentModelIndex(index));
    const QString path = index.data(ImagePathRole).toString();
    const QString uid = index.data(ImageUIDRole).toString();
    // The cell's own copy is scaled on the same thread right after the
    // decode: the main thread only draws.
    const int cellSide = pictureSide();
    // Read here along with the path and the cell size, because the model and the widgets may be
    // used on the main thread only. The job works on copies.
    const qreal ratio = viewport()->devicePixelRatioF();
    // The view may be destroyed while the job runs. The pointer is carried through the worker and
    // tested back on the main thread, where the view lives.
    QPointer<KRImageBrowserView> self(this);
    thumbnailPool()->start([self, key, uid, path, side, cellSide, ratio] {
        lowerCurrentThreadPriority();
        const QImage image = QuickLook::imageWithPreviewOfFileAtPath(path, QSize(side, side), false, false);
        const QImage scaled = image.isNull() ? QImage() : scaledForCell(image, cellSide, ratio);
        // Posted to the application object rather than to the view, which may be gone by now. The
        // queued call moves the result to the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, uid, image, scaled, scaledKey = scaledKeyOf(key, cellSide, ratio)] {
                if (self)
                    self->thumbnailDidDecode(key, uid, image, scaledKey, scaled);
            },
            Qt::QueuedConnection);
    });
}

void KRImageBrowserView::requestScaledThumbnail(const QModelIndex &index, const QString &scaledKey,
                                                const QImage &image, int side)
{
    // Reached when the decoded picture is cached but no copy fits the cell, as after a small zoom
    // within one decode step. Painting draws the decoded one meanwhile and may ask again on each
    // repaint; this keeps it to one job per key.
    if (m_pendingScaled.contains(scaledKey))
        return;
    m_pendingScaled.insert(scaledKey, QPersistentModelIndex(index));
    const qreal ratio = viewport()->devicePixelRatioF();
    QPointer<KRImageBrowserView> self(this);
    thumbnailPool()->start([self, scaledKey, image, side, ratio] {
        lowerCurrentThreadPriority();
        const QImage scaled = scaledForCell(image, side, ratio);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, scaledKey, scaled] {
                if (!self)
                    return;
                // Taken out before the null test, so a failed scaling does not leave its key
                // marked as pending.
                const QPersistentModelIndex index = self->m_pendingScaled.take(scaledKey);
                if (scaled.isNull())
                    return;
                self->insertScaledThumbnail(scaledKey, scaled);
                if (index.isValid())
                    self->viewport()->update(self->visualRect(index));
            },
            Qt::QueuedConnection);
    });
}

void KRImageBrowserView::insertScaledThumbnail(const QString &scaledKey, const QImage &scaled)
{
    // The cache owns the new image. Its cost is at least 1, so tiny pictures count too; a 152x152
    // copy at 4 bytes a pixel is 92416 bytes and costs 90.
    m_scaledThumbnails.insert(scaledKey, new QImage(scaled),
                              int(std::max<qsizetype>(1, scaled.sizeInBytes() / 1024)));
}

void KRImageBrowserView::thumbnailDidDecode(const QString &key, const QString &uid, const QImage &image,
                                            const QString &scaledKey, const QImage &scaled)
{
    // Removed from the pending table whether or not the decode succeeded; a failure is remembered
    // in m_failed instead.
    QPersistentModelIndex index = m_pending.take(key);
    if (image.isNull()) {
        m_failed.insert(key);
        return;
    }
    // Stored before the repaint and the signal, so that painting, or a slot calling
    // thumbnailForRow(), can find it.
    m_thumbnails.insert(key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    if (!scaled.isNull())
        insertScaledThumbnail(scaledKey, scaled);
    // The row asked for it, followed through moves; after a reset of the
    // model, the row of the same item, if any.
    int row = index.isValid() && index.data(ImageUIDRole).toString() == uid ? index.row() : -1;
    // Here the index went invalid or its row now shows another item, so the item is looked for by
    // its identifier. If it is gone as well, the picture stays cached and nothing is repainted or
    // signalled.
    if (row < 0) {
        if (QAbstractItemModel *model = this->model()) {
            for (int candidate = 0; candidate < model->rowCount(rootIndex()); ++candidate) {
                if (model->index(candidate, 0, rootIndex()).data(ImageUIDRole).toString() == uid) {
                    row = candidate;
                    break;
                }
            }
        }
    }
    if (row >= 0) {
        viewport()->update(visualRect(model()->index(row, 0, rootIndex())));
        emit thumbnailDecoded(row);
    }
}

QThreadPool *KRImageBrowserView::thumbnailPool()
{
    // As many threads as the machine has cores, each a step below the main
    // thread in the scheduler's favour: decoding a screenful of photographs
    // then never takes the processor from scrolling and drawing, and still
    // uses every core the main thread leaves.
    static QThreadPool *const pool = [] {
        // Made on first use and shared by all views of this class, so several grids do not
        // multiply the threads. The application object owns it.
        auto *threads = new QThreadPool(QCoreApplication::instance());
        threads->setObjectName(QStringLiteral("KRImageBrowserView thumbnails"));
        return threads;
    }();
    return pool;
}

void KRImageBrowserView::lowerCurrentThreadPriority()
{
    // thread_local makes the call happen once per pool thread, although each job asks for it. The
    // result is only kept to drive that; if the call fails, the thread simply runs at its normal
    // priority.
    static thread_local const bool lowered = [] {
        // Linux schedules threads one by one: a nice value of the calling
        // thread alone.
        return setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10) == 0;
    }();
    Q_UNUSED(lowered);
}

// --- Dragging out -------------------------------------------------------------------

KRImageBrowserView::DragPicture KRImageBrowserView::dragPicture(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return {};
    const QModelIndex first = indexes.first();
    // Three sources in turn: the decoded thumbnail, the model's decoration as an image, then as a
    // pixmap. If none has a picture, a plain square is drawn below.
    QImage image = thumbnailForRow(first.row());
    if (image.isNull())
        image = first.data(Qt::DecorationRole).value<QImage>();
    if (image.isNull())
        image = first.data(Qt::DecorationRole).value<QPixmap>().toImage();
    const qreal ratio = devicePixelRatioF();
    const int side = DragPictureSide;
    // Allocated in device pixels and then given the ratio, so the drawing below can count in
    // points and is still sharp on a dense screen.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.85);
    if (!image.isNull()) {
        // Leaves 2 points free on each side. A square of side 100 would fit a 400x200 picture as
        // 96x48, placed at (2, 26).
        const QSize fitted = image.size().scaled(side - 4, side - 4, Qt::KeepAspectRatio);
        const QRect target(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted);
        painter.drawImage(target, image);
        painter.setPen(m_colors.cellOutline.isValid() ? m_colors.cellOutline
                                                      : palette().color(QPalette::Mid));
        painter.drawRect(QRectF(target).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.fillRect(QRect(2, 2, side - 4, side - 4), palette().color(QPalette::Mid));
    }
    painter.setOpacity(1);
    if (indexes.size() > 1) {
        // The number of items dragged, in a badge at the top right.
        QFont font = m_subtitleFont;
        font.setBold(true);
        painter.setFont(font);
        const QString count = QString::number(indexes.size());
        const int height = QFontMetrics(font).height() + 2;
        // At least as wide as high, so a single digit sits in a circle and longer numbers stretch
        // it into a pill.
        const int width = std::max(height, QFontMetrics(font).horizontalAdvance(count) + 8);
        const QRectF badge(side - width, 0, width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(210, 40, 40));
        painter.drawRoundedRect(badge, height / 2.0, height / 2.0);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, count);
    }
    painter.end();
    // A negative hot spot puts the picture 12 points below and to the right of the pointer,
    // leaving the place under the pointer visible.
    return {pixmap, QPoint(-12, -12)};
}

void KRImageBrowserView::startDrag(Qt::DropActions supportedActions)
{
    // The grid's own picture of a drag is every selected cell at its size:
    // a few thumbnails hide a drop target as large as the media calendar.
    if (!model() || !selectionModel())
        return;
    QModelIndexList indexes;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        if (model()->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    // The selection model lists items in the order they were selected. Sorting puts the uppermost
    // row first, which is the one pictured, and gives the data the order seen in the grid.
    std::sort(indexes.begin(), indexes.end());
    if (indexes.isEmpty())
        return;
    // The model may decline by returning null, and then no drag starts. Otherwise setMimeData()
    // hands the data over to the drag.
    QMimeData *data = model()->mimeData(indexes);
    if (!data)
        return;
    const DragPicture picture = dragPicture(indexes);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture.pixmap);
    drag->setHotSpot(picture.hotSpot);
    drag->exec(supportedActions, Qt::CopyAction);
}

// --- Drawing ------------------------------------------------------------------------

void KRImageBrowserView::setPlaceholderText(const QString &text)
{
    if (text == m_placeholderText)
        return;
    m_placeholderText = text;
    viewport()->update();
}

void KRImageBrowserView::paintEvent(QPaintEvent *event)
{
    // A pending layout is finished first, because the rectangles used below could otherwise belong
    // to an older model or zoom.
    if (m_layoutPending)
        relayout();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_colors.background.alpha() == 255) {
        painter.fillRect(event->rect(), m_colors.background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        // A see-through background (the trash's) darkens the window behind
        // the grid; written as it is, its alpha would be dropped and leave
        // the titles on black.
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillRect(event->rect(), m_colors.background);
    }
    const QPoint offset(horizontalOffset(), verticalOffset());
    // The exposed area is moved into content coordinates for all the tests; what gets drawn is
    // moved back by the same offset.
    const QRect content = event->rect().translated(offset);

    for (const Band &band : m_bands) {
        if (!band.rect.intersects(content))
            continue;
        const QRect rect = band.rect.translated(-offset);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.fillPath(path, m_colors.groupBackground);
        painter.setFont(m_bandFont);
        painter.setPen(Qt::white);
        painter.drawText(rect.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(m_bandFont).elidedText(band.title, Qt::ElideRight, rect.width() - 20));
    }

    if (!model())
        return;
    // Shown only when the model exists and is empty. Drawn in the viewport's own coordinates, it
    // stays centred regardless of scrolling.
    if (model()->rowCount(rootIndex()) == 0 && !m_placeholderText.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         m_placeholderText);
        return;
    }
    const auto [first, end] = rowRangeIn(content);
    for (int row = first; row < end; ++row) {
        const QRect cell = m_cells[size_t(row)];
        // The range holds whole lines of the grid, so cells beside the exposed area are skipped
        // here before any thumbnail is requested for them.
        if (!cell.intersects(content))
            continue;
        paintCell(painter, model()->index(row, 0, rootIndex()), cell.translated(-offset));
    }
}

void KRImageBrowserView::paintCell(QPainter &painter, const QModelIndex &index, const QRect &cell)
{
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const int side = cell.width() - 2 * CellPadding;
    const QRect imageArea(cell.left() + CellPadding, cell.top() + CellPadding, side, side);

    if (selected) {
        QPainterPath path;
        // Reaches 4 pixels beyond the picture area, inside the padding of 6, so neighbouring
        // selections do not touch.
        path.addRoundedRect(QRectF(imageArea).adjusted(-4, -4, 4, 4), 6, 6);
        painter.fillPath(path, m_colors.selection);
    }

    QImage image;
    const QString key = thumbnailKey(index, decodeSide());
    if (!key.isEmpty()) {
        // A miss asks for the picture and leaves image null, so this pass falls back to the
        // model's decoration. The finished decode repaints the cell.
        if (const QImage *decoded = m_thumbnails.object(key))
            image = *decoded;
        else
            requestThumbnail(index);
    }
    // A file-type icon stands alone; only a picture of the content gets
    // the shade and the outline of a print.
    const bool content = !image.isNull();
    if (image.isNull())
        image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull()) {
        // scaledForCell() uses the same function for its size, so the ready-made copy fills this
        // rectangle and the outline fits around it.
        const QSize fitted = fittedSize(image.size(), side);
        const QRect target(imageArea.left() + (side - fitted.width()) / 2,
                           imageArea.top() + (side - fitted.height()) / 2, fitted.width(), fitted.height());
        // Shadowed cells: a soft offset shade under the picture.
        if (content && (m_cellsStyleMask & ShadowedCellStyle))
            painter.fillRect(target.translated(2, 3), QColor(0, 0, 0, 50));
        if (content) {
            // Scaled to the cell once, on the thumbnail threads; until that
            // copy is back (a new zoom), the painter scales the decoded one.
            const QString scaledKey = scaledKeyOf(key, side, viewport()->devicePixelRatioF());
            if (const QImage *scaled = m_scaledThumbnails.object(scaledKey)) {
                // Drawn at a point, not into a rectangle: the copy carries its device pixel ratio
                // and already has the right size, so nothing is scaled here.
                painter.drawImage(target.topLeft(), *scaled);
            } else {
                requestScaledThumbnail(index, scaledKey, image, side);
                painter.drawImage(target, image);
            }
        } else {
            painter.drawImage(target, image);
        }
        if (content) {
            painter.setPen(QPen(m_colors.cellOutline, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(target).adjusted(-0.5, -0.5, 0.5, 0.5));
        }
    }

    // Without titles the cell ends here, so the subtitle bit has an effect only together with the
    // title bit.
    if (!(m_cellsStyleMask & TitledCellStyle))
        return;
    const QFont &titleFont = selected ? m_highlightedTitleFont : m_titleFont;
    const QFontMetrics titleMetrics(titleFont);
    const QRect titleRect(cell.left(), imageArea.bottom() + CellPadding, cell.width(), titleMetrics.height());
    const QString title =
        titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, cell.width() - 4);
    if (selected) {
        // Measured on the shortened title, with 6 pixels of room at each end.
        const int width = titleMetrics.horizontalAdvance(title) + 12;
        QPainterPath pill;
        pill.addRoundedRect(
            QRectF(cell.center().x() - width / 2.0, titleRect.top(), width, titleRect.height()),
            titleRect.height() / 2.0, titleRect.height() / 2.0);
        // A factor of 100 leaves the colour as it is. On a light background 160 darkens it, which
        // sets the pill off from the selection behind the picture.
        painter.fillPath(pill, m_colors.selection.darker(isDarkAppearance() ? 100 : 160));
    }
    painter.setFont(titleFont);
    painter.setPen(selected ? m_colors.highlightedTitle : m_colors.title);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, title);

    if (!(m_cellsStyleMask & SubtitledCellStyle))
        return;
    const QFontMetrics subtitleMetrics(m_subtitleFont);
    // Placed below the title's rectangle, whose height follows the font in use, so under a
    // selected title in the larger font the subtitle moves down a little. cellSize() reserves room
    // for that case.
    const QRect subtitleRect(cell.left(), titleRect.bottom() + 1, cell.width(), subtitleMetrics.height());
    painter.setFont(m_subtitleFont);
    painter.setPen(m_colors.subtitle);
    painter.drawText(subtitleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(index.data(ImageSubtitleRole).toString(), Qt::ElideRight,
                                                cell.width() - 4));
}
