/*
 * Runs the practice's quote list: it builds the table and the controls under it, fetches quotes
 * for a range of days and sums the fetched rows. Two paths lead to what is shown. The range, the
 * clock and the fetch-all switch go through updateQueries and decide which rows are fetched, while
 * the status and the creator go through updateStatusPredicate and only hide rows. The totals
 * therefore read items() and ignore the second path. A change of language rebuilds the columns and
 * titles, and needs the table made by loadView. Edits and dropped files come in through the data
 * source and act on the quote as the row last read it.
 */
#include "quotes/OfficeQuoteTableViewController.h"

#include "access/CorvanQueries.h"
#include "charges/RecordFileDropDataSource.h"
#include "contacts/ContactListBar.h"
#include "media/KRMetablobManager.h"
#include "quotes/QuotePrintout.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "quotes/QuoteUpdates.h"
#include "results/CorvanEarliestQuoteCreationDateResult.h"
#include "results/CorvanLatestQuoteCreationDateResult.h"
#include "support/PlaceholderFormatter.h"
#include "ui/StaffPicking.h"
#include "uilists/KRTableView.h"
#include "uistrings/DateAdditions.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace DateAdditions;
using OfficeQuoteList = OfficeQuoteTableViewController;

namespace {

// The office quote list's table model: files dropped on a quote become its
// attachments, and the comment column is edited in place (a click on the
// selected row's comment, or the edit key), stored on the quote as read.
class OfficeQuoteDataSource : public RecordFileDropDataSource
{
public:
    // The list is passed on to the base and also kept with its own type, because comment writes go
    // through its setCommentOfQuote.
    explicit OfficeQuoteDataSource(OfficeQuoteList *list)
        : RecordFileDropDataSource(list)
        , m_list(list)
    {
        // This must stay the same key as the comment column's in setCurrentLanguageCode, and one
        // that the row's valueForKey answers.
        setCommentColumnKeyPath(QStringLiteral("commentString"));
    }

protected:
    // A row without a stored quote yields no ID, so there is no record for the files to belong to.
    std::optional<qint64> dropTargetRowID(int row) const override
    {
        const std::optional<CorvanQuote> quote = storedQuoteAtRow(row);
        return quote ? std::optional<qint64>(*quote->rowID) : std::nullopt;
    }

    void attachFiles(int row, const QList<QUrl> &files) override
    {
        // Each file that fails is told by the media store's own alert.
        KRMetablobManager::sharedInstance().importAttachmentFilesAtURLs(files, *storedQuoteAtRow(row), {});
    }

    // Two kinds of nothing are kept apart here: no value means the row has no stored quote, while
    // an empty string means the quote is there but has no comment yet.
    std::optional<QString> storedCommentAtRow(int row) const override
    {
        const std::optional<CorvanQuote> quote = storedQuoteAtRow(row);
        return quote ? std::optional<QString>(quote->comment.value_or(QString())) : std::nullopt;
    }

    // Text cleared by the user is stored as no comment rather than as an empty one, the reverse of
    // the step in storedCommentAtRow. The result is that of the list's write, so false means the
    // alert has already been shown.
    bool writeCommentAtRow(int row, const QString &comment) override
    {
        // The row shows the stored comment until the live query brings the
        // new one; a refused write leaves it as stored.
        return m_list->setCommentOfQuote(*storedQuoteAtRow(row),
                                         comment.isEmpty() ? std::nullopt : std::optional(comment));
    }

private:
    // The common gate for drops and comment edits: the row must be of the list's own row type,
    // carry a quote, and that quote must have a row ID. Failing any of these gives no value, so
    // callers may dereference rowID once they have a quote.
    std::optional<CorvanQuote> storedQuoteAtRow(int row) const
    {
        const auto *rowObject = dynamic_cast<const OfficeQuoteList::Row *>(dataObjectAtRow(row).get());
        const std::optional<CorvanQuote> quote = rowObject ? rowObject->quote() : std::nullopt;
        return quote && quote->rowID ? quote : std::nullopt;
    }

    // Not owned: the list creates this data source and passes itself in.
    OfficeQuoteList *m_list;
};

} // namespace

OfficeQuoteList::OfficeQuoteTableViewController(QObject *parent)
    : DateRangeListOf(parent)
{
    // Totals are computed on demand and never stored, so a change of the items only has to
    // announce that they should be read again.
    connect(this, &KRTableViewController::itemsChanged, this, &OfficeQuoteList::totalsChanged);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &OfficeQuoteList::onlySelectedQuoteChanged);
}

