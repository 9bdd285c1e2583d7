/*
 * Builds the card once and then refills it for whichever row it is given. setObjectValue() keeps
 * the row, hands its charges to the embedded summary list and lets showTexts() fill the labels and
 * size the charge area; refresh() repeats the texts for the row kept. Measuring goes through the
 * same showTexts(), so a measured height follows from the same texts and charge count as a
 * displayed card. The summary controller supplies the charges button's title, the sort button and
 * the height for a number of charges, so it has to exist before any texts are shown.
 */
#include "quotes/QuoteTableCellView.h"

#include "quotes/PatientQuoteTableViewController_DataObject.h"
#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "quotes/QuoteText.h"
#include "uiimages/CurledPage.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using QuoteText::text;

namespace {

// Plain text format shows names and other data literally, even where they contain something that
// looks like markup.
QLabel *plainLabel(QWidget *parent, const char *name, bool wraps)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    return label;
}

QPushButton *cardButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The list keeps the keyboard: its arrows and Delete act on the cards.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The label's text in the colour (invalid: the palette's own).
void setTextColor(QLabel *label, const QColor &color)
{
    // Only the colour set is the label's own; the rest follows the card.
    QPalette palette;
    // The palette starts out empty on each call, so a colour set for an earlier row does not stay
    // on the label when the card is refilled.
    if (color.isValid())
        palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Forgets every size kept by the layout and the layouts and widgets within
// it: a card that is never shown gets no layout pass to do it.
void forgetSizes(QLayoutItem *item)
{
    // Layouts cache their size hints, and a label's new text reaches those caches only through
    // invalidation. The walk goes through nested layouts and through widgets with a layout of
    // their own, such as the header and the charge area.
    item->invalidate();
    if (QLayout *layout = item->layout()) {
        for (int i = 0; QLayoutItem *child = layout->itemAt(i); ++i)
            forgetSizes(child);
    } else if (QWidget *widget = item->widget(); widget && widget->layout()) {
        forgetSizes(widget->layout());
        // The size its parent's layout keeps of it.
        widget->updateGeometry();
    }
}

QColor redColor()
{
    // A format without a foreground has a brush of style NoBrush, whose colour means nothing;
    // plain red stands in for it.
    const QBrush red = KRDataToString::sharedInstance().redMoneyTextAttributes().characterFormat.foreground();
    return red.style() != Qt::NoBrush ? red.color() : QColor(Qt::red);
}

} // namespace

