/*
 * Builds display text by two routes. Names and addresses are gathered part by part into a list and
 * joined, so an absent part leaves no doubled separator. Amounts and dates go through formatters
 * that numberFormat and formatDate keep in thread_local maps, so threads share no formatter and
 * the maps need no lock. Each map key holds what the formatter is set up from, and an entry is
 * configured once, when it is first made. When ICU fails, an amount falls back to its plain
 * digits.
 */
#include "ui/KRDataToString.h"

#include "records/CorvanAddress.h"
#include "records/CorvanContact.h"

#include "support/DateFormatter.h"
#include "support/Decimal.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <unicode/unum.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

// Trimmed of spaces and tabs at both ends; none when nothing is left.
std::optional<QString> normalized(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // The kept text is the half-open range from begin to end. For a tab, a space, "Ann" and a
    // space (6 characters), begin stops at 2 and end at 5, so mid(2, 3) gives "Ann".
    qsizetype begin = 0, end = text->size();
    const auto blank = [&](qsizetype i) { return text->at(i) == u' ' || text->at(i) == u'\t'; };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    // Covers the empty string as well as one of blanks only, where the first loop runs up to end
    // and the second has nothing left to do.
    if (begin == end)
        return std::nullopt;
    return text->mid(begin, end - begin);
}

void addIfPresent(QStringList &parts, const std::optional<QString> &part)
{
    if (part)
        parts.append(*part);
}

} // namespace

QString KRDataToString::fullNameStringForCorvanContact(const CorvanContact &contact)
{
    const std::optional<QString> last = normalized(contact.nameLast);
    std::optional<QString> married = normalized(contact.nameMarried);
    // Brackets need a last name to stand behind: first "Ann", last "Lee", married "Roy" gives "Ann
    // Lee (Roy)", and without the last name "Ann Roy".
    if (married && last)
        married = QLatin1Char('(') + *married + QLatin1Char(')');
    QStringList parts;
    addIfPresent(parts, normalized(contact.nameTitle));
    addIfPresent(parts, normalized(contact.nameFirst));
    addIfPresent(parts, normalized(contact.nameMiddle));
    addIfPresent(parts, last);
    addIfPresent(parts, married);
    addIfPresent(parts, normalized(contact.nameSuffix));
    return parts.join(QLatin1Char(' '));
}

QString KRDataToString::companyNameOrFullNameStringForCorvanContact(const CorvanContact &contact)
{
    // A company name of blanks only counts as absent and falls through to the full name.
    if (const std::optional<QString> company = normalized(contact.nameCompany))
        return *company;
    return fullNameStringForCorvanContact(contact);
}

std::optional<QString> KRDataToString::fullLinearAddressStringForCorvanAddress(const CorvanAddress &address)
{
    // Works on a copy, since the record is const. Line breaks are replaced before normalized()
    // runs, so one at the end turns into blanks and is trimmed: "1 Main St\nUnit 2\n" becomes "1
    // Main St   Unit 2".
    std::optional<QString> street = address.street;
    if (street)
        street->replace(QLatin1Char('\n'), QStringLiteral("   "));
    QStringList parts;
    addIfPresent(parts, normalized(street));
    addIfPresent(parts, normalized(address.city));
    addIfPresent(parts, normalized(address.state));
    addIfPresent(parts, normalized(address.postalCode));
    addIfPresent(parts, normalized(address.country));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("     "));
}

QString KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact)
{
    QStringList parts;
    addIfPresent(parts, normalized(contact.nameFirst));
    addIfPresent(parts, normalized(contact.nameLast));
    // Either name alone is enough to keep the company out. With no company either, the result is
    // an empty string.
    if (parts.isEmpty())
        return normalized(contact.nameCompany).value_or(QString());
    return parts.join(u' ');
}