OfficeQuoteList::~OfficeQuoteTableViewController() = default;

// The day comes from the list's clock, not from the system directly, and is taken in local time.
// Expiry, the fetch-all range and the totals by status share it, so a clock set on the list moves
// them all together.
QDate OfficeQuoteList::today() const
{
    return now().toLocalTime().date();
}

QString OfficeQuoteList::text(const char *key) const
{
    return QuoteText::text(key);
}

// The order matters: the base creates the view and table first, then the bar and buttons are made,
// and only then is the language applied, since that step fills in their titles. The range and the
// filter come last.
void OfficeQuoteList::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("OfficeQuoteTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, false);
    // Kept so that loadSortButton can refill its choices each time the language changes.
    m_sortButton = bar.sortButton;
    // Quotes with the same creation time fall back to their row ID, which keeps their order
    // stable.
    setSortDescriptors({{QStringLiteral("dateCreated")}, {QStringLiteral("rowID")}});
    // The comment column is the last one and takes the width left over by the others.
    tableView()->horizontalHeader()->setStretchLastSection(true);
    RecordFileDropDataSource::acceptDropsOn(this);
    // The row double-clicked, as the view found it under the pointer: the
    // list's selection may not have followed the first click yet.
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        // The cast gives null when no row of this type lies under the double click, and the
        // handler then does nothing.
        const auto row = std::dynamic_pointer_cast<Row>(
            dataObjectRepresentingTableRowAtIndex(tableView()->doubleClickedRow()));
        const std::optional<CorvanQuote> quote = row ? row->quote() : std::nullopt;
        // The receiver opens a patient's tab, so a quote without a patient, or one not yet stored,
        // is not announced.
        if (quote && quote->rowID && quote->patientID)
            emit quoteOpened(*quote);
    });
    // A double click opens the quote's patient, so the comment is edited
    // from a click on the selected row or the edit key.
    tableView()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Under the table: the creator filter and the printouts of the one
    // selected quote.
    m_createdByStaffButton = new QPushButton(view());
    m_createdByStaffButton->setObjectName(QStringLiteral("createdByStaffButton"));
    connect(m_createdByStaffButton, &QPushButton::clicked, this,
            [this] { showCreatedByStaffPickerPopover(m_createdByStaffButton); });
    // The printout gets functions instead of values, so the selected quote, the queries and the
    // window are looked up when it asks for them, not fixed at the time the view is built.
    m_printout = new QuotePrintout(
        view(), this, [this] { return onlySelectedQuote(); }, [this] { return queriesInstance(); },
        [this] { return view() ? view()->window() : nullptr; });
    connect(this, &OfficeQuoteList::onlySelectedQuoteChanged, m_printout, &QuotePrintout::updateButton);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 2, 6, 4);
    actions->addWidget(m_createdByStaffButton);
    actions->addWidget(m_printout->button());
    actions->addStretch(1);
    if (auto *layout = qobject_cast<QBoxLayout *>(view()->layout()))
        layout->addLayout(actions);
    // The signal connected above fires on changes only, so the button's first state is set by
    // hand.
    m_printout->updateButton();
    // Setting the language to its present value looks idle, but it is what creates the columns and
    // the titles for the first time.
    setCurrentLanguageCode(currentLanguageCode());
    // A range chosen before the view was loaded is kept; only a missing or half-set one is
    // replaced by all years.
    if (!startDate().isValid() || !endDate().isValid())
        setToAllYears();
    // Applies a status or creator that may have been set before the view existed.
    updateStatusPredicate();
}

