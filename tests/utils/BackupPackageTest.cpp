// The parts of the backup packages that need no server: which names a
// package may use as paths, which snapshots count, who may read what, the
// tar archives (also hostile ones) and the blob files' mirror.

#include "backup/BackupPackage.h"
#include "BlobMirror.h"
#include "TarArchive.h"
#include "TestFiles.h"
#include "backup/FolderDescriptors.h"

#include "support/PropertyList.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../core/support/HostilePropertyLists.h"
#include "QtPrinting.h"

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Without the finish date, the info looks like that of a backup that broke off.
bool writeInfo(const QString &snapshot, bool finished)
{
    QVariantMap info {{"backupStartDate", QDateTime::currentDateTimeUtc()}};
    if (finished)
        info.insert("backupFinishDate", QDateTime::currentDateTimeUtc());
    return QDir().mkpath(snapshot)
           && writeFile(snapshot + "/CorvanSnapshotInfo.plist",
                        *PropertyList::serialize(info, PropertyList::Format::Xml));
}

// Relative names in the arguments start at the folder, so "../x.tar" lands beside it. A crash
// gives -1, which cannot be mistaken for tar's own success code 0.
int tar(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("/usr/bin/tar", arguments);
    process.waitForFinished();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

TEST(BackupPackage, namesBecomePathsOnlyWhenTheyAreWhatTheyClaim)
{
    const struct
    {
        const char *name;
        // An ID has at most nine digits, which fit a signed 32-bit number whatever they are; ten
        // need not. A leading zero is refused, so 07 cannot stand beside 7 for the same number. A
        // UUID may use either case but no braces, while the folder in an archive key takes
        // lower-case hex digits and not capitals.
        bool snapshotID, uuid, archiveKey;
    } cases[] = {
        {"1", true, false, false},
        {"123456789", true, false, false},
        {"1234567890", false, false, false}, // past the 32-bit range's safe digits
        {"0", false, false, false},
        {"07", false, false, false},
        {"-1", false, false, false},
        {"1/../2", false, false, false},
        {"..", false, false, false},
        {" 3", false, false, false},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF", false, true, false},
        {"6f9619ff-8b86-d011-b42d-00c04fc964ff", false, true, false},
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", false, false, false},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF/..", false, false, false},
        {"../../etc", false, false, false},
        {"Library-Corvan.tar.bz2", false, false, true},
        {"0123456789abcdef0123456789abcdef/Library-Corvan.tar.bz2", false, false, true},
        {"0123456789ABCDEF0123456789ABCDEF/Library-Corvan.tar.bz2", false, false, false},
        {"../Library-Corvan.tar.bz2", false, false, false},
        {"0123456789abcdef0123456789abcdef/../../x/Library-Corvan.tar.bz2", false, false, false},
        {"/etc/Library-Corvan.tar.bz2", false, false, false},
        {"0123456789abcdef0123456789abcdef/other.tar.bz2", false, false, false},
    };
    // Each name goes through all three checks, so a name that is good in one role is also shown to
    // be refused in the others.
    for (const auto &c : cases) {
        EXPECT_EQ(BackupPackage::isSnapshotID(c.name), c.snapshotID) << c.name;
        EXPECT_EQ(BackupPackage::isDatabaseUUID(c.name), c.uuid) << c.name;
        EXPECT_EQ(BackupPackage::isArchiveKey(c.name), c.archiveKey) << c.name;
    }
}

