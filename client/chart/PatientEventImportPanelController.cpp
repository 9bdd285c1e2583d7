/*
 * Gathers PDF pages, recordings and typed notes in one window, lets the user give them values, and
 * writes them into a patient's chart. Items come in as files, as ready-made items or as fetched
 * blobs; a PDF is first split into single-page files on a thread pool, and its pages return to the
 * main thread in batches. The editors show the single selected item and store proposed values in
 * it, and accept() hands those values, the fetched chart and the ticked groupings to the metablob
 * manager. m_generation rises at each reset, so callbacks started before it can tell that they are
 * out of date. m_writing holds the items whose import has begun, which the bulk copies skip.
 */
#include "chart/PatientEventImportPanelController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "chart/ChartHistoryDefaults.h"
#include "chart/EventGroupOutlineViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/HistoryPageFiles.h"
#include "chart/MediaFileItemListModel.h"
#include "chart/PatientEventEntryPanelController.h"
#include "chart/TranscriptionPanelController.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDTypedQuery.h"
#include "media/ImportFileGate.h"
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
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcHistoryImport, "corvan.chart.historyimport")

// --- The browser's model ------------------------------------------------------------------------

// The items as the browser shows them: the page's picture (or the kind's
// icon) and the date as title.
class PatientEventImportItemModel : public MediaFileItemListModel
{
public:
    explicit PatientEventImportItemModel(PatientEventImportPanelController *panel)
        : MediaFileItemListModel(panel)
        , m_panel(panel)
    { }

protected:
    QVariant itemData(MediaFileItem *item, int role) const override
    {
        switch (role) {
        case Qt::ToolTipRole:
            return item->imageSubtitle().value_or(QString());
        case Qt::DecorationRole: {
            // A page has a picture from its load. An item without one falls through to a style
            // icon, which depends on whether it is free text.
            const QImage thumbnail = m_panel->thumbnailForItem(item);
            if (!thumbnail.isNull())
                return QIcon(QPixmap::fromImage(thumbnail));
            QStyle *style = QApplication::style();
            return style->standardIcon(item->isCorvanFreeTextType() ? QStyle::SP_FileIcon
                                                                    : QStyle::SP_MediaVolume);
        }
        default:
            return QVariant();
        }
    }

private:
    PatientEventImportPanelController *m_panel;
};

// --- The browser ---------------------------------------------------------------------------------

// The items lie on a shade of the list colour, a little darker than the
// lists around them on a light palette (grey 0.92 on white) and a little
// lighter on a dark one. The shade is taken from the palette the browser
// inherits, again at every change of it, so that a switch between light and
// dark reaches the browser as it reaches every other list.
class PatientEventImportBrowserView : public QListView
{
public:
    explicit PatientEventImportBrowserView(PatientEventImportPanelController *panel, QWidget *parent)
        : QListView(parent)
        , m_panel(panel)
    {
        // Called here as well as from changeEvent, because a new browser has to take its shade
        // before any palette change is sent to it.
        followPalette();
    }

    // Moves each colour channel 8 percent of the way from the base colour to the text colour, so
    // one formula serves both kinds of palette. White base 1.0 with black text 0.0 gives 1.0 +
    // (0.0 - 1.0) * 0.08 = 0.92; a dark base 0.10 with white text gives 0.10 + 0.90 * 0.08 =
    // 0.172.
    static QColor shadeOfPalette(const QPalette &palette)
    {
        constexpr double towardsText = 0.08;
        const QColor base = palette.color(QPalette::Base);
        const QColor text = palette.color(QPalette::Text);
        const auto mix = [](double from, double to) { return from + (to - from) * towardsText; };
        return QColor::fromRgbF(float(mix(base.redF(), text.redF())),
                                float(mix(base.greenF(), text.greenF())),
                                float(mix(base.blueF(), text.blueF())));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // Shaded before the base class handles the event, so that its own reaction to the change
        // already finds the viewport in the new colour.
        if (event->type() == QEvent::PaletteChange)
            followPalette();
        QListView::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only bare keys are taken. With any modifier held, or once the panel is gone and the
        // pointer has become null, the key goes to the list view as usual.
        if (m_panel && event->modifiers() == Qt::NoModifier) {
            if (event->key() == Qt::Key_Space) {
                m_panel->togglePreviewOfSelectedItems();
                return;
            }
            if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
                m_panel->removeSelectedItems();
                return;
            }
        }
        QListView::keyPressEvent(event);
    }

private:
    void followPalette()
    {
        // Only the viewport's own background is set: the items' texts and
        // selection keep the inherited roles.
        QPalette shaded = viewport()->palette();
        // The shade is worked out from the view's own palette and set on the viewport only. Taking
        // it from the viewport would shade an already shaded colour again at each call: 0.92 would
        // become 0.8464, and so on towards the text colour.
        const QColor shade = shadeOfPalette(palette());
        // Nothing is set when the viewport already has this shade as a brush of its own. A colour
        // that merely happens to be equal but is inherited does not count, since it would change
        // with the parent.
        if (shaded.color(QPalette::Base) == shade && shaded.isBrushSet(QPalette::Active, QPalette::Base))
            return;
        // All three groups get the shade, so the background does not jump when the window loses
        // focus or the list is disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            shaded.setColor(group, QPalette::Base, shade);
        viewport()->setPalette(shaded);
    }

    // A guarded pointer, as the view is owned by the window's widgets and may still receive keys
    // when the panel has been destroyed.
    QPointer<PatientEventImportPanelController> m_panel;
};

// --- Page loads ------------------------------------------------------------------------------------

// One PDF being split on the pool. The panel cancels it when it resets; the
// pages that arrive afterwards are thrown away with their files.
struct PatientEventImportPanelController::PageLoad
{
    // The panel's m_generation when the load began. pagesDidLoad refuses pages whose number no
    // longer matches.
    quint64 generation = 0;
    // Set on the main thread and read by the pool thread between two pages, hence atomic. A page
    // already being split is still finished and handed over.
    std::atomic<bool> cancelled {false};
};

