#include "services/FileOperations.h"
#include "services/PrivilegedLaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString tool = QStringLiteral(SERVICES_TEST_TOOL);

QVariantMap mkdirOperation(const QString &path)
{
    return QVariantMap {{"action", "mkdir"}, {"sourcePath", path}};
}

// The tool writes its log after the closing message; the caller does not
// wait for it to exit.
QStringList logOf(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path) && timer.elapsed() < 10000)
        QThread::msleep(5);
    QThread::msleep(20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(FileOperations, anEmptyRequestSucceedsWithoutStartingAnything)
{
    bool cancelled = true;
    EXPECT_TRUE(PerformFileOperationsUsingTool("/no/such/tool", {}, {}, false, &cancelled));
    EXPECT_TRUE(PerformFileOperationsUsingTool("/no/such/tool", {}, {}, true, &cancelled));
}

TEST(FileOperations, requestReplyAndClosingMessageWithAPlainChild)
{
    QTemporaryDir folder;
    const QString log = folder.filePath("log");
    bool cancelled = true;
    EXPECT_TRUE(PerformFileOperationsUsingTool(
        tool, {"file-operations", log},
        {mkdirOperation(folder.filePath("a/b")), mkdirOperation(folder.filePath("c"))}, false, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(logOf(log), (QStringList {QString("uid=%1").arg(::geteuid()), "operations=2",
                                        "mkdir=" + folder.filePath("a/b"), "mkdir=" + folder.filePath("c"),
                                        "closing=112 binary"}));
    EXPECT_TRUE(QFileInfo(folder.filePath("a/b")).isDir());

    // The helper's "successful" answer is the result.
    const QString failedLog = folder.filePath("failed");
    EXPECT_FALSE(PerformFileOperationsUsingTool(tool, {"file-operations", failedLog},
                                                {mkdirOperation(folder.filePath("d")),
                                                 QVariantMap {{"action", "copy"}},
                                                 mkdirOperation(folder.filePath("e"))},
                                                false));
    EXPECT_EQ(logOf(failedLog), (QStringList {QString("uid=%1").arg(::geteuid()), "operations=3",
                                              "mkdir=" + folder.filePath("d"), "closing=112 binary"}));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("e")));
}

TEST(FileOperations, toolsThatCannotStartOrDoNotAnswerFail)
{
    const QVariantList request {mkdirOperation("/tmp/never-made-by-this-test")};
    bool cancelled = true;
    EXPECT_FALSE(PerformFileOperationsUsingTool("/no/such/tool", {}, request, false, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(PerformFileOperationsUsingTool("/bin/true", {}, request, false, &cancelled));
    EXPECT_FALSE(PerformFileOperationsUsingTool("/bin/true", {}, request, true, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(QFileInfo::exists("/tmp/never-made-by-this-test"));
}

TEST(FileOperations, thePrivilegedPathRunsTheToolAsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the direct root path needs a caller that runs as root";
    QTemporaryDir folder;
    const QString log = folder.filePath("log");
    Authorization authorization;
    ASSERT_TRUE(PromptForAuthorization({PerformFileOperationsUsingToolRightDictionary(tool)}, QString(),
                                       QString(), &authorization));
    bool cancelled = true;
    EXPECT_TRUE(PerformFileOperationsUsingTool(tool, {"file-operations", log},
                                               {mkdirOperation(folder.filePath("x"))}, true, &cancelled,
                                               &authorization));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(logOf(log),
              (QStringList {"uid=0", "operations=1", "mkdir=" + folder.filePath("x"), "closing=112 binary"}));
    FreeAuthorizationRef(&authorization);
    EXPECT_TRUE(authorization.rights.isEmpty());
}

TEST(FileOperations, withoutRootThePasswordIsAskedThroughPkexec)
{
    // As an unprivileged user, pkexec cannot obtain an authorization here (no
    // polkit authority runs): a failure, not a cancellation.
    if (::geteuid() != 0 || !QFileInfo("/usr/bin/setpriv").isExecutable())
        GTEST_SKIP() << "needs root to run the tool as another user";
    QTemporaryDir folder;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    const QString log = folder.filePath("log");
    QProcess process;
    process.start("/usr/bin/setpriv",
                  {"--reuid=65534", "--regid=65534", "--clear-groups", tool, "launch-privileged", tool, log});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitCode() != 0 || output.isEmpty())
        GTEST_SKIP() << "the tool cannot run as another user here: "
                     << process.readAllStandardError().toStdString();
    EXPECT_EQ(output, "launched=0 cancelled=0\n");
    EXPECT_FALSE(QFileInfo::exists(log));
}

TEST(FileOperations, rightDictionariesAndAuthorizations)
{
    const QVariantMap right = PerformFileOperationsUsingToolRightDictionary("/tmp/x");
    EXPECT_EQ(right.value("name"), QVariant("system.privilege.admin"));
    EXPECT_EQ(right.value("value").toByteArray(), QByteArray("/tmp/x"));
    EXPECT_EQ(PathwrightToolPath(), QDir(QCoreApplication::applicationDirPath()).filePath("Pathwright"));
    EXPECT_EQ(PerformFileOperationsRightDictionary().value("value").toByteArray(),
              PathwrightToolPath().toUtf8());

    Authorization authorization;
    EXPECT_FALSE(PromptForAuthorization({}, "prompt", QString(), &authorization));
    EXPECT_FALSE(authorization.valid);
    EXPECT_FALSE(
        PromptForAuthorization({QVariantMap {{"value", QByteArray("/x")}}}, QString(), QString(), nullptr));
    EXPECT_FALSE(PromptForAuthorization({QVariant("system.privilege.admin")}, QString(), QString(), nullptr));
    if (::geteuid() == 0) {
        EXPECT_TRUE(
            PromptForAuthorization({right, right}, "Corvan wants to restore", "/icon.png", &authorization));
        EXPECT_TRUE(authorization.valid);
        EXPECT_EQ(authorization.rights.size(), 2);
        EXPECT_EQ(authorization.prompt, "Corvan wants to restore");
    }
}
