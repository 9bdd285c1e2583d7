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
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "vocabulary/CorvanStrings.h"

#include <QDebug>

namespace {

// Pushes a prefix for the life of the scope, so that every way out of a
// family pops it.
class PrefixScope
{
public:
    PrefixScope(KRTokenGenerator &generator, const QString &prefix)
        : m_generator(generator)
        , m_prefix(prefix)
    {
        m_generator.pushKey(prefix);
    }
    ~PrefixScope() { m_generator.popKey(m_prefix); }
    PrefixScope(const PrefixScope &) = delete;
    PrefixScope &operator=(const PrefixScope &) = delete;

private:
    KRTokenGenerator &m_generator;
    QString m_prefix;
};

QString firstCharacter(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? QString(text->at(0)) : QString();
}

std::optional<QString> trimmedOfBlanks(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    qsizetype begin = 0, end = text->size();
    while (begin < end && (text->at(begin) == u' ' || text->at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text->at(end - 1) == u' ' || text->at(end - 1) == u'\t'))
        --end;
    return text->mid(begin, end - begin);
}

} // namespace

void KRTokenGenerator::addLabelTokens(const std::optional<QString> &userName, const QString &key)
{
    addTokensForString(m_environment.labelForStaffWithUsername(userName), key);
}

void KRTokenGenerator::addNameTokens(const std::optional<qint32> &value, const QString &categoryKey,
                                     const QString &key, const QString &languageCode)
{
    addTokensForKey(categoryKey, value.value_or(0), key, languageCode);
}

void KRTokenGenerator::addAuditTokens(const std::optional<qint32> &rowID,
                                      const std::optional<QString> &createdBy,
                                      const std::optional<Timestamp> &dateCreated,
                                      const std::optional<Timestamp> &dateModified,
                                      const std::optional<QString> &modifiedBy, const QString &languageCode)
{
    addTokensForNumber(rowID, QStringLiteral("rowID"), languageCode);
    addTokensForString(createdBy, QStringLiteral("createdBy"));
    addLabelTokens(createdBy, QStringLiteral("createdBy_label"));
    addTokensForDate(dateCreated, QStringLiteral("dateCreated"), languageCode);
    addTokensForDate(dateModified, QStringLiteral("dateModified"), languageCode);
    addTokensForString(modifiedBy, QStringLiteral("modifiedBy"));
    addLabelTokens(modifiedBy, QStringLiteral("modifiedBy_label"));
}

void KRTokenGenerator::addTokensForStaff(const CorvanStaff &staff, const QString &prefix,
                                         const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // The staff row ID's yes/no texts are in the catalogue's default
    // language, as the stored templates have always shown them.
    addAuditTokens(staff.rowID, staff.createdBy, staff.dateCreated, staff.dateModified, staff.modifiedBy,
                   QString());
    Q_UNUSED(languageCode);
    addTokensForString(staff.label, QStringLiteral("label"));
    addTokensForString(staff.taxID, QStringLiteral("taxID"));
    addTokensForString(staff.userName, QStringLiteral("userName"));
    addTokensForNumber(staff.isDoctor, QStringLiteral("isDoctor"), QString());
    addTokensForNumber(staff.isActive, QStringLiteral("isActive"), QString());
    addTokensForString(staff.specialtyCode, QStringLiteral("specialtyCode"));
    addTokensForString(staff.upin, QStringLiteral("upin"));
    addTokensForString(staff.grp, QStringLiteral("grp"));
    addTokensForString(staff.npi, QStringLiteral("npi"));
}

