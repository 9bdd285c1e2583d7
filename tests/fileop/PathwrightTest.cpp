/*
 * Sends requests to the helper and judges them by the answer and by what is then on disk, inside a
 * temporary folder made for each test. Most tests go through perform(), which starts the helper
 * and returns its answer; one writes message frames to the helper's standard input itself to check
 * the protocol, and the last calls the framework's own functions to check how they find the
 * helper. What can be checked depends on the account: changes of owner and the privileged launch
 * need root, so those tests skip or use the current user otherwise.
 */
#include "PathwrightFixture.h"

#include "services/FileOperations.h"
#include "services/MessageHandler.h"

#include "../core/services/CapturedStandardError.h"
#include "../core/support/HostilePropertyLists.h"
#include "../utils/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PathwrightTest;

namespace {

// The accounts a "chown" may give items to here: root can give them away,
// anybody else only to themselves.
QString ownerName()
{
    // The lookups here are dereferenced unchecked: "nobody" for root, or else the current user,
    // must be in the account database.
    return runsAsRoot() ? QStringLiteral("nobody") : QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

// For root this is the primary group of "nobody", looked up by number because its name differs
// between systems.
QString groupName()
{
    return runsAsRoot() ? QString::fromLocal8Bit(::getgrgid(::getpwnam("nobody")->pw_gid)->gr_name)
                        : QString::fromLocal8Bit(::getgrgid(::getegid())->gr_name);
}

// The parameter is the "privileged" argument of perform(): false for a plain child, true for the
// privileged launch.
class EveryOperationKind : public ::testing::TestWithParam<bool>
{
};

// A property-list frame as the framework writes it.
QByteArray frame(const QVariant &value)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    MessageHandler(file.handle()).sendPropertyList(value);
    // The message was written through the descriptor, which moved the shared file offset to its
    // end; without the seek nothing would be read back.
    file.seek(0);
    return file.readAll();
}

// Builds a frame by hand, so that the payload needn't be something MessageHandler would send. The
// header is two big-endian 32-bit numbers, type and payload length: type 112 with three bytes of
// payload starts 00 00 00 70 00 00 00 03.
QByteArray rawFrame(quint32 type, const QByteArray &payload)
{
    QByteArray out;
    for (const quint32 value : {type, quint32(payload.size())})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xff));
    return out + payload;
}

} // namespace

