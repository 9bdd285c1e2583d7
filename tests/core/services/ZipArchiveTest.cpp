/*
 * Checks packing a file or folder into a zip file and unpacking it again, by comparing text
 * descriptions of whole trees before and after. The ordinary cases use archives the archiver made
 * itself; other shapes are written entry by entry with minizip. An archive must hold exactly one
 * item at its top, and that item is unpacked under the destination's name, whatever it is called
 * inside. A refused call returns false and must leave neither a destination nor a partial file.
 */
#include "services/ZipArchive.h"
#include "services/TemporaryItems.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Replaces what the file held before. The data may stay in the QFile's buffer until the object is
// destroyed, so the path is ready to be read only after the return.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(contents);
}

// A file that cannot be opened gives a marker text, so it cannot pass for an empty file, which one
// of the tests expects.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Everything under a folder as "relative path: kind, permissions, contents".
QStringList describeTree(const QString &root)
{
    QStringList lines;
    // Hidden and System bring in dot files and broken links. Links to folders are listed but not
    // entered, since the iterator is not told to follow them.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status;
        ::lstat(QFile::encodeName(path).constData(), &status);
        // The mode is written in octal, so a script with mode 0750 gives "sub/script.sh: 750 ".
        // The time of a file is halved below because the DOS time in a zip file counts in steps of
        // two seconds: 1000000001 and 1000000000 both give 500000000.
        QString line = QDir(root).relativeFilePath(path) + QString(": %1 ").arg(status.st_mode & 07777, 0, 8);
        if (S_ISLNK(status.st_mode))
            line += "link to " + QFile::symLinkTarget(path);
        else if (S_ISDIR(status.st_mode))
            line += "folder";
        else
            line +=
                QString::number(qHash(readFile(path))) + " modified " + QString::number(status.st_mtime / 2);
        // A link's target is read back as an absolute path. Without the replacement the line for
        // the same link would differ between the source folder and the restored one.
        lines.append(line.replace(root, "<root>"));
    }
    // QDirIterator promises no order, so two equal trees could otherwise give different lists.
    lines.sort();
    return lines;
}

// One entry as it goes into the archive. The name is not checked, so it may climb with ".." or
// start with a slash. The mode carries the file type as well as the permissions, and for a link
// the data is the target's path.
struct CraftedEntry
{
    QByteArray name;
    QByteArray data;
    mode_t mode = S_IFREG | 0644;
};

// An archive written entry by entry, for shapes the archiver never makes.
void writeZip(const QString &path, const QList<CraftedEntry> &entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const CraftedEntry &entry : entries) {
        zip_fileinfo info {};
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        // Zip files made on Unix keep the mode in the upper 16 bits of the external attributes: a
        // link with mode 0120777 becomes 0xA1FF0000.
        info.external_fa = uLong(entry.mode) << 16;
        // The upper byte of the version value, 3, marks the entry as made on Unix, which is what
        // gives the mode bits above their meaning. Negative window bits produce raw deflate data
        // without a zlib header, as the zip format requires.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 30, 0, 0),
                  ZIP_OK);
        // Entries without data, such as folders, are just opened and closed.
        if (!entry.data.isEmpty())
            zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

} // namespace

TEST(ZipArchive, aFolderRoundTripsWithEverythingInIt)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("Chart Scans");
    // The tree holds what a round trip loses easily: nested and empty folders, a name outside
    // ASCII, permissions that are not the default, and a link to a folder.
    ASSERT_TRUE(QDir().mkpath(source + "/sub/deeper"));
    ASSERT_TRUE(QDir().mkpath(source + "/empty"));
    writeFile(source + "/top.txt", "top");
    writeFile(source + "/sub/deeper/Überweisung 東京.pdf", QByteArray(70000, 'p'));
    writeFile(source + "/sub/script.sh", "#!/bin/sh\n");
    ::chmod(QFile::encodeName(source + "/sub/script.sh").constData(), 0750);
    ASSERT_EQ(::symlink("sub/deeper", QFile::encodeName(source + "/shortcut").constData()), 0);
    const QStringList before = describeTree(source);

    const QString zip = folder.filePath("scans.zip");
    ASSERT_TRUE(ArchivePathToZipFile(source, zip));
    EXPECT_EQ(describeTree(source), before); // the source is left alone
    const QString restored = folder.filePath("Restored");
    ASSERT_TRUE(UnarchiveZipFileToPath(zip, restored));
    EXPECT_EQ(describeTree(restored), before);
    EXPECT_TRUE(QFileInfo::exists(zip));

    // A single file of any content, under the destination's name.
    QByteArray random(3 * 1024 * 1024 + 17, '\0');
    // The fixed seed gives the same bytes in each run, so a failure can be repeated. Random bytes
    // hardly compress, unlike the repeated letter above.
    QRandomGenerator generator(7);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    writeFile(folder.filePath("Scan.tif"), random);
    ASSERT_TRUE(ArchivePathToZipFile(folder.filePath("Scan.tif"), folder.filePath("scan.zip")));
    ASSERT_TRUE(UnarchiveZipFileToPath(folder.filePath("scan.zip"), folder.filePath("blob-42")));
    EXPECT_EQ(readFile(folder.filePath("blob-42")), random);
    writeFile(folder.filePath("empty.txt"), "");
    ASSERT_TRUE(ArchivePathToZipFile(folder.filePath("empty.txt"), folder.filePath("empty.zip")));
    ASSERT_TRUE(UnarchiveZipFileToPath(folder.filePath("empty.zip"), folder.filePath("empty-again")));
    // readFile would give its marker text for a missing file, so an empty array means that an
    // empty file was really made.
    EXPECT_EQ(readFile(folder.filePath("empty-again")), QByteArray());
}