namespace {

LocalizedStrings *importPanelStrings()
{
    return LocalizedStrings::sharedInstance();
}

void runOnMainThreadForImport(std::function<void()> block)
{
    // Queued even when called on the main thread, so the block never runs inside the caller. The
    // context is the application and not the panel: the block runs even after the panel is
    // destroyed, and must therefore check its own pointers.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}

// The record every item names through value (the same row for all), else
// none.
template<class Record>
std::optional<Record> sharedValue(const QList<MediaFileItem *> &items,
                                  const std::optional<Record> &(MediaFileItem::*value)() const)
{
    // Compares row IDs only. Items naming rows 7 and 7 give 7; rows 7 and 9 give none, and so do
    // row 7 and an item that names nothing. An empty list gives none as well.
    std::optional<Record> shared;
    for (const MediaFileItem *item : items) {
        const std::optional<Record> &named = (item->*value)();
        if (!named || !named->rowID || (shared && shared->rowID != named->rowID))
            return std::nullopt;
        shared = named;
    }
    return shared;
}

} // namespace

// --- Set-up ------------------------------------------------------------------------------------------

PatientEventImportPanelController::PatientEventImportPanelController(QObject *parent)
    : FileImportPanelController(parent)
    , m_history(new ChartHistoryDefaults(this))
{ }

PatientEventImportPanelController::~PatientEventImportPanelController()
{
    // The order matters: the loads are told to stop first, so that the wait lasts no longer than
    // the page in hand. After the wait no job runs any more, and blocks still queued find the
    // panel gone and delete their own page files. Files already held by items are removed here.
    cancelLoads();
    m_pool->waitForDone();
    for (MediaFileItem *item : std::as_const(m_items))
        HistoryPageFiles::remove(item->fileURL().toLocalFile());
}

void PatientEventImportPanelController::loadWindow()
{
    Window *window = this->window();
    window->setObjectName(windowNibIdentifier());
    auto *layout = new QVBoxLayout(window);
    addMessageLabel(layout);

    auto *splitter = new QSplitter(Qt::Horizontal, window);
    layout->addWidget(splitter, 1);

    // The target chart and its groupings.
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_personDetailSpace = newSpace(left);
    leftLayout->addWidget(m_personDetailSpace);
    m_outlineViewSpace = newSpace(left);
    leftLayout->addWidget(m_outlineViewSpace, 1);

    // The items.
    auto *middle = new QWidget(splitter);
    auto *middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    // The browser must be set up before its minimum width is computed, because that width starts
    // from gridSize(). With a grid 132 wide, a scroll bar of 16 and a frame of 1 the minimum is
    // 132 + 16 + 2 = 150.
    m_browser = new PatientEventImportBrowserView(this, middle);
    setUpItemBrowser(m_browser, QSize(96, 124), QSize(132, 160));
    // At least one whole page with its date beside the scroll bar, however
    // narrow the window: the splitter would otherwise squeeze the pages to a
    // sliver between the chart and the values.
    m_browser->setMinimumWidth(
        m_browser->gridSize().width()
        + m_browser->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_browser)
        + 2 * m_browser->frameWidth());
    m_model = new PatientEventImportItemModel(this);
    setItemBrowser(m_browser, m_model);
    PreviewPanel::setNextResponder(m_browser, this);
    middleLayout->addWidget(m_browser, 1);
    // Pages still being split, or stored files still being fetched.
    m_loadingIndicator = new QProgressBar(middle);
    // An empty range makes the bar a busy indicator without a percentage. updateControls shows it
    // only while files or blobs are loading.
    m_loadingIndicator->setRange(0, 0);
    m_loadingIndicator->setTextVisible(false);
    m_loadingIndicator->setMaximumHeight(8);
    middleLayout->addWidget(m_loadingIndicator);

    // The selected item's values.
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *values = new QGridLayout;
    // The labels are appended in the order date, staff, location here and diagnosis, product
    // further down. setCurrentLanguageCode assigns its texts by that index, so a label added or
    // moved needs the same change in its list of keys.
    for (int i = 0; i < 3; ++i) {
        m_labels.append(new QLabel(right));
        values->addWidget(m_labels.last(), i, 0);
    }
    m_dateEdit = newDateField(right);
    m_staffButton = new QPushButton(right);
    m_locationButton = new QPushButton(right);
    values->addWidget(m_dateEdit, 0, 1);
    values->addWidget(m_staffButton, 1, 1);
    values->addWidget(m_locationButton, 2, 1);
    values->setColumnStretch(1, 1);
    rightLayout->addLayout(values);
    m_applyDateStaffLocationButton = new QPushButton(right);
    rightLayout->addWidget(m_applyDateStaffLocationButton);
    m_transcriptionButton = new QPushButton(right);
    rightLayout->addWidget(m_transcriptionButton);
    m_diagnosisViewSpace = new QWidget(right);
    m_productViewSpace = new QWidget(right);
    // The layout made here is the one the check list's view is added to later, below the label, so
    // the label has to be appended first.
    for (QWidget *space : {m_diagnosisViewSpace, m_productViewSpace}) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
        m_labels.append(new QLabel(space));
        spaceLayout->addWidget(m_labels.last());
        rightLayout->addWidget(space, 1);
    }
    m_applyDiagnosisProductButton = new QPushButton(right);
    rightLayout->addWidget(m_applyDiagnosisProductButton);
    // Only the middle column grows with the window; the chart and the values keep their widths
    // unless the user drags a handle.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({260, 440, 280});

    addSheetButtons(
        layout, [this] { accept(); }, "accept");

    addPersonPane(m_personDetailSpace);
    // The pane reports its contact through this signal, and fetchedPersonFromPane then decides
    // whether the chart has really changed.
    connect(m_pane, &ContactInfoViewController::contactChanged, this,
            &PatientEventImportPanelController::fetchedPersonFromPane);
    m_outline = create<EventGroupOutlineViewController>(this);
    m_outline->setShowAuxiliaryNodes(false);
    m_outlineViewSpace->layout()->addWidget(m_outline->view());
    m_diagnoses = create<DiagnosisChecklistTableViewController>(this);
    m_diagnosisViewSpace->layout()->addWidget(m_diagnoses->view());
    m_products = create<ProductChecklistTableViewController>(this);
    m_productViewSpace->layout()->addWidget(m_products->view());

    // Ticking in the check lists changes the selected item.
    connect(m_diagnoses, &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged, this,
            [this] {
                // bindSelectedItem fills the check lists from the item and raises
                // m_showingSelection meanwhile. Without this test, filling a list could be taken
                // for a tick by the user and be written back, for example turning "nothing
                // proposed" into an empty list.
                if (m_selectedItem && !m_showingSelection)
                    m_selectedItem->setProposedCorvanDiagnoses(m_diagnoses->selectedCorvanDiagnosisArray());
            });
    connect(m_products, &ProductChecklistTableViewController::selectedCorvanProductArrayChanged, this,
            [this] {
                if (m_selectedItem && !m_showingSelection)
                    m_selectedItem->setProposedCorvanProducts(m_products->selectedCorvanProductArray());
            });
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_locationButton, &QPushButton::clicked, this,
            [this] { showLocationPickerPopover(m_locationButton); });
    connect(m_transcriptionButton, &QPushButton::clicked, this,
            &PatientEventImportPanelController::showTranscriptionPanel);
    connect(m_applyDateStaffLocationButton, &QPushButton::clicked, this,
            &PatientEventImportPanelController::applySelectedItemDateStaffAndLocationToAllPages);
    connect(m_applyDiagnosisProductButton, &QPushButton::clicked, this,
            &PatientEventImportPanelController::applySelectedItemDiagnosisProductToAllPages);
    window->resize(1000, 680);
    if (LocalizedStrings *strings = importPanelStrings())
        m_message = strings->selectChartForPatientHistoryImportTitle();
    // Runs last because it touches the widgets created above, and it needs them all.
    updateControls();
}

void PatientEventImportPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = importPanelStrings();
    // Without an accept button the window has not been built, and neither the labels nor the
    // buttons below exist yet.
    if (!strings || !acceptButton())
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    const char *keys[] = {"dateLabel", "staffLabel", "locationLabel", "diagnosisLabel", "productLabel"};
    // Bounded by both the labels and the five keys, so a differing number of either leaves some
    // labels without text and never reads past an end.
    for (int index = 0; index < m_labels.size() && index < 5; ++index)
        m_labels[index]->setText(text(keys[index]));
    m_applyDateStaffLocationButton->setText(text("applyToAllPagesTitle"));
    m_applyDiagnosisProductButton->setText(text("applyToAllPagesTitle"));
    window()->setWindowTitle(text("importHistoryFilesTitle"));
    // The staff, location and transcription buttons have titles that depend on the selected item,
    // so they are set there and not from the keys above.
    updateControls();
}

