/*
 * Runs the list of a person's history events: it queries them, orders them, measures their
 * heights, starts their downloads and keeps the bar above the table in step. A person leads to a
 * query, its results to arranged rows, which rowsDidArrange numbers and measures before the table
 * shows them; once the table has them, section heights and downloads follow. Heights come from a
 * hidden measuring cell, while the delegate draws with a second cell, and prepareCell gives both
 * the same switches. A row remembers the layout generation it was measured for, so later passes
 * skip it until the width or a switch changes. Rows report back to the list as their delegate when
 * a download or a note size changes.
 */
#include "chart/PatientEventTableViewController.h"

#include "access/CorvanQueries.h"
#include "chart/ChartPreferences.h"
#include "chart/PatientEventHistoryDocuments.h"
#include "chart/PatientEventTableCellView.h"
#include "database/QDQuery.h"
#include "media/MetablobDataObject.h"
#include "text/LocalizedStrings.h"
#include "ui/WrappingRowLayout.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Names the table's single column and also the drawing cell, which drawingCell() and
// applyPagePalettes() find by this object name.
const QString CellIdentifier = QStringLiteral("PatientEventTableCellView");
// The distance of one scrolled line, in pixels (a wheel notch is three).
constexpr int WheelLineStep = 24;

// Null for an object of another type and for null, so callers have to check the result.
PatientEventRow *historyRow(KRDataObject *object)
{
    return dynamic_cast<PatientEventRow *>(object);
}

// The row's note starts downloading its files, once.
void fetchNoteBlobs(PatientEventRow &row)
{
    // A row without a note has no model and is passed over. The check of the flag makes repeated
    // calls harmless, and the callers do go over the same rows more than once.
    MetablobDataObject *model = row.noteMetablobDataObject();
    if (model && !model->automaticallyFetchBlobs())
        model->setAutomaticallyFetchBlobs(true);
}

} // namespace

PatientEventTableViewController::PatientEventTableViewController(QObject *parent)
    : KRTableViewControllerOf<PatientEventTableViewController_DataObject>(parent)
    , m_historyDocuments(new PatientEventHistoryDocuments(this))
{ }

void PatientEventTableViewController::setIsCreatingPDFDocument(bool creating)
{
    // Observers hear of real changes only, so setting the same state twice leaves the activity bar
    // alone.
    if (m_isCreatingPDFDocument == creating)
        return;
    m_isCreatingPDFDocument = creating;
    emit isCreatingPDFDocumentChanged(creating);
}

// Rows are shared objects and may live on with another holder. Without this a late download report
// would reach a list that is already destroyed.
PatientEventTableViewController::~PatientEventTableViewController()
{
    // The rows outlive nothing of the list: they forget it as their delegate.
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (PatientEventRow *row = historyRow(object.get()))
            row->setDelegate(nullptr);
}

void PatientEventTableViewController::setUp()
{
    setColumns({{CellIdentifier, QString(), QString()}});
    KRTableViewControllerOf<PatientEventTableViewController_DataObject>::setUp();

    ChartPreferences &preferences = ChartPreferences::shared();
    // Both setters write the value back, as the switches always do.
    m_hidePatientHistoryHeadersPreference = preferences.hidePatientHistoryHeadersPreference();
    // Both calls need the preference to have been read first, as they store their argument in the
    // preferences again.
    setHidePageHeaders(m_hidePatientHistoryHeadersPreference);
    setFixedPDFHeight(preferences.fixedPatientHistoryPDFHeightPreference());
    // A change made elsewhere arrives through this signal, and so does the list's own write. The
    // slot compares the value with the current switch, which ends the circle.
    connect(&preferences, &ChartPreferences::hidePatientHistoryHeadersPreferenceChanged, this,
            &PatientEventTableViewController::setHidePatientHistoryHeadersPreference);
    connect(&preferences, &ChartPreferences::patientEventTableSortDirectionAscendingPreferenceChanged, this,
            &PatientEventTableViewController::setPatientEventTableSortDirectionAscendingPreference);
    m_isCreatingPDFDocument = false;
    setRowInsertAnimationOptions(1);
    setRowRemoveAnimationOptions(1);

    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &PatientEventTableViewController::rowsDidArrange);
    // Fires when the table already holds the new rows, so section indices and row indices agree.
    // rowsDidArrange has done its part before that.
    connect(this, &KRTableViewController::visibleItemsChanged, this, [this] {
        // The table's rows are in step: heights of the new rows, the
        // downloads and the cells follow once the update has settled.
        updateAllVisibleItemRowHeights();
        // All rows are taken as downloading for the moment; updateActivityIndicator drops the
        // finished ones in the deferred step below. Until then the activity bar may run for rows
        // that need nothing.
        setDownloadingDataObjects(arrangedRows());
        // A delay of 0 runs this when control is back in the event loop. With the list as context
        // object, nothing is run if the list is destroyed before.
        QTimer::singleShot(0, this, [this] {
            // Downloads for the rows on screen first, then in display order.
            const PatientEventRowList rows = arrangedRows();
            if (KRTableView *table = tableView()) {
                // rowAt gives -1 where there is no row. At the top that becomes row 0; at the
                // bottom it means the rows end above the viewport's lower edge, so the last row is
                // taken.
                const int first = std::max(0, table->rowAt(0));
                int last = table->rowAt(table->viewport()->height() - 1);
                if (last < 0)
                    last = int(rows.size()) - 1;
                for (int i = first; i <= last && i < rows.size(); ++i)
                    fetchNoteBlobs(*rows.at(i));
            }
            // Covers the remaining rows; those fetched in the loop above are recognised by their
            // flag and skipped.
            for (const PatientEventRowPtr &row : rows)
                fetchNoteBlobs(*row);
            updateActivityIndicator();
            updateVisibleCellRowViewHeightsWithAnimation(false);
            updateAllVisibleItemRowHeights();
        });
    });
    // A row that got a new result in its place changes no shown row: its
    // note (a new one, perhaps) is fetched and it is measured again here.
    connect(rowSet(), &LiveRowSetBase::rowResultChanged, this, [this](KRDataObject *object) {
        PatientEventRow *row = historyRow(object);
        // A row that a search or filter hides is left alone, as it has no section to resize.
        if (!row || rowSet()->indexOfShown(row) < 0)
            return;
        fetchNoteBlobs(*row);
        updateViewWithDataObject(row);
    });
    connect(this, &KRTableViewController::itemsChanged, this,
            &PatientEventTableViewController::trashResultsChanged);
    // A row with a new result (a new page size or rotation, a new text) is
    // measured again; the others keep their heights.
    connect(this, &KRTableViewController::itemsChanged, this, [this] { updateAllVisibleItemRowHeights(); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteSelectedEventPages(); });
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            [this] { togglePreviewPanel(); });
    // The argument is ignored: the descriptors are built from the sort button's direction, or
    // ascending while there is no button.
    setSortDescriptors({});
}

