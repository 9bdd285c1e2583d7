/*
 * Collects files for a patient's chart, shows them with thumbnails, and sends them to the media
 * store when the user accepts. Items come from file URLs or from stored metablobs whose blobs are
 * fetched first; both ways end in addFileURL(). Each item is listed, uploading or failed, and this
 * state decides its colour, its subtitle and whether it can be edited. Work that ends late, such
 * as thumbnails, fetches and uploads, checks that its item or fetch is still wanted before it
 * touches the panel. m_generation goes up whenever the list is replaced or reset, which outdates
 * the thumbnails begun before.
 */
#include "mediaimport/MediaImportPanelController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"

#include "access/CorvanMetablobResult.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "chart/MediaFileItemListModel.h"
#include "contacts/ContactInfoViewController.h"
#include "database/QDTypedQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MediaFileTypes.h"
#include "media/MediaPDFDocument.h"
#include "media/OpenPanelPresenter.h"
#include "services/TemporaryItems.h"
#include "support/ArrayAdditions.h"
#include "support/CheckedFile.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainToolTip.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMediaImport, "corvan.mediabrowser.mediaimport")

namespace {

constexpr int MediaImportThumbnailSide = 112;

LocalizedStrings *mediaImportStrings()
{
    return LocalizedStrings::sharedInstance();
}

// Files this process put into its own private temporary folder (a saved
// history document, dropped PDF data) go when their item goes; any other
// file is the user's, or the blob cache's, and is never removed.
bool isMediaImportTemporaryFile(const QString &path)
{
    const QUrl folder = CorvanTemporaryDirectory();
    // The last test also turns down a folder inside the temporary folder and a file that has
    // already gone.
    return !path.isEmpty() && folder.isValid()
           && CorvanStringAdditions::isChildOfPath(path, folder.toLocalFile()) && QFileInfo(path).isFile();
}

// The picture of a file, fitted into the browser's square: an image's own
// pixels, a PDF's first page; null for any other kind. Runs on the pool.
QImage mediaImportThumbnailOf(const QString &path)
{
    if (MediaFileTypes::isPDFFile(path)) {
        const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromFile(path);
        // A PDF that cannot be opened or has no page gives a null picture, and the browser then
        // keeps showing the file icon.
        if (!document || document->pageCount() < 1)
            return QImage();
        const QImage page = document->renderPage(0, FileImportPanelController::ThumbnailDotsPerInch);
        return page.isNull() ? page
                             : page.scaled(MediaImportThumbnailSide, MediaImportThumbnailSide,
                                           Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path);
    const std::unique_ptr<QFile> file = checked ? checked->openFile() : nullptr;
    if (!file)
        return QImage();
    // The reader works on the opened file and does not own it; file is declared first and so
    // outlives it.
    QImageReader reader(file.get());
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return QImage();
    const QSize size = reader.size();
    // Scaling while decoding spares the memory of the full picture: 4000 x 3000 is read as 112 x
    // 84. The size is the one before rotation, but a quarter turn to 84 x 112 still fits the
    // square.
    if (size.isValid())
        reader.setScaledSize(
            size.scaled(MediaImportThumbnailSide, MediaImportThumbnailSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

// --- The browser's model ------------------------------------------------------------------------

// The items as the browser shows them: the file's picture (or its kind's
// icon), its name, and its date or how its upload stands.
class MediaImportItemModel : public MediaFileItemListModel
{
public:
    explicit MediaImportItemModel(MediaImportPanelController *panel)
        : MediaFileItemListModel(panel)
        , m_panel(panel)
    { }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Items can be selected but not edited in place or dragged; the name and date are changed
        // in the fields under the browser.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

protected:
    QVariant itemData(MediaFileItem *item, int role) const override
    {
        switch (role) {
        case KRImageBrowserView::ImageSubtitleRole:
            return m_panel->statusTextForItem(item);
        case Qt::ToolTipRole:
            return plainToolTip(item->fileURL().toLocalFile());
        case Qt::ForegroundRole:
            if (m_panel->stateOfItem(item) == MediaImportPanelController::ItemState::Failed)
                return QColor(Qt::red);
            return QVariant();
        case Qt::DecorationRole: {
            // The canvas is a full square whatever the picture's shape, so that all cells line up:
            // a thumbnail of 112 x 84 is drawn at x 0, y 14.
            QImage square(MediaImportThumbnailSide, MediaImportThumbnailSide,
                          QImage::Format_ARGB32_Premultiplied);
            square.fill(Qt::transparent);
            QPainter painter(&square);
            const QImage thumbnail = m_panel->thumbnailForItem(item);
            if (!thumbnail.isNull()) {
                painter.drawImage((square.width() - thumbnail.width()) / 2,
                                  (square.height() - thumbnail.height()) / 2, thumbnail);
            } else {
                // Shown until startThumbnail() delivers a picture, and for good when the file
                // yields none. The icon is 56 wide and starts at 28, 28.
                const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
                const int side = MediaImportThumbnailSide / 2;
                icon.paint(&painter,
                           QRect((square.width() - side) / 2, (square.height() - side) / 2, side, side));
            }
            // An item on its way is drawn faded.
            if (m_panel->stateOfItem(item) == MediaImportPanelController::ItemState::Uploading) {
                // DestinationIn keeps what is drawn and multiplies its alpha by the fill's: 110 of
                // 255 leaves about 43 per cent. The transparent margin stays transparent, where
                // painting a veil over the square would tint it.
                painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                painter.fillRect(square.rect(), QColor(0, 0, 0, 110));
            }
            return square;
        }
        default:
            return QVariant();
        }
    }

private:
    MediaImportPanelController *m_panel;
};

namespace {

// The Delete and Backspace keys in the browser remove the selected items.
class MediaImportDeleteKeyFilter : public QObject
{
public:
    // The view is the filter's parent, so the plain m_view pointer holds as long as the filter
    // lives. The panel is held weakly, since nothing here ties its life to the view's.
    MediaImportDeleteKeyFilter(MediaImportPanelController *panel, QAbstractItemView *view)
        : QObject(view)
        , m_panel(panel)
        , m_view(view)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                QList<int> rows;
                // The rows are gathered before anything is removed, because a removal changes the
                // selection and shifts the rows after it.
                for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes())
                    rows.append(index.row());
                if (m_panel)
                    m_panel->removeItemsAtIndexes(rows);
                // The key ends here even when nothing is selected; the view does not get to see
                // it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<MediaImportPanelController> m_panel;
    QAbstractItemView *m_view;
};

} // namespace

namespace {

// An item as the preview panel holds it: the panel may keep it after the
// item has left the list, so it holds the item weakly.
class MediaImportPreviewItem : public PreviewItem
{
public:
    explicit MediaImportPreviewItem(MediaFileItem *item)
        : m_item(item)
    { }
    // An item deleted meanwhile gives an empty URL and an empty title instead of a dangling
    // pointer.
    QUrl previewItemURL() override { return m_item ? m_item->previewItemURL() : QUrl(); }
    QString previewItemTitle() override { return m_item ? m_item->previewItemTitle() : QString(); }

private:
    QPointer<MediaFileItem> m_item;
};

} // namespace

// --- The program's entry points -----------------------------------------------------------------

MediaGroupOutlineViewController *MediaImportPanelController::outlineViewController() const
{
    return m_groupings;
}

void MediaImportPanelController::showForPerson(const std::optional<CorvanPerson> &person)
{
    auto *panel = KRWindowController::sharedInstance<MediaImportPanelController>();
    // The chart is set before the picker opens, because showFilePickerPanel() passes
    // m_currentPerson on with the chosen files. If the user cancels, the panel stays open on this
    // chart.
    panel->setCurrentPerson(person);
    panel->showWindow();
    panel->showFilePickerPanel();
}

bool MediaImportPanelController::showForImportRequest(const ChartHost::ImportRequest &request)
{
    auto *panel = KRWindowController::sharedInstance<MediaImportPanelController>();
    if (!request.message.isEmpty())
        panel->setMessage(request.message);
    // Paths win: a request that carries both paths and metablobs imports just the paths.
    if (!request.filePaths.isEmpty())
        return panel->showPanelWithFilePaths(request.filePaths, request.person);
    return panel->showPanelWithCorvanMetablobs(request.metablobs, request.person);
}

// --- Set-up ------------------------------------------------------------------------------------------

MediaImportPanelController::MediaImportPanelController(QObject *parent)
    : FileImportPanelController(parent)
{ }

MediaImportPanelController::~MediaImportPanelController()
{
    ++m_generation;
    // Pictures not yet begun are dropped and the running ones awaited, so no job still has a file
    // open when the temporary files are removed below. Results already queued find the panel's
    // weak pointer null and do nothing.
    m_pool->clear();
    m_pool->waitForDone();
    for (MediaFileItem *item : std::as_const(m_items))
        if (isMediaImportTemporaryFile(item->fileURL().toLocalFile()))
            QFile::remove(item->fileURL().toLocalFile());
}

void MediaImportPanelController::loadWindow()
{
    Window *window = this->window();
    window->setObjectName(windowNibIdentifier());
    auto *layout = new QVBoxLayout(window);
    addMessageLabel(layout)->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setWordWrap(true);

    // The target chart across the top, its groupings beside the items.
    auto *chartRow = new QHBoxLayout;
    m_personDetailSpace = newSpace(window);
    chartRow->addWidget(m_personDetailSpace, 1);
    m_personButton = new QPushButton(window);
    m_personButton->setObjectName(QStringLiteral("personButton"));
    chartRow->addWidget(m_personButton, 0, Qt::AlignTop);
    layout->addLayout(chartRow);

    auto *splitter = new QSplitter(Qt::Horizontal, window);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_groupingsLabel = new QLabel(left);
    leftLayout->addWidget(m_groupingsLabel);
    // The chart's own media source list, without its smart searches, copy
    // targets and trash: what is selected there receives the files.
    m_groupings = create<MediaGroupOutlineViewController>(this);
    m_groupings->setShowAuxiliaryNodes(false);
    leftLayout->addWidget(m_groupings->view(), 1);

    // The items, and the selected one's name and date.
    auto *middle = new QWidget(splitter);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    // The media grid in the panels' colours, its cells titled and
    // subtitled (the item's date, or how its upload stands).
    m_browser = new KRImageBrowserView(middle);
    m_browser->setObjectName(QStringLiteral("mediaImportBrowserView"));
    m_browser->setColorMode(2);
    m_browser->setZoomValue(0.6);
    m_browser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_model = new MediaImportItemModel(this);
    setItemBrowser(m_browser, m_model);
    // Installed on the browser itself, so Delete and Backspace typed in the name or date field
    // still edit the text.
    m_browser->installEventFilter(new MediaImportDeleteKeyFilter(this, m_browser));
    middleLayout->addWidget(m_browser, 1);
    auto *fields = new QFormLayout;
    m_nameLabel = new QLabel(middle);
    m_nameField = new QLineEdit(middle);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_dateLabel = new QLabel(middle);
    m_dateField = newDateField(middle);
    m_dateField->setObjectName(QStringLiteral("dateField"));
    fields->addRow(m_nameLabel, m_nameField);
    fields->addRow(m_dateLabel, m_dateField);
    middleLayout->addLayout(fields);
    m_progressBar = new QProgressBar(middle);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    middleLayout->addWidget(m_progressBar);
    // Extra width goes to the items; the groupings keep theirs when the window grows.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 620});

    auto *buttonRow = new QHBoxLayout;
    m_addFilesButton = new QPushButton(window);
    m_addFilesButton->setObjectName(QStringLiteral("addFilesButton"));
    buttonRow->addWidget(m_addFilesButton);
    buttonRow->setStretchFactor(addSheetButtons(
                                    buttonRow, [this] { accept(); }, "accept"),
                                1);
    layout->addLayout(buttonRow);

    // m_pane is used from here on, so the pane has to be added before the picker button is hidden
    // and the header fitted.
    addPersonPane(m_personDetailSpace);
    // The panel's own button picks the chart, also while none is shown.
    m_pane->setShowPersonPickerButton(false);
    // The header is as tall as its contents, so that the items get the rest.
    const auto fitHeader = [this] {
        // A best height of 0 or less leaves the header as it is, rather than folding it away.
        if (m_pane && m_pane->bestHeight() > 0)
            m_personDetailSpace->setFixedHeight(int(m_pane->bestHeight()));
    };
    connect(m_pane, &ContactInfoViewController::bestHeightChanged, this, fitHeader);
    // Run once by hand, since a height the pane already has may bring no further signal.
    fitHeader();

    // Makes this panel answer for the browser when the preview panel looks for a controller from
    // the focused widget; showPreviewOfSelectedItems() gives the browser the focus for that
    // reason.
    PreviewPanel::setNextResponder(m_browser, this);
    connect(m_browser, &QAbstractItemView::doubleClicked, this,
            &MediaImportPanelController::showPreviewOfSelectedItems);
    // The signal comes on Return and when the field loses the focus. The text goes, normalized, to
    // the item selected at that moment; the flag keeps out text that showSelectedItem() is just
    // putting into the field.
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] {
        MediaFileItem *item = selectedItem();
        if (item && !m_showingSelection && item->canEdit())
            item->setProposedFileName(
                CorvanStringAdditions::corvanNomalizedStringFromString(m_nameField->text()));
    });
    connect(m_personButton, &QPushButton::clicked, this, &MediaImportPanelController::showPersonPickerPanel);
    connect(m_addFilesButton, &QPushButton::clicked, this, &MediaImportPanelController::showFilePickerPanel);
    window->resize(860, 600);
    if (LocalizedStrings *strings = mediaImportStrings())
        m_message = strings->selectChartForMediaImportTitle();
    // A chart may have been set before the pane and the groupings existed, when showPerson() had
    // nothing to fill; it is handed to them now.
    showPerson();
    updateControls();
}

void MediaImportPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = mediaImportStrings();
    // No accept button means that the window is not built yet, so the labels and buttons below do
    // not exist.
    if (!strings || !acceptButton())
        return;
    // A message given by the caller stays as it is when the language changes.
    if (!m_messageSetByCaller)
        m_message = strings->selectChartForMediaImportTitle();
    m_personButton->setText(strings->selectPatientTitle());
    m_groupingsLabel->setText(strings->selectGroupingTitle());
    m_nameLabel->setText(strings->nameLabel());
    m_dateLabel->setText(strings->dateLabel());
    m_addFilesButton->setText(strings->importMediaTitle() + QStringLiteral("…"));
    window()->setWindowTitle(strings->importMediaTitle());
    // The subtitles hold translated upload states, so each cell has to be asked for its text
    // again.
    if (m_model)
        m_model->refreshAll();
    showPerson();
    updateControls();
}

void MediaImportPanelController::showWindow()
{
    window()->show();
    window()->raise();
    window()->activateWindow();
}

// --- The chart -------------------------------------------------------------------------------------

void MediaImportPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // Stored before anything is shown or announced, so that the pane, the accept button and the
    // listeners all see the new chart. The signals go out even when the chart is the same as
    // before.
    m_currentPerson = person;
    showPerson();
    updateControls();
    emit currentPersonChanged();
    emit canAcceptChanged();
}

