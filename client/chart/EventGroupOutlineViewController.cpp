#include "chart/EventGroupOutlineViewController.h"

#include "access/CorvanQueries.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingTableViewController.h"
#include "chart/LocalizedEventGroupingNamePanelController.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "media/MediaPermissions.h"
#include "records/CorvanPatientEventEventGrouping.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "uiimages/ImageResources.h"
#include "uilists/ImageAndTextCell.h"
#include "uilists/KROutlineView.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/SeparatorCell.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A node of the tree: an item with its node info. Separators are plain
// items without one.
class NodeItem : public QStandardItem
{
public:
    explicit NodeItem(const NodeInfo &info)
        : info(info)
    {
        refresh();
    }

    void refresh()
    {
        setText(info.nodeTitle);
        setIcon(info.nodeImage);
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (info.selectable)
            flags |= Qt::ItemIsSelectable;
        if (info.isGroupingNode())
            flags |= Qt::ItemIsEditable;
        if (info.acceptsDrop)
            flags |= Qt::ItemIsDropEnabled;
        setFlags(flags);
    }

    NodeInfo info;
};

// The rows' cells: a node draws its image before its title; a separator
// row draws the separator line.
class SourceListCells : public ImageAndTextCell
{
public:
    using ImageAndTextCell::ImageAndTextCell;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (isSeparator(index))
            m_separator.paint(painter, option, index);
        else
            ImageAndTextCell::paint(painter, option, index);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        return isSeparator(index) ? nullptr : ImageAndTextCell::createEditor(parent, option, index);
    }

private:
    static bool isSeparator(const QModelIndex &index)
    {
        const auto *model = qobject_cast<const QStandardItemModel *>(index.model());
        return model && !dynamic_cast<const NodeItem *>(model->itemFromIndex(index));
    }

    SeparatorCell m_separator;
};

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

// What finds a node again after a rebuild: its grouping and event row IDs,
// or (for fixed nodes) the item itself.
struct NodeKey
{
    QStandardItem *fixed = nullptr;
    bool grouping = false;
    std::optional<qint32> groupingRowID;
    std::optional<qint32> eventRowID;
};

} // namespace

// The model of the tree: renames and drops go to the list.
class EventGroupOutlineViewController::Model : public QStandardItemModel
{
public:
    explicit Model(EventGroupOutlineViewController *owner)
        : QStandardItemModel(owner)
        , m_owner(owner)
    { }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole && !m_owner->m_isUpdatingData)
            return m_owner->renameNode(itemFromIndex(index), value);
        return QStandardItemModel::setData(index, value, role);
    }

    QStringList mimeTypes() const override
    {
        return {EventGroupOutlineViewController::PatientEventArchivedArrayPboardType,
                QStringLiteral("application/pdf"), QStringLiteral("text/uri-list"),
                EventGroupOutlineViewController::MetablobArchivedArrayPboardType};
    }
    Qt::DropActions supportedDropActions() const override
    {
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }

    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                         const QModelIndex &parent) const override
    {
        return m_owner->canDropMimeData(data, itemFromIndex(parent));
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &parent) override
    {
        return m_owner->dropMimeData(data, itemFromIndex(parent));
    }

private:
    EventGroupOutlineViewController *m_owner;
};

const QString EventGroupOutlineViewController::PatientEventArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPatientEventArchivedArrayPboardType");
const QString EventGroupOutlineViewController::MetablobArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanMetablobArchivedArrayPboardType");

EventGroupOutlineViewController::EventGroupOutlineViewController(QObject *parent)
    : KRViewController(parent)
{ }

EventGroupOutlineViewController::~EventGroupOutlineViewController()
{
    if (m_viewQuery)
        m_viewQuery->stop();
}

void EventGroupOutlineViewController::setUp()
{
    m_model = new Model(this);
    KRViewController::setUp();
}

void EventGroupOutlineViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_outlineView = new KROutlineView(view());
    m_outlineView->setModel(m_model);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_outlineView->setDragDropMode(QAbstractItemView::DropOnly);
    m_outlineView->setAcceptDrops(true);
    m_outlineView->setDropIndicatorShown(true);
    m_outlineView->setRootIsDecorated(true);
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setItemDelegate(new SourceListCells(m_outlineView));
    layout->addWidget(m_outlineView, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    auto *add = new QToolButton(view());
    add->setText(QStringLiteral("+"));
    add->setPopupMode(QToolButton::InstantPopup);
    m_addMenu = new QMenu(add);
    add->setMenu(m_addMenu);
    LocalizedStrings *strings = sharedLocalizedStrings();
    bar->addWidget(add);
    bar->addStretch(1);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view(), strings);
    bar->addWidget(m_sortButton);
    layout->addLayout(bar);

    connect(m_outlineView, &KROutlineView::outlineViewDeleteKeyPressed, this,
            [this] { deleteSelectedNodes(); });
    connect(m_outlineView, &KROutlineView::outlineViewEmptySelectionPressed, this, [this] { deselectAll(); });
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EventGroupOutlineViewController::outlineSelectionDidChange);
    // What the user expands or collapses; a rebuild takes rows away and puts
    // them back, which says nothing about what should be open.
    connect(m_outlineView, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (NodeInfo *info = nodeInfoForItem(m_model->itemFromIndex(index)); info && !m_isUpdatingData)
            info->expanded = true;
    });
    connect(m_outlineView, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (NodeInfo *info = nodeInfoForItem(m_model->itemFromIndex(index)); info && !m_isUpdatingData)
            info->expanded = false;
    });
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this, [this] {
        if (m_viewQuery && m_viewQuery->results())
            rebuildGroupingSections(*m_viewQuery->results());
        emit sortDescriptorsChanged();
    });

    initializeRootNode();
    // The sections of groupings start expanded.
    nodeInfoForItem(m_systemGroupsNode)->expanded = true;
    nodeInfoForItem(m_localGroupsNode)->expanded = true;
    reexpandNodes();
    loadSortButton();
}

void EventGroupOutlineViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return;
    if (m_addMenu) {
        m_addMenu->clear();
        m_addMenu->addAction(strings->systemGroups(), this, [this] { addSystemGrouping(); });
        m_addMenu->addAction(strings->localGroups(), this, [this] { addLocalGrouping(); });
    }
    if (!m_sortButton)
        return;
    const QSignalBlocker blocker(m_sortButton);
    m_sortButton->removeAllItems();
    m_sortButton->addItemWithTitle(strings->creationDateLabel(),
                                   QStringLiteral("representedObject.dataResult.eventGrouping.rowID"));
    m_sortButton->addItemWithTitle(strings->nameLabel(),
                                   QStringLiteral("representedObject.dataResult.eventGrouping.name"),
                                   KRSortDescriptor::Comparison::LocalizedStandard);
    m_sortButton->setShowGroupItem(false);
}

KROutlineView *EventGroupOutlineViewController::outlineView() const
{
    return m_outlineView.data();
}

KRSortTypeAndOrderPopUpButton *EventGroupOutlineViewController::sortButton() const
{
    return m_sortButton.data();
}

void EventGroupOutlineViewController::refreshInterface()
{
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

void EventGroupOutlineViewController::resetPanel()
{
    setCurrentPerson(std::nullopt);
}

void EventGroupOutlineViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_model)
        return;
    initializeRootNode();
    loadSortButton();
    updateQuery();
    setNumberOfTrashItems(m_numberOfTrashItems);
}

// --- The fixed tree -------------------------------------------------------------------

QStandardItem *EventGroupOutlineViewController::makeNode(const NodeInfo &info)
{
    return new NodeItem(info);
}

QStandardItem *EventGroupOutlineViewController::makeSeparator()
{
    auto *separator = new QStandardItem;
    separator->setFlags(Qt::NoItemFlags);
    separator->setSizeHint(QSize(0, 8));
    return separator;
}

NodeInfo *EventGroupOutlineViewController::nodeInfoForItem(const QStandardItem *item) const
{
    auto *node = dynamic_cast<const NodeItem *>(item);
    return node ? &const_cast<NodeItem *>(node)->info : nullptr;
}