// Builds the table's look, the two cells and the bar, then fills in texts and states. The order
// matters: the drawing cell needs its name and parent before applyPagePalettes looks for it, and
// the bar's controls must all exist before updateEntryControls runs, since that tests just one of
// them for null.
void PatientEventTableViewController::loadView()
{
    KRTableViewControllerOf<PatientEventTableViewController_DataObject>::loadView();
    KRTableView *table = tableView();
    m_cellDelegate = new PatientEventTableCellDelegate(this);
    table->setItemDelegate(m_cellDelegate);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setAlternatingRowColors(false);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A notch of the wheel moves by lines, through a page taller than the
    // visible area too: the view's own step is the visible height divided by
    // the rows that fit, a whole screen for a tall page.
    table->verticalScrollBar()->setSingleStep(WheelLineStep);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setMouseTracking(true);
    table->viewport()->setAutoFillBackground(true);

    // The cells: one measures (never shown), one draws the rows.
    m_rowHeightCalculatingCell = new PatientEventTableCellView(view());
    m_rowHeightCalculatingCell->hide();
    m_rowHeightCalculatingCell->setDrawsForScreen(false);
    // The drawing cell is a child of the viewport, where drawingCell() searches; the measuring
    // cell belongs to the view and stays out of that search.
    auto *drawing = new PatientEventTableCellView(table->viewport());
    drawing->setObjectName(CellIdentifier);
    drawing->hide();
    applyPagePalettes();
    // The palettes above are set on the widgets, which then no longer follow
    // the application's: a change of appearance sets them anew.
    table->installEventFilter(this);

    m_sortButton = new KRSortTypeAndOrderPopUpButton(view(), sharedLocalizedStrings());
    // A new entry and an import start from the history itself.
    m_newEntryButton = new QToolButton(view());
    m_newEntryButton->setObjectName(QStringLiteral("newHistoryEntryButton"));
    m_newEntryButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_newEntryButton, &QToolButton::clicked, this, [this] { createNewHistoryEntry(); });
    m_importButton = new QToolButton(view());
    m_importButton->setObjectName(QStringLiteral("importHistoryFilesButton"));
    m_importButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_importButton, &QToolButton::clicked, this, [this] { importHistoryFiles(); });
    // The display switches and the page steps, pictures only.
    const auto barButton = [this](const char *name, void (PatientEventTableViewController::*action)()) {
        auto *button = new QToolButton(view());
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, action);
        return button;
    };
    m_pageHeadersButton =
        barButton("pageHeadersButton", &PatientEventTableViewController::toggleHidePageHeader);
    m_fixedHeightButton =
        barButton("fixedPageHeightButton", &PatientEventTableViewController::toggleFixedPDFHeight);
    m_previousPageButton =
        barButton("previousPageButton", &PatientEventTableViewController::goToPreviousPage);
    m_previousPageButton->setArrowType(Qt::UpArrow);
    m_nextPageButton = barButton("nextPageButton", &PatientEventTableViewController::goToNextPage);
    m_nextPageButton->setArrowType(Qt::DownArrow);
    connect(this, &PatientEventTableViewController::hidePageHeadersChanged, this,
            &PatientEventTableViewController::updateSwitchButtons);
    connect(this, &PatientEventTableViewController::fixedPDFHeightChanged, this,
            &PatientEventTableViewController::updateSwitchButtons);
    // Files on their way or a document being made: a running bar says so.
    m_activityIndicator = new QProgressBar(view());
    m_activityIndicator->setObjectName(QStringLiteral("historyActivityIndicator"));
    // Equal limits put the bar into its busy state, which shows movement without a share done, as
    // the amount still to come is not known.
    m_activityIndicator->setRange(0, 0);
    m_activityIndicator->setTextVisible(false);
    m_activityIndicator->setFixedSize(40, 10);
    m_activityIndicator->hide();
    connect(this, &PatientEventTableViewController::isDownloadingChanged, this,
            &PatientEventTableViewController::updateActivityControl);
    connect(this, &PatientEventTableViewController::isCreatingPDFDocumentChanged, this,
            &PatientEventTableViewController::updateActivityControl);
    // The bar breaks into lines rather than widen a small window.
    auto *bar = new WrappingRowLayout(nullptr, 6, 4);
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addWidget(m_newEntryButton);
    bar->addWidget(m_importButton);
    bar->addStretch();
    bar->addWidget(m_activityIndicator);
    bar->addWidget(m_pageHeadersButton);
    bar->addWidget(m_fixedHeightButton);
    bar->addWidget(m_previousPageButton);
    bar->addWidget(m_nextPageButton);
    bar->addWidget(m_sortButton);
    // Index 0 puts the bar above the table, and the layout takes ownership of it.
    if (auto *layout = qobject_cast<QVBoxLayout *>(view()->layout()))
        layout->insertLayout(0, bar);
    // The signal's own descriptors are not used; setSortDescriptors reads the direction from the
    // button.
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this,
            [this] { setSortDescriptors({}); });
    connect(table, &KRTableView::tableViewLiveResizeDidEnd, this, [this] { tableViewLiveResizeDidEnd(); });

    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in viewport coordinates, hence the mapping through the
    // viewport. The menu lives on the stack, which works because exec() returns after it has
    // closed.
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &point) {
        QMenu menu;
        addEventActions(&menu);
        menu.exec(table->viewport()->mapToGlobal(point));
    });
    connect(this, &PatientEventTableViewController::currentPersonChanged, this,
            &PatientEventTableViewController::updateEntryControls);
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &PatientEventTableViewController::updateEntryControls);
    connect(this, &KRTableViewController::itemsChanged, this,
            &PatientEventTableViewController::updateEntryControls);
    // Loads the stored direction into the button and sorts by it, so it needs the button made
    // above.
    loadSortButton();
    updateEntryControls();
    updateSwitchButtons();
    updateActivityControl();
}

