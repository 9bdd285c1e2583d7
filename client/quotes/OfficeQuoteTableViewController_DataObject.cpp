/*
 * Turns one fetched quote into the texts and values that the list shows, filters, sorts and
 * exports. Amounts and dates are worked out first as optional values, and the text methods format
 * them, so a missing figure stays distinct from zero. The table and the predicates reach all this
 * by name through valueForKey, while the export calls the text methods directly.
 */
#include "quotes/OfficeQuoteTableViewController_DataObject.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

#include <functional>

using OfficeQuoteRow = OfficeQuoteTableViewController_DataObject;

std::optional<QString> OfficeQuoteRow::quoteNumberString() const
{
    return numberString(QStringLiteral("%@ %@"));
}

QDateTime OfficeQuoteRow::dateCreated() const
{
    return createdDateTime();
}

QString OfficeQuoteRow::dateCreatedString() const
{
    return createdDateString();
}

std::optional<QDate> OfficeQuoteRow::expires() const
{
    return expiryDay();
}

QString OfficeQuoteRow::dateExpiresString() const
{
    return expiryDayString().value_or(QStringLiteral("-"));
}

QString OfficeQuoteRow::doctorLabel() const
{
    return staffLabel();
}

// Missing or empty parts are skipped before joining, so a patient with only a last name shows no
// stray comma.
QString OfficeQuoteRow::patientNameString() const
{
    if (!result())
        return QString();
    QStringList names;
    for (const std::optional<QString> &name : {result()->person.nameLast, result()->person.nameFirst})
        if (name && !name->isEmpty())
            names << *name;
    return names.join(QStringLiteral(", "));
}

// Takes the date as written in the timestamp, with no conversion to another time zone: an
// appointment at 23:30 stays on its own day. A null timestamp counts as no appointment, and the
// outstanding windows then pass the row over.
std::optional<QDate> OfficeQuoteRow::appointmentDay() const
{
    if (!result() || !result()->appointmentTimestamp || result()->appointmentTimestamp->isNull())
        return std::nullopt;
    return result()->appointmentTimestamp->date();
}

QString OfficeQuoteRow::appointmentDateString() const
{
    const QDateTime booked = appointmentDate();
    return booked.isValid() ? KRDataToString::mediumStyleDateAndTimeStringForDate(booked, language())
                            : QStringLiteral("-");
}

// The expiry day itself is still valid: a quote expiring on 9 March is expired on 10 March, but
// not on the 9th. A quote without an expiry day does not expire. The list's status filter makes
// the same comparison, and the two must agree.
bool OfficeQuoteRow::expiredOn(const QDate &today) const
{
    // The expiry day counts at noon, and noon of an earlier day lies before
    // today's midnight.
    const std::optional<QDate> expiry = expires();
    return expiry && *expiry < today;
}

// The balance is added, so a credit has to be negative: 200 to collect with a balance of -50
// leaves 150. If either figure is missing there is no result, rather than a partial one.
std::optional<Decimal> OfficeQuoteRow::outstandingAmount() const
{
    const std::optional<Decimal> toCollect = grandTotalToCollect();
    const std::optional<Decimal> balance = receivablesBalance();
    if (!toCollect || !balance)
        return std::nullopt;
    return *toCollect + *balance;
}

namespace {

// No amount gives no text, so an unknown figure is not shown as zero.
std::optional<QString> officeQuoteMoneyText(const std::optional<Decimal> &amount)
{
    if (!amount)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(QString(), amount).string();
}

} // namespace

std::optional<QString> OfficeQuoteRow::totalChargeStringValue() const
{
    return officeQuoteMoneyText(grandTotal());
}

std::optional<QString> OfficeQuoteRow::totalToCollectStringValue() const
{
    return officeQuoteMoneyText(grandTotalToCollect());
}

// The amount is checked before the booking, which gives three outcomes: blank without an amount, a
// dash for an unbooked quote, and the money text for a booked one. Only the text is affected;
// outstandingAmount still returns its figure for an unbooked quote.
std::optional<QString> OfficeQuoteRow::bookedMoneyString(const std::optional<Decimal> &amount) const
{
    // Nothing is owed on a quote until it is booked: an unbooked quote with
    // an amount shows a dash in its place.
    if (!amount)
        return std::nullopt;
    if (!booked())
        return QStringLiteral(" - ");
    return officeQuoteMoneyText(amount);
}

