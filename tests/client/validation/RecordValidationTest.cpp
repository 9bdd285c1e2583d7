// The field rules of every record kind without a server: what each kind
// accepts and refuses at the bounds of its rules, the order in which a record's
// failures are met, the alert and the error, and what a key validator leaves
// in the value it was given. The uniqueness rules here meet no data layer,
// so they refuse with the duplicate message.

#include "PseudoLanguage.h"
#include "ValidationExpectations.h"

#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentTemplate.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanDictation.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsuranceCompanyEmail.h"
#include "records/CorvanInsuranceCompanyPhone.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "records/CorvanInsuranceCompanyWebsite.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanInventory.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationEmail.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanLocationWebsite.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPersonWebsite.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "records/CorvanPriceListPackageItem.h"
#include "records/CorvanProduct.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanReferrerAddress.h"
#include "records/CorvanReferrerEmail.h"
#include "records/CorvanReferrerPhone.h"
#include "records/CorvanReferrerWebsite.h"
#include "records/CorvanReminder.h"
#include "records/CorvanScheduleColumn.h"
#include "records/CorvanStaff.h"
#include "records/CorvanSupplier.h"
#include "records/CorvanSupplierAddress.h"
#include "records/CorvanSupplierEmail.h"
#include "records/CorvanSupplierPhone.h"
#include "records/CorvanSupplierWebsite.h"
#include "support/Decimal.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "support/Timestamp.h"
#include "text/LocalizedStrings.h"
#include "validation/RecordValidation.h"

#include <QDate>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ValidationExpectations;

// The other tests build the text they expect with invalid() and duplicate(), so a wrong wording
// could agree with itself there; here the sentences are literals.
TEST(RecordValidation, theMessageIsTheCatalogueTextWithTheFieldsLabel)
{
    // Once spelled out, so that a fault in the catalogue's texts shows.
    EXPECT_EQ(invalid(L::durationLabel), "The value for 'Duration' is invalid.");
    EXPECT_EQ(duplicate(L::productLabel), "The value for 'Goods/Service' appears to exist in the database. "
                                          "You should only use a unique values for this data.");

    // Four is one below the least duration accepted: the template cases further down take 5 and
    // refuse 4.
    CorvanAppointmentTemplate shortOne =
        recordWith<CorvanAppointmentTemplate>({{"reason", "Recall"}, {"duration", 4}});
    // The validator takes the proposed value by reference and may rewrite it, so it needs a
    // variable apart from the record's own duration.
    QVariant duration = 4;
    QDError error;
    EXPECT_FALSE(RecordValidation::validateValueForKey(shortOne, "duration", duration, &error));
    // The domain is written out here instead of taken from RecordValidation::ErrorDomain, so a
    // changed constant shows as a failure.
    EXPECT_EQ(error, QDError("CorvanValidationDomain", 0, "The value for 'Duration' is invalid."));
    EXPECT_TRUE(error.userInfo().isEmpty());
    // Without an error to fill the validator only answers.
    EXPECT_FALSE(RecordValidation::validateValueForKey(shortOne, "duration", duration, nullptr));
}

