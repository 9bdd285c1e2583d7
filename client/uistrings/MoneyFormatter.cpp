#include "uistrings/MoneyFormatter.h"

#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <unicode/unum.h>

#include <memory>
#include <optional>
#include <utility>

namespace {

struct Closer
{
    void operator()(UNumberFormat *format) const { unum_close(format); }
};
using Format = std::unique_ptr<UNumberFormat, Closer>;

Format openFormat(const QLocale &locale, UNumberFormatStyle style)
{
    UErrorCode status = U_ZERO_ERROR;
    Format format(unum_open(style, nullptr, 0, locale.name().toUtf8().constData(), nullptr, &status));
    return U_FAILURE(status) ? nullptr : std::move(format);
}

const UChar *utf16(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

// The decimal the whole text gives in that style; none when any of it is left.
std::optional<Decimal> parseWhole(const QLocale &locale, UNumberFormatStyle style, const QString &text)
{
    const Format format = openFormat(locale, style);
    if (!format)
        return std::nullopt;
    char digits[256];
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_parseDecimal(format.get(), utf16(text), int32_t(text.size()), &position,
                                             digits, int32_t(sizeof digits), &status);
    if (U_FAILURE(status) || position != text.size() || length <= 0)
        return std::nullopt;
    return Decimal::fromUtf8(digits, length);
}

} // namespace

QLocale MoneyFormatter::moneyLocale(const QLocale &locale)
{
    if (locale.language() != QLocale::C && locale.territory() != QLocale::AnyTerritory)
        return locale;
    const LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    // Every amount of a ledger asks for it: the locale made from a language
    // name is kept per thread until another language is chosen.
    thread_local std::optional<std::pair<QString, QLocale>> made;
    if (made && made->first == language)
        return made->second;
    // Qt gives a bare language its most likely country ("de" is Germany).
    const QLocale catalogue(language.isEmpty() ? QStringLiteral("en") : language);
    made.emplace(language, catalogue.language() == QLocale::C
                               ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : catalogue);
    return made->second;
}

MoneyFormatter::MoneyFormatter()
    : m_locale(moneyLocale(QLocale()))
{ }

MoneyFormatter::MoneyFormatter(const QLocale &locale)
    : m_locale(moneyLocale(locale))
{ }

QString MoneyFormatter::currencySymbol() const
{
    const Format format = openFormat(m_locale, UNUM_CURRENCY);
    if (!format)
        return m_locale.currencySymbol();
    UChar buffer[32];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_getSymbol(format.get(), UNUM_CURRENCY_SYMBOL, buffer, 32, &status);
    if (U_FAILURE(status))
        return m_locale.currencySymbol();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

QString MoneyFormatter::stringForObjectValue(const std::optional<Decimal> &value) const
{
    // The same text as every other amount of the locale.
    return KRDataToString::moneyStringWithPrefix(QString(), value, m_locale);
}

bool MoneyFormatter::getObjectValue(Decimal *value, const QString &string, QString *errorDescription) const
{
    // As typed; else with the symbol put in front, where the locales that
    // write it first expect it; else, the symbol taken out, as a plain number
    // of the locale: that serves the locales that write the symbol after the
    // amount, behind a no-break space that people type as a plain one.
    const QString symbol = currencySymbol();
    std::optional<Decimal> parsed = parseWhole(m_locale, UNUM_CURRENCY, string);
    if (!parsed && !string.startsWith(symbol))
        parsed = parseWhole(m_locale, UNUM_CURRENCY, symbol + string);
    if (!parsed)
        parsed = parseWhole(m_locale, UNUM_DECIMAL, QString(string).remove(symbol).trimmed());
    if (!parsed) {
        if (errorDescription)
            *errorDescription = QStringLiteral("Invalid number");
        return false;
    }
    if (value)
        *value = *parsed;
    return true;
}
