#pragma once

#include "quotes/QuoteChargeSummaryTableViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PatientQuoteTableViewController_DataObject;
class QLabel;
class QLineEdit;
class QPushButton;

// One quote of the patient's list drawn as a card: its number, day, staff
// member and booking above its charges, the totals and the credit applied
// below them, and its comment. The charge area is as tall as the quote's
// charge count says (that of the list's row, not of the charges shown), so
// that one card that is never shown measures every row of the list
// (estimatedViewHeightForDataObject) without its charges. On screen the card
// lies on a curled shadow and glows when its row is selected; in print it
// has neither.
class QuoteTableCellView : public QWidget
{
    Q_OBJECT

public:
    using Row = PatientQuoteTableViewController_DataObject;

    // The room around the card's page.
    static constexpr int CardMargin = 16;
    // The charge area of a quote without charges.
    static constexpr int EmptyChargesHeight = 20;

    explicit QuoteTableCellView(QWidget *parent = nullptr);
    ~QuoteTableCellView() override;

    const std::shared_ptr<Row> &dataObject() const { return m_dataObject; }
    // Shows the row (null: nothing) and its charges in the summary list.
    void setObjectValue(const std::shared_ptr<Row> &row);

    // The height of the card for the row at that width, measured with this
    // card's own parts; the charges shown do not change it.
    double estimatedViewHeightForDataObject(const Row *row, double cellWidth);
    // How many rows this card has measured.
    int measureCount() const { return m_measureCount; }
    // The height of the charge area for the row's charge count.
    int chargesHeightForDataObject(const Row *row) const;

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // Whether the card draws for the screen (shadow and glow) or for print.
    bool drawsForScreen() const { return m_drawsForScreen; }
    void setDrawsForScreen(bool screen);

    QuoteChargeSummaryTableViewController *quoteChargeSummaryTableViewController() const { return m_summary; }
    QPushButton *chargesButton() const { return m_chargesButton; }
    QPushButton *enterDepositButton() const { return m_depositButton; }
    QPushButton *copyToBillingButton() const { return m_billingButton; }
    QLabel *outstandingAmountLabel() const { return m_outstandingLabel; }
    QLabel *bookingStatusLabel() const { return m_bookingLabel; }
    // The buttons to other areas are shown only where the program offers
    // them.
    void setOffersDeposit(bool offered);
    void setOffersCopyToBilling(bool offered);
    // The texts again (a new language, a new moment for the lateness).
    void refresh();
    // The moment an unbooked quote's expiry is late from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void chargesButtonClicked(QuoteTableCellView *cell);
    void enterDepositButtonClicked(QuoteTableCellView *cell);
    void copyToBillingButtonClicked(QuoteTableCellView *cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The texts of the row (none: empty) and the charge area's height.
    void showTexts(const Row *row);

    std::shared_ptr<Row> m_dataObject;
    QPointer<QuoteChargeSummaryTableViewController> m_summary;
    QWidget *m_headerSpace = nullptr;
    QWidget *m_chargesSpace = nullptr;
    QWidget *m_chargesTableSpace = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLabel *m_detailsLabel = nullptr;
    QLabel *m_bookingLabel = nullptr;
    QLabel *m_totalsLabel = nullptr;
    QLabel *m_outstandingLabel = nullptr;
    QLineEdit *m_commentField = nullptr;
    QPushButton *m_chargesButton = nullptr;
    QPushButton *m_depositButton = nullptr;
    QPushButton *m_billingButton = nullptr;
    std::function<QDateTime()> m_clock;
    int m_measureCount = 0;
    bool m_isSelected = false;
    bool m_drawsForScreen = true;
};