void KRTokenGenerator::addTokensForPerson(const CorvanPerson &person, const QString &prefix,
                                          const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addTokensForNumber(person.alcohol, QStringLiteral("alcohol"), l);
    addNameTokens(person.alcohol, CorvanStrings_Alcohol, QStringLiteral("alcohol_string"), l);
    const std::optional<QString> allergies = trimmedOfBlanks(person.allergies);
    if (allergies && !allergies->isEmpty())
        addTokensForString(allergies, QStringLiteral("allergies"));
    else if (person.allergiesConfirmed.value_or(false))
        addTokensForString(m_environment.text(QStringLiteral("noAllergies"), l), QStringLiteral("allergies"));
    else
        addTokensForString(QString(), QStringLiteral("allergies"));
    addTokensForString(person.chartNumber, QStringLiteral("chartNumber"));
    addTokensForString(person.createdBy, QStringLiteral("createdBy"));
    addLabelTokens(person.createdBy, QStringLiteral("createdBy_label"));
    addTokensForDate(person.dateCreated, QStringLiteral("dateCreated"), l);
    addTokensForDate(person.dateOfBirth, QStringLiteral("dateOfBirth"), l);
    addTokensForNumber(person.doctorID, QStringLiteral("doctorID"), l);
    addTokensForNumber(person.drugUse, QStringLiteral("drugUse"), l);
    addNameTokens(person.drugUse, CorvanStrings_DrugUse, QStringLiteral("drugUse_string"), l);
    addTokensForString(person.eiNumber, QStringLiteral("eiNumber"));
    addTokensForString(person.emergencyContact, QStringLiteral("emergencyContact"));
    addTokensForNumber(person.employmentStatus, QStringLiteral("employmentStatus"), l);
    addNameTokens(person.employmentStatus, CorvanStrings_EmploymentStatus,
                  QStringLiteral("employmentStatus_string"), l);
    addTokensForString(person.flagNote, QStringLiteral("flagNote"));
    addTokensForNumber(person.flagType, QStringLiteral("flagType"), l);
    addNameTokens(person.flagType, CorvanStrings_FlagType, QStringLiteral("flagType_string"), l);
    addTokensForNumber(person.gender, QStringLiteral("gender"), l);
    addNameTokens(person.gender, CorvanStrings_Gender, QStringLiteral("gender_string"), l);
    addTokensForNumber(person.guarantorID, QStringLiteral("guarantorID"), l);
    addTokensForString(person.guarantorPatientTracker, QStringLiteral("guarantorPatientTracker"));
    addTokensForNumber(person.guarantorPolicyType, QStringLiteral("guarantorPolicyType"), l);
    addTokensForString(person.historyFamily, QStringLiteral("historyFamily"));
    addTokensForString(person.historyMedical, QStringLiteral("historyMedical"));
    addTokensForString(person.historySurgical, QStringLiteral("historySurgical"));
    addTokensForNumber(person.imageMetablobID, QStringLiteral("imageMetablobID"), l);
    addTokensForNumber(person.isArchived, QStringLiteral("isArchived"), l);
    addTokensForNumber(person.maritalStatus, QStringLiteral("maritalStatus"), l);
    addTokensForString(person.medicaidNumber, QStringLiteral("medicaidNumber"));
    addTokensForString(person.medicareNumber, QStringLiteral("medicareNumber"));
    addTokensForString(person.medications, QStringLiteral("medications"));
    addTokensForString(person.nameCompany, QStringLiteral("nameCompany"));
    addTokensForString(person.nameFirst, QStringLiteral("nameFirst"));
    addTokensForString(firstCharacter(person.nameFirst), QStringLiteral("nameFirst_initial"));
    addTokensForString(person.nameLast, QStringLiteral("nameLast"));
    addTokensForString(person.nameMarried, QStringLiteral("nameMarried"));
    addTokensForString(person.nameMiddle, QStringLiteral("nameMiddle"));
    addTokensForString(person.nameNickname, QStringLiteral("nameNickname"));
    addTokensForString(person.nameSuffix, QStringLiteral("nameSuffix"));
    addTokensForString(person.nameTitle, QStringLiteral("nameTitle"));
    addTokensForString(person.note, QStringLiteral("note"));
    addTokensForNumber(person.otherGuarantorID, QStringLiteral("otherGuarantorID"), l);
    addTokensForString(person.otherGuarantorPatientTracker, QStringLiteral("otherGuarantorPatientTracker"));
    addTokensForNumber(person.otherGuarantorPolicyID, QStringLiteral("otherGuarantorPolicyID"), l);
    addTokensForNumber(person.otherGuarantorPolicyType, QStringLiteral("otherGuarantorPolicyType"), l);
    addTokensForNumber(person.referrerID, QStringLiteral("referrerID"), l);
    addTokensForNumber(person.relationToGuarantor, QStringLiteral("relationToGuarantor"), l);
    addNameTokens(person.relationToGuarantor, CorvanStrings_RelationToGuarantor,
                  QStringLiteral("relationToGuarantor_string"), l);
    addTokensForNumber(person.relationToOtherGuarantor, QStringLiteral("relationToOtherGuarantor"), l);
    addNameTokens(person.relationToOtherGuarantor, CorvanStrings_RelationToGuarantor,
                  QStringLiteral("relationToOtherGuarantor_string"), l);
    addTokensForNumber(person.rowID, QStringLiteral("rowID"), l);
    addTokensForDate(person.signatureOnFile, QStringLiteral("signatureOnFile"), l);
    addTokensForString(person.signatureOnFile ? m_environment.text(QStringLiteral("signatureOnFileLabel"), l)
                                              : QString(),
                       QStringLiteral("signatureOnFile_string"));
    // The smoker table's tags (1 non-smoker, 2 smoker) read as a yes/no
    // answer; anything else is unknown.
    std::optional<qint32> smoker;
    if (person.smoker == 2)
        smoker = 1;
    else if (person.smoker == 1)
        smoker = 0;
    addTokensForNumber(smoker, QStringLiteral("smoker"), l);
    addTokensForString(person.socialInsuranceNumber, QStringLiteral("socialInsuranceNumber"));
    addTokensForNumber(person.type, QStringLiteral("type"), l);
    addTokensForString(person.vaNumber, QStringLiteral("vaNumber"));
    const auto box = [&](const std::optional<qint32> &field, qint32 value, const char *key) {
        addTokensForCheckboxValue(field.value_or(0) == value, QLatin1String(key));
    };
    box(person.gender, 1, "gender_maleCheckbox");
    box(person.gender, 2, "gender_femaleCheckbox");
    box(person.maritalStatus, 1, "maritalStatus_singleCheckbox");
    box(person.maritalStatus, 2, "maritalStatus_marriedCheckbox");
    box(person.maritalStatus, 3, "maritalStatus_otherCheckbox");
    box(person.employmentStatus, 1, "employmentStatus_employedCheckbox");
    box(person.employmentStatus, 2, "employmentStatus_fullTimeStudentCheckbox");
    box(person.employmentStatus, 3, "employmentStatus_partTimeStudentCheckbox");
}

