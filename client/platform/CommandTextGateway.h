#pragma once

#include "platform/TextMessageGateway.h"

#include <QStringList>

class CommandTextGateway : public TextMessageGateway
{
public:
    explicit CommandTextGateway(TextGatewaySettings settings);
    TextSendResult send(const TextMessage &message, const QString &token) override;
    // The command's arguments for the message (the program left out).
    QStringList arguments(const TextMessage &message) const;
};
