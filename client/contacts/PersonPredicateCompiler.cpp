/*
 * Turns a predicate into SQL that narrows the person search, with the values kept apart as
 * numbered parameters. compileRestriction splits a group into its conditions, and one
 * ConditionCompiler makes a sub-select of each while collecting the parameters and the tables
 * read. restriction numbers the result from $1; compile numbers it after the parameters the search
 * already has, puts it in place of the last FALSE and appends the values. A $n finds its value by
 * position in the list, so neither may be reordered alone.
 */
#include "contacts/PersonPredicateCompiler.h"

#include "access/CorvanQueries.h"
#include "contacts/PredicateEditorKeyPathObject.h"
#include "database/QDQuery.h"
#include "support/TypeOid.h"
#include "uilists/KRPredicateToCorvanQuery.h"
#include "uilists/Predicate.h"

#include <QDate>
#include <QRegularExpression>
#include <QtDebug>

namespace {

using Field = PredicateEditorKeyPathObject;

// Accepts integer types only, because QVariant would also convert a text such as "12", a bool or a
// double when asked for toLongLong.
bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Compiles the conditions of one statement, so a single instance must serve them all: its running
// number and parameter list continue from one condition to the next. A condition that fails adds
// no parameter, since parameter() runs only once a test is certain, and the numbers stay without
// gaps.
class ConditionCompiler
{
public:
    ConditionCompiler(qsizetype firstParameter, QStringList *errors)
        : m_nextParameter(firstParameter)
        , m_errors(errors)
    { }

    // The sub-select of one condition; none, with the reason logged, when it
    // cannot be compiled.
    std::optional<QString> compile(const Predicate &condition)
    {
        // Only one level of grouping is handled: a group inside a group fails here.
        if (condition.type() != Predicate::Type::Comparison)
            return fail(QStringLiteral("subpredicate is not NSComparisonPredicate class"));
        const Predicate::Expression left = condition.leftExpression();
        const Predicate::Expression right = condition.rightExpression();
        if (left.kind() != Predicate::Expression::Kind::KeyPath)
            return fail(QStringLiteral("leftExpression is not NSKeyPathExpressionType"));
        if (right.kind() != Predicate::Expression::Kind::Constant)
            return fail(QStringLiteral("right expression is not NSConstantValueExpressionType"));
        const Field *field = Field::fieldWithKeyPath(left.name());
        if (!field)
            return fail(QStringLiteral("no field for the keyPath %1").arg(left.name()));
        const QVariant &value = right.constantValue();
        if (!value.isValid() || value.isNull())
            return fail(QStringLiteral("no columnValue"));
        const int op = condition.operatorType();
        if (!field->valueKindOffers(op))
            return fail(QStringLiteral("encountered an unsupported NSPredicateOperatorType %1").arg(op));

        const QString column = QString::fromLatin1(field->compareColumnString);
        std::optional<QString> test;
        switch (field->valueKind) {
        case Field::ValueKind::Text:
            test = textCondition(column, op, value);
            break;
        case Field::ValueKind::Date:
            if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
                test = plainCondition(column, op, value, TypeOid::Date);
            break;
        case Field::ValueKind::RowID:
            if (isInteger(value))
                test = plainCondition(column, op, QVariant(value.toLongLong()), TypeOid::Int8);
            break;
        }
        if (!test)
            return fail(QStringLiteral("no columnStringValue"));
        for (const QString &table : field->readTableNames())
            m_readTables.insert(table);
        return QStringLiteral("(SELECT %1 FROM %2 WHERE %3)")
            .arg(QString::fromLatin1(field->targetColumnString), QString::fromLatin1(field->tableString),
                 *test);
    }

    const QList<QDSession_ParamObjectValue> &parameters() const { return m_parameters; }
    const QSet<QString> &readTables() const { return m_readTables; }

private:
    // Folding both sides on the server makes the pattern operators other than Matches ignore case
    // and accents. With the text abc, BeginsWith sends abc%, EndsWith %abc and Contains %abc%; the
    // wildcards are added after likePattern has run, so that they stay wildcards while typed ones
    // are escaped.
    std::optional<QString> textCondition(const QString &column, int op, const QVariant &value)
    {
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        // Used as typed, leading and trailing blanks included; a text of
        // blanks alone is no value.
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const QString pattern = KRPredicateToCorvanQuery::likePattern(text, false);
        const QString folded = QStringLiteral("upper(eliminate_accents(%1))");
        switch (op) {
        // No wildcard is added and nothing is folded, so case and accents must agree with the
        // stored text.
        case Predicate::Matches:
            return QStringLiteral("%1 LIKE %2").arg(column, parameter(pattern, TypeOid::Text));
        case Predicate::Like:
            return QStringLiteral("%1 LIKE %2")
                .arg(folded.arg(column), folded.arg(parameter(pattern, TypeOid::Text)));
        case Predicate::BeginsWith:
            return QStringLiteral("%1 LIKE %2")
                .arg(folded.arg(column), folded.arg(parameter(pattern + QLatin1Char('%'), TypeOid::Text)));
        case Predicate::EndsWith:
            return QStringLiteral("%1 LIKE %2")
                .arg(folded.arg(column), folded.arg(parameter(QLatin1Char('%') + pattern, TypeOid::Text)));
        case Predicate::Contains:
            return QStringLiteral("%1 LIKE %2")
                .arg(folded.arg(column),
                     folded.arg(parameter(QLatin1Char('%') + pattern + QLatin1Char('%'), TypeOid::Text)));
        // The comparison operators take the text itself and not the pattern, because the escapes
        // mean something to LIKE alone.
        default:
            return plainCondition(column, op, text, TypeOid::Text);
        }
    }

