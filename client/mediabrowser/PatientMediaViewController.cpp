/*
 * Shows one person's media in a browser or its trash, with a source list and calendar at the left
 * and a page layout that can be opened beside the browser. Choosing a person starts a query; each
 * good run goes through feedViews, which hands the filtered rows to the browser and the trashed
 * ones to the trash, then tells the source list through resultsChanged. The source list's choice
 * comes back as a predicate and a trash flag, and both lead to another feed. A view not yet on
 * screen gets no browser rows until it has a window. Person, modes and filter may be set before
 * loadView, which applies them, so the setters test for views that do not exist yet.
 */
#include "mediabrowser/PatientMediaViewController.h"

#include "media/KRMetablobManager.h"
#include "mediabrowser/FullScreenImageLayoutPanelController.h"
#include "mediabrowser/ImagePageLayoutViewController.h"
#include "mediabrowser/ScalingScrollView.h"

#include "access/CorvanQueries.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobDatePickerViewController.h"
#include "mediabrowser/MetablobTrashViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "uiimages/ImageResources.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The page layout is made here and not in loadView, so staticPageLayoutController has something to
// return before the view is loaded.
PatientMediaViewController::PatientMediaViewController(QObject *parent)
    : KRViewController(parent)
    , m_pageLayout(create<ImagePageLayoutViewController>())
{ }

// Apart from the page layout, these controllers exist only once loadView has run; deleting a null
// pointer does nothing, so a controller whose view was never loaded ends the same way.
PatientMediaViewController::~PatientMediaViewController()
{
    delete m_browser.data();
    delete m_trash.data();
    delete m_outline.data();
    delete m_datePicker.data();
    delete m_pageLayout.data();
}

void PatientMediaViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_verticalSplitView = new QSplitter(Qt::Horizontal, view());
    m_verticalSplitView->setObjectName(QStringLiteral("verticalSplitView"));
    m_verticalSplitView->setChildrenCollapsible(false);
    m_browserViewSpace = new QStackedWidget(m_verticalSplitView);
    m_browserViewSpace->setObjectName(QStringLiteral("browserViewSpace"));
    // The strip beside the page layout is narrower than the trash's header;
    // the trash is only ever shown across the whole area.
    m_browserViewSpace->setMinimumWidth(120);
    layout->addWidget(m_verticalSplitView, 1);

    // The source list at the left: its chart is this tab's, its choice the
    // browser's filter and the trash's place.
    m_outline = create<MediaGroupOutlineViewController>();
    // The view mode and the person may have been set before the view was loaded; the new source
    // list has to be given both.
    m_outline->setShowOfficeMediaNode(m_mediaViewMode != 1);
    m_outline->setCurrentPerson(m_currentPerson);
    m_outline->view()->setMinimumWidth(180);
    // Below it the calendar, behind a divider that only the calendar
    // button moves.
    auto *leftColumn = new QWidget(m_verticalSplitView);
    auto *leftLayout = new QVBoxLayout(leftColumn);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_horizontalSplitView = new QSplitter(Qt::Vertical, leftColumn);
    m_horizontalSplitView->setObjectName(QStringLiteral("horizontalSplitView"));
    m_horizontalSplitView->setHandleWidth(1);
    m_horizontalSplitView->addWidget(m_outline->view());
    m_datePicker = create<MetablobDatePickerViewController>();
    m_horizontalSplitView->addWidget(m_datePicker->view());
    // The source list can't be squeezed away, while the calendar below it may shrink to nothing
    // when it is closed.
    m_horizontalSplitView->setCollapsible(0, false);
    m_horizontalSplitView->handle(1)->setEnabled(false);
    // Keeps the column at least as wide as the calendar, which would otherwise be cut off.
    leftColumn->setMinimumWidth(m_datePicker->initialSize().width());
    leftLayout->addWidget(m_horizontalSplitView, 1);
    m_calendarButton = new QToolButton(leftColumn);
    m_calendarButton->setObjectName(QStringLiteral("calendarButton"));
    m_calendarButton->setCheckable(true);
    m_calendarButton->setAutoRaise(true);
    m_calendarButton->setIcon(ImageResources::iconNamed(QStringLiteral("clock_image")));
    m_calendarButton->setToolTip(sharedLocalizedStrings()
                                     ? sharedLocalizedStrings()->textForKey(QStringLiteral("dateLabel"))
                                     : QString());
    QHBoxLayout *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_calendarButton);
    buttons->addStretch(1);
    // The image editor on the selected pictures, in the browser's popover.
    m_imageEditorButton = new QToolButton(leftColumn);
    m_imageEditorButton->setObjectName(QStringLiteral("imageEditorButton"));
    m_imageEditorButton->setAutoRaise(true);
    m_imageEditorButton->setEnabled(false);
    buttons->addWidget(m_imageEditorButton);
    leftLayout->addLayout(buttons);
    // The page layout beside a strip of the browser, and back; every picture
    // on the whole screen. A row of their own: the column is narrow.
    buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    m_pageLayoutButton = new QToolButton(leftColumn);
    m_pageLayoutButton->setObjectName(QStringLiteral("pageLayoutButton"));
    m_pageLayoutButton->setAutoRaise(true);
    m_pageLayoutButton->setCheckable(true);
    buttons->addWidget(m_pageLayoutButton);
    connect(m_pageLayoutButton, &QToolButton::toggled, this,
            [this](bool shown) { setMediaSubviewMode(shown ? 1 : 0); });
    m_fullScreenButton = new QToolButton(leftColumn);
    m_fullScreenButton->setObjectName(QStringLiteral("fullScreenButton"));
    m_fullScreenButton->setAutoRaise(true);
    buttons->addWidget(m_fullScreenButton);
    connect(m_fullScreenButton, &QToolButton::clicked, this, [this] { enterFullScreenMode(); });
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);
    // Unlike toggled, clicked is not emitted by setChecked, so setCalendarOpened can set the
    // button's state without coming back here.
    connect(m_calendarButton, &QToolButton::clicked, this, [this] { toggleCalendarView(); });
    connect(m_imageEditorButton, &QToolButton::clicked, this,
            [this] { showImageEditorPopover(m_imageEditorButton); });
    // addWidget moves a pane that is already in the splitter to its end, so these calls settle the
    // order: left column 0, browser or trash 1, page layout 2. The stretch factors and placeLayout
    // address the panes by these numbers.
    m_verticalSplitView->addWidget(leftColumn);
    setCalendarOpened(false);
    m_verticalSplitView->addWidget(m_browserViewSpace);
    m_pageLayoutViewSpace = new QWidget(m_verticalSplitView);
    m_pageLayoutViewSpace->setObjectName(QStringLiteral("pageLayoutViewSpace"));
    auto *pageLayoutSpace = new QVBoxLayout(m_pageLayoutViewSpace);
    pageLayoutSpace->setContentsMargins(0, 0, 0, 0);
    pageLayoutSpace->addWidget(m_pageLayout->view());
    m_verticalSplitView->addWidget(m_pageLayoutViewSpace);
    // When the window grows, the left column keeps its width and the other two share the gain one
    // to five, which matches the sixth that placeLayout gives the browser.
    m_verticalSplitView->setStretchFactor(0, 0);
    m_verticalSplitView->setStretchFactor(1, 1);
    m_verticalSplitView->setStretchFactor(2, 5);
    m_verticalSplitView->setSizes({220, 680, 0});
    // One signal brings both the filter and whether the trash is chosen; setShowTrash returns at
    // once when the latter is unchanged.
    connect(m_outline, &MediaGroupOutlineViewController::generatedPatientMediaViewPredicateChanged, this,
            [this] {
                setViewPredicate(m_outline->generatedPatientMediaViewPredicate());
                setShowTrash(m_outline->trashSelected());
            });
    connect(this, &PatientMediaViewController::resultsChanged, m_outline,
            [this] { m_outline->setNumberOfTrashItems(numberOfTrashResults()); });
    // Answers the print key only while the focus is inside this view, so another view in the same
    // window can have a print shortcut of its own.
    auto *printCommand =
        new QShortcut(QKeySequence::Print, view(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(printCommand, &QShortcut::activated, this, [this] { print(); });

    m_browser = create<MetablobBrowserViewController>();
    m_browser->setCanLoadInfoPanel(true);
    m_browser->setHeaderHeight(28.0);
    m_browser->setViewColorMode(m_mediaViewMode);
    m_browser->setFileImport([this](const QStringList &) { return canImportFilesFromFileSystem(); },
                             [this](const QStringList &paths, bool deleteSources) {
                                 return importFilesAtPaths(paths, deleteSources);
                             });
    m_browser->setFileSystemImport([this] { return canImportFilesFromFileSystem(); },
                                   [this] { return importFilesFromFileSystem(); });
    m_trash = create<MetablobTrashViewController>();
    m_browserViewSpace->addWidget(m_browser->view());
    m_browserViewSpace->addWidget(m_trash->view());
    // A trash flag set before loading takes effect here, now that both pages are in the stack.
    placeBrowserOrTrash();
    connect(m_browser, &MetablobBrowserViewController::sortDescriptorsChanged, m_outline,
            [this] { m_outline->setMetablobSortDescriptors(m_browser->sortDescriptors()); });
    // The connection above reports later changes only, so the order in force now is passed on by
    // hand.
    m_outline->setMetablobSortDescriptors(m_browser->sortDescriptors());
    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this,
            [this] { m_imageEditorButton->setEnabled(m_browser->canLoadImageEditor()); });
    retitleImageEditorButton();
    // Both layouts start from the views' initial zooms. This has to come before placeLayout, which
    // sets the zooms from these values even on its first call.
    m_mediaFullWidthZoomValue = m_mediaLeftWidthZoomValue = m_browser->zoomValue();
    m_trashFullWidthZoomValue = m_trashLeftWidthZoomValue = m_trash->zoomValue();
    placeLayout();

    // A tab that comes on screen shows the chart it was given while hidden.
    connect(this, &KRViewController::viewHasWindowChanged, this, [this](bool hasWindow) {
        if (hasWindow && !m_didAlreadyDisplayForCurrentPerson)
            feedViews();
    });
    // A person set before loading may already have a running or finished query, whose update found
    // no views to fill.
    feedViews();
}