void EventGroupOutlineViewController::initializeRootNode()
{

    LocalizedStrings *strings = sharedLocalizedStrings();
    auto text = [strings](QString (LocalizedStrings::*key)() const) {
        return strings ? (strings->*key)() : QString();
    };

    // The expansion of the old tree's sections, by which section they are
    // (their titles change with the language).
    auto expandedOf = [this](QStandardItem *node) {
        const NodeInfo *info = nodeInfoForItem(node);
        return info && info->expanded;
    };
    const bool systemExpanded = expandedOf(m_systemGroupsNode);
    const bool localExpanded = expandedOf(m_localGroupsNode);
    const bool smartExpanded = expandedOf(m_smartSearchesNode);
    const bool transferExpanded = expandedOf(m_fileTransferNode);

    {
        const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
        m_model->clear();
    }
    auto placeholder = [&] {
        NodeInfo info(text(&LocalizedStrings::noneFound), standardIcon(QStyle::SP_MessageBoxInformation),
                      true, true);
        return makeNode(info);
    };
    m_systemGroupsNode = makeNode(NodeInfo(text(&LocalizedStrings::systemGroups), QIcon(), true, false));
    m_systemGroupsNode->appendRow(placeholder());
    m_localGroupsNode = makeNode(NodeInfo(text(&LocalizedStrings::localGroups), QIcon(), true, false));
    m_localGroupsNode->appendRow(placeholder());
    m_model->appendRow(m_systemGroupsNode);
    m_model->appendRow(makeSeparator());
    m_model->appendRow(m_localGroupsNode);

    m_smartSearchesNode = m_grouplessFilesNode = m_todayFilesNode = m_yesterdayFilesNode =
        m_thisWeekFilesNode = nullptr;
    m_fileTransferNode = m_fileCopyToPatientHistoryNode = m_fileCopyToPatientMediaNode =
        m_fileCopyToOfficeMediaNode = nullptr;
    m_trashNode = nullptr;
    if (m_showAuxiliaryNodes) {
        const QIcon clock = ImageResources::iconNamed(QStringLiteral("clock_image"));
        m_smartSearchesNode =
            makeNode(NodeInfo(text(&LocalizedStrings::smartSearches), QIcon(), false, false));
        m_grouplessFilesNode =
            makeNode(NodeInfo(text(&LocalizedStrings::grouplessFiles),
                              standardIcon(QStyle::SP_FileDialogContentsView), true, false));
        m_todayFilesNode = makeNode(NodeInfo(text(&LocalizedStrings::addedToday), clock, true, false));
        m_yesterdayFilesNode =
            makeNode(NodeInfo(text(&LocalizedStrings::addedYesterday), clock, true, false));
        m_thisWeekFilesNode = makeNode(NodeInfo(text(&LocalizedStrings::addedThisWeek), clock, true, false));
        m_smartSearchesNode->appendRows(
            {m_grouplessFilesNode, m_todayFilesNode, m_yesterdayFilesNode, m_thisWeekFilesNode});

        m_fileTransferNode = makeNode(NodeInfo(text(&LocalizedStrings::fileTransfer), QIcon(), false, false));
        auto target = [&](const QString &title, const QIcon &icon) {
            NodeInfo info(title, icon, false, false);
            info.acceptsDrop = true;
            return makeNode(info);
        };
        m_fileCopyToPatientHistoryNode =
            target(text(&LocalizedStrings::copyToPatientHistory),
                   ImageResources::iconNamed(QStringLiteral("clipboard_paper_image")));
        m_fileCopyToPatientMediaNode = target(text(&LocalizedStrings::copyToPatientMedia),
                                              ImageResources::iconNamed(QStringLiteral("media_tb_image")));
        m_fileCopyToOfficeMediaNode =
            target(text(&LocalizedStrings::copyToOfficeMedia), standardIcon(QStyle::SP_DirIcon));
        m_fileTransferNode->appendRows(
            {m_fileCopyToPatientHistoryNode, m_fileCopyToPatientMediaNode, m_fileCopyToOfficeMediaNode});

        m_trashNode = makeNode(NodeInfo(QString(), QIcon(), true, false));
        m_model->appendRow(makeSeparator());
        m_model->appendRow(m_smartSearchesNode);
        m_model->appendRow(makeSeparator());
        m_model->appendRow(m_fileTransferNode);
        m_model->appendRow(makeSeparator());
        m_model->appendRow(m_trashNode);
        updateTrashNode();
    }
    // Group rows of the outline: the sections are drawn bold.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *section = m_model->item(row);
        if (nodeInfoForItem(section)) {
            QFont font = section->font();
            font.setBold(true);
            section->setFont(font);
        }
    }

    for (auto [node, expanded] :
         {std::pair {m_systemGroupsNode, systemExpanded}, std::pair {m_localGroupsNode, localExpanded},
          std::pair {m_smartSearchesNode, smartExpanded}, std::pair {m_fileTransferNode, transferExpanded}})
        if (NodeInfo *info = nodeInfoForItem(node))
            info->expanded = expanded;
    reexpandNodes();
    setSmartSearchPredicates();
}

void EventGroupOutlineViewController::setShowAuxiliaryNodes(bool show)
{
    m_showAuxiliaryNodes = show;
    if (!m_model)
        return;
    initializeRootNode();
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

void EventGroupOutlineViewController::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (view())
        view()->setEnabled(enabled);
}

