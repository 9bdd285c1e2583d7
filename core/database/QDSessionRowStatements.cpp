// Single-row writes of any table: insert, guarded update, single-row delete.

#include "database/QDSession.h"
#include "database/QDTransactionScope.h"

#include <QSet>

#include <libpq-fe.h>

namespace {

// Table and column names come from the schema's definitions, never from
// users; quoting them still keeps any name (a reserved word included) a
// plain identifier of the statement.
QString quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString placeholder(int number)
{
    return QLatin1Char('$') + QString::number(number);
}

// The value as compared: NULL (nullopt) or the value itself.
std::optional<QVariant> comparedValue(const QDSession_ParamObjectValue *parameter)
{
    if (!parameter || parameter->isNull())
        return std::nullopt;
    return parameter->objectValue();
}

// The guarded update of one row: the columns whose value changes, in the
// row that still holds every value read; none when nothing changes.
struct UpdateStatement
{
    QString sql;
    QList<QDSession_ParamObjectValue> parameters;
};

std::optional<UpdateStatement> guardedUpdate(const QString &tableName,
                                             const QDSessionColumnValues &existingColumnObjectValues,
                                             const QDSessionColumnValues &withColumnObjectValues)
{
    QStringList assignments, conditions;
    QList<QDSession_ParamObjectValue> parameters;
    QSet<QString> changed;
    for (auto it = withColumnObjectValues.cbegin(); it != withColumnObjectValues.cend(); ++it) {
        const auto oldIt = existingColumnObjectValues.constFind(it.key());
        const std::optional<QVariant> newValue = comparedValue(&*it);
        const std::optional<QVariant> oldValue =
            comparedValue(oldIt == existingColumnObjectValues.cend() ? nullptr : &*oldIt);
        if (newValue == oldValue)
            continue;
        parameters << *it;
        assignments << quoted(it.key()) + QStringLiteral(" = ") + placeholder(int(parameters.size()));
        changed.insert(it.key());
    }
    // The row must still hold every value that was read; a NULL that was
    // read matters only where the column changes.
    for (auto it = existingColumnObjectValues.cbegin(); it != existingColumnObjectValues.cend(); ++it) {
        if (!it->isNull()) {
            parameters << *it;
            conditions << quoted(it.key()) + QStringLiteral(" = ") + placeholder(int(parameters.size()));
        } else if (changed.contains(it.key())) {
            conditions << quoted(it.key()) + QStringLiteral(" IS NULL");
        }
    }
    if (assignments.isEmpty() || conditions.isEmpty())
        return std::nullopt;
    return UpdateStatement {QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING *")
                                .arg(quoted(tableName), assignments.join(QStringLiteral(", ")),
                                     conditions.join(QStringLiteral(" AND "))),
                            parameters};
}

} // namespace

QDSession_Result QDSession::insertRowWithTableName(const QString &tableName,
                                                   const QDSessionColumnValues &columnObjectValues)
{
    QStringList columns, placeholders;
    QList<QDSession_ParamObjectValue> parameters;
    for (auto it = columnObjectValues.cbegin(); it != columnObjectValues.cend(); ++it) {
        // A column without a value is left to its default; an explicit NULL
        // is sent.
        if (!it->isExplicitNull() && !it->objectValue().isValid())
            continue;
        columns << quoted(it.key());
        parameters << *it;
        placeholders << placeholder(int(parameters.size()));
    }
    if (columns.isEmpty())
        return executeQuerySQL(
            QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(quoted(tableName)));
    return executeQuerySQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *")
                               .arg(quoted(tableName), columns.join(QStringLiteral(", ")),
                                    placeholders.join(QStringLiteral(", "))),
                           parameters);
}

std::optional<QDSession_Result>
QDSession::updateRowWithTableName(const QString &tableName,
                                  const QDSessionColumnValues &existingColumnObjectValues,
                                  const QDSessionColumnValues &withColumnObjectValues)
{
    std::optional<UpdateStatement> update =
        guardedUpdate(tableName, existingColumnObjectValues, withColumnObjectValues);
    if (!update)
        return std::nullopt;
    return executeQuerySQL(update->sql, update->parameters);
}

std::vector<std::optional<QDSession_Result>>
QDSession::updateRowsWithTableName(const QString &tableName, size_t count,
                                   const std::function<std::optional<GuardedUpdate>(size_t)> &updateAt)
{
    return executePipelinedSQL(count, [&](size_t k) -> std::optional<Statement> {
        const std::optional<GuardedUpdate> values = updateAt(k);
        std::optional<UpdateStatement> update =
            values ? guardedUpdate(tableName, values->first, values->second) : std::nullopt;
        if (!update)
            return std::nullopt;
        return Statement {std::move(update->sql), std::move(update->parameters)};
    });
}

bool QDSession::deleteRowWithTableName(const QString &tableName,
                                       const QDSessionColumnValues &columnObjectValues)
{
    QStringList conditions;
    QList<QDSession_ParamObjectValue> parameters;
    for (auto it = columnObjectValues.cbegin(); it != columnObjectValues.cend(); ++it) {
        if (it->isExplicitNull()) {
            conditions << quoted(it.key()) + QStringLiteral(" IS NULL");
        } else if (it->objectValue().isValid()) {
            parameters << *it;
            conditions << quoted(it.key()) + QStringLiteral(" = ") + placeholder(int(parameters.size()));
        }
    }

    // The delete runs inside a transaction of its own, or a savepoint of the
    // caller's, so that a match of several rows can be undone.
    QDTransactionScope scope(this);
    QDSession_Result result =
        executeQuerySQL(QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(quoted(tableName), conditions.join(QStringLiteral(" AND "))),
                        parameters);
    const int status = result.resultStatus();
    const qint64 count = status == PGRES_COMMAND_OK ? result.affectedRowCount() : 0;
    result.clearPgResult();
    if (count >= 2)
        qWarning("%s Deleted %lld rows!", "deleteRowWithTableName", qlonglong(count));
    bool deleted = status == PGRES_COMMAND_OK && count == 1;
    if (deleted && scope.isActive())
        deleted = scope.commit();
    else
        scope.rollback();
    // A rejected delete keeps the session reading as not connected, as any
    // rejected statement does, although the statements that undid it passed.
    if (status == PGRES_BAD_RESPONSE || status == PGRES_FATAL_ERROR)
        m_lastResultStatus = status;
    return deleted;
}
