/*
 * Downloads single templates named in the stored catalogue and hands each fetched file to the
 * media manager for import into its kind folder. startDownloadingTemplate turns a catalogue entry
 * into an operation, puts it on the shared list and starts its blob; finishTemplateDownload later
 * finds the operation by that blob, takes it off the list and imports the file. The list alone
 * ties a blob to its folder and to the node it replaces, so the operation must be on it before a
 * transfer can report. After a change of connection, takeOverTemplateDownloads gives unfinished
 * operations new blobs and starts them again.
 */
#include "officefiles/OfficeFilesTemplatesManager.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "blobs/HTTPBlob.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "officefiles/TemplateCatalogueKeys.h"
#include "results/CorvanSummarizedOfficeFileNodeDescendentsResult.h"
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QPointer>

bool OfficeFilesTemplatesManager::startDownloadingTemplate(const QString &templateUUID)
{
    return startDownloadingTemplate(templateUUID, std::nullopt);
}

// True means that the transfer was started, not that the template has arrived. Every false return
// comes before the operation is listed, so a refused call leaves no trace in the list and emits no
// signal.
bool OfficeFilesTemplatesManager::startDownloadingTemplate(
    const QString &templateUUID, const std::optional<CorvanOfficeFileNode> &replaceTemplateAtNode)
{
    // Without a readable stored catalogue the lookup runs on an empty list, finds nothing and the
    // call is refused like one for an unknown UUID.
    const std::optional<QVariantMap> metadata =
        metadataForTemplateWithUUID(templateUUID, allTemplatesPListMetadata().value_or(QVariantList()));
    if (!metadata)
        return false;
    const std::optional<QString> label =
        TemplateCatalogue::text(*metadata, TemplateCatalogue::ParentFolderLabelKey);
    if (!label)
        return false;
    // Only the nine kind folders receive templates, never "$Templates$".
    const std::optional<CorvanOfficeFileNode> target = systemDirectoryNodeWithLabel(*label);
    if (!target) {
        qWarning("Could not find the target parent node with label %s", qPrintable(*label));
        return false;
    }
    if (replaceTemplateAtNode) {
        // A template node the user moved out of its kind folder (into a
        // subfolder, or elsewhere) is the user's own now: it is not replaced.
        CorvanQueries *queries = queriesInstance();
        // The check below needs the database, so without a connection the update is refused
        // instead of replacing a node whose place is unknown.
        if (!queries)
            return false;
        QDError error;
        const std::optional<CorvanOfficeFileNode> parent =
            CorvanQueryAdditions(*queries).officeFileNodeWithRowID(replaceTemplateAtNode->parentNodeID,
                                                                   &error);
        // The old node's parent must carry the same label as the new entry's folder. A node in
        // "$Person_Templates$" is therefore not replaced by an entry that names another kind
        // folder. A failed lookup gives no parent and also refuses.
        if (!parent || !parent->label || *parent->label != *label)
            return false;
    }
    const std::optional<QString> reference =
        TemplateCatalogue::text(*metadata, TemplateCatalogue::TemplateURLKey);
    if (!reference)
        return false;
    // Used as written (no trimming), unlike the picker's addresses.
    const QUrl remoteFileURL = resolvedTemplateServerURL(*reference);
    // An empty URL stands for a refused address, for example a reference that starts with "file:",
    // since only http and https come through.
    if (remoteFileURL.isEmpty())
        return false;
    BlobManager *blobManager = blobManagerInstance();
    const std::shared_ptr<HTTPBlob> blob = blobManager ? blobManager->blobWithURL(remoteFileURL) : nullptr;
    if (!blob) {
        qWarning("Could not make blob object for blob with URL %s", qPrintable(remoteFileURL.toString()));
        return false;
    }
    auto operation = std::make_shared<TemplateDownloadOperation>();
    operation->blob = blob;
    operation->remoteFileURL = remoteFileURL;
    operation->templateUUID = templateUUID;
    operation->templateMetadata = *metadata;
    operation->targetParentNode = *target;
    operation->replaceNode = replaceTemplateAtNode;
    // Listed before the fetch starts: finishTemplateDownload ignores a blob it finds no operation
    // for, so a report that came first would lose the file.
    addDownloadOperation(operation);
    blob->addListener(this, QVariant(templateUUID));
    blob->startFetchingData();
    return true;
}

