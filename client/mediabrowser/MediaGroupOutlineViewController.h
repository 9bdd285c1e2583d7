#pragma once

#include "mediabrowser/GroupingOutlineViewController.h"
#include "records/CorvanGrouping.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/Predicate.h"

#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>

#include <memory>
#include <optional>

class MetablobDataObject;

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
// Groupings are added, renamed in place (a guarded write: a grouping
// changed meanwhile on another workstation keeps its stored name) and
// deleted with their links in one transaction; files are renamed in place
// and taken out of groupings; the chart's media and files are dropped onto
// groupings and onto the copy targets.
//
// An entry whose trash flag is empty counts as not trashed: it is listed in
// its groupings and the filter outside the trash lets it through.
class MediaGroupOutlineViewController : public GroupingOutlineViewController
{
    Q_OBJECT

public:
    explicit MediaGroupOutlineViewController(QObject *parent = nullptr);
    ~MediaGroupOutlineViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("MediaGroupOutlineViewController"); }

    // Another chart deselects everything first; the same one keeps it.
    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;
    bool showOfficeMediaNode() const { return m_showOfficeMediaNode; }
    void setShowOfficeMediaNode(bool show);

    // The browser's order, which orders the files inside each grouping.
    const QList<KRSortDescriptor> &metablobSortDescriptors() const { return m_metablobSortDescriptors; }
    void setMetablobSortDescriptors(const QList<KRSortDescriptor> &descriptors);

    // The smart searches by file type (none without the auxiliary rows).
    QStandardItem *imageFilesNode() const { return smartSearchesNode() ? m_imageFilesNode : nullptr; }
    QStandardItem *pdfFilesNode() const { return smartSearchesNode() ? m_pdfFilesNode : nullptr; }
    QStandardItem *movieFilesNode() const { return smartSearchesNode() ? m_movieFilesNode : nullptr; }
    QStandardItem *documentFilesNode() const { return smartSearchesNode() ? m_documentFilesNode : nullptr; }

    // The selected rows' groupings: a grouping row's own, a file row's the
    // grouping it is listed under.
    QList<CorvanGrouping> selectedCorvanGroupings() const;
    std::optional<CorvanGrouping> selectedCorvanGrouping() const;
    // The browser's filter: the selected rows' predicates ORed, AND the
    // trash state.
    Predicate generatedPatientMediaViewPredicate() const;

    // The groupings' two orders, and the add and localization commands.
    void loadSortButton() override;

    // --- Editing ---------------------------------------------------------------

    void addSystemGrouping();
    // Nothing without a chart.
    void addLocalGrouping();
    // The per-language names of the selected grouping, as a sheet.
    void showLocalizationPanel();
    // Renames a grouping row (its stored name) or a file row (its media
    // item's file); false, with a beep and the stored title back, for any
    // other row, a blank name or a refused write. A file's rename may end
    // later: its title comes back then when it failed.
    bool renameNode(QStandardItem *node, const QVariant &value) override;
    // The add and localization commands, as the action button shows them.
    QMenu *actionMenu() const { return m_actionMenu; }

    // --- Drops -----------------------------------------------------------------

    // The chart's media entries (dragged from a media browser of this
    // program run) and files.
    QStringList dropTypes() const override;
    bool dropMimeData(const QMimeData *data, QStandardItem *node) override;

signals:
    void generatedPatientMediaViewPredicateChanged();

protected:
    bool deleteFileNodeLink(const NodeInfo &info) override;
    bool deleteGroupingNodeWithLinks(const NodeInfo &info) override;
    QStandardItem *takeBrandNewGroupingNode() override;
    void configureOutlineView(KROutlineView *outlineView, QHBoxLayout *bar) override;
    QString dateCreatedKeyPath() const override { return QStringLiteral("patientMedia.dateCreated"); }
    QString groupingKey() const override { return QStringLiteral("grouping"); }
    std::shared_ptr<QDQuery> makeViewQuery(CorvanQueries &queries, const QString &languageCode,
                                           qint32 personID) override;
    void buildGroupingNodes(const QDResultList &results, const QSet<qint32> &expandedGroupings,
                            QList<QStandardItem *> &systemNodes, QList<QStandardItem *> &localNodes) override;
    QList<QStandardItem *> makeTypeSearchNodes() override;

private:
    void insertGrouping(const std::optional<qint32> &patientID);
    void updateActionMenu();

    std::optional<qint64> m_brandNewGroupingRowID;
    QPointer<QMenu> m_actionMenu;
    QList<KRSortDescriptor> m_metablobSortDescriptors;
    QStandardItem *m_imageFilesNode = nullptr;
    QStandardItem *m_pdfFilesNode = nullptr;
    QStandardItem *m_movieFilesNode = nullptr;
    QStandardItem *m_documentFilesNode = nullptr;
};
