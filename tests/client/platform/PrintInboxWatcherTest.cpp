// The print inbox tells of a PDF only once it is whole: written and closed,
// or renamed in. A file still being written, other kinds of files, links and
// what lands in subfolders are never told.

#include "platform/PrintInboxWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace PrintInboxWatcherTests {

class PrintInboxWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inbox.isValid() && outside.isValid());
        ASSERT_TRUE(watcher.watch(inbox.path()));
    }

    // Lets the watcher read what the kernel queued: a short wait is enough,
    // the events are queued by the time the write returns.
    QStringList arrivedAfter(QSignalSpy &spy)
    {
        QTest::qWait(100);
        QStringList paths;
        for (const QList<QVariant> &arguments : std::as_const(spy))
            paths << arguments.at(0).toString();
        spy.clear();
        return paths;
    }

    QTemporaryDir inbox;
    QTemporaryDir outside;
    PrintInboxWatcher watcher;
};

TEST_F(PrintInboxWatcherTest, aPDFIsToldOnceWholeAndNeverWhileItIsBeingWritten)
{
    QSignalSpy spy(&watcher, &PrintInboxWatcher::pdfArrived);
    const QString path = QDir(inbox.path()).filePath(QStringLiteral("Letter.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.flush();
    EXPECT_TRUE(arrivedAfter(spy).isEmpty()) << "half-written";
    file.write("%%EOF\n");
    file.close();
    EXPECT_EQ(arrivedAfter(spy), QStringList {path});

    // Written under another name and renamed in whole, as spoolers do: told
    // once, under the final name.
    const QString saved = QDir(inbox.path()).filePath(QStringLiteral("Scan.PDF"));
    QFile spooled(saved + QStringLiteral(".part"));
    ASSERT_TRUE(spooled.open(QIODevice::WriteOnly));
    spooled.write("%PDF-1.4\n%%EOF\n");
    spooled.close();
    ASSERT_TRUE(QFile::rename(spooled.fileName(), saved));
    EXPECT_EQ(arrivedAfter(spy), QStringList {saved});

    // Moved in from elsewhere.
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("Moved.pdf"));
    QFile moved(elsewhere);
    ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
    moved.write("%PDF-1.4\n");
    moved.close();
    EXPECT_TRUE(arrivedAfter(spy).isEmpty());
    const QString movedIn = QDir(inbox.path()).filePath(QStringLiteral("Moved.pdf"));
    ASSERT_TRUE(QFile::rename(elsewhere, movedIn));
    EXPECT_EQ(arrivedAfter(spy), QStringList {movedIn});
}

TEST_F(PrintInboxWatcherTest, otherFilesLinksSubfoldersAndAStoppedWatchTellNothing)
{
    QSignalSpy spy(&watcher, &PrintInboxWatcher::pdfArrived);
    const QDir dir(inbox.path());
    const auto write = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0;
    };
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("notes.txt"))));
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("pdf"))));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("inner.pdf")));
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("inner.pdf/Deep.pdf"))));
    const QString target = QDir(outside.path()).filePath(QStringLiteral("Target.pdf"));
    ASSERT_TRUE(write(target));
    const QString staged = QDir(outside.path()).filePath(QStringLiteral("Link.pdf"));
    ASSERT_TRUE(QFile::link(target, staged));
    ASSERT_TRUE(QFile::rename(staged, dir.filePath(QStringLiteral("Link.pdf"))));
    EXPECT_TRUE(arrivedAfter(spy).isEmpty());

    watcher.stop();
    ASSERT_TRUE(write(dir.filePath(QStringLiteral("Late.pdf"))));
    EXPECT_TRUE(arrivedAfter(spy).isEmpty());
    EXPECT_FALSE(watcher.watch(dir.filePath(QStringLiteral("missing"))));
}

} // namespace PrintInboxWatcherTests