// One request whose operations build on each other: the copy needs the folder made first, the move
// takes a file out of that copy, the archive packs the results and is unpacked again before the
// originals go. A changed order would therefore show in the checks below, which run once the whole
// request is done.
TEST_P(EveryOperationKind, areCarriedOutInOrderAndAnsweredSuccessful)
{
    const bool privileged = GetParam();
    if (privileged && !runsAsRoot())
        GTEST_SKIP() << "the privileged path runs the helper directly only for root";
    QTemporaryDir root;
    const auto at = [&root](const QString &relative) { return root.filePath(relative); };
    ASSERT_TRUE(QDir().mkpath(at("source/sub")));
    // 0604 differs from both the default 0644 and the 0640 set later, so a mode of 0640 at the end
    // can only come from the attribute change.
    writeFile(at("source/a.txt"), "alpha", 0604);
    writeFile(at("source/sub/b.txt"), "beta");
    // The target is stored as a relative name, which the checks on the copied and the unpacked
    // link depend on.
    ASSERT_TRUE(QFile::link("a.txt", at("source/link")));
    // Whole seconds, so the time comes through the archive unchanged even if fractions are
    // dropped.
    const QDateTime modified = QDateTime::fromString("2001-02-03T04:05:06Z", Qt::ISODate);
    // The second "delete" names a path that doesn't exist and must still count as successful.
    // "trash" comes last because the archive needs moved.txt in its place.
    const QVariantList request {
        QVariantMap {{"action", "mkdir"},
                     {"sourcePath", at("made/deep")},
                     {"attributes", QVariantMap {{"posixPermissions", 0750}}}},
        QVariantMap {
            {"action", "copy"}, {"sourcePath", at("source")}, {"destinationPath", at("made/deep/copy")}},
        QVariantMap {{"action", "move"},
                     {"sourcePath", at("made/deep/copy/a.txt")},
                     {"destinationPath", at("made/deep/moved.txt")}},
        QVariantMap {
            {"action", "changeAttributes"},
            {"sourcePath", at("made/deep/moved.txt")},
            {"attributes", QVariantMap {{"posixPermissions", 0640}, {"modificationDate", modified}}}},
        QVariantMap {
            {"action", "chown"},
            {"arguments", QStringList {"-R", ownerName() + ":" + groupName(), at("made/deep/copy")}}},
        QVariantMap {{"action", "tar"},
                     {"arguments",
                      QStringList {"-czf", at("archive.tgz"), "-C", at("made/deep"), "copy", "moved.txt"}}},
        QVariantMap {{"action", "mkdir"}, {"sourcePath", at("unpacked")}},
        QVariantMap {{"action", "tar"},
                     {"arguments", QStringList {"xzf", at("archive.tgz"), "-C", at("unpacked")}}},
        QVariantMap {{"action", "delete"}, {"sourcePath", at("source")}},
        QVariantMap {{"action", "delete"}, {"sourcePath", at("nothing/here")}},
        QVariantMap {{"action", "trash"}, {"sourcePath", at("made/deep/moved.txt")}},
    };
    {
        // The trash of the helper's user lies where XDG_DATA_HOME says.
        ScopedEnvironment dataHome {{"XDG_DATA_HOME", at("data")}};
        ASSERT_TRUE(perform(request, privileged));
    }

    // The missing parent gets the requested mode as well as the folder that was named.
    EXPECT_EQ(modeOf(at("made")), 0750);
    EXPECT_EQ(modeOf(at("made/deep")), 0750);
    EXPECT_EQ(readFile(at("made/deep/copy/sub/b.txt")), "beta");
    // The relative target is resolved from the link's new folder. Had the copy rewritten it to an
    // absolute path, this would name source/a.txt. The link dangles by now, since the file it
    // names was moved away.
    EXPECT_EQ(QFileInfo(at("made/deep/copy/link")).symLinkTarget(), at("made/deep/copy/a.txt"));
    EXPECT_FALSE(QFileInfo::exists(at("made/deep/copy/a.txt")));
    EXPECT_EQ(ownerOf(at("made/deep/copy/sub/b.txt")), qint64(::getpwnam(qPrintable(ownerName()))->pw_uid));
    // ownerOf() looks at the link itself, so this holds only if "-R" changes links too and doesn't
    // follow them; this one has no target left to change.
    EXPECT_EQ(ownerOf(at("made/deep/copy/link")), qint64(::getpwnam(qPrintable(ownerName()))->pw_uid));

    // The archive was made after the move and the attribute change.
    EXPECT_EQ(readFile(at("unpacked/moved.txt")), "alpha");
    EXPECT_EQ(modeOf(at("unpacked/moved.txt")), 0640);
    // QDateTime compares moments, so the local time returned here equals the UTC value if both
    // name the same instant.
    EXPECT_EQ(QFileInfo(at("unpacked/moved.txt")).lastModified(), modified);
    EXPECT_EQ(readFile(at("unpacked/copy/sub/b.txt")), "beta");
    EXPECT_EQ(linkTargetOf(at("unpacked/copy/link")), at("unpacked/copy/a.txt"));

    EXPECT_FALSE(QFileInfo::exists(at("source")));
    EXPECT_FALSE(QFileInfo::exists(at("made/deep/moved.txt")));
    EXPECT_EQ(readFile(at("data/Trash/files/moved.txt")), "alpha");
    // The comparison stops at "DeletionDate=" because the time itself varies. The path is compared
    // unescaped, which works as long as the temporary folder's name has no characters that the
    // trash format percent-encodes.
    EXPECT_TRUE(readFile(at("data/Trash/info/moved.txt.trashinfo"))
                    .startsWith("[Trash Info]\nPath=" + QFile::encodeName(at("made/deep/moved.txt"))
                                + "\nDeletionDate="));
}

// The returned word becomes the last part of the test's name, where gtest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PlainChildAndPrivileged, EveryOperationKind, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "privileged" : "plainChild"; });