void MediaImportPanelController::showPerson()
{
    if (m_pane)
        m_pane->setCurrentContact(m_currentPerson ? &*m_currentPerson : nullptr);
    if (m_groupings)
        m_groupings->setCurrentPerson(m_currentPerson);
}

QList<CorvanGrouping> MediaImportPanelController::selectedCorvanGroupings() const
{
    return m_groupings ? m_groupings->selectedCorvanGroupings() : QList<CorvanGrouping>();
}

// --- Entry points -------------------------------------------------------------------------------

bool MediaImportPanelController::showPanelWithFileURLs(const QList<QUrl> &urls,
                                                       const std::optional<CorvanPerson> &person)
{
    // Tested before the list is touched: if none of the files exists, the items, the chart and the
    // window stay as they were.
    const QList<QUrl> files = existingFiles(urls);
    if (files.isEmpty())
        return false;
    // Has to come before the new files are added, as it would drop them along with the old ones.
    replaceItems();
    for (const QUrl &url : std::as_const(files))
        addFileURL(url, std::nullopt);
    setCurrentPerson(person);
    showWindow();
    return true;
}

bool MediaImportPanelController::showPanelWithCorvanPatientMedia(const QList<CorvanPatientMedia> &entries,
                                                                 const std::optional<CorvanPerson> &person)
{
    const std::optional<QList<CorvanMetablob>> metablobs = metablobsOfPatientMedia(entries);
    // No value means that the query failed, which the user is told. An empty list is an ordinary
    // answer and ends in a silent false from showPanelWithCorvanMetablobs().
    if (!metablobs) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    return showPanelWithCorvanMetablobs(*metablobs, person);
}

