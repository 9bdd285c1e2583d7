/*
 * Writes the tokens of whole records, one family of keys for each kind of record. A family pushes
 * its prefix for the length of a scope and hands a table of values and keys to addFieldTokens,
 * which picks the right forms by the type of each value. Families nest by calling one another
 * inside that scope, which is how keys such as "appointment_date" get a further prefix in front.
 * Totals are worked out here from the record's amounts, and the two families that fetch more data
 * return false when they cannot. Whatever was written before a failure stays in the dictionary.
 */
#include "documents/KRDataToLocale.h"
#include "documents/KRTokenGenerator.h"
#include "documents/MergeEnvironment.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "money/DecimalAdditions.h"
#include "money/MoneyCalculator.h"
#include "records/CorvanAddress.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanEmail.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMessaging.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPhone.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanStaff.h"
#include "records/CorvanSupplier.h"
#include "records/CorvanWebsite.h"
#include "results/CorvanAppointmentTimestampResult.h"
#include "results/CorvanPatientQuoteViewDataResult.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "support/Decimal.h"
#include "support/QDError.h"
#include "support/Timestamp.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "vocabulary/CorvanStrings.h"

#include <QDebug>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// Pushes a prefix for the life of the scope, so that every way out of a
// family pops it.
class PrefixScope
{
public:
    // The prefix is copied so that the destructor pops exactly the text that was pushed, even if
    // the caller's string has changed. The generator is only referenced and has to outlive the
    // scope.
    PrefixScope(KRTokenGenerator &generator, const QString &prefix)
        : m_generator(generator)
        , m_prefix(prefix)
    {
        m_generator.pushKey(prefix);
    }
    // Scopes end in the reverse order of their creation, which is the order popKey insists on;
    // nested families therefore unwind correctly on an early return too.
    ~PrefixScope() { m_generator.popKey(m_prefix); }
    // A copy would pop the same prefix a second time, which would be logged as a mismatch or, with
    // equal names on the stack, remove an outer segment.
    PrefixScope(const PrefixScope &) = delete;
    PrefixScope &operator=(const PrefixScope &) = delete;

private:
    KRTokenGenerator &m_generator;
    QString m_prefix;
};

QString firstCharacter(const std::optional<QString> &text)
{
    // The emptiness test has to come first, since reading position 0 of an empty string is out of
    // range.
    return text && !text->isEmpty() ? QString(text->at(0)) : QString();
}

std::optional<QString> trimmedOfBlanks(const std::optional<QString> &text)
{
    // Absent stays absent rather than becoming empty, so the caller can tell the two apart.
    if (!text)
        return std::nullopt;
    qsizetype begin = 0, end = text->size();
    // Only spaces and tabs count as blanks, and line breaks are kept. A text made up only of
    // blanks moves the start up to the end and gives an empty string.
    while (begin < end && (text->at(begin) == u' ' || text->at(begin) == u'\t'))
        ++begin;
    // Stopping at the start keeps the length from going negative when the whole text was blank.
    while (end > begin && (text->at(end - 1) == u' ' || text->at(end - 1) == u'\t'))
        --end;
    return text->mid(begin, end - begin);
}

// The name a code table gives a tag, written in place of the tag.
struct CodeName
{
    // An empty tag is looked up as tag 0, so a table with an entry for 0 shows that entry for a
    // record without a value.
    std::optional<qint32> tag;
    QString categoryKey;
};

// A check box's mark: "X" when ticked, else empty.
struct Checkbox
{
    bool ticked;
};

// One row of a family's table: a value and the key it is written under. The
// value's kind picks the forms written: text, the number forms, the date
// forms or a code table's name.
struct FieldToken
{
    // The field's declared type in the record picks the alternative. Changing a field from an
    // integer to a flag or a decimal therefore changes which forms its key is given, without a
    // change to the family's table.
    std::variant<std::optional<QString>, std::optional<qint32>, std::optional<Decimal>, std::optional<bool>,
                 std::optional<QDate>, std::optional<Timestamp>, CodeName, Checkbox>
        value;
    // Only the pointer is kept. The tables pass string literals, which live as long as the program
    // does.
    const char *key;
};

// Writes a family's table in its order, so that each family states only
// which of its fields go under which keys.
void addFieldTokens(KRTokenGenerator &generator, std::initializer_list<FieldToken> tokens,
                    const QString &languageCode)
{
    // Should a table name the same key twice, the later row wins, because each write replaces the
    // one before.
    for (const FieldToken &token : tokens) {
        const QString key = QLatin1String(token.key);
        // The lambda is compiled once for each type the variant can hold, and the branches are
        // settled at compile time, so each call binds to the overload for exactly that type.
        std::visit(
            [&](const auto &value) {
                using Value = std::decay_t<decltype(value)>;
                // Integers, decimals and flags fall through to the last branch. A new kind of
                // value needs a branch of its own here unless addTokensForNumber has an overload
                // for it.
                if constexpr (std::is_same_v<Value, std::optional<QString>>)
                    generator.addTokensForString(value, key);
                else if constexpr (std::is_same_v<Value, CodeName>)
                    generator.addTokensForKey(value.categoryKey, value.tag.value_or(0), key, languageCode);
                else if constexpr (std::is_same_v<Value, Checkbox>)
                    generator.addTokensForCheckboxValue(value.ticked, key);
                else if constexpr (std::is_same_v<
                                       Value, std::optional<
                                                  QDate>> || std::is_same_v<Value, std::optional<Timestamp>>)
                    generator.addTokensForDate(value, key, languageCode);
                else
                    generator.addTokensForNumber(value, key, languageCode);
            },
            token.value);
    }
}

} // namespace

