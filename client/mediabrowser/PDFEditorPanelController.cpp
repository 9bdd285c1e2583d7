/*
 * Shows the PDF of the item selected in the browser strip, lets its pages be reordered and turned,
 * and uploads the result as the item's replacement file. A selection reaches loadDocument, which
 * fills m_pages with one row per page; from then on the row order and the roles of the rows are
 * the edit, and the loaded document only supplies pages. saveEdit turns the rows into a page
 * order, a pool thread writes the new file, and saveDidWrite uploads it. Thumbnails and saves
 * finish late, so each carries the m_generation it began with and is matched against the current
 * one. The widgets exist only after loadWindow, which is why many methods test for them first.
 */
#include "mediabrowser/PDFEditorPanelController.h"

#include "blobs/Blob.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPDFDocument.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/PDFEditorThumbnailViiew.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/CenteringScrollView.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFuture>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Thumbnails of the page column, in points.
constexpr int ThumbnailSide = 120;
// Scale 1 shows one point of the page as one logical pixel. Zooming multiplies or divides by the
// step, so one step in and one step out cancel: 1.0, 1.25, 1.0.
constexpr double MinimumScale = 0.1;
constexpr double MaximumScale = 8.0;
constexpr double ZoomStep = 1.25;

// Turns the picture clockwise by quarter turns. The remainder of a negative number is negative in
// C++, so 4 is added before the second remainder: -1 becomes 3, a turn of 270 degrees.
QImage turned(const QImage &image, int quarterTurns)
{
    const int quarters = ((quarterTurns % 4) + 4) % 4;
    return quarters == 0 ? image : image.transformed(QTransform().rotate(90.0 * quarters));
}

} // namespace

PDFEditorPanelController::PDFEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PDFEditorPanelController::~PDFEditorPanelController()
{
    // The item is let go first, since the handlers connected to it call back into this controller.
    // Deleting a browser that has already gone is a delete of null, which does nothing.
    m_selected.clear();
    delete m_browser.data();
}

