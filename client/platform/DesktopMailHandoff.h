#pragma once

#include "platform/MailTransport.h"

#include <QString>

// Hands one message to the desktop's mail program through `xdg-email`, which
// opens it ready to send: the person sends it from there. The program runs
// without a shell, each value one whole argument.
class DesktopMailHandoff : public MailTransport
{
public:
    explicit DesktopMailHandoff(QString program = QStringLiteral("xdg-email"), int timeoutMs = 30000);

    MailSendResult send(const MailMessage &message) override;
    // True when the hand-off program is there.
    MailSendResult verify() override;
    bool deliversItself() const override { return false; }

    // The program's arguments for the message.
    static QStringList arguments(const MailMessage &message);

private:
    QString m_program;
    int m_timeoutMs;
};
