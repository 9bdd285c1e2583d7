/*
 * The code shows a chart's media groupings and their entries as a tree and keeps that tree in step
 * with a running query. Choosing a chart leads through updateQuery to queryDidUpdate, which hands
 * each result to rebuildGroupingSections; that replaces the rows of the two grouping sections and
 * restores expansion and selection. initializeRootNode lays out the fixed rows around them and has
 * to run before a result can be shown. Each row carries its own NodeInfo, and a row without one is
 * a separator. m_isUpdatingData is true while the code itself changes the tree, so that its own
 * changes are not taken for the user's.
 */
#include "mediabrowser/GroupingOutlineViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "media/MediaPermissions.h"
#include "media/MetablobDataObject.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uilists/ImageAndTextCell.h"
#include "uilists/KROutlineView.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/SeparatorCell.h"
#include "uistrings/DateAdditions.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// A row that owns its NodeInfo as a copy. The pointers nodeInfoForItem gives out point into this
// object, so they end when the row is removed from the model.
class GroupingOutlineViewController::NodeItem : public QStandardItem
{
public:
    explicit NodeItem(const NodeInfo &info)
        : info(info)
    {
        refresh();
    }

    // Carries the info into what the view reads; a change to the info alone does not show until
    // this runs. The flags are built up from enabled alone, because a new QStandardItem would
    // otherwise be editable, draggable and a drop target.
    void refresh()
    {
        setText(info.nodeTitle);
        setIcon(info.nodeImage);
        Qt::ItemFlags flags = Qt::ItemIsEnabled;
        if (info.selectable)
            flags |= Qt::ItemIsSelectable;
        // Only grouping rows can be renamed, whatever the info's editable field says.
        if (info.isGroupingNode())
            flags |= Qt::ItemIsEditable;
        if (info.acceptsDrop)
            flags |= Qt::ItemIsDropEnabled;
        setFlags(flags);
    }

    NodeInfo info;
};

namespace {

// The office's media is a folder of its own: the media picture as a badge
// on the folder, as the toolbar's Office Media item shows it.
QIcon officeMediaIcon()
{
    QIcon icon;
    // One pixmap for each of the two pixel ratios, so the icon has a sharp picture on a
    // high-density screen. A ratio without a picture is left out, and with neither the icon stays
    // null.
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = ImageResources::imageNamed(QStringLiteral("media_tb_image"), ratio);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(ImageBadge::corvanBadgedFolderToolbarImage(image)));
    }
    return icon;
}

// The rows' cells: a node draws its image before its title, a picture of
// the row's own item on a tile with a shadow; a separator row draws the
// separator line and is never edited.
class SourceListCells : public ImageAndTextCell
{
public:
    SourceListCells(QObject *parent, const GroupingOutlineViewController *list)
        : ImageAndTextCell(parent)
        , m_list(list)
    {
        m_thumbnail.setDrawShadowImageBackground(true);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view has to be given the QStandardItemModel itself. With a proxy model between them
        // the cast would fail and each row would be drawn as a separator.
        const auto *model = qobject_cast<const QStandardItemModel *>(index.model());
        const NodeInfo *info = model ? m_list->nodeInfoForItem(model->itemFromIndex(index)) : nullptr;
        if (!info)
            m_separator.paint(painter, option, index);
        else if (info->hasThumbnail())
            m_thumbnail.paint(painter, option, index);
        else
            ImageAndTextCell::paint(painter, option, index);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        return isSeparator(index) ? nullptr : ImageAndTextCell::createEditor(parent, option, index);
    }

protected:
    // A title is never ended empty: Return, Tab and a click elsewhere leave
    // the editor open (with its field cleared the person is still typing);
    // Escape gives up and shows the stored title again.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Returning true swallows the event, so the base class never sees the key or the loss of
        // focus that would commit the text and close the editor. This holds only while the field
        // is empty; Escape is not among the keys, so it reaches the base class, as does everything
        // once there is text.
        auto *editor = qobject_cast<QLineEdit *>(object);
        if (editor && editor->text().isEmpty()) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                    || key == Qt::Key_Backtab)
                    return true;
            } else if (event->type() == QEvent::FocusOut) {
                // The focus is taken back on the next turn of the event loop, when the current
                // focus change is over. The editor is also the timer's context, so nothing runs if
                // it has been deleted by then.
                QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
                return true;
            }
        }
        return ImageAndTextCell::eventFilter(object, event);
    }

private:
    bool isSeparator(const QModelIndex &index) const
    {
        const auto *model = qobject_cast<const QStandardItemModel *>(index.model());
        // Having no NodeInfo is what marks a separator, the same test paint makes.
        return model && !m_list->nodeInfoForItem(model->itemFromIndex(index));
    }

    // Not owned; the rows' infos are looked up through it at each paint.
    const GroupingOutlineViewController *m_list;
    SeparatorCell m_separator;
    ImageAndTextCell m_thumbnail;
};

// What finds a row again after a rebuild: its grouping and entry row IDs,
// or (for fixed rows) the item itself.
struct NodeKey
{
    // When set, the other fields are not looked at. It is a bare pointer, so it suits only rows
    // that a rebuild of the grouping sections leaves in place.
    QStandardItem *fixed = nullptr;
    bool grouping = false;
    std::optional<qint32> groupingRowID;
    std::optional<qint32> fileRowID;
};

} // namespace