bool MediaImportPanelController::showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                                              const std::optional<CorvanPerson> &person)
{
    if (metablobs.isEmpty())
        return false;
    replaceItems();
    // Set quietly here, before the fetches are registered; setCurrentPerson() below shows the
    // chart and emits the signals once they are.
    m_currentPerson = person;
    for (const CorvanMetablob &metablob : metablobs)
        startFetching(metablob);
    emit blobsAreLoadingChanged();
    setCurrentPerson(person);
    // Metablobs that start no fetch leave nothing to wait for, and the window is not brought up.
    if (m_fetches.isEmpty())
        return false;
    showWindow();
    // A file already in the cache arrives at once.
    startAllFetches();
    // Loops over a copy, because blobDidUpdate() takes ended fetches out of m_fetches. Blobs still
    // loading are turned away there and stay pending.
    for (const PendingFetch &pending : QList<PendingFetch>(m_fetches))
        blobDidUpdate(pending.blob, pending.blob->userInfo());
    return true;
}

void MediaImportPanelController::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo)
{
    // Only an ended fetch counts: loaded, or given up.
    if (!blob || (blob->status() != BlobStatusLoaded && blob->status() != BlobStatusAborted))
        return;
    // Taking the fetch out makes each one count once. A repeated notice, or one for a fetch that
    // replaceItems() or resetPanel() has cleared, finds no entry and stops here.
    const std::optional<PendingFetch> fetch = takeFetch(blob, userInfo);
    if (!fetch)
        return;
    const QUrl cached = blob->cachedURL();
    // Without a local file, as when the fetch was given up, no item is added, but the fetch still
    // counts as ended.
    if (cached.isLocalFile())
        addFileURL(cached, fetch->metablob);
    updateControls();
    // Reported when the last fetch has ended and the list is still empty: of 3 fetches, 2 given up
    // and 1 loaded bring no report, 3 given up bring one.
    if (m_fetches.isEmpty() && m_items.isEmpty())
        reportNothingLoaded();
}

