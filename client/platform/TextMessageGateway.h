#pragma once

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

// What became of a text message. The description is for the person at the
// desk and never holds the number, the text or the token.
struct TextSendResult
{
    enum class Status { Sent, Invalid, TooLong, NotConfigured, TimedOut, Failed };
    Status status = Status::Failed;
    QString description;

    bool sent() const { return status == Status::Sent; }
};

// A named way out for text messages, where the messages application stood:
// a program run without a shell, or a request to a web service.
struct TextGatewaySettings
{
    enum class Kind { Command, Http };

    QString name;
    Kind kind = Kind::Command;
    // Command: the program and its arguments; an argument that is exactly
    // "{number}", "{text}" or "{file}" becomes that value, whole, and no
    // other argument may hold a placeholder.
    QStringList command;
    // Http: the address the message is posted to (https, or http on the
    // loopback only) as a form with the fields "to", "text" and, for a
    // file, "file" (its path).
    QString url;
    // The most characters the gateway takes; longer texts are refused, never
    // cut (0: no limit).
    int maxLength = 0;
    int timeoutMs = 30000;

    // The first fault of the settings, or an empty text.
    QString fault() const;

    bool operator==(const TextGatewaySettings &) const = default;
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

    TextGatewaySettings m_settings;
};

class CommandTextGateway : public TextMessageGateway
{
public:
    explicit CommandTextGateway(TextGatewaySettings settings);
    TextSendResult send(const TextMessage &message, const QString &token) override;
    // The command's arguments for the message (the program left out).
    QStringList arguments(const TextMessage &message) const;
};

class HttpTextGateway : public TextMessageGateway
{
public:
    explicit HttpTextGateway(TextGatewaySettings settings);
    TextSendResult send(const TextMessage &message, const QString &token) override;
};
