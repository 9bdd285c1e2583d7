/*
 * Ties the shared attachment handling of RecordAttachmentViewController to a ledger transaction
 * held in m_current. The setter stores the transaction and calls recordChanged(); the overrides
 * supply its patient, its attachment query and the target for imported or copied media. Those that
 * query, import or copy dereference m_current, so they need a transaction to be set.
 */
#include "billing/screens/TransactionAttachmentViewController.h"

#include "access/CorvanQueries.h"
#include "media/KRMetablobManager.h"

TransactionAttachmentViewController::TransactionAttachmentViewController(QObject *parent)
    : RecordAttachmentViewController(parent)
{ }

TransactionAttachmentViewController::~TransactionAttachmentViewController() = default;

void TransactionAttachmentViewController::setCurrentPatientTransaction(
    const std::optional<CorvanPatientTransaction> &transaction)
{
    m_current = transaction;
    recordChanged();
}

std::optional<qint32> TransactionAttachmentViewController::recordPatientID() const
{
    return m_current ? m_current->patientID : std::nullopt;
}

std::shared_ptr<QDQuery> TransactionAttachmentViewController::makeAttachmentQuery() const
{
    return queriesInstance()->patientTransactionAttachmentWithPatientTransactionID(m_current->rowID);
}

void TransactionAttachmentViewController::importFiles(const QStringList &paths,
                                                      std::function<void(bool, const QString &)> done)
{
    // done is captured by value, so it stays usable if the result comes after this call has
    // returned. It gets the success flag and the local path of the file.
    KRMetablobManager::sharedInstance().importAttachmentFiles(
        paths, *m_current, [done](const MediaImportResult &result) {
            done(result.success, result.sourceFileURL.toLocalFile());
        });
}

void TransactionAttachmentViewController::showFilePicker()
{
    KRMetablobManager::sharedInstance().showFilePickerForImportingAttachmentFiles(*m_current, {});
}

void TransactionAttachmentViewController::copyMetablobs(const QList<CorvanMetablob> &metablobs)
{
    KRMetablobManager::sharedInstance().copyCorvanMetablobs(metablobs, *m_current);
}
