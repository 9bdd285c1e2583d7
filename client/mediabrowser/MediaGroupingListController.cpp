/*
 * Keeps a multiple-choice list of groupings in step with a live query for one chart. Each update
 * boils the query's rows down to one entry per grouping, sorts them by name and refills the list
 * while carrying the choice over by row ID. The widget's rows and m_groupings run in parallel, so
 * row n of one is entry n of the other, and both have to be refilled together in the same order.
 */
#include "mediabrowser/MediaGroupingListController.h"

#include "access/CorvanQueries.h"

#include <QListWidget>
#include <QSet>

#include <algorithm>

MediaGroupingListController::MediaGroupingListController(QWidget *listParent, QObject *parent)
    : QObject(parent)
    , m_list(new QListWidget(listParent))
{
    m_list->setObjectName(QStringLiteral("groupingList"));
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
}

MediaGroupingListController::~MediaGroupingListController() = default;

void MediaGroupingListController::showGroupingsOf(CorvanQueries *queries, std::optional<qint32> personRowID,
                                                  const QString &languageCode)
{
    // Another chart's groupings (and the choice among them) go at once: a
    // chart's own grouping must never be offered for another chart.
    if (!queries || !personRowID || personRowID != m_personRowID) {
        m_groupings.clear();
        if (m_list)
            m_list->clear();
        emit groupingsChanged();
    }
    m_personRowID = queries ? personRowID : std::nullopt;
    if (!queries || !personRowID) {
        m_query = {};
        return;
    }
    // Replaces the former query; the handler is attached before the start so that the first result
    // is not missed.
    m_query = queries->typedPatientMediaOutlineViewDataWithJoinedLanguageCode(languageCode, personRowID);
    m_query.onUpdate(this, [this](const auto &rows, const QDError &error) {
        // A failed run keeps the list shown.
        if (error.isNull())
            groupingsDidUpdate(rows);
    });
    m_query.start();
}

void MediaGroupingListController::groupingsDidUpdate(
    const QDTypedQuery<CorvanPatientMediaOutlineViewDataResult>::Rows &rows)
{
    // One row per grouping and entry filed in it: each grouping once, by its
    // name in the interface's language where it has one.
    QList<QPair<QString, CorvanGrouping>> named;
    // A grouping with three files comes as three rows and is listed once; rows without a grouping
    // ID are passed over.
    QSet<qint32> seen;
    for (const auto &row : rows) {
        const CorvanGrouping &grouping = row->grouping;
        if (!grouping.rowID || seen.contains(*grouping.rowID))
            continue;
        seen.insert(*grouping.rowID);
        const QString name =
            row->localizedGroupingName.localizedName.value_or(grouping.name.value_or(QString()));
        named.append({name, grouping});
    }
    std::sort(named.begin(), named.end(),
              [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });

    // Read before the clearing below, since the choice exists only as selected rows in the widget.
    QSet<qint32> selected;
    for (const CorvanGrouping &grouping : selectedCorvanGroupings())
        selected.insert(*grouping.rowID);
    m_groupings.clear();
    if (m_list)
        m_list->clear();
    for (const auto &[name, grouping] : std::as_const(named)) {
        m_groupings << grouping;
        if (!m_list)
            continue;
        auto *item = new QListWidgetItem(name, m_list);
        item->setSelected(selected.contains(*grouping.rowID));
    }
    emit groupingsChanged();
}

QList<CorvanGrouping> MediaGroupingListController::selectedCorvanGroupings() const
{
    QList<CorvanGrouping> groupings;
    if (!m_list)
        return groupings;
    // Stops at the shorter of the two, since the widget and m_groupings are emptied one after the
    // other.
    for (int row = 0; row < m_list->count() && row < m_groupings.size(); ++row)
        if (m_list->item(row)->isSelected())
            groupings << m_groupings.at(row);
    return groupings;
}

void MediaGroupingListController::selectGroupingRowIDs(const QList<qint32> &rowIDs)
{
    if (!m_list)
        return;
    // Every row is set one way or the other: an empty list clears the choice, and IDs not on offer
    // have no effect.
    for (int row = 0; row < m_list->count() && row < m_groupings.size(); ++row)
        m_list->item(row)->setSelected(rowIDs.contains(m_groupings.at(row).rowID.value_or(0)));
}
