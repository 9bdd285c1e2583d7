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
    // A new staff member with a login; an administrator (tag 1) when asked.
    Member add(const QString &stem, bool administrator = false);
    // Grants or withdraws the permission with the tag (as the installer).
    void grant(int staffRowID, int tag);
    void withdraw(int staffRowID, int tag);

    // A data layer logged in as the user (owned here), or null.
    CorvanQueries *connect(const QString &userName, const QString &password, QString *error = nullptr);
    // Logs in as the member and publishes the data layer on the source.
    CorvanQueries *publish(TestDataLayerSource &source, const Member &member);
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