void KRTokenGenerator::addContactKindTokens(const CorvanContact &contact, const QString &prefix,
                                            const QString &languageCode,
                                            const std::function<void()> &ownKeysA,
                                            const std::function<void()> &ownKeysB)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addTokensForString(contact.nameCompany, QStringLiteral("nameCompany"));
    addTokensForString(contact.nameFirst, QStringLiteral("nameFirst"));
    addTokensForString(firstCharacter(contact.nameFirst), QStringLiteral("nameFirst_initial"));
    addTokensForString(contact.nameLast, QStringLiteral("nameLast"));
    addTokensForString(contact.nameMarried, QStringLiteral("nameMarried"));
    addTokensForString(contact.nameMiddle, QStringLiteral("nameMiddle"));
    addTokensForString(contact.nameNickname, QStringLiteral("nameNickname"));
    addTokensForString(contact.nameSuffix, QStringLiteral("nameSuffix"));
    addTokensForString(contact.nameTitle, QStringLiteral("nameTitle"));
    addTokensForString(contact.note, QStringLiteral("note"));
    if (ownKeysA)
        ownKeysA();
    addTokensForDate(contact.dateOfBirth, QStringLiteral("dateOfBirth"), l);
    addTokensForString(contact.flagNote, QStringLiteral("flagNote"));
    addTokensForNumber(contact.flagType, QStringLiteral("flagType"), l);
    addNameTokens(contact.flagType, CorvanStrings_FlagType, QStringLiteral("flagType_string"), l);
    addTokensForNumber(contact.gender, QStringLiteral("gender"), l);
    addNameTokens(contact.gender, CorvanStrings_Gender, QStringLiteral("gender_string"), l);
    addTokensForNumber(contact.type, QStringLiteral("type"), l);
    std::optional<qint32> rowID;
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))
        rowID = company->rowID;
    else if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))
        rowID = referrer->rowID;
    else if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(&contact))
        rowID = supplier->rowID;
    else if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))
        rowID = location->rowID;
    addTokensForNumber(rowID, QStringLiteral("rowID"), l);
    if (ownKeysB)
        ownKeysB();
    addTokensForCheckboxValue(contact.gender.value_or(0) == 1, QStringLiteral("gender_maleCheckbox"));
    addTokensForCheckboxValue(contact.gender.value_or(0) == 2, QStringLiteral("gender_femaleCheckbox"));
}

void KRTokenGenerator::addTokensForInsuranceCompany(const CorvanInsuranceCompany &company,
                                                    const QString &prefix, const QString &languageCode)
{
    addContactKindTokens(company, prefix, languageCode,
                         [&] {
                             addTokensForString(company.npi, QStringLiteral("npi"));
                             addTokensForNumber(company.doesHipaa, QStringLiteral("doesHipaa"), languageCode);
                         },
                         {});
}

