/*
 * Holds the values of one claim and offers them as an XML document or as a post to the claim
 * service. Callers fill the claim through the setters, add its services one by one and then ask
 * for the document or send it. The setters store what they are given without checking it; a
 * character that XML forbids shows only when the document is built. Building and sending are
 * const, so a claim can be sent again or changed and sent afterwards.
 */
#pragma once

#include "insurance/CabMDConnection.h"
#include "insurance/CabMDService.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One Ontario claim for one patient, posted to the claim service as an XML
// claim document. Every value is unset until set; an unset value that the
// document always carries is written as an empty element. The client keeps
// nothing after a send: the claim may go right after sendWithCallback.
class CabMDClaim
{
public:
    // Like the other getters, this answers a reference into the claim: it must not outlive the
    // claim, and it shows the new value after a later set.
    const std::optional<QString> &careProviderProviderNumber() const { return m_careProviderProviderNumber; }
    // Like the other setters, this takes an optional, so passing std::nullopt unsets the value
    // again.
    void setCareProviderProviderNumber(const std::optional<QString> &value)
    {
        m_careProviderProviderNumber = value;
    }
    const std::optional<QString> &careProviderGroupNumber() const { return m_careProviderGroupNumber; }
    void setCareProviderGroupNumber(const std::optional<QString> &value)
    {
        m_careProviderGroupNumber = value;
    }
    const std::optional<QString> &careProviderDepartment() const { return m_careProviderDepartment; }
    void setCareProviderDepartment(const std::optional<QString> &value) { m_careProviderDepartment = value; }
    const std::optional<QString> &referringPhysicianProviderNumber() const
    {
        return m_referringPhysicianProviderNumber;
    }
    // Without this value the document leaves out the referring physician altogether, whatever the
    // three setters below have stored.
    void setReferringPhysicianProviderNumber(const std::optional<QString> &value)
    {
        m_referringPhysicianProviderNumber = value;
    }
    const std::optional<QString> &referringPhysicianCollegeNumber() const
    {
        return m_referringPhysicianCollegeNumber;
    }
    void setReferringPhysicianCollegeNumber(const std::optional<QString> &value)
    {
        m_referringPhysicianCollegeNumber = value;
    }
    const std::optional<QString> &referringPhysicianFirstName() const
    {
        return m_referringPhysicianFirstName;
    }
    void setReferringPhysicianFirstName(const std::optional<QString> &value)
    {
        m_referringPhysicianFirstName = value;
    }
    const std::optional<QString> &referringPhysicianLastName() const { return m_referringPhysicianLastName; }
    void setReferringPhysicianLastName(const std::optional<QString> &value)
    {
        m_referringPhysicianLastName = value;
    }
    const std::optional<QString> &patientFirstName() const { return m_patientFirstName; }
    void setPatientFirstName(const std::optional<QString> &value) { m_patientFirstName = value; }
    const std::optional<QString> &patientLastName() const { return m_patientLastName; }
    void setPatientLastName(const std::optional<QString> &value) { m_patientLastName = value; }
    const std::optional<QString> &patientGender() const { return m_patientGender; }
    void setPatientGender(const std::optional<QString> &value) { m_patientGender = value; }
    const std::optional<QDate> &patientDateOfBirth() const { return m_patientDateOfBirth; }
    void setPatientDateOfBirth(const std::optional<QDate> &value) { m_patientDateOfBirth = value; }
    const std::optional<QString> &patientHealthCard() const { return m_patientHealthCard; }
    void setPatientHealthCard(const std::optional<QString> &value) { m_patientHealthCard = value; }
    const std::optional<QString> &patientVersionCode() const { return m_patientVersionCode; }
    // Left out of the document while unset, unlike the health card and the province code around
    // it, which are always written.
    void setPatientVersionCode(const std::optional<QString> &value) { m_patientVersionCode = value; }
    const std::optional<QString> &patientProvinceCode() const { return m_patientProvinceCode; }
    void setPatientProvinceCode(const std::optional<QString> &value) { m_patientProvinceCode = value; }
    const std::optional<QString> &patientContactName() const { return m_patientContactName; }
    // The name brings the contact into the document: with a name and no number the number element
    // is still written, while a number alone is dropped.
    void setPatientContactName(const std::optional<QString> &value) { m_patientContactName = value; }
    const std::optional<QString> &patientContactNumber() const { return m_patientContactNumber; }
    void setPatientContactNumber(const std::optional<QString> &value) { m_patientContactNumber = value; }
    const std::optional<QDate> &admissionDate() const { return m_admissionDate; }
    // Unset, this date has no element in the document, whereas the dates of birth and service are
    // always written.
    void setAdmissionDate(const std::optional<QDate> &value) { m_admissionDate = value; }
    const std::optional<QString> &diagnosticCode() const { return m_diagnosticCode; }
    void setDiagnosticCode(const std::optional<QString> &value) { m_diagnosticCode = value; }
    const std::optional<QString> &masterNumber() const { return m_masterNumber; }
    void setMasterNumber(const std::optional<QString> &value) { m_masterNumber = value; }
    const std::optional<QString> &serviceLocationType() const { return m_serviceLocationType; }
    void setServiceLocationType(const std::optional<QString> &value) { m_serviceLocationType = value; }
    const std::optional<QDate> &serviceDate() const { return m_serviceDate; }
    void setServiceDate(const std::optional<QDate> &value) { m_serviceDate = value; }

