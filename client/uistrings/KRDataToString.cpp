// The shared instance with the money attributes, money and quantities, and
// dates.

#include "uistrings/KRDataToString.h"

#include "support/DateFormatter.h"
#include "support/Decimal.h"
#include "uistrings/CurrencyTextShape.h"
#include "uistrings/MoneyFormatter.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <unicode/unum.h>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace {

TextAttributes moneyAttributes(const std::optional<QColor> &color)
{
    TextAttributes attributes;
    attributes.paragraphStyle = ParagraphStyle {Qt::AlignRight, true};
    if (color)
        attributes.characterFormat.setForeground(*color);
    return attributes;
}

// The system's red: the palette's negative-value colour is not a role Qt
// has, so the plain red that money screens have always shown.
QColor systemRed()
{
    return QColor(255, 59, 48);
}

} // namespace

KRDataToString::KRDataToString()
    : m_blackMoneyTextAttributes(moneyAttributes(std::nullopt))
    , m_redMoneyTextAttributes(moneyAttributes(systemRed()))
{ }

KRDataToString &KRDataToString::sharedInstance()
{
    static KRDataToString instance;
    return instance;
}

TextAttributes KRDataToString::readAttributes(const TextAttributes &attributes) const
{
    std::lock_guard lock(m_mutex);
    return attributes;
}

void KRDataToString::writeAttributes(TextAttributes &attributes, const TextAttributes &value)
{
    std::lock_guard lock(m_mutex);
    attributes = value;
}

TextAttributes KRDataToString::blackMoneyTextAttributes() const
{
    return readAttributes(m_blackMoneyTextAttributes);
}

void KRDataToString::setBlackMoneyTextAttributes(const TextAttributes &attributes)
{
    writeAttributes(m_blackMoneyTextAttributes, attributes);
}

TextAttributes KRDataToString::redMoneyTextAttributes() const
{
    return readAttributes(m_redMoneyTextAttributes);
}

void KRDataToString::setRedMoneyTextAttributes(const TextAttributes &attributes)
{
    writeAttributes(m_redMoneyTextAttributes, attributes);
}

TextAttributes KRDataToString::textAttributesForMoneyValue(const std::optional<Decimal> &value) const
{
    return value && *value < Decimal() ? redMoneyTextAttributes() : blackMoneyTextAttributes();
}

TextAttributes KRDataToString::textAttributesForUnitsValue(const std::optional<Decimal> &value) const
{
    return textAttributesForMoneyValue(value);
}

namespace {

// One ICU number format per thread, locale, style and rounding: opening one
// costs far more than formatting with it, and a printout formats hundreds of
// amounts.
UNumberFormat *numberFormat(const QLocale &locale, UNumberFormatStyle style,
                            UNumberFormatRoundingMode rounding)
{
    struct Closer
    {
        void operator()(UNumberFormat *format) const { unum_close(format); }
    };
    thread_local std::map<std::tuple<QString, int, int>, std::unique_ptr<UNumberFormat, Closer>> formats;
    // The amounts of a list come one after the other in one locale and
    // style: the last format is found again without naming the locale.
    struct Last
    {
        QLocale locale;
        int style = -1;
        int rounding = -1;
        UNumberFormat *format = nullptr;
    };
    thread_local Last last;
    if (last.format && last.style == int(style) && last.rounding == int(rounding) && last.locale == locale)
        return last.format;
    const QString name = locale.name();
    auto &slot = formats[{name, int(style), int(rounding)}];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        UNumberFormat *format = unum_open(style, nullptr, 0, name.toUtf8().constData(), nullptr, &status);
        if (U_FAILURE(status))
            return nullptr;
        if (style == UNUM_DECIMAL) {
            unum_setAttribute(format, UNUM_GROUPING_USED, 0);
            unum_setAttribute(format, UNUM_MAX_FRACTION_DIGITS, 0);
        }
        unum_setAttribute(format, UNUM_ROUNDING_MODE, rounding);
        slot.reset(format);
    }
    last = Last {locale, int(style), int(rounding), slot.get()};
    return slot.get();
}