void KRTokenGenerator::addTokensForReferrer(const CorvanReferrer &referrer, const QString &prefix,
                                            const QString &languageCode)
{
    addContactKindTokens(
        referrer, prefix, languageCode, [&] { addTokensForString(referrer.npi, QStringLiteral("npi")); },
        [&] {
            addTokensForString(referrer.upin, QStringLiteral("upin"));
            addTokensForString(referrer.specialty, QStringLiteral("specialty"));
            addTokensForString(referrer.specialtyCode, QStringLiteral("specialtyCode"));
        });
}

void KRTokenGenerator::addTokensForSupplier(const CorvanSupplier &supplier, const QString &prefix,
                                            const QString &languageCode)
{
    addContactKindTokens(supplier, prefix, languageCode, {}, {});
}

void KRTokenGenerator::addTokensForLocation(const CorvanLocation &location, const QString &prefix,
                                            const QString &languageCode)
{
    addContactKindTokens(location, prefix, languageCode, {},
                         [&] { addTokensForString(location.npi, QStringLiteral("npi")); });
}

void KRTokenGenerator::addTokensForContact(const CorvanContact &contact, const QString &prefix,
                                           const QString &languageCode)
{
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
    addTokensForContact(contact, prefix, languageCode);
    if (!includeContactInfo)
        return true;
    if (!m_queries)
        return false;
    const CorvanQueryAdditions fetches(*m_queries);
    QDError error;
    const auto address = fetches.addressOfType(2, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForAddress(address.get(), prefix + QStringLiteral("_address"), languageCode);
    const auto email = fetches.emailOfType(2, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForEmail(email.get(), prefix + QStringLiteral("_email"), languageCode);
    const auto messaging = fetches.messagingOfType(2, contact, true, &error);
    if (!error.isNull())
        return false;
    addTokensForMessaging(messaging.get(), prefix + QStringLiteral("_messaging"), languageCode);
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
    if (customName && !customName->trimmed().isEmpty())
        return *customName;
    if (!type)
        return {};
    const std::optional<QString> name = environment.codeTableName(categoryKey, *type, languageCode);
    return name && *name != QString::number(*type) ? *name : QString();
}

// The type label of a contact detail (address, e-mail, phone ...); empty
// without a detail.
template<class Detail>
QString detailTypeLabel(const MergeEnvironment &environment, const Detail *detail, const QString &categoryKey,
                        const QString &languageCode)
{
    return detail ? typeLabel(environment, detail->typeCustomName, detail->type, categoryKey, languageCode)
                  : QString();
}

} // namespace

void KRTokenGenerator::addTokensForAddress(const CorvanAddress *address, const QString &prefix,
                                           const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForString(address ? address->street : std::nullopt, QStringLiteral("street"));
    addTokensForString(address ? address->city : std::nullopt, QStringLiteral("city"));
    addTokensForString(address ? address->state : std::nullopt, QStringLiteral("state"));
    addTokensForString(address ? address->postalCode : std::nullopt, QStringLiteral("postalCode"));
    addTokensForString(address ? address->country : std::nullopt, QStringLiteral("country"));
    addTokensForString(detailTypeLabel(m_environment, address, CorvanStrings_AddressType, languageCode),
                       QStringLiteral("type_string"));
}

void KRTokenGenerator::addTokensForEmail(const CorvanEmail *email, const QString &prefix,
                                         const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForString(email ? email->email : std::nullopt, QStringLiteral("email"));
    addTokensForString(detailTypeLabel(m_environment, email, CorvanStrings_EmailType, languageCode),
                       QStringLiteral("type_string"));
}

void KRTokenGenerator::addTokensForMessaging(const CorvanMessaging *messaging, const QString &prefix,
                                             const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForString(messaging ? messaging->username : std::nullopt, QStringLiteral("username"));
    addTokensForString(detailTypeLabel(m_environment, messaging, CorvanStrings_MessagingType, languageCode),
                       QStringLiteral("type_string"));
    std::optional<QString> service;
    if (messaging)
        service = m_environment.codeTableName(CorvanStrings_MessagingService, messaging->service.value_or(0),
                                              languageCode);
    addTokensForString(service, QStringLiteral("service_string"));
}

void KRTokenGenerator::addTokensForPhone(const CorvanPhone *phone, const QString &prefix,
                                         const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    // Numbers are written as stored: the display formatting of phone
    // numbers has no library on this platform yet.
    addTokensForString(phone ? phone->number : std::nullopt, QStringLiteral("number"));
    addTokensForString(detailTypeLabel(m_environment, phone, CorvanStrings_PhoneType, languageCode),
                       QStringLiteral("type_string"));
}

void KRTokenGenerator::addTokensForWebsite(const CorvanWebsite *website, const QString &prefix,
                                           const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForString(website ? website->URL : std::nullopt, QStringLiteral("url"));
    addTokensForString(detailTypeLabel(m_environment, website, CorvanStrings_WebsiteType, languageCode),
                       QStringLiteral("type_string"));
}

void KRTokenGenerator::addTokensForPatientTransaction(const CorvanPatientTransaction &transaction,
                                                      const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(transaction.rowID, transaction.createdBy, transaction.dateCreated,
                   transaction.dateModified, transaction.modifiedBy, l);
    addTokensForNumber(transaction.patientID, QStringLiteral("patientID"), l);
    addTokensForNumber(transaction.doctorID, QStringLiteral("doctorID"), l);
    addTokensForNumber(transaction.transactionType, QStringLiteral("transactionType"), l);
    addNameTokens(transaction.transactionType, CorvanStrings_TransactionType,
                  QStringLiteral("transactionType_string"), l);
    addTokensForNumber(transaction.amount, QStringLiteral("amount"), l);
    addTokensForNumber(transaction.tax1, QStringLiteral("tax1"), l);
    addTokensForNumber(transaction.tax2, QStringLiteral("tax2"), l);
    addTokensForString(transaction.comment, QStringLiteral("comment"));
    addTokensForNumber(transaction.insuranceClaimChargeID, QStringLiteral("insuranceClaimChargeID"), l);
    addTokensForNumber(transaction.units, QStringLiteral("units"), l);
    addTokensForNumber(transaction.reimbursesID, QStringLiteral("reimbursesID"), l);
    addTokensForDate(transaction.date, QStringLiteral("date"), l);
    addTokensForNumber(transaction.productID, QStringLiteral("productID"), l);
    addTokensForString(transaction.productOriginalName, QStringLiteral("productOriginalName"));
    const std::optional<Decimal> total =
        MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
            transaction.amount, transaction.tax1, transaction.tax2, transaction.units.value_or(0));
    addTokensForNumber(total, QStringLiteral("totalAmountCalculated"), l);
    addTokensForNumber(total ? std::optional<Decimal>(*total * DecimalAdditions::corvanNegativeOne())
                             : std::nullopt,
                       QStringLiteral("totalAmountReceivedCalculated"), l);
}

