#pragma once

#include "database/QDQuery.h"
#include "mediabrowser/NodeInfo.h"
#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"
#include "uilists/Predicate.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStyle>

#include <functional>
#include <memory>
#include <optional>

class CorvanQueries;
class KROutlineView;
class KRSortTypeAndOrderPopUpButton;
class QHBoxLayout;
class QMenu;
class QMimeData;
class QItemSelection;
class QStandardItem;
class QStandardItemModel;

// A chart's source list: the office's shared ("system") groupings and the
// patient's own ("local") ones, each with the chart's entries filed in it;
// the smart searches; the targets that copy into the history, the patient's
// media or the office's media; and the trash. The media tab's list and the
// history's stand on it and differ in their rows (media entries or history
// events), their query and what a grouping's file rows look like.
//
// The grouping sections are rebuilt from one live outline query per chart,
// so a grouping or link added on another workstation shows at once; a
// rebuild keeps expanded groupings expanded and selected rows selected,
// found again by their groupings' and entries' row IDs. A row selected
// inside a collapsed grouping is not shown and is not chosen again.
class GroupingOutlineViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool trashSelected READ trashSelected NOTIFY selectionChanged)

public:
    explicit GroupingOutlineViewController(QObject *parent = nullptr);
    ~GroupingOutlineViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    virtual void setCurrentPerson(const std::optional<CorvanPerson> &person) = 0;
    bool showAuxiliaryNodes() const { return m_showAuxiliaryNodes; }
    void setShowAuxiliaryNodes(bool show);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

    // The groupings' two orders (creation, name).
    virtual void loadSortButton();
    KRSortTypeAndOrderPopUpButton *sortButton() const;

    // The trash row's count, title and image.
    quint64 numberOfTrashItems() const { return m_numberOfTrashItems; }
    void setNumberOfTrashItems(quint64 count);
    bool showTrashAsFull() const { return m_showTrashAsFull; }
    void setShowTrashAsFull(bool full);
    QString trashTitle() const;

    // --- Nodes ------------------------------------------------------------------

    KROutlineView *outlineView() const;
    QStandardItemModel *model() const { return m_model; }
    // The node of an item of the model (null for a separator or none).
    NodeInfo *nodeInfoForItem(const QStandardItem *item) const;
    QStandardItem *systemGroupsNode() const { return m_systemGroupsNode; }
    QStandardItem *localGroupsNode() const { return m_localGroupsNode; }
    QStandardItem *smartSearchesNode() const { return m_smartSearchesNode; }
    QStandardItem *grouplessFilesNode() const { return m_grouplessFilesNode; }
    QStandardItem *todayFilesNode() const { return m_todayFilesNode; }
    QStandardItem *yesterdayFilesNode() const { return m_yesterdayFilesNode; }
    QStandardItem *thisWeekFilesNode() const { return m_thisWeekFilesNode; }
    QStandardItem *fileTransferNode() const { return m_fileTransferNode; }
    QStandardItem *fileCopyToPatientHistoryNode() const { return m_fileCopyToPatientHistoryNode; }
    QStandardItem *fileCopyToPatientMediaNode() const { return m_fileCopyToPatientMediaNode; }
    QStandardItem *fileCopyToOfficeMediaNode() const { return m_fileCopyToOfficeMediaNode; }
    QStandardItem *trashNode() const { return m_trashNode; }
    QList<QStandardItem *> allGroupingNodes() const;
    QList<QStandardItem *> allFileNodes() const;
    QStandardItem *groupingNodeWithRowID(std::optional<qint64> rowID) const;
    QList<QStandardItem *> fileNodesWithGroupingRowID(std::optional<qint64> groupingRowID,
                                                      std::optional<qint64> fileRowID) const;

    // --- Selection ----------------------------------------------------------------

    QList<QStandardItem *> selectedNodes() const;
    void selectNodes(const QList<QStandardItem *> &nodes);
    void deselectAll();
    void deselectTrash();
    bool trashSelected() const;
    bool currentOutlineViewSelectionHasEditableNode() const;
    bool currentOutlineViewSelectionHasSystemGroupingNode() const;
    quint64 selectionVersion() const { return m_selectionVersion; }

    // --- Editing and drops (the tree's model hands them here) ---------------

    // Renames a row; false, with a beep and the stored title back, when it
    // does not take the value.
    virtual bool renameNode(QStandardItem *node, const QVariant &value) = 0;
    // Superusers only, after the confirmation (the shared groupings' own
    // when one is chosen): the selected file rows leave their groupings,
    // then the selected groupings are deleted with every chart's links to
    // them, all in one transaction or nothing (said). The trash row is
    // passed over; nothing else chosen beeps. False when nothing was
    // deleted.
    bool deleteSelectedNodes();
    virtual QStringList dropTypes() const = 0;
    // Drops only with a chart, on a grouping row or a copy target.
    bool canDropMimeData(const QMimeData *data, QStandardItem *node) const;
    virtual bool dropMimeData(const QMimeData *data, QStandardItem *node) = 0;

