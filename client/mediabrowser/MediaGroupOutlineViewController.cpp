#include "mediabrowser/MediaGroupOutlineViewController.h"

#include "access/CorvanQueries.h"
#include "support/ArrayAdditions.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageResources.h"
#include "uilists/ImageAndTextCell.h"
#include "uilists/KROutlineView.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/SeparatorCell.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QMimeDatabase>
#include <QScopedValueRollback>
#include <QSet>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A row of the tree: an item with its node info. Separators are plain items
// without one.
class MediaNodeItem : public QStandardItem
{
public:
    explicit MediaNodeItem(const NodeInfo &info)
        : info(info)
    {
        setText(info.nodeTitle);
        setIcon(info.nodeImage);
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (info.selectable)
            flags |= Qt::ItemIsSelectable;
        if (info.acceptsDrop)
            flags |= Qt::ItemIsDropEnabled;
        setFlags(flags);
    }

    NodeInfo info;
};

// A node draws its image before its title; a separator row draws the line.
class MediaSourceListCells : public ImageAndTextCell
{
public:
    using ImageAndTextCell::ImageAndTextCell;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const QStandardItemModel *>(index.model());
        if (model && !dynamic_cast<const MediaNodeItem *>(model->itemFromIndex(index)))
            m_separator.paint(painter, option, index);
        else
            ImageAndTextCell::paint(painter, option, index);
    }

private:
    SeparatorCell m_separator;
};

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

// The desktop's icon for files with the extension.
QIcon iconForExtension(const QString &extension)
{
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    return icon.isNull() ? QFileIconProvider().icon(QFileIconProvider::File) : icon;
}

// The OR of one "blob.fileName like[c] *<type>" per extension; quoted type
// codes never match a file name.
Predicate typeFilter(const QStringList &types)
{
    QList<Predicate> each;
    for (const QString &type : types)
        if (!type.startsWith(u'\''))
            each << Predicate::comparison(QStringLiteral("blob.fileName"), Predicate::Like, u'*' + type,
                                          Predicate::CaseInsensitive);
    return Predicate::orPredicate(each);
}

// What finds a row again after a rebuild: its grouping and entry row IDs,
// or (for fixed rows) the item itself.
struct NodeKey
{
    QStandardItem *fixed = nullptr;
    bool grouping = false;
    std::optional<qint32> groupingRowID;
    std::optional<qint32> fileRowID;
};

} // namespace

MediaGroupOutlineViewController::MediaGroupOutlineViewController(QObject *parent)
    : KRViewController(parent)
{ }

MediaGroupOutlineViewController::~MediaGroupOutlineViewController()
{
    if (m_viewQuery)
        m_viewQuery->stop();
}

void MediaGroupOutlineViewController::setUp()
{
    m_model = new QStandardItemModel(this);
    KRViewController::setUp();
}

void MediaGroupOutlineViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_outlineView = new KROutlineView(view());
    m_outlineView->setObjectName(QStringLiteral("mediaSourceList"));
    m_outlineView->setModel(m_model);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setRootIsDecorated(true);
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setItemDelegate(new MediaSourceListCells(m_outlineView));
    layout->addWidget(m_outlineView, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addStretch(1);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view(), sharedLocalizedStrings());
    bar->addWidget(m_sortButton);
    layout->addLayout(bar);

    connect(m_outlineView, &KROutlineView::outlineViewEmptySelectionPressed, this, [this] { deselectAll(); });
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MediaGroupOutlineViewController::outlineSelectionDidChange);
    // What the user expands or collapses; a rebuild's own steps say nothing.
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
    });

    initializeRootNode();
    // The grouping sections start expanded.
    nodeInfoForItem(m_systemGroupsNode)->expanded = true;
    nodeInfoForItem(m_localGroupsNode)->expanded = true;
    reexpandNodes();
    loadSortButton();
}

void MediaGroupOutlineViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const QSignalBlocker blocker(m_sortButton);
    m_sortButton->removeAllItems();
    m_sortButton->addItemWithTitle(strings->textForKey(QStringLiteral("creationDateLabel")),
                                   QStringLiteral("representedObject.dataResult.grouping.rowID"));
    m_sortButton->addItemWithTitle(strings->textForKey(QStringLiteral("nameLabel")),
                                   QStringLiteral("representedObject.dataResult.grouping.name"),
                                   KRSortDescriptor::Comparison::LocalizedStandard);
    m_sortButton->setShowGroupItem(false);
}

