// The money arithmetic: the worked cases to the cent, thousands of random
// cases against an independent model in Python's decimal module, the
// searches that cannot succeed, and the search that reproduces a total as a
// charge row shows it.

#include "FixedTaxRates.h"

#include "money/DecimalAdditions.h"
#include "money/MoneyCalculator.h"
#include "records/CorvanPriceListItem.h"
#include "support/QDError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace DecimalAdditions;
using Money = std::optional<Decimal>;

// Amounts are written as text, so no binary floating point gets into an expected value. A text
// that does not parse is reported as a failure, and the default Decimal lets the test go on.
Decimal dec(const char *text)
{
    const auto value = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

// There is one shared calculator for all tests, so what differs between calls has to come from the
// arguments or from the default rates.
MoneyCalculator &calculator()
{
    return MoneyCalculator::sharedMoneyCalculator();
}

// For failure messages: an absent value prints as "(none)" and cannot be taken for zero.
QString shown(const Money &value)
{
    return value ? value->toString() : QStringLiteral("(none)");
}

// Collects the log lines written while it lives.
class LogCapture
{
public:
    // Clears what an earlier capture left, then puts its own handler in place of the current one.
    // The lines are shared by all instances, so only one capture should live at a time.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts the former handler back. The lines stay readable until the next capture begins.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static const QStringList &lines() { return s_lines; }

private:
    // Static, because Qt takes a plain function pointer with no object attached. Messages are
    // collected and not passed on, so they do not reach the normal output while a capture lives.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Must match the calculator's log line letter for letter: the test counts whole lines equal to it.
const char TaxDenominatorIsZero[] = "Tax Denominator is Zero. Will return NULL value";

} // namespace

// Each case pairs a computation with the text of its result. Rounding is to the cent with halves
// away from zero: 5 % of 0.50 is 0.025 and gives 0.03, and -0.025 gives -0.03. Three units of
// 10.05 at 13 % and 5 % are taxed per unit: 10.05 + 1.31 + 0.50 = 11.86, times 3 = 35.58.
TEST(MoneyCalculator, workedCasesHoldToTheCent)
{
    const MoneyCalculator &m = calculator();
    const Money none;
    // Tax 1 status is left unset on purpose: its tax then has no value, but the item's total still
    // comes out as 10.00 + 0.50.
    CorvanPriceListItem untaxed;
    untaxed.unitCharge = dec("10.00");
    untaxed.tax2Status = 1;
    // The default rates for the price list cases; the other cases pass their rates themselves.
    const ScopedTaxRates rates(dec("13"), dec("5"));

    struct Case
    {
        const char *what;
        // Kept as a function and run in the loop below, after the log capture has begun; computed
        // here, the log lines would be missed.
        std::function<Money()> compute;
        const char *expected; // nullptr: no value
    } cases[] = {
        {"R(2.345)", [] { return corvanMoneyRoundedDecimalNumber(dec("2.345")); }, "2.35"},
        {"R(-2.345)", [] { return corvanMoneyRoundedDecimalNumber(dec("-2.345")); }, "-2.35"},
        {"R(2.344999)", [] { return corvanMoneyRoundedDecimalNumber(dec("2.344999")); }, "2.34"},
        {"T(10.05, 13)", [] { return corvanTaxAmountForTaxRate(dec("10.05"), dec("13")); }, "1.31"},
        {"T(0.50, 5)", [] { return corvanTaxAmountForTaxRate(dec("0.50"), dec("5")); }, "0.03"},
        {"T(-0.50, 5)", [] { return corvanTaxAmountForTaxRate(dec("-0.50"), dec("5")); }, "-0.03"},
        {"T(x, no rate)", [] { return corvanTaxAmountForTaxRate(dec("10.05"), std::nullopt); }, "0"},
        {"10.05 at 13 % and 5 %, 3 units",
         [&] { return m.totalAmountValueForUnitChargeTax1Rate(dec("10.05"), dec("13"), dec("5"), 3); },
         "35.58"},
        {"19.99 x 3 less 10 % of the whole",
         [&] { return m.totalAmountValueFromUnitChargeAfterTotalPercentRebate(dec("19.99"), 3, dec("10")); },
         "53.97"},
        {"total of 0 units",
         [&] { return m.totalAmountValueForUnitChargeTax1Rate(dec("10.05"), dec("13"), dec("5"), 0); }, "0"},
        {"rebated total of 0 units",
         [&] { return m.totalAmountValueFromUnitChargeAfterTotalRebate(dec("10.05"), 0, dec("1")); }, "0"},
        {"percent-rebate total of 0 units",
         [&] {
             // With no units the result is 0 and not absent, rebate or not; only a missing unit
             // charge gives no value.
             return m.totalAmountValueForUnitChargeTotalPercentRebate(dec("10.05"), dec("13"), none, 0,
                                                                      dec("10"));
         },
         "0"},
        {"total without a unit charge",
         [&] { return m.totalAmountValueForUnitChargeTax1Rate(none, dec("13"), dec("5"), 3); }, nullptr},
        {"rebated total without a unit charge",
         [&] { return m.totalAmountValueFromUnitChargeAfterUnitChargePercentRebate(none, 3, dec("10")); },
         nullptr},
        {"no rate gives no tax",
         [&] { return m.totalAmountValueForUnitChargeTax1Rate(dec("10.05"), none, none, 3); }, "30.15"},
        {"113.00 at 13 %: the approximation is exact",
         [&] {
             // 113.00 / 1.13 is 100.00, which gives the total exactly, so the search has no step
             // to take.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("113.00"), dec("13"), none, 1,
                                                                        none);
         },
         "100.00"},
        {"approximation of 10.00 at 13 % and 5 %",
         [&] {
             // 10.00 / 1.18 = 8.4745..., rounded to 8.47. This is only where a search starts;
             // whether it gives the total is not checked here.
             return m.approximateUnitChargeValueForTotalAmount(dec("10.00"), dec("13"), dec("5"), 1, none);
         },
         "8.47"},
        {"10.00 at 13 % and 5 %: one step up",
         [&] {
             // 8.47 with taxes of 1.10 and 0.42 makes 9.99, a cent short; 8.48 has the same taxes
             // and makes 10.00.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("10.00"), dec("13"), dec("5"), 1,
                                                                        none);
         },
         "8.48"},
        {"10.02 at 13 % and 5 %: the first charge past it",
         [&] {
             // No charge gives 10.02: 8.49 makes 10.01, and at 8.50 both taxes round up to 1.11
             // and 0.43, which makes 10.04. The search goes up from 8.49 and stops at the first
             // charge past the total.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("10.02"), dec("13"), dec("5"), 1,
                                                                        none);
         },
         "8.50"},
        {"10.02 at 13 % and 5 % over 2 units: the first charge below it",
         [&] {
             // The start is 4.25, whose two units make 8.50 and 10.04 with taxes, too much. The
             // search therefore goes down, and 4.24 makes 8.48 and 10.00. The side on which it
             // ends depends on the side from which it started.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("10.02"), dec("13"), dec("5"), 2,
                                                                        none);
         },
         "4.24"},
        {"10.00 at 13 % over 3 units, taxed on the whole",
         [&] {
             // 2.95 * 3 = 8.85, and one tax of 1.15 on the whole makes 10.00. The next case takes
             // the same charge per unit: 2.95 + 0.38 = 3.33, times 3 = 9.99.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("10.00"), dec("13"), none, 3,
                                                                        none);
         },
         "2.95"},
        {"2.95 at 13 % over 3 units, taxed per unit",
         [&] { return m.totalAmountValueForUnitChargeTax1Rate(dec("2.95"), dec("13"), none, 3); }, "9.99"},
        {"approximation of 90.00 under a 10 % rebate",
         [&] { return m.approximateUnitChargeValueForTotalAmount(dec("90.00"), none, none, 1, dec("10")); },
         "99.00"},
        {"90.00 under a 10 % rebate: 100 steps up",
         [&] {
             // The approximation adds 10 % to 90.00 and gives 99.00, while a 10 % rebate on 99.00
             // leaves 89.10. A hundred steps of 0.01 lead to 100.00, which leaves 90.00.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("90.00"), none, none, 1,
                                                                        dec("10"));
         },
         "100.00"},
        {"approximation with rates of -60 and -40",
         [&] {
             // Rates that add up to -100 make the divisor 1 - 0.60 - 0.40 = 0, so there is no
             // value to give.
             return m.approximateUnitChargeValueForTotalAmount(dec("10.00"), dec("-60"), dec("-40"), 1, none);
         },
         nullptr},
        {"search with rates of -60 and -40",
         [&] {
             // The search needs the approximation as its start, so the same zero divisor leaves it
             // without a value.
             return m.closestUnitChargeValueForTotalAmountPercentRebate(dec("10.00"), dec("-60"), dec("-40"),
                                                                        1, none);
         },
         nullptr},
        {"unit-rebate search with rates of -60 and -40",
         [&] {
             return m.closestUnitChargeValueForTotalAmountUnitRebate(dec("10.00"), dec("-60"), dec("-40"), 1,
                                                                     dec("1"));
         },
         nullptr},
        {"|-0.01|", [] { return corvanAbsoluteValue(dec("-0.01")); }, "0.01"},
        {"|0|", [] { return corvanAbsoluteValue(dec("0")); }, "0"},
        {"-1", [] { return corvanNegativeOne(); }, "-1"},
        {"tax 1 of an item whose status is null", [&] { return m.tax1AmountForPriceListItem(untaxed); },
         nullptr},
        {"total of that item: no tax 1, tax 2 at 5 %", [&] { return m.totalAmountForPriceListItem(untaxed); },
         "10.50"},
    };
    // Begins after the table is built and before anything is computed, so it holds the lines of
    // these cases only.
    LogCapture log;
    for (const Case &c : cases) {
        const Money result = c.compute();
        // Results are compared as decimals and not as text; an expected nullptr asks for no value
        // at all, which is not the same as 0.
        if (c.expected)
            EXPECT_EQ(result, Money(dec(c.expected))) << c.what << ": " << qPrintable(shown(result));
        else
            EXPECT_FALSE(result.has_value()) << c.what << ": " << qPrintable(shown(result));
    }
    // One line for each of the three computations that met a zero denominator.
    EXPECT_EQ(LogCapture::lines().count(QString::fromLatin1(TaxDenominatorIsZero)), 3);
}