// Builds the window's content from top to bottom and connects it. The selection model's signals
// can be connected only after setModel, which installs that selection model, and the texts come
// last because setCurrentLanguageCode needs the finished buttons.
void PDFEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(900, 760);
    auto *layout = new QVBoxLayout(panel);

    // The page control: its segments by number, 2 and 5 the gaps between
    // paging, zooming and turning.
    auto *control = new QHBoxLayout;
    // Nine numbers give seven buttons, so the place in m_segments differs from the segment number
    // after the first gap: segment 3 is at(2) and segment 6 is at(4).
    for (int segment = 0; segment <= 8; ++segment) {
        if (segment == 2 || segment == 5) {
            control->addSpacing(12);
            continue;
        }
        auto *button = new QToolButton(panel);
        button->setObjectName(QStringLiteral("pageControlSegment%1").arg(segment));
        button->setAutoRaise(true);
        button->setProperty("segment", segment);
        // The handler gets the segment number, not the place in m_segments;
        // pageControlSelectionChanged counts the gaps as well.
        connect(button, &QToolButton::clicked, this,
                [this, segment] { pageControlSelectionChanged(segment); });
        control->addWidget(button);
        m_segments << button;
    }
    QStyle *style = panel->style();
    m_segments.at(0)->setIcon(style->standardIcon(QStyle::SP_ArrowUp));
    m_segments.at(1)->setIcon(style->standardIcon(QStyle::SP_ArrowDown));
    m_segments.at(2)->setText(QStringLiteral("+"));
    m_segments.at(3)->setText(QStringLiteral("−"));
    m_segments.at(4)->setText(QStringLiteral("90°"));
    m_segments.at(5)->setText(QStringLiteral("180°"));
    m_segments.at(6)->setText(QStringLiteral("270°"));
    control->addStretch(1);
    layout->addLayout(control);

    auto *splitter = new QSplitter(Qt::Horizontal, panel);
    splitter->setChildrenCollapsible(false);
    m_pages = new QStandardItemModel(this);
    m_thumbnails = new PDFEditorThumbnailViiew(splitter);
    m_thumbnails->setObjectName(QStringLiteral("pdfEditorThumbnailView"));
    m_thumbnails->setModel(m_pages);
    m_thumbnails->setIconSize(QSize(ThumbnailSide, ThumbnailSide));
    // A cell for a page upright or on its side, and its number.
    m_thumbnails->setGridSize(
        QSize(ThumbnailSide + 24, ThumbnailSide + 2 * m_thumbnails->fontMetrics().height()));
    m_thumbnails->setSpacing(4);
    m_thumbnails->setMinimumWidth(ThumbnailSide + 60);
    // The page at its size in points, magnified by the scale: a smaller
    // page stays centred, a larger one scrolls, and a pinch zooms.
    m_pageArea = new CenteringScrollView(splitter);
    m_pageArea->setObjectName(QStringLiteral("pdfEditorPageView"));
    m_pageArea->setMagnificationLimits(MinimumScale, MaximumScale);
    m_pageLabel = new QLabel;
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // The page is drawn at the magnified size; a rounding pixel is not a gap.
    m_pageLabel->setScaledContents(true);
    m_pageArea->setDocumentView(m_pageLabel);
    // showCurrentPage sets the magnification itself, and m_showingPage keeps that from being taken
    // for a zoom by the user. A real zoom ends scaling to fit until loadDocument switches it on
    // again.
    connect(m_pageArea, &CenteringScrollView::magnificationChanged, this, [this](double magnification) {
        if (m_showingPage)
            return;
        m_autoScales = false;
        m_scale = magnification;
        showCurrentPage();
    });
    // Scaled to fit, the page follows the view's size.
    m_pageArea->viewport()->installEventFilter(this);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ThumbnailSide + 80, 700});
    layout->addWidget(splitter, 1);

    m_browser = create<MetablobBrowserViewController>();
    m_browser->becomeEditorStrip();
    layout->addWidget(m_browser->view());

    auto *actions = new QHBoxLayout;
    m_rotateSelectedButton = new QPushButton(panel);
    m_rotateSelectedButton->setObjectName(QStringLiteral("rotateSelectedPagesButton"));
    m_openButton = new QPushButton(panel);
    m_openButton->setObjectName(QStringLiteral("openInDefaultApplicationButton"));
    m_saveButton = new QPushButton(panel);
    m_saveButton->setObjectName(QStringLiteral("saveEditButton"));
    actions->addWidget(m_rotateSelectedButton);
    actions->addStretch(1);
    m_saveProgress = new QProgressBar(panel);
    m_saveProgress->setObjectName(QStringLiteral("saveProgressIndicator"));
    m_saveProgress->setRange(0, 100);
    m_saveProgress->setTextVisible(false);
    m_saveProgress->setFixedWidth(160);
    m_saveProgress->hide();
    actions->addWidget(m_saveProgress);
    actions->addWidget(m_openButton);
    actions->addWidget(m_saveButton);
    layout->addLayout(actions);

    connect(m_rotateSelectedButton, &QAbstractButton::clicked, this,
            &PDFEditorPanelController::rotateSelectedPagesBy90Degrees);
    connect(m_openButton, &QAbstractButton::clicked, this, &PDFEditorPanelController::openFileInDefaultApp);
    connect(m_saveButton, &QAbstractButton::clicked, this, &PDFEditorPanelController::saveEdit);
    // The worker thread only touches the promise; the watcher passes progress and the end of the
    // write on in this object's thread, where widgets may be used.
    m_saveWatcher = new QFutureWatcher<QByteArray>(this);
    connect(m_saveWatcher, &QFutureWatcher<QByteArray>::progressValueChanged, m_saveProgress,
            &QProgressBar::setValue);
    connect(m_saveWatcher, &QFutureWatcher<QByteArray>::finished, this,
            &PDFEditorPanelController::saveDidWrite);
    // A move changes no page picture, but the row of the current page may be another one now, and
    // the paging buttons depend on it.
    connect(m_thumbnails, &PDFEditorThumbnailViiew::pagesMoved, this, [this] {
        setHasChanged(true);
        showCurrentPage();
    });
    connect(m_thumbnails->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        showCurrentPage();
        emit currentPageChanged();
    });
    connect(m_thumbnails->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PDFEditorPanelController::updateControls);
    // Both signals lead to the same call, which reloads only for another item or another file, so
    // an update that changes neither leaves unsaved edits alone.
    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this,
            [this] { setSelectedMetablobDataObject(m_browser->firstSelectedPDFMetablobDataObject()); });
    connect(m_browser, &MetablobBrowserViewController::metablobUpdated, this,
            [this] { setSelectedMetablobDataObject(m_browser->firstSelectedPDFMetablobDataObject()); });
    setCurrentLanguageCode(currentLanguageCode());
    updateControls();
}

void PDFEditorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Before loadWindow there are no buttons to label, so only the base class is told; loadWindow
    // calls this again once they exist.
    if (!strings || !m_saveButton)
        return;
    window()->setWindowTitle(strings->textForKey(QStringLiteral("pdfEditorPanelTitle")));
    const QString rotate = strings->textForKey(QStringLiteral("rotateTitle"));
    // In the order of m_segments, without the gaps, because the loop below pairs both lists by
    // position.
    const QStringList tips {strings->textForKey(QStringLiteral("previousPageTitle")),
                            strings->textForKey(QStringLiteral("nextPageTitle")),
                            strings->textForKey(QStringLiteral("zoomInTitle")),
                            strings->textForKey(QStringLiteral("zoomOutTitle")),
                            rotate + QStringLiteral(" 90°"),
                            rotate + QStringLiteral(" 180°"),
                            rotate + QStringLiteral(" 270°")};
    for (int k = 0; k < m_segments.size(); ++k)
        m_segments.at(k)->setToolTip(tips.value(k));
    m_rotateSelectedButton->setText(strings->textForKey(QStringLiteral("rotateSelectedPages180Title")));
    m_openButton->setText(strings->textForKey(QStringLiteral("openInDefaultApplicationTitle")));
    m_saveButton->setText(strings->textForKey(QStringLiteral("save")));
}

// --- Items ------------------------------------------------------------------------------------------

bool PDFEditorPanelController::loadPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // Called for its effect: m_browser exists only once loadWindow has run.
    window();
    if (!m_browser)
        return false;
    // An empty list clears the strip and counts as nothing to show, so
    // showPanelWithCorvanMetablobs leaves the window as it is.
    if (metablobs.isEmpty()) {
        m_browser->setQueryDesignerResultsArray({});
        return false;
    }
    return m_browser->showCorvanMetablobs(metablobs);
}

bool PDFEditorPanelController::showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    if (!loadPanelWithCorvanMetablobs(metablobs))
        return false;
    showWindow();
    return true;
}

// Loading the same file again puts the rows back in the file's order with no turns. It also starts
// a new generation, so a save that fails afterwards does not mark the reloaded document as
// changed.
void PDFEditorPanelController::resetPanel()
{
    // Closing keeps the items for the next showing; unsaved changes go.
    loadDocument();
}

// Makes the item the one edited here and listens to it. The document is loaded anew only for
// another item or when its cached file is no longer the one in m_loadedURL; any other report just
// refreshes the buttons, as a reload would discard the edits.
void PDFEditorPanelController::setSelectedMetablobDataObject(MetablobDataObject *dataObject)
{
    // A finished download or a new stored file shows the document anew.
    const bool changed = m_selected.follow(dataObject, [this](MetablobDataObject *item) {
        const auto follow = [this] {
            if (m_selected && m_selected->fileDataBlob()
                && m_selected->fileDataBlob()->cachedURL() != m_loadedURL)
                loadDocument();
            updateControls();
        };
        return QList {connect(item, &MetablobDataObject::blobsChanged, this, follow),
                      connect(item, &MetablobDataObject::metablobChanged, this, follow)};
    });
    if (changed
        || (m_selected && m_selected->fileDataBlob()
            && m_selected->fileDataBlob()->cachedURL() != m_loadedURL))
        loadDocument();
    updateControls();
}

