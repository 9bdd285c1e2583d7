#pragma once

#include "support/DateFormatter.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reads the snapshots of a backup package into dictionaries ready for
// display: each snapshot's info with its folder and its start date as text.
class SnapshotMethods
{
public:
    // Keys added to a snapshot's info.
    static inline const QString SnapshotPathKey = QStringLiteral("CorvanRestore_snapshotPath");
    static inline const QString BackupDateKey = QStringLiteral("localizedBackupDate");
    static inline const QString BackupTimeKey = QStringLiteral("localizedBackupTime");
    static inline const QString BackupDateTimeKey = QStringLiteral("localizedBackupDateTime");
    // The info file of a package written before packages held numbered
    // snapshots, in its Contents folder beside its corvan_utility.
    static inline const QString OldLayoutInfoFileName = QStringLiteral("CorvanBackupInfo.plist");

    // The finished snapshots of the package, highest number first, then the
    // whole package when it is of the old layout. Dates are written in the
    // language of the code, in the user's locale when it is empty.
    static QList<QVariantMap> snapshotsAtBackupPath(const QString &backupPath, const QString &languageCode);

    // The date in the styles; none for no date. The formatter, when given,
    // is used and keeps its locale unless a language code is given.
    static std::optional<QString> stringForDate(const QVariant &date, DateFormatter::Style dateStyle,
                                                DateFormatter::Style timeStyle, const QString &languageCode,
                                                DateFormatter *dateFormatter = nullptr);
};
