/*
 * Turns the autobackup options into one rewrite of the cron file. The present file is split into
 * the utility's own lines and the others, a time and a URL are settled, and the others are written
 * back with at most one new line behind them. Invalid input ends the command before the write, so
 * the file then stays as it was.
 */
#include "AutobackupSchedule.h"
#include "UtilityCommands.h"

#include "services/StatusReports.h"

namespace {

bool fail(const char *format, const QString &argument = QString())
{
    ReportStatus(nullptr, StatusClassError, 0, format, qUtf8Printable(argument));
    return false;
}

} // namespace

bool RunAutobackupCommand(const CommandOptions &options)
{
    const bool enableDefaults = options.contains(QStringLiteral("enable-defaults"));
    const bool update = options.contains(QStringLiteral("update"));
    const bool enable = options.contains(QStringLiteral("enable"));
    const bool disable = options.contains(QStringLiteral("disable"));
    if (!enableDefaults && !update && !enable && !disable)
        return fail("No autobackup action given: use --enable, --disable, --enable-defaults or --update");

    const CrontabContents crontab = ReadCrontabEntries(AutobackupCommandPrefix());

    QString url = DefaultBackupPackageURL();
    if (options.contains(QStringLiteral("url")) && (enable || update)) {
        const std::optional<QString> given = CanonicalBackupURL(options.value(QStringLiteral("url")));
        if (!given)
            return fail("Invalid backup URL (a file URL of an absolute path is needed): %s",
                        options.value(QStringLiteral("url")));
        url = *given;
    }

    // Both stay empty for --disable alone, which is how the old line goes without a new one. When
    // several actions are given, the first wins in the order update, enable-defaults, enable.
    std::optional<int> hour;
    std::optional<int> minute;
    if (update) {
        // Nothing to renew counts as success, so an update does not switch the backup on.
        if (crontab.matching.isEmpty())
            return true;
        hour = ParseHour(crontab.matching.first().hour);
        minute = ParseMinute(crontab.matching.first().minute);
        if (!hour || !minute)
            return fail("The automatic-backup line in %s has no valid time", CrontabPath());
    } else if (enableDefaults) {
        // An existing line is kept with its own time and URL.
        if (!crontab.matching.isEmpty())
            return true;
        hour = 2;
        minute = 0;
    } else if (enable) {
        if (!options.contains(QStringLiteral("hour")) || !options.contains(QStringLiteral("minute")))
            return fail("--enable needs --hour and --minute");
        hour = ParseHour(options.value(QStringLiteral("hour")));
        if (!hour)
            return fail("Invalid hour (0 to 23): %s", options.value(QStringLiteral("hour")));
        minute = ParseMinute(options.value(QStringLiteral("minute")));
        if (!minute)
            return fail("Invalid minute (0 to 59): %s", options.value(QStringLiteral("minute")));
    }

    // The matching lines are left out here, so several of them shrink to one or none.
    QStringList lines = crontab.otherLines;
    if (hour && minute)
        lines.append(AutobackupLine(*hour, *minute, url));
    if (!WriteCrontab(lines))
        return fail("Could not write %s", CrontabPath());
    return true;
}