// --- Chart and its history --------------------------------------------------------------------

void PatientEventImportPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // This is the person asked for. The import itself uses m_fetchedPerson, the row the pane has
    // delivered, which may follow later through contactChanged; the call at the end picks up
    // whatever the pane holds already.
    m_currentPerson = person;
    if (m_pane)
        m_pane->setCurrentContact(person ? &*person : nullptr);
    fetchedPersonFromPane();
}

void PatientEventImportPanelController::fetchedPersonFromPane()
{
    const CorvanPerson *fetched = m_pane ? m_pane->fetchedPerson() : nullptr;
    const std::optional<CorvanPerson> person = fetched ? std::optional<CorvanPerson>(*fetched) : std::nullopt;
    // Two persons count as the same when their row IDs are equal, whatever else in the record
    // differs.
    const bool same = person.has_value() == m_fetchedPerson.has_value()
                      && (!person || person->rowID == m_fetchedPerson->rowID);
    // The same chart again is ignored, so that the outline, the check lists and the history are
    // not started afresh by each signal of the pane. With no person on either side the code does
    // go on and clears them once more.
    if (same && person)
        return;
    setFetchedPerson(person);
}

void PatientEventImportPanelController::setFetchedPerson(const std::optional<CorvanPerson> &person)
{
    // Stored first, because startQueries and canAccept, reached through updateControls, both read
    // the member. The signal goes out last, when the outline, the check lists and the controls
    // already follow the new chart.
    m_fetchedPerson = person;
    if (m_outline)
        m_outline->setCurrentPerson(person);
    // The row ID may be missing either because there is no person or because the person has none.
    // Both reach the check lists as no row.
    const std::optional<qint32> rowID = person ? person->rowID : std::nullopt;
    if (m_diagnoses)
        m_diagnoses->setPersonRowID(rowID);
    if (m_products)
        m_products->setPersonRowID(rowID);
    startQueries();
    updateControls();
    emit fetchedPersonChanged();
}

void PatientEventImportPanelController::startQueries()
{
    // Also called without a person, so that the history of the chart shown before does not go on
    // supplying staff, location, diagnoses and products.
    m_history->setPatientRowID(queriesInstance(), m_fetchedPerson ? m_fetchedPerson->rowID : std::nullopt);
}

bool PatientEventImportPanelController::chartHistoryIsLoaded() const
{
    return m_history->isLoaded();
}

QList<CorvanPatientEvent> PatientEventImportPanelController::orderedPatientEventRowsForCurrentPerson() const
{
    return m_history->orderedPatientEventRows();
}

std::optional<CorvanStaff> PatientEventImportPanelController::lastPatientEventStaffForCurrentPerson() const
{
    return m_history->lastPatientEventStaff();
}

std::optional<CorvanLocation>
PatientEventImportPanelController::lastPatientEventLocationForCurrentPerson() const
{
    return m_history->lastPatientEventLocation();
}

QList<CorvanDiagnosis> PatientEventImportPanelController::recentDiagnosesForCurrentPerson() const
{
    return m_history->recentDiagnoses();
}

QList<CorvanProduct> PatientEventImportPanelController::recentProductsForCurrentPerson() const
{
    return m_history->recentProducts();
}

// --- Items ------------------------------------------------------------------------------------------

bool PatientEventImportPanelController::canAccept() const
{
    // Items already being written are not written again.
    return m_fetchedPerson && m_fetchedPerson->rowID && hasItemToWrite();
}

MediaFileItem *PatientEventImportPanelController::newItem(const QUrl &fileURL)
{
    // The item belongs to the panel as its parent but is not listed yet: the caller passes it to
    // appendItems. An empty URL is not set, which leaves an item without a file, the kind
    // writeItem stores as a typed note.
    auto *item = new MediaFileItem(this);
    item->setShowDateAsTitle(true);
    item->setDelegate(this);
    if (!fileURL.isEmpty())
        item->setFileURL(fileURL);
    item->setMetablob(std::nullopt);
    return item;
}

void PatientEventImportPanelController::appendItems(const QList<MediaFileItem *> &items)
{
    // An empty batch causes no change notice. The last hand-over of a page load can be such a
    // batch.
    if (items.isEmpty())
        return;
    m_items.append(items);
    itemsChanged();
}

std::optional<QList<MediaFileItem *>> PatientEventImportPanelController::addFileURL(const QUrl &url)
{
    // The result has three forms. No value means the file was refused; an empty list means nothing
    // was added now, as for a PDF whose pages are still to come or a file that is not an ordinary
    // one; a list with an item means a recording was added at once. showPanelWithFileURLs counts
    // only the first form as a failure.
    const QString path = url.toLocalFile();
    // One table of types, whatever the case of the extension ("M4A").
    if (!url.isLocalFile() || !MediaFileTypes::isPatientEventFile(path)) {
        qCWarning(lcHistoryImport).noquote()
            << QStringLiteral("PatientEventImportPanelController Error: Attempting to add URL %1 which is "
                              "neither a PDF nor Audio File in addFileURL:. URL will be ignored.")
                   .arg(url.toString());
        return std::nullopt;
    }
    // An ordinary file only: never what a link points to, never a pipe.
    if (CheckedFile::refusalOf(path) != CheckedFile::Refusal::None)
        return QList<MediaFileItem *>();
    if (MediaFileTypes::isPDFFile(path)) {
        // A document that does not open, or has no page, adds nothing; the
        // pages themselves are split off on a thread.
        const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromFile(path);
        // Opened here only to find out at once whether there is anything to split. The pool job
        // opens the file again for itself, so no document object is shared between threads.
        if (!document || document->pageCount() < 1)
            return std::nullopt;
        startPageLoad(path);
        return QList<MediaFileItem *>();
    }
    MediaFileItem *item = newItem(url);
    appendItems({item});
    return QList<MediaFileItem *>({item});
}

void PatientEventImportPanelController::startPageLoad(const QString &path)
{
    // Both the panel and the job hold this object. The job can thus still read the cancel flag
    // after the panel has dropped its reference in cancelLoads.
    auto load = std::make_shared<PageLoad>();
    load->generation = m_generation;
    m_loads.append(load);
    // Raised before the job starts, so that the end of a very short load cannot meet a count of
    // zero. pageLoadDidEnd lowers it again, or cancelLoads sets it to zero.
    ++m_pendingLoads;
    emit filesAreLoadingChanged();
    updateControls();
    QPointer<PatientEventImportPanelController> self(this);
    // The job uses only what it captured. The panel pointer is not looked at on this thread; it is
    // merely passed on to the block that runs on the main thread.
    m_pool->start([self, load, path] {
        const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromFile(path);
        const int pageCount = document ? document->pageCount() : 0;
        int written = 0;
        QList<LoadedPage> batch;
        QElapsedTimer sinceLastBatch;
        sinceLastBatch.start();
        // Hands the collected pages to the main thread. An empty batch is skipped unless it is the
        // last, which must go out in any case because it carries the end of the load; otherwise
        // m_pendingLoads would never come down.
        const auto hand = [&](bool last) {
            if (batch.isEmpty() && !last)
                return;
            // The block gets its own list, and pageCount and written by value, so the loop can go
            // on filling the next batch while the block waits in the queue.
            QList<LoadedPage> pages = std::move(batch);
            batch.clear();
            runOnMainThreadForImport([self, load, pages, last, pageCount, written] {
                // If the panel is gone nobody will own the page files, so they are deleted here.
                // While it lives, pagesDidLoad decides whether to keep them.
                if (self)
                    self->pagesDidLoad(load, pages);
                else
                    for (const LoadedPage &page : pages)
                        HistoryPageFiles::remove(page.path);
                // The pages go in before the end is announced. The other way round, a PDF with one
                // page would be reported as having loaded nothing.
                if (last && self)
                    self->pageLoadDidEnd(load, pageCount, written);
            });
            sinceLastBatch.restart();
        };
        // A document that no longer opens gives a count of zero, so the loop is skipped and the
        // null pointer is not used.
        for (int index = 0; index < pageCount && !load->cancelled; ++index) {
            // The text now, on this thread: Accept then hands each page over
            // without opening it again.
            const std::optional<MediaPDFPage> page = document->page(index, true);
            const QString file = page ? HistoryPageFiles::write(page->data) : QString();
            // A page that cannot be read or written is left out and the rest go on. It is not
            // counted in written, which is how pageLoadDidEnd notices it.
            if (file.isEmpty())
                continue;
            ++written;
            batch.append({file, document->renderPage(index, ThumbnailDotsPerInch), page->text});
            // The first page at once, then in batches a few times a second,
            // so that the list fills without flooding the main thread.
            if (written == 1 || sinceLastBatch.elapsed() >= 100)
                hand(false);
        }
        // Reached after a cancelled loop too, so that pages written just before the cancel are
        // handed over and their files deleted.
        hand(true);
    });
}

