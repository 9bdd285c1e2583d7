#pragma once

#include "media/MetablobDataObject.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <utility>

// The one media item a screen shows, with the connections that keep the
// screen up to date with it. Moving to another item (or none) cuts the old
// item's connections first, so that a late signal of an item no longer shown
// never reaches the screen; leaving the screen cuts them too.
class FollowedMetablobItem
{
public:
    FollowedMetablobItem() = default;
    FollowedMetablobItem(const FollowedMetablobItem &) = delete;
    FollowedMetablobItem &operator=(const FollowedMetablobItem &) = delete;
    ~FollowedMetablobItem() { clear(); }

    MetablobDataObject *data() const { return m_item.data(); }
    bool isNull() const { return m_item.isNull(); }
    operator MetablobDataObject *() const { return m_item.data(); }
    MetablobDataObject *operator->() const { return m_item.data(); }

    // Moves to item; connect makes the new item's connections (it is not
    // called for none). Answers whether the item changed: the same item
    // keeps its connections.
    template<class Connect> bool follow(MetablobDataObject *item, Connect &&connect)
    {
        if (item == m_item)
            return false;
        clear();
        m_item = item;
        if (item)
            m_connections = std::forward<Connect>(connect)(item);
        return true;
    }

    // Cuts the connections and follows none.
    void clear()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
        m_item.clear();
    }

private:
    QPointer<MetablobDataObject> m_item;
    QList<QMetaObject::Connection> m_connections;
};
