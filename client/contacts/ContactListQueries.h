#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class CorvanContact;
class CorvanQueries;
class QDQuery;

// The live queries the contact lists run for one contact kind (the
// contactType numbers: 1 person, 2 location, 3 insurance company, 4
// supplier, 5 referrer); every other number has none.
namespace ContactListQueries {

// Every row of the kind's table, ordered by row ID; not started.
std::shared_ptr<QDQuery> allRowsQuery(CorvanQueries &queries, quint64 type);
// The kind's rows whose names resemble the contact's (both first and last
// name contained, or, with neither, the company contained; case and
// accents ignored); not started.
std::shared_ptr<QDQuery> nameLikenessQuery(CorvanQueries &queries, quint64 type,
                                           const CorvanContact &contact);
// A name as the likeness queries compare it: the text between their "%"
// wildcards, so that a "%", "_" or "\" in a name stands for itself ("100%
// Dental" is no pattern); an empty text for none.
QString likeEscaped(const std::optional<QString> &name);

} // namespace ContactListQueries
