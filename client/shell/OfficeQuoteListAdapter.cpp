/*
 * Presents the quote list and the attachment view together behind the OfficeQuoteList interface.
 * The constructor makes both under the given owner and connects them: the selected quote goes to
 * the attachments, and changes of dates or totals go to one handler. The other methods pass calls
 * on to the list, which holds the settings and works out the amounts.
 */
#include "shell/OfficeQuoteListAdapter.h"

#include "quotes/OfficeQuoteTableViewController.h"
#include "quotes/QuoteAttachmentViewController.h"
#include "records/CorvanQuote.h"
#include "shell/LoginManager.h"
#include "ui/DataLayerSource.h"

OfficeQuoteListAdapter::OfficeQuoteListAdapter(QObject *owner,
                                               std::function<void(const CorvanQuote &)> openQuote)
    : m_list(create<OfficeQuoteTableViewController>(owner))
    , m_attachments(create<QuoteAttachmentViewController>(owner))
{
    QObject::connect(m_list, &OfficeQuoteTableViewController::onlySelectedQuoteChanged, m_attachments,
                     [this] { m_attachments->setCurrentQuote(m_list->onlySelectedQuote()); });
    // The handler is looked up at each signal and not copied here, so setChangeHandler() can set
    // or replace it after construction.
    const auto changed = [this] {
        if (m_changed)
            m_changed();
    };
    QObject::connect(m_list, &OfficeQuoteTableViewController::datesChanged, m_list, changed);
    QObject::connect(m_list, &OfficeQuoteTableViewController::totalsChanged, m_list, changed);
    // A new day judges expiries and windows again. The login manager the
    // program runs on, never one made here.
    if (auto *login = dynamic_cast<LoginManager *>(DataLayerSource::sharedInstance()))
        QObject::connect(login, &LoginManager::dailyTimerInfoChanged, m_list,
                         &OfficeQuoteTableViewController::dayChanged);
    // An empty function is not connected, since calling one would throw.
    if (openQuote)
        QObject::connect(m_list, &OfficeQuoteTableViewController::quoteOpened, m_list, openQuote);
}

OfficeQuoteListAdapter::~OfficeQuoteListAdapter()
{
    // The list is the owner's child; it may outlive this adapter only to be
    // deleted with the owner, so it calls back no more.
    m_changed = nullptr;
    // The lambdas above were connected with the list or the attachments as their context object,
    // so disconnecting by that receiver removes them. They hold a pointer to this adapter and must
    // not run after it. The login manager's connection can stay, because it calls the list itself.
    QObject::disconnect(m_list, nullptr, m_list, nullptr);
    QObject::disconnect(m_list, nullptr, m_attachments, nullptr);
}

std::unique_ptr<OfficeQuoteList> OfficeQuoteListAdapter::make(QObject *owner)
{
    return std::make_unique<OfficeQuoteListAdapter>(owner);
}

QWidget *OfficeQuoteListAdapter::attachmentView() const
{
    return m_attachments->view();
}

MobileViewController *OfficeQuoteListAdapter::listViewController() const
{
    return m_list;
}

// This is the same object that listViewController() returns, seen through another interface, so a
// date range set here applies to the list on display.
DateRangeList *OfficeQuoteListAdapter::dateRangeList() const
{
    return m_list;
}

void OfficeQuoteListAdapter::setFetchAllQuotes(bool fetchAll)
{
    m_list->setFetchAllQuotes(fetchAll);
}

void OfficeQuoteListAdapter::setSelectedQuoteStatus(int status)
{
    m_list->setSelectedQuoteStatus(status);
}

// The amounts are read from the list on each call and nothing is kept, so a caller should ask
// again when the change handler runs.
OfficeQuoteList::Totals OfficeQuoteListAdapter::totals() const
{
    Totals totals;
    totals.allQuotes = m_list->totalQuotesAmount();
    totals.bookedQuotes = m_list->totalBookedQuotesAmount();
    totals.unbookedUnexpiredQuotes = m_list->totalUnbookedUnexpiredQuotesAmount();
    totals.unbookedExpiredQuotes = m_list->totalUnbookedExpiredQuotesAmount();
    totals.within30Days = m_list->within30DaysOutstandingReceivables();
    totals.between31To60Days = m_list->between31To60DaysOutstandingReceivables();
    totals.between61To90Days = m_list->between61To90DaysOutstandingReceivables();
    totals.after90Days = m_list->after90DaysOutstandingReceivables();
    return totals;
}

// Replaces the earlier handler, and an empty one ends the notices. It is not called at once, so
// the caller reads the first totals() itself.
void OfficeQuoteListAdapter::setChangeHandler(std::function<void()> changed)
{
    m_changed = std::move(changed);
}