    std::optional<QString> plainCondition(const QString &column, int op, const QVariant &value,
                                          quint32 typeOid)
    {
        // The operator's number is the index into this table: 0 gives <, 4 gives = and 5 gives !=.
        // Its order must follow the values of Predicate::Operator, and the range check keeps other
        // operators from reading past the end.
        static const char *const operators[] = {"<", "<=", ">", ">=", "=", "!="};
        if (op < 0 || op > 5)
            return std::nullopt;
        return QStringLiteral("%1 %2 %3")
            .arg(column, QLatin1String(operators[op]), parameter(value, typeOid));
    }

    // Each call uses up one number, so call it once per value: starting at 3, the first call
    // returns $3 and the next $4, with the values appended in that order.
    QString parameter(const QVariant &value, quint32 typeOid)
    {
        m_parameters.append(QDSession_ParamObjectValue::paramObjectValueWithObjectValue(value, typeOid));
        return QLatin1Char('$') + QString::number(m_nextParameter++);
    }

    // Returns nullopt itself so that a caller can log and give up in a single return statement;
    // the list of errors is optional, the log is not.
    std::nullopt_t fail(const QString &reason)
    {
        const QString line = QStringLiteral("PersonPredicateEditor Error!: ") + reason;
        qWarning().noquote() << line;
        if (m_errors)
            m_errors->append(line);
        return std::nullopt;
    }

    qsizetype m_nextParameter;
    QStringList *m_errors;
    QList<QDSession_ParamObjectValue> m_parameters;
    QSet<QString> m_readTables;
};

std::optional<PersonPredicateCompiler::Restriction>
compileRestriction(const Predicate &predicate, qsizetype firstParameter, QStringList *errors)
{
    QList<Predicate> conditions;
    QString joinWord;
    switch (predicate.type()) {
    case Predicate::Type::Null:
        return std::nullopt;
    case Predicate::Type::Comparison:
        conditions.append(predicate);
        break;
    case Predicate::Type::And:
        conditions = predicate.subpredicates();
        joinWord = QStringLiteral(" INTERSECT ");
        break;
    case Predicate::Type::Or:
        conditions = predicate.subpredicates();
        joinWord = QStringLiteral(" UNION ");
        break;
    case Predicate::Type::Not: {
        // A negated group would need EXCEPT from every person; the editor
        // offers only all and any.
        const QString line = QStringLiteral("PersonPredicateEditor Error!: a NOT group cannot be compiled");
        qWarning().noquote() << line;
        if (errors)
            errors->append(line);
        return std::nullopt;
    }
    }
    if (conditions.isEmpty())
        return std::nullopt;

    // A condition that cannot be compiled (a row still blank, say) is left
    // out, its reason logged; the others still restrict the search.
    ConditionCompiler compiler(firstParameter, errors);
    QStringList subselects;
    for (const Predicate &condition : std::as_const(conditions))
        if (std::optional<QString> subselect = compiler.compile(condition))
            subselects.append(*subselect);
    if (subselects.isEmpty())
        return std::nullopt;
    // Two conditions of an OR group give t1.row_id IN ((SELECT ...) UNION (SELECT ...)), so the
    // statement this goes into must have a t1 with a row_id.
    return PersonPredicateCompiler::Restriction {
        QStringLiteral("t1.row_id IN (%1)").arg(subselects.join(joinWord)), compiler.parameters(),
        compiler.readTables()};
}

} // namespace

std::optional<PersonPredicateCompiler::Restriction>
PersonPredicateCompiler::restriction(const Predicate &predicate, QStringList *errors)
{
    return compileRestriction(predicate, 1, errors);
}

std::shared_ptr<QDQuery> PersonPredicateCompiler::compile(const Predicate &predicate, CorvanQueries *queries,
                                                          QStringList *errors)
{
    if (!queries)
        return nullptr;
    std::shared_ptr<QDQuery> query = queries->searchViewDataWithFalseWhereClause();
    if (!query)
        return nullptr;
    QList<QDSession_ParamObjectValue> parameters = query->paramObjectValues();
    // A search that already has 2 parameters makes the first new one $3, which is where the append
    // below puts its value.
    std::optional<Restriction> restriction = compileRestriction(predicate, parameters.size() + 1, errors);
    if (!restriction)
        return nullptr;
    // The search's filter is its last FALSE, standing alone; the staff mark
    // of the same statement is written without one.
    QString sql = query->sqlWithTokens();
    // The lookahead refuses a FALSE that has another one after it, and the dot option lets it look
    // across line breaks. In "SELECT FALSE ... WHERE FALSE" only the second matches.
    static const QRegularExpression lastFalse(QStringLiteral("\\bFALSE\\b(?!.*\\bFALSE\\b)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = lastFalse.match(sql);
    if (!match.hasMatch()) {
        qWarning("PersonPredicateEditor Error!: the person search has no FALSE to replace");
        if (errors)
            errors->append(
                QStringLiteral("PersonPredicateEditor Error!: the person search has no FALSE to replace"));
        return nullptr;
    }
    sql.replace(match.capturedStart(), match.capturedLength(), restriction->sql);
    query->setSqlWithTokens(sql);
    parameters.append(restriction->parameters);
    query->setParamObjectValues(parameters);
    // United with the search's own tables, so that a change in a table only a condition reads also
    // counts as affecting the query.
    query->setAffectedByTableNames(query->affectedByTableNames() | restriction->readTables);
    return query;
}
