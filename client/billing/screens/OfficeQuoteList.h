#pragma once

#include "billing/screens/OfficeSummaryViewController.h"
#include "support/Decimal.h"
#include "uicontrols/DateRangeList.h"

#include <functional>
#include <optional>

class MobileViewController;
class QWidget;

// What the office quote view needs of the office quote list, which the
// quote screens provide (setQuoteListFactory): its view, its date range and
// quick ranges, the status filter of its shown rows, whether it fetches
// every quote whatever its dates, its totals over all its rows, and the
// attachment browser of its one selected quote.
class OfficeQuoteList
{
public:
    virtual ~OfficeQuoteList();

    virtual MobileViewController *listViewController() const = 0;
    // Null when the list offers none.
    virtual QWidget *attachmentView() const = 0;

    // Its date range, quick ranges and year steps.
    virtual DateRangeList *dateRangeList() const = 0;
    virtual void setFetchAllQuotes(bool fetchAll) = 0;
    // 0 all, 1 booked, 2 unbooked, 3 unbooked expired.
    virtual void setSelectedQuoteStatus(int status) = 0;

    struct Totals
    {
        std::optional<Decimal> allQuotes;
        std::optional<Decimal> bookedQuotes;
        std::optional<Decimal> unbookedUnexpiredQuotes;
        std::optional<Decimal> unbookedExpiredQuotes;
        std::optional<Decimal> within30Days;
        std::optional<Decimal> between31To60Days;
        std::optional<Decimal> between61To90Days;
        std::optional<Decimal> after90Days;
    };
    virtual Totals totals() const = 0;
    // Called whenever the dates or the totals change.
    virtual void setChangeHandler(std::function<void()> changed) = 0;
};