void PatientMediaViewController::showImageEditorPopover(QWidget *sender)
{
    if (m_browser)
        m_browser->showImageEditorPopoverToCenterOfView(sender);
}

void PatientMediaViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retitleImageEditorButton();
}

// Called at the end of loading and on each language change; the latter can come before the buttons
// exist, hence the tests.
void PatientMediaViewController::retitleImageEditorButton()
{
    if (m_imageEditorButton && sharedLocalizedStrings())
        m_imageEditorButton->setText(sharedLocalizedStrings()->editImageLabel());
    if (m_pageLayoutButton && sharedLocalizedStrings())
        m_pageLayoutButton->setText(sharedLocalizedStrings()->textForKey(QStringLiteral("pageLayoutTitle")));
    if (m_fullScreenButton && sharedLocalizedStrings())
        m_fullScreenButton->setText(sharedLocalizedStrings()->textForKey(QStringLiteral("fullScreenTitle")));
}

ImagePageLayoutViewController *PatientMediaViewController::staticPageLayoutController() const
{
    return m_pageLayout.data();
}

// Hands over the browser's editable pictures together with the screen rectangle of the whole split
// view, the stack's parent, not just of the browser's pane. Without a browser the list is empty,
// so that case ends in the beep as well.
void PatientMediaViewController::enterFullScreenMode()
{
    const QList<MetablobDataObject *> images =
        m_browser ? m_browser->editableImageMetablobDataObjects() : QList<MetablobDataObject *>();
    if (images.isEmpty() || !m_browserViewSpace) {
        Beeper::shared().beep();
        return;
    }
    QWidget *area =
        m_browserViewSpace->parentWidget() ? m_browserViewSpace->parentWidget() : m_browserViewSpace;
    const QRect frame(area->mapToGlobal(QPoint(0, 0)), area->size());
    KRWindowController::sharedInstance<FullScreenImageLayoutPanelController>()
        ->toggleFullScreenFromScreenFrame(frame, images, m_currentPerson);
}

// Mode 1 is the narrow browser strip beside the page layout; any other value gives the browser the
// whole area. The signal is sent even when the mode was already set.
void PatientMediaViewController::setMediaSubviewMode(quint64 mode)
{
    m_mediaSubviewMode = mode;
    placeLayout();
    emit mediaSubviewModeChanged();
}