// The flag and price-list variants read the office's rates at every call.
TEST(MoneyCalculator, defaultRatesAreReadAtEveryCall)
{
    // Only the rates change in this test, while the calculator and the item stay the same, so a
    // rate kept from an earlier call would show as a wrong amount.
    const MoneyCalculator &m = calculator();
    CorvanPriceListItem item;
    item.unitCharge = dec("10.05");
    // A status of 1 applies the tax. The 0 below gives a tax of 0, where an unset status gives no
    // value.
    item.tax1Status = 1;
    item.tax2Status = 0;
    EXPECT_EQ(m.tax1AmountForPriceListItem(item), Money(dec("0"))) << "no defaults read as 0";
    {
        // The block limits how long these rates hold, so the second pair further down does not
        // overlap with them.
        const ScopedTaxRates rates(dec("13"), dec("9.975"));
        EXPECT_EQ(corvanCalculatedTax1Value(dec("10.05")), dec("1.31"));
        EXPECT_EQ(corvanCalculatedTax2Value(dec("10.05")), dec("1.00"));
        EXPECT_EQ(m.tax1AmountForPriceListItem(item), Money(dec("1.31")));
        EXPECT_EQ(m.tax2AmountForPriceListItem(item), Money(dec("0")));
        // 10.05 + 1.31 + 0 = 11.36.
        EXPECT_EQ(m.totalAmountForPriceListItem(item), Money(dec("11.36")));
        // Taxed per unit: 10.05 + 1.31 + 1.00 = 12.36, times 2 = 24.72.
        EXPECT_EQ(m.totalAmountValueForUnitCharge(dec("10.05"), true, true, 2), Money(dec("24.72")));
        // With a percent rebate the whole is taxed once: 20.10 less 2.01 is 18.09, and tax 2 on
        // that is 1.80, which makes 19.89.
        EXPECT_EQ(m.totalAmountValueForUnitCharge(dec("10.05"), false, true, 2, dec("10")),
                  Money(dec("19.89")));
        EXPECT_EQ(m.closestUnitChargeValueForTotalAmount(dec("10.00"), true, false, 3, std::nullopt),
                  Money(dec("2.95")));
        // 11.36 / 1.13 = 10.053..., rounded to 10.05, the charge that the item's total above came
        // from.
        EXPECT_EQ(m.approximateUnitChargeValueForTotalAmount(dec("11.36"), true, false, 1, std::nullopt),
                  Money(dec("10.05")));
    }
    const ScopedTaxRates changed(dec("5"), dec("0"));
    // 5 % of 10.05 is 0.5025, so 0.50. Two units are then (10.05 + 0.50 + 0) * 2 = 21.10.
    EXPECT_EQ(m.tax1AmountForPriceListItem(item), Money(dec("0.50")));
    EXPECT_EQ(m.totalAmountValueForUnitCharge(dec("10.05"), true, true, 2), Money(dec("21.10")));
}

