/*
 * Builds the XML document of a claim from its fields and hands the claim to the connection for
 * posting. The writer is driven in document order, so the order of the calls is the order of the
 * elements, and each group is opened and closed within the same branch. Some values are written
 * whether set or not, others only when set, and two groups hang on a single deciding field.
 */
#include "insurance/CabMDClaim.h"

#include "insurance/CabMDDocumentWriter.h"

QByteArray CabMDClaim::document(std::optional<QString> *invalidField) const
{
    CabMDDocumentWriter xml("Claim");
    xml.careProvider(m_careProviderProviderNumber, m_careProviderGroupNumber, m_careProviderDepartment);

    xml.open("patient");
    // The first string is the element, the second the claim's own name for the value: it tells
    // patientFirstName from referringPhysicianFirstName, which both go out as firstName.
    xml.text("firstName", "patientFirstName", m_patientFirstName);
    xml.text("lastName", "patientLastName", m_patientLastName);
    xml.text("gender", "patientGender", m_patientGender);
    xml.date("dateOfBirth", m_patientDateOfBirth);
    xml.text("healthCard", "patientHealthCard", m_patientHealthCard);
    // What counts is whether the value is set, not what it holds: a version code set to an empty
    // string still gets its element.
    if (m_patientVersionCode)
        xml.text("versionCode", "patientVersionCode", m_patientVersionCode);
    xml.text("provinceCode", "patientProvinceCode", m_patientProvinceCode);
    // The contact goes whole, or not at all when it has no name.
    if (m_patientContactName) {
        xml.open("contact");
        xml.text("name", "patientContactName", m_patientContactName);
        xml.text("number", "patientContactNumber", m_patientContactNumber);
        xml.close("contact");
    }
    xml.close("patient");

    // The provider number decides for the whole group: a college number or a name set without it
    // does not reach the document.
    if (m_referringPhysicianProviderNumber) {
        xml.open("referringPhysician");
        xml.text("providerNumber", "referringPhysicianProviderNumber", m_referringPhysicianProviderNumber);
        xml.text("collegeNumber", "referringPhysicianCollegeNumber", m_referringPhysicianCollegeNumber);
        xml.text("firstName", "referringPhysicianFirstName", m_referringPhysicianFirstName);
        xml.text("lastName", "referringPhysicianLastName", m_referringPhysicianLastName);
        xml.close("referringPhysician");
    }
    if (m_admissionDate)
        xml.date("admissionDate", m_admissionDate);
    if (m_diagnosticCode)
        xml.text("diagnosticCode", "diagnosticCode", m_diagnosticCode);
    if (m_masterNumber)
        xml.text("masterNumber", "masterNumber", m_masterNumber);
    if (m_serviceLocationType)
        xml.text("serviceLocationType", "serviceLocationType", m_serviceLocationType);
    xml.date("serviceDate", m_serviceDate);

    // A claim without services has no services element at all, rather than an empty one.
    if (!m_services.isEmpty()) {
        xml.open("services");
        for (const CabMDService &service : m_services) {
            xml.open("service");
            xml.text("serviceCode", "serviceCode", QStringView(service.serviceCode()));
            xml.number("quantity", service.quantity());
            xml.close("service");
        }
        xml.close("services");
    }
    return xml.finish(invalidField);
}

void CabMDClaim::sendWithCallback(CabMDCompletion completion) const
{
    // The settings are fetched anew on each call, so two sends of one claim may run under
    // different settings.
    send(CabMDServiceSettings::fromWorkstation(), std::move(completion));
}

void CabMDClaim::send(const CabMDServiceSettings &settings, CabMDCompletion completion) const
{
    // Nothing is returned to the caller; the outcome arrives through the completion alone.
    CabMDConnection::postDocument(CabMDConnection::Kind::Claim, *this, settings, std::move(completion));
}