QToolButton *PatientEventTableViewController::newEntryButton() const
{
    return m_newEntryButton.data();
}

QToolButton *PatientEventTableViewController::importButton() const
{
    return m_importButton.data();
}

QToolButton *PatientEventTableViewController::pageHeadersButton() const
{
    return m_pageHeadersButton.data();
}

QToolButton *PatientEventTableViewController::fixedHeightButton() const
{
    return m_fixedHeightButton.data();
}

QToolButton *PatientEventTableViewController::previousPageButton() const
{
    return m_previousPageButton.data();
}

QToolButton *PatientEventTableViewController::nextPageButton() const
{
    return m_nextPageButton.data();
}

QProgressBar *PatientEventTableViewController::activityIndicator() const
{
    return m_activityIndicator.data();
}

void PatientEventTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the language first, so that the texts set afterwards are already in the
    // new one.
    KRTableViewControllerOf<PatientEventTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    updateEntryControls();
}

// Enables the controls and sets their texts from the present person, rows and language. It is
// connected to several signals and is also called directly, so it works everything out anew each
// time and keeps no state of its own.
void PatientEventTableViewController::updateEntryControls()
{
    // The language or the person may be set before loadView has made any controls. This one stands
    // for the whole bar, which is created together.
    if (!m_newEntryButton)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    // A person without a row ID is not stored yet and has no chart to add entries to.
    const bool chart = m_currentPerson && m_currentPerson->rowID;
    m_newEntryButton->setEnabled(chart);
    m_importButton->setEnabled(chart);
    // Stepping needs at least one arranged row, so a search that finds nothing turns the two
    // buttons off as well.
    const bool pages = !controllerArrangedObjects().isEmpty();
    m_previousPageButton->setEnabled(pages);
    m_nextPageButton->setEnabled(pages);
    QString empty;
    if (strings) {
        m_newEntryButton->setText(strings->addNewHistoryEntryTitle());
        m_importButton->setText(strings->importHistoryFilesTruncatedTitle());
        m_pageHeadersButton->setToolTip(strings->textForKey(QStringLiteral("pageHeadersSwitchTitle")));
        m_fixedHeightButton->setToolTip(strings->textForKey(QStringLiteral("fixedPageHeightSwitchTitle")));
        m_previousPageButton->setToolTip(strings->textForKey(QStringLiteral("previousPageTitle")));
        m_nextPageButton->setToolTip(strings->textForKey(QStringLiteral("nextPageTitle")));
        m_activityIndicator->setToolTip(strings->textForKey(QStringLiteral("downloading")));
        // Nothing while the first rows are on their way.
        const std::shared_ptr<QDQuery> &query = viewQuery();
        // Three cases of an empty table: no person gives the hint to select one, a person whose
        // query has no results yet leaves the text empty, and a finished query without rows says
        // that there are no items.
        if (!chart)
            empty = strings->noPatientSelectedLabel();
        else if (query && query->results() && controllerArrangedObjects().isEmpty())
            empty = strings->noItemsLabel();
    }
    // An empty list says why, in the middle of the table.
    if (KRTableView *table = tableView())
        table->setPlaceholderText(empty);
}

