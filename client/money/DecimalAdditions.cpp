/*
 * Applies the shared MoneyCalculator's rounding and default tax rates to single values. The
 * calculator in turn uses the tax function here for its percentages, so a change to the rounding
 * reaches both sides.
 */
#include "money/DecimalAdditions.h"

#include "money/MoneyCalculator.h"

namespace DecimalAdditions {

Decimal corvanNegativeOne()
{
    return Decimal(0) - Decimal(1);
}

Decimal corvanMoneyRoundedDecimalNumber(const Decimal &value)
{
    return MoneyCalculator::sharedMoneyCalculator().moneyRoundingBehavior().rounded(value);
}

Decimal corvanTaxAmountForTaxRate(const Decimal &value, const std::optional<Decimal> &rate)
{
    // Rounding happens once, at the end: 10.50 at 13 gives 1.365 and then 1.37.
    static const Decimal hundredth = *Decimal::fromString(u"0.01");
    // Dividing by 100 only moves the point: the product is exact.
    return corvanMoneyRoundedDecimalNumber(value * rate.value_or(Decimal()) * hundredth);
}

Decimal corvanCalculatedTax1Value(const Decimal &value)
{
    return corvanTaxAmountForTaxRate(value, MoneyCalculator::sharedMoneyCalculator().defaultTax1Rate());
}

Decimal corvanCalculatedTax2Value(const Decimal &value)
{
    return corvanTaxAmountForTaxRate(value, MoneyCalculator::sharedMoneyCalculator().defaultTax2Rate());
}

Decimal corvanAbsoluteValue(const Decimal &value)
{
    // Zero and positive values come back unchanged and unrounded.
    return value.isNegative() ? value * corvanNegativeOne() : value;
}

} // namespace DecimalAdditions
