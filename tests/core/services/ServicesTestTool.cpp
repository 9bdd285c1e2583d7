// A small program that the services tests start as a child:
//
//   file-operations <log>   speaks the file-operation exchange on its standard
//                           input and output: reads one request, performs its
//                           "mkdir" operations (anything else fails and stops
//                           the list), answers {"successful": bool}, waits for
//                           the closing message and writes what it saw to <log>.
//   temporary-directory     prints the process temporary folder, puts a file
//                           in it and exits.
//   remove-abandoned        removes the process folders crashed runs left.
//   launch-privileged <tool> <log>
//                           starts <tool> file-operations <log> through
//                           LaunchToolWithPrivileges and prints the outcome.
#include "services/MessageHandler.h"
#include "services/PrivilegedLaunch.h"
#include "services/TemporaryItems.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int fileOperations(const char *logPath)
{
    QStringList log {QStringLiteral("uid=%1").arg(::geteuid())};
    MessageHandler input(STDIN_FILENO);
    MessageHandler output(STDOUT_FILENO);
    const QVariant request = input.receivePropertyList();
    bool successful = true;
    const QVariantList operations = request.toList();
    log.append(QStringLiteral("operations=%1").arg(operations.size()));
    for (const QVariant &operation : operations) {
        const QVariantMap map = operation.toMap();
        const QString path = map.value(QStringLiteral("sourcePath")).toString();
        if (map.value(QStringLiteral("action")) != QStringLiteral("mkdir") || path.isEmpty()
            || !QDir().mkpath(path)) {
            successful = false;
            break;
        }
        log.append(QStringLiteral("mkdir=") + path);
    }
    output.sendPropertyList(QVariantMap {{QStringLiteral("successful"), successful}});
    QByteArray closing;
    qint64 type = 0;
    if (input.receiveNextMessage(&closing, &type))
        log.append(QStringLiteral("closing=%1 %2")
                       .arg(type)
                       .arg(QString::fromLatin1(closing.startsWith("bplist00") ? "binary" : "other")));
    QFile file(QString::fromLocal8Bit(logPath));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(log.join(QLatin1Char('\n')).toUtf8() + '\n');
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "file-operations") == 0)
        return fileOperations(argv[2]);
    // remove-abandoned: removes the folders crashed runs left, making none.
    if (argc == 2 && std::strcmp(argv[1], "remove-abandoned") == 0) {
        RemoveAbandonedCorvanTemporaryDirectories();
        return 0;
    }
    // temporary-directory [crash | wait]: makes the process folder with a
    // file inside and prints its path; then ends normally, ends as a crash
    // does (no exit handlers), or waits until its input is closed.
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "temporary-directory") == 0) {
        const QString folder = CorvanTemporaryDirectory().toLocalFile();
        QFile file(QDir(folder).filePath(QStringLiteral("inside")));
        if (folder.isEmpty() || !file.open(QIODevice::WriteOnly))
            return 1;
        std::printf("%s\n", qUtf8Printable(folder));
        std::fflush(stdout);
        if (argc == 3 && std::strcmp(argv[2], "crash") == 0)
            ::_exit(3);
        if (argc == 3 && std::strcmp(argv[2], "wait") == 0)
            while (std::getchar() != EOF) { }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "launch-privileged") == 0) {
        int stream = -1;
        bool cancelled = true;
        const bool launched = LaunchToolWithPrivileges(
            QString::fromLocal8Bit(argv[2]),
            {QStringLiteral("file-operations"), QString::fromLocal8Bit(argv[3])}, &stream, &cancelled);
        std::printf("launched=%d cancelled=%d\n", launched ? 1 : 0, cancelled ? 1 : 0);
        if (stream >= 0)
            ::close(stream);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: %s file-operations <log> | temporary-directory [crash | wait] | launch-privileged "
                 "<tool> <log>\n",
                 argv[0]);
    return 2;
}