GroupingOutlineViewController::GroupingOutlineViewController(QObject *parent)
    : KRViewController(parent)
{ }

GroupingOutlineViewController::~GroupingOutlineViewController()
{
    // Letting go of the shared pointer would not end the query while someone else still holds it,
    // so it is stopped explicitly.
    if (m_viewQuery)
        m_viewQuery->stop();
}

void GroupingOutlineViewController::setUp()
{
    // loadView gives m_model to the outline view and fills it, so the model has to exist before
    // the base class sets up.
    m_model = makeModel();
    KRViewController::setUp();
}

namespace {

// The model of the tree: renames and drops go to the list.
class EditingModel : public QStandardItemModel
{
public:
    // The flag is held by reference, not copied, so that setData sees the value the list has at
    // that moment.
    EditingModel(GroupingOutlineViewController *owner, const bool &isUpdatingData)
        : QStandardItemModel(owner)
        , m_owner(owner)
        , m_isUpdatingData(isUpdatingData)
    { }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // An edit by the user goes to renameNode, whose result tells the view whether it was
        // taken; the title is not stored in the row here. While the list is updating, and for the
        // other roles, the value is stored in the ordinary way.
        if (role == Qt::EditRole && !m_isUpdatingData)
            return m_owner->renameNode(itemFromIndex(index), value);
        return QStandardItemModel::setData(index, value, role);
    }
    QStringList mimeTypes() const override { return m_owner->dropTypes(); }
    Qt::DropActions supportedDropActions() const override
    {
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                         const QModelIndex &parent) const override
    {
        // Action, row and column are ignored: only the parent counts. A drop between two children
        // counts as one on their parent, and a drop between top-level rows has no parent item, so
        // the list refuses it.
        return m_owner->canDropMimeData(data, itemFromIndex(parent));
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &parent) override
    {
        return m_owner->dropMimeData(data, itemFromIndex(parent));
    }

private:
    GroupingOutlineViewController *m_owner;
    const bool &m_isUpdatingData;
};

// The office's own chart.
constexpr qint32 OfficeChartRowID = 1;

} // namespace

QStandardItemModel *GroupingOutlineViewController::makeModel()
{
    return new EditingModel(this, m_isUpdatingData);
}

QStringList GroupingOutlineViewController::localFilePaths(const QMimeData *data)
{
    // Keeps the order of the URLs and skips those that are not local files. The data must not be
    // null.
    QStringList paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

CorvanPerson GroupingOutlineViewController::officeChart()
{
    // Only the row ID is filled in; the other fields keep their defaults.
    CorvanPerson person;
    person.rowID = OfficeChartRowID;
    return person;
}

bool GroupingOutlineViewController::canDropMimeData(const QMimeData *data, QStandardItem *node) const
{
    // The row has to accept drops and there has to be a chart with a row ID to put the files in. A
    // null item or a separator has no info and is refused.
    const NodeInfo *info = nodeInfoForItem(node);
    return data && m_currentPerson && m_currentPerson->rowID && info && info->acceptsDrop;
}

// Returns true only once the deletion is committed. Missing rights, nothing to delete, a cancelled
// question and a failed write all give false, and only the last of these shows a failure alert.
bool GroupingOutlineViewController::deleteSelectedNodes()
{
    if (!MediaPermissions::currentRights().superuser) {
        Beeper::shared().beep();
        return false;
    }
    // The trash and separators are left out before the user is asked, so a selection of the trash
    // alone beeps and asks nothing.
    QList<QStandardItem *> nodes;
    for (QStandardItem *node : selectedNodes())
        if (node != trashNode() && nodeInfoForItem(node))
            nodes.append(node);
    if (nodes.isEmpty()) {
        Beeper::shared().beep();
        return false;
    }
    AlertPresenter::Alert confirm;
    // One shared grouping in the selection is enough for the stronger wording, even when the other
    // rows are local.
    const bool shared = currentOutlineViewSelectionHasSystemGroupingNode();
    confirm.messageText = text(shared ? "systemGroupDeletion" : "irreversibleGroupDeletion");
    confirm.informativeText = text(shared ? "systemGroupDeletionAlert" : "irreversibleGroupDeletionAlert");
    // The order matters: cancel is the first button, so FirstButtonReturn below means that the
    // user backed out.
    confirm.buttonTitles = {text("cancel"), text("ok")};
    if (AlertPresenter::shared().runModal(confirm) == AlertPresenter::FirstButtonReturn)
        return false;

    // The rows' infos, copied: a rebuild during the writes replaces them.
    QList<NodeInfo> files;
    QList<NodeInfo> groupings;
    for (QStandardItem *node : std::as_const(nodes)) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info->isFileNode())
            files.append(*info);
        else if (info->isGroupingNode())
            groupings.append(*info);
    }
    // Headers and smart searches alone: asked, nothing to delete.
    if (files.isEmpty() && groupings.isEmpty())
        return false;
    // Opened only after the question is answered, so no transaction is held while the alert waits
    // for the user.
    QDTransactionScope scope(queriesInstance());
    // From here on ok stops the work at the first failure. With three entries of which the second
    // fails, the third is not tried, no grouping is touched and the rollback takes back the first.
    bool ok = scope.isActive();
    // Links first: the entries leave those groupings and stay in the chart.
    for (const NodeInfo &info : std::as_const(files))
        ok = ok && deleteFileNodeLink(info);
    for (const NodeInfo &info : std::as_const(groupings))
        ok = ok && deleteGroupingNodeWithLinks(info);
    // The commit's own result replaces ok, so a commit that fails is reported in the same way as a
    // failed write.
    if (ok)
        ok = scope.commit();
    else
        scope.rollback();
    if (!ok) {
        // A deletion that did not happen is said so, never passed over.
        AlertPresenter::Alert failure;
        failure.messageText = text("executionErrorTitle");
        failure.informativeText = text("commandCouldNotBeCompleted");
        AlertPresenter::shared().runModal(failure);
    }
    return ok;
}