// What no unit charge can reach is refused with a reason at once, instead
// of searched for ever; where the start already gives the total, it stands.
TEST(MoneyCalculator, searchesRefuseWhatNoUnitChargeReaches)
{
    // Each case runs through up to three searches, and one expectation serves them all.
    const MoneyCalculator &m = calculator();
    const Money none;
    struct Case
    {
        const char *what;
        // Null pointers stand for a rate or rebate that is not given, which opt() turns into an
        // absent value.
        const char *total, *rate1, *rate2, *percentRebate;
        qint32 units;
        // A case expects either an error code or a value, never both.
        int error; // 0: a value
        const char *expected;
    } cases[] = {
        {"a total over 0 units", "10.00", "13", nullptr, nullptr, 0, MoneyCalculator::ZeroUnitsError,
         nullptr},
        {"0.00 over 0 units", "0.00", "13", nullptr, nullptr, 0, 0, "0"},
        {"negative units", "10.00", "13", nullptr, nullptr, -1, MoneyCalculator::NegativeUnitsError, nullptr},
        {"the most negative units", "10.00", nullptr, nullptr, nullptr, std::numeric_limits<qint32>::min(),
         MoneyCalculator::NegativeUnitsError, nullptr},
        {"a rebate of 100 %", "10.00", "13", nullptr, "100", 1, MoneyCalculator::WholePercentRebateError,
         nullptr},
        {"a rebate of 150 %", "10.00", nullptr, nullptr, "150", 2, MoneyCalculator::WholePercentRebateError,
         nullptr},
        {"0.00 under a rebate of 100 %", "0.00", "13", nullptr, "100", 1, 0, "0.00"},
        {"rates of -60 and -40", "10.00", "-60", "-40", nullptr, 1,
         MoneyCalculator::TaxRatesCancelChargeError, nullptr},
        {"rates of -200 and -50", "10.00", "-200", "-50", nullptr, 1,
         MoneyCalculator::TaxRatesCancelChargeError, nullptr},
        {"rates of -200 and -50 met at once", "10.01", "-200", "-50", nullptr, 1, 0, "-6.67"},
        {"a rate of -99", "10.00", "-99", nullptr, nullptr, 1, 0, "1000.00"},
    };
    const auto opt = [](const char *text) { return text ? Money(dec(text)) : Money(); };
    // Keeps the zero divisor lines of these cases out of the test output; they are not counted
    // here.
    LogCapture log;
    for (const Case &c : cases) {
        for (int search = 0; search < 3; ++search) {
            // Only the first search takes a percent rebate, so the other two would be answering a
            // different question.
            if (search > 0 && c.percentRebate)
                continue;
            // New for each search, so an error left by one cannot pass for the result of the next.
            QDError error;
            Money result;
            switch (search) {
            case 0:
                result = m.closestUnitChargeValueForTotalAmountPercentRebate(
                    opt(c.total), opt(c.rate1), opt(c.rate2), c.units, opt(c.percentRebate), &error);
                break;
            case 1:
                result = m.closestUnitChargeValueForTotalAmountUnitRebate(
                    opt(c.total), opt(c.rate1), opt(c.rate2), c.units, none, &error);
                break;
            default:
                result = m.closestUnitChargeValueForTotalAmountTaxedPerUnit(opt(c.total), opt(c.rate1),
                                                                            opt(c.rate2), c.units, &error);
            }
            if (c.error) {
                EXPECT_FALSE(result.has_value()) << c.what << " (search " << search << ")";
                EXPECT_EQ(error.domain(), QString::fromLatin1(MoneyCalculator::ErrorDomain)) << c.what;
                EXPECT_EQ(error.code(), c.error) << c.what << " (search " << search << ")";
                EXPECT_FALSE(error.description().isEmpty());
            } else {
                // A value has to come with no error set, since callers may look at either.
                EXPECT_TRUE(error.isNull()) << c.what << ": " << qPrintable(error.toString());
                EXPECT_EQ(result, opt(c.expected)) << c.what << " (search " << search << ")";
            }
        }
    }
    // A total of negative units never wraps into a huge count: no value.
    EXPECT_EQ(m.totalAmountValueForUnitChargeTax1Rate(dec("1.00"), none, none, -1), none);
    EXPECT_EQ(m.totalAmountValueFromUnitChargeAfterTotalRebate(dec("1.00"), -3, none), none);
    EXPECT_EQ(m.totalAmountValueForUnitChargeTotalPercentRebate(dec("1.00"), none, none, -1, dec("10")),
              none);
    EXPECT_EQ(m.closestUnitAmountValueForTotalAmount(dec("1.00"), none, none, -2), none);
    // This call is the one of the group that takes an error, so the reason is checked as well as
    // the missing value.
    QDError error;
    EXPECT_EQ(m.approximateUnitChargeValueForTotalAmount(dec("1.00"), none, none, -2, none, &error), none);
    EXPECT_EQ(error.code(), MoneyCalculator::NegativeUnitsError);
}

