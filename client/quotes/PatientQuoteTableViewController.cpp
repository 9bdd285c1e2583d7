/*
 * Shows one patient's quotes as a scrolling column of cards laid over a table that paints nothing
 * itself. Two queries feed it: one delivers the quotes as rows, the other their charges, which are
 * grouped by quote and handed to the rows whichever arrives first. Each row's card height is
 * measured at the present width in short slices, given to the table, and then the few cards in
 * view are placed and reused as the view scrolls. A row to be measured again gets a measured width
 * of -1, and one whose card must be refilled goes into m_staleCells. The buttons, the popovers and
 * the Delete key act on the selected quotes, and windows of other areas are reached through hooks
 * of QuoteScreensHost.
 */
#include "quotes/PatientQuoteTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeDeletion.h"
#include "quotes/QuoteChargePanelController.h"
#include "quotes/QuoteEntryPanelController.h"
#include "quotes/QuotePrintout.h"
#include "quotes/QuoteRowAnimations.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "quotes/QuoteUpdates.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/RowHeights.h"
#include "ui/StaffPicking.h"
#include "ui/WrappingRowLayout.h"
#include "uicontrols/DatePopoverController.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using QuoteList = PatientQuoteTableViewController;
using QuoteText::runAlert;
using QuoteText::SecondsPerMonth;
using QuoteText::text;

namespace {

// How long one slice of measuring may hold the event loop.
constexpr qint64 MeasuringSliceMilliseconds = 5;

// The table under the cards draws nothing of its own: each card draws its
// page, its selection and its shadow.
class BlankRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
};

} // namespace

// The signals are connected before any view exists, so what they call must bear running early:
// measurePendingRows, updateButtons and updatePlaceholder return at once while the table or the
// buttons are missing. The clock is kept as a function, and the code asks now() for the time
// instead of reading the system's.
QuoteList::PatientQuoteTableViewController(QObject *parent)
    : KRTableViewControllerOf<PatientQuoteTableViewController_DataObject>(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    // Fade, gap and slide down for new rows; fade and slide down for gone
    // ones.
    setRowInsertAnimationOptions(35);
    setRowRemoveAnimationOptions(33);
    // With an interval of zero and a single shot, the timer gathers requests: ten rows marked in
    // one go start it ten times but lead to one measuring pass, once control is back in the event
    // loop.
    m_measureTimer = new QTimer(this);
    m_measureTimer->setSingleShot(true);
    m_measureTimer->setInterval(0);
    connect(m_measureTimer, &QTimer::timeout, this, &QuoteList::measurePendingRows);
    // The shown rows changed (new rows, an order, a filter): the new ones
    // are measured, every card is placed again.
    connect(this, &KRTableViewController::visibleItemsChanged, this, &QuoteList::measurePendingRows);
    // New rows take their charges.
    connect(this, &KRTableViewController::itemsChanged, this, &QuoteList::handOutCharges);
    // A row whose new result changes its card is measured again, alone, and
    // its card shows it again.
    connect(rowSet(), &LiveRowSetBase::rowResultChanged, this, [this](KRDataObject *object) {
        auto *row = dynamic_cast<Row *>(object);
        if (!row || row->showsTheCardMeasured())
            return;
        // A card's width is never negative, so -1 can't match it and the next pass measures this
        // row again. The entry in m_staleCells is needed as well: without it layoutCells would see
        // the same row on the same card and leave the old texts standing.
        row->setMeasuredWidth(-1);
        m_staleCells.insert(row);
        m_measureTimer->start();
    });
    // Only cards on screen need this; a card that comes into view later gets its selection from
    // layoutCells.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        for (QuoteTableCellView *cell : visibleCells())
            cell->setIsSelected(selectedDataObjects().contains(cell->dataObject()));
    });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { tableViewDeleteKeyPressed(); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, &QuoteList::updateButtons);
    connect(this, &KRTableViewController::itemsChanged, this, &QuoteList::updateButtons);
    connect(this, &KRTableViewController::itemsChanged, this, &QuoteList::updatePlaceholder);
    connect(this, &KRTableViewController::visibleItemsChanged, this, &QuoteList::updatePlaceholder);
}

QuoteList::~PatientQuoteTableViewController() = default;