KRSortTypeAndOrderPopUpButton *PatientEventTableViewController::sortButton() const
{
    return m_sortButton.data();
}

PatientEventTableCellView *PatientEventTableViewController::rowHeightCalculatingCell() const
{
    return m_rowHeightCalculatingCell.data();
}

// Looked up by name among the viewport's direct children; null before loadView, which the delegate
// checks for.
PatientEventTableCellView *PatientEventTableViewController::drawingCell() const
{
    KRTableView *table = tableView();
    return table ? table->viewport()->findChild<PatientEventTableCellView *>(CellIdentifier,
                                                                             Qt::FindDirectChildrenOnly)
                 : nullptr;
}

// --- Person and query -------------------------------------------------------------

void PatientEventTableViewController::setCurrentPerson(const std::optional<CorvanPerson> &person,
                                                       bool synchronously)
{
    // Has to be computed before the person is replaced below. A missing person or row ID on either
    // side counts as a change. Going from row ID 7 to 7 does not, so a refreshed record of the
    // same person keeps its query and its rows; going from 7 to 9 makes a new one.
    const bool changed = !m_currentPerson || !m_currentPerson->rowID || !person || !person->rowID
                         || *m_currentPerson->rowID != *person->rowID;
    m_currentPerson = person;
    if (!person || !person->rowID) {
        // A null query empties the list and makes isDownloading() false.
        setViewQuery(std::shared_ptr<QDQuery>());
    } else if (changed || !viewQuery()) {
        if (CorvanQueries *queries = queriesInstance())
            setViewQuery(queries->typedPatientEventTableViewDataWithPersonID(*person->rowID));
        else
            setViewQuery(std::shared_ptr<QDQuery>());
    }
    // For callers that need the rows as soon as this returns; otherwise the results arrive later.
    if (synchronously && viewQuery())
        synchronouslyUpdateQueryResults();
    emit currentPersonChanged();
    // Whether the list is downloading depends on the query and its results as well as on the rows,
    // so a new query can change it.
    emit isDownloadingChanged();
}

void PatientEventTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PatientEventTableViewController_DataObject>::refreshInterface();
    // Dropping the query first is what forces a new one: setCurrentPerson would keep an existing
    // query for the same person.
    setViewQuery(std::shared_ptr<QDQuery>());
    setCurrentPerson(m_currentPerson);
}

void PatientEventTableViewController::resetPanel()
{
    KRTableViewControllerOf<PatientEventTableViewController_DataObject>::resetPanel();
    setCurrentPerson(std::nullopt);
}

// --- Display switches ---------------------------------------------------------------

void PatientEventTableViewController::setHidePageHeaders(bool hide)
{
    // The switch is set before the rest, because the measuring below reads it through prepareCell
    // and the layout key, and because the preference's change signal compares against it.
    m_hidePageHeaders = hide;
    updateAllVisibleItemRowHeights();
    if (tableView())
        tableView()->viewport()->update();
    ChartPreferences::shared().setHidePatientHistoryHeadersPreference(hide);
    emit hidePageHeadersChanged(hide);
}

void PatientEventTableViewController::setFixedPDFHeight(bool fixed)
{
    // As with the headers, the new value has to be in place before measuring: it decides whether
    // the layout key contains the viewport's height or 0.
    m_fixedPDFHeight = fixed;
    updateAllVisibleItemRowHeights();
    if (tableView())
        tableView()->viewport()->update();
    ChartPreferences::shared().setFixedPatientHistoryPDFHeightPreference(fixed);
    emit fixedPDFHeightChanged(fixed);
}

void PatientEventTableViewController::setHidePatientHistoryHeadersPreference(bool hide)
{
    m_hidePatientHistoryHeadersPreference = hide;
    // Ends the circle of switch, preference and signal: setHidePageHeaders has already stored the
    // value when its own write comes back here.
    if (hide != m_hidePageHeaders)
        setHidePageHeaders(hide);
}

void PatientEventTableViewController::setPatientEventTableSortDirectionAscendingPreference(bool ascending)
{
    m_sortAscendingPreference = ascending;
    // The list's own write to the preference comes back here too, with the button already showing
    // that direction.
    if (!m_sortButton || m_sortButton->sortAscending() == ascending)
        return;
    // This turns the button; the rows are sorted again by the handler of its
    // sortDescriptorsChanged signal.
    if (ascending)
        m_sortButton->setSortDirectionAscending();
    else
        m_sortButton->setSortDirectionDescending();
}

QImage PatientEventTableViewController::pageHeaderImage(bool active, const QColor &ink)
{
    // Drawn: a page with (active) or without its header lines.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(ink, 1));
    painter.drawRect(2, 1, 11, 13);
    if (active) {
        painter.drawLine(4, 4, 11, 4);
        painter.drawLine(4, 6, 11, 6);
    }
    return image;
}

