#pragma once

#include "platform/ServiceBrowser.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class LoginManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ServerDiscovery;

// The login sheet: the staff member chooses a database server, types a user
// name and a password and connects. The server list holds the servers that
// announce themselves on the local network and the addresses saved on this
// computer (the user default "Servers", or the single "databaseIPAddress" of
// older versions); addresses are added and deleted from the list itself.
// Server, user name and password go to the login manager as they are typed;
// Connect asks it to connect. The sheet shows the connection's status and
// stays up until the connection is valid: it then remembers the chosen
// server ("SelectedServerName") and closes. A failed attempt of a login
// started here shows the connection error on the sheet and logs out, which
// keeps the user name and empties the password.
//
// User defaults are QSettings of the organisation "Corvan", application
// "Corvan".
//
// With the debugging switch (CorvanCoreDebuggingEnabled) on, the sheet
// traces its steps (category "corvan.shell.login"): the server and the user
// name, never the password.
class LoginPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString hostString READ hostString WRITE setHostString NOTIFY hostStringChanged)
    Q_PROPERTY(
        QString usernameString READ usernameString WRITE setUsernameString NOTIFY usernameStringChanged)
    Q_PROPERTY(
        QString passwordString READ passwordString WRITE setPasswordString NOTIFY passwordStringChanged)
    Q_PROPERTY(QString serverAddressEntry READ serverAddressEntry WRITE setServerAddressEntry NOTIFY
                   serverAddressEntryChanged)
    Q_PROPERTY(QString selectedServerTitle READ selectedServerTitle NOTIFY selectedServerTitleChanged)
    Q_PROPERTY(bool canChangeSettings READ canChangeSettings NOTIFY canChangeSettingsChanged)
    Q_PROPERTY(bool serverEntryValid READ serverEntryValid NOTIFY serverAddressEntryChanged)
    Q_PROPERTY(
        QString connectionStatusString READ connectionStatusString NOTIFY connectionStatusStringChanged)

