#include "quotes/OfficeQuoteTableViewController_DataObject.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

#include <functional>

using OfficeQuoteRow = OfficeQuoteTableViewController_DataObject;

std::optional<qint64> OfficeQuoteRow::rowIDForResult(const CorvanOfficeQuoteTableViewDataResult &result)
{
    return result.quote.rowID ? std::optional<qint64>(*result.quote.rowID) : std::nullopt;
}

QString OfficeQuoteRow::language() const
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

QString OfficeQuoteRow::text(const char *key) const
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          language());
}

std::optional<CorvanQuote> OfficeQuoteRow::quote() const
{
    return result() ? std::optional(result()->quote) : std::nullopt;
}

std::optional<QString> OfficeQuoteRow::quoteNumberString() const
{
    const std::optional<qint64> number = rowID();
    if (!number)
        return std::nullopt;
    return PlaceholderFormatter::format(QStringLiteral("%@ %@"), {text("quote"), QString::number(*number)});
}

QDateTime OfficeQuoteRow::dateCreated() const
{
    return result() && result()->quote.dateCreated ? result()->quote.dateCreated->toLocalDateTime()
                                                   : QDateTime();
}

QString OfficeQuoteRow::dateCreatedString() const
{
    const QDateTime created = dateCreated();
    return created.isValid() ? KRDataToString::mediumStyleDateStringForDate(created, language())
                             : text("dateUnknownTitle");
}

std::optional<QDate> OfficeQuoteRow::expires() const
{
    return result() ? result()->quote.expires : std::nullopt;
}

QString OfficeQuoteRow::dateExpiresString() const
{
    const std::optional<QDate> expiry = expires();
    return expiry ? KRDataToString::mediumStyleDateStringForDate(QDateTime(*expiry, QTime(12, 0)), language())
                  : QStringLiteral("-");
}

QString OfficeQuoteRow::doctorLabel() const
{
    return result() ? result()->staffLabel.value_or(QString()) : QString();
}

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

QDateTime OfficeQuoteRow::appointmentDate() const
{
    return result() && result()->appointmentTimestamp ? result()->appointmentTimestamp->toLocalDateTime()
                                                      : QDateTime();
}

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

bool OfficeQuoteRow::expiredOn(const QDate &today) const
{
    // The expiry day counts at noon, and noon of an earlier day lies before
    // today's midnight.
    const std::optional<QDate> expiry = expires();
    return expiry && *expiry < today;
}

std::optional<Decimal> OfficeQuoteRow::grandTotal() const
{
    return result() ? result()->grandTotal : std::nullopt;
}

std::optional<Decimal> OfficeQuoteRow::grandTotalToCollect() const
{
    return result() ? result()->grandTotalToCollect : std::nullopt;
}

std::optional<Decimal> OfficeQuoteRow::receivablesBalance() const
{
    return result() ? result()->receivablesBalance : std::nullopt;
}

std::optional<Decimal> OfficeQuoteRow::outstandingAmount() const
{
    const std::optional<Decimal> toCollect = grandTotalToCollect();
    const std::optional<Decimal> balance = receivablesBalance();
    if (!toCollect || !balance)
        return std::nullopt;
    return *toCollect + *balance;
}

namespace {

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

std::optional<QString> OfficeQuoteRow::bookedMoneyString(const std::optional<Decimal> &amount) const
{
    // Nothing is owed on a quote until it is booked, whether or not the
    // patient's balance has been read yet.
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

QVariant OfficeQuoteRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const OfficeQuoteRow &)>;
    const auto optionalText = [](const std::optional<QString> &value) {
        return value ? QVariant(*value) : QVariant();
    };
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
    return KRDataObject::valueForKey(key);
}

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
