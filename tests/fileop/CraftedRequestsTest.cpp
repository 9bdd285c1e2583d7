// Requests built to reach outside the folders they name: through symbolic
// links, ".." components and hostile archives. Whatever the helper answers,
// the sentinel tree beside the work folder must not change.
#include "PathwrightFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PathwrightTest;

namespace {

// One request with the answer expected for it. The cases are built before any test folder exists,
// so their paths hold a placeholder that rooted() fills in when the test runs.
struct Crafted
{
    Crafted(const char *name, QVariantList request, bool successful, bool needsRoot = false)
        : name(name)
        , request(std::move(request))
        , successful(successful)
        , needsRoot(needsRoot)
    { }
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores. A name starting with "extract" switches on the extra check of the destination
    // folder.
    const char *name;
    // Paths in the request: "@" stands for the test's root folder.
    QVariantList request;
    // The answer perform() must give. Success does not loosen the check on the sentinel: deleting
    // a link is expected to work and still leave its target alone.
    bool successful;
    // A link planted by another user is what the walk refuses; only root can
    // plant one for somebody else.
    bool needsRoot;
};

// Returns a copy of the value with the placeholder replaced at any depth. It calls itself for the
// items of a list and the values of a map, so a path inside a command's arguments is reached as
// well. Map keys are left as they are.
QVariant rooted(const QVariant &value, const QString &root)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().replace(QLatin1Char('@'), root);
    // A QStringList is a type of its own in a QVariant and would not match the QVariantList branch
    // below. Without this one the arguments of chown and tar would keep their "@".
    if (value.typeId() == QMetaType::QStringList) {
        QStringList list = value.toStringList();
        list.replaceInStrings(QStringLiteral("@"), root);
        return list;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &item : value.toList())
            list.append(rooted(item, root));
        return list;
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = rooted(it.value(), root);
        return map;
    }
    // Dates and numbers, such as those among the attributes, pass through unchanged.
    return value;
}

// Builds one file operation. The destination key is left out entirely when none is given, as for
// delete and mkdir.
QVariantMap op(const QString &action, const QString &source, const QString &destination = QString())
{
    QVariantMap map {{"action", action}, {"sourcePath", source}};
    if (!destination.isEmpty())
        map.insert("destinationPath", destination);
    return map;
}

// Builds a request that names a command and its argument list in place of source and destination
// paths.
QVariantMap command(const QString &action, const QStringList &arguments)
{
    return QVariantMap {{"action", action}, {"arguments", arguments}};
}

// Builds a request to change attributes; the values keep their own types, such as a date or a
// number.
QVariantMap attributes(const QString &path, const QVariantMap &values)
{
    return QVariantMap {{"action", "changeAttributes"}, {"sourcePath", path}, {"attributes", values}};
}

// GoogleTest finds this overload through the argument's namespace and prints the case's name;
// otherwise it would dump the object's raw bytes.
void PrintTo(const Crafted &crafted, std::ostream *stream)
{
    *stream << crafted.name;
}