// Locations, insurance companies and suppliers need a company name with more in it than white
// space, a person needs both a first and a last name, and a referrer needs no name.
TEST(RecordValidation, contactKindsNeedTheirNames)
{
    // Each row gives its reason, the values that differ from the valid record and the message
    // expected. An empty change list tests the valid record itself, and an empty message means the
    // record is accepted.
    const std::vector<Case> companies {
        {"a company name", {}, {}},
        {"no company name", {{"nameCompany", null}}, invalid(L::nameLabel)},
        {"an empty company name", {{"nameCompany", ""}}, invalid(L::nameLabel)},
        {"blanks and line breaks", {{"nameCompany", " \t\n "}}, invalid(L::nameLabel)},
        {"blanks around a word", {{"nameCompany", "  Northside  "}}, {}},
        {"first and last names empty", {{"nameFirst", ""}, {"nameLast", "  "}}, {}},
    };
    const QVariantMap company {{"nameCompany", "Northside"}};
    expectCases<CorvanLocation>(company, companies);
    expectCases<CorvanInsuranceCompany>(company, companies);
    expectCases<CorvanSupplier>(company, companies);

    // For a person the company name is optional: "Acme" does not make up for a missing last name,
    // and two blanks in it are no failure. The doctorID of 0 passes because 0 is read as no
    // doctor, which the key validator turns into null.
    expectCases<CorvanPerson>({{"nameFirst", "Ana"}, {"nameLast", "Silva"}},
                              {
                                  {"first and last names", {}, {}},
                                  {"a company but no last name",
                                   {{"nameCompany", "Acme"}, {"nameLast", null}},
                                   invalid(L::nameLabel)},
                                  {"a blank first name", {{"nameFirst", "\n"}}, invalid(L::nameLabel)},
                                  {"a company name of two blanks", {{"nameCompany", "  "}}, {}},
                                  {"doctor and referrer 0", {{"doctorID", 0}, {"referrerID", 0}}, {}},
                              });
    // Even a referrer with no values set passes.
    expectCases<CorvanReferrer>({}, {{"no name at all", {}, {}}});
}

// The rules of one family of contact details, for each owner kind.
struct DetailFamily
{
    // The key of the detail's own text, such as "number" for a phone. It is optional, so blank
    // text in it is accepted.
    const char *textKey;
    L typeLabel;
    L customTypeLabel;
    // The code for "other", the one that refuses a blank custom name: 9 for phones, 3 for
    // addresses, 4 for e-mails and websites.
    qint32 other;
    // Codes at the ends of the list, and 20, the custom code that stands apart from it.
    QList<qint32> accepted;
    // Codes just outside the list and next to 20. A custom name in the record would make even
    // these acceptable, so they are tried without one.
    QList<qint32> refused;
};

// Runs one set of rows over a detail record of any owner kind. Only the owner's key and label
// differ between the kinds; the codes and type labels come from the family.
template<class Record> void expectDetailCases(const DetailFamily &family, const char *ownerKey, L ownerLabel)
{
    // A missing type passes, in keeping with the default its key validator fills in (2 for a
    // phone, in the key cases below). When type and owner are both wrong the type is reported, so
    // it is checked first.
    std::vector<Case> cases {
        {"no type and no custom name", {{"type", null}}, {}},
        {"no owner", {{ownerKey, null}}, invalid(ownerLabel)},
        {"a refused type before a missing owner", {{"type", 0}, {ownerKey, null}}, invalid(family.typeLabel)},
        {"a custom name, whatever the code", {{"type", 99}, {"typeCustomName", "Cabin"}}, {}},
        {"the other code with a blank custom name",
         {{"type", family.other}, {"typeCustomName", " \n"}},
         invalid(family.customTypeLabel)},
        {"the other code with an empty custom name",
         {{"type", family.other}, {"typeCustomName", ""}},
         invalid(family.customTypeLabel)},
        {"the custom code with a blank custom name", {{"type", 20}, {"typeCustomName", "  "}}, {}},
        {"the other code with a custom name", {{"type", family.other}, {"typeCustomName", " Cabin "}}, {}},
        {"blank text", {{family.textKey, "   "}}, {}},
    };
    // For a phone this adds rows for 1, 9, 10 and 20, each with the custom name left unset. The
    // code for "other" is among them: it passes with no custom name at all, and is refused only
    // when one is present but blank.
    for (qint32 code : family.accepted)
        cases.push_back({"type " + std::to_string(code), {{"type", code}}, {}});
    // The code becomes part of the row's name, so that rows made by the loop can be told apart.
    for (qint32 code : family.refused)
        cases.push_back({"type " + std::to_string(code), {{"type", code}}, invalid(family.typeLabel)});
    // The start record has an owner and a listed type, so a row fails only for what it changes.
    // The owner 7 need not exist anywhere, as only its presence is tested.
    expectCases<Record>({{ownerKey, 7}, {"type", 1}}, cases);
}

