#include "officefiles/OfficeFilesTemplatesManager.h"

#include "database/QDQuery.h"
#include "officefiles/FilesNavigationRepresentedObject.h"
#include "results/CorvanSummarizedOfficeFileNodeDescendentsResult.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRSortDescriptor.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace {

constexpr qint32 FolderNodeType = 1;

// The office files screens that the two template folder commands open,
// installed by the program.
struct TemplateFolderCommands
{
    QPointer<QObject> editTarget;
    OfficeFilesTemplatesManager::EditTemplateFilesCommand edit;
    QPointer<QObject> downloadTarget;
    OfficeFilesTemplatesManager::DownloadTemplateFilesCommand download;
};

TemplateFolderCommands &templateFolderCommands()
{
    static TemplateFolderCommands commands;
    return commands;
}

bool hasEditCommand()
{
    const TemplateFolderCommands &commands = templateFolderCommands();
    return commands.editTarget && commands.edit;
}

bool hasDownloadCommand()
{
    const TemplateFolderCommands &commands = templateFolderCommands();
    return commands.downloadTarget && commands.download;
}

// "<command>: <folder in words>", or the command alone for a folder
// without label.
QString folderCommandTitle(const QString &command, const CorvanOfficeFileNode &folder)
{
    const std::optional<QString> label = KRDataToString::localizedLabelForOfficeFileNodeLabel(
        folder.label, LocalizedStrings::sharedInstance()->currentLanguageCode());
    if (!label)
        return command;
    return command + QStringLiteral(": ") + *label;
}

// The download command of a folder: the download picker for it.
QAction *downloadCommandItem(const CorvanOfficeFileNode &folder, QObject *parent)
{
    QAction *item = OfficeFileMenuItems::newItem(
        folderCommandTitle(LocalizedStrings::sharedInstance()->downloadTemplateFileTitle(), folder), parent);
    OfficeFileMenuItems::setRepresentedObject(item, folder);
    OfficeFileMenuItems::setTargetAndAction(
        item, templateFolderCommands().downloadTarget, [](QAction *chosen) {
            const std::optional<CorvanOfficeFileNode> node =
                OfficeFileMenuItems::officeFileNode(OfficeFileMenuItems::representedObject(chosen));
            if (node && templateFolderCommands().download)
                templateFolderCommands().download(*node);
        });
    return item;
}

QIcon folderIcon()
{
    // As tall and wide as the menu's text.
    const QFont font = QApplication::font("QMenu");
    const int side = std::max(1, QFontInfo(font).pixelSize());
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return QIcon(icon.pixmap(QSize(side, side)));
}

void sortByTitle(QList<QAction *> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const QAction *a, const QAction *b) {
        return KRSortDescriptor::localizedStandardCompare(a->text(), b->text()) < 0;
    });
}

} // namespace

void OfficeFilesTemplatesManager::setEditTemplateFilesCommand(QObject *target,
                                                              EditTemplateFilesCommand command)
{
    templateFolderCommands().editTarget = target;
    templateFolderCommands().edit = target ? std::move(command) : EditTemplateFilesCommand();
}

void OfficeFilesTemplatesManager::setDownloadTemplateFilesCommand(QObject *target,
                                                                  DownloadTemplateFilesCommand command)
{
    templateFolderCommands().downloadTarget = target;
    templateFolderCommands().download = target ? std::move(command) : DownloadTemplateFilesCommand();
}

std::unique_ptr<QMenu> OfficeFilesTemplatesManager::officeFilesMenuForRootNode(
    const std::optional<CorvanOfficeFileNode> &rootNode, const QList<OfficeFileMenuRow> &templateQueryResults,
    QObject *target, const OfficeFileMenuAction &action, bool addDownloadTemplateMenuItem)
{
    return officeFilesMenu(rootNode, templateQueryResults, target, action, true, addDownloadTemplateMenuItem);
}

std::unique_ptr<QMenu>
OfficeFilesTemplatesManager::officeFilesMenu(const std::optional<CorvanOfficeFileNode> &rootNode,
                                             const QList<OfficeFileMenuRow> &templateQueryResults,
                                             QObject *target, const OfficeFileMenuAction &action,
                                             bool addEditTemplateMenuItem, bool addDownloadTemplateMenuItem)
{
    auto menu = std::make_unique<QMenu>();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The root's children; without a root row ID, the nodes at the top.
    const bool atTop = !rootNode || !rootNode->rowID;
    const qint32 parentID = atTop ? 0 : *rootNode->rowID;

    QList<QAction *> items;
    for (const OfficeFileMenuRow &row : templateQueryResults) {
        if (!row
            || (atTop ? row->officeFileNode.parentNodeID.has_value()
                      : row->officeFileNode.parentNodeID != parentID))
            continue;
        const CorvanOfficeFileNode &node = row->officeFileNode;
        std::optional<QString> title;
        if (node.metablobID)
            title = row->blob.fileName && !row->blob.fileName->isEmpty() ? *row->blob.fileName
                                                                         : strings->nameNotSet();
        else
            title = node.label;
        if (!title || title->isEmpty())
            continue;
        QAction *item =
            OfficeFileMenuItems::newItem(CorvanStringAdditions::menuTitleFromString(*title), menu.get());
        OfficeFileMenuItems::setRepresentedObject(item, row);
        if (node.nodeType == FolderNodeType) {
            // A subfolder's menu holds its contents only: the commands
            // belong to the template folder.
            std::unique_ptr<QMenu> submenu =
                officeFilesMenu(node, templateQueryResults, target, action, false, false);
            submenu->setTitle(item->text());
            // The submenu belongs to the menu of its item.
            submenu->setParent(menu.get(), submenu->windowFlags());
            item->setMenu(submenu.release());
            item->setIcon(folderIcon());
        } else if (target || action) {
            OfficeFileMenuItems::setTargetAndAction(item, target, action);
        }
        items.append(item);
    }
    sortByTitle(items);
    menu->addActions(items);

    if (!rootNode)
        return menu;
    if (addEditTemplateMenuItem && hasEditCommand()) {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        QAction *edit = OfficeFileMenuItems::newItem(
            folderCommandTitle(strings->editTemplateFileTitle(), *rootNode), menu.get());
        auto navigation = std::make_shared<FilesNavigationRepresentedObject>();
        navigation->officeFileNode = *rootNode;
        navigation->oldestAncestorNodeLabel = TemplatesFolderLabel;
        OfficeFileMenuItems::setRepresentedObject(edit, navigation);
        OfficeFileMenuItems::setTargetAndAction(
            edit, templateFolderCommands().editTarget, [](QAction *chosen) {
                const OfficeFileMenuObject object = OfficeFileMenuItems::representedObject(chosen);
                const auto *shown = std::get_if<std::shared_ptr<FilesNavigationRepresentedObject>>(&object);
                if (shown && *shown && templateFolderCommands().edit)
                    templateFolderCommands().edit(*shown);
            });
        menu->addAction(edit);
    }
    if (addDownloadTemplateMenuItem && hasDownloadCommand()) {
        if (!menu->actions().isEmpty())
            menu->addSeparator();
        menu->addAction(downloadCommandItem(*rootNode, menu.get()));
    }
    return menu;
}

