#pragma once

#include "quotes/PatientQuoteTableViewController_DataObject.h"
#include "quotes/QuoteTableCellView.h"
#include "records/CorvanPerson.h"
#include "records/CorvanQuote.h"
#include "uicontrols/DatePopoverController.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class KRSortTypeAndOrderPopUpButton;

class QDQuery;
class QPushButton;
class QTimer;
class QuoteRowAnimations;
class QuotePrintout;

// Every quote of the patient whose chart is open, following the database:
// its number, dates, staff member, booking and money figures (the credit
// spent once across the patient's quotes, as the list's query gives it).
// From the selection the user writes a new quote, reviews its charges,
// changes its expiry or staff member, duplicates it, deletes quotes, and
// (where the program has installed them) copies it into billing or a
// claim, enters a deposit and shows or books its appointment. Every write
// asks its right at the moment it is made.
//
// Each quote is a card (QuoteTableCellView) in a one-column table: the
// cards' charges come from one live query of the patient's charges, handed
// to each row by its quote ID. A row's height is measured by one card that
// is never shown, once per row and card width, and kept on the row: a row
// that changed, or a new width, is measured again, the rest keep theirs.
// Rows are measured from the first one in view down, a slice of a few
// milliseconds at a time with the event loop running between slices, so
// that the cards in view are right at once and a long list never holds the
// screen still. Only the rows in view have a card; cards leaving the view
// are used again for the rows entering it.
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

    // The card that measures every row, never shown.
    QuoteTableCellView *rowHeightCalculatingCell() const { return m_measuringCell.get(); }
    // The cards of the rows in view, top to bottom, and the card of a row
    // (none while the row is out of view).
    QList<QuoteTableCellView *> visibleCells() const;
    // The fading and sliding of new and removed rows.
    QuoteRowAnimations *rowAnimations() const { return m_animations; }
    QuoteTableCellView *cellViewForDataObject(const KRDataObject *row) const;
    // The height the table gives the shown row: its measured height rounded
    // down, or the table's standard row height until it is measured.
    int heightOfRow(int row) const;
    // Whether shown rows are still to be measured (at the current width).
    bool isMeasuring() const;
    // The live query of every charge of the patient's quotes.
    const std::shared_ptr<QDQuery> &chargesQuery() const { return m_chargesQuery; }

    QList<Predicate> predicateTemplates() const override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *newQuoteButton() const { return m_newButton; }
    // The quote buttons under the list; the tab may place them under the
    // whole width of the list and its thumbnails.
    QWidget *actionBar() const { return m_actionBar; }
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

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();
    // What an empty list says in its middle.
    void updatePlaceholder();
    void runExecutionError();
    // The rows' charges from the charges query's last results.
    void chargesDidUpdate();
    void handOutCharges();
    // Measures the shown rows that need it, a slice at a time, gives the
    // table their heights and places the cards.
    void measurePendingRows();
    void layoutCells();
    QuoteTableCellView *newCell();
    // The rows the table gained or lost: their cards fade and slide.
    void rowsInserted(int first, int last);
    void rowsRemoved();
    int cardWidth() const;
    std::shared_ptr<Row> shownRow(int index) const;

    std::optional<CorvanPerson> m_currentPerson;
    std::function<QDateTime()> m_clock;
    QPointer<DatePopoverController> m_datePopover;
    QPushButton *m_newButton = nullptr;
    QWidget *m_actionBar = nullptr;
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

    std::shared_ptr<QDQuery> m_chargesQuery;
    QHash<qint64, QDResultList> m_chargesByQuote;
    std::unique_ptr<QuoteTableCellView> m_measuringCell;
    // Every card made, in view or waiting to be used again.
    QList<QPointer<QuoteTableCellView>> m_cells;
    // Rows whose card shows stale texts.
    QSet<const KRDataObject *> m_staleCells;
    QTimer *m_measureTimer = nullptr;
    bool m_layingOut = false;
    // New and removed rows fade and slide, once the patient's quotes first
    // came (they appear at once).
    QuoteRowAnimations *m_animations = nullptr;
    bool m_filled = false;
};