QuoteTableCellView::QuoteTableCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuoteTableCellView"));
    auto *layout = new QVBoxLayout(this);
    // 16 for the margin around the page plus 8 within it: the contents start 24 from each edge.
    const int inset = CardMargin + 8;
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(6);

    m_headerSpace = new QWidget(this);
    m_headerSpace->setObjectName(QStringLiteral("headerSpace"));
    auto *header = new QHBoxLayout(m_headerSpace);
    header->setContentsMargins(0, 0, 0, 0);
    m_numberLabel = plainLabel(m_headerSpace, "quoteNumberLabel", false);
    QFont bold = m_numberLabel->font();
    bold.setBold(true);
    m_numberLabel->setFont(bold);
    m_detailsLabel = plainLabel(m_headerSpace, "quoteDetailsLabel", true);
    m_bookingLabel = plainLabel(m_headerSpace, "bookingStatusLabel", false);
    m_bookingLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    header->addWidget(m_numberLabel, 0, Qt::AlignTop);
    header->addWidget(m_detailsLabel, 1);
    header->addWidget(m_bookingLabel, 0, Qt::AlignTop);
    layout->addWidget(m_headerSpace);

    auto *buttons = new QHBoxLayout;
    m_chargesButton = cardButton(this, "chargesButton");
    m_depositButton = cardButton(this, "enterDepositButton");
    m_billingButton = cardButton(this, "copyToBillingButton");
    // Both stay hidden until setOffersDeposit() or setOffersCopyToBilling() shows them.
    m_depositButton->hide();
    m_billingButton->hide();
    buttons->addWidget(m_chargesButton);
    buttons->addWidget(m_depositButton);
    buttons->addWidget(m_billingButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_chargesButton, &QPushButton::clicked, this, [this] { emit chargesButtonClicked(this); });
    connect(m_depositButton, &QPushButton::clicked, this, [this] { emit enterDepositButtonClicked(this); });
    connect(m_billingButton, &QPushButton::clicked, this, [this] { emit copyToBillingButtonClicked(this); });

    m_chargesSpace = new QWidget(this);
    m_chargesSpace->setObjectName(QStringLiteral("chargesSpace"));
    auto *charges = new QVBoxLayout(m_chargesSpace);
    charges->setContentsMargins(0, 0, 0, 0);
    m_chargesTableSpace = new QWidget(m_chargesSpace);
    m_chargesTableSpace->setObjectName(QStringLiteral("chargesTableSpace"));
    // Only a starting height: showTexts() sets it anew for each row.
    m_chargesTableSpace->setFixedHeight(EmptyChargesHeight);
    auto *table = new QVBoxLayout(m_chargesTableSpace);
    table->setContentsMargins(0, 0, 0, 0);
    charges->addWidget(m_chargesTableSpace);
    layout->addWidget(m_chargesSpace);

    m_totalsLabel = plainLabel(this, "quoteTotalsLabel", true);
    m_totalsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_totalsLabel);
    m_outstandingLabel = plainLabel(this, "outstandingAmountLabel", false);
    m_outstandingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont outstanding = m_outstandingLabel->font();
    outstanding.setBold(true);
    outstanding.setPointSize(13);
    m_outstandingLabel->setFont(outstanding);
    layout->addWidget(m_outstandingLabel);
    m_commentField = new QLineEdit(this);
    m_commentField->setObjectName(QStringLiteral("commentTextField"));
    m_commentField->setReadOnly(true);
    m_commentField->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_commentField);

    // The charges of the quote, as a summary list without its own chrome:
    // a click or a scroll over its lines is the card's (the list selects
    // and scrolls); only the delete button of each line takes its own.
    m_summary = ::create<QuoteChargeSummaryTableViewController>(this);
    m_summary->setShowAddButton(false);
    m_summary->setShowCloseButton(false);
    QWidget *summaryView = m_summary->view();
    summaryView->setParent(m_chargesTableSpace);
    m_summary->setOffersRowDeletion(true);
    if (KRTableView *chargeTable = m_summary->tableView()) {
        chargeTable->setAttribute(Qt::WA_TransparentForMouseEvents);
        chargeTable->horizontalHeader()->hide();
        chargeTable->setFrameShape(QFrame::NoFrame);
        chargeTable->setShowGrid(false);
        chargeTable->setFocusPolicy(Qt::NoFocus);
        // The charge area is sized for all the quote's charges, so the table has nothing to scroll
        // by itself.
        chargeTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chargeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chargeTable->viewport()->setAutoFillBackground(false);
        QPalette clear = chargeTable->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        chargeTable->setPalette(clear);
    }
    table->addWidget(summaryView);
    // The order of the charges, at the right of the card's buttons.
    if (KRSortTypeAndOrderPopUpButton *sort = m_summary->sortButton()) {
        // Taken out of the summary's own layout first, so that only the card's button row places
        // it. It is added after the stretch, which pushes it to the right edge.
        if (QLayout *own = summaryView->layout())
            own->removeWidget(sort);
        buttons->addWidget(sort);
    }
    connect(m_summary, &QuoteChargeSummaryTableViewController::totalsChanged, this,
            [this] { m_chargesButton->setText(m_summary->chargesButtonTitle()); });
    // Comes last because it needs the labels, the buttons and the summary to exist. With no row
    // set yet, it leaves the row's labels empty.
    refresh();
}

QuoteTableCellView::~QuoteTableCellView()
{
    // The summary's view is a child of this card: it goes with it, before
    // its controller.
    if (m_summary) {
        if (m_summary->view())
            delete m_summary->view();
        delete m_summary;
    }
}

void QuoteTableCellView::setObjectValue(const std::shared_ptr<Row> &row)
{
    // Sharing ownership keeps the row alive for later calls of refresh(), which read it again.
    m_dataObject = row;
    m_summary->setCorvanQuoteChargeRowsResults(row ? row->corvanQuoteChargeRowsResults() : QDResultList());
    showTexts(row.get());
    update();
}

void QuoteTableCellView::refresh()
{
    m_chargesButton->setText(m_summary->chargesButtonTitle());
    m_depositButton->setText(text("enterDepositTitle"));
    m_billingButton->setText(text("copyToBillingTitle"));
    m_commentField->setPlaceholderText(text("commentLabel"));
    showTexts(m_dataObject.get());
}

void QuoteTableCellView::setOffersDeposit(bool offered)
{
    m_depositButton->setVisible(offered);
}

