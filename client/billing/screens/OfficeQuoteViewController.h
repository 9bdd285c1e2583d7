#pragma once

#include "billing/screens/OfficeQuoteList.h"
#include "billing/screens/OfficeSummaryViewController.h"

#include <functional>
#include <memory>

class MobileViewController;
class QPushButton;

// The office quote screen: the office quote list, fetching every quote,
// under the header's dates, with four status buttons that act as one radio
// group and filter the shown quotes, the attachments of the one selected
// quote beside the list, and the quote totals and receivables by age below.
// The list comes from the quote screens; until they install it, the
// toolbar shows no such screen (hasQuoteList).
class OfficeQuoteViewController : public OfficeSummaryViewController
{
    Q_OBJECT

public:
    using QuoteListFactory = std::function<std::unique_ptr<OfficeQuoteList>(QObject *owner)>;
    static void setQuoteListFactory(QuoteListFactory factory);
    static bool hasQuoteList();

    explicit OfficeQuoteViewController(QObject *parent = nullptr);
    ~OfficeQuoteViewController() override;

    OfficeQuoteList *officeQuoteList() const { return m_list.get(); }
    int selectedQuoteStatus() const { return m_selectedQuoteStatus; }
    // Stores the status, checks exactly its button and filters the list.
    void setSelectedQuoteStatus(int status);
    // The status of the sender among the four buttons; others do nothing.
    void quoteStatusTypeButtonPressed(QObject *sender);
    QPushButton *statusButton(int status) const { return m_statusButtons.value(status); }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;
    DateRangeList *dateRangeList() const override;
    QList<MoneyLine> moneyLines() const override;
    // The quote list opens on all years and fetches every quote.
    Preset startingPreset() const override { return AllYears; }

private:
    std::unique_ptr<OfficeQuoteList> m_list;
    QList<QPushButton *> m_statusButtons;
    int m_selectedQuoteStatus = 0;
};
