#pragma once

#include "uilists/Predicate.h"

#include <QList>
#include <QVariant>

// Filters the catalogue's lists put over their rows.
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

} // namespace CatalogueRowFilters
