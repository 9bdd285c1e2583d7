// Office statistics against the real server: the period series with their
// zero points, billed amounts (amount x units of positive amounts only), and
// the distributions by address, referrer, gender, age and product.

#include "QueriesTest.h"

#include "results/CorvanOfficeStatsViewDataForAppointmentsPerMonthResult.h"
#include "results/CorvanOfficeStatsViewDataForAveragePersonAgePerProductResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerCityResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerMonthResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerReferrerResult.h"
#include "results/CorvanOfficeStatsViewDataForBilledPerYearResult.h"
#include "results/CorvanOfficeStatsViewDataForCityDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForGenderDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForPersonAgeDistributionPerPurchasedProductResult.h"
#include "results/CorvanOfficeStatsViewDataForPurchasedProductDistributionResult.h"
#include "results/CorvanOfficeStatsViewDataForReferrerDistributionResult.h"

#include <QDate>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The chart points of a query as x -> y.
template<class R> auto points(const QList<std::shared_ptr<R>> &rows)
{
    QMap<decltype(rows.value(0)->xAxis), decltype(rows.value(0)->yAxis)> map;
    for (const std::shared_ptr<R> &row : rows) {
        EXPECT_FALSE(map.contains(row->xAxis)) << "one point per x";
        map.insert(row->xAxis, row->yAxis);
    }
    return map;
}

const QString Label = QStringLiteral("(none)");

class StatisticsQueriesTest : public QueriesTest
{
protected:
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        // Ada (2, born 10 May 1980, female, Dr. Hu's patient, sent by Ann Ray)
        // lives at two addresses, both in Oslo. Bo (4, born 1990, gender not
        // set, sent by a referrer with only a company name) has a blank city.
        // Cy (5) has no address. Dr. Hu (3) has no birth date.
        exec("INSERT INTO referrer (row_id, name_first, name_last, name_company) OVERRIDING SYSTEM VALUE "
             "VALUES"
             " (7, 'Ann', 'Ray', 'Ray Clinic'), (8, NULL, NULL, 'Clinic X');"
             "INSERT INTO person (row_id, name_first, name_last, date_of_birth, gender, doctor_id, "
             "referrer_id)"
             " OVERRIDING SYSTEM VALUE VALUES (3, 'Lin', 'Hu', NULL, 1, NULL, NULL),"
             " (2, 'Ada', 'Lovelace', '1980-05-10', 2, NULL, 7), (4, 'Bo', 'Berg', '1990-01-01', NULL, NULL, "
             "8),"
             " (5, 'Cy', 'Dahl', NULL, 1, NULL, NULL);"
             "INSERT INTO staff (row_id, label) VALUES (3, 'Dr. Hu');"
             "UPDATE person SET doctor_id = 3 WHERE row_id = 2;"
             "INSERT INTO person_address (person_id, city) VALUES (2, 'Oslo'), (2, 'Oslo'), (4, '  ');"
             "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (7, 'Brace'), (8, NULL);"
             // Billed: 3 x 10.00 (Jan 2024, Dr. Hu), 20.00 (Jan 2025), 2 x 5.00
             // (Mar 2025), 7.00 (Apr 2025); never billed: a payment and a zero.
             "INSERT INTO patient_transaction (patient_id, doctor_id, product_id, date, transaction_type, "
             "amount,"
             " tax1, units) VALUES"
             " (2, 3, 7, '2024-01-15 10:00', 1, 10.00, 2.00, 3),"
             " (2, NULL, 7, '2025-01-20 10:00', 1, 20.00, 0.00, 1),"
             " (2, NULL, NULL, '2025-02-01 10:00', 6, -15.00, 0.00, 1),"
             " (2, NULL, NULL, '2025-02-01 10:00', 1, 0.00, 0.00, 1),"
             " (4, NULL, 8, '2025-03-10 10:00', 1, 5.00, 0.00, 2),"
             " (5, NULL, NULL, '2025-04-10 10:00', 1, 7.00, 0.00, 1),"
             // Ada buys braces the day before and on her 40th birthday.
             " (2, NULL, 7, '2020-05-09 10:00', 1, 1.00, 0.00, 1),"
             " (2, NULL, 7, '2020-05-10 10:00', 1, 1.00, 0.00, 1);");
    }
    static inline const QDate From = QDate(2024, 1, 1), To = QDate(2025, 12, 31);
};

