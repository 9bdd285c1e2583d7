// The filters and sort orders of the lists, evaluated over rows read by key
// path.

#include "support/Decimal.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/KeyPathValueSource.h"
#include "uilists/Predicate.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A row of a list: its values by key.
class Row : public KeyPathValueSource
{
public:
    // The map comes in by value and is moved into the member, so a row owns its values and does
    // not depend on anything the caller keeps.
    Row(QVariantMap values)
        : m_values(std::move(values))
    { }
    // The whole path is looked up as one key, with no splitting at dots. A path such as
    // "self.name" therefore has to lose its prefix before it gets here. A key that is not in the
    // map yields an invalid QVariant, which is what the "missing" cases compare as nil.
    QVariant valueForKeyPath(const QString &keyPath) const override { return m_values.value(keyPath); }

private:
    QVariantMap m_values;
};

// The values are chosen for the matching rules. The note holds %, _ and a backslash, which must
// count as plain text, and the city holds an accented letter. The emoji takes two UTF-16 units in
// a QString, so "a?b" matches it only if ? stands for a code point. There is no "nickname" key,
// and the missing-value cases depend on that.
const Row smith({{"name", QStringLiteral("Smith")},
                 {"city", QStringLiteral("Müllheim")},
                 {"note", QStringLiteral("50% off_today \\ ok")},
                 {"qty", 5},
                 {"price", QVariant::fromValue(*Decimal::fromString(u"12.50"))},
                 {"born", QDate(1980, 4, 2)},
                 {"emoji", QStringLiteral("a\U0001F600b")}});

using P = Predicate;

} // namespace

