#pragma once

#include "database/QDQuery.h"
#include "database/QDResult.h"
#include "database/QDSession_ParamObjectValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QDQueryManager;

// What the generated named queries of CorvanQueries share: each builds its
// query with these and nothing else.
namespace NamedQuery {

enum Visibility { Plain, Secret };

// One text-format parameter of the given type OID; an empty value is sent as
// NULL. A secret parameter is masked wherever statements are traced.
template<class T>
QDSession_ParamObjectValue parameter(const std::optional<T> &value, quint32 typeOid,
                                     Visibility visibility = Plain)
{
    QDSession_ParamObjectValue parameter = QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
        value ? QVariant::fromValue(*value) : QVariant(), typeOid);
    parameter.setSensitive(visibility == Secret);
    return parameter;
}

// The statement of a lookup: with lock, the constant text followed by
// " FOR UPDATE" (the text ends with a line feed, so the clause stands on a
// line of its own after LIMIT 1).
QString statement(const QString &sql, bool lock);

// A new query, not started, owned by the caller: run by the manager that
// built it, with the statement, its parameters in $n order, the class each
// row becomes, the tables whose changes run it again (none: never again) and,
// for a query keyed by one table's rows, its key.
std::shared_ptr<QDQuery> make(QDQueryManager *manager, const QString &sql,
                              const QList<QDSession_ParamObjectValue> &parameters,
                              const QDResultClass &resultClass, const QSet<QString> &affectedByTableNames,
                              const std::optional<QDQueryRowKey> &rowKey = std::nullopt);

} // namespace NamedQuery