// Can be called before loadView: the base keeps the code, and the rest waits until there is a
// table. Titles are fixed strings once set, so the columns, the sort choices and both buttons are
// all redone here.
void OfficeQuoteList::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    if (!tableView())
        return;
    // The title is a key for the localized text, while key names the value the row returns from
    // valueForKey. A misspelt key is not caught by the compiler.
    struct Column
    {
        const char *identifier;
        const char *title;
        const char *key;
        int width;
    };
    // The position in this table is also the column's index when widths are set below. A new
    // column needs a getter in the row's valueForKey, and an entry in predicateTemplates if the
    // search is to find it.
    static const Column shown[] = {
        {"number", "quoteHeaderTitle", "quoteNumberString", 75},
        {"created", "createdHeaderTitle", "dateCreatedString", 95},
        {"expires", "expiresHeaderTitle", "dateExpiresString", 95},
        {"doctor", "doctorHeaderTitle", "doctorLabel", 100},
        {"patient", "patientHeaderTitle", "patientNameString", 120},
        {"appointment", "appointmentHeaderTitle", "appointmentDateString", 130},
        {"total", "totalChargeHeaderTitle", "totalChargeStringValue", 95},
        {"toCollect", "totalToCollectHeaderTitle", "totalToCollectStringValue", 115},
        {"receivables", "receivablesBalanceHeaderTitle", "receivablesBalanceStringValue", 140},
        {"outstanding", "outstandingHeaderTitle", "outstandingAmountStringValue", 95},
        {"comment", "commentHeaderTitle", "commentString", 120},
    };
    QList<KRTableColumn> columns;
    for (const Column &column : shown)
        columns.append(
            {QString::fromLatin1(column.identifier), text(column.title), QString::fromLatin1(column.key)});
    setColumns(columns);
    // Widths go by index, so they can only be set once the columns are in place.
    for (int i = 0; i < int(std::size(shown)); ++i)
        tableView()->setColumnWidth(i, shown[i].width);
    loadSortButton();
    updateCreatedByStaffButton();
    if (m_printout)
        m_printout->button()->setText(text("printTitle"));
}

void OfficeQuoteList::loadSortButton()
{
    // The choices follow the language; the button itself stays hidden.
    if (!m_sortButton)
        return;
    ContactListBar::fill(this, m_sortButton,
                         {{text("creationDateLabel"), QStringLiteral("dateCreated")},
                          {text("rowIDLabel"), QStringLiteral("rowID")}});
    m_sortButton->hide();
}

// The search covers the same eleven texts that the columns show, so a user can find what is
// visible. The list is built once and shared; it holds keys, not titles, and so does not depend on
// the language.
QList<Predicate> OfficeQuoteList::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.quoteNumberString", "self.dateCreatedString", "self.dateExpiresString", "self.doctorLabel",
         "self.patientNameString", "self.appointmentDateString", "self.totalChargeStringValue",
         "self.totalToCollectStringValue", "self.receivablesBalanceStringValue",
         "self.outstandingAmountStringValue", "self.commentString"});
    return templates;
}

void OfficeQuoteList::setSelectedQuoteStatus(int status)
{
    m_selectedQuoteStatus = status;
    updateStatusPredicate();
}

// The filter uses the staff member as passed in, while the button's title comes from a live query
// on the same row. Until that query delivers, the title is the plain one, although the filter
// already applies.
void OfficeQuoteList::setCreatedByStaff(const std::optional<CorvanStaff> &staff)
{
    m_createdByStaff = staff;
    // The title reads the staff member's row live (a renamed label follows).
    CorvanQueries *queries = queriesInstance();
    if (staff && staff->rowID && queries) {
        m_createdByStaffQuery = queries->typedStaffWithRowID(*staff->rowID, false);
        m_createdByStaffQuery.onUpdate(
            this, [this](const auto &, const QDError &) { updateCreatedByStaffButton(); });
        m_createdByStaffQuery.start();
    } else {
        // Replacing the query drops the former staff member's rows, so the title falls back to the
        // plain one.
        m_createdByStaffQuery = {};
    }
    updateCreatedByStaffButton();
    updateStatusPredicate();
}

QString OfficeQuoteList::createdByStaffButtonTitle() const
{
    const auto rows = m_createdByStaffQuery.rows();
    const std::optional<CorvanStaff> staff =
        rows && !rows->isEmpty() ? rows->last()->staff() : std::optional<CorvanStaff>();
    if (!staff || !staff->rowID)
        return text("createdBy");
    const QString label = staff->label && !staff->label->isEmpty() ? *staff->label : text("nameNotSet");
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"), {text("createdBy"), label});
}

void OfficeQuoteList::updateCreatedByStaffButton()
{
    if (m_createdByStaffButton)
        m_createdByStaffButton->setText(createdByStaffButtonTitle());
}

void OfficeQuoteList::showCreatedByStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    // The choice arrives through a callback that may run after the list is gone; the guarded
    // pointer then reads null and the choice is dropped.
    QPointer<OfficeQuoteList> self(this);
    StaffPicking::pickActive(sender, m_createdByStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCreatedByStaff(staff);
    });
}

