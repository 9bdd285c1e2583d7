/*
 * Compiles a predicate tree into SQL text and a matching list of parameters, and puts both into a
 * copy of a query template. queryWithTemplate gathers the permitted column names and the next free
 * parameter number, then hands them to a Compiler, which walks the tree recursively. Each usable
 * comparison adds one parameter and returns a bracketed condition, while an unusable one returns
 * nothing and is skipped by the level above. The text and the parameters depend on each other's
 * numbering, so they are read from the same Compiler and set on the copy together.
 */
#include "uilists/KRPredicateToCorvanQuery.h"

#include "database/QDQuery.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "support/TypeOid.h"
#include "uilists/KeyPathValueSource.h"
#include "uilists/Predicate.h"

#include <QSet>

#include <optional>

namespace {

const QString Placeholder = QStringLiteral("WHERE false");

// The type a constant travels as. Text goes untyped, so that the server reads
// it as the column's own type (a date column compared with "2026-01-31").
quint32 typeOidOf(const QVariant &value)
{
    // Decimal and Timestamp are custom types whose ids are assigned at run time, so they cannot be
    // case labels in the switch and are tested first.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return TypeOid::Numeric;
    if (value.metaType() == QMetaType::fromType<Timestamp>())
        return TypeOid::Timestamp;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return TypeOid::Bool;
    case QMetaType::Double:
    case QMetaType::Float:
        return TypeOid::Float8;
    case QMetaType::QDate:
        return TypeOid::Date;
    case QMetaType::QDateTime:
        return TypeOid::Timestamptz;
    default:
        return KeyPathValues::isNumber(value) ? TypeOid::Numeric : 0;
    }
}

QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    // Doubling inner quotes keeps the whole name inside its identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// "table.column" as two quoted identifiers, a plain name as one.
QString columnReference(const QString &keyPath)
{
    // Only the first dot separates, so a.b.c becomes "a"."b.c".
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return quotedIdentifier(keyPath);
    return quotedIdentifier(keyPath.left(dot)) + QLatin1Char('.') + quotedIdentifier(keyPath.mid(dot + 1));
}

class Compiler
{
public:
    Compiler(const QSet<QString> &columns, qsizetype firstParameter)
        : m_columns(columns)
        , m_nextParameter(firstParameter)
    { }

    // The condition of a term, or none when nothing of it is usable.
    std::optional<QString> compile(const Predicate &predicate)
    {
        switch (predicate.type()) {
        case Predicate::Type::Null:
            return std::nullopt;
        case Predicate::Type::Comparison:
            return comparison(predicate);
        case Predicate::Type::Not: {
            // A Not must hold at least one subpredicate, because constFirst() needs a non-empty
            // list.
            const std::optional<QString> inner = compile(predicate.subpredicates().constFirst());
            // A dropped inner term drops the NOT with it. If it counted as false instead, the NOT
            // would match every row.
            if (!inner)
                return std::nullopt;
            return QStringLiteral("(NOT ") + *inner + QLatin1Char(')');
        }
        case Predicate::Type::And:
        case Predicate::Type::Or:
            break;
        }
        // The usable terms joined by the compound's connective; a single
        // one stands alone.
        QStringList conditions;
        // Terms compile from left to right and take their numbers in that order. After a template
        // with two parameters, a > 5 AND b < 9 gives (("a" > $3) AND ("b" < $4)).
        for (const Predicate &subpredicate : predicate.subpredicates()) {
            if (std::optional<QString> condition = compile(subpredicate))
                conditions.append(*condition);
        }
        // A lone condition needs no further brackets, since comparisons, NOTs and compounds each
        // bring their own.
        if (conditions.size() <= 1)
            return conditions.isEmpty() ? std::nullopt : std::optional<QString>(conditions.constFirst());
        const QString connective =
            predicate.type() == Predicate::Type::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        return QLatin1Char('(') + conditions.join(connective) + QLatin1Char(')');
    }

