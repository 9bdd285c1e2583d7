#pragma once

#include "InstalledHost.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "StaffLogins.h"
#include "shell/ShellContactsHost.h"
#include "shell/ShellInterchangeHost.h"
#include "shell/ShellMediaHost.h"
#include "shell/ShellUiHost.h"

#include <QPalette>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

class QObject;

// Deliveries of live queries arrive through the event loop.
using CorvanTest::waitFor;

// The fixture of the staff and permission screens: the suite's database,
// staff logins of the test's own, a data layer logged in as one of them,
// and a window to open sheets on. The shared objects of the program (the
// preferences store, the permission model, the shared panels) follow this
// test's source.
class StaffScreenTest : public ScreenTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in as the login: the data layer is published and the shared
    // preferences store and permission model have read the user's row.
    void logInAs(const StaffLogins::Login &login);
    // The dark appearance's palette, for pictures of a window as it shows
    // it.
    static QPalette darkPalette();
    // A scalar of the test database as a number (-1 when it is none).
    long long count(const QString &sql);

    std::unique_ptr<StaffLogins> logins;
    std::unique_ptr<ScriptedAlertPresenter> alerts;
    std::unique_ptr<QWidget> host;
    // The screens below the shell ask the shared permission model through
    // the shell's hosts, as the program installs them.
    InstalledHost<ShellUiHost> uiHost;
    InstalledHost<ShellContactsHost> contactsHost;
    InstalledHost<ShellMediaHost> mediaHost;
    InstalledHost<ShellInterchangeHost> interchangeHost;
};
