#include "billing/screens/LedgerFileDropDataSource.h"

#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/PatientBillingTableViewController_DataObject.h"
#include "media/KRMetablobManager.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QMimeData>

LedgerFileDropDataSource::LedgerFileDropDataSource(KRTableViewController *list)
    : KRDataSourceArrayController(list)
{ }

LedgerFileDropDataSource::~LedgerFileDropDataSource() = default;

void LedgerFileDropDataSource::acceptDropsOn(KRTableViewController *list)
{
    KRTableView *table = list ? list->tableView() : nullptr;
    if (!table)
        return;
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    table->setDragDropMode(QAbstractItemView::DropOnly);
    table->setDropIndicatorShown(true);
}

QList<QUrl> LedgerFileDropDataSource::droppedFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls)
        if (!url.isLocalFile())
            return {};
    return urls;
}

std::optional<CorvanPatientTransaction> LedgerFileDropDataSource::transactionAtRow(int row) const
{
    const auto *rowObject = dynamic_cast<const PatientBillingTableViewController_DataObject *>(
        controller() ? controller()->dataObjectRepresentingTableRowAtIndex(row).get() : nullptr);
    const std::optional<CorvanPatientTransaction> transaction =
        rowObject ? rowObject->patientTransaction() : std::nullopt;
    if (!transaction || !transaction->rowID)
        return std::nullopt;
    return transaction;
}

bool LedgerFileDropDataSource::isCommentCell(const QModelIndex &index) const
{
    return index.isValid() && !m_commentKeyPath.isEmpty() && controller()
           && controller()->columns().value(index.column()).keyPath == m_commentKeyPath
           && transactionAtRow(index.row());
}

Qt::ItemFlags LedgerFileDropDataSource::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
    if (index.isValid())
        flags |= Qt::ItemIsDropEnabled;
    if (isCommentCell(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant LedgerFileDropDataSource::data(const QModelIndex &index, int role) const
{
    if (role == Qt::EditRole && isCommentCell(index))
        return transactionAtRow(index.row())->comment.value_or(QString());
    return KRDataSourceArrayController::data(index, role);
}

bool LedgerFileDropDataSource::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isCommentCell(index))
        return false;
    auto *row = dynamic_cast<PatientBillingTableViewController_DataObject *>(
        controller()->dataObjectRepresentingTableRowAtIndex(index.row()).get());
    if (!row)
        return false;
    const QString typed = value.toString();
    // Leaving an empty comment empty writes nothing.
    if (typed.isEmpty() && row->commentString().value_or(QString()).isEmpty())
        return true;
    return row->setCommentString(typed);
}

QStringList LedgerFileDropDataSource::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

bool LedgerFileDropDataSource::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                               const QModelIndex &parent) const
{
    // On a row, never between rows.
    if (!parent.isValid() || droppedFiles(data).isEmpty())
        return false;
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return (rights.superuser || rights.accessPatientBillingView) && transactionAtRow(parent.row());
}

bool LedgerFileDropDataSource::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                            const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const CorvanPatientTransaction transaction = *transactionAtRow(parent.row());
    controller()->selectItemsWithRowIDs({*transaction.rowID}, false);
    // Each file that fails is told by the media store's own alert.
    KRMetablobManager::sharedInstance().importAttachmentFilesAtURLs(droppedFiles(data), transaction, {});
    return true;
}
