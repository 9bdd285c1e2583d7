#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanGrouping.h"
#include "results/CorvanPatientMediaOutlineViewDataResult.h"

#include <QList>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class CorvanQueries;
class QWidget;

// The media groupings a chart's files can be filed in (the chart's own and
// the system groupings), as a list of several choices named in the
// interface's language, following the database. The panels that choose
// where files go embed it: the chart-and-grouping panel and the media
// import panel, which hand it their connection and chart.
class MediaGroupingListController : public QObject
{
    Q_OBJECT

public:
    explicit MediaGroupingListController(QWidget *listParent, QObject *parent = nullptr);
    ~MediaGroupingListController() override;

    QListWidget *listWidget() const { return m_list; }

    // Offers the chart's groupings (none without queries or row ID); the
    // choice is kept for the groupings still offered.
    void showGroupingsOf(CorvanQueries *queries, std::optional<qint32> personRowID,
                         const QString &languageCode);

    // The groupings offered now, by name, and the chosen ones, in list order.
    QList<CorvanGrouping> offeredCorvanGroupings() const { return m_groupings; }
    QList<CorvanGrouping> selectedCorvanGroupings() const;
    // Chooses the offered groupings with those row IDs (and only those).
    void selectGroupingRowIDs(const QList<qint32> &rowIDs);

signals:
    void groupingsChanged();

private:
    void groupingsDidUpdate(const QDTypedQuery<CorvanPatientMediaOutlineViewDataResult>::Rows &rows);

    std::optional<qint32> m_personRowID;
    QList<CorvanGrouping> m_groupings;
    QDTypedQuery<CorvanPatientMediaOutlineViewDataResult> m_query;
    QPointer<QListWidget> m_list;
};
