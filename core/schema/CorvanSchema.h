#pragma once

#include <QByteArray>
#include <QString>

class QDError;
typedef struct pg_conn PGconn;

// The practice schema: its tables, the triggers that fill the server's
// columns and announce every change on the channel named after the table,
// its references and indexes, its server functions and the rows the database
// comes with. The server utility installs it into a new practice database,
// and the tests build their template database with it, through the same
// function.
class CorvanSchema
{
public:
    static const QString ErrorDomain;
    enum ErrorCode {
        NotReady = 1, // no connection, or one in a failed transaction or busy
        StepFailed = 2, // the server rejected a statement; nothing was installed
        CommitFailed = 3,
    };

    // Installs the schema through the connection, as the connected user (who
    // owns what it creates), in one transaction: all of it or, on failure,
    // nothing, with the server's message in *error. Inside a transaction that
    // the caller owns, it works in a savepoint of that transaction instead.
    static bool install(PGconn *connection, QDError *error);

    // Brings a practice database installed by an earlier build up to this
    // schema where that can be done in place (the column defaults), in one
    // transaction (or a savepoint of the caller's) like install(). Changes
    // nothing on a database that is up to date, so the server utility runs
    // it on every start.
    static bool upgrade(PGconn *connection, QDError *error);

    // A digest of everything install() runs: a database built from another
    // schema has another digest.
    static QByteArray digest();
};
