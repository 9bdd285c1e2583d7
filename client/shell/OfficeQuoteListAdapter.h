#pragma once

#include "billing/screens/OfficeQuoteViewController.h"
#include "records/CorvanQuote.h"

#include <memory>

class OfficeQuoteTableViewController;
class QuoteAttachmentViewController;

// The quote screens' office quote list as the office quote view of billing
// takes it: its dates and presets, status filter, totals and windows, and
// its change notices. A double click on a quote opens the patient's quote
// tab through openQuote. The attachments of the one selected quote show
// beside the list.
class OfficeQuoteListAdapter : public OfficeQuoteList
{
public:
    explicit OfficeQuoteListAdapter(QObject *owner, std::function<void(const CorvanQuote &)> openQuote = {});
    ~OfficeQuoteListAdapter() override;

    static std::unique_ptr<OfficeQuoteList> make(QObject *owner);

    OfficeQuoteTableViewController *list() const { return m_list; }
    QuoteAttachmentViewController *attachments() const { return m_attachments; }

    MobileViewController *listViewController() const override;
    QWidget *attachmentView() const override;
    DateRangeList *dateRangeList() const override;
    void setFetchAllQuotes(bool fetchAll) override;
    void setSelectedQuoteStatus(int status) override;
    Totals totals() const override;
    void setChangeHandler(std::function<void()> changed) override;

private:
    OfficeQuoteTableViewController *m_list = nullptr;
    QuoteAttachmentViewController *m_attachments = nullptr;
    std::function<void()> m_changed;
};
