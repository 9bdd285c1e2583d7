#pragma once

#include <QHash>
#include <QList>

#include <functional>

// The measured heights of a list's rows, each row measured once for its
// content and the table's width: a row is measured again only when its
// content changed (a new stamp, such as the row's result) or the width did.
// The rows are told apart by address; forgetAllBut drops those that left.
class RowHeightCache
{
public:
    int height(const void *row, quintptr stamp, int width, const std::function<int()> &measure);
    // Keeps only the rows given.
    void forgetAllBut(const QList<const void *> &rows);
    void clear() { m_entries.clear(); }
    // How many measures ran: what a change cost.
    int measureCount() const { return m_measures; }

private:
    struct Entry
    {
        quintptr stamp = 0;
        int width = -1;
        int height = 0;
    };
    QHash<const void *, Entry> m_entries;
    int m_measures = 0;
};
