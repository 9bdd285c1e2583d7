/*
 * Shows a person's event groupings as a tree with the filed events below them, and turns the
 * selection into a predicate for the event history. A new person leads to a new query, whose rows
 * buildGroupingNodes sorts into system and local groupings. Adding, renaming and deleting write to
 * the database, and the tree follows through its query. A newly inserted grouping is remembered by
 * its row ID until a rebuilt tree contains it.
 */
#include "chart/EventGroupOutlineViewController.h"

#include "access/CorvanQueries.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingTableViewController.h"
#include "chart/LocalizedEventGroupingNamePanelController.h"
#include "database/QDQuery.h"
#include "media/MetablobDataObject.h"
#include "records/CorvanPatientEventEventGrouping.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "uiimages/ImageResources.h"
#include "uilists/KROutlineView.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The key by which buildGroupingNodes gathers the joined rows of one grouping.
std::optional<qint32> groupingRowIDOf(const CorvanPatientEventOutlineViewDataResult &row)
{
    return row.eventGrouping.rowID;
}

} // namespace

// These names identify the dragged data, so the source of a drag must offer exactly the same
// strings.
const QString EventGroupOutlineViewController::PatientEventArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPatientEventArchivedArrayPboardType");
const QString EventGroupOutlineViewController::MetablobArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanMetablobArchivedArrayPboardType");

EventGroupOutlineViewController::EventGroupOutlineViewController(QObject *parent)
    : GroupingOutlineViewController(parent)
{
    // Passes the base class's signal on under this class's own name, for listeners that filter the
    // event history.
    connect(this, &GroupingOutlineViewController::generatedPredicateChanged, this,
            &EventGroupOutlineViewController::generatedPatientEventViewPredicateChanged);
}

EventGroupOutlineViewController::~EventGroupOutlineViewController() = default;

QStringList EventGroupOutlineViewController::dropTypes() const
{
    return {PatientEventArchivedArrayPboardType, QStringLiteral("application/pdf"),
            QStringLiteral("text/uri-list"), MetablobArchivedArrayPboardType};
}

void EventGroupOutlineViewController::configureOutlineView(KROutlineView *outlineView, QHBoxLayout *bar)
{
    outlineView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The tree takes drops, but its nodes cannot be dragged away.
    outlineView->setDragDropMode(QAbstractItemView::DropOnly);
    outlineView->setAcceptDrops(true);
    outlineView->setDropIndicatorShown(true);
    auto *add = new QToolButton(view());
    add->setObjectName(QStringLiteral("addButton"));
    add->setText(QStringLiteral("+"));
    // The button has no action of its own: a press opens the menu at once.
    add->setPopupMode(QToolButton::InstantPopup);
    m_addMenu = new QMenu(add);
    add->setMenu(m_addMenu);
    bar->addWidget(add);
    // What the menu offers depends on the selection, so it is filled again each time just before
    // it opens.
    connect(m_addMenu, &QMenu::aboutToShow, this, &EventGroupOutlineViewController::updateAddMenu);
    connect(outlineView, &KROutlineView::outlineViewDeleteKeyPressed, this,
            [this] { deleteSelectedNodes(); });
}

void EventGroupOutlineViewController::loadSortButton()
{
    GroupingOutlineViewController::loadSortButton();
    updateAddMenu();
}

QMenu *EventGroupOutlineViewController::addMenu() const
{
    return m_addMenu.data();
}

void EventGroupOutlineViewController::updateAddMenu()
{
    const std::optional<CorvanEventGrouping> grouping = selectedCorvanEventGrouping();
    // The flag says whether a stored grouping is selected. showLocalizationPanel needs one too and
    // checks again for itself.
    fillAddGroupingMenu(
        m_addMenu, "localizedEventGroupingNamePanelTitle", grouping && grouping->rowID,
        [this] { addSystemGrouping(); }, [this] { addLocalGrouping(); }, [this] { showLocalizationPanel(); });
}

void EventGroupOutlineViewController::sortButtonDidChange()
{
    // The base class handles the change first; listeners to the signal can then read the new order
    // from sortDescriptors().
    GroupingOutlineViewController::sortButtonDidChange();
    emit sortDescriptorsChanged();
}

NodeInfo EventGroupOutlineViewController::placeholderInfo() const
{
    // Selectable, so that a deletion that takes it in fails as a whole.
    return NodeInfo(text("noneFound"), standardIcon(QStyle::SP_MessageBoxInformation), true, true);
}