QImage PatientEventTableViewController::pdfHeightImage(bool expand, const QColor &ink)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(ink, 1));
    // Arrowheads at both ends of one line, pointing apart; otherwise two arrows that meet in the
    // middle.
    if (expand) {
        painter.drawLine(8, 1, 8, 14);
        painter.drawLine(5, 4, 8, 1);
        painter.drawLine(11, 4, 8, 1);
        painter.drawLine(5, 11, 8, 14);
        painter.drawLine(11, 11, 8, 14);
    } else {
        painter.drawLine(8, 1, 8, 6);
        painter.drawLine(8, 9, 8, 14);
        painter.drawLine(5, 3, 8, 6);
        painter.drawLine(11, 3, 8, 6);
        painter.drawLine(5, 12, 8, 9);
        painter.drawLine(11, 12, 8, 9);
    }
    return image;
}

QImage PatientEventTableViewController::hidePageHeaderButtonImage() const
{
    // The lines are in the picture while the headers are shown, hence the negation.
    return pageHeaderImage(!m_hidePageHeaders, QApplication::palette().color(QPalette::ButtonText));
}

QImage PatientEventTableViewController::fixedPDFHeightButtonImage() const
{
    // Shows arrows pointing apart while pages have the fixed height, and arrows pointing together
    // while they keep their proportions.
    return pdfHeightImage(m_fixedPDFHeight, QApplication::palette().color(QPalette::ButtonText));
}

void PatientEventTableViewController::updateSwitchButtons()
{
    // Checked one by one, since applyPagePalettes calls this from loadView before the buttons
    // exist.
    if (m_pageHeadersButton)
        m_pageHeadersButton->setIcon(QIcon(QPixmap::fromImage(hidePageHeaderButtonImage())));
    if (m_fixedHeightButton)
        m_fixedHeightButton->setIcon(QIcon(QPixmap::fromImage(fixedPDFHeightButtonImage())));
}

void PatientEventTableViewController::updateActivityControl()
{
    // Two independent causes share the bar, so it is hidden again when neither holds.
    if (m_activityIndicator)
        m_activityIndicator->setVisible(isDownloading() || m_isCreatingPDFDocument);
}

// --- Order and search -------------------------------------------------------------------

void PatientEventTableViewController::loadSortButton()
{
    if (!m_sortButton)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Filling the button must not set off sorting: setSortDescriptors stores the button's
    // direction as the preference and could overwrite the stored value before it is read below.
    // One explicit call at the end sorts once, with the right direction.
    const QSignalBlocker blocker(m_sortButton);
    m_sortButton->removeAllItems();
    m_sortButton->addItemWithTitle(strings ? strings->dateLabel() : QStringLiteral("Date"),
                                   QStringLiteral("eventDate"));
    m_sortButton->setShowGroupItem(false);
    m_sortAscendingPreference =
        ChartPreferences::shared().patientEventTableSortDirectionAscendingPreference();
    if (!m_sortAscendingPreference)
        m_sortButton->setSortDirectionDescending();
    else
        m_sortButton->setSortDirectionAscending();
    setSortDescriptors({});
}

// Ignores the descriptors it is given and sorts by the button's direction. It can be reached again
// while it runs, through the button or the preference it writes, and the guard turns such inner
// calls away; the rollback clears the guard on every way out.
void PatientEventTableViewController::setSortDescriptors(const QList<KRSortDescriptor> &)
{
    if (m_settingSortDescriptors)
        return;
    const QScopedValueRollback<bool> guard(m_settingSortDescriptors, true);
    const bool ascending = !m_sortButton || m_sortButton->sortAscending();
    // The index stays ascending in both directions, so rows of one date read 0, 1, 2 even when the
    // latest date is on top. The row ID settles what is still equal, which keeps the order the
    // same from one sort to the next.
    KRTableViewControllerOf<PatientEventTableViewController_DataObject>::setSortDescriptors({
        {QStringLiteral("eventDate"), ascending, KRSortDescriptor::Comparison::Default},
        {QStringLiteral("index"), true, KRSortDescriptor::Comparison::Default},
        {QStringLiteral("rowID"), ascending, KRSortDescriptor::Comparison::Default},
    });
    // Without a button the direction is just the default, and writing it would replace the user's
    // stored choice.
    if (m_sortButton
        && ascending != ChartPreferences::shared().patientEventTableSortDirectionAscendingPreference())
        ChartPreferences::shared().setPatientEventTableSortDirectionAscendingPreference(ascending);
}

QList<Predicate> PatientEventTableViewController::predicateTemplates() const
{
    // Built on the first call and kept. Each key gives one case-insensitive comparison in which
    // VALUE stands for the searched text, so a further searchable text needs no more than its key
    // in this list.
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *key :
             {"self.dateString", "self.staffLabelString", "self.locationNameString", "self.createdString",
              "self.modifiedString", "self.diagnosisString", "self.productString", "self.noteTranscription"})
            list.append(Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive));
        return list;
    }();
    return templates;
}

// --- Rows --------------------------------------------------------------------------------

PatientEventRowList PatientEventTableViewController::arrangedRows() const
{
    // Keeps the display order and leaves out objects that are not history rows.
    PatientEventRowList rows;
    rows.reserve(controllerArrangedObjects().size());
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects())
        if (auto row = std::dynamic_pointer_cast<PatientEventRow>(object))
            rows.append(row);
    return rows;
}

