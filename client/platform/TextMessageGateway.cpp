/*
 * Builds the gateway that fits the settings and holds the checks on a message before it goes out.
 * make() turns faulty settings away and picks the subclass by kind; check() asks the settings for
 * their fault again, then goes through the message and stops at the first failure, handing back a
 * result built by answer().
 */
#include "platform/TextMessageGateway.h"

#include "platform/CommandTextGateway.h"
#include "platform/HttpTextGateway.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isE164Number(const QString &number)
{
    // A plus, a first digit other than 0, then 5 to 14 more, so 6 to 15 digits in all:
    // "+15145550101" has 11 and matches, while spaces or dashes between digits do not.
    static const QRegularExpression pattern(QStringLiteral("^\\+[1-9][0-9]{5,14}$"));
    return pattern.match(number).hasMatch();
}

} // namespace

TextSendResult TextMessageGateway::answer(TextSendResult::Status status, const QString &description)
{
    TextSendResult made;
    made.status = status;
    made.description = description;
    return made;
}

TextMessageGateway::TextMessageGateway(TextGatewaySettings settings)
    : m_settings(std::move(settings))
{ }

TextMessageGateway::~TextMessageGateway() = default;

std::unique_ptr<TextMessageGateway> TextMessageGateway::make(const TextGatewaySettings &settings)
{
    if (!settings.fault().isEmpty())
        return nullptr;
    if (settings.kind == TextGatewaySettings::Kind::Command)
        return std::make_unique<CommandTextGateway>(settings);
    return std::make_unique<HttpTextGateway>(settings);
}

TextSendResult TextMessageGateway::check(const TextMessage &message) const
{
    const QString fault = m_settings.fault();
    if (!fault.isEmpty())
        return answer(TextSendResult::Status::NotConfigured, fault);
    if (!isE164Number(message.number))
        return answer(TextSendResult::Status::Invalid,
                      QStringLiteral("the number is not a full international number"));
    if (message.text.trimmed().isEmpty())
        return answer(TextSendResult::Status::Invalid, QStringLiteral("the message is empty"));
    // size() counts the UTF-16 units of the untrimmed text, so an emoji outside the basic plane
    // uses up two.
    if (m_settings.maxLength > 0 && message.text.size() > m_settings.maxLength)
        return answer(TextSendResult::Status::TooLong,
                      QStringLiteral("the message has %1 characters; the gateway takes %2")
                          .arg(message.text.size())
                          .arg(m_settings.maxLength));
    if (!message.attachmentPath.isEmpty() && !QFileInfo(message.attachmentPath).isFile())
        return answer(TextSendResult::Status::Invalid, QStringLiteral("the file to send is not there"));
    // Sent means here that no check failed; nothing has left yet.
    return answer(TextSendResult::Status::Sent, QString());
}