// A table of single predicates, each evaluated against the same constant row, so no case can
// influence another. In the short form of comparison() the left string is a key path and the right
// side a constant; the Expression form is needed to put a key path or a variable on the right.
TEST(Predicate, ComparisonsOfOneRow)
{
    struct Case
    {
        // Printed with the predicate's format text when a case fails, as the loop does not stop at
        // a failure.
        const char *what;
        Predicate predicate;
        bool expected;
    };
    // The flags combine with |. The two "mull*" cases differ only in d: case folding alone does
    // not make "ü" equal to "u".
    const P::Options c = P::CaseInsensitive, d = P::DiacriticInsensitive;
    // Some cases rest on small differences. "Smi?th" fails because ? must consume a character and
    // nothing stands between "i" and "t". 5 < 5.5 holds only if the double is not cut to an int
    // first, since 5 < 5 is false. "Smith" is greater than "sm" only with case ignored, as a
    // capital S has the lower code. A missing value equals nil and differs from text, yet it is
    // neither less than a number nor like "*". An empty AND is true and an empty OR false.
    const Case cases[] = {
        {"like, case", P::comparison("name", P::Like, "*smi*"), false},
        {"like[c]", P::comparison("name", P::Like, "*smi*", c), true},
        {"like ? is one character", P::comparison("name", P::Like, "Sm?th"), true},
        {"like ? is not zero characters", P::comparison("name", P::Like, "Smi?th"), false},
        {"like ? is one code point", P::comparison("emoji", P::Like, "a?b"), true},
        {"like * backtracks", P::comparison("name", P::Like, "S*i*h"), true},
        {"like * at the end only", P::comparison("name", P::Like, "Smith*"), true},
        {"like is whole", P::comparison("name", P::Like, "mit"), false},
        {"like % is literal", P::comparison("note", P::Like, "50% off*"), true},
        {"like % is no wildcard", P::comparison("note", P::Like, "5%"), false},
        {"like _ is no wildcard", P::comparison("name", P::Like, "Smit_"), false},
        {"like \\ is literal", P::comparison("note", P::Like, "*\\ ok"), true},
        {"like regex characters are literal", P::comparison("name", P::Like, "S.ith"), false},
        {"like[d] ignores accents", P::comparison("city", P::Like, "mull*", c | d), true},
        {"like[c] keeps accents", P::comparison("city", P::Like, "mull*", c), false},
        {"==[cd]", P::comparison("city", P::EqualTo, "MULLHEIM", c | d), true},
        {"== is exact", P::comparison("name", P::EqualTo, "smith"), false},
        {"beginswith[c]", P::comparison("name", P::BeginsWith, "SM", c), true},
        {"beginswith has no wildcards", P::comparison("name", P::BeginsWith, "S*"), false},
        {"endswith", P::comparison("name", P::EndsWith, "ith"), true},
        {"endswith, case", P::comparison("name", P::EndsWith, "ITH"), false},
        {"contains[c]", P::comparison("name", P::Contains, "MIT", c), true},
        {"contains has no wildcards", P::comparison("name", P::Contains, "m*h"), false},
        {"matches whole text", P::comparison("name", P::Matches, "S.*h"), true},
        {"matches is anchored", P::comparison("name", P::Matches, "mit"), false},
        {"matches[c]", P::comparison("name", P::Matches, "s.*H", c), true},
        {"matches a bad expression", P::comparison("name", P::Matches, "("), false},
        {"int < double", P::comparison("qty", P::LessThan, 5.5), true},
        {"int <= int", P::comparison("qty", P::LessThanOrEqualTo, 5), true},
        {"int > int", P::comparison("qty", P::GreaterThan, 5), false},
        {"decimal == double", P::comparison("price", P::EqualTo, 12.5), true},
        {"decimal >= decimal",
         P::comparison("price", P::GreaterThanOrEqualTo,
                       QVariant::fromValue(*Decimal::fromString(u"12.500"))),
         true},
        {"dates", P::comparison("born", P::LessThan, QDate(1980, 4, 3)), true},
        {"text <", P::comparison("name", P::LessThan, "Smyth"), true},
        {"text <[c]", P::comparison("name", P::GreaterThan, "sm", c), true},
        {"missing == nil", P::comparison("nickname", P::EqualTo, QVariant()), true},
        {"missing != text", P::comparison("nickname", P::NotEqualTo, "x"), true},
        {"missing < number", P::comparison("nickname", P::LessThan, 5), false},
        {"missing like *", P::comparison("nickname", P::Like, "*"), false},
        {"value != nil", P::comparison("name", P::NotEqualTo, QVariant()), true},
        {"self. names the row", P::comparison("self.name", P::EqualTo, "Smith"), true},
        {"key path against key path",
         P::comparison(P::Expression::keyPath("name"), P::EqualTo, P::Expression::keyPath("self.name")),
         true},
        {"a variable left in",
         P::comparison(P::Expression::keyPath("name"), P::Like, P::Expression::variable("VALUE")), false},
        {"AND", P::andPredicate({P::comparison("qty", P::EqualTo, 5), P::comparison("name", P::Like, "S*")}),
         true},
        {"AND, one false",
         P::andPredicate({P::comparison("qty", P::EqualTo, 5), P::comparison("name", P::Like, "x*")}), false},
        {"OR", P::orPredicate({P::comparison("qty", P::EqualTo, 6), P::comparison("name", P::Like, "S*")}),
         true},
        {"NOT", P::notPredicate(P::comparison("qty", P::EqualTo, 5)), false},
        {"empty AND", P::andPredicate({}), true},
        {"empty OR", P::orPredicate({}), false},
        {"no predicate", Predicate(), true},
    };
    for (const Case &test : cases)
        EXPECT_EQ(test.predicate.evaluateWithObject(smith), test.expected)
            << test.what << ": " << test.predicate.predicateFormat().toStdString();
}