void MediaImportPanelController::showFilePickerPanel()
{
    LocalizedStrings *strings = mediaImportStrings();
    OpenPanelPresenter::Request request;
    request.title = strings ? strings->importMediaTitle() : QString();
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = true;
    const QStringList chosen = OpenPanelPresenter::shared().runModal(request, window());
    // A cancelled picker returns an empty list and leaves the present items alone.
    if (!chosen.isEmpty())
        showPanelWithFilePaths(chosen, m_currentPerson);
}

// --- Items ------------------------------------------------------------------------------------------

void MediaImportPanelController::addFileURL(const QUrl &url, const std::optional<CorvanMetablob> &metablob)
{
    if (url.isEmpty())
        return;
    auto *item = new MediaFileItem(this);
    item->setDelegate(this);
    item->setFileURL(url);
    item->setMetablob(metablob);
    // The item has to be in the list before startThumbnail(), whose result is thrown away for an
    // item that is not listed, and before itemsChanged(), which lets the browser know of it.
    m_items.append(item);
    itemsChanged();
    startThumbnail(item);
    // The first row is selected just when nothing is. A file that arrives later, from a slow fetch
    // for instance, does not pull the selection away from the item being edited.
    if (m_selectedObjects.isEmpty() && m_browser)
        m_browser->setCurrentIndex(m_model->index(0));
}