    // Appends a service; the document lists them in this order.
    void addService(const CabMDService &service) { m_services.append(service); }

    // The claim document (one line of UTF-8); invalidField, when given,
    // receives the first field holding a character XML 1.0 forbids.
    QByteArray document(std::optional<QString> *invalidField = nullptr) const;

    // Posts the claim to the service the workstation is set up for; see
    // CabMDConnection for when and where the completion is called.
    void sendWithCallback(CabMDCompletion completion) const;
    // Sends under the settings given here instead of the workstation's; sendWithCallback goes
    // through this method too.
    void send(const CabMDServiceSettings &settings, CabMDCompletion completion) const;

private:
    // The three care provider values go to the writer in one call, set or not, so it is the writer
    // that deals with the unset ones.
    std::optional<QString> m_careProviderProviderNumber;
    std::optional<QString> m_careProviderGroupNumber;
    std::optional<QString> m_careProviderDepartment;
    // Set or unset, this field decides whether the next three are written.
    std::optional<QString> m_referringPhysicianProviderNumber;
    std::optional<QString> m_referringPhysicianCollegeNumber;
    std::optional<QString> m_referringPhysicianFirstName;
    std::optional<QString> m_referringPhysicianLastName;
    std::optional<QString> m_patientFirstName;
    std::optional<QString> m_patientLastName;
    std::optional<QString> m_patientGender;
    // Dates are kept as QDate and turned into text only by the writer, so their format is not
    // settled in this class.
    std::optional<QDate> m_patientDateOfBirth;
    std::optional<QString> m_patientHealthCard;
    std::optional<QString> m_patientVersionCode;
    std::optional<QString> m_patientProvinceCode;
    // Decides whether the contact, with the number below, is written.
    std::optional<QString> m_patientContactName;
    std::optional<QString> m_patientContactNumber;
    // This field and the three after it are independent of each other: each is written when set
    // and skipped when not.
    std::optional<QDate> m_admissionDate;
    std::optional<QString> m_diagnosticCode;
    std::optional<QString> m_masterNumber;
    std::optional<QString> m_serviceLocationType;
    std::optional<QDate> m_serviceDate;
    // Grows only through addService, which neither merges nor rejects duplicates: adding the same
    // service twice gives two service elements, each with its own quantity. There is no call to
    // remove one, so a claim with other services starts from a new object.
    QList<CabMDService> m_services;
};
