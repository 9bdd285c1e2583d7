/*
 * Computes totals from unit charge, units, taxes and rebates, and works back from a wanted total
 * to a unit charge. Forward totals pass through overUnits, which settles missing amounts and zero
 * or negative units in one place, and percentages are rounded to the cent by percentageOf. That
 * rounding keeps a formula from inverting the totals exactly, so the searching methods take an
 * estimate from approximateUnitChargeValueForTotalAmount and let searchUnitCharge correct it
 * against the same forward total. The default tax rates are shared state behind a mutex and count
 * as 0 until they are set.
 */
#include "money/MoneyCalculator.h"

#include "money/DecimalAdditions.h"

#include "records/CorvanPriceListItem.h"
#include "support/QDError.h"

#include <QDebug>

namespace {

// Parsed once, on the first call; C++ makes this initialization of a local static thread-safe.
const Decimal &cent()
{
    static const Decimal value = *Decimal::fromString(u"0.01");
    return value;
}

const Decimal &hundred()
{
    static const Decimal value(100);
    return value;
}

// The percentage of a value, rounded to the cent: a tax at its rate, and
// equally a percent rebate.
Decimal percentageOf(const Decimal &value, const std::optional<Decimal> &percent)
{
    return DecimalAdditions::corvanTaxAmountForTaxRate(value, percent);
}

Decimal orZero(const std::optional<Decimal> &value)
{
    return value.value_or(Decimal());
}

// Every total over units: no value without the amount or for negative
// units, 0 over 0 units, else the computation with the units as a decimal.
template<typename Compute>
std::optional<Decimal> overUnits(const std::optional<Decimal> &amount, qint32 units, const Compute &compute)
{
    // The computation is thus called only with 1 unit or more, which lets
    // closestUnitAmountValueForTotalAmount divide by the units.
    if (!amount || units < 0)
        return std::nullopt;
    if (units == 0)
        return Decimal();
    return compute(*amount, Decimal(units));
}

// A price-list item's tax of one unit: none without a tax status, 0 where
// the tax does not apply (status 0), else the tax computed.
template<typename Tax> std::optional<Decimal> byTaxStatus(const std::optional<qint32> &status, const Tax &tax)
{
    // The tax is a callable so that it is computed only for a non-zero status. It may itself give
    // no value, as it does for an item without a unit charge.
    if (!status)
        return std::nullopt;
    return *status == 0 ? std::optional(Decimal()) : tax();
}

// The description points to a string literal, so a Refusal can be copied freely and owns nothing.
struct Refusal
{
    MoneyCalculator::Error code;
    const char *description;
};

bool fail(QDError *error, MoneyCalculator::Error code, const char *description)
{
    return QDError::fail(error, QString::fromLatin1(MoneyCalculator::ErrorDomain), code,
                         QString::fromLatin1(description));
}

bool failNegativeUnits(QDError *error)
{
    return fail(error, MoneyCalculator::NegativeUnitsError, "The units must not be negative.");
}

// What no unit charge can reach once the approximation missed: over 0 units
// every total is 0; a rebate of the whole charge or more leaves nothing (or
// less the higher the charge); rates of -100 % or less cancel the charge or
// turn the total against it.
std::optional<Refusal> unreachable(qint32 units, const Decimal &rateSum,
                                   const std::optional<Decimal> &percentRebate)
{
    // The rates are percentages, so 13 and 5 arrive as 18. The limits are inclusive: a rebate of
    // 100 is refused, one of 99.99 is still searched. With 1 unit or more, a sum of exactly -100
    // has already failed in the approximation, so the rate test here catches the sums below it.
    if (units == 0)
        return Refusal {MoneyCalculator::ZeroUnitsError, "Over 0 units every total is 0."};
    if (percentRebate && *percentRebate >= hundred())
        return Refusal {MoneyCalculator::WholePercentRebateError,
                        "A percent rebate of 100 or more leaves no charge to reach the total."};
    if (rateSum <= -hundred())
        return Refusal {MoneyCalculator::TaxRatesCancelChargeError,
                        "Tax rates that add up to -100 or less leave no charge to reach the total."};
    return std::nullopt;
}

// Doublings of the step count before a search gives up: far beyond any
// amount (128 x 2^256 cents).
constexpr int MaxDoublings = 256;

// The search for a unit charge whose total reaches the wanted one, from a
// start on the 0.01 grid. The first comparison decides the direction; the
// result is the first charge, stepping 0.01 that way, whose total equals or
// passes the wanted total. After LinearSearchSteps steps the search doubles
// its stride until it passes and then halves the gap: for totals that never
// fall as the charge rises, this finds the same first charge in a few dozen
// totals instead of thousands.
template<typename Total>
std::optional<Decimal> searchUnitCharge(const Decimal &start, const Decimal &wanted, const Total &total,
                                        const std::optional<Refusal> &refusal, QDError *error)
{
    // The start is tried before the refusal counts, because even a hopeless case may be met
    // already: over 0 units a wanted total of 0 returns the start, while a wanted total of 5 ends
    // in ZeroUnitsError.
    const Decimal first = total(start);
    if (first == wanted)
        return start;
    if (refusal) {
        fail(error, refusal->code, refusal->description);
        return std::nullopt;
    }
    const bool up = first < wanted;
    const Decimal step = up ? cent() : -cent();
    // Passing the wanted total is enough, since rounded totals can jump over it. For 10.00 over 3
    // untaxed units the start 3.33 gives 9.99 and the next charge 3.34 gives 10.02, so 3.34 is
    // returned.
    const auto reaches = [&](const Decimal &charge) {
        const Decimal t = total(charge);
        return up ? t >= wanted : t <= wanted;
    };

    Decimal charge = start;
    // Stepping cent by cent finds the first hit even where rounding makes the totals uneven, and
    // the estimate is meant to lie near it.
    for (int k = 1; k <= MoneyCalculator::LinearSearchSteps; ++k) {
        charge += step;
        if (reaches(charge))
            return charge;
    }

    // Counts of steps from the start: `shortOf` does not reach, `beyond` does.
    const Decimal one(1);
    // The last linear step is known to fall short, so the search goes on from there. With N linear
    // steps it probes 2N, 4N, 8N and so on. The counts are whole numbers, which keeps each probed
    // charge on the cent grid of the start.
    Decimal shortOf(MoneyCalculator::LinearSearchSteps), stride = shortOf, beyond;
    for (int doubling = 0;; ++doubling) {
        // Without this limit, a total that stays flat or moves away from the wanted one would keep
        // the loop running forever.
        if (doubling == MaxDoublings) {
            fail(error, MoneyCalculator::SearchNotConvergingError, "No unit charge reaches the total.");
            return std::nullopt;
        }
        beyond = shortOf + stride;
        if (reaches(start + step * beyond))
            break;
        shortOf = beyond;
        stride += stride;
    }
    static const Decimal half = *Decimal::fromString(u"0.5");
    // Throughout, shortOf misses and beyond reaches; at a gap of 1, beyond is the first charge
    // that reaches. Between 256 and 259 the middle 257.5 rounds to 258, and the gap shrinks to 2
    // or 1.
    while (beyond - shortOf > one) {
        // Strictly between the two: a gap of 2 or more, halved and rounded.
        const Decimal middle = ((shortOf + beyond) * half).rounded(0);
        if (reaches(start + step * middle))
            beyond = middle;
        else
            shortOf = middle;
    }
    return start + step * beyond;
}

} // namespace