TEST(BackupPackage, onlyFinishedSnapshotsAreListedInNumberOrder)
{
    QTemporaryDir folder;
    const BackupPackage package(folder.path() + "/Corvan Backup.app");
    ASSERT_TRUE(writeInfo(package.snapshotsPath() + "/1", true));
    ASSERT_TRUE(writeInfo(package.snapshotsPath() + "/2", true));
    // Sorted as text, 10 would come before 2; the expected list puts it last.
    ASSERT_TRUE(writeInfo(package.snapshotsPath() + "/10", true));
    ASSERT_TRUE(writeInfo(package.snapshotsPath() + "/11", false)); // the backup broke off
    ASSERT_TRUE(QDir().mkpath(package.snapshotsPath() + "/12")); // no info at all
    // This info and the next are complete and finished, so the folder's name alone has to rule
    // them out: one is no number, the other has a leading zero.
    ASSERT_TRUE(writeInfo(package.snapshotsPath() + "/notes", true));
    ASSERT_TRUE(writeInfo(package.snapshotsPath() + "/013", true));
    // The name is a valid ID, but it belongs to a file and not to a folder.
    ASSERT_TRUE(writeFile(package.snapshotsPath() + "/13", "a stray file"));
    ASSERT_TRUE(writeFile(package.snapshotsPath() + "/14/CorvanSnapshotInfo.plist", "not a property list"));
    ASSERT_TRUE(writeFile(package.snapshotsPath() + "/15/CorvanSnapshotInfo.plist",
                          HostilePropertyLists::finishedSnapshotInfoExpandingToGigabytes()));
    EXPECT_EQ(package.finishedSnapshotIDs(), QStringList({"1", "2", "10"}));

    EXPECT_TRUE(BackupPackage({}).finishedSnapshotIDs().isEmpty());
    // The finish date must be a date value; a string under the right key does not count.
    EXPECT_FALSE(BackupPackage::isFinished({{"backupFinishDate", "yesterday"}}));
}

TEST(BackupPackage, dataIsRootsAloneAndTheRestoreApplicationCanStillReadItsWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "gives files to root";
    QTemporaryDir folder;
    const BackupPackage package(folder.path() + "/p.app");
    const QString snapshot = package.snapshotPath("3");
    ASSERT_TRUE(writeInfo(snapshot, true));
    for (const QString &file :
         {snapshot + "/corvan.dump", snapshot + "/globals.txt", snapshot + "/blobs.plist",
          snapshot + "/corvan_utility", package.contentsPath() + "/MacOS/Pathwright",
          package.contentsPath() + "/Info.plist",
          package.fileArchivesPath() + "/0123456789abcdef0123456789abcdef/Library-Corvan.tar.bz2",
          package.blobsPath() + "/6F9619FF-8B86-D011-B42D-00C04FC964FF/1000/1234"})
        ASSERT_TRUE(writeFile(file, "x"));
    ::chmod(QFile::encodeName(snapshot + "/corvan_utility").constData(), 0775);
    ::chmod(QFile::encodeName(package.contentsPath() + "/MacOS/Pathwright").constData(), 04755);
    ::chown(QFile::encodeName(snapshot + "/corvan.dump").constData(), 65534, 65534);
    // The modes and the owner set just before are wrong on purpose: 0775 must lose its group write
    // bit, 04755 its set-user-ID bit, and the dump must go from owner 65534 back to root.
    ASSERT_TRUE(package.securePermissions());

    // The way to the application and to the snapshot info stays open to everyone with 0755 and
    // 0644. The dump, the globals, the blob list and both data trees are for the owner alone with
    // 0600 and 0700.
    const struct
    {
        QString path;
        mode_t mode;
    } expected[] = {
        {package.path(), 0755},
        {package.contentsPath(), 0755},
        {package.contentsPath() + "/MacOS", 0755},
        {package.contentsPath() + "/MacOS/Pathwright", 0755},
        {package.contentsPath() + "/Info.plist", 0644},
        {package.snapshotsPath(), 0755},
        {snapshot, 0755},
        {snapshot + "/CorvanSnapshotInfo.plist", 0644},
        {snapshot + "/corvan_utility", 0755},
        {snapshot + "/corvan.dump", 0600},
        {snapshot + "/globals.txt", 0600},
        {snapshot + "/blobs.plist", 0600},
        {package.fileArchivesPath(), 0700},
        {package.fileArchivesPath() + "/0123456789abcdef0123456789abcdef", 0700},
        {package.fileArchivesPath() + "/0123456789abcdef0123456789abcdef/Library-Corvan.tar.bz2", 0600},
        {package.blobsPath(), 0700},
        {package.blobsPath() + "/6F9619FF-8B86-D011-B42D-00C04FC964FF/1000", 0700},
        {package.blobsPath() + "/6F9619FF-8B86-D011-B42D-00C04FC964FF/1000/1234", 0600},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(modeOf(e.path), e.mode) << e.path.toStdString();
        // lstat reports on the item itself, so a link could not pass with the owner of its target.
        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(e.path).constData(), &status), 0);
        EXPECT_EQ(status.st_uid, 0u) << e.path.toStdString();
        EXPECT_EQ(status.st_gid, 0u) << e.path.toStdString();
    }
}

