/*
 * Restricts what an amount field accepts, turns its text into an exact decimal and writes decimals
 * back as text. install sets up the field; afterwards value and text do the conversions for both
 * show and connectTypedTotal. No state is kept here: the field's own text is read afresh each
 * time.
 */
#include "uistrings/MoneyField.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace MoneyField {

void install(QLineEdit *field, int decimals, bool allowSign)
{
    if (!field)
        return;
    const QString pattern = QStringLiteral("%1\\d*([.,]\\d{0,%2})?")
                                .arg(allowSign ? QStringLiteral("-?") : QString())
                                .arg(decimals);
    // QLineEdit does not own its validator, so the field is made its parent. With two decimals
    // "12,5" passes and "12,505" does not.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    field->setAlignment(Qt::AlignRight);
}

std::optional<Decimal> value(const QString &typed)
{
    QString trimmed = typed.trimmed();
    trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
    if (trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == QLatin1String("."))
        return std::nullopt;
    return Decimal::fromString(trimmed);
}

QString text(const std::optional<Decimal> &amount, int decimals)
{
    if (!amount)
        return QString();
    // Money always shows its cents; a rate as few decimals as it has.
    if (decimals == MoneyDecimals || amount->scale() > decimals)
        return amount->rounded(decimals).toString();
    return amount->toString();
}

void show(QLineEdit *field, const std::optional<Decimal> &amount, int decimals)
{
    if (!field)
        return;
    // Amounts are compared, not texts; a blank field and no amount match too, both being none.
    if (field->hasFocus() && value(field->text()) == amount)
        return;
    const QString shown = text(amount, decimals);
    // setText moves the cursor and clears the undo history, so an equal text is not set again.
    if (field->text() != shown)
        field->setText(shown);
}

void connectTypedTotal(QLineEdit *totalField, const QObject *context,
                       std::function<void(const Decimal &typedTotal)> search,
                       std::function<std::optional<Decimal>()> shownTotal)
{
    QObject::connect(totalField, &QLineEdit::editingFinished, context,
                     [totalField, search = std::move(search), shownTotal = std::move(shownTotal)] {
                         // search must run before shownTotal, which reads the values it may have
                         // changed.
                         if (const std::optional<Decimal> typed = value(totalField->text()))
                             search(*typed);
                         // The total the values give, not the one typed.
                         const QString shown = text(shownTotal());
                         if (totalField->text() != shown)
                             totalField->setText(shown);
                     });
}

} // namespace MoneyField
