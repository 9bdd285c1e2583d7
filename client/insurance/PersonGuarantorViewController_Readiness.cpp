// The check run before a claim is entered: every record the claim draws on
// holds what the claim file and the printed form need.

#include "insurance/HIPAABase.h"
#include "insurance/InsuranceHost.h"
#include "insurance/PersonGuarantorViewController.h"

#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "contacts/KRPersonViewPanelController.h"
#include "database/QDTypedQuery.h"
#include "interchange/ABPerson.h"
#include "records/CorvanAddress.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPhone.h"
#include "records/CorvanReferrer.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QWidget>

namespace {

constexpr qint64 WorkDetail = 1;
constexpr qint64 HomeDetail = 2;

// What a gap in an address is: none at all, or a part of it missing.
bool readinessAddressIncomplete(const CorvanAddress *address)
{
    return !address || !address->street || !address->city || !address->state || !address->postalCode;
}

// The keys of one guarantor's alerts (primary or secondary).
struct GuarantorAlertKeys
{
    const char *title;
    const char *relation;
    const char *policyType;
    const char *policy;
    const char *companyAddress;
    const char *companyState;
    const char *guarantor;
    const char *dateOfBirth;
    const char *address;
    const char *state;
    const char *signature;
};

constexpr GuarantorAlertKeys PrimaryGuarantorAlerts = {
    "missingGuarantorInformationTitle",
    "missingPatientGuarantorRelationForClaimAlert",
    "missingPatientGuarantorPolicyTypeForClaimAlert",
    "missingPatientGuarantorPolicyForClaimAlert",
    "incompleteGuarantorInsuranceCompanyAddressForClaimAlert",
    "invalidGuarantorInsuranceCompanyAddressStateFormatForClaimAlert",
    "missingPatientGuarantorForClaimAlert",
    "missingGuarantorDateOfBirthForClaimAlert",
    "incompleteGuarantorAddressForClaimAlert",
    "invalidGuarantorAddressStateFormatForClaimAlert",
    "missingGuarantorSignatureOnFileForClaimAlert",
};

constexpr GuarantorAlertKeys SecondaryGuarantorAlerts = {
    "missingSecondaryGuarantorInformationTitle",
    "missingPatientSecondaryGuarantorRelationForClaimAlert",
    "missingPatientSecondaryGuarantorPolicyTypeForClaimAlert",
    "missingPatientSecondaryGuarantorPolicyForClaimAlert",
    "incompleteSecondaryGuarantorInsuranceCompanyAddressForClaimAlert",
    "invalidSecondaryGuarantorInsuranceCompanyAddressStateFormatForClaimAlert",
    "missingPatientSecondaryGuarantorForClaimAlert",
    "missingSecondaryGuarantorDateOfBirthForClaimAlert",
    "incompleteSecondaryGuarantorAddressForClaimAlert",
    "invalidSecondaryGuarantorAddressStateFormatForClaimAlert",
    "missingSecondaryGuarantorSignatureOnFileForClaimAlert",
};

constexpr const char *IncompleteAddressTitle = "addressInformationIncompleteTitle";

// The card's field of a value the check found missing.
ContactCardFocus cardField(ContactCardFocus::Target target)
{
    ContactCardFocus focus;
    focus.target = target;
    return focus;
}

// The address or phone of a type: the work one (doctor, companies,
// referrer), or the home one, for which the first address stands in as the
// check reads it (patient, guarantors).
ContactCardFocus detailField(ContactCardFocus::Target target, qint64 type)
{
    ContactCardFocus focus = cardField(target);
    focus.label = type == WorkDetail ? kABWorkLabel : kABHomeLabel;
    focus.firstStandsIn = type == HomeDetail;
    return focus;
}

} // namespace

void PersonGuarantorViewController::showContactEditorPanelForContact(const CorvanContact *contact,
                                                                     const ContactCardFocus &focus)
{
    if (!contact)
        return;
    KRPersonViewPanelController::runEditingSheet(
        view() ? view()->window() : nullptr, contact, [](int) {}, focus);
}

void PersonGuarantorViewController::showStaffEditorPanelFor(const std::optional<CorvanStaff> &staff,
                                                            InsuranceHost::StaffValue value)
{
    if (staff)
        InsuranceHost::shared().showStaffEditor(view() ? view()->window() : nullptr, *staff, value);
}

bool PersonGuarantorViewController::readinessAlert(const char *titleKey, const char *textKey, bool offerEdit)
{
    AlertPresenter::Alert alert;
    alert.messageText = text(titleKey);
    alert.informativeText = text(textKey);
    if (offerEdit)
        alert.buttonTitles = {text("editLabel"), text("cancel")};
    return AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn && offerEdit;
}

