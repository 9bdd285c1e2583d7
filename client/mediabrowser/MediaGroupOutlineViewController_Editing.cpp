// What the user changes through the media source list: groupings added,
// renamed and deleted, files renamed and taken out of groupings, and the
// chart's media and files dropped onto groupings and copy targets. Every
// change is written to the database; the live query then rebuilds the rows
// on every workstation.

#include "mediabrowser/MediaGroupOutlineViewController.h"

#include "access/CorvanQueries.h"
#include "media/KRMetablobManager.h"
#include "media/MediaGroupingKind.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "uilists/KROutlineView.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolButton>

void MediaGroupOutlineViewController::configureOutlineView(KROutlineView *outlineView, QHBoxLayout *bar)
{
    // The base class sets up first; the settings below add to its work.
    GroupingOutlineViewController::configureOutlineView(outlineView, bar);
    view()->setObjectName(viewNibIdentifier());
    outlineView->setObjectName(QStringLiteral("mediaSourceList"));
    outlineView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Rows accept drops but cannot be dragged out.
    outlineView->setDragDropMode(QAbstractItemView::DropOnly);
    outlineView->setAcceptDrops(true);
    outlineView->setDropIndicatorShown(true);
    auto *action = new QToolButton(view());
    action->setObjectName(QStringLiteral("mediaSourceListActionButton"));
    action->setText(QStringLiteral("+"));
    action->setPopupMode(QToolButton::InstantPopup);
    // The button owns the menu, so the member is a guarded pointer that turns null when the button
    // is destroyed.
    m_actionMenu = new QMenu(action);
    action->setMenu(m_actionMenu);
    bar->addWidget(action);
    // Filled anew each time it opens, because its commands depend on the selection at that moment.
    connect(m_actionMenu, &QMenu::aboutToShow, this, &MediaGroupOutlineViewController::updateActionMenu);
    connect(outlineView, &KROutlineView::outlineViewDeleteKeyPressed, this,
            [this] { deleteSelectedNodes(); });
}

void MediaGroupOutlineViewController::loadSortButton()
{
    GroupingOutlineViewController::loadSortButton();
    updateActionMenu();
}

void MediaGroupOutlineViewController::updateActionMenu()
{
    // The third argument tells whether a grouping is selected, which the localization command
    // needs in order to have something to work on.
    fillAddGroupingMenu(
        m_actionMenu, "localizedGroupingNamePanelTitle", selectedCorvanGrouping().has_value(),
        [this] { addSystemGrouping(); }, [this] { addLocalGrouping(); }, [this] { showLocalizationPanel(); });
}

// --- Groupings ----------------------------------------------------------------------------------

void MediaGroupOutlineViewController::insertGrouping(const std::optional<qint32> &patientID)
{
    // No node is made here. The row ID of the stored grouping is kept, and
    // takeBrandNewGroupingNode() finds the node by it once the live query has rebuilt the
    // sections.
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    CorvanGrouping grouping;
    grouping.name = text("newGroup");
    // An empty patient ID makes a system grouping, a set one a grouping of that chart.
    grouping.patientID = patientID;
    // A refused insert shows nothing: no row appears.
    if (const std::optional<CorvanGrouping> stored = MediaGroupingKind::insert(*queries, grouping);
        stored && stored->rowID)
        m_brandNewGroupingRowID = *stored->rowID;
}

void MediaGroupOutlineViewController::addSystemGrouping()
{
    insertGrouping(std::nullopt);
}

void MediaGroupOutlineViewController::addLocalGrouping()
{
    // Without this check, a chart that has no row ID yet would pass an empty ID on and so create a
    // system grouping shared by the whole office.
    if (m_currentPerson && m_currentPerson->rowID)
        insertGrouping(m_currentPerson->rowID);
}

QStandardItem *MediaGroupOutlineViewController::takeBrandNewGroupingNode()
{
    // The first rebuild after the insert takes it, shown or not.
    QStandardItem *fresh = m_brandNewGroupingRowID ? groupingNodeWithRowID(m_brandNewGroupingRowID) : nullptr;
    // Cleared even when no node was found, so that a later rebuild does not treat an old grouping
    // as new.
    m_brandNewGroupingRowID.reset();
    return fresh;
}

