/*
 * Lists the children of one office file folder, or the root list, and carries out what the user
 * does with them: opening, renaming, adding, exporting, deleting, dragging and dropping. The
 * parent node and the root flag choose the query, whose answers become the rows. Actions take the
 * nodes out of the selected rows and hand the work to the media manager or the queries, so a
 * change shows when the query answers again and not by editing rows here. The data source passes
 * cell edits, drags and drops back to the list, and canDropData holds the drop rules for hovering
 * and dropping alike.
 */
#include "officefiles/OfficeFilesTableViewController.h"

#include "access/CorvanQueries.h"
#include "interchange/KRContactManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPermissions.h"
#include "mediabrowser/FileNamingPanelController.h"
#include "officefiles/OfficeFilesHost.h"
#include "officefiles/OfficeFilesLeafNotifications.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/QuicklookItemsOfRows.h"
#include "records/CorvanMetablob.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/PermissionRefusal.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRDragFiles.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewItem.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QCborArray>
#include <QCborValue>
#include <QDir>
#include <QDirIterator>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

OfficeFilesHost::~OfficeFilesHost()
{
    forget(this);
}

const QString OfficeFilesTableViewController::OfficeFileNodeArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanOfficeFileNodeArchivedArrayPboardType");
const QString OfficeFilesTableViewController::PersonArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPersonArchivedArrayPboardType");

namespace {

// Which list a drag left, so that a list knows its own rows.
const QString DragSourceType = QStringLiteral("application/x-corvan-office-files-list");

QString listText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

QByteArray listIdentity(const OfficeFilesTableViewController *list)
{
    // The list's address as decimal text. It is compared as text with that of the receiving list
    // and not turned back into a pointer, so no list has to be alive behind it.
    return QByteArray::number(reinterpret_cast<quintptr>(list));
}

// The records of an archived array under the type; elements of another
// class (or broken ones) are left out, since the data comes from outside.
template<class Record> QList<Record> archivedRecords(const QMimeData *data, const QString &type)
{
    QList<Record> records;
    // Data without the type gives an empty byte array, which does not decode to an array, so a
    // missing type and a garbled one both end as an empty list. canDropData relies on that to
    // refuse a drop with nothing readable in it.
    const QCborValue archive = QCborValue::fromCbor(data->data(type));
    if (!archive.isArray())
        return records;
    for (const QCborValue &element : archive.toArray())
        if (std::optional<Record> record = Record::unarchive(element))
            records.append(*record);
    return records;
}

// The card type other programs take persons as.
const QString VCardMimeType = QStringLiteral("text/vcard");

// The files to import of dropped paths: a dropped file as it is, the files
// directly inside a dropped folder. The paths come from outside: a link
// inside a dropped folder is not followed, so a folder cannot bring in a
// file from elsewhere, and hidden entries stay out.
QStringList droppedFilePaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        // Web addresses and other URLs that are not local files are passed over; the rest of the
        // drop still counts.
        if (!url.isLocalFile())
            continue;
        const QFileInfo dropped(url.toLocalFile());
        if (dropped.isFile()) {
            paths << dropped.absoluteFilePath();
            continue;
        }
        if (!dropped.isDir() || dropped.isSymLink())
            continue;
        // Without the Subdirectories flag the iterator stays at one level. A dropped folder
        // holding a.pdf, a hidden b.pdf and sub/c.pdf adds just a.pdf.
        QDirIterator entries(dropped.absoluteFilePath(), QDir::Files | QDir::NoSymLinks);
        while (entries.hasNext())
            paths << entries.next();
    }
    return paths;
}

void runExecutionError()
{
    AlertPresenter::shared().runModal(
        {listText("executionErrorTitle"), listText("commandCouldNotBeCompleted"), {}});
}