void KRTokenGenerator::addTokensForProduct(const CorvanProduct &product, const QString &prefix,
                                           const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForNumber(product.rowID, QStringLiteral("rowID"), languageCode);
    addTokensForString(product.name, QStringLiteral("name"));
    addTokensForString(KRDataToLocale::localizedNameForProduct(product, languageCode, m_environment),
                       QStringLiteral("localizedName"));
    addNameTokens(product.type, CorvanStrings_ProductType, QStringLiteral("type_string"), languageCode);
    addTokensForString(product.code, QStringLiteral("code"));
}

void KRTokenGenerator::addTokensForDiagnosis(const CorvanDiagnosis &diagnosis, const QString &prefix,
                                             const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForNumber(diagnosis.rowID, QStringLiteral("rowID"), languageCode);
    addTokensForString(diagnosis.name, QStringLiteral("name"));
    addTokensForString(KRDataToLocale::localizedNameForDiagnosis(diagnosis, languageCode, m_environment),
                       QStringLiteral("localizedName"));
    addTokensForString(diagnosis.code, QStringLiteral("code"));
}

namespace {

Decimal quoteChargeTotal(const CorvanQuoteCharge &charge)
{
    return MoneyCalculator::sharedMoneyCalculator()
        .totalAmountValueForUnitChargeUnitRebate(charge.unitCharge, charge.tax1Rate, charge.tax2Rate,
                                                 charge.units.value_or(0), charge.unitRebate)
        .value_or(Decimal(0));
}

} // namespace

