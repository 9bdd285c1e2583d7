#pragma once

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"

#include <QString>

// Deletes a grouping of a kind and its links in one transaction (a nested
// caller's transaction takes it as a savepoint).
template<class Kind>
bool deleteGroupingOfKindWithLinks(CorvanQueries &queries, const typename Kind::Record &grouping)
{
    // int4 in the server's type numbering.
    constexpr quint32 Int4Oid = 23;
    if (!grouping.rowID)
        return false;
    // The links go first (the filed events or media stay, they only leave the
    // grouping); the per-language names go with the grouping by the schema.
    QDTransactionScope scope(queries);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = $1")
                            .arg(QLatin1String(Kind::linkTable()), QLatin1String(Kind::linkColumn()));
    if (!queries.executeCommandSQL(
            sql, {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(*grouping.rowID, Int4Oid)}))
        return false;
    if (!Kind::deleteRow(queries, grouping))
        return false;
    return scope.commit();
}