// Builds the table, the measuring card and the two lines of buttons, then lets
// setCurrentLanguageCode fill in the texts. The order matters: the table must exist before the
// cards' parts that hang on its viewport, and the printout before the button rows that include its
// button.
void QuoteList::loadView()
{
    KRTableViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientQuoteTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    KRTableView *table = tableView();
    // The column fills the view, so its width is the width of a card; cardWidth reads it from
    // here.
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->hide();
    // Heights come from the measuring alone; with a fixed header the user can't drag a row to a
    // height its card doesn't have.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A card can be tall, so scrolling moves by pixels; by whole rows the list would jump a card
    // at a time.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that came and went with the cards' heights would change
    // their width, and so every height, again.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    // The table doesn't take ownership of a delegate, so the table is made its parent to have it
    // deleted along with it.
    table->setItemDelegate(new BlankRowDelegate(table));
    // The cards lie on the window's colour, light or dark.
    table->viewport()->setBackgroundRole(QPalette::Window);
    table->setDrawsSeparatorsBelowLastRow(false);
    // One card that is never put on screen serves to measure every row. It takes the table's font
    // and is polished up front, since a height worked out before the style is applied could differ
    // from that of the card shown.
    m_measuringCell = std::make_unique<QuoteTableCellView>();
    m_measuringCell->setAttribute(Qt::WA_DontShowOnScreen);
    m_measuringCell->setFont(table->font());
    m_measuringCell->ensurePolished();
    table->viewport()->installEventFilter(this);
    // The cards are plain child widgets of the viewport, not cells of the table, so they have to
    // be placed anew each time the scroll position changes.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, &QuoteList::layoutCells);
    m_animations = new QuoteRowAnimations(table->viewport(), [this] { layoutCells(); });
    connect(table->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsInserted(first, last); });
    connect(table->model(), &QAbstractItemModel::rowsRemoved, this, [this] { rowsRemoved(); });
    // A new width measures the rows again (the texts wrap otherwise), once
    // the column has followed the view.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == 0)
            m_measureTimer->start();
    });
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        if (const std::optional<CorvanQuote> quote = onlySelectedQuote())
            showQuoteChargePanel(*quote);
    });
    // Gives each button an object name only; its text comes from setCurrentLanguageCode, so that a
    // change of language reaches it too.
    const auto button = [root](const char *name) {
        auto *made = new QPushButton(root);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    m_newButton = button("newQuoteButton");
    m_chargesButton = button("quoteChargesButton");
    m_expiryButton = button("expiryButton");
    m_staffButton = button("staffButton");
    m_duplicateButton = button("duplicateQuoteButton");
    m_billingButton = button("copyToBillingButton");
    m_claimButton = button("copyToClaimButton");
    m_depositButton = button("depositButton");
    m_appointmentButton = button("appointmentButton");
    // The printout is given functions rather than values: it can ask for the selected quote, the
    // queries and the window when it needs them, after the patient or the selection has changed.
    m_printout = new QuotePrintout(
        root, this, [this] { return onlySelectedQuote(); }, [this] { return queriesInstance(); },
        [this] { return view() ? view()->window() : nullptr; });
    // Two groups, the quote's own changes above, where it goes below; each
    // breaks into further lines where the list is narrow (in one line the
    // buttons alone are wider than a laptop's screen).
    m_actionBar = new QWidget(root);
    m_actionBar->setObjectName(QStringLiteral("quoteActionBar"));
    auto *actions = new QVBoxLayout(m_actionBar);
    actions->setContentsMargins(6, 2, 6, 4);
    actions->setSpacing(2);
    const QList<QList<QWidget *>> rows {
        {m_newButton, m_chargesButton, m_expiryButton, m_staffButton, m_duplicateButton},
        {m_appointmentButton, m_billingButton, m_claimButton, m_depositButton, m_printout->button()}};
    for (const QList<QWidget *> &row : rows) {
        // Made without a parent, because addLayout below hands the line to the bar's layout, which
        // then owns it.
        auto *line = new WrappingRowLayout(nullptr, 6, 2);
        for (QWidget *each : row)
            line->addWidget(each);
        actions->addLayout(line);
    }
    if (auto *layout = qobject_cast<QBoxLayout *>(root->layout()))
        layout->addWidget(m_actionBar);
    connect(m_newButton, &QPushButton::clicked, this, &QuoteList::showQuoteEntryPanel);
    connect(m_chargesButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<CorvanQuote> quote = onlySelectedQuote())
            showQuoteChargePanel(*quote);
    });
    connect(m_expiryButton, &QPushButton::clicked, this,
            [this] { showExpiryDatePickerPopover(m_expiryButton); });
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_duplicateButton, &QPushButton::clicked, this, &QuoteList::makeDuplicateOfOnlySelectedQuote);
    // This and the other hooks are looked up at the click, not kept from loading, so a hook set or
    // taken away later counts. A missing hook makes the click do nothing.
    connect(m_billingButton, &QPushButton::clicked, this, [this] {
        const std::optional<CorvanQuote> quote = onlySelectedQuote();
        if (const auto &hook = QuoteScreensHost::shared().copyToBilling; hook && quote)
            hook(*quote, m_billingButton);
    });
    connect(m_claimButton, &QPushButton::clicked, this, [this] {
        const std::optional<CorvanQuote> quote = onlySelectedQuote();
        if (const auto &hook = QuoteScreensHost::shared().copyToInsuranceClaim; hook && quote && quote->rowID)
            hook(*quote, m_claimButton);
    });
    // A deposit belongs to the patient, not to a quote, so this works without any selection.
    connect(m_depositButton, &QPushButton::clicked, this, [this] {
        if (const auto &hook = QuoteScreensHost::shared().enterDeposit; hook && m_currentPerson)
            hook(*m_currentPerson, m_depositButton);
    });
    connect(m_appointmentButton, &QPushButton::clicked, this, [this] {
        const std::optional<CorvanQuote> quote = onlySelectedQuote();
        if (const auto &hook = QuoteScreensHost::shared().showOrBookAppointment;
            hook && quote && quote->rowID)
            hook(*quote, m_appointmentButton);
    });
    // Earlier calls of setCurrentLanguageCode returned early because m_newButton was still null;
    // this one sets the column, the sort choices and all button texts for the first time.
    setCurrentLanguageCode(currentLanguageCode());
}

