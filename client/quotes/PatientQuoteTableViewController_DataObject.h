#pragma once

#include "database/QDResult.h"
#include "quotes/QuoteRowOf.h"
#include "results/CorvanPatientQuoteViewDataResult.h"
#include "uistrings/AttributedString.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// One quote of the patient as the list's query delivers it: its number,
// dates, staff member, booking and money figures. The money comes from the
// query's columns, which spend the patient's credit once across his quotes
// in order.
class PatientQuoteTableViewController_DataObject
    : public QuoteRowOf<PatientQuoteTableViewController_DataObject, CorvanPatientQuoteViewDataResult>
{
public:
    // Whether two results of a quote give its card the same texts.
    static bool showTheSameCard(const CorvanPatientQuoteViewDataResult &a,
                                const CorvanPatientQuoteViewDataResult &b);

    const CorvanPatientQuoteViewDataResult *quoteDataResult() const { return result(); }

    std::optional<QString> quoteNumberString() const;
    QDateTime date() const;
    QString dateString() const;
    QString staffLabelString() const;
    std::optional<QDate> expiryDate() const;
    QString expiryDateString() const;
    QString appointmentDateString() const;
    // What remains to collect after the credit applied to the quote.
    Decimal outstandingAmount() const;
    qint64 quoteChargeRowCount() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    // The booked date, else the expiry, after "Expires: ".
    std::optional<QString> bookingStatusString() const;
    // Shown in red: not booked and expired at the moment given.
    bool bookingStatusIsLate(const QDateTime &now) const;

    // The card's texts: the totals of all charges and of those the office
    // collects, the credit applied to the quote (0 for none), what remains to
    // collect after it, and the charges' duration (none without charges).
    AttributedString totalAmountAttrString() const;
    AttributedString totalAmountToCollectAttrString() const;
    AttributedString receivablesBalanceAttrString() const;
    AttributedString outstandingAmountAttrString() const;
    std::optional<QString> totalDurationString() const;
    // Those texts and every charge's name and total, one a line: what the
    // search finds in the quote's card.
    QString auxiliaryDataString() const;

    // The quote's charges, handed over by the list from its one query of
    // the patient's charges; false when they are the ones held already.
    const QDResultList &corvanQuoteChargeRowsResults() const { return m_charges; }
    bool setCorvanQuoteChargeRowsResults(const QDResultList &charges);

    // The card's height last measured (0 until measured) and the card width
    // it was measured at (-1: measure again); the result measured is kept
    // with it.
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }
    int measuredWidth() const { return m_measuredWidth; }
    void setMeasuredWidth(int width);
    // Whether the row's result shows the card that was measured (a new
    // result that only moves the credit left for later quotes, say).
    bool showsTheCardMeasured() const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QDResultList m_charges;
    double m_bestHeight = 0;
    int m_measuredWidth = -1;
    std::shared_ptr<const QDResult> m_measuredResult;
};