void PatientEventImportPanelController::pagesDidLoad(const std::shared_ptr<PageLoad> &load,
                                                     const QList<LoadedPage> &pages)
{
    // Pages of a cancelled load or of an earlier showing get no item. Their files would then have
    // no owner, so they are removed at once.
    if (load->cancelled || load->generation != m_generation) {
        for (const LoadedPage &page : pages)
            HistoryPageFiles::remove(page.path);
        return;
    }
    QList<MediaFileItem *> items;
    for (const LoadedPage &page : pages) {
        MediaFileItem *item = newItem(QUrl::fromLocalFile(page.path));
        // The picture and the text are stored before appendItems announces the items, so the
        // browser finds the thumbnail when it first draws a page. The path is kept beside the text
        // so that loadedPageOfItem can tell whether the item still has the same file.
        m_thumbnails.insert(item, page.thumbnail);
        m_pageTexts.insert(item, {page.path, page.text});
        items.append(item);
        if (m_metadataAfterLoad)
            m_itemsAwaitingMetadata.append(item);
    }
    appendItems(items);
    selectFirstItemIfNone();
}

void PatientEventImportPanelController::pageLoadDidEnd(const std::shared_ptr<PageLoad> &load, int pageCount,
                                                       int written)
{
    // Only a load still listed counts. cancelLoads has emptied the list and reset the counter, so
    // the end of a cancelled load must not lower the counter again or warn about its missing
    // pages.
    if (!m_loads.removeOne(load))
        return;
    // For example, 12 pages of which one could not be written give written 11, and the warning is
    // logged; the other 11 stay in the list.
    if (written < pageCount)
        qCWarning(lcHistoryImport) << "Some of the pages could not be loaded in the paper chart import panel";
    --m_pendingLoads;
    emit filesAreLoadingChanged();
    // With several PDFs only the last one to end goes on to the metadata step, so that the sheet
    // opens once for the pages of all.
    if (m_pendingLoads == 0)
        loadsDidEnd();
    updateControls();
}

void PatientEventImportPanelController::loadsDidEnd()
{
    // Called from several places, among them showPanelWithFileURLs, which cannot know whether
    // anything is still under way. The caller that comes while something loads is turned away, and
    // a later end calls again.
    if (itemsAreLoading())
        return;
    if (m_items.isEmpty()) {
        reportNothingLoaded();
        return;
    }
    selectFirstItemIfNone();
    if (m_metadataAfterLoad) {
        // Cleared before the sheet is shown, so that a further call does not open it a second time
        // for the same files.
        m_metadataAfterLoad = false;
        QList<MediaFileItem *> items;
        // An item may have been removed while other pages were still loading. Its guarded pointer
        // is then null and is skipped.
        for (const QPointer<MediaFileItem> &item : std::as_const(m_itemsAwaitingMetadata))
            if (item)
                items.append(item);
        m_itemsAwaitingMetadata.clear();
        showMetadataPanelForItems(items);
    }
}

void PatientEventImportPanelController::cancelLoads()
{
    // Only raises the flags and does not wait. The jobs end on their own, and pagesDidLoad
    // discards what they still hand over.
    for (const std::shared_ptr<PageLoad> &load : std::as_const(m_loads))
        load->cancelled = true;
    m_loads.clear();
    if (m_pendingLoads) {
        m_pendingLoads = 0;
        emit filesAreLoadingChanged();
    }
}

void PatientEventImportPanelController::removeMediaFileItem(MediaFileItem *item)
{
    // An item no longer in the list is ignored, so a second removal, say by the user and then by
    // the end of its upload, does nothing.
    if (!item || !m_items.contains(item))
        return;
    dropItem(item);
    itemsChanged();
    closeIfEmpty();
}

void PatientEventImportPanelController::itemWillLeave(MediaFileItem *item)
{
    // The preview only borrows the items: it must not outlive one of them.
    if (PreviewPanel::sharedPreviewPanelExists()) {
        PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
        // The preview is taken down whichever item leaves, even one it does not show, but only
        // when it is showing this panel's items.
        if (panel->dataSource() == this) {
            panel->orderOut();
            panel->setDataSource(nullptr);
        }
    }
    m_writing.remove(item);
    m_pageTexts.remove(item);
    // The selected item is forgotten before it goes, and observers are told, so that no editor
    // keeps writing into it.
    if (m_selectedItem == item) {
        m_selectedItem = nullptr;
        emit selectedItemChanged();
    }
    // The single-page file is ours; a recording chosen by the user is not.
    HistoryPageFiles::remove(item->fileURL().toLocalFile());
}

// --- Selection -----------------------------------------------------------------------------------

void PatientEventImportPanelController::selectFirstItemIfNone()
{
    // An existing selection is left alone. Pages keep arriving in batches, and each batch calls
    // this; without the test the user's choice would jump back to the first page.
    if (!m_browser || m_items.isEmpty() || m_browser->selectionModel()->hasSelection())
        return;
    m_browser->selectionModel()->select(m_model->index(0), QItemSelectionModel::ClearAndSelect);
    m_browser->setCurrentIndex(m_model->index(0));
}

void PatientEventImportPanelController::setSelectedObjects(const QList<MediaFileItem *> &items)
{
    m_selectedObjects = items;
    // The editors work on exactly one item. No selection and a selection of three both give null
    // here, which empties and disables them, while the preview still uses the whole list.
    MediaFileItem *one = items.size() == 1 ? items.first() : nullptr;
    if (m_selectedItem != one) {
        m_selectedItem = one;
        emit selectedItemChanged();
    }
    // Done even if the item is the same, since its values may have been changed meanwhile, as by
    // the metadata sheet.
    bindSelectedItem();
}

