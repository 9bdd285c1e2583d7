/*
 * Checks file moves, tree walks, atomic writes, pid files and the uninstall command on real files,
 * and two text functions on plain strings. Tests that need files build them in their own
 * QTemporaryDir, which removes them at the end, and look at the disk afterwards as well as at the
 * return value. The uninstall test takes the longest path: environment variables point the command
 * at the temporary folder, its status messages go through a pipe, and they are decoded once the
 * command is done.
 */
#include "ServerFiles.h"
#include "ServerControl.h"
#include "TestFiles.h"
#include "UtilityCommands.h"

#include "services/MessageHandler.h"
#include "services/StatusReport.h"
#include "services/StatusReports.h"
#include "support/PropertyList.h"
#include "support/QDError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include "ScopedEnvironment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// MoveFilesAndAbort is told the key names by its caller, so these two must match the names passed
// in the tests. The uninstall command's movedFiles entries use the same keys.
QVariantMap entry(const QString &from, const QString &to)
{
    return {{"originalPath", from}, {"tempPath", to}};
}

} // namespace

TEST(ServerFiles, aFailedMovePutsBackWhatWasMoved)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    ASSERT_TRUE(d.mkpath("a/inner") && writeFile(d.filePath("a/inner/f"), "1")
                && writeFile(d.filePath("b"), "2") && d.mkpath("aside"));
    // The order matters: a folder and a file move before the last entry fails, so there is
    // something to put back.
    const QVariantList entries = {
        entry(d.filePath("a"), d.filePath("aside/a")),
        entry(d.filePath("missing"), d.filePath("aside/missing")), // skipped
        entry(d.filePath("b"), d.filePath("aside/b")),
        entry(d.filePath("c"), d.filePath("no/such/folder/c")),
    };
    // The source c has to exist, or its entry would be skipped like the missing one. It then fails
    // because its destination folder does not exist.
    ASSERT_TRUE(writeFile(d.filePath("c"), "3"));
    EXPECT_FALSE(MoveFilesAndAbort(entries, "originalPath", "tempPath", false));
    EXPECT_EQ(readFile(d.filePath("a/inner/f")), "1");
    EXPECT_EQ(readFile(d.filePath("b")), "2");
    EXPECT_EQ(readFile(d.filePath("c")), "3");
    EXPECT_TRUE(QDir(d.filePath("aside")).isEmpty());

    // Without the failing entry everything moves; nil keys move nothing.
    EXPECT_FALSE(MoveFilesAndAbort(entries.mid(0, 3), QString(), "tempPath", false));
    // The first three entries leave out c, and the missing source does not turn success into
    // failure.
    EXPECT_TRUE(MoveFilesAndAbort(entries.mid(0, 3), "originalPath", "tempPath", false));
    EXPECT_EQ(readFile(d.filePath("aside/a/inner/f")), "1");
    EXPECT_EQ(readFile(d.filePath("aside/b")), "2");
    EXPECT_FALSE(QFile::exists(d.filePath("aside/missing")));
}

TEST(ServerFiles, treeWalksNeverFollowLinks)
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QDir d(folder.path());
    ASSERT_TRUE(d.mkpath("tree/sub") && writeFile(d.filePath("tree/sub/f"), "x")
                && writeFile(QDir(outside.path()).filePath("keep"), "k"));
    // Set outright because the umask decides the mode of a new file, and the check below compares
    // with exactly 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(outside.path()).filePath("keep")).constData(), 0644), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(d.filePath("tree/link")).constData()),
              0);

    // With true as the last argument the given bits are taken away, here everything for group and
    // others.
    ASSERT_TRUE(ChangePermissionsRecursively(d.filePath("tree"), S_IRWXG | S_IRWXO, true));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(d.filePath("tree/sub/f")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 077, 0u);
    ASSERT_EQ(::stat(QFile::encodeName(QDir(outside.path()).filePath("keep")).constData(), &status), 0);
    // A walk through the link would have cleared the same bits here, turning 0644 into 0600.
    EXPECT_EQ(status.st_mode & 07777, 0644u);

    // A path that does not exist is no failure.
    ASSERT_TRUE(DeleteFiles({d.filePath("tree"), d.filePath("not-there")}));
    EXPECT_FALSE(QFile::exists(d.filePath("tree")));
    // The link went with the tree, but the folder it pointed to keeps its content.
    EXPECT_EQ(readFile(QDir(outside.path()).filePath("keep")), "k");
}

