#pragma once

#include "quotes/PatientQuoteTableViewController_DataObject.h"
#include "records/CorvanPerson.h"
#include "records/CorvanQuote.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class KRSortTypeAndOrderPopUpButton;

class DatePopoverController;
class QPushButton;
class QuotePrintout;

// Every quote of the patient whose chart is open, following the database:
// its number, dates, staff member, booking and money figures (the credit
// spent once across the patient's quotes, as the list's query gives it).
// From the selection the user writes a new quote, reviews its charges,
// changes its expiry or staff member, duplicates it, deletes quotes, and
// (where the program has installed them) copies it into billing or a
// claim, enters a deposit and shows or books its appointment. Every write
// asks its right at the moment it is made.
class PatientQuoteTableViewController
    : public KRTableViewControllerOf<PatientQuoteTableViewController_DataObject>
{
    Q_OBJECT

public:
    using Row = PatientQuoteTableViewController_DataObject;

    explicit PatientQuoteTableViewController(QObject *parent = nullptr);
    ~PatientQuoteTableViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    QList<CorvanQuote> selectedQuotes() const;
    std::optional<CorvanQuote> onlySelectedQuote() const;

    void showQuoteEntryPanel();
    void showQuoteChargePanel(const CorvanQuote &quote);
    void showExpiryDatePickerPopover(QWidget *sender);
    void showStaffPickerPopover(QWidget *sender);
    // Guarded by the value read: false (after the execution-error alert)
    // when the quote changed elsewhere, the write failed or the right is
    // missing; true also when nothing changes.
    bool setExpiryDateOfQuote(const CorvanQuote &quote, const QDate &expiry);
    bool setStaffOfQuote(const CorvanQuote &quote, const std::optional<qint32> &staffID);

    void deleteSelectedQuotes();
    void tableViewDeleteKeyPressed();
    bool confirmAndPermanentlyDeleteCorvanQuotes(const QList<CorvanQuote> &quotes);
    bool permanentlyDeleteCorvanQuotes(const QList<CorvanQuote> &quotes);

    void makeDuplicateOfOnlySelectedQuote();
    // A new quote of the same patient and staff member expiring the
    // preference's months of 30 days from now, with copies of the charges
    // (comments aside), as one change.
    bool makeDuplicateOfQuote(const CorvanQuote &quote);

    // The moment expiries and lateness count from; the wall clock unless set.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    QList<Predicate> predicateTemplates() const override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *newQuoteButton() const { return m_newButton; }
    QPushButton *chargesButton() const { return m_chargesButton; }
    QPushButton *expiryButton() const { return m_expiryButton; }
    QPushButton *staffButton() const { return m_staffButton; }
    QPushButton *duplicateButton() const { return m_duplicateButton; }
    QPushButton *copyToBillingButton() const { return m_billingButton; }
    QPushButton *copyToClaimButton() const { return m_claimButton; }
    QPushButton *depositButton() const { return m_depositButton; }
    QPushButton *appointmentButton() const { return m_appointmentButton; }
    QuotePrintout *quotePrintout() const { return m_printout; }
    DatePopoverController *datePopover() const { return m_datePopover; }

protected:
    void loadView() override;

private:
    void updateButtons();
    void runExecutionError();

    std::optional<CorvanPerson> m_currentPerson;
    std::function<QDateTime()> m_clock;
    DatePopoverController *m_datePopover = nullptr;
    QPushButton *m_newButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_chargesButton = nullptr;
    QPushButton *m_expiryButton = nullptr;
    QPushButton *m_staffButton = nullptr;
    QPushButton *m_duplicateButton = nullptr;
    QPushButton *m_billingButton = nullptr;
    QPushButton *m_claimButton = nullptr;
    QPushButton *m_depositButton = nullptr;
    QPushButton *m_appointmentButton = nullptr;
    QuotePrintout *m_printout = nullptr;
};
