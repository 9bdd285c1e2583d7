#pragma once

#include "ui/KRWindowController.h"

class QLabel;
class QLineEdit;

// The workstation's settings of the Ontario claim service, a sheet on the
// office's Ontario screen: the service's sign-in page (what the screen
// opens), the address claims are posted to, the API key and the password.
// Only https addresses are taken; an empty field unsets its setting. The
// password is never shown: its field stays empty and says whether one is
// kept; what is typed there goes to the password store alone. Accept saves.
class OntarioClaimServiceSettingsPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit OntarioClaimServiceSettingsPanelController(QObject *parent = nullptr);

    void setUp() override;
    // Shows the workstation's settings; the password field stays empty,
    // which keeps the stored password.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The addresses are https (or empty) and a typed password has a key.
    bool canAccept() const override;

    // Saves the settings; false, the panel left as it is and the reason
    // shown, when the password could be kept nowhere.
    bool save();

    QLineEdit *signInPageField() const { return m_signInPage; }
    QLineEdit *serviceAddressField() const { return m_serviceAddress; }
    QLineEdit *apiKeyField() const { return m_apiKey; }
    QLineEdit *passwordField() const { return m_password; }
    QLabel *faultLabel() const { return m_fault; }

signals:
    // After a save, for the screens that read the settings.
    void settingsSaved();

protected:
    void loadWindow() override;

private:
    void retranslate();
    void updateFault();

    QLabel *m_signInPageLabel = nullptr;
    QLineEdit *m_signInPage = nullptr;
    QLabel *m_serviceAddressLabel = nullptr;
    QLineEdit *m_serviceAddress = nullptr;
    QLabel *m_apiKeyLabel = nullptr;
    QLineEdit *m_apiKey = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_fault = nullptr;
    bool m_passwordEdited = false;
    bool m_passwordKept = false;
    bool m_saveFailed = false;
};