signals:
    void currentPersonChanged();
    void selectionChanged();
    // The list's filter changed (the lists name it after what they filter).
    void generatedPredicateChanged();
    void treeRebuilt();

protected:
    // A row of the tree: an item with its node info. Separators are plain
    // items without one.
    class NodeItem;

    void loadView() override;
    // The model behind the tree: renames and drops come here.
    virtual QStandardItemModel *makeModel();
    // The writes of a deletion, inside its transaction: a file row's link,
    // a grouping row's grouping with its links.
    virtual bool deleteFileNodeLink(const NodeInfo &info) = 0;
    virtual bool deleteGroupingNodeWithLinks(const NodeInfo &info) = 0;
    // The local files of a drop, and the office's own chart.
    static QStringList localFilePaths(const QMimeData *data);
    static CorvanPerson officeChart();
    // Called while the view is made: the outline's editing and drops, and
    // the buttons left of the sort button.
    virtual void configureOutlineView(KROutlineView *outlineView, QHBoxLayout *bar);

    // What the list's rows are: the key paths of an entry's creation date
    // and the sort button's grouping keys ("grouping" or "eventGrouping").
    virtual QString dateCreatedKeyPath() const = 0;
    virtual QString groupingKey() const = 0;
    // The outline query of a chart.
    virtual std::shared_ptr<QDQuery> makeViewQuery(CorvanQueries &queries, const QString &languageCode,
                                                   qint32 personID) = 0;
    // When the chart goes away: the media list keeps the rows already
    // built until its next rebuild.
    virtual void viewQueryWentAway() { }
    // One grouping node per grouping of the results, with its file nodes;
    // expandedGroupings holds the row IDs of the groupings to keep open.
    virtual void buildGroupingNodes(const QDResultList &results, const QSet<qint32> &expandedGroupings,
                                    QList<QStandardItem *> &systemNodes,
                                    QList<QStandardItem *> &localNodes) = 0;
    // Rows shown in the smart searches before "Groupless Files".
    virtual QList<QStandardItem *> makeTypeSearchNodes() { return {}; }
    // The "None Found" row under an empty section.
    virtual NodeInfo placeholderInfo() const;
    // The sort button's choice changed: the groupings are sorted again.
    virtual void sortButtonDidChange();
    // A grouping just added here, to select and edit once the rebuild shows
    // it; none by default.
    virtual QStandardItem *takeBrandNewGroupingNode() { return nullptr; }

    // The grouping results in result order, each grouping's rows together.
    template<typename Row>
    static QList<QList<std::shared_ptr<const Row>>>
    rowsByGrouping(const QDResultList &results, std::optional<qint32> (*groupingRowIDOf)(const Row &));

    // The style's icon, none without an application style.
    static QIcon standardIcon(QStyle::StandardPixmap pixmap);
    // A file row's view model, which loads the item's picture: the one of
    // another row of the same item in this build, else the one of the last
    // build (previous), else a new one. The row shows the picture it has.
    void shareFileMetablob(NodeInfo &info, std::optional<qint32> metablobID,
                           const QHash<qint32, std::shared_ptr<MetablobDataObject>> &previous);
    // The file row takes its item's picture when it arrives.
    void followFilePicture(const NodeInfo &info, QStandardItem *file);
    QStandardItem *makeNode(const NodeInfo &info) const;
    // A grouping's node over its file nodes, matching what any of them does.
    QStandardItem *makeGroupingNode(NodeInfo info, const QList<Predicate> &filePredicates,
                                    const QList<QStandardItem *> &files) const;
    static QStandardItem *makeSeparator();
    // Shows the node's info again (title, image, flags).
    void refreshNode(QStandardItem *node);
    // A file row's view model has a new picture: it becomes the row's image.
    void nodeInfoDidUpdate(QStandardItem *node);
    void initializeRootNode();
    // The tree made again from its root, and the chart's rows asked for anew.
    void rebuildTreeForCurrentPerson();
    void updateQuery();
    // The list's filter: what any selected row matches, within the trash
    // condition (alone when no row with a condition is selected).
    Predicate selectedNodesPredicate(const Predicate &trash) const;
    void rebuildGroupingSections(const QDResultList &results);
    void reexpandNodes();
    QList<QStandardItem *> allNodes() const;
    QWidget *alertWindow() const;
    LocalizedStrings *strings() const { return sharedLocalizedStrings(); }
    QString text(const char *key) const;
    // The "+" menu of a grouping list: a system grouping, a local one (only
    // with a chart, to which it belongs), and the chosen grouping's names in
    // each language (only with a stored grouping chosen).
    void fillAddGroupingMenu(QMenu *menu, const char *namesTitleKey, bool groupingChosen,
                             const std::function<void()> &addSystem, const std::function<void()> &addLocal,
                             const std::function<void()> &showNames);

    std::optional<CorvanPerson> m_currentPerson;
    std::shared_ptr<QDQuery> m_viewQuery;
    bool m_showAuxiliaryNodes = true;
    bool m_showOfficeMediaNode = true;
    bool m_enabled = true;
    bool m_isUpdatingData = false;
    bool m_showTrashAsFull = false;
    quint64 m_numberOfTrashItems = 0;
    quint64 m_selectionVersion = 0;
    QPointer<KROutlineView> m_outlineView;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    QStandardItemModel *m_model = nullptr;
    // The file rows' view models by media item, kept from one rebuild to
    // the next: a rebuilt row shows its picture at once, fetched once.
    QHash<qint32, std::shared_ptr<MetablobDataObject>> m_fileMetablobs;

