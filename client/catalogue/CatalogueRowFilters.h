#pragma once

#include "uilists/Predicate.h"

#include <QList>
#include <QVariant>

#include <optional>

// Filters the catalogue's lists put over their rows, and which row a list
// follows.
namespace CatalogueRowFilters {

// Passes every row but those of the records, told by their row IDs (records
// without one hide nothing); no record: a predicate that filters nothing.
template<class Record> Predicate hidingRowsOf(const QList<Record> &records)
{
    QList<Predicate> conditions;
    for (const Record &record : records)
        if (record.rowID)
            conditions << Predicate::comparison(QStringLiteral("rowID"), Predicate::NotEqualTo,
                                                QVariant(qint64(*record.rowID)));
    return conditions.isEmpty() ? Predicate() : Predicate::andPredicate(conditions);
}

// Whether the record chosen is another row than the one a list follows
// (none and a record without a row ID are the same "no row"): the list
// re-reads only then.
template<class Record>
bool isAnotherRow(const std::optional<Record> &chosen, const std::optional<Record> &followed)
{
    return (chosen ? chosen->rowID : std::nullopt) != (followed ? followed->rowID : std::nullopt);
}

} // namespace CatalogueRowFilters
