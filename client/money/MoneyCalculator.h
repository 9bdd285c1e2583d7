#pragma once

#include "money/DecimalRoundingBehavior.h"
#include "money/TaxRateDefaults.h"
#include "support/Decimal.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class CorvanPriceListItem;
class QDError;

// The one money arithmetic of the client: the rounding rule, the two taxes
// of a charge at percentage rates, totals over units with or without a
// rebate, and the searches that turn a total typed by the user into a unit
// charge. Everything is exact decimal arithmetic; only the operations that
// say so round, to the cent.
//
// No value is nullopt: a missing unit charge or total gives no value, a
// missing rate, unit tax or rebate counts as absent (0). Units are an int4
// count and must not be negative: a total of negative units is no value, a
// search for one is refused. Zero units give 0.
//
// The searches refuse, with an error in the domain "MoneyCalculator" and no
// value, what no unit charge can reach: a total other than 0 over 0 units, a
// percent rebate of 100 or more, rates that add up to -100 or less. They step
// by 0.01 from an approximation and, when many steps would be needed,
// narrow down by halving instead; the result is the same wherever the totals
// rise with the unit charge, which they do unless a tax rate is negative.
//
// Every operation is a function of its arguments and, for the ones that
// take tax switches or a price-list item, of the default rates at the time
// of the call, and may run on any thread.
class MoneyCalculator
{
public:
    static constexpr const char ErrorDomain[] = "MoneyCalculator";
    enum Error {
        NegativeUnitsError = 1,
        ZeroUnitsError = 2,
        WholePercentRebateError = 3,
        TaxRatesCancelChargeError = 4,
        SearchNotConvergingError = 5,
    };

    // Steps of 0.01 a search takes before it narrows down by halving.
    static constexpr int LinearSearchSteps = 128;

    MoneyCalculator(const MoneyCalculator &) = delete;
    MoneyCalculator &operator=(const MoneyCalculator &) = delete;

    // The one calculator of the process, made on first use.
    static MoneyCalculator &sharedMoneyCalculator();

    // Two decimal places, halves away from zero; fixed for the calculator's
    // life.
    const DecimalRoundingBehavior &moneyRoundingBehavior() const { return m_moneyRoundingBehavior; }

    // The source of the default rates; none reads both as 0.
    void setTaxRateDefaults(std::shared_ptr<const TaxRateDefaults> defaults);
    Decimal defaultTax1Rate() const;
    Decimal defaultTax2Rate() const;

    // (unit charge + unit tax 1 + unit tax 2) x units, a missing tax left
    // out; not rounded again.
    std::optional<Decimal> totalAmountValueForUnitChargeUnitTax1Amount(
        const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &unitTax1Amount,
        const std::optional<Decimal> &unitTax2Amount, qint32 units) const;
    // The same with each unit tax computed on the unit charge at its rate
    // and rounded to the cent.
    std::optional<Decimal> totalAmountValueForUnitChargeTax1Rate(const std::optional<Decimal> &unitCharge,
                                                                 const std::optional<Decimal> &tax1Rate,
                                                                 const std::optional<Decimal> &tax2Rate,
                                                                 qint32 units) const;
    // The same with the default rate of each tax that is switched on.
    std::optional<Decimal> totalAmountValueForUnitCharge(const std::optional<Decimal> &unitCharge, bool tax1,
                                                         bool tax2, qint32 units) const;
    // The same for the unit charge less the unit rebate: the taxes are on
    // the rebated unit charge.
    std::optional<Decimal> totalAmountValueForUnitChargeUnitRebate(
        const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &tax1Rate,
        const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &unitRebate) const;
    // The net amount after a percent rebate on the whole, with each tax
    // computed once on that net amount (not per unit).
    std::optional<Decimal>
    totalAmountValueForUnitChargeTotalPercentRebate(const std::optional<Decimal> &unitCharge,
                                                    const std::optional<Decimal> &tax1Rate,
                                                    const std::optional<Decimal> &tax2Rate, qint32 units,
                                                    const std::optional<Decimal> &totalPercentRebate) const;
    std::optional<Decimal>
    totalAmountValueForUnitCharge(const std::optional<Decimal> &unitCharge, bool tax1, bool tax2,
                                  qint32 units, const std::optional<Decimal> &totalPercentRebate) const;

    // Rebated totals without taxes, rounded to the cent:
    // (unit charge - unit rebate) x units,
    std::optional<Decimal>
    totalAmountValueFromUnitChargeAfterUnitChargeRebate(const std::optional<Decimal> &unitCharge,
                                                        qint32 units,
                                                        const std::optional<Decimal> &unitRebate) const;
    // unit charge x units - total rebate,
    std::optional<Decimal>
    totalAmountValueFromUnitChargeAfterTotalRebate(const std::optional<Decimal> &unitCharge, qint32 units,
                                                   const std::optional<Decimal> &totalRebate) const;
    // the unit rebate being the percentage of the unit charge, rounded,
    std::optional<Decimal> totalAmountValueFromUnitChargeAfterUnitChargePercentRebate(
        const std::optional<Decimal> &unitCharge, qint32 units,
        const std::optional<Decimal> &percentRebate) const;
    // the total rebate being the percentage of the rounded total, rounded.
    std::optional<Decimal>
    totalAmountValueFromUnitChargeAfterTotalPercentRebate(const std::optional<Decimal> &unitCharge,
                                                          qint32 units,
                                                          const std::optional<Decimal> &percentRebate) const;