TEST(BackupPackage, linksFifosAndOversizedFilesInAPackageAreNeverRead)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    const BackupPackage package(d.filePath("p.app"));
    // The second info is finished and lies outside the package, so following either link below
    // would add a snapshot to the list.
    ASSERT_TRUE(writeInfo(package.snapshotPath("1"), true) && writeInfo(d.filePath("elsewhere/2"), true));
    // A FIFO would block a reader that opens it plainly; links lead out of
    // the package; an info file larger than any real one is not read.
    ASSERT_TRUE(QDir().mkpath(package.snapshotPath("4")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(package.snapshotPath("4") + "/CorvanSnapshotInfo.plist").constData(),
                       0600),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath("elsewhere/2")).constData(),
                        QFile::encodeName(package.snapshotPath("5")).constData()),
              0);
    // Here the snapshot's folder is real and just the info file in it is a link, so checking the
    // folder alone is not enough.
    ASSERT_TRUE(QDir().mkpath(package.snapshotPath("6")));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(d.filePath("elsewhere/2/CorvanSnapshotInfo.plist")).constData(),
                  QFile::encodeName(package.snapshotPath("6") + "/CorvanSnapshotInfo.plist").constData()),
        0);
    ASSERT_TRUE(writeInfo(package.snapshotPath("7"), true));
    QFile big(package.snapshotPath("7") + "/CorvanSnapshotInfo.plist");
    // Append mode keeps the valid text that opening for writing alone would cut off. The new size
    // is one byte over the limit, the smallest that has to be refused.
    ASSERT_TRUE(big.open(QIODevice::Append) && big.resize(BackupPackage::MaxInfoFileSize + 1));
    big.close();

    EXPECT_EQ(package.finishedSnapshotIDs(), QStringList {"1"});
    // The reader is also asked directly, so its own refusal is tested and not just the listing's.
    // Snapshot 1 shows that it does read a plain file.
    EXPECT_FALSE(BackupPackage::readDictionaryFile(package.snapshotPath("4") + "/CorvanSnapshotInfo.plist"));
    EXPECT_FALSE(BackupPackage::readDictionaryFile(package.snapshotPath("6") + "/CorvanSnapshotInfo.plist"));
    EXPECT_TRUE(BackupPackage::readDictionaryFile(package.snapshotPath("1") + "/CorvanSnapshotInfo.plist"));

    // A package whose folder is a link is no package.
    ASSERT_EQ(::symlink(QFile::encodeName(package.path()).constData(),
                        QFile::encodeName(d.filePath("l.app")).constData()),
              0);
    // The link leads to the package with snapshot 1, so a reader that followed it would list "1"
    // here.
    EXPECT_EQ(BackupPackage(d.filePath("l.app")).finishedSnapshotIDs(), QStringList());
}

