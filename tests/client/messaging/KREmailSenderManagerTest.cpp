// The e-mail sender over a local SMTP server: its settings keep no password,
// the password lands in a file of the user's alone when no secret store
// answers, the test login sets the consent state, and a send runs off the
// main thread and answers on it.

#include "FakeSmtpServer.h"
#include "QtTestWaits.h"
#include "Screenshots.h"

#include "messaging/KREmailSenderManager.h"
#include "messaging/MailSettingsPanelController.h"
#include "ui/ConnectionAware.h"
#include "ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace KREmailSenderManagerTests {

// Runs the mail sender and its settings panel against an SMTP server started on this machine, with
// settings and passwords kept in a temporary folder. Managers built by makeManager share the same
// two files, so a second one shows what the first really stored. Logins and sends answer later
// through callbacks or the panel's widgets, so the tests wait for these before they look at the
// result. The permission value ties the login tests together: saving settings puts it back to
// untested, and a login then moves it on or leaves it there.
class KREmailSenderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a server or a folder.
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(folder.isValid());
    }

    std::unique_ptr<KREmailSenderManager> makeManager()
    {
        return std::make_unique<KREmailSenderManager>(
            settingsFile(), MailPasswordStore(passwordFile(), false, QStringLiteral("Corvan Mail Test")));
    }

    // Carries no password: callers hand it to setSettings separately. The server's own authority
    // file is included, since the system's authorities would not accept its certificate.
    MailSettings serverSettings() const
    {
        MailSettings settings;
        settings.smtp.host = QStringLiteral("127.0.0.1");
        settings.smtp.port = server.port();
        settings.smtp.userName = QLatin1String(FakeSmtpServer::UserName);
        settings.smtp.caFile = server.caFile();
        // Shorter than the 15 seconds the tests wait, so a stuck connection answers with its own
        // failure before the wait gives up.
        settings.smtp.totalTimeoutMs = 5000;
        // One plain sender, one with a line break in its name that has to be left out, and one
        // with an address but no name.
        settings.identities = {{QStringLiteral("Front desk"), QStringLiteral("desk@clinic.example")},
                               {QStringLiteral("Bad\nname"), QStringLiteral("bad@clinic.example")},
                               {QString(), QStringLiteral("billing@clinic.example")}};
        return settings;
    }

    // Neither subfolder exists when a test starts, so saving has to create them.
    QString settingsFile() const { return folder.filePath(QStringLiteral("settings/Mail.conf")); }
    QString passwordFile() const { return folder.filePath(QStringLiteral("private/mail-passwords")); }

    FakeSmtpServer server;
    QTemporaryDir folder;
};

