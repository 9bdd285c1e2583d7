#pragma once

#include <QList>

#include <functional>
#include <memory>

class CorvanQueries;
class QDQuery;

// One named query of the catalogue, as the every-query test walks them
// (generated from the catalogue by named_query_index.py).
struct NamedQueryCase
{
    const char *selector;
    const char *family;
    bool lock; // a lookup that can lock its row
    // Builds the query with every value empty (sent as NULL); lock is passed
    // on to the lookups and ignored by the others.
    std::function<std::shared_ptr<QDQuery>(CorvanQueries &queries, bool lock)> build;
    // A keyed query's key table (null for the others) and its builder with
    // a sample value for each parameter.
    const char *keyTable = nullptr;
    std::function<std::shared_ptr<QDQuery>(CorvanQueries &queries)> buildSample;
};

const QList<NamedQueryCase> &namedQueryCases();