// Two decimal places, the cent.
MoneyCalculator::MoneyCalculator()
    : m_moneyRoundingBehavior {2}
{ }

MoneyCalculator &MoneyCalculator::sharedMoneyCalculator()
{
    static MoneyCalculator calculator;
    return calculator;
}

void MoneyCalculator::setTaxRateDefaults(std::shared_ptr<const TaxRateDefaults> defaults)
{
    // The lock covers only the exchange of the pointer. A caller that already holds the previous
    // defaults keeps them alive through its own shared pointer.
    const std::lock_guard lock(m_defaultsMutex);
    m_taxRateDefaults = std::move(defaults);
}

std::shared_ptr<const TaxRateDefaults> MoneyCalculator::taxRateDefaults() const
{
    // Returns a copy of the pointer, so the rates can be read after the mutex is released.
    const std::lock_guard lock(m_defaultsMutex);
    return m_taxRateDefaults;
}

Decimal MoneyCalculator::defaultTax1Rate() const
{
    // The local copy keeps the defaults alive during the read, even if another thread replaces
    // them meanwhile.
    const auto defaults = taxRateDefaults();
    return defaults ? defaults->tax1Rate() : Decimal();
}

Decimal MoneyCalculator::defaultTax2Rate() const
{
    const auto defaults = taxRateDefaults();
    return defaults ? defaults->tax2Rate() : Decimal();
}

std::optional<Decimal> MoneyCalculator::tax1RateIf(bool on) const
{
    // No rate, as opposed to a rate of 0, marks the tax as switched off; percentageOf gives 0 for
    // both.
    return on ? std::optional<Decimal>(defaultTax1Rate()) : std::nullopt;
}