    // The tax at the default rate of tax 1, resp. tax 2.
    std::optional<Decimal> tax1ValueForAmount(const std::optional<Decimal> &amount) const;
    std::optional<Decimal> tax2ValueForAmount(const std::optional<Decimal> &amount) const;

    // A price-list item's unit tax at the default rate: no value when its
    // tax status is null, 0 when the tax does not apply.
    std::optional<Decimal> tax1AmountForPriceListItem(const CorvanPriceListItem &item) const;
    std::optional<Decimal> tax2AmountForPriceListItem(const CorvanPriceListItem &item) const;
    // Its total for one unit, a null tax status counting as "does not apply".
    std::optional<Decimal> totalAmountForPriceListItem(const CorvanPriceListItem &item) const;

    // A first unit charge for a wanted total: (total / units) x 100 /
    // (100 + rate 1 + rate 2), times (1 + percent rebate / 100) when there is
    // one, rounded to the cent. 0 for 0 units; no value when the rates add
    // up to -100 (logged) or the units are negative.
    std::optional<Decimal> approximateUnitChargeValueForTotalAmount(
        const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
        const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &percentRebate,
        QDError *error = nullptr) const;
    std::optional<Decimal>
    approximateUnitChargeValueForTotalAmount(const std::optional<Decimal> &totalAmount, bool tax1, bool tax2,
                                             qint32 units, const std::optional<Decimal> &percentRebate,
                                             QDError *error = nullptr) const;

    // The unit charge, on the 0.01 grid from the approximation, whose total
    // equals the wanted total, or else the first one past it in the
    // direction of the search (up when the approximation's total was below,
    // down when above). The total compared is the percent-rebate total,
    // which taxes the whole net amount once.
    std::optional<Decimal> closestUnitChargeValueForTotalAmountPercentRebate(
        const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
        const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &percentRebate,
        QDError *error = nullptr) const;
    std::optional<Decimal> closestUnitChargeValueForTotalAmount(const std::optional<Decimal> &totalAmount,
                                                                bool tax1, bool tax2, qint32 units,
                                                                const std::optional<Decimal> &percentRebate,
                                                                QDError *error = nullptr) const;
    // The same search compared on the unit-rebate total, which a quote's
    // charge shows: starts at the approximation without rebate plus the
    // unit rebate, rounded to the cent.
    std::optional<Decimal> closestUnitChargeValueForTotalAmountUnitRebate(
        const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
        const std::optional<Decimal> &tax2Rate, qint32 units, const std::optional<Decimal> &unitRebate,
        QDError *error = nullptr) const;
    // The same search compared on the total taxed per unit
    // (totalAmountValueForUnitChargeTax1Rate), the total a charge row shows:
    // whenever some unit charge shows exactly the typed total, this finds
    // it (9.99 at 13 % over 3 units gives 2.95, shown as 3 x 3.33), where
    // the percent-rebate search, which taxes the whole, finds 2.94.
    std::optional<Decimal> closestUnitChargeValueForTotalAmountTaxedPerUnit(
        const std::optional<Decimal> &totalAmount, const std::optional<Decimal> &tax1Rate,
        const std::optional<Decimal> &tax2Rate, qint32 units, QDError *error = nullptr) const;

    // The unit amount whose total with fixed unit taxes comes to the wanted
    // total: (total - unit tax 1 x units - unit tax 2 x units) / units,
    // rounded to the cent (10.00 over 3 units is 3.33), as it is stored and
    // shown. 0 for 0 units; no value for negative units.
    std::optional<Decimal> closestUnitAmountValueForTotalAmount(const std::optional<Decimal> &totalAmount,
                                                                const std::optional<Decimal> &tax1UnitAmount,
                                                                const std::optional<Decimal> &tax2UnitAmount,
                                                                qint32 units) const;

private:
    MoneyCalculator();

    std::shared_ptr<const TaxRateDefaults> taxRateDefaults() const;
    std::optional<Decimal> tax1RateIf(bool on) const;
    std::optional<Decimal> tax2RateIf(bool on) const;
    Decimal rounded(const Decimal &value) const { return m_moneyRoundingBehavior.rounded(value); }

    const DecimalRoundingBehavior m_moneyRoundingBehavior;
    mutable std::mutex m_defaultsMutex;
    std::shared_ptr<const TaxRateDefaults> m_taxRateDefaults;
};