QList<QStandardItem *> EventGroupOutlineViewController::allGroupingNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *section : {m_systemGroupsNode, m_localGroupsNode})
        if (section)
            for (int row = 0; row < section->rowCount(); ++row)
                nodes.append(section->child(row));
    return nodes;
}

QList<QStandardItem *> EventGroupOutlineViewController::allFileNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *grouping : allGroupingNodes())
        for (int row = 0; row < grouping->rowCount(); ++row)
            nodes.append(grouping->child(row));
    return nodes;
}

QList<QStandardItem *> EventGroupOutlineViewController::allNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *node :
         {m_systemGroupsNode, m_localGroupsNode, m_smartSearchesNode, m_fileTransferNode})
        if (node)
            nodes.append(node);
    nodes += allGroupingNodes();
    nodes += allFileNodes();
    return nodes;
}

QStandardItem *EventGroupOutlineViewController::groupingNodeWithRowID(std::optional<qint64> rowID) const
{
    if (!rowID)
        return nullptr;
    for (QStandardItem *node : allGroupingNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isGroupingNode() && info->groupingRowID() && *info->groupingRowID() == *rowID)
            return node;
    }
    return nullptr;
}

QList<QStandardItem *>
EventGroupOutlineViewController::fileNodesWithGroupingRowID(std::optional<qint64> groupingRowID,
                                                            std::optional<qint64> fileRowID) const
{
    QList<QStandardItem *> nodes;
    if (!groupingRowID || !fileRowID)
        return nodes;
    for (QStandardItem *node : allFileNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isFileNode() && info->groupingRowID() && *info->groupingRowID() == *groupingRowID
            && info->fileRowID() && *info->fileRowID() == *fileRowID)
            nodes.append(node);
    }
    return nodes;
}

QList<QStandardItem *> EventGroupOutlineViewController::expandedNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *node : allNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->expanded)
            nodes.append(node);
    return nodes;
}

void EventGroupOutlineViewController::synchronizeExpandedProperty()
{
    if (!m_outlineView)
        return;
    for (QStandardItem *node : allNodes())
        if (NodeInfo *info = nodeInfoForItem(node); info && node->hasChildren())
            info->expanded = m_outlineView->isExpanded(m_model->indexFromItem(node));
}

void EventGroupOutlineViewController::reexpandNodes()
{
    if (!m_outlineView)
        return;
    for (QStandardItem *node : allNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (!info)
            continue;
        const QModelIndex index = m_model->indexFromItem(node);
        if (info->expanded)
            m_outlineView->expand(index);
        else
            m_outlineView->collapse(index);
    }
}

// --- Person and query -------------------------------------------------------------------

void EventGroupOutlineViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    const bool unchanged = person && person->rowID && m_currentPerson && m_currentPerson->rowID
                           && *person->rowID == *m_currentPerson->rowID;
    m_currentPerson = person;
    emit currentPersonChanged();
    if (unchanged && m_viewQuery)
        return;
    deselectAll();
    updateQuery();
}

void EventGroupOutlineViewController::updateQuery()
{
    if (m_viewQuery)
        m_viewQuery->stop();
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (queries && m_currentPerson && m_currentPerson->rowID) {
        const QString language =
            currentLanguageCode().isEmpty() ? QStringLiteral("No_Language_Code") : currentLanguageCode();
        m_viewQuery =
            queries->patientEventOutlineViewDataWithJoinedLanguageCode(language, *m_currentPerson->rowID);
        m_viewQuery->addListener(this, &EventGroupOutlineViewController::queryDidUpdate);
        m_viewQuery->start();
    } else {
        rebuildGroupingSections({});
    }
}

void EventGroupOutlineViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (query != m_viewQuery) {
        ++m_mySelectionVersion;
        return;
    }
    // A failed run keeps the tree as it is.
    if (!query->results())
        return;
    rebuildGroupingSections(*query->results());
}

QList<KRSortDescriptor> EventGroupOutlineViewController::sortDescriptors() const
{
    QList<KRSortDescriptor> descriptors;
    if (m_sortButton)
        descriptors = m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>());
    for (const KRSortDescriptor &descriptor : m_patientEventSortDescriptors)
        if (descriptor.keyPath == QLatin1String("rowID"))
            descriptors.append({QStringLiteral("representedObject.patientEvent.rowID"), descriptor.ascending,
                                descriptor.comparison});
    return descriptors;
}

