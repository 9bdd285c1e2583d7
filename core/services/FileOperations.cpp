/*
 * Carries out one request and reply with a helper process over a single stream.
 * PerformFileOperations supplies the path of the helper beside this binary, and
 * PerformFileOperationsUsingTool starts the tool in one of two ways, then talks to it through a
 * MessageHandler. The stream belongs to that function from a successful start until it closes it.
 */
#include "services/FileOperations.h"

#include "platform/ToolLauncher.h"
#include "services/MessageHandler.h"
#include "services/PrivilegedLaunch.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

QVariantMap PerformFileOperationsUsingToolRightDictionary(const QString &toolPath)
{
    return QVariantMap {{QStringLiteral("name"), QStringLiteral("system.privilege.admin")},
                        {QStringLiteral("value"), toolPath.toUtf8()}};
}

QString PathwrightToolPath()
{
    Dl_info info;
    // dladdr finds the binary that contains this very function, so the result does not depend on
    // the working directory.
    if (::dladdr(reinterpret_cast<const void *>(&PathwrightToolPath), &info) == 0 || !info.dli_fname)
        return {};
    // Symbolic links are resolved here, so the helper is looked for beside the real binary and not
    // beside a link to it.
    const QString binary = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    return QDir(QFileInfo(binary).path()).filePath(QStringLiteral("Pathwright"));
}

QVariantMap PerformFileOperationsRightDictionary()
{
    return PerformFileOperationsUsingToolRightDictionary(PathwrightToolPath());
}

bool PerformFileOperationsUsingTool(const QString &toolPath, const QStringList &arguments,
                                    const QVariantList &request, bool privileged, bool *cancelled,
                                    const Authorization *authorization)
{
    if (request.isEmpty())
        return true;
    int stream = -1;
    if (privileged) {
        if (!LaunchToolWithPrivileges(toolPath, arguments, &stream, cancelled, authorization))
            return false;
    } else {
        const ToolLauncher::Launch launch = ToolLauncher::start(toolPath, arguments);
        if (launch.outcome != ToolLauncher::Outcome::Started) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(launch.failure));
            if (cancelled)
                *cancelled = false;
            return false;
        }
        stream = launch.streamFd;
    }

    MessageHandler handler(stream);
    bool successful = false;
    if (handler.sendPropertyList(request)) {
        const QVariant reply = handler.receivePropertyList();
        const QVariant flag = reply.toMap().value(QStringLiteral("successful"));
        // Only a real boolean counts: a string "true" or a number 1 is a failure. A missing reply
        // becomes an empty map and so ends as false too.
        successful = flag.typeId() == QMetaType::Bool && flag.toBool();
        handler.sendPropertyList(true);
    }
    ::close(stream);
    if (cancelled)
        *cancelled = false;
    return successful;
}

bool PerformFileOperations(const QVariantList &request, bool privileged, bool *cancelled,
                           const Authorization *authorization)
{
    return PerformFileOperationsUsingTool(PathwrightToolPath(), QStringList(), request, privileged, cancelled,
                                          authorization);
}