// Puts each bad operation between two good ones: the first must have happened, the third must not,
// and the bad one must leave no trace. Completed operations are not rolled back, so "first" stays
// and the test removes it itself.
TEST(Pathwright, aFailingOperationStopsTheRequestThere)
{
    QTemporaryDir root;
    const auto at = [&root](const QString &relative) { return root.filePath(relative); };
    writeFile(at("existing"), "kept");
    writeFile(at("file"), "copied");
    const QVariantMap copyOntoExisting {
        {"action", "copy"}, {"sourcePath", at("file")}, {"destinationPath", at("existing")}};
    // The elements are plain QVariants because one of them is a string where a map belongs. The
    // others cover missing keys, unknown actions, occupied destinations, missing sources, relative
    // paths, unknown accounts and options of chown and tar that the helper must refuse.
    const QList<QVariant> failing {
        QVariantMap {{"action", "copy"}, {"sourcePath", at("file")}},
        QVariantMap {{"action", "mkdir"}},
        QVariantMap {{"action", "chown"}},
        QVariantMap {{"action", "shred"}, {"sourcePath", at("existing")}},
        QVariantMap {{"sourcePath", at("existing")}},
        QString("mkdir"),
        copyOntoExisting,
        QVariantMap {{"action", "move"}, {"sourcePath", at("file")}, {"destinationPath", at("existing")}},
        QVariantMap {{"action", "copy"}, {"sourcePath", at("missing")}, {"destinationPath", at("copy")}},
        QVariantMap {{"action", "mkdir"}, {"sourcePath", "relative/folder"}},
        QVariantMap {{"action", "mkdir"}, {"sourcePath", at("existing/below-a-file")}},
        QVariantMap {{"action", "changeAttributes"},
                     {"sourcePath", at("existing")},
                     {"attributes", QVariantMap {{"permissions", 0777}}}},
        QVariantMap {{"action", "changeAttributes"},
                     {"sourcePath", at("existing")},
                     {"attributes", QVariantMap {{"ownerAccountName", "no-such-user-here"}}}},
        QVariantMap {{"action", "chown"},
                     {"arguments", QStringList {"--reference=/etc/passwd", at("existing")}}},
        QVariantMap {{"action", "chown"}, {"arguments", QStringList {"-L", "root", at("existing")}}},
        QVariantMap {{"action", "chown"}, {"arguments", QStringList {"no-such-user-here", at("existing")}}},
        // A number is an account only when the system knows it.
        QVariantMap {{"action", "chown"}, {"arguments", QStringList {"3999999", at("existing")}}},
        QVariantMap {{"action", "changeAttributes"},
                     {"sourcePath", at("existing")},
                     {"attributes", QVariantMap {{"groupOwnerAccountID", 3999999}}}},
        QVariantMap {{"action", "chown"}, {"arguments", QStringList {"root", at("existing"), at("missing")}}},
        QVariantMap {{"action", "tar"},
                     {"arguments", QStringList {"-xzf", at("missing.tgz"), "-C", root.path()}}},
        QVariantMap {{"action", "tar"}, {"arguments", QStringList {"-xf", at("a.tar"), "--to-command=sh"}}},
        QVariantMap {{"action", "tar"},
                     {"arguments", QStringList {"-cf", at("a.tar"), "--checkpoint-action=exec=sh", "file"}}},
        QVariantMap {{"action", "tar"}, {"arguments", QStringList {"-cf", "-", "file"}}},
        QVariantMap {{"action", "tar"}, {"arguments", QStringList {"-xf", at("a.tar"), "member"}}},
    };
    // Below the root, whose own times change with "first".
    const QStringList before = snapshot(root.path()).mid(1);
    for (const QVariant &operation : failing) {
        // The operation as compact JSON goes into each failure message, since the loop otherwise
        // gives no hint which entry failed.
        SCOPED_TRACE(QString::fromUtf8(
                         QJsonDocument::fromVariant(QVariantList {operation}).toJson(QJsonDocument::Compact))
                         .toStdString());
        CapturedStandardError standardError;
        EXPECT_FALSE(perform({QVariantMap {{"action", "mkdir"}, {"sourcePath", at("first")}}, operation,
                              QVariantMap {{"action", "mkdir"}, {"sourcePath", at("third")}}}));
        const QByteArray text = standardError.text();
        // Exactly one message: none would leave the failure unexplained, and two would mean that
        // the helper went on to another failure after the bad operation.
        EXPECT_EQ(text.count("Pathwright: Couldn't perform operation: "), 1) << text.toStdString();
        EXPECT_TRUE(QFileInfo(at("first")).isDir());
        EXPECT_FALSE(QFileInfo::exists(at("third")));
        // The next round has to start from the same tree, and the comparison below would report a
        // leftover "first" as a change. Hence ASSERT, which ends the test here.
        ASSERT_TRUE(QDir(at("first")).removeRecursively());
        // Nothing else changed.
        EXPECT_EQ(snapshot(root.path()).mid(1), before);
    }
}

