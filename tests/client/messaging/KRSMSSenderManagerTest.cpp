// The text-message sender: numbers read in the office's region and sent in
// E.164 form, a number that is no valid number refused, the text sent on
// the gateway chosen and exactly as typed, the answer on the main thread.

#include "QtTestWaits.h"
#include "RecordingGateway.h"

#include "messaging/KRSMSSenderManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace KRSMSSenderManagerTests {

class KRSMSSenderManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    TextGatewaySettings recorder(const QString &name, int exitCode = 0)
    {
        return RecordingGateway::make(folder, name, exitCode);
    }
    QStringList recorded(const QString &name) { return RecordingGateway::recorded(folder, name); }

    QTemporaryDir folder;
};

TEST_F(KRSMSSenderManagerTest, NumbersAreReadInTheOfficesRegionAndWrittenInE164)
{
    KRSMSSenderManager manager(folder.filePath(QStringLiteral("g.conf")),
                               MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
    const struct
    {
        const char *region;
        const char *typed;
        std::optional<QString> expected;
    } cases[] = {
        {"CA", "(514) 555-0199", QStringLiteral("+15145550199")},
        {"US", "+1 212-555-0100", QStringLiteral("+12125550100")},
        {"FR", "06 12 34 56 78", QStringLiteral("+33612345678")},
        {"US", "+33 6 12 34 56 78", QStringLiteral("+33612345678")},
        {"GB", "07400 123456", QStringLiteral("+447400123456")},
        // A number too short for its region, letters, nothing: refused.
        {"CA", "555-01", std::nullopt},
        {"CA", "call me", std::nullopt},
        {"CA", "   ", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        manager.setRegion(QLatin1String(c.region));
        EXPECT_EQ(manager.e164Number(QString::fromUtf8(c.typed)), c.expected);
    }
}

TEST_F(KRSMSSenderManagerTest, TheTextLeavesOnTheChosenGatewayExactlyAsTypedAndAFailureIsAFailure)
{
    KRSMSSenderManager manager(folder.filePath(QStringLiteral("g.conf")),
                               MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
    manager.setRegion(QStringLiteral("CA"));
    TextGatewaySettings broken = recorder(QStringLiteral("broken"));
    broken.command = {QStringLiteral("/bin/true"), QStringLiteral("--to={number}")};
    manager.setGateways({recorder(QStringLiteral("first")), recorder(QStringLiteral("second")),
                         recorder(QStringLiteral("failing"), 2), broken});
    EXPECT_EQ(manager.enabledMessagesServices(),
              (QStringList {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("failing")}));
    // The gateways survive a new manager.
    EXPECT_EQ(KRSMSSenderManager(folder.filePath(QStringLiteral("g.conf"))).enabledMessagesServices().size(),
              3);

    const QString text = QStringLiteral("Confirmé: \"mardi\" \\ 14 h 30 ") + QString(270, u'é');
    std::optional<TextSendResult> answer;
    QThread *answeredOn = nullptr;
    const auto send = [&](const QString &gateway, const QString &number) {
        answer.reset();
        manager.sendSMSMessage(gateway, number, text, QString(), [&](const TextSendResult &result) {
            answer = result;
            answeredOn = QThread::currentThread();
        });
        return CorvanTest::waitFor([&] { return answer.has_value(); }, 15000);
    };
    ASSERT_TRUE(send(QStringLiteral("second"), QStringLiteral("514 555 0199")));
    EXPECT_TRUE(answer->sent()) << answer->description.toStdString();
    EXPECT_EQ(answeredOn, QThread::currentThread());
    EXPECT_EQ(recorded(QStringLiteral("second")), (QStringList {QStringLiteral("+15145550199"), text}));
    EXPECT_TRUE(recorded(QStringLiteral("first")).isEmpty());

    ASSERT_TRUE(send(QStringLiteral("failing"), QStringLiteral("514 555 0199")));
    EXPECT_EQ(int(answer->status), int(TextSendResult::Status::Failed));
    ASSERT_TRUE(send(QStringLiteral("first"), QStringLiteral("555-01")));
    EXPECT_EQ(int(answer->status), int(TextSendResult::Status::Invalid));
    EXPECT_TRUE(recorded(QStringLiteral("first")).isEmpty());
    ASSERT_TRUE(send(QStringLiteral("broken"), QStringLiteral("514 555 0199")));
    EXPECT_EQ(int(answer->status), int(TextSendResult::Status::NotConfigured));
}

// Spaces and tabs around the text stay behind (its line breaks go); a text
// of nothing else is refused before any gateway hears of it.
TEST_F(KRSMSSenderManagerTest, TheTextGoesOutWithoutTheBlanksAroundItAndABlankTextIsRefused)
{
    KRSMSSenderManager manager(folder.filePath(QStringLiteral("g.conf")),
                               MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
    manager.setRegion(QStringLiteral("CA"));
    manager.setGateways({recorder(QStringLiteral("office"))});
    const struct
    {
        const char *name;
        QString text;
        QStringList received; // none: refused
    } cases[] = {
        {"blanks around",
         QStringLiteral(" \t See you\nat 9 \t "),
         {QStringLiteral("+15145550199"), QStringLiteral("See you\nat 9")}},
        {"blanks only", QStringLiteral(" \t  "), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.filePath(QStringLiteral("office.args")));
        std::optional<TextSendResult> answer;
        manager.sendSMSMessage(QStringLiteral("office"), QStringLiteral("514 555 0199"), c.text, QString(),
                               [&](const TextSendResult &result) { answer = result; });
        ASSERT_TRUE(CorvanTest::waitFor([&] { return answer.has_value(); }, 15000));
        EXPECT_EQ(answer->sent(), !c.received.isEmpty()) << answer->description.toStdString();
        EXPECT_EQ(recorded(QStringLiteral("office")), c.received);
    }
}

} // namespace KRSMSSenderManagerTests