void GroupingOutlineViewController::configureOutlineView(KROutlineView *outlineView, QHBoxLayout *)
{
    // No click or key opens a title for editing. rebuildGroupingSections opens the editor by
    // calling edit directly, which does not depend on these triggers.
    outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void GroupingOutlineViewController::loadView()
{
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_outlineView = new KROutlineView(view());
    // Has to come before the connection to selectionModel below: setModel gives the view a new
    // selection model, and a connection made earlier would stay with the old one.
    m_outlineView->setModel(m_model);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_outlineView->setRootIsDecorated(true);
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setItemDelegate(new SourceListCells(m_outlineView, this));
    layout->addWidget(m_outlineView, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    configureOutlineView(m_outlineView, bar);
    bar->addStretch(1);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view(), sharedLocalizedStrings());
    bar->addWidget(m_sortButton);
    layout->addLayout(bar);

    connect(m_outlineView, &KROutlineView::outlineViewEmptySelectionPressed, this, [this] { deselectAll(); });
    connect(m_outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GroupingOutlineViewController::outlineSelectionDidChange);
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
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this,
            [this] { sortButtonDidChange(); });

    // Needs m_model and the outline view. It creates the section rows that the next lines
    // dereference without a check.
    initializeRootNode();
    // The sections of groupings start expanded.
    nodeInfoForItem(m_systemGroupsNode)->expanded = true;
    nodeInfoForItem(m_localGroupsNode)->expanded = true;
    reexpandNodes();
    loadSortButton();
}

QString GroupingOutlineViewController::text(const char *key) const
{
    LocalizedStrings *catalogue = sharedLocalizedStrings();
    // Without a catalogue the text is empty, so callers need no check of their own.
    return catalogue ? catalogue->textForKey(QLatin1String(key)) : QString();
}

// The menu is emptied and filled again at each call, so the enabled states fit the moment it is
// opened. Adding a local grouping needs a chart with a row ID, while adding a system grouping does
// not. Without a menu or a catalogue nothing changes.
void GroupingOutlineViewController::fillAddGroupingMenu(QMenu *menu, const char *namesTitleKey,
                                                        bool groupingChosen,
                                                        const std::function<void()> &addSystem,
                                                        const std::function<void()> &addLocal,
                                                        const std::function<void()> &showNames)
{
    if (!menu || !sharedLocalizedStrings())
        return;
    menu->clear();
    menu->addAction(text("systemGroups"), this, addSystem);
    QAction *local = menu->addAction(text("localGroups"), this, addLocal);
    local->setEnabled(m_currentPerson && m_currentPerson->rowID);
    menu->addSeparator();
    QAction *names = menu->addAction(text(namesTitleKey), this, showNames);
    names->setEnabled(groupingChosen);
}

void GroupingOutlineViewController::loadSortButton()
{
    if (!m_sortButton || !sharedLocalizedStrings())
        return;
    // Refilling the button could otherwise report a new sort order and start a rebuild through
    // sortButtonDidChange.
    const QSignalBlocker blocker(m_sortButton);
    m_sortButton->removeAllItems();
    // With "g" as groupingKey the two key paths would be "representedObject.dataResult.g.rowID"
    // and "representedObject.dataResult.g.name". sortGroupingNodes tells them apart by the ".name"
    // ending alone, so that ending has to stay.
    const QString prefix = QStringLiteral("representedObject.dataResult.") + groupingKey();
    // Creation order is taken from the row ID, not from a date.
    m_sortButton->addItemWithTitle(text("creationDateLabel"), prefix + QStringLiteral(".rowID"));
    m_sortButton->addItemWithTitle(text("nameLabel"), prefix + QStringLiteral(".name"),
                                   KRSortDescriptor::Comparison::LocalizedStandard);
    m_sortButton->setShowGroupItem(false);
}

void GroupingOutlineViewController::sortButtonDidChange()
{
    // A new order needs no new query: the tree is rebuilt from the results at hand. Before the
    // first results there is nothing to sort.
    if (m_viewQuery && m_viewQuery->results())
        rebuildGroupingSections(*m_viewQuery->results());
}

KRSortTypeAndOrderPopUpButton *GroupingOutlineViewController::sortButton() const
{
    return m_sortButton.data();
}

KROutlineView *GroupingOutlineViewController::outlineView() const
{
    return m_outlineView.data();
}

QWidget *GroupingOutlineViewController::alertWindow() const
{
    return view() ? view()->window() : nullptr;
}

