/*
 * Prepares the logins, a scripted alert presenter and a visible host window for a test, and points
 * the shared preferences store and permission model at the test's source. logInAs then switches
 * the user and waits until both have read that user's row, so rights can be checked straight away.
 * TearDown cuts the source's connection before destroying the logins, which own the published data
 * layers.
 */
#include "StaffScreenTest.h"

#include "SharedServices.h"

#include "database/QDQuery.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"

void StaffScreenTest::SetUp()
{
    ScreenTest::SetUp();
    logins = std::make_unique<StaffLogins>(database());
    alerts = std::make_unique<ScriptedAlertPresenter>();
    host = std::make_unique<QWidget>();
    host->resize(640, 480);
    host->show();
    follow(KRUserDefaultsManager::sharedInstance());
    follow(KRPermissionsManager::sharedInstance());
    followTestSource(source());
}

void StaffScreenTest::TearDown()
{
    // The shared objects keep what they showed; the data layers go with the
    // logins.
    source().loseConnection();
    host.reset();
    logins.reset();
    alerts.reset();
    ScreenTest::TearDown();
}

void StaffScreenTest::logInAs(const StaffLogins::Login &login)
{
    ASSERT_TRUE(logins->publishAs(source(), login));
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    KRPermissionsManager *permissions = KRPermissionsManager::sharedInstance();
    // The row IDs are compared because after a second login both objects may still hold the
    // previous user. The superusers query must have results too, as rights depend on them.
    ASSERT_TRUE(waitFor([&] {
        return store->currentUserStaff() && store->currentUserStaff()->rowID == login.rowID
               && permissions->currentUserStaff() && permissions->currentUserStaff()->rowID == login.rowID
               && permissions->didFetchPermissions() && permissions->superusersQuery()
               && permissions->superusersQuery()->results().has_value();
    })) << "the preferences store and the permission model did not read "
        << qPrintable(login.userName);
}

long long StaffScreenTest::count(const QString &sql)
{
    const QString value = database().scalar(sql);
    bool ok = false;
    const long long number = value.toLongLong(&ok);
    return ok ? number : -1;
}

QPalette StaffScreenTest::darkPalette()
{
    // The program's own, so that the pictures show what the dark
    // appearance shows.
    return CorvanAppDelegate::darkPalette();
}