// Brings zooms, buttons, panes and the toggle button in line with the subview mode. It does
// nothing until the splitter, browser and trash exist; loadView calls it once they do.
void PatientMediaViewController::placeLayout()
{
    if (!m_verticalSplitView || !m_browser || !m_trash)
        return;
    const bool strip = m_mediaSubviewMode == 1;
    // Each switch keeps the zooms of the layout it leaves (also when the
    // layout stays, as when the trash comes or goes).
    if (m_placedLayoutOnce) {
        if (strip) {
            m_mediaFullWidthZoomValue = m_browser->zoomValue();
            m_trashFullWidthZoomValue = m_trash->zoomValue();
        } else {
            m_mediaLeftWidthZoomValue = m_browser->zoomValue();
            m_trashLeftWidthZoomValue = m_trash->zoomValue();
        }
    }
    m_placedLayoutOnce = true;
    // Say the browser stands at zoom 0.8 across the full width and the strip is opened: 0.8 is
    // kept above and the strip's own value is set here. Closing the strip does the reverse and
    // brings 0.8 back.
    m_browser->setZoomValue(strip ? m_mediaLeftWidthZoomValue : m_mediaFullWidthZoomValue);
    m_trash->setZoomValue(strip ? m_trashLeftWidthZoomValue : m_trashFullWidthZoomValue);
    m_browser->setSortButtonHidden(strip);
    m_browser->setActionButtonHidden(strip);
    m_browser->setZoomSliderHidden(false);
    m_pageLayoutViewSpace->setVisible(strip);
    // The browser keeps a sixth of the area it shares with the layout, once
    // the splitter has taken the pane that was shown or hidden.
    QTimer::singleShot(0, this, [this] {
        if (!m_verticalSplitView)
            return;
        // Read again and not captured from the call: another switch may come before the timer
        // fires, and the sizes must fit the latest mode.
        const bool strip = m_mediaSubviewMode == 1;
        QList<int> sizes = m_verticalSplitView->sizes();
        if (sizes.size() != 3)
            return;
        // The left column's size stays as it is. With 900 to share, the strip gets 150 and the
        // page layout 750; taking the layout's part as the remainder keeps the sum exact when the
        // division rounds. An area of 680 gives 113, which the stack's minimum width of 120 then
        // raises.
        const int area = sizes[1] + sizes[2];
        sizes[1] = strip ? area / 6 : area;
        sizes[2] = strip ? area - area / 6 : 0;
        m_verticalSplitView->setSizes(sizes);
    });
    if (m_pageLayoutButton && m_pageLayoutButton->isChecked() != strip) {
        // The button's toggled signal calls setMediaSubviewMode, so without the blocker this would
        // run the whole placement a second time.
        const QSignalBlocker blocker(m_pageLayoutButton);
        m_pageLayoutButton->setChecked(strip);
    }
    if (strip && m_pageLayout && m_pageLayout->scrollView())
        m_pageLayout->scrollView()->centerDocument();
}

// Prints the page layout, and only while it is really on screen: isVisible is false when its pane
// or any widget around it is hidden. False tells the caller that nothing was printed.
bool PatientMediaViewController::print()
{
    if (!m_pageLayout || !m_pageLayout->view()->isVisible() || !m_pageLayout->view()->window())
        return false;
    m_pageLayout->print();
    return true;
}

MetablobBrowserViewController *PatientMediaViewController::browserViewController() const
{
    return m_browser.data();
}

MetablobDatePickerViewController *PatientMediaViewController::metablobDatePickerViewController() const
{
    return m_datePicker.data();
}

