#pragma once

#include "results/CorvanPatientQuoteViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// One quote of the patient as the list's query delivers it: its number,
// dates, staff member, booking and money figures. The money comes from the
// query's columns, which spend the patient's credit once across his quotes
// in order.
class PatientQuoteTableViewController_DataObject
    : public KRDataObjectOf<PatientQuoteTableViewController_DataObject, CorvanPatientQuoteViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanPatientQuoteViewDataResult &result);

    const CorvanPatientQuoteViewDataResult *quoteDataResult() const { return result(); }
    std::optional<CorvanQuote> quote() const;

    std::optional<QString> quoteNumberString() const;
    QDateTime date() const;
    QString dateString() const;
    QString staffLabelString() const;
    std::optional<QDate> expiryDate() const;
    QString expiryDateString() const;
    QDateTime appointmentDate() const;
    QString appointmentDateString() const;
    std::optional<Decimal> grandTotal() const;
    std::optional<Decimal> grandTotalToCollect() const;
    std::optional<Decimal> receivablesBalance() const;
    // What remains to collect after the credit applied to the quote.
    Decimal outstandingAmount() const;
    qint64 quoteChargeRowCount() const;
    std::optional<QString> createdString() const;
    std::optional<QString> modifiedString() const;
    // The booked date, else the expiry, after "Expires: ".
    std::optional<QString> bookingStatusString() const;
    // Shown in red: not booked and expired at the moment given.
    bool bookingStatusIsLate(const QDateTime &now) const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QString text(const char *key) const;
    QString language() const;
};
