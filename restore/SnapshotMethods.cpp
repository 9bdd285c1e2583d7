/*
 * Builds the list of restorable snapshots in a backup package, each a map of its stored
 * information plus its path and display texts for its start date. An old-layout record, if
 * present, is collected first, then the finished snapshots, and the whole list is reversed at the
 * end. The date texts go through stringForDate, which can borrow the caller's formatter.
 */
#include "SnapshotMethods.h"

#include "backup/BackupPackage.h"

#include <QDir>

namespace {

void addDisplayDate(QVariantMap &snapshot, const QString &key, DateFormatter::Style dateStyle,
                    DateFormatter::Style timeStyle, const QString &languageCode, DateFormatter &formatter)
{
    const std::optional<QString> text = SnapshotMethods::stringForDate(
        snapshot.value(QStringLiteral("backupStartDate")), dateStyle, timeStyle, languageCode, &formatter);
    // Without a valid start date the key is not set, so readers of the map must allow for its
    // absence.
    if (text && !text->isEmpty())
        snapshot.insert(key, *text);
}

} // namespace

QList<QVariantMap> SnapshotMethods::snapshotsAtBackupPath(const QString &backupPath,
                                                          const QString &languageCode)
{
    const BackupPackage package(backupPath);
    QList<QVariantMap> snapshots;

    if (std::optional<QVariantMap> old =
            package.readDictionary(QStringLiteral("Contents/") + OldLayoutInfoFileName)) {
        old->insert(SnapshotPathKey, package.contentsPath());
        snapshots.append(*old);
    }

    // Only snapshots whose backup got to its end are offered: a half-written
    // one lacks part of its database or files.
    const QStringList ids = package.finishedSnapshotIDs();
    for (const QString &id : ids) {
        const QString folder = package.snapshotPath(id);
        std::optional<QVariantMap> snapshot = package.snapshotInfo(id);
        if (!snapshot)
            continue;
        // One formatter serves all three texts; stringForDate sets both styles on each call, so
        // none carry over from the call before.
        DateFormatter formatter;
        using Style = DateFormatter::Style;
        addDisplayDate(*snapshot, BackupDateKey, Style::Medium, Style::None, languageCode, formatter);
        addDisplayDate(*snapshot, BackupTimeKey, Style::None, Style::Short, languageCode, formatter);
        addDisplayDate(*snapshot, BackupDateTimeKey, Style::Medium, Style::Short, languageCode, formatter);
        snapshot->insert(SnapshotPathKey, folder);
        snapshots.append(*snapshot);
    }

    // With an old-layout record and the ids a, b, the result is b, a, old record.
    std::reverse(snapshots.begin(), snapshots.end());
    return snapshots;
}

std::optional<QString> SnapshotMethods::stringForDate(const QVariant &date, DateFormatter::Style dateStyle,
                                                      DateFormatter::Style timeStyle,
                                                      const QString &languageCode,
                                                      DateFormatter *dateFormatter)
{
    if (date.typeId() != QMetaType::QDateTime || !date.toDateTime().isValid())
        return std::nullopt;
    DateFormatter own;
    DateFormatter &formatter = dateFormatter ? *dateFormatter : own;
    // An empty code leaves the formatter's locale as it was, including one set by an earlier call
    // on a borrowed formatter.
    if (!languageCode.isEmpty())
        formatter.setLocale(QLocale(languageCode));
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date.toDateTime());
}