void PDFEditorPanelController::loadDocument()
{
    // Another document, or the same one stored anew: its unsaved changes
    // go without a question.
    const QUrl url =
        m_selected && m_selected->fileDataBlob() ? m_selected->fileDataBlob()->cachedURL() : QUrl();
    // Remembered even when empty: once a download provides a file, its URL differs from the empty
    // one and the handlers above load it.
    m_loadedURL = url;
    // Without a local file there is no document, which the code below treats as a document of no
    // pages.
    m_document = url.isLocalFile() ? MediaPDFDocument::fromFile(url.toLocalFile()) : nullptr;
    setHasChanged(false);
    if (!m_pages)
        return;
    m_pages->clear();
    // From here on, thumbnails still being drawn for the previous document and the outcome of its
    // save no longer match.
    ++m_generation;
    const int count = m_document ? m_document->pageCount() : 0;
    const double ratio = m_thumbnails->devicePixelRatioF();
    for (int index = 0; index < count; ++index) {
        // A blank page of the page's shape until its picture is drawn.
        const QSizeF size = m_document->pageSize(index);
        const double longest = std::max(size.width(), size.height());
        // The longer side gets 120 points in device pixels: a Letter page of 612 by 792 at ratio 2
        // becomes 185 by 240. A page without a size gets a single pixel, which avoids dividing by
        // zero.
        QImage blank((longest > 0 ? size * (ThumbnailSide * ratio / longest) : QSizeF(1, 1)).toSize(),
                     QImage::Format_RGB32);
        blank.fill(Qt::white);
        auto *item = new QStandardItem(QString::number(index + 1));
        // This is the page's place in the file. It travels with the row when pages are moved, and
        // so does the number shown below the picture.
        item->setData(index, PDFEditorThumbnailViiew::PageIndexRole);
        item->setData(0, PDFEditorThumbnailViiew::QuarterTurnsRole);
        item->setData(blank, PDFEditorThumbnailViiew::PageImageRole);
        // Without the drop flag a page can be dropped between other pages but not onto one.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        m_pages->appendRow(item);
        refreshThumbnail(index);
    }
    // The thumbnails are drawn one page after the other on a thread of
    // their own, so that a long document opens at once; each arrives on
    // the row that now holds its page.
    if (count > 0) {
        // The worker only carries this pointer along; it is looked at in the queued call, which
        // runs in the application object's thread.
        QPointer<PDFEditorPanelController> self(this);
        // The worker's own share keeps the document alive if the panel loads another one while
        // pages are still being drawn.
        const std::shared_ptr<MediaPDFDocument> document = m_document;
        const quint64 generation = m_generation;
        QThreadPool::globalInstance()->start([self, document, generation, count, ratio] {
            for (int index = 0; index < count; ++index) {
                const QSizeF size = document->pageSize(index);
                const double longest = std::max(size.width(), size.height());
                // The resolution is chosen so that the longer side comes out at the thumbnail's
                // size: 792 points at ratio 1 need 72 * 120 / 792, about 10.9 dpi, for 120 pixels.
                const QImage picture =
                    longest > 0 ? document->renderPage(index, 72.0 * ThumbnailSide * ratio / longest)
                                : QImage();
                const bool going = QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, generation, index, picture] {
                        if (self && self->m_generation == generation)
                            self->thumbnailDidRender(index, picture);
                    },
                    Qt::QueuedConnection);
                // When the call could not be queued there is nobody left to draw for, and the
                // remaining pages are skipped.
                if (!going)
                    return;
            }
        });
    }
    // Set before the first page becomes current, because selecting it already draws it at the
    // fitted scale.
    m_autoScales = true;
    if (count > 0)
        m_thumbnails->setCurrentIndex(m_pages->index(0, 0));
    // Needed for a document of no pages as well: no row becomes current then, and this call clears
    // the previous page from the view.
    showCurrentPage();
    emit currentPageChanged();
}