std::optional<QString> OfficeQuoteRow::receivablesBalanceStringValue() const
{
    return bookedMoneyString(receivablesBalance());
}

std::optional<QString> OfficeQuoteRow::outstandingAmountStringValue() const
{
    return bookedMoneyString(outstandingAmount());
}

std::optional<QString> OfficeQuoteRow::commentString() const
{
    return result() ? result()->quote.comment : std::nullopt;
}

// The names used by the columns, the search, the filter and the sort order are resolved here. Most
// keys return display text, but booked, expires and dateCreated return real values, so that they
// compare as a flag and as dates instead of as formatted strings.
QVariant OfficeQuoteRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const OfficeQuoteRow &)>;
    // A missing text becomes an invalid QVariant, which keeps it apart from an empty string.
    const auto optionalText = [](const std::optional<QString> &value) {
        return value ? QVariant(*value) : QVariant();
    };
    // Built on the first call and then shared by all rows, which is why each getter takes the row
    // as an argument and must not capture this. The helper is captured by copy because the table
    // outlives the call that made it.
    static const QHash<QString, Getter> getters {
        {QStringLiteral("quoteNumberString"),
         [optionalText](const OfficeQuoteRow &r) { return optionalText(r.quoteNumberString()); }},
        {QStringLiteral("dateCreatedString"),
         [](const OfficeQuoteRow &r) { return QVariant(r.dateCreatedString()); }},
        {QStringLiteral("dateExpiresString"),
         [](const OfficeQuoteRow &r) { return QVariant(r.dateExpiresString()); }},
        {QStringLiteral("expires"),
         [](const OfficeQuoteRow &r) { return r.expires() ? QVariant(*r.expires()) : QVariant(); }},
        {QStringLiteral("doctorLabel"), [](const OfficeQuoteRow &r) { return QVariant(r.doctorLabel()); }},
        {QStringLiteral("patientNameString"),
         [](const OfficeQuoteRow &r) { return QVariant(r.patientNameString()); }},
        {QStringLiteral("appointmentDateString"),
         [](const OfficeQuoteRow &r) { return QVariant(r.appointmentDateString()); }},
        {QStringLiteral("booked"), [](const OfficeQuoteRow &r) { return QVariant(r.booked()); }},
        {QStringLiteral("totalChargeStringValue"),
         [optionalText](const OfficeQuoteRow &r) { return optionalText(r.totalChargeStringValue()); }},
        {QStringLiteral("totalToCollectStringValue"),
         [optionalText](const OfficeQuoteRow &r) { return optionalText(r.totalToCollectStringValue()); }},
        {QStringLiteral("receivablesBalanceStringValue"),
         [optionalText](const OfficeQuoteRow &r) { return optionalText(r.receivablesBalanceStringValue()); }},
        {QStringLiteral("outstandingAmountStringValue"),
         [optionalText](const OfficeQuoteRow &r) { return optionalText(r.outstandingAmountStringValue()); }},
        {QStringLiteral("commentString"),
         [optionalText](const OfficeQuoteRow &r) { return optionalText(r.commentString()); }},
        {QStringLiteral("dateCreated"), [](const OfficeQuoteRow &r) { return QVariant(r.dateCreated()); }},
    };
    if (const auto getter = getters.find(key); getter != getters.end())
        return (*getter)(*this);
    // Keys without a getter here, such as the rowID used for sorting, are left to the base class.
    return KRDataObject::valueForKey(key);
}

// Always ten fields in a fixed order, with an empty string for a missing value, so that later
// fields do not shift to the left. The texts are the displayed ones: an unbooked quote with
// amounts exports dashes for its balance and outstanding amount.
std::optional<QStringList> OfficeQuoteRow::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()),
                        quoteNumberString().value_or(QString()),
                        dateExpiresString(),
                        doctorLabel(),
                        patientNameString(),
                        appointmentDateString(),
                        totalChargeStringValue().value_or(QString()),
                        totalToCollectStringValue().value_or(QString()),
                        receivablesBalanceStringValue().value_or(QString()),
                        outstandingAmountStringValue().value_or(QString())};
}
