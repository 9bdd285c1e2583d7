#pragma once

#include "support/Decimal.h"

// How money is rounded: to `scale` decimal places, halves away from zero.
// Rounding never fails: there is no overflow, and inexact results are the
// point of it.
struct DecimalRoundingBehavior
{
    int scale = 2;

    Decimal rounded(const Decimal &value) const { return value.rounded(scale); }
};