private:
    void setSmartSearchPredicates();
    void outlineSelectionDidChange(const QItemSelection &selected, const QItemSelection &deselected);
    void updateTrashNode();
    void sortGroupingNodes(QList<QStandardItem *> &nodes) const;

    QStandardItem *m_systemGroupsNode = nullptr;
    QStandardItem *m_localGroupsNode = nullptr;
    QStandardItem *m_smartSearchesNode = nullptr;
    QStandardItem *m_grouplessFilesNode = nullptr;
    QStandardItem *m_todayFilesNode = nullptr;
    QStandardItem *m_yesterdayFilesNode = nullptr;
    QStandardItem *m_thisWeekFilesNode = nullptr;
    QStandardItem *m_fileTransferNode = nullptr;
    QStandardItem *m_fileCopyToPatientHistoryNode = nullptr;
    QStandardItem *m_fileCopyToPatientMediaNode = nullptr;
    QStandardItem *m_fileCopyToOfficeMediaNode = nullptr;
    QStandardItem *m_trashNode = nullptr;
};

template<typename Row>
QList<QList<std::shared_ptr<const Row>>>
GroupingOutlineViewController::rowsByGrouping(const QDResultList &results,
                                              std::optional<qint32> (*groupingRowIDOf)(const Row &))
{
    QList<QList<std::shared_ptr<const Row>>> groups;
    QHash<qint32, qsizetype> indexOf;
    for (const std::shared_ptr<QDResult> &result : results) {
        auto row = std::dynamic_pointer_cast<const Row>(result);
        const std::optional<qint32> id = row ? groupingRowIDOf(*row) : std::nullopt;
        if (!id)
            continue;
        auto found = indexOf.constFind(*id);
        if (found == indexOf.constEnd()) {
            found = indexOf.insert(*id, groups.size());
            groups.emplaceBack();
        }
        groups[*found].append(row);
    }
    return groups;
}