// The table's model: the node's picture beside its name, and the drops.
class OfficeFilesDataSource : public KRDataSourceArrayController
{
public:
    explicit OfficeFilesDataSource(OfficeFilesTableViewController *list)
        : KRDataSourceArrayController(list)
        , m_list(list)
    { }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 0 answers two roles itself: the picture as decoration and the node's label for
        // the editor. Other roles and columns go to the base class, and so does a row of another
        // class, for which the cast gives null.
        if ((role == Qt::DecorationRole || role == Qt::EditRole) && index.column() == 0)
            if (const auto row = std::dynamic_pointer_cast<OfficeFileNodeTableViewController_DataObject>(
                    dataObjectAtRow(index.row())))
                return role == Qt::EditRole ? QVariant(row->nodeLabel()) : QVariant(row->nodeImage());
        return KRDataSourceArrayController::data(index, role);
    }
    // The name is edited in its cell: the rename keeps the extension
    // unless another is typed; a refused one shows the stored name again.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const auto row = std::dynamic_pointer_cast<OfficeFileNodeTableViewController_DataObject>(
            dataObjectAtRow(index.row()));
        // Repeats the test made in flags, because the row at this index can have changed while the
        // editor was open.
        if (role != Qt::EditRole || index.column() != 0 || !row || !row->canEditNodeLabel() || !m_list)
            return false;
        // The rename can finish later through the media manager's callback, when this model may be
        // gone, hence the guarded pointer. A refusal can also call back at once, inside setData,
        // so the reload that brings the stored name back is queued with a zero timer and runs
        // after the view has finished with its editor.
        QPointer<OfficeFilesDataSource> self(this);
        OfficeFilesTableViewController::setLabel(value.toString(), row, m_list->mediaManager(),
                                                 [self](bool renamed) {
                                                     if (!renamed && self)
                                                         QTimer::singleShot(0, self, [self] {
                                                             if (self)
                                                                 self->allRowsChanged({});
                                                         });
                                                 });
        // True means that the edit was taken, not that the rename succeeded; the callback above
        // deals with a refusal.
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        // An invalid index stands for the empty area around the rows. The drop flag there lets a
        // drop reach the folder shown.
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        const auto row = std::dynamic_pointer_cast<OfficeFileNodeTableViewController_DataObject>(
            dataObjectAtRow(index.row()));
        if (row && row->isDirectoryNode())
            flags |= Qt::ItemIsDropEnabled;
        if (row && index.column() == 0 && row->canEditNodeLabel())
            flags |= Qt::ItemIsEditable;
        if (m_list && m_list->allowsDragging())
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }
    QStringList mimeTypes() const override
    {
        // The drag source type and the vCard type that dragData writes are not listed, as
        // canDropData accepts no drop on the strength of those alone.
        return {OfficeFilesTableViewController::OfficeFileNodeArchivedArrayPboardType,
                OfficeFilesTableViewController::PersonArchivedArrayPboardType,
                QStringLiteral("text/uri-list")};
    }
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        // Qt starts no drag when this is null; otherwise the caller takes over the data object.
        return m_list ? m_list->dragData(dataObjectsForIndexes(indexes)) : nullptr;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    // Where Qt drops: onto a row (parent valid), just above a row (row),
    // or past the last one (-1).
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row, int,
                         const QModelIndex &parent) const override
    {
        // For a drop onto a row Qt passes that row as the parent, and row itself is -1. On the
        // third row, parent.row() is 2 and onto is true; in the empty area the parent is invalid,
        // row is -1 and onto is false.
        return m_list && m_list->canDropData(data, parent.isValid() ? parent.row() : row, parent.isValid());
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) override
    {
        return m_list && m_list->dropData(data, parent.isValid() ? parent.row() : row, parent.isValid());
    }

private:
    // Guarded, so once the list is gone this model answers with no drag and no drop.
    QPointer<OfficeFilesTableViewController> m_list;
};

} // namespace

OfficeFilesTableViewController::OfficeFilesTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { openSelectedOfficeFileNode(); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteSelectedOfficeFileNodes(); });
    // The notifications object is shared, so this list hears of files saved from other views too
    // and has to pick out its own by parent folder. With this as the context, the connection ends
    // with the list.
    connect(&OfficeFilesLeafNotifications::shared(), &OfficeFilesLeafNotifications::didSaveFile, this,
            [this](QObject *, const CorvanOfficeFileNode &node) {
                officeFilesLeafViewControllerDidSaveFile(node);
            });
}

bool OfficeFilesTableViewController::listsRowID(qint64 rowID) const
{
    const KRDataObjectList &rows = controllerArrangedObjects();
    return std::any_of(rows.begin(), rows.end(), [rowID](const std::shared_ptr<KRDataObject> &row) {
        return row && row->rowID() == rowID;
    });
}

