#pragma once

#include "TestDatabase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CorvanQueries;
class TestDataLayerSource;

// Staff members with database logins of their own, as an office has them:
// each a login role (made by create_user, so a member of corvan_staff), a
// person row and a staff row with the same row ID. Roles belong to the whole
// test server, so their names carry the test database's name, and every
// login, staff row and grant made here (or registered with track) goes
// again when the object goes.
class StaffLogins
{
public:
    struct Login
    {
        QString userName;
        QString password;
        qint32 rowID = 0;
    };

    explicit StaffLogins(CorvanTest::TestDatabase &database);
    ~StaffLogins();
    StaffLogins(const StaffLogins &) = delete;
    StaffLogins &operator=(const StaffLogins &) = delete;

    // A new login; an administrator also holds the permission with tag 1.
    // The row ID is 0 when something failed (the test then fails).
    Login create(const QString &label, bool administrator = false, bool isDoctor = false);
    // A unique login name for code under test to create; removed like the
    // others.
    QString newUserName(const QString &stem);
    // A role or staff row that code under test made.
    void track(const QString &userName) { m_userNames << userName; }

    // A plain libpq connection as the login, as staff with an SQL client of
    // their own would open one; null with the server's reason.
    CorvanTest::Connection connect(const QString &userName, const QString &password,
                                   QString *error = nullptr) const;
    CorvanTest::Connection connect(const Login &login, QString *error = nullptr) const
    {
        return connect(login.userName, login.password, error);
    }

    // A data layer logged in as the login, published on the source the way
    // the login manager publishes one (owned here; it goes with this object),
    // as the test server's or under another server's name.
    CorvanQueries *publishAs(TestDataLayerSource &source, const Login &login,
                             const QString &serverAndPort = {});

    // Grants or withdraws a permission (by tag) as the test's superuser.
    bool grant(const Login &login, int tag);
    bool withdraw(const Login &login, int tag);

private:
    CorvanTest::TestDatabase &m_database;
    QStringList m_userNames;
    QList<qint32> m_rowIDs;
    std::vector<std::unique_ptr<CorvanQueries>> m_queries;
};

// Runs one statement on the connection: true when the server carried it out
// and, for a statement answering one boolean, that answer was true.
bool statementSucceeds(PGconn *connection, const QString &sql, QString *message = nullptr);