void QuoteTableCellView::setOffersCopyToBilling(bool offered)
{
    m_billingButton->setVisible(offered);
}

int QuoteTableCellView::chargesHeightForDataObject(const Row *row) const
{
    // A null row counts as having no charges.
    const qint64 count = row ? row->quoteChargeRowCount() : 0;
    const double height = m_summary ? m_summary->bestHeightForNumberOfRows(count) : 0;
    // Rounded up so that the last line is not cut: 40.2 becomes 41. A height of 0, or no summary,
    // gives EmptyChargesHeight, 20.
    return height > 0 ? int(std::ceil(height)) : EmptyChargesHeight;
}

void QuoteTableCellView::showTexts(const Row *row)
{
    // Set ahead of the null check, so that an emptied card also gives up the height of the row it
    // showed before.
    m_chargesTableSpace->setFixedHeight(chargesHeightForDataObject(row));
    if (!row) {
        for (QLabel *label :
             {m_numberLabel, m_detailsLabel, m_bookingLabel, m_totalsLabel, m_outstandingLabel})
            label->clear();
        m_commentField->clear();
        return;
    }
    m_numberLabel->setText(row->quoteNumberString().value_or(QString()));
    QStringList details {row->dateString()};
    if (const QString staff = row->staffLabelString(); !staff.isEmpty())
        details << staff;
    details << row->appointmentDateString();
    m_detailsLabel->setText(details.join(QStringLiteral("   ")));
    m_bookingLabel->setText(row->bookingStatusString().value_or(QString()));
    // The clock is tested first, since calling an empty std::function throws. Without a clock no
    // booking status turns red.
    setTextColor(m_bookingLabel, m_clock && row->bookingStatusIsLate(m_clock()) ? redColor() : QColor());
    QStringList totals {row->totalAmountAttrString().string(), row->totalAmountToCollectAttrString().string(),
                        row->receivablesBalanceAttrString().string()};
    // The duration is left out altogether when there is none, so no trailing gap is joined on.
    if (const std::optional<QString> duration = row->totalDurationString())
        totals << *duration;
    m_totalsLabel->setText(totals.join(QStringLiteral("    ")));
    const AttributedString outstanding = row->outstandingAmountAttrString();
    m_outstandingLabel->setText(outstanding.string());
    // A label has one colour for its whole text, so the format at the first character decides it.
    const QBrush shade = outstanding.formatAt(0).foreground();
    setTextColor(m_outstandingLabel, shade.style() != Qt::NoBrush ? shade.color() : QColor());
    // Without a quote or a comment the field is empty, which lets its placeholder show.
    m_commentField->setText(row->quote() ? row->quote()->comment.value_or(QString()) : QString());
}

// Fills the card with the given row and leaves it so, while m_dataObject stays as it was. A card
// in use as a display would then show the wrong texts until refresh() or setObjectValue(), so
// measure with a card kept for that purpose.
double QuoteTableCellView::estimatedViewHeightForDataObject(const Row *row, double cellWidth)
{
    ++m_measureCount;
    showTexts(row);
    QLayout *top = layout();
    // Has to come between the new texts and the height query; otherwise the layout could answer
    // with sizes kept from the row measured before.
    forgetSizes(top);
    // Rounded down so that text is never wrapped at more than the real width: 300.7 is measured at
    // 300. A zero or negative width becomes 1.
    const int width = std::max(1, int(std::floor(cellWidth)));
    const int height =
        top->hasHeightForWidth() ? top->totalHeightForWidth(width) : top->totalSizeHint().height();
    return double(height);
}

void QuoteTableCellView::setIsSelected(bool selected)
{
    // Setting the same state again costs no repaint.
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    update();
}

void QuoteTableCellView::setDrawsForScreen(bool screen)
{
    m_drawsForScreen = screen;
    update();
}

void QuoteTableCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // On the screen the card covers its row, the table's own highlight of
    // a selected row included: the card draws its selection itself.
    if (m_drawsForScreen)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    // Painted after the fill, which would otherwise cover the page. In print there is no fill and
    // the page goes straight onto what lies beneath.
    CurledPage::paint(painter, size(), palette(), m_drawsForScreen, m_isSelected);
}

void QuoteTableCellView::changeEvent(QEvent *event)
{
    // Titles and row texts are both language dependent, and refresh() sets both. The base class
    // still receives the event afterwards.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}
