/*
 * Sends a text message by running the configured command, one process per message. The message is
 * checked first, its values are put into the command's arguments, and the program's exit decides
 * the result. The calling thread blocks until the program has ended or a time limit has passed.
 */
#include "platform/CommandTextGateway.h"

#include <QProcess>
#include <QProcessEnvironment>

CommandTextGateway::CommandTextGateway(TextGatewaySettings settings)
    : TextMessageGateway(std::move(settings))
{ }

QStringList CommandTextGateway::arguments(const TextMessage &message) const
{
    QStringList arguments;
    // The first entry is the program itself. A placeholder counts only as a whole argument: for
    // number 123, "{number}" becomes 123 while "--to={number}" is passed on as written.
    for (const QString &argument : m_settings.command.mid(1)) {
        if (argument == QLatin1String("{number}"))
            arguments << message.number;
        else if (argument == QLatin1String("{text}"))
            arguments << message.text;
        else if (argument == QLatin1String("{file}"))
            arguments << message.attachmentPath;
        else
            arguments << argument;
    }
    return arguments;
}

TextSendResult CommandTextGateway::send(const TextMessage &message, const QString &token)
{
    const TextSendResult checked = check(message);
    if (!checked.sent())
        return checked;
    QProcess process;
    process.setProgram(m_settings.command.first());
    process.setArguments(arguments(message));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited value goes first, so the program sees a token only when this call was given
    // one.
    environment.remove(QStringLiteral("CORVAN_GATEWAY_TOKEN"));
    if (!token.isEmpty())
        environment.insert(QStringLiteral("CORVAN_GATEWAY_TOKEN"), token);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(m_settings.timeoutMs))
        return answer(TextSendResult::Status::Failed,
                      QStringLiteral("the gateway's program could not be started"));
    // This wait has a full limit of its own after the one for starting: with 10000 ms the call may
    // take about 20 seconds, plus up to 2 more for the killed program to end.
    if (!process.waitForFinished(m_settings.timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return answer(TextSendResult::Status::TimedOut,
                      QStringLiteral("the gateway's program did not finish in time"));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return answer(
            TextSendResult::Status::Failed,
            QStringLiteral("the gateway's program failed (exit status %1)").arg(process.exitCode()));
    return answer(TextSendResult::Status::Sent, QString());
}
