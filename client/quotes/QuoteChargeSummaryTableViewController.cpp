/*
 * Lists the charges of one quote in four text columns and adds up their totals from the rows
 * currently visible. Rows arrive either as results handed in from outside or through a query for a
 * quote set here, and both ways end in the same visible items. When those items change,
 * totalsChanged is emitted and the delete buttons laid over the table are placed again. The totals
 * are recomputed at each call, so whoever shows them should read them again on that signal.
 */
#include "quotes/QuoteChargeSummaryTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeDeletion.h"
#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "quotes/QuoteText.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/SortButtonBinding.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

using Summary = QuoteChargeSummaryTableViewController;
using StoredRow = QuoteChargeTableViewController_DataObject;

// Connected before the view exists; placeRowDeleteButtons returns early as long as there is no
// table.
Summary::QuoteChargeSummaryTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{
    connect(this, &KRTableViewController::visibleItemsChanged, this, &Summary::totalsChanged);
    connect(this, &KRTableViewController::visibleItemsChanged, this, &Summary::placeRowDeleteButtons);
}

Summary::~QuoteChargeSummaryTableViewController() = default;

// Uses the language of the shared strings, not one held by this controller.
QString Summary::text(const char *key) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

void Summary::loadView()
{
    KRTableViewController::loadView();
    view()->setObjectName(QStringLiteral("QuoteChargeSummaryTableViewController"));
    KRTableView *table = tableView();
    table->setWordWrap(true);
    // Room for three lines of text, the height of the comment block, plus 8 pixels: a line spacing
    // of 16 gives rows of 56.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 3 + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    // The card shows its charges; the selection is not drawn.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // In the order the charges were added: the query has none, and a charge
    // changed anywhere would come back last.
    // The menu stays visible, above the charges at the right; a card that
    // embeds the list takes it into its own row of buttons.
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view());
    // Held by a QPointer because a card may take the button into its own layout, and it can then
    // be destroyed with that card.
    m_sortButton->setObjectName(QStringLiteral("chargeSortButton"));
    if (auto *layout = qobject_cast<QBoxLayout *>(view()->layout()))
        layout->insertWidget(0, m_sortButton, 0, Qt::AlignRight);
    // The buttons are not children of the table, so they do not follow it when it moves or is
    // resized. The filter and the row height signal below keep them in place.
    table->installEventFilter(this);
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this, &Summary::placeRowDeleteButtons);
    // Fills the columns, the sort menu and the button positions, which all need the table made
    // above.
    setCurrentLanguageCode(currentLanguageCode());
}

bool Summary::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tableView() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeRowDeleteButtons();
    // The event is only observed; the base class decides whether it goes on to the table.
    return KRTableViewControllerOf::eventFilter(watched, event);
}

void Summary::setOffersRowDeletion(bool offers)
{
    // May be called before the view is loaded: the flag is kept, and loadView places the buttons
    // at its end.
    m_offersRowDeletion = offers;
    placeRowDeleteButtons();
}

QList<QToolButton *> Summary::rowDeleteButtons() const
{
    QList<QToolButton *> shown;
    for (const QPointer<QToolButton> &button : m_deleteButtons)
        if (button && button->isVisibleTo(view()))
            shown << button;
    return shown;
}

void Summary::placeRowDeleteButtons()
{
    KRTableView *table = tableView();
    if (!table)
        return;
    // With deletion switched off the count is 0, which creates no buttons and hides the existing
    // ones.
    const int lines = m_offersRowDeletion ? int(visibleItems().size()) : 0;
    // The buttons are the view's, beside the table: the table of a card lets
    // clicks through to the card, the buttons take theirs.
    while (m_deleteButtons.size() < lines) {
        auto *button = new QToolButton(view());
        button->setObjectName(QStringLiteral("deleteChargeButton"));
        button->setIcon(button->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Button i always lies over line i.
        const int line = int(m_deleteButtons.size());
        // The line number is fixed when the button is made, but the row is looked up at the click.
        // After a change of sort order the button therefore deletes the charge that now lies on
        // its line.
        connect(button, &QToolButton::clicked, this, [this, button, line] {
            QuoteChargeDeletion::confirmAndDeleteChargeOfRow(queriesInstance(),
                                                             dataObjectRepresentingTableRowAtIndex(line),
                                                             button, "QuoteChargeSummaryTableViewController");
        });
        m_deleteButtons << button;
    }
    const QString tip = text("deleteString");
    QWidget *area = table->viewport();
    for (int i = 0; i < m_deleteButtons.size(); ++i) {
        QToolButton *button = m_deleteButtons.at(i);
        if (!button)
            continue;
        // Surplus buttons are hidden and kept: going from 3 lines to 2 hides the third, and a new
        // third line shows it again.
        if (i >= lines) {
            button->hide();
            continue;
        }
        // The side is the row height less 4, held between 12 and 20: a row of 56 gives 20, a row
        // of 20 gives 16 and a row of 10 gives 12.
        const int side = std::min(20, std::max(12, table->rowHeight(i) - 4));
        // The row position is relative to the viewport while the button belongs to the view, so
        // the point has to be mapped. If it maps to x = 400 with a side of 20, the button starts
        // at 378 and leaves 2 pixels free at the right.
        const QPoint topRight = area->mapTo(view(), QPoint(area->width(), table->rowViewportPosition(i)));
        button->setGeometry(topRight.x() - side - 2, topRight.y() + 2, side, side);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->show();
        // Brings the button above the table, its sibling, which would otherwise be able to cover
        // it.
        button->raise();
    }
}

void Summary::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    // Without a table there are no columns to title yet; loadView calls this method again once
    // there is one.
    if (tableView())
        setColumns(
            {{QStringLiteral("product"), text("productLabel"), QStringLiteral("productName")},
             {QStringLiteral("charges"), text("unitChargeLabel"), QStringLiteral("multilineChargesString")},
             {QStringLiteral("total"), text("total"), QStringLiteral("multilineUnitsAndTotalString")},
             {QStringLiteral("comment"), text("commentLabel"), QStringLiteral("multilineCommentString")}});
    if (m_sortButton)
        SortButtonBinding::fill(this, m_sortButton, {{text("rowIDLabel"), QStringLiteral("rowID")}});
    // Renews the tool tips, which are texts in the current language too.
    placeRowDeleteButtons();
    if (tableView()) {
        // Set after setColumns, which defines the columns. The last one needs no width, as it
        // stretches over the rest.
        tableView()->setColumnWidth(0, 170);
        tableView()->setColumnWidth(1, 170);
        tableView()->setColumnWidth(2, 150);
    }
    // The amounts are unchanged, but the total strings contain translated labels and must be read
    // again.
    emit totalsChanged();
}