PatientEventRowList PatientEventTableViewController::selectedRows() const
{
    PatientEventRowList rows;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (auto row = std::dynamic_pointer_cast<PatientEventRow>(object))
            rows.append(row);
    return rows;
}

QList<CorvanPatientEvent> PatientEventTableViewController::selectedPatientEvents() const
{
    QList<CorvanPatientEvent> events;
    // A selected row without an event is skipped, so the result can be shorter than the selection.
    for (const PatientEventRowPtr &row : selectedRows())
        if (const std::optional<CorvanPatientEvent> event = row->patientEvent())
            events.append(*event);
    return events;
}

PatientEventRowList PatientEventTableViewController::selectedPDFTypePatientEvents() const
{
    PatientEventRowList rows;
    // The type alone is not enough: without its note object a PDF row has no file to work with.
    for (const PatientEventRowPtr &row : selectedRows())
        if (row->noteMetablobDataObject() && row->isCorvanPDFType())
            rows.append(row);
    return rows;
}

QDResultList PatientEventTableViewController::trashResults() const
{
    QDResultList trashed;
    if (!viewQuery())
        return trashed;
    // Goes through the query's results and not the arranged rows, so a search in the list does not
    // change the outcome. Results that have not arrived yet count as no trash.
    const std::optional<QDResultList> results = viewQuery()->results();
    if (!results)
        return trashed;
    for (const std::shared_ptr<QDResult> &result : *results) {
        const auto *row = dynamic_cast<const CorvanPatientEventTableViewDataResult *>(result.get());
        // An event whose trash flag is not set counts as not trashed.
        if (row && row->patientEvent.trash.value_or(false))
            trashed.append(result);
    }
    return trashed;
}

quint64 PatientEventTableViewController::numberOfTrashResults() const
{
    return quint64(trashResults().size());
}

bool PatientEventTableViewController::isDownloading() const
{
    if (!viewQuery())
        return false;
    // While the query has not answered, the list counts as downloading although it has no rows
    // yet.
    if (!viewQuery()->results())
        return true;
    return !m_downloadingDataObjects.isEmpty();
}

// --- Row heights ---------------------------------------------------------------------------

void PatientEventTableViewController::prepareCell(PatientEventTableCellView *cell) const
{
    if (!cell)
        return;
    // Compared first because the setter lays the cell out again, and this runs for each row that
    // is painted.
    if (cell->hideHeaderInfo() != m_hidePageHeaders)
        cell->setHideHeaderInfo(m_hidePageHeaders);
    double fixed = 0;
    if (m_fixedPDFHeight && tableView())
        fixed = tableView()->viewport()->height();
    // The viewport's height with the fixed switch on; 0 lets each page keep its own proportions.
    cell->setFixedPDFHeight(fixed);
}

// Needs a prior prepareCell on the measuring cell. It asks the cell for an estimate and does not
// set the row on it, so the cell's own state stays unchanged. The result is 0 while there is no
// view.
double PatientEventTableViewController::measuredHeight(PatientEventRow &row)
{
    PatientEventTableCellView *cell = m_rowHeightCalculatingCell;
    if (!cell || !tableView())
        return 0;
    // The first column may have no width before the table is laid out; the viewport's width stands
    // in for it.
    return cell->estimatedViewHeightForDataObject(&row, tableView()->columnWidth(0) > 0
                                                            ? tableView()->columnWidth(0)
                                                            : tableView()->viewport()->width());
}

// The one source of section heights, for the delegate's size hint as well as for the header. A row
// without a positive best height, or an index outside the list, gets the table's default.
int PatientEventTableViewController::heightOfRow(int row) const
{
    const KRDataObjectList &rows = visibleItems();
    if (row >= 0 && row < rows.size())
        if (const PatientEventRow *history = historyRow(rows.at(row).get());
            history && history->bestHeight() > 0)
            return int(std::floor(history->bestHeight()));
    return tableView() ? tableView()->verticalHeader()->defaultSectionSize() : 0;
}

// Gives a number for everything that affects all rows' heights at once: column width, hidden
// headers and fixed page height. If generation 4 has the headers shown, hiding them gives 5, and
// showing them again gives 6 and not 4, so the rows are measured again both times. Scrolling
// leaves the number alone.
quint64 PatientEventTableViewController::currentLayoutGeneration()
{
    LayoutKey key;
    if (KRTableView *table = tableView())
        key.width = table->columnWidth(0) > 0 ? table->columnWidth(0) : table->viewport()->width();
    key.hideHeaders = m_hidePageHeaders;
    // 0 with the switch off, so that a change in the window's height does not cause every row to
    // be measured when no row depends on it.
    key.fixedHeight = m_fixedPDFHeight && tableView() ? tableView()->viewport()->height() : 0;
    if (!(key == m_layoutKey)) {
        m_layoutKey = key;
        ++m_layoutGeneration;
    }
    return m_layoutGeneration;
}

