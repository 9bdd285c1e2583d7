#pragma once

#include "access/CorvanRowAccessForward.h"
#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "queries/CorvanNamedQueriesForward.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class QDError;
class QDQuery;
class QDSession_Result;
template<class T> class QDTypedQuery;

// The data layer of one connection to the practice database: the query
// manager with, for every table, its row access (generated from the table
// definitions):
//   columnObjectValuesFor<T>(record)        the record as typed statement
//                                           parameters, every column by name
//   insertRowFor<T>(record)                 the row as stored (keys and
//                                           server-filled columns included)
//   updateExisting<T>(record, with<T>)      sets the columns that differ, in
//                                           the row that still holds every
//                                           value of the record as read;
//                                           the row as stored, the record
//                                           itself when nothing differs
//   updateExisting<T>Rows(changes)          the same for many (record as read,
//                                           record wanted) pairs, each answer
//                                           in its place; inside a transaction
//                                           sent without waiting for each
//                                           answer (QDSession's pipeline)
//   deleteRowFor<T>(record)                 true when exactly one row went
//   all<T>Rows()                            an unstarted live query of every
//                                           row, each a Corvan<T>Result
//   typedAll<T>Rows()                       the same as a QDTypedQuery of
//                                           Corvan<T>Result (QDTypedQuery.h)
//
// The login manager makes one object per connection. Row operations run on
// the main thread, synchronously on the main session, and never begin or end
// a transaction: a caller that writes several rows as one change wraps them
// in one QDTransactionScope on this object (QDTransactionScope.h). The
// server's notice of each change reaches the engine's own listening session,
// so this client's live queries of the table run again like everyone's.
//
// The named queries (generated from the catalogue in resources/queries/) join
// the class the same way: a header part with their declarations, included
// below inside the class body; their definitions are compiled in the piece
// corvan_queries (core/queries), beside the result classes they name. Each
// has a typed form, typed<Member>, giving a QDTypedQuery of its result class.
class CorvanQueries : public QDQueryManager
{
public:
    explicit CorvanQueries(QObject *parent = nullptr);
    ~CorvanQueries() override;

    // The process-wide object. It is never connected, so on it every row
    // operation fails at once without touching a database.
    static CorvanQueries &sharedInstance();

    // Why a row operation failed.
    static inline const QString ErrorDomain = QStringLiteral("CorvanQueries");
    enum ErrorCode {
        NotConnected = 1, // no main session (the shared object, or before the connection finished)
        WrongThread = 2, // called off the thread the object lives on (the main session is not locked)
        StatementFailed = 3, // the server refused the statement (description: its message)
        RowChanged = 4, // an update found no row that still holds the values read
        NotDeleted = 5, // a delete did not remove exactly one row
    };

    // --- Generated members, one part per family ---------------------------
    // clang-format off
#include "access/CorvanQueries_RowAccess.h"
#include "queries/CorvanQueries_NamedQueries.h"
    // clang-format on

private:
    // The typed halves of the row operations, instantiated per table by the
    // generated members (RowAccessImpl.h).
    template<class Result>
    std::optional<typename Result::Record> insertRow(const typename Result::Record &record, QDError *error);
    template<class Result>
    std::optional<typename Result::Record> updateRow(const typename Result::Record &existing,
                                                     const typename Result::Record &with, QDError *error);
    template<class Result>
    std::vector<std::optional<typename Result::Record>>
    updateRows(const std::vector<std::pair<typename Result::Record, typename Result::Record>> &changes,
               QDError *error);
    template<class R> bool deleteRow(const R &record, QDError *error);
    template<class Result>
    std::optional<typename Result::Record> storedRecord(QDSession_Result &result, QDError *error);

    // The main session for a row operation, or null (with the reason).
    QDSession *rowSession(QDError *error) const;
    // After a write statement: maps the returned rows; none (with the
    // reason) when the statement failed or returned no row.
    QDResultList storedRows(QDSession_Result &result, const QDResultClass &resultClass, QDError *error);
    bool deleteRowWithTableName(const QString &tableName, const QDSessionColumnValues &columnObjectValues,
                                QDError *error);
    // restrictedSql: for a table keyed by row_id, the statement restricted to
    // the rows whose IDs $1 lists, both ordered by row_id; empty otherwise.
    std::shared_ptr<QDQuery> allRowsQuery(const QString &sql, const QString &tableName,
                                          const QDResultClass &resultClass, const QString &restrictedSql);
};