void MediaImportPanelController::startThumbnail(MediaFileItem *item)
{
    // Path and generation are copied here, so the pool job reads neither the item nor the panel;
    // it merely carries the weak pointers back to the main thread.
    const QString path = item->fileURL().toLocalFile();
    QPointer<MediaImportPanelController> self(this);
    QPointer<MediaFileItem> watched(item);
    const quint64 generation = m_generation;
    m_pool->start([self, watched, generation, path] {
        const QImage picture = mediaImportThumbnailOf(path);
        if (picture.isNull())
            return;
        // Posted to the application object, which lives in the main thread, because the panel may
        // be gone by the time the picture is ready.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, watched, generation, picture] {
                // self is tested first, as the later tests read through it. The picture is dropped
                // if the item has gone or left the list, or if the list was replaced or reset
                // since the job began.
                if (!self || !watched || self->m_generation != generation || !self->m_items.contains(watched))
                    return;
                self->m_thumbnails.insert(watched, picture);
                if (self->m_model)
                    self->m_model->itemChanged(watched);
            },
            Qt::QueuedConnection);
    });
}

void MediaImportPanelController::replaceItems()
{
    // Items on their way stay until their upload ends.
    dropItemsNotOnTheirWay();
    // With the fetches cleared, a blob that arrives late finds no entry in blobDidUpdate(); with
    // the generation raised, a late picture is refused in startThumbnail(). Neither can add to the
    // new list.
    m_fetches.clear();
    ++m_generation;
    itemsChanged();
}