TEST(BackupPackage, securingNeverReachesWhatALinkSwappedInForThePackageLeadsTo)
{
    QTemporaryDir folder;
    const QString real = folder.path() + "/p.app";
    const QString moved = folder.path() + "/p.moved";
    const QString secret = folder.path() + "/secret";
    // The other tree looks like a package, so that a walk that strays into
    // it would open it up.
    for (int i = 0; i < 300; ++i) {
        // Many files make each walk longer, which gives the swaps more chances to fall in the
        // middle of one.
        const QString name = "/Contents/Resources/r" + QString::number(i);
        ASSERT_TRUE(writeFile(real + name, "x") && writeFile(secret + name, "secret"));
        ::chmod(QFile::encodeName(secret + name).constData(), 0600);
    }
    // Everything in the other tree now has no group or other bits, so a single file or folder
    // opened up by a stray walk can be told afterwards.
    for (const QString &path : {secret, secret + "/Contents", secret + "/Contents/Resources"})
        ::chmod(QFile::encodeName(path).constData(), 0700);

    // Someone who can write the package's parent swaps the package for a
    // link, again and again, while it is being secured.
    std::atomic<bool> stop {false};
    // The names are encoded before the loop, which keeps each swap short. The package has to be
    // moved away first, since symlink fails on a name that exists, and the link has to go before
    // the package moves back.
    std::thread swapper([&] {
        const QByteArray r = QFile::encodeName(real);
        const QByteArray m = QFile::encodeName(moved);
        const QByteArray s = QFile::encodeName(secret);
        while (!stop) {
            ::rename(r.constData(), m.constData());
            ::symlink(s.constData(), r.constData());
            // Lets the securing thread run while the link is in place.
            std::this_thread::yield();
            ::unlink(r.constData());
            ::rename(m.constData(), r.constData());
        }
    });
    // The result is not checked, because a round may meet the link or nothing at all at this path.
    // What counts is the state of the other tree.
    for (int round = 0; round < 60; ++round)
        BackupPackage(real).securePermissions();
    stop = true;
    // The modes are read after the swapper has ended, when nothing moves any more. It tests the
    // flag at the top of its loop, so a swap once begun is also undone.
    swapper.join();

    QStringList opened;
    QDirIterator it(secret, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The mask picks the group and other bits: 0600 leaves nothing, while 0644 leaves 044 and
        // is reported.
        if (modeOf(path) & 0077)
            opened.append(path);
    }
    EXPECT_EQ(opened, QStringList());
    // The iterator gives what lies inside the folder but not the folder itself, so its mode is
    // checked apart.
    EXPECT_EQ(modeOf(secret), 0700u);
}

TEST(TarArchive, archivesAFolderWithoutTheLeftOutMembersAndUnpacksItAgain)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    ASSERT_TRUE(writeFile(d.filePath("src/Corvan/utils/tool"), "program")
                && writeFile(d.filePath("src/Corvan/data/PG_VERSION"), "15\n")
                && writeFile(d.filePath("src/Corvan/restore.abc123/data/x"), "saved")
                && writeFile(d.filePath("src/Corvan/restored.txt"), "kept"));
    // The absolute target lies outside the tree. The link has to be archived as a link and come
    // back with the same target.
    ASSERT_EQ(::symlink("/usr/lib/postgresql/15/bin/pg_ctl",
                        QFile::encodeName(d.filePath("src/Corvan/pg_ctl")).constData()),
              0);
    ::chmod(QFile::encodeName(d.filePath("src/Corvan/utils/tool")).constData(), 0755);
    const QString archive = d.filePath("Library-Corvan.tar.bz2");
    // The pattern "restore.*" needs the dot: it leaves out restore.abc123 but keeps restored.txt.
    ASSERT_TRUE(TarArchive::create(archive, d.filePath("src"), "Corvan", {"data", "restore.*"}));
    // BZh are the first bytes of a bzip2 file.
    EXPECT_TRUE(readFile(archive).startsWith("BZh"));

    // The same tree gives the same archive.
    const QString again = d.filePath("again.tar.bz2");
    ASSERT_TRUE(TarArchive::create(again, d.filePath("src"), "Corvan", {"data", "restore.*"}));
    EXPECT_EQ(readFile(archive), readFile(again));

    ASSERT_TRUE(d.mkdir("out"));
    QString top;
    ASSERT_TRUE(TarArchive::extract(archive, d.filePath("out"), &top));
    EXPECT_EQ(top, "Corvan");
    // The System filter is needed because QDir otherwise leaves out a link whose target does not
    // exist, as pg_ctl's may not on the machine running the test.
    EXPECT_EQ(
        QDir(d.filePath("out/Corvan")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList({"pg_ctl", "restored.txt", "utils"}));
    EXPECT_EQ(readFile(d.filePath("out/Corvan/utils/tool")), "program");
    EXPECT_EQ(modeOf(d.filePath("out/Corvan/utils/tool")), 0755u);
    EXPECT_EQ(QFileInfo(d.filePath("out/Corvan/pg_ctl")).symLinkTarget(),
              "/usr/lib/postgresql/15/bin/pg_ctl");

    // Only into an empty folder.
    EXPECT_FALSE(TarArchive::extract(archive, d.filePath("out"), &top));
    // The top folder has to be a plain name; one that climbs out with ".." is refused.
    EXPECT_FALSE(TarArchive::create(d.filePath("x.tar.bz2"), d.filePath("src"), "../src", {}));
}