bool KRTokenGenerator::addTokensForQuote(const CorvanQuote &quote, const QString &prefix,
                                         const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(quote.rowID, quote.createdBy, quote.dateCreated, quote.dateModified, quote.modifiedBy, l);
    addTokensForNumber(quote.patientID, QStringLiteral("patientID"), l);
    addTokensForNumber(quote.staffID, QStringLiteral("staffID"), l);
    addTokensForDate(quote.expires, QStringLiteral("expires"), l);
    addTokensForNumber(quote.appointmentID, QStringLiteral("appointmentID"), l);
    addTokensForString(quote.comment, QStringLiteral("comment"));
    if (!m_queries)
        return false;
    QDError error;
    const CorvanQueryAdditions fetches(*m_queries);
    const auto charges = fetches.corvanQuoteChargeRowsWithQuoteID(quote.rowID, &error);
    if (!charges)
        return false;
    Decimal grandTotal(0), toCollect(0);
    for (const CorvanQuoteCharge &charge : *charges) {
        const Decimal total = quoteChargeTotal(charge);
        grandTotal += total;
        if (charge.toCollect.value_or(0) != 0)
            toCollect += total;
    }
    addTokensForNumber(grandTotal, QStringLiteral("grandTotalCalculated"), l);
    addTokensForNumber(toCollect, QStringLiteral("grandTotalToCollectCalculated"), l);
    Decimal receivables(0);
    if (quote.patientID) {
        QDError overviewError;
        const auto rows = m_queries->patientQuoteViewDataWithPatientID(quote.patientID)
                              ->executeWithAvailableSessionUsingError(&overviewError);
        if (!rows) {
            qWarning().noquote() << "Corvan Error: could not fetch the balance for this quote"
                                 << quote.rowID.value_or(0);
        } else {
            for (const auto &row : *rows) {
                const auto &overview = static_cast<const CorvanPatientQuoteViewDataResult &>(*row);
                if (overview.quote.rowID == quote.rowID)
                    receivables = overview.receivablesBalance.value_or(Decimal(0));
            }
        }
    }
    addTokensForNumber(receivables, QStringLiteral("receivablesBalance"), l);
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
    addTokensForNumber(charge.quoteID, QStringLiteral("quoteID"), l);
    addTokensForNumber(charge.productID, QStringLiteral("productID"), l);
    addTokensForNumber(charge.transactionType, QStringLiteral("transactionType"), l);
    addNameTokens(charge.transactionType, CorvanStrings_TransactionType,
                  QStringLiteral("transactionType_string"), l);
    addTokensForNumber(charge.toCollect, QStringLiteral("toCollect"), l);
    addTokensForNumber(charge.unitCharge, QStringLiteral("unitCharge"), l);
    addTokensForNumber(charge.unitRebate, QStringLiteral("unitRebate"), l);
    std::optional<Decimal> corrected;
    if (charge.unitCharge)
        corrected = *charge.unitCharge - charge.unitRebate.value_or(Decimal(0));
    addTokensForNumber(corrected, QStringLiteral("correctedCharge"), l);
    const auto unitTax = [&](const std::optional<Decimal> &rate, const char *rateKey, const char *amountKey) {
        addTokensForNumber(rate, QLatin1String(rateKey), l);
        if (rate)
            addTokensForNumber(
                DecimalAdditions::corvanTaxAmountForTaxRate(corrected.value_or(Decimal(0)), rate),
                QLatin1String(amountKey), l);
        else
            addTokensForString(QString(), QLatin1String(amountKey));
    };
    unitTax(charge.tax1Rate, "tax1Rate", "tax1UnitAmount");
    unitTax(charge.tax2Rate, "tax2Rate", "tax2UnitAmount");
    addTokensForNumber(charge.units, QStringLiteral("units"), l);
    addTokensForNumber(quoteChargeTotal(charge), QStringLiteral("totalAmount"), l);
    addTokensForNumber(charge.duration, QStringLiteral("duration"), l);
    addTokensForString(charge.comment, QStringLiteral("comment"));
}

void KRTokenGenerator::addTokensForAppointment(const CorvanAppointment &appointment, const QString &prefix,
                                               const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(appointment.rowID, appointment.createdBy, appointment.dateCreated,
                   appointment.dateModified, appointment.modifiedBy, l);
    addTokensForNumber(appointment.patientID, QStringLiteral("patientID"), l);
    addTokensForNumber(appointment.staffID, QStringLiteral("staffID"), l);
    addTokensForDate(appointment.date, QStringLiteral("date"), l);
    addTokensForNumber(appointment.startTime, QStringLiteral("startTime"), l);
    addTokensForNumber(appointment.duration, QStringLiteral("duration"), l);
    addTokensForString(appointment.reason, QStringLiteral("reason"));
    addTokensForString(appointment.notes, QStringLiteral("notes"));
    addTokensForNumber(appointment.appointmentTemplateID, QStringLiteral("appointmentTemplateID"), l);
    addTokensForNumber(appointment.scheduleColumnID, QStringLiteral("scheduleColumnID"), l);
    addTokensForNumber(appointment.status, QStringLiteral("status"), l);
    addNameTokens(appointment.status, CorvanStrings_AppointmentStatus, QStringLiteral("status_string"), l);
    addTokensForDate(appointment.statusDateModified, QStringLiteral("statusDateModified"), l);
    addTokensForNumber(appointment.trash, QStringLiteral("trash"), l);
}

