/*
 * Posts a text message as a web form to the gateway's configured URL.
 */
#pragma once

#include "platform/TextMessageGateway.h"

class HttpTextGateway : public TextMessageGateway
{
public:
    explicit HttpTextGateway(TextGatewaySettings settings);
    TextSendResult send(const TextMessage &message, const QString &token) override;
};
