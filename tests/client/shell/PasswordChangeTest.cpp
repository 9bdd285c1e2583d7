// The password sheet as a real window on the offscreen platform against the
// test server: what it accepts with and without the office's strong-password
// rule, a change that the server makes (the new password logs in, the old
// one no longer does) and one it refuses, and the rule followed live.

#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "StaffLogins.h"

#include "database/QDQuery.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/UserPasswordPanelController.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"

#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PasswordChangeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_logins = std::make_unique<StaffLogins>(database());
        m_other = std::make_unique<OtherWorkstation>(database());
        KRUserDefaultsManager::sharedInstance()->setLoginManager(&source());
        KRPermissionsManager::sharedInstance()->setLoginManager(&source());
        panel()->setLoginManager(&source());
        otherWorkstation().exec(QStringLiteral(
            "DELETE FROM integer_default WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'"));
    }
    void TearDown() override
    {
        if (panel()->window()->isVisible())
            panel()->cancel();
        m_logins.reset();
        ScreenTest::TearDown();
    }

    static UserPasswordPanelController *panel() { return UserPasswordPanelController::sharedInstance(); }
    StaffLogins &logins() { return *m_logins; }
    bool canLogIn(const QString &userName, const QString &password)
    {
        return logins().connect(userName, password) != nullptr;
    }
    OtherWorkstation &otherWorkstation() { return *m_other; }

    // Logs the member in and waits until the shared store knows him.
    void logIn(const StaffLogins::Login &member)
    {
        ASSERT_NE(logins().publishAs(source(), member), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([] {
            KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
            return store->currentUserStaff() && store->integerDefaultsQuery()
                   && store->integerDefaultsQuery()->results();
        }));
    }
    // Opens the sheet for the staff member on a window of the test.
    void open(const std::optional<CorvanStaff> &staff, QList<int> *codes)
    {
        panel()->resetPanel();
        panel()->setCurrentStaff(staff);
        m_parent.resize(600, 400);
        m_parent.show();
        panel()->runSheetForWindow(&m_parent, [codes](int code) { codes->append(code); });
    }
    // Types both passwords into the sheet's fields, key by key (letters
    // beyond ASCII included).
    static void type(const QString &first, const QString &second)
    {
        for (const auto &[field, text] :
             {std::pair {panel()->password1Field(), first}, {panel()->password2Field(), second}}) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            for (const QChar character : text)
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }

private:
    std::unique_ptr<StaffLogins> m_logins;
    std::unique_ptr<OtherWorkstation> m_other;
    QWidget m_parent;
};

TEST_F(PasswordChangeTest, whatTheSheetAccepts)
{
    CorvanStaff staff;
    staff.rowID = 5;
    staff.userName = QStringLiteral("clerk");
    QList<int> codes;
    open(staff, &codes);
    EXPECT_EQ(panel()->changePasswordTitle(), QStringLiteral("Change Password For User 'clerk'"));

    struct Case
    {
        bool enforced;
        QString first, second;
        bool accepted;
    };
    const QList<Case> cases {
        // The strong rule: 8 UTF-16 units with a lowercase and an uppercase
        // letter, a digit and a punctuation character.
        {true, "Abcde1!", "Abcde1!", false}, // 7 characters
        {true, "Abcdef1!", "Abcdef1!", true},
        {true, "Abcdef1$", "Abcdef1$", false}, // a symbol, not punctuation
        {true, "Abcdef1+", "Abcdef1+", false},
        {true, "Abcdef1.", "Abcdef1.", true},
        {true, "abcdef1!", "abcdef1!", false}, // no uppercase letter
        {true, "ABCDEF1!", "ABCDEF1!", false}, // no lowercase letter
        {true, "Abcdefg!", "Abcdefg!", false}, // no digit
        {true, "Äbcdéf1¿", "Äbcdéf1¿", true}, // letters and punctuation beyond ASCII
        // Spaces around count as typed for equality, trimmed for the rule.
        {true, "Abcdef1! ", "Abcdef1! ", true},
        {true, " Abcde1!", " Abcde1!", false},
        {true, "Abcdef1! ", "Abcdef1!", false},
        // Without the rule any non-blank password typed twice will do.
        {false, "weak", "weak", true},
        {false, "weak", "Weak", false},
        {false, "   ", "   ", false},
        {false, "", "", false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.first.toStdString() + " / " + each.second.toStdString());
        panel()->setEnforceStrongPassword(each.enforced);
        type(each.first, each.second);
        EXPECT_EQ(panel()->password1(), each.first);
        EXPECT_EQ(panel()->canAccept(), each.accepted);
        EXPECT_EQ(panel()->acceptButton()->isEnabled(), each.accepted);
    }

    // Blank passwords mark their labels; a staff member without a login name
    // can never be accepted.
    type(QStringLiteral(" "), QStringLiteral("x"));
    EXPECT_EQ(panel()->password1LabelColor(), CorvanColors::corvanLabelMissingEssentialDataColor());
    EXPECT_EQ(panel()->password2LabelColor(), std::nullopt);
    EXPECT_FALSE(panel()->passwordsAreDifferent());
    type(QStringLiteral("one"), QStringLiteral("two"));
    EXPECT_TRUE(panel()->passwordsAreDifferent());
    panel()->setEnforceStrongPassword(false);
    type(QStringLiteral("same"), QStringLiteral("same"));
    panel()->setCurrentStaff(CorvanStaff());
    EXPECT_FALSE(panel()->canAccept());
    EXPECT_EQ(panel()->changePasswordTitle(), QStringLiteral("No Staff Selected"));

    panel()->cancel();
    EXPECT_EQ(codes, QList<int> {0});
}

