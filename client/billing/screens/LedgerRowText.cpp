#include "billing/screens/LedgerRowText.h"

#include "uistrings/KRDataToString.h"

namespace LedgerRowText {

QVariant textValue(const std::optional<QString> &text)
{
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
    if (!value)
        return std::nullopt;
    return KRDataToString::sharedInstance().unitsStringWithPrefix(prefix, decimalOf(value));
}

} // namespace LedgerRowText
