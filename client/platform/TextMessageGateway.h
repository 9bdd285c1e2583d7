#pragma once

#include "platform/TextGatewaySettings.h"
#include "platform/TextSendResult.h"

#include <QString>
#include <QStringList>

#include <memory>

// One text message: to one number in E.164 form ("+15145550101"), its text
// as typed, and a file to send with it (empty for none).
struct TextMessage
{
    QString number;
    QString text;
    QString attachmentPath;
};

class TextMessageGateway
{
public:
    virtual ~TextMessageGateway();

    // Blocks until the gateway answered: call it off the main thread. The
    // token (a secret of the gateway's account) reaches a command through
    // the environment (CORVAN_GATEWAY_TOKEN) and a web service as a bearer
    // token, never through arguments or logs.
    virtual TextSendResult send(const TextMessage &message, const QString &token) = 0;

    const TextGatewaySettings &settings() const { return m_settings; }

    // The gateway of the settings; none when they are faulty.
    static std::unique_ptr<TextMessageGateway> make(const TextGatewaySettings &settings);

protected:
    explicit TextMessageGateway(TextGatewaySettings settings);
    // The checks every kind makes before sending.
    TextSendResult check(const TextMessage &message) const;
    // A result of that status, described so.
    static TextSendResult answer(TextSendResult::Status status, const QString &description);

    TextGatewaySettings m_settings;
};