bool PersonGuarantorViewController::verifyEditedLinkedDataIsValidForMakingInsuranceClaim()
{
    CorvanQueries *queries = queriesInstance();
    if (!m_editedPerson || !queries)
        return false;
    const CorvanPerson person = *m_editedPerson;
    const CorvanQueryAdditions fetch(*queries);

    // An alert with Edit and Cancel; Edit opens the record's editor. The
    // answer is false either way: the user fixes the record and moves on
    // again, which runs the whole check anew.
    // Edit puts the caret in the field of the value the alert names.
    auto editContact = [this](const char *title, const char *textKey, const CorvanContact &contact,
                              const ContactCardFocus &focus) {
        if (readinessAlert(title, textKey, true))
            showContactEditorPanelForContact(&contact, focus);
        return false;
    };
    auto editStaff = [this](const char *title, const char *textKey, const std::optional<CorvanStaff> &staff,
                            InsuranceHost::StaffValue value) {
        if (readinessAlert(title, textKey, true))
            showStaffEditorPanelFor(staff, value);
        return false;
    };
    // An address with all its parts and a state code passes; else the
    // alert of its gap (incomplete, or the state) with Edit ends the check.
    // Edit opens the address of that type (a new one when there is none)
    // on its first missing part, or on its state.
    auto addressReady = [&editContact](const CorvanAddress *address, qint64 type, const char *incompleteKey,
                                       const char *stateKey, const CorvanContact &contact) {
        ContactCardFocus focus = detailField(ContactCardFocus::Address, type);
        if (readinessAddressIncomplete(address))
            return editContact(IncompleteAddressTitle, incompleteKey, contact, focus);
        if (!HIPAABase::isStateCode(*address->state)) {
            focus.addressField = 2;
            return editContact(IncompleteAddressTitle, stateKey, contact, focus);
        }
        return true;
    };
    auto tell = [this](const char *title, const char *textKey) {
        readinessAlert(title, textKey, false);
        return false;
    };
    // A failed fetch ends the check without an alert.
    auto failed = [](const QDError &error) { return !error.isNull(); };

    // The doctor.
    if (!person.doctorID)
        return tell("missingDoctorSelectionTitle", "missingDoctorSelectionForClaimAlert");
    const std::optional<CorvanPerson> doctor = fetch.personRowWithRowID(person.doctorID);
    if (!doctor)
        return false;
    // The staff row as stored now, like every other record here: the
    // program's staff list may not have arrived yet (the check would end
    // without a word) or may lag behind an NPI just entered.
    const auto staffRows = queries->typedStaffWithRowID(person.doctorID, false).execute();
    if (!staffRows || staffRows->isEmpty())
        return false;
    const std::optional<CorvanStaff> staff = staffRows->first()->record();
    if (!staff)
        return false;
    QDError error;
    const std::optional<CorvanPersonAddress> doctorAddress =
        fetch.personAddressOfType(WorkDetail, person.doctorID, false, &error);
    if (failed(error))
        return false;
    const std::optional<CorvanPersonPhone> doctorPhone =
        fetch.personPhoneOfType(WorkDetail, person.doctorID, false, &error);
    if (failed(error))
        return false;
    // The doctor's tax numbers are edited with his claim identifiers, in
    // the staff editor: the contact card has no field for them.
    if (!doctor->socialInsuranceNumber)
        return editStaff("missingDoctorSSNTitle", "missingDoctorSSNForClaimAlert", staff,
                         InsuranceHost::StaffValue::SocialSecurityNumber);
    if (!doctor->eiNumber)
        return editStaff("missingDoctorEINTitle", "missingDoctorEINForClaimAlert", staff,
                         InsuranceHost::StaffValue::EINumber);
    if (!addressReady(doctorAddress ? &*doctorAddress : nullptr, WorkDetail,
                      "incompleteDoctorAddressForClaimAlert", "invalidDoctorAddressStateFormatForClaimAlert",
                      *doctor))
        return false;
    if (!doctorPhone || !doctorPhone->number)
        return editContact("phoneInformationIncompleteTitle", "incompleteDoctorPhoneForClaimAlert", *doctor,
                           detailField(ContactCardFocus::Phone, WorkDetail));
    if (!staff->npi)
        return editStaff("missingNPITitle", "missingDoctorNPIForClaimAlert", staff,
                         InsuranceHost::StaffValue::Npi);

    // The patient, as edited here.
    if (!m_currentPerson || !m_currentPerson->rowID)
        return false;
    if (!person.maritalStatus)
        return tell("missingMaritalStatusInformationTitle",
                    "missingPatientMaritalStatusInformationForClaimAlert");
    if (!person.dateOfBirth) {
        tell("missingDateOfBirthTitle", "missingPatientDateOfBirthForClaimAlert");
        showContactEditorPanelForContact(&person, cardField(ContactCardFocus::Birthday));
        return false;
    }
    const std::optional<CorvanPersonAddress> patientAddress =
        fetch.personAddressOfType(HomeDetail, person.rowID, true, &error);
    if (failed(error))
        return false;
    if (!addressReady(patientAddress ? &*patientAddress : nullptr, HomeDetail,
                      "incompletePatientAddressForClaimAlert",
                      "invalidPatientAddressStateFormatForClaimAlert", person))
        return false;
    if (!person.signatureOnFile)
        return tell("missingSignatureOnFileTitle", "missingPatientSignatureOnFileForClaimAlert");

    // Each guarantor: relation, policy, its insurance company's address,
    // then the guarantor's own row as stored.
    auto guarantorReady = [&](const GuarantorColumns &columns, const GuarantorAlertKeys &keys) {
        if (!(person.*columns.relation))
            return tell(keys.title, keys.relation);
        if (!(person.*columns.policyType))
            return tell(keys.title, keys.policyType);
        if (!(person.*columns.policy))
            return tell(keys.title, keys.policy);
        QDError fetchError;
        const std::optional<CorvanInsurancePolicy> policy =
            fetch.insurancePolicyWithRowID(person.*columns.policy, &fetchError);
        if (failed(fetchError))
            return false;
        const std::optional<CorvanInsuranceCompany> company =
            policy ? fetch.insuranceCompanyRowWithRowID(policy->companyID) : std::nullopt;
        if (!company)
            return false;
        const std::optional<CorvanInsuranceCompanyAddress> companyAddress =
            fetch.insuranceCompanyAddressOfType(WorkDetail, company->rowID, true, &fetchError);
        if (failed(fetchError))
            return false;
        if (!addressReady(companyAddress ? &*companyAddress : nullptr, WorkDetail, keys.companyAddress,
                          keys.companyState, *company))
            return false;
        if (!(person.*columns.guarantor))
            return tell(keys.title, keys.guarantor);
        const std::optional<CorvanPerson> guarantor = fetch.personRowWithRowID(person.*columns.guarantor);
        if (!guarantor)
            return false;
        if (!guarantor->dateOfBirth) {
            tell("missingDateOfBirthTitle", keys.dateOfBirth);
            showContactEditorPanelForContact(&*guarantor, cardField(ContactCardFocus::Birthday));
            return false;
        }
        const std::optional<CorvanPersonAddress> guarantorAddress =
            fetch.personAddressOfType(HomeDetail, guarantor->rowID, true, &fetchError);
        if (failed(fetchError))
            return false;
        if (!addressReady(guarantorAddress ? &*guarantorAddress : nullptr, HomeDetail, keys.address,
                          keys.state, *guarantor))
            return false;
        if (!guarantor->signatureOnFile)
            return editContact("missingSignatureOnFileTitle", keys.signature, *guarantor,
                               cardField(ContactCardFocus::SignatureOnFile));
        return true;
    };
    if (!guarantorReady(PrimaryColumns, PrimaryGuarantorAlerts))
        return false;
    if (m_otherGuarantorCheckboxState == 1 && !guarantorReady(OtherColumns, SecondaryGuarantorAlerts))
        return false;

    // The referrer, when there is one: work address and phone, no stand-ins.
    if (!person.referrerID)
        return true;
    const std::optional<CorvanReferrer> referrer = fetch.referrerRowWithRowID(person.referrerID);
    if (!referrer)
        return false;
    const std::unique_ptr<CorvanAddress> referrerAddress =
        fetch.addressOfType(WorkDetail, *referrer, false, &error);
    if (failed(error))
        return false;
    const std::unique_ptr<CorvanPhone> referrerPhone =
        fetch.phoneOfType(WorkDetail, *referrer, false, &error);
    if (failed(error))
        return false;
    if (!addressReady(referrerAddress.get(), WorkDetail, "incompleteReferrerAddressForClaimAlert",
                      "invalidReferrerAddressStateFormatForClaimAlert", *referrer))
        return false;
    if (!referrerPhone || !referrerPhone->number)
        return editContact("phoneInformationIncompleteTitle", "incompleteReferrerPhoneForClaimAlert",
                           *referrer, detailField(ContactCardFocus::Phone, WorkDetail));
    if (!referrer->npi)
        return editContact("missingNPITitle", "missingReferrerNPIForClaimAlert", *referrer,
                           cardField(ContactCardFocus::Npi));
    return true;
}