// Measures the rows not yet measured for the present layout, or all given rows with force, and
// returns the display indices of those whose height changed. Resizing the table's sections is left
// to the caller.
QList<int>
PatientEventTableViewController::synchronizeBestHeightForDataObjects(const PatientEventRowList &rows,
                                                                     bool force)
{
    // The measuring is done by a widget, and widgets belong to the main thread; a call from
    // another one is logged and changes nothing.
    if (QThread::currentThread() != qApp->thread()) {
        qWarning("Warning: this method (synchronizeBestHeightForDataObjects:) is being used on a background "
                 "thread. It Should only be used on the Main Thread.");
        return {};
    }
    QList<int> changed;
    if (!m_measuresRows)
        return changed;
    prepareCell(m_rowHeightCalculatingCell);
    // Taken after prepareCell and once for the whole pass, since neither the width nor the
    // switches change during the loop.
    const quint64 generation = currentLayoutGeneration();
    for (const PatientEventRowPtr &row : rows) {
        if (!force && row->isMeasuredFor(generation))
            continue;
        const double height = measuredHeight(*row);
        // Stamped before the heights are compared, so that a row whose height came out the same is
        // also skipped next time.
        row->setMeasuredFor(generation);
        if (row->bestHeight() == height)
            continue;
        row->setBestHeight(height);
        // A row that is not shown keeps its new height but has no section, so no index is reported
        // for it.
        if (const qsizetype index = rowSet()->indexOfShown(row.get()); index >= 0)
            changed.append(int(index));
    }
    return changed;
}

void PatientEventTableViewController::updateAllVisibleItemRowHeights()
{
    KRTableView *table = tableView();
    if (!table)
        return;
    PatientEventRowList rows;
    rows.reserve(visibleItems().size());
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (auto row = std::dynamic_pointer_cast<PatientEventRow>(object))
            rows.append(row);
    // The returned indices are not used: after an insertion or a move, sections can be wrong for
    // rows whose own height did not change, so all of them are compared below.
    synchronizeBestHeightForDataObjects(rows);
    // The table's sections follow the measured heights: rows that were
    // inserted, moved or re-measured. Without updates the header does not
    // recompute its positions for every section it resizes.
    QHeaderView *header = table->verticalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    // Header and list can differ in length for a moment during an update; the shorter one sets the
    // limit.
    const int count = std::min<int>(header->count(), int(visibleItems().size()));
    for (int i = 0; i < count; ++i) {
        const int height = heightOfRow(i);
        if (header->sectionSize(i) != height)
            header->resizeSection(i, height);
    }
    // Puts back the earlier state and not simply true, in case a caller had already switched
    // updates off.
    header->setUpdatesEnabled(updates);
    table->viewport()->update();
}

void PatientEventTableViewController::updateViewWithDataObject(PatientEventRow *row)
{
    if (!row || !tableView())
        return;
    const qsizetype index = rowSet()->indexOfShown(row);
    if (index < 0)
        return;
    // The index comes from the row set but is used on visibleItems(), so both have to keep the
    // same order; the cast relies on that.
    const auto shared = std::static_pointer_cast<PatientEventRow>(visibleItems().at(index));
    // Forced, because the row's own content changed while the layout generation did not, so its
    // stamp would still count as valid.
    if (!synchronizeBestHeightForDataObjects({shared}, true).isEmpty())
        tableView()->verticalHeader()->resizeSection(int(index), heightOfRow(int(index)));
    tableView()->viewport()->update();
}

QList<int> PatientEventTableViewController::updateVisibleCellRowViewHeightsWithAnimation(bool)
{
    // The rows on screen are drawn by the one drawing cell at the column's
    // width: they are re-measured at that width.
    QList<int> changed;
    KRTableView *table = tableView();
    if (!table)
        return changed;
    const int first = table->rowAt(0);
    const int last = table->rowAt(table->viewport()->height() - 1);
    // No row at the top edge means that the table is empty and there is nothing to measure.
    if (first < 0)
        return changed;
    // With no row at the lower edge the list ends inside the viewport, so the range runs to its
    // last row.
    const int end = last < 0 ? int(visibleItems().size()) - 1 : last;
    PatientEventRowList rows;
    for (int i = first; i <= end && i < visibleItems().size(); ++i)
        if (auto row = std::dynamic_pointer_cast<PatientEventRow>(visibleItems().at(i)))
            rows.append(row);
    // Not forced: right after updateAllVisibleItemRowHeights at the same width this finds each row
    // stamped and costs next to nothing.
    changed = synchronizeBestHeightForDataObjects(rows);
    for (int index : std::as_const(changed))
        table->verticalHeader()->resizeSection(index, heightOfRow(index));
    return changed;
}

void PatientEventTableViewController::tableViewLiveResizeDidEnd()
{
    if (view())
        view()->updateGeometry();
    // A new width makes a new layout generation, so every visible row is measured again here, once
    // at the end of the drag.
    updateAllVisibleItemRowHeights();
}

