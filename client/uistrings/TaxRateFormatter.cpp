/*
 * Converts tax rates between decimals and localized percent text, and judges text while it is
 * typed. Reading and validating both start from split, which strips the percent sign and separates
 * the digits; validate then asks getObjectValue for the final verdict, so a field accepts what can
 * be read.
 */
#include "uistrings/TaxRateFormatter.h"

#include <algorithm>

TaxRateFormatter::TaxRateFormatter(QObject *parent)
    : TaxRateFormatter(QLocale(), parent)
{ }

TaxRateFormatter::TaxRateFormatter(const QLocale &locale, QObject *parent)
    : QValidator(parent)
    , m_locale(locale)
{
    // QValidator holds a locale of its own; this keeps it equal to m_locale, which the conversions
    // use.
    setLocale(locale);
}

TaxRateFormatter::~TaxRateFormatter() = default;

QString TaxRateFormatter::percentSymbol() const
{
    return m_locale.percent();
}

QString TaxRateFormatter::stringForObjectValue(const std::optional<Decimal> &value) const
{
    if (!value)
        return {};
    // Ten fraction digits at most, trailing zeros beyond the first two
    // left out.
    QString plain = value->rounded(std::min(value->scale(), MaximumFractionDigits)).toString();
    // A whole number gets a point first, so the padding below turns 7 into "7.00"; 7.12500 is cut
    // to "7.125".
    if (!plain.contains(QLatin1Char('.')))
        plain += QLatin1Char('.');
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    while (plain.size() - point - 1 > MinimumFractionDigits && plain.endsWith(QLatin1Char('0')))
        plain.chop(1);
    while (plain.size() - point - 1 < MinimumFractionDigits)
        plain += QLatin1Char('0');
    // Localized last, because the loops above look for a plain point.
    plain.replace(QLatin1Char('.'), m_locale.decimalPoint());
    plain.replace(QLatin1Char('-'), m_locale.negativeSign());
    return plain + percentSymbol();
}

bool TaxRateFormatter::split(const QString &string, QString *integerDigits, QString *fractionDigits,
                             bool *hasPoint) const
{
    QString text = string.trimmed();
    if (text.endsWith(percentSymbol()))
        text.chop(percentSymbol().size());
    // Trimmed again for a space before the sign, as in "7.5 %".
    text = text.trimmed();
    const QString point = m_locale.decimalPoint();
    const qsizetype at = text.indexOf(point);
    *hasPoint = at >= 0;
    *integerDigits = *hasPoint ? text.left(at) : text;
    *fractionDigits = *hasPoint ? text.mid(at + point.size()) : QString();
    // An empty part passes, so callers check for missing digits. A minus sign or a second decimal
    // point fails.
    const auto digitsOnly = [](const QString &part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    return digitsOnly(*integerDigits) && digitsOnly(*fractionDigits);
}

bool TaxRateFormatter::getObjectValue(Decimal *value, const QString &string, QString *errorDescription) const
{
    QString integer, fraction;
    bool hasPoint = false;
    const auto refuse = [errorDescription](const QString &reason) {
        if (errorDescription)
            *errorDescription = reason;
        return false;
    };
    if (!split(string, &integer, &fraction, &hasPoint))
        return refuse(QStringLiteral("not a percentage"));
    if (integer.isEmpty())
        return refuse(QStringLiteral("no integer digit"));
    if (integer.size() > MaximumIntegerDigits)
        return refuse(QStringLiteral("more than %1 integer digits").arg(MaximumIntegerDigits));
    if (fraction.size() > MaximumFractionDigits)
        return refuse(QStringLiteral("more than %1 fraction digits").arg(MaximumFractionDigits));
    // Joined with a plain point whatever the locale; "7." is read as 7.
    const std::optional<Decimal> parsed =
        Decimal::fromString(fraction.isEmpty() ? integer : integer + QLatin1Char('.') + fraction);
    if (!parsed)
        return refuse(QStringLiteral("not a percentage"));
    if (value)
        *value = *parsed;
    return true;
}

QValidator::State TaxRateFormatter::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    QString integer, fraction;
    bool hasPoint = false;
    // Invalid makes the field reject the keystroke, so it is kept for text that further typing
    // cannot mend, such as a fifth integer digit.
    if (!split(input, &integer, &fraction, &hasPoint) || integer.size() > MaximumIntegerDigits
        || fraction.size() > MaximumFractionDigits)
        return Invalid;
    // Empty text or ".5" may still gain its integer digit.
    if (integer.isEmpty())
        return Intermediate;
    return getObjectValue(nullptr, input) ? Acceptable : Intermediate;
}
