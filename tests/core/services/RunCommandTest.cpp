/*
 * Starts real programs to check how child processes are run: what counts as success, when output
 * is handed back, and which environment and working folder the child gets. The last test mounts a
 * disk image through a loop device, which needs root and is skipped otherwise. Environment
 * variables and the run style belong to the whole process, so the tests that set them also clear
 * or reset them for those that follow.
 */
#include "services/RunCommand.h"
#include "services/DiskImages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CapturedStandardError.h"

#include <unistd.h>

namespace {

// A set, so that checks on the output of env don't depend on the order of its variables. The empty
// piece behind the final newline is dropped.
QSet<QByteArray> lines(const QByteArray &text)
{
    QSet<QByteArray> set;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            set.insert(line);
    return set;
}

// Fixes the fifth argument to true, the quiet mode in which output comes back to the caller.
bool run(const QString &program, const QStringList &arguments, QByteArray *output,
         const std::optional<ProcessEnvironment> &environment = std::nullopt,
         const QString &folder = QString(), const std::optional<QByteArray> &input = std::nullopt)
{
    return RunCommand(program, arguments, environment, folder, true, input, output);
}

} // namespace

TEST(RunCommand, exitStatusOutputAndInput)
{
    QByteArray output = "untouched";
    EXPECT_TRUE(run("/bin/echo", {"hello", "two words", "$HOME;", "*"}, &output));
    EXPECT_EQ(output, "hello two words $HOME; *\n"); // arguments reach the program as they are

    output = "untouched";
    // The shell prints before it fails, yet the output variable keeps its old value: output is
    // handed over only on success.
    EXPECT_FALSE(run("/bin/sh", {"-c", "echo partial; exit 3"}, &output));
    EXPECT_EQ(output, "untouched");
    // The shell kills itself here, as $$ is its own process number. Death by a signal counts as
    // failure just like a non-zero status.
    EXPECT_FALSE(run("/bin/sh", {"-c", "kill -9 $$"}, &output));

    // 1 MiB is more than a pipe holds by default, so input and output have to be moved side by
    // side. If all the input were written before any output was read, cat would block on its full
    // output pipe and the writer on its full input pipe.
    const QByteArray big(1 << 20, 'z');
    EXPECT_TRUE(run("/bin/cat", {}, &output, std::nullopt, QString(), big));
    EXPECT_EQ(output, big);

    // Quiet: standard error goes nowhere.
    CapturedStandardError captured;
    EXPECT_TRUE(run("/bin/sh", {"-c", "echo noise >&2"}, nullptr));
    EXPECT_TRUE(RunCommandSilently("/bin/sh", {"-c", "echo noise >&2; echo out"}));
    EXPECT_EQ(captured.text(), QByteArray());

    // Not quiet: the child shares this process's streams; no output comes back.
    output = "untouched";
    EXPECT_TRUE(RunCommand("/bin/true", {}, std::nullopt, QString(), false, QByteArray("x"), &output));
    // Null and no longer "untouched": unlike a failed quiet run, this call resets the variable.
    EXPECT_TRUE(output.isNull());
}