void GroupingOutlineViewController::refreshInterface()
{
    // Copied before the query is dropped and the chart set again, so the call does not receive a
    // reference to the member itself.
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

void GroupingOutlineViewController::resetPanel()
{
    setCurrentPerson(std::nullopt);
}

void GroupingOutlineViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // Goes first, because the titles and updateQuery below depend on the language. The sections
    // show their placeholder from then on until the new query reports.
    KRViewController::setCurrentLanguageCode(languageCode);
    // Before the tree is built there is nothing to rename; the rows get their texts when they are
    // made.
    if (!m_model || !m_systemGroupsNode)
        return;
    initializeRootNode();
    loadSortButton();
    updateQuery();
    setNumberOfTrashItems(m_numberOfTrashItems);
}

void GroupingOutlineViewController::setShowAuxiliaryNodes(bool show)
{
    m_showAuxiliaryNodes = show;
    rebuildTreeForCurrentPerson();
}

void GroupingOutlineViewController::rebuildTreeForCurrentPerson()
{
    if (!m_model)
        return;
    // The fixed rows are made anew first, so that the results of the chart set again below find
    // their sections.
    initializeRootNode();
    const std::optional<CorvanPerson> person = m_currentPerson;
    m_viewQuery.reset();
    setCurrentPerson(person);
}

Predicate GroupingOutlineViewController::selectedNodesPredicate(const Predicate &trash) const
{
    // With groupings A and B selected the result is (A or B) and trash. Rows whose predicate is
    // null add nothing, and when no row adds anything the trash condition stands alone, which
    // means no restriction to a grouping.
    QList<Predicate> chosen;
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && !info->predicate.isNull())
            chosen.append(info->predicate);
    if (chosen.isEmpty())
        return trash;
    return Predicate::andPredicate({Predicate::orPredicate(chosen), trash});
}

QStandardItem *GroupingOutlineViewController::makeGroupingNode(NodeInfo info,
                                                               const QList<Predicate> &filePredicates,
                                                               const QList<QStandardItem *> &files) const
{
    // The grouping matches whatever one of its entries matches. This has to be set before
    // makeNode, which copies the info into the row; info is taken by value, so the caller's copy
    // stays as it was.
    info.predicate = Predicate::orPredicate(filePredicates);
    QStandardItem *node = makeNode(info);
    // appendRow hands each child over to the grouping's row, which deletes it when it is itself
    // removed.
    for (QStandardItem *child : files)
        node->appendRow(child);
    return node;
}

void GroupingOutlineViewController::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (view())
        view()->setEnabled(enabled);
}

// --- The fixed tree -------------------------------------------------------------------

QIcon GroupingOutlineViewController::standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style() ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

// Looks for the data object in three places: among those already used in this build, among those
// of the previous build, and last by loading it. An entry in several groupings thus shares one
// object, and a rebuild does not load it again. Without a metablob ID the object is loaded for
// this row alone and not shared.
void GroupingOutlineViewController::shareFileMetablob(
    NodeInfo &info, std::optional<qint32> metablobID,
    const QHash<qint32, std::shared_ptr<MetablobDataObject>> &previous)
{
    // This comes before the look into the previous build. If metablob 7 is in two groupings, the
    // first row takes it from previous and cuts its old connections; the second row finds it here
    // and leaves the connection just made for the first row alone.
    if (const auto shared = metablobID ? m_fileMetablobs.value(*metablobID) : nullptr) {
        info.metablobDataObject = shared;
    } else if (const auto kept = metablobID ? previous.value(*metablobID) : nullptr) {
        // Its rows of the last build are gone: it tells the new ones.
        kept->disconnect(this);
        info.metablobDataObject = kept;
    } else {
        info.loadMetablob();
    }
    info.takeImageFromMetablob(2 * int(ImageAndTextCell::ImageSize));
    // Stored for the next row with the same ID. A null object stored here counts as not found, so
    // that row would try again.
    if (metablobID)
        m_fileMetablobs.insert(*metablobID, info.metablobDataObject);
}

// Call this after shareFileMetablob, whose disconnect would otherwise remove the new connection.
// The lambda holds the bare item pointer, so the connection must not outlive the row; for an
// object carried over into the next build shareFileMetablob sees to that.
void GroupingOutlineViewController::followFilePicture(const NodeInfo &info, QStandardItem *file)
{
    if (info.metablobDataObject)
        connect(info.metablobDataObject.get(), &MetablobDataObject::imageVersionChanged, this,
                [this, file] { nodeInfoDidUpdate(file); });
}

QStandardItem *GroupingOutlineViewController::makeNode(const NodeInfo &info) const
{
    return new NodeItem(info);
}

QStandardItem *GroupingOutlineViewController::makeSeparator()
{
    // A plain QStandardItem and not a NodeItem, so nodeInfoForItem gives null for it. Without
    // flags it can be neither selected nor dropped on.
    auto *separator = new QStandardItem;
    separator->setFlags(Qt::NoItemFlags);
    separator->setSizeHint(QSize(0, 8));
    return separator;
}

void GroupingOutlineViewController::refreshNode(QStandardItem *node)
{
    // The check also proves that the item is a NodeItem, which the static_cast below relies on.
    if (!nodeInfoForItem(node))
        return;
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
    static_cast<NodeItem *>(node)->refresh();
}

