/*
 * Mounts a disk image by running losetup and mount in turn, and undoes that in detach(). Each step
 * of attach() depends on the one before, so a failure takes back the earlier steps before it
 * returns. The map that attach() returns is the only record of the mount: detach() works from its
 * two entries alone.
 */
#include "platform/LoopDiskImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

const QString losetupProgram = QStringLiteral("/usr/sbin/losetup");
const QString mountProgram = QStringLiteral("/usr/bin/mount");
const QString umountProgram = QStringLiteral("/usr/bin/umount");

struct Run
{
    bool succeeded = false;
    QByteArray output;
    QByteArray error;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Run result;
    // A program that cannot be started leaves no error output, so the reason comes from QProcess.
    if (!process.waitForStarted(-1)) {
        result.error = process.errorString().toUtf8();
        return result;
    }
    // -1 sets no time limit, so the caller is blocked until the program ends.
    process.waitForFinished(-1);
    result.output = process.readAllStandardOutput();
    result.error = process.readAllStandardError().trimmed();
    result.succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

QVariantMap fail(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return {};
}

} // namespace

QVariantMap LoopDiskImage::attach(const QString &imagePath, QString *failure)
{
    if (::geteuid() != 0)
        return fail(failure, QStringLiteral("mounting a disk image needs administrator rights"));
    if (!QFile::exists(imagePath))
        return fail(failure, QStringLiteral("no disk image at %1").arg(imagePath));

    // --show prints the device that --find chose, such as /dev/loop0 and a line break, which
    // trimmed() removes.
    const Run attached = run(losetupProgram, {QStringLiteral("--find"), QStringLiteral("--show"), imagePath});
    const QString device = QString::fromLocal8Bit(attached.output).trimmed();
    if (!attached.succeeded || !device.startsWith(QLatin1String("/dev/")))
        return fail(failure, QString::fromLocal8Bit(attached.error));

    QByteArray mountPoint =
        QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("corvan-volume-XXXXXX")));
    // mkdtemp writes the final name over the XXXXXX in mountPoint and creates the folder for its
    // owner alone.
    if (!::mkdtemp(mountPoint.data())) {
        run(losetupProgram, {QStringLiteral("--detach"), device});
        return fail(failure, QStringLiteral("could not create a mount folder"));
    }
    const QString mountPath = QFile::decodeName(mountPoint);
    const Run mounted =
        run(mountProgram, {QStringLiteral("-o"), QStringLiteral("nosuid,nodev"), device, mountPath});
    if (!mounted.succeeded) {
        run(losetupProgram, {QStringLiteral("--detach"), device});
        ::rmdir(mountPoint.constData());
        return fail(failure, QString::fromLocal8Bit(mounted.error));
    }
    return QVariantMap {{QStringLiteral("dev-entry"), device}, {QStringLiteral("mount-point"), mountPath}};
}

void LoopDiskImage::detach(const QVariantMap &description)
{
    const QString device = description.value(QStringLiteral("dev-entry")).toString();
    const QString mountPoint = description.value(QStringLiteral("mount-point")).toString();
    if (!mountPoint.isEmpty()) {
        // A busy file system refuses the plain unmount; the lazy one takes it out of the folder
        // tree at once and finishes when it is no longer in use.
        if (!run(umountProgram, {mountPoint}).succeeded)
            run(umountProgram, {QStringLiteral("--lazy"), mountPoint});
        ::rmdir(QFile::encodeName(mountPoint).constData());
    }
    // Only loop devices are detached. An empty description passes neither test, so nothing runs
    // for it.
    if (device.startsWith(QLatin1String("/dev/loop")))
        run(losetupProgram, {QStringLiteral("--detach"), device});
}
