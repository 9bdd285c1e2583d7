#pragma once

#include "ui/PaddedTitleButton.h"

#include "ui/KRWindowController.h"

class ConnectionOverlayViewController;
class LoginManager;
class QLabel;
class QPushButton;

// The sheet that covers the main window while a broken connection is being
// made again: the connection's status, and two ways out, log out (back to
// the login sheet) and quit. Every screen keeps its state underneath. It
// closes with code 1, by itself when the connection is good again or when
// the user logs out (logoutWasPressed tells which).
class ReconnectionPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool logoutWasPressed READ logoutWasPressed NOTIFY logoutWasPressedChanged)
    Q_PROPERTY(
        QString connectionStatusString READ connectionStatusString NOTIFY connectionStatusStringChanged)

public:
    explicit ReconnectionPanelController(QObject *parent = nullptr);

    void setUp() override;

    bool logoutWasPressed() const { return m_logoutWasPressed; }
    // The login manager's status line.
    QString connectionStatusString() const;

    // Each showing starts with logoutWasPressed false.
    void runSheetForWindow(QWidget *parent, CompletionBlock block);
    // Log out: also pressed for the user when a reconnection attempt failed.
    void logoutButtonPressed();
    // Ends the program at once, without asking.
    void quit();

    // The connection counts as good before the first connection of a login,
    // and while it is connected, not reconnecting and its host reachable.
    static bool connectionIsGood(const DataLayerSource &source);
    // The rule to apply whenever the connection or the host's reachability
    // changes: good, the sheet (when shown) is accepted; not good, it is run
    // on the window unless it or the login sheet is already shown. When it
    // ends with log out, logoutRequested follows.
    void updateReconnectionState(QWidget *window, bool loginSheetShown);

    // The status line and spinner, the overlay's.
    ConnectionOverlayViewController *connectionOverlayViewController() const
    {
        return m_connectionOverlayViewController;
    }
    QLabel *statusLabel() const { return m_statusLabel; }
    QPushButton *logoutButton() const { return m_logoutButton; }
    QPushButton *quitButton() const { return m_quitButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void logoutWasPressedChanged();
    void connectionStatusStringChanged();
    void logoutRequested();

protected:
    void loadWindow() override;

private:
    void retranslate();
    void refreshStatus();
    LoginManager *manager() const;

    bool m_logoutWasPressed = false;
    bool m_running = false;
    QString m_lastStatus;
    QLabel *m_titleLabel = nullptr;
    ConnectionOverlayViewController *m_connectionOverlayViewController = nullptr;
    QLabel *m_statusLabel = nullptr;
    PaddedTitleButton *m_logoutButton = nullptr;
    PaddedTitleButton *m_quitButton = nullptr;
};