// Can be called before the view is loaded; then only the base class takes the code, and loadView
// catches up at its end. The column is set only when there is none yet, so later changes of
// language leave it in place.
void QuoteList::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    if (!tableView() || !m_newButton)
        return;
    if (columns().isEmpty())
        setColumns({{QStringLiteral("quote"), text("quote"), QStringLiteral("quoteNumberString")}});
    // The sort choices follow the language with the columns.
    if (m_sortButton)
        ContactListBar::fill(
            this, m_sortButton,
            {{text("dateLabel"), QStringLiteral("date")}, {text("rowIDLabel"), QStringLiteral("rowID")}});
    // Every card's texts follow the language; their heights are measured
    // again.
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        cast(object)->setMeasuredWidth(-1);
        m_staleCells.insert(object.get());
    }
    // Left to the timer, so that all rows are marked before the first is measured and the change
    // of language itself isn't held up by the measuring.
    m_measureTimer->start();
    m_newButton->setText(text("createNewQuoteTitle"));
    m_printout->button()->setText(text("printTitle"));
    m_chargesButton->setText(text("quoteChargesTitle"));
    m_expiryButton->setText(text("expiresLabel") + QStringLiteral("\u2026"));
    m_staffButton->setText(text("staffLabel") + QStringLiteral("\u2026"));
    m_duplicateButton->setText(text("duplicateSelectedQuoteTitle"));
    m_billingButton->setText(text("copyToBillingTitle"));
    m_claimButton->setText(text("copySelectedQuoteToUSInsuranceTitle"));
    m_depositButton->setText(text("enterDepositTitle"));
    m_appointmentButton->setText(text("bookAppointmentTitle"));
    updateButtons();
    updatePlaceholder();
}

QList<Predicate> QuoteList::predicateTemplates() const
{
    // Built on the first call and shared from then on by all instances.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.quoteNumberString", "self.staffLabelString", "self.expiryDateString",
         "self.appointmentDateString", "self.comment", "self.createdString", "self.modifiedString",
         "self.auxiliaryDataString"});
    return templates;
}

// Starts the list over for a patient, or empties it when there is no patient, no row ID or no
// queries. Clearing m_filled makes the first rows of the new patient appear without animation. The
// old charges query is disconnected before it is let go: should something else still hold it, a
// late result would otherwise put the former patient's charges into m_chargesByQuote.
void QuoteList::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    m_filled = false;
    CorvanQueries *queries = queriesInstance();
    if (m_chargesQuery)
        disconnect(m_chargesQuery.get(), nullptr, this, nullptr);
    m_chargesQuery.reset();
    m_chargesByQuote.clear();
    if (person && person->rowID && queries) {
        // The charges first: the rows take them as they arrive.
        m_chargesQuery = queries->typedQuoteChargeRowsWithPatientID(person->rowID).query();
        if (m_chargesQuery) {
            // Connected before the start, so that a result delivered right away isn't missed.
            connect(m_chargesQuery.get(), &QDQuery::resultsChanged, this, &QuoteList::chargesDidUpdate);
            m_chargesQuery->registerForTableChanges();
            m_chargesQuery->start();
        }
        setViewQuery(queries->typedPatientQuoteViewDataWithPatientID(person->rowID));
    } else {
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    }
    updateButtons();
    updatePlaceholder();
}

