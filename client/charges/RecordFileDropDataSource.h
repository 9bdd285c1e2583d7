#pragma once

#include "uilists/KRDataSourceArrayController.h"

#include <QList>
#include <QUrl>

#include <optional>

class QMimeData;

// The table model of a list of stored records (ledger rows, quotes) on
// which files are dropped: a drop on a row selects that row alone and hands
// the files to the list, which attaches them to the row's record through the
// media store (which tells of each file that fails). Only local files
// dropped on a row whose record may take them are taken, never between rows.
//
// A list may name a column whose cells edit the record's comment in place
// (setCommentColumnKeyPath): the editor starts from the stored comment, and
// the edit is written through the list, guarded by the record as shown; a
// refused write leaves the stored comment shown.
class RecordFileDropDataSource : public KRDataSourceArrayController
{
    Q_OBJECT

public:
    explicit RecordFileDropDataSource(KRTableViewController *list);
    ~RecordFileDropDataSource() override;

    // Makes the list's table take drops on its rows.
    static void acceptDropsOn(KRTableViewController *list);

    // The files a drop carries: its local files, none when it carries
    // anything else.
    static QList<QUrl> droppedFiles(const QMimeData *data);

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

protected:
    // The row ID of the stored record of the table's row that files may be
    // attached to now (the user's right included); none refuses the drop.
    virtual std::optional<qint64> dropTargetRowID(int row) const = 0;
    // Attaches the files to the record of the table's row.
    virtual void attachFiles(int row, const QList<QUrl> &files) = 0;
    // The stored comment of the table's row (empty for none); none when the
    // row holds no stored record, whose comment cannot be edited.
    virtual std::optional<QString> storedCommentAtRow(int row) const
    {
        Q_UNUSED(row);
        return std::nullopt;
    }
    // Writes the comment typed into the row's cell (empty clears it); false
    // when refused.
    virtual bool writeCommentAtRow(int row, const QString &comment)
    {
        Q_UNUSED(row);
        Q_UNUSED(comment);
        return false;
    }

private:
    bool isCommentCell(const QModelIndex &index) const;

    QString m_commentKeyPath;
};