// Goes straight to the end of the replacement chain: if A is replaced by B and B by C, a node made
// from A fetches C. The deprecation marker can stand there in place of a UUID and names no
// template to fetch.
bool OfficeFilesTemplatesManager::startUpdatingTemplateForOfficeFileNode(const CorvanOfficeFileNode &node)
{
    const std::optional<QString> replacement = replacementUUIDForOfficeFileNode(node);
    if (!replacement || *replacement == DeprecatedMarker)
        return false;
    return startDownloadingTemplate(*replacement, node);
}

// Every change of the list's membership goes through here, so that the signal follows each one.
void OfficeFilesTemplatesManager::setTemplateDownloadBlobOperations(
    const QList<std::shared_ptr<TemplateDownloadOperation>> &operations)
{
    m_templateDownloadBlobOperations = operations;
    emit templateDownloadBlobOperationsChanged();
}

void OfficeFilesTemplatesManager::addDownloadOperation(
    const std::shared_ptr<TemplateDownloadOperation> &operation)
{
    if (!operation)
        return;
    QList<std::shared_ptr<TemplateDownloadOperation>> operations = m_templateDownloadBlobOperations;
    operations.append(operation);
    setTemplateDownloadBlobOperations(operations);
}

void OfficeFilesTemplatesManager::removeDownloadOperation(
    const std::shared_ptr<TemplateDownloadOperation> &operation)
{
    // Leaving early for an operation that is not listed keeps the change signal from being emitted
    // for nothing.
    if (!operation || !m_templateDownloadBlobOperations.contains(operation))
        return;
    QList<std::shared_ptr<TemplateDownloadOperation>> operations = m_templateDownloadBlobOperations;
    operations.removeAll(operation);
    setTemplateDownloadBlobOperations(operations);
}

void OfficeFilesTemplatesManager::removeDownloadOperationWithBlob(const Blob *blob)
{
    removeDownloadOperation(templateDownloadOperationWithBlob(blob));
}

std::shared_ptr<TemplateDownloadOperation>
OfficeFilesTemplatesManager::templateDownloadOperationWithBlob(const Blob *blob) const
{
    // Without this check a null argument would match an operation that has no blob.
    if (!blob)
        return nullptr;
    for (const std::shared_ptr<TemplateDownloadOperation> &operation : m_templateDownloadBlobOperations)
        if (operation->blob.get() == blob)
            return operation;
    return nullptr;
}

// Being on the list is what counts as active; the blob's own status is not asked. With two
// downloads of one template the earlier one is returned.
std::shared_ptr<Blob>
OfficeFilesTemplatesManager::activeBlobOperationWithUUID(const QString &templateUUID) const
{
    for (const std::shared_ptr<TemplateDownloadOperation> &operation : m_templateDownloadBlobOperations)
        if (operation->templateUUID == templateUUID)
            return operation->blob;
    return nullptr;
}

QList<QUrl> OfficeFilesTemplatesManager::activeTemplateDownloadURLs() const
{
    QList<QUrl> urls;
    for (const std::shared_ptr<TemplateDownloadOperation> &operation : m_templateDownloadBlobOperations)
        urls.append(operation->remoteFileURL);
    return urls;
}

QStringList OfficeFilesTemplatesManager::activeTemplateDownloadUUIDs() const
{
    QStringList uuids;
    for (const std::shared_ptr<TemplateDownloadOperation> &operation : m_templateDownloadBlobOperations)
        uuids.append(operation->templateUUID);
    return uuids;
}