void KRTokenGenerator::addTokensForAppointmentTimestampResult(const CorvanAppointmentTimestampResult *result,
                                                              const QString &prefix,
                                                              const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForAppointment(result ? result->appointment : CorvanAppointment(), QStringLiteral("appointment"),
                            languageCode);
    addTokensForDate(result ? result->appointmentTimestamp : std::optional<Timestamp>(),
                     QStringLiteral("appointmentTimestamp"), languageCode);
}

void KRTokenGenerator::addTokensForSummarizedAppointmentRowResult(
    const CorvanSummarizedAppointmentRowResult &result, const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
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
    addTokensForNumber(policy.rowID, QStringLiteral("rowID"), l);
    addTokensForNumber(policy.guarantorID, QStringLiteral("guarantorID"), l);
    addTokensForNumber(policy.companyID, QStringLiteral("companyID"), l);
    addTokensForString(policy.policyName, QStringLiteral("policyName"));
    addTokensForString(policy.policyNumber, QStringLiteral("policyNumber"));
    addTokensForDate(policy.expiryDate, QStringLiteral("expiryDate"), l);
    addTokensForString(policy.employer, QStringLiteral("employer"));
    addTokensForString(policy.notes, QStringLiteral("notes"));
    addTokensForString(policy.guarantorNumber, QStringLiteral("guarantorNumber"));
}

void KRTokenGenerator::addTokensForInsuranceClaim(const CorvanInsuranceClaim &claim, const QString &prefix,
                                                  const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(claim.rowID, claim.createdBy, claim.dateCreated, claim.dateModified, claim.modifiedBy, l);
    const auto number = [&](const std::optional<qint32> &value, const char *key) {
        addTokensForNumber(value, QLatin1String(key), l);
    };
    const auto date = [&](const std::optional<QDate> &value, const char *key) {
        addTokensForDate(value, QLatin1String(key), l);
    };
    number(claim.patientID, "patientID");
    number(claim.doctorID, "doctorID");
    number(claim.relationToGuarantor, "relationToGuarantor");
    number(claim.guarantorID, "guarantorID");
    number(claim.guarantorPolicyType, "guarantorPolicyType");
    number(claim.guarantorPolicyID, "guarantorPolicyID");
    addTokensForString(claim.guarantorPatientTracker, QStringLiteral("guarantorPatientTracker"));
    number(claim.otherPlan, "otherPlan");
    number(claim.relationToOtherGuarantor, "relationToOtherGuarantor");
    number(claim.otherGuarantorID, "otherGuarantorID");
    number(claim.otherGuarantorPolicyType, "otherGuarantorPolicyType");
    number(claim.otherGuarantorPolicyID, "otherGuarantorPolicyID");
    addTokensForString(claim.otherGuarantorPatientTracker, QStringLiteral("otherGuarantorPatientTracker"));
    number(claim.employmentAccident, "employmentAccident");
    number(claim.autoAccident, "autoAccident");
    addTokensForString(claim.autoAccidentState, QStringLiteral("autoAccidentState"));
    number(claim.otherAccident, "otherAccident");
    date(claim.dateOfCondition, "dateOfCondition");
    date(claim.dateOfSimilarIllness, "dateOfSimilarIllness");
    date(claim.dateLastWork, "dateLastWork");
    date(claim.dateStartWork, "dateStartWork");
    date(claim.dateHospitalAdmission, "dateHospitalAdmission");
    date(claim.dateHospitalDischarge, "dateHospitalDischarge");
    number(claim.referrerID, "referrerID");
    number(claim.outsideLab, "outsideLab");
    addTokensForNumber(claim.outsideLabCharge, QStringLiteral("outsideLabCharge"), l);
    addTokensForString(claim.medicaidResubmissionCode, QStringLiteral("medicaidResubmissionCode"));
    addTokensForString(claim.medicaidOriginalReferenceCode, QStringLiteral("medicaidOriginalReferenceCode"));
    addTokensForString(claim.priorAuthorizationNumber, QStringLiteral("priorAuthorizationNumber"));
    number(claim.acceptAssignment, "acceptAssignment");
    addTokensForNumber(claim.amountPaid, QStringLiteral("amountPaid"), l);
    number(claim.facilityID, "facilityID");
    number(claim.providerFederalTaxType, "providerFederalTaxType");
    addTokensForString(claim.providerFederalTaxNumber, QStringLiteral("providerFederalTaxNumber"));
    addTokensForString(claim.comment, QStringLiteral("comment"));
}