// Rebuilds the whole map from the result instead of amending it, so charges deleted meanwhile drop
// out. Charges of quotes 12, 12 and 15 become a list of two under 12 and a list of one under 15; a
// charge without a quote ID is filed under 0.
void QuoteList::chargesDidUpdate()
{
    const std::optional<QDResultList> results = m_chargesQuery ? m_chargesQuery->results() : std::nullopt;
    // A failed run keeps the charges shown.
    if (!results)
        return;
    m_chargesByQuote.clear();
    for (const auto &result : *results)
        if (const auto *charge = dynamic_cast<const CorvanQuoteChargeRowsResult *>(result.get()))
            m_chargesByQuote[charge->quoteCharge.quoteID.value_or(0)] << result;
    handOutCharges();
}

// Runs both when the charges change and when the rows do, so it doesn't matter which query answers
// first. A quote missing from the map gets an empty list, which is how a quote that lost its last
// charge learns of it. Rows for which the setter returns false keep their height and their card;
// if that holds for all, nothing is searched or measured again.
void QuoteList::handOutCharges()
{
    bool changed = false;
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        const std::shared_ptr<Row> row = cast(object);
        if (!row->setCorvanQuoteChargeRowsResults(m_chargesByQuote.value(row->rowID().value_or(0))))
            continue;
        // The duration shown may wrap otherwise.
        row->setMeasuredWidth(-1);
        m_staleCells.insert(row.get());
        changed = true;
    }
    if (!changed)
        return;
    // The search reads the charges too.
    if (!predicateSearchString().isEmpty()) {
        // A row may now match the search, or no longer match it, because of its charges alone, so
        // the rows are filtered again before they are measured.
        rowSet()->filterDidChange();
        rearrangeObjectsSafely();
    }
    m_measureTimer->start();
}

// Null for an index outside the shown rows. The table asks by its own row numbers, and those
// needn't agree with the shown rows at every moment.
std::shared_ptr<QuoteList::Row> QuoteList::shownRow(int index) const
{
    const KRDataObjectList &shown = visibleItems();
    return index >= 0 && index < shown.size() ? cast(shown.at(index)) : nullptr;
}

// The one width used for measuring, for checking a measurement and for placing the cards; if these
// differed, texts would wrap to another height than the row has. The viewport's width stands in
// while the column has none, and without a table the result is 0.
int QuoteList::cardWidth() const
{
    KRTableView *table = tableView();
    if (!table)
        return 0;
    const int width = table->columnWidth(0);
    return width > 0 ? width : table->viewport()->width();
}

int QuoteList::heightOfRow(int index) const
{
    const std::shared_ptr<Row> row = shownRow(index);
    return RowHeights::heightForBestHeight(tableView(), row ? row->bestHeight() : 0);
}

// Applies the same test as measurePendingRows, so it turns false exactly when no shown row is left
// for that loop. An empty list isn't measuring.
bool QuoteList::isMeasuring() const
{
    const int width = cardWidth();
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (const std::shared_ptr<Row> row = cast(object);
            row->measuredWidth() != width || row->bestHeight() <= 0)
            return true;
    return false;
}

// Measures rows until the slice is used up, applies the heights known so far, places the cards and
// starts the timer again if rows are left. Rows already measured at this width are skipped, so
// each pass takes up where the last one stopped. The timer is stopped first, since a direct call
// does the work a pending one was meant for.
void QuoteList::measurePendingRows()
{
    KRTableView *table = tableView();
    if (!table || !m_measuringCell)
        return;
    m_measureTimer->stop();
    const int width = cardWidth();
    const KRDataObjectList &shown = visibleItems();
    // The shown rows and the model's rows can differ in number for a moment; the smaller count
    // keeps an index valid for both.
    const int count = int(std::min<qsizetype>(shown.size(), table->model()->rowCount()));
    // From the first row in view down, round to the rows above it.
    const int first = count > 0 ? std::clamp(table->rowAt(0), 0, count - 1) : 0;
    // With 10 rows and row 7 at the top, the order is 7, 8, 9, 0, 1 and so on to 6: what the user
    // sees settles first. rowAt gives -1 where there is no row, which the clamp turns into 0.
    QElapsedTimer slice;
    slice.start();
    bool left = false;
    for (int step = 0; step < count; ++step) {
        Row *row = cast(shown.at((first + step) % count)).get();
        if (row->measuredWidth() == width && row->bestHeight() > 0)
            continue;
        // Checked before a row is measured, not during it, so a slice can run over its limit by
        // the time of one card.
        if (slice.elapsed() >= MeasuringSliceMilliseconds) {
            left = true;
            break;
        }
        row->setBestHeight(m_measuringCell->estimatedViewHeightForDataObject(row, width));
        row->setMeasuredWidth(width);
    }
    // Applied even when rows are left over, so that the rows in view get their right height
    // without waiting for a long list to be finished.
    RowHeights::apply(table, [this](int index) { return heightOfRow(index); });
    layoutCells();
    if (left)
        m_measureTimer->start();
}