    const QList<QDSession_ParamObjectValue> &parameters() const { return m_parameters; }

private:
    std::optional<QString> comparison(const Predicate &predicate)
    {
        const Predicate::Expression left = predicate.leftExpression();
        const Predicate::Expression right = predicate.rightExpression();
        const int op = predicate.operatorType();
        // Everything is checked before parameter() is called, so a refused term uses up no number
        // and leaves no stray value in the list. The range check on op also bounds the index into
        // the operator table below.
        if (left.kind() != Predicate::Expression::Kind::KeyPath
            || right.kind() != Predicate::Expression::Kind::Constant || !right.constantValue().isValid()
            || op < Predicate::LessThan || op > Predicate::EndsWith || !m_columns.contains(left.name())) {
            qWarning("Error!");
            return std::nullopt;
        }
        const QString column = columnReference(left.name());
        const QVariant &value = right.constantValue();
        switch (predicate.operatorType()) {
        case Predicate::Like:
            return like(column,
                        KRPredicateToCorvanQuery::likePattern(KeyPathValues::descriptionText(value), true));
        case Predicate::BeginsWith:
            // The closing "%" is added after the escaping, so it stays a wildcard: the text 50%
            // becomes 50\%%, which matches values starting with "50%".
            return like(column,
                        KRPredicateToCorvanQuery::likePattern(KeyPathValues::descriptionText(value), false)
                            + QLatin1Char('%'));
        case Predicate::EndsWith:
            return like(column, QLatin1Char('%')
                                    + KRPredicateToCorvanQuery::likePattern(
                                        KeyPathValues::descriptionText(value), false));
        default:
            break;
        }
        // Indexed by the operator's own number, so the entries must keep the order of the
        // enumerators. Like, BeginsWith and EndsWith have already returned above.
        static const char *const operators[] = {"<", "<=", ">", ">=", "=", "!=", "="};
        // The form of arg() that takes several strings fills all places in one pass, so a "%2"
        // inside a column name is not mistaken for a place marker, as it could be with chained
        // calls.
        return QStringLiteral("(%1 %2 %3)")
            .arg(column, QLatin1String(operators[op]), parameter(value, typeOidOf(value)));
    }

    QString like(const QString &column, const QString &pattern)
    {
        return QStringLiteral("(%1 LIKE %2 ESCAPE '\\')").arg(column, parameter(pattern, TypeOid::Text));
    }

    QString parameter(const QVariant &value, quint32 typeOid)
    {
        // The value is appended and the number advanced in one step; this keeps $n pointing at the
        // nth entry once the list is joined to the template's.
        m_parameters.append(QDSession_ParamObjectValue::paramObjectValueWithObjectValue(value, typeOid));
        return QLatin1Char('$') + QString::number(m_nextParameter++);
    }

    // Held by reference: the set must outlive the Compiler, as the local one in queryWithTemplate
    // does.
    const QSet<QString> &m_columns;
    qsizetype m_nextParameter;
    QList<QDSession_ParamObjectValue> m_parameters;
};

} // namespace

QString KRPredicateToCorvanQuery::likePattern(const QString &text, bool wildcards)
{
    QString pattern;
    pattern.reserve(text.size() + 8);
    // Escaping comes before the wildcard test. With wildcards, a*_b? becomes a%\_b_, and \*
    // becomes \\%, a literal backslash followed by a wildcard, so a backslash does not make "*"
    // literal.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\') + c;
        else if (wildcards && c == QLatin1Char('*'))
            pattern += QLatin1Char('%');
        else if (wildcards && c == QLatin1Char('?'))
            pattern += QLatin1Char('_');
        else
            pattern += c;
    }
    return pattern;
}

QStringList KRPredicateToCorvanQuery::allowedColumnNames(const QDQuery &templateQuery)
{
    QStringList names;
    const QDResultClass *resultClass = templateQuery.resultObjectClass();
    // With no result class no name is permitted, so every comparison is refused and the
    // placeholder stays.
    if (!resultClass)
        return names;
    for (const QDResult_FieldDescription &field : resultClass->desiredFieldDescriptions()) {
        if (field.isBySource()) {
            names.append(field.columnName());
            names.append(field.tableName() + QLatin1Char('.') + field.columnName());
        } else {
            names.append(field.name());
        }
    }
    // Two joined tables can share a plain name: a.id and b.id would list "id" twice.
    names.removeDuplicates();
    return names;
}

std::shared_ptr<QDQuery> KRPredicateToCorvanQuery::queryWithTemplate(const QDQuery &templateQuery,
                                                                     const Predicate &predicate) const
{
    std::shared_ptr<QDQuery> query = templateQuery.copy();
    const QString sql = templateQuery.sqlWithTokens();
    // Without the placeholder the predicate is ignored and the copy is returned as it is.
    if (!sql.contains(Placeholder))
        return query;
    const QStringList allowed = allowedColumnNames(templateQuery);
    const QSet<QString> columns(allowed.cbegin(), allowed.cend());
    QList<QDSession_ParamObjectValue> parameters = templateQuery.paramObjectValues();
    // Numbering continues after the template's parameters: with two of them, the first constant is
    // $3. The append below has to keep that same order.
    Compiler compiler(columns, parameters.size() + 1);
    const std::optional<QString> condition = compiler.compile(predicate);
    if (!condition)
        return query;
    parameters.append(compiler.parameters());
    QString built = sql;
    // Replaces every occurrence of the placeholder. Repeated clauses share the same $n, so the
    // parameters are still appended only once.
    built.replace(Placeholder, QStringLiteral("WHERE ") + *condition);
    query->setSqlWithTokens(built);
    query->setParamObjectValues(parameters);
    return query;
}