QString formatDecimal(const Decimal &value, const QLocale &locale, UNumberFormatStyle style,
                      UNumberFormatRoundingMode rounding = UNUM_ROUND_HALFUP)
{
    UNumberFormat *format = numberFormat(locale, style, rounding);
    if (!format)
        return value.toString();
    if (style == UNUM_CURRENCY && CurrencyTextShape::enabled()) {
        // A format's shape is read once per thread; the amounts of a list
        // come in one format, so the last one is found without a lookup.
        thread_local std::unordered_map<const void *, std::optional<CurrencyTextShape>> shapes;
        thread_local std::pair<const void *, const std::optional<CurrencyTextShape> *> lastShape {nullptr,
                                                                                                  nullptr};
        if (lastShape.first != format) {
            auto [it, madeNow] = shapes.try_emplace(format);
            if (madeNow)
                it->second = CurrencyTextShape::of(format);
            lastShape = {format, &it->second};
        }
        if (*lastShape.second)
            if (std::optional<QString> text = (*lastShape.second)->text(value))
                return *std::move(text);
    }
    const QByteArray digits = value.toString().toLatin1();
    // A ledger of tens of thousands of rows repeats a few hundred amounts:
    // each thread keeps the texts it made, by format and digits, and starts
    // afresh once it holds many. A format is never closed, so its address
    // names its locale, style and rounding for the thread's life.
    struct Made
    {
        QHash<std::pair<const void *, QByteArray>, QString> texts;
    };
    constexpr qsizetype MostTextsKept = 8192;
    thread_local Made made;
    const std::pair<const void *, QByteArray> key(format, digits);
    if (const auto found = made.texts.constFind(key); found != made.texts.cend())
        return *found;
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unum_formatDecimal(format, digits.constData(), int32_t(digits.size()), buffer,
                                              int32_t(std::size(buffer)), nullptr, &status);
    if (U_FAILURE(status))
        return QString::fromLatin1(digits);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
    if (made.texts.size() >= MostTextsKept)
        made.texts.clear();
    made.texts.insert(key, text);
    return text;
}

} // namespace

QString KRDataToString::moneyStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                              const QLocale &locale)
{
    return value ? prefix + formatDecimal(*value, MoneyFormatter::moneyLocale(locale), UNUM_CURRENCY)
                 : prefix;
}

QString KRDataToString::unitsStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                              const QLocale &locale)
{
    // Halves to even, as the screens show units: a document and the screen
    // it was printed from read the same.
    return value ? prefix + formatDecimal(*value, locale, UNUM_DECIMAL, UNUM_ROUND_HALFEVEN) : prefix;
}

AttributedString KRDataToString::moneyStringWithPrefix(const QString &prefix,
                                                       const std::optional<Decimal> &value) const
{
    AttributedString text(prefix, blackMoneyTextAttributes());
    if (value)
        text.append(
            AttributedString(formatDecimal(*value, MoneyFormatter::moneyLocale(QLocale()), UNUM_CURRENCY),
                             textAttributesForMoneyValue(value).characterFormat));
    text.setParagraphStyle(blackMoneyTextAttributes().paragraphStyle);
    return text;
}

AttributedString KRDataToString::unitsStringWithPrefix(const QString &prefix,
                                                       const std::optional<Decimal> &value) const
{
    AttributedString text(prefix, blackMoneyTextAttributes());
    if (value)
        text.append(AttributedString(formatDecimal(*value, QLocale(), UNUM_DECIMAL, UNUM_ROUND_HALFEVEN),
                                     textAttributesForUnitsValue(value).characterFormat));
    text.setParagraphStyle(blackMoneyTextAttributes().paragraphStyle);
    return text;
}