void GroupingOutlineViewController::nodeInfoDidUpdate(QStandardItem *node)
{
    NodeInfo *info = nodeInfoForItem(node);
    // Twice the cell's picture box, sharp on a high-density screen too.
    if (info && info->takeImageFromMetablob(2 * int(ImageAndTextCell::ImageSize)))
        refreshNode(node);
}

NodeInfo *GroupingOutlineViewController::nodeInfoForItem(const QStandardItem *item) const
{
    // Gives null for a null item as well as for a separator, so callers can pass either. The info
    // can be written to even through a const item; refreshNode then makes the change visible.
    auto *node = dynamic_cast<const NodeItem *>(item);
    return node ? &const_cast<NodeItem *>(node)->info : nullptr;
}

NodeInfo GroupingOutlineViewController::placeholderInfo() const
{
    return NodeInfo(text("noneFound"), standardIcon(QStyle::SP_MessageBoxInformation), false, false);
}

// Throws away the whole tree and builds the fixed rows again. The grouping sections hold only a
// placeholder afterwards, so a caller that wants the groupings back has to run the query again or
// rebuild from results.
void GroupingOutlineViewController::initializeRootNode()
{
    // The sections' expansion carries over by which section they are (their
    // titles change with the language).
    const auto expandedOf = [this](QStandardItem *node) {
        const NodeInfo *info = nodeInfoForItem(node);
        return info && info->expanded;
    };
    // Read before clear deletes the rows these pointers lead to. For a section that does not
    // exist, as on the first run, the answer is false.
    const bool systemExpanded = expandedOf(m_systemGroupsNode);
    const bool localExpanded = expandedOf(m_localGroupsNode);
    const bool smartExpanded = expandedOf(m_smartSearchesNode);
    const bool transferExpanded = expandedOf(m_fileTransferNode);
    {
        const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
        m_model->clear();
    }
    // After clear the old node pointers lead to deleted rows, so each of them is given a new row
    // or null from here on.
    m_systemGroupsNode = makeNode(NodeInfo(text("systemGroups"), QIcon(), true, false));
    m_systemGroupsNode->appendRow(makeNode(placeholderInfo()));
    m_localGroupsNode = makeNode(NodeInfo(text("localGroups"), QIcon(), true, false));
    m_localGroupsNode->appendRow(makeNode(placeholderInfo()));
    m_model->appendRow(m_systemGroupsNode);
    m_model->appendRow(makeSeparator());
    m_model->appendRow(m_localGroupsNode);

    // Null is how the other methods tell that an auxiliary row is not there: updateTrashNode,
    // trashSelected and setSmartSearchPredicates test for it.
    m_smartSearchesNode = m_grouplessFilesNode = m_todayFilesNode = m_yesterdayFilesNode =
        m_thisWeekFilesNode = nullptr;
    m_fileTransferNode = m_fileCopyToPatientHistoryNode = m_fileCopyToPatientMediaNode =
        m_fileCopyToOfficeMediaNode = m_trashNode = nullptr;
    if (m_showAuxiliaryNodes) {
        const QIcon clock = ImageResources::iconNamed(QStringLiteral("clock_image"));
        const auto search = [&](const char *key, const QIcon &icon) {
            return makeNode(NodeInfo(text(key), icon, true, false));
        };
        m_smartSearchesNode = makeNode(NodeInfo(text("smartSearches"), QIcon(), false, false));
        m_grouplessFilesNode = search("grouplessFiles", standardIcon(QStyle::SP_FileDialogContentsView));
        m_todayFilesNode = search("addedToday", clock);
        m_yesterdayFilesNode = search("addedYesterday", clock);
        m_thisWeekFilesNode = search("addedThisWeek", clock);
        m_smartSearchesNode->appendRows(makeTypeSearchNodes());
        m_smartSearchesNode->appendRows(
            {m_grouplessFilesNode, m_todayFilesNode, m_yesterdayFilesNode, m_thisWeekFilesNode});

        m_fileTransferNode = makeNode(NodeInfo(text("fileTransfer"), QIcon(), false, false));
        const auto target = [&](const char *key, const QIcon &icon) {
            NodeInfo info(text(key), icon, false, false);
            // Has to be set before makeNode, since the row takes its drop flag from the info when
            // it is made.
            info.acceptsDrop = true;
            return makeNode(info);
        };
        m_fileCopyToPatientHistoryNode = target(
            "copyToPatientHistory", ImageResources::iconNamed(QStringLiteral("clipboard_paper_image")));
        m_fileCopyToPatientMediaNode =
            target("copyToPatientMedia", ImageResources::iconNamed(QStringLiteral("media_tb_image")));
        m_fileTransferNode->appendRows({m_fileCopyToPatientHistoryNode, m_fileCopyToPatientMediaNode});
        if (m_showOfficeMediaNode) {
            m_fileCopyToOfficeMediaNode = target("copyToOfficeMedia", officeMediaIcon());
            m_fileTransferNode->appendRow(m_fileCopyToOfficeMediaNode);
        }

        // Made without title and icon; updateTrashNode fills them in from the stored count once
        // the row is in the model.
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
        // Separators have no info and are passed over.
        if (nodeInfoForItem(section)) {
            QFont font = section->font();
            font.setBold(true);
            section->setFont(font);
        }
    }
    // Sections that were not made have no info and are skipped. Hiding the auxiliary rows
    // therefore forgets whether they were open: when shown again they start collapsed.
    for (auto [node, expanded] :
         {std::pair {m_systemGroupsNode, systemExpanded}, std::pair {m_localGroupsNode, localExpanded},
          std::pair {m_smartSearchesNode, smartExpanded}, std::pair {m_fileTransferNode, transferExpanded}})
        if (NodeInfo *info = nodeInfoForItem(node))
            info->expanded = expanded;
    reexpandNodes();
    // Comes last because it writes into rows made above. No groupings are in the tree yet, so
    // rebuildGroupingSections calls it again once they are.
    setSmartSearchPredicates();
}