namespace {

// One ICU number format per thread, locale and style: opening one costs far
// more than formatting with it, and a printout formats hundreds of amounts.
UNumberFormat *numberFormat(const QLocale &locale, UNumberFormatStyle style)
{
    struct Closer
    {
        void operator()(UNumberFormat *format) const { unum_close(format); }
    };
    // The map owns the formats and closes them when the thread ends, so callers must neither close
    // a returned pointer nor hand it to another thread.
    thread_local std::map<std::pair<QString, int>, std::unique_ptr<UNumberFormat, Closer>> formats;
    const QString name = locale.name();
    auto &slot = formats[{name, int(style)}];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        UNumberFormat *format = unum_open(style, nullptr, 0, name.toUtf8().constData(), nullptr, &status);
        // The slot stays empty after a failure, so the next call with this key tries to open the
        // format again.
        if (U_FAILURE(status))
            return nullptr;
        // Only the plain number style is changed; currency keeps the grouping and fraction digits
        // of its locale. With the rounding below, 1234.5 comes out as 1235, and -2.5 as -3 with
        // the locale's minus sign.
        if (style == UNUM_DECIMAL) {
            unum_setAttribute(format, UNUM_GROUPING_USED, 0);
            unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, 0);
        }
        // Halves away from zero, as the money arithmetic rounds (ICU's own
        // default rounds halves to even).
        unum_setAttribute(format, UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);
        slot.reset(format);
    }
    return slot.get();
}

QString formatDecimal(const Decimal &value, const QLocale &locale, UNumberFormatStyle style)
{
    UNumberFormat *format = numberFormat(locale, style);
    // The amount reaches ICU as decimal text, not as a double, so no binary rounding error gets in
    // before the format rounds.
    const QByteArray digits = value.toString().toLatin1();
    if (!format)
        return QString::fromLatin1(digits);
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_formatDecimal(format, digits.constData(), int32_t(digits.size()), buffer,
                                              int32_t(std::size(buffer)), nullptr, &status);
    // A result longer than the 128 units of the buffer is reported as a failure too, and gives the
    // plain digits instead of a cut-off amount.
    if (U_FAILURE(status))
        return QString::fromLatin1(digits);
    // The length is passed because ICU leaves out the terminating null when the text exactly fills
    // the buffer.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

QLocale localeOf(const QString &languageCode)
{
    return languageCode.isEmpty() ? QLocale() : QLocale(languageCode);
}

QString formatDate(const QDateTime &date, const QString &languageCode, DateFormatter::Style dateStyle,
                   DateFormatter::Style timeStyle)
{
    if (!date.isValid())
        return {};
    // One formatter per thread, language and style pair.
    thread_local std::map<std::tuple<QString, int, int>, DateFormatter> formatters;
    // try_emplace makes a default formatter only for a new key; made is then true and the
    // formatter is set up before its first use. Later calls reuse it as it is.
    auto [it, made] = formatters.try_emplace({languageCode, int(dateStyle), int(timeStyle)});
    if (made) {
        it->second.setLocale(localeOf(languageCode));
        it->second.setDateStyle(dateStyle);
        it->second.setTimeStyle(timeStyle);
    }
    return it->second.stringFromDate(date);
}

} // namespace

QString KRDataToString::moneyStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                              const QLocale &locale)
{
    // The prefix is returned alone for no value, while a value of zero is formatted like any
    // other.
    return value ? prefix + formatDecimal(*value, locale, UNUM_CURRENCY) : prefix;
}

QString KRDataToString::unitsStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                              const QLocale &locale)
{
    return value ? prefix + formatDecimal(*value, locale, UNUM_DECIMAL) : prefix;
}

QString KRDataToString::mediumStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return formatDate(date, languageCode, DateFormatter::Style::Medium, DateFormatter::Style::None);
}

QString KRDataToString::longStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return formatDate(date, languageCode, DateFormatter::Style::Long, DateFormatter::Style::None);
}

QString KRDataToString::fullStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return formatDate(date, languageCode, DateFormatter::Style::Full, DateFormatter::Style::None);
}

QString KRDataToString::shortStyleTimeStringForDate(const QDateTime &date, const QString &languageCode)
{
    return formatDate(date, languageCode, DateFormatter::Style::None, DateFormatter::Style::Short);
}

QString KRDataToString::mediumStyleDateAndTimeStringForDate(const QDateTime &date,
                                                            const QString &languageCode)
{
    // Both halves would come back empty for an invalid date and leave a bare " @ ", so the check
    // is made here as well.
    if (!date.isValid())
        return {};
    return mediumStyleDateStringForDate(date, languageCode) + QStringLiteral(" @ ")
           + shortStyleTimeStringForDate(date, languageCode);
}