KRSortTypeAndOrderPopUpButton *MediaGroupOutlineViewController::sortButton() const
{
    return m_sortButton.data();
}

KROutlineView *MediaGroupOutlineViewController::outlineView() const
{
    return m_outlineView.data();
}

void MediaGroupOutlineViewController::refreshInterface()
{
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

void MediaGroupOutlineViewController::resetPanel()
{
    setCurrentPerson(std::nullopt);
}

void MediaGroupOutlineViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_model || !m_systemGroupsNode)
        return;
    initializeRootNode();
    loadSortButton();
    updateQuery();
    setNumberOfTrashItems(m_numberOfTrashItems);
}

// --- The fixed tree -------------------------------------------------------------------

NodeInfo *MediaGroupOutlineViewController::nodeInfoForItem(const QStandardItem *item) const
{
    auto *node = dynamic_cast<const MediaNodeItem *>(item);
    return node ? &const_cast<MediaNodeItem *>(node)->info : nullptr;
}

void MediaGroupOutlineViewController::initializeRootNode()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const auto text = [strings](const char *key) {
        return strings ? strings->textForKey(QLatin1String(key)) : QString();
    };
    const auto makeNode = [](const NodeInfo &info) { return new MediaNodeItem(info); };
    const auto makeSeparator = [] {
        auto *separator = new QStandardItem;
        separator->setFlags(Qt::NoItemFlags);
        separator->setSizeHint(QSize(0, 8));
        return separator;
    };
    // The sections' expansion carries over by which section they are (their
    // titles change with the language).
    const auto expandedOf = [this](QStandardItem *node) {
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
    const auto placeholder = [&] {
        return makeNode(
            NodeInfo(text("noneFound"), standardIcon(QStyle::SP_MessageBoxInformation), false, false));
    };
    m_systemGroupsNode = makeNode(NodeInfo(text("systemGroups"), QIcon(), true, false));
    m_systemGroupsNode->appendRow(placeholder());
    m_localGroupsNode = makeNode(NodeInfo(text("localGroups"), QIcon(), true, false));
    m_localGroupsNode->appendRow(placeholder());
    m_model->appendRow(m_systemGroupsNode);
    m_model->appendRow(makeSeparator());
    m_model->appendRow(m_localGroupsNode);

    m_smartSearchesNode = m_imageFilesNode = m_pdfFilesNode = m_movieFilesNode = m_documentFilesNode =
        m_grouplessFilesNode = m_todayFilesNode = m_yesterdayFilesNode = m_thisWeekFilesNode = nullptr;
    m_fileTransferNode = m_fileCopyToPatientHistoryNode = m_fileCopyToPatientMediaNode =
        m_fileCopyToOfficeMediaNode = m_trashNode = nullptr;
    if (m_showAuxiliaryNodes) {
        const QIcon clock = ImageResources::iconNamed(QStringLiteral("clock_image"));
        const auto search = [&](const char *key, const QIcon &icon) {
            return makeNode(NodeInfo(text(key), icon, true, false));
        };
        m_smartSearchesNode = makeNode(NodeInfo(text("smartSearches"), QIcon(), false, false));
        m_imageFilesNode = search("imageFiles", iconForExtension(QStringLiteral("jpg")));
        m_pdfFilesNode = search("pdfFiles", iconForExtension(QStringLiteral("pdf")));
        m_movieFilesNode = search("movieFiles", iconForExtension(QStringLiteral("mp4")));
        m_documentFilesNode = search("documentFiles", iconForExtension(QStringLiteral("odt")));
        m_grouplessFilesNode = search("grouplessFiles", standardIcon(QStyle::SP_FileDialogContentsView));
        m_todayFilesNode = search("addedToday", clock);
        m_yesterdayFilesNode = search("addedYesterday", clock);
        m_thisWeekFilesNode = search("addedThisWeek", clock);
        const Predicate images = typeFilter(ArrayAdditions::corvanImageFileTypes());
        const Predicate pdfs = typeFilter(ArrayAdditions::corvanPDFFileTypes());
        const Predicate movies = typeFilter(ArrayAdditions::corvanMovieFileTypes());
        nodeInfoForItem(m_imageFilesNode)->predicate = images;
        nodeInfoForItem(m_pdfFilesNode)->predicate = pdfs;
        nodeInfoForItem(m_movieFilesNode)->predicate = movies;
        nodeInfoForItem(m_documentFilesNode)->predicate =
            Predicate::notPredicate(Predicate::orPredicate({pdfs, images, movies}));
        m_smartSearchesNode->appendRows({m_imageFilesNode, m_pdfFilesNode, m_movieFilesNode,
                                         m_documentFilesNode, m_grouplessFilesNode, m_todayFilesNode,
                                         m_yesterdayFilesNode, m_thisWeekFilesNode});

        m_fileTransferNode = makeNode(NodeInfo(text("fileTransfer"), QIcon(), false, false));
        const auto target = [&](const char *key, const QIcon &icon) {
            NodeInfo info(text(key), icon, false, false);
            info.acceptsDrop = true;
            return makeNode(info);
        };
        m_fileCopyToPatientHistoryNode = target(
            "copyToPatientHistory", ImageResources::iconNamed(QStringLiteral("clipboard_paper_image")));
        m_fileCopyToPatientMediaNode =
            target("copyToPatientMedia", ImageResources::iconNamed(QStringLiteral("media_tb_image")));
        m_fileTransferNode->appendRows({m_fileCopyToPatientHistoryNode, m_fileCopyToPatientMediaNode});
        if (m_showOfficeMediaNode) {
            m_fileCopyToOfficeMediaNode = target("copyToOfficeMedia", standardIcon(QStyle::SP_DirIcon));
            m_fileTransferNode->appendRow(m_fileCopyToOfficeMediaNode);
        }

        m_trashNode = makeNode(NodeInfo(QString(), QIcon(), true, false));
        m_model->appendRow(makeSeparator());
        m_model->appendRow(m_smartSearchesNode);
        m_model->appendRow(makeSeparator());
        m_model->appendRow(m_fileTransferNode);
        m_model->appendRow(makeSeparator());
        m_model->appendRow(m_trashNode);
        updateTrashNode();
    }
    // The rows under the root are group rows, drawn bold.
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

void MediaGroupOutlineViewController::setShowAuxiliaryNodes(bool show)
{
    m_showAuxiliaryNodes = show;
    if (!m_model)
        return;
    initializeRootNode();
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

void MediaGroupOutlineViewController::setShowOfficeMediaNode(bool show)
{
    m_showOfficeMediaNode = show;
    if (!m_model)
        return;
    initializeRootNode();
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

void MediaGroupOutlineViewController::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (view())
        view()->setEnabled(enabled);
}

QList<QStandardItem *> MediaGroupOutlineViewController::allGroupingNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *section : {m_systemGroupsNode, m_localGroupsNode})
        if (section)
            for (int row = 0; row < section->rowCount(); ++row)
                nodes.append(section->child(row));
    return nodes;
}