TEST_F(PasswordChangeTest, aChangedPasswordLogsInAndTheOldOneNoLonger)
{
    const auto clerk = logins().create(QStringLiteral("changer"));
    logIn(clerk);
    QList<int> codes;
    open(KRUserDefaultsManager::sharedInstance()->currentUserStaff(), &codes);
    const QString typed = QStringLiteral("New-Passw0rd ");
    type(typed, typed);
    Screenshots::save(panel()->window(), "password-sheet");

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Password Changed"));
    EXPECT_EQ(codes, QList<int> {1});
    EXPECT_TRUE(panel()->password1().isEmpty());

    // The password is the text as typed, its trailing space included.
    EXPECT_TRUE(canLogIn(clerk.userName, typed));
    EXPECT_FALSE(canLogIn(clerk.userName, typed.trimmed()));
    EXPECT_FALSE(canLogIn(clerk.userName, clerk.password));
}

TEST_F(PasswordChangeTest, aRefusedChangeKeepsTheSheetOpen)
{
    const auto admin = logins().create(QStringLiteral("target"), true);
    const auto clerk = logins().create(QStringLiteral("intruder"));
    logIn(clerk);
    CorvanStaff target;
    target.rowID = admin.rowID;
    target.userName = admin.userName;
    QList<int> codes;
    open(target, &codes);
    type(QStringLiteral("Taken-0ver!"), QStringLiteral("Taken-0ver!"));

    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Problem Changing Password"));
    EXPECT_TRUE(codes.isEmpty()) << "the sheet stays open";
    EXPECT_TRUE(panel()->window()->isVisible());
    EXPECT_EQ(panel()->password1(), QStringLiteral("Taken-0ver!"));
    EXPECT_TRUE(canLogIn(admin.userName, admin.password));
    panel()->cancel();
    EXPECT_EQ(codes, QList<int> {0});
}

TEST_F(PasswordChangeTest, theOfficeRuleIsFollowedWhileTheSheetIsOpen)
{
    const auto clerk = logins().create(QStringLiteral("ruled"));
    logIn(clerk);
    QList<int> codes;
    open(KRUserDefaultsManager::sharedInstance()->currentUserStaff(), &codes);
    ASSERT_FALSE(panel()->enforceStrongPassword());
    EXPECT_EQ(panel()->passwordInfoHolderView()->height(), 1);
    type(QStringLiteral("weak"), QStringLiteral("weak"));
    EXPECT_TRUE(panel()->canAccept());

    // An administrator elsewhere turns the rule on: the criteria open and
    // the weak password is no longer accepted.
    ASSERT_TRUE(
        otherWorkstation().exec(QStringLiteral("INSERT INTO integer_default (name, default_value) VALUES "
                                               "('KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE', 1)")));
    EXPECT_EVENTUALLY(panel()->enforceStrongPassword());
    EXPECT_TRUE(panel()->showStrongPasswordInfo());
    EXPECT_GT(panel()->passwordInfoHolderView()->height(), 1);
    EXPECT_FALSE(panel()->canAccept());
    EXPECT_EQ(panel()->passwordInfoCriterion(5),
              QStringLiteral("5 - Include 1 special character (@, #, %, &, *,  _, -, ?)"));
    Screenshots::save(panel()->window(), "password-sheet-strong");
    // The same in a dark palette: the labels follow it.
    const QPalette light = panel()->window()->palette();
    QPalette dark(QColor(50, 50, 52), QColor(36, 36, 38));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    panel()->window()->setPalette(dark);
    type(QString(), QStringLiteral("x"));
    Screenshots::save(panel()->window(), "password-sheet-dark");
    panel()->window()->setPalette(light);
    type(QStringLiteral("weak"), QStringLiteral("weak"));

    // The sheet cannot switch the office's rule off for this password.
    panel()->toggleStrongPassword();
    EXPECT_TRUE(panel()->enforceStrongPassword());
    EXPECT_FALSE(panel()->canAccept());

    // Turned off again elsewhere: the box collapses to one point.
    ASSERT_TRUE(otherWorkstation().exec(QStringLiteral("UPDATE integer_default SET default_value = 0 WHERE "
                                                       "name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'")));
    EXPECT_EVENTUALLY(!panel()->enforceStrongPassword());
    EXPECT_EQ(panel()->passwordInfoHolderView()->height(), 1);
    EXPECT_TRUE(panel()->canAccept());
    // Asking for more than the office does stays possible.
    panel()->toggleStrongPassword();
    EXPECT_TRUE(panel()->enforceStrongPassword());
    EXPECT_FALSE(panel()->canAccept());
    panel()->cancel();
}

} // namespace
