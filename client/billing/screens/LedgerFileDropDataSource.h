#pragma once

#include "charges/RecordFileDropDataSource.h"
#include "records/CorvanPatientTransaction.h"

#include <optional>

// The table model of a ledger (the patient's or the office's) on which
// files are dropped: they are attached to the row's transaction, only from
// a user who may enter money on a patient's ledger. Its comment column, when
// the list names one, writes through the row, guarded by the comment as
// shown.
class LedgerFileDropDataSource : public RecordFileDropDataSource
{
    Q_OBJECT

public:
    explicit LedgerFileDropDataSource(KRTableViewController *list);
    ~LedgerFileDropDataSource() override;

    // The stored transaction of the table's row.
    std::optional<CorvanPatientTransaction> transactionAtRow(int row) const;

protected:
    std::optional<qint64> dropTargetRowID(int row) const override;
    void attachFiles(int row, const QList<QUrl> &files) override;
    std::optional<QString> storedCommentAtRow(int row) const override;
    bool writeCommentAtRow(int row, const QString &comment) override;
};
