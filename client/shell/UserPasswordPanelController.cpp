/*
 * Runs the sheet in which a staff member's new password is typed twice, checked and stored. The
 * two strings, the chosen staff member and the strength switch are its state; changing one emits a
 * signal and calls updateInterface(), which derives the accept button and the label colours from
 * that state. The state can be set before loadWindow() has made the widgets, so the code that
 * mirrors it into them tests for them first. The office's policy arrives through a signal of
 * KRUserDefaultsManager, and changePassword() does the storing.
 */
#include "shell/UserPasswordPanelController.h"

#include "shell/FieldForm.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

UserPasswordPanelController *UserPasswordPanelController::sharedInstance()
{
    return KRWindowController::sharedInstance<UserPasswordPanelController>();
}

UserPasswordPanelController::UserPasswordPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

UserPasswordPanelController::~UserPasswordPanelController()
{
    // QObject cuts its connections only in its own destructor, when this class's members are
    // already gone. Cutting this one here keeps a policy change from reaching them in between.
    if (m_enforceConnection)
        disconnect(m_enforceConnection);
}

void UserPasswordPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("UserPasswordPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);

    m_titleLabel = boldLabel(panel);
    layout->addWidget(m_titleLabel);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_password1Label = new QLabel(panel);
    m_password2Label = new QLabel(panel);
    m_password1Field = new QLineEdit(panel);
    m_password2Field = new QLineEdit(panel);
    for (QLineEdit *field : {m_password1Field, m_password2Field}) {
        field->setEchoMode(QLineEdit::Password);
        field->setMinimumWidth(260);
    }
    form->addRow(m_password1Label, m_password1Field);
    form->addRow(m_password2Label, m_password2Field);
    layout->addLayout(form);

    // The criteria, in a box that collapses to one point when the office
    // does not ask for strong passwords.
    m_toggleButton = new QCheckBox(panel);
    layout->addWidget(m_toggleButton);
    m_passwordInfoHolder = new QWidget(panel);
    auto *holderLayout = new QVBoxLayout(m_passwordInfoHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_passwordInfoView = new QWidget(m_passwordInfoHolder);
    auto *criteria = new QVBoxLayout(m_passwordInfoView);
    criteria->setContentsMargins(18, 0, 0, 0);
    criteria->setSpacing(3);
    m_passwordInfoTitleLabel = boldLabel(m_passwordInfoView);
    criteria->addWidget(m_passwordInfoTitleLabel);
    // The loop variable is a reference to the pointer, so each new label lands in the member
    // array; a copy would leave the members unset.
    for (QLabel *&label : m_criterionLabels) {
        label = new QLabel(m_passwordInfoView);
        criteria->addWidget(label);
    }
    holderLayout->addWidget(m_passwordInfoView);
    layout->addWidget(m_passwordInfoHolder);

    layout->addStretch(1);
    // canAccept() is asked again at the moment of accepting, so nothing rests on the button's
    // enabled state being up to date.
    addSheetButtons(layout, [this] {
        if (canAccept())
            changePassword();
    });

    // textEdited is emitted for the user's typing but not for setText(), so the setters can write
    // to the fields without being called again.
    connect(m_password1Field, &QLineEdit::textEdited, this, &UserPasswordPanelController::setPassword1);
    connect(m_password2Field, &QLineEdit::textEdited, this, &UserPasswordPanelController::setPassword2);
    // The box has already flipped when this runs. clicked, unlike toggled, is not emitted by
    // setChecked(), so putting the box right does not start another toggle.
    connect(m_toggleButton, &QCheckBox::clicked, this, [this] {
        toggleStrongPassword();
        // A refused toggle puts the box back.
        m_toggleButton->setChecked(m_enforceStrongPassword);
    });
    m_password1Field->setFocus();
}

void UserPasswordPanelController::setUp()
{
    // A second run would connect to the defaults again and keep only the newer connection for the
    // destructor to cut.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    // The sheet follows the office's policy while it exists, also while it
    // is open.
    KRUserDefaultsManager *defaults = KRUserDefaultsManager::sharedInstance();
    m_enforceConnection =
        connect(defaults, &KRUserDefaultsManager::integerDefaultsChanged, this, [this, defaults] {
            // A signal that leaves the policy as it was must not touch the switch, or a user who
            // had turned the strong rule on himself would lose that choice.
            if (defaults->enforceStrongPasswordPreference() != m_officeEnforces) {
                m_officeEnforces = defaults->enforceStrongPasswordPreference();
                setEnforceStrongPassword(m_officeEnforces);
            }
        });
    // The signal tells only of changes, so the policy in force at the start has to be read here.
    m_officeEnforces = defaults->enforceStrongPasswordPreference();
    setEnforceStrongPassword(m_officeEnforces);
    retranslate();
    updateInterface();
}

void UserPasswordPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Clearing a field in code emits no textEdited, so the strings and the fields must each be
    // cleared.
    m_password1.clear();
    m_password2.clear();
    if (m_password1Field) {
        m_password1Field->clear();
        m_password2Field->clear();
        m_password1Field->setFocus();
    }
    emit passwordsChanged();
    updateInterface();
}

void UserPasswordPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void UserPasswordPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    emit currentStaffChanged();
    // The title contains the user name, so another staff member needs new texts as well as a new
    // verdict on the button.
    retranslate();
    updateInterface();
}

std::optional<QString> UserPasswordPanelController::username() const
{
    // A missing staff member, a missing user name and an empty one all give none, so a name that
    // is returned is never empty.
    if (!m_currentStaff || !m_currentStaff->userName || m_currentStaff->userName->isEmpty())
        return std::nullopt;
    return m_currentStaff->userName;
}

QString UserPasswordPanelController::changePasswordTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return QString();
    const auto name = username();
    return name ? PlaceholderFormatter::format(strings->changePasswordForUserTitle(), {*name})
                : strings->noStaffSelectedLabel();
}

void UserPasswordPanelController::setPassword1(const QString &password)
{
    m_password1 = password;
    // While the user types, the field already holds this text. Setting it again would move the
    // cursor to the end, which disturbs typing in the middle of the password.
    if (m_password1Field && m_password1Field->text() != password)
        m_password1Field->setText(password);
    emit passwordsChanged();
    updateInterface();
}

void UserPasswordPanelController::setPassword2(const QString &password)
{
    m_password2 = password;
    if (m_password2Field && m_password2Field->text() != password)
        m_password2Field->setText(password);
    emit passwordsChanged();
    updateInterface();
}

void UserPasswordPanelController::setEnforceStrongPassword(bool enforce)
{
    // Stored before the signal and updateInterface(), since canAccept() reads it.
    m_enforceStrongPassword = enforce;
    if (m_toggleButton)
        m_toggleButton->setChecked(enforce);
    emit enforceStrongPasswordChanged(enforce);
    setShowStrongPasswordInfo(enforce);
    updateInterface();
}

void UserPasswordPanelController::toggleStrongPassword()
{
    // The sheet may ask for more than the office does, never for less: a
    // staff member could otherwise switch the office's rule off for his own
    // password.
    if (m_enforceStrongPassword && m_officeEnforces)
        return;
    // Reached when the rule is off in the sheet or not demanded by the office, so this either
    // turns it on or drops one the user had chosen himself.
    setEnforceStrongPassword(!m_enforceStrongPassword);
}

void UserPasswordPanelController::setShowStrongPasswordInfo(bool show)
{
    m_showStrongPasswordInfo = show;
    if (m_passwordInfoHolder) {
        // Collapsed to one point, not zero, as the box was drawn.
        m_passwordInfoView->setVisible(show);
        m_passwordInfoHolder->setFixedHeight(show ? m_passwordInfoView->sizeHint().height() : 1);
        if (Window *panel = window(); panel && panel->layout()) {
            // Redoes the layout at once, so adjustSize() measures the panel with the holder's new
            // height and not with sizes cached earlier.
            panel->layout()->activate();
            panel->adjustSize();
        }
    }
    emit showStrongPasswordInfoChanged(show);
}

bool UserPasswordPanelController::canAccept() const
{
    // The two entries are compared as typed, so "abc" and "abc " do not match. The test for a user
    // name lets changePassword() dereference the staff member and the name.
    if (!username() || FieldForm::isBlank(m_password1) || FieldForm::isBlank(m_password2)
        || m_password1 != m_password2)
        return false;
    if (m_enforceStrongPassword) {
        // Strength is judged on the normalised text; when there is none, the password is refused
        // while the rule is on.
        const auto trimmed = CorvanStringAdditions::corvanNomalizedStringFromString(m_password1);
        return trimmed && LoginManager::passwordIsStrong(*trimmed);
    }
    return true;
}

std::optional<QColor> UserPasswordPanelController::password1LabelColor() const
{
    // None stands for the panel's ordinary colour. Only a blank entry is marked, not two entries
    // that differ.
    return FieldForm::isBlank(m_password1)
               ? std::optional<QColor>(CorvanColors::corvanLabelMissingEssentialDataColor())
               : std::nullopt;
}

std::optional<QColor> UserPasswordPanelController::password2LabelColor() const
{
    return FieldForm::isBlank(m_password2)
               ? std::optional<QColor>(CorvanColors::corvanLabelMissingEssentialDataColor())
               : std::nullopt;
}

