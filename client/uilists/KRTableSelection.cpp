/*
 * Keeps which objects of a list are selected, together with their positions in the arranged rows,
 * and turns that into row IDs or a Qt selection. select() sets both, and itemSelection() works
 * from the stored positions, so after the rows are rearranged select() has to run again before the
 * positions are used. The other methods pick objects by ID or table row, or compare the IDs before
 * and after a merge.
 */
#include "uilists/KRTableSelection.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>

#include <algorithm>

QList<qint64> KRTableSelection::rowIDs() const
{
    QList<qint64> ids;
    ids.reserve(m_objects.size());
    for (const std::shared_ptr<KRDataObject> &object : m_objects)
        if (const std::optional<qint64> id = object->rowID())
            ids.append(*id);
    return ids;
}

// Objects that are not among the arranged rows are dropped, and repeats count once. m_objects
// keeps the order of the call while m_indexes is sorted, so naming the same objects in another
// order changes the first half of the result but not the second.
KRTableSelection::Change KRTableSelection::select(const KRDataObjectList &objects, const LiveRowSetBase &rows)
{
    // A few selected rows are looked for one by one; many through a table.
    constexpr qsizetype FewRows = 8;
    const KRDataObjectList &arranged = rows.arranged();
    QHash<const KRDataObject *, int> arrangedIndex;
    if (objects.size() > FewRows) {
        arrangedIndex.reserve(arranged.size());
        for (qsizetype i = 0; i < arranged.size(); ++i)
            arrangedIndex.insert(arranged.at(i).get(), int(i));
    }
    KRDataObjectList selected;
    QList<int> indexes;
    for (const std::shared_ptr<KRDataObject> &object : objects) {
        int index = -1;
        if (objects.size() > FewRows) {
            // Taken out once found, so that an object named twice counts once.
            const auto found = arrangedIndex.find(object.get());
            if (found == arrangedIndex.end())
                continue;
            index = *found;
            arrangedIndex.erase(found);
        } else {
            index = int(rows.indexOfArranged(object.get()));
            if (index < 0 || indexes.contains(index))
                continue;
        }
        selected.append(object);
        indexes.append(index);
    }
    std::sort(indexes.begin(), indexes.end());
    const Change change {selected != m_objects, indexes != m_indexes};
    m_objects = selected;
    m_indexes = indexes;
    return change;
}

KRDataObjectList KRTableSelection::arrangedWithRowIDs(const QList<qint64> &rowIDs, const LiveRowSetBase &rows,
                                                      bool includeCurrent) const
{
    const QSet<qint64> wanted(rowIDs.cbegin(), rowIDs.cend());
    KRDataObjectList collected;
    QSet<const KRDataObject *> collectedSet;
    if (!wanted.isEmpty()) {
        for (const std::shared_ptr<KRDataObject> &object : rows.arranged()) {
            const std::optional<qint64> id = LiveRowSetBase::cachedRowID(*object);
            if (id && wanted.contains(*id)) {
                collected.append(object);
                collectedSet.insert(object.get());
            }
        }
    }
    // The current objects come after the collected ones, even if they are no longer arranged; the
    // set keeps one already found by its ID from being added twice.
    if (includeCurrent)
        for (const std::shared_ptr<KRDataObject> &object : m_objects)
            if (!collectedSet.contains(object.get()))
                collected.append(object);
    return collected;
}

KRDataObjectList KRTableSelection::arrangedAt(QList<int> tableRows, const LiveRowSetBase &rows)
{
    std::sort(tableRows.begin(), tableRows.end());
    KRDataObjectList objects;
    // A row number past the end, such as 5 in a list of five, is skipped.
    for (int row : std::as_const(tableRows))
        if (row < rows.arranged().size())
            objects.append(rows.arranged().at(row));
    return objects;
}

QItemSelection KRTableSelection::itemSelection(const QAbstractItemModel &model, qsizetype shownRows) const
{
    QItemSelection selection;
    const int lastColumn = std::max(0, model.columnCount() - 1);
    // Neighbouring rows are joined into one range: indexes 2, 3, 4 and 7 give the ranges 2 to 4
    // and 7 to 7.
    for (qsizetype i = 0; i < m_indexes.size();) {
        qsizetype j = i;
        while (j + 1 < m_indexes.size() && m_indexes[j + 1] == m_indexes[j] + 1)
            ++j;
        if (m_indexes[j] < shownRows)
            selection.select(model.index(m_indexes[i], 0), model.index(m_indexes[j], lastColumn));
        i = j + 1;
    }
    return selection;
}

// A change is told when the whole selection is lost or a new row joins it: from 1, 2 to 1 is not
// told, to nothing or to 1, 3 is. With nothing selected before, the answer is false.
bool KRTableSelection::mergeChangeIsTold(const QList<qint64> &before, const QList<qint64> &after)
{
    if (before.isEmpty() || after == before)
        return false;
    const QSet<qint64> chosen(before.cbegin(), before.cend());
    const bool newRow =
        std::any_of(after.cbegin(), after.cend(), [&](qint64 id) { return !chosen.contains(id); });
    return after.isEmpty() || newRow;
}