// Animates rows that join a list already filled. For a patient with 8 quotes the first insertion
// only sets m_filled; a ninth quote entered later slides in. While the list isn't visible, rows
// simply appear.
void QuoteList::rowsInserted(int first, int last)
{
    // The patient's quotes as they first come appear at once.
    if (!m_filled) {
        m_filled = true;
        return;
    }
    if (!view() || !view()->isVisible())
        return;
    QList<const KRDataObject *> rows;
    const KRDataObjectList &shown = visibleItems();
    for (int index = std::max(first, 0); index <= last && index < shown.size(); ++index)
        rows << shown.at(index).get();
    m_animations->rowsEntering(rows);
}

// Relies on running before layoutCells has given the cards to other rows: a card whose row is no
// longer among the shown ones is one that leaves. Once the cards are placed again, that trace is
// gone.
void QuoteList::rowsRemoved()
{
    if (!m_filled || !view() || !view()->isVisible())
        return;
    // The cards still show the rows that went: pictures of them fade.
    const KRDataObjectList &shown = visibleItems();
    QList<QWidget *> leaving;
    for (QuoteTableCellView *cell : visibleCells())
        if (cell->dataObject() && std::none_of(shown.begin(), shown.end(), [&](const auto &row) {
                return row.get() == cell->dataObject().get();
            }))
            leaving << cell;
    m_animations->cardsLeaving(leaving);
}

// Makes a card owned by the viewport and adds it to the pool that layoutCells draws from. Since a
// card is reused for other rows, its handlers take the quote from the sender at the click; a quote
// captured here would soon be the wrong one.
QuoteTableCellView *QuoteList::newCell()
{
    auto *cell = new QuoteTableCellView(tableView()->viewport());
    cell->setClock([this] { return now(); });
    const QuoteScreensHost &host = QuoteScreensHost::shared();
    cell->setOffersDeposit(bool(host.enterDeposit));
    cell->setOffersCopyToBilling(bool(host.copyToBilling));
    connect(cell, &QuoteTableCellView::chargesButtonClicked, this, [this](QuoteTableCellView *sender) {
        if (sender->dataObject())
            if (const std::optional<CorvanQuote> quote = sender->dataObject()->quote())
                showQuoteChargePanel(*quote);
    });
    connect(cell, &QuoteTableCellView::enterDepositButtonClicked, this, [this](QuoteTableCellView *sender) {
        if (const auto &hook = QuoteScreensHost::shared().enterDeposit; hook && m_currentPerson)
            hook(*m_currentPerson, sender->enterDepositButton());
    });
    connect(cell, &QuoteTableCellView::copyToBillingButtonClicked, this, [this](QuoteTableCellView *sender) {
        const std::optional<CorvanQuote> quote =
            sender->dataObject() ? sender->dataObject()->quote() : std::nullopt;
        if (const auto &hook = QuoteScreensHost::shared().copyToBilling; hook && quote)
            hook(*quote, sender->copyToBillingButton());
    });
    m_cells << cell;
    return cell;
}