void OfficeFilesTemplatesManager::forItemsWithOfficeFileNodeNodeMetablobFileObjectsSetTarget(
    QObject *target, const OfficeFileMenuAction &action, QMenu *inMenu)
{
    if (!inMenu)
        return;
    for (QAction *item : inMenu->actions()) {
        if (QMenu *submenu = item->menu()) {
            forItemsWithOfficeFileNodeNodeMetablobFileObjectsSetTarget(target, action, submenu);
            continue;
        }
        const OfficeFileMenuObject object = OfficeFileMenuItems::representedObject(item);
        if (std::holds_alternative<std::monostate>(object))
            continue;
        const std::optional<CorvanOfficeFileNode> node = OfficeFileMenuItems::officeFileNode(object);
        if (!node) {
            qWarning("Could not find metablobID from the represented object %s", qPrintable(item->text()));
            continue;
        }
        // Folders and the folder commands keep their own.
        if (node->metablobID)
            OfficeFileMenuItems::setTargetAndAction(item, target, action);
    }
}

std::unique_ptr<QMenu> OfficeFilesTemplatesManager::templateMenu(TemplateKind kind) const
{
    const std::optional<CorvanOfficeFileNode> root = templatesDirectoryNode(kind);
    QList<OfficeFileMenuRow> rows;
    const std::shared_ptr<QDQuery> &query = m_menuQueries[kind];
    const std::optional<QDResultList> results = root && query ? query->results() : std::nullopt;
    if (results) {
        for (const std::shared_ptr<QDResult> &result : *results)
            if (auto row =
                    std::dynamic_pointer_cast<const CorvanSummarizedOfficeFileNodeDescendentsResult>(result))
                rows.append(row);
    }
    return officeFilesMenuForRootNode(root, rows, nullptr, {}, true);
}

std::unique_ptr<QMenu> OfficeFilesTemplatesManager::downloadAnyTemplateMenu() const
{
    auto menu = std::make_unique<QMenu>();
    if (!hasDownloadCommand())
        return menu;
    QList<QAction *> items;
    for (const CorvanOfficeFileNode &folder : systemDirectoryOfficeFileNodes())
        items.append(downloadCommandItem(folder, menu.get()));
    sortByTitle(items);
    menu->addActions(items);
    if (items.isEmpty()) {
        QAction *none = menu->addAction(LocalizedStrings::sharedInstance()->noFilesLabel());
        none->setEnabled(false);
    }
    return menu;
}

bool OfficeFilesTemplatesManager::canMergeOfficeFileNode(const std::optional<CorvanOfficeFileNode> &node,
                                                         bool showAlerts)
{
    if (!node)
        return false;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const auto confirm = [strings](const QString &text) {
        return AlertPresenter::shared().runModal(
                   {strings->templateFileIssueTitle(), text, {strings->yes(), strings->no()}})
               == AlertPresenter::FirstButtonReturn;
    };
    const auto alert = [strings](const QString &text) {
        AlertPresenter::shared().runModal({strings->templateFileIssueTitle(), text, {}});
    };
    if (currentPListNeedsUpdating()) {
        if (showAlerts && confirm(strings->templateMetadataNeedsUpdatingConfirmationAlert()))
            refreshTemplatesServerPlistBlob();
        return false;
    }
    // One look at the replacement chain answers both "withdrawn" and "has
    // an update" (it may read the node's row and walks the stored copy).
    const std::optional<QString> replacement = replacementUUIDForOfficeFileNode(*node);
    if (replacement == DeprecatedMarker) {
        if (showAlerts)
            alert(strings->templateFullyDeprecatedAlert());
        return false;
    }
    if (isCompatibleOfficeFileNode(*node)) {
        // The merge goes ahead with the node as it is; an accepted update
        // replaces it in the background.
        if (showAlerts && replacement && confirm(strings->templateHasAnUpdateConfirmationAlert()))
            startUpdatingTemplateForOfficeFileNode(*node);
        return true;
    }
    if (showAlerts)
        alert(strings->templateNotCompatibleAlert());
    return false;
}