TEST(RunCommand, environmentIsBuiltForTheChildAlone)
{
    // The later checks that no run leaks this variable into the test process mean something only
    // if it is unset at the start.
    ASSERT_FALSE(qEnvironmentVariableIsSet("COPY_EXTENDED_ATTRIBUTES_DISABLE"));
    QByteArray output;
    EXPECT_TRUE(run("/usr/bin/env", {}, &output, ProcessEnvironment {{"ONLY", "this one"}}));
    // A given environment replaces the inherited one instead of adding to it; only the one fixed
    // variable joins it.
    EXPECT_EQ(lines(output), (QSet<QByteArray> {"ONLY=this one", "COPY_EXTENDED_ATTRIBUTES_DISABLE=true"}));

    EXPECT_TRUE(
        run("/usr/bin/env", {}, &output, ProcessEnvironment {{"COPY_EXTENDED_ATTRIBUTES_DISABLE", "false"}}));
    // The fixed value wins over the caller's "false".
    EXPECT_EQ(lines(output), (QSet<QByteArray> {"COPY_EXTENDED_ATTRIBUTES_DISABLE=true"}));

    qputenv("CORVAN_INHERITED", "yes");
    EXPECT_TRUE(run("/usr/bin/env", {}, &output));
    EXPECT_TRUE(lines(output).contains("CORVAN_INHERITED=yes"));
    EXPECT_TRUE(lines(output).contains("COPY_EXTENDED_ATTRIBUTES_DISABLE=true"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("COPY_EXTENDED_ATTRIBUTES_DISABLE"));
    qunsetenv("CORVAN_INHERITED");
}

TEST(RunCommand, workingFolderAndMissingPrograms)
{
    QByteArray output;
    EXPECT_TRUE(run("/bin/pwd", {}, &output));
    // With no folder given the child starts in /tmp, wherever the tests themselves run.
    EXPECT_EQ(output, "/tmp\n");
    QTemporaryDir folder;
    EXPECT_TRUE(run("/bin/pwd", {}, &output, std::nullopt, folder.path()));
    EXPECT_EQ(output, folder.path().toUtf8() + "\n");

    output = "untouched";
    EXPECT_FALSE(run(folder.filePath("no-such-program"), {}, &output));
    EXPECT_FALSE(RunCommandSilently("echo", {"not looked up in PATH"}));
    // Files created by QFile get no execute permission, so this one exists but can't be started.
    QFile notExecutable(folder.filePath("plain.txt"));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    EXPECT_FALSE(run(notExecutable.fileName(), {}, &output));
    EXPECT_EQ(output, "untouched");
    EXPECT_FALSE(qEnvironmentVariableIsSet("COPY_EXTENDED_ATTRIBUTES_DISABLE"));
}

TEST(RunCommand, serverToolsTraceEveryRunWhenDebugging)
{
    qputenv("CORVAN_DEBUG", "YES");
    EXPECT_TRUE(IsDebug());
    // Style and variable are both set before the runs and put back before the results are
    // compared.
    SetRunCommandStyle(RunCommandStyle::ServerTool);
    QByteArray output;
    CapturedStandardError captured;
    EXPECT_TRUE(run("/usr/bin/env", {}, &output, ProcessEnvironment {{"A", "1"}}));
    EXPECT_FALSE(RunCommandSilently("/no/such/tool", {}));
    EXPECT_TRUE(RunCommandSilently("/bin/sh", {"-c", "echo quiet >&2"}));
    const QByteArray trace = captured.text();
    SetRunCommandStyle(RunCommandStyle::Framework);
    qunsetenv("CORVAN_DEBUG");

    // The child sees CORVAN_DEBUG=1 although this process has YES and the given environment names
    // only A.
    EXPECT_EQ(lines(output),
              (QSet<QByteArray> {"A=1", "COPY_EXTENDED_ATTRIBUTES_DISABLE=true", "CORVAN_DEBUG=1"}));
    // A started program leaves two lines, its launch and its success; a missing one leaves an
    // error in place of the second. What the shell writes to its own standard error doesn't
    // appear.
    EXPECT_EQ(trace, " * RunCommand: launchPath = /usr/bin/env, args = ()\n"
                     " * RunCommand: success = 1\n"
                     " * RunCommand: launchPath = /no/such/tool, args = ()\n"
                     " * RunCommand: ERROR: file does not exist: /no/such/tool\n"
                     " * RunCommand: launchPath = /bin/sh, args = (-c, echo quiet >&2)\n"
                     " * RunCommand: success = 1\n");
    EXPECT_FALSE(IsDebug());
}

TEST(RunCommand, dataFromExecutingCommand)
{
    // nullopt stands for failure, even after some output, and an empty array for a successful run
    // that printed nothing.
    EXPECT_EQ(DataFromExecutingCommand("/bin/sh", {"-c", "printf text; exit 1"}), std::nullopt);
    EXPECT_EQ(DataFromExecutingCommand("/bin/sh", {"-c", "printf text; echo hidden >&2"}),
              QByteArray("text"));
    EXPECT_EQ(DataFromExecutingCommand("/bin/cat", {}, QByteArray("fed")), QByteArray("fed"));
    const std::optional<QByteArray> nothing = DataFromExecutingCommand("/bin/cat", {});
    ASSERT_TRUE(nothing); // without input the program reads an empty stream
    EXPECT_TRUE(nothing->isEmpty());
    EXPECT_EQ(DataFromExecutingCommand("/no/such/program", {}), std::nullopt);
}

TEST(DiskImages, aLoopMountedImageComesAndGoes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting disk images needs administrator rights";
    QTemporaryDir folder;
    const QString image = folder.filePath("volume.img");
    ASSERT_TRUE(RunCommandSilently("/usr/bin/truncate", {"-s", "8M", image}));
    ASSERT_TRUE(RunCommandSilently("/usr/sbin/mkfs.ext4", {"-q", "-F", image}));

    // The returned map is also what UnmountDiskImage needs to undo the mount, so it is kept until
    // then.
    const QVariantMap volume = MountDiskImage(image);
    ASSERT_FALSE(volume.isEmpty());
    const QString mountPoint = volume.value("mount-point").toString();
    const QString device = volume.value("dev-entry").toString();
    EXPECT_TRUE(device.startsWith("/dev/loop"));
    QFile file(QDir(mountPoint).filePath("written"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    // The file must be closed before unmounting, since an open file keeps the file system busy.
    file.close();
    EXPECT_TRUE(UnmountDiskImage(volume));
    EXPECT_FALSE(QFileInfo::exists(mountPoint));
    QByteArray attached;
    // losetup lists the loop devices backed by the image, so empty output shows that the device
    // was detached and not just unmounted.
    ASSERT_TRUE(run("/usr/sbin/losetup", {"--associated", image}, &attached));
    EXPECT_EQ(attached, QByteArray());

    // The file written went into the image.
    const QVariantMap again = MountDiskImage(image);
    ASSERT_FALSE(again.isEmpty());
    QFile reread(QDir(again.value("mount-point").toString()).filePath("written"));
    EXPECT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), "kept");
    reread.close();
    EXPECT_TRUE(UnmountDiskImage(again));

    EXPECT_TRUE(MountDiskImage(folder.filePath("missing.img")).isEmpty());
    QFile garbage(folder.filePath("garbage.img"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A fill of one repeated byte holds no file system, so the mount fails, and the losetup check
    // below makes sure that the failure leaves no loop device attached.
    garbage.write(QByteArray(1 << 20, '\x5a'));
    garbage.close();
    EXPECT_TRUE(MountDiskImage(garbage.fileName()).isEmpty());
    ASSERT_TRUE(run("/usr/sbin/losetup", {"--associated", garbage.fileName()}, &attached));
    EXPECT_EQ(attached, QByteArray());
    // An empty map, which is also what a failed mount returns, has nothing to undo and counts as
    // success.
    EXPECT_TRUE(UnmountDiskImage({}));
}