// Gives every row in view a card and hides the rest, so the number of cards follows the height of
// the view and not the number of quotes. In a view 600 high with rows of 200, scrolled by 100, the
// rows start at -100, 100, 300, 500 and 700: four get a card, and the loop stops at the fifth.
void QuoteList::layoutCells()
{
    KRTableView *table = tableView();
    // Placing a card may scroll or resize the view, which asks again.
    if (!table || m_layingOut)
        return;
    // Reset only on the last line, so a return added in between would keep the cards from ever
    // being placed again.
    m_layingOut = true;
    // Entries whose card has been deleted have turned null; dropping them here lets the loops
    // below use the cards without a check.
    m_cells.removeAll(nullptr);
    const KRDataObjectList &shown = visibleItems();
    const int count = int(std::min<qsizetype>(shown.size(), table->model()->rowCount()));
    const int viewHeight = table->viewport()->height();
    QList<int> inView;
    for (int index = count > 0 ? table->rowAt(0) : -1; index >= 0 && index < count; ++index) {
        if (table->rowViewportPosition(index) >= viewHeight)
            break;
        if (!table->isRowHidden(index))
            inView << index;
    }
    // A row in view keeps the card it has; the others take a card that
    // left the view, or a new one.
    QHash<const KRDataObject *, QuoteTableCellView *> cellOfRow;
    for (QuoteTableCellView *cell : std::as_const(m_cells))
        if (cell->dataObject())
            cellOfRow.insert(cell->dataObject().get(), cell);
    QSet<QuoteTableCellView *> used;
    for (int index : std::as_const(inView))
        if (QuoteTableCellView *cell = cellOfRow.value(shown.at(index).get()))
            used.insert(cell);
    QList<QuoteTableCellView *> spare;
    for (QuoteTableCellView *cell : std::as_const(m_cells))
        if (!used.contains(cell))
            spare << cell;
    const int x = table->columnViewportPosition(0);
    const int width = cardWidth();
    for (int index : std::as_const(inView)) {
        const std::shared_ptr<Row> row = cast(shown.at(index));
        QuoteTableCellView *cell = cellOfRow.value(row.get());
        // Taking the mark off tells at the same time whether it was set. Only a kept card needs
        // it; one that is newly assigned is filled in any case.
        const bool stale = m_staleCells.remove(row.get());
        const QRect place(x, table->rowViewportPosition(index), width, table->rowHeight(index));
        if (!cell || !used.contains(cell)) {
            cell = spare.isEmpty() ? newCell() : spare.takeFirst();
            m_animations->place(cell, row.get(), place);
            cell->setObjectValue(row);
        } else {
            m_animations->place(cell, row.get(), place);
            if (stale)
                cell->setObjectValue(row);
        }
        cell->setIsSelected(selectedDataObjects().contains(row));
        cell->show();
    }
    // Cards out of view let go of their rows.
    for (QuoteTableCellView *cell : std::as_const(spare)) {
        cell->hide();
        if (cell->dataObject())
            cell->setObjectValue(nullptr);
    }
    // Rows out of view need no mark, because they are filled afresh when they get a card again.
    // Clearing also leaves no pointers behind to rows that may be deleted later.
    m_staleCells.clear();
    m_layingOut = false;
}

// Sorted from top to bottom, as the pool's own order says nothing about the screen after some
// scrolling. isHidden asks whether the card itself was hidden, so the cards count even while the
// window around them isn't shown.
QList<QuoteTableCellView *> QuoteList::visibleCells() const
{
    QList<QuoteTableCellView *> shown;
    for (const QPointer<QuoteTableCellView> &cell : m_cells)
        if (cell && cell->dataObject() && !cell->isHidden())
            shown << cell.data();
    std::sort(shown.begin(), shown.end(),
              [](const QuoteTableCellView *a, const QuoteTableCellView *b) { return a->y() < b->y(); });
    return shown;
}

// Null for a row out of view, since only rows in view have a card.
QuoteTableCellView *QuoteList::cellViewForDataObject(const KRDataObject *row) const
{
    for (QuoteTableCellView *cell : visibleCells())
        if (cell->dataObject().get() == row)
            return cell;
    return nullptr;
}

// Cards are placed at once for a taller view, while measuring waits for the timer, by when the
// column has taken the new width. The event is passed on to the base class, not swallowed.
bool QuoteList::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view shows rows that had no card; a wider one measures them
    // again.
    if (event->type() == QEvent::Resize && tableView() && watched == tableView()->viewport()) {
        layoutCells();
        m_measureTimer->start();
    }
    return KRTableViewControllerOf::eventFilter(watched, event);
}

// Passes a copy, because setCurrentPerson assigns its argument to m_currentPerson and would
// otherwise be handed a reference to that very member. Both queries are built anew.
void QuoteList::refreshInterface()
{
    setCurrentPerson(std::optional<CorvanPerson>(m_currentPerson));
}

// Rows that have no quote are left out, so the list can be shorter than the selection.
QList<CorvanQuote> QuoteList::selectedQuotes() const
{
    QList<CorvanQuote> quotes;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (const std::optional<CorvanQuote> quote = cast(object)->quote())
            quotes << *quote;
    return quotes;
}

std::optional<CorvanQuote> QuoteList::onlySelectedQuote() const
{
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    return only ? cast(only)->quote() : std::nullopt;
}

