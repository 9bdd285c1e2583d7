// The snapshots a package offers: finished ones only, highest number first,
// with their dates written for display.

#include "RestoreTestSupport.h"
#include "SnapshotMethods.h"

#include <QTimeZone>

namespace {

// Lays out packages on disk by hand, reads them through SnapshotMethods and checks which snapshots
// come back, in what order and with which date texts. No utility or database is involved. Expected
// texts are mostly built with DateFormatter under the same locale, and a few looser checks look
// for a month name. The helper here cuts each entry down to its folder name, so that selection and
// order are compared in one list.
QStringList folderNames(const QList<QVariantMap> &snapshots)
{
    QStringList names;
    for (const QVariantMap &snapshot : snapshots)
        names.append(QFileInfo(snapshot.value(SnapshotMethods::SnapshotPathKey).toString()).fileName());
    return names;
}

} // namespace

TEST(SnapshotMethods, finishedSnapshotsComeHighestNumberFirstAndTheOldLayoutLast)
{
    PackageBuilder package;
    const QDateTime start(QDate(2026, 3, 14), QTime(9, 26), Qt::UTC);
    // With 10 among them, sorting by text would give 2, 10, 1 instead of 10, 2, 1. Dates and
    // versions differ by id: snapshot 10 starts on 24 March with version 7.10.
    for (const QString id : {"1", "2", "10"})
        package.addSnapshot(id, PackageBuilder::info(id, start.addDays(id.toInt()), "7." + id));
    // Left out: a half-written snapshot, one whose info cannot be read, a
    // folder that is no snapshot number, a stray file.
    QVariantMap unfinished = PackageBuilder::info("11", start, "7.11");
    // info() fills in a finish date even without a start, so it is taken out here.
    unfinished.remove("backupFinishDate");
    package.addSnapshot("11", unfinished);
    ASSERT_TRUE(QDir().mkpath(package.snapshotPath("12")));
    // A well-formed property list, but its root is an array and not a dictionary.
    writePropertyList(package.snapshotPath("12") + "/CorvanSnapshotInfo.plist", QVariantList {1, 2});
    package.addSnapshot("abc", PackageBuilder::info("abc", start, "7.0"));
    // The name is a number above the others, so only its being a file can rule it out.
    QFile stray(package.snapshotPath("13"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // A package written before there were numbered snapshots.
    writePropertyList(package.path() + "/Contents/CorvanBackupInfo.plist",
                      QVariantMap {{"serverVersion", "5.2"}});

    const QList<QVariantMap> snapshots = SnapshotMethods::snapshotsAtBackupPath(package.path(), "en");
    EXPECT_EQ(folderNames(snapshots), QStringList({"10", "2", "1", "Contents"}));
    ASSERT_EQ(snapshots.size(), 4);
    EXPECT_EQ(snapshots.at(0).value(SnapshotMethods::SnapshotPathKey).toString(), package.snapshotPath("10"));
    EXPECT_EQ(snapshots.at(0).value("serverVersion"), "7.10");

    // The info holds UTC, while the texts are expected in local time.
    const QDateTime tenth = start.addDays(10).toLocalTime();
    // Styles stay set between the checks, so their order matters: date alone, date and time, then
    // time alone.
    DateFormatter formatter;
    formatter.setLocale(QLocale("en"));
    formatter.setDateStyle(DateFormatter::Style::Medium);
    EXPECT_EQ(snapshots.at(0).value(SnapshotMethods::BackupDateKey).toString(),
              formatter.stringFromDate(tenth));
    formatter.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(snapshots.at(0).value(SnapshotMethods::BackupDateTimeKey).toString(),
              formatter.stringFromDate(tenth));
    formatter.setDateStyle(DateFormatter::Style::None);
    EXPECT_EQ(snapshots.at(0).value(SnapshotMethods::BackupTimeKey).toString(),
              formatter.stringFromDate(tenth));
    // Holds in any time zone, as 24 March 09:26 UTC is in March everywhere.
    EXPECT_TRUE(snapshots.at(0).value(SnapshotMethods::BackupDateKey).toString().contains("Mar"));

    // The old entry gets its folder and nothing else.
    const QVariantMap old = snapshots.at(3);
    EXPECT_EQ(old.value(SnapshotMethods::SnapshotPathKey).toString(), package.path() + "/Contents");
    EXPECT_FALSE(old.contains(SnapshotMethods::BackupDateKey));
}

TEST(SnapshotMethods, aSnapshotWithoutStartDateHasNoDateTexts)
{
    // The invalid start leaves out backupStartDate, but info() still writes a finish date, so the
    // snapshot counts as finished.
    PackageBuilder package;
    package.addSnapshot("1", PackageBuilder::info("1", QDateTime(), "7.0"));
    const QList<QVariantMap> snapshots = SnapshotMethods::snapshotsAtBackupPath(package.path(), QString());
    ASSERT_EQ(snapshots.size(), 1);
    for (const QString &key :
         {SnapshotMethods::BackupDateKey, SnapshotMethods::BackupTimeKey, SnapshotMethods::BackupDateTimeKey})
        EXPECT_FALSE(snapshots.at(0).contains(key)) << qPrintable(key);
    EXPECT_EQ(SnapshotMethods::stringForDate(QVariant(), DateFormatter::Style::Medium,
                                             DateFormatter::Style::None, QString()),
              std::nullopt);
}

TEST(SnapshotMethods, aPackageWithoutSnapshotsListsNothing)
{
    PackageBuilder package;
    // The builder creates only Contents/MacOS; the second path does not exist at all.
    EXPECT_TRUE(SnapshotMethods::snapshotsAtBackupPath(package.path(), QString()).isEmpty());
    EXPECT_TRUE(
        SnapshotMethods::snapshotsAtBackupPath(package.folder() + "/missing.app", QString()).isEmpty());
}

TEST(SnapshotMethods, datesFollowTheLanguageWhenOneIsGiven)
{
    const QDateTime date(QDate(2026, 8, 3), QTime(12, 0));
    // A missing text becomes an empty one, which fails the checks below.
    const auto medium = [&](const QString &code) {
        return SnapshotMethods::stringForDate(date, DateFormatter::Style::Medium, DateFormatter::Style::None,
                                              code)
            .value_or(QString());
    };
    EXPECT_TRUE(medium("fr").contains(QString::fromUtf8("août"))) << qPrintable(medium("fr"));
    EXPECT_TRUE(medium("en").contains("Aug")) << qPrintable(medium("en"));
}
