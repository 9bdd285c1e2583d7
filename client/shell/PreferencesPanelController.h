#pragma once

#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class FileSizeToleranceViewController;
class KRUserDefaultsManager;
class LanguagePickerPopoverController;
class QAction;
class QRect;
class QActionGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolBar;
class QVBoxLayout;
class StaffPermissionsEditorViewController;

// The Preferences window: a toolbar of panes in which the logged-in staff
// member changes what the preferences store keeps (the office's
// appearance, taxes, quote and birthday ranges, password policy,
// insurance modules and confirmation e-mail; his own language, import size
// limit and suppressed alerts), with the staff permission editor as its
// Staff pane and the password sheet behind its Security pane.
//
// Every value is the store's: the controls show it and write it back, and
// follow a change made on any workstation. What only an administrator may
// change (the office's password policy, other staff members' permissions)
// is offered to administrators only, and refused by the store and the
// server for anybody else.
class PreferencesPanelController : public KRWindowController
{
    Q_OBJECT

public:
    // The panes, in toolbar order.
    enum Pane { GeneralPane, UploadsPane, SecurityPane, InsurancePane, StaffPane, EmailPane, PaneCount };
    static const QString GeneralItemIdentifier;
    static const QString UploadsItemIdentifier;
    static const QString SecurityItemIdentifier;
    static const QString InsuranceItemIdentifier;
    static const QString StaffItemIdentifier;
    static const QString EmailItemIdentifier;

    // What resetting the cache ends with: the program quits and starts
    // again (the program installs it; none here).
    using RelaunchHandler = std::function<void()>;
    static void setRelaunchHandler(RelaunchHandler handler);

    explicit PreferencesPanelController(QObject *parent = nullptr);
    ~PreferencesPanelController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Panes.
    void showGeneralView();
    void showUploadsView();
    void showSecurityView();
    void showInsuranceView();
    void showStaffView();
    void showEmailView();
    // Puts the view into the holder, resizing the window around it so that
    // its top edge and horizontal centre stay, as far as the screen allows.
    void showView(QWidget *view);
    // The window's frame for the wanted one, moved and if need be shrunk so
    // that the whole window stays on its screen's free area.
    static QRect keptOnScreen(const QWidget *panel, const QRect &wanted);
    QString selectedItemIdentifier() const;
    QWidget *shownView() const;

    // Appearance: 0 follows the system, 1 light, 2 dark.
    quint64 applicationAppearance() const { return m_applicationAppearance; }
    void setApplicationAppearance(quint64 appearance);
    void appearanceButtonPressed(QObject *sender);
    const QList<QPushButton *> &appearanceButtons() const { return m_appearanceButtons; }

    bool hasSuperuserPermissions() const { return m_hasSuperuserPermissions; }
    // A change shows the Security pane again when it is the one selected.
    void setHasSuperuserPermissions(bool superuser);
    bool enforceStrongPassword() const { return m_enforceStrongPassword; }
    void setEnforceStrongPassword(bool enforce);

    std::optional<QString> username() const { return m_username; }
    QString changePasswordTitle() const;
    bool canChangePassword() const;
    // Opens the password sheet for the logged-in user (beeps without one).
    void savePassword();
    QString passwordInfoTitle() const;
    // Criterion 1 to 5: "n - text", the number in the current language.
    QString passwordInfoCriterion(int number) const;

    bool canChangeLanguage() const;
    QString languageButtonTitle() const;
    void showLanguagePickerPopover(QObject *sender);
    LanguagePickerPopoverController *languagePickerPopoverController() const;

    QString quoteDurationString() const;
    QString birthdayRangeTitle() const;
    QString birthdayRangeString() const;

    void resetSuppressedAlerts();
    // Asks, then empties the blob cache and has the program start again.
    void resetDataCache();

    // The confirmation e-mail texts being edited.
    std::optional<QString> subjectString() const { return m_subjectString; }
    void setSubjectString(const std::optional<QString> &subject);
    std::optional<QString> messageString() const { return m_messageString; }
    // Stores the text trimmed (blank as none).
    void setMessageText(const QString &message);
    bool canSaveAppointmentEmailConfirmationValues() const;
    void saveAppointmentEmailConfirmationValues();
    void resetAppointmentEmailConfirmationValues();