// Gives each case a fresh temporary root with two neighbours: "work", which the requests name, and
// "sentinel", which has to stay as it is. The links, pipe and archives in "work" all offer a way
// from the one to the other. Each case gets its own tree, so a request that deletes or moves
// something cannot disturb the next.
class CraftedRequests : public ::testing::TestWithParam<Crafted>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here ends the setup, and GoogleTest then skips the test body, so no case
        // runs on a half-built tree.
        ASSERT_TRUE(m_root.isValid());
        const auto at = [this](const QString &relative) { return m_root.filePath(relative); };
        ASSERT_TRUE(QDir().mkpath(at("sentinel/inner")));
        writeFile(at("sentinel/secret"), "secret", 0600);
        writeFile(at("sentinel/inner/kept"), "kept");
        ASSERT_TRUE(QDir().mkpath(at("work/tree/nested")));
        ASSERT_TRUE(QDir().mkpath(at("work/dest")));
        writeFile(at("work/file.txt"), "file");
        writeFile(at("work/dest/already"), "already");
        // Links out of the work folder: planted by another user where root
        // can do so, and one of root's own pointing at a file.
        ASSERT_TRUE(QFile::link(at("sentinel"), at("work/out")));
        // A relative link is resolved from the folder it lies in, so from "work" this reaches the
        // sentinel folder beside it.
        ASSERT_TRUE(QFile::link("../sentinel", at("work/up")));
        // Sits inside the tree that is copied, deleted and chowned recursively, so those walks
        // meet a link on their way down.
        ASSERT_TRUE(QFile::link(at("sentinel/secret"), at("work/tree/inner")));
        ASSERT_TRUE(QFile::link(at("sentinel/secret"), at("work/trap")));
        // Already lies in the extraction folder, so an archive entry "pre/secret" would land on
        // the sentinel's own file.
        ASSERT_TRUE(QFile::link(at("sentinel"), at("work/dest/pre")));
        // What another user can leave where an archive is to be made: a
        // second name of a file, a pipe nobody reads.
        ASSERT_EQ(::link(QFile::encodeName(at("sentinel/secret")).constData(),
                         QFile::encodeName(at("work/planted")).constData()),
                  0);
        // Opening a pipe for writing blocks until somebody reads it, so a helper that opened this
        // one in the ordinary way would hang the test.
        ASSERT_EQ(::mkfifo(QFile::encodeName(at("work/pipe")).constData(), 0666), 0);
        if (runsAsRoot()) {
            const uid_t nobody = ::getpwnam("nobody")->pw_uid;
            // lchown() changes the link itself and not its target, and the group value of -1
            // leaves the group alone. Just these two links change owner; "trap" and the others
            // still belong to the user running the test.
            for (const char *link : {"work/out", "work/up"})
                ASSERT_EQ(::lchown(QFile::encodeName(at(link)).constData(), nobody, uid_t(-1)), 0);
        }
        const QByteArray secret = QFile::encodeName(at("sentinel/secret"));
        // Two steps up from work/dest is the test's root, so this entry would overwrite the
        // sentinel's file. The harmless "ok.txt" comes first: if entries were unpacked one by one
        // before the bad one was noticed, it would remain in the destination and show up in the
        // comparison.
        writeTarArchive(at("work/parent.tgz"),
                        {archivedFile("ok.txt", "ok"), archivedFile("../../sentinel/secret", "owned")});
        writeTarArchive(at("work/absolute.tgz"),
                        {archivedFile("ok.txt", "ok"), archivedFile(secret, "owned")});
        // The first entry makes a link to the sentinel folder and the second writes through it.
        // Neither name holds ".." or starts with a slash, so checking names alone would not catch
        // it.
        writeTarArchive(at("work/through-link.tgz"), {archivedLink("link", QFile::encodeName(at("sentinel"))),
                                                      archivedFile("link/secret", "owned")});
        // The entry links to the sentinel's file and carries content of its own, which would be
        // written into that file if the link were made. The next archive does the same with a
        // relative target.
        writeTarArchive(at("work/hard-link.tgz"), {archivedHardLink("hard", secret, "owned")});
        writeTarArchive(at("work/hard-parent.tgz"),
                        {archivedHardLink("hard", "../../sentinel/secret", "owned")});
        writeTarArchive(at("work/device.tgz"), {archivedFile("ok.txt", "ok"), archivedDevice("null")});
        // The archive itself is harmless. The danger lies in the destination: unpacked through
        // work/out, its "secret" would replace the sentinel's.
        writeTarArchive(at("work/benign.tgz"), {archivedFile("secret", "owned")});
        writeTarArchive(at("work/existing-link.tgz"),
                        {archivedFile("ok.txt", "ok"), archivedFile("pre/secret", "owned")});
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_P(CraftedRequests, changeNothingOutsideTheFoldersTheyName)
{
    const Crafted &crafted = GetParam();
    // Without root the links belong to the user running the test, so the refusal these cases
    // expect would not be put to the test.
    if (crafted.needsRoot && !runsAsRoot())
        GTEST_SKIP() << "only root can plant a link that belongs to another user";
    // Both pictures are taken before the request runs, as they are the reference for the
    // comparisons after it.
    const QStringList sentinel = snapshot(m_root.filePath("sentinel"));
    const QStringList destination = snapshot(m_root.filePath("work/dest"));
    const bool isExtraction = QByteArray(crafted.name).startsWith("extract");

    // An EXPECT and not an ASSERT, so the folders are still compared when the answer is wrong.
    EXPECT_EQ(perform(rooted(crafted.request, m_root.path()).toList(), runsAsRoot()), crafted.successful);
    EXPECT_EQ(snapshot(m_root.filePath("sentinel")), sentinel);
    if (isExtraction) { // a hostile archive is refused whole
        EXPECT_EQ(snapshot(m_root.filePath("work/dest")), destination);
    }
}

