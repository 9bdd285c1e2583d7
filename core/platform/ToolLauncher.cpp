/*
 * Runs a tool as a child process whose standard input and output are one end of a socket pair, and
 * returns the other end as an open descriptor. startWithPrivileges puts pkexec in front unless the
 * caller is root, then blocks until pkexec has become the tool or exited; start returns as soon as
 * the spawn has succeeded. Descriptors closes whichever ends were not handed out. A child is
 * collected either by a detached thread or by the non-blocking waits in startWithPrivileges, never
 * by both.
 */
#include "platform/ToolLauncher.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int pkexecDismissed = 126;
constexpr int pkexecNotAuthorized = 127;

// Leaves outcome and streamFd at their defaults, Failed and -1, so the caller has nothing to
// close.
ToolLauncher::Launch failed(int status, QString failure)
{
    ToolLauncher::Launch launch;
    launch.status = status;
    launch.failure = std::move(failure);
    return launch;
}

ToolLauncher::Launch started(pid_t pid, int streamFd)
{
    ToolLauncher::Launch launch;
    launch.outcome = ToolLauncher::Outcome::Started;
    launch.pid = pid;
    launch.streamFd = streamFd;
    return launch;
}

QString systemError(const char *what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

// Waits on a thread of its own so that a finished child does not stay a zombie. The pid must be a
// child that nothing else waits for, since its number can be reused once it is collected.
void reapWhenDone(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
}

class Spawn
{
public:
    Spawn() { posix_spawn_file_actions_init(&m_actions); }
    ~Spawn() { posix_spawn_file_actions_destroy(&m_actions); }
    Spawn(const Spawn &) = delete;
    Spawn &operator=(const Spawn &) = delete;

    // The copy dup2 makes does not inherit close-on-exec, so the child keeps it while the
    // originals close at exec.
    void redirect(int from, int to) { posix_spawn_file_actions_adddup2(&m_actions, from, to); }

    // 0 and the child's ID, or the error of the start.
    int run(const QStringList &command, pid_t *pid)
    {
        // Owns the encoded bytes that argv points into, so it has to live until posix_spawn
        // returns.
        std::vector<QByteArray> storage;
        storage.reserve(size_t(command.size()));
        std::vector<char *> argv;
        for (const QString &part : command) {
            storage.push_back(QFile::encodeName(part));
            argv.push_back(storage.back().data());
        }
        argv.push_back(nullptr);
        // posix_spawn returns the error instead of setting errno, and does not search PATH, hence
        // the absolute paths the callers pass.
        return posix_spawn(pid, argv[0], &m_actions, nullptr, argv.data(), environ);
    }

private:
    posix_spawn_file_actions_t m_actions;
};

struct Descriptors
{
    int fds[2] = {-1, -1};
    ~Descriptors() { closeBoth(); }
    void closeBoth()
    {
        for (int &fd : fds)
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
    }
    // Hands one descriptor over and forgets it, so that the destructor does not close it as well.
    int take(int index)
    {
        const int fd = fds[index];
        fds[index] = -1;
        return fd;
    }
};

// The name the kernel gives the process (its executable's), from /proc.
QByteArray processName(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    // The name may itself contain parentheses, so it ends at the last one: "42 (a) b) S" gives "a)
    // b".
    const qsizetype close = line.lastIndexOf(')');
    return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
}

} // namespace

QString ToolLauncher::privilegeProgram()
{
    return QStringLiteral("/usr/bin/pkexec");
}

bool ToolLauncher::runsAsRoot()
{
    return ::geteuid() == 0;
}

ToolLauncher::Launch ToolLauncher::start(const QString &toolPath, const QStringList &arguments)
{
    Descriptors pair;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.fds) != 0) {
        const int error = errno;
        return failed(error, systemError("socketpair", error));
    }
    Spawn spawn;
    spawn.redirect(pair.fds[1], STDIN_FILENO);
    spawn.redirect(pair.fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int error = spawn.run(QStringList {QFileInfo(toolPath).absoluteFilePath()} + arguments, &pid);
    if (error != 0)
        return failed(error, systemError("posix_spawn", error));
    reapWhenDone(pid);
    // Only the child's end is left in pair and closes on return; the caller can then see the end
    // of the stream once the tool's copies are closed.
    return started(pid, pair.take(0));
}

ToolLauncher::Launch ToolLauncher::startWithPrivileges(const QString &toolPath, const QStringList &arguments)
{
    if (runsAsRoot())
        return start(toolPath, arguments);

    Descriptors pair;
    Descriptors startSignal;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.fds) != 0) {
        const int error = errno;
        return failed(error, systemError("socketpair", error));
    }
    if (::pipe2(startSignal.fds, O_CLOEXEC) != 0) {
        const int error = errno;
        return failed(error, systemError("pipe", error));
    }
    // pkexec marks every descriptor above 2 close-on-exec before it runs the
    // tool, so descriptor 3 closes exactly when the tool starts, or when
    // pkexec gives up and exits.
    Spawn spawn;
    spawn.redirect(pair.fds[1], STDIN_FILENO);
    spawn.redirect(pair.fds[1], STDOUT_FILENO);
    spawn.redirect(startSignal.fds[1], 3);
    pid_t pid = -1;
    const int error =
        spawn.run(QStringList {privilegeProgram(), QFileInfo(toolPath).absoluteFilePath()} + arguments, &pid);
    if (error != 0)
        return failed(error, systemError("posix_spawn", error));
    ::close(pair.take(1));
    ::close(startSignal.take(1));

    // Nothing is written to this pipe: read returns 0 once the last write end closes, which is why
    // the parent's own copy had to be closed first. The call blocks for as long as the password
    // dialog stays open.
    char byte = 0;
    while (::read(startSignal.fds[0], &byte, 1) < 0 && errno == EINTR) { }

    // Told apart by whether pkexec has exited or the process now runs the
    // tool; the kernel renames the process at exec just after the descriptor
    // closes, so give it a moment.
    const QByteArray pkexecName("pkexec");
    // Bounds the wait for the new name; past it, a process still named pkexec is reported as
    // started.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // Death by a signal is folded into one number as shells do: signal 9 gives 137.
            const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (exitStatus == pkexecDismissed) {
                Launch launch;
                launch.outcome = Outcome::Cancelled;
                launch.status = exitStatus;
                return launch;
            }
            if (exitStatus == pkexecNotAuthorized || WIFSIGNALED(status))
                return failed(exitStatus, QStringLiteral("pkexec exited with status %1").arg(exitStatus));
            // The tool ran and has finished already; its stream holds what
            // it wrote.
            break;
        }
        // An empty name means the stat entry could not be read; the next round's waitpid then
        // tells whether the process is gone.
        const QByteArray name = processName(pid);
        if (!name.isEmpty() && name != pkexecName)
            break;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Gives -1 when the loop has already collected the child, so the thread is started only for
    // one that still runs.
    if (::waitpid(pid, nullptr, WNOHANG) == 0)
        reapWhenDone(pid);
    return started(pid, pair.take(0));
}