void EventGroupOutlineViewController::setPatientEventSortDescriptors(
    const QList<KRSortDescriptor> &descriptors)
{
    if (m_patientEventSortDescriptors == descriptors)
        return;
    m_patientEventSortDescriptors = descriptors;
    if (m_viewQuery && m_viewQuery->results())
        rebuildGroupingSections(*m_viewQuery->results());
    emit sortDescriptorsChanged();
}

void EventGroupOutlineViewController::rebuildGroupingSections(const QDResultList &results)
{
    if (!m_model || !m_systemGroupsNode)
        return;
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);

    // What to find again: the selected nodes and the expanded groupings
    // (the node infos hold what the user opened).
    QList<NodeKey> selected;
    for (QStandardItem *node : selectedNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->dataResult)
            selected.append({nullptr, info->isGroupingNode(), info->groupingRowID(), info->fileRowID()});
        else
            selected.append({node, false, std::nullopt, std::nullopt});
    }
    QSet<qint32> expandedGroupings;
    for (QStandardItem *node : allGroupingNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->expanded && info->groupingRowID())
            expandedGroupings.insert(*info->groupingRowID());
    if (m_outlineView)
        m_outlineView->selectionModel()->clearSelection();

    m_systemGroupsNode->removeRows(0, m_systemGroupsNode->rowCount());
    m_localGroupsNode->removeRows(0, m_localGroupsNode->rowCount());

    // One grouping node per grouping, in result order, with its file nodes
    // (the patient's events in it that are not in the trash).
    const QString languageCode = currentLanguageCode();
    const QIcon folder = standardIcon(QStyle::SP_DirIcon);
    const QIcon file = standardIcon(QStyle::SP_FileIcon);
    QList<qint32> order;
    QHash<qint32, QList<std::shared_ptr<const CorvanPatientEventOutlineViewDataResult>>> rowsOf;
    for (const std::shared_ptr<QDResult> &result : results) {
        auto row = std::dynamic_pointer_cast<const CorvanPatientEventOutlineViewDataResult>(result);
        if (!row || !row->eventGrouping.rowID)
            continue;
        const qint32 id = *row->eventGrouping.rowID;
        if (!rowsOf.contains(id))
            order.append(id);
        rowsOf[id].append(row);
    }
    QList<QStandardItem *> systemNodes;
    QList<QStandardItem *> localNodes;
    for (qint32 id : std::as_const(order)) {
        const auto &rows = rowsOf[id];
        const auto &first = rows.first();
        const std::optional<QString> localized = CorvanStringAdditions::corvanNomalizedStringFromString(
            first->localizedEventGroupingName.localizedName);
        NodeInfo info(localized ? *localized : first->eventGrouping.name.value_or(QString()), folder, true,
                      true);
        info.dataResult = first;
        info.acceptsDrop = true;
        info.expanded = expandedGroupings.contains(id);
        QList<Predicate> filePredicates;
        QList<QStandardItem *> files;
        for (const auto &row : rows) {
            if (!row->patientEvent.rowID || !row->patientEvent.trash || *row->patientEvent.trash)
                continue;
            const QString title = row->metablob.eventDate ? KRDataToString::mediumStyleDateStringForDate(
                                      row->metablob.eventDate->toLocalDateTime(), languageCode)
                                                          : QString();
            NodeInfo fileInfo(title, file, true, true);
            fileInfo.dataResult = row;
            fileInfo.predicate = Predicate::comparison(
                QStringLiteral("patientEvent.rowID"), Predicate::EqualTo, QVariant(*row->patientEvent.rowID));
            filePredicates.append(fileInfo.predicate);
            files.append(makeNode(fileInfo));
        }
        info.predicate = Predicate::orPredicate(filePredicates);
        QStandardItem *node = makeNode(info);
        // File nodes by their events' row IDs in the history's direction.
        const QList<KRSortDescriptor> descriptors = sortDescriptors();
        bool eventsAscending = true;
        for (const KRSortDescriptor &descriptor : descriptors)
            if (descriptor.keyPath == QLatin1String("representedObject.patientEvent.rowID"))
                eventsAscending = descriptor.ascending;
        std::stable_sort(files.begin(), files.end(),
                         [this, eventsAscending](QStandardItem *a, QStandardItem *b) {
                             const qint32 x = nodeInfoForItem(a)->fileRowID().value_or(0);
                             const qint32 y = nodeInfoForItem(b)->fileRowID().value_or(0);
                             return eventsAscending ? x < y : y < x;
                         });
        for (QStandardItem *child : std::as_const(files))
            node->appendRow(child);
        (first->eventGrouping.patientID ? localNodes : systemNodes).append(node);
    }
    // The groupings in the sort button's order.
    if (m_sortButton) {
        const QList<KRSortDescriptor> descriptors =
            m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>());
        if (!descriptors.isEmpty()) {
            const KRSortDescriptor &key = descriptors.first();
            const bool byName = key.keyPath.endsWith(QLatin1String(".name"));
            auto before = [this, &key, byName](QStandardItem *a, QStandardItem *b) {
                const NodeInfo *x = nodeInfoForItem(a);
                const NodeInfo *y = nodeInfoForItem(b);
                const int order =
                    byName ? KRSortDescriptor::localizedStandardCompare(
                        x->eventGrouping()->name.value_or(QString()),
                        y->eventGrouping()->name.value_or(QString()))
                           : (x->groupingRowID().value_or(0) < y->groupingRowID().value_or(0)    ? -1
                              : x->groupingRowID().value_or(0) == y->groupingRowID().value_or(0) ? 0
                                                                                                 : 1);
                return key.ascending ? order < 0 : order > 0;
            };
            std::stable_sort(systemNodes.begin(), systemNodes.end(), before);
            std::stable_sort(localNodes.begin(), localNodes.end(), before);
        }
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    for (auto [section, nodes] :
         {std::pair {m_systemGroupsNode, systemNodes}, std::pair {m_localGroupsNode, localNodes}}) {
        if (nodes.isEmpty())
            nodes.append(makeNode(NodeInfo(strings ? strings->noneFound() : QString(),
                                           standardIcon(QStyle::SP_MessageBoxInformation), true, true)));
        for (QStandardItem *node : nodes)
            section->appendRow(node);
    }
    setSmartSearchPredicates();
    reexpandNodes();

    // The selection, found again by row IDs (fixed nodes by identity).
    QList<QStandardItem *> reselect;
    for (const NodeKey &key : std::as_const(selected)) {
        if (key.fixed) {
            if (key.fixed->model() == m_model && key.fixed->parent() != m_systemGroupsNode
                && key.fixed->parent() != m_localGroupsNode)
                reselect.append(key.fixed);
        } else if (key.grouping) {
            if (QStandardItem *node = groupingNodeWithRowID(key.groupingRowID))
                reselect.append(node);
        } else {
            reselect += fileNodesWithGroupingRowID(key.groupingRowID, key.eventRowID);
        }
    }
    QStandardItem *fresh = nullptr;
    if (m_brandNewGroupingRowID) {
        fresh = groupingNodeWithRowID(m_brandNewGroupingRowID);
        if (fresh) {
            m_brandNewGroupingRowID.reset();
            reselect.append(fresh);
        }
    }
    selectNodes(reselect);
    if (fresh && m_outlineView)
        m_outlineView->edit(m_model->indexFromItem(fresh));
    ++m_mySelectionVersion;
    emit treeRebuilt();
    emit selectionChanged();
    emit generatedPatientEventViewPredicateChanged();
}

