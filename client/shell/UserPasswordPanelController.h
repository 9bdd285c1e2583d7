#pragma once

#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"

#include <QColor>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The sheet that sets a new password for one staff member's database
// login: the logged-in user's own (the preferences window, the strong
// password check after login) or another's (an administrator's reset in the
// permission list). The server decides whether the caller may.
//
// While the office enforces strong passwords the sheet lists the five
// criteria and accepts only a password that meets them; the enforcement
// follows the office-wide preference for as long as the sheet exists.
//
// Openers: take the shared panel, resetPanel(), setCurrentStaff(), then
// runSheetForWindow().
class UserPasswordPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString password1 READ password1 WRITE setPassword1 NOTIFY passwordsChanged)
    Q_PROPERTY(QString password2 READ password2 WRITE setPassword2 NOTIFY passwordsChanged)
    Q_PROPERTY(bool enforceStrongPassword READ enforceStrongPassword WRITE setEnforceStrongPassword NOTIFY
                   enforceStrongPasswordChanged)
    Q_PROPERTY(bool showStrongPasswordInfo READ showStrongPasswordInfo WRITE setShowStrongPasswordInfo NOTIFY
                   showStrongPasswordInfoChanged)
    Q_PROPERTY(QString changePasswordTitle READ changePasswordTitle NOTIFY currentStaffChanged)

public:
    static UserPasswordPanelController *sharedInstance();
    explicit UserPasswordPanelController(QObject *parent = nullptr);
    ~UserPasswordPanelController() override;

    void setUp() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    // The staff member's login name; none without one.
    std::optional<QString> username() const;
    QString changePasswordTitle() const;

    // As typed.
    const QString &password1() const { return m_password1; }
    void setPassword1(const QString &password);
    const QString &password2() const { return m_password2; }
    void setPassword2(const QString &password);

    bool enforceStrongPassword() const { return m_enforceStrongPassword; }
    void setEnforceStrongPassword(bool enforce);
    // This sheet only; the office's preference stays as it is. While the
    // office enforces strong passwords the sheet cannot stop enforcing them.
    void toggleStrongPassword();
    bool showStrongPasswordInfo() const { return m_showStrongPasswordInfo; }
    void setShowStrongPasswordInfo(bool show);

    // A login name, both passwords given (not blank), equal as typed, and,
    // while enforced, strong.
    bool canAccept() const override;
    // The missing-data colour for a blank password, else none (the default).
    std::optional<QColor> password1LabelColor() const;
    std::optional<QColor> password2LabelColor() const;
    bool passwordsAreDifferent() const;
    bool passwordsAreStrong() const;

    QString passwordInfoTitle() const;
    // "n - criterion" for n = 1 to 5.
    QString passwordInfoCriterion(int number) const;
    // The same line in the given language's digits; empty outside 1 to 5.
    static QString strongPasswordCriterion(const LocalizedStrings &strings, const QString &languageCode,
                                           int number);

    // Sets the password as typed; tells the user how it went. The sheet
    // closes (code 1) only on success.
    void changePassword();

    QLineEdit *password1Field() const { return m_password1Field; }
    QLineEdit *password2Field() const { return m_password2Field; }
    QWidget *passwordInfoHolderView() const { return m_passwordInfoHolder; }

signals:
    void passwordsChanged();
    void currentStaffChanged();
    void enforceStrongPasswordChanged(bool enforce);
    void showStrongPasswordInfoChanged(bool show);

protected:
    void loadWindow() override;

private:
    void retranslate();
    void updateInterface();

    std::optional<CorvanStaff> m_currentStaff;
    QString m_password1;
    QString m_password2;
    bool m_enforceStrongPassword = false;
    bool m_showStrongPasswordInfo = false;
    // The office's policy as last seen.
    bool m_officeEnforces = false;
    QMetaObject::Connection m_enforceConnection;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_password1Label = nullptr;
    QLabel *m_password2Label = nullptr;
    QLineEdit *m_password1Field = nullptr;
    QLineEdit *m_password2Field = nullptr;
    QWidget *m_passwordInfoHolder = nullptr;
    QWidget *m_passwordInfoView = nullptr;
    QLabel *m_passwordInfoTitleLabel = nullptr;
    QLabel *m_criterionLabels[5] = {};
    QCheckBox *m_toggleButton = nullptr;
};