// Four families of details for five owner kinds. A new owner kind needs four more lines below, and
// a changed list of codes is changed once, in its family.
TEST(RecordValidation, contactDetailsNeedAListedTypeAndAnOwner)
{
    // Phones list "other fax", 10, after "other", 9.
    const DetailFamily phone {"number", L::phoneTypeLabel, L::customPhoneTypeLabel,
                              9,        {1, 9, 10, 20},    {0, -1, 11, 19, 21}};
    // Code 10 is good for a phone but refused for an address, whose list ends at 3.
    const DetailFamily address {"street", L::addressTypeLabel, L::customAddressTypeLabel,
                                3,        {1, 3, 20},          {0, 4, 10, 21}};
    // E-mails and websites have the same bounds: 4 is the last listed code and 5 the first
    // refused. They differ in their text key and their labels.
    const DetailFamily email {"email", L::emailTypeLabel, L::customEmailTypeLabel, 4, {1, 4, 20}, {0, 5, 21}};
    const DetailFamily website {"URL", L::websiteTypeLabel, L::customWebsiteTypeLabel,
                                4,     {1, 4, 20},          {0, 5, 21}};

    expectDetailCases<CorvanLocationPhone>(phone, "locationID", L::locationLabel);
    expectDetailCases<CorvanLocationAddress>(address, "locationID", L::locationLabel);
    expectDetailCases<CorvanLocationEmail>(email, "locationID", L::locationLabel);
    expectDetailCases<CorvanLocationWebsite>(website, "locationID", L::locationLabel);
    expectDetailCases<CorvanInsuranceCompanyPhone>(phone, "insuranceCompanyID", L::insuranceCompanyLabel);
    expectDetailCases<CorvanInsuranceCompanyAddress>(address, "insuranceCompanyID", L::insuranceCompanyLabel);
    expectDetailCases<CorvanInsuranceCompanyEmail>(email, "insuranceCompanyID", L::insuranceCompanyLabel);
    expectDetailCases<CorvanInsuranceCompanyWebsite>(website, "insuranceCompanyID", L::insuranceCompanyLabel);
    expectDetailCases<CorvanSupplierPhone>(phone, "supplierID", L::supplierLabel);
    expectDetailCases<CorvanSupplierAddress>(address, "supplierID", L::supplierLabel);
    expectDetailCases<CorvanSupplierEmail>(email, "supplierID", L::supplierLabel);
    expectDetailCases<CorvanSupplierWebsite>(website, "supplierID", L::supplierLabel);
    expectDetailCases<CorvanPersonPhone>(phone, "personID", L::personLabel);
    expectDetailCases<CorvanPersonAddress>(address, "personID", L::personLabel);
    expectDetailCases<CorvanPersonEmail>(email, "personID", L::personLabel);
    expectDetailCases<CorvanPersonWebsite>(website, "personID", L::personLabel);
    expectDetailCases<CorvanReferrerPhone>(phone, "referrerID", L::referrerLabel);
    expectDetailCases<CorvanReferrerAddress>(address, "referrerID", L::referrerLabel);
    expectDetailCases<CorvanReferrerEmail>(email, "referrerID", L::referrerLabel);
    expectDetailCases<CorvanReferrerWebsite>(website, "referrerID", L::referrerLabel);
}

// For records whose name must be unique. A name that is not blank goes on to the uniqueness count,
// which has no data layer to ask, so even a good name ends in the duplicate message and no row
// here can expect acceptance.
template<class Record> void expectUniqueNameCases(const QVariantMap &valid, const char *name)
{
    expectCases<Record>(
        valid, {
                   {"no name before a code", {{"name", null}, {"code", "K02"}}, invalid(L::nameLabel)},
                   {"a blank name", {{"name", "  "}}, invalid(L::nameLabel)},
                   {"a name not counted", {{"name", name}}, duplicate(L::nameLabel)},
               });
}

