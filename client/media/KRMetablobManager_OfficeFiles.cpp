// The office files' operations of KRMetablobManager: files, copies and
// persons added to a folder, moves within the tree, folder names, deletion
// and export of nodes.

#include "media/KRMetablobManager.h"
#include "media/MediaPermissions.h"

#include "media/ImportFileGate.h"
#include "media/MediaFileTypes.h"
#include "media/MediaRowOperations.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "support/ArrayAdditions.h"
#include "uistrings/CorvanQueryAdditions.h"

using namespace MediaRowOperations;

namespace {

// The type goes together with the row id that a node carries: FileNode with metablobID, PersonNode
// with personID, and FolderNode with neither, which setLabel checks before it renames. The numbers
// are written to nodeType in the stored rows, so renumbering them would change the meaning of rows
// already there.
enum OfficeFileNodeType : qint32 { FolderNode = 1, FileNode = 2, PersonNode = 3 };

// Builds the part that new nodes have in common; the caller adds metablobID, personID or
// templateUUID. A missing parent is not an error: parentNodeID then stays empty, as it does for a
// parent that has no rowID yet.
CorvanOfficeFileNode newNodeUnder(const std::optional<CorvanOfficeFileNode> &parent, OfficeFileNodeType type)
{
    CorvanOfficeFileNode node;
    node.nodeType = type;
    node.parentNodeID = parent ? parent->rowID : std::nullopt;
    return node;
}

bool isSystemNode(const CorvanOfficeFileNode &node)
{
    // An unset flag counts as an ordinary node. Moving, renaming and deleting refuse system nodes
    // through this test.
    return node.systemFlag.value_or(false);
}

} // namespace

void KRMetablobManager::importOfficeFileNodeData(
    const QByteArray &data, const std::optional<QString> &fileName, const std::optional<Timestamp> &eventDate,
    const std::optional<QString> &languageCode,
    const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
    const std::optional<QString> &templateUUID, bool, MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    // Only a null array is refused; an empty array that is not null passes on to the import. A
    // missing file name ends the call with an empty result, so the caller still hears back.
    if (data.isNull() || !fileName) {
        completion(MediaImportResult());
        return;
    }
    CorvanOfficeFileNode node = newNodeUnder(parentOfficeFileNode, FileNode);
    node.templateUUID = templateUUID;
    // The node is handed over without a metablobID, together with the name of that field. An
    // import without an event date is dated with the current local time.
    importCorvanMetablobUsingData(data, fileName, eventDate.value_or(Timestamp::currentLocal()), languageCode,
                                  std::nullopt, node, QStringLiteral("metablobID"), {}, {}, {}, std::nullopt,
                                  true, std::move(completion));
}

void KRMetablobManager::importOfficeFileNodeFile(
    const QUrl &fileURL, const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
    const std::optional<QString> &templateUUID, const std::optional<QString> &languageCode,
    bool checkFileSize, MediaImportCompletion completionHandler)
{
    CorvanOfficeFileNode node = newNodeUnder(parentOfficeFileNode, FileNode);
    node.templateUUID = templateUUID;
    importCorvanMetablobUsingFile(fileURL, std::nullopt, std::nullopt, languageCode, node,
                                  QStringLiteral("metablobID"), {}, {}, {}, std::nullopt, true, checkFileSize,
                                  completionOrNothing(std::move(completionHandler)));
}

void KRMetablobManager::importOfficeFileNodeFilesAtURLs(
    const QList<QUrl> &urls, const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
    MediaImportCompletion completionHandler)
{
    const QStringList paths = MediaFileTypes::localPathsOf(urls);
    importOfficeFileNodeFiles(paths, parentOfficeFileNode, std::move(completionHandler));
}