std::optional<Decimal> MoneyCalculator::tax2RateIf(bool on) const
{
    return on ? std::optional<Decimal>(defaultTax2Rate()) : std::nullopt;
}

std::optional<Decimal> MoneyCalculator::totalAmountValueForUnitChargeUnitTax1Amount(
    const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &unitTax1Amount,
    const std::optional<Decimal> &unitTax2Amount, qint32 units) const
{
    // The taxes are amounts per unit and are multiplied along with the charge: (10.00 + 1.30 +
    // 0.50) * 3 = 35.40. Nothing is rounded here.
    return overUnits(unitCharge, units, [&](const Decimal &charge, const Decimal &n) {
        return (charge + orZero(unitTax1Amount) + orZero(unitTax2Amount)) * n;
    });
}

std::optional<Decimal> MoneyCalculator::totalAmountValueForUnitChargeTax1Rate(
    const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units) const
{
    return overUnits(unitCharge, units, [&](const Decimal &charge, const Decimal &n) {
        // Each tax is rounded on one unit and then multiplied: 0.10 at 13 % has a tax of 0.01, so
        // 10 units come to 1.10, not 1.13.
        return (charge + percentageOf(charge, tax1Rate) + percentageOf(charge, tax2Rate)) * n;
    });
}

std::optional<Decimal>
MoneyCalculator::totalAmountValueForUnitCharge(const std::optional<Decimal> &unitCharge, bool tax1, bool tax2,
                                               qint32 units) const
{
    return totalAmountValueForUnitChargeTax1Rate(unitCharge, tax1RateIf(tax1), tax2RateIf(tax2), units);
}

std::optional<Decimal> MoneyCalculator::totalAmountValueForUnitChargeUnitRebate(
    const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &unitRebate) const
{
    if (!unitCharge)
        return std::nullopt;
    // The rebate comes off before the taxes, which therefore apply to the reduced charge: 10.00
    // less 2.00 at 13 % gives 8.00 + 1.04 = 9.04 a unit.
    return totalAmountValueForUnitChargeTax1Rate(*unitCharge - orZero(unitRebate), tax1Rate, tax2Rate, units);
}

std::optional<Decimal> MoneyCalculator::totalAmountValueForUnitChargeTotalPercentRebate(
    const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units,
    const std::optional<Decimal> &totalPercentRebate) const
{
    // Here the taxes are taken once, on the rebated sum of the units: 10 units at 0.10 and 13 %
    // give 1.00 + 0.13 = 1.13.
    const std::optional<Decimal> net =
        totalAmountValueFromUnitChargeAfterTotalPercentRebate(unitCharge, units, totalPercentRebate);
    if (!net)
        return std::nullopt;
    // The net already covers the units, so it is taxed as a single unit; passing the units again
    // would multiply twice.
    return totalAmountValueForUnitChargeTax1Rate(net, tax1Rate, tax2Rate, 1);
}

std::optional<Decimal>
MoneyCalculator::totalAmountValueForUnitCharge(const std::optional<Decimal> &unitCharge, bool tax1, bool tax2,
                                               qint32 units,
                                               const std::optional<Decimal> &totalPercentRebate) const
{
    return totalAmountValueForUnitChargeTotalPercentRebate(unitCharge, tax1RateIf(tax1), tax2RateIf(tax2),
                                                           units, totalPercentRebate);
}

std::optional<Decimal> MoneyCalculator::totalAmountValueFromUnitChargeAfterUnitChargeRebate(
    const std::optional<Decimal> &unitCharge, qint32 units, const std::optional<Decimal> &unitRebate) const
{
    // The rebate counts for each unit: (10.00 - 0.50) * 3 = 28.50.
    return overUnits(unitCharge, units, [&](const Decimal &charge, const Decimal &n) {
        return rounded((charge - orZero(unitRebate)) * n);
    });
}

std::optional<Decimal> MoneyCalculator::totalAmountValueFromUnitChargeAfterTotalRebate(
    const std::optional<Decimal> &unitCharge, qint32 units, const std::optional<Decimal> &totalRebate) const
{
    // The rebate counts once for the whole: 10.00 * 3 - 0.50 = 29.50.
    return overUnits(unitCharge, units, [&](const Decimal &charge, const Decimal &n) {
        return rounded(charge * n - orZero(totalRebate));
    });
}