// Covers kinds with a plain name rule, kinds with a uniqueness rule and the barcode of an
// inventory item. For the unique ones the rows also show that missing values are reported before
// the count is tried.
TEST(RecordValidation, catalogueRecordsWithoutADataLayer)
{
    // Shared by three price list kinds that have the same name rule. A tab counts as blank, just
    // as a space does.
    const std::vector<Case> named {
        {"a name", {}, {}},
        {"no name", {{"name", null}}, invalid(L::nameLabel)},
        {"a blank name", {{"name", "\t "}}, invalid(L::nameLabel)},
    };
    expectCases<CorvanPriceList>({{"name", "Standard"}}, named);
    expectCases<CorvanPriceListPackage>({{"name", "Standard"}}, named);
    expectCases<CorvanPriceListPackageGroup>({{"name", "Standard"}}, named);

    // A uniqueness count that cannot be had reads as a duplicate.
    expectCases<CorvanPriceListItem>({{"priceListID", 1}, {"productID", 2}},
                                     {
                                         {"no price list before the product",
                                          {{"priceListID", null}, {"productID", null}},
                                          invalid(L::priceListLabel)},
                                         {"no product", {{"productID", null}}, invalid(L::productLabel)},
                                         {"not counted", {}, duplicate(L::productLabel)},
                                     });
    // A package item that cannot be counted gets a sentence of its own from the catalogue, not the
    // duplicate message with a field label.
    expectCases<CorvanPriceListPackageItem>(
        {{"priceListItemID", 1}, {"priceListPackageID", 2}},
        {
            {"no item", {{"priceListItemID", null}}, invalid(L::priceListItemLabel)},
            {"not counted", {}, text(L::thisItemIsAlreadyInThisPriceListPackage)},
        });
    expectUniqueNameCases<CorvanDiagnosis>({}, "Caries");
    // The product starts with type 1, a valid type, so that the rows fail for the name alone.
    expectUniqueNameCases<CorvanProduct>({{"type", 1}}, "Crown");

    // No uniqueness count stands in the way here, so a complete item is accepted. Blanks around
    // the barcode pass because its key validator trims them, while a barcode of blanks only is
    // refused like a missing one.
    expectCases<CorvanInventory>(
        {{"productID", 3}, {"barcode", "4006381333931"}},
        {
            {"a barcode", {}, {}},
            {"a barcode with blanks around it", {{"barcode", " 4006381333931 "}}, {}},
            {"no product before a blank barcode",
             {{"productID", null}, {"barcode", " "}},
             invalid(L::productLabel)},
            {"a blank barcode", {{"barcode", " \n"}}, invalid(L::barcodeLabel)},
            {"no barcode", {{"barcode", null}}, invalid(L::barcodeLabel)},
        });
}

