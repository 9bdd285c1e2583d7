/*
 * Adapts the general attachment view to ledger transactions by answering its questions about the
 * current record from one optional, m_current. Setting it announces a change through
 * recordChanged(), while forgetRecord only empties it.
 */
#pragma once

#include "charges/RecordAttachmentViewController.h"
#include "records/CorvanPatientTransaction.h"

#include <optional>

// The documents attached to one stored ledger transaction (copies of chart
// items become new media items sharing their blobs, all in one
// transaction).
class TransactionAttachmentViewController : public RecordAttachmentViewController
{
    Q_OBJECT

public:
    explicit TransactionAttachmentViewController(QObject *parent = nullptr);
    ~TransactionAttachmentViewController() override;

    const std::optional<CorvanPatientTransaction> &currentPatientTransaction() const { return m_current; }
    void setCurrentPatientTransaction(const std::optional<CorvanPatientTransaction> &transaction);

protected:
    // Stricter than hasRecord: a transaction without a row ID is a record but not a stored one,
    // and has no ID to query attachments by.
    bool hasStoredRecord() const override { return m_current && m_current->rowID; }
    bool hasRecord() const override { return m_current.has_value(); }
    std::optional<qint32> recordPatientID() const override;
    std::shared_ptr<QDQuery> makeAttachmentQuery() const override;
    void importFiles(const QStringList &paths, std::function<void(bool, const QString &)> done) override;
    void showFilePicker() override;
    void copyMetablobs(const QList<CorvanMetablob> &metablobs) override;
    void forgetRecord() override { m_current.reset(); }

private:
    std::optional<CorvanPatientTransaction> m_current;
};