TEST(Predicate, SearchTemplatesTakeTheTypedTextBetweenWildcards)
{
    // The way a list builds its search: each template gets "*" + text + "*".
    const QList<Predicate> templates = {P::comparison(P::Expression::keyPath("self.name"), P::Like,
                                                      P::Expression::variable("VALUE"), P::CaseInsensitive),
                                        P::comparison(P::Expression::keyPath("self.city"), P::Like,
                                                      P::Expression::variable("VALUE"), P::CaseInsensitive)};
    // Substitution returns a new predicate, so the templates serve every call. The typed text goes
    // in unescaped: "s?ith" becomes "*s?ith*", where ? takes the "m" of Smith.
    auto search = [&templates](const QString &text) {
        QList<Predicate> substituted;
        for (const Predicate &predicate : templates)
            substituted.append(predicate.withSubstitutionVariables({{"VALUE", "*" + text + "*"}}));
        // OR lets a hit in one column suffice: "MITH" is found only in the name and "llh" only in
        // the city, so AND would reject both searches.
        return P::orPredicate(substituted);
    };

    EXPECT_TRUE(search("MITH").evaluateWithObject(smith));
    EXPECT_TRUE(search("llh").evaluateWithObject(smith));
    EXPECT_TRUE(search("s?ith").evaluateWithObject(smith)); // typed wildcards work
    EXPECT_FALSE(search("jones").evaluateWithObject(smith));
    // Constants are printed in quotes, options in brackets, and an OR at the top level gets no
    // parentheses.
    EXPECT_EQ(search("mi").predicateFormat(),
              QStringLiteral("self.name LIKE[c] \"*mi*\" OR self.city LIKE[c] \"*mi*\""));
    // The template itself is left as it was.
    EXPECT_EQ(templates[0].predicateFormat(), QStringLiteral("self.name LIKE[c] $VALUE"));
}

TEST(Predicate, SubstitutionReplacesEveryVariableOrGivesNoPredicate)
{
    // The variables sit at different depths, LOW directly under the AND and NAME inside the nested
    // OR, so substitution has to descend through NOT, AND and OR. The last comparison has no
    // variable and must come through unchanged.
    const Predicate tree = P::notPredicate(P::andPredicate(
        {P::comparison(P::Expression::keyPath("qty"), P::GreaterThan, P::Expression::variable("LOW")),
         P::orPredicate(
             {P::comparison(P::Expression::keyPath("name"), P::EqualTo, P::Expression::variable("NAME")),
              P::comparison("qty", P::EqualTo, 1)})}));

    const Predicate filled = tree.withSubstitutionVariables({{"LOW", 4}, {"NAME", "Smith"}});
    EXPECT_EQ(filled.predicateFormat(), QStringLiteral("NOT (qty > 4 AND (name == \"Smith\" OR qty == 1))"));
    // With qty 5 and name Smith, 5 > 4 is true and the OR is true, so the AND is true and NOT
    // turns it to false.
    EXPECT_FALSE(filled.evaluateWithObject(smith));
    // NAME has no value here, so the whole result is null instead of a half-filled tree. A caller
    // should check isNull() before filtering: the "no predicate" case above shows that an empty
    // Predicate accepts a row.
    EXPECT_TRUE(tree.withSubstitutionVariables({{"LOW", 4}}).isNull());
    // A null value is a nil constant.
    EXPECT_EQ(P::comparison(P::Expression::keyPath("a"), P::EqualTo, P::Expression::variable("V"))
                  .withSubstitutionVariables({{"V", QVariant()}})
                  .predicateFormat(),
              QStringLiteral("a == nil"));
}