TEST_F(KREmailSenderManagerTest, ThePasswordStaysOutOfTheSettingsInAFileOfTheUsersAlone)
{
    {
        auto manager = makeManager();
        // False before anything is stored and true for the new manager below: the answer follows
        // the stored settings, not a running program.
        EXPECT_FALSE(manager->mailApplicationAlreadyLaunched());
        ASSERT_TRUE(manager->setSettings(serverSettings(), QLatin1String(FakeSmtpServer::Password)));
    }
    QFile settings(settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray stored = settings.readAll();
    EXPECT_FALSE(stored.contains("Pa55")) << stored.constData();
    // Shows that the file holds the real settings, so the missing password is not just down to an
    // empty file.
    EXPECT_TRUE(stored.contains("desk@clinic.example"));
    // The mask keeps Qt's owner, group and other bits and drops the 0x0700 ones, which describe
    // the current user. What remains must be 0x6000: read and write for the owner, nothing for
    // group or others.
    EXPECT_EQ(QFileInfo(passwordFile()).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // The folder needs the execute bit as well, 0x7000 in all, because without it the owner could
    // not enter it.
    EXPECT_EQ(QFileInfo(QFileInfo(passwordFile()).absolutePath()).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A new manager reads both back; a sender with a line break in its name
    // is no account.
    auto manager = makeManager();
    EXPECT_TRUE(manager->mailApplicationAlreadyLaunched());
    EXPECT_EQ(manager->senderAddresses(), (QStringList {QStringLiteral("desk@clinic.example"),
                                                        QStringLiteral("billing@clinic.example")}));
    EXPECT_EQ(manager->settings().smtp.host, QStringLiteral("127.0.0.1"));
    // The settings handed out leave the password empty even though one is stored; the login that
    // follows passes only if the new manager read it back.
    EXPECT_TRUE(manager->settings().smtp.password.isEmpty());
    bool done = false;
    manager->startCheckingMailAutomationPrivacy([&](const MailSendResult &) { done = true; });
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(done, 15000);
    EXPECT_EQ(manager->mailAutomationPrivacyPermission(), quint64(KREmailSenderManager::LoginPassed));
}

TEST_F(KREmailSenderManagerTest, TheTestLoginSetsTheConsentStateAndNewSettingsUntestIt)
{
    auto manager = makeManager();
    // Saving succeeds with a wrong password, as it takes a login to find that out.
    ASSERT_TRUE(manager->setSettings(serverSettings(), QStringLiteral("wrong")));
    bool done = false;
    manager->startCheckingMailAutomationPrivacy([&](const MailSendResult &) { done = true; });
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(done, 15000);
    EXPECT_EQ(manager->mailAutomationPrivacyPermission(), quint64(KREmailSenderManager::LoginRefused));

    ASSERT_TRUE(manager->setSettings(serverSettings(), QLatin1String(FakeSmtpServer::Password)));
    // The refusal belonged to the old password, so saving a new one must drop it and not carry it
    // over.
    EXPECT_EQ(manager->mailAutomationPrivacyPermission(), quint64(KREmailSenderManager::Untested));
    // Without this reset the wait below would pass at once on the first login's answer.
    done = false;
    manager->startCheckingMailAutomationPrivacy([&](const MailSendResult &) { done = true; });
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(done, 15000);
    EXPECT_EQ(manager->mailAutomationPrivacyPermission(), quint64(KREmailSenderManager::LoginPassed));
    // Two logins have run by now, and neither may have sent a message.
    EXPECT_EQ(server.messageCount(), 0);
}

TEST_F(KREmailSenderManagerTest, ASendRunsOffTheMainThreadAndAnswersOnIt)
{
    auto manager = makeManager();
    ASSERT_TRUE(manager->setSettings(serverSettings(), QLatin1String(FakeSmtpServer::Password)));
    MailMessage message;
    message.fromAddress = QStringLiteral("desk@clinic.example");
    message.toAddress = QStringLiteral("zoe@patients.example");
    message.subject = QStringLiteral("Confirmation");
    message.text = QStringLiteral("See you on Tuesday.");
    std::optional<MailSendResult> answer;
    // Filled in by the callback, to compare its thread with the one the test runs on.
    QThread *answeredOn = nullptr;
    manager->sendEmailMessage(message, [&](const MailSendResult &result) {
        answer = result;
        answeredOn = QThread::currentThread();
    });
    EXPECT_TRUE(manager->isSending());
    // The callback has to run on this thread, which has not gone back to its event loop yet, so no
    // answer can be in at this point.
    EXPECT_FALSE(answer.has_value());
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 15000);
    EXPECT_TRUE(answer->sent()) << answer->description.toStdString();
    EXPECT_EQ(answeredOn, QThread::currentThread());
    // The manager must be free again once the answer is in.
    EXPECT_FALSE(manager->isSending());
    EXPECT_EQ(server.messageCount(), 1);

    // Nothing configured: the answer still comes, on the main thread.
    auto unset = std::make_unique<KREmailSenderManager>(folder.filePath(QStringLiteral("other.conf")),
                                                        MailPasswordStore(passwordFile(), false));
    // Clears the first send's result, which would otherwise satisfy the next wait.
    answer.reset();
    unset->sendEmailMessage(message, [&](const MailSendResult &result) { answer = result; });
    CORVAN_TRY_VERIFY(answer.has_value());
    EXPECT_EQ(int(answer->status), int(MailSendResult::Status::NotConfigured));
}

} // namespace KREmailSenderManagerTests

namespace KREmailSenderManagerTests {

// The mail settings panel: senders read from their lines, the stored
// password kept unless one is typed, the test login's answer shown.
TEST_F(KREmailSenderManagerTest, TheSettingsPanelKeepsThePasswordUnlessOneIsTypedAndShowsTheTestLogin)
{
    // A blank line is skipped, spaces around a line are trimmed, a bare address gets an empty
    // name, and the opening bracket needs no space before it.
    EXPECT_EQ(MailSettingsPanelController::identitiesFromLines(QStringLiteral(
                  "Front Desk <desk@clinic.example>\n\n  billing@clinic.example  \nDr. Ruiz<r@x.example>")),
              (QList<MailIdentity> {{QStringLiteral("Front Desk"), QStringLiteral("desk@clinic.example")},
                                    {QString(), QStringLiteral("billing@clinic.example")},
                                    {QStringLiteral("Dr. Ruiz"), QStringLiteral("r@x.example")}}));

    auto manager = makeManager();
    ASSERT_TRUE(manager->setSettings(serverSettings(), QLatin1String(FakeSmtpServer::Password)));
    auto panel = std::unique_ptr<MailSettingsPanelController>(create<MailSettingsPanelController>());
    // The panel gets a plain pointer. The manager is declared first and so destroyed last, which
    // keeps it alive for as long as the panel.
    panel->setManager(manager.get());
    EXPECT_EQ(panel->hostField()->text(), QStringLiteral("127.0.0.1"));
    // A password is stored, but the panel leaves the field empty and does not show it.
    EXPECT_TRUE(panel->passwordField()->text().isEmpty());
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("mail_settings_panel"));

    // Saved without typing a password: the stored one still logs in.
    panel->testLogin();
    // The button coming back on marks the end of the login, so this relies on testLogin switching
    // it off before it returns.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->testLoginButton()->isEnabled(), 15000);
    EXPECT_EQ(panel->statusLabel()->text(), QStringLiteral("The mail server accepted the login."));
    EXPECT_EQ(manager->mailAutomationPrivacyPermission(), quint64(KREmailSenderManager::LoginPassed));

    // A typed password replaces it.
    panel->passwordField()->setText(QStringLiteral("typed-wrong"));
    // In Qt, setText does not emit textEdited, which is kept for the user's own typing. The test
    // emits it by hand so that the panel takes the password as typed.
    emit panel->passwordField()->textEdited(QStringLiteral("typed-wrong"));
    panel->testLogin();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->testLoginButton()->isEnabled(), 15000);
    EXPECT_TRUE(panel->statusLabel()->text().startsWith(QStringLiteral("The login failed: ")));
    EXPECT_EQ(manager->mailAutomationPrivacyPermission(), quint64(KREmailSenderManager::LoginRefused));
    // The field is emptied again after use, so the next login runs on the stored password.
    EXPECT_TRUE(panel->passwordField()->text().isEmpty());
}

