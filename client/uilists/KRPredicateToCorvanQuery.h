#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Predicate;
class QDQuery;

// Turns a filter of simple comparisons (a key path against a constant) into
// the WHERE clause of a query template. The template's statement holds the
// placeholder "WHERE false"; the answer is a copy of the template whose
// placeholder is replaced by the built clause. Neither query is started and
// the template is left unchanged.
//
// The predicate is outside input (a person builds it), so nothing of it
// reaches the statement text but column names the template itself reads:
// - each constant travels as a $n parameter of the copy, numbered after the
//   template's own;
// - a key path must name one of the template's result columns (the fields
//   of its result class: a column's name, "table.column", or a result
//   label), and is written as a quoted identifier;
// - like, begins-with and ends-with become LIKE ... ESCAPE '\' with the
//   person's text escaped ("*" and "?" of like stay wildcards);
// - NOT stays NOT; AND and OR nest as they are built, each compound in
//   brackets, so that a condition the template writes after the
//   placeholder ("WHERE false AND ...") binds to the whole filter.
// A term that cannot be compiled (another operator, a key path on the
// right, an unknown column, a null constant or a variable) is left out with
// "Error!" in the log, and the other terms of its AND or OR still count; a
// compound or NOT with nothing usable is left out as a whole, and a filter
// with nothing usable keeps "WHERE false" (no rows). Case and diacritic
// options are not looked at: the columns' own collation decides.
class KRPredicateToCorvanQuery
{
public:
    std::shared_ptr<QDQuery> queryWithTemplate(const QDQuery &templateQuery,
                                               const Predicate &predicate) const;

    // The names a key path may use for the template's columns.
    static QStringList allowedColumnNames(const QDQuery &templateQuery);

    // A person's text as a LIKE pattern under the server's default escape
    // character: the backslash, "%" and "_" match only themselves; with
    // wildcards, "*" and "?" become "%" and "_".
    static QString likePattern(const QString &text, bool wildcards);
};