void PatientEventTableViewController::rowsDidArrange()
{
    // Before the table takes the rows: new rows get the list as delegate and
    // a first height; every row its page number.
    prepareCell(m_rowHeightCalculatingCell);
    qint64 page = 0;
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects()) {
        PatientEventRow *row = historyRow(object.get());
        if (!row)
            continue;
        // The set marks rows that already have their delegate and first height, so a new sort
        // order or search costs just the renumbering.
        if (!m_shownRows.contains(row)) {
            row->setDelegate(this);
            if (m_measuresRows) {
                row->setBestHeight(measuredHeight(*row));
                // With this stamp the pass that follows when the table has taken the rows does not
                // measure them a second time.
                row->setMeasuredFor(currentLayoutGeneration());
            }
            m_shownRows.insert(row);
        }
        // Numbers follow the display order from 1, so they are given again after each sort or
        // search.
        row->setPageNumber(++page);
    }
    // Rows that left the list are forgotten (they may be freed).
    if (m_shownRows.size() > items().size() + 64) {
        QSet<const KRDataObject *> current;
        for (const std::shared_ptr<KRDataObject> &object : items())
            current.insert(object.get());
        m_shownRows.intersect(current);
    }
    emit trashResultsChanged();
}

// --- Download state -------------------------------------------------------------------------

void PatientEventTableViewController::setDownloadingDataObjects(const PatientEventRowList &rows)
{
    m_downloadingDataObjects = rows;
    // Sent on every call, even with an unchanged list; observers are expected to read
    // isDownloading() again.
    emit isDownloadingChanged();
}

void PatientEventTableViewController::dataObjectDownloadingStateDidChange(
    PatientEventTableViewController_DataObject *dataObject)
{
    // Many rows report at once when their files arrive: one look-up each,
    // never a pass over the whole chart per report.
    const auto it =
        std::find_if(m_downloadingDataObjects.cbegin(), m_downloadingDataObjects.cend(),
                     [dataObject](const PatientEventRowPtr &row) { return row.get() == dataObject; });
    const bool listed = it != m_downloadingDataObjects.cend();
    // Just the two transitions matter: a row that started and is not listed yet, and one that
    // finished and still is. A report that changes nothing returns without a signal.
    // shared_from_this needs the row to be held by a shared pointer, as the list's rows are.
    if (dataObject->isDownloading() && !listed)
        m_downloadingDataObjects.append(dataObject->shared_from_this());
    else if (!dataObject->isDownloading() && listed)
        m_downloadingDataObjects.removeAt(it - m_downloadingDataObjects.cbegin());
    else
        return;
    emit isDownloadingChanged();
}

void PatientEventTableViewController::updateActivityIndicator()
{
    PatientEventRowList still;
    // Collected into a new list, so the member is not changed while it is being read.
    for (const PatientEventRowPtr &row : std::as_const(m_downloadingDataObjects))
        if (row->isDownloading())
            still.append(row);
    setDownloadingDataObjects(still);
}

void PatientEventTableViewController::dataObjectNoteSizeDidUpdate(
    PatientEventTableViewController_DataObject *dataObject)
{
    // A new page size changes that row's height alone, so just this one is measured again.
    updateViewWithDataObject(dataObject);
}

// --- Next and previous page ---------------------------------------------------------------

void PatientEventTableViewController::goToNextPage()
{
    goToPage(1);
}

void PatientEventTableViewController::goToPreviousPage()
{
    goToPage(-1);
}

// Steps from the first visible row, not from the selection. Without a visible row, or with one
// that has no row ID, nothing happens.
void PatientEventTableViewController::goToPage(int step)
{
    const std::shared_ptr<KRDataObject> first = firstVisibleDataObject();
    if (!first || !first->rowID() || !tableView())
        return;
    const qsizetype i = controllerArrangedObjects().indexOf(first);
    if (i < 0)
        return;
    const qsizetype next = i + step;
    // At either end the step stays on the row itself: with 5 rows and index 4 in view, next would
    // be 5, so the target is 4 again and that row is scrolled into place.
    const qsizetype target = next >= 0 && next < controllerArrangedObjects().size() ? next : i;
    tableView()->scrollRowToVisible(int(target), false);
    emit controllerTableViewScrollingDidEnd(this);
}

void PatientEventTableViewController::applyPagePalettes()
{
    KRTableView *table = tableView();
    if (!table)
        return;
    const QPalette application = QApplication::palette();
    // The pages lie on the colour behind documents.
    QPalette behind;
    // A factor of 112 divides the colour's brightness by 1.12, so a value of 240 becomes about 214
    // and the sheets stand out.
    behind.setColor(QPalette::Base, application.color(QPalette::Window).darker(112));
    table->viewport()->setPalette(behind);
    // Pages on the usual base colour, not the darker one behind them.
    // Only the roles set here are the widget's own; the others follow the
    // application.
    if (auto *drawing = table->viewport()->findChild<PatientEventTableCellView *>(CellIdentifier)) {
        QPalette pages;
        pages.setColor(QPalette::Base, application.color(QPalette::Base));
        drawing->setPalette(pages);
    }
    // The switch pictures are drawn in the palette's button text colour and have to be drawn again
    // for a new one.
    updateSwitchButtons();
    table->viewport()->update();
}

bool PatientEventTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the table while the palettes are set on its viewport and the drawing
    // cell, so setting them does not bring this event back. The event itself is passed on to the
    // base class in either case.
    if (watched == tableView()
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        applyPagePalettes();
    return KRTableViewControllerOf<PatientEventTableViewController_DataObject>::eventFilter(watched, event);
}