QList<QStandardItem *> MediaGroupOutlineViewController::allFileNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *grouping : allGroupingNodes())
        for (int row = 0; row < grouping->rowCount(); ++row)
            nodes.append(grouping->child(row));
    return nodes;
}

QList<QStandardItem *> MediaGroupOutlineViewController::allNodes() const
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

QStandardItem *MediaGroupOutlineViewController::groupingNodeWithRowID(std::optional<qint64> rowID) const
{
    if (!rowID)
        return nullptr;
    for (QStandardItem *node : allGroupingNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isGroupingNode() && info->groupingRowID() == rowID)
            return node;
    }
    return nullptr;
}

QList<QStandardItem *>
MediaGroupOutlineViewController::fileNodesWithGroupingRowID(std::optional<qint64> groupingRowID,
                                                            std::optional<qint64> fileRowID) const
{
    QList<QStandardItem *> nodes;
    if (!groupingRowID || !fileRowID)
        return nodes;
    for (QStandardItem *node : allFileNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isFileNode() && info->groupingRowID() == groupingRowID
            && info->fileRowID() == fileRowID)
            nodes.append(node);
    }
    return nodes;
}

void MediaGroupOutlineViewController::reexpandNodes()
{
    if (!m_outlineView)
        return;
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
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

void MediaGroupOutlineViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    const bool other = person && m_currentPerson && person->rowID != m_currentPerson->rowID;
    const bool unchanged =
        person && person->rowID && m_currentPerson && m_currentPerson->rowID == person->rowID;
    if (other)
        deselectAll();
    m_currentPerson = person;
    emit currentPersonChanged();
    if (unchanged && m_viewQuery)
        return;
    updateQuery();
}