void MediaImportPanelController::itemWillLeave(MediaFileItem *item)
{
    // States are kept by item pointer; one left behind could be taken for the state of a new item
    // at the same address.
    m_states.remove(item);
    const QString path = item->fileURL().toLocalFile();
    if (isMediaImportTemporaryFile(path))
        QFile::remove(path);
}

void MediaImportPanelController::removeMediaFileItem(MediaFileItem *item)
{
    // An item that is not listed, or null, changes nothing here, but the check for an empty panel
    // still runs.
    if (item && m_items.contains(item)) {
        dropItem(item);
        itemsChanged();
    }
    closeIfEmpty();
}

// --- Selection -----------------------------------------------------------------------------------

void MediaImportPanelController::setSelectedObjects(const QList<MediaFileItem *> &items)
{
    // Remembered before the change, so that the signal goes out only when selectedItem() really
    // gives another item. The fields are filled again either way.
    MediaFileItem *before = selectedItem();
    m_selectedObjects = items;
    showSelectedItem();
    if (before != selectedItem())
        emit selectedItemChanged();
}

void MediaImportPanelController::showSelectedItem()
{
    // Without the name field the window is not built, and there is nothing to fill.
    if (!m_nameField)
        return;
    // While the flag is up, the handler of the name field does not write the text back to the
    // item.
    m_showingSelection = true;
    MediaFileItem *item = selectedItem();
    m_nameField->setText(item ? item->proposedFileName().value_or(QString()) : QString());
    showItemDate(m_dateField, item);
    m_showingSelection = false;
    updateControls();
}

QString MediaImportPanelController::statusTextForItem(MediaFileItem *item) const
{
    LocalizedStrings *strings = mediaImportStrings();
    switch (stateOfItem(item)) {
    case ItemState::Uploading:
        return strings ? strings->uploading() + QStringLiteral("…") : QString();
    case ItemState::Failed:
        return strings ? strings->uploadFailed() : QString();
    // A listed item shows its own subtitle, taken below.
    case ItemState::Listed:
        break;
    }
    return item->imageSubtitle().value_or(QString());
}

// --- Accept ---------------------------------------------------------------------------------------

bool MediaImportPanelController::canAccept() const
{
    // A chart without a row ID does not count as a destination, even though it can be shown in the
    // header.
    return m_currentPerson && m_currentPerson->rowID && hasItemToWrite();
}

