#pragma once

#include "results/CorvanOfficeQuoteTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <optional>

// One quote of the practice as the office list's query delivers it: its
// number, patient, staff member, dates, booking and money. The receivables
// balance is the query's column, which spends a patient's credit once
// across his quotes in order; what remains to collect is the amount to
// collect plus that (zero or negative) balance.
class OfficeQuoteTableViewController_DataObject
    : public KRDataObjectOf<OfficeQuoteTableViewController_DataObject, CorvanOfficeQuoteTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanOfficeQuoteTableViewDataResult &result);

    std::optional<CorvanQuote> quote() const;
    // "Quote <row ID>"; none without a row ID.
    std::optional<QString> quoteNumberString() const;
    QDateTime dateCreated() const;
    QString dateCreatedString() const;
    std::optional<QDate> expires() const;
    QString dateExpiresString() const;
    QString doctorLabel() const;
    QString patientNameString() const;
    QDateTime appointmentDate() const;
    // The appointment's day on the wall clock, without a time-zone lookup
    // (the totals ask it of every row).
    std::optional<QDate> appointmentDay() const;
    QString appointmentDateString() const;
    bool booked() const { return appointmentDay().has_value(); }
    // Expires before the given day (a quote expiring that day is not yet
    // expired).
    bool expiredOn(const QDate &today) const;

    std::optional<Decimal> grandTotal() const;
    std::optional<Decimal> grandTotalToCollect() const;
    std::optional<Decimal> receivablesBalance() const;
    // The amount to collect plus the receivables balance; none without
    // either.
    std::optional<Decimal> outstandingAmount() const;
    std::optional<QString> totalChargeStringValue() const;
    std::optional<QString> totalToCollectStringValue() const;
    // " - " for a quote not booked.
    std::optional<QString> receivablesBalanceStringValue() const;
    std::optional<QString> outstandingAmountStringValue() const;
    std::optional<QString> commentString() const;

    QVariant valueForKey(const QString &key) const override;
    // Ten fields; the creation date, the creator and the comment are left
    // out.
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QString text(const char *key) const;
    QString language() const;
    std::optional<QString> bookedMoneyString(const std::optional<Decimal> &amount) const;
};