QList<QStandardItem *> GroupingOutlineViewController::allGroupingNodes() const
{
    // The children of both sections, the "none found" placeholder included. Callers therefore
    // check isGroupingNode or a row ID before they treat a row as a grouping.
    QList<QStandardItem *> nodes;
    for (QStandardItem *section : {m_systemGroupsNode, m_localGroupsNode})
        if (section)
            for (int row = 0; row < section->rowCount(); ++row)
                nodes.append(section->child(row));
    return nodes;
}

QList<QStandardItem *> GroupingOutlineViewController::allFileNodes() const
{
    QList<QStandardItem *> nodes;
    for (QStandardItem *grouping : allGroupingNodes())
        for (int row = 0; row < grouping->rowCount(); ++row)
            nodes.append(grouping->child(row));
    return nodes;
}

QList<QStandardItem *> GroupingOutlineViewController::allNodes() const
{
    // Holds the four sections, the groupings and the entries, with parents before their children.
    // The trash, the separators and the rows inside the smart searches and the file transfer are
    // not in it.
    QList<QStandardItem *> nodes;
    for (QStandardItem *node :
         {m_systemGroupsNode, m_localGroupsNode, m_smartSearchesNode, m_fileTransferNode})
        if (node)
            nodes.append(node);
    nodes += allGroupingNodes();
    nodes += allFileNodes();
    return nodes;
}

QStandardItem *GroupingOutlineViewController::groupingNodeWithRowID(std::optional<qint64> rowID) const
{
    if (!rowID)
        return nullptr;
    // Rows without a grouping row ID, such as the placeholder, never match, because the empty ID
    // has already been turned away above.
    for (QStandardItem *node : allGroupingNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        if (info && info->isGroupingNode() && info->groupingRowID() == rowID)
            return node;
    }
    return nullptr;
}