TEST_F(StatisticsQueriesTest, billedPeriodsAddAmountTimesUnitsAndKeepEmptyPeriods)
{
    // Twelve months whatever the range; both Januaries add into month 1.
    const auto months = points(rows<CorvanOfficeStatsViewDataForBilledPerMonthResult>(
        queries().officeStatsViewDataForBilledPerMonthWithDoctorID(std::nullopt, To, From)));
    ASSERT_EQ(months.size(), 12);
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(months.value(month), month == 1   ? dec("50.00")
                                       : month == 3 ? dec("10.00")
                                       : month == 4 ? dec("7.00")
                                                    : dec("0.00"));
    }
    const auto doctor = points(rows<CorvanOfficeStatsViewDataForBilledPerMonthResult>(
        queries().officeStatsViewDataForBilledPerMonthWithDoctorID(3, To, From)));
    EXPECT_EQ(doctor.value(1), dec("30.00"));
    EXPECT_EQ(doctor.value(3), dec("0.00"));

    // Years: the years after the first up to the last, and any with data.
    const auto years = points(rows<CorvanOfficeStatsViewDataForBilledPerYearResult>(
        queries().officeStatsViewDataForBilledPerYearWithDoctorID(std::nullopt, To, From)));
    EXPECT_EQ(years, (decltype(years) {{2024, dec("30.00")}, {2025, dec("37.00")}}));
    EXPECT_TRUE(rows<CorvanOfficeStatsViewDataForBilledPerYearResult>(
                    queries().officeStatsViewDataForBilledPerYearWithDoctorID(
                        std::nullopt, QDate(2023, 12, 31), QDate(2023, 1, 1)))
                    .isEmpty());

    // Appointments: only those with a patient.
    exec("INSERT INTO appointment (patient_id, date, start_time, duration, trash) VALUES"
         " (2, '2025-06-02', 540, 30, false), (2, '2025-06-03', 540, 30, true), (NULL, '2025-06-04', 540, "
         "30, false);");
    const auto appointments = points(rows<CorvanOfficeStatsViewDataForAppointmentsPerMonthResult>(
        queries().officeStatsViewDataForAppointmentsPerMonthWithEndDate(To, std::nullopt, From)));
    ASSERT_EQ(appointments.size(), 12);
    EXPECT_EQ(appointments.value(6), 2);
    EXPECT_EQ(appointments.value(7), 0);
}

TEST_F(StatisticsQueriesTest, billedPerCityAndReferrerFollowEachAddressAndReferrerName)
{
    // Ada's 50.00 count once per address; Bo's blank city is a point of its
    // own; Cy, without an address, adds to the point without a city.
    const auto cities = points(rows<CorvanOfficeStatsViewDataForBilledPerCityResult>(
        queries().officeStatsViewDataForBilledPerCityWithDoctorID(std::nullopt, To, From)));
    EXPECT_EQ(cities, (decltype(cities) {{QStringLiteral("Oslo"), dec("100.00")},
                                         {QStringLiteral("  "), dec("10.00")},
                                         {std::nullopt, dec("7.00")}}));

    const auto referrers = points(rows<CorvanOfficeStatsViewDataForBilledPerReferrerResult>(
        queries().officeStatsViewDataForBilledPerReferrerWithDefaultNamelessReferrerLabel(Label, std::nullopt,
                                                                                          To, From)));
    EXPECT_EQ(referrers, (decltype(referrers) {{QStringLiteral("Ray,Ann"), dec("50.00")},
                                               {QStringLiteral("Clinic X"), dec("10.00")}}));
}

