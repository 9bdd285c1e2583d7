/*
 * Collects facts about the server into one map and prints them on standard output. RunInfoCommand
 * has GatherServerInfo fill the map, then picks the form from the options: an XML property list,
 * one bare value or a brace-enclosed listing. A fact that could not be read is left out of the
 * map, which the single-value forms turn into a failure. The main session is shared with the
 * caller, so only a session opened here is closed here.
 */
#include "AutobackupSchedule.h"
#include "ServerSessions.h"
#include "UtilityCommands.h"

#include "support/PropertyList.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

QString valueDescription(const QVariant &value)
{
    // Booleans need their own case, since toString() would give "true" or "false" instead of 1 or
    // 0.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        break;
    }
    // Strings stand bare when they hold only the characters of a bare word.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_$+/:.-]+$"));
    const QString text = value.toString();
    // The pattern needs at least one character, so an empty string falls through and is written as
    // "".
    if (bare.match(text).hasMatch())
        return text;
    QString quoted = text;
    // Backslashes must be doubled before the other replacements add their own: a"b becomes a\"b,
    // while the reverse order would give a\\"b.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void print(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

QVariant practiceDataValue(const QString &sql)
{
    return SingleValueForQuery(sql);
}

} // namespace

QString DictionaryDescription(const QVariantMap &dictionary)
{
    QString text = QStringLiteral("{\n");
    // The map iterates in key order, so equal contents print alike. The two-argument arg() fills
    // both places in one pass, so a "%2" inside a key stays as it is.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        text +=
            QStringLiteral("    %1 = %2;\n").arg(valueDescription(it.key()), valueDescription(it.value()));
    return text + QLatin1Char('}');
}

QVariantMap GatherServerInfo(const CommandOptions &options)
{
    const bool wantsProtocol = options.contains(QStringLiteral("protocol-version"));
    const bool wantsServer = options.contains(QStringLiteral("server-version"));
    const bool wantsAutobackup = options.contains(QStringLiteral("autobackup"));

    QVariantMap info;
    // True only when this call opened the session; one that was already open stays open at the
    // end.
    const bool openedHere = !MainSessionConnected() && OpenMainSession();
    // A server that answers but will not let this user in still runs.
    info.insert(QStringLiteral("serverIsRunning"), MainSessionConnected() || ServerAnswers());

    // Outside the session check below, so these settings are reported even when no session could
    // be opened.
    if (wantsAutobackup) {
        const std::optional<AutobackupSettings> settings = ReadAutobackupSettings();
        info.insert(QStringLiteral("autobackupEnabled"), settings.has_value());
        if (settings) {
            info.insert(QStringLiteral("autobackupMinute"), qint64(settings->minute));
            info.insert(QStringLiteral("autobackupHour"), qint64(settings->hour));
            if (settings->urlString)
                info.insert(QStringLiteral("autobackupURLString"), *settings->urlString);
        }
    }

    if (MainSessionConnected()) {
        if (wantsProtocol) {
            // The column is looked up first because selecting one that does not exist would fail;
            // databases without it report schema_version under the same key.
            const QVariant protocol =
                ColumnExists(QStringLiteral("protocol_version"), QStringLiteral("practice_data"))
                    ? practiceDataValue(QStringLiteral("SELECT protocol_version FROM practice_data"))
                    : practiceDataValue(QStringLiteral("SELECT schema_version FROM practice_data"));
            if (protocol.isValid())
                info.insert(QStringLiteral("protocolVersion"), protocol);
        }
        if (wantsServer) {
            const QVariant server =
                practiceDataValue(QStringLiteral("SELECT server_version FROM practice_data"));
            if (server.isValid())
                info.insert(QStringLiteral("serverVersion"), server);
        }
    }
    if (openedHere)
        CloseMainSession();
    return info;
}

bool RunInfoCommand(const CommandOptions &options)
{
    const QVariantMap info = GatherServerInfo(options);
    if (options.contains(QStringLiteral("plist"))) {
        const std::optional<QByteArray> xml = PropertyList::serialize(info, PropertyList::Format::Xml);
        if (!xml)
            return false;
        print(*xml);
        return true;
    }
    // With a second option, such as server-version, the size is 2 and the whole listing is printed
    // instead.
    if (options.size() == 1 && options.contains(QStringLiteral("protocol-version"))) {
        const QVariant protocol = info.value(QStringLiteral("protocolVersion"));
        if (!protocol.isValid())
            return false;
        print(QByteArray::number(protocol.toLongLong()) + '\n');
        return true;
    }
    if (options.size() == 1 && options.contains(QStringLiteral("server-version"))) {
        const QVariant server = info.value(QStringLiteral("serverVersion"));
        if (!server.isValid())
            return false;
        print(server.toString().toUtf8() + '\n');
        return true;
    }
    // Succeeds even when a requested version is absent; serverIsRunning is in the map regardless.
    print(DictionaryDescription(info).toUtf8() + '\n');
    return true;
}