// Far from its start a search halves its way to the same charge the walk of
// 0.01 steps reaches, and stays quick (bench_money_calculator times it).
TEST(MoneyCalculator, farSearchesReachTheFirstChargePastTheTotal)
{
    // The distances come from the approximation, which adds the rebate to the total: 100.00 with
    // 50 % starts at 150.00, and 1.00 with 99 % starts at 1.99. Halving must still stop at the
    // first fitting charge and not at any that fits: 99.50 loses 98.51 and leaves 0.99, so 99.51
    // is the first. With the surcharge, 66.66 makes 99.99 and 66.67 makes 100.01, so the search
    // ends past the total.
    const MoneyCalculator &m = calculator();
    const Money none;
    // 150.00 from the approximation, 5,000 steps: 200.00 less half is 100.00.
    EXPECT_EQ(m.closestUnitChargeValueForTotalAmountPercentRebate(dec("100.00"), none, none, 1, dec("50")),
              Money(dec("200.00")));
    // 99.51 - R(98.5149) is the first to leave 1.00 after a 99 % rebate.
    EXPECT_EQ(m.closestUnitChargeValueForTotalAmountPercentRebate(dec("1.00"), none, none, 1, dec("99")),
              Money(dec("99.51")));
    // A surcharge (a rebate below 0): 1,667 steps up from 50.00.
    EXPECT_EQ(m.closestUnitChargeValueForTotalAmountPercentRebate(dec("100.00"), none, none, 1, dec("-50")),
              Money(dec("66.67")));
    // Downwards, for a negative total: from -150.00 to -200.00.
    EXPECT_EQ(m.closestUnitChargeValueForTotalAmountPercentRebate(dec("-100.00"), none, none, 1, dec("50")),
              Money(dec("-200.00")));
}