// Each table starts from a record that passes and takes values away or spoils them. Rows that
// spoil two values at once fix the order of the checks: the message names the one met first.
TEST(RecordValidation, billingInsuranceAndSchedulingRecords)
{
    // Both values are fixed in spite of their names, so the results do not depend on the day of
    // the run. The plain date serves service days and appointments, the Timestamp below
    // transactions and reminders.
    const QVariant today = QDate(2026, 3, 2);
    const QVariant now = QVariant::fromValue(Timestamp(QDate(2026, 3, 2), QTime(9, 30)));

    // The amount has to be there, but its size is not judged: 0 and -5 pass and null fails. With
    // doctor and amount both missing, the doctor is reported.
    expectCases<CorvanPatientTransaction>(
        {{"patientID", 1},
         {"date", now},
         {"doctorID", 2},
         {"amount", decimal("12.50")},
         {"transactionType", 1}},
        {
            {"complete", {}, {}},
            {"an amount of 0", {{"amount", decimal("0")}}, {}},
            {"a negative amount", {{"amount", decimal("-5")}}, {}},
            {"no patient", {{"patientID", null}}, invalid(L::patientLabel)},
            {"no date", {{"date", null}}, invalid(L::dateLabel)},
            {"no doctor and no amount", {{"doctorID", null}, {"amount", null}}, invalid(L::doctorLabel)},
            {"no amount", {{"amount", null}}, invalid(L::amountLabel)},
            {"no transaction type", {{"transactionType", null}}, invalid(L::transactionTypeLabel)},
        });
    // The name must hold more than white space, yet blanks around it are no failure; the key
    // validator shortens " Gold " to "Gold".
    expectCases<CorvanInsurancePolicy>(
        {{"guarantorID", 1}, {"companyID", 2}, {"policyName", "Gold"}},
        {
            {"complete", {}, {}},
            {"no guarantor", {{"guarantorID", null}}, invalid(L::guarantorLabel)},
            {"no company", {{"companyID", null}}, invalid(L::insuranceCompanyLabel)},
            {"a blank name", {{"policyName", " \n "}}, invalid(L::nameLabel)},
            {"blanks around the name", {{"policyName", " Gold "}}, {}},
        });
    // The two identifiers are optional, so blanks in them pass. With both IDs missing the company
    // is reported before the staff member.
    expectCases<CorvanInsuranceCompanyStaff>(
        {{"insuranceCompanyID", 1}, {"staffID", 2}},
        {
            {"blank identifiers", {{"etin", "  "}, {"referenceIdentifier", "\n"}}, {}},
            {"no company",
             {{"insuranceCompanyID", null}, {"staffID", null}},
             invalid(L::insuranceCompanyLabel)},
            {"no staff", {{"staffID", null}}, invalid(L::staffLabel)},
        });
    // Amounts and units may be left out, since their key validators put 0 in place of null. The
    // diagnosis code must be present but may be empty: "" passes and null fails, unlike the names
    // above, which are refused in both cases.
    expectCases<CorvanInsuranceClaimCharge>(
        {{"insuranceClaimID", 1},
         {"serviceStart", today},
         {"serviceEnd", today},
         {"diagnosisCode1", "K02.1"},
         {"interventionCode", "D2391"}},
        {
            {"no amounts or units", {}, {}},
            {"an empty diagnosis code", {{"diagnosisCode1", ""}}, {}},
            {"no claim", {{"insuranceClaimID", null}}, invalid(L::insuranceClaimTitle)},
            {"no start", {{"serviceStart", null}}, invalid(L::startDateTitle)},
            {"no end", {{"serviceEnd", null}}, invalid(L::endDateTitle)},
            {"no diagnosis before no procedure",
             {{"diagnosisCode1", null}, {"interventionCode", null}},
             invalid(L::diagnosisLabel)},
            {"no procedure", {{"interventionCode", null}}, invalid(L::procedureLabel)},
        });
    // The patient is the only value a claim is given here, and that is enough for it to pass.
    expectCases<CorvanInsuranceClaim>(
        {{"patientID", 1}},
        {{"a patient", {}, {}}, {"no patient", {{"patientID", null}}, invalid(L::patientLabel)}});
    // A start time of 0 is midnight and valid, so the time is tested for null and not for zero.
    // The duration has a least value instead: 5 passes, while 4, 0, -30 and null all give the same
    // message. The duration is checked before the reason.
    expectCases<CorvanAppointment>(
        {{"date", today}, {"startTime", 540}, {"staffID", 1}, {"duration", 5}, {"reason", "Checkup"}},
        {
            {"five minutes, no status", {}, {}},
            {"at midnight", {{"startTime", 0}}, {}},
            {"four minutes", {{"duration", 4}}, invalid(L::durationLabel)},
            {"no duration", {{"duration", null}}, invalid(L::durationLabel)},
            {"a negative duration", {{"duration", -30}}, invalid(L::durationLabel)},
            {"no date before a blank reason", {{"date", null}, {"reason", " "}}, invalid(L::dateLabel)},
            {"no time", {{"startTime", null}}, invalid(L::timeLabel)},
            {"no staff", {{"staffID", null}}, invalid(L::staffLabel)},
            {"a short appointment before a blank reason",
             {{"duration", 0}, {"reason", " "}},
             invalid(L::durationLabel)},
            {"a blank reason", {{"reason", " \n"}}, invalid(L::reasonLabel)},
        });
    // The order is the reverse of the appointment's: with both values wrong a template reports its
    // reason, an appointment its duration.
    expectCases<CorvanAppointmentTemplate>({{"reason", "Recall"}, {"duration", 5}},
                                           {
                                               {"five minutes", {}, {}},
                                               {"a blank reason before no duration",
                                                {{"reason", "  "}, {"duration", null}},
                                                invalid(L::reasonLabel)},
                                               {"four minutes", {{"duration", 4}}, invalid(L::durationLabel)},
                                           });
    // A locationID of 0 is refused like a missing one, because a column must have a location.
    // Compare a person's doctorID, which is optional and where 0 passes as none.
    expectCases<CorvanScheduleColumn>({{"label", "Chair 1"}, {"locationID", 1}},
                                      {
                                          {"a location", {}, {}},
                                          {"location 0", {{"locationID", 0}}, invalid(L::locationLabel)},
                                          {"no location", {{"locationID", null}}, invalid(L::locationLabel)},
                                          {"a blank label", {{"label", "\t"}}, invalid(L::labelLabel)},
                                      });
    expectCases<CorvanReminder>({{"remindOn", now}, {"note", "Call back"}},
                                {
                                    {"a note", {}, {}},
                                    {"no date", {{"remindOn", null}}, invalid(L::remindOnLabel)},
                                    {"a blank note", {{"note", " "}}, invalid(L::noteLabel)},
                                });
    // The label must be present but may be empty, whereas the schedule column above refuses a
    // label that is blank.
    expectCases<CorvanStaff>({}, {{"an empty label", {{"label", ""}}, {}},
                                  {"no label", {{"label", null}}, invalid(L::labelLabel)}});
    // A pendingStatus of 0 is a real status, so this rule looks for null and not for zero.
    expectCases<CorvanDictation>(
        {{"metablobID", 1}, {"pendingStatus", 0}},
        {
            {"status 0", {}, {}},
            {"no file", {{"metablobID", null}}, invalid(L::transcriptionFileLabel)},
            {"no status", {{"pendingStatus", null}}, invalid(L::transcriptionStatusLabel)},
        });
}