void KRTokenGenerator::addAuditTokens(const std::optional<qint32> &rowID,
                                      const std::optional<QString> &createdBy,
                                      const std::optional<Timestamp> &dateCreated,
                                      const std::optional<Timestamp> &dateModified,
                                      const std::optional<QString> &modifiedBy, const QString &languageCode)
{
    // The caller must already have pushed its prefix, since this adds none. The label keys hold
    // the staff member's label for the stored user name, and stay empty when the name is missing
    // or matches nobody.
    addFieldTokens(*this,
                   {{rowID, "rowID"},
                    {createdBy, "createdBy"},
                    {m_environment.labelForStaffWithUsername(createdBy), "createdBy_label"},
                    {dateCreated, "dateCreated"},
                    {dateModified, "dateModified"},
                    {modifiedBy, "modifiedBy"},
                    {m_environment.labelForStaffWithUsername(modifiedBy), "modifiedBy_label"}},
                   languageCode);
}

void KRTokenGenerator::addTokensForStaff(const CorvanStaff &staff, const QString &prefix,
                                         const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // The staff row ID's yes/no texts are in the catalogue's default
    // language, as the stored templates have always shown them; the rest
    // follows the document's language.
    addAuditTokens(staff.rowID, staff.createdBy, staff.dateCreated, staff.dateModified, staff.modifiedBy,
                   languageCode);
    // This must follow addAuditTokens, which has just written the same keys in the document's
    // language; the second write replaces them.
    addTokensForNumber(staff.rowID, QStringLiteral("rowID"), QString());
    addFieldTokens(*this,
                   {{staff.label, "label"},
                    {staff.taxID, "taxID"},
                    {staff.userName, "userName"},
                    {staff.isDoctor, "isDoctor"},
                    {staff.isActive, "isActive"},
                    {staff.specialtyCode, "specialtyCode"},
                    {staff.upin, "upin"},
                    {staff.grp, "grp"},
                    {staff.npi, "npi"}},
                   languageCode);
}

// A person has its own table for creation data and does not go through addAuditTokens, so there
// are no dateModified or modifiedBy keys in this family.
void KRTokenGenerator::addTokensForPerson(const CorvanPerson &person, const QString &prefix,
                                          const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    // Trimming first makes a field with nothing but blanks count as empty, so it does not hide the
    // text for confirmed absence of allergies.
    std::optional<QString> allergies = trimmedOfBlanks(person.allergies);
    // Without a recorded allergy, the "noAllergies" text appears only if that was confirmed.
    // Otherwise the token stays empty, so a printout does not state something nobody has checked.
    if (!allergies || allergies->isEmpty())
        allergies = person.allergiesConfirmed.value_or(false)
                        ? m_environment.text(QStringLiteral("noAllergies"), l)
                        : QString();
    // The smoker table's tags (1 non-smoker, 2 smoker) read as a yes/no
    // answer; anything else is unknown.
    std::optional<qint32> smoker;
    // Tag 2 becomes 1, which reads yes in the _yesNo form, and tag 1 becomes 0, which reads no.
    // For other tags the optional stays empty and so do all its forms.
    if (person.smoker == 2)
        smoker = 1;
    else if (person.smoker == 1)
        smoker = 0;
    // A missing field counts as 0, and the boxes below ask for 1 to 3, so none of them is ticked
    // for a person without a status.
    const auto box = [](const std::optional<qint32> &field, qint32 value) {
        return Checkbox {field.value_or(0) == value};
    };
    // Has to run inside the scope above, because the contact keys take their prefix from the
    // stack.
    addContactTokens(person, l);
    // Coded fields are listed twice on purpose: the bare key gives the stored number with its
    // number forms, and the _string key gives the name from the code table.
    addFieldTokens(
        *this,
        {{person.alcohol, "alcohol"},
         {CodeName {person.alcohol, CorvanStrings_Alcohol}, "alcohol_string"},
         {allergies, "allergies"},
         {person.chartNumber, "chartNumber"},
         {person.createdBy, "createdBy"},
         {m_environment.labelForStaffWithUsername(person.createdBy), "createdBy_label"},
         {person.dateCreated, "dateCreated"},
         {person.doctorID, "doctorID"},
         {person.drugUse, "drugUse"},
         {CodeName {person.drugUse, CorvanStrings_DrugUse}, "drugUse_string"},
         {person.eiNumber, "eiNumber"},
         {person.emergencyContact, "emergencyContact"},
         {person.employmentStatus, "employmentStatus"},
         {CodeName {person.employmentStatus, CorvanStrings_EmploymentStatus}, "employmentStatus_string"},
         {person.guarantorID, "guarantorID"},
         {person.guarantorPatientTracker, "guarantorPatientTracker"},
         {person.guarantorPolicyType, "guarantorPolicyType"},
         {person.historyFamily, "historyFamily"},
         {person.historyMedical, "historyMedical"},
         {person.historySurgical, "historySurgical"},
         {person.imageMetablobID, "imageMetablobID"},
         {person.isArchived, "isArchived"},
         {person.maritalStatus, "maritalStatus"},
         {person.medicaidNumber, "medicaidNumber"},
         {person.medicareNumber, "medicareNumber"},
         {person.medications, "medications"},
         {person.otherGuarantorID, "otherGuarantorID"},
         {person.otherGuarantorPatientTracker, "otherGuarantorPatientTracker"},
         {person.otherGuarantorPolicyID, "otherGuarantorPolicyID"},
         {person.otherGuarantorPolicyType, "otherGuarantorPolicyType"},
         {person.referrerID, "referrerID"},
         {person.relationToGuarantor, "relationToGuarantor"},
         {CodeName {person.relationToGuarantor, CorvanStrings_RelationToGuarantor},
          "relationToGuarantor_string"},
         {person.relationToOtherGuarantor, "relationToOtherGuarantor"},
         {CodeName {person.relationToOtherGuarantor, CorvanStrings_RelationToGuarantor},
          "relationToOtherGuarantor_string"},
         {person.rowID, "rowID"},
         {person.signatureOnFile, "signatureOnFile"},
         {person.signatureOnFile ? m_environment.text(QStringLiteral("signatureOnFileLabel"), l) : QString(),
          "signatureOnFile_string"},
         {smoker, "smoker"},
         {person.socialInsuranceNumber, "socialInsuranceNumber"},
         {person.vaNumber, "vaNumber"},
         {box(person.maritalStatus, 1), "maritalStatus_singleCheckbox"},
         {box(person.maritalStatus, 2), "maritalStatus_marriedCheckbox"},
         {box(person.maritalStatus, 3), "maritalStatus_otherCheckbox"},
         {box(person.employmentStatus, 1), "employmentStatus_employedCheckbox"},
         {box(person.employmentStatus, 2), "employmentStatus_fullTimeStudentCheckbox"},
         {box(person.employmentStatus, 3), "employmentStatus_partTimeStudentCheckbox"}},
        l);
}