// A charge row shows its total taxed per unit; the unit charge found for a
// typed total shows exactly that total whenever some unit charge does.
TEST(MoneyCalculator, aTypedTotalComesBackAsTyped)
{
    const MoneyCalculator &m = calculator();
    const Money none;
    // 2.95 with a tax of 0.38 is 3.33 per unit, and three units show 9.99.
    EXPECT_EQ(m.closestUnitChargeValueForTotalAmountTaxedPerUnit(dec("9.99"), dec("13"), none, 3),
              Money(dec("2.95")));
    // Taxed on the whole, 2.95 makes 10.00, which is too much, and 2.94 makes 8.82 + 1.15 = 9.97.
    // This search never meets 9.99, which is why a typed total needs the one taxed per unit.
    EXPECT_EQ(m.closestUnitChargeValueForTotalAmountPercentRebate(dec("9.99"), dec("13"), none, 3, none),
              Money(dec("2.94")))
        << "the whole-amount search taxes 8.82 once";

    // Unit taxes stay and the amount is stored to the cent: 10.00 over 3
    // units is 3.33, not 3.3333...
    EXPECT_EQ(m.closestUnitAmountValueForTotalAmount(dec("10.00"), none, none, 3)->toString(),
              QStringLiteral("3.33"));
    // 35.58 / 3 = 11.86 per unit, less the taxes of 1.31 and 0.50, leaves 10.05.
    EXPECT_EQ(m.closestUnitAmountValueForTotalAmount(dec("35.58"), dec("1.31"), dec("0.50"), 3),
              Money(dec("10.05")));

    // A fixed seed, so a failing case comes up again on the next run.
    std::mt19937 random(20261214);
    const char *rates[] = {"0", "5", "9.975", "13", "14.975", "7"};
    // Charges run from 0.00 to 5000.00. The rate range is an index into the six rates above and
    // has to change with them. Units start at 1, since zero units are refused for any total but 0.
    std::uniform_int_distribution<int> cents(0, 500000), rate(0, 5), units(1, 12);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const Decimal charge = Decimal(cents(random)) * dec("0.01");
        // The second rate is given for every third case only, so both one and two taxes are
        // covered.
        const Money rate1 = dec(rates[rate(random)]),
                    rate2 = i % 3 ? Money() : Money(dec(rates[rate(random)]));
        const qint32 n = units(random);
        // The total is computed from a real charge, so at least one charge is known to give it and
        // the search has no excuse to miss.
        const Money typed = m.totalAmountValueForUnitChargeTax1Rate(charge, rate1, rate2, n);
        const Money found = m.closestUnitChargeValueForTotalAmountTaxedPerUnit(typed, rate1, rate2, n);
        ASSERT_TRUE(found.has_value());
        // The found charge is put through the forward computation again, and the totals have to
        // agree to the cent.
        EXPECT_EQ(m.totalAmountValueForUnitChargeTax1Rate(found, rate1, rate2, n), typed)
            << "typed " << qPrintable(shown(typed)) << " over " << n << " units, found "
            << qPrintable(shown(found));
        // Two decimals always, also for round amounts, because the charge is stored to the cent.
        EXPECT_EQ(found->scale(), 2);
        ++checked;
    }
    // Shows that the loop ran to its end and was not skipped.
    EXPECT_EQ(checked, 3000);

    // The unit-rebate search lands on the cent grid even for a rebate typed
    // with more places.
    const Money charge =
        m.closestUnitChargeValueForTotalAmountUnitRebate(dec("50.00"), dec("13"), none, 2, dec("0.125"));
    // Fatal, because the scale is read through the value next.
    ASSERT_TRUE(charge.has_value());
    EXPECT_EQ(charge->scale(), 2);
    EXPECT_EQ(charge, Money(dec("22.24")));
}