// What a key validator leaves in the value it was given.
struct KeyCase
{
    std::string why;
    // The value is both input and result: the validator may trim it, clear it or put a default in
    // its place before it answers.
    std::function<bool(QVariant &value, QDError *error)> validator;
    QVariant proposed;
    bool accepted;
    // Compared after a refusal as well: a blank barcode is refused and left null, while the
    // product type 3 is refused and left as 3.
    QVariant left;
};

// Wraps the validator of one key in a closure, so that rows for different record types fit into
// one table. The values given here are those the rule sees in the rest of the record, such as type
// 1 beside a proposed custom name.
template<class Record> auto keyValidator(const QVariantMap &values, const char *key)
{
    // The closure holds its own copy of the record but only the pointer to the key, so the key
    // must outlive it, as the string literals in the table do. The copy is const inside the
    // closure: a validator can change the value, not the record.
    return [record = recordWith<Record>(values), key](QVariant &value, QDError *error) {
        return RecordValidation::validateValueForKey(record, key, value, error);
    };
}

// Stricter than comparing variants alone: an invalid variant equals only another invalid one, and
// otherwise the types must agree as well. An integer 0 therefore does not pass for a decimal 0,
// nor the text "7" for the number 7.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // With a Decimal on one side only, this is skipped and the type check below gives false.
    if (a.metaType() == QMetaType::fromType<Decimal>() && b.metaType() == QMetaType::fromType<Decimal>())
        return a.value<Decimal>() == b.value<Decimal>();
    return a.isValid() == b.isValid() && (!a.isValid() || (a.metaType() == b.metaType() && a == b));
}