// The selection and the patient decide what is enabled, the hooks decide what is visible. The
// cards already made are told of the hooks too, as newCell reads them only once for each card.
void QuoteList::updateButtons()
{
    if (!m_newButton)
        return;
    const QuoteScreensHost &host = QuoteScreensHost::shared();
    const std::optional<CorvanQuote> only = onlySelectedQuote();
    const bool one = only && only->rowID;
    m_newButton->setEnabled(m_currentPerson && m_currentPerson->rowID);
    for (QPushButton *each : {m_chargesButton, m_expiryButton, m_staffButton, m_duplicateButton})
        each->setEnabled(one);
    // The other areas' windows, only where the program offers them.
    m_billingButton->setVisible(bool(host.copyToBilling));
    m_claimButton->setVisible(bool(host.copyToInsuranceClaim));
    m_depositButton->setVisible(bool(host.enterDeposit));
    m_appointmentButton->setVisible(bool(host.showOrBookAppointment));
    m_billingButton->setEnabled(one);
    m_claimButton->setEnabled(one);
    m_appointmentButton->setEnabled(one);
    m_depositButton->setEnabled(m_currentPerson && m_currentPerson->rowID);
    for (const QPointer<QuoteTableCellView> &cell : std::as_const(m_cells))
        if (cell) {
            cell->setOffersDeposit(bool(host.enterDeposit));
            cell->setOffersCopyToBilling(bool(host.copyToBilling));
        }
    if (m_printout)
        m_printout->updateButton();
}

// Tells three states apart: no patient chosen, a query that has answered with nothing to show, and
// a query still without results, for which the text stays empty so that "no items" doesn't flash
// up during loading.
void QuoteList::updatePlaceholder()
{
    KRTableView *table = tableView();
    if (!table)
        return;
    // Nothing while the first quotes are on their way.
    QString empty;
    const std::shared_ptr<QDQuery> &query = viewQuery();
    if (!m_currentPerson || !m_currentPerson->rowID)
        empty = text("noPatientSelectedLabel");
    else if (query && query->results() && controllerArrangedObjects().isEmpty())
        empty = text("noItemsLabel");
    table->setPlaceholderText(empty);
}

void QuoteList::runExecutionError()
{
    runAlert("executionErrorTitle", "commandCouldNotBeCompleted");
}

