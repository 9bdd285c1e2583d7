/*
 * Binds the generic record attachment browser to one insurance claim. The claim held in m_claim
 * feeds each hook: the attachment query, the patient ID and the three ways of adding files, which
 * go through the shared KRMetablobManager.
 */
#include "insurance/InsuranceClaimAttachmentViewController.h"

#include "access/CorvanQueries.h"
#include "media/KRMetablobManager.h"

InsuranceClaimAttachmentViewController::InsuranceClaimAttachmentViewController(QObject *parent)
    : RecordAttachmentViewController(parent)
{ }

InsuranceClaimAttachmentViewController::~InsuranceClaimAttachmentViewController() = default;

void InsuranceClaimAttachmentViewController::setCurrentInsuranceClaim(
    const std::optional<CorvanInsuranceClaim> &claim)
{
    // The claim is stored first, because the hooks that recordChanged leads to read m_claim.
    m_claim = claim;
    recordChanged();
}

std::optional<qint32> InsuranceClaimAttachmentViewController::recordPatientID() const
{
    // The claim's patient, not the person the main window shows.
    return m_claim ? m_claim->patientID : std::nullopt;
}

std::shared_ptr<QDQuery> InsuranceClaimAttachmentViewController::makeAttachmentQuery() const
{
    // Needs a claim: m_claim is dereferenced without a test, here and in the three methods below.
    return queriesInstance()->insuranceClaimAttachmentWithInsuranceClaimID(m_claim->rowID);
}

void InsuranceClaimAttachmentViewController::importFiles(const QStringList &paths,
                                                         std::function<void(bool, const QString &)> done)
{
    // The callback holds its own copy of done, so it may run after this method has returned.
    KRMetablobManager::sharedInstance().importAttachmentFiles(
        paths, *m_claim, [done](const MediaImportResult &result) {
            done(result.success, result.sourceFileURL.toLocalFile());
        });
}

void InsuranceClaimAttachmentViewController::showFilePicker()
{
    KRMetablobManager::sharedInstance().showFilePickerForImportingAttachmentFiles(*m_claim, {});
}

void InsuranceClaimAttachmentViewController::copyMetablobs(const QList<CorvanMetablob> &metablobs)
{
    KRMetablobManager::sharedInstance().copyCorvanMetablobs(metablobs, *m_claim);
}