void EventGroupOutlineViewController::setSmartSearchPredicates()
{
    if (!m_grouplessFilesNode)
        return;
    QList<Predicate> groupings;
    for (QStandardItem *node : allGroupingNodes())
        if (const NodeInfo *info = nodeInfoForItem(node);
            info && info->isGroupingNode() && !info->predicate.isNull())
            groupings.append(info->predicate);
    nodeInfoForItem(m_grouplessFilesNode)->predicate =
        Predicate::notPredicate(Predicate::orPredicate(groupings));
    const QDateTime today = DateAdditions::corvanToday();
    const QString created = QStringLiteral("patientEvent.dateCreated");
    nodeInfoForItem(m_todayFilesNode)->predicate = Predicate::comparison(
        created, Predicate::GreaterThanOrEqualTo, QVariant::fromValue(Timestamp::fromDateTime(today)));
    nodeInfoForItem(m_yesterdayFilesNode)->predicate = Predicate::andPredicate(
        {Predicate::comparison(
             created, Predicate::GreaterThanOrEqualTo,
             QVariant::fromValue(Timestamp::fromDateTime(DateAdditions::corvanYesterday()))),
         Predicate::comparison(created, Predicate::LessThan,
                               QVariant::fromValue(Timestamp::fromDateTime(today)))});
    nodeInfoForItem(m_thisWeekFilesNode)->predicate =
        Predicate::comparison(created, Predicate::GreaterThanOrEqualTo,
                              QVariant::fromValue(Timestamp::fromDateTime(DateAdditions::corvanLastWeek())));
}

// --- Selection --------------------------------------------------------------------------------