void MediaGroupOutlineViewController::showLocalizationPanel()
{
    MediaBrowserHost::shared().showGroupingNamesPanel(alertWindow(), selectedCorvanGrouping());
}

bool MediaGroupOutlineViewController::renameNode(QStandardItem *node, const QVariant &value)
{
    // Checks the row and the new name first, then takes one of two ways: a grouping is written at
    // once and its result is known on return, while a file goes through the media manager and may
    // still fail after this method has returned true.
    NodeInfo *info = nodeInfoForItem(node);
    // The title goes back to what is stored: the node's info is untouched
    // until a rename succeeds.
    const QPointer<MediaGroupOutlineViewController> self(this);
    // The node is compared as a pointer with the nodes of the current tree before it is used,
    // since a rebuild may have deleted it in the meantime. The result is false so that each
    // refusal can simply return this call.
    const auto restore = [self, node] {
        Beeper::shared().beep();
        if (self && self->m_model && self->allNodes().contains(node))
            self->refreshNode(node);
        return false;
    };
    // Section headings, smart searches and copy targets end here: only grouping and file rows have
    // a stored name.
    if (!info || !info->dataResult || !(info->isGroupingNode() || info->isFileNode()))
        return restore();
    const bool grouping = info->isGroupingNode();
    // The stored name comes from the grouping itself or from the file's blob, depending on the
    // row's kind; a row lacking that record yields no name and is refused below.
    const std::optional<QString> old = grouping ? info->grouping() ? info->grouping()->name : std::nullopt
                                       : info->corvanPatientMediaOutlineViewDataResult()
                                           ? info->corvanPatientMediaOutlineViewDataResult()->blob.fileName
                                           : std::nullopt;
    if (!old || value.typeId() != QMetaType::QString)
        return restore();
    // Compared and stored in normalized form, so a name that normalizes to nothing counts as
    // blank.
    const std::optional<QString> name =
        CorvanStringAdditions::corvanNomalizedStringFromString(value.toString());
    if (!name || name->isEmpty())
        return restore();

    if (grouping) {
        CorvanQueries *queries = queriesInstance();
        // Copied, because the update needs the row as read beside the changed one; the two differ
        // in the name alone.
        const CorvanGrouping stored = *info->grouping();
        CorvanGrouping renamed = stored;
        renamed.name = *name;
        // Guarded by the row as read: a grouping renamed or removed on
        // another workstation meanwhile is not overwritten. A statement that
        // failed answers the row as read, told apart here by its name.
        const std::optional<CorvanGrouping> written =
            queries ? MediaGroupingKind::update(*queries, stored, renamed) : std::nullopt;
        // Catches a missing connection, a refused write and a failed statement alike. Renaming
        // "Scans" to "X-rays" and getting back a row still called "Scans" means that nothing was
        // written.
        if (!written || written->name != renamed.name)
            return restore();
        // The tree follows the live query; meanwhile the row shows the name.
        info->nodeTitle = *name;
        refreshNode(node);
        return true;
    }

    // The file name belongs to the media item, so the item is looked up by its ID; the row's link
    // to a grouping plays no part.
    const std::optional<qint32> metablobID =
        info->corvanPatientMediaOutlineViewDataResult()->patientMedia.metablobID;
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    const std::optional<CorvanMetablob> metablob = manager.fetchMetablobWithRowID(metablobID, false);
    if (!metablob)
        return restore();
    // The new title shows before the outcome is known; the callback below puts the old one back if
    // the rename fails.
    info->nodeTitle = *name;
    refreshNode(node);
    // The callback may run after the controller or its model is gone, so it holds guarded pointers
    // to both and a copy of the old name.
    const QPointer<QStandardItemModel> model(m_model);
    // The node's info is looked up again inside the callback instead of being captured, because
    // the pointer held here may not outlive a rebuild.
    manager.updateFilenameOf(metablob, *name, [self, model, node, old](const MediaImportResult &result) {
        if (result.success || !self || !model || !self->allNodes().contains(node))
            return;
        // Still the row that was renamed (a rebuild replaces its rows).
        if (NodeInfo *info = self->nodeInfoForItem(node))
            info->nodeTitle = *old;
        Beeper::shared().beep();
        self->refreshNode(node);
    });
    // True says that the rename was handed on, not that it has succeeded.
    return true;
}

