/*
 * Builds filter trees, tests rows against them and writes them out as text. The factory functions
 * fill a Node and hand it over as shared const data, so what is worked out from a constant while
 * building stays right for every later evaluation. A template with variables goes through
 * withSubstitutionVariables() first, which rebuilds its comparisons. evaluateWithObject() then
 * walks the tree, fetching values through KeyPathValueSource, with an invalid QVariant standing
 * for nil.
 */
#include "uilists/Predicate.h"
#include "uilists/ResultKeyPathValues.h"

#include "uilists/KeyPathValueSource.h"

#include <QRegularExpression>

// One tree node. The type decides which fields mean something; the rest keep their defaults, and
// the accessors hand those out unchecked, so operatorType() of an AND node answers EqualTo.
struct Predicate::Node
{
    Type type = Type::Null;
    // Comparisons.
    Operator op = EqualTo;
    Options options;
    Expression left;
    Expression right;
    // Made once from a constant right side: the folded text of the text
    // operators (as code points for like) and the expression of matches.
    QString foldedRight;
    QList<uint> likePattern;
    QRegularExpression regularExpression;
    // AND, OR, NOT.
    QList<Predicate> subpredicates;
};

namespace {

// These operators work on the description texts of both sides, whatever their types; the remaining
// ones compare the values themselves.
bool isTextOperator(Predicate::Operator op)
{
    return op == Predicate::Matches || op == Predicate::Like || op == Predicate::BeginsWith
           || op == Predicate::EndsWith || op == Predicate::Contains;
}

QString quotedText(const QString &text)
{
    QString quoted = text;
    // Backslashes are doubled before the quotes are escaped; the other way round, the backslash
    // added before a quote would be doubled too. The text a"b comes out as "a\"b".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString operatorText(Predicate::Operator op)
{
    switch (op) {
    case Predicate::LessThan:
        return QStringLiteral("<");
    case Predicate::LessThanOrEqualTo:
        return QStringLiteral("<=");
    case Predicate::GreaterThan:
        return QStringLiteral(">");
    case Predicate::GreaterThanOrEqualTo:
        return QStringLiteral(">=");
    case Predicate::EqualTo:
        return QStringLiteral("==");
    case Predicate::NotEqualTo:
        return QStringLiteral("!=");
    case Predicate::Matches:
        return QStringLiteral("MATCHES");
    case Predicate::Like:
        return QStringLiteral("LIKE");
    case Predicate::BeginsWith:
        return QStringLiteral("BEGINSWITH");
    case Predicate::EndsWith:
        return QStringLiteral("ENDSWITH");
    case Predicate::Contains:
        return QStringLiteral("CONTAINS");
    }
    return QString();
}

// Expects both sides folded already. It works on code points so that "?" takes one whole character
// even where UTF-16 needs two units for it.
bool likeMatchesCodePoints(const QList<uint> &text, const QList<uint> &pattern)
{
    // The classic wildcard walk: on a mismatch, let the last "*" swallow one
    // more character and try again from there.
    qsizetype t = 0, p = 0, starPattern = -1, starText = 0;
    while (t < text.size()) {
        // A "*" in the pattern is kept out of this branch even when the text has a "*" at that
        // place; taken literally it would stop being a wildcard.
        if (p < pattern.size()
            && (pattern[p] == uint(u'?') || (pattern[p] != uint(u'*') && pattern[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == uint(u'*')) {
            // The star first stands for an empty run. Both positions are remembered for the retry,
            // and a later star replaces an earlier one, so only the last is ever widened.
            starPattern = p++;
            starText = t;
        } else if (starPattern >= 0) {
            // For "abcb" against "a*b", the star is first empty and "b" matches at 1, but the
            // pattern ends with text left over. The star then takes "b", then "bc", and the "b" at
            // 3 ends both together.
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so what remains of the pattern must be stars, each matching nothing:
    // "ab" passes "ab**" but not "ab?".
    while (p < pattern.size() && pattern[p] == uint(u'*'))
        ++p;
    return p == pattern.size();
}

QRegularExpression regularExpressionFor(const QString &pattern, Predicate::Options options)
{
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (options & Predicate::CaseInsensitive)
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    // Only accents are folded into the pattern. Folding its case would change its meaning, turning
    // \D (no digit) into \d (a digit), so case is left to the pattern option.
    const QString folded = Predicate::foldedText(pattern, options & Predicate::DiacriticInsensitive);
    // Anchoring makes the expression cover the whole text: "b" does not match "abc".
    return QRegularExpression(QRegularExpression::anchoredPattern(folded), patternOptions);
}

} // namespace

// --- Expressions ------------------------------------------------------------

Predicate::Expression Predicate::Expression::keyPath(const QString &keyPath)
{
    Expression expression;
    expression.m_kind = Kind::KeyPath;
    expression.m_name = keyPath;
    return expression;
}

Predicate::Expression Predicate::Expression::constant(const QVariant &value)
{
    Expression expression;
    expression.m_kind = Kind::Constant;
    expression.m_constant = value;
    return expression;
}

Predicate::Expression Predicate::Expression::variable(const QString &name)
{
    Expression expression;
    expression.m_kind = Kind::Variable;
    expression.m_name = name;
    return expression;
}

QString Predicate::Expression::format() const
{
    switch (m_kind) {
    case Kind::KeyPath:
        return m_name;
    case Kind::Variable:
        return QLatin1Char('$') + m_name;
    case Kind::Constant:
        break;
    }
    // An invalid variant is nil. Below, a text is quoted and a number is not, so the text "5" and
    // the number 5 stay apart in the format.
    if (!m_constant.isValid())
        return QStringLiteral("nil");
    if (m_constant.typeId() == QMetaType::QString)
        return quotedText(m_constant.toString());
    if (m_constant.typeId() == QMetaType::Bool)
        return m_constant.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (KeyPathValues::isNumber(m_constant))
        return KeyPathValues::descriptionText(m_constant);
    // Dates and the rest: the kind as well, so that they differ from a text.
    return QString::fromLatin1(m_constant.metaType().name()) + QLatin1Char('(')
           + quotedText(KeyPathValues::descriptionText(m_constant)) + QLatin1Char(')');
}

bool operator==(const Predicate::Expression &a, const Predicate::Expression &b)
{
    // The types are compared as well because QVariant's own equality converts between number
    // types, and an int 5 would then equal a double 5.0.
    return a.m_kind == b.m_kind && a.m_name == b.m_name && a.m_constant.isValid() == b.m_constant.isValid()
           && a.m_constant.metaType() == b.m_constant.metaType() && a.m_constant == b.m_constant;
}

// --- Building ---------------------------------------------------------------

Predicate Predicate::comparison(const Expression &left, Operator op, const Expression &right, Options options)
{
    auto node = std::make_shared<Node>();
    node->type = Type::Comparison;
    node->op = op;
    node->options = options;
    node->left = left;
    node->right = right;
    // A null constant is left unprepared. That is sound because evaluateWithObject() answers false
    // for null before it looks at the prepared fields.
    if (isTextOperator(op) && right.kind() == Expression::Kind::Constant && right.constantValue().isValid()) {
        const QString text = KeyPathValues::descriptionText(right.constantValue());
        if (op == Matches) {
            node->regularExpression = regularExpressionFor(text, options);
        } else {
            // Folded once here instead of for every row; evaluation must fold the row's text under
            // the same options for the two to meet.
            node->foldedRight = foldedText(text, options);
            if (op == Like)
                node->likePattern = node->foldedRight.toUcs4();
        }
    }
    return Predicate(std::move(node));
}

Predicate Predicate::comparison(const QString &keyPath, Operator op, const QVariant &value, Options options)
{
    return comparison(Expression::keyPath(keyPath), op, Expression::constant(value), options);
}

namespace {

// Null members have to go because a null predicate passes every row: left inside an OR, one of
// them would make the whole OR true.
QList<Predicate> withoutNulls(const QList<Predicate> &predicates)
{
    QList<Predicate> kept;
    for (const Predicate &predicate : predicates) {
        if (!predicate.isNull())
            kept.append(predicate);
    }
    return kept;
}

} // namespace

// A list of nothing but nulls still gives a real AND node, not a null predicate; it passes every
// row, yet isNull() is false.
Predicate Predicate::andPredicate(const QList<Predicate> &subpredicates)
{
    auto node = std::make_shared<Node>();
    node->type = Type::And;
    node->subpredicates = withoutNulls(subpredicates);
    return Predicate(std::move(node));
}

// Unlike a null predicate, an OR whose members were all null passes no row, so a caller with no
// conditions at all should not expect "no filter" from it.
Predicate Predicate::orPredicate(const QList<Predicate> &subpredicates)
{
    auto node = std::make_shared<Node>();
    node->type = Type::Or;
    node->subpredicates = withoutNulls(subpredicates);
    return Predicate(std::move(node));
}

Predicate Predicate::notPredicate(const Predicate &subpredicate)
{
    if (subpredicate.isNull())
        return Predicate();
    auto node = std::make_shared<Node>();
    node->type = Type::Not;
    // A NOT node has exactly one member and it is not null; evaluation and formatting call first()
    // on the strength of this.
    node->subpredicates = {subpredicate};
    return Predicate(std::move(node));
}

// Answers Null without a node, so code that switches on type() first may use m_node freely in the
// other cases.
Predicate::Type Predicate::type() const
{
    return m_node ? m_node->type : Type::Null;
}

Predicate::Operator Predicate::operatorType() const
{
    return m_node ? m_node->op : EqualTo;
}

Predicate::Options Predicate::options() const
{
    return m_node ? m_node->options : Options();
}

Predicate::Expression Predicate::leftExpression() const
{
    return m_node ? m_node->left : Expression();
}

Predicate::Expression Predicate::rightExpression() const
{
    return m_node ? m_node->right : Expression();
}

QList<Predicate> Predicate::subpredicates() const
{
    return m_node ? m_node->subpredicates : QList<Predicate>();
}

// Works all or nothing: one variable without a value, at any depth, makes the whole result null.
// With no X given, "a == $X AND b == 2" becomes null, not "b == 2", and null passes every row, so
// callers that need the filter must test isNull().
Predicate Predicate::withSubstitutionVariables(const QVariantMap &variables) const
{
    switch (type()) {
    case Type::Null:
        return *this;
    case Type::Comparison: {
        auto substitute = [&variables](const Expression &expression, bool *missing) {
            if (expression.kind() != Expression::Kind::Variable)
                return expression;
            const auto found = variables.constFind(expression.name());
            if (found == variables.cend()) {
                *missing = true;
                return expression;
            }
            return Expression::constant(*found);
        };
        bool missing = false;
        const Expression left = substitute(m_node->left, &missing);
        const Expression right = substitute(m_node->right, &missing);
        if (missing)
            return Predicate();
        // Goes through comparison() instead of copying the node, because the folded text, like
        // pattern or regular expression can only be made now that the constant is known.
        return comparison(left, m_node->op, right, m_node->options);
    }
    case Type::And:
    case Type::Or:
    case Type::Not:
        break;
    }
    QList<Predicate> substituted;
    for (const Predicate &subpredicate : m_node->subpredicates) {
        Predicate result = subpredicate.withSubstitutionVariables(variables);
        // Stored members are never null, so a null result can only mean a missing variable further
        // down.
        if (result.isNull())
            return Predicate();
        substituted.append(result);
    }
    auto node = std::make_shared<Node>();
    node->type = m_node->type;
    node->subpredicates = substituted;
    return Predicate(std::move(node));
}

// --- Evaluation ---------------------------------------------------------------

QString Predicate::foldedText(const QString &text, Options options)
{
    QString folded = text;
    if (options & DiacriticInsensitive) {
        // Decomposition splits "é" into "e" and a combining accent, which the next step drops. The
        // compatibility form also replaces characters such as the "fi" ligature by plain letters.
        folded = folded.normalized(QString::NormalizationForm_KD);
        folded.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        // Puts together again what was split but not removed, such as Korean syllables, so that
        // "?" still counts each as one character.
        folded = folded.normalized(QString::NormalizationForm_C);
    }
    if (options & CaseInsensitive)
        folded = folded.toCaseFolded();
    return folded;
}

bool Predicate::likeMatches(const QString &text, const QString &pattern, Options options)
{
    return likeMatchesCodePoints(foldedText(text, options).toUcs4(), foldedText(pattern, options).toUcs4());
}

namespace {

// Expects a key path or a constant. A variable would read as nil here, which is why
// evaluateWithObject() turns variables away beforehand.
QVariant valueOf(const Predicate::Expression &expression, const KeyPathValueSource &object)
{
    if (expression.kind() == Predicate::Expression::Kind::KeyPath)
        return object.valueForKeyPath(KeyPathValues::keyPathRelativeToSelf(expression.name()));
    return expression.constantValue();
}

// The case and accent options affect == and the ordering operators only when this holds; other
// pairs go to compareValues() without them.
bool bothText(const QVariant &a, const QVariant &b)
{
    return a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString;
}

} // namespace

bool Predicate::evaluateWithObject(const KeyPathValueSource &object) const
{
    switch (type()) {
    case Type::Null:
        return true;
    case Type::And:
        for (const Predicate &subpredicate : m_node->subpredicates) {
            if (!subpredicate.evaluateWithObject(object))
                return false;
        }
        return true;
    case Type::Or:
        for (const Predicate &subpredicate : m_node->subpredicates) {
            if (subpredicate.evaluateWithObject(object))
                return true;
        }
        return false;
    case Type::Not:
        // Plain negation, with no third state for null: "qty < 5" is false for a row without a
        // qty, so "NOT qty < 5" passes that row. The same goes for a comparison that still holds a
        // variable.
        return !m_node->subpredicates.first().evaluateWithObject(object);
    case Type::Comparison:
        break;
    }
    const Node &node = *m_node;
    if (node.left.kind() == Expression::Kind::Variable || node.right.kind() == Expression::Kind::Variable)
        return false;
    const QVariant left = valueOf(node.left, object);
    const QVariant right = valueOf(node.right, object);
    const bool leftNull = !left.isValid(), rightNull = !right.isValid();
    // Equality comes before the general null test because it has an answer for null: with nil on
    // the left and 5 on the right, equal is false and != passes.
    if (node.op == EqualTo || node.op == NotEqualTo) {
        bool equal;
        if (leftNull || rightNull)
            equal = leftNull && rightNull;
        else if (bothText(left, right))
            equal = foldedText(left.toString(), node.options) == foldedText(right.toString(), node.options);
        else
            equal = KeyPathValues::compareValues(left, right) == 0;
        return node.op == EqualTo ? equal : !equal;
    }
    if (leftNull || rightNull)
        return false;
    if (!isTextOperator(node.op)) {
        int c;
        // Texts are ordered by their UTF-16 units, not by the rules of a language: "Z" sorts
        // before "a" unless case is folded.
        if (bothText(left, right))
            c = foldedText(left.toString(), node.options).compare(foldedText(right.toString(), node.options));
        else
            c = KeyPathValues::compareValues(left, right);
        switch (node.op) {
        case LessThan:
            return c < 0;
        case LessThanOrEqualTo:
            return c <= 0;
        case GreaterThan:
            return c > 0;
        case GreaterThanOrEqualTo:
            return c >= 0;
        default:
            return false;
        }
    }
    // A constant right side was prepared when the predicate was made.
    const bool prepared = node.right.kind() == Expression::Kind::Constant;
    const QString rightText = KeyPathValues::descriptionText(right);
    if (node.op == Matches) {
        // With a key path on the right the pattern can differ from row to row, so the expression
        // is then compiled on each evaluation.
        const QRegularExpression expression =
            prepared ? node.regularExpression : regularExpressionFor(rightText, node.options);
        // A pattern that does not compile passes no row; nothing is reported.
        if (!expression.isValid())
            return false;
        // Folds accents only, as regularExpressionFor() does for the pattern; the expression
        // itself takes care of case.
        const QString text =
            foldedText(KeyPathValues::descriptionText(left), node.options & DiacriticInsensitive);
        return expression.match(text).hasMatch();
    }
    const QString text = foldedText(KeyPathValues::descriptionText(left), node.options);
    const QString pattern = prepared ? node.foldedRight : foldedText(rightText, node.options);
    switch (node.op) {
    case Like:
        return likeMatchesCodePoints(text.toUcs4(), prepared ? node.likePattern : pattern.toUcs4());
    case BeginsWith:
        return text.startsWith(pattern);
    case EndsWith:
        return text.endsWith(pattern);
    case Contains:
        return text.contains(pattern);
    default:
        return false;
    }
}

bool Predicate::evaluateWithObject(const QDResult &result) const
{
    // The temporary adapter lives until the whole evaluation has returned, so the reference passed
    // down the tree stays valid.
    return evaluateWithObject(ResultKeyPathValues(result));
}

// --- Text and equality --------------------------------------------------------

QString Predicate::predicateFormat() const
{
    switch (type()) {
    case Type::Null:
        return QString();
    case Type::Comparison: {
        QString op = operatorText(m_node->op);
        if (m_node->options) {
            op += QLatin1Char('[');
            // The letters come in a fixed order, so equal options give the same text, such as
            // LIKE[cd].
            if (m_node->options & CaseInsensitive)
                op += QLatin1Char('c');
            if (m_node->options & DiacriticInsensitive)
                op += QLatin1Char('d');
            op += QLatin1Char(']');
        }
        return m_node->left.format() + QLatin1Char(' ') + op + QLatin1Char(' ') + m_node->right.format();
    }
    case Type::And:
    case Type::Or:
    case Type::Not:
        break;
    }
    // Brackets go round every AND or OR member, even inside the same operator, so "(a AND b) AND
    // c" and "a AND b AND c" keep different texts, just as operator== tells them apart.
    auto member = [](const Predicate &subpredicate) {
        const Type type = subpredicate.type();
        const QString text = subpredicate.predicateFormat();
        return type == Type::And || type == Type::Or ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    };
    const QList<Predicate> &subpredicates = m_node->subpredicates;
    if (m_node->type == Type::Not)
        return QStringLiteral("NOT ") + member(subpredicates.first());
    if (subpredicates.isEmpty())
        return m_node->type == Type::And ? QStringLiteral("TRUEPREDICATE") : QStringLiteral("FALSEPREDICATE");
    QStringList texts;
    for (const Predicate &subpredicate : subpredicates)
        texts.append(member(subpredicate));
    return texts.join(m_node->type == Type::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
}

bool operator==(const Predicate &a, const Predicate &b)
{
    // Also settles two null predicates. Past the type check below, both sides therefore have a
    // node.
    if (a.m_node == b.m_node)
        return true;
    if (a.type() != b.type())
        return false;
    // The prepared fields need no comparing, as they follow from the operator, the options and the
    // right side.
    if (a.type() == Predicate::Type::Comparison)
        return a.m_node->op == b.m_node->op && a.m_node->options == b.m_node->options
               && a.m_node->left == b.m_node->left && a.m_node->right == b.m_node->right;
    // Members are compared in order, so "a AND b" does not equal "b AND a".
    return a.m_node->subpredicates == b.m_node->subpredicates;
}