// The entries differ from one another in one respect at a time, such as 5 against "5". The last
// two have the same three leaves in the same order, so only the printed grouping can tell them
// apart.
TEST(Predicate, FormatTextTellsDifferentFiltersApart)
{
    // The list announces a new filter only when the text differs: equal
    // trees must give equal texts, different ones different texts.
    const QList<Predicate> distinct = {
        P::comparison("qty", P::EqualTo, 5),
        P::comparison("qty", P::EqualTo, "5"),
        P::comparison("qty", P::EqualTo, QDate(2026, 1, 5)),
        P::comparison("qty", P::EqualTo, "a\" OR b == \"c"),
        P::comparison("qty", P::EqualTo, 5, P::CaseInsensitive),
        P::comparison("qty", P::EqualTo, 5, P::CaseInsensitive | P::DiacriticInsensitive),
        P::comparison("qty", P::NotEqualTo, 5),
        P::andPredicate(
            {P::comparison("a", P::EqualTo, 1),
             P::orPredicate({P::comparison("b", P::EqualTo, 2), P::comparison("c", P::EqualTo, 3)})}),
        P::orPredicate(
            {P::andPredicate({P::comparison("a", P::EqualTo, 1), P::comparison("b", P::EqualTo, 2)}),
             P::comparison("c", P::EqualTo, 3)}),
    };
    // Every ordered pair of the nine entries is compared, 81 in all: an entry must equal itself
    // and differ from the other eight.
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        for (qsizetype j = 0; j < distinct.size(); ++j) {
            EXPECT_EQ(distinct[i].predicateFormat() == distinct[j].predicateFormat(), i == j)
                << distinct[i].predicateFormat().toStdString() << " / "
                << distinct[j].predicateFormat().toStdString();
            // Equality of the trees has to agree with equality of their texts, in both directions.
            EXPECT_EQ(distinct[i] == distinct[j], i == j);
        }
    }
    // The loop only compares an entry with itself; here two separately built predicates must give
    // the same text.
    EXPECT_EQ(P::comparison("qty", P::EqualTo, 5).predicateFormat(),
              P::comparison("qty", P::EqualTo, 5).predicateFormat());
    // Index 3 is the constant that contains quotes. Escaping them keeps it one string; unescaped,
    // it would read as two comparisons joined by OR. An entry inserted before it would shift the
    // index.
    EXPECT_EQ(distinct[3].predicateFormat(), QStringLiteral(R"(qty == "a\" OR b == \"c")"));
}

TEST(KRSortDescriptor, OrdersRowsByEachKeyInTurn)
{
    // The amounts mix an int, a null, a Decimal and a double, so ordering them needs comparison
    // across types. The ids serve to name the resulting order.
    const QList<Row> rows = {
        Row({{"id", 1}, {"name", "Room 10"}, {"amount", 3}}),
        Row({{"id", 2}, {"name", "room 9"}, {"amount", 3}}),
        Row({{"id", 3}, {"name", "Room 9"}, {"amount", QVariant()}}),
        Row({{"id", 4}, {"name", "apple"}, {"amount", QVariant::fromValue(*Decimal::fromString(u"2.50"))}}),
        Row({{"id", 5}, {"name", "Banana"}, {"amount", 2.5}}),
    };
    // Sorts pointers, so the rows stay in their original order for the next call, and returns the
    // ids in sorted order.
    auto order = [&rows](const QList<KRSortDescriptor> &descriptors) {
        QList<const Row *> sorted;
        for (const Row &row : rows)
            sorted.append(&row);
        // A stable sort is needed because some expectations contain ties: rows 2 and 3 are equal
        // under LocalizedStandard and must keep their list order, which std::sort would not
        // promise.
        std::stable_sort(sorted.begin(), sorted.end(), [&descriptors](const Row *a, const Row *b) {
            return KRSortDescriptor::lessThan(*a, *b, descriptors);
        });
        QList<int> ids;
        for (const Row *row : sorted)
            ids.append(row->valueForKeyPath("id").toInt());
        return ids;
    };
    using C = KRSortDescriptor::Comparison;

    // Code units: capitals first, "1" before "9".
    EXPECT_EQ(order({{"name", true, C::Default}}), (QList<int> {5, 1, 3, 4, 2}));
    // As people read it: case aside, numbers by value; the tie keeps order.
    EXPECT_EQ(order({{"self.name", true, C::LocalizedStandard}}), (QList<int> {4, 5, 2, 3, 1}));
    // Descending is not the ascending result reversed. Reversing 4, 5, 2, 3, 1 would put 3 before
    // 2, but tied rows keep their list order in both directions.
    EXPECT_EQ(order({{"name", false, C::LocalizedStandard}}), (QList<int> {1, 2, 3, 5, 4}));
    // Nulls first; 2.50 and 2.5 are equal and broken by the next key.
    EXPECT_EQ(order({{"amount", true, C::Default}, {"name", false, C::LocalizedStandard}}),
              (QList<int> {3, 5, 4, 1, 2}));
    // Descending puts the null last. Rows 1 and 2 tie at 3, and rows 4 and 5 at 2.5, so the
    // descending id decides: 2 before 1 and 5 before 4.
    EXPECT_EQ(order({{"amount", false, C::Default}, {"id", false, C::Default}}),
              (QList<int> {2, 1, 5, 4, 3}));
}
