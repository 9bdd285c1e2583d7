#pragma once

#include "records/CorvanPatientTransaction.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QList>
#include <QUrl>

#include <optional>

class QMimeData;

// The table model of a ledger (the patient's or the office's) on which
// files are dropped: a drop on a row selects that row alone and attaches
// the files to its transaction through the media store, which tells of
// each file that fails. Only local files dropped on a stored row are taken,
// and only from a user who may enter money on a patient's ledger.
//
// A list may name a column whose cells edit the row's comment in place
// (setCommentColumnKeyPath): the edit is written through the row, guarded by
// the comment as shown; a refused write shows the stored comment again.
class LedgerFileDropDataSource : public KRDataSourceArrayController
{
    Q_OBJECT

public:
    explicit LedgerFileDropDataSource(KRTableViewController *list);
    ~LedgerFileDropDataSource() override;

    // Makes the list's table take drops on its rows.
    static void acceptDropsOn(KRTableViewController *list);

    // The files a drop carries: its local files, none when it carries
    // anything else.
    static QList<QUrl> droppedFiles(const QMimeData *data);
    // The stored transaction of the table's row.
    std::optional<CorvanPatientTransaction> transactionAtRow(int row) const;

    // The key path of the column that edits the comment; none by default.
    void setCommentColumnKeyPath(const QString &keyPath) { m_commentKeyPath = keyPath; }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

private:
    bool isCommentCell(const QModelIndex &index) const;

    QString m_commentKeyPath;
};
