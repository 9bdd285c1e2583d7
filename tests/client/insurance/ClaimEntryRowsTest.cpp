// The row of a claim charge being entered: which essential field is
// missing (a text of blanks too), whether the row can be saved and offers
// another, what its delegate hears, and its dates in another language. The
// row of a doctor's identifiers at a payer: its summary lines.

#include "insurance/InsuranceClaimChargeEntryTableViewController_DataObject.h"
#include "insurance/InsuranceCompanyStaffTableViewController_DataObject.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Row = InsuranceClaimChargeEntryTableViewController_DataObject;

// Each instance starts counting at zero, so a delegate made inside a loop counts for its own case
// alone. The row pointer is ignored: the count says how often a row told, not which one.
struct DelegateCount : InsuranceClaimChargeEntryTableViewController_DataObjectDelegate
{
    void dataObjectDidUpdate(Row *) override { ++told; }
    int told = 0;
};

// A new row's charge, as the entry list makes it: today, one unit.
CorvanInsuranceClaimCharge newCharge()
{
    CorvanInsuranceClaimCharge charge;
    charge.serviceStart = QDate(2026, 4, 7);
    charge.serviceEnd = QDate(2026, 4, 7);
    charge.daysUnits = 1;
    return charge;
}

// Adds the four essential fields a new charge lacks: place, diagnosis, procedure and unit charge.
// With all seven filled, a case that clears one field must show exactly one missing colour.
CorvanInsuranceClaimCharge completeCharge()
{
    CorvanInsuranceClaimCharge charge = newCharge();
    charge.servicePlace = QStringLiteral("11");
    charge.diagnosisCode1 = QStringLiteral("K02.9");
    charge.interventionCode = QStringLiteral("D2150");
    charge.charge = Decimal::fromString(QStringLiteral("120.00"));
    return charge;
}

// Which labels show the missing-data colour, in the row's label order.
QList<bool> missingColours(const Row &row)
{
    // The order is a contract: the result is compared position by position with Case::missing, so
    // moving an entry here means moving it in every expected list. Only the presence of a colour
    // is reported, not which colour it is.
    return {row.startDateLabelColor().has_value(),      row.endDateLabelColor().has_value(),
            row.placeOfServiceLabelColor().has_value(), row.diagnosisLabelColor().has_value(),
            row.procedureLabelColor().has_value(),      row.unitChargeLabelColor().has_value(),
            row.unitsLabelColor().has_value()};
}