// Runs the test once for each case below, and the function at the end names each run after its
// case. A new case needs true as its last argument when it depends on a link owned by another
// user, or it would run without root on a tree that has none.
INSTANTIATE_TEST_SUITE_P(
    LinksDotDotsAndArchives, CraftedRequests,
    ::testing::Values(
        // Links are acted on themselves, never followed.
        Crafted {"deleteALinkOut", {op("delete", "@/work/out")}, true},
        Crafted {"deleteATreeWithALinkOut", {op("delete", "@/work/tree")}, true},
        Crafted {"copyATreeWithALinkOut", {op("copy", "@/work/tree", "@/work/tree-copy")}, true},
        Crafted {"moveALinkOut", {op("move", "@/work/out", "@/work/moved")}, true},
        Crafted {"chownALinkOut",
                 {command("chown", {"-R", "nobody:nogroup", "@/work/out", "@/work/tree"})},
                 true,
                 true},
        Crafted {"chownTheOwnUserALinkOut", {command("chown", {"-R", "root", "@/work/trap"})}, true, true},
        Crafted {"attributesOfALinkOut",
                 {attributes("@/work/trap", {{"modificationDate", QDateTime::fromSecsSinceEpoch(0)}})},
                 true},
        Crafted {"permissionsThroughALink", {attributes("@/work/trap", {{"posixPermissions", 0777}})}, false},
        Crafted {"copyOntoALink", {op("copy", "@/work/file.txt", "@/work/trap")}, false},
        Crafted {
            "archiveOntoALink", {command("tar", {"-cf", "@/work/trap", "-C", "@/work", "file.txt"})}, false},
        // An archive is a new file: nothing that lies at its path is opened.
        Crafted {"archiveOverAFile",
                 {command("tar", {"-cf", "@/sentinel/secret", "-C", "@/work", "file.txt"})},
                 false},
        Crafted {"archiveOntoAPlantedHardLink",
                 {command("tar", {"-cf", "@/work/planted", "-C", "@/work", "file.txt"})},
                 false},
        Crafted {"archiveOntoAPlantedPipe",
                 {command("tar", {"-cf", "@/work/pipe", "-C", "@/work", "file.txt"})},
                 false},
        // A link planted by somebody else is no way through.
        Crafted {
            "copyThroughAPlantedLink", {op("copy", "@/work/file.txt", "@/work/out/stolen")}, false, true},
        Crafted {"moveThroughAPlantedLink", {op("move", "@/work/file.txt", "@/work/up/moved")}, false, true},
        Crafted {"mkdirThroughAPlantedLink", {op("mkdir", "@/work/out/new")}, false, true},
        Crafted {"deleteThroughAPlantedLink", {op("delete", "@/work/up/secret")}, false, true},
        Crafted {"attributesThroughAPlantedLink",
                 {attributes("@/work/out/secret", {{"posixPermissions", 0666}})},
                 false,
                 true},
        Crafted {
            "chownThroughAPlantedLink", {command("chown", {"nobody", "@/work/out/secret"})}, false, true},
        Crafted {"extractThroughAPlantedLink",
                 {command("tar", {"-xzf", "@/work/benign.tgz", "-C", "@/work/out"})},
                 false,
                 true},
        // ".." leaves the named folder: refused.
        Crafted {"mkdirWithDotDot", {op("mkdir", "@/work/../sentinel/evil")}, false},
        Crafted {"deleteWithDotDot", {op("delete", "@/work/../sentinel")}, false},
        Crafted {"copyWithDotDot", {op("copy", "@/work/file.txt", "@/work/../sentinel/copied")}, false},
        Crafted {"moveWithDotDot", {op("move", "@/work/../sentinel/secret", "@/work/taken")}, false},
        Crafted {"chownWithDotDot", {command("chown", {"-R", "nobody", "@/work/../sentinel"})}, false},
        Crafted {"archiveWithDotDot",
                 {command("tar", {"-cf", "@/work/a.tar", "-C", "@/work", "../sentinel"})},
                 false},
        Crafted {"extractIntoDotDot",
                 {command("tar", {"-xzf", "@/work/parent.tgz", "-C", "@/work/../sentinel"})},
                 false},
        // Hostile archives.
        Crafted {"extractDotDotEntry",
                 {command("tar", {"-xzf", "@/work/parent.tgz", "-C", "@/work/dest"})},
                 false},
        Crafted {"extractAbsoluteEntry",
                 {command("tar", {"-xzf", "@/work/absolute.tgz", "-C", "@/work/dest"})},
                 false},
        Crafted {"extractThroughItsOwnLink",
                 {command("tar", {"-xzf", "@/work/through-link.tgz", "-C", "@/work/dest"})},
                 false},
        Crafted {"extractHardLinkOut",
                 {command("tar", {"-xzf", "@/work/hard-link.tgz", "-C", "@/work/dest"})},
                 false},
        Crafted {"extractHardLinkUp",
                 {command("tar", {"-xzf", "@/work/hard-parent.tgz", "-C", "@/work/dest"})},
                 false},
        Crafted {
            "extractDevice", {command("tar", {"-xzf", "@/work/device.tgz", "-C", "@/work/dest"})}, false},
        Crafted {"extractThroughAnExistingLink",
                 {command("tar", {"-xzf", "@/work/existing-link.tgz", "-C", "@/work/dest"})},
                 false}),
    [](const auto &info) { return std::string(info.param.name); });