namespace {

// Turns one argument from the model into a value: JSON null is an absent amount, anything else is
// read as decimal text. The model must send amounts as strings, since a JSON number would pass
// through binary floating point.
Money argument(const QJsonValue &value)
{
    if (value.isNull())
        return std::nullopt;
    return dec(value.toString().toLatin1().constData());
}

// The calculator's answer to one case of the model, in the model's terms:
// a decimal text, "null" or "refused".
QString answer(const QString &op, const QJsonArray &a)
{
    const MoneyCalculator &m = calculator();
    // The meaning of a position depends on the operation: the units stand fourth in most, but
    // second in those whose names begin with "after". The order has to match what the model
    // writes.
    const auto d = [&](int i) { return argument(a.at(i)); };
    const auto n = [&](int i) { return qint32(a.at(i).toInt()); };
    // Only the approximation and the three unit charge searches are given this; the other
    // operations can answer with a value or "null" but not with "refused".
    QDError error;
    Money result;
    if (op == u"round")
        result = corvanMoneyRoundedDecimalNumber(*d(0));
    else if (op == u"tax")
        result = corvanTaxAmountForTaxRate(*d(0), d(1));
    else if (op == u"absolute")
        result = corvanAbsoluteValue(*d(0));
    else if (op == u"totalUnitTaxes")
        result = m.totalAmountValueForUnitChargeUnitTax1Amount(d(0), d(1), d(2), n(3));
    else if (op == u"totalRates")
        result = m.totalAmountValueForUnitChargeTax1Rate(d(0), d(1), d(2), n(3));
    else if (op == u"totalUnitRebate")
        result = m.totalAmountValueForUnitChargeUnitRebate(d(0), d(1), d(2), n(3), d(4));
    else if (op == u"totalTotalPercentRebate")
        result = m.totalAmountValueForUnitChargeTotalPercentRebate(d(0), d(1), d(2), n(3), d(4));
    else if (op == u"afterUnitChargeRebate")
        result = m.totalAmountValueFromUnitChargeAfterUnitChargeRebate(d(0), n(1), d(2));
    else if (op == u"afterTotalRebate")
        result = m.totalAmountValueFromUnitChargeAfterTotalRebate(d(0), n(1), d(2));
    else if (op == u"afterUnitChargePercentRebate")
        result = m.totalAmountValueFromUnitChargeAfterUnitChargePercentRebate(d(0), n(1), d(2));
    else if (op == u"afterTotalPercentRebate")
        result = m.totalAmountValueFromUnitChargeAfterTotalPercentRebate(d(0), n(1), d(2));
    else if (op == u"approximate")
        result = m.approximateUnitChargeValueForTotalAmount(d(0), d(1), d(2), n(3), d(4), &error);
    else if (op == u"closestPercentRebate")
        result = m.closestUnitChargeValueForTotalAmountPercentRebate(d(0), d(1), d(2), n(3), d(4), &error);
    else if (op == u"closestUnitRebate")
        result = m.closestUnitChargeValueForTotalAmountUnitRebate(d(0), d(1), d(2), n(3), d(4), &error);
    else if (op == u"closestTaxedPerUnit")
        result = m.closestUnitChargeValueForTotalAmountTaxedPerUnit(d(0), d(1), d(2), n(3), &error);
    else if (op == u"unitAmount")
        result = m.closestUnitAmountValueForTotalAmount(d(0), d(1), d(2), n(3));
    else
        return QStringLiteral("unknown operation");
    // A value that comes with an error gets a text that no expectation equals, so this
    // contradiction counts as a mismatch.
    if (!error.isNull())
        return result ? QStringLiteral("a value and an error") : QStringLiteral("refused");
    return result ? result->toString() : QStringLiteral("null");
}

// "null" and "refused" are told apart: a search that gives no value without a reason does not pass
// for one that refuses. Numbers are compared as decimals, not as text.
bool sameAnswer(const QString &ours, const QJsonValue &expected)
{
    if (expected.isNull())
        return ours == u"null";
    const QString text = expected.toString();
    if (text == u"refused")
        return ours == text;
    // When the model expects a number, an answer that is not one fails to parse and so does not
    // agree.
    const auto value = Decimal::fromString(ours);
    return value && *value == dec(text.toLatin1().constData());
}

} // namespace