void PatientEventImportPanelController::bindSelectedItem()
{
    // Raised for as long as the editors are being filled, and read by the check lists' handlers
    // set up in loadWindow. It must be lowered before the user can tick anything, or the ticks
    // would be lost.
    m_showingSelection = true;
    MediaFileItem *item = m_selectedItem;
    if (m_diagnoses)
        m_diagnoses->setSelectedCorvanDiagnosisArray(
            item ? item->proposedCorvanDiagnoses().value_or(QList<CorvanDiagnosis>())
                 : QList<CorvanDiagnosis>());
    if (m_products)
        m_products->setSelectedCorvanProductArray(
            item ? item->proposedCorvanProducts().value_or(QList<CorvanProduct>()) : QList<CorvanProduct>());
    showItemDate(m_dateEdit, item);
    m_showingSelection = false;
    updateControls();
}

// --- Per-item editing ------------------------------------------------------------------------

QString PatientEventImportPanelController::staffButtonTitle() const
{
    if (!m_selectedItem)
        return QString();
    const std::optional<CorvanStaff> &staff = m_selectedItem->proposedStaff();
    // A staff record without a label, or with an empty one, shows the same prompt as no staff at
    // all, so the button is never blank while an item is selected.
    if (staff && staff->label && !staff->label->isEmpty())
        return *staff->label;
    LocalizedStrings *strings = importPanelStrings();
    return strings ? strings->selectStaffTitle() : QString();
}

QString PatientEventImportPanelController::locationButtonTitle() const
{
    if (!m_selectedItem)
        return QString();
    const std::optional<CorvanLocation> &location = m_selectedItem->proposedLocation();
    // Here the row ID decides and not a text: a location without a row counts as none chosen.
    if (location && location->rowID)
        return KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*location);
    LocalizedStrings *strings = importPanelStrings();
    return strings ? strings->selectLocationTitle() : QString();
}

QString PatientEventImportPanelController::transcriptionButtonTitle() const
{
    if (!m_selectedItem)
        return QString();
    LocalizedStrings *strings = importPanelStrings();
    if (!strings)
        return QString();
    // The title follows whether a transcription is present at all; the text in it is not examined.
    return m_selectedItem->proposedTranscription() ? strings->editTranscriptionTitle()
                                                   : strings->addTranscriptionTitle();
}

void PatientEventImportPanelController::updateControls()
{
    // Called from many places, some of them before the window exists. The accept button stands for
    // the whole set of widgets here.
    if (!acceptButton())
        return;
    m_messageLabel->setText(m_message);
    const bool one = m_selectedItem;
    m_staffButton->setText(staffButtonTitle());
    m_locationButton->setText(locationButtonTitle());
    m_transcriptionButton->setText(transcriptionButtonTitle());
    for (QWidget *control :
         {static_cast<QWidget *>(m_dateEdit), static_cast<QWidget *>(m_staffButton),
          static_cast<QWidget *>(m_locationButton), static_cast<QWidget *>(m_transcriptionButton),
          static_cast<QWidget *>(m_applyDateStaffLocationButton),
          static_cast<QWidget *>(m_applyDiagnosisProductButton)})
        control->setEnabled(one && !m_writing.contains(m_selectedItem));
    acceptButton()->setEnabled(canAccept());
    // Visible for both kinds of waiting: pages being split and stored files being fetched.
    m_loadingIndicator->setVisible(filesAreLoading() || blobsAreLoading());
}

void PatientEventImportPanelController::mediaFileItemDidUpdate(MediaFileItem *item)
{
    FileImportPanelController::mediaFileItemDidUpdate(item);
    // Only the selected item's values appear in the controls, so changes of the others need no
    // refresh here.
    if (item == m_selectedItem)
        updateControls();
}

void PatientEventImportPanelController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender || !m_selectedItem)
        return;
    // The choice goes to the item that was selected when the picker opened, even if the selection
    // has moved since. If that item or the panel is gone, the choice is dropped.
    QPointer<MediaFileItem> item = m_selectedItem.data();
    QPointer<PatientEventImportPanelController> self(this);
    StaffPicking::pickActive(sender, item->proposedStaff(),
                             [self, item](const std::optional<CorvanStaff> &chosen) {
                                 if (!self || !item)
                                     return;
                                 item->setProposedStaff(chosen);
                                 self->updateControls();
                             });
}

void PatientEventImportPanelController::showLocationPickerPopover(QWidget *sender)
{
    if (!sender || !m_selectedItem)
        return;
    // Created at first use and then kept, so later calls only preselect another row.
    if (!m_locationPicker) {
        m_locationPicker = new ContactPickerPopoverController(this);
        m_locationPicker->setContactType(2);
    }
    QPointer<MediaFileItem> item = m_selectedItem.data();
    // The picker opens on the item's location.
    const std::optional<CorvanLocation> &current = item->proposedLocation();
    m_locationPicker->selectItemWithRowID(current && current->rowID ? std::optional<qint64>(*current->rowID)
                                                                    : std::nullopt);
    QPointer<PatientEventImportPanelController> self(this);
    m_locationPicker->popInAttachedToCenterOfView(sender, [self, item](int code) {
        // A cancelled picker leaves the item's location as it was. Any other ending sets it, and
        // an ending with no contact, or with one that is not a location, clears it.
        if (!self || !item || !self->m_locationPicker || code == KRPopoverController::Cancel)
            return;
        const std::shared_ptr<const CorvanContact> contact = self->m_locationPicker->selectedContact();
        const auto *location = dynamic_cast<const CorvanLocation *>(contact.get());
        item->setProposedLocation(location ? std::optional<CorvanLocation>(*location) : std::nullopt);
        self->updateControls();
    });
}

void PatientEventImportPanelController::showTranscriptionPanel()
{
    if (!m_selectedItem)
        return;
    QPointer<MediaFileItem> item = m_selectedItem.data();
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    // The sheet is shared, so it is emptied first and given this item's text afterwards. In the
    // other order the reset would come after the new text.
    sheet->resetPanel();
    sheet->setCorvanStringValue(item->proposedTranscription());
    QPointer<PatientEventImportPanelController> self(this);
    sheet->runSheetForWindow(window(), [self, item, sheet](int code) {
        // Only code 1 takes the text over; with any other code the item keeps the transcription it
        // had.
        if (!self || !item || code != 1)
            return;
        item->setProposedTranscription(sheet->corvanStringValue());
        self->updateControls();
    });
}

void PatientEventImportPanelController::applySelectedItemDateStaffAndLocationToAllPages()
{
    MediaFileItem *selected = m_selectedItem;
    // Without a valid date nothing is copied at all, not even staff and location, so that a
    // missing date does not wipe the dates of the other items.
    if (!selected || !selected->proposedEventDate().isValid())
        return;
    for (MediaFileItem *item : std::as_const(m_items)) {
        // The values of an item being written were already handed over in writeItem. Changing them
        // now would show something other than what is stored.
        if (m_writing.contains(item))
            continue;
        item->setProposedEventDate(selected->proposedEventDate());
        item->setProposedStaff(selected->proposedStaff());
        item->setProposedLocation(selected->proposedLocation());
    }
    updateControls();
}

void PatientEventImportPanelController::applySelectedItemDiagnosisProductToAllPages()
{
    MediaFileItem *selected = m_selectedItem;
    if (!selected)
        return;
    for (MediaFileItem *item : std::as_const(m_items)) {
        if (m_writing.contains(item))
            continue;
        // Copied as they are, including "nothing proposed": an item with no diagnoses or products
        // clears those of all the others that are not being written.
        item->setProposedCorvanDiagnoses(selected->proposedCorvanDiagnoses());
        item->setProposedCorvanProducts(selected->proposedCorvanProducts());
    }
}

