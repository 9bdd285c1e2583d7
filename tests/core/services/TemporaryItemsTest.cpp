/*
 * Checks the temporary folder of a process, the unique files and folders made in it or elsewhere,
 * and the helpers that number, sort and link file names. What becomes of a process folder at the
 * end can only be seen from outside, so those tests start SERVICES_TEST_TOOL, read the folder's
 * path from its output and look at the disk while the tool runs or after it ended. The tool's
 * second argument picks the ending: a normal exit, an exit without handlers, or a wait until its
 * input is closed.
 */
#include "services/TemporaryItems.h"
#include "platform/BackupExclusion.h"
#include "services/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// lstat looks at the entry itself, so a link would show its own mode and not that of its target.
// The mask drops the file type bits: a regular file with mode 0100600 gives 0600.
mode_t permissions(const QString &path)
{
    struct stat status;
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Makes an empty file, or empties an existing one. A failed ASSERT_TRUE returns from this helper
// only, so the calling test is marked as failed but goes on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(TemporaryItems, theProcessFolderIsPrivateExcludedAndMadeOnce)
{
    const QUrl folder = CorvanTemporaryDirectory();
    ASSERT_TRUE(folder.isLocalFile());
    const QFileInfo info(folder.toLocalFile());
    // The folder lies directly in the system's temporary folder and is named after the running
    // program, followed by a dash and six letters or digits.
    EXPECT_EQ(info.path(), QDir::tempPath());
    EXPECT_TRUE(QRegularExpression("^test_core_services-[A-Za-z0-9]{6}$").match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    EXPECT_EQ(permissions(info.filePath()), mode_t(0700));
    EXPECT_TRUE(BackupExclusion::isExcluded(info.filePath()));
    EXPECT_EQ(CorvanTemporaryDirectory(), folder);
}

TEST(TemporaryItems, theProcessFolderIsRemovedWithItsContentsAtExit)
{
    QProcess tool;
    tool.start(SERVICES_TEST_TOOL, {"temporary-directory"});
    ASSERT_TRUE(tool.waitForFinished());
    ASSERT_EQ(tool.exitCode(), 0);
    const QString folder = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    // An empty path would also count as not existing, so the path has to look right before the
    // folder's absence proves anything.
    ASSERT_TRUE(folder.startsWith(QDir::tempPath() + "/services_test_tool-")) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

namespace {

// Starts the tool and returns the path it prints, or a null string if it does not start or prints
// nothing. The tool flushes that line only after it has made the folder and the file in it, so a
// caller that gets the path need not wait for them.
QString startToolWithFolder(QProcess &tool, const QStringList &arguments)
{
    tool.start(SERVICES_TEST_TOOL, QStringList {"temporary-directory"} + arguments);
    if (!tool.waitForStarted() || !tool.waitForReadyRead())
        return {};
    return QString::fromUtf8(tool.readLine()).trimmed();
}

} // namespace

// A run that ends without its exit handlers (a crash, a kill) leaves its
// folder, with whatever it was writing, behind: the next start of the same
// program removes it, and never the folder of a run still going.
TEST(TemporaryItems, theNextStartRemovesTheFolderACrashedRunLeftButNotOneInUse)
{
    QProcess crashed;
    const QString left = startToolWithFolder(crashed, {"crash"});
    ASSERT_TRUE(crashed.waitForFinished());
    // The code 3 comes from the tool's _exit, which skips the exit handlers. A tool that could not
    // make its folder would return 1.
    ASSERT_EQ(crashed.exitCode(), 3);
    ASSERT_TRUE(QFileInfo::exists(left + "/inside")) << left.toStdString();

    // This run has two parts to play: its start removes the crashed run's folder, and then it
    // keeps its own folder in use until its input is closed.
    QProcess running;
    const QString inUse = startToolWithFolder(running, {"wait"});
    ASSERT_TRUE(QFileInfo::exists(inUse + "/inside")) << inUse.toStdString();
    EXPECT_FALSE(QFileInfo::exists(left));

    // A link under a look-alike name is neither followed nor removed.
    const QString link = QDir::tempPath() + "/services_test_tool-Link00";
    // A link left by an earlier run of this test would make symlink fail with an existing name.
    QFile::remove(link);
    ASSERT_EQ(::symlink(QFile::encodeName(inUse).constData(), QFile::encodeName(link).constData()), 0);
    QProcess next;
    // The waiting tool is still running here, so this start meets both a folder in use and the
    // link. The tool then ends at once and takes its own folder with it.
    const QString own = startToolWithFolder(next, {});
    ASSERT_TRUE(next.waitForFinished());
    EXPECT_FALSE(QFileInfo::exists(own));
    // The link points at the folder in use, so a removal that followed it would show here as a
    // missing file.
    EXPECT_TRUE(QFileInfo::exists(inUse + "/inside"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile::remove(link);

    // The waiting tool reads until the end of its input. Closing the channel therefore lets it end
    // normally, and its folder goes away as after any normal exit.
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished());
    EXPECT_FALSE(QFileInfo::exists(inUse));
}

// The client sweeps as it starts: a run that never needs a folder of its own
// still removes what a crashed run left, and makes none.
TEST(TemporaryItems, theSweepAtStartRemovesACrashedRunsFolderAndMakesNone)
{
    QProcess crashed;
    const QString left = startToolWithFolder(crashed, {"crash"});
    ASSERT_TRUE(crashed.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(left + "/inside")) << left.toStdString();
    // Reads the temporary folder anew at each call, so that the names before and after the sweep
    // can be compared.
    const auto folders = [] {
        return QDir(QDir::tempPath()).entryList({"services_test_tool-*"}, QDir::Dirs | QDir::Hidden);
    };
    const QStringList before = folders();

    QProcess sweep;
    sweep.start(SERVICES_TEST_TOOL, {"remove-abandoned"});
    ASSERT_TRUE(sweep.waitForFinished());
    ASSERT_EQ(sweep.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(left));
    // The expected list is the earlier one without the crashed run's name, so the comparison also
    // fails if the sweep adds a folder or removes another one.
    QStringList expected = before;
    expected.removeAll(QFileInfo(left).fileName());
    EXPECT_EQ(folders(), expected);
}

TEST(TemporaryItems, uniqueFoldersAndFiles)
{
    // An empty URL stands for the process folder. The first call gets the plain name; the second
    // finds it taken and gets a suffix, as in "ditto-a1B2c3".
    const QUrl first = CreateUniqueDirectory(QUrl(), "ditto");
    const QUrl second = CreateUniqueDirectory(QUrl(), "ditto");
    ASSERT_TRUE(first.isValid() && second.isValid());
    EXPECT_EQ(first.toLocalFile(), QDir(CorvanTemporaryDirectory().toLocalFile()).filePath("ditto"));
    EXPECT_TRUE(QRegularExpression("/ditto-[A-Za-z0-9]{6}$").match(second.toLocalFile()).hasMatch());
    EXPECT_EQ(permissions(second.toLocalFile()), mode_t(0700));

    QTemporaryDir parent;
    const QUrl parentUrl = QUrl::fromLocalFile(parent.path());
    touch(parent.filePath("Layout.pdf"));
    // The suffix goes before the extension, as in "Layout-a1B2c3.pdf", so the file keeps its type.
    // "Notes" is still free further down and is used as it is.
    const QUrl file = CreateUniqueFile(parentUrl, "Layout", "pdf");
    EXPECT_TRUE(QRegularExpression("/Layout-[A-Za-z0-9]{6}\\.pdf$").match(file.toLocalFile()).hasMatch());
    EXPECT_EQ(permissions(file.toLocalFile()), mode_t(0600));
    EXPECT_EQ(QFileInfo(file.toLocalFile()).size(), 0);
    EXPECT_EQ(CreateUniqueFile(parentUrl, "Notes").toLocalFile(), parent.filePath("Notes"));

    // A name taken by a symbolic link is never followed.
    ASSERT_EQ(::symlink("/nonexistent-target", QFile::encodeName(parent.filePath("Link.txt")).constData()),
              0);
    // The link's target does not exist, so a test that followed links would take the name for
    // free, and opening it would create the target.
    EXPECT_NE(CreateUniqueFile(parentUrl, "Link", "txt").toLocalFile(), parent.filePath("Link.txt"));
    EXPECT_FALSE(QFileInfo::exists("/nonexistent-target"));

    // QDir::System makes the broken link show up in the list. The refused calls between the two
    // listings must leave the folder as it was.
    const QStringList before =
        QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // An empty name, a URL that is no local file and a parent that does not exist each give an
    // invalid URL, and the missing parent is not created.
    EXPECT_FALSE(CreateUniqueFile(parentUrl, "").isValid());
    EXPECT_FALSE(CreateUniqueDirectory(parentUrl, "").isValid());
    EXPECT_FALSE(CreateUniqueItemInDirectory(UniqueItemFile, QUrl("https://example.org/"), "x").isValid());
    EXPECT_FALSE(CreateUniqueDirectory(QUrl::fromLocalFile(parent.filePath("missing")), "x").isValid());
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);

    const QString made = CreateTempDir(parent.path());
    EXPECT_TRUE(QRegularExpression("/corvan\\.[A-Za-z0-9]{6}$").match(made).hasMatch()) << made.toStdString();
    EXPECT_EQ(permissions(made), mode_t(0700));
    EXPECT_TRUE(BackupExclusion::isExcluded(made));
    EXPECT_TRUE(CreateTempDir(parent.path(), "restore.XXXXXX").contains("/restore."));
    EXPECT_TRUE(CreateTempDir(parent.filePath("missing")).isNull());
}

TEST(FileNames, greatestNumberedEntry)
{
    QTemporaryDir folder;
    // The preset text shows that an empty folder counts as success and still resets the name to
    // null.
    QString name = "untouched";
    EXPECT_TRUE(GetMaxFileNameInDirectory(&name, folder.path()));
    EXPECT_TRUE(name.isNull());
    // The numbers compare by value, so "12" beats "3", which would come last as text. "-40" would
    // win if its sign were ignored.
    for (const char *entry : {"1", "12", "3", ".DS_Store", "-40"})
        touch(folder.filePath(entry));
    EXPECT_TRUE(GetMaxFileNameInDirectory(&name, folder.path()));
    EXPECT_EQ(name, "12");
    EXPECT_FALSE(GetMaxFileNameInDirectory(&name, folder.filePath("missing")));
    EXPECT_FALSE(GetMaxFileNameInDirectory(nullptr, folder.path()));
}

TEST(FileNames, numberedVariantsOfAPath)
{
    QTemporaryDir folder;
    for (const char *entry : {"Report.pdf", "Notes", "Notes 2", "archive.tar.gz"})
        touch(folder.filePath(entry));
    EXPECT_EQ(PathByAppendingNumberIfNeeded(folder.filePath("Free.pdf")), folder.filePath("Free.pdf"));
    EXPECT_EQ(PathByAppendingNumberIfNeeded(folder.filePath("Report.pdf")), folder.filePath("Report 2.pdf"));
    // Numbering starts at 2 and goes on to the first free name: "Notes" and "Notes 2" both exist,
    // so the result is "Notes 3".
    EXPECT_EQ(PathByAppendingNumberIfNeeded(folder.filePath("Notes")), folder.filePath("Notes 3"));
    // Only the last suffix counts as the extension, so the number lands before ".gz".
    EXPECT_EQ(PathByAppendingNumberIfNeeded(folder.filePath("archive.tar.gz")),
              folder.filePath("archive.tar 2.gz"));
    // The root and an empty path have no name to number and come back unchanged; a null string
    // stays null.
    EXPECT_EQ(PathByAppendingNumberIfNeeded("/"), "/");
    EXPECT_EQ(PathByAppendingNumberIfNeeded(""), "");
    EXPECT_TRUE(PathByAppendingNumberIfNeeded(QString()).isNull());

    touch(folder.filePath("Report 3.pdf"));
    touch(folder.filePath("Report 2.PDF"));
    touch(folder.filePath("Report.txt"));
    touch(folder.filePath("Other.pdf"));
    touch(folder.filePath("report 4.pdf"));
    const std::optional<QStringList> like = PathsLikePath(folder.filePath("Report.pdf"));
    ASSERT_TRUE(like);
    // The extension may differ in case, but the name may not: "Report 2.PDF" is in and "report
    // 4.pdf" is out. The path without a number comes first, then 2 and 3.
    EXPECT_EQ(*like, (QStringList {folder.filePath("Report.pdf"), folder.filePath("Report 2.PDF"),
                                   folder.filePath("Report 3.pdf")}));
    EXPECT_EQ(PathsLikePath(folder.filePath("missing/Report.pdf")), std::nullopt);
}

TEST(FileNames, browserOrderComparesNumbersByValueAndNeverTies)
{
    QStringList names {"Snapshot 10", "snapshot 9", "b", "B", "a", "Ｂ", "Snapshot 9"};
    // Both lists hold the same names in opposite order. If two different names compared as equal,
    // the result could depend on where they stood at the start.
    QStringList reversed(names.rbegin(), names.rend());
    SortFileNamesLikeFinder(names);
    SortFileNamesLikeFinder(reversed);
    EXPECT_EQ(names, reversed); // a total order: the start order does not matter
    EXPECT_EQ(names.first(), "a");
    EXPECT_LT(names.indexOf("snapshot 9"), names.indexOf("Snapshot 10"));
    EXPECT_LT(names.indexOf("Snapshot 9"), names.indexOf("Snapshot 10"));
    // Case and width set names apart only when nothing else does.
    const QStringList bees =
        names.mid(names.indexOf("b") < names.indexOf("B") ? names.indexOf("b") : names.indexOf("B"), 3);
    // The slice starts at the earlier of "b" and "B" and takes three names. It matches only if the
    // full-width letter does not come before both and no other name stands between the three;
    // whether "b" or "B" leads is left open.
    EXPECT_EQ(QSet<QString>(bees.begin(), bees.end()), (QSet<QString> {"b", "B", "Ｂ"}));
}

TEST(FileNames, aliasFilesPointAtTheTarget)
{
    QTemporaryDir folder;
    touch(folder.filePath("target"));
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed for this one call and set
    // back before anything is compared.
    QDir::setCurrent(folder.path());
    EXPECT_TRUE(CreateFinderAliasFile("target", folder.filePath("alias")));
    QDir::setCurrent(previous);
    EXPECT_EQ(QFileInfo(folder.filePath("alias")).symLinkTarget(), folder.filePath("target"));
    // The name is taken by the link made above, so the second call fails.
    EXPECT_FALSE(CreateFinderAliasFile(folder.filePath("target"), folder.filePath("alias")));
}
