// The text-message gateways' settings panel: gateways added, edited and
// removed; a program's arguments read back whole (quotes, blanks); the
// token kept in the password store only when typed, never in the settings
// file; a gateway's fault shown as it is typed.

#include "Screenshots.h"

#include "messaging/KRSMSSenderManager.h"
#include "messaging/TextGatewaySettingsPanelController.h"
#include "ui/ConnectionAware.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    emit field->textEdited(text);
}

} // namespace

TEST(TextGatewaySettingsPanel, GatewaysAreEditedAndSavedWithTheirTokensInTheStoreAlone)
{
    QTemporaryDir folder;
    const QString settingsFile = folder.filePath(QStringLiteral("g.conf"));
    const QString tokenFile = folder.filePath(QStringLiteral("private/tokens"));
    KRSMSSenderManager manager(settingsFile, MailPasswordStore(tokenFile, false));
    TextGatewaySettings existing;
    existing.name = QStringLiteral("office");
    existing.command = {QStringLiteral("/opt/sms/send"), QStringLiteral("--from"),
                        QStringLiteral("Front Desk"),    QStringLiteral("say \"hi\""),
                        QStringLiteral("{number}"),      QStringLiteral("{text}")};
    manager.setGateways({existing});
    auto panel =
        std::unique_ptr<TextGatewaySettingsPanelController>(create<TextGatewaySettingsPanelController>());
    panel->setManager(&manager);
    ASSERT_EQ(panel->gatewayList()->count(), 1);
    EXPECT_TRUE(panel->faultLabel()->text().isEmpty());
    // Shown as one line, read back into the same arguments.
    EXPECT_EQ(panel->panelGateways(), QList<TextGatewaySettings> {existing});

    panel->addGateway();
    EXPECT_EQ(panel->gatewayList()->count(), 2);
    type(panel->nameField(), QStringLiteral("web"));
    panel->kindButton()->setCurrentIndex(1);
    type(panel->urlField(), QStringLiteral("http://sms.example/send"));
    // Plain http to another host would carry the token in the clear.
    EXPECT_FALSE(panel->faultLabel()->text().isEmpty());
    type(panel->urlField(), QStringLiteral("https://sms.example/send"));
    EXPECT_TRUE(panel->faultLabel()->text().isEmpty());
    panel->maxLengthField()->setValue(160);
    type(panel->tokenField(), QStringLiteral("s3cret-token"));
    type(panel->regionField(), QStringLiteral("ca"));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("text_gateway_settings_panel"));

    // A third one, removed again: the tokens stay with their gateways.
    panel->addGateway();
    type(panel->tokenField(), QStringLiteral("dropped"));
    panel->removeGateway();
    EXPECT_EQ(panel->gatewayList()->count(), 2);
    EXPECT_EQ(panel->gatewayList()->currentRow(), 1);
    EXPECT_EQ(panel->nameField()->text(), QStringLiteral("web"));
    EXPECT_EQ(panel->tokenField()->text(), QStringLiteral("s3cret-token"));
    panel->save();

    const QList<TextGatewaySettings> saved = manager.gateways();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.at(1).kind, TextGatewaySettings::Kind::Http);
    EXPECT_EQ(saved.at(1).url, QStringLiteral("https://sms.example/send"));
    EXPECT_EQ(saved.at(1).maxLength, 160);
    EXPECT_EQ(manager.enabledMessagesServices(),
              (QStringList {QStringLiteral("office"), QStringLiteral("web")}));
    EXPECT_EQ(manager.region(), QStringLiteral("CA"));
    QFile settings(settingsFile);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("s3cret-token"));
    EXPECT_EQ(MailPasswordStore(tokenFile, false).read(QStringLiteral("gateway:web")),
              std::optional<QString>(QStringLiteral("s3cret-token")));
    EXPECT_EQ(MailPasswordStore(tokenFile, false).read(QStringLiteral("gateway:office")), std::nullopt);

    // Read again from the file, the token field empty: saving keeps the
    // stored token.
    KRSMSSenderManager reread(settingsFile, MailPasswordStore(tokenFile, false));
    EXPECT_EQ(reread.gateways(), saved);
    panel->setManager(&reread);
    panel->gatewayList()->setCurrentRow(1);
    EXPECT_TRUE(panel->tokenField()->text().isEmpty());
    panel->save();
    EXPECT_EQ(MailPasswordStore(tokenFile, false).read(QStringLiteral("gateway:web")),
              std::optional<QString>(QStringLiteral("s3cret-token")));
}