void OfficeFilesTableViewController::officeFilesLeafViewControllerDidSaveFile(
    const CorvanOfficeFileNode &node)
{
    // The folder's rowID is known to be set before the comparison, so a node without a parent
    // cannot match. A list without a parent node, as a root list can be, leaves here too.
    if (!node.rowID || !m_currentParentNode || !m_currentParentNode->rowID
        || node.parentNodeID != m_currentParentNode->rowID)
        return;
    if (listsRowID(*node.rowID)) {
        selectItemsWithRowIDs({*node.rowID}, false);
        return;
    }
    // The list's query has not seen the new file yet: its next answer does.
    m_nodeToSelectAtNextQueryUpdate = node;
}

void OfficeFilesTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // The base class goes first, because listsRowID searches the rows as they stand after the new
    // answer.
    KRTableViewControllerOf::queryDidUpdate(query);
    // Taken out before it is used, so the wish lasts for one answer: if that answer lacks the row
    // as well, it is dropped and cannot move the selection later. rowID can be dereferenced
    // because a node without one is turned away before it is stored.
    if (const std::optional<CorvanOfficeFileNode> kept =
            std::exchange(m_nodeToSelectAtNextQueryUpdate, std::nullopt))
        if (listsRowID(*kept->rowID))
            selectItemsWithRowIDs({*kept->rowID}, false);
}

OfficeFilesTableViewController::~OfficeFilesTableViewController() = default;

KRMetablobManager &OfficeFilesTableViewController::mediaManager() const
{
    // The pointer is guarded, so a manager that was set and has since been destroyed also leads
    // back to the shared one.
    return m_mediaManager ? *m_mediaManager : KRMetablobManager::sharedInstance();
}

KRDataSourceArrayController *OfficeFilesTableViewController::createDataSource()
{
    return new OfficeFilesDataSource(this);
}

void OfficeFilesTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    // The table takes what is dropped on it (files from the desktop, nodes,
    // persons): onto a folder row, or anywhere else for the folder shown.
    KRTableView *table = tableView();
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    table->setDropIndicatorShown(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    // Has to follow setDragDropMode, which turns dragging on by itself in DragDrop mode. In the
    // other order, a list with dragging switched off would still start drags.
    table->setDragEnabled(m_allowsDragging);
    // A double click opens the node, and a click on the chosen row opens
    // a folder again: its name is edited with the edit key.
    table->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Drag moves are delivered to the viewport and not to the table, so the filter has to sit
    // there for eventFilter to see them.
    table->viewport()->installEventFilter(this);
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
}

bool OfficeFilesTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    KRTableView *table = tableView();
    if (table && watched == table->viewport() && event->type() == QEvent::DragMove) {
        const auto *move = static_cast<QDragMoveEvent *>(event);
        // A drag from another list of the program is not followed: the
        // columns the choice would close may hold the drag's own source,
        // which must live until the drag ends.
        const QObject *source = move->source();
        const bool fromElsewhereHere = source && source != table && source != table->viewport();
        // Row -1 matches nothing, so a drag from another list leaves the selection alone. A drag
        // from another program has no source object and is followed, as is one of this table's
        // own.
        const int at = fromElsewhereHere ? -1 : table->indexAt(move->position().toPoint()).row();
        const std::shared_ptr<Row> row = rowAt(at);
        // Hovering over a folder row that can take the drop selects it. Move events come in a
        // stream, so a row that is already the sole selection is not selected again. The event
        // goes on to the base class in either case, which leaves the usual drop handling in place.
        if (row && row->isDirectoryNode() && row->rowID() && canDropData(move->mimeData(), at, true)
            && !(onlySelectedRow() == row))
            selectItemsWithRowIDs({*row->rowID()}, false);
    }
    return KRTableViewControllerOf::eventFilter(watched, event);
}

QList<std::shared_ptr<PreviewItem>> OfficeFilesTableViewController::selectedQuicklookItems() const
{
    return quicklookItemsOfRows<Row>(selectedDataObjects());
}

