#include "insurance/CabMDSubmission.h"

#include "insurance/CabMDDocumentWriter.h"

QByteArray CabMDSubmission::document(std::optional<QString> *invalidField) const
{
    CabMDDocumentWriter xml("submit");
    xml.open("careProvider");
    xml.text("providerNumber", "careProviderProviderNumber", m_careProviderProviderNumber);
    if (m_careProviderGroupNumber)
        xml.text("groupNumber", "careProviderGroupNumber", m_careProviderGroupNumber);
    xml.close("careProvider");
    if (m_comment)
        xml.text("comment", "comment", m_comment);
    return xml.finish(invalidField);
}

void CabMDSubmission::sendWithCallback(CabMDCompletion completion) const
{
    send(CabMDServiceSettings::fromWorkstation(), std::move(completion));
}

void CabMDSubmission::send(const CabMDServiceSettings &settings, CabMDCompletion completion) const
{
    CabMDConnection::postDocument(CabMDConnection::Kind::Submission, *this, settings, std::move(completion));
}
