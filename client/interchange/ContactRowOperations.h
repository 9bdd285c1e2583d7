/*
 * Builds one overload set per operation, so that overload resolution on the record's class picks
 * the matching CorvanQueries method at compile time. Two macros write the functions: one makes the
 * three operations for a single class, the other applies it to a contact kind and its five detail
 * classes. The functions only forward, so results and errors are those of CorvanQueries.
 */
#pragma once

// The table operations of the contact kinds and their detail rows, named
// alike so that the contact service can reach them from a template: for
// every record class R of the 30, insertRow(queries, r), updateRow(queries,
// r, with) and deleteRow(queries, r). For the folder's own files.

#include "access/CorvanQueries.h"
#include "interchange/ContactKinds.h"

namespace ContactRowOperations {

// Token pasting builds the names: T = PersonPhone gives an insertRow for CorvanPersonPhone that
// calls insertRowForPersonPhone. In updateRow, record is the existing row and with the new
// content; both have one type, so the compiler does not notice swapped arguments.
#define CORVAN_ROW_OPERATIONS(T)                                                                             \
    inline std::optional<Corvan##T> insertRow(CorvanQueries &queries, const Corvan##T &record,               \
                                              QDError *error = nullptr)                                      \
    {                                                                                                        \
        return queries.insertRowFor##T(record, error);                                                       \
    }                                                                                                        \
    inline std::optional<Corvan##T> updateRow(CorvanQueries &queries, const Corvan##T &record,               \
                                              const Corvan##T &with, QDError *error = nullptr)               \
    {                                                                                                        \
        return queries.updateExisting##T(record, with, error);                                               \
    }                                                                                                        \
    inline bool deleteRow(CorvanQueries &queries, const Corvan##T &record, QDError *error = nullptr)         \
    {                                                                                                        \
        return queries.deleteRowFor##T(record, error);                                                       \
    }
// Six classes per kind with three operations each make 18 functions; five kinds make 30 classes
// and 90 functions.
#define CORVAN_KIND_ROW_OPERATIONS(K)                                                                        \
    CORVAN_ROW_OPERATIONS(K)                                                                                 \
    CORVAN_ROW_OPERATIONS(K##Phone)                                                                          \
    CORVAN_ROW_OPERATIONS(K##Address)                                                                        \
    CORVAN_ROW_OPERATIONS(K##Email)                                                                          \
    CORVAN_ROW_OPERATIONS(K##Website)                                                                        \
    CORVAN_ROW_OPERATIONS(K##Messaging)

// A further kind needs a line here and, in CorvanQueries, the 18 methods its expansion calls.
CORVAN_KIND_ROW_OPERATIONS(Person)
CORVAN_KIND_ROW_OPERATIONS(Location)
CORVAN_KIND_ROW_OPERATIONS(InsuranceCompany)
CORVAN_KIND_ROW_OPERATIONS(Supplier)
CORVAN_KIND_ROW_OPERATIONS(Referrer)
#undef CORVAN_KIND_ROW_OPERATIONS
#undef CORVAN_ROW_OPERATIONS

} // namespace ContactRowOperations
