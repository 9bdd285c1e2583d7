#pragma once

#include "mediabrowser/GroupingOutlineViewController.h"
#include "records/CorvanEventGrouping.h"
#include "results/CorvanPatientEventOutlineViewDataResult.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/Predicate.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QMenu;
class QMimeData;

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
class EventGroupOutlineViewController : public GroupingOutlineViewController
{
    Q_OBJECT

public:
    // The drag types the list accepts.
    static const QString PatientEventArchivedArrayPboardType;
    static const QString MetablobArchivedArrayPboardType;

    explicit EventGroupOutlineViewController(QObject *parent = nullptr);
    ~EventGroupOutlineViewController() override;

    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;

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
    void loadSortButton() override;
    // The + button's menu: a new system or local grouping, and the chosen
    // grouping's names per language; filled again each time it opens.
    QMenu *addMenu() const;

    // --- Selection ----------------------------------------------------------------

    // One entry per selected node: its grouping (a file node's grouping),
    // none for a node without one.
    QList<std::optional<CorvanEventGrouping>> selectedCorvanEventGroupings() const;
    std::optional<CorvanEventGrouping> selectedCorvanEventGrouping() const;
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
    bool renameNode(QStandardItem *node, const QVariant &value) override;

    // --- Drops -----------------------------------------------------------------

    QStringList dropTypes() const override;
    bool dropMimeData(const QMimeData *data, QStandardItem *node) override;

signals:
    void generatedPatientEventViewPredicateChanged();
    void sortDescriptorsChanged();

protected:
    bool deleteFileNodeLink(const NodeInfo &info) override;
    bool deleteGroupingNodeWithLinks(const NodeInfo &info) override;
    void configureOutlineView(KROutlineView *outlineView, QHBoxLayout *bar) override;
    QString dateCreatedKeyPath() const override { return QStringLiteral("patientEvent.dateCreated"); }
    QString groupingKey() const override { return QStringLiteral("eventGrouping"); }
    std::shared_ptr<QDQuery> makeViewQuery(CorvanQueries &queries, const QString &languageCode,
                                           qint32 personID) override;
    void viewQueryWentAway() override { rebuildGroupingSections({}); }
    void buildGroupingNodes(const QDResultList &results, const QSet<qint32> &expandedGroupings,
                            QList<QStandardItem *> &systemNodes, QList<QStandardItem *> &localNodes) override;
    NodeInfo placeholderInfo() const override;
    void sortButtonDidChange() override;
    QStandardItem *takeBrandNewGroupingNode() override;

private:
    void updateAddMenu();

    std::optional<qint64> m_brandNewGroupingRowID;
    QList<KRSortDescriptor> m_patientEventSortDescriptors;
    QPointer<QMenu> m_addMenu;
};