bool UserPasswordPanelController::passwordsAreDifferent() const
{
    // A blank entry does not count as different, so there is no mismatch while the second field is
    // still to be filled: "abc" with an empty field gives false, "abc" with "abd" gives true.
    return !FieldForm::isBlank(m_password1) && !FieldForm::isBlank(m_password2) && m_password1 != m_password2;
}

bool UserPasswordPanelController::passwordsAreStrong() const
{
    // Looks at neither the switch nor the staff member, so it does not say whether the sheet can
    // be accepted. The entries are tested as typed.
    return !passwordsAreDifferent() && LoginManager::passwordIsStrong(m_password1)
           && LoginManager::passwordIsStrong(m_password2);
}

QString UserPasswordPanelController::passwordInfoTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->strongPasswordRequiredTitle() : QString();
}

QString UserPasswordPanelController::passwordInfoCriterion(int number) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strongPasswordCriterion(*strings, currentLanguageCode(), number) : QString();
}

QString UserPasswordPanelController::strongPasswordCriterion(const LocalizedStrings &strings,
                                                             const QString &languageCode, int number)
{
    // Criteria are counted from 1 but the array from 0: number 3 picks criteria[2], the lowercase
    // rule. This test keeps the index within the five entries.
    if (number < 1 || number > 5)
        return QString();
    const QString criteria[] = {strings.passwordNeedsAtLeastEightCharactersLabel(),
                                strings.passwordIncludeOneUppercaseCharacterLabel(),
                                strings.passwordIncludeOneLowercaseCharacterLabel(),
                                strings.passwordIncludeOneNumberLabel(),
                                strings.passwordIncludeOneSpecialCharacterLabel()};
    // The number is written the way the interface language writes digits.
    const QString digit = QLocale(languageCode).toString(number);
    return PlaceholderFormatter::format(QStringLiteral("%@ - %@"), {digit, criteria[number - 1]});
}

void UserPasswordPanelController::changePassword()
{
    // Past this point the staff member and the user name are known to be set, which the
    // dereferences below rely on.
    if (!canAccept())
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The password as typed: the spaces around it are part of it.
    const bool changed = KRUserDefaultsManager::sharedInstance()->setPassword(m_password1, *m_currentStaff);
    if (changed) {
        // The login manager reconnects with the password it holds: after the
        // logged-in user's own change that is the new one, or the next
        // reconnection would be refused.
        if (auto *manager = qobject_cast<LoginManager *>(loginManager());
            manager && manager->username() == *m_currentStaff->userName)
            manager->setPassword(m_password1);
        AlertPresenter::shared().runModal({strings->passwordChangedTitle(),
                                           strings->passwordChanged(),
                                           {},
                                           AlertPresenter::Style::Informational});
        // Cleared before accept(), so the panel does not keep the password for its next use.
        m_password1.clear();
        m_password2.clear();
        if (m_password1Field) {
            m_password1Field->clear();
            m_password2Field->clear();
        }
        emit passwordsChanged();
        accept();
        return;
    }
    // After a failure the sheet stays open with both entries in place, so the user can try again.
    AlertPresenter::shared().runModal(
        {strings->problemWithPasswordChangeTitle(), strings->problemWithPasswordChange(), {}});
}

void UserPasswordPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // loadWindow() makes all the labels in one run, so the title label stands for the rest; before
    // that there is nothing to fill.
    if (!strings || !m_titleLabel)
        return;
    window()->setWindowTitle(changePasswordTitle());
    m_titleLabel->setText(changePasswordTitle());
    m_password1Label->setText(strings->passwordLabel());
    m_password2Label->setText(strings->confirmPasswordLabel());
    m_toggleButton->setText(passwordInfoTitle());
    m_passwordInfoTitleLabel->setText(passwordInfoTitle());
    for (int i = 0; i < 5; ++i)
        m_criterionLabels[i]->setText(passwordInfoCriterion(i + 1));
}

void UserPasswordPanelController::updateInterface()
{
    // Emitted on each call, whether or not the verdict has changed, and also without a window; a
    // listener has to read canAccept() itself.
    emit canAcceptChanged();
    // In loadWindow() the labels are made before the sheet's buttons, so once there is an accept
    // button the labels coloured below exist too.
    if (!acceptButton())
        return;
    acceptButton()->setEnabled(canAccept());
    const auto colour = [](QLabel *label, const std::optional<QColor> &color) {
        // Starting from the parent's palette removes an earlier warning colour when none is given;
        // the label's own palette would still contain it.
        QPalette palette = label->parentWidget()->palette();
        if (color)
            palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    };
    colour(m_password1Label, password1LabelColor());
    colour(m_password2Label, password2LabelColor());
}