// Stores a finished picture with its page. The row is searched by page index because pages may
// have been moved since drawing began: page 5 dragged to the top is found at row 0. A picture that
// could not be drawn leaves the blank page in place.
void PDFEditorPanelController::thumbnailDidRender(int pageIndex, const QImage &picture)
{
    if (picture.isNull() || !m_pages)
        return;
    for (int row = 0; row < m_pages->rowCount(); ++row) {
        if (pageIndexAt(row) == pageIndex) {
            m_pages->item(row)->setData(picture, PDFEditorThumbnailViiew::PageImageRole);
            refreshThumbnail(row);
            return;
        }
    }
}

// Makes the row's icon from its upright picture and its number of turns. The stored picture is
// never turned itself, so repeated turns do not pile up and a picture that arrives late gets the
// turn already chosen.
void PDFEditorPanelController::refreshThumbnail(int row)
{
    QStandardItem *item = m_pages ? m_pages->item(row) : nullptr;
    if (!item)
        return;
    QImage picture = turned(item->data(PDFEditorThumbnailViiew::PageImageRole).value<QImage>(),
                            item->data(PDFEditorThumbnailViiew::QuarterTurnsRole).toInt());
    if (!picture.isNull()) {
        // A white page needs its edge drawn to stand out from the list.
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        painter.setPen(QColor(0, 0, 0, 90));
        // A pen one pixel wide draws the right and bottom lines just outside the rectangle, so it
        // is made one pixel smaller to keep them in the picture.
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    }
    // Set after painting, because the edge above is measured in device pixels; with the ratio set
    // earlier the painter would scale it.
    picture.setDevicePixelRatio(m_thumbnails->devicePixelRatioF());
    item->setIcon(QIcon(QPixmap::fromImage(picture)));
}

// --- Pages ------------------------------------------------------------------------------------------

int PDFEditorPanelController::pageCount() const
{
    return m_pages ? m_pages->rowCount() : 0;
}

// Translates a position in the column into the page's index in the file; the two differ once pages
// are moved. -1 stands for a row that does not exist.
int PDFEditorPanelController::pageIndexAt(int row) const
{
    QStandardItem *item = m_pages ? m_pages->item(row) : nullptr;
    return item ? item->data(PDFEditorThumbnailViiew::PageIndexRole).toInt() : -1;
}

int PDFEditorPanelController::quarterTurnsAt(int row) const
{
    QStandardItem *item = m_pages ? m_pages->item(row) : nullptr;
    return item ? item->data(PDFEditorThumbnailViiew::QuarterTurnsRole).toInt() : 0;
}