TEST(ZipArchive, nothingIsOverwrittenAndMissingPlacesAreRefused)
{
    QTemporaryDir folder;
    writeFile(folder.filePath("Scan.tif"), "scan");
    writeFile(folder.filePath("existing.zip"), "keep me");
    EXPECT_FALSE(ArchivePathToZipFile(folder.filePath("Scan.tif"), folder.filePath("existing.zip")));
    EXPECT_EQ(readFile(folder.filePath("existing.zip")), "keep me");
    EXPECT_FALSE(ArchivePathToZipFile(folder.filePath("missing"), folder.filePath("a.zip")));
    EXPECT_FALSE(ArchivePathToZipFile(folder.filePath("Scan.tif"), folder.filePath("no/such/folder/a.zip")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("a.zip")));

    // This archive is valid, so the refusals for "existing.zip" and "no/such/place" can come only
    // from the destination.
    ASSERT_TRUE(ArchivePathToZipFile(folder.filePath("Scan.tif"), folder.filePath("scan.zip")));
    EXPECT_FALSE(UnarchiveZipFileToPath(folder.filePath("scan.zip"), folder.filePath("existing.zip")));
    EXPECT_EQ(readFile(folder.filePath("existing.zip")), "keep me");
    EXPECT_FALSE(UnarchiveZipFileToPath(folder.filePath("scan.zip"), folder.filePath("no/such/place")));
    EXPECT_FALSE(UnarchiveZipFileToPath(folder.filePath("missing.zip"), folder.filePath("x")));
    EXPECT_FALSE(UnarchiveZipFileToPath(folder.filePath("Scan.tif"), folder.filePath("not-a-zip")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("not-a-zip")));
    // Only the zip files asked for were made: no partial files stay behind.
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    // The names sort by character code, so the capital letter comes first.
    EXPECT_EQ(files, (QStringList {"Scan.tif", "existing.zip", "scan.zip"}));
}

TEST(ZipArchive, hostileArchivesAreRefusedWholeAndWriteNothingOutside)
{
    QTemporaryDir folder;
    const QString temporary = CorvanTemporaryDirectory().toLocalFile();
    const QString absoluteTarget = folder.filePath("absolute.txt");
    struct Case
    {
        const char *name;
        QList<CraftedEntry> entries;
    };
    // Two of the paths need a second look. "item/../../escaped.txt" enters the item and climbs
    // twice, ending one level above the archive's root. The link "item/up" with the target
    // "sub/../.." goes from the item to "item/sub", back to the item and then to the root, so it
    // leaves the item although it starts with a real name. Where a harmless entry comes first, it
    // must not be left behind either.
    const QList<Case> cases = {
        {"two items", {{"one.txt", "1"}, {"two.txt", "2"}}},
        {"no item", {}},
        {"parent folder", {{"item/ok.txt", "fine"}, {"../escaped.txt", "out"}}},
        {"parent inside the path", {{"item/ok.txt", "fine"}, {"item/../../escaped.txt", "out"}}},
        {"absolute path", {{"item/ok.txt", "fine"}, {QFile::encodeName(absoluteTarget), "out"}}},
        {"link out of the item", {{"item/", "", S_IFDIR | 0755}, {"item/link", "../..", S_IFLNK | 0777}}},
        {"absolute link", {{"item/link", "/etc", S_IFLNK | 0777}}},
        {"link climbing through a name",
         {{"item/sub/", "", S_IFDIR | 0755}, {"item/up", "sub/../..", S_IFLNK | 0777}}},
        {"written through a link",
         {{"item/sub/", "", S_IFDIR | 0755}, {"item/l", "sub", S_IFLNK | 0777}, {"item/l/x.txt", "through"}}},
        {"the same entry twice", {{"item/a.txt", "1"}, {"item/a.txt", "2"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = folder.filePath(QString("crafted-%1.zip").arg(c.name).replace(' ', '-'));
        writeZip(zip, c.entries);
        // The cases share one destination, which works only because none may leave it behind: a
        // leftover would make the next case fail for an existing destination.
        const QString destination = folder.filePath("destination");
        EXPECT_FALSE(UnarchiveZipFileToPath(zip, destination));
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_FALSE(QFileInfo::exists(QDir(temporary).filePath("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(absoluteTarget));
    }

    // Links that stay inside the item are kept.
    const QString zip = folder.filePath("links.zip");
    // The target "../sub/file.txt" climbs from "item/sub" to the item and comes down again, so
    // ".." alone is no ground for a refusal. No entry names a folder here, so the folders have to
    // follow from the paths of the files.
    writeZip(zip, {{"item/sub/file.txt", "data"},
                   {"item/sub/up", "../sub/file.txt", S_IFLNK | 0777},
                   {"item/down", "sub/file.txt", S_IFLNK | 0777}});
    ASSERT_TRUE(UnarchiveZipFileToPath(zip, folder.filePath("kept")));
    // Reading goes through the links, so the contents show that they still lead to the file after
    // the top folder was renamed to "kept".
    EXPECT_EQ(readFile(folder.filePath("kept/sub/up")), "data");
    EXPECT_EQ(readFile(folder.filePath("kept/down")), "data");
}
