#pragma once

#include "OtherWorkstation.h"
#include "TestDataLayerSource.h"
#include "TestDatabase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CorvanQueries;

// Staff members with database logins on the suite's database, and data
// layers connected as them, the way a workstation logs in: a person row, a
// staff row of the same row ID and a login role made by the server's
// create_user. Roles belong to the whole test server: each gets a name of
// its own and is dropped when the object goes (after its data layers).
class StaffLogins
{
public:
    explicit StaffLogins(CorvanTest::TestDatabase &database);
    ~StaffLogins();

    StaffLogins(const StaffLogins &) = delete;
    StaffLogins &operator=(const StaffLogins &) = delete;

    struct Member
    {
        int rowID = 0;
        QString userName;
        QString password;
    };
    // A new staff member with a login (label: the stem); an administrator
    // (tag 1) or a doctor when asked.
    Member add(const QString &stem, bool administrator = false, bool isDoctor = false);
    // A login name for code under test to create; dropped like the others,
    // and its staff row goes with it.
    QString newRoleName(const QString &stem);
    // Grants or withdraws the permission with the tag (as the installer).
    void grant(int staffRowID, int tag);
    void withdraw(int staffRowID, int tag);

    // A data layer logged in as the user (owned here), or null.
    CorvanQueries *connect(const QString &userName, const QString &password, QString *error = nullptr);
    // Logs in as the member and publishes the data layer on the source, as
    // the test server's or under another server's name.
    CorvanQueries *publish(TestDataLayerSource &source, const Member &member,
                           const QString &serverAndPort = {});
    // A plain libpq connection as the user, as staff with an SQL client of
    // their own would open one; null with the server's reason.
    CorvanTest::Connection plainConnection(const QString &userName, const QString &password,
                                           QString *error = nullptr) const;
    // Whether the user can log in with the password at all.
    bool canLogIn(const QString &userName, const QString &password) const;

    // The installer's connection (the test server's superuser).
    OtherWorkstation &installer() { return m_installer; }

private:
    CorvanTest::TestDatabase &m_database;
    OtherWorkstation m_installer;
    QStringList m_roles;
    std::vector<std::unique_ptr<CorvanQueries>> m_queries;
};
