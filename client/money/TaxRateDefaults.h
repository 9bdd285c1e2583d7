#pragma once

#include "support/Decimal.h"

// The office-wide default tax rates in percent, as the preferences keep
// them; an absent default reads as 0. The preferences implement it and hand
// it to the calculator; the calculator reads it afresh at every call, from
// whatever thread calls, so an implementation must allow concurrent reads.
class TaxRateDefaults
{
public:
    virtual ~TaxRateDefaults() = default;
    virtual Decimal tax1Rate() const = 0;
    virtual Decimal tax2Rate() const = 0;
};