// Runs each validator once and checks three things: its answer, the value it leaves and whether it
// filled the error.
TEST(RecordValidation, keyValidatorsTrimDefaultAndClearTheValueTheyAreGiven)
{
    // Trimming depends on the kind and the key: an appointment's reason is trimmed and a
    // template's is not, a person's nameCompany is and nameLast is not. Defaults replace null
    // only, so a missing status becomes 1 while a given 3 stays, and the missing type of a
    // location becomes 1 but that of a person 0. Defaults must also have the right type: a missing
    // charge becomes a decimal 0, missing units an integer 0.
    const std::vector<KeyCase> cases {
        {"optional text trimmed", keyValidator<CorvanPerson>({}, "nameCompany"), " Acme \n", true, "Acme"},
        {"blank optional text", keyValidator<CorvanPerson>({}, "nameCompany"), " \t", true, null},
        {"required text kept untrimmed", keyValidator<CorvanPerson>({}, "nameLast"), " Silva ", true,
         " Silva "},
        {"required trimmed text", keyValidator<CorvanAppointment>({}, "reason"), " Checkup\n", true,
         "Checkup"},
        {"template reason untrimmed", keyValidator<CorvanAppointmentTemplate>({}, "reason"), " Recall ", true,
         " Recall "},
        {"policy name trimmed", keyValidator<CorvanInsurancePolicy>({}, "policyName"), " Gold ", true,
         "Gold"},
        {"barcode trimmed", keyValidator<CorvanInventory>({}, "barcode"), " 123 ", true, "123"},
        {"blank barcode refused as null", keyValidator<CorvanInventory>({}, "barcode"), "  ", false, null},
        {"doctor 0 is none", keyValidator<CorvanPerson>({}, "doctorID"), 0, true, null},
        {"a referrer that is no number", keyValidator<CorvanPerson>({}, "referrerID"), "x", true, null},
        {"a doctor", keyValidator<CorvanPerson>({}, "doctorID"), 7, true, 7},
        {"location type", keyValidator<CorvanLocation>({}, "type"), null, true, 1},
        {"person type", keyValidator<CorvanPerson>({}, "type"), null, true, 0},
        {"appointment status", keyValidator<CorvanAppointment>({}, "status"), null, true, 1},
        {"a given status", keyValidator<CorvanAppointment>({}, "status"), 3, true, 3},
        {"claim charge", keyValidator<CorvanInsuranceClaimCharge>({}, "charge"), null, true, decimal("0")},
        {"claim charge units", keyValidator<CorvanInsuranceClaimCharge>({}, "daysUnits"), null, true, 0},
        {"claim charge adjustment", keyValidator<CorvanInsuranceClaimCharge>({}, "adjustment"), null, true,
         decimal("0")},
        {"price list unit charge", keyValidator<CorvanPriceListItem>({}, "unitCharge"), null, true,
         decimal("0")},
        {"blank identifier", keyValidator<CorvanInsuranceCompanyStaff>({}, "etin"), "  ", true, null},
        {"blank code", keyValidator<CorvanDiagnosis>({}, "code"), " ", true, null},
        {"a key without a rule", keyValidator<CorvanPerson>({}, "note"), " as typed ", true, " as typed "},
        {"a phone without type", keyValidator<CorvanPersonPhone>({}, "type"), null, true, 2},
        {"a custom name without the other code",
         keyValidator<CorvanPersonPhone>({{"type", 1}}, "typeCustomName"), "Cabin", true, null},
        {"a product type", keyValidator<CorvanProduct>({}, "type"), 2, true, 2},
        {"a product type beyond", keyValidator<CorvanProduct>({}, "type"), 3, false, 3},
    };
    for (const KeyCase &c : cases) {
        // A copy, because the validator writes to it and the table is const.
        QVariant value = c.proposed;
        // New for each row, so that a refusal in one row cannot show up in the check of the next.
        QDError error;
        EXPECT_EQ(c.validator(value, &error), c.accepted) << c.why;
        EXPECT_TRUE(sameValue(value, c.left)) << c.why << ": left " << value.toString().toStdString();
        // The error must be null exactly when the value was accepted.
        EXPECT_EQ(error.isNull(), c.accepted) << c.why;
    }
}

