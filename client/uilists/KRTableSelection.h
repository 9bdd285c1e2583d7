#pragma once

#include "uilists/LiveRowSet.h"

#include <QItemSelection>

class QAbstractItemModel;

// The selection of a list: the selected row objects among the arranged
// rows, in the order they were chosen, and their indexes into the
// arrangement (ascending). Rows that are not arranged cannot be selected.
// What the selection answers and how it is made from row IDs and table
// rows; the list tells of its changes.
class KRTableSelection
{
public:
    const KRDataObjectList &objects() const { return m_objects; }
    const QList<int> &indexes() const { return m_indexes; }
    QList<qint64> rowIDs() const;
    std::shared_ptr<KRDataObject> first() const { return m_objects.isEmpty() ? nullptr : m_objects.first(); }
    std::shared_ptr<KRDataObject> only() const { return m_objects.size() == 1 ? m_objects.first() : nullptr; }

    struct Change
    {
        bool objects = false;
        bool indexes = false;
    };
    // Selects those of the objects that are arranged, each once.
    Change select(const KRDataObjectList &objects, const LiveRowSetBase &rows);
    // The arranged rows with the row IDs and, with includeCurrent, the
    // selected rows that are not among them.
    KRDataObjectList arrangedWithRowIDs(const QList<qint64> &rowIDs, const LiveRowSetBase &rows,
                                        bool includeCurrent) const;
    // The arranged rows at the table's rows.
    static KRDataObjectList arrangedAt(QList<int> tableRows, const LiveRowSetBase &rows);
    // The selected rows as whole rows of the table's model, those among its
    // shown rows.
    QItemSelection itemSelection(const QAbstractItemModel &model, qsizetype shownRows) const;
    // A merge keeps the selection by row ID, so it can only lose rows: the
    // list's delegate hears of it when nothing is left selected, or when a
    // row it never chose came to be selected. Rows lost beside ones still
    // selected leave what the delegate shows for the selection as it was.
    static bool mergeChangeIsTold(const QList<qint64> &before, const QList<qint64> &after);

private:
    KRDataObjectList m_objects;
    QList<int> m_indexes;
};
