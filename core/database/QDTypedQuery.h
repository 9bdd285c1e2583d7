#pragma once

#include "database/QDQuery.h"
#include "database/QDResult.h"
#include "support/QDError.h"

#include <QList>
#include <QObject>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>

// A query together with the class of its rows. Every named query and every
// table's all-rows query of CorvanQueries has a typed form (its name with the
// prefix typed: typedPersonWithRowID, typedAllPersonRows) that gives one, so
// that screens and tests read their rows as T without a cast:
//
//     m_quotes = queries->typedPatientQuoteViewDataWithPatientID(patientID);
//     m_quotes.onUpdate(this, [this](const auto &rows, const QDError &error) { ... });
//     m_quotes.start();
//
// Replacing or destroying the handle releases the query (the engine forgets
// it) and cuts its connections. The handle moves but is not copied; it
// lives on the main thread once it has been started or connected.
template<class T> class QDTypedQuery
{
public:
    using Row = std::shared_ptr<const T>;
    using Rows = QList<Row>;

    QDTypedQuery() = default;
    QDTypedQuery(const QDTypedQuery &) = delete;
    QDTypedQuery &operator=(const QDTypedQuery &) = delete;
    QDTypedQuery(QDTypedQuery &&other) noexcept
        : m_query(std::move(other.m_query))
        , m_connections(std::exchange(other.m_connections, {}))
    { }
    QDTypedQuery &operator=(QDTypedQuery &&other) noexcept
    {
        if (this != &other) {
            disconnectAll();
            m_query = std::move(other.m_query);
            m_connections = std::exchange(other.m_connections, {});
        }
        return *this;
    }
    // The connections go before the query: a replaced query that is still
    // delivering (its run was under way) reaches nobody through this handle.
    ~QDTypedQuery() { disconnectAll(); }
    // The query must build its rows as T; any other query gives an empty
    // handle (and a warning).
    explicit QDTypedQuery(std::shared_ptr<QDQuery> query)
    {
        if (query && query->resultObjectClass() == &QDResultClass::of<T>())
            m_query = std::move(query);
        else if (query)
            qWarning("QDTypedQuery: the query does not build rows of the class asked for");
    }

    bool isNull() const { return !m_query; }
    const std::shared_ptr<QDQuery> &query() const { return m_query; }

    // Calls functor(const Rows &rows, const QDError &error) in context's
    // thread (the main thread) after every delivery that changed the rows or
    // failed; after a failure rows is empty and error says why. The
    // connection lasts until the handle or the context goes.
    template<class Functor> QMetaObject::Connection onUpdate(const QObject *context, Functor functor)
    {
        if (!m_query || !context)
            return {};
        // The query is the connection's sender: the pointer is good whenever
        // the connection is.
        const QMetaObject::Connection connection = QObject::connect(
            m_query.get(), &QDQuery::resultsChanged, context,
            [query = m_query.get(), functor = std::move(functor)] {
                functor(typedRows(query->results().value_or(QDResultList())), query->error());
            });
        m_connections.append(connection);
        return connection;
    }

    // Registers the query with its manager for the changes of its tables and
    // queues its first run.
    void start()
    {
        if (!m_query)
            return;
        m_query->registerForTableChanges();
        m_query->start();
    }

    // The rows of the last delivered run: none before the first and after a
    // failed one, an empty list when no row matched.
    std::optional<Rows> rows() const
    {
        if (!m_query)
            return std::nullopt;
        const std::optional<QDResultList> results = m_query->results();
        return results ? std::optional<Rows>(typedRows(*results)) : std::nullopt;
    }
    QDError error() const { return m_query ? m_query->error() : QDError(); }

    // Runs the query at once (the main session on the main thread, a claimed
    // pooled session elsewhere) and returns its rows; stores nothing.
    std::optional<Rows> execute(QDError *error = nullptr) const
    {
        if (!m_query)
            return std::nullopt;
        const std::optional<QDResultList> results = m_query->executeWithAvailableSessionUsingError(error);
        return results ? std::optional<Rows>(typedRows(*results)) : std::nullopt;
    }

    static Rows typedRows(const QDResultList &results)
    {
        Rows rows;
        rows.reserve(results.size());
        // The class was checked when the handle was made: every row is a T.
        for (const std::shared_ptr<QDResult> &result : results)
            rows.append(std::static_pointer_cast<const T>(result));
        return rows;
    }

private:
    void disconnectAll()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }

    std::shared_ptr<QDQuery> m_query;
    QList<QMetaObject::Connection> m_connections;
};