// Empty both while there is no query and while it has no results yet. Nodes without a template
// UUID are skipped, and a UUID used by two nodes appears twice.
QStringList OfficeFilesTemplatesManager::currentOfficeFileNodeUUIDs() const
{
    QStringList uuids;
    const std::optional<QDResultList> results =
        m_templateNodeDescendentsQuery ? m_templateNodeDescendentsQuery->results() : std::nullopt;
    if (!results)
        return uuids;
    for (const std::shared_ptr<QDResult> &result : *results) {
        const auto *row = dynamic_cast<const CorvanSummarizedOfficeFileNodeDescendentsResult *>(result.get());
        if (row && row->officeFileNode.templateUUID)
            uuids.append(*row->officeFileNode.templateUUID);
    }
    return uuids;
}

void OfficeFilesTemplatesManager::finishTemplateDownload(const std::shared_ptr<Blob> &blob)
{
    // A blob without an operation was replaced when its download was taken
    // over to a new connection: its late report means nothing.
    const std::shared_ptr<TemplateDownloadOperation> operation =
        templateDownloadOperationWithBlob(blob.get());
    if (!operation)
        return;
    // Taken off before the file is looked at, so failed transfers leave the list too. The local
    // pointer keeps the operation alive for the import below.
    removeDownloadOperationWithBlob(blob.get());
    // A failed transfer has no file: nothing is imported and the node to
    // replace stays.
    const QUrl file = blob->cachedURL();
    if (file.isEmpty())
        return;
    // The import may report after the manager is gone; the guarded pointer is null by then and the
    // callback does nothing.
    QPointer<OfficeFilesTemplatesManager> self(this);
    const std::optional<CorvanOfficeFileNode> replaceNode = operation->replaceNode;
    // Folder, UUID and language come from the operation as recorded at the start, so a catalogue
    // replaced during the transfer does not change where or as what the file is imported.
    m_mediaManager->importOfficeFileNodeFile(
        file, operation->targetParentNode,
        TemplateCatalogue::text(operation->templateMetadata, TemplateCatalogue::UUIDKey),
        TemplateCatalogue::text(operation->templateMetadata, TemplateCatalogue::LanguageCodeKey), false,
        [self, replaceNode](const MediaImportResult &result) {
            // The new node first, the old one after: a failed update leaves
            // the old template in place.
            if (self && result.success && replaceNode)
                self->m_mediaManager->deleteOfficeFileNode(replaceNode);
        });
}

void OfficeFilesTemplatesManager::takeOverTemplateDownloads()
{
    BlobManager *blobManager = blobManagerInstance();
    // The list stays untouched without a blob manager, so a later call can still take the
    // downloads over.
    if (!blobManager)
        return;
    // Works on a copy because removeDownloadOperation replaces the member list during the loop.
    const QList<std::shared_ptr<TemplateDownloadOperation>> operations = m_templateDownloadBlobOperations;
    for (const std::shared_ptr<TemplateDownloadOperation> &operation : operations) {
        // A download still waiting for its first reply counts as under way.
        const int status = operation->blob ? operation->blob->status() : BlobStatusAborted;
        // An operation without a blob counts as aborted and is dropped here as well.
        if (status == BlobStatusLoaded || status == BlobStatusAborted) {
            removeDownloadOperation(operation);
            continue;
        }
        const std::shared_ptr<HTTPBlob> blob = blobManager->blobWithURL(operation->remoteFileURL);
        if (!blob) {
            removeDownloadOperation(operation);
            continue;
        }
        // The old transfer is left; the download starts again from the
        // beginning and still goes into the folder recorded at its start.
        operation->blob->setListener(nullptr);
        // The listener is cleared before the abort because the operation still holds the old blob
        // at this point: a report from it would find the operation and take it off the list.
        operation->blob->abort();
        operation->blob = blob;
        blob->addListener(this, QVariant(operation->templateUUID));
        blob->startFetchingData();
    }
    // The loop swaps blobs inside the shared operations without going through the setter, so the
    // change is announced here.
    emit templateDownloadBlobOperationsChanged();
}