bool MediaGroupOutlineViewController::deleteFileNodeLink(const NodeInfo &info)
{
    CorvanQueries *queries = queriesInstance();
    // Only the row that ties the entry to the grouping is deleted; the media entry is not touched
    // here. A row without such a link, or a link without a row ID, gives false.
    const std::optional<CorvanPatientMediaGrouping> link = info.patientMediaGrouping();
    return queries && link && link->rowID && queries->deleteRowForPatientMediaGrouping(*link);
}

bool MediaGroupOutlineViewController::deleteGroupingNodeWithLinks(const NodeInfo &info)
{
    CorvanQueries *queries = queriesInstance();
    // False without a connection or a grouping, before anything is deleted.
    return queries && info.grouping() && deleteGroupingWithLinks(*queries, *info.grouping());
}

// --- Drops --------------------------------------------------------------------------------------

QStringList MediaGroupOutlineViewController::dropTypes() const
{
    return {MetablobBrowserViewController::PatientMediaArchivedArrayPboardType,
            QStringLiteral("text/uri-list")};
}

bool MediaGroupOutlineViewController::dropMimeData(const QMimeData *data, QStandardItem *node)
{
    // A drop refused here ends before the node or the data is read.
    if (!canDropMimeData(data, node))
        return false;
    const NodeInfo *info = nodeInfoForItem(node);
    // The target is a grouping row or one of the three copy targets; every other row refuses the
    // drop. Groupings are served directly, whereas the copy targets collect a request and open a
    // panel.
    const bool onGrouping = info->isGroupingNode();
    const bool onHistory = node == fileCopyToPatientHistoryNode();
    const bool onPatientMedia = node == fileCopyToPatientMediaNode();
    const bool onOfficeMedia = node == fileCopyToOfficeMediaNode();
    if (!onGrouping && !onHistory && !onPatientMedia && !onOfficeMedia)
        return false;
    MediaBrowserHost &host = MediaBrowserHost::shared();

    MediaBrowserHost::CopyRequest request;
    request.message =
        text(onHistory ? "selectChartForPatientHistoryImportTitle" : "selectChartForMediaImportTitle");
    const QString &recordsType = MetablobBrowserViewController::PatientMediaArchivedArrayPboardType;
    // Records are tested before files: a drag that carries both is treated as records, and one
    // from another program run is refused outright instead of falling back to its files.
    if (data->hasFormat(recordsType)) {
        // Records are taken only from this program run's own browsers.
        if (!MetablobBrowserViewController::isOwnDrag(data))
            return false;
        const std::optional<QList<CorvanPatientMedia>> entries =
            CorvanPatientMedia::unarchiveArray(data->data(recordsType));
        // Data that cannot be unarchived and an empty list are both refused, so no panel opens
        // with nothing to copy.
        if (!entries || entries->isEmpty())
            return false;
        // Filing entries in a grouping needs no panel, and the manager's answer becomes the result
        // of the drop.
        if (onGrouping)
            return info->grouping()
                   && KRMetablobManager::sharedInstance().addCorvanMediaFiles(*entries, {*info->grouping()});
        request.patientMedia = *entries;
        // For records, a chart is set in the request only for the office's media; the other two
        // targets leave the field as it was made.
        if (onOfficeMedia)
            request.person = officeChart();
    } else if (data->hasUrls()) {
        // A drop whose addresses yield no local file is refused.
        const QStringList paths = localFilePaths(data);
        if (paths.isEmpty())
            return false;
        if (onGrouping) {
            // The import needs a grouping to file into. Once it has been started the drop counts
            // as taken, whatever happens to single files afterwards.
            if (!info->grouping())
                return false;
            // Each failed file says so; the others are imported.
            KRMetablobManager::sharedInstance().importMediaFiles(
                paths, *m_currentPerson, {*info->grouping()},
                &MetablobBrowserViewController::reportFailedFileImport);
            return true;
        }
        request.filePaths = paths;
        // Unlike dropped records, files always get a chart assigned here: the office's for the
        // office target, the current one for the history and the patient's media.
        request.person = onOfficeMedia ? std::optional<CorvanPerson>(officeChart()) : m_currentPerson;
    } else {
        return false;
    }
    // The history has a panel of its own; patient and office media share the other one and differ
    // by the chart in the request.
    return onHistory ? host.openHistoryImportPanel(request) : host.openMediaImportPanel(request);
}