// Several thousand random cases (fixed seed) computed by money_model.py,
// whose searches walk every 0.01 step.
TEST(MoneyCalculator, randomCasesAgreeWithAnIndependentDecimalModel)
{
    // The model runs once and prints one JSON object per line with the operation, its arguments
    // and the expected answer. The interpreter and the script are given by the build as string
    // macros, and the two numbers are the seed and the count of cases.
    QProcess model;
    model.start(QStringLiteral(CORVAN_PYTHON),
                {QStringLiteral(CORVAN_MONEY_MODEL), QStringLiteral("20261214"), QStringLiteral("5000")});
    // Waits up to 100 seconds; it also returns false when the process could not be started.
    ASSERT_TRUE(model.waitForFinished(100000)) << "the model did not finish";
    // The model's own error text is shown, since its output is not worth reading after a failure.
    ASSERT_EQ(model.exitCode(), 0) << model.readAllStandardError().toStdString();
    const QList<QByteArray> lines = model.readAllStandardOutput().split('\n');

    int cases = 0, mismatches = 0;
    QHash<QString, int> perOperation;
    LogCapture log; // the zero-denominator line, expected where rates add up to -100
    for (const QByteArray &line : lines) {
        // The line break at the end of the output leaves an empty last piece, which is not a case.
        if (line.isEmpty())
            continue;
        // A line that is not valid JSON gives an empty object. Its operation is then unknown to
        // answer(), so it counts as a mismatch and is not passed over.
        const QJsonObject c = QJsonDocument::fromJson(line).object();
        const QString op = c.value(u"op").toString();
        const QString ours = answer(op, c.value(u"args").toArray());
        ++cases;
        ++perOperation[op];
        if (!sameAnswer(ours, c.value(u"expected"))) {
            // Prints the first 20 mismatches with their input; the rest are only counted, so a
            // broad error does not flood the output.
            if (++mismatches <= 20)
                ADD_FAILURE() << line.constData() << " -> " << qPrintable(ours);
        }
    }
    // Guards against output that was cut short: with fewer lines the comparison could pass without
    // having covered every case.
    EXPECT_EQ(cases, 5000);
    EXPECT_EQ(mismatches, 0);
    // 16 is the number of operations that answer() knows. One added to both sides has to raise it
    // here.
    EXPECT_EQ(perOperation.size(), 16) << "every operation drawn";
}
