#pragma once

#include "database/QDTypedQuery.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <utility>

// The first and last date a dated list's rows reach, read from its pair of
// live bound queries (one row with the earliest date as `min`, one with the
// latest as `max`): where all years start and how far the data goes.
template<class Earliest, class Latest> class DateRangeBoundsOf
{
public:
    // Starts the pair; null handles forget the bounds (no data layer). With
    // a context, changed runs in it after every delivery of either query
    // that changed its row or failed, until the pair is followed again or
    // the context goes: the list's signal that its bounds moved.
    void follow(QDTypedQuery<Earliest> earliest, QDTypedQuery<Latest> latest,
                const QObject *context = nullptr, std::function<void()> changed = {})
    {
        m_earliest = std::move(earliest);
        m_latest = std::move(latest);
        if (changed) {
            m_earliest.onUpdate(context, [changed](const auto &, const QDError &) { changed(); });
            m_latest.onUpdate(context, [changed](const auto &, const QDError &) { changed(); });
        }
        m_earliest.start();
        m_latest.start();
    }

    // None before the query delivered, or when no row is dated.
    std::optional<QDateTime> earliest() const
    {
        const auto rows = m_earliest.rows();
        if (!rows || rows->isEmpty() || !rows->last()->min)
            return std::nullopt;
        return rows->last()->min->toLocalDateTime();
    }
    std::optional<QDateTime> latest() const
    {
        const auto rows = m_latest.rows();
        if (!rows || rows->isEmpty() || !rows->last()->max)
            return std::nullopt;
        return rows->last()->max->toLocalDateTime();
    }

private:
    QDTypedQuery<Earliest> m_earliest;
    QDTypedQuery<Latest> m_latest;
};