// --- Person and query -------------------------------------------------------------------

void EventGroupOutlineViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // Only two persons with equal row IDs count as the same; a person without a row ID is a change
    // every time.
    const bool unchanged = person && person->rowID && m_currentPerson && m_currentPerson->rowID
                           && *person->rowID == *m_currentPerson->rowID;
    // Stored and announced even for the same row ID, since other fields of the record may differ.
    m_currentPerson = person;
    emit currentPersonChanged();
    // Setting person 12 again keeps the selection and the running query; going from 12 to 15 drops
    // both. Without a query there is nothing to keep, so one is made even for the same person.
    if (unchanged && m_viewQuery)
        return;
    // Deselecting comes before the new query, so the selection no longer refers to the earlier
    // person's events.
    deselectAll();
    updateQuery();
}

std::shared_ptr<QDQuery> EventGroupOutlineViewController::makeViewQuery(CorvanQueries &queries,
                                                                        const QString &languageCode,
                                                                        qint32 personID)
{
    // The localized grouping names are joined in by language, so names in another language need
    // another query.
    return queries.patientEventOutlineViewDataWithJoinedLanguageCode(languageCode, personID);
}

QList<KRSortDescriptor> EventGroupOutlineViewController::sortDescriptors() const
{
    QList<KRSortDescriptor> descriptors;
    if (m_sortButton)
        descriptors = m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>());
    // Of the history's sort order only the row ID matters to the tree. It is added under the key
    // path by which tree nodes reach their event, after the sort button's own descriptors;
    // buildGroupingNodes looks for that same path.
    for (const KRSortDescriptor &descriptor : m_patientEventSortDescriptors)
        if (descriptor.keyPath == QLatin1String("rowID"))
            descriptors.append({QStringLiteral("representedObject.patientEvent.rowID"), descriptor.ascending,
                                descriptor.comparison});
    return descriptors;
}

void EventGroupOutlineViewController::setPatientEventSortDescriptors(
    const QList<KRSortDescriptor> &descriptors)
{
    // An equal order causes neither a rebuild nor a signal, so two lists that pass their order to
    // each other come to rest.
    if (m_patientEventSortDescriptors == descriptors)
        return;
    m_patientEventSortDescriptors = descriptors;
    // The rows already at hand are arranged again without asking the database. If none have
    // arrived yet, the stored order applies when the nodes are first built.
    if (m_viewQuery && m_viewQuery->results())
        rebuildGroupingSections(*m_viewQuery->results());
    emit sortDescriptorsChanged();
}