void MediaGroupOutlineViewController::updateQuery()
{
    if (m_viewQuery)
        m_viewQuery->stop();
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (!queries || !m_currentPerson || !m_currentPerson->rowID)
        return;
    const QString language =
        currentLanguageCode().isEmpty() ? QStringLiteral("No_Language_Code") : currentLanguageCode();
    m_viewQuery =
        queries->patientMediaOutlineViewDataWithJoinedLanguageCode(language, *m_currentPerson->rowID);
    m_viewQuery->addListener(this, &MediaGroupOutlineViewController::queryDidUpdate);
    m_viewQuery->start();
}

void MediaGroupOutlineViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (query != m_viewQuery) {
        ++m_selectionVersion;
        return;
    }
    // A failed run keeps the tree as it is.
    if (!query->results())
        return;
    rebuildGroupingSections(*query->results());
}

void MediaGroupOutlineViewController::setMetablobSortDescriptors(const QList<KRSortDescriptor> &descriptors)
{
    if (m_metablobSortDescriptors == descriptors)
        return;
    m_metablobSortDescriptors = descriptors;
    if (m_viewQuery && m_viewQuery->results())
        rebuildGroupingSections(*m_viewQuery->results());
}

void MediaGroupOutlineViewController::rebuildGroupingSections(const QDResultList &results)
{
    if (!m_model || !m_systemGroupsNode)
        return;
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);

    // What to find again: the selected rows and the expanded groupings.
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

    QList<qint32> order;
    QHash<qint32, QList<std::shared_ptr<const CorvanPatientMediaOutlineViewDataResult>>> rowsOf;
    for (const std::shared_ptr<QDResult> &result : results) {
        auto row = std::dynamic_pointer_cast<const CorvanPatientMediaOutlineViewDataResult>(result);
        if (!row || !row->grouping.rowID)
            continue;
        const qint32 id = *row->grouping.rowID;
        if (!rowsOf.contains(id))
            order.append(id);
        rowsOf[id].append(row);
    }
    // Files inside a grouping follow the browser's first sort key.
    const KRSortDescriptor fileOrder = m_metablobSortDescriptors.isEmpty()
                                           ? KRSortDescriptor {QStringLiteral("eventDateWithZeroTime"), true}
                                           : m_metablobSortDescriptors.first();
    const auto fileLess = [&fileOrder](const CorvanPatientMediaOutlineViewDataResult &a,
                                       const CorvanPatientMediaOutlineViewDataResult &b) {
        int compared = 0;
        const QString &key = fileOrder.keyPath;
        if (key == QLatin1String("unaccentedFileName") || key == QLatin1String("unaccentedFileType")) {
            const auto value = [&key](const CorvanPatientMediaOutlineViewDataResult &row) {
                const QString name = row.blob.fileName.value_or(QString());
                return key == QLatin1String("unaccentedFileName") ? name : QFileInfo(name).suffix();
            };
            compared = KRSortDescriptor::localizedStandardCompare(value(a), value(b));
        } else if (key == QLatin1String("metablobRowID")) {
            compared = a.patientMedia.metablobID < b.patientMedia.metablobID   ? -1
                       : b.patientMedia.metablobID < a.patientMedia.metablobID ? 1
                                                                               : 0;
        } else {
            const auto day = [](const CorvanPatientMediaOutlineViewDataResult &row) {
                return row.metablob.eventDate
                           ? std::optional<QDate>(row.metablob.eventDate->toLocalDateTime().date())
                           : std::nullopt;
            };
            compared = day(a) < day(b) ? -1 : day(b) < day(a) ? 1 : 0;
        }
        return fileOrder.ascending ? compared < 0 : compared > 0;
    };

    const QIcon folder = standardIcon(QStyle::SP_DirIcon);
    QList<QStandardItem *> systemNodes;
    QList<QStandardItem *> localNodes;
    for (qint32 id : std::as_const(order)) {
        QList<std::shared_ptr<const CorvanPatientMediaOutlineViewDataResult>> rows = rowsOf[id];
        const auto first = rows.first();
        const std::optional<QString> localized = CorvanStringAdditions::corvanNomalizedStringFromString(
            first->localizedGroupingName.localizedName);
        NodeInfo info(localized && !localized->isEmpty() ? *localized
                                                         : first->grouping.name.value_or(QString()),
                      folder, true, true);
        info.dataResult = first;
        info.acceptsDrop = true;
        info.expanded = expandedGroupings.contains(id);
        std::stable_sort(rows.begin(), rows.end(),
                         [&fileLess](const auto &a, const auto &b) { return fileLess(*a, *b); });
        QList<Predicate> filePredicates;
        QList<QStandardItem *> files;
        for (const auto &row : std::as_const(rows)) {
            // A linked entry not in the trash; an empty trash flag is not.
            if (!row->patientMedia.rowID || row->patientMedia.trash.value_or(false))
                continue;
            const QString name = row->blob.fileName.value_or(QString());
            NodeInfo fileInfo(name, iconForExtension(QFileInfo(name).suffix()), true, true);
            fileInfo.dataResult = row;
            fileInfo.predicate = Predicate::comparison(
                QStringLiteral("patientMedia.rowID"), Predicate::EqualTo, QVariant(*row->patientMedia.rowID));
            filePredicates.append(fileInfo.predicate);
            files.append(new MediaNodeItem(fileInfo));
        }
        info.predicate = Predicate::orPredicate(filePredicates);
        auto *node = new MediaNodeItem(info);
        for (QStandardItem *child : std::as_const(files))
            node->appendRow(child);
        (first->grouping.patientID ? localNodes : systemNodes).append(node);
    }
    // The groupings in the sort button's order.
    const QList<KRSortDescriptor> descriptors =
        m_sortButton ? m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>())
                     : QList<KRSortDescriptor>();
    if (!descriptors.isEmpty()) {
        const KRSortDescriptor &key = descriptors.first();
        const bool byName = key.keyPath.endsWith(QLatin1String(".name"));
        const auto before = [this, &key, byName](QStandardItem *a, QStandardItem *b) {
            const NodeInfo *x = nodeInfoForItem(a);
            const NodeInfo *y = nodeInfoForItem(b);
            const qint32 xr = x->groupingRowID().value_or(0);
            const qint32 yr = y->groupingRowID().value_or(0);
            const int compared =
                byName ? KRSortDescriptor::localizedStandardCompare(x->grouping()->name.value_or(QString()),
                                                                    y->grouping()->name.value_or(QString()))
                       : (xr < yr    ? -1
                          : xr == yr ? 0
                                     : 1);
            return key.ascending ? compared < 0 : compared > 0;
        };
        std::stable_sort(systemNodes.begin(), systemNodes.end(), before);
        std::stable_sort(localNodes.begin(), localNodes.end(), before);
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    for (auto [section, nodes] :
         {std::pair {m_systemGroupsNode, systemNodes}, std::pair {m_localGroupsNode, localNodes}}) {
        if (nodes.isEmpty())
            nodes.append(new MediaNodeItem(
                NodeInfo(strings ? strings->textForKey(QStringLiteral("noneFound")) : QString(),
                         standardIcon(QStyle::SP_MessageBoxInformation), false, false)));
        for (QStandardItem *node : std::as_const(nodes))
            section->appendRow(node);
    }
    setSmartSearchPredicates();
    reexpandNodes();

    // The selection, found again by row IDs (fixed rows by identity); rows
    // inside a collapsed grouping are not shown and not chosen again.
    QList<QStandardItem *> reselect;
    for (const NodeKey &key : std::as_const(selected)) {
        if (key.fixed) {
            if (key.fixed->model() == m_model)
                reselect.append(key.fixed);
        } else if (key.grouping) {
            if (QStandardItem *node = groupingNodeWithRowID(key.groupingRowID))
                reselect.append(node);
        } else {
            for (QStandardItem *node : fileNodesWithGroupingRowID(key.groupingRowID, key.fileRowID))
                if (const NodeInfo *parent = nodeInfoForItem(node->parent()); parent && parent->expanded)
                    reselect.append(node);
        }
    }
    selectNodes(reselect);
    ++m_selectionVersion;
    emit treeRebuilt();
    emit selectionChanged();
    emit generatedPatientMediaViewPredicateChanged();
}

