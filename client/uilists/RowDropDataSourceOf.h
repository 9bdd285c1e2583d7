#pragma once

#include "uilists/KRDataSourceArrayController.h"

#include <QMimeData>
#include <QPointer>
#include <QString>

// The model of a list that takes drops of one kind, either on its rows or
// between them, the list deciding: List answers canDropData(data, row) and
// dropData(data, row), row being the row dropped on (-1 between rows). A drop
// copies; a drop where the list takes none (between rows of a list that
// takes them on rows, or the other way round) is refused before the list is
// asked.
template<class List> class RowDropDataSourceOf : public KRDataSourceArrayController
{
public:
    enum class Where { OnRows, BetweenRows };

    RowDropDataSourceOf(List *list, QString mimeType, Where where)
        : KRDataSourceArrayController(list)
        , m_list(list)
        , m_mimeType(std::move(mimeType))
        , m_where(where)
    { }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        if (index.isValid() == (m_where == Where::OnRows))
            flags |= Qt::ItemIsDropEnabled;
        return flags;
    }
    QStringList mimeTypes() const override { return {m_mimeType}; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                         const QModelIndex &parent) const override
    {
        return takes(parent) && m_list->canDropData(data, rowOf(parent));
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &parent) override
    {
        return takes(parent) && m_list->dropData(data, rowOf(parent));
    }

protected:
    // Null once the list is gone.
    List *list() const { return m_list.data(); }

private:
    // A drop on a row comes with the row as parent.
    bool takes(const QModelIndex &parent) const
    {
        return m_list && parent.isValid() == (m_where == Where::OnRows);
    }
    static int rowOf(const QModelIndex &parent) { return parent.isValid() ? parent.row() : -1; }

    QPointer<List> m_list;
    QString m_mimeType;
    Where m_where;
};
