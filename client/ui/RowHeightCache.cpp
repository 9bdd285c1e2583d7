/*
 * Remembers measured heights by row address and prunes them by building a new table from the rows
 * still listed.
 */
#include "ui/RowHeightCache.h"

int RowHeightCache::height(const void *row, quintptr stamp, int width, const std::function<int()> &measure)
{
    Entry &entry = m_entries[row];
    // A new entry has width -1, so even a row with stamp 0 is measured at a real table width.
    if (entry.width != width || entry.stamp != stamp) {
        entry.height = measure();
        entry.width = width;
        entry.stamp = stamp;
        ++m_measures;
    }
    return entry.height;
}

void RowHeightCache::forgetAllBut(const QList<const void *> &rows)
{
    QHash<const void *, Entry> kept;
    kept.reserve(rows.size());
    for (const void *row : rows) {
        const auto it = m_entries.constFind(row);
        if (it != m_entries.constEnd())
            kept.insert(row, *it);
    }
    m_entries.swap(kept);
}
