#pragma once

#include "support/Decimal.h"

#include <QLocale>
#include <QString>

#include <optional>

// Reads and shows money amounts in a field, in the currency style of a
// locale (the workstation's by default), as exact decimals. An amount typed
// without the currency symbol is accepted: the symbol is put in front, as
// the locales that write it first expect; in a locale that writes it after
// the amount ("12,50 €") the text is read as a plain number of the locale.
class MoneyFormatter
{
public:
    MoneyFormatter();
    explicit MoneyFormatter(const QLocale &locale);

    // The locale whose currency money is shown in: the given one when it
    // names a country; a workstation set to a bare language or to the "C"
    // locale names no currency (ICU would write the generic sign), so then
    // the locale of the text catalogue's language, with that language's
    // usual country.
    static QLocale moneyLocale(const QLocale &locale);

    const QLocale &locale() const { return m_locale; }
    QString currencySymbol() const;

    // The amount in the currency style; empty for none.
    QString stringForObjectValue(const std::optional<Decimal> &value) const;
    // The amount the whole text gives; false, with the reason, when it gives none.
    bool getObjectValue(Decimal *value, const QString &string, QString *errorDescription = nullptr) const;

private:
    QLocale m_locale;
};
