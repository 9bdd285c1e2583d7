/*
 * Passes a message to the desktop's mail program as command-line arguments and waits for the
 * hand-off to end. Sending goes from checking the message, through finding the program on the
 * search path, to running it; the first step that fails sets the status and ends the call.
 * Checking the setup does only the search.
 */
#include "platform/DesktopMailHandoff.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

DesktopMailHandoff::DesktopMailHandoff(QString program, int timeoutMs)
    : m_program(std::move(program))
    , m_timeoutMs(timeoutMs)
{ }

QStringList DesktopMailHandoff::arguments(const MailMessage &message)
{
    QStringList arguments;
    arguments << QStringLiteral("--utf8");
    // An empty subject or text leaves out its option too, so no option stands without a value.
    if (!message.subject.isEmpty())
        arguments << QStringLiteral("--subject") << message.subject;
    if (!message.text.isEmpty())
        arguments << QStringLiteral("--body") << message.text;
    // Paths are made absolute because the mail program may run in another working directory, where
    // a relative one would name a different file.
    for (const MailAttachment &attachment : message.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(attachment.path).absoluteFilePath();
    arguments << message.toAddress;
    return arguments;
}

MailSendResult DesktopMailHandoff::send(const MailMessage &message)
{
    MailSendResult result;
    QString fault = MailHeaders::messageFault(message, false);
    // An address that begins with a hyphen would read as an option.
    if (fault.isEmpty() && message.toAddress.startsWith(QLatin1Char('-')))
        fault = QStringLiteral("the recipient's address is not valid");
    if (!fault.isEmpty()) {
        result.status = MailSendResult::Status::InvalidMessage;
        result.description = fault;
        return result;
    }
    const QString program = QStandardPaths::findExecutable(m_program);
    if (program.isEmpty()) {
        result.status = MailSendResult::Status::NotConfigured;
        result.description = QStringLiteral("the desktop's mail hand-off is not installed");
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments(message));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // Blocks the calling thread for at most m_timeoutMs; after a kill, up to one more second lets
    // the process end before its QProcess is destroyed.
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.status = MailSendResult::Status::TimedOut;
        result.description = QStringLiteral("the desktop's mail program did not answer");
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.status = MailSendResult::Status::Failed;
        result.description = QStringLiteral("the desktop's mail program refused the message");
        return result;
    }
    // Sent means here that the hand-off exited with 0; whether the mail leaves is up to the
    // person.
    result.status = MailSendResult::Status::Sent;
    return result;
}

MailSendResult DesktopMailHandoff::verify()
{
    // Nothing is run or sent: Sent stands for "the program was found".
    MailSendResult result;
    result.status = QStandardPaths::findExecutable(m_program).isEmpty()
                        ? MailSendResult::Status::NotConfigured
                        : MailSendResult::Status::Sent;
    return result;
}