void MediaImportPanelController::accept()
{
    if (!canAccept())
        return;
    // Taken once, so that all files of this accept go to the same chart and groupings, even if the
    // panel changes during the loop.
    const CorvanPerson chart = *m_currentPerson;
    const QList<CorvanGrouping> groupings = selectedCorvanGroupings();
    KRMetablobManager &media = metablobManager();
    // The loop takes items out of m_items as it goes, so it runs over a separate list of weak
    // pointers. An item that has gone or left the list meanwhile is passed over; one that fails
    // validate() stays listed without a failure mark.
    const QList<QPointer<MediaFileItem>> snapshot = itemsToWrite();
    for (const QPointer<MediaFileItem> &item : snapshot) {
        if (!item || !m_items.contains(item.data()) || !item->validate())
            continue;
        // When the proposed name does not validate to anything, the file keeps the name it has on
        // disk.
        const QString fileName =
            item->validatedProposedFileName(item->proposedFileName()).value_or(item->fileURL().fileName());
        if (item->metablob()) {
            // Shares the stored blobs: nothing is uploaded again.
            if (media.copyCorvanMetablob(item->metablob(), chart, groupings)) {
                // A copy is finished when the call returns, so the item leaves at once and takes
                // no part in the upload counts.
                removeMediaFileItem(item);
            } else {
                m_states.insert(item, ItemState::Failed);
                reportUploadFailure(fileName);
            }
            continue;
        }
        // Read as the ordinary file it was when listed, never through a
        // link put in its place since.
        const std::optional<CheckedFile> checked = CheckedFile::inspect(item->fileURL().toLocalFile());
        const QByteArray data = checked ? checked->readAll() : QByteArray();
        // A failed inspection and a failed read both end here, as each leaves a null array.
        if (data.isNull()) {
            // The media store would end without a word; the user is told
            // which file could not be read, and it stays listed.
            m_states.insert(item, ItemState::Failed);
            reportUploadFailure(fileName);
            continue;
        }
        // State and count are set before the store is called. Set afterwards, they could overwrite
        // the Failed mark of an upload that ends during the call, and let the ended count run
        // ahead of the started one.
        m_states.insert(item, ItemState::Uploading);
        ++m_uploadsStarted;
        const QDateTime date = MediaFileItem::validatedProposedEventDate(item->proposedEventDate());
        // The upload may outlast both the panel and the item, so its callback holds them weakly
        // and tests them first.
        QPointer<MediaImportPanelController> self(this);
        QPointer<MediaFileItem> watched(item);
        media.importPatientMediaFileData(data, fileName, Timestamp::fromDateTime(date), chart, groupings,
                                         true, [self, watched](const MediaImportResult &result) {
                                             // A panel closed since has no item to tell.
                                             if (!self || !watched || !self->m_items.contains(watched.data()))
                                                 return;
                                             // Counted before the item is told, since a success
                                             // can take the item out of the list and, if it was
                                             // the last one, lead to closeIfEmpty().
                                             ++self->m_uploadsEnded;
                                             watched->uploadOperationDidEndWithSuccess(result.success);
                                             self->updateProgress();
                                         });
    }
    // One refresh after the loop brings up the faded pictures, the upload texts and the red of
    // failed items together.
    if (m_model)
        m_model->refreshAll();
    updateProgress();
    updateControls();
    emit canAcceptChanged();
    closeIfEmpty();
}

void MediaImportPanelController::mediaFileItemDidUploadWithSuccess(MediaFileItem *item)
{
    removeMediaFileItem(item);
}

// Failed replaces Uploading, which turns the item's text red, ends the fading and lets its name
// and date be edited again.
void MediaImportPanelController::mediaFileItemDidUploadWithFailure(MediaFileItem *item)
{
    // The media store has shown its upload alert; the item stays, marked.
    m_states.insert(item, ItemState::Failed);
    if (m_model)
        m_model->itemChanged(item);
    updateControls();
    emit canAcceptChanged();
}

