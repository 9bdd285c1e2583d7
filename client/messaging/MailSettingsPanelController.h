#pragma once

#include "ui/KRWindowController.h"

class KREmailSenderManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
struct MailSettings;

// The workstation's mail settings, where the mail application's accounts
// used to be set up: the server the mail leaves through (TLS always), the
// authority its certificate is checked against when it is not one of the
// system's (an office relay's own), or the desktop's mail program; the
// login, the senders; Test Login tries the login without sending. Accept saves them (the password goes to the
// password store, and only when it was typed) and runs the test login.
class MailSettingsPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit MailSettingsPanelController(QObject *parent = nullptr);

    void setUp() override;
    // Shows the manager's settings; the password field stays empty, which
    // keeps the stored password.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    KREmailSenderManager *manager() const;
    void setManager(KREmailSenderManager *manager);

    // The settings as the panel shows them; senders read from their lines
    // ("Name <address>" or an address alone).
    MailSettings panelSettings() const;
    static QList<struct MailIdentity> identitiesFromLines(const QString &lines);
    // Saves and starts the test login.
    void save();
    void testLogin();

    QComboBox *transportButton() const { return m_transport; }
    QLineEdit *hostField() const { return m_host; }
    QSpinBox *portField() const { return m_port; }
    QComboBox *securityButton() const { return m_security; }
    QLineEdit *userNameField() const { return m_userName; }
    QLineEdit *passwordField() const { return m_password; }
    // The authority's certificate file (PEM); empty for the system's.
    QLineEdit *authorityField() const { return m_authority; }
    QPushButton *chooseAuthorityButton() const { return m_chooseAuthority; }
    QPlainTextEdit *sendersView() const { return m_senders; }
    QPushButton *testLoginButton() const { return m_testLogin; }
    QLabel *statusLabel() const { return m_status; }

protected:
    void loadWindow() override;

private:
    void retranslate();
    void updateEnabled();
    void chooseAuthority();

    KREmailSenderManager *m_manager = nullptr;
    QLabel *m_transportLabel = nullptr;
    QComboBox *m_transport = nullptr;
    QLabel *m_hostLabel = nullptr;
    QLineEdit *m_host = nullptr;
    QLabel *m_portLabel = nullptr;
    QSpinBox *m_port = nullptr;
    QLabel *m_securityLabel = nullptr;
    QComboBox *m_security = nullptr;
    QLabel *m_userNameLabel = nullptr;
    QLineEdit *m_userName = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_authorityLabel = nullptr;
    QLineEdit *m_authority = nullptr;
    QPushButton *m_chooseAuthority = nullptr;
    QLabel *m_sendersLabel = nullptr;
    QPlainTextEdit *m_senders = nullptr;
    QPushButton *m_testLogin = nullptr;
    QLabel *m_status = nullptr;
    bool m_passwordEdited = false;
};
