/*
 * Ties file drops and comment edits on a ledger list to the transaction behind a table row. The
 * drop check, the attaching and the reading of a comment look that transaction up through
 * transactionAtRow, while a comment is written through the row object itself.
 */
#include "billing/screens/LedgerFileDropDataSource.h"

#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "media/KRMetablobManager.h"
#include "uilists/KRTableViewController.h"

LedgerFileDropDataSource::LedgerFileDropDataSource(KRTableViewController *list)
    : RecordFileDropDataSource(list)
{ }

LedgerFileDropDataSource::~LedgerFileDropDataSource() = default;

std::optional<CorvanPatientTransaction> LedgerFileDropDataSource::transactionAtRow(int row) const
{
    // Without a controller, or with a row object of another class, rowObject is null and the
    // answer is none.
    const auto *rowObject = dynamic_cast<const PatientBillingTableViewController_DataObject *>(
        controller() ? controller()->dataObjectRepresentingTableRowAtIndex(row).get() : nullptr);
    const std::optional<CorvanPatientTransaction> transaction =
        rowObject ? rowObject->patientTransaction() : std::nullopt;
    // A transaction without a rowID is turned away here, which is what lets dropTargetRowID
    // dereference the ID unchecked.
    if (!transaction || !transaction->rowID)
        return std::nullopt;
    return transaction;
}

std::optional<qint64> LedgerFileDropDataSource::dropTargetRowID(int row) const
{
    // Read on every call, so a change of rights counts from the next one; either of the two rights
    // is enough.
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    if (!rights.superuser && !rights.accessPatientBillingView)
        return std::nullopt;
    const std::optional<CorvanPatientTransaction> transaction = transactionAtRow(row);
    return transaction ? std::optional<qint64>(*transaction->rowID) : std::nullopt;
}

void LedgerFileDropDataSource::attachFiles(int row, const QList<QUrl> &files)
{
    // Each file that fails is told by the media store's own alert.
    KRMetablobManager::sharedInstance().importAttachmentFilesAtURLs(files, *transactionAtRow(row), {});
}

std::optional<QString> LedgerFileDropDataSource::storedCommentAtRow(int row) const
{
    // None means no stored transaction; a stored one without a comment gives an empty text
    // instead.
    const std::optional<CorvanPatientTransaction> transaction = transactionAtRow(row);
    return transaction ? std::optional<QString>(transaction->comment.value_or(QString())) : std::nullopt;
}

bool LedgerFileDropDataSource::writeCommentAtRow(int row, const QString &comment)
{
    auto *rowObject = dynamic_cast<PatientBillingTableViewController_DataObject *>(
        controller()->dataObjectRepresentingTableRowAtIndex(row).get());
    // An emptied cell is written as no comment, the reverse of storedCommentAtRow, which reads no
    // comment as an empty text.
    return rowObject
           && rowObject->setCommentString(comment.isEmpty() ? std::nullopt : std::optional(comment));
}