void OfficeFilesTableViewController::setCurrentParentNode(const std::optional<CorvanOfficeFileNode> &node)
{
    // Both the query and the sort order read this member, so it is set first. The signal goes out
    // last, when listeners find the list already on its new folder. Setting the same node again
    // still builds a new query, which refreshInterface depends on.
    m_currentParentNode = node;
    updateViewQuery();
    loadSortButton();
    emit currentParentNodeChanged();
}

void OfficeFilesTableViewController::setIsRootNode(bool root)
{
    m_isRootNode = root;
    updateViewQuery();
}

void OfficeFilesTableViewController::setAllowsDragging(bool allows)
{
    // Kept even when there is no table yet, as loadView applies it later. dragData and the data
    // source's flags read it too.
    m_allowsDragging = allows;
    if (KRTableView *table = tableView())
        table->setDragEnabled(allows);
}

bool OfficeFilesTableViewController::canAddNode() const
{
    // A root list can take nodes without a parent. Otherwise the folder has to be stored already,
    // since its rowID becomes the new node's parentNodeID.
    return m_isRootNode || (m_currentParentNode && m_currentParentNode->rowID);
}

void OfficeFilesTableViewController::updateViewQuery()
{
    CorvanQueries *queries = queriesInstance();
    // The root flag wins over a parent node. With no queries object, no folder or a folder without
    // a rowID, a null query replaces the previous one, so the list does not go on following the
    // old folder.
    if (queries && m_isRootNode)
        setViewQuery(queries->typedOfficeFilesTableViewData());
    else if (queries && m_currentParentNode && m_currentParentNode->rowID)
        setViewQuery(queries->typedOfficeFilesTableViewDataWithParentNodeID(m_currentParentNode->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void OfficeFilesTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    // New queries on the new connection.
    setCurrentParentNode(m_currentParentNode);
}

void OfficeFilesTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentParentNode(std::nullopt);
}

void OfficeFilesTableViewController::loadSortButton()
{
    // The template folders keep the order the catalogue filled them in.
    if (m_currentParentNode
        && m_currentParentNode->label == OfficeFilesTemplatesManager::TemplatesFolderLabel) {
        setSortDescriptors({});
        return;
    }
    // rowID settles ties, so nodes whose labels compare equal keep one fixed order from one query
    // answer to the next.
    setSortDescriptors(
        {{QStringLiteral("unaccentedNodeLabel"), true, KRSortDescriptor::Comparison::LocalizedStandard},
         {QStringLiteral("rowID"), true, KRSortDescriptor::Comparison::Default}});
}

QList<Predicate> OfficeFilesTableViewController::predicateTemplates() const
{
    // Built once and shared by the lists. The text searched for is not part of it but comes in
    // through the variable VALUE.
    static const QList<Predicate> templates {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("nodeLabel")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

void OfficeFilesTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    // The column title comes from the string table; without one the columns stay as they are.
    if (!sharedLocalizedStrings())
        return;
    setColumns({{QStringLiteral("name"), listText("nameLabel"), QStringLiteral("nodeLabel")}});
}

std::shared_ptr<OfficeFilesTableViewController::Row> OfficeFilesTableViewController::onlySelectedRow() const
{
    return std::dynamic_pointer_cast<Row>(onlySelectedDataObject());
}

std::optional<CorvanOfficeFileNode> OfficeFilesTableViewController::onlySelectedOfficeFileNode() const
{
    const std::shared_ptr<Row> row = onlySelectedRow();
    return row ? row->officeFileNode() : std::nullopt;
}

std::optional<CorvanOfficeFileNode> OfficeFilesTableViewController::selectedOfficeFileNode() const
{
    const auto row = std::dynamic_pointer_cast<Row>(selectedDataObject());
    return row ? row->officeFileNode() : std::nullopt;
}

QList<CorvanOfficeFileNode> OfficeFilesTableViewController::selectedOfficeFileNodes() const
{
    // Rows of another class and rows without a node are left out, so the result can be shorter
    // than the selection, or empty. The export and delete actions test for that.
    QList<CorvanOfficeFileNode> nodes;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (const auto row = std::dynamic_pointer_cast<Row>(object))
            if (const std::optional<CorvanOfficeFileNode> node = row->officeFileNode())
                nodes.append(*node);
    return nodes;
}

bool OfficeFilesTableViewController::canDeleteSelectedNodes() const
{
    const QList<std::shared_ptr<KRDataObject>> objects = selectedDataObjects();
    if (objects.isEmpty())
        return false;
    // One system node blocks the whole selection: three rows with one built-in folder among them
    // give false. A row that is not recognised counts against deletion as well.
    return std::none_of(objects.begin(), objects.end(), [](const std::shared_ptr<KRDataObject> &object) {
        const auto row = std::dynamic_pointer_cast<Row>(object);
        return !row || row->isSystemNode();
    });
}

bool OfficeFilesTableViewController::canExportSelectedNodes() const
{
    const QList<std::shared_ptr<KRDataObject>> objects = selectedDataObjects();
    // One is enough here, unlike for deletion: two folders and one file give true. What counts is
    // a metablobID, so a selection of nodes without one gives false.
    return std::any_of(objects.begin(), objects.end(), [](const std::shared_ptr<KRDataObject> &object) {
        const auto row = std::dynamic_pointer_cast<Row>(object);
        const std::optional<CorvanOfficeFileNode> node = row ? row->officeFileNode() : std::nullopt;
        return node && node->metablobID;
    });
}

// --- Actions ---------------------------------------------------------------------------------------

void OfficeFilesTableViewController::showOfficeFileNodeInsertPanel(QWidget *sender)
{
    if (!canAddNode())
        return;
    auto *panel = KRWindowController::sharedInstance<FileNamingPanelController>();
    // The naming panel is shared, so whatever its last use left in it is cleared before the name
    // and picture are set.
    panel->resetPanel();
    panel->setFilename(listText("newItem"));
    panel->setFileImage(QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(64, 64).toImage());
    // The sheet may be answered after this list is gone, so the callback holds a guarded pointer
    // and tests it. Code 1 is the confirmation; with another code nothing is written.
    QPointer<OfficeFilesTableViewController> self(this);
    QWidget *window = sender ? sender->window() : (view() ? view()->window() : nullptr);
    panel->runSheetForWindow(window, [self, panel](int code) {
        if (code != 1 || !self)
            return;
        const std::optional<QString> name =
            CorvanStringAdditions::corvanNomalizedStringFromString(panel->filename());
        CorvanQueries *queries = self->queriesInstance();
        if (!name || !queries)
            return;
        CorvanOfficeFileNode folder;
        folder.label = name;
        folder.nodeType = 1;
        // In a root list without a parent node parentNodeID stays empty. It has to be set before
        // the label is adjusted below, because that step reads the siblings under the same parent.
        if (self->m_currentParentNode)
            folder.parentNodeID = self->m_currentParentNode->rowID;
        // The siblings could not be read: the connection is gone.
        QDError error;
        if (!CorvanQueryAdditions(*queries).adjustLabelForProposedOfficeFileNode(folder, &error)) {
            CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
            return;
        }
        if (!queries->insertRowForOfficeFileNode(folder))
            runExecutionError();
    });
}

void OfficeFilesTableViewController::showOfficeFileNodeLabelEditPanel(QWidget *sender)
{
    const std::shared_ptr<Row> row = onlySelectedRow();
    if (!row || !row->canEditNodeLabel()) {
        Beeper::shared().beep();
        return;
    }
    auto *panel = KRWindowController::sharedInstance<FileNamingPanelController>();
    panel->resetPanel();
    panel->setFileImage(row->nodeImage());
    // The name without its extension: the rename keeps it unless another
    // is typed.
    const QString shown = row->nodeLabel();
    // For report.odt the panel shows report, and setLabel puts .odt back. A name without an
    // extension is shown whole.
    panel->setFilename(QFileInfo(shown).suffix().isEmpty() ? shown : QFileInfo(shown).completeBaseName());
    QPointer<OfficeFilesTableViewController> self(this);
    QWidget *window = sender ? sender->window() : (view() ? view()->window() : nullptr);
    // The row is captured as a shared pointer, so it stays valid even if the list replaces its
    // rows while the sheet is open.
    panel->runSheetForWindow(window, [self, panel, row](int code) {
        if (code == 1 && self)
            setLabel(panel->filename(), row, self->mediaManager());
    });
}

void OfficeFilesTableViewController::setLabel(const QString &label, const std::shared_ptr<Row> &row,
                                              KRMetablobManager &media, std::function<void(bool)> completion)
{
    // A missing completion is replaced by one that does nothing, so the paths below can call done
    // without testing it.
    const std::function<void(bool)> done = completion ? std::move(completion) : [](bool) {};
    std::optional<QString> name = CorvanStringAdditions::corvanNomalizedStringFromString(label);
    const std::optional<CorvanOfficeFileNode> node = row ? row->officeFileNode() : std::nullopt;
    // A label that normalises to nothing, a row without a node and a row that may not be renamed
    // end here before anything is written. The caller hears of it through done alone, without an
    // alert.
    if (!name || !node || !row->canEditNodeLabel()) {
        done(false);
        return;
    }
    // A file or folder keeps its extension unless the user typed another.
    const QString extension = QFileInfo(row->nodeLabel()).suffix();
    if (QFileInfo(*name).suffix().isEmpty() && !extension.isEmpty())
        name = *name + QLatin1Char('.') + extension;
    // A file is renamed through its stored media item, which is fetched first; other nodes carry
    // the name as their own label and take the path at the end.
    if (row->isMetablobNode()) {
        const std::optional<CorvanMetablob> metablob = media.fetchMetablobWithRowID(node->metablobID, false);
        // Copied for the alert, since the callback can run after this method has returned.
        const QString newName = *name;
        media.updateFilenameOf(metablob, name, [done, newName](const MediaImportResult &result) {
            if (!result.success)
                AlertPresenter::shared().runModal({listText("fileExtensionChanging"),
                                                   listText("nameChangeCouldNotBeCompletedFormatAlert")
                                                       .replace(QStringLiteral("%1$@"), newName),
                                                   {}});
            done(result.success);
        });
        return;
    }
    media.setLabel(name, *node, done);
}

void OfficeFilesTableViewController::exportSelectedOfficeFileNodes()
{
    const QList<CorvanOfficeFileNode> nodes = selectedOfficeFileNodes();
    if (!nodes.isEmpty())
        mediaManager().exportCorvanOfficeFileNodes(nodes);
}

void OfficeFilesTableViewController::deleteSelectedOfficeFileNodes()
{
    const QList<CorvanOfficeFileNode> nodes = selectedOfficeFileNodes();
    if (nodes.isEmpty())
        return;
    // A built-in folder is never deleted: not asked about, and no failure
    // reported afterwards.
    if (!canDeleteSelectedNodes()) {
        Beeper::shared().beep();
        return;
    }
    // Cancel stands first in the button list, so the first button's answer means cancel in the
    // test below. Changing the order of the buttons without changing that test would turn Cancel
    // into a deletion.
    const int answer = AlertPresenter::shared().runModal({listText("deleteSelectionTitle"),
                                                          listText("deleteSelectionConfirmation"),
                                                          {listText("cancel"), listText("ok")}});
    if (answer == AlertPresenter::FirstButtonReturn)
        return;
    // Read after the user has answered, so these are the rights in force when the deletion would
    // start. Someone without them is told the reason and not shown the general failure alert.
    if (!MediaPermissions::currentRights().deleteOfficeFiles) {
        refuseWithoutPermission(listText("invalidPermissionsToDeleteMediaFiles"));
        return;
    }
    // All or nothing: a system folder among them, or a folder that still
    // holds nodes, keeps every one, and the user hears of it.
    if (!mediaManager().deleteCorvanOfficeFileNodes(nodes))
        runExecutionError();
}

void OfficeFilesTableViewController::openSelectedOfficeFileNode()
{
    const auto row = std::dynamic_pointer_cast<Row>(selectedDataObject());
    const std::optional<CorvanOfficeFileNode> node = row ? row->officeFileNode() : std::nullopt;
    if (!node)
        return;
    if (row->isPersonNode()) {
        // The row's person, else the person read now (one with no name at
        // all comes without one in the row).
        std::optional<CorvanPerson> person = row->person();
        if (!person)
            if (CorvanQueries *queries = queriesInstance())
                person = CorvanQueryAdditions(*queries).personRowWithRowID(node->personID);
        // If neither the row nor the database gave a person, the action ends without an alert.
        if (person)
            OfficeFilesHost::shared().showPersonChart(*person);
        return;
    }
    // Folders come this far too, but they are not media nodes, so opening one does nothing here.
    if (row->isMetablobNode())
        mediaManager().openMetablobInDefaultApplication(
            mediaManager().fetchMetablobWithRowID(node->metablobID, false), {});
}

// --- Drags and drops -------------------------------------------------------------------------------

std::shared_ptr<OfficeFilesTableViewController::Row> OfficeFilesTableViewController::rowAt(int row) const
{
    // Drop positions arrive as -1 for the empty area or as the row count for just past the last
    // row. Both give null, which callers read as no folder row; so does a row of another class.
    if (row < 0 || row >= controllerArrangedObjects().size())
        return nullptr;
    return std::dynamic_pointer_cast<Row>(controllerArrangedObjects().at(row));
}

QMimeData *OfficeFilesTableViewController::dragData(const KRDataObjectList &rows) const
{
    if (!m_allowsDragging)
        return nullptr;
    QList<CorvanOfficeFileNode> nodes;
    QList<CorvanOfficeFileNode> fileNodes;
    QList<CorvanPerson> persons;
    // One row can add to several lists: a person row gives its person and its node, and a file row
    // puts its node in both node lists. A person row that holds no person still travels as a node.
    for (const std::shared_ptr<KRDataObject> &object : rows) {
        const auto row = std::dynamic_pointer_cast<Row>(object);
        if (!row)
            continue;
        if (const std::optional<CorvanPerson> person = row->person())
            persons.append(*person);
        if (const std::optional<CorvanOfficeFileNode> node = row->officeFileNode()) {
            nodes.append(*node);
            if (row->isMetablobNode())
                fileNodes.append(*node);
        }
    }
    // Tested before the data object is allocated, so there is nothing to free on this way out.
    if (nodes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Persons travel beside the nodes under a type of their own. dropData looks for the node type
    // first, so a drag from one list to another moves the existing nodes.
    data->setData(OfficeFileNodeArchivedArrayPboardType, CorvanOfficeFileNode::archiveArray(nodes));
    if (!persons.isEmpty())
        data->setData(PersonArchivedArrayPboardType, CorvanPerson::archiveArray(persons));
    data->setData(DragSourceType, listIdentity(this));

    // Other programs get the files and one card of the persons, written now
    // into the private drag folder, which is emptied when the drag ends.
    if (fileNodes.isEmpty() && persons.isEmpty())
        return data;
    // From here on at least one file or person is being dragged, so ending up without files is a
    // failure that the user is told about. A drag of folders alone has already returned.
    QList<QUrl> files;
    if (!persons.isEmpty()) {
        KRContactManager &contacts = KRContactManager::sharedInstance();
        // One vCard holds the persons together. If it cannot be made, neither the vCard type nor
        // its file is added, and the dragged files still go ahead.
        const QByteArray vCard = contacts.vCardFromCorvanPersons(persons).value_or(QByteArray());
        KRContactList cards;
        for (const CorvanPerson &person : std::as_const(persons))
            cards << std::make_shared<const CorvanPerson>(person);
        const QString name = contacts.vCardExportFileNameForCorvanContacts(cards).value_or(QString());
        if (!vCard.isEmpty()) {
            data->setData(VCardMimeType, vCard);
            if (const QString path = KRDragFiles::shared().writeFile(name, vCard); !path.isEmpty())
                files << QUrl::fromLocalFile(path);
        }
    }
    if (!fileNodes.isEmpty()) {
        const QString folder = KRDragFiles::shared().newFolder();
        // An empty path means that no folder could be had, so the export is skipped. The result
        // then counts as no files written.
        const std::optional<QStringList> written =
            folder.isEmpty() ? std::nullopt : mediaManager().exportCorvanOfficeFileNodes(fileNodes, folder);
        for (const QString &path : written.value_or(QStringList()))
            files << QUrl::fromLocalFile(path);
    }
    if (files.isEmpty())
        AlertPresenter::shared().runModal(
            {listText("problemExporting"), listText("noFilesExportedAlert"), {}});
    else
        data->setUrls(files);
    // Returned even after the alert: the node records are in it, so the drag still works between
    // the program's own lists.
    return data;
}

bool OfficeFilesTableViewController::canDropData(const QMimeData *data, int row, bool onto) const
{
    if (!data)
        return false;
    // In the empty area row is -1 and no row is found, so the folder shown is the target and
    // canAddNode has to allow it. A folder row is a target by itself.
    const std::shared_ptr<Row> dropRow = rowAt(row);
    const bool ontoFolder = dropRow && dropRow->isDirectoryNode();
    // The list's own rows only go into one of its folders.
    if (data->data(DragSourceType) == listIdentity(this) && !ontoFolder)
        return false;
    // A file or person row has no inside to drop into.
    if (onto && !ontoFolder)
        return false;
    if (!ontoFolder && !canAddNode())
        return false;
    // The first format present decides, in the order nodes, persons, files. A drag from a list can
    // carry node records and file URLs at once, and has to move the nodes and not import copies of
    // their files. The records are decoded here, so unreadable data is refused.
    if (data->hasFormat(OfficeFileNodeArchivedArrayPboardType))
        return !archivedRecords<CorvanOfficeFileNode>(data, OfficeFileNodeArchivedArrayPboardType).isEmpty();
    if (data->hasFormat(PersonArchivedArrayPboardType))
        return !archivedRecords<CorvanPerson>(data, PersonArchivedArrayPboardType).isEmpty();
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        // One local file among several URLs is enough; droppedFilePaths leaves the others out.
        return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
    }
    return false;
}

bool OfficeFilesTableViewController::dropData(const QMimeData *data, int row, bool onto)
{
    // Tested again at the drop itself, since the rows may have changed since the last move event.
    if (!canDropData(data, row, onto))
        return false;
    const std::shared_ptr<Row> dropRow = rowAt(row);
    const bool intoFolder = dropRow && dropRow->isDirectoryNode();
    // Past the last row, row is -1 and the target is the parent node, which is empty in a root
    // list without one.
    const std::optional<CorvanOfficeFileNode> target =
        intoFolder ? dropRow->officeFileNode() : m_currentParentNode;
    if (!data->hasFormat(OfficeFileNodeArchivedArrayPboardType)
        && !data->hasFormat(PersonArchivedArrayPboardType)) {
        // The import reports through a callback, so true means that the drop was accepted, not
        // that the files are stored. The folder row goes along so that it can be selected after a
        // success.
        importDroppedFiles(droppedFilePaths(data->urls()), target, intoFolder ? dropRow : nullptr);
        return true;
    }
    bool dropped = false;
    if (data->hasFormat(OfficeFileNodeArchivedArrayPboardType)) {
        // Moving needs a folder to move into, and a root list without a parent node has none.
        // Persons, below, are passed on even with an empty target.
        if (!target)
            return false;
        dropped = mediaManager().moveCorvanOfficeNodes(
            archivedRecords<CorvanOfficeFileNode>(data, OfficeFileNodeArchivedArrayPboardType), *target);
    } else {
        dropped = mediaManager().setCorvanPersons(
            archivedRecords<CorvanPerson>(data, PersonArchivedArrayPboardType), target);
    }
    // The selection moves after a successful drop into a folder row; a refused one leaves it where
    // it was.
    if (dropped && intoFolder)
        selectDropFolder(dropRow);
    return dropped;
}

void OfficeFilesTableViewController::importDroppedFiles(const QStringList &paths,
                                                        const std::optional<CorvanOfficeFileNode> &target,
                                                        const std::shared_ptr<Row> &folderRow)
{
    if (paths.isEmpty())
        return;
    // The import may outlast the list, hence the guarded pointer. folderRow is null when the files
    // went to the folder shown, and the selection is then left alone.
    const QPointer<OfficeFilesTableViewController> list(this);
    // A file that fails is named by the media store's own upload alert.
    mediaManager().importOfficeFileNodeFiles(paths, target,
                                             [list, folderRow](const MediaImportResult &result) {
                                                 if (result.success && list && folderRow)
                                                     list->selectDropFolder(folderRow);
                                             });
}

void OfficeFilesTableViewController::selectDropFolder(const std::shared_ptr<Row> &folder)
{
    const std::optional<CorvanOfficeFileNode> node = folder ? folder->officeFileNode() : std::nullopt;
    if (!node || !node->rowID)
        return;
    // Selected before the signal is sent, so listeners find the folder already chosen.
    selectItemsWithRowIDs({*node->rowID}, false);
    emit droppedIntoFolder(*node);
}