// Narrows the paths in two steps, first to the files found and then to those whose size is
// confirmed, and imports the rest one by one. The completion is handed to each single import, so
// with three confirmed files it is passed on three times; a caller must not take its first call
// for the end of the whole batch.
void KRMetablobManager::importOfficeFileNodeFiles(
    const QStringList &paths, const std::optional<CorvanOfficeFileNode> &parentOfficeFileNode,
    MediaImportCompletion completionHandler)
{
    MediaImportCompletion completion = completionOrNothing(std::move(completionHandler));
    const QStringList found = ImportFileGate::filesOrTold(paths);
    std::optional<QStringList> confirmed;
    // The answer is written into a local variable and read directly below, so the callback has to
    // run before this call returns. When no file was found the question is skipped and confirmed
    // stays unset, which leads to the empty result.
    if (!found.isEmpty())
        fileSizeConfirmedForImportingFiles(
            found, false, [&](const std::optional<QStringList> &sized) { confirmed = sized; });
    if (!confirmed || confirmed->isEmpty()) {
        completion(MediaImportResult());
        return;
    }
    // The size check is switched off for the single import because the whole list has just been
    // through it; otherwise the user could be asked again for each file.
    for (const QString &path : *confirmed)
        importOfficeFileNodeFile(QUrl::fromLocalFile(path), parentOfficeFileNode, std::nullopt, std::nullopt,
                                 false, completion);
}

bool KRMetablobManager::copyCorvanMetablob(const std::optional<CorvanMetablob> &metablob,
                                           const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    // The lambda receives the row id of the copy, so the new node refers to the copy and not to
    // the source metablob. It reports success only when the node row was stored.
    return duplicateMetablobFiledWith(metablob, [&](std::optional<qint32> copyRowID) {
        CorvanOfficeFileNode node = newNodeUnder(toParentOfficeFileNode, FileNode);
        node.metablobID = copyRowID;
        return queries->insertRowForOfficeFileNode(node).has_value();
    });
}

bool KRMetablobManager::copyCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                            const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode)
{
    return eachInOneTransaction(queriesInstance(), metablobs, [&](const CorvanMetablob &metablob) {
        return copyCorvanMetablob(metablob, toParentOfficeFileNode);
    });
}

// Moves nodes by rewriting only their parentNodeID. Children refer to their parent by row id, so a
// moved folder takes its whole subtree along without any change to the rows below it.
bool KRMetablobManager::moveCorvanOfficeNodes(const QList<CorvanOfficeFileNode> &nodes,
                                              const CorvanOfficeFileNode &toParentOfficeFileNode)
{
    CorvanQueries *queries = queriesInstance();
    // The target is checked before the empty list, so moving nothing succeeds only when the target
    // has a row id.
    if (!queries || !toParentOfficeFileNode.rowID)
        return false;
    if (nodes.isEmpty())
        return true;
    return eachInOneTransaction(queries, nodes, [&](const CorvanOfficeFileNode &node) {
        // A node cannot become its own parent, and the descendants read below are those under the
        // node, so this case is tested separately.
        if (!node.rowID || isSystemNode(node) || node.rowID == toParentOfficeFileNode.rowID)
            return false;
        // Under one of its own descendants the node would hang in a cycle,
        // cut off from the tree.
        const auto descendants =
            queries->typedOfficeFileNodeDescendentsWithParentNodeID(node.rowID).execute(nullptr);
        // When the descendants cannot be read, a cycle cannot be ruled out, so the move of this
        // node fails.
        if (!descendants)
            return false;
        // For a chain 5, 8, 9 from the top down, moving 5 under 9 is refused because 9 is among
        // the descendants of 5. Moving 9 directly under 5 passes this test.
        for (const auto &row : *descendants) {
            if (row->record() && row->record()->rowID == toParentOfficeFileNode.rowID)
                return false;
        }
        CorvanOfficeFileNode moved = node;
        moved.parentNodeID = toParentOfficeFileNode.rowID;
        return queries->updateExistingOfficeFileNode(node, moved).has_value();
    });
}

bool KRMetablobManager::setCorvanPerson(const CorvanPerson &person,
                                        const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !person.rowID)
        return false;
    // The node only refers to the person by row id; the person's own record stays untouched. No
    // search for an existing node of the same person comes first.
    CorvanOfficeFileNode node = newNodeUnder(toParentOfficeFileNode, PersonNode);
    node.personID = person.rowID;
    return queries->insertRowForOfficeFileNode(node).has_value();
}

bool KRMetablobManager::setCorvanPersons(const QList<CorvanPerson> &persons,
                                         const std::optional<CorvanOfficeFileNode> &toParentOfficeFileNode)
{
    return eachInOneTransaction(queriesInstance(), persons, [&](const CorvanPerson &person) {
        return setCorvanPerson(person, toParentOfficeFileNode);
    });
}