void Summary::setCorvanQuoteChargeRowsResults(const QDResultList &results)
{
    // Two parallel lists are built: m_results holds the typed rows for the accessor, kept holds
    // the same results in the type the merge takes. Results of other kinds go into neither.
    m_results.clear();
    QDResultList kept;
    for (const auto &result : results)
        if (auto charge = std::dynamic_pointer_cast<const CorvanQuoteChargeRowsResult>(result)) {
            m_results << charge;
            kept << result;
        }
    queryDidUpdateWithResults(kept);
    // Emitted here as well, so listeners are told about new results even if the visible items did
    // not change.
    emit totalsChanged();
}

void Summary::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    m_currentQuote = quote;
    setViewQuery(StoredRow::queryOfQuote(queriesInstance(), quote));
}

void Summary::resetActiveQueries()
{
    KRTableViewController::resetActiveQueries();
    // A list fed with results from outside has no quote and must not start a query of its own. The
    // copy keeps the argument separate from the member that setCurrentQuote assigns.
    if (m_currentQuote)
        setCurrentQuote(std::optional<CorvanQuote>(m_currentQuote));
}

void Summary::abortActiveQueries()
{
    KRTableViewController::abortActiveQueries();
    // This also forgets the quote, so a later resetActiveQueries does nothing until a quote is set
    // again.
    setCurrentQuote(std::nullopt);
}

QString Summary::chargesButtonTitle() const
{
    // Depends on the visible rows, so the title has to be read again after totalsChanged.
    return text(visibleItems().isEmpty() ? "addChargeTitle" : "charges");
}

// A charge without a total counts as 0: totals of 10, none and 5 add up to 15.
Decimal Summary::totalAmount() const
{
    Decimal sum(0);
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (const auto row = std::dynamic_pointer_cast<StoredRow>(object))
            sum = sum + row->totalAmount().value_or(Decimal(0));
    return sum;
}

QString Summary::totalAmountString() const
{
    return QuoteText::moneyText("totalLabel", totalAmount()).string();
}

// Charges whose flag is unset or 0 are left out, so this sum covers part of the rows that
// totalAmount covers.
Decimal Summary::totalAmountToCollect() const
{
    Decimal sum(0);
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (const auto row = std::dynamic_pointer_cast<StoredRow>(object); row && row->isToCollect())
            sum = sum + row->totalAmount().value_or(Decimal(0));
    return sum;
}

QString Summary::totalAmountToCollectString() const
{
    return QuoteText::moneyText("officeToCollect", totalAmountToCollect()).string();
}

std::optional<qint64> Summary::totalDuration() const
{
    // No rows means no duration at all, while rows without a duration give 0. Durations of 30,
    // unset and 45 minutes give 75.
    if (visibleItems().isEmpty())
        return std::nullopt;
    qint64 minutes = 0;
    for (const std::shared_ptr<KRDataObject> &object : visibleItems())
        if (const auto row = std::dynamic_pointer_cast<StoredRow>(object))
            minutes += row->values().duration.value_or(0);
    return minutes;
}

std::optional<QString> Summary::totalDurationString() const
{
    return QuoteText::durationText(totalDuration());
}

QString Summary::visibleDataString() const
{
    return visibleDataStringOfRows(visibleItems());
}

QString Summary::visibleDataStringOfRows(const KRDataObjectList &rows)
{
    // Names first, then the collected totals; a charge without a product
    // name or a total gives no line.
    QStringList names;
    QStringList totals;
    for (const std::shared_ptr<KRDataObject> &object : rows)
        if (const auto row = std::dynamic_pointer_cast<StoredRow>(object)) {
            if (const std::optional<QString> name = row->productName())
                names << *name;
            if (const std::optional<QString> total = row->totalAmountCollectionTypeString())
                totals << *total;
        }
    // Rows A and B give four lines: name A, name B, amount A, amount B. As either part can be
    // absent, names and amounts cannot be paired by their position.
    return (names + totals).join(QLatin1Char('\n'));
}

// Deletion goes through the functions of QuoteChargeDeletion, which the stored charge list uses
// too; a change there affects both lists.
void Summary::deleteMyRow(QWidget *sender)
{
    QuoteChargeDeletion::confirmAndDeleteChargeOfRowView(queriesInstance(), *this, sender,
                                                         "QuoteChargeSummaryTableViewController");
}

bool Summary::confirmAndPermanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges)
{
    return QuoteChargeDeletion::confirmAndPermanentlyDeleteCorvanQuoteCharges(queriesInstance(), charges);
}

bool Summary::permanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges)
{
    return QuoteChargeDeletion::permanentlyDeleteCorvanQuoteCharges(queriesInstance(), charges);
}
