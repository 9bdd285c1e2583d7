#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "database/QDSession_ParamObjectValue.h"

class CorvanQueries;
class Predicate;
class QDQuery;

// Compiles the custom patient query of the rule editor into a person search.
//
// The predicate is an AND group (all conditions must hold) or an OR group
// (any may hold) of conditions "field operator value", or one condition on
// its own. Each condition becomes a sub-select of the row IDs of the persons
// that satisfy it; an AND group intersects them and an OR group unites them,
// and the result restricts the catalogue's person search
// searchViewDataWithFalseWhereClause, whose rows every search list shows.
//
// Nothing a person typed reaches the statement text: the field is looked up
// by its identifier in PredicateEditorKeyPathObject's table, every value is a
// $n parameter (text as text, a day as a date, a menu row as an integer), and
// the LIKE patterns have the person's "\", "%" and "_" escaped, so that they
// match only themselves (the server's default LIKE escape is the backslash,
// also with standard_conforming_strings off). Text operators: "matches" is
// LIKE on the column as stored; "is like", "begins with", "ends with" and
// "contains" compare the accent-free, upper-case forms of both sides.
//
// A condition that cannot be compiled makes the whole query invalid (no
// query): dropping it would widen an AND group behind the person's back.
// Each reason goes to the log ("PersonPredicateEditor Error!: ...").
class PersonPredicateCompiler
{
public:
    // The compiled restriction: "t1.row_id IN (...)" with its parameters,
    // and the tables its conditions read.
    struct Restriction
    {
        QString sql;
        QList<QDSession_ParamObjectValue> parameters;
        QSet<QString> readTables;
    };

    // The restriction of the predicate; none when there is no condition or
    // one of them cannot be compiled (each reason in errors, when given).
    static std::optional<Restriction> restriction(const Predicate &predicate, QStringList *errors = nullptr);

    // A new, unstarted person search of the data layer restricted by the
    // predicate, also following the tables its conditions read; null without
    // a data layer or a restriction.
    static std::shared_ptr<QDQuery> compile(const Predicate &predicate, CorvanQueries *queries,
                                            QStringList *errors = nullptr);
};