// Renames a folder and reports the outcome through the completion, once on each path and before
// the method returns. True means that the update gave back a row.
void KRMetablobManager::setLabel(const std::optional<QString> &label,
                                 const CorvanOfficeFileNode &toOfficeFileNode,
                                 std::function<void(bool)> completionHandler)
{
    // Calling an empty std::function throws, so a missing handler is replaced by one that does
    // nothing.
    const std::function<void(bool)> completion =
        completionHandler ? std::move(completionHandler) : std::function<void(bool)>([](bool) {});
    CorvanQueries *queries = queriesInstance();
    const CorvanOfficeFileNode &node = toOfficeFileNode;
    // Only a pure folder can be renamed: type FolderNode, no person, no metablob and not a system
    // node. A missing label is refused, while an empty string gets past this check.
    if (!queries || !label || isSystemNode(node) || node.nodeType != FolderNode || node.personID
        || node.metablobID) {
        completion(false);
        return;
    }
    CorvanOfficeFileNode renamed = node;
    renamed.label = label;
    // The adjustment gets the changed copy, with the new label already set, and must succeed
    // before anything is written. The original node stays as it was and serves as the old state
    // for the update.
    if (!CorvanQueryAdditions(*queries).adjustLabelForProposedOfficeFileNode(renamed)) {
        completion(false);
        return;
    }
    completion(queries->updateExistingOfficeFileNode(node, renamed).has_value());
}

bool KRMetablobManager::deleteOfficeFileNode(const std::optional<CorvanOfficeFileNode> &node)
{
    CorvanQueries *queries = queriesInstance();
    // The order matters: the node is dereferenced only after it is known to exist, and the delete
    // runs last, when all checks have passed. The user's right is not asked here but in
    // deleteCorvanOfficeFileNodes.
    return queries && node && node->rowID && !isSystemNode(*node)
           && queries->deleteRowForOfficeFileNode(*node);
}

bool KRMetablobManager::deleteCorvanOfficeFileNodes(const QList<CorvanOfficeFileNode> &nodes)
{
    // The user's delete: asked here, at the moment of the write.
    if (!MediaPermissions::currentRights().deleteOfficeFiles)
        return false;
    return eachInOneTransaction(queriesInstance(), nodes,
                                [&](const CorvanOfficeFileNode &node) { return deleteOfficeFileNode(node); });
}

namespace {

// Collects the metablobs in the order of the nodes. Nodes without a metablobID, such as folders
// and persons, are passed over, and the children of a folder are not looked up. The result can
// therefore be shorter than the node list: a folder, a file and a person give at most one
// metablob.
template<class Fetch>
QList<CorvanMetablob> metablobsOfNodes(const QList<CorvanOfficeFileNode> &nodes, Fetch fetch)
{
    QList<CorvanMetablob> metablobs;
    for (const CorvanOfficeFileNode &node : nodes) {
        if (node.metablobID)
            ArrayAdditions::corvanAddObjectIfNotNil(metablobs, fetch(node.metablobID));
    }
    return metablobs;
}

} // namespace

std::optional<QStringList>
KRMetablobManager::exportCorvanOfficeFileNodes(const QList<CorvanOfficeFileNode> &nodes)
{
    const QList<CorvanMetablob> metablobs = metablobsOfNodes(
        nodes, [this](std::optional<qint32> id) { return fetchMetablobWithRowID(id, false); });
    // A selection of folders or persons alone leaves nothing to export and ends here without a
    // value.
    if (metablobs.isEmpty())
        return std::nullopt;
    return exportCorvanMetablobs(metablobs);
}

std::optional<QStringList>
KRMetablobManager::exportCorvanOfficeFileNodes(const QList<CorvanOfficeFileNode> &nodes,
                                               const QString &toDirectory)
{
    // Unlike the overload without a directory, this one hands even an empty list on to
    // exportCorvanMetablobs and returns whatever that gives.
    return exportCorvanMetablobs(
        metablobsOfNodes(nodes,
                         [this](std::optional<qint32> id) { return fetchMetablobWithRowID(id, false); }),
        toDirectory);
}