// The panel is a shared instance that may hold an earlier entry, so it is reset before it gets the
// patient; the other way round the reset could undo the choice.
void QuoteList::showQuoteEntryPanel()
{
    if (!m_currentPerson || !m_currentPerson->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<QuoteEntryPanelController>();
    panel->window();
    panel->resetPanel();
    panel->setCurrentPerson(m_currentPerson);
    panel->runModalSheetForWindow(view()->window());
}

void QuoteList::showQuoteChargePanel(const CorvanQuote &quote)
{
    if (!quote.rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<QuoteChargePanelController>();
    panel->window();
    panel->setCurrentQuote(quote);
    panel->runModalSheetForWindow(view()->window());
}

// Opens with the quote's expiry, or with today if it has none. The expiry is a day without a time,
// and noon is far enough from midnight that a shift of an hour can't move it to another day. The
// quote is captured by value: a selection changed while the popover is open doesn't redirect the
// date to another quote.
void QuoteList::showExpiryDatePickerPopover(QWidget *sender)
{
    const std::optional<CorvanQuote> quote = onlySelectedQuote();
    if (!sender || !quote || !quote->rowID)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    m_datePopover->setDateValue(quote->expires ? QDateTime(*quote->expires, QTime(12, 0)) : now());
    m_datePopover->popInAttachedToCenterOfView(sender, [this, quote](int code) {
        const QDateTime chosen = m_datePopover->selectedDate();
        if (code != 0 && chosen.isValid())
            setExpiryDateOfQuote(*quote, chosen.date());
    });
}

// Returns whether the change was stored; on failure the user has already been told, so a caller
// needn't show an alert of its own.
bool QuoteList::setExpiryDateOfQuote(const CorvanQuote &quote, const QDate &expiry)
{
    if (!QuoteUpdates::updateQuoteField(queriesInstance(), QuoteScreensHost::shared().mayDeleteQuotes(),
                                        quote, &CorvanQuote::expires, std::optional<QDate>(expiry))) {
        runExecutionError();
        return false;
    }
    return true;
}

void QuoteList::showStaffPickerPopover(QWidget *sender)
{
    const std::optional<CorvanQuote> quote = onlySelectedQuote();
    if (!sender || !quote || !quote->rowID)
        return;
    StaffPicking::Options options;
    // The picker offers no empty choice, in keeping with setStaffOfQuote, which ignores a missing
    // staff member.
    options.canSelectNilValue = false;
    StaffPicking::pick(sender, quote->staffID ? std::optional<qint64>(*quote->staffID) : std::nullopt,
                       options, [this, quote](const std::optional<CorvanStaff> &staff) {
                           if (staff && staff->rowID)
                               setStaffOfQuote(*quote, staff->rowID);
                       });
}

bool QuoteList::setStaffOfQuote(const CorvanQuote &quote, const std::optional<qint32> &staffID)
{
    // A quote keeps a staff member: none changes nothing.
    if (!staffID)
        return true;
    if (!QuoteUpdates::updateQuoteField(queriesInstance(), QuoteScreensHost::shared().mayDeleteQuotes(),
                                        quote, &CorvanQuote::staffID, staffID)) {
        runExecutionError();
        return false;
    }
    return true;
}

void QuoteList::deleteSelectedQuotes()
{
    if (!selectedDataObjects().isEmpty())
        confirmAndPermanentlyDeleteCorvanQuotes(selectedQuotes());
}

void QuoteList::tableViewDeleteKeyPressed()
{
    deleteSelectedQuotes();
}

// False without asking when the list is empty, which happens when none of the selected rows has a
// quote. The function passed on refers to the caller's list, so it must be run before this method
// returns and not be kept.
bool QuoteList::confirmAndPermanentlyDeleteCorvanQuotes(const QList<CorvanQuote> &quotes)
{
    return !quotes.isEmpty()
           && QuoteChargeDeletion::confirmAndDelete([&] { return permanentlyDeleteCorvanQuotes(quotes); });
}

bool QuoteList::permanentlyDeleteCorvanQuotes(const QList<CorvanQuote> &quotes)
{
    // Attachment rows hold a quote back: the schema refuses it while it has
    // any, and the user is told so.
    return QuoteChargeDeletion::permanentlyDeleteCorvanQuotes(queriesInstance(), quotes, false);
}

void QuoteList::makeDuplicateOfOnlySelectedQuote()
{
    const std::optional<CorvanQuote> quote = onlySelectedQuote();
    if (quote && !makeDuplicateOfQuote(*quote))
        runExecutionError();
}

// Stores a new quote for the same patient and staff member with a fresh expiry and copies of all
// charges. The charges are read before the transaction opens, so a failed read leaves nothing
// begun. Every failure after that returns before the commit at the end, which is reached only when
// the quote and each charge have got a row ID.
bool QuoteList::makeDuplicateOfQuote(const CorvanQuote &quote)
{
    CorvanQueries *queries = queriesInstance();
    if (!quote.rowID || !queries || !QuoteScreensHost::shared().mayDeleteQuotes())
        return false;
    QDError error;
    const std::optional<QList<CorvanQuoteCharge>> charges =
        CorvanQueryAdditions(*queries).corvanQuoteChargeRowsWithQuoteID(quote.rowID, &error);
    if (!charges) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    QDTransactionScope scope(*queries);
    // A negative interval counts as 0, which makes the copy expire today; by expiredOn it is then
    // still valid for the day. The 64-bit type keeps the product with the seconds from overflowing
    // an int. A month is a fixed number of seconds here, so the day of the month can differ from
    // today's.
    const qint64 months = std::max<qint64>(QuoteScreensHost::shared().defaultQuoteExpiryMonthsInterval(), 0);
    CorvanQuote copy;
    copy.patientID = quote.patientID;
    copy.staffID = quote.staffID;
    copy.expires = now().addSecs(months * SecondsPerMonth).date();
    const std::optional<CorvanQuote> inserted = queries->insertRowForQuote(copy);
    if (!inserted || !inserted->rowID)
        return false;
    for (const CorvanQuoteCharge &charge : *charges) {
        // Copied field by field into an empty charge, so the original's row ID isn't carried over
        // and the line is tied to the new quote. A field not listed here keeps its default in the
        // copy, so a new one that should be duplicated has to be added.
        CorvanQuoteCharge line;
        line.quoteID = inserted->rowID;
        line.duration = charge.duration;
        line.productID = charge.productID;
        line.tax1Rate = charge.tax1Rate;
        line.tax2Rate = charge.tax2Rate;
        line.toCollect = charge.toCollect;
        line.transactionType = charge.transactionType;
        line.unitCharge = charge.unitCharge;
        line.unitRebate = charge.unitRebate;
        line.units = charge.units;
        const std::optional<CorvanQuoteCharge> stored = queries->insertRowForQuoteCharge(line);
        if (!stored || !stored->rowID)
            return false;
    }
    return scope.commit();
}