// Collects up to three conditions and joins them with "and". Unbooked and expired with a creator
// gives three; booked alone gives one, used as it is; all quotes without a creator gives none, and
// an empty predicate is set. The keys must be ones the row can answer.
void OfficeQuoteList::updateStatusPredicate()
{
    QList<Predicate> parts;
    const auto booked = [](bool value) {
        return Predicate::comparison(QStringLiteral("booked"), Predicate::EqualTo, QVariant(value));
    };
    switch (m_selectedQuoteStatus) {
    case BookedQuotes:
        parts << booked(true);
        break;
    case UnbookedQuotes:
        parts << booked(false);
        break;
    case UnbookedExpiredQuotes:
        // Expired: the expiry day lies before today.
        parts << booked(false)
              << Predicate::comparison(QStringLiteral("expires"), Predicate::LessThan, QVariant(today()));
        break;
    default:
        break;
    }
    if (m_createdByStaff)
        parts << Predicate::comparison(QStringLiteral("quote.createdBy"), Predicate::EqualTo,
                                       QVariant(m_createdByStaff->userName.value_or(QString())));
    setAuxiliaryPredicate(parts.isEmpty()     ? Predicate()
                          : parts.size() == 1 ? parts.first()
                                              : Predicate::andPredicate(parts));
    updateViewPredicate();
}

// The chosen range is left alone, so switching this off brings its rows back.
void OfficeQuoteList::setFetchAllQuotes(bool fetchAll)
{
    m_fetchAllQuotes = fetchAll;
    updateQueries();
}

// Any change of range first counts as the user's own. For the all-years preset, presetApplied has
// to come afterwards to set the flag again; in the reverse order the range would stop following
// the earliest quote.
void OfficeQuoteList::dateRangeDidChange()
{
    m_rangeIsAllYears = false;
    emit datesChanged();
    updateQueries();
}

void OfficeQuoteList::presetApplied(DateRangePresets::Preset preset)
{
    m_rangeIsAllYears = preset == DateRangePresets::AllYears;
}

// The rows may come back unchanged and yet count differently, as a quote can expire overnight, so
// the totals are announced here without waiting for the items to change.
void OfficeQuoteList::dayChanged()
{
    updateQueries();
    // The expired filter compares with the new day.
    updateStatusPredicate();
    emit totalsChanged();
}

void OfficeQuoteList::updateQueries()
{
    CorvanQueries *queries = queriesInstance();
    QDate start = startDate().isValid() ? startDate().toLocalTime().date() : QDate();
    QDate end = endDate().isValid() ? endDate().toLocalTime().date() : QDate();
    // Fetch-all is an ordinary range reaching a hundred years to either side of today, which
    // overrides the chosen dates, even missing ones.
    if (m_fetchAllQuotes) {
        start = today().addYears(-100);
        end = today().addYears(100);
    }
    // Without a database or a complete range, the former query is taken away instead of being left
    // to show rows that no longer match.
    if (!queries || !start.isValid() || !end.isValid()) {
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    // The end day is passed before the start day.
    setViewQuery(queries->typedOfficeQuoteTableViewDataWithEndDate(end, start));
}

// The day is read once, so that a sum running across midnight judges every row by the same day.
// Rows without an amount are left out. The test is a plain function pointer, so the lambdas passed
// in cannot capture anything.
Decimal OfficeQuoteList::sumOverRows(bool (*counted)(const Row &, const QDate &), bool toCollect) const
{
    const QDate day = today();
    Decimal sum(0);
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        const auto *row = dynamic_cast<const Row *>(object.get());
        if (!row || !counted(*row, day))
            continue;
        if (const std::optional<Decimal> amount = toCollect ? row->grandTotalToCollect() : row->grandTotal())
            sum = sum + *amount;
    }
    return sum;
}

// Adds the full totals, whereas the three sums by status below add the amounts to collect. Those
// three split the rows without overlap, but their sum need not equal this figure.
Decimal OfficeQuoteList::totalQuotesAmount() const
{
    return sumOverRows([](const Row &, const QDate &) { return true; }, false);
}

Decimal OfficeQuoteList::totalBookedQuotesAmount() const
{
    return sumOverRows([](const Row &row, const QDate &) { return row.booked(); }, true);
}

Decimal OfficeQuoteList::totalUnbookedUnexpiredQuotesAmount() const
{
    return sumOverRows([](const Row &row, const QDate &day) { return !row.booked() && !row.expiredOn(day); },
                       true);
}