TEST(TarArchive, hostileArchivesAreRefusedWholeAndNothingLeaksOut)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    ASSERT_TRUE(writeFile(d.filePath("work/top/file"), "inside") && writeFile(d.filePath("work/evil"), "x")
                && d.mkpath("outside") && d.mkpath("work/top2"));
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath("outside")).constData(),
                        QFile::encodeName(d.filePath("work/link")).constData()),
              0);
    const QString work = d.filePath("work");
    // The option -P stops tar from stripping a leading slash or "../" from the names. The
    // transforms put the device and the link below top, so that a second top entry is not the
    // reason for refusing them. Where top is named first, the unpacker meets good members before
    // the bad one and must leave nothing of them behind.
    const struct
    {
        const char *name;
        QStringList arguments; // tar's, run in work/
    } cases[] = {
        {"dotdot.tar.bz2", {"-cjPf", "../dotdot.tar.bz2", "top", "../work/evil"}},
        {"absolute.tar.bz2", {"-cjPf", "../absolute.tar.bz2", "top", work + "/evil"}},
        {"two-tops.tar.bz2", {"-cjf", "../two-tops.tar.bz2", "top", "top2"}},
        {"device.tar.bz2",
         {"-cjf", "../device.tar.bz2", "--transform", "s,^null$,top/null,", "top", "-C", "/dev", "null"}},
        {"through-link.tar", {"-cf", "../through-link.tar", "--transform", "s,^link,top/l,", "top", "link"}},
    };
    for (const auto &c : cases)
        ASSERT_EQ(tar(work, c.arguments), 0) << c.name;
    // A file written through the link that the archive made just before.
    ASSERT_EQ(tar(work, {"-rf", "../through-link.tar", "--transform", "s,^evil$,top/l/evil,", "evil"}), 0);
    // tar can append to an uncompressed archive but not to a compressed one, so this archive
    // starts as a plain .tar and is compressed once the second member is in.
    ASSERT_EQ(QProcess::execute("bzip2", {"-k", d.filePath("through-link.tar")}), 0);

    for (const auto &c : cases) {
        // For the appended archive, the compressed through-link.tar.bz2 is meant, while the other
        // names are used as they are.
        const QString archive =
            d.filePath(QString(c.name).endsWith(".tar") ? QString(c.name) + ".bz2" : c.name);
        const QString destination = d.filePath(QStringLiteral("x-") + c.name);
        ASSERT_TRUE(d.mkpath(destination));
        QString top;
        EXPECT_FALSE(TarArchive::extract(archive, destination, &top)) << c.name;
        // Hidden and System make leftover dot files, device nodes and dangling links count too.
        EXPECT_TRUE(
            QDir(destination).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            << c.name;
    }
    // Following the archive's own link would have put top/l/evil into this folder.
    EXPECT_TRUE(QDir(d.filePath("outside")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(d.filePath("evil")));
}

TEST(TarArchive, unpackedItemsKeepNoSetIdBitsAndBelongToTheUnpacker)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    ASSERT_TRUE(writeFile(d.filePath("src/top/tool"), "#!/bin/sh\n") && d.mkpath("src/top/shared"));
    ::chmod(QFile::encodeName(d.filePath("src/top/tool")).constData(), 06755);
    ::chmod(QFile::encodeName(d.filePath("src/top/shared")).constData(), 01777);
    // Giving a file to another user takes root's rights. Run by anyone else, the file belongs to
    // the unpacking user already.
    if (::geteuid() == 0)
        ::chown(QFile::encodeName(d.filePath("src/top/tool")).constData(), 65534, 65534);
    ASSERT_EQ(tar(d.filePath("src"), {"-cjpf", "../a.tar.bz2", "top"}), 0);
    ASSERT_TRUE(d.mkdir("out"));
    QString top;
    ASSERT_TRUE(TarArchive::extract(d.filePath("a.tar.bz2"), d.filePath("out"), &top));
    // The mask covers the set-user-ID bit 04000, the set-group-ID bit 02000 and the sticky bit
    // 01000, so the folder's 01777 must have lost its first digit as well.
    EXPECT_EQ(modeOf(d.filePath("out/top/tool")) & 07000, 0u);
    EXPECT_EQ(modeOf(d.filePath("out/top/shared")) & 07000, 0u);
    struct stat status;
    ASSERT_EQ(::lstat(QFile::encodeName(d.filePath("out/top/tool")).constData(), &status), 0);
    // When root runs the test, the archived file belonged to 65534, and that owner must not come
    // back.
    EXPECT_EQ(status.st_uid, ::getuid());
}

