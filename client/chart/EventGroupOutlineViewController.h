#pragma once

#include "mediabrowser/NodeInfo.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanPerson.h"
#include "results/CorvanPatientEventOutlineViewDataResult.h"
#include "ui/KRViewController.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/Predicate.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class KROutlineView;
class KRSortTypeAndOrderPopUpButton;
class QDQuery;
class QItemSelection;
class QMenu;
class QMimeData;
class QStandardItem;
class QStandardItemModel;

// The source list beside a patient's history: the office's shared ("system")
// event groupings and the patient's own ("local") ones, each with the
// patient's events filed in it; the smart searches (events in no grouping,
// added today, yesterday, this week); the drop targets that copy into the
// history, the patient's media or the office's media; and the trash. What
// is selected becomes the history table's filter
// (generatedPatientEventViewPredicate).
//
// The grouping sections are rebuilt from one live outline query per patient;
// a rebuild keeps the expanded nodes expanded and the selected nodes
// selected, found again by their groupings' and events' row IDs. Groupings
// are added, renamed in place and deleted here (groupings and links in one
// transaction), and events and files are dropped onto groupings and targets.
//
// Embedded without the auxiliary sections (showAuxiliaryNodes false) it
// serves as a grouping chooser (selectedCorvanEventGroupings).
class EventGroupOutlineViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool trashSelected READ trashSelected NOTIFY selectionChanged)

public:
    // The drag types the list accepts.
    static const QString PatientEventArchivedArrayPboardType;
    static const QString MetablobArchivedArrayPboardType;

    explicit EventGroupOutlineViewController(QObject *parent = nullptr);
    ~EventGroupOutlineViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    bool showAuxiliaryNodes() const { return m_showAuxiliaryNodes; }
    void setShowAuxiliaryNodes(bool show);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

    // The history table's order, and the order of the groupings: the sort
    // button's, then the table's row-ID descriptors on the events.
    const QList<KRSortDescriptor> &patientEventSortDescriptors() const
    {
        return m_patientEventSortDescriptors;
    }
    void setPatientEventSortDescriptors(const QList<KRSortDescriptor> &descriptors);
    QList<KRSortDescriptor> sortDescriptors() const;
    // The two grouping orders (creation, name) and the add menu, in the
    // current language.
    void loadSortButton();
    KRSortTypeAndOrderPopUpButton *sortButton() const;

    // The trash's count and image.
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
    // One entry per selected node: its grouping (a file node's grouping),
    // none for a node without one.
    QList<std::optional<CorvanEventGrouping>> selectedCorvanEventGroupings() const;
    std::optional<CorvanEventGrouping> selectedCorvanEventGrouping() const;
    bool currentOutlineViewSelectionHasEditableNode() const;
    bool currentOutlineViewSelectionHasSystemGroupingNode() const;
    // The history table's filter: the selected nodes' predicates ORed, and
    // the trash state.
    Predicate generatedPatientEventViewPredicate() const;

    // --- Editing ---------------------------------------------------------------

    void addSystemGrouping();
    void addLocalGrouping();
    // The per-language names of the selected grouping, in their window as a
    // sheet.
    void showLocalizationPanel();
    // Renames a grouping node; false (with a beep) for any other node, a
    // blank name or a refused write; the title returns to the stored name.
    bool renameNode(QStandardItem *node, const QVariant &value);
    // Deletes the selected file nodes' links, then the selected groupings,
    // in one transaction, after the confirmation; false when nothing was
    // deleted.
    bool deleteSelectedNodes();

    // --- Drops -----------------------------------------------------------------

    bool canDropMimeData(const QMimeData *data, QStandardItem *node) const;
    bool dropMimeData(const QMimeData *data, QStandardItem *node);

signals:
    void currentPersonChanged();
    void selectionChanged();
    void generatedPatientEventViewPredicateChanged();
    void sortDescriptorsChanged();
    void treeRebuilt();

protected:
    void loadView() override;

private:
    class Model;
    friend class Model;

    void initializeRootNode();
    void updateQuery();
    void rebuildGroupingSections(const QDResultList &results);
    void setSmartSearchPredicates();
    QList<QStandardItem *> expandedNodes() const;
    void synchronizeExpandedProperty();
    void reexpandNodes();
    QList<QStandardItem *> allNodes() const;
    QStandardItem *makeNode(const NodeInfo &info);
    QStandardItem *makeSeparator();
    void outlineSelectionDidChange(const QItemSelection &selected, const QItemSelection &deselected);
    void updateTrashNode();
    QWidget *alertWindow() const;

    std::optional<CorvanPerson> m_currentPerson;
    std::shared_ptr<QDQuery> m_viewQuery;
    bool m_showAuxiliaryNodes = true;
    bool m_enabled = true;
    bool m_isUpdatingData = false;
    bool m_showTrashAsFull = false;
    quint64 m_numberOfTrashItems = 0;
    quint64 m_mySelectionVersion = 0;
    std::optional<qint64> m_brandNewGroupingRowID;
    QList<KRSortDescriptor> m_patientEventSortDescriptors;
    QPointer<KROutlineView> m_outlineView;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    QPointer<QMenu> m_addMenu;
    QStandardItemModel *m_model = nullptr;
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