    QToolBar *toolbar() const { return m_toolbar; }
    QAction *paneAction(Pane pane) const { return m_paneActions[pane]; }
    QWidget *generalView() const { return m_generalView; }
    QWidget *securityView() const { return m_securityView; }
    QWidget *securityStrongPasswordView() const { return m_securityStrongPasswordView; }
    QWidget *insuranceView() const { return m_insuranceView; }
    QWidget *emailView() const { return m_emailView; }
    FileSizeToleranceViewController *fileSizeToleranceViewController() const { return m_fileSizeTolerance; }
    StaffPermissionsEditorViewController *staffPermissionsEditorViewController() const
    {
        return m_staffEditor;
    }
    QPushButton *languageButton() const { return m_languageButton; }
    QPushButton *saveEmailButton() const { return m_saveEmailButton; }
    QPlainTextEdit *messageTextView() const { return m_messageText; }
    QCheckBox *enforceStrongPasswordBox() const { return m_enforceStrongPasswordBox; }
    QCheckBox *groupingNameTranslationBox() const { return m_groupingNameTranslationBox; }

protected:
    void loadWindow() override;

private:
    KRUserDefaultsManager *store() const;
    // A label retitled from the catalogue key on every language change.
    QLabel *textLabel(QWidget *parent, const QString &key);
    QWidget *buildGeneralView();
    QWidget *buildSecurityView(bool strongPassword);
    QWidget *buildInsuranceView();
    QWidget *buildEmailView();
    void selectItem(Pane pane);
    void storeChanged();
    void retranslate();
    void updateControls();

    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_paneGroup = nullptr;
    QAction *m_paneActions[PaneCount] = {};
    QWidget *m_holderBox = nullptr;
    QVBoxLayout *m_holderLayout = nullptr;
    QPointer<QWidget> m_shownView;
    QWidget *m_generalView = nullptr;
    QWidget *m_securityView = nullptr;
    QWidget *m_securityStrongPasswordView = nullptr;
    QWidget *m_insuranceView = nullptr;
    QWidget *m_emailView = nullptr;
    FileSizeToleranceViewController *m_fileSizeTolerance = nullptr;
    StaffPermissionsEditorViewController *m_staffEditor = nullptr;
    QPointer<LanguagePickerPopoverController> m_languagePicker;

    QList<QPushButton *> m_appearanceButtons;
    QList<QLabel *> m_texts; // labels retitled on every language change, by key
    QList<QString> m_textKeys;
    QPushButton *m_languageButton = nullptr;
    QSpinBox *m_quoteMonths = nullptr;
    QLabel *m_quoteDurationLabel = nullptr;
    QSpinBox *m_birthdayDays = nullptr;
    QLabel *m_birthdayRangeLabel = nullptr;
    QLabel *m_birthdayRangeTitleLabel = nullptr;
    QLineEdit *m_taxFields[4] = {};
    QCheckBox *m_formatPhonesBox = nullptr;
    QCheckBox *m_groupingNameTranslationBox = nullptr;
    QPushButton *m_resetAlertsButton = nullptr;
    QPushButton *m_resetCacheButton = nullptr;
    QPushButton *m_changePasswordButtons[2] = {};
    QCheckBox *m_enforceStrongPasswordBox = nullptr;
    QLabel *m_passwordInfoTitleLabel = nullptr;
    QLabel *m_criteriaLabels[5] = {};
    QCheckBox *m_usInsuranceBox = nullptr;
    QCheckBox *m_ohipInsuranceBox = nullptr;
    QLineEdit *m_subjectField = nullptr;
    QPlainTextEdit *m_messageText = nullptr;
    QPushButton *m_saveEmailButton = nullptr;
    QPushButton *m_resetEmailButton = nullptr;

    quint64 m_applicationAppearance = 0;
    bool m_hasSuperuserPermissions = false;
    bool m_enforceStrongPassword = false;
    std::optional<QString> m_username;
    std::optional<QString> m_subjectString;
    std::optional<QString> m_messageString;
    bool m_updating = false;
};
