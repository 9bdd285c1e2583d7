/*
 * Builds the submission's XML and posts it: both sends reach postDocument, which calls document()
 * back for the bytes and any invalid field.
 */
#include "insurance/CabMDSubmission.h"

#include "insurance/CabMDDocumentWriter.h"

QByteArray CabMDSubmission::document(std::optional<QString> *invalidField) const
{
    CabMDDocumentWriter xml("submit");
    // A submission names no department.
    xml.careProvider(m_careProviderProviderNumber, m_careProviderGroupNumber, std::nullopt);
    // An unset comment leaves the element out, whereas text() alone would write it empty.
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
