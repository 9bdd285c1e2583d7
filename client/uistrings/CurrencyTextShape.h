#pragma once

#include "support/Decimal.h"

#include <QString>

#include <unicode/unum.h>

#include <atomic>
#include <optional>

// The currency text of an amount in one ICU currency format, written without
// ICU: the format's affixes, separators, grouping and fraction digits are
// read once, and an amount is then rounded and grouped by hand. A ledger
// re-formats tens of thousands of running balances, most of them distinct,
// and ICU's formatting is the greater part of that.
//
// Only the plain shapes are taken: ASCII digits, a fixed number of fraction
// digits, rounding of halves away from zero without an increment, a primary
// and secondary grouping. A shape is kept only when it writes a set of
// awkward amounts exactly as the format does, so a format that differs in any
// way (another numbering system, padding, significant digits) is left to ICU.
class CurrencyTextShape
{
public:
    // The shape of the format; none when its amounts need ICU.
    static std::optional<CurrencyTextShape> of(const UNumberFormat *format);

    // The amount as the format writes it; none when ICU must write it (a
    // negative amount that rounds to zero).
    std::optional<QString> text(const Decimal &value) const;

    // Whether amounts are written through shapes at all; off, every amount
    // goes through ICU (to compare the two).
    static bool enabled() { return s_enabled.load(std::memory_order_relaxed); }
    static void setEnabled(bool enabled) { s_enabled.store(enabled, std::memory_order_relaxed); }

private:
    CurrencyTextShape() = default;

    QString m_positivePrefix;
    QString m_positiveSuffix;
    QString m_negativePrefix;
    QString m_negativeSuffix;
    QString m_decimalSeparator;
    QString m_groupingSeparator;
    int m_fractionDigits = 2;
    int m_grouping = 0; // 0: no grouping
    int m_secondaryGrouping = 0;
    int m_minimumGroupingDigits = 1;

    static inline std::atomic<bool> s_enabled {true};
};