Decimal OfficeQuoteList::totalUnbookedExpiredQuotesAmount() const
{
    return sumOverRows([](const Row &row, const QDate &day) { return !row.booked() && row.expiredOn(day); },
                       true);
}

Decimal OfficeQuoteList::outstandingReceivables(const QDateTime &from, const QDateTime &to) const
{
    if (!from.isValid() || !to.isValid())
        return Decimal(0);
    // Each window takes its first midnight and leaves the next one to the
    // window after it, so that an appointment at midnight counts once.
    // Both bounds are midnights: the days from the lower's to the one
    // before the upper's, compared on the appointments' wall-clock days.
    const QDate lower = corvanToday(from).date();
    const QDate upper = corvanTomorrow(to).date();
    Decimal sum(0);
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        const auto *row = dynamic_cast<const Row *>(object.get());
        if (!row)
            continue;
        const std::optional<QDate> booked = row->appointmentDay();
        if (!booked || *booked < lower || *booked >= upper)
            continue;
        if (const std::optional<Decimal> outstanding = row->outstandingAmount())
            sum = sum + *outstanding;
    }
    return sum;
}

Decimal OfficeQuoteList::within30DaysOutstandingReceivables() const
{
    return outstandingReceivables(now(), corvanDateInDays(30, now()));
}

Decimal OfficeQuoteList::between31To60DaysOutstandingReceivables() const
{
    return outstandingReceivables(corvanDateInDays(31, now()), corvanDateInDays(60, now()));
}

Decimal OfficeQuoteList::between61To90DaysOutstandingReceivables() const
{
    return outstandingReceivables(corvanDateInDays(61, now()), corvanDateInDays(90, now()));
}

// Starts the day after the 61 to 90 window ends; the far bound of a hundred years stands for no
// upper limit.
Decimal OfficeQuoteList::after90DaysOutstandingReceivables() const
{
    return outstandingReceivables(corvanDateInDays(91, now()), corvanToday(now()).addYears(100));
}

QList<CorvanQuote> OfficeQuoteList::selectedQuotes() const
{
    QList<CorvanQuote> quotes;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (const auto row = std::dynamic_pointer_cast<Row>(object))
            if (const std::optional<CorvanQuote> quote = row->quote())
                quotes << *quote;
    return quotes;
}

// Counts quotes, not rows: a selected row without a quote does not stop the single remaining one
// from being returned.
std::optional<CorvanQuote> OfficeQuoteList::onlySelectedQuote() const
{
    const QList<CorvanQuote> quotes = selectedQuotes();
    return quotes.size() == 1 ? std::optional(quotes.first()) : std::nullopt;
}

bool OfficeQuoteList::setCommentOfQuote(const CorvanQuote &quote, const std::optional<QString> &comment)
{
    // The right is asked at the write, whatever the screen showed.
    if (!QuoteUpdates::updateQuoteField(queriesInstance(), QuoteScreensHost::shared().mayModifyBilling(),
                                        quote, &CorvanQuote::comment, comment)) {
        QuoteText::runAlert("executionErrorTitle", "commandCouldNotBeCompleted");
        return false;
    }
    return true;
}

KRDataSourceArrayController *OfficeQuoteList::createDataSource()
{
    return new OfficeQuoteDataSource(this);
}

void OfficeQuoteList::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (queries) {
        // The list opens on all years before the first quote's date is
        // known; it then starts at that date, so that the dates shown and
        // the preset agree, until another range is chosen.
        m_dateBounds.follow(queries->typedEarliestQuoteCreationDate(),
                            queries->typedLatestQuoteCreationDate(), this, [this] {
                                // Comparing with the present start avoids applying the preset
                                // again when the range already begins at the first quote.
                                if (m_rangeIsAllYears && earliestQuoteCreationDate()
                                    && *earliestQuoteCreationDate() != startDate())
                                    setToAllYears();
                            });
    } else {
        m_dateBounds.follow({}, {});
    }
    updateQueries();
}

void OfficeQuoteList::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    refreshInterface();
}

std::optional<QDateTime> OfficeQuoteList::earliestQuoteCreationDate() const
{
    return m_dateBounds.earliest();
}

std::optional<QDateTime> OfficeQuoteList::latestQuoteCreationDate() const
{
    return m_dateBounds.latest();
}
