#pragma once

#include "money/MoneyCalculator.h"

#include <memory>

// Office default rates for a test, given to the shared calculator for as
// long as the object lives (the calculator reads them at every call).
class FixedTaxRates : public TaxRateDefaults
{
public:
    FixedTaxRates(Decimal tax1, Decimal tax2)
        : m_tax1(std::move(tax1))
        , m_tax2(std::move(tax2))
    { }
    Decimal tax1Rate() const override { return m_tax1; }
    Decimal tax2Rate() const override { return m_tax2; }

private:
    Decimal m_tax1, m_tax2;
};

class ScopedTaxRates
{
public:
    ScopedTaxRates(Decimal tax1, Decimal tax2)
    {
        MoneyCalculator::sharedMoneyCalculator().setTaxRateDefaults(
            std::make_shared<FixedTaxRates>(std::move(tax1), std::move(tax2)));
    }
    ~ScopedTaxRates() { MoneyCalculator::sharedMoneyCalculator().setTaxRateDefaults(nullptr); }
    ScopedTaxRates(const ScopedTaxRates &) = delete;
    ScopedTaxRates &operator=(const ScopedTaxRates &) = delete;
};