// Speaks the protocol by hand: send one request, read the reply, see that the helper is still
// there, then end the conversation. An operation's failure is told in the reply alone, and the
// exit code stays 0 for it too.
TEST(Pathwright, repliesBeforeTheClosingMessageAndAlwaysExitsWithZero)
{
    QTemporaryDir root;
    struct Case
    {
        // Raw bytes, header included, so that a case can also send something that isn't a valid
        // property list.
        QByteArray request;
        bool successful;
        // Chooses how the conversation ends: true sends a second frame, false closes the helper's
        // standard input. Either one must make it exit.
        bool sendsClosingMessage;
    };
    const QList<Case> cases {
        {frame(QVariantList {QVariantMap {{"action", "mkdir"}, {"sourcePath", root.filePath("x")}}}), true,
         true},
        {frame(QVariantList {QVariantMap {{"action", "delete"}}}), false, true},
        {frame(QVariantList {}), true, false},
        // A first message that is no property list: nothing to perform.
        {QByteArray::fromHex("00000007"
                             "00000003")
             + "abc",
         true, true},
        // Nor is one whose shared objects would expand to gigabytes.
        {rawFrame(112, HostilePropertyLists::expandsToGigabytes()), true, true},
    };
    for (const Case &item : cases) {
        QProcess helper;
        // The arguments are there to show that they change nothing.
        helper.start(helperPath(), {"ignored", "arguments"});
        ASSERT_TRUE(helper.waitForStarted());
        helper.write(item.request);
        // A reply may arrive in pieces, so the bytes are collected until a whole property list can
        // be taken from them. If nothing more comes for ten seconds the loop ends with an invalid
        // reply, which the comparison below reports.
        QByteArray input;
        QVariant reply;
        while (!reply.isValid() && helper.waitForReadyRead(10000)) {
            input += helper.readAllStandardOutput();
            reply = MessageHandler::dequeueNextPropertyListFromInputData(input);
        }
        // Compares the whole map, so an additional key in the reply would fail as well as a wrong
        // value.
        EXPECT_EQ(reply, QVariant(QVariantMap {{"successful", item.successful}}));
        // Still waiting for the caller.
        EXPECT_FALSE(helper.waitForFinished(200));
        // A helper that left right after its reply would have finished within the 200 ms wait
        // above.
        EXPECT_EQ(helper.state(), QProcess::Running);
        if (item.sendsClosingMessage)
            helper.write(frame(true));
        else
            helper.closeWriteChannel();
        ASSERT_TRUE(helper.waitForFinished(10000));
        // A crash is told apart first, since exitCode() means something only after a normal exit.
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0);
    }
    // Belongs to the first case: the reply said "successful", and the folder must really be there.
    EXPECT_TRUE(QFileInfo(root.filePath("x")).isDir());
}

TEST(Pathwright, anArchiveIsMadeOnlyAsANewFileAndNeverLeftHalfMade)
{
    QTemporaryDir root;
    const auto at = [&root](const QString &relative) { return root.filePath(relative); };
    ASSERT_TRUE(QDir().mkpath(at("items")));
    ASSERT_TRUE(QDir().mkpath(at("odd")));
    writeFile(at("items/a.txt"), "alpha");
    // The pipe is the item that tar can't store. It has a folder of its own, so that "items" stays
    // free of it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("odd/pipe")).constData(), 0666), 0);
    const auto tar = [](const QStringList &arguments) {
        return perform({QVariantMap {{"action", "tar"}, {"arguments", arguments}}});
    };

    ASSERT_TRUE(tar({"-cf", at("made.tar"), "-C", at("items"), "a.txt"}));
    // The bytes are kept to compare after the second attempt, which packs "." and not a.txt: an
    // overwritten archive would not have the same contents.
    const QByteArray made = readFile(at("made.tar"));
    EXPECT_FALSE(made.isEmpty());
    EXPECT_FALSE(tar({"-cf", at("made.tar"), "-C", at("items"), "."}));
    EXPECT_EQ(readFile(at("made.tar")), made);

    // A pipe cannot be archived: the archive begun for it goes again.
    EXPECT_FALSE(tar({"-cf", at("half.tar"), "-C", at("odd"), "pipe"}));
    EXPECT_FALSE(QFileInfo::exists(at("half.tar")));
}