// Divides the left column between source list and calendar and brings the button in line. Before
// the view is loaded it just keeps the flag and sends the signal.
void PatientMediaViewController::setCalendarOpened(bool opened)
{
    m_calendarOpened = opened;
    if (m_horizontalSplitView && m_datePicker) {
        // A splitter that has not been laid out may be lower than the calendar, so at least the
        // calendar's height plus one is assumed and the source list's share stays positive. With a
        // calendar of 150, a height of 30 gives 1 and 150, a height of 600 gives 450 and 150, and
        // closed it is 600 and 0.
        const int height =
            std::max(m_horizontalSplitView->height(), m_datePicker->initialSize().height() + 1);
        const int calendar = opened ? m_datePicker->initialSize().height() : 0;
        m_datePicker->view()->setVisible(opened);
        m_horizontalSplitView->setSizes({height - calendar, calendar});
    }
    if (m_calendarButton)
        m_calendarButton->setChecked(opened);
    emit calendarOpenedChanged();
}

MetablobTrashViewController *PatientMediaViewController::trashViewController() const
{
    return m_trash.data();
}

MediaGroupOutlineViewController *PatientMediaViewController::outlineViewController() const
{
    return m_outline.data();
}

void PatientMediaViewController::refreshInterface()
{
    // A new data layer: the same chart through it, taken up afresh (out of
    // the trash, computed again once shown).
    const std::optional<CorvanPerson> person = m_currentPerson;
    // Without a query the same-chart test in setCurrentPerson fails, so the same person gets a new
    // one from the present data layer. Left in place, the old query could be kept.
    m_viewQuery = {};
    setCurrentPerson(person);
}

void PatientMediaViewController::resetPanel()
{
    setCurrentPerson(std::nullopt);
}

// Mode 1 goes straight to the chart with row ID 1. Mode 0 leaves the person as it is, for the
// caller to choose, and any other mode clears it.
void PatientMediaViewController::setMediaViewMode(quint64 mode)
{
    m_mediaViewMode = mode;
    if (m_browser)
        m_browser->setViewColorMode(mode);
    // The office chart offers no copy into itself.
    if (m_outline)
        m_outline->setShowOfficeMediaNode(mode != 1);
    if (mode == 1) {
        CorvanPerson office;
        office.rowID = 1;
        setCurrentPerson(office);
    } else if (mode != 0) {
        setCurrentPerson(std::nullopt);
    }
}

// Takes up a chart, or none for an empty person. A different chart, a new data layer or a missing
// query leads to a new query; currentPersonChanged is sent in every case.
void PatientMediaViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // The same chart chosen again still leaves the trash, but keeps the
    // query that shows it: building it anew would empty the browser until
    // it ran and load every thumbnail again.
    const bool sameChart = person && person->rowID && m_viewQuery.query() && m_viewQueryLayer
                           && m_viewQueryLayer == queriesInstance() && m_viewQueryPersonID == person->rowID;
    m_currentPerson = person;
    // Every chart change leaves the trash.
    if (m_outline) {
        m_outline->deselectTrash();
        m_outline->setCurrentPerson(person);
    }
    setShowTrash(false);
    if (!sameChart) {
        // Cleared before updateQuery feeds the views, so that a hidden tab holds back the new
        // chart's rows until it comes on screen.
        m_didAlreadyDisplayForCurrentPerson = false;
        updateQuery();
    }
    emit currentPersonChanged();
}

// Replaces the query by one for the current person, or by none when the person, its row ID or the
// data layer is missing. The layer and row ID it was built for are kept for the same-chart test.
void PatientMediaViewController::updateQuery()
{
    CorvanQueries *queries = queriesInstance();
    if (m_currentPerson && m_currentPerson->rowID && queries) {
        m_viewQuery = queries->typedPatientMediaBrowserViewDataWithPersonRowID(m_currentPerson->rowID);
        m_viewQueryLayer = queries;
        m_viewQueryPersonID = m_currentPerson->rowID;
        // Set before start, so that no update can be missed.
        m_viewQuery.onUpdate(this, [this](const auto &, const QDError &error) {
            // A failed run keeps what is shown.
            if (error.isNull())
                feedViews();
        });
        m_viewQuery.start();
    } else {
        m_viewQuery = {};
    }
    // Until the new query has results this feeds empty lists, which clears the former chart's rows
    // from the views.
    feedViews();
}

// A row whose trash value is null counts as not trashed.
bool PatientMediaViewController::isTrashed(const Row &row)
{
    return row.patientMedia.trash.value_or(false);
}

