#pragma once

#include <memory>

class QDQuery;

// The listener side of a live query. A listener is a QObject that also
// derives from this class; the query holds it weakly and calls it on the main
// thread after each delivery that changed the query's results or error
// (results, resultsDigest, error and pending are stored by then).
class QDQueryListener
{
public:
    virtual void queryDidUpdate(const std::shared_ptr<QDQuery> &query) = 0;

protected:
    ~QDQueryListener() = default;
};
