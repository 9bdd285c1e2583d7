/*
 * Builds the statement text and the configured but unstarted query object. For an empty parameter
 * or table list, make does not call the setter at all, which leaves the query's own default in
 * place; the row key is passed on even when unset.
 */
#include "queries/NamedQuery.h"

#include "database/QDQuery.h"

namespace NamedQuery {

QString statement(const QString &sql, bool lock)
{
    return lock ? sql + QStringLiteral(" FOR UPDATE") : sql;
}

std::shared_ptr<QDQuery> make(QDQueryManager *manager, const QString &sql,
                              const QList<QDSession_ParamObjectValue> &parameters,
                              const QDResultClass &resultClass, const QSet<QString> &affectedByTableNames,
                              const std::optional<QDQueryRowKey> &rowKey)
{
    std::shared_ptr<QDQuery> query = QDQuery::create();
    query->setManager(manager);
    query->setSqlWithTokens(sql);
    if (!parameters.isEmpty())
        query->setParamObjectValues(parameters);
    // Hands over the address of the caller's object, not a copy.
    query->setResultObjectClass(&resultClass);
    if (!affectedByTableNames.isEmpty())
        query->setAffectedByTableNames(affectedByTableNames);
    query->setRowKey(rowKey);
    return query;
}

} // namespace NamedQuery
