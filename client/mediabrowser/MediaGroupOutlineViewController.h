#pragma once

#include "database/QDQuery.h"
#include "mediabrowser/NodeInfo.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/Predicate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class KROutlineView;
class KRSortTypeAndOrderPopUpButton;
class QItemSelection;
class QStandardItem;
class QStandardItemModel;

// The source list beside a chart's media: the office's shared ("system")
// groupings and the patient's own ("local") ones, each with the chart's
// media filed in it; the smart searches (images, PDFs, movies, documents,
// files in no grouping, added today, yesterday, this week); the targets that
// copy into the history, the patient's media or the office's media; and the
// trash. What is selected becomes the media browser's filter
// (generatedPatientMediaViewPredicate), over the browser's rows.
//
// The grouping sections are rebuilt from one live outline query per chart,
// so a grouping or link added on another workstation shows at once; a
// rebuild keeps expanded groupings expanded and selected rows selected,
// found again by their groupings' and media entries' row IDs.
//
// An entry whose trash flag is empty counts as not trashed: it is listed in
// its groupings and the filter outside the trash lets it through.
class MediaGroupOutlineViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool trashSelected READ trashSelected NOTIFY selectionChanged)

public:
    explicit MediaGroupOutlineViewController(QObject *parent = nullptr);
    ~MediaGroupOutlineViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("MediaGroupOutlineViewController"); }

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // Another chart deselects everything first; the same one keeps it.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    bool showAuxiliaryNodes() const { return m_showAuxiliaryNodes; }
    void setShowAuxiliaryNodes(bool show);
    bool showOfficeMediaNode() const { return m_showOfficeMediaNode; }
    void setShowOfficeMediaNode(bool show);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

    // The browser's order, which orders the files inside each grouping.
    const QList<KRSortDescriptor> &metablobSortDescriptors() const { return m_metablobSortDescriptors; }
    void setMetablobSortDescriptors(const QList<KRSortDescriptor> &descriptors);
    KRSortTypeAndOrderPopUpButton *sortButton() const;
    void loadSortButton();

    // The trash row's count, title and image.
    quint64 numberOfTrashItems() const { return m_numberOfTrashItems; }
    void setNumberOfTrashItems(quint64 count);
    bool showTrashAsFull() const { return m_showTrashAsFull; }
    QString trashTitle() const;

    // --- Nodes ------------------------------------------------------------------

    KROutlineView *outlineView() const;
    QStandardItemModel *model() const { return m_model; }
    NodeInfo *nodeInfoForItem(const QStandardItem *item) const;
    QStandardItem *systemGroupsNode() const { return m_systemGroupsNode; }
    QStandardItem *localGroupsNode() const { return m_localGroupsNode; }
    QStandardItem *smartSearchesNode() const { return m_smartSearchesNode; }
    QStandardItem *imageFilesNode() const { return m_imageFilesNode; }
    QStandardItem *pdfFilesNode() const { return m_pdfFilesNode; }
    QStandardItem *movieFilesNode() const { return m_movieFilesNode; }
    QStandardItem *documentFilesNode() const { return m_documentFilesNode; }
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
    // The selected rows' groupings: a grouping row's own, a file row's the
    // grouping it is listed under.
    QList<CorvanGrouping> selectedCorvanGroupings() const;
    std::optional<CorvanGrouping> selectedCorvanGrouping() const;
    bool currentOutlineViewSelectionHasEditableNode() const;
    bool currentOutlineViewSelectionHasSystemGroupingNode() const;
    // The browser's filter: the selected rows' predicates ORed, AND the
    // trash state.
    Predicate generatedPatientMediaViewPredicate() const;
    quint64 selectionVersion() const { return m_selectionVersion; }

signals:
    void currentPersonChanged();
    void selectionChanged();
    void generatedPatientMediaViewPredicateChanged();
    void treeRebuilt();

protected:
    void loadView() override;

private:
    void initializeRootNode();
    void updateQuery();
    void rebuildGroupingSections(const QDResultList &results);
    void setSmartSearchPredicates();
    void reexpandNodes();
    QList<QStandardItem *> allNodes() const;
    void outlineSelectionDidChange(const QItemSelection &selected, const QItemSelection &deselected);
    void updateTrashNode();

    std::optional<CorvanPerson> m_currentPerson;
    std::shared_ptr<QDQuery> m_viewQuery;
    bool m_showAuxiliaryNodes = true;
    bool m_showOfficeMediaNode = true;
    bool m_enabled = true;
    bool m_isUpdatingData = false;
    bool m_showTrashAsFull = false;
    quint64 m_numberOfTrashItems = 0;
    quint64 m_selectionVersion = 0;
    QList<KRSortDescriptor> m_metablobSortDescriptors;
    QPointer<KROutlineView> m_outlineView;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    QStandardItemModel *m_model = nullptr;
    QStandardItem *m_systemGroupsNode = nullptr;
    QStandardItem *m_localGroupsNode = nullptr;
    QStandardItem *m_smartSearchesNode = nullptr;
    QStandardItem *m_imageFilesNode = nullptr;
    QStandardItem *m_pdfFilesNode = nullptr;
    QStandardItem *m_movieFilesNode = nullptr;
    QStandardItem *m_documentFilesNode = nullptr;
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
