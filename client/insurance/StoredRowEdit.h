#pragma once

#include "database/QDQuery.h"
#include "records/RecordMerge.h"

#include <memory>
#include <optional>

// One stored row in an editor: the record the editor was given, the row as
// last read and the row as edited here. A re-read keeps what was changed
// here on top of the new row and takes every other column from it, so a
// save never writes an old value over another workstation's change.
template<class Record, class Result> class StoredRowEdit
{
public:
    const std::optional<Record> &current() const { return m_current; }
    const std::optional<Record> &fetched() const { return m_fetched; }
    const std::optional<Record> &edited() const { return m_edited; }
    std::optional<Record> &edited() { return m_edited; }

    // Another record than the one held drops what was read and edited.
    void setCurrent(const std::optional<Record> &record)
    {
        const bool same = record && m_current && *record == *m_current;
        m_current = record;
        if (!same) {
            m_fetched.reset();
            m_edited.reset();
        }
    }
    // Follows the row's query (none without a row); a replaced query's
    // later deliveries are no longer isQuery's.
    template<class Owner>
    void follow(std::shared_ptr<QDQuery> query, Owner *owner,
                void (Owner::*delivered)(const std::shared_ptr<QDQuery> &))
    {
        m_query = std::move(query);
        if (!m_query)
            return;
        m_query->addListener(owner, delivered);
        m_query->start();
    }
    const std::shared_ptr<QDQuery> &query() const { return m_query; }
    bool isQuery(const std::shared_ptr<QDQuery> &query) const { return query && query == m_query; }

    // A delivery of the row's query: exactly one row replaces the read and
    // edited records, keeping the members changed here; anything else drops
    // both. False for a failed run, which keeps them.
    template<class... Members> bool take(const std::optional<QDResultList> &results, Members... editable)
    {
        if (!results)
            return false;
        const auto *row =
            results->size() == 1 ? dynamic_cast<const Result *>(results->first().get()) : nullptr;
        if (!row || !row->record()) {
            m_fetched.reset();
            m_edited.reset();
            return true;
        }
        Record edited = *row->record();
        if (m_fetched && m_edited)
            keepChangedColumns(edited, *m_fetched, *m_edited, editable...);
        m_fetched = *row->record();
        m_edited = edited;
        return true;
    }
    // Writes the edits through update(row read, edits), an update guarded
    // by the row read, unless they equal that row (nothing to write). False
    // without a row read or when the update is refused; the caller says so.
    template<class Update> bool save(const Record &edits, Update update)
    {
        if (!m_fetched)
            return false;
        if (edits == *m_fetched)
            return true;
        const std::optional<Record> written = update(*m_fetched, edits);
        if (!written)
            return false;
        stored(*written);
        return true;
    }
    // The row as a save stored it.
    void stored(const Record &record)
    {
        m_fetched = record;
        m_edited = record;
    }

private:
    std::optional<Record> m_current;
    std::optional<Record> m_fetched;
    std::optional<Record> m_edited;
    std::shared_ptr<QDQuery> m_query;
};