std::optional<Decimal> MoneyCalculator::totalAmountValueFromUnitChargeAfterUnitChargePercentRebate(
    const std::optional<Decimal> &unitCharge, qint32 units, const std::optional<Decimal> &percentRebate) const
{
    if (!unitCharge)
        return std::nullopt;
    // The percentage is rounded on one unit before it is multiplied: 10 % of 0.15 becomes 0.02, so
    // 3 units come to 0.13 * 3 = 0.39. The method for the total percent rebate gives 0.40 for the
    // same input.
    std::optional<Decimal> unitRebate;
    if (percentRebate)
        unitRebate = percentageOf(*unitCharge, percentRebate);
    return totalAmountValueFromUnitChargeAfterUnitChargeRebate(unitCharge, units, unitRebate);
}

std::optional<Decimal> MoneyCalculator::totalAmountValueFromUnitChargeAfterTotalPercentRebate(
    const std::optional<Decimal> &unitCharge, qint32 units, const std::optional<Decimal> &percentRebate) const
{
    // Called without a rebate to get the rounded gross, from which the percentage is taken: 0.15 *
    // 3 = 0.45, of which 10 % is 0.05 after rounding, leaving 0.40. It also yields no value for a
    // missing charge or negative units, which ends the computation here.
    const std::optional<Decimal> gross =
        totalAmountValueFromUnitChargeAfterTotalRebate(unitCharge, units, std::nullopt);
    if (!gross)
        return std::nullopt;
    std::optional<Decimal> totalRebate;
    if (percentRebate)
        totalRebate = percentageOf(*gross, percentRebate);
    return totalAmountValueFromUnitChargeAfterTotalRebate(unitCharge, units, totalRebate);
}

std::optional<Decimal> MoneyCalculator::tax1ValueForAmount(const std::optional<Decimal> &amount) const
{
    // The default rate is applied whether or not a tax is switched on; that choice is the
    // caller's, as byTaxStatus makes it for price-list items.
    return amount ? std::optional(DecimalAdditions::corvanCalculatedTax1Value(*amount)) : std::nullopt;
}

std::optional<Decimal> MoneyCalculator::tax2ValueForAmount(const std::optional<Decimal> &amount) const
{
    return amount ? std::optional(DecimalAdditions::corvanCalculatedTax2Value(*amount)) : std::nullopt;
}

std::optional<Decimal> MoneyCalculator::tax1AmountForPriceListItem(const CorvanPriceListItem &item) const
{
    return byTaxStatus(item.tax1Status, [&] { return tax1ValueForAmount(item.unitCharge); });
}

std::optional<Decimal> MoneyCalculator::tax2AmountForPriceListItem(const CorvanPriceListItem &item) const
{
    return byTaxStatus(item.tax2Status, [&] { return tax2ValueForAmount(item.unitCharge); });
}

std::optional<Decimal> MoneyCalculator::totalAmountForPriceListItem(const CorvanPriceListItem &item) const
{
    // A missing tax status counts as untaxed here, so the item still has a total, whereas
    // tax1AmountForPriceListItem and tax2AmountForPriceListItem give no value for it.
    return totalAmountValueForUnitCharge(item.unitCharge, item.tax1Status.value_or(0) != 0,
                                         item.tax2Status.value_or(0) != 0, 1);
}

std::optional<Decimal> MoneyCalculator::approximateUnitChargeValueForTotalAmount(
    const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &percentRebate,
    QDError *error) const
{
    // A missing total is no error: the result is empty and the error object stays untouched,
    // unlike the refusals below.
    if (!totalAmount)
        return std::nullopt;
    if (units < 0) {
        failNegativeUnits(error);
        return std::nullopt;
    }
    // Over 0 units the guess is 0 without an error; whether the wanted total can be met is decided
    // later, in searchUnitCharge.
    if (units == 0)
        return Decimal();
    // A unit's total is about charge * (100 + rates) / 100, and this is solved for the charge. For
    // 226.00 over 2 units at 13 % the share is 113.00, and 113.00 * 100 / 113 gives 100.00.
    const Decimal denominator = hundred() + orZero(tax1Rate) + orZero(tax2Rate);
    if (denominator.isZero()) {
        qWarning().noquote() << "Tax Denominator is Zero. Will return NULL value";
        fail(error, TaxRatesCancelChargeError, "Tax rates that add up to -100 cancel every charge.");
        return std::nullopt;
    }
    // Both quotients are dereferenced without a check, which relies on the tests for 0 units and a
    // zero denominator above.
    const Decimal share = *totalAmount->divided(Decimal(units));
    Decimal estimate = *(share * hundred()).divided(denominator);
    // Only a first guess (not a division by 1 - p/100); the searches correct it.
    if (percentRebate)
        estimate = estimate * (Decimal(1) + *percentRebate * cent());
    // The search moves in whole cents, so its start has to lie on the cent grid.
    return rounded(estimate);
}

