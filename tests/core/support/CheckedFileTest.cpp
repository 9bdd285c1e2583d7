/*
 * Checks which paths CheckedFile accepts and that it notices when a path has come to name
 * something else. inspect() looks at the path and gives either a file or a Refusal; open(),
 * readAll() and openFile() then work from that result. One test tries each kind of directory
 * entry, the other swaps the entry between inspect() and open(). Both build real entries in a
 * temporary folder.
 */
#include "support/CheckedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

using Refusal = CheckedFile::Refusal;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this function, so the calling test carries on after it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class CheckedFileTest : public ::testing::Test
{
protected:
    QString at(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Each test gets a fresh fixture and so a folder of its own, which is deleted with it.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CheckedFileTest, onlyAnOrdinaryFileNamedByItsOwnPathIsAccepted)
{
    write(at("plain"), "plain bytes");
    write(at("private"), "private bytes");
    // Without any permission bits the entry can still be found but, except by root, not opened.
    ASSERT_EQ(::chmod(encoded(at("private")).constData(), 0), 0);
    ASSERT_EQ(::symlink(encoded(at("plain")).constData(), encoded(at("link")).constData()), 0);
    // Nothing named "gone" is ever made, so this link dangles. It must still be reported as a
    // link, not as missing.
    ASSERT_EQ(::symlink(encoded(at("gone")).constData(), encoded(at("broken")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    ASSERT_EQ(::symlink(encoded(at("folder")).constData(), encoded(at("folderLink")).constData()), 0);
    ASSERT_EQ(::mkfifo(encoded(at("pipe")).constData(), 0600), 0);
    ASSERT_EQ(::symlink(encoded(at("pipe")).constData(), encoded(at("pipeLink")).constData()), 0);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = encoded(at("socket"));
    // sun_path is a fixed array. The strict comparison leaves room for the closing zero, which the
    // zeroed address already holds.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Binding is what creates the socket's entry in the folder; nobody needs to listen on it.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    struct Case
    {
        const char *name;
        Refusal refusal;
    };
    const bool root = ::geteuid() == 0; // root reads every file
    for (const Case &c : {
             Case {"plain", Refusal::None},
             Case {"private", root ? Refusal::None : Refusal::Unreadable},
             Case {"link", Refusal::Link},
             Case {"broken", Refusal::Link},
             Case {"folder", Refusal::Folder},
             Case {"folderLink", Refusal::Link},
             Case {"pipe", Refusal::Special},
             Case {"pipeLink", Refusal::Link},
             Case {"socket", Refusal::Special},
             Case {"missing", Refusal::Missing},
             Case {"", Refusal::Missing},
         }) {
        SCOPED_TRACE(c.name);
        // The empty name stands for a null path; at() would join it to the temporary folder
        // instead.
        const QString path = *c.name ? at(c.name) : QString();
        Refusal refusal = Refusal::None;
        const std::optional<CheckedFile> file = CheckedFile::inspect(path, &refusal);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(file.has_value(), c.refusal == Refusal::None);
        // The shortcut must give the same answer as inspect() for every kind of entry.
        EXPECT_EQ(CheckedFile::refusalOf(path), c.refusal);
    }
    ::close(server);

    const std::optional<CheckedFile> plain = CheckedFile::inspect(at("plain"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), 11);
    EXPECT_EQ(plain->fileName(), QStringLiteral("plain"));
    EXPECT_EQ(plain->readAll(), QByteArray("plain bytes"));
    // The descriptor's own path names the opened file.
    const UniqueDescriptor opened = plain->open();
    ASSERT_TRUE(opened.isValid());
    QFile byDescriptor(opened.path());
    ASSERT_TRUE(byDescriptor.open(QIODevice::ReadOnly));
    EXPECT_EQ(byDescriptor.readAll(), QByteArray("plain bytes"));
}

TEST_F(CheckedFileTest, whatTookTheFilesPlaceSinceItWasLookedAtIsNotRead)
{
    write(at("key"), "private key");
    write(at("other"), "another file");
    struct Case
    {
        const char *name;
        // The lambdas capture nothing, so they fit a plain function pointer and get their paths as
        // arguments.
        void (*replace)(const QString &path, const QString &key, const QString &other);
        Refusal refusal;
    };
    for (const Case &c : {
             Case {"a link to the key",
                   [](const QString &path, const QString &key, const QString &) {
                       ASSERT_EQ(::unlink(encoded(path).constData()), 0);
                       ASSERT_EQ(::symlink(encoded(key).constData(), encoded(path).constData()), 0);
                   },
                   Refusal::Link},
             Case {"a pipe",
                   [](const QString &path, const QString &, const QString &) {
                       ASSERT_EQ(::unlink(encoded(path).constData()), 0);
                       ASSERT_EQ(::mkfifo(encoded(path).constData(), 0600), 0);
                   },
                   Refusal::Special},
             Case {"another ordinary file",
                   [](const QString &path, const QString &, const QString &other) {
                       // The newcomer is ordinary and readable, so its kind alone cannot give it
                       // away. Both files exist when it is moved, so it cannot have been given the
                       // inode number of the file it replaces.
                       ASSERT_EQ(::rename(encoded(other).constData(), encoded(path).constData()), 0);
                   },
                   Refusal::Unreadable},
             Case {"nothing",
                   [](const QString &path, const QString &, const QString &) {
                       ASSERT_EQ(::unlink(encoded(path).constData()), 0);
                   },
                   Refusal::Missing},
         }) {
        SCOPED_TRACE(c.name);
        write(at("dropped"), "dropped bytes");
        // Written anew in each round, because the rename case moves it away.
        write(at("other"), "another file");
        const std::optional<CheckedFile> file = CheckedFile::inspect(at("dropped"));
        ASSERT_TRUE(file);
        c.replace(at("dropped"), at("key"), at("other"));
        Refusal refusal = Refusal::None;
        EXPECT_FALSE(file->open(&refusal).isValid());
        EXPECT_EQ(refusal, c.refusal);
        // A null array marks the refusal; a file that is merely empty could be told apart from it.
        EXPECT_TRUE(file->readAll().isNull());
        EXPECT_EQ(file->openFile(), nullptr);
        // This removes the entry itself, not a link's target. Otherwise the next round's write
        // would follow the link into the key file, or wait at the pipe for a reader.
        QFile::remove(at("dropped"));
    }
}