// The row of the current page, or -1 without pages, without a current one or before the window is
// built. Callers test for a negative row instead of testing the widgets again.
int PDFEditorPanelController::currentPage() const
{
    if (!m_thumbnails || pageCount() == 0)
        return -1;
    const QModelIndex current = m_thumbnails->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PDFEditorPanelController::setCurrentPage(int row)
{
    // Rows out of range are ignored, so the paging buttons can pass the current row plus or minus
    // one without a test. The page itself is drawn by the currentChanged handler.
    if (m_thumbnails && row >= 0 && row < pageCount())
        m_thumbnails->setCurrentIndex(m_pages->index(row, 0));
}

bool PDFEditorPanelController::rotatePages(const QList<int> &rows, int quarterTurns)
{
    bool turned = false;
    for (int row : rows) {
        QStandardItem *item = m_pages ? m_pages->item(row) : nullptr;
        if (!item)
            continue;
        // The new turn adds to the one the row already has and is kept between 0 and 3: three
        // quarters plus a half is 5, stored as 1.
        const int turns = item->data(PDFEditorThumbnailViiew::QuarterTurnsRole).toInt() + quarterTurns;
        item->setData(((turns % 4) + 4) % 4, PDFEditorThumbnailViiew::QuarterTurnsRole);
        refreshThumbnail(row);
        turned = true;
    }
    // Rows that do not exist are skipped, and if none was left the document does not count as
    // changed.
    if (!turned)
        return false;
    setHasChanged(true);
    showCurrentPage();
    return true;
}

// Turns the page shown in the large view, whatever else is selected in the column.
bool PDFEditorPanelController::rotateCurrentPageByMultipleOf90Degrees(int quarterTurns)
{
    const int current = currentPage();
    return current >= 0 && rotatePages({current}, quarterTurns);
}

void PDFEditorPanelController::rotateSelectedPagesBy90Degrees()
{
    // Half a turn, as the command's title says.
    if (m_thumbnails)
        rotatePages(m_thumbnails->selectedRows(), 2);
}

void PDFEditorPanelController::pageControlSelectionChanged(int segment)
{
    switch (segment) {
    case 0:
        setCurrentPage(currentPage() - 1);
        break;
    case 1:
        setCurrentPage(currentPage() + 1);
        break;
    case 3:
    case 4:
        // m_scale is not set here: the view reports its new magnification, and the handler
        // connected in loadWindow stores it and draws the page again. From 1.0 this gives 1.25 or
        // 0.8.
        m_pageArea->setMagnification(segment == 3 ? m_scale * ZoomStep : m_scale / ZoomStep);
        break;
    case 6:
    case 7:
    case 8:
        // Segments 6, 7 and 8 become one, two and three quarter turns.
        rotateCurrentPageByMultipleOf90Degrees(segment - 5);
        break;
    default:
        break;
    }
}

// Draws the current page at the resolution it is seen at, so that it stays sharp when zoomed. At
// scale 1.5 and ratio 2 that is 216 dpi, and a Letter page becomes 1836 by 2376 pixels, shown as
// 918 by 1188. Without a document or a current page the picture is null.
QImage PDFEditorPanelController::currentPageImage() const
{
    const int row = currentPage();
    if (!m_document || row < 0)
        return {};
    const qreal ratio = m_pageArea ? m_pageArea->devicePixelRatioF() : 1.0;
    QImage page =
        turned(m_document->renderPage(pageIndexAt(row), 72.0 * m_scale * ratio), quarterTurnsAt(row));
    page.setDevicePixelRatio(ratio);
    return page;
}

void PDFEditorPanelController::fitPage()
{
    const int row = currentPage();
    if (!m_document || row < 0 || !m_pageArea)
        return;
    QSizeF size = m_document->pageSize(pageIndexAt(row));
    // A page turned by one or three quarters lies on its side, so width and height change places
    // before they are compared with the view.
    if (quarterTurnsAt(row) % 2 != 0)
        size.transpose();
    // The whole page in sight.
    const QSize room = m_pageArea->viewport()->size() - QSize(24, 24);
    // The smaller quotient wins, so both sides fit: in a viewport of 624 by 824 the room is 600 by
    // 800, and a Letter page gets min(0.98, 1.01) = 0.98. An empty page or view leaves the scale
    // as it was.
    if (!size.isEmpty() && !room.isEmpty())
        m_scale = std::clamp(std::min(room.width() / size.width(), room.height() / size.height()),
                             MinimumScale, MaximumScale);
}

// Redraws the large view from the current row, its turn and the scale. The fit comes first because
// the picture is drawn with the m_scale it sets. It runs after each change of page, turn, order,
// zoom or fitted view size, and it refreshes the buttons at the end.
void PDFEditorPanelController::showCurrentPage()
{
    if (!m_pageLabel)
        return;
    if (m_autoScales)
        fitPage();
    const QImage page = currentPageImage();
    m_pageLabel->setPixmap(page.isNull() ? QPixmap() : QPixmap::fromImage(page));
    // Setting the magnification below can report back to the handler in loadWindow, which would
    // switch off scaling to fit and call this method again. The old value returns when the method
    // ends.
    const QScopedValueRollback showing(m_showingPage, true);
    const int row = currentPage();
    QSizeF points;
    if (m_document && row >= 0) {
        points = m_document->pageSize(pageIndexAt(row));
        if (quarterTurnsAt(row) % 2 != 0)
            points.transpose();
    }
    // The label gets the page's unmagnified size in points, turned like the picture; the
    // magnification is applied by the view afterwards.
    m_pageLabel->resize(points.toSize());
    m_pageArea->setDocumentView(m_pageLabel);
    m_pageArea->setMagnification(m_scale);
    updateControls();
}

bool PDFEditorPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a fitted page is drawn anew when the view is resized; a scale chosen by the user is
    // kept. The event still goes on to the base class.
    if (m_pageArea && watched == m_pageArea->viewport() && event->type() == QEvent::Resize && m_autoScales)
        showCurrentPage();
    return KRWindowController::eventFilter(watched, event);
}

