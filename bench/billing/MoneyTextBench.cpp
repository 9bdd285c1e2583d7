// The texts of 30,000 distinct running balances in the currency style of a
// locale, as a ledger's keystroke re-formats them: written in the format's
// shape (`shape_ms`) and, paired in the same run, through ICU (`icu_ms`,
// `icu_vs_shape` = icu / shape). Each text is made anew: no two balances are
// the same. No server needed.

#include "uistrings/CurrencyTextShape.h"
#include "uistrings/KRDataToString.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Balances = 30000;

double formatAll(const std::vector<Decimal> &balances, const QLocale &locale)
{
    const Clock::time_point start = Clock::now();
    qsizetype length = 0;
    for (const Decimal &balance : balances)
        length += KRDataToString::moneyStringWithPrefix(QString(), balance, locale).size();
    benchmark::DoNotOptimize(length);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void MoneyTexts(benchmark::State &state, const char *localeName)
{
    const QLocale locale(QString::fromLatin1(localeName));
    std::vector<Decimal> balances;
    balances.reserve(Balances);
    // A running balance that grows by uneven amounts, negative half the time.
    Decimal balance = Decimal::fromString(u"-150000.00").value();
    const Decimal step = Decimal::fromString(u"10.37").value();
    for (int i = 0; i < Balances; ++i)
        balances.push_back(balance += step);
    std::vector<double> shape, icu;
    for (auto _ : state) {
        CurrencyTextShape::setEnabled(true);
        shape.push_back(formatAll(balances, locale));
        CurrencyTextShape::setEnabled(false);
        icu.push_back(formatAll(balances, locale));
        CurrencyTextShape::setEnabled(true);
        state.SetIterationTime(shape.back() / 1000);
    }
    std::sort(shape.begin(), shape.end());
    std::sort(icu.begin(), icu.end());
    state.counters["shape_ms"] = shape[shape.size() / 2];
    state.counters["icu_ms"] = icu[icu.size() / 2];
    state.counters["icu_vs_shape"] = icu[icu.size() / 2] / shape[shape.size() / 2];
}

BENCHMARK_CAPTURE(MoneyTexts, en_US, "en_US")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(MoneyTexts, de_CH, "de_CH")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(MoneyTexts, fr_CA, "fr_CA")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

BENCHMARK_MAIN();