TEST(BlobMirror, copiesNewAndChangedFilesOnlyAndRestoresOnlyWhatMatchesItsRow)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    const QString blobs = d.filePath("fslo/16384");
    const QString mirror = d.filePath("Blobs/UUID");
    ASSERT_TRUE(writeFile(blobs + "/0/999", "nine nine nine") && writeFile(blobs + "/1000/1000", "thousand")
                && writeFile(blobs + "/123000/123456", QByteArray(300000, 'z'))
                && writeFile(blobs + "/0/notes.txt", "not a blob")
                && writeFile(blobs + "/0/1500", "misplaced"));
    // A blob lies in a group folder named after its ID rounded down to a whole thousand: 999 goes
    // to 0 and 123456 to 123000.
    EXPECT_EQ(BlobMirror::relativePath(999), "0/999");
    EXPECT_EQ(BlobMirror::relativePath(1000), "1000/1000");
    EXPECT_EQ(BlobMirror::relativePath(123456), "123000/123456");
    // Zero is no ID, and 2147483648 is one past the largest signed 32-bit number; neither gets a
    // path.
    EXPECT_FALSE(BlobMirror::relativePath(0));
    EXPECT_FALSE(BlobMirror::relativePath(2147483648LL));

    // A link in the server account's blob folder leads nowhere.
    ASSERT_TRUE(writeFile(d.filePath("secret/5000/5001"), "root's own"));
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath("secret/5000")).constData(),
                        QFile::encodeName(blobs + "/5000").constData()),
              0);
    const UniqueDescriptor blobFolder = FolderDescriptors::openFolder(blobs);
    ASSERT_TRUE(blobFolder.isValid());
    QString failed;
    ASSERT_TRUE(BlobMirror::update(blobFolder.get(), mirror, &failed)) << failed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mirror + "/5000"));
    EXPECT_EQ(readFile(mirror + "/123000/123456"), QByteArray(300000, 'z'));
    EXPECT_EQ(readFile(mirror + "/0/999"), "nine nine nine");
    EXPECT_FALSE(QFileInfo::exists(mirror + "/0/notes.txt"));
    // Blob 1500 belongs in group 1000, so a file of that name in group 0 is not taken for a blob.
    EXPECT_FALSE(QFileInfo::exists(mirror + "/0/1500"));
    // The mirror gets modes for the owner alone, 0600 for files and 0700 for folders.
    EXPECT_EQ(modeOf(mirror + "/0/999"), 0600u);
    EXPECT_EQ(modeOf(mirror + "/0"), 0700u);

    // Unchanged files stay as they are; files gone from the database stay.
    struct stat before;
    ::lstat(QFile::encodeName(mirror + "/0/999").constData(), &before);
    QFile::remove(blobs + "/1000/1000");
    ASSERT_TRUE(writeFile(blobs + "/0/7", "new"));
    ASSERT_TRUE(BlobMirror::update(blobFolder.get(), mirror, &failed));
    struct stat after;
    ::lstat(QFile::encodeName(mirror + "/0/999").constData(), &after);
    // A file written anew and moved into place would have another inode number, so the same number
    // shows that it was not replaced.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(readFile(mirror + "/1000/1000"), "thousand");
    EXPECT_EQ(readFile(mirror + "/0/7"), "new");

    const QString target = d.filePath("restored");
    ASSERT_TRUE(d.mkpath("restored"));
    // The checksum of "thousand", used below both for the blob it fits and for one it does not.
    const QByteArray md5 = QCryptographicHash::hash("thousand", QCryptographicHash::Md5).toHex();
    using R = BlobMirror::CopyResult;
    // Opened after the first update, because the mirror's folder does not exist before that.
    const UniqueDescriptor mirrorFolder = FolderDescriptors::openFolder(mirror);
    const int m = mirrorFolder.get();
    // The row gives the size and the checksum; "thousand" has 8 bytes, so both agree.
    EXPECT_EQ(BlobMirror::restore(m, target, 1000, {8, md5}), R::Copied);
    EXPECT_EQ(readFile(target + "/1000/1000"), "thousand");
    // "nine nine nine" has 14 bytes, so the size agrees and the checksum has to reveal the
    // difference. Nothing may be left at the target.
    EXPECT_EQ(BlobMirror::restore(m, target, 999, {14, md5}), R::Mismatch);
    EXPECT_FALSE(QFileInfo::exists(target + "/0/999"));
    // A wrong size is enough for a mismatch, even where the row has no checksum.
    EXPECT_EQ(BlobMirror::restore(m, target, 999, {13, std::nullopt}), R::Mismatch);
    // A row with neither size nor checksum has nothing to compare, so the blob is copied as it is.
    EXPECT_EQ(BlobMirror::restore(m, target, 999, {}), R::Copied);
    // An ID without a file is missing, an ID that can have no path is a failure, and a mirror
    // without a valid descriptor counts as one that lacks the blob.
    EXPECT_EQ(BlobMirror::restore(m, target, 4242, {}), R::Missing);
    EXPECT_EQ(BlobMirror::restore(m, target, -5, {}), R::Failed);
    EXPECT_EQ(BlobMirror::restore(-1, target, 999, {}), R::Missing);
    // Hidden files are listed too, so a temporary file left behind by either mismatch would show
    // up here.
    EXPECT_TRUE(QDir(target + "/0").entryList(QDir::Files | QDir::Hidden) == QStringList({"999"}));

    // A package's group folder or file that is a link, or a FIFO, is never
    // read: refused at once, nothing copied.
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath("secret/5000")).constData(),
                        QFile::encodeName(mirror + "/5000").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(d.filePath("secret/5000/5001")).constData(),
                        QFile::encodeName(mirror + "/0/998").constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(mirror + "/0/997").constData(), 0600), 0);
    // Blob 5001 has a link for its group folder, 998 is a link itself and 997 is a FIFO. All three
    // must give Failed and not Missing, since there is something under each name.
    for (const int id : {5001, 998, 997})
        EXPECT_EQ(BlobMirror::restore(m, target, id, {}), R::Failed) << id;
    EXPECT_FALSE(QFileInfo::exists(target + "/5000/5001"));
    EXPECT_TRUE(QDir(target + "/0").entryList(QDir::Files | QDir::Hidden) == QStringList({"999"}));
}
