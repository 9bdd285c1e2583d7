/*
 * Checks a gateway's settings and gives back the first fault found, or an empty text when they
 * pass. The kind picks the branch: a command is judged by its argument list alone, a web service
 * by its address alone, so the fields of the other kind are not looked at.
 */
#include "platform/TextGatewaySettings.h"

#include "platform/LoopbackHost.h"

#include <QUrl>

namespace {

const QStringList &gatewayPlaceholders()
{
    static const QStringList names {QStringLiteral("{number}"), QStringLiteral("{text}"),
                                    QStringLiteral("{file}")};
    return names;
}

} // namespace

QString TextGatewaySettings::fault() const
{
    if (kind == Kind::Command) {
        if (command.isEmpty() || command.first().isEmpty())
            return QStringLiteral("the gateway has no program");
        for (const QString &argument : command) {
            // An exact match has to pass first, since the search below would find the placeholder
            // in it too: "{text}" is taken, "--body={text}" is refused.
            if (gatewayPlaceholders().contains(argument))
                continue;
            for (const QString &placeholder : gatewayPlaceholders())
                if (argument.contains(placeholder))
                    return QStringLiteral("a placeholder must be a whole argument");
        }
        // mid(1) leaves out the program, so both placeholders must stand among the arguments after
        // it; "{file}" stays optional.
        if (!command.mid(1).contains(QStringLiteral("{number}"))
            || !command.mid(1).contains(QStringLiteral("{text}")))
            return QStringLiteral("the command takes neither the number nor the text");
        return QString();
    }
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return QStringLiteral("the gateway's address is not valid");
    if (address.scheme() == QLatin1String("https"))
        return QString();
    // Plain http would carry the token and the patient's text in the clear.
    if (address.scheme() == QLatin1String("http") && isLoopbackHost(address.host()))
        return QString();
    return QStringLiteral("the gateway's address must use https");
}
