#pragma once

#include <QString>

class LoginManager;

// The application delegate's side of the login manager. The delegate is a
// QObject that also derives from this class; the manager holds it weakly.
// Every message is also sent as a signal of the manager of the same name.
class LoginManagerDelegate
{
public:
    // The connection became valid (connected, not broken, compatible
    // database, clock accepted, practice record read); once per connection,
    // and not again when an attempt replaced a live connection to the same
    // server.
    virtual void loginManagerConnectionDidEstablishValidDatabaseConnection(LoginManager *loginManager) = 0;
    // An attempt finished connected, before any check.
    virtual void loginManagerConnectionDidEstablish(LoginManager *loginManager) = 0;
    // An attempt finished without a connection.
    virtual void loginManagerConnectionAttemptDidFail(LoginManager *loginManager) = 0;
    // The connection broke after it had been made.
    virtual void loginManagerLostActiveConnection(LoginManager *loginManager) = 0;
    // The computer's clock is two days or more away from a time server's.
    virtual void loginManagerComputerDateSettingNotValid(LoginManager *loginManager) = 0;
    // The database and this client share no protocol version; the texts are
    // the alert's title and text.
    virtual void loginManagerDatabaseIncompatibleWithApp(LoginManager *loginManager,
                                                         const QString &alertTitle,
                                                         const QString &alertMessage) = 0;
    // The local calendar day changed (optional).
    virtual void loginManagerDayDidChange(LoginManager *loginManager) { Q_UNUSED(loginManager); }

protected:
    ~LoginManagerDelegate() = default;
};