TEST(ServerFiles, atomicWritesHaveTheirModeAndNoLeftovers)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("file");
    ASSERT_TRUE(WriteFileAtomically(path, "one", 0600));
    // Writing over an existing file must replace the mode as well as the content, here 0600 by
    // 0644.
    ASSERT_TRUE(WriteFileAtomically(path, "two", 0644));
    EXPECT_EQ(readFile(path), "two");
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would be found.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"file"}));
    EXPECT_FALSE(WriteFileAtomically(QDir(folder.path()).filePath("no/such/file"), "x", 0600));

    ASSERT_TRUE(MakeDirectoryPath(QDir(folder.path()).filePath("p/q/r"), 0700));
    // The middle folder is checked, not the last, since folders made on the way must get the mode
    // too.
    ASSERT_EQ(::stat(QFile::encodeName(QDir(folder.path()).filePath("p/q")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST(ServerControl, pidFiles)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("postmaster.pid");
    // Starts as true, so the false expected below must have been written by the call. The return
    // value tells whether the check worked, and a missing file counts as a check that worked.
    bool running = true;
    EXPECT_TRUE(CheckPidFile(path, &running));
    EXPECT_FALSE(running);

    // A live process: ours.
    ASSERT_TRUE(writeFile(path, QByteArray::number(qint64(::getpid())) + "\n/data\n1700000000\n"));
    // The process id is on the first line; the lines after it do not disturb the reading.
    EXPECT_TRUE(CheckPidFile(path, &running));
    EXPECT_TRUE(running);
    EXPECT_TRUE(QFile::exists(path));

    // A process that has ended: the file is stale and goes.
    QProcess process;
    process.start("/bin/true");
    ASSERT_TRUE(process.waitForFinished());
    ASSERT_TRUE(writeFile(path, QByteArray::number(process.processId()) + "\n"));
    EXPECT_TRUE(CheckPidFile(path, &running));
    EXPECT_FALSE(running);
    EXPECT_FALSE(QFile::exists(path));

    // Text that names no process (0 would probe our own process group).
    for (const QByteArray &garbage :
         {QByteArray("0\n"), QByteArray("junk"), QByteArray("-1\n"), QByteArray("")}) {
        // Set again in each round, or the false from the round before would hide a call that
        // leaves it alone.
        running = true;
        ASSERT_TRUE(writeFile(path, garbage));
        // Unusable text, even an empty file, means not running rather than a failed check.
        EXPECT_TRUE(CheckPidFile(path, &running)) << garbage.constData();
        EXPECT_FALSE(running) << garbage.constData();
    }
}

TEST(ServerControl, dataFolderFormat)
{
    EXPECT_TRUE(DataDirectoryFormatMatches("pg_control version number:            1300\n"
                                           "Database block size:                  8192\n"));
    EXPECT_FALSE(DataDirectoryFormatMatches("Database block size:                  4096\n"));
    // The block size alone would match, but the checksum warning rules the folder out.
    EXPECT_FALSE(
        DataDirectoryFormatMatches("WARNING: Calculated CRC checksum does not match value stored in file.\n"
                                   "Database block size:                  8192\n"));
    // Output without a block size is no mismatch.
    EXPECT_TRUE(DataDirectoryFormatMatches(""));
}

TEST(InfoCommand, dictionaryDescriptions)
{
    EXPECT_EQ(DictionaryDescription({{"serverIsRunning", true}}), "{\n    serverIsRunning = 1;\n}");
    // Only values that need it are quoted: 23 and 0.1.0 stay bare, while the address and the text
    // with spaces get quotes. Inside them a quote and a backslash each gain a backslash.
    EXPECT_EQ(DictionaryDescription({{"autobackupHour", qint64(23)},
                                     {"autobackupURLString", "file:///a%20b"},
                                     {"serverVersion", "0.1.0"},
                                     {"z", "say \"hi\"\\"}}),
              "{\n    autobackupHour = 23;\n    autobackupURLString = \"file:///a%20b\";\n"
              "    serverVersion = 0.1.0;\n    z = \"say \\\"hi\\\"\\\\\";\n}");
    EXPECT_EQ(DictionaryDescription({}), "{\n}");
}

TEST(UninstallCommand, moveAsideReportsThroughTheHandlerAndHandsBackThePaths)
{
    QTemporaryDir folder;
    const QDir d(folder.path());
    const QString installation = d.filePath("install");
    ASSERT_TRUE(d.mkpath("install/utils") && d.mkpath("install/data") && d.mkpath("root"));
    // The installed utility is asked to stop the server first.
    ASSERT_TRUE(QFile::copy(CORVAN_UTILITY_PATH, d.filePath("install/utils/corvan_utility")));
    // Must be in place before the command runs. The null QString unsets CORVAN_DEMO instead of
    // making it empty.
    ScopedEnvironment environment({{"CORVAN_LIBRARY_PATH", installation},
                                   {"CORVAN_TEST_SYSTEM_ROOT", d.filePath("root")},
                                   {"CORVAN_TEST_PORT", "9"},
                                   {"CORVAN_DEMO", QString()}});

    int pipe[2];
    // Close-on-exec keeps programs started by the command from inheriting the write end; one that
    // still held it would keep the read loop below from ever seeing the end.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    MessageHandler handler(pipe[1]);
    QVariantMap result;
    testing::internal::CaptureStderr();
    const bool success = RunUninstallCommand(&handler, {{"move-aside", ""}}, &result);
    // Ends the capture before the assertion, which returns from the test on failure and would
    // leave stderr captured.
    testing::internal::GetCapturedStderr();
    ::close(pipe[1]);
    ASSERT_TRUE(success);

    QByteArray frames;
    for (;;) {
        char buffer[4096];
        // Gives 0 once the write end is closed and the pipe is empty. Reading starts after the
        // command has returned, so all its messages must fit in the pipe's buffer, as these few
        // short ones do.
        const ssize_t count = ::read(pipe[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        frames.append(buffer, count);
    }
    ::close(pipe[0]);
    QStringList messages;
    // Each call takes one message off the front of frames. A bad one fails the assertion and
    // leaves the test, so the loop cannot spin on it.
    while (!frames.isEmpty()) {
        QDError error;
        const QVariant message = MessageHandler::dequeueNextPropertyListFromInputData(frames, &error);
        ASSERT_TRUE(message.isValid()) << error.toString().toStdString();
        const std::optional<StatusReport> report = StatusReport::fromPropertyList(message);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->statusClass, StatusClassInformation);
        EXPECT_EQ(report->statusCode, 0);
        messages.append(report->statusMessage);
    }
    // The command picks this folder's name, so the expected message is built from the result.
    const QString temporary = result.value("tempDirPath").toString();
    EXPECT_EQ(messages, QStringList({"Uninstalling the current Corvan server...", "Stopping the server...",
                                     "Moving current files to temporary directory: " + temporary}));

    // Beside the installation, and the installation inside it.
    EXPECT_EQ(QFileInfo(temporary).path(), folder.path());
    EXPECT_FALSE(QFile::exists(installation));
    const QVariantList moved = result.value("movedFiles").toList();
    // The installation moves as one folder, so there is one entry however many files it holds.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].toMap().value("originalPath").toString(), installation);
    EXPECT_TRUE(QFileInfo(moved[0].toMap().value("tempPath").toString() + "/utils/corvan_utility").isFile());
}
