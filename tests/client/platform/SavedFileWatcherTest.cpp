// A copy edited in another program counts as saved once a save of it has
// finished: written and closed, or a new file renamed into its place; a save
// still being written, and other files of its folder, do not count.

#include "platform/SavedFileWatcher.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SavedFileWatcher, aSaveCountsOnceFinishedInPlaceOrRenamedOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("tooth.png"));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(copy, "as opened"));

    SavedFileWatcher watcher;
    ASSERT_TRUE(watcher.watch(copy));
    QSignalSpy saved(&watcher, &SavedFileWatcher::saved);
    // Read without a wait: the kernel has queued the events when the
    // writes return.
    watcher.update();
    EXPECT_FALSE(watcher.hasBeenSaved()) << "what was written before the watch";

    // Another file of the folder, and a save under another name not yet
    // renamed over the copy.
    ASSERT_TRUE(write(QDir(folder.path()).filePath(QStringLiteral("other.png")), "other"));
    ASSERT_TRUE(write(copy + QStringLiteral(".tmp"), "renamed save"));
    watcher.update();
    EXPECT_FALSE(watcher.hasBeenSaved());
    EXPECT_FALSE(watcher.isBeingWritten());

    // A save in place: under way until the file is closed.
    {
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("half");
        ASSERT_TRUE(file.flush());
        watcher.update();
        EXPECT_TRUE(watcher.isBeingWritten());
        EXPECT_FALSE(watcher.hasBeenSaved());
        file.write(" and the rest");
    }
    watcher.update();
    EXPECT_FALSE(watcher.isBeingWritten());
    EXPECT_TRUE(watcher.hasBeenSaved());
    EXPECT_EQ(saved.size(), 1);

    // A new file renamed into the place of the copy.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::rename(copy + QStringLiteral(".tmp"), copy));
    watcher.update();
    EXPECT_EQ(saved.size(), 2);

    // A new watch starts with no save seen; a stopped one tells nothing.
    ASSERT_TRUE(watcher.watch(copy));
    EXPECT_FALSE(watcher.hasBeenSaved());
    watcher.stop();
    ASSERT_TRUE(write(copy, "after the stop"));
    watcher.update();
    EXPECT_FALSE(watcher.hasBeenSaved());
    EXPECT_EQ(saved.size(), 2);
}

} // namespace
