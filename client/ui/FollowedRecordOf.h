#pragma once

#include "database/QDTypedQuery.h"
#include "records/RecordMerge.h"

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

// One stored row being edited while a live query follows it: the record
// asked for (current), the row as last read (fetched) and the copy the
// controls edit (edited). Another record than the one held drops what was
// read and edited; each delivery of the row replaces the copy read, and
// take() keeps over it the fields changed here (a change made elsewhere to
// any other field comes through). A failed run changes nothing.
template<class Record, class Result> class FollowedRecordOf
{
public:
    const std::optional<Record> &current() const { return m_current; }
    const std::optional<Record> &fetched() const { return m_fetched; }
    const std::optional<Record> &edited() const { return m_edited; }
    std::optional<Record> &edited() { return m_edited; }
    bool isFollowing() const { return !m_query.isNull(); }

    // Follows record through query (an empty query for none): delivered
    // hears the record of each run that read the row (none when the row is
    // gone or ambiguous), recordOf taking it from its result. Answers
    // whether the record is another than the one held (its edits dropped).
    template<class RecordOf, class Delivered>
    bool follow(const std::optional<Record> &record, QDTypedQuery<Result> query, const QObject *context,
                RecordOf recordOf, Delivered delivered)
    {
        const bool another = !record || !m_current || !(*record == *m_current);
        m_current = record;
        if (another) {
            m_fetched.reset();
            m_edited.reset();
        }
        m_query = std::move(query);
        m_query.onUpdate(context, [this, recordOf = std::move(recordOf),
                                   delivered = std::move(delivered)](const auto &, const QDError &) {
            const auto rows = m_query.rows();
            if (!rows)
                return;
            delivered(rows->size() == 1 ? std::optional<Record>(std::invoke(recordOf, *rows->first()))
                                        : std::optional<Record>());
        });
        m_query.start();
        return another;
    }

    // Takes a delivered row (none: gone, and the edits with it), keeping the
    // given members where the edited copy differs from the row read before.
    // Answers whether edits were kept over it (a copy was being edited).
    template<class... Members> bool take(const std::optional<Record> &delivered, Members... kept)
    {
        if (!delivered) {
            m_fetched.reset();
            m_edited.reset();
            return false;
        }
        Record edited = *delivered;
        const bool keeping = m_fetched && m_edited;
        if (keeping)
            keepChangedColumns(edited, *m_fetched, *m_edited, kept...);
        m_fetched = delivered;
        m_edited = std::move(edited);
        return keeping;
    }

    // Writes the edits through update(row read, edits), an update guarded
    // by the row read, unless they equal that row (nothing to write); the
    // row written becomes the row read and its copy. False without a row
    // read or when the update is refused (the caller says so).
    template<class Update> bool save(const Record &edits, Update update)
    {
        if (!m_fetched)
            return false;
        if (edits == *m_fetched)
            return true;
        const std::optional<Record> written = update(*m_fetched, edits);
        if (!written)
            return false;
        m_fetched = written;
        m_edited = written;
        return true;
    }

private:
    std::optional<Record> m_current;
    std::optional<Record> m_fetched;
    std::optional<Record> m_edited;
    QDTypedQuery<Result> m_query;
};