void MediaGroupOutlineViewController::setSmartSearchPredicates()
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
    const QString created = QStringLiteral("patientMedia.dateCreated");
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

QList<QStandardItem *> MediaGroupOutlineViewController::selectedNodes() const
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

void MediaGroupOutlineViewController::selectNodes(const QList<QStandardItem *> &nodes)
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

void MediaGroupOutlineViewController::deselectAll()
{
    if (m_outlineView)
        m_outlineView->selectionModel()->clearSelection();
}

void MediaGroupOutlineViewController::deselectTrash()
{
    if (!m_outlineView || !m_trashNode)
        return;
    m_outlineView->selectionModel()->select(m_model->indexFromItem(m_trashNode),
                                            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool MediaGroupOutlineViewController::trashSelected() const
{
    return m_trashNode && m_outlineView
           && m_outlineView->selectionModel()->isSelected(m_model->indexFromItem(m_trashNode));
}

void MediaGroupOutlineViewController::outlineSelectionDidChange(const QItemSelection &selected,
                                                                const QItemSelection &)
{
    if (m_isUpdatingData)
        return;
    // The trash is selected alone: choosing it drops every other row,
    // choosing another row beside it drops it.
    if (m_trashNode) {
        const QModelIndex trash = m_model->indexFromItem(m_trashNode);
        QItemSelectionModel *model = m_outlineView->selectionModel();
        if (model->selectedRows().size() > 1 && model->isSelected(trash)) {
            const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
            if (selected.contains(trash))
                model->select(trash, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            else
                model->select(trash, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
    ++m_selectionVersion;
    emit selectionChanged();
    emit generatedPatientMediaViewPredicateChanged();
}

QList<CorvanGrouping> MediaGroupOutlineViewController::selectedCorvanGroupings() const
{
    QList<CorvanGrouping> groupings;
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->dataResult && info->grouping())
            groupings.append(*info->grouping());
    return groupings;
}

std::optional<CorvanGrouping> MediaGroupOutlineViewController::selectedCorvanGrouping() const
{
    const QList<CorvanGrouping> groupings = selectedCorvanGroupings();
    return groupings.isEmpty() ? std::nullopt : std::optional<CorvanGrouping>(groupings.first());
}

bool MediaGroupOutlineViewController::currentOutlineViewSelectionHasEditableNode() const
{
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->editable)
            return true;
    return false;
}

bool MediaGroupOutlineViewController::currentOutlineViewSelectionHasSystemGroupingNode() const
{
    for (QStandardItem *node : selectedNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isGroupingNode() && info->grouping() && !info->grouping()->patientID)
            return true;
    }
    return false;
}

Predicate MediaGroupOutlineViewController::generatedPatientMediaViewPredicate() const
{
    QList<Predicate> chosen;
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && !info->predicate.isNull())
            chosen.append(info->predicate);
    // Outside the trash, an entry whose flag is empty counts as not
    // trashed: "not true" lets it through where "== false" would not.
    const Predicate trashed =
        Predicate::comparison(QStringLiteral("patientMedia.trash"), Predicate::EqualTo, QVariant(true));
    const Predicate trash = trashSelected() ? trashed : Predicate::notPredicate(trashed);
    if (chosen.isEmpty())
        return trash;
    return Predicate::andPredicate({Predicate::orPredicate(chosen), trash});
}

// --- Trash ---------------------------------------------------------------------------------------

QString MediaGroupOutlineViewController::trashTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString trash = strings ? strings->textForKey(QStringLiteral("trash")) : QString();
    if (m_numberOfTrashItems == 0)
        return trash;
    return trash + QStringLiteral(" (") + QString::number(m_numberOfTrashItems) + u')';
}

void MediaGroupOutlineViewController::setNumberOfTrashItems(quint64 count)
{
    m_numberOfTrashItems = count;
    m_showTrashAsFull = count != 0;
    updateTrashNode();
}

void MediaGroupOutlineViewController::updateTrashNode()
{
    NodeInfo *info = nodeInfoForItem(m_trashNode);
    if (!info)
        return;
    info->nodeTitle = trashTitle();
    info->nodeImage = standardIcon(m_showTrashAsFull ? QStyle::SP_TrashIcon : QStyle::SP_DialogDiscardButton);
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
    m_trashNode->setText(info->nodeTitle);
    m_trashNode->setIcon(info->nodeImage);
}