void EventGroupOutlineViewController::buildGroupingNodes(const QDResultList &results,
                                                         const QSet<qint32> &expandedGroupings,
                                                         QList<QStandardItem *> &systemNodes,
                                                         QList<QStandardItem *> &localNodes)
{
    // One grouping node per grouping, in result order, with its file nodes
    // (the patient's events in it that are not in the trash).
    const QString languageCode = currentLanguageCode();
    const QIcon folder = standardIcon(QStyle::SP_DirIcon);
    // A typed note's icon until the event's own picture arrives.
    const QIcon file = ImageResources::iconForFileExtension(QStringLiteral("txt"));
    // Takes the models of the last build out and leaves the member empty. shareFileMetablob gets
    // the old map so that recordings still shown can keep their model; what nobody else holds is
    // released when this function ends.
    const QHash<qint32, std::shared_ptr<MetablobDataObject>> previous = std::exchange(m_fileMetablobs, {});
    for (const auto &rows :
         rowsByGrouping<CorvanPatientEventOutlineViewDataResult>(results, groupingRowIDOf)) {
        // The rows of one group differ in their events, not in their grouping, so the first row
        // can supply the grouping's data.
        const auto &first = rows.first();
        const std::optional<QString> localized = CorvanStringAdditions::corvanNomalizedStringFromString(
            first->localizedEventGroupingName.localizedName);
        // The localized name comes first, then the grouping's own name, then an empty title.
        NodeInfo info(localized ? *localized : first->eventGrouping.name.value_or(QString()), folder, true,
                      true);
        info.dataResult = first;
        info.acceptsDrop = true;
        // The row ID is read without a check, so rowsByGrouping must deliver only groups whose
        // grouping has one. Expansion is remembered by this ID, because the nodes themselves are
        // replaced.
        info.expanded = expandedGroupings.contains(*first->eventGrouping.rowID);
        QList<Predicate> filePredicates;
        QList<QStandardItem *> files;
        for (const auto &row : rows) {
            // Leaves out rows without an event, events in the trash and events whose trash flag is
            // missing. Of events 4 (not in the trash), 5 (in the trash) and 6 (no flag) only 4
            // gets a node. A grouping whose rows all drop out still gets its own node below.
            if (!row->patientEvent.rowID || !row->patientEvent.trash || *row->patientEvent.trash)
                continue;
            const QString title = row->metablob.eventDate ? KRDataToString::mediumStyleDateStringForDate(
                                      row->metablob.eventDate->toLocalDateTime(), languageCode)
                                                          : QString();
            NodeInfo fileInfo(title, file, true, true);
            fileInfo.dataResult = row;
            // Selecting the file narrows the history to this one event. The same predicate is also
            // collected for the grouping node, which stands for all its files.
            fileInfo.predicate = Predicate::comparison(
                QStringLiteral("patientEvent.rowID"), Predicate::EqualTo, QVariant(*row->patientEvent.rowID));
            filePredicates.append(fileInfo.predicate);
            // The order matters: the recording's model is attached to the info before the node is
            // made from it, and following the picture needs the finished node.
            shareFileMetablob(fileInfo, row->patientEvent.noteMetablobID, previous);
            QStandardItem *fileNode = makeNode(fileInfo);
            followFilePicture(fileInfo, fileNode);
            files.append(fileNode);
        }
        // File nodes by their events' row IDs in the history's direction.
        const QList<KRSortDescriptor> descriptors = sortDescriptors();
        // Ascending unless the history says otherwise; if several descriptors carry this path, the
        // last one counts.
        bool eventsAscending = true;
        for (const KRSortDescriptor &descriptor : descriptors)
            if (descriptor.keyPath == QLatin1String("representedObject.patientEvent.rowID"))
                eventsAscending = descriptor.ascending;
        // Events 3, 9 and 5 become 9, 5, 3 in descending order. Being stable, the sort keeps
        // result order for equal IDs, and a missing ID counts as 0.
        std::stable_sort(files.begin(), files.end(),
                         [this, eventsAscending](QStandardItem *a, QStandardItem *b) {
                             const qint32 x = nodeInfoForItem(a)->fileRowID().value_or(0);
                             const qint32 y = nodeInfoForItem(b)->fileRowID().value_or(0);
                             return eventsAscending ? x < y : y < x;
                         });
        // Comes after the sorting, since the grouping node receives the files in their final
        // order. A grouping with a patient ID is local to that chart, one without is a system
        // grouping.
        QStandardItem *node = makeGroupingNode(info, filePredicates, files);
        (first->eventGrouping.patientID ? localNodes : systemNodes).append(node);
    }
}

// Hands out the node of a newly added grouping once. If 31 was inserted and the tree does not
// contain it yet, the ID is kept and the result is null; the first call that finds 31 returns its
// node and clears the ID, so later rebuilds do not single it out again.
QStandardItem *EventGroupOutlineViewController::takeBrandNewGroupingNode()
{
    QStandardItem *fresh = m_brandNewGroupingRowID ? groupingNodeWithRowID(m_brandNewGroupingRowID) : nullptr;
    if (fresh)
        m_brandNewGroupingRowID.reset();
    return fresh;
}

// --- Selection --------------------------------------------------------------------------------

QList<std::optional<CorvanEventGrouping>>
EventGroupOutlineViewController::selectedCorvanEventGroupings() const
{
    // Gives one entry per selected node, with none for a node that has no grouping, so positions
    // match selectedNodes().
    QList<std::optional<CorvanEventGrouping>> groupings;
    for (QStandardItem *node : selectedNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        groupings.append(info ? info->eventGrouping() : std::nullopt);
    }
    return groupings;
}

std::optional<CorvanEventGrouping> EventGroupOutlineViewController::selectedCorvanEventGrouping() const
{
    const QList<std::optional<CorvanEventGrouping>> groupings = selectedCorvanEventGroupings();
    // Looks at the first selected node alone: if that one has no grouping, the result is none even
    // when others have.
    return groupings.isEmpty() ? std::nullopt : groupings.first();
}