// --- Saving ------------------------------------------------------------------------------------------

void PDFEditorPanelController::setHasChanged(bool changed)
{
    if (changed == m_hasChanged)
        return;
    // The buttons are brought up to date before the signal, so its receivers find the save button
    // already matching the new state.
    m_hasChanged = changed;
    updateControls();
    emit hasChangedChanged();
}

// The single rule for saving: the save button follows it, and saveEdit tests it again for calls
// that do not come from the button.
bool PDFEditorPanelController::canAccept() const
{
    // One save at a time: the uploads go in the order of their saves, and a
    // later save must not be overtaken by an earlier one still writing.
    return m_hasChanged && !isSaving() && m_document && m_selected && m_selected->fileDataBlob()
           && m_selected->fileDataBlob()->cachedURL().isLocalFile();
}

void PDFEditorPanelController::saveEdit()
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!canAccept() || !metablob)
        return;
    // One entry per row, from the top: if the last of three pages is moved to the front and turned
    // once, the order is {2, 1}, {0, 0}, {1, 0}.
    QList<MediaPDFDocument::PageTurn> order;
    order.reserve(pageCount());
    for (int row = 0; row < pageCount(); ++row)
        order.append({pageIndexAt(row), quarterTurnsAt(row)});
    // Cleared at the start of the save, not at its end, so that an edit made while the file is
    // being written sets it again and is not lost among the saved ones.
    setHasChanged(false);
    // Writing a long document takes seconds: it runs on a thread of its own
    // from the document and the page order as they are now, and the window
    // goes on answering (and may be edited again) meanwhile.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    // A QPromise cannot be copied, so the worker's function holds it by a shared pointer, which
    // also keeps it alive until finish has been called.
    promise->setProgressRange(0, 100);
    m_saveWatcher->setFuture(promise->future());
    // The generation, file name and item are noted now, because another item may be selected by
    // the time the file is written; the upload must still go to this one.
    m_saveGeneration = m_generation;
    m_saveFileName = m_selected->fileNameString();
    m_saveMetablob = metablob;
    m_isSaving = true;
    m_saveProgress->setValue(0);
    m_saveProgress->show();
    updateControls();
    const std::shared_ptr<const MediaPDFDocument> document = m_document;
    promise->start();
    QThreadPool::globalInstance()->start([promise, document, order] {
        promise->addResult(
            document->rearranged(order, [&promise](int percent) { promise->setProgressValue(percent); }));
        // The result has to be added before this call, which leads to saveDidWrite reading it.
        promise->finish();
    });
}