// --- Metadata step ---------------------------------------------------------------------------

void PatientEventImportPanelController::showMetadataPanelForItems(const QList<MediaFileItem *> &items)
{
    if (items.isEmpty())
        return;
    if (!m_metadataPanel) {
        m_metadataPanel = create<EventMetadataSelectorPanelController>(this);
    }
    // The panel is kept between uses, so the last answers are cleared before the new proposals go
    // in.
    m_metadataPanel->resetPanel();
    m_metadataPanel->setPersonRowID(m_fetchedPerson ? m_fetchedPerson->rowID : std::nullopt);
    // The selection is put aside while the sheet is up and set again when it ends. Setting it
    // again goes through bindSelectedItem, which makes the editors show the values the sheet has
    // just given the item.
    const QList<MediaFileItem *> remembered = m_selectedObjects;
    setSelectedObjects({});
    // A chart without earlier events proposes no one; then the sheet starts
    // from what the items already name (the author of a typed entry), so
    // that accepting it does not wipe that choice.
    std::optional<CorvanStaff> staff = lastPatientEventStaffForCurrentPerson();
    // The chart's last event comes first, and the items are asked only if it names no one. If they
    // disagree, sharedValue gives none and the sheet starts empty.
    if (!staff)
        staff = sharedValue(items, &MediaFileItem::proposedStaff);
    std::optional<CorvanLocation> location = lastPatientEventLocationForCurrentPerson();
    if (!location)
        location = sharedValue(items, &MediaFileItem::proposedLocation);
    m_metadataPanel->setCurrentStaff(staff);
    m_metadataPanel->setCurrentLocation(location);
    m_metadataPanel->diagnosisChecklistTableViewController()->setSelectedCorvanDiagnosisArray(
        recentDiagnosesForCurrentPerson());
    m_metadataPanel->productChecklistTableViewController()->setSelectedCorvanProductArray(
        recentProductsForCurrentPerson());
    // Guarded pointers, since an item can leave the list while the sheet is open.
    QList<QPointer<MediaFileItem>> targets;
    for (MediaFileItem *item : items)
        targets.append(item);
    QPointer<PatientEventImportPanelController> self(this);
    QPointer<EventMetadataSelectorPanelController> panel = m_metadataPanel.data();
    const quint64 generation = m_generation;
    m_metadataPanel->runSheetForWindow(window(), [self, panel, targets, remembered, generation](int code) {
        // After a reset the sheet belongs to an earlier showing. Neither its values nor its
        // remembered selection may then reach the present items.
        if (!self || !panel || self->m_generation != generation)
            return;
        if (code == 1) {
            const QList<CorvanDiagnosis> diagnoses = panel->selectedCorvanDiagnosisArray();
            const QList<CorvanProduct> products = panel->selectedCorvanProductArray();
            for (const QPointer<MediaFileItem> &item : targets) {
                if (!item)
                    continue;
                item->setProposedStaff(panel->currentStaff());
                item->setProposedLocation(panel->currentLocation());
                item->setProposedCorvanProducts(products);
                item->setProposedCorvanDiagnoses(diagnoses);
            }
        }
        QList<MediaFileItem *> still;
        // These are plain pointers that may no longer point to an item. They are only compared
        // with the list and never followed until they are found in it.
        for (MediaFileItem *item : remembered)
            if (self->m_items.contains(item))
                still.append(item);
        self->setSelectedObjects(still);
    });
}

// --- Entry points -------------------------------------------------------------------------------

bool PatientEventImportPanelController::showPanelWithFileURLs(const QList<QUrl> &urls,
                                                              const std::optional<CorvanPerson> &person)
{
    const QList<QUrl> files = existingFiles(urls);
    if (files.isEmpty())
        return false;
    // The old items go only after at least one of the new files has been found to exist, so a call
    // with nothing usable leaves the list as it is.
    dropItemsNotOnTheirWay();
    itemsChanged();
    // Set before the files are added, because pagesDidLoad looks at it to decide whether its pages
    // join the metadata step.
    m_metadataAfterLoad = true;
    m_itemsAwaitingMetadata.clear();
    bool any = false;
    for (const QUrl &url : std::as_const(files)) {
        const std::optional<QList<MediaFileItem *>> added = addFileURL(url);
        if (!added)
            continue;
        any = true;
        // Recordings join the waiting list here, PDF pages in pagesDidLoad. Both then get one
        // common metadata sheet.
        for (MediaFileItem *item : *added)
            m_itemsAwaitingMetadata.append(item);
    }
    // All files were refused. The request for the sheet is withdrawn, so that a later load does
    // not open it unasked.
    if (!any) {
        m_metadataAfterLoad = false;
        m_itemsAwaitingMetadata.clear();
        return false;
    }
    setCurrentPerson(person);
    window()->show();
    window()->raise();
    selectFirstItemIfNone();
    // If only recordings were added, no page load will ever end, so the metadata step has to be
    // started from here. With PDFs still being split this call returns without doing anything.
    loadsDidEnd();
    return true;
}

bool PatientEventImportPanelController::showPanelWithMediaFileItems(const QList<MediaFileItem *> &items,
                                                                    const std::optional<CorvanPerson> &person)
{
    // Null entries are dropped before anything is changed: a list of nothing but nulls returns
    // false and leaves the panel untouched.
    QList<MediaFileItem *> kept;
    for (MediaFileItem *item : items)
        if (item)
            kept.append(item);
    if (kept.isEmpty())
        return false;
    setCurrentPerson(person);
    // Goes over a copy, because dropping an item changes the list. Items being written stay until
    // their upload ends, and those passed in again are not dropped, as they would be lost to the
    // caller.
    for (MediaFileItem *item : QList<MediaFileItem *>(m_items))
        if (!m_writing.contains(item) && !kept.contains(item))
            dropItem(item);
    // Items that were listed already are taken out here and appended again below, so none is
    // listed twice. With the list A, B, C and B passed in, A and C are dropped, and B leaves and
    // returns.
    m_items.removeIf([&](MediaFileItem *item) { return kept.contains(item); });
    for (MediaFileItem *item : std::as_const(kept)) {
        item->setShowDateAsTitle(true);
        item->setDelegate(this);
        // From here on the panel owns the items, wherever they were made.
        item->setParent(this);
    }
    appendItems(kept);
    window()->show();
    window()->raise();
    selectFirstItemIfNone();
    showMetadataPanelForItems(kept);
    return true;
}

bool PatientEventImportPanelController::showPanelWithCorvanMetablobs(
    const QList<CorvanMetablob> &metablobs, const std::optional<CorvanPerson> &person)
{
    if (metablobs.isEmpty())
        return false;
    dropItemsNotOnTheirWay();
    itemsChanged();
    setCurrentPerson(person);
    m_fetches.clear();
    for (const CorvanMetablob &metablob : metablobs)
        startFetching(metablob);
    // Sent before the test for an empty list, so that observers also hear when the earlier fetches
    // were cleared and no new one took their place.
    emit blobsAreLoadingChanged();
    if (m_fetches.isEmpty())
        return false;
    window()->show();
    window()->raise();
    updateControls();
    // Begun only when every fetch is listed and the window is up. An end reported early thus finds
    // its entry and the controls it updates.
    startAllFetches();
    return true;
}

