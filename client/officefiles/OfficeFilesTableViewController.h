#pragma once

#include "media/KRMetablobManager.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "records/CorvanOfficeFileNode.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QWidget;

// The children of one folder of the office file tree (or, in root mode, the
// nodes at the top), one row per node, following the tree live on every
// workstation. Names sort with accents ignored and numbers in natural
// order, ties by row ID; the "$Templates$" folder keeps its row order.
//
// It makes folders, renames and deletes nodes, opens files with their
// default application and persons in the chart, and carries the tree's
// drags: rows leave as archived nodes (and persons); dropped nodes move
// into the folder dropped on (or between rows into the shown folder, just
// above a folder row into that folder), dropped persons are linked there,
// dropped files are imported there. Dragged out, file rows and persons are
// also written as files (the persons as one card) for other programs.
// A move that would put a folder below itself, or that moves a system
// folder, moves nothing.
class OfficeFilesTableViewController
    : public KRTableViewControllerOf<OfficeFileNodeTableViewController_DataObject>
{
    Q_OBJECT

public:
    using Row = OfficeFileNodeTableViewController_DataObject;

    // The drag types: the archived nodes (CBOR array of node archives) and
    // the archived persons of the contact screens.
    static const QString OfficeFileNodeArchivedArrayPboardType;
    static const QString PersonArchivedArrayPboardType;

    explicit OfficeFilesTableViewController(QObject *parent = nullptr);
    ~OfficeFilesTableViewController() override;

    // The media store that writes the tree (the shared one unless set).
    KRMetablobManager &mediaManager() const;
    void setMediaManager(KRMetablobManager *manager) { m_mediaManager = manager; }

    const std::optional<CorvanOfficeFileNode> &currentParentNode() const { return m_currentParentNode; }
    void setCurrentParentNode(const std::optional<CorvanOfficeFileNode> &node);
    bool isRootNode() const { return m_isRootNode; }
    void setIsRootNode(bool root);
    bool allowsDragging() const { return m_allowsDragging; }
    void setAllowsDragging(bool allows);
    // A folder is shown (or the root): new nodes have a place.
    bool canAddNode() const;

    std::shared_ptr<Row> onlySelectedRow() const;
    std::optional<CorvanOfficeFileNode> onlySelectedOfficeFileNode() const;
    std::optional<CorvanOfficeFileNode> selectedOfficeFileNode() const;
    QList<CorvanOfficeFileNode> selectedOfficeFileNodes() const;
    // A selection without system folder: the built-in folders are never
    // deleted, so Delete is not offered for them.
    bool canDeleteSelectedNodes() const;
    // Some selected row holds a stored file: folders alone export nothing.
    bool canExportSelectedNodes() const;

    void refreshInterface() override;
    void resetPanel() override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The selected files' media items and persons' cards; the space bar
    // shows them in the preview panel.
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override;

    // Actions.
    // Asks for a name and makes a folder of it in the shown folder,
    // numbered when a sibling has the name.
    void showOfficeFileNodeInsertPanel(QWidget *sender = nullptr);
    // Asks for the only selected row's new name (beeps for a row that
    // cannot be renamed).
    void showOfficeFileNodeLabelEditPanel(QWidget *sender = nullptr);
    // Writes the original of every selected file into a folder the user
    // picks; folders and persons have none.
    void exportSelectedOfficeFileNodes();
    // Asks, then deletes the selected nodes, all or none; a user without the
    // right to delete office files, or a delete that fails, is told so.
    void deleteSelectedOfficeFileNodes();
    // Opens the first selected file, or a person's chart.
    void openSelectedOfficeFileNode();

    // Renames the row's node: a file's media item gets the name (keeping
    // its extension unless another is typed), a folder its label (numbered
    // against its siblings); persons and system folders are refused. The
    // completion hears whether it was renamed.
    static void setLabel(const QString &label, const std::shared_ptr<Row> &row, KRMetablobManager &media,
                         std::function<void(bool)> completion = {});

    // Drops, as the table's model asks them: whether the data may be dropped
    // at the row (onto it, or just above it; -1 past the last), and the
    // drop itself.
    bool canDropData(const QMimeData *data, int row, bool onto) const;
    bool dropData(const QMimeData *data, int row, bool onto);
    // The drag of the rows.
    QMimeData *dragData(const KRDataObjectList &rows) const;

signals:
    void currentParentNodeChanged();
    // A drop went into the folder node: the containers open it.
    void droppedIntoFolder(const CorvanOfficeFileNode &folder);

protected:
    KRDataSourceArrayController *createDataSource() override;
    void loadView() override;
    // A drag over a folder row chooses that row, so that the containers
    // open the folder it would go into.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateViewQuery();
    std::shared_ptr<Row> rowAt(int row) const;
    // Imports the dropped files into the target folder; each that arrives
    // opens the folder row dropped on.
    void importDroppedFiles(const QStringList &paths, const std::optional<CorvanOfficeFileNode> &target,
                            const std::shared_ptr<Row> &folderRow);
    // Selects the folder's row alone and tells the containers.
    void selectDropFolder(const std::shared_ptr<Row> &folder);
    // A file saved by a detail view's Edit Copy into the shown folder is
    // selected, now or once the list's query lists it.
    void officeFilesLeafViewControllerDidSaveFile(const CorvanOfficeFileNode &node);
    bool listsRowID(qint64 rowID) const;

    std::optional<CorvanOfficeFileNode> m_currentParentNode;
    bool m_isRootNode = false;
    bool m_allowsDragging = true;
    QPointer<KRMetablobManager> m_mediaManager;
    std::optional<CorvanOfficeFileNode> m_nodeToSelectAtNextQueryUpdate;
};