Predicate EventGroupOutlineViewController::generatedPatientEventViewPredicate() const
{
    // The trash condition is handed in along with the selection, so the history shows either
    // trashed events or the others, never a mix by selection alone.
    return selectedNodesPredicate(Predicate::comparison(QStringLiteral("patientEvent.trash"),
                                                        Predicate::EqualTo, QVariant(trashSelected())));
}

// --- Editing ---------------------------------------------------------------------------------------

void EventGroupOutlineViewController::addSystemGrouping()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    CorvanEventGrouping grouping;
    grouping.name = strings ? strings->newGroup() : QStringLiteral("New Group");
    // Only the new row ID is noted here; the node itself appears when the tree is rebuilt. A
    // failed insertion leaves the ID noted before untouched.
    if (const std::optional<CorvanEventGrouping> stored = queries->insertRowForEventGrouping(grouping))
        m_brandNewGroupingRowID = stored->rowID ? std::optional<qint64>(*stored->rowID) : std::nullopt;
}

void EventGroupOutlineViewController::addLocalGrouping()
{
    CorvanQueries *queries = queriesInstance();
    // The person's row ID is required, because a grouping stored without a patient ID would count
    // as a system grouping and show in every chart.
    if (!queries || !m_currentPerson || !m_currentPerson->rowID)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    CorvanEventGrouping grouping;
    grouping.name = strings ? strings->newGroup() : QStringLiteral("New Group");
    grouping.patientID = m_currentPerson->rowID;
    if (const std::optional<CorvanEventGrouping> stored = queries->insertRowForEventGrouping(grouping))
        m_brandNewGroupingRowID = stored->rowID ? std::optional<qint64>(*stored->rowID) : std::nullopt;
}

void EventGroupOutlineViewController::showLocalizationPanel()
{
    const std::optional<CorvanEventGrouping> grouping = selectedCorvanEventGrouping();
    if (!grouping || !grouping->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedEventGroupingNamePanelController>();
    // Called for its effect, not its result: the window has to exist before its table controller
    // is used. The grouping is set before the sheet runs, so the sheet opens with the right names.
    panel->window();
    panel->localizedEventGroupingNameTableViewController()->setCurrentEventGrouping(grouping);
    panel->runModalSheetForWindow(alertWindow());
}

// Returns true only when the database has taken the new name. Otherwise the node is drawn again
// with its old title.
bool EventGroupOutlineViewController::renameNode(QStandardItem *node, const QVariant &value)
{
    NodeInfo *info = nodeInfoForItem(node);
    // Always returns false, so each failed check can beep, restore and leave in one statement.
    // Without a node info there is only the beep.
    auto restore = [&] {
        Beeper::shared().beep();
        if (info) {
            refreshNode(node);
        }
        return false;
    };
    if (!info || !info->isGroupingNode() || !info->eventGrouping() || !info->eventGrouping()->name)
        return restore();
    // QVariant would also turn a number into a string, so the type is tested before toString() is
    // used.
    if (value.typeId() != QMetaType::QString)
        return restore();
    const std::optional<QString> name =
        CorvanStringAdditions::corvanNomalizedStringFromString(value.toString());
    if (!name)
        return restore();
    CorvanQueries *queries = queriesInstance();
    // Two copies are needed: the update is given the record as it was and the same record with
    // only its name changed.
    const CorvanEventGrouping stored = *info->eventGrouping();
    CorvanEventGrouping renamed = stored;
    renamed.name = *name;
    if (!queries || !queries->updateExistingEventGrouping(stored, renamed))
        return restore();
    // The tree follows the live query; meanwhile the node shows the name.
    info->nodeTitle = *name;
    refreshNode(node);
    return true;
}

bool EventGroupOutlineViewController::deleteFileNodeLink(const NodeInfo &info)
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanPatientEventEventGrouping> link = info.patientEventEventGrouping();
    // Deletes the link between event and grouping, not the event. The checks run from left to
    // right, so the link is read only once it is known to exist; a missing link or link row ID
    // counts as failure.
    return queries && link && link->rowID && queries->deleteRowForPatientEventEventGrouping(*link);
}

bool EventGroupOutlineViewController::deleteGroupingNodeWithLinks(const NodeInfo &info)
{
    // With its links (of every chart, for a system grouping): the filed
    // events stay in their histories.
    CorvanQueries *queries = queriesInstance();
    return queries && info.eventGrouping() && deleteEventGroupingWithLinks(*queries, *info.eventGrouping());
}
