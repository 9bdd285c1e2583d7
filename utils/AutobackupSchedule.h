#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The automatic-backup line: a cron job of root, in a file of the utility's
// own under /etc/cron.d, in the seven-field form of the system crontab with
// the fields separated by tabs:
//   minute  hour  *  *  *  root  <installed utility> backup --type auto --overwrite --url "<package URL>"
// In the command every "%" is written "\%" (cron would read it as a line
// break). A line belongs to the automatic backup when its command begins
// with the installed utility's path, a space and "backup".

// One parsed crontab line; in the command "\%" is turned back into "%".
struct CrontabEntry
{
    QString minute;
    QString hour;
    QString mday;
    QString month;
    QString wday;
    QString who;
    QString command;
};

struct CrontabContents
{
    QList<CrontabEntry> matching; // parsed lines whose command begins with the prefix
    QStringList otherLines; // every other line, unchanged, in order
};

struct AutobackupSettings
{
    int minute = 0;
    int hour = 0;
    std::optional<QString> urlString;
};

QString CrontabPath();
QString DefaultBackupPackagePath();
// The file URL of the default package, percent-encoded.
QString DefaultBackupPackageURL();

// The installed utility's path as the cron line's shell reads it, then
// " backup".
QString AutobackupCommandPrefix();

// Splits crontab text into the entries whose command begins with the prefix
// (every parsed entry for a null prefix) and the other lines. Leading and
// trailing blank lines are dropped.
CrontabContents ParseCrontab(const QString &text, const QString &commandPrefix);
// The same for the cron file (missing: empty).
CrontabContents ReadCrontabEntries(const QString &commandPrefix);

// The package URL named by a backup command: the text after the first
// "--url" (any case) and one more character, trimmed of white space, then
// of quotation marks.
std::optional<QString> URLFromAutobackupCommand(const QString &command);

// The settings of the first automatic-backup line, warning when there are
// several; none without a line.
std::optional<AutobackupSettings> ReadAutobackupSettings();

// A backup package URL in the one form the cron line carries: a file URL of
// an absolute local path, percent-encoded so that it holds nothing a shell
// would read, without a trailing "/". None for anything else.
std::optional<QString> CanonicalBackupURL(const QString &text);

// The automatic-backup line (with its line feed) for a canonical URL.
QString AutobackupLine(int hour, int minute, const QString &canonicalURL);

// An hour (0-23) or minute (0-59) given as decimal digits.
std::optional<int> ParseHour(const QString &text);
std::optional<int> ParseMinute(const QString &text);

// Writes the lines as the cron file (atomically, root's, mode 0644), ended
// by a line feed unless empty.
bool WriteCrontab(const QStringList &lines);