// Each case loads a charge, applies one edit and compares four answers with the table: the missing
// colours, canSave(), the delegate's count and the add button.
TEST(ClaimChargeEntryRow, essentialFieldsDecideSavingAndOnlyTheirChangesReachTheDelegate)
{
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    struct Case
    {
        const char *name;
        std::function<CorvanInsuranceClaimCharge()> start;
        std::function<void(CorvanInsuranceClaimCharge &)> edit;
        QList<bool> missing; // start, end, place, diagnosis, procedure, charge, units
        // True where the edit changes an essential field. It is compared as a count of exactly 1,
        // so telling twice for one edit fails as well.
        bool told;
    };
    // The first two cases edit nothing and expect no call, so passing through
    // editInsuranceClaimCharge() is not enough to be told.
    const QList<Case> cases = {
        {"a new row", newCharge, [](auto &) {}, {false, false, true, true, true, true, false}, false},
        {"complete", completeCharge, [](auto &) {}, {false, false, false, false, false, false, false}, false},
        {"units cleared",
         completeCharge,
         [](auto &c) { c.daysUnits.reset(); },
         {false, false, false, false, false, false, true},
         true},
        {"a procedure of blanks",
         completeCharge,
         [](auto &c) { c.interventionCode = QStringLiteral("   "); },
         {false, false, false, false, true, false, false},
         true},
        {"an empty diagnosis",
         completeCharge,
         [](auto &c) { c.diagnosisCode1 = QString(""); },
         {false, false, false, true, false, false, false},
         true},
        {"end date cleared",
         completeCharge,
         [](auto &c) { c.serviceEnd.reset(); },
         {false, true, false, false, false, false, false},
         true},
        {"second diagnosis, modifier, plan, EMG, COB",
         completeCharge,
         [](auto &c) {
             // All five values really change, yet none belongs to the seven essential fields: the
             // row stays savable and the delegate hears nothing.
             c.diagnosisCode2 = QStringLiteral("Z01.2");
             c.interventionModifier3 = QStringLiteral("TC");
             c.familyPlan = 1;
             c.emg = 1;
             c.cob = 1;
         },
         {false, false, false, false, false, false, false},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        DelegateCount delegate;
        // The charge is set before the delegate, so the count covers the edit alone and not the
        // loading.
        row.setInsuranceClaimCharge(c.start());
        row.setDelegate(&delegate);
        row.editInsuranceClaimCharge(c.edit);
        EXPECT_EQ(missingColours(row), c.missing);
        // Derived from the expected colours so that saving and colouring cannot disagree: "units
        // cleared" has one true entry, which makes complete false.
        const bool complete = !c.missing.contains(true);
        EXPECT_EQ(row.canSave(), complete);
        EXPECT_EQ(delegate.told, c.told ? 1 : 0);
        // Asked before the row is marked as last: even a complete row offers no further row until
        // then.
        EXPECT_FALSE(row.showAddButton());
        row.setIsLastObject(true);
        EXPECT_EQ(row.showAddButton(), complete);
        EXPECT_EQ(row.rowID(), std::nullopt);
    }
}

TEST(ClaimChargeEntryRow, placeOfServiceReadsAsANumberAndAReplacedChargeIsNoLongerTold)
{
    // The strings object is shared by the whole process, so the language is set here instead of
    // relying on what ran earlier; the texts compared below are English.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    Row row;
    DelegateCount delegate;
    row.setDelegate(&delegate);
    EXPECT_EQ(row.servicePlaceNumber(), std::nullopt);
    row.setInsuranceClaimCharge(completeCharge());
    EXPECT_EQ(row.servicePlaceNumber(), std::optional<qint32>(11));
    // The number is stored as text, 22 becoming "22". The delegate was attached before the charge
    // was set, so a count of 1 also shows that setting a charge tells nobody.
    row.setServicePlaceNumber(22);
    EXPECT_EQ(row.insuranceClaimCharge()->servicePlace, std::optional<QString>(QStringLiteral("22")));
    EXPECT_EQ(delegate.told, 1);
    // Only the charge held is edited and told: the old one is gone.
    row.setInsuranceClaimCharge(std::nullopt);
    // With no charge held there is nothing to edit: the count stays at 1 although units are
    // essential.
    row.editInsuranceClaimCharge([](auto &c) { c.daysUnits.reset(); });
    EXPECT_EQ(delegate.told, 1);
    EXPECT_FALSE(row.canSave());
    EXPECT_EQ(row.startDateString(), QStringLiteral("Select Date"));

    row.setInsuranceClaimCharge(newCharge());
    const QString englishDate = row.startDateString();
    // The exact date format is left open; the text must only differ from the placeholder here and
    // from its French form below.
    EXPECT_NE(englishDate, QStringLiteral("Select Date"));
    EXPECT_EQ(row.unitsLabel(), QStringLiteral("Units"));
    EXPECT_EQ(row.procedureCPTLabel(), QStringLiteral("Procedure (CPT)"));
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("fr"));
    // The charge is not set again after the switch, so the row has to follow the current language
    // whenever it is asked.
    EXPECT_NE(row.startDateString(), englishDate);
    // Put back because the shared language would otherwise stay French for later tests. A failed
    // EXPECT does not leave the function, so this line still runs.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
}

TEST(PayerIdentifierRow, summarisesTheETINAndTheSecondaryIdentifierUnderItsType)
{
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    struct Case
    {
        const char *name;
        std::optional<QString> etin;
        std::optional<qint32> type;
        std::optional<QString> identifier;
        QString summary;
    };
    // The ETIN line is present in every summary, with "Not Found" for a missing value. A second
    // line needs an identifier: type 5 with "MC-9" gives "Medicaid Provider Number: MC-9", no type
    // gives the general label, and type 5 alone adds nothing.
    const QList<Case> cases = {
        {"ETIN only", QStringLiteral("E123"), std::nullopt, std::nullopt, QStringLiteral("ETIN: E123")},
        {"no ETIN, a typed identifier", std::nullopt, 5, QStringLiteral("MC-9"),
         QStringLiteral("ETIN: Not Found\nMedicaid Provider Number: MC-9")},
        {"an identifier without a type", QStringLiteral("E1"), std::nullopt, QStringLiteral("X7"),
         QStringLiteral("ETIN: E1\n2° Identifier: X7")},
        {"a type without an identifier", QStringLiteral("E1"), 5, std::nullopt, QStringLiteral("ETIN: E1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorvanInsuranceCompany company;
        company.nameCompany = QStringLiteral("Acme Health");
        CorvanInsuranceCompanyStaff ids;
        // Only the identifiers get a row ID here, so the 4 expected from the row below can come
        // from nowhere else.
        ids.rowID = 4;
        ids.etin = c.etin;
        ids.referenceIdentifierType = c.type;
        ids.referenceIdentifier = c.identifier;
        CorvanPerson doctor;
        doctor.nameFirst = QStringLiteral("Dora");
        doctor.nameLast = QStringLiteral("Duval");
        InsuranceCompanyStaffTableViewController_DataObject row;
        row.setDataResult(
            std::make_shared<CorvanInsuranceCompanyStaffTableViewDataResult>(company, ids, doctor));
        EXPECT_EQ(row.multilineIDSummaryString(), c.summary);
        EXPECT_EQ(row.rowID(), std::optional<qint64>(4));
        EXPECT_EQ(row.staffNameString(), QStringLiteral("Dora Duval"));
        EXPECT_EQ(row.insuranceCompanyNameString(), QStringLiteral("Acme Health"));
    }
}

} // namespace