// Adds no prefix of its own; each caller pushes one first, so the same keys appear under whichever
// kind of contact is being written.
void KRTokenGenerator::addContactTokens(const CorvanContact &contact, const QString &languageCode)
{
    // Gender appears as the raw tag, as its name and as two boxes. Tag 1 ticks the male box and
    // tag 2 the female one; any other tag, or none, ticks neither.
    addFieldTokens(*this,
                   {{contact.nameCompany, "nameCompany"},
                    {contact.nameFirst, "nameFirst"},
                    {firstCharacter(contact.nameFirst), "nameFirst_initial"},
                    {contact.nameLast, "nameLast"},
                    {contact.nameMarried, "nameMarried"},
                    {contact.nameMiddle, "nameMiddle"},
                    {contact.nameNickname, "nameNickname"},
                    {contact.nameSuffix, "nameSuffix"},
                    {contact.nameTitle, "nameTitle"},
                    {contact.note, "note"},
                    {contact.dateOfBirth, "dateOfBirth"},
                    {contact.flagNote, "flagNote"},
                    {contact.flagType, "flagType"},
                    {CodeName {contact.flagType, CorvanStrings_FlagType}, "flagType_string"},
                    {contact.gender, "gender"},
                    {CodeName {contact.gender, CorvanStrings_Gender}, "gender_string"},
                    {contact.type, "type"},
                    {Checkbox {contact.gender.value_or(0) == 1}, "gender_maleCheckbox"},
                    {Checkbox {contact.gender.value_or(0) == 2}, "gender_femaleCheckbox"}},
                   languageCode);
}

void KRTokenGenerator::addTokensForInsuranceCompany(const CorvanInsuranceCompany &company,
                                                    const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addContactTokens(company, languageCode);
    // The base class has no row ID in the shared contact table, so each kind of contact adds its
    // own next to the fields that only it has.
    addFieldTokens(*this, {{company.rowID, "rowID"}, {company.npi, "npi"}, {company.doesHipaa, "doesHipaa"}},
                   languageCode);
}

void KRTokenGenerator::addTokensForReferrer(const CorvanReferrer &referrer, const QString &prefix,
                                            const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addContactTokens(referrer, languageCode);
    addFieldTokens(*this,
                   {{referrer.rowID, "rowID"},
                    {referrer.npi, "npi"},
                    {referrer.upin, "upin"},
                    {referrer.specialty, "specialty"},
                    {referrer.specialtyCode, "specialtyCode"}},
                   languageCode);
}

// Apart from the shared contact keys, a supplier has only its row ID to add.
void KRTokenGenerator::addTokensForSupplier(const CorvanSupplier &supplier, const QString &prefix,
                                            const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addContactTokens(supplier, languageCode);
    addFieldTokens(*this, {{supplier.rowID, "rowID"}}, languageCode);
}

void KRTokenGenerator::addTokensForLocation(const CorvanLocation &location, const QString &prefix,
                                            const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addContactTokens(location, languageCode);
    addFieldTokens(*this, {{location.rowID, "rowID"}, {location.npi, "npi"}}, languageCode);
}