TEST(Pathwright, extractedFilesKeepNoSetIdBitsAndRelativePathsStartInTmp)
{
    // The folder is put in /tmp explicitly, whatever TMPDIR says, because the request below names
    // it relative to /tmp. The Xs are replaced with random characters, so the actual name is read
    // back from the path.
    QTemporaryDir root(QDir("/tmp").filePath("pathwright-XXXXXX"));
    const QString name = QFileInfo(root.path()).fileName();
    // Each entry carries a different mix of special bits: 03755 is set-group-ID and sticky, 04755
    // set-user-ID, 02711 set-group-ID.
    writeTarArchive(root.filePath("ids.tgz"),
                    {archivedFolder("bin", 03755), archivedFile("bin/user-id", "#!/bin/sh\n", 04755),
                     archivedFile("bin/group-id", "#!/bin/sh\n", 02711)});
    ASSERT_TRUE(QDir().mkpath(root.filePath("out")));
    ASSERT_TRUE(
        perform({QVariantMap {{"action", "tar"},
                              {"arguments", QStringList {"-xzf", name + "/ids.tgz", "-C", name + "/out"}}}},
                runsAsRoot()));
    // Clearing 06000 turns 03755 into 01755: the sticky bit stays, and only the set-ID bits go.
    EXPECT_EQ(modeOf(root.filePath("out/bin")), 01755);
    EXPECT_EQ(modeOf(root.filePath("out/bin/user-id")), 0755);
    EXPECT_EQ(modeOf(root.filePath("out/bin/group-id")), 0711);
    EXPECT_EQ(ownerOf(root.filePath("out/bin/user-id")), qint64(::geteuid()));

    // Created the same way, from /tmp, and the archive left out of itself.
    ASSERT_TRUE(perform({QVariantMap {
        {"action", "tar"}, {"arguments", QStringList {"cf", name + "/out/self.tar", "-C", name, "out"}}}}));
    // Uses other spellings than above: separate "-x" and "-f", and "-C" joined to its folder. The
    // "mkdir" comes first in the same request because the extraction needs the folder.
    ASSERT_TRUE(perform({QVariantMap {{"action", "mkdir"}, {"sourcePath", root.filePath("again")}},
                         QVariantMap {{"action", "tar"},
                                      {"arguments", QStringList {"-x", "-f", name + "/out/self.tar",
                                                                 "-C" + name + "/again"}}}}));
    // self.tar was being written inside "out" while "out" was packed, so finding only "bin" shows
    // that it was skipped.
    EXPECT_EQ(QDir(root.filePath("again/out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList {"bin"});
    EXPECT_EQ(readFile(root.filePath("again/out/bin/user-id")), "#!/bin/sh\n");
}

// Starts each case from the same mode 06755 program owned by "nobody". When the owner changes to
// root both set-ID bits must go, leaving 0755; otherwise the program would run with the new
// owner's rights.
TEST(Pathwright, setIdBitsNeverPassToAnotherOwner)
{
    if (!runsAsRoot())
        GTEST_SKIP() << "only root can give a set-user-ID program to another user";
    QTemporaryDir root;
    const auto at = [&root](const QString &relative) { return root.filePath(relative); };
    const uid_t nobody = ::getpwnam("nobody")->pw_uid;
    struct Case
    {
        const char *name;
        QVariantMap operation; // on the file "program", set-user-ID and set-group-ID, of nobody's
        // The path to check afterwards: the program itself, or the copy made of it.
        QString result;
        int mode;
    };
    const QList<Case> cases {
        {"chown", QVariantMap {{"action", "chown"}, {"arguments", QStringList {"root", at("program")}}},
         at("program"), 0755},
        {"chown -R",
         QVariantMap {{"action", "chown"}, {"arguments", QStringList {"-R", "root:root", root.path()}}},
         at("program"), 0755},
        {"changeAttributes",
         QVariantMap {{"action", "changeAttributes"},
                      {"sourcePath", at("program")},
                      {"attributes", QVariantMap {{"ownerAccountName", "root"}}}},
         at("program"), 0755},
        // A copy keeps the owner, so it keeps the bits.
        {"copy",
         QVariantMap {{"action", "copy"}, {"sourcePath", at("program")}, {"destinationPath", at("copy")}},
         at("copy"), 06755},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        writeFile(at("program"), "#!/bin/sh\n");
        // The owner is set before the mode because changing the owner of an executable can clear
        // its set-ID bits. The group argument of -1 leaves the group alone.
        ASSERT_EQ(::chown(QFile::encodeName(at("program")).constData(), nobody, gid_t(-1)), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(at("program")).constData(), 06755), 0);
        EXPECT_TRUE(perform({item.operation}, true));
        EXPECT_EQ(modeOf(item.result), item.mode);
        // Only the copy expects the bits to stay, and then the owner must still be "nobody": 06755
        // on a file that now belongs to root would be just what this test rules out.
        if (item.mode & 04000) {
            EXPECT_EQ(ownerOf(item.result), qint64(nobody));
        }
        // Each case needs a fresh program, as the one before may have changed its owner and mode.
        // Removing "copy" simply fails where no copy was made.
        QFile::remove(at("program"));
        QFile::remove(at("copy"));
    }
}

// Checks that the helper is looked for beside the module containing the lookup code, first with
// that code linked into the test and then with the same functions taken from the framework's
// library. Both times a "mkdir" shows that the helper at that place really runs.
TEST(Pathwright, theFrameworkStartsTheHelperBesideTheCodeThatCarriesIt)
{
    // A binary that links the framework's pieces: the helper beside it.
    QTemporaryDir root;
    EXPECT_EQ(PathwrightToolPath(), QDir(QCoreApplication::applicationDirPath()).filePath("Pathwright"));
    // Unlike perform(), this call names no helper, so it works only if the default path is right.
    EXPECT_TRUE(PerformFileOperations(
        {QVariantMap {{"action", "mkdir"}, {"sourcePath", root.filePath("by-pieces")}}}, false));
    EXPECT_TRUE(QFileInfo(root.filePath("by-pieces")).isDir());

    // The framework's library: the helper the build put beside it.
    void *framework = ::dlopen(CORVAN_CORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // RTLD_LOCAL keeps the library's symbols out of the global scope. The functions are therefore
    // fetched through this handle, so that the library's copies are called and not those linked
    // into the test.
    ASSERT_NE(framework, nullptr) << ::dlerror();
    // The names are C++ symbols as the compiler encodes them, parameter types included. A changed
    // parameter list gives a new symbol and dlsym returns null, which the ASSERT below catches.
    // The return type isn't part of the symbol, so these casts have to be kept in step with it by
    // hand.
    const auto toolPath = reinterpret_cast<QString (*)()>(::dlsym(framework, "_Z18PathwrightToolPathv"));
    const auto performFileOperations =
        reinterpret_cast<bool (*)(const QVariantList &, bool, bool *, const Authorization *)>(
            ::dlsym(framework, "_Z21PerformFileOperationsRK5QListI8QVariantEbPbPK13Authorization"));
    ASSERT_TRUE(toolPath && performFileOperations);
    // Now the expected folder is the library's and not that of the running executable.
    EXPECT_EQ(toolPath(),
              QFileInfo(QString::fromLocal8Bit(CORVAN_CORE_LIBRARY)).dir().filePath("Pathwright"));
    // A function pointer carries no default arguments, so all four are written out here.
    EXPECT_TRUE(performFileOperations(
        {QVariantMap {{"action", "mkdir"}, {"sourcePath", root.filePath("by-framework")}}}, false, nullptr,
        nullptr));
    EXPECT_TRUE(QFileInfo(root.filePath("by-framework")).isDir());
}
