#pragma once

#include "support/QDError.h"

#include <QByteArray>
#include <QString>

class QDQueryManager;
class QDSession;
typedef struct pg_conn PGconn;

// One change of several rows as one unit of work. Every writer of several
// rows makes one on the connection it writes through, runs its statements,
// and commits the scope when all of them succeeded:
//
//     QDTransactionScope scope(queries);        // the manager's main session
//     if (!queries.insertRowForX(...) || !queries.updateExistingY(...))
//         return false;                         // undone by the scope
//     return scope.commit(&error);
//
// Found outside any transaction, the scope begins one and owns it: commit()
// sends COMMIT and checks what the server made of it. Found inside someone
// else's transaction, it takes a savepoint: commit() releases it, and an
// inner failure rolls back to it, so the inner work goes and the owner's
// transaction goes on. A scope that is neither committed nor rolled back
// rolls back when it ends.
//
// A transaction that has already failed still belongs to whoever began it:
// inside it a scope sends nothing (no BEGIN, no savepoint, no ROLLBACK) and
// cannot commit; the owner learns of the failure from its own commit. The
// same holds on a missing or broken connection.
//
// A scope lives on the thread that uses its connection, inside one function;
// it is neither copied nor moved.
class QDTransactionScope
{
public:
    static inline const QString ErrorDomain = QStringLiteral("QDTransactionScope");
    enum ErrorCode {
        NotBegun = 1, // no connection, a broken or busy one, or a transaction that had failed already
        RolledBack = 2, // the work was undone (the server answered COMMIT with a rollback, or a
                        // statement inside the scope had failed)
        StatementFailed = 3, // BEGIN, SAVEPOINT, COMMIT or RELEASE was refused (description: the
                             // server's message)
        Ended = 4, // the transaction or savepoint was ended by someone else
        ConnectionLost = 5, // the connection broke inside the scope: the server undid the work
    };

    // On the manager's main session (main thread).
    explicit QDTransactionScope(QDQueryManager &manager);
    // The same, where there may be no manager (no data layer): without one
    // the scope does not begin.
    explicit QDTransactionScope(QDQueryManager *manager);
    // On a session, through its statement handling (tracing, notifications).
    explicit QDTransactionScope(QDSession *session);
    // On a bare libpq connection (the schema installer's).
    explicit QDTransactionScope(PGconn *connection);
    ~QDTransactionScope();
    QDTransactionScope(const QDTransactionScope &) = delete;
    QDTransactionScope &operator=(const QDTransactionScope &) = delete;

    // The scope began its transaction or took its savepoint and has not
    // ended yet.
    bool isActive() const { return m_mode != Mode::Inactive; }
    // The scope began the transaction (rather than taking a savepoint).
    bool ownsTransaction() const { return m_mode == Mode::Owner; }
    // Why the scope could not begin; null when it did.
    const QDError &beginError() const { return m_beginError; }

    // Ends the scope's work as done: the owner commits, an inner scope
    // releases its savepoint. True only when the work stands (for the owner:
    // the server answered COMMIT with COMMIT). On false the work is undone
    // and *error says why. Once ended, a scope commits nothing again.
    bool commit(QDError *error = nullptr);
    // Undoes the scope's work now: the owner rolls its transaction back, an
    // inner scope rolls back to its savepoint (and releases it), leaving the
    // owner's transaction usable.
    void rollback();

private:
    enum class Mode { Inactive, Owner, Savepoint };
    struct Reply
    {
        bool ok = false; // the command succeeded
        QByteArray tag; // the server's command tag ("COMMIT", "ROLLBACK", ...)
        QString message; // the server's message when it failed
    };

    QDTransactionScope(QDSession *session, PGconn *connection);
    Reply run(const QByteArray &sql);
    // The libpq transaction status of the connection (PQTRANS_*).
    int transactionStatus() const;
    bool fail(QDError *error, int code, const QString &description);

    QDSession *m_session = nullptr;
    PGconn *m_connection = nullptr;
    Mode m_mode = Mode::Inactive;
    QByteArray m_savepoint;
    QDError m_beginError;
};
