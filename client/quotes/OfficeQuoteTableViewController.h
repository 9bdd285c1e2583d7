#pragma once

#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "quotes/OfficeQuoteTableViewController_DataObject.h"
#include "records/CorvanQuote.h"
#include "records/CorvanStaff.h"
#include "support/Decimal.h"
#include "uicontrols/DateRangeBoundsOf.h"
#include "uicontrols/DateRangeListOf.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QList>

#include <optional>

class CorvanEarliestQuoteCreationDateResult;
class KRSortTypeAndOrderPopUpButton;
class QPushButton;
class QuotePrintout;
class CorvanLatestQuoteCreationDateResult;

// The quotes of the whole practice created within a range of days (both
// included), or every quote, live: patient, staff member, creation, expiry
// and appointment dates, total, amount to collect, the credit applied and
// what remains. The status filter (all, booked, unbooked, unbooked and
// expired), the creator and the search hide rows; the totals by status and
// the outstanding amounts by how soon the appointment comes count every row
// the query returned. The day the rows are judged by (expired, the windows)
// comes from the list's clock, and a new day fetches the rows again.
//
// Files dropped on a quote become its attachments; its comment is edited in
// place.
//
// A double click hands the row's quote to quoteOpened, which the program
// answers by opening the patient's quote tab on it.
class OfficeQuoteTableViewController
    : public DateRangeListOf<KRTableViewControllerOf<OfficeQuoteTableViewController_DataObject>>
{
    Q_OBJECT

public:
    using Row = OfficeQuoteTableViewController_DataObject;
    enum QuoteStatus { AllQuotes = 0, BookedQuotes = 1, UnbookedQuotes = 2, UnbookedExpiredQuotes = 3 };

    explicit OfficeQuoteTableViewController(QObject *parent = nullptr);
    ~OfficeQuoteTableViewController() override;

    // The clock the presets, the expiry and the windows read (the system's
    // by default; setClock).
    using DateRangeListOf::now;

    int selectedQuoteStatus() const { return m_selectedQuoteStatus; }
    void setSelectedQuoteStatus(int status);
    bool fetchAllQuotes() const { return m_fetchAllQuotes; }
    void setFetchAllQuotes(bool fetchAll);
    const std::optional<CorvanStaff> &createdByStaff() const { return m_createdByStaff; }
    void setCreatedByStaff(const std::optional<CorvanStaff> &staff);
    // "Created By: <label>" once the filter's staff member is read, else
    // "Created By".
    QString createdByStaffButtonTitle() const;
    // The program's staff picker (active staff) at the sender, on the
    // filter's staff member; an accepted choice filters (none clears).
    void showCreatedByStaffPickerPopover(QWidget *sender);
    QPushButton *createdByStaffButton() const { return m_createdByStaffButton; }
    QuotePrintout *quotePrintout() const { return m_printout; }
    // The day changed: the rows are fetched again and judged by the new day.
    void dayChanged();

    std::optional<QDateTime> earliestQuoteCreationDate() const;
    std::optional<QDateTime> latestQuoteCreationDate() const;

    // Over every row the query returned, whatever the filters.
    Decimal totalQuotesAmount() const;
    Decimal totalBookedQuotesAmount() const;
    Decimal totalUnbookedUnexpiredQuotesAmount() const;
    Decimal totalUnbookedExpiredQuotesAmount() const;
    // The outstanding amounts of the quotes booked after 00:00 of the first
    // date's day and before 00:00 of the day after the second date's day.
    Decimal outstandingReceivables(const QDateTime &from, const QDateTime &to) const;
    Decimal within30DaysOutstandingReceivables() const;
    Decimal between31To60DaysOutstandingReceivables() const;
    Decimal between61To90DaysOutstandingReceivables() const;
    Decimal after90DaysOutstandingReceivables() const;

    QList<CorvanQuote> selectedQuotes() const;
    std::optional<CorvanQuote> onlySelectedQuote() const;
    // Stores the comment on the row's quote, guarded by the quote as read;
    // false, after the execution-error alert, when the write is refused.
    bool setCommentOfQuote(const CorvanQuote &quote, const std::optional<QString> &comment);

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

signals:
    void datesChanged();
    // The rows or their figures changed: the totals are to be read again.
    void totalsChanged();
    void onlySelectedQuoteChanged();
    // A double click on a quote of a patient.
    void quoteOpened(const CorvanQuote &quote);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    void dateRangeDidChange() override;
    // All years start at the first quote, and the range then follows it.
    std::optional<QDateTime> earliestRangeDate() const override { return earliestQuoteCreationDate(); }
    void presetApplied(DateRangePresets::Preset preset) override;

private:
    void updateQueries();
    void updateStatusPredicate();
    QDate today() const;
    Decimal sumOverRows(bool (*counted)(const Row &, const QDate &), bool toCollect) const;
    QString text(const char *key) const;

    int m_selectedQuoteStatus = AllQuotes;
    bool m_fetchAllQuotes = false;
    // The range is the all-years preset's, to follow the earliest quote.
    bool m_rangeIsAllYears = false;
    std::optional<CorvanStaff> m_createdByStaff;
    void updateCreatedByStaffButton();

    QDTypedQuery<CorvanStaffResult> m_createdByStaffQuery;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_createdByStaffButton = nullptr;
    QuotePrintout *m_printout = nullptr;
    DateRangeBoundsOf<CorvanEarliestQuoteCreationDateResult, CorvanLatestQuoteCreationDateResult>
        m_dateBounds;
};