QList<QStandardItem *> EventGroupOutlineViewController::selectedNodes() const
{
    QList<QStandardItem *> nodes;
    if (!m_outlineView)
        return nodes;
    QModelIndexList indexes = m_outlineView->selectionModel()->selectedRows();
    std::sort(indexes.begin(), indexes.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return m_outlineView->visualRect(a).top() < m_outlineView->visualRect(b).top();
    });
    for (const QModelIndex &index : std::as_const(indexes))
        if (QStandardItem *item = m_model->itemFromIndex(index))
            nodes.append(item);
    return nodes;
}

void EventGroupOutlineViewController::selectNodes(const QList<QStandardItem *> &nodes)
{
    if (!m_outlineView)
        return;
    QItemSelection selection;
    for (QStandardItem *node : nodes) {
        const QModelIndex index = m_model->indexFromItem(node);
        if (index.isValid())
            selection.select(index, index);
    }
    m_outlineView->selectionModel()->select(selection,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void EventGroupOutlineViewController::deselectAll()
{
    if (m_outlineView)
        m_outlineView->selectionModel()->clearSelection();
}

void EventGroupOutlineViewController::deselectTrash()
{
    if (!m_outlineView || !m_trashNode)
        return;
    const QModelIndex index = m_model->indexFromItem(m_trashNode);
    m_outlineView->selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool EventGroupOutlineViewController::trashSelected() const
{
    return m_trashNode && m_outlineView
           && m_outlineView->selectionModel()->isSelected(m_model->indexFromItem(m_trashNode));
}

void EventGroupOutlineViewController::outlineSelectionDidChange(const QItemSelection &selected,
                                                                const QItemSelection &deselected)
{
    Q_UNUSED(deselected);
    if (m_isUpdatingData)
        return;
    // The trash is selected alone: clicking it selects only it, clicking
    // another row beside it drops it.
    if (m_trashNode) {
        const QModelIndex trash = m_model->indexFromItem(m_trashNode);
        QItemSelectionModel *model = m_outlineView->selectionModel();
        const QModelIndexList rows = model->selectedRows();
        if (rows.size() > 1 && model->isSelected(trash)) {
            const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
            if (selected.contains(trash))
                model->select(trash, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            else
                model->select(trash, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
    ++m_mySelectionVersion;
    emit selectionChanged();
    emit generatedPatientEventViewPredicateChanged();
}

QList<std::optional<CorvanEventGrouping>>
EventGroupOutlineViewController::selectedCorvanEventGroupings() const
{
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
    return groupings.isEmpty() ? std::nullopt : groupings.first();
}

bool EventGroupOutlineViewController::currentOutlineViewSelectionHasEditableNode() const
{
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->editable)
            return true;
    return false;
}

bool EventGroupOutlineViewController::currentOutlineViewSelectionHasSystemGroupingNode() const
{
    for (QStandardItem *node : selectedNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isGroupingNode() && info->eventGrouping() && !info->eventGrouping()->patientID)
            return true;
    }
    return false;
}

Predicate EventGroupOutlineViewController::generatedPatientEventViewPredicate() const
{
    QList<Predicate> chosen;
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && !info->predicate.isNull())
            chosen.append(info->predicate);
    const Predicate trash = Predicate::comparison(QStringLiteral("patientEvent.trash"), Predicate::EqualTo,
                                                  QVariant(trashSelected()));
    if (chosen.isEmpty())
        return trash;
    return Predicate::andPredicate({Predicate::orPredicate(chosen), trash});
}

// --- Trash ---------------------------------------------------------------------------------------

QString EventGroupOutlineViewController::trashTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString trash = strings ? strings->trash() : QString();
    if (m_numberOfTrashItems == 0)
        return trash;
    return trash + QStringLiteral(" (") + QString::number(m_numberOfTrashItems) + QLatin1Char(')');
}

void EventGroupOutlineViewController::setNumberOfTrashItems(quint64 count)
{
    m_numberOfTrashItems = count;
    setShowTrashAsFull(count > 0);
}

void EventGroupOutlineViewController::setShowTrashAsFull(bool full)
{
    m_showTrashAsFull = full;
    updateTrashNode();
}

void EventGroupOutlineViewController::updateTrashNode()
{
    NodeInfo *info = nodeInfoForItem(m_trashNode);
    if (!info)
        return;
    info->nodeTitle = trashTitle();
    info->nodeImage = standardIcon(m_showTrashAsFull ? QStyle::SP_TrashIcon : QStyle::SP_DialogDiscardButton);
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
    static_cast<NodeItem *>(m_trashNode)->refresh();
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
    if (const std::optional<CorvanEventGrouping> stored = queries->insertRowForEventGrouping(grouping))
        m_brandNewGroupingRowID = stored->rowID ? std::optional<qint64>(*stored->rowID) : std::nullopt;
}

void EventGroupOutlineViewController::addLocalGrouping()
{
    CorvanQueries *queries = queriesInstance();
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
    panel->window();
    panel->localizedEventGroupingNameTableViewController()->setCurrentEventGrouping(grouping);
    panel->runModalSheetForWindow(alertWindow());
}

bool EventGroupOutlineViewController::renameNode(QStandardItem *node, const QVariant &value)
{
    NodeInfo *info = nodeInfoForItem(node);
    auto restore = [&] {
        Beeper::shared().beep();
        if (info) {
            const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
            static_cast<NodeItem *>(node)->refresh();
        }
        return false;
    };
    if (!info || !info->isGroupingNode() || !info->eventGrouping() || !info->eventGrouping()->name)
        return restore();
    if (value.typeId() != QMetaType::QString)
        return restore();
    const std::optional<QString> name =
        CorvanStringAdditions::corvanNomalizedStringFromString(value.toString());
    if (!name)
        return restore();
    CorvanQueries *queries = queriesInstance();
    const CorvanEventGrouping stored = *info->eventGrouping();
    CorvanEventGrouping renamed = stored;
    renamed.name = *name;
    if (!queries || !queries->updateExistingEventGrouping(stored, renamed))
        return restore();
    // The tree follows the live query; meanwhile the node shows the name.
    info->nodeTitle = *name;
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
    static_cast<NodeItem *>(node)->refresh();
    return true;
}

bool EventGroupOutlineViewController::deleteSelectedNodes()
{
    if (!MediaPermissions::currentRights().superuser) {
        Beeper::shared().beep();
        return false;
    }
    QList<QStandardItem *> nodes;
    for (QStandardItem *node : selectedNodes())
        if (node != m_trashNode && nodeInfoForItem(node))
            nodes.append(node);
    if (nodes.isEmpty()) {
        Beeper::shared().beep();
        return false;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    auto text = [strings](QString (LocalizedStrings::*key)() const) {
        return strings ? (strings->*key)() : QString();
    };
    AlertPresenter::Alert confirm;
    if (currentOutlineViewSelectionHasSystemGroupingNode()) {
        confirm.messageText = text(&LocalizedStrings::systemGroupDeletion);
        confirm.informativeText = text(&LocalizedStrings::systemGroupDeletionAlert);
    } else {
        confirm.messageText = text(&LocalizedStrings::irreversibleGroupDeletion);
        confirm.informativeText = text(&LocalizedStrings::irreversibleGroupDeletionAlert);
    }
    confirm.buttonTitles = {text(&LocalizedStrings::cancel), text(&LocalizedStrings::ok)};
    if (AlertPresenter::shared().runModal(confirm) == AlertPresenter::FirstButtonReturn)
        return false;

    CorvanQueries *queries = queriesInstance();
    bool ok = queries != nullptr;
    std::optional<QDTransactionScope> scope;
    if (ok) {
        scope.emplace(*queries);
        ok = scope->isActive();
    }
    // Links first: the events leave those groupings and stay in the history.
    for (QStandardItem *node : std::as_const(nodes)) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (!ok || !info->isFileNode())
            continue;
        const std::optional<CorvanPatientEventEventGrouping> link = info->patientEventEventGrouping();
        ok = link && link->rowID && queries->deleteRowForPatientEventEventGrouping(*link);
    }
    for (QStandardItem *node : std::as_const(nodes)) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (!ok || !info->isGroupingNode())
            continue;
        // With its links (of every chart, for a system grouping): the filed
        // events stay in their histories.
        ok = info->eventGrouping() && deleteEventGroupingWithLinks(*queries, *info->eventGrouping());
    }
    if (ok)
        ok = scope->commit();
    else if (scope)
        scope->rollback();
    if (!ok) {
        // A deletion that did not happen is said so, never passed over.
        AlertPresenter::Alert failure;
        failure.messageText = text(&LocalizedStrings::executionErrorTitle);
        failure.informativeText = text(&LocalizedStrings::commandCouldNotBeCompleted);
        AlertPresenter::shared().runModal(failure);
    }
    return ok;
}

QWidget *EventGroupOutlineViewController::alertWindow() const
{
    return view() ? view()->window() : nullptr;
}