// Validating the type and the custom name of a detail one after the other,
// storing each, keeps a custom label beside the code for other; choosing a
// listed type later drops the label.
TEST(RecordValidation, aCustomLabelSurvivesItsFieldsStoredOneByOne)
{
    CorvanPersonPhone phone = recordWith<CorvanPersonPhone>({{"personID", 1}, {"typeCustomName", "Cabin"}});
    QDError error;
    // Code 20 is on the phone list, yet 9 is stored: beside a custom name already in the record,
    // the validator turns the custom code into the one for "other".
    ASSERT_TRUE(RecordValidation::setValidatedValue(phone, "type", 20, &error));
    EXPECT_EQ(phone.type, 9) << "the custom label is kept beside 'other'";
    // This works because the step before stored 9. Under type 1 the same call clears the name, as
    // the second half of the test shows.
    ASSERT_TRUE(RecordValidation::setValidatedValue(phone, "typeCustomName", QVariant("Cabin"), &error));
    EXPECT_EQ(phone.typeCustomName, "Cabin");
    // No answers are scripted, so an alert raised by either validate() below fails the test.
    ScriptedAlertPresenter alerts;
    EXPECT_TRUE(RecordValidation::validate(phone));

    // A listed code other than 20 wins over the custom name. The name is dropped when its own key
    // is validated, in the next step.
    ASSERT_TRUE(RecordValidation::setValidatedValue(phone, "type", 1, &error));
    EXPECT_EQ(phone.type, 1) << "a listed type can still be chosen";
    // True although the name is not kept: the validator accepts it by clearing it to null, and
    // that null is what gets stored.
    ASSERT_TRUE(RecordValidation::setValidatedValue(phone, "typeCustomName", QVariant("Cabin"), &error));
    EXPECT_FALSE(phone.typeCustomName.has_value());
    EXPECT_TRUE(RecordValidation::validate(phone));

    // Details that arrive with the custom code keep their label too.
    CorvanPersonEmail email = recordWith<CorvanPersonEmail>({{"personID", 1}, {"type", 20}});
    // The record still has type 20 while the name is validated, so the custom code lets a name
    // stand just as the code for "other" does.
    ASSERT_TRUE(RecordValidation::setValidatedValue(email, "typeCustomName", QVariant("Clinic"), &error));
    EXPECT_EQ(email.typeCustomName, "Clinic");

    // A refused value is not stored, nor is an accepted one the column
    // cannot hold.
    CorvanPersonEmail plain = recordWith<CorvanPersonEmail>({{"personID", 1}, {"type", 1}});
    // The e-mail list ends at 4, so 5 is the first code beyond it and the stored 1 has to survive.
    EXPECT_FALSE(RecordValidation::setValidatedValue(plain, "type", 5, &error));
    EXPECT_EQ(plain.type, 1);
    EXPECT_EQ(error.description(), invalid(L::emailTypeLabel));
    // An integer offered to a text field: the call fails and the field stays unset.
    EXPECT_FALSE(RecordValidation::setValidatedValue(plain, "email", QVariant(42), &error));
    EXPECT_FALSE(plain.email.has_value());
    EXPECT_EQ(error.domain(), RecordValidation::ErrorDomain);
}

TEST(RecordValidation, messagesFollowTheCurrentLanguage)
{
    // validate() is handed nothing but the record, so a language can reach its messages only
    // through the shared strings, and the switch is made there.
    CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
    pseudo.activate();
    // The label is given and the location is not, so the location rule is the one that fails.
    const CorvanScheduleColumn column = recordWith<CorvanScheduleColumn>({{"label", "Chair 1"}});
    ScriptedAlertPresenter alerts;
    // Exactly one answer is needed: without it the alert would fail the test, and one too many
    // would be reported as unused when the presenter goes.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(RecordValidation::validate(column));
    // Asserted rather than expected, because first() below must not be called on an empty list.
    ASSERT_EQ(alerts.alerts().size(), 1);
    const QString shown = alerts.alerts().first().messageText;
    EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(shown)) << shown.toStdString();
    // The sentence and the field label are separate catalogue texts, so a marked sentence alone
    // would not show that the label inside it was translated as well.
    EXPECT_TRUE(shown.contains(CorvanTest::PseudoLanguage::marked("Location"))) << shown.toStdString();
}

} // namespace