void KRTokenGenerator::addTokensForContact(const CorvanContact &contact, const QString &prefix,
                                           const QString &languageCode)
{
    // The caller may hold only a base reference, so the real type is found at run time. A kind of
    // contact not listed here gets a warning and no keys at all; a new contact class needs its own
    // branch.
    if (const auto *person = dynamic_cast<const CorvanPerson *>(&contact))
        addTokensForPerson(*person, prefix, languageCode);
    else if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))
        addTokensForLocation(*location, prefix, languageCode);
    else if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))
        addTokensForInsuranceCompany(*company, prefix, languageCode);
    else if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))
        addTokensForReferrer(*referrer, prefix, languageCode);
    else if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(&contact))
        addTokensForSupplier(*supplier, prefix, languageCode);
    else
        qWarning().noquote() << "Corvan Developer Alert: Could not find proper token conversion for contact";
}

bool KRTokenGenerator::addTokensForContact(const CorvanContact &contact, const QString &prefix,
                                           bool includeContactInfo, const QString &languageCode)
{
    // The contact's own keys are written before anything is fetched, so they are in the dictionary
    // even when this returns false.
    addTokensForContact(contact, prefix, languageCode);
    if (!includeContactInfo)
        return true;
    if (!m_queries)
        return false;
    const CorvanQueryAdditions fetches(*m_queries);
    QDError error;
    // One error object serves all the fetches. That works because the method returns at the first
    // error, so each later fetch starts with it still clear.
    const auto address = fetches.addressOfType(2, contact, true, &error);
    if (!error.isNull())
        return false;
    // A contact without an address is no error: the pointer is then null and the address keys are
    // written empty. The prefix is no longer on the stack here, so it is passed in full, and
    // "person" leads to keys such as "person_address_city".
    addTokensForAddress(address.get(), prefix + QStringLiteral("_address"), languageCode);
    const auto email = fetches.emailOfType(2, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForEmail(email.get(), prefix + QStringLiteral("_email"), languageCode);
    const auto messaging = fetches.messagingOfType(2, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForMessaging(messaging.get(), prefix + QStringLiteral("_messaging"), languageCode);
    // The type number passed differs between the kinds of detail, since each has its own code
    // table; it cannot be carried over from one call to another.
    const auto phone = fetches.phoneOfType(3, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForPhone(phone.get(), prefix + QStringLiteral("_phone"), languageCode);
    const auto website = fetches.websiteOfType(1, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForWebsite(website.get(), prefix + QStringLiteral("_website"), languageCode);
    return true;
}

namespace {

// The detail's own type name when it has one, else the name of its type in
// the code table, empty for a type without a name.
QString typeLabel(const MergeEnvironment &environment, const std::optional<QString> &customName,
                  const std::optional<qint32> &type, const QString &categoryKey, const QString &languageCode)
{
    // The trimming only decides whether there is a custom name. The name itself is returned as
    // stored, with any blanks around it.
    if (customName && !customName->trimmed().isEmpty())
        return *customName;
    // Without a type there is nothing to look up, and looking up tag 0 instead could show a name
    // for a type that was never set.
    if (!type)
        return {};
    const std::optional<QString> name = environment.codeTableName(categoryKey, *type, languageCode);
    // A name that merely repeats the tag's number counts as no name: for type 7 a result of "7"
    // gives an empty label.
    return name && *name != QString::number(*type) ? *name : QString();
}

// A contact detail's family (address, e-mail, phone ...): its own text
// fields, then the label of its type; every key empty without a detail.
template<class Detail>
void addDetailTokens(KRTokenGenerator &generator, const MergeEnvironment &environment, const Detail *detail,
                     const QString &prefix,
                     std::initializer_list<std::pair<std::optional<QString> Detail::*, const char *>> fields,
                     const QString &categoryKey, const QString &languageCode)
{
    PrefixScope scope(generator, prefix);
    // The member pointers let one loop serve both cases: with a detail the field is read from it,
    // and without one the same keys are still written, as empty text.
    for (const auto &[field, key] : fields)
        generator.addTokensForString(detail ? detail->*field : std::nullopt, QLatin1String(key));
    // A missing detail is handled before typeLabel is called, since its arguments are read through
    // the pointer.
    generator.addTokensForString(
        detail ? typeLabel(environment, detail->typeCustomName, detail->type, categoryKey, languageCode)
               : QString(),
        QStringLiteral("type_string"));
}

} // namespace

void KRTokenGenerator::addTokensForAddress(const CorvanAddress *address, const QString &prefix,
                                           const QString &languageCode)
{
    // Each table pairs a member with its key and names the code table for the type label. Passing
    // another detail's table would show a wrong label without an error, because tags are plain
    // numbers.
    addDetailTokens(*this, m_environment, address, prefix,
                    {{&CorvanAddress::street, "street"},
                     {&CorvanAddress::city, "city"},
                     {&CorvanAddress::state, "state"},
                     {&CorvanAddress::postalCode, "postalCode"},
                     {&CorvanAddress::country, "country"}},
                    CorvanStrings_AddressType, languageCode);
}

void KRTokenGenerator::addTokensForEmail(const CorvanEmail *email, const QString &prefix,
                                         const QString &languageCode)
{
    addDetailTokens(*this, m_environment, email, prefix, {{&CorvanEmail::email, "email"}},
                    CorvanStrings_EmailType, languageCode);
}

void KRTokenGenerator::addTokensForMessaging(const CorvanMessaging *messaging, const QString &prefix,
                                             const QString &languageCode)
{
    addDetailTokens(*this, m_environment, messaging, prefix, {{&CorvanMessaging::username, "username"}},
                    CorvanStrings_MessagingType, languageCode);
    // addDetailTokens has already popped the prefix, so it is pushed again for the one key that
    // the shared table cannot express, a name looked up from a number.
    PrefixScope scope(*this, prefix);
    std::optional<QString> service;
    // Without an account the service stays absent and is written as empty text. An account without
    // a service is looked up as 0.
    if (messaging)
        service = m_environment.codeTableName(CorvanStrings_MessagingService, messaging->service.value_or(0),
                                              languageCode);
    addTokensForString(service, QStringLiteral("service_string"));
}

void KRTokenGenerator::addTokensForPhone(const CorvanPhone *phone, const QString &prefix,
                                         const QString &languageCode)
{
    // The shared detail writer copies stored texts unchanged, whereas a phone number is first put
    // into its display form. That is why this family writes its two keys itself.
    PrefixScope scope(*this, prefix);
    addTokensForString(phone ? m_environment.phoneNumberForDisplay(phone->number) : std::nullopt,
                       QStringLiteral("number"));
    addTokensForString(phone ? typeLabel(m_environment, phone->typeCustomName, phone->type,
                                         CorvanStrings_PhoneType, languageCode)
                             : QString(),
                       QStringLiteral("type_string"));
}

void KRTokenGenerator::addTokensForWebsite(const CorvanWebsite *website, const QString &prefix,
                                           const QString &languageCode)
{
    addDetailTokens(*this, m_environment, website, prefix, {{&CorvanWebsite::URL, "url"}},
                    CorvanStrings_WebsiteType, languageCode);
}

void KRTokenGenerator::addTokensForPatientTransaction(const CorvanPatientTransaction &transaction,
                                                      const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    // The row ID, the staff names and the creation and change dates go through the shared helper,
    // so their keys match those of the other audited records.
    addAuditTokens(transaction.rowID, transaction.createdBy, transaction.dateCreated,
                   transaction.dateModified, transaction.modifiedBy, l);
    addFieldTokens(
        *this,
        {{transaction.patientID, "patientID"},
         {transaction.doctorID, "doctorID"},
         {transaction.transactionType, "transactionType"},
         {CodeName {transaction.transactionType, CorvanStrings_TransactionType}, "transactionType_string"},
         {transaction.amount, "amount"},
         {transaction.tax1, "tax1"},
         {transaction.tax2, "tax2"},
         {transaction.comment, "comment"},
         {transaction.insuranceClaimChargeID, "insuranceClaimChargeID"},
         {transaction.units, "units"},
         {transaction.reimbursesID, "reimbursesID"},
         {transaction.date, "date"},
         {transaction.productID, "productID"},
         {transaction.productOriginalName, "productOriginalName"}},
        l);
    // Missing units are passed as 0. The calculator may give no total, and both calculated keys
    // are then written empty instead of showing an amount.
    const std::optional<Decimal> total =
        MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
            transaction.amount, transaction.tax1, transaction.tax2, transaction.units.value_or(0));
    addTokensForNumber(total, QStringLiteral("totalAmountCalculated"), l);
    // The received amount is the same total with its sign turned: a total of -50 shows as 50 here.
    // It is written as a decimal, so it gets the money forms as well.
    addTokensForNumber(total ? std::optional<Decimal>(*total * DecimalAdditions::corvanNegativeOne())
                             : std::nullopt,
                       QStringLiteral("totalAmountReceivedCalculated"), l);
}

void KRTokenGenerator::addTokensForProduct(const CorvanProduct &product, const QString &prefix,
                                           const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // Only the name of the product type is written, not its number, so there is no bare "type" key
    // in this family.
    addFieldTokens(
        *this,
        {{product.rowID, "rowID"},
         {product.name, "name"},
         {KRDataToLocale::localizedNameForProduct(product, languageCode, m_environment), "localizedName"},
         {CodeName {product.type, CorvanStrings_ProductType}, "type_string"},
         {product.code, "code"}},
        languageCode);
}

void KRTokenGenerator::addTokensForDiagnosis(const CorvanDiagnosis &diagnosis, const QString &prefix,
                                             const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // The stored name and the name for the document's language go under separate keys, so a
    // template can show either of them.
    addFieldTokens(
        *this,
        {{diagnosis.rowID, "rowID"},
         {diagnosis.name, "name"},
         {KRDataToLocale::localizedNameForDiagnosis(diagnosis, languageCode, m_environment), "localizedName"},
         {diagnosis.code, "code"}},
        languageCode);
}

namespace {

Decimal quoteChargeTotal(const CorvanQuoteCharge &charge)
{
    // The total takes in both tax rates, the units and the unit rebate. A charge for which the
    // calculator has no answer counts as 0, so that it does not stop the sums of the quote.
    return MoneyCalculator::sharedMoneyCalculator()
        .totalAmountValueForUnitChargeUnitRebate(charge.unitCharge, charge.tax1Rate, charge.tax2Rate,
                                                 charge.units.value_or(0), charge.unitRebate)
        .value_or(Decimal(0));
}

} // namespace

bool KRTokenGenerator::addTokensForQuote(const CorvanQuote &quote, const QString &prefix,
                                         const QString &languageCode)
{
    // Every return below, the failing ones included, leaves through this scope, so the stack is
    // restored in each case.
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(quote.rowID, quote.createdBy, quote.dateCreated, quote.dateModified, quote.modifiedBy, l);
    addFieldTokens(*this,
                   {{quote.patientID, "patientID"},
                    {quote.staffID, "staffID"},
                    {quote.expires, "expires"},
                    {quote.appointmentID, "appointmentID"},
                    {quote.comment, "comment"}},
                   l);
    // The quote's own fields are already written at this point. A false result means that the
    // calculated keys are missing, not that the family is empty.
    if (!m_queries)
        return false;
    QDError error;
    const CorvanQueryAdditions fetches(*m_queries);
    // An empty list of charges is a valid answer and leads to totals of zero; only a missing list
    // is a failure.
    const auto charges = fetches.corvanQuoteChargeRowsWithQuoteID(quote.rowID, &error);
    if (!charges)
        return false;
    Decimal grandTotal(0), toCollect(0);
    for (const CorvanQuoteCharge &charge : *charges) {
        const Decimal total = quoteChargeTotal(charge);
        grandTotal += total;
        // The second sum takes only charges marked for collection. With charges of 100, marked,
        // and 40, unmarked, the grand total is 140 and the amount to collect is 100.
        if (charge.toCollect.value_or(0) != 0)
            toCollect += total;
    }
    addTokensForNumber(grandTotal, QStringLiteral("grandTotalCalculated"), l);
    addTokensForNumber(toCollect, QStringLiteral("grandTotalToCollectCalculated"), l);
    // Stays at zero for a quote without a patient, without a matching row or without a recorded
    // balance, so the key is always written with a number.
    Decimal receivables(0);
    if (quote.patientID) {
        QDError overviewError;
        // The query goes by patient, so its rows can belong to other quotes; the right one is
        // picked by its row ID below.
        const auto rows = m_queries->patientQuoteViewDataWithPatientID(quote.patientID)
                              ->executeWithAvailableSessionUsingError(&overviewError);
        if (!rows) {
            // Unlike a failure to fetch the charges, this one is only logged. The family carries
            // on with a balance of zero and still returns true.
            qWarning().noquote() << "Corvan Error: could not fetch the balance for this quote"
                                 << quote.rowID.value_or(0);
        } else {
            for (const auto &row : *rows) {
                // The cast is unchecked and relies on this query returning rows of exactly this
                // result type. Changing the query means changing the cast with it.
                const auto &overview = static_cast<const CorvanPatientQuoteViewDataResult &>(*row);
                if (overview.quote.rowID == quote.rowID)
                    receivables = overview.receivablesBalance.value_or(Decimal(0));
            }
        }
    }
    addTokensForNumber(receivables, QStringLiteral("receivablesBalance"), l);
    // Only the charges marked for collection enter the balance due, not the grand total. With 100
    // to collect and 25 still open, it comes to 125.
    addTokensForNumber(toCollect + receivables, QStringLiteral("totalBalanceDueCalculated"), l);
    return true;
}

void KRTokenGenerator::addTokensForQuoteCharge(const CorvanQuoteCharge &charge, const QString &prefix,
                                               const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(charge.rowID, charge.createdBy, charge.dateCreated, charge.dateModified, charge.modifiedBy,
                   l);
    addFieldTokens(
        *this,
        {{charge.quoteID, "quoteID"},
         {charge.productID, "productID"},
         {charge.transactionType, "transactionType"},
         {CodeName {charge.transactionType, CorvanStrings_TransactionType}, "transactionType_string"},
         {charge.toCollect, "toCollect"},
         {charge.unitCharge, "unitCharge"},
         {charge.unitRebate, "unitRebate"}},
        l);
    std::optional<Decimal> corrected;
    // The price of one unit after its rebate: 80 with a rebate of 5 gives 75. A missing rebate
    // counts as 0, but without a price there is no corrected one.
    if (charge.unitCharge)
        corrected = *charge.unitCharge - charge.unitRebate.value_or(Decimal(0));
    addTokensForNumber(corrected, QStringLiteral("correctedCharge"), l);
    // Serves both taxes alike. It uses the corrected price, so this must be settled before the
    // first call.
    const auto unitTax = [&](const std::optional<Decimal> &rate, const char *rateKey, const char *amountKey) {
        addTokensForNumber(rate, QLatin1String(rateKey), l);
        // A rate of zero is still a rate and gets an amount worked out. Without a rate the amount
        // is left empty, so the printout does not suggest an untaxed charge was calculated.
        if (rate)
            addTokensForNumber(
                DecimalAdditions::corvanTaxAmountForTaxRate(corrected.value_or(Decimal(0)), rate),
                QLatin1String(amountKey), l);
        else
            addTokensForString(QString(), QLatin1String(amountKey));
    };
    unitTax(charge.tax1Rate, "tax1Rate", "tax1UnitAmount");
    unitTax(charge.tax2Rate, "tax2Rate", "tax2UnitAmount");
    // The total here covers all units, while the corrected price and the tax amounts above are for
    // a single unit. It comes from the same helper as the quote's sums, so the lines add up to the
    // grand total.
    addFieldTokens(*this,
                   {{charge.units, "units"},
                    {std::optional<Decimal>(quoteChargeTotal(charge)), "totalAmount"},
                    {charge.duration, "duration"},
                    {charge.comment, "comment"}},
                   l);
}

void KRTokenGenerator::addTokensForAppointment(const CorvanAppointment &appointment, const QString &prefix,
                                               const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    // As this is often called from within another family, these keys may already have two segments
    // in front, such as an outer prefix followed by "appointment".
    addAuditTokens(appointment.rowID, appointment.createdBy, appointment.dateCreated,
                   appointment.dateModified, appointment.modifiedBy, l);
    addFieldTokens(*this,
                   {{appointment.patientID, "patientID"},
                    {appointment.staffID, "staffID"},
                    {appointment.date, "date"},
                    {appointment.startTime, "startTime"},
                    {appointment.duration, "duration"},
                    {appointment.reason, "reason"},
                    {appointment.notes, "notes"},
                    {appointment.appointmentTemplateID, "appointmentTemplateID"},
                    {appointment.scheduleColumnID, "scheduleColumnID"},
                    {appointment.status, "status"},
                    {CodeName {appointment.status, CorvanStrings_AppointmentStatus}, "status_string"},
                    {appointment.statusDateModified, "statusDateModified"},
                    {appointment.trash, "trash"}},
                   l);
}

void KRTokenGenerator::addTokensForAppointmentTimestampResult(const CorvanAppointmentTimestampResult *result,
                                                              const QString &prefix,
                                                              const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // An empty appointment goes through the same code as a real one, so the set of keys does not
    // depend on whether a row was found.
    addTokensForAppointment(result ? result->appointment : CorvanAppointment(), QStringLiteral("appointment"),
                            languageCode);
    // The empty value is spelled out with its type because both sides of the choice must agree,
    // and the type also selects the overload for timestamps.
    addTokensForDate(result ? result->appointmentTimestamp : std::optional<Timestamp>(),
                     QStringLiteral("appointmentTimestamp"), languageCode);
}

void KRTokenGenerator::addTokensForSummarizedAppointmentRowResult(
    const CorvanSummarizedAppointmentRowResult &result, const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // The prefixes used here nest inside the row's own: with "row" outside, the patient's last
    // name is found under "row_person_nameLast". Each call pops its own part before the next
    // begins.
    addTokensForAppointment(result.appointment, QStringLiteral("appointment"), languageCode);
    addTokensForLocation(result.location, QStringLiteral("location"), languageCode);
    addTokensForPerson(result.person, QStringLiteral("person"), languageCode);
    addTokensForStaff(result.staff, QStringLiteral("staff"), languageCode);
    addTokensForDate(result.appointmentTimestamp, QStringLiteral("appointmentTimestamp"), languageCode);
}

void KRTokenGenerator::addTokensForInsurancePolicy(const CorvanInsurancePolicy &policy, const QString &prefix,
                                                   const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    // Guarantor and company appear as row IDs only. A template that needs their names relies on
    // their families being written separately.
    addFieldTokens(*this,
                   {{policy.rowID, "rowID"},
                    {policy.guarantorID, "guarantorID"},
                    {policy.companyID, "companyID"},
                    {policy.policyName, "policyName"},
                    {policy.policyNumber, "policyNumber"},
                    {policy.expiryDate, "expiryDate"},
                    {policy.employer, "employer"},
                    {policy.notes, "notes"},
                    {policy.guarantorNumber, "guarantorNumber"}},
                   l);
}

// Also the first step of the claim form, which adds its boxes under the same prefix afterwards. A
// key renamed here therefore changes both outputs.
void KRTokenGenerator::addTokensForInsuranceClaim(const CorvanInsuranceClaim &claim, const QString &prefix,
                                                  const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(claim.rowID, claim.createdBy, claim.dateCreated, claim.dateModified, claim.modifiedBy, l);
    // Coded answers such as otherPlan or autoAccident are given as stored numbers with their
    // number forms. Their _yesNo form tests for non-zero and does not follow the meaning of the
    // code: autoAccident is 1 for no, yet reads yes there.
    addFieldTokens(*this,
                   {{claim.patientID, "patientID"},
                    {claim.doctorID, "doctorID"},
                    {claim.relationToGuarantor, "relationToGuarantor"},
                    {claim.guarantorID, "guarantorID"},
                    {claim.guarantorPolicyType, "guarantorPolicyType"},
                    {claim.guarantorPolicyID, "guarantorPolicyID"},
                    {claim.guarantorPatientTracker, "guarantorPatientTracker"},
                    {claim.otherPlan, "otherPlan"},
                    {claim.relationToOtherGuarantor, "relationToOtherGuarantor"},
                    {claim.otherGuarantorID, "otherGuarantorID"},
                    {claim.otherGuarantorPolicyType, "otherGuarantorPolicyType"},
                    {claim.otherGuarantorPolicyID, "otherGuarantorPolicyID"},
                    {claim.otherGuarantorPatientTracker, "otherGuarantorPatientTracker"},
                    {claim.employmentAccident, "employmentAccident"},
                    {claim.autoAccident, "autoAccident"},
                    {claim.autoAccidentState, "autoAccidentState"},
                    {claim.otherAccident, "otherAccident"},
                    {claim.dateOfCondition, "dateOfCondition"},
                    {claim.dateOfSimilarIllness, "dateOfSimilarIllness"},
                    {claim.dateLastWork, "dateLastWork"},
                    {claim.dateStartWork, "dateStartWork"},
                    {claim.dateHospitalAdmission, "dateHospitalAdmission"},
                    {claim.dateHospitalDischarge, "dateHospitalDischarge"},
                    {claim.referrerID, "referrerID"},
                    {claim.outsideLab, "outsideLab"},
                    {claim.outsideLabCharge, "outsideLabCharge"},
                    {claim.medicaidResubmissionCode, "medicaidResubmissionCode"},
                    {claim.medicaidOriginalReferenceCode, "medicaidOriginalReferenceCode"},
                    {claim.priorAuthorizationNumber, "priorAuthorizationNumber"},
                    {claim.acceptAssignment, "acceptAssignment"},
                    {claim.amountPaid, "amountPaid"},
                    {claim.facilityID, "facilityID"},
                    {claim.providerFederalTaxType, "providerFederalTaxType"},
                    {claim.providerFederalTaxNumber, "providerFederalTaxNumber"},
                    {claim.comment, "comment"}},
                   l);
}

// The claim form calls this for its unused lines too, with an empty charge, so that each key of a
// line exists and comes out blank.
void KRTokenGenerator::addTokensForInsuranceClaimCharge(const CorvanInsuranceClaimCharge &charge,
                                                        const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(charge.rowID, charge.createdBy, charge.dateCreated, charge.dateModified, charge.modifiedBy,
                   l);
    // The four diagnosis codes are written as stored here. Which position they take in the form's
    // shared list is worked out by the claim form itself, under separate keys.
    addFieldTokens(*this,
                   {{charge.insuranceClaimID, "insuranceClaimID"},
                    {charge.claimRow, "claimRow"},
                    {charge.serviceStart, "serviceStart"},
                    {charge.serviceEnd, "serviceEnd"},
                    {charge.serviceType, "serviceType"},
                    {charge.servicePlace, "servicePlace"},
                    {charge.diagnosisCode1, "diagnosisCode1"},
                    {charge.diagnosisCode2, "diagnosisCode2"},
                    {charge.diagnosisCode3, "diagnosisCode3"},
                    {charge.diagnosisCode4, "diagnosisCode4"},
                    {charge.interventionCode, "interventionCode"},
                    {charge.interventionModifier1, "interventionModifier1"},
                    {charge.interventionModifier2, "interventionModifier2"},
                    {charge.interventionModifier3, "interventionModifier3"},
                    {charge.interventionModifier4, "interventionModifier4"},
                    {charge.charge, "charge"},
                    {charge.daysUnits, "daysUnits"},
                    {charge.familyPlan, "familyPlan"},
                    {charge.emg, "emg"},
                    {charge.cob, "cob"},
                    {charge.localUse, "localUse"},
                    {charge.datePaid, "datePaid"},
                    {charge.amountPaid, "amountPaid"},
                    {charge.adjustment, "adjustment"},
                    {charge.comment, "comment"},
                    {charge.patientTransactionID, "patientTransactionID"}},
                   l);
}

void KRTokenGenerator::addTokensForPriceList(const CorvanPriceList &priceList, const QString &prefix,
                                             const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // Only the list's own two fields are written; its items have a family of their own.
    addFieldTokens(*this, {{priceList.rowID, "rowID"}, {priceList.name, "name"}}, languageCode);
}

void KRTokenGenerator::addTokensForPriceListItem(const CorvanPriceListItem &item, const QString &prefix,
                                                 const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(item.rowID, item.createdBy, item.dateCreated, item.dateModified, item.modifiedBy, l);
    // The two tax status fields are written as stored, and the amounts that follow from the item
    // are added in the second table.
    addFieldTokens(
        *this,
        {{item.transactionType, "transactionType"},
         {CodeName {item.transactionType, CorvanStrings_TransactionType}, "transactionType_string"},
         {item.unitCharge, "unitCharge"},
         {item.comment, "comment"},
         {item.toCollect, "toCollect"},
         {item.priceListID, "priceListID"},
         {item.productID, "productID"},
         {item.duration, "duration"},
         {item.tax1Status, "tax1Status"},
         {item.tax2Status, "tax2Status"}},
        l);
    const MoneyCalculator &calculator = MoneyCalculator::sharedMoneyCalculator();
    // The amounts are worked out by the shared calculator on each call and passed straight into
    // the table, where the type of each result decides which forms are written.
    addFieldTokens(*this,
                   {{calculator.tax1AmountForPriceListItem(item), "tax1Amount"},
                    {calculator.tax2AmountForPriceListItem(item), "tax2Amount"},
                    {calculator.totalAmountForPriceListItem(item), "totalAmount"}},
                   l);
}
