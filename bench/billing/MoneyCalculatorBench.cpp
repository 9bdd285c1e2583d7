// The searches that turn a typed total into a unit charge: each must answer
// within 1 ms, however far the approximation falls from the result.
//
//   S1..S7  one search each, from a total met at once to one 450,000 steps
//           of 0.01 from its start; beside each, the plain walk of 0.01
//           steps to the same charge, timed once in the same run
//           (`walk_us`, `vs_walk` = walk time / search time); the benchmark
//           fails when the two charges differ.
//   R       2,000 random searches (fixed seed) of every kind, each timed on
//           its own, best of five runs: `max_us`, `p99_us` and `mean_us`.
// No server needed.

#include "money/MoneyCalculator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Money = std::optional<Decimal>;

Money dec(const char *text)
{
    if (!text)
        return std::nullopt;
    return Decimal::fromString(QString::fromLatin1(text));
}

enum class Kind { PercentRebate, UnitRebate, TaxedPerUnit };

struct Search
{
    Money total, rate1, rate2;
    qint32 units = 1;
    Money rebate; // percent or per unit, by kind
    Kind kind = Kind::PercentRebate;

    Money run() const
    {
        const MoneyCalculator &m = MoneyCalculator::sharedMoneyCalculator();
        switch (kind) {
        case Kind::PercentRebate:
            return m.closestUnitChargeValueForTotalAmountPercentRebate(total, rate1, rate2, units, rebate);
        case Kind::UnitRebate:
            return m.closestUnitChargeValueForTotalAmountUnitRebate(total, rate1, rate2, units, rebate);
        case Kind::TaxedPerUnit:
            break;
        }
        return m.closestUnitChargeValueForTotalAmountTaxedPerUnit(total, rate1, rate2, units);
    }

    // The same search as a walk of 0.01 steps for as long as it takes.
    Money walk() const
    {
        const MoneyCalculator &m = MoneyCalculator::sharedMoneyCalculator();
        const std::function<Money(const Decimal &)> totalOf = [&](const Decimal &charge) -> Money {
            switch (kind) {
            case Kind::PercentRebate:
                return m.totalAmountValueForUnitChargeTotalPercentRebate(charge, rate1, rate2, units, rebate);
            case Kind::UnitRebate:
                return m.totalAmountValueForUnitChargeUnitRebate(charge, rate1, rate2, units, rebate);
            case Kind::TaxedPerUnit:
                break;
            }
            return m.totalAmountValueForUnitChargeTax1Rate(charge, rate1, rate2, units);
        };
        Money start = m.approximateUnitChargeValueForTotalAmount(
            total, rate1, rate2, units, kind == Kind::PercentRebate ? rebate : std::nullopt);
        if (!start)
            return std::nullopt;
        if (kind == Kind::UnitRebate)
            start = (*start + rebate.value_or(Decimal())).rounded(2);
        Decimal charge = *start;
        const Decimal first = *totalOf(charge);
        if (first == *total)
            return charge;
        const bool up = first < *total;
        const Decimal step = *Decimal::fromString(up ? u"0.01" : u"-0.01");
        for (;;) {
            charge += step;
            const Decimal t = *totalOf(charge);
            if (up ? t >= *total : t <= *total)
                return charge;
        }
    }
};

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void searchAgainstWalk(benchmark::State &state, Search search)
{
    const auto w0 = Clock::now();
    const Money walked = search.walk();
    const double walkUs = microseconds(Clock::now() - w0);

    Money found;
    Clock::duration spent {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        found = search.run();
        spent += Clock::now() - t0;
        benchmark::DoNotOptimize(found);
    }
    if (found != walked) {
        state.SkipWithError("the search and the walk found different charges");
        return;
    }
    const double searchUs = microseconds(spent) / double(state.iterations());
    state.counters["search_us"] = searchUs;
    state.counters["walk_us"] = walkUs;
    state.counters["vs_walk"] = walkUs / searchUs;
}

Search make(const char *total, const char *rate1, const char *rate2, qint32 units, const char *rebate,
            Kind kind)
{
    return Search {dec(total), dec(rate1), dec(rate2), units, dec(rebate), kind};
}

// S1: met at once. S2: one step. S3: the 100 steps of a 10 % rebate.
// S4: 5,000 steps (50 % rebate). S5: about 450,000 steps (40 % rebate on
// 20,000.00). S6: 9.99 at 13 % over 3 units, shown per unit. S7: a quote
// charge with a unit rebate.
BENCHMARK_CAPTURE(searchAgainstWalk, S1_met_at_once,
                  make("113.00", "13", nullptr, 1, nullptr, Kind::PercentRebate));
BENCHMARK_CAPTURE(searchAgainstWalk, S2_one_step, make("10.00", "13", "5", 1, nullptr, Kind::PercentRebate));
BENCHMARK_CAPTURE(searchAgainstWalk, S3_100_steps,
                  make("90.00", nullptr, nullptr, 1, "10", Kind::PercentRebate));
BENCHMARK_CAPTURE(searchAgainstWalk, S4_5000_steps,
                  make("100.00", nullptr, nullptr, 1, "50", Kind::PercentRebate));
BENCHMARK_CAPTURE(searchAgainstWalk, S5_450000_steps,
                  make("20000.00", "13", "5", 1, "40", Kind::PercentRebate))
    ->Iterations(200);
BENCHMARK_CAPTURE(searchAgainstWalk, S6_taxed_per_unit,
                  make("9.99", "13", nullptr, 3, nullptr, Kind::TaxedPerUnit));
BENCHMARK_CAPTURE(searchAgainstWalk, S7_unit_rebate,
                  make("1234.56", "13", "5", 4, "12.50", Kind::UnitRebate));

void randomSearches(benchmark::State &state)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> cents(1, 10000000), units(1, 250), percent(0, 9900), kind(0, 2),
        rate(0, 5);
    const char *const rates[] = {nullptr, "0", "5", "9.975", "13", "14.975"};
    const Decimal hundredth = *Decimal::fromString(u"0.01");
    std::vector<Search> searches;
    for (int i = 0; i < 2000; ++i) {
        Search s;
        s.total = Decimal(cents(random)) * hundredth;
        s.rate1 = dec(rates[rate(random)]);
        s.rate2 = dec(rates[rate(random)]);
        s.units = i % 4 ? 1 + i % 6 : units(random);
        s.kind = Kind(kind(random));
        if (s.kind == Kind::PercentRebate)
            s.rebate = Decimal(percent(random)) * hundredth;
        else if (s.kind == Kind::UnitRebate)
            s.rebate = Decimal(cents(random) % 5000) * hundredth;
        searches.push_back(s);
    }
    // Each search's best time over the runs: what it costs, without the
    // moments the scheduler took the core away on a shared machine.
    std::vector<double> times(searches.size(), 1e300);
    for (auto _ : state) {
        for (size_t i = 0; i < searches.size(); ++i) {
            const auto t0 = Clock::now();
            const Money found = searches[i].run();
            times[i] = std::min(times[i], microseconds(Clock::now() - t0));
            if (!found)
                state.SkipWithError("a search found nothing");
            benchmark::DoNotOptimize(found);
        }
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double t : sorted)
        sum += t;
    state.counters["max_us"] = sorted.back();
    state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
    state.counters["mean_us"] = sum / double(sorted.size());
}
BENCHMARK(randomSearches)->Name("R_2000_random_searches")->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
