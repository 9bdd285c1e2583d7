#pragma once

#include "quotes/QuoteRowOf.h"
#include "results/CorvanOfficeQuoteTableViewDataResult.h"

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
    : public QuoteRowOf<OfficeQuoteTableViewController_DataObject, CorvanOfficeQuoteTableViewDataResult>
{
public:
    // "Quote <row ID>"; none without a row ID.
    std::optional<QString> quoteNumberString() const;
    QDateTime dateCreated() const;
    QString dateCreatedString() const;
    std::optional<QDate> expires() const;
    QString dateExpiresString() const;
    QString doctorLabel() const;
    QString patientNameString() const;
    // The appointment's day on the wall clock, without a time-zone lookup
    // (the totals ask it of every row).
    std::optional<QDate> appointmentDay() const;
    QString appointmentDateString() const;
    bool booked() const { return appointmentDay().has_value(); }
    // Expires before the given day (a quote expiring that day is not yet
    // expired).
    bool expiredOn(const QDate &today) const;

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
    std::optional<QString> bookedMoneyString(const std::optional<Decimal> &amount) const;
};
