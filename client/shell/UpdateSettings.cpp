/*
 * Reads the update settings from QSettings into a plain value; each call reads anew, so a copy
 * already handed out does not follow later changes.
 */
#include "shell/UpdateSettings.h"

#include <QSettings>

UpdateSettings UpdateSettings::load()
{
    const QSettings settings(QStringLiteral("Corvan"), QStringLiteral("Updates"));
    // The fallback applies only to a missing key; a stored empty string counts as set.
    const auto text = [&settings](const QString &key, const QString &fallback) {
        return settings.value(key, fallback).toString();
    };
    UpdateSettings values;
    values.applicationFeed = QUrl(text(applicationFeedKey, QStringLiteral("https://updates.corvan.com")));
    values.sampleDataFeed = QUrl(text(sampleDataFeedKey, QStringLiteral("https://updates-demo.corvan.com")));
    values.serverFeed = QUrl(text(serverFeedKey, QString()));
    values.releaseService = QUrl(text(releaseServiceKey, QStringLiteral("https://releases.corvan.com")));
    values.releaseAccountOwner = text(releaseAccountOwnerKey, QStringLiteral("Corvan"));
    values.releaseAccountApplication = text(releaseAccountApplicationKey, QStringLiteral("Corvan"));
    values.releaseAPIToken = text(releaseAPITokenKey, QString());
    bool ok = false;
    const int timeout = settings.value(timeoutKey).toInt(&ok);
    // A missing, non-numeric, zero or negative entry leaves the member's initial 10000 in place:
    // "2500" is taken, "abc" and "0" are not.
    if (ok && timeout > 0)
        values.timeoutMilliseconds = timeout;
    return values;
}
