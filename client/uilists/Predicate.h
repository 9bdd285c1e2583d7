#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class KeyPathValueSource;
class QDResult;

// A filter over rows: comparisons of a key path with a constant, joined by
// AND, OR and NOT. A value type; copies share their (immutable) tree. A
// default-made predicate is null: no filter.
//
// List screens build their search templates in code, with the substitution
// variable $VALUE in place of the constant:
//
//     Predicate::comparison(Predicate::Expression::keyPath("self.infoString"),
//                           Predicate::Like, Predicate::Expression::variable("VALUE"),
//                           Predicate::CaseInsensitive)
//         .withSubstitutionVariables({{"VALUE", "*smith*"}})
//
// Rows are read through KeyPathValueSource; a leading "self." names the row
// itself. The same tree is compiled to SQL by KRPredicateToCorvanQuery.
class Predicate
{
public:
    // The comparison operators; the numbers are fixed (the SQL compiler's
    // table is keyed by them).
    enum Operator {
        LessThan = 0,
        LessThanOrEqualTo = 1,
        GreaterThan = 2,
        GreaterThanOrEqualTo = 3,
        EqualTo = 4,
        NotEqualTo = 5,
        // The whole text matches a regular expression.
        Matches = 6,
        // "*" stands for any run of characters, "?" for one character,
        // everything else for itself.
        Like = 7,
        BeginsWith = 8,
        EndsWith = 9,
        // The text holds the constant anywhere.
        Contains = 99,
    };
    // Text comparisons without regard to case ([c]) or to accents ([d]).
    enum Option {
        CaseInsensitive = 0x1,
        DiacriticInsensitive = 0x2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    enum class Type { Null, Comparison, And, Or, Not };

    // One side of a comparison.
    class Expression
    {
    public:
        enum class Kind { KeyPath, Constant, Variable };
        static Expression keyPath(const QString &keyPath);
        static Expression constant(const QVariant &value);
        // A substitution variable, named without its "$".
        static Expression variable(const QString &name);

        Kind kind() const { return m_kind; }
        // The key path, or the variable's name.
        const QString &name() const { return m_name; }
        const QVariant &constantValue() const { return m_constant; }

        QString format() const;
        friend bool operator==(const Expression &, const Expression &);

    private:
        Kind m_kind = Kind::Constant;
        QString m_name;
        QVariant m_constant;
    };

    Predicate() = default;

    static Predicate comparison(const Expression &left, Operator op, const Expression &right,
                                Options options = {});
    // keyPath op value, the common case.
    static Predicate comparison(const QString &keyPath, Operator op, const QVariant &value,
                                Options options = {});
    // Null members are left out; AND of nothing is true, OR of nothing false,
    // NOT of a null predicate null.
    static Predicate andPredicate(const QList<Predicate> &subpredicates);
    static Predicate orPredicate(const QList<Predicate> &subpredicates);
    static Predicate notPredicate(const Predicate &subpredicate);

    bool isNull() const { return !m_node; }
    Type type() const;
    // Comparisons.
    Operator operatorType() const;
    Options options() const;
    Expression leftExpression() const;
    Expression rightExpression() const;
    // AND, OR and NOT (NOT has one).
    QList<Predicate> subpredicates() const;

    // A copy with every variable replaced by the value of that name; null
    // when a variable has no value. A null value makes the constant null.
    Predicate withSubstitutionVariables(const QVariantMap &variables) const;

    // Whether the row passes. A null predicate passes every row. A
    // comparison with null is false except == (both null) and != (one null).
    // A comparison that still holds a variable is false.
    bool evaluateWithObject(const KeyPathValueSource &object) const;
    bool evaluateWithObject(const QDResult &result) const;

    // A deterministic text of the tree, the same for equal trees:
    //   self.infoString LIKE[c] "*smith*" AND (qty < 5 OR NOT status == 2)
    QString predicateFormat() const;

    friend bool operator==(const Predicate &a, const Predicate &b);

    // The text operators' matching, shared with the SQL compiler's tests.
    static bool likeMatches(const QString &text, const QString &pattern, Options options);
    // The text folded for comparison under the options.
    static QString foldedText(const QString &text, Options options);

private:
    struct Node;
    explicit Predicate(std::shared_ptr<const Node> node)
        : m_node(std::move(node))
    { }
    std::shared_ptr<const Node> m_node;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Predicate::Options)
