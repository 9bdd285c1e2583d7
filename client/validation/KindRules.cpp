// The rules of every validated record kind, as tables, and the uniqueness
// counts some of them ask the database for.

#include "validation/KeyRules.h"
#include "validation/RecordAccess.h"
#include "validation/RecordValidation.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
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
#include "results/CorvanDiagnosisCountResult.h"
#include "results/CorvanPriceListItemCountResult.h"
#include "results/CorvanPriceListPackageItemCountResult.h"
#include "results/CorvanProductCountResult.h"
#include "support/QDError.h"
#include "ui/DataLayerSource.h"

#include <array>

namespace RecordValidation {

namespace {

using L = LocalizedText;

// The rule kinds, by the words the tables use.
constexpr KeyRule trimmedOptionalText(const char *key)
{
    // The remaining fields keep their defaults. No label is given, since this kind accepts
    // whatever it gets and has no refusal to word.
    return {key, RuleKind::TrimmedOptionalText};
}
constexpr KeyRule requiredText(const char *key, L label, Uniqueness uniqueness = Uniqueness::None)
{
    // The three zeros stand for first, last and other, which this kind does not use; they are
    // there to reach uniqueness by position. A field added or moved in KeyRule shifts these lists.
    return {key, RuleKind::RequiredText, label, 0, 0, 0, uniqueness};
}
constexpr KeyRule requiredTrimmedText(const char *key, L label)
{
    // Unlike requiredText, the trimmed text replaces the value, so the spaces around it are not
    // kept.
    return {key, RuleKind::RequiredTrimmedText, label};
}
constexpr KeyRule requiredValue(const char *key, L label, Uniqueness uniqueness = Uniqueness::None)
{
    // The uniqueness check is for references that may occur once within their parent, such as a
    // product in a price list.
    return {key, RuleKind::RequiredValue, label, 0, 0, 0, uniqueness};
}
// Uniqueness has no default here: a code may be missing, and the count is the one thing that can
// refuse it.
constexpr KeyRule optionalCode(const char *key, L label, Uniqueness uniqueness)
{
    return {key, RuleKind::OptionalCode, label, 0, 0, 0, uniqueness};
}
constexpr KeyRule defaultInteger(const char *key, qint32 value)
{
    // The default travels in `first`; there is no label because a missing value is filled in, not
    // refused.
    return {key, RuleKind::DefaultInteger, std::nullopt, value};
}
constexpr KeyRule defaultDecimalZero(const char *key)
{
    return {key, RuleKind::DefaultDecimalZero};
}
constexpr KeyRule zeroMeansNone(const char *key)
{
    return {key, RuleKind::ZeroMeansNone};
}
constexpr KeyRule greaterThan(const char *key, qint32 bound, L label)
{
    // The bound itself is refused: with 4, a duration of 4 fails and 5 passes.
    return {key, RuleKind::GreaterThan, label, bound};
}
constexpr KeyRule range(const char *key, qint32 first, qint32 last, L label)
{
    // Both ends are allowed, so a range of 1 to 2 accepts 1 and 2.
    return {key, RuleKind::Range, label, first, last};
}

// Durations are whole minutes; five is the shortest an office books.
constexpr qint32 LongestRefusedDuration = 4;

// The contact kinds.
constexpr KeyRule companyRules[] = {
    requiredText("nameCompany", L::nameLabel),
    trimmedOptionalText("nameFirst"),
    trimmedOptionalText("nameLast"),
    trimmedOptionalText("npi"),
    defaultInteger("type", 1),
};
// The company rules without the "npi" text.
constexpr KeyRule supplierRules[] = {
    requiredText("nameCompany", L::nameLabel),
    trimmedOptionalText("nameFirst"),
    trimmedOptionalText("nameLast"),
    defaultInteger("type", 1),
};
// A person needs both name parts, while the company name is optional. A doctor or referrer ID of 0
// becomes null, so "nobody chosen" is held in one form. The default type is 0 here and 1 for the
// company and supplier tables.
constexpr KeyRule personRules[] = {
    trimmedOptionalText("nameCompany"),
    requiredText("nameFirst", L::nameLabel),
    requiredText("nameLast", L::nameLabel),
    zeroMeansNone("doctorID"),
    zeroMeansNone("referrerID"),
    defaultInteger("type", 0),
};
// Nothing is required of a referrer: the rules here trim or fill in, and none of them refuses.
constexpr KeyRule referrerRules[] = {
    trimmedOptionalText("nameCompany"),
    trimmedOptionalText("nameFirst"),
    trimmedOptionalText("nameLast"),
    defaultInteger("type", 0),
};

// The four families of contact details. Within a family only the owner key
// and its label differ. `last` is the highest listed code (phones list
// "other fax", 10, after "other", 9), `other` the code for other.
struct DetailFamily
{
    // Names the field in a refusal of "type"; the next label does the same for "typeCustomName".
    L typeLabel;
    L customTypeLabel;
    qint32 last;
    qint32 other;
};
// The one family in which `last` and `other` differ: 10 is a listed phone code, but 9 is the one
// that means other. The two must not be merged into one number.
constexpr DetailFamily phoneFamily {L::phoneTypeLabel, L::customPhoneTypeLabel, 10, 9};
constexpr DetailFamily addressFamily {L::addressTypeLabel, L::customAddressTypeLabel, 3, 3};
constexpr DetailFamily emailFamily {L::emailTypeLabel, L::customEmailTypeLabel, 4, 4};
constexpr DetailFamily websiteFamily {L::websiteTypeLabel, L::customWebsiteTypeLabel, 4, 4};

// Builds the table of one detail kind at compile time: N text rules, then the type, the custom
// type name and the owner. A phone with its single text gets 4 rules, an address with five texts
// gets 8. The order matters, since a whole record is checked in table order and the first refusal
// is the one shown.
template<size_t N>
constexpr auto detailRules(const std::array<const char *, N> &texts, const DetailFamily &family,
                           const char *ownerKey, L ownerLabel)
{
    // Starts with null keys; the loop and the three assignments below fill all N + 3 places, and a
    // rule added here needs the size raised with it.
    std::array<KeyRule, N + 3> rules {};
    for (size_t i = 0; i < N; ++i)
        rules[i] = trimmedOptionalText(texts[i]);
    // `first` stays 0, as this kind counts its codes from 1 by itself. The custom code lies
    // outside 1 to `last` and is accepted besides: for phones that is 1 to 10, or 20.
    rules[N] = {"type", RuleKind::DetailType, family.typeLabel, 0, family.last, family.other};
    // Carries the same `other` code as the type rule above, so that both rules of a family agree
    // on which code means other.
    rules[N + 1] = {"typeCustomName", RuleKind::CustomTypeName, family.customTypeLabel, 0, 0, family.other};
    // Comes last, so a wrong type is reported before a missing owner.
    rules[N + 2] = requiredValue(ownerKey, ownerLabel);
    return rules;
}
constexpr auto phoneRules(const char *ownerKey, L ownerLabel)
{
    // The literal becomes a const char pointer when the array type is deduced, which gives the N
    // of detailRules.
    return detailRules(std::array {"number"}, phoneFamily, ownerKey, ownerLabel);
}
constexpr auto addressRules(const char *ownerKey, L ownerLabel)
{
    // Literals of different lengths still make one array, because each is deduced as a const char
    // pointer.
    return detailRules(std::array {"street", "city", "state", "postalCode", "country"}, addressFamily,
                       ownerKey, ownerLabel);
}
constexpr auto emailRules(const char *ownerKey, L ownerLabel)
{
    return detailRules(std::array {"email"}, emailFamily, ownerKey, ownerLabel);
}
constexpr auto websiteRules(const char *ownerKey, L ownerLabel)
{
    return detailRules(std::array {"URL"}, websiteFamily, ownerKey, ownerLabel);
}

// The catalogue.
constexpr KeyRule namedRules[] = {requiredText("name", L::nameLabel)};
// The uniqueness count runs when productID is checked and takes the price list from the record, so
// a missing priceListID is refused first.
constexpr KeyRule priceListItemRules[] = {
    requiredValue("priceListID", L::priceListLabel),
    requiredValue("productID", L::productLabel, Uniqueness::ProductInPriceList),
    defaultDecimalZero("unitCharge"),
};
// The count on priceListItemID takes in the record's package as well: it is the pair of item and
// package that may not occur twice.
constexpr KeyRule priceListPackageItemRules[] = {
    requiredValue("priceListItemID", L::priceListItemLabel, Uniqueness::ItemInPackage),
    requiredValue("priceListPackageID", L::priceListPackageLabel),
};
// The name must be there and be unique; the code may be left out, but one that is given must be
// unique.
constexpr KeyRule diagnosisRules[] = {
    requiredText("name", L::nameLabel, Uniqueness::DiagnosisName),
    optionalCode("code", L::codeLabel, Uniqueness::DiagnosisCode),
};
// Names and codes are handled as for a diagnosis, each with its own count; the type must be 1 or
// 2.
constexpr KeyRule productRules[] = {
    requiredText("name", L::nameLabel, Uniqueness::ProductName),
    optionalCode("code", L::codeLabel, Uniqueness::ProductCode),
    range("type", 1, 2, L::productTypeLabel),
};
// The barcode rule is written out in full because no helper above makes its kind. A blank barcode
// is refused, and the value is null by then.
constexpr KeyRule inventoryRules[] = {
    requiredValue("productID", L::productLabel),
    {"barcode", RuleKind::RequiredTrimmedTextOrNull, L::barcodeLabel},
};

// Billing, insurance and scheduling.
constexpr KeyRule patientTransactionRules[] = {
    requiredValue("patientID", L::patientLabel),
    requiredValue("date", L::dateLabel),
    requiredValue("doctorID", L::doctorLabel),
    requiredValue("amount", L::amountLabel),
    requiredValue("transactionType", L::transactionTypeLabel),
};
// The policy name is trimmed before it is checked, whereas the "name" of the catalogue kinds keeps
// the spaces typed around it.
constexpr KeyRule insurancePolicyRules[] = {
    requiredValue("guarantorID", L::guarantorLabel),
    requiredValue("companyID", L::insuranceCompanyLabel),
    requiredTrimmedText("policyName", L::nameLabel),
};
constexpr KeyRule insuranceCompanyStaffRules[] = {
    requiredValue("insuranceCompanyID", L::insuranceCompanyLabel),
    requiredValue("staffID", L::staffLabel),
    trimmedOptionalText("etin"),
    trimmedOptionalText("referenceIdentifier"),
};
// The references, dates and codes must be given; the amounts and the unit count are filled with 0
// when null, so sums over charges need not deal with nulls in them.
constexpr KeyRule insuranceClaimChargeRules[] = {
    requiredValue("insuranceClaimID", L::insuranceClaimTitle),
    requiredValue("serviceStart", L::startDateTitle),
    requiredValue("serviceEnd", L::endDateTitle),
    requiredValue("diagnosisCode1", L::diagnosisLabel),
    requiredValue("interventionCode", L::procedureLabel),
    defaultDecimalZero("charge"),
    defaultInteger("daysUnits", 0),
    defaultDecimalZero("amountPaid"),
    defaultDecimalZero("adjustment"),
};
constexpr KeyRule insuranceClaimRules[] = {requiredValue("patientID", L::patientLabel)};
// Unconfirmed.
constexpr qint32 DefaultAppointmentStatus = 1;
// The reason is stored trimmed. A null status becomes 1, so a new appointment needs none set.
constexpr KeyRule appointmentRules[] = {
    requiredValue("date", L::dateLabel),
    requiredValue("startTime", L::timeLabel),
    requiredValue("staffID", L::staffLabel),
    greaterThan("duration", LongestRefusedDuration, L::durationLabel),
    requiredTrimmedText("reason", L::reasonLabel),
    defaultInteger("status", DefaultAppointmentStatus),
};
// The reason is checked as in an appointment but keeps its outer spaces; the shortest duration
// accepted is the same 5 minutes.
constexpr KeyRule appointmentTemplateRules[] = {
    requiredText("reason", L::reasonLabel),
    greaterThan("duration", LongestRefusedDuration, L::durationLabel),
};
// A location ID of 0 or below counts as no location and is refused.
constexpr KeyRule scheduleColumnRules[] = {
    requiredText("label", L::labelLabel),
    greaterThan("locationID", 0, L::locationLabel),
};
constexpr KeyRule reminderRules[] = {
    requiredValue("remindOn", L::remindOnLabel),
    requiredText("note", L::noteLabel),
};
constexpr KeyRule staffRules[] = {requiredValue("label", L::labelLabel)};
constexpr KeyRule dictationRules[] = {
    requiredValue("metablobID", L::transcriptionFileLabel),
    requiredValue("pendingStatus", L::transcriptionStatusLabel),
};

// The uniqueness counts, on a copy of the record holding the proposed value.
bool uniqueOnCopy(const CorvanDiagnosis &copy, Uniqueness check)
{
    // Whatever is not the name check is taken for the code check. That holds as long as the
    // diagnosis table uses just these two; a third check needs its own branch.
    return check == Uniqueness::DiagnosisName ? nameIsUnique(copy) : codeIsUnique(copy);
}
bool uniqueOnCopy(const CorvanProduct &copy, Uniqueness check)
{
    // The same two-way choice for products: name, or else code.
    return check == Uniqueness::ProductName ? nameIsUnique(copy) : codeIsUnique(copy);
}
// The check is left unnamed because this kind has a single uniqueness rule. As plain functions,
// these overloads win over the template below when the record type matches exactly.
bool uniqueOnCopy(const CorvanPriceListItem &copy, Uniqueness)
{
    return productIsUnique(copy);
}
bool uniqueOnCopy(const CorvanPriceListPackageItem &copy, Uniqueness)
{
    return priceListItemIsUnique(copy);
}
// The other kinds have no uniqueness rule.
template<class Record> bool uniqueOnCopy(const Record &, Uniqueness)
{
    // False means not unique, so a uniqueness rule added to a kind that has no overload above
    // refuses every value put to it.
    return false;
}

// Lets the checking code, which knows nothing of record types, read a record of any kind by key
// and ask for its uniqueness counts. The record itself is not changed through it.
template<class Record> class TypedAccess final : public RecordAccess
{
public:
    explicit TypedAccess(const Record &record)
        : m_record(record)
    { }

    QVariant value(const char *key) const override { return m_record.value(key); }

    bool isUnique(Uniqueness check, const char *key, const QVariant &proposed) const override
    {
        // The count queries take their values from a whole record, so the proposed value goes into
        // a copy. The other fields, such as the row ID or the price list, stay as they are in the
        // record.
        Record copy = m_record;
        // A value the column cannot hold cannot be counted either.
        if (!copy.setValue(key, proposed))
            return false;
        // The overload is picked by the record type at compile time; `check` then picks the count
        // within it.
        return uniqueOnCopy(copy, check);
    }

private:
    // A reference, not a copy: the record must outlive this object. The functions below create one
    // as a temporary for a single call.
    const Record &m_record;
};

CorvanQueries *dataLayer()
{
    const DataLayerSource *source = DataLayerSource::sharedInstance();
    // Null when there is no shared source; countsNoRow tests for that before running anything.
    return source ? source->queriesInstance() : nullptr;
}

// A record not yet inserted has no row to leave out of the count.
qint32 ownRow(const std::optional<qint32> &rowID)
{
    // A saved record passes its own row ID, say 12, so that it is not counted as its own
    // duplicate; an unsaved one passes 0.
    return rowID.value_or(0);
}

// Whether the count query, run at once on the data layer, counts no row;
// false when the count cannot be had (no data layer, a failed statement, no
// row).
template<class Result, class MakeQuery>
bool countsNoRow(MakeQuery makeQuery, std::optional<qint64> Result::*count)
{
    CorvanQueries *queries = dataLayer();
    // Without a data layer the answer is "not unique": a value that cannot be checked is refused,
    // not let through.
    if (!queries)
        return false;
    QDError error;
    const std::optional<QList<std::shared_ptr<const Result>>> rows = makeQuery(*queries).execute(&error);
    // The order guards the reads: the list is looked into once it is known to exist and to hold a
    // row. The count is optional too, and an empty one does not equal 0, so a missing count also
    // gives false.
    return rows && error.isNull() && !rows->isEmpty() && (*rows->first()).*count == 0;
}

} // namespace

// A kind's table, given by CORVAN_VALIDATED_KIND below.
template<class Record> std::span<const KeyRule> rulesOf();

// The name is taken from the record passed in, which during validation is the copy holding the
// proposed name.
bool nameIsUnique(const CorvanDiagnosis &diagnosis)
{
    // The lambda captures by reference, which holds because countsNoRow calls it before returning.
    return countsNoRow(
        [&](CorvanQueries &queries) {
            return queries.typedDiagnosisCountWithDiagnosisName(diagnosis.name, ownRow(diagnosis.rowID));
        },
        &CorvanDiagnosisCountResult::diagnosisCount);
}

bool codeIsUnique(const CorvanDiagnosis &diagnosis)
{
    // During validation a blank code does not get here: the optional-code rule turns it into null
    // and accepts it first.
    return countsNoRow(
        [&](CorvanQueries &queries) {
            return queries.typedDiagnosisCountWithDiagnosisCode(diagnosis.code, ownRow(diagnosis.rowID));
        },
        &CorvanDiagnosisCountResult::diagnosisCount);
}

bool nameIsUnique(const CorvanProduct &product)
{
    // The product queries take the row to leave out first and the text second, the reverse of the
    // diagnosis queries.
    return countsNoRow(
        [&](CorvanQueries &queries) {
            return queries.typedProductCountWithNotRowIDProductName(ownRow(product.rowID), product.name);
        },
        &CorvanProductCountResult::productCount);
}

bool codeIsUnique(const CorvanProduct &product)
{
    return countsNoRow(
        [&](CorvanQueries &queries) {
            return queries.typedProductCountWithNotRowIDProductCode(ownRow(product.rowID), product.code);
        },
        &CorvanProductCountResult::productCount);
}

bool productIsUnique(const CorvanPriceListItem &item)
{
    // Counted by price list and product together, so the same product may stand in several price
    // lists but once in each.
    return countsNoRow(
        [&](CorvanQueries &queries) {
            return queries.typedPriceListItemCountWithNotRowID(ownRow(item.rowID), item.priceListID,
                                                               item.productID);
        },
        &CorvanPriceListItemCountResult::productCount);
}

bool priceListItemIsUnique(const CorvanPriceListPackageItem &item)
{
    // The count is by item and package together; this query takes the item before the package.
    return countsNoRow(
        [&](CorvanQueries &queries) {
            return queries.typedPriceListPackageItemCountWithNotRowID(
                ownRow(item.rowID), item.priceListItemID, item.priceListPackageID);
        },
        &CorvanPriceListPackageItemCountResult::itemCount);
}

// Checks the record as it stands. It is const, so values that a rule trims or fills in are not
// written back here; setValidatedValue is the way to store them.
template<class Record> bool validate(const Record &record)
{
    return validateRecord(rulesOf<Record>(), TypedAccess<Record>(record));
}

template<class Record>
bool validateValueForKey(const Record &record, QAnyStringView key, QVariant &value, QDError *error)
{
    const KeyRule *rule = ruleForKey(rulesOf<Record>(), key);
    // A key without a rule is accepted, with the value and the error left untouched. Otherwise
    // `value` may come back changed, trimmed or defaulted, even though the record is not.
    return !rule || validateKey(*rule, TypedAccess<Record>(record), value, error);
}

template<class Record>
bool setValidatedValue(Record &record, QAnyStringView key, const QVariant &value, QDError *error)
{
    // The rule works on a copy, and it is the copy that is stored: a null appointment status put
    // in here is stored as 1.
    QVariant validated = value;
    // On refusal the record keeps its old value, as nothing has been set yet.
    if (!validateValueForKey(record, key, validated, error))
        return false;
    // A value the column cannot hold (a text for a number) is refused like
    // any other invalid value.
    return record.setValue(key, validated)
           || refuseUnstorable(ruleForKey(rulesOf<Record>(), key), key, error);
}

// A kind's table and the instances of the three operations for it.
#define CORVAN_VALIDATED_KIND(Record, table)                                                                 \
    template<> std::span<const KeyRule> rulesOf<Record>()                                                    \
    {                                                                                                        \
        static constexpr auto rules = table;                                                                 \
        return rules;                                                                                        \
    }                                                                                                        \
    template bool validate<Record>(const Record &);                                                          \
    template bool validateValueForKey<Record>(const Record &, QAnyStringView, QVariant &, QDError *);        \
    template bool setValidatedValue<Record>(Record &, QAnyStringView, const QVariant &, QDError *);

// Each line ties a kind to its table and creates its three operations, whose templates are defined
// in this file; a new kind needs a line here or its callers do not link. The static table gives
// the returned span storage that lasts. std::to_array is needed because `auto` would turn a plain
// array into a pointer and lose its length; the detail functions already return a std::array.
// Locations and insurance companies share one table.
CORVAN_VALIDATED_KIND(CorvanLocation, std::to_array(companyRules))
CORVAN_VALIDATED_KIND(CorvanInsuranceCompany, std::to_array(companyRules))
CORVAN_VALIDATED_KIND(CorvanSupplier, std::to_array(supplierRules))
CORVAN_VALIDATED_KIND(CorvanPerson, std::to_array(personRules))
CORVAN_VALIDATED_KIND(CorvanReferrer, std::to_array(referrerRules))

CORVAN_VALIDATED_KIND(CorvanLocationPhone, phoneRules("locationID", L::locationLabel))
CORVAN_VALIDATED_KIND(CorvanLocationAddress, addressRules("locationID", L::locationLabel))
CORVAN_VALIDATED_KIND(CorvanLocationEmail, emailRules("locationID", L::locationLabel))
CORVAN_VALIDATED_KIND(CorvanLocationWebsite, websiteRules("locationID", L::locationLabel))
CORVAN_VALIDATED_KIND(CorvanInsuranceCompanyPhone, phoneRules("insuranceCompanyID", L::insuranceCompanyLabel))
CORVAN_VALIDATED_KIND(CorvanInsuranceCompanyAddress,
                      addressRules("insuranceCompanyID", L::insuranceCompanyLabel))
CORVAN_VALIDATED_KIND(CorvanInsuranceCompanyEmail, emailRules("insuranceCompanyID", L::insuranceCompanyLabel))
CORVAN_VALIDATED_KIND(CorvanInsuranceCompanyWebsite,
                      websiteRules("insuranceCompanyID", L::insuranceCompanyLabel))
CORVAN_VALIDATED_KIND(CorvanSupplierPhone, phoneRules("supplierID", L::supplierLabel))
CORVAN_VALIDATED_KIND(CorvanSupplierAddress, addressRules("supplierID", L::supplierLabel))
CORVAN_VALIDATED_KIND(CorvanSupplierEmail, emailRules("supplierID", L::supplierLabel))
CORVAN_VALIDATED_KIND(CorvanSupplierWebsite, websiteRules("supplierID", L::supplierLabel))
CORVAN_VALIDATED_KIND(CorvanPersonPhone, phoneRules("personID", L::personLabel))
CORVAN_VALIDATED_KIND(CorvanPersonAddress, addressRules("personID", L::personLabel))
CORVAN_VALIDATED_KIND(CorvanPersonEmail, emailRules("personID", L::personLabel))
CORVAN_VALIDATED_KIND(CorvanPersonWebsite, websiteRules("personID", L::personLabel))
CORVAN_VALIDATED_KIND(CorvanReferrerPhone, phoneRules("referrerID", L::referrerLabel))
CORVAN_VALIDATED_KIND(CorvanReferrerAddress, addressRules("referrerID", L::referrerLabel))
CORVAN_VALIDATED_KIND(CorvanReferrerEmail, emailRules("referrerID", L::referrerLabel))
CORVAN_VALIDATED_KIND(CorvanReferrerWebsite, websiteRules("referrerID", L::referrerLabel))

CORVAN_VALIDATED_KIND(CorvanPriceList, std::to_array(namedRules))
CORVAN_VALIDATED_KIND(CorvanPriceListPackage, std::to_array(namedRules))
CORVAN_VALIDATED_KIND(CorvanPriceListPackageGroup, std::to_array(namedRules))
CORVAN_VALIDATED_KIND(CorvanPriceListItem, std::to_array(priceListItemRules))
CORVAN_VALIDATED_KIND(CorvanPriceListPackageItem, std::to_array(priceListPackageItemRules))
CORVAN_VALIDATED_KIND(CorvanDiagnosis, std::to_array(diagnosisRules))
CORVAN_VALIDATED_KIND(CorvanProduct, std::to_array(productRules))
CORVAN_VALIDATED_KIND(CorvanInventory, std::to_array(inventoryRules))

CORVAN_VALIDATED_KIND(CorvanPatientTransaction, std::to_array(patientTransactionRules))
CORVAN_VALIDATED_KIND(CorvanInsurancePolicy, std::to_array(insurancePolicyRules))
CORVAN_VALIDATED_KIND(CorvanInsuranceCompanyStaff, std::to_array(insuranceCompanyStaffRules))
CORVAN_VALIDATED_KIND(CorvanInsuranceClaimCharge, std::to_array(insuranceClaimChargeRules))
CORVAN_VALIDATED_KIND(CorvanInsuranceClaim, std::to_array(insuranceClaimRules))
CORVAN_VALIDATED_KIND(CorvanAppointment, std::to_array(appointmentRules))
CORVAN_VALIDATED_KIND(CorvanAppointmentTemplate, std::to_array(appointmentTemplateRules))
CORVAN_VALIDATED_KIND(CorvanScheduleColumn, std::to_array(scheduleColumnRules))
CORVAN_VALIDATED_KIND(CorvanReminder, std::to_array(reminderRules))
CORVAN_VALIDATED_KIND(CorvanStaff, std::to_array(staffRules))
CORVAN_VALIDATED_KIND(CorvanDictation, std::to_array(dictationRules))

#undef CORVAN_VALIDATED_KIND

} // namespace RecordValidation
