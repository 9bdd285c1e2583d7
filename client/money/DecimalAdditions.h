#pragma once

#include "support/Decimal.h"

#include <optional>

// The money operations on a single decimal value that every screen, row
// model and printout uses by name; none of them rounds money by itself.
namespace DecimalAdditions {

// The decimal -1.
Decimal corvanNegativeOne();

// The value rounded to the cent, halves away from zero (2.345 gives 2.35,
// -2.345 gives -2.35), by the shared calculator's money rounding.
Decimal corvanMoneyRoundedDecimalNumber(const Decimal &value);

// The tax on the value at a percentage rate (13 means 13 %), rounded to the
// cent; no rate counts as 0 and gives 0.
Decimal corvanTaxAmountForTaxRate(const Decimal &value, const std::optional<Decimal> &rate);

// The tax at the office's default rate of tax 1, resp. tax 2, read at the
// moment of the call.
Decimal corvanCalculatedTax1Value(const Decimal &value);
Decimal corvanCalculatedTax2Value(const Decimal &value);

Decimal corvanAbsoluteValue(const Decimal &value);

} // namespace DecimalAdditions
