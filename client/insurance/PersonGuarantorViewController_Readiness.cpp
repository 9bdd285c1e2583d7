// The check run before a claim is entered: every record the claim draws on
// holds what the claim file and the printed form need.

#include "insurance/HIPAABase.h"
#include "insurance/InsuranceHost.h"
#include "insurance/PersonGuarantorViewController.h"

#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "contacts/KRPersonViewPanelController.h"
#include "database/QDTypedQuery.h"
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

} // namespace

void PersonGuarantorViewController::showContactEditorPanelForContact(const CorvanContact *contact)
{
    if (!contact)
        return;
    KRPersonViewPanelController::runEditingSheet(view() ? view()->window() : nullptr, contact, [](int) {});
}

void PersonGuarantorViewController::showStaffEditorPanelFor(const std::optional<CorvanStaff> &staff)
{
    if (staff)
        InsuranceHost::shared().showStaffEditor(view() ? view()->window() : nullptr, *staff);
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
    auto editContact = [this](const char *title, const char *textKey, const CorvanContact &contact) {
        if (readinessAlert(title, textKey, true))
            showContactEditorPanelForContact(&contact);
        return false;
    };
    // An address with all its parts and a state code passes; else the
    // alert of its gap (incomplete, or the state) with Edit ends the check.
    auto addressReady = [&editContact](const CorvanAddress *address, const char *incompleteKey,
                                       const char *stateKey, const CorvanContact &contact) {
        if (readinessAddressIncomplete(address))
            return editContact(IncompleteAddressTitle, incompleteKey, contact);
        if (!HIPAABase::isStateCode(*address->state))
            return editContact(IncompleteAddressTitle, stateKey, contact);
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
    if (!doctor->socialInsuranceNumber)
        return editContact("missingDoctorSSNTitle", "missingDoctorSSNForClaimAlert", *doctor);
    if (!doctor->eiNumber)
        return editContact("missingDoctorEINTitle", "missingDoctorEINForClaimAlert", *doctor);
    if (!addressReady(doctorAddress ? &*doctorAddress : nullptr, "incompleteDoctorAddressForClaimAlert",
                      "invalidDoctorAddressStateFormatForClaimAlert", *doctor))
        return false;
    if (!doctorPhone || !doctorPhone->number)
        return editContact("phoneInformationIncompleteTitle", "incompleteDoctorPhoneForClaimAlert", *doctor);
    if (!staff->npi) {
        if (readinessAlert("missingNPITitle", "missingDoctorNPIForClaimAlert", true))
            showStaffEditorPanelFor(staff);
        return false;
    }

    // The patient, as edited here.
    if (!m_currentPerson || !m_currentPerson->rowID)
        return false;
    if (!person.maritalStatus)
        return tell("missingMaritalStatusInformationTitle",
                    "missingPatientMaritalStatusInformationForClaimAlert");
    if (!person.dateOfBirth) {
        tell("missingDateOfBirthTitle", "missingPatientDateOfBirthForClaimAlert");
        showContactEditorPanelForContact(&person);
        return false;
    }
    const std::optional<CorvanPersonAddress> patientAddress =
        fetch.personAddressOfType(HomeDetail, person.rowID, true, &error);
    if (failed(error))
        return false;
    if (!addressReady(patientAddress ? &*patientAddress : nullptr, "incompletePatientAddressForClaimAlert",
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
        if (!addressReady(companyAddress ? &*companyAddress : nullptr, keys.companyAddress, keys.companyState,
                          *company))
            return false;
        if (!(person.*columns.guarantor))
            return tell(keys.title, keys.guarantor);
        const std::optional<CorvanPerson> guarantor = fetch.personRowWithRowID(person.*columns.guarantor);
        if (!guarantor)
            return false;
        if (!guarantor->dateOfBirth) {
            tell("missingDateOfBirthTitle", keys.dateOfBirth);
            showContactEditorPanelForContact(&*guarantor);
            return false;
        }
        const std::optional<CorvanPersonAddress> guarantorAddress =
            fetch.personAddressOfType(HomeDetail, guarantor->rowID, true, &fetchError);
        if (failed(fetchError))
            return false;
        if (!addressReady(guarantorAddress ? &*guarantorAddress : nullptr, keys.address, keys.state,
                          *guarantor))
            return false;
        if (!guarantor->signatureOnFile)
            return editContact("missingSignatureOnFileTitle", keys.signature, *guarantor);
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
    if (!addressReady(referrerAddress.get(), "incompleteReferrerAddressForClaimAlert",
                      "invalidReferrerAddressStateFormatForClaimAlert", *referrer))
        return false;
    if (!referrerPhone || !referrerPhone->number)
        return editContact("phoneInformationIncompleteTitle", "incompleteReferrerPhoneForClaimAlert",
                           *referrer);
    if (!referrer->npi)
        return editContact("missingNPITitle", "missingReferrerNPIForClaimAlert", *referrer);
    return true;
}