// --- Controls --------------------------------------------------------------------------------------

void MediaImportPanelController::updateProgress()
{
    if (!m_progressBar)
        return;
    // With 5 started and 2 ended the bar runs from 0 to 5 and stands at 2. Files accepted
    // meanwhile raise the maximum. When the fifth ends, both counts go back to 0, so the next
    // accept does not begin with a bar already part full.
    const bool running = m_uploadsEnded < m_uploadsStarted;
    if (!running) {
        m_uploadsStarted = m_uploadsEnded = 0;
        m_progressBar->setVisible(blobsAreLoading());
        // A range of 0 to 0 is Qt's busy bar, which suits fetches, whose progress is not measured
        // here.
        m_progressBar->setRange(0, 0);
        return;
    }
    m_progressBar->setVisible(true);
    m_progressBar->setRange(0, m_uploadsStarted);
    m_progressBar->setValue(m_uploadsEnded);
}

void MediaImportPanelController::updateControls()
{
    if (!acceptButton())
        return;
    m_messageLabel->setText(m_message);
    MediaFileItem *item = selectedItem();
    // An item on its way is locked, because its name and date have already been handed to the
    // store and a change would not reach it.
    const bool editable = item && item->canEdit() && stateOfItem(item) != ItemState::Uploading;
    m_nameField->setEnabled(editable);
    m_dateField->setEnabled(editable);
    acceptButton()->setEnabled(canAccept());
    // The bar is touched here just while no upload runs, to follow the fetches; during uploads its
    // range and value belong to updateProgress().
    if (m_uploadsEnded >= m_uploadsStarted) {
        m_progressBar->setVisible(blobsAreLoading());
        m_progressBar->setRange(0, 0);
    }
}

// --- Preview ---------------------------------------------------------------------------------------

void MediaImportPanelController::showPreviewOfSelectedItems()
{
    if (m_selectedObjects.isEmpty())
        return;
    // The panel finds its controller from the focused widget.
    m_browser->setFocus(Qt::OtherFocusReason);
    PreviewPanel::sharedPreviewPanel()->makeKeyAndOrderFront();
}

bool MediaImportPanelController::acceptsPreviewPanelControl(PreviewPanel *)
{
    return !m_selectedObjects.isEmpty();
}

qsizetype MediaImportPanelController::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return m_selectedObjects.size();
}

std::shared_ptr<PreviewItem> MediaImportPanelController::previewItemAtIndex(PreviewPanel *, qsizetype index)
{
    // The selection can shrink between the panel's count and this call, so the index is tested
    // again.
    if (index < 0 || index >= m_selectedObjects.size())
        return nullptr;
    // Each call makes a new wrapper that holds the item weakly, so the preview panel can keep it
    // after the item has been removed.
    return std::make_shared<MediaImportPreviewItem>(m_selectedObjects.at(index));
}

// --- Life cycle ------------------------------------------------------------------------------------

void MediaImportPanelController::refreshInterface()
{
    showPerson();
    renewFetches();
}

void MediaImportPanelController::resetPanel()
{
    // A new showing: whatever of this one is still on its way is dropped.
    ++m_generation;
    m_fetches.clear();
    emit blobsAreLoadingChanged();
    // Loops over a copy, as dropping an item changes m_items. Unlike replaceItems(), this drops
    // items being uploaded too; their callbacks find them unlisted and stop.
    for (MediaFileItem *item : QList<MediaFileItem *>(m_items))
        dropItem(item);
    // Callbacks of dropped uploads return before they count. Without this reset, 3 started and 1
    // ended would never meet, and the bar would stay up into the next showing.
    m_uploadsStarted = m_uploadsEnded = 0;
    itemsChanged();
    m_currentPerson.reset();
    showPerson();
    // Cleared so that the standard message comes back and follows the language again.
    m_messageSetByCaller = false;
    if (LocalizedStrings *strings = mediaImportStrings())
        m_message = strings->selectChartForMediaImportTitle();
    updateControls();
    // Sent last, so that listeners find the panel already emptied, with its controls up to date.
    emit currentPersonChanged();
}
