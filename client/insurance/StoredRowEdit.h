#pragma once

#include "database/QDQuery.h"
#include "records/RecordMerge.h"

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
};
