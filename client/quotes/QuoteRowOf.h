#pragma once

#include "quotes/QuoteText.h"
#include "records/CorvanQuote.h"
#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataObject.h"
#include "uistrings/KRDataToString.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// What a quote row reads the same way from either list's query (the office
// list's and the patient's): the quote and its row ID, its creation and
// expiry, the staff member, the booked appointment and the money figures,
// which both queries name alike.
template<class Derived, class R> class QuoteRowOf : public KRDataObjectOf<Derived, R>
{
public:
    static std::optional<qint64> rowIDForResult(const R &result)
    {
        return result.quote.rowID ? std::optional<qint64>(*result.quote.rowID) : std::nullopt;
    }

    std::optional<CorvanQuote> quote() const
    {
        return this->result() ? std::optional(this->result()->quote) : std::nullopt;
    }
    QDateTime appointmentDate() const
    {
        const R *row = this->result();
        return row && row->appointmentTimestamp ? row->appointmentTimestamp->toLocalDateTime() : QDateTime();
    }
    std::optional<Decimal> grandTotal() const
    {
        return this->result() ? this->result()->grandTotal : std::nullopt;
    }
    std::optional<Decimal> grandTotalToCollect() const
    {
        return this->result() ? this->result()->grandTotalToCollect : std::nullopt;
    }
    std::optional<Decimal> receivablesBalance() const
    {
        return this->result() ? this->result()->receivablesBalance : std::nullopt;
    }

protected:
    static QString language() { return LocalizedStrings::sharedInstance()->currentLanguageCode(); }

    // The text "quote" and the row ID joined by the format; none without a
    // row ID.
    std::optional<QString> numberString(const QString &format) const
    {
        const std::optional<qint64> number = this->rowID();
        if (!number)
            return std::nullopt;
        return PlaceholderFormatter::format(format, {QuoteText::text("quote"), QString::number(*number)});
    }
    QDateTime createdDateTime() const
    {
        const R *row = this->result();
        return row && row->quote.dateCreated ? row->quote.dateCreated->toLocalDateTime() : QDateTime();
    }
    // The creation day in the medium style, else "date unknown".
    QString createdDateString() const
    {
        const QDateTime created = createdDateTime();
        return created.isValid() ? KRDataToString::mediumStyleDateStringForDate(created, language())
                                 : QuoteText::text("dateUnknownTitle");
    }
    std::optional<QDate> expiryDay() const
    {
        return this->result() ? this->result()->quote.expires : std::nullopt;
    }
    // The expiry day in the medium style; none without one.
    std::optional<QString> expiryDayString() const
    {
        const std::optional<QDate> expiry = expiryDay();
        if (!expiry)
            return std::nullopt;
        return KRDataToString::mediumStyleDateStringForDate(QDateTime(*expiry, QTime(12, 0)), language());
    }
    QString staffLabel() const
    {
        return this->result() ? this->result()->staffLabel.value_or(QString()) : QString();
    }
};