void KRTokenGenerator::addTokensForInsuranceClaimCharge(const CorvanInsuranceClaimCharge &charge,
                                                        const QString &prefix, const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(charge.rowID, charge.createdBy, charge.dateCreated, charge.dateModified, charge.modifiedBy,
                   l);
    addTokensForNumber(charge.insuranceClaimID, QStringLiteral("insuranceClaimID"), l);
    addTokensForNumber(charge.claimRow, QStringLiteral("claimRow"), l);
    addTokensForDate(charge.serviceStart, QStringLiteral("serviceStart"), l);
    addTokensForDate(charge.serviceEnd, QStringLiteral("serviceEnd"), l);
    const auto text = [&](const std::optional<QString> &value, const char *key) {
        addTokensForString(value, QLatin1String(key));
    };
    text(charge.serviceType, "serviceType");
    text(charge.servicePlace, "servicePlace");
    text(charge.diagnosisCode1, "diagnosisCode1");
    text(charge.diagnosisCode2, "diagnosisCode2");
    text(charge.diagnosisCode3, "diagnosisCode3");
    text(charge.diagnosisCode4, "diagnosisCode4");
    text(charge.interventionCode, "interventionCode");
    text(charge.interventionModifier1, "interventionModifier1");
    text(charge.interventionModifier2, "interventionModifier2");
    text(charge.interventionModifier3, "interventionModifier3");
    text(charge.interventionModifier4, "interventionModifier4");
    addTokensForNumber(charge.charge, QStringLiteral("charge"), l);
    addTokensForNumber(charge.daysUnits, QStringLiteral("daysUnits"), l);
    addTokensForNumber(charge.familyPlan, QStringLiteral("familyPlan"), l);
    addTokensForNumber(charge.emg, QStringLiteral("emg"), l);
    addTokensForNumber(charge.cob, QStringLiteral("cob"), l);
    text(charge.localUse, "localUse");
    addTokensForDate(charge.datePaid, QStringLiteral("datePaid"), l);
    addTokensForNumber(charge.amountPaid, QStringLiteral("amountPaid"), l);
    addTokensForNumber(charge.adjustment, QStringLiteral("adjustment"), l);
    text(charge.comment, "comment");
    addTokensForNumber(charge.patientTransactionID, QStringLiteral("patientTransactionID"), l);
}

void KRTokenGenerator::addTokensForPriceList(const CorvanPriceList &priceList, const QString &prefix,
                                             const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    addTokensForNumber(priceList.rowID, QStringLiteral("rowID"), languageCode);
    addTokensForString(priceList.name, QStringLiteral("name"));
}

void KRTokenGenerator::addTokensForPriceListItem(const CorvanPriceListItem &item, const QString &prefix,
                                                 const QString &languageCode)
{
    PrefixScope scope(*this, prefix);
    const QString &l = languageCode;
    addAuditTokens(item.rowID, item.createdBy, item.dateCreated, item.dateModified, item.modifiedBy, l);
    addTokensForNumber(item.transactionType, QStringLiteral("transactionType"), l);
    addNameTokens(item.transactionType, CorvanStrings_TransactionType,
                  QStringLiteral("transactionType_string"), l);
    addTokensForNumber(item.unitCharge, QStringLiteral("unitCharge"), l);
    addTokensForString(item.comment, QStringLiteral("comment"));
    addTokensForNumber(item.toCollect, QStringLiteral("toCollect"), l);
    addTokensForNumber(item.priceListID, QStringLiteral("priceListID"), l);
    addTokensForNumber(item.productID, QStringLiteral("productID"), l);
    addTokensForNumber(item.duration, QStringLiteral("duration"), l);
    addTokensForNumber(item.tax1Status, QStringLiteral("tax1Status"), l);
    addTokensForNumber(item.tax2Status, QStringLiteral("tax2Status"), l);
    const MoneyCalculator &calculator = MoneyCalculator::sharedMoneyCalculator();
    addTokensForNumber(calculator.tax1AmountForPriceListItem(item), QStringLiteral("tax1Amount"), l);
    addTokensForNumber(calculator.tax2AmountForPriceListItem(item), QStringLiteral("tax2Amount"), l);
    addTokensForNumber(calculator.totalAmountForPriceListItem(item), QStringLiteral("totalAmount"), l);
}