TEST_F(StatisticsQueriesTest, personDistributionsCountThePersonsCreatedInTheRange)
{
    const QDate today = QDate::currentDate();
    const auto cities = points(rows<CorvanOfficeStatsViewDataForCityDistributionResult>(
        queries().officeStatsViewDataForCityDistributionWithDoctorID(std::nullopt, today, today)));
    EXPECT_EQ(cities, (decltype(cities) {{QStringLiteral("Oslo"), 2}})); // blank cities left out
    EXPECT_TRUE(rows<CorvanOfficeStatsViewDataForCityDistributionResult>(
                    queries().officeStatsViewDataForCityDistributionWithDoctorID(
                        std::nullopt, today.addDays(-1), today.addDays(-1)))
                    .isEmpty());

    const auto referrers = points(rows<CorvanOfficeStatsViewDataForReferrerDistributionResult>(
        queries().officeStatsViewDataForReferrerDistributionWithDefaultNamelessReferrerLabel(
            Label, std::nullopt, today, today)));
    EXPECT_EQ(referrers,
              (decltype(referrers) {{QStringLiteral("Ray,Ann"), 1}, {QStringLiteral("Clinic X"), 1}}));

    // Only persons with a birth date; gender 1 male, 2 female, else not set.
    const auto genders = points(rows<CorvanOfficeStatsViewDataForGenderDistributionResult>(
        queries().officeStatsViewDataForGenderDistributionWithDefaultFemaleLabel(
            QStringLiteral("F"), QStringLiteral("?"), QStringLiteral("M"), std::nullopt, today, today)));
    EXPECT_EQ(genders, (decltype(genders) {{QStringLiteral("F"), 1}, {QStringLiteral("?"), 1}}));
    const auto ofDoctor = points(rows<CorvanOfficeStatsViewDataForGenderDistributionResult>(
        queries().officeStatsViewDataForGenderDistributionWithDefaultFemaleLabel(
            QStringLiteral("F"), QStringLiteral("?"), QStringLiteral("M"), 3, today, today)));
    EXPECT_EQ(ofDoctor, (decltype(ofDoctor) {{QStringLiteral("F"), 1}}));
}

TEST_F(StatisticsQueriesTest, productStatisticsCountRowsAndAgesAtThePurchase)
{
    const auto products = points(rows<CorvanOfficeStatsViewDataForPurchasedProductDistributionResult>(
        queries().officeStatsViewDataForPurchasedProductDistributionWithDefaultNamelessProductLabel(
            Label, std::nullopt, To, From)));
    EXPECT_EQ(products, (decltype(products) {{QStringLiteral("Brace"), 2}, {Label, 1}}));
    const auto containing = points(rows<CorvanOfficeStatsViewDataForPurchasedProductDistributionResult>(
        queries().officeStatsViewDataForPurchasedProductDistributionWithContainsProductName(
            QStringLiteral("RÁC"), std::nullopt, To, From)));
    EXPECT_EQ(containing, (decltype(containing) {{QStringLiteral("Brace"), 2}}));

    // 39 the day before her 40th birthday, 40 on it.
    const QDate from2020(2020, 1, 1), to2020(2020, 12, 31);
    const auto ages = points(rows<CorvanOfficeStatsViewDataForPersonAgeDistributionPerPurchasedProductResult>(
        queries()
            .officeStatsViewDataForPersonAgeDistributionPerPurchasedProductWithDefaultNamelessProductLabel(
                Label, std::nullopt, to2020, 7, from2020)));
    EXPECT_EQ(ages, (decltype(ages) {{39, 1}, {40, 1}}));
    const auto average = points(rows<CorvanOfficeStatsViewDataForAveragePersonAgePerProductResult>(
        queries().officeStatsViewDataForAveragePersonAgePerProductWithDefaultNamelessProductLabel(
            Label, std::nullopt, to2020, from2020)));
    EXPECT_EQ(average, (decltype(average) {{QStringLiteral("Brace"), 40}}));
}

} // namespace