std::optional<AttributedString> KRDataToString::string(const std::optional<QString> &text,
                                                       const std::optional<QString> &prefix,
                                                       const std::optional<QColor> &textColor,
                                                       Qt::Alignment textAlignment,
                                                       const std::optional<QFont> &font)
{
    if (!text && !prefix)
        return std::nullopt;
    QTextCharFormat format;
    if (textColor)
        format.setForeground(*textColor);
    if (font)
        format.setFont(*font);
    AttributedString result(prefix.value_or(QString()) + text.value_or(QString()), format);
    result.setParagraphStyle(ParagraphStyle {textAlignment, false});
    return result;
}

AttributedString KRDataToString::setAlignment(Qt::Alignment alignment,
                                              const AttributedString &attributedString)
{
    AttributedString result = attributedString;
    result.clearAttributes();
    result.setParagraphStyle(ParagraphStyle {alignment, false});
    return result;
}

AttributedString KRDataToString::setFont(const QFont &font, const AttributedString &attributedString)
{
    AttributedString result = attributedString;
    result.clearAttributes();
    QTextCharFormat format;
    format.setFont(font);
    result.mergeFormat(format);
    return result;
}

namespace {

QLocale localeOf(const QString &languageCode)
{
    return languageCode.isEmpty() ? QLocale() : QLocale(languageCode);
}

} // namespace

QString KRDataToString::stringForDate(const QDateTime &date, DateFormatter::Style dateStyle,
                                      DateFormatter::Style timeStyle, const QString &languageCode)
{
    if (!date.isValid())
        return {};
    // One formatter per thread, language and style pair: a formatter is never
    // shared between threads, and setting a style rebuilds its pattern.
    thread_local std::map<std::tuple<QString, int, int>, DateFormatter> formatters;
    auto [it, made] = formatters.try_emplace({languageCode, int(dateStyle), int(timeStyle)});
    if (made) {
        it->second.setLocale(localeOf(languageCode));
        it->second.setDateStyle(dateStyle);
        it->second.setTimeStyle(timeStyle);
    }
    return it->second.stringFromDate(date);
}

QString KRDataToString::shortStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return stringForDate(date, DateFormatter::Style::Short, DateFormatter::Style::None, languageCode);
}

QString KRDataToString::mediumStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return stringForDate(date, DateFormatter::Style::Medium, DateFormatter::Style::None, languageCode);
}

QString KRDataToString::longStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return stringForDate(date, DateFormatter::Style::Long, DateFormatter::Style::None, languageCode);
}

QString KRDataToString::fullStyleDateStringForDate(const QDateTime &date, const QString &languageCode)
{
    return stringForDate(date, DateFormatter::Style::Full, DateFormatter::Style::None, languageCode);
}

QString KRDataToString::shortStyleTimeStringForDate(const QDateTime &date, const QString &languageCode)
{
    return stringForDate(date, DateFormatter::Style::None, DateFormatter::Style::Short, languageCode);
}

QString KRDataToString::mediumStyleDateAndTimeStringForDate(const QDateTime &date,
                                                            const QString &languageCode)
{
    if (!date.isValid())
        return {};
    return mediumStyleDateStringForDate(date, languageCode) + QStringLiteral(" @ ")
           + shortStyleTimeStringForDate(date, languageCode);
}

namespace {

QString patternString(const QDateTime &date, const QString &pattern)
{
    if (!date.isValid())
        return {};
    DateFormatter formatter;
    formatter.setDateFormat(pattern);
    return formatter.stringFromDate(date);
}

} // namespace

QString KRDataToString::monthStringForDate(const QDateTime &date, const QString &)
{
    return patternString(date, QStringLiteral("MMMM"));
}

QString KRDataToString::monthAndYearStringForDate(const QDateTime &date, const QString &)
{
    // "yyyy", the calendar year: "YYYY" is the year of the week, which puts
    // the last days of December into the next year.
    return patternString(date, QStringLiteral("MMMM yyyy"));
}
