#pragma once

#include "support/Decimal.h"

#include <QLocale>
#include <QString>
#include <QValidator>

#include <optional>

// Reads and shows the office's two tax rates as percentages: the stored rate
// is the percentage itself (7.5 means 7.5 %), shown with two to ten
// fraction digits and the locale's percent sign ("7.50%"). A rate typed
// without the sign is read as if it had it. A rate has one to four integer
// digits and at most ten fraction digits and is not negative; anything
// outside that is refused whole, never cut to fit. As a validator it lets a
// field hold only text on its way to such a rate.
class TaxRateFormatter : public QValidator
{
    Q_OBJECT

public:
    static constexpr int MaximumIntegerDigits = 4;
    static constexpr int MinimumFractionDigits = 2;
    static constexpr int MaximumFractionDigits = 10;

    explicit TaxRateFormatter(QObject *parent = nullptr);
    TaxRateFormatter(const QLocale &locale, QObject *parent = nullptr);
    ~TaxRateFormatter() override;

    QString percentSymbol() const;

    // The rate with its percent sign; empty for none.
    QString stringForObjectValue(const std::optional<Decimal> &value) const;
    // The rate the whole text gives; false, with the reason, when it gives
    // none.
    bool getObjectValue(Decimal *value, const QString &string, QString *errorDescription = nullptr) const;

    State validate(QString &input, int &pos) const override;

private:
    // The digits of the text without its sign, split at the decimal point;
    // false when it holds anything else.
    bool split(const QString &string, QString *integerDigits, QString *fractionDigits, bool *hasPoint) const;

    QLocale m_locale;
};