void PatientEventImportPanelController::blobDidUpdate(const std::shared_ptr<Blob> &blob,
                                                      const QVariant &userInfo)
{
    // Only an ended fetch counts.
    if (!blob || blob->pending() || !takeFetch(blob, userInfo))
        return;
    const QUrl cached = blob->cachedURL();
    // A fetch that gave no local file adds nothing but still counts as ended.
    if (cached.isLocalFile())
        addFileURL(cached);
    updateControls();
    // A fetched PDF has just started a page load, so the end is left to pageLoadDidEnd. If the
    // last fetch failed and nothing was added, loadsDidEnd reports it here.
    if (!itemsAreLoading())
        loadsDidEnd();
}

void PatientEventImportPanelController::showEventEntryPanelForPerson(
    const CorvanPerson &person, const std::optional<QString> &defaultNote, bool closeOnFailure)
{
    window()->show();
    setCurrentPerson(person);
    auto *entry = KRWindowController::sharedInstance<PatientEventEntryPanelController>();
    // Reset first, then filled: the entry panel is shared, and the person and default text of its
    // last use must not remain.
    entry->resetPanel();
    entry->setCurrentPerson(person);
    entry->setDefaultTranscription(defaultNote);
    QPointer<PatientEventImportPanelController> self(this);
    entry->runSheetForWindow(window(), [self, entry, person, closeOnFailure](int code) {
        if (!self)
            return;
        if (code != 1) {
            if (closeOnFailure)
                self->closeWithCode(0);
            return;
        }
        QList<MediaFileItem *> items;
        // No item gives an empty list, which showPanelWithMediaFileItems answers with false. It is
        // then treated like a cancelled entry.
        if (MediaFileItem *item = entry->takeMediaFileItem())
            items.append(item);
        if (!self->showPanelWithMediaFileItems(items, person) && closeOnFailure)
            self->closeWithCode(0);
    });
}

void PatientEventImportPanelController::showFileSelectionPanelForPerson(const CorvanPerson &person,
                                                                        bool closeOnFailure)
{
    window()->show();
    setCurrentPerson(person);
    LocalizedStrings *strings = importPanelStrings();
    OpenPanelPresenter::Request request;
    const QString name = KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(person);
    // Without strings the title is empty; without a printable name the general title is used, so
    // that no phrase appears with a gap where the name belongs.
    request.title = !strings ? QString()
                    : name.isEmpty()
                        ? strings->importHistoryFilesTitle()
                        : PlaceholderFormatter::format(strings->importHistoryFilesForPatientPhrase(), {name});
    request.canChooseFiles = true;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = true;
    // Only PDFs and recordings are offered: nothing else goes into a history.
    for (const QString &type : ArrayAdditions::corvanPatientEventFileTypes())
        if (!type.startsWith(QLatin1Char('\'')))
            request.allowedFileTypes.append(type);
    request.allowedFileTypes.removeDuplicates();
    const QStringList chosen = OpenPanelPresenter::shared().runModal(request, window());
    // A folder may be chosen but adds nothing (only files go into a
    // history), and then the panel closes as for any choice that gave none;
    // a link, a pipe or a device chosen is left out, and the person told.
    const QStringList files = ImportFileGate::filesOrTold(chosen, false);
    // Both a cancelled choice and files that yielded nothing count as failure.
    // showPanelWithFilePaths is not called at all for a cancelled choice.
    if ((chosen.isEmpty() || !showPanelWithFilePaths(files, person)) && closeOnFailure)
        closeWithCode(0);
}

// --- Accept ---------------------------------------------------------------------------------------

void PatientEventImportPanelController::accept()
{
    if (!canAccept())
        return;
    // A copy, so that all items go to the same chart even if the fetched person changes while they
    // are being written.
    const CorvanPerson chart = *m_fetchedPerson;
    QList<CorvanEventGrouping> groupings;
    if (m_outline)
        for (const std::optional<CorvanEventGrouping> &grouping : m_outline->selectedCorvanEventGroupings())
            if (grouping)
                groupings.append(*grouping);
    const QList<QPointer<MediaFileItem>> snapshot = itemsToWrite();
    // Writing one item can take items out of the list: a typed note ends its upload within the
    // call. The loop therefore runs over a snapshot of guarded pointers and checks each against
    // the list before using it.
    for (const QPointer<MediaFileItem> &item : snapshot)
        if (item && m_items.contains(item.data()))
            writeItem(item, chart, groupings);
    updateControls();
    emit canAcceptChanged();
}

bool PatientEventImportPanelController::writeItem(MediaFileItem *item, const CorvanPerson &chart,
                                                  const QList<CorvanEventGrouping> &groupings)
{
    KRMetablobManager &media = metablobManager();
    // All values are read from the item now. What is changed in the panel after this point has no
    // effect on the event being written.
    const PatientEventImportTarget target {chart,
                                           groupings,
                                           item->proposedCorvanDiagnoses().value_or(QList<CorvanDiagnosis>()),
                                           item->proposedCorvanProducts().value_or(QList<CorvanProduct>()),
                                           item->proposedStaff(),
                                           item->proposedLocation()};
    // An item without a valid date passes none on, rather than an invalid time.
    const std::optional<Timestamp> date =
        item->proposedEventDate().isValid()
            ? std::optional<Timestamp>(Timestamp::fromDateTime(item->proposedEventDate()))
            : std::nullopt;
    LocalizedStrings *strings = importPanelStrings();
    // Without a file the item is a typed note, stored within this call. It therefore needs no
    // entry in m_writing and no callback.
    if (item->fileURL().isEmpty()) {
        if (!item->proposedTranscription())
            return false;
        const std::optional<CorvanPatientEvent> stored =
            media.insertPatientEventTranscription(item->proposedTranscription(), target, date, std::nullopt);
        if (stored) {
            item->uploadOperationDidEndWithSuccess(true);
            return true;
        }
        // The note stays listed, so that nothing the user typed is lost, and
        // the user is told.
        showAlert(strings ? strings->executionErrorTitle() : QString(),
                  strings ? strings->commandCouldNotBeCompleted() : QString());
        return false;
    }
    const QString path = item->fileURL().toLocalFile();
    QPointer<PatientEventImportPanelController> self(this);
    QPointer<MediaFileItem> watched(item);
    const quint64 generation = m_generation;
    // Copied for the failure message, because the item may have been removed by the time it is
    // shown.
    const QString fileName = QFileInfo(path).fileName();
    if (MediaFileTypes::isPDFFile(path)) {
        // The page kept from the load is preferred. Only an item that did not come from a load, or
        // whose file has changed or cannot be read, has its document opened here, and then its
        // first page is taken.
        std::optional<MediaPDFPage> page = loadedPageOfItem(item);
        if (!page) {
            const std::shared_ptr<MediaPDFDocument> document = MediaPDFDocument::fromFile(path);
            page = document && document->pageCount() > 0 ? document->page(0) : std::nullopt;
        }
        if (!page)
            return false;
        // Marked before the import begins, so that the item counts as under way even if the
        // callback comes at once.
        m_writing.insert(item);
        media.importPatientEventPDFPage(
            page, target, date, item->proposedTranscription(), std::nullopt,
            [self, watched, generation, fileName](const MediaImportResult &result) {
                // The item is told only if panel, item and showing are still the same. A failure
                // is reported in any case, through a block that uses nothing but the file name, so
                // the user learns of it after closing the panel too.
                if (self && watched && self->m_generation == generation)
                    watched->uploadOperationDidEndWithSuccess(result.success);
                if (result.success)
                    return;
                runOnMainThreadForImport([fileName] { reportUploadFailure(fileName); });
            });
        return true;
    }
    if (MediaFileTypes::isAudioFile(path)) {
        m_writing.insert(item);
        // Taken now: the item may be gone (the panel closed) when the
        // upload ends, and the recording is removed all the same.
        const bool removeAfterUpload = item->removesFileAfterUpload();
        QPointer<CorvanQueries> queries = queriesInstance();
        media.importPatientEventAudioFile(
            item->fileURL(), target, date, item->proposedTranscription(), std::nullopt,
            [self, watched, generation, path, removeAfterUpload, queries](const MediaImportResult &result) {
                // Done before the item is told of its success, and without using the item or the
                // panel. A failed upload keeps the recording.
                if (result.success && removeAfterUpload)
                    removeStoredRecording(path, queries);
                if (self && watched && self->m_generation == generation)
                    watched->uploadOperationDidEndWithSuccess(result.success);
            });
        return true;
    }
    return false;
}

