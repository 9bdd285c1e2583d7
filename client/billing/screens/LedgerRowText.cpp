/*
 * Turns the optional values of ledger rows into cell values and formatted texts. Absence is
 * carried through instead of being replaced by a zero, so a missing amount and an amount of 0 stay
 * distinct. Only dateText keeps state, a cache of its own for each thread.
 */
#include "billing/screens/LedgerRowText.h"

#include "support/Timestamp.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QHash>

#include <utility>

namespace LedgerRowText {

QVariant textValue(const std::optional<QString> &text)
{
    // No text becomes an invalid QVariant, whereas an empty text stays a valid, empty string.
    return text ? QVariant(*text) : QVariant();
}

QVariant attrValue(const std::optional<AttributedString> &text)
{
    return text ? QVariant(text->string()) : QVariant();
}

QVariant decimalValue(const std::optional<Decimal> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

std::optional<Decimal> decimalOf(const std::optional<qint64> &value)
{
    return value ? std::optional(Decimal(*value)) : std::nullopt;
}

QString plain(const std::optional<AttributedString> &text)
{
    return text ? text->string() : QString();
}

AttributedString centred(const QString &text)
{
    AttributedString centredText(text);
    centredText.setParagraphStyle(ParagraphStyle {Qt::AlignHCenter, false});
    return centredText;
}

AttributedString money(const QString &prefix, const Decimal &value)
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix, value);
}

std::optional<AttributedString> moneyOrNone(const QString &prefix, const std::optional<Decimal> &value)
{
    return value ? std::optional(money(prefix, *value)) : std::nullopt;
}

std::optional<AttributedString> unitsOrNone(const QString &prefix, const std::optional<qint64> &value)
{
    // Tested before formatting, so no units give no text at all, not even the prefix.
    if (!value)
        return std::nullopt;
    return KRDataToString::sharedInstance().unitsStringWithPrefix(prefix, decimalOf(value));
}

QString dateText(const Timestamp &when, DateFormatter::Style style, const QString &languageCode)
{
    if (when.isNull())
        return QString();
    // A date style shows the wall-clock day, which is the timestamp's own:
    // the rows of a year share 365 of them, and each thread keeps the texts
    // it made instead of converting every row's time to the local zone.
    struct Made
    {
        // By day and style, then language.
        QHash<std::pair<qint64, QString>, QString> texts;
    };
    // The cap is per thread, as is the cache, so memory can grow with the number of threads that
    // format dates.
    constexpr qsizetype MostTextsKept = 4096;
    // Being thread_local, the cache needs no lock when several workers format rows at once.
    thread_local Made made;
    // Day and style share one number: day 2460311 in style 2 gives 2460311 * 16 + 2 = 39364978,
    // and the next day starts at 39364992. Style values must stay within 0 to 15, or they would
    // run into a neighbouring day.
    const std::pair<qint64, QString> key(when.date().toJulianDay() * 16 + int(style), languageCode);
    if (const auto found = made.texts.constFind(key); found != made.texts.cend())
        return *found;
    const QString text = KRDataToString::stringForDate(when.toLocalDateTime(), style,
                                                       DateFormatter::Style::None, languageCode);
    // At the cap the whole cache is dropped rather than its oldest entry; the new text then goes
    // in as the first, so the size never passes 4096.
    if (made.texts.size() >= MostTextsKept)
        made.texts.clear();
    made.texts.insert(key, text);
    return text;
}

} // namespace LedgerRowText
