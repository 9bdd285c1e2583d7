/*
 * Reads and writes the cron file that starts the automatic backup. Reading splits the text into
 * fields, undoes the escaping of the percent sign and sorts the lines by the prefix of their
 * command; writing builds a line from a time and a canonical URL and replaces the whole file. Both
 * directions take the prefix from the same function, so that a line written here is found again by
 * the next read. A URL has to be in canonical form before it goes into a line, because the line
 * puts it between plain double quotes.
 */
#include "AutobackupSchedule.h"

#include "ServerFiles.h"
#include "UtilityEnvironment.h"

#include "services/StatusReports.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <unistd.h>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The path as the cron line's shell reads it: every character outside a
// plain set escaped with a backslash.
QString shellWord(const QString &text)
{
    QString word;
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                           || QStringLiteral("/._+,@=%:-").contains(c) || c.unicode() > 0x7f;
        if (!plain)
            word += QLatin1Char('\\');
        word += c;
    }
    return word;
}

QString cronEscaped(QString command)
{
    return command.replace(QLatin1Char('%'), QLatin1String("\\%"));
}

std::optional<int> parseNumber(const QString &text, int maximum)
{
    // One or two digits, so "7" and "07" both give 7, while "", "-1", "*" and "007" are refused
    // before the range is looked at.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

QString CrontabPath()
{
    // Debian's cron skips files in /etc/cron.d whose names hold a dot.
    return SystemPath(QStringLiteral("/etc/cron.d/corvan"));
}

QString DefaultBackupPackagePath()
{
    return SystemPath(QStringLiteral("/var/lib/corvan/Backups/Corvan Backup.app"));
}

QString DefaultBackupPackageURL()
{
    // The dereference relies on the default path being absolute and free of control characters;
    // its space is written as %20.
    return *CanonicalBackupURL(QUrl::fromLocalFile(DefaultBackupPackagePath()).toString(QUrl::FullyEncoded));
}

QString AutobackupCommandPrefix()
{
    return shellWord(InstalledUtilityPath()) + QStringLiteral(" backup");
}

CrontabContents ParseCrontab(const QString &text, const QString &commandPrefix)
{
    CrontabContents contents;
    // Trimming the whole text also takes the last line feed away, which would otherwise yield an
    // empty last line at the split.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return contents;
    for (const QString &line : trimmed.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) {
            contents.otherLines.append(line);
            continue;
        }
        QStringList fields;
        qsizetype at = 0;
        while (at < line.size() && isBlank(line[at]))
            ++at;
        // Takes the five time fields and the user; what follows is the command, with its inner
        // spacing kept.
        while (fields.size() < 6 && at < line.size()) {
            const qsizetype start = at;
            while (at < line.size() && !isBlank(line[at]))
                ++at;
            fields.append(line.mid(start, at - start));
            while (at < line.size() && isBlank(line[at]))
                ++at;
        }
        const QString command = line.mid(at);
        // Too short for a job, such as a blank line or a variable setting: kept as it stands, so
        // that a rewrite does not lose it.
        if (fields.size() < 6 || command.isEmpty()) {
            contents.otherLines.append(line);
            continue;
        }
        CrontabEntry entry {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], command};
        // Has to come before the comparison, because the prefix holds its percent signs unescaped.
        entry.command.replace(QLatin1String("\\%"), QLatin1String("%"));
        if (commandPrefix.isNull() || entry.command.startsWith(commandPrefix))
            contents.matching.append(entry);
        else
            contents.otherLines.append(line);
    }
    return contents;
}

CrontabContents ReadCrontabEntries(const QString &commandPrefix)
{
    QFile file(CrontabPath());
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    return ParseCrontab(text, commandPrefix);
}

std::optional<QString> URLFromAutobackupCommand(const QString &command)
{
    const qsizetype at = command.indexOf(QLatin1String("--url"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // "--url" is five characters long and the sixth is the separator, a space or an equals sign.
    const QString rest = command.mid(at + 6);
    if (rest.isEmpty())
        return std::nullopt;
    QString url = rest.trimmed();
    while (!url.isEmpty() && (url.front() == QLatin1Char('\'') || url.front() == QLatin1Char('"')))
        url.remove(0, 1);
    while (!url.isEmpty() && (url.back() == QLatin1Char('\'') || url.back() == QLatin1Char('"')))
        url.chop(1);
    return url;
}

std::optional<AutobackupSettings> ReadAutobackupSettings()
{
    const CrontabContents contents = ReadCrontabEntries(AutobackupCommandPrefix());
    if (contents.matching.isEmpty())
        return std::nullopt;
    if (contents.matching.size() > 1)
        ReportStatus(nullptr, StatusClassWarning, 0, "Multiple 'corvan_utility backup' commands found in %s",
                     qUtf8Printable(CrontabPath()));
    const CrontabEntry &entry = contents.matching.first();
    AutobackupSettings settings;
    // toInt gives 0 for a field that is no number, such as "*".
    settings.minute = entry.minute.toInt();
    settings.hour = entry.hour.toInt();
    settings.urlString = URLFromAutobackupCommand(entry.command);
    return settings;
}

std::optional<QString> CanonicalBackupURL(const QString &text)
{
    const QUrl url(text);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0
        || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")) || url.hasQuery()
        || url.hasFragment())
        return std::nullopt;
    QString path = url.path(QUrl::FullyDecoded);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.startsWith(QLatin1Char('/')) || path.size() < 2 || path.contains(QChar(0)))
        return std::nullopt;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    return QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString AutobackupLine(int hour, int minute, const QString &canonicalURL)
{
    const QString command = AutobackupCommandPrefix() + QStringLiteral(" --type auto --overwrite --url \"")
                            + canonicalURL + QLatin1Char('"');
    // The command goes in last, so the "%20" of its URL is not taken for a place marker by a
    // further arg(). For 2:05 the line begins with 5, then 2.
    return QStringLiteral("%1\t%2\t*\t*\t*\troot\t%3\n").arg(minute).arg(hour).arg(cronEscaped(command));
}

std::optional<int> ParseHour(const QString &text)
{
    return parseNumber(text, 23);
}

std::optional<int> ParseMinute(const QString &text)
{
    return parseNumber(text, 59);
}

bool WriteCrontab(const QStringList &lines)
{
    // AutobackupLine brings its own line feed and comes last in the list, so none is added after
    // it. An empty list writes an empty file.
    QString text = lines.join(QLatin1Char('\n'));
    // cron ignores a last line without its line feed.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QString path = CrontabPath();
    if (!MakeDirectoryPath(QFileInfo(path).path(), 0755) || !WriteFileAtomically(path, text.toUtf8(), 0644))
        return false;
    if (IsRoot())
        (void)::chown(QFile::encodeName(path).constData(), 0, 0);
    return true;
}