public:
    static constexpr char ServersKey[] = "Servers";
    static constexpr char SelectedServerNameKey[] = "SelectedServerName";
    static constexpr char DatabaseIPAddressKey[] = "databaseIPAddress";
    static constexpr char AddressKey[] = "address";

    // What an item of the server list stands for.
    enum class ItemKind { None, Service, SavedServer, NewAddress, DeleteAddress };
    Q_ENUM(ItemKind)

    // Browses with the browser given, or with the host's own discovery.
    explicit LoginPanelController(std::unique_ptr<ServiceBrowser> browser = {}, QObject *parent = nullptr);
    ~LoginPanelController() override;

    void setUp() override;

    // The login manager the sheet follows (its data-layer source).
    LoginManager *manager() const;
    ServerDiscovery *discovery() const { return m_discovery; }

    const QString &hostString() const { return m_hostString; }
    void setHostString(const QString &host);
    const QString &usernameString() const { return m_usernameString; }
    void setUsernameString(const QString &username);
    const QString &passwordString() const { return m_passwordString; }
    void setPasswordString(const QString &password);
    const QString &serverAddressEntry() const { return m_serverAddressEntry; }
    void setServerAddressEntry(const QString &entry);
    bool serverEntryValid() const { return !m_serverAddressEntry.isEmpty(); }
    const QString &selectedServerTitle() const { return m_selectedServerTitle; }
    const QList<QVariantMap> &savedServers() const { return m_savedServers; }

    // The login manager can connect with what has been given; always in
    // sample-data mode.
    bool canAccept() const override;
    // Not while a connection is being made or is up, never in sample-data
    // mode.
    bool canChangeSettings() const;
    // Shows the sheet; in sample-data mode the connection then starts at
    // once, without waiting for the user.
    void runSheetForWindow(QWidget *parent, CompletionBlock block) override;
    // The host's reachability and the connection's state for the server chosen.
    QString connectionStatusString() const;

    // Rebuilds the server list and selects the item of selectedServerTitle
    // (else the first found server, else nothing); in sample-data mode the
    // one sample server, disabled.
    void updateServerPopUp();
    // The chosen item's server becomes the host; a found server that has no
    // address yet is resolved first.
    void serverPopUpChanged();
    // Asks for a new address in a small window of its own, saves it and
    // selects it.
    void enterNewServerAddress();
    void serverEntryOK();
    void serverEntryCancel();
    // Asks, then deletes the selected saved address.
    void deleteSelectedServer();
    // Connect: the login manager connects with the host, user name and
    // password given (the reserved database role is refused with an alert);
    // in sample-data mode: startDemoDatabaseConnection.
    void startDatabaseConnection();
    // Starts the sample server with its progress sheet and logs in to it as
    // the sample staff member; a sample that cannot start ends the program
    // after an alert, its files removed.
    void startDemoDatabaseConnection();
    // Quit, after asking when uploads or a transaction are under way.
    void killApplication();
    // Puts the typing cursor in the first empty field.
    void makeInitialFirstResponderActiveResponder();
    // What follows a valid connection while the sheet is shown: the selected
    // server's title is remembered and the sheet closes (code 0).
    void dismissAfterValidConnection();

    void setCurrentLanguageCode(const QString &languageCode) override;
    void setDatabaseIsReachable(bool value) override;
    void setIsConnecting(bool value) override;
    void setIsConnected(bool value) override;
    void setIsReconnecting(bool value) override;

    // The widgets, for the program's tests.
    QComboBox *serverPopUp() const { return m_serverPopUp; }
    QLineEdit *usernameField() const { return m_usernameField; }
    QLineEdit *passwordField() const { return m_passwordField; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QPushButton *connectButton() const { return m_connectButton; }
    QPushButton *quitButton() const { return m_quitButton; }
    Window *serverAddressEntryPanel() const { return m_addressPanel; }
    QLineEdit *serverAddressField() const { return m_addressField; }
    QPushButton *serverEntryOKButton() const { return m_addressOKButton; }
    QPushButton *serverEntryCancelButton() const { return m_addressCancelButton; }
    ItemKind itemKind(int index) const;

signals:
    void hostStringChanged(const QString &host);
    void usernameStringChanged(const QString &username);
    void passwordStringChanged();
    void serverAddressEntryChanged();
    void selectedServerTitleChanged();
    void canChangeSettingsChanged();
    void connectionStatusStringChanged();

protected:
    void loadWindow() override;

private:
    void retranslate();
    void refreshState();
    void setSelectedServerTitle(const QString &title);
    void writeSavedServers();
    void addItem(const QString &title, ItemKind kind, int index, bool enabled = true);
    void followManager();
    void connectionAttemptFailed();
    void serviceResolved(const NetService &service);
    void serviceDidNotResolve(const NetService &service);

    ServerDiscovery *m_discovery = nullptr;
    QPointer<LoginManager> m_followedManager;
    QList<QMetaObject::Connection> m_managerConnections;

    QString m_hostString;
    QString m_usernameString;
    QString m_passwordString;
    QString m_serverAddressEntry;
    QString m_selectedServerTitle;
    QList<QVariantMap> m_savedServers;
    // The saved address the delete item stands for (its place in the list).
    int m_deleteIndex = -1;
    bool m_isHandlingServerPopUpChanged = false;
    bool m_failureAlertShown = false;
    bool m_lastCanChangeSettings = true;
    bool m_lastCanAccept = false;
    QString m_lastStatus;

    QComboBox *m_serverPopUp = nullptr;
    QLabel *m_serverLabel = nullptr;
    QLabel *m_usernameLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_usernameField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_connectButton = nullptr;
    QPushButton *m_quitButton = nullptr;
    QPointer<Window> m_addressPanel;
    QLabel *m_addressLabel = nullptr;
    QLineEdit *m_addressField = nullptr;
    QPushButton *m_addressOKButton = nullptr;
    QPushButton *m_addressCancelButton = nullptr;
};