// Gives the rows for the browser: those whose trash state equals the one shown and which pass the
// predicate. It also changes state: the first call with a window marks the chart as displayed, and
// from then on rows are returned even while the tab is hidden, so later updates reach it.
QDResultList PatientMediaViewController::filteredResults()
{
    if (!viewHasWindow() && !m_didAlreadyDisplayForCurrentPerson)
        return {};
    m_didAlreadyDisplayForCurrentPerson = true;
    QDResultList rows;
    if (!m_viewQuery.query())
        return rows;
    // The results are empty until a run has delivered some, which counts here as an empty list.
    for (const std::shared_ptr<QDResult> &result : m_viewQuery.query()->results().value_or(QDResultList())) {
        const auto *row = dynamic_cast<const Row *>(result.get());
        // Comparing with m_showTrash makes one test serve both cases: trashed rows pass while the
        // trash is shown, the others while it is not.
        if (!row || isTrashed(*row) != m_showTrash)
            continue;
        if (!m_viewPredicate.isNull() && !m_viewPredicate.evaluateWithObject(*row))
            continue;
        rows << result;
    }
    return rows;
}

// Takes no account of the predicate or of whether the view was ever on screen, so the trash gets
// every trashed row of the chart whatever the source list has chosen.
QDResultList PatientMediaViewController::trashResults() const
{
    QDResultList rows;
    if (!m_viewQuery.query())
        return rows;
    for (const std::shared_ptr<QDResult> &result : m_viewQuery.query()->results().value_or(QDResultList()))
        if (const auto *row = dynamic_cast<const Row *>(result.get()); row && isTrashed(*row))
            rows << result;
    return rows;
}

// The one way rows reach the views. The trash is fed even while the browser is showing, and
// resultsChanged comes last, so that listeners find both views up to date.
void PatientMediaViewController::feedViews()
{
    if (m_browser)
        m_browser->setQueryDesignerResultsArray(filteredResults());
    if (m_trash)
        m_trash->setQueryDesignerResultsArray(trashResults());
    emit resultsChanged();
}

// A null predicate lets every row through.
void PatientMediaViewController::setViewPredicate(const Predicate &predicate)
{
    m_viewPredicate = predicate;
    feedViews();
}

// Switches between browser and trash. The early return matters because setCurrentPerson calls this
// for each person set, mostly with nothing to change in layout or rows.
void PatientMediaViewController::setShowTrash(bool show)
{
    if (show == m_showTrash)
        return;
    // Set before anything else, as both the choice of stack page and filteredResults read it.
    m_showTrash = show;
    placeBrowserOrTrash();
    // The trash, and leaving it, take the whole area.
    if (m_mediaSubviewMode == 1)
        setMediaSubviewMode(0);
    else
        placeLayout();
    feedViews();
    emit showTrashChanged();
}

// Without the stack there is nothing to switch; once it exists, browser and trash must exist too,
// since their views are used here without a test.
void PatientMediaViewController::placeBrowserOrTrash()
{
    if (!m_browserViewSpace)
        return;
    m_browserViewSpace->setCurrentWidget(m_showTrash ? m_trash->view() : m_browser->view());
}

// True means that the files were handed to the import, not that they were stored; files that fail
// are reported through the callback.
bool PatientMediaViewController::importFilesAtPaths(const QStringList &paths,
                                                    bool deleteSourceFilesAfterCompletion)
{
    // Dropped files are never deleted here.
    Q_UNUSED(deleteSourceFilesAfterCompletion);
    if (!m_currentPerson || paths.isEmpty())
        return false;
    KRMetablobManager::sharedInstance().importMediaFiles(
        paths, *m_currentPerson, {}, &MetablobBrowserViewController::reportFailedFileImport);
    return true;
}

bool PatientMediaViewController::importFilesFromFileSystem()
{
    // The person is dereferenced below on the strength of this test alone, so it must be false
    // when no person is set.
    if (!canImportFilesFromFileSystem())
        return false;
    // A chooser closed without files reports no file: nothing to say then.
    KRMetablobManager::sharedInstance().showFilePickerForMediaFileImportForPatient(
        *m_currentPerson, [](const MediaImportResult &result) {
            if (!result.sourceFileURL.isEmpty())
                MetablobBrowserViewController::reportFailedFileImport(result);
        });
    return true;
}