bool PatientEventImportPanelController::removeStoredRecording(const QString &path, CorvanQueries *queries)
{
    // Only once its event is committed: inside a transaction still open the
    // event could yet be rolled back, and the recording is then the only
    // copy. It stays, like every other recording, until the program quits.
    if (!queries || queries->transactionInProgress()) {
        qCWarning(lcHistoryImport,
                  "The stored recording %s stays until the program quits: its event is not "
                  "committed yet",
                  qPrintable(QFileInfo(path).fileName()));
        return false;
    }
    // Only a file of the process's private folder: never one of the user's.
    const QString privateFolder = QDir(CorvanTemporaryDirectory().toLocalFile()).absolutePath();
    const QFileInfo file(path);
    // The link test is needed as well as isFile(), which follows a link and would accept one that
    // leads to a file elsewhere.
    if (privateFolder.isEmpty() || file.isSymLink() || !file.isFile()
        || !CorvanStringAdditions::isChildOfPath(file.absoluteFilePath(), privateFolder)
        || file.absoluteFilePath() == privateFolder)
        return false;
    if (!QFile::remove(file.absoluteFilePath())) {
        qCWarning(lcHistoryImport, "Could not remove the stored recording %s", qPrintable(file.fileName()));
        return false;
    }
    // A recording named like an earlier one lay in a folder of its own.
    const QString folder = file.absolutePath();
    // For a recording in a subfolder the subfolder goes too; for one directly in the private
    // folder that folder stays. rmdir removes only an empty folder, so one that holds other files
    // remains.
    if (folder != privateFolder)
        QDir().rmdir(folder);
    return true;
}

std::optional<MediaPDFPage> PatientEventImportPanelController::loadedPageOfItem(MediaFileItem *item) const
{
    const auto loaded = m_pageTexts.constFind(item);
    // The text belongs to the file named beside it. If the item has been given another file, the
    // stored text no longer fits and the caller opens the document instead.
    if (loaded == m_pageTexts.constEnd() || item->fileURL().toLocalFile() != loaded->first)
        return std::nullopt;
    // The file holds the one page exactly as the load wrote it.
    QFile file(loaded->first);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    MediaPDFPage page;
    // The text is kept in memory from the load, but the page's data is read back from its file, so
    // a long document does not stay in memory as a whole.
    page.data = file.readAll();
    page.text = loaded->second;
    // An empty file, or one that could not be read, counts as no loaded page, and writeItem then
    // tries to open it as a document.
    if (page.data.isEmpty())
        return std::nullopt;
    return page;
}

// --- The browser's keys ------------------------------------------------------------------------

void PatientEventImportPanelController::togglePreviewOfSelectedItems()
{
    if (PreviewPanel::sharedPreviewPanelExists()) {
        PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
        // Closes the preview only if it shows this panel's items. A preview opened from elsewhere
        // is taken over below.
        if (panel->isVisible() && panel->dataSource() == this) {
            panel->orderOut();
            return;
        }
    }
    if (m_selectedObjects.isEmpty() || !m_browser)
        return;
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    // The source is set before the panel comes forward, and the items are loaded last, so that it
    // does not show those of its former source.
    panel->setDataSource(this);
    panel->makeKeyAndOrderFront();
    panel->reloadData();
}

void PatientEventImportPanelController::removeSelectedItems()
{
    if (!m_browser)
        return;
    // The rows are collected before anything is removed, because each removal changes the
    // selection being read.
    QList<int> rows;
    for (const QModelIndex &index : m_browser->selectionModel()->selectedIndexes())
        rows.append(index.row());
    if (!rows.isEmpty())
        removeItemsAtIndexes(rows);
}

bool PatientEventImportPanelController::acceptsPreviewPanelControl(PreviewPanel *)
{
    return !m_selectedObjects.isEmpty();
}

qsizetype PatientEventImportPanelController::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return m_selectedObjects.size();
}

std::shared_ptr<PreviewItem> PatientEventImportPanelController::previewItemAtIndex(PreviewPanel *,
                                                                                   qsizetype index)
{
    // The selection may have shrunk since the preview asked for the count, so an index past the
    // end gives null.
    if (index < 0 || index >= m_selectedObjects.size())
        return nullptr;
    // The list keeps its items; the panel only borrows one.
    return std::shared_ptr<PreviewItem>(std::shared_ptr<void>(),
                                        static_cast<PreviewItem *>(m_selectedObjects.at(index)));
}

void PatientEventImportPanelController::mediaFileItemDidUploadWithSuccess(MediaFileItem *item)
{
    removeMediaFileItem(item);
}

void PatientEventImportPanelController::mediaFileItemDidUploadWithFailure(MediaFileItem *item)
{
    // A failed item leaves the list just as a stored one does. For a PDF page writeItem has the
    // failure reported by file name separately.
    removeMediaFileItem(item);
}

// --- Life cycle ------------------------------------------------------------------------------------

void PatientEventImportPanelController::refreshInterface()
{
    // Copied because setCurrentPerson assigns to this same member from the reference it is given.
    const std::optional<CorvanPerson> person = m_currentPerson;
    setCurrentPerson(person);
    // Called directly, since fetchedPersonFromPane stops when the row is unchanged. This way the
    // history and the check lists are renewed for the same chart too.
    setFetchedPerson(m_fetchedPerson);
    renewFetches();
}

void PatientEventImportPanelController::resetPanel()
{
    // A new showing: whatever of this one is still on its way is dropped.
    ++m_generation;
    cancelLoads();
    m_metadataAfterLoad = false;
    m_itemsAwaitingMetadata.clear();
    m_fetches.clear();
    emit blobsAreLoadingChanged();
    // A copy is walked, as dropping changes the list. Items being written go as well; their
    // imports run on, and the callbacks find the item gone or the generation changed.
    for (MediaFileItem *item : QList<MediaFileItem *>(m_items))
        dropItem(item);
    m_writing.clear();
    itemsChanged();
    m_currentPerson.reset();
    if (m_pane)
        m_pane->setCurrentContact(nullptr);
    // Called after the pane has been emptied, so that the outline, the check lists and the history
    // lose the old chart even if the pane sends no signal.
    setFetchedPerson(std::nullopt);
    if (LocalizedStrings *strings = importPanelStrings())
        m_message = strings->selectChartForPatientHistoryImportTitle();
    updateControls();
}
