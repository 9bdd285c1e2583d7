#pragma once

#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"
#include "support/Decimal.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>
#include <QPointer>

class QToolButton;

#include <memory>
#include <optional>

// The charges of one quote inside its card, with the quote's totals: all
// charges, what the office collects, the duration, the title of the card's
// charges button and a plain text of what is shown (the card's searchable
// text). Its rows come from the card's results (one query for the whole
// quote list, not one per card) or, on its own, from a live query of the
// quote. A charge can be deleted from here.
class QuoteChargeSummaryTableViewController
    : public KRTableViewControllerOf<QuoteChargeTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit QuoteChargeSummaryTableViewController(QObject *parent = nullptr);
    ~QuoteChargeSummaryTableViewController() override;

    const QList<std::shared_ptr<const CorvanQuoteChargeRowsResult>> &corvanQuoteChargeRowsResults() const
    {
        return m_results;
    }
    // Keeps the charge rows among the results and merges them into the rows
    // by row ID.
    void setCorvanQuoteChargeRowsResults(const QDResultList &results);
    const std::optional<CorvanQuote> &currentQuote() const { return m_currentQuote; }
    void setCurrentQuote(const std::optional<CorvanQuote> &quote);

    QString chargesButtonTitle() const;
    Decimal totalAmount() const;
    QString totalAmountString() const;
    Decimal totalAmountToCollect() const;
    QString totalAmountToCollectString() const;
    std::optional<qint64> totalDuration() const;
    std::optional<QString> totalDurationString() const;
    QString visibleDataString() const;
    // The same text of any charge rows of this list's row class.
    static QString visibleDataStringOfRows(const KRDataObjectList &rows);

    void deleteMyRow(QWidget *sender);
    // A delete button at the right end of every charge line, laid over the
    // list (the card's list takes no clicks of its own); off at first.
    void setOffersRowDeletion(bool offers);
    // The delete buttons of the shown lines, in line order.
    QList<QToolButton *> rowDeleteButtons() const;
    bool confirmAndPermanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges);
    bool permanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges);

    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The order of the charges, by row ID alone; the card shows it.
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

signals:
    void totalsChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString text(const char *key) const;
    // One delete button per shown line, each at its line's right end.
    void placeRowDeleteButtons();

    QList<std::shared_ptr<const CorvanQuoteChargeRowsResult>> m_results;
    std::optional<CorvanQuote> m_currentQuote;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    bool m_offersRowDeletion = false;
    QList<QPointer<QToolButton>> m_deleteButtons;
};