QList<QStandardItem *>
GroupingOutlineViewController::fileNodesWithGroupingRowID(std::optional<qint64> groupingRowID,
                                                          std::optional<qint64> fileRowID) const
{
    // A list, because each row that matches both IDs is returned. If either ID is missing it is
    // empty, so two missing IDs never count as equal.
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

void GroupingOutlineViewController::reexpandNodes()
{
    if (!m_outlineView)
        return;
    // The infos decide and the view follows. The flag keeps the expanded and collapsed signals of
    // this loop from being written back as if the user had clicked.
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

// --- Query and rebuild -------------------------------------------------------------------

void GroupingOutlineViewController::updateQuery()
{
    if (m_viewQuery)
        m_viewQuery->stop();
    // Dropped before the checks below, so that without a chart no old query is left for
    // queryDidUpdate or the sort button to use.
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (!queries || !m_currentPerson || !m_currentPerson->rowID) {
        viewQueryWentAway();
        return;
    }
    const QString language =
        currentLanguageCode().isEmpty() ? QStringLiteral("No_Language_Code") : currentLanguageCode();
    m_viewQuery = makeViewQuery(*queries, language, *m_currentPerson->rowID);
    // The listener is added before the start, so that no report can come before anyone listens.
    m_viewQuery->addListener(this, &GroupingOutlineViewController::queryDidUpdate);
    m_viewQuery->start();
}

void GroupingOutlineViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // A query that has been replaced can still report. Its rows may belong to another chart, so
    // the tree is left alone.
    if (query != m_viewQuery) {
        ++m_selectionVersion;
        return;
    }
    // A failed run keeps the tree as it is.
    if (!query->results())
        return;
    rebuildGroupingSections(*query->results());
}

// Only the first sort descriptor counts; without one the rows keep the order of the results. Each
// row passed in must have a NodeInfo, as the comparison dereferences it unchecked.
void GroupingOutlineViewController::sortGroupingNodes(QList<QStandardItem *> &nodes) const
{
    const QList<KRSortDescriptor> descriptors =
        m_sortButton ? m_sortButton->sortDescriptors().value_or(QList<KRSortDescriptor>())
                     : QList<KRSortDescriptor>();
    if (descriptors.isEmpty())
        return;
    const KRSortDescriptor &key = descriptors.first();
    const bool byName = key.keyPath.endsWith(QLatin1String(".name"));
    // Stable, so groupings with equal names stay in the order of the results, in both directions:
    // descending tests for greater and does not reverse the list. With row IDs 3 and 8 compared is
    // -1, so ascending puts 3 first and descending puts 8 first. The IDs are compared and not
    // subtracted, which could overflow.
    std::stable_sort(nodes.begin(), nodes.end(), [this, &key, byName](QStandardItem *a, QStandardItem *b) {
        const NodeInfo *x = nodeInfoForItem(a);
        const NodeInfo *y = nodeInfoForItem(b);
        const qint32 xr = x->groupingRowID().value_or(0);
        const qint32 yr = y->groupingRowID().value_or(0);
        const int compared = byName ? KRSortDescriptor::localizedStandardCompare(
                                 x->groupingName().value_or(QString()), y->groupingName().value_or(QString()))
                                    : (xr < yr    ? -1
                                       : xr == yr ? 0
                                                  : 1);
        return key.ascending ? compared < 0 : compared > 0;
    });
}

// Replaces the rows of both grouping sections. The order is fixed: remember, remove, build, sort,
// append, expand, select. The old rows are deleted on the way, so what has to survive is kept as
// row IDs and not as pointers.
void GroupingOutlineViewController::rebuildGroupingSections(const QDResultList &results)
{
    if (!m_model || !m_systemGroupsNode)
        return;
    // Holds until the method returns, through the signals at the end too. Selection changes made
    // meanwhile are not passed on by outlineSelectionDidChange.
    const QScopedValueRollback<bool> updating(m_isUpdatingData, true);

    // What to find again: the selected rows and the expanded groupings. A
    // placeholder goes with the rebuild and is not remembered.
    QList<NodeKey> selected;
    for (QStandardItem *node : selectedNodes()) {
        const NodeInfo *info = nodeInfoForItem(node);
        // Rows that come from the data are remembered by their IDs, since their items are about to
        // be deleted. The other rows, such as a section or the trash, stay and are remembered by
        // pointer.
        if (info && info->dataResult)
            selected.append({nullptr, info->isGroupingNode(), info->groupingRowID(), info->fileRowID()});
        else if (node->parent() != m_systemGroupsNode && node->parent() != m_localGroupsNode)
            selected.append({node, false, std::nullopt, std::nullopt});
    }
    QSet<qint32> expandedGroupings;
    for (QStandardItem *node : allGroupingNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->expanded && info->groupingRowID())
            expandedGroupings.insert(*info->groupingRowID());
    if (m_outlineView)
        m_outlineView->selectionModel()->clearSelection();
    // Deletes the old groupings with their entries and infos; pointers to them from before this
    // line must not be used again.
    m_systemGroupsNode->removeRows(0, m_systemGroupsNode->rowCount());
    m_localGroupsNode->removeRows(0, m_localGroupsNode->rowCount());

    QList<QStandardItem *> systemNodes;
    QList<QStandardItem *> localNodes;
    buildGroupingNodes(results, expandedGroupings, systemNodes, localNodes);
    // The groupings in the sort button's order.
    sortGroupingNodes(systemNodes);
    sortGroupingNodes(localNodes);
    for (auto [section, nodes] :
         {std::pair {m_systemGroupsNode, systemNodes}, std::pair {m_localGroupsNode, localNodes}}) {
        // A section is never left without a row: with no groupings it shows the placeholder.
        if (nodes.isEmpty())
            nodes.append(makeNode(placeholderInfo()));
        for (QStandardItem *node : std::as_const(nodes))
            section->appendRow(node);
    }
    // Has to follow the appending, because the search for entries without a grouping is made from
    // the predicates of the groupings now in the tree.
    setSmartSearchPredicates();
    reexpandNodes();

    // The selection, found again by row IDs (fixed rows by identity); rows
    // inside a collapsed grouping are not shown and not chosen again.
    QList<QStandardItem *> reselect;
    // An entry 12 selected in grouping 4 is looked up by that pair. If grouping 4 is gone or
    // collapsed, or the entry has left it, the entry is simply not selected again.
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
    // A grouping that was just added is selected along with the rest and its title opened for
    // editing, which needs the row to be in the model already.
    QStandardItem *fresh = takeBrandNewGroupingNode();
    if (fresh)
        reselect.append(fresh);
    selectNodes(reselect);
    if (fresh && m_outlineView)
        m_outlineView->edit(m_model->indexFromItem(fresh));
    // Raised before the signals, so that whoever reacts to them reads the new number. The signals
    // are sent by hand because the flag has kept outlineSelectionDidChange quiet.
    ++m_selectionVersion;
    emit treeRebuilt();
    emit selectionChanged();
    emit generatedPredicateChanged();
}

void GroupingOutlineViewController::setSmartSearchPredicates()
{
    // The four fixed searches are made together, so this one pointer stands for all of them.
    if (!m_grouplessFilesNode)
        return;
    QList<Predicate> groupings;
    for (QStandardItem *node : allGroupingNodes())
        if (const NodeInfo *info = nodeInfoForItem(node);
            info && info->isGroupingNode() && !info->predicate.isNull())
            groupings.append(info->predicate);
    // With groupings A and B this reads not (A or B): what neither grouping holds.
    nodeInfoForItem(m_grouplessFilesNode)->predicate =
        Predicate::notPredicate(Predicate::orPredicate(groupings));
    // The time limits are fixed when this runs, at each new layout of the tree and each rebuild;
    // they do not move on by themselves.
    const QDateTime today = DateAdditions::corvanToday();
    const QString created = dateCreatedKeyPath();
    nodeInfoForItem(m_todayFilesNode)->predicate = Predicate::comparison(
        created, Predicate::GreaterThanOrEqualTo, QVariant::fromValue(Timestamp::fromDateTime(today)));
    // The lower limit belongs to the range and the upper does not. An entry created exactly at
    // today's limit is found under today and not under yesterday as well.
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

QList<QStandardItem *> GroupingOutlineViewController::selectedNodes() const
{
    QList<QStandardItem *> nodes;
    if (!m_outlineView)
        return nodes;
    QModelIndexList indexes = m_outlineView->selectionModel()->selectedRows();
    // Sorted by position on screen, since the selection model does not promise an order. Row
    // numbers would not do, because they start again at 0 under each parent.
    std::sort(indexes.begin(), indexes.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return m_outlineView->visualRect(a).top() < m_outlineView->visualRect(b).top();
    });
    for (const QModelIndex &index : std::as_const(indexes))
        if (QStandardItem *item = m_model->itemFromIndex(index))
            nodes.append(item);
    return nodes;
}

void GroupingOutlineViewController::selectNodes(const QList<QStandardItem *> &nodes)
{
    if (!m_outlineView)
        return;
    // Gathered into one selection and applied at once, so the view reports one change and not one
    // per row. Items that are not in the model are skipped, and an empty list clears the
    // selection.
    QItemSelection selection;
    for (QStandardItem *node : nodes) {
        const QModelIndex index = m_model->indexFromItem(node);
        if (index.isValid())
            selection.select(index, index);
    }
    m_outlineView->selectionModel()->select(selection,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GroupingOutlineViewController::deselectAll()
{
    if (m_outlineView)
        m_outlineView->selectionModel()->clearSelection();
}

void GroupingOutlineViewController::deselectTrash()
{
    if (!m_outlineView || !m_trashNode)
        return;
    // Takes only the trash out of the selection; the other rows stay chosen.
    m_outlineView->selectionModel()->select(m_model->indexFromItem(m_trashNode),
                                            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool GroupingOutlineViewController::trashSelected() const
{
    // False when the trash row is not shown or the view is not loaded yet.
    return m_trashNode && m_outlineView
           && m_outlineView->selectionModel()->isSelected(m_model->indexFromItem(m_trashNode));
}

void GroupingOutlineViewController::outlineSelectionDidChange(const QItemSelection &selected,
                                                              const QItemSelection &)
{
    if (m_isUpdatingData)
        return;
    // The trash is selected alone: choosing it drops every other row,
    // choosing another row beside it drops it.
    if (m_trashNode) {
        const QModelIndex trash = m_model->indexFromItem(m_trashNode);
        QItemSelectionModel *model = m_outlineView->selectionModel();
        // If a grouping is selected and the trash is added, selected contains the trash and it
        // alone remains. If the trash is selected and a grouping is added, selected holds only the
        // grouping and the trash is dropped.
        if (model->selectedRows().size() > 1 && model->isSelected(trash)) {
            // Each select below calls this slot again. The flag makes that inner call return at
            // once, so listeners are told once, after the selection has settled.
            const QScopedValueRollback<bool> updating(m_isUpdatingData, true);
            if (selected.contains(trash))
                model->select(trash, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            else
                model->select(trash, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
    ++m_selectionVersion;
    emit selectionChanged();
    emit generatedPredicateChanged();
}

bool GroupingOutlineViewController::currentOutlineViewSelectionHasEditableNode() const
{
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->editable)
            return true;
    return false;
}

bool GroupingOutlineViewController::currentOutlineViewSelectionHasSystemGroupingNode() const
{
    // deleteSelectedNodes picks the wording of its question by this.
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->isSharedGroupingNode())
            return true;
    return false;
}

// --- Trash ---------------------------------------------------------------------------------------

QString GroupingOutlineViewController::trashTitle() const
{
    const QString trash = text("trash");
    // With 3 items the title is the word for trash followed by " (3)"; with none the number is
    // left out.
    if (m_numberOfTrashItems == 0)
        return trash;
    return trash + QStringLiteral(" (") + QString::number(m_numberOfTrashItems) + u')';
}

void GroupingOutlineViewController::setNumberOfTrashItems(quint64 count)
{
    // Stored first, because setShowTrashAsFull goes on to updateTrashNode, which reads the count
    // for the title. One call thus renews title and icon together.
    m_numberOfTrashItems = count;
    setShowTrashAsFull(count != 0);
}

void GroupingOutlineViewController::setShowTrashAsFull(bool full)
{
    // Changes the icon without touching the count; the next setNumberOfTrashItems sets it from the
    // count again.
    m_showTrashAsFull = full;
    updateTrashNode();
}

void GroupingOutlineViewController::updateTrashNode()
{
    // Without a trash row nothing is drawn, but the count and the full state stay in the members,
    // and initializeRootNode calls this once it has made the row.
    NodeInfo *info = nodeInfoForItem(m_trashNode);
    if (!info)
        return;
    info->nodeTitle = trashTitle();
    info->nodeImage = standardIcon(m_showTrashAsFull ? QStyle::SP_TrashIcon : QStyle::SP_DialogDiscardButton);
    refreshNode(m_trashNode);
}