std::optional<Decimal> MoneyCalculator::approximateUnitChargeValueForTotalAmount(
    const std::optional<Decimal> &totalAmount, bool tax1, bool tax2, qint32 units,
    const std::optional<Decimal> &percentRebate, QDError *error) const
{
    return approximateUnitChargeValueForTotalAmount(totalAmount, tax1RateIf(tax1), tax2RateIf(tax2), units,
                                                    percentRebate, error);
}

std::optional<Decimal> MoneyCalculator::closestUnitChargeValueForTotalAmountPercentRebate(
    const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &percentRebate,
    QDError *error) const
{
    // Without tax, 100.00 over 1 unit with a 10 % rebate starts at 110.00, whose total is 99.00;
    // the search then climbs to 111.11, the first charge with a total of 100.00.
    const std::optional<Decimal> start = approximateUnitChargeValueForTotalAmount(
        totalAmount, tax1Rate, tax2Rate, units, percentRebate, error);
    if (!start)
        return std::nullopt;
    const auto total = [&](const Decimal &charge) {
        // The total always has a value here: the charge is given, and negative units have already
        // ended in the approximation.
        return *totalAmountValueForUnitChargeTotalPercentRebate(charge, tax1Rate, tax2Rate, units,
                                                                percentRebate);
    };
    return searchUnitCharge(*start, *totalAmount, total,
                            unreachable(units, orZero(tax1Rate) + orZero(tax2Rate), percentRebate), error);
}

std::optional<Decimal> MoneyCalculator::closestUnitChargeValueForTotalAmount(
    const std::optional<Decimal> &totalAmount, bool tax1, bool tax2, qint32 units,
    const std::optional<Decimal> &percentRebate, QDError *error) const
{
    return closestUnitChargeValueForTotalAmountPercentRebate(totalAmount, tax1RateIf(tax1), tax2RateIf(tax2),
                                                             units, percentRebate, error);
}

std::optional<Decimal> MoneyCalculator::closestUnitChargeValueForTotalAmountUnitRebate(
    const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &unitRebate,
    QDError *error) const
{
    // The approximation is of the rebated charge, on which the taxes are;
    // the rebate added back gives the unit charge, on the cent grid even
    // for a rebate typed with more places.
    const std::optional<Decimal> net =
        approximateUnitChargeValueForTotalAmount(totalAmount, tax1Rate, tax2Rate, units, std::nullopt, error);
    if (!net)
        return std::nullopt;
    const auto total = [&](const Decimal &charge) {
        return *totalAmountValueForUnitChargeUnitRebate(charge, tax1Rate, tax2Rate, units, unitRebate);
    };
    // With a net of 8.00 and a rebate of 2.00 the search starts at 10.00. No percent rebate is
    // passed to unreachable, because a fixed rebate still lets the total rise with the charge.
    return searchUnitCharge(rounded(*net + orZero(unitRebate)), *totalAmount, total,
                            unreachable(units, orZero(tax1Rate) + orZero(tax2Rate), std::nullopt), error);
}

std::optional<Decimal> MoneyCalculator::closestUnitChargeValueForTotalAmountTaxedPerUnit(
    const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
    const std::optional<Decimal> &tax2Rate, qint32 units, QDError *error) const
{
    const std::optional<Decimal> start =
        approximateUnitChargeValueForTotalAmount(totalAmount, tax1Rate, tax2Rate, units, std::nullopt, error);
    if (!start)
        return std::nullopt;
    // Taxes are rounded per unit and multiplied, so over several units the totals move in jumps
    // and the charge found may overshoot the wanted total slightly.
    const auto total = [&](const Decimal &charge) {
        return *totalAmountValueForUnitChargeTax1Rate(charge, tax1Rate, tax2Rate, units);
    };
    return searchUnitCharge(*start, *totalAmount, total,
                            unreachable(units, orZero(tax1Rate) + orZero(tax2Rate), std::nullopt), error);
}

std::optional<Decimal> MoneyCalculator::closestUnitAmountValueForTotalAmount(
    const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1UnitAmount,
    const std::optional<Decimal> &tax2UnitAmount, qint32 units) const
{
    return overUnits(totalAmount, units, [&](const Decimal &total, const Decimal &n) {
        // With the taxes fixed per unit the equation can be solved directly: 35.40 less 3 * 1.30
        // and 3 * 0.50 leaves 30.00, or 10.00 a unit. The quotient is rounded and not searched, so
        // 10.00 over 3 units without taxes gives 3.33, which multiplies back to 9.99.
        return rounded(*(total - (orZero(tax1UnitAmount) * n + orZero(tax2UnitAmount) * n)).divided(n));
    });
}