bool PDFEditorPanelController::isSaving() const
{
    // A flag of its own, since the watcher also reports finished for the empty future that
    // saveDidWrite puts into it.
    return m_isSaving;
}

void PDFEditorPanelController::saveDidWrite()
{
    // Only the end of the save being written counts (see below).
    if (!m_isSaving || !m_saveWatcher->isFinished() || m_saveWatcher->isCanceled())
        return;
    // Cleared before the watcher gets its empty future and before any alert or upload, so the end
    // reported for that future is ignored and the next save can begin.
    m_isSaving = false;
    m_saveProgress->hide();
    updateControls();
    // Reading a result that was never added is not allowed, hence the count. The bytes are taken
    // here, before the future that holds them is replaced.
    const QByteArray data =
        m_saveWatcher->future().resultCount() > 0 ? m_saveWatcher->result() : QByteArray();
    // The document goes with the watcher's future; the empty one that
    // takes its place reports itself finished (and cancelled), which the
    // guard above ignores.
    m_saveWatcher->setFuture(QFuture<QByteArray>());
    // Changes come back only to the document they were made in.
    const bool sameDocument = m_saveGeneration == m_generation;
    if (data.isEmpty()) {
        // Nothing written, nothing uploaded: said, the changes kept.
        if (sameDocument)
            setHasChanged(true);
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->fileCouldNotBeSavedTitle();
        alert.informativeText = strings->fileCouldNotBeSaved();
        AlertPresenter::shared().runModal(alert);
        emit editSaved(false);
        return;
    }
    QPointer<PDFEditorPanelController> self(this);
    // Copied, not read from the member later: a new save may start during the upload and overwrite
    // m_saveGeneration.
    const quint64 generation = m_saveGeneration;
    // Under the item's own name; the media store reports a failure itself.
    KRMetablobManager::sharedInstance().uploadReplacementFileData(
        data, m_saveFileName, m_saveMetablob, [self, generation](const MediaImportResult &result) {
            if (!self)
                return;
            // The changes were already marked as saved in saveEdit, so success needs nothing more
            // here; a failure marks them as unsaved again, provided their document is still the
            // one shown.
            if (!result.success && self->m_generation == generation)
                self->setHasChanged(true);
            emit self->editSaved(result.success);
        });
}

// Hands the stored item to the media store for opening. Moves and turns that have not been saved
// are not passed along.
void PDFEditorPanelController::openFileInDefaultApp()
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!metablob)
        return;
    QPointer<PDFEditorPanelController> self(this);
    KRMetablobManager::sharedInstance().openMetablobInDefaultApplication(metablob,
                                                                         [self](const QUrl &opened) {
                                                                             // An empty URL means nothing was opened, and the
                                                                             // panel then stays; it may also have gone by the
                                                                             // time of the answer.
                                                                             if (self && !opened.isEmpty())
                                                                                 self->window()->close();
                                                                         });
}

// Derives the state of the buttons from the current page, the selection and the item, so it can be
// called after any change. The save button is made after the other widgets used here, so its
// presence shows that they exist too.
void PDFEditorPanelController::updateControls()
{
    if (!m_saveButton)
        return;
    const int current = currentPage();
    const bool hasPage = current >= 0;
    m_segments.at(0)->setEnabled(current > 0);
    // Without a current page the row is -1, and -1 + 1 would be below the count of any document
    // with pages; hasPage rules that out.
    m_segments.at(1)->setEnabled(hasPage && current + 1 < pageCount());
    for (int k = 2; k < m_segments.size(); ++k)
        m_segments.at(k)->setEnabled(hasPage);
    // This button works on the selected rows, which can be several, while the turning segments
    // work on the current page alone.
    m_rotateSelectedButton->setEnabled(!m_thumbnails->selectedRows().isEmpty());
    m_openButton->setEnabled(m_selected && m_selected->fetchedMetablob());
    m_saveButton->setEnabled(canAccept());
}