// An office relay whose certificate comes from the office's own authority:
// the panel names the authority's file, which the login then checks the
// server against; without it the system's authorities know no such server
// and the login fails on its certificate.
TEST_F(KREmailSenderManagerTest, TheSettingsPanelNamesTheAuthorityOfTheServersCertificate)
{
    auto manager = makeManager();
    auto panel = std::unique_ptr<MailSettingsPanelController>(create<MailSettingsPanelController>());
    panel->setManager(manager.get());
    EXPECT_TRUE(panel->authorityField()->text().isEmpty());
    EXPECT_EQ(panel->authorityField()->placeholderText(), QStringLiteral("The system's authorities"));
    panel->hostField()->setText(QStringLiteral("127.0.0.1"));
    panel->portField()->setValue(server.port());
    panel->userNameField()->setText(QLatin1String(FakeSmtpServer::UserName));
    panel->passwordField()->setText(QLatin1String(FakeSmtpServer::Password));
    emit panel->passwordField()->textEdited(panel->passwordField()->text());
    const struct
    {
        const char *name;
        QString authority;
        quint64 permission;
    } cases[] = {
        {"the office's authority named", server.caFile(), KREmailSenderManager::LoginPassed},
        {"the system's authorities", QString(), KREmailSenderManager::Untested},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        panel->authorityField()->setText(c.authority);
        // The password was typed once, before the loop. The first round stores it, and the second
        // has to work from the stored one.
        panel->testLogin();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->testLoginButton()->isEnabled(), 15000);
        EXPECT_EQ(manager->mailAutomationPrivacyPermission(), c.permission)
            << panel->statusLabel()->text().toStdString();
        // An empty authority must be stored as well, replacing the file named in the round before.
        EXPECT_EQ(manager->settings().smtp.caFile, c.authority);
        // Kept in the settings, shown again when the panel opens.
        EXPECT_EQ(makeManager()->settings().smtp.caFile, c.authority);
    }
    panel->authorityField()->setText(server.caFile());
    panel->save();
    // The loop left an empty authority in the settings. Filling the panel again from them shows
    // the file's path only if save really stored it.
    panel->resetPanel();
    EXPECT_EQ(panel->authorityField()->text(), server.caFile());
}

} // namespace KREmailSenderManagerTests
