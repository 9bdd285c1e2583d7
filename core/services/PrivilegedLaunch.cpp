/*
 * Tests whether administrator rights can be had, and starts tools with them through ToolLauncher.
 * The test shows no dialog and starts nothing; its outcome is recorded in the Authorization, while
 * a launch goes by the tool path and arguments.
 */
#include "services/PrivilegedLaunch.h"

#include "platform/ToolLauncher.h"

#include <QDebug>
#include <QFileInfo>
#include <QVariantMap>

#include <limits>
#include <unistd.h>

bool PromptForAuthorization(const QVariantList &rights, const QString &prompt, const QString &iconPath,
                            Authorization *authorization)
{
    Authorization created;
    created.rights = rights;
    created.prompt = prompt;
    created.iconPath = iconPath;
    // One malformed right refuses the whole list, since the loop can only turn this value to
    // false.
    bool granted = !rights.isEmpty() && quint64(rights.size()) < (quint64(1) << 32);
    for (const QVariant &right : rights) {
        if (right.typeId() != QMetaType::QVariantMap
            || right.toMap().value(QStringLiteral("name")).toString().isEmpty())
            granted = false;
    }
    // Root needs no helper program; for other users, an executable privilege program stands for
    // being able to ask.
    if (granted && !ToolLauncher::runsAsRoot())
        granted = QFileInfo(ToolLauncher::privilegeProgram()).isExecutable();
    created.valid = granted;
    if (authorization)
        *authorization = created;
    return granted;
}

bool LaunchToolWithPrivileges(const QString &toolPath, const QStringList &arguments, int *communicationStream,
                              bool *cancelled, const Authorization *)
{
    const ToolLauncher::Launch launch = ToolLauncher::startWithPrivileges(toolPath, arguments);
    if (cancelled)
        *cancelled = launch.outcome == ToolLauncher::Outcome::Cancelled;
    if (launch.outcome == ToolLauncher::Outcome::Failed)
        qWarning().noquote() << QStringLiteral("AuthorizationExecuteWithPrivileges: %1").arg(launch.status)
                             << launch.failure;
    if (launch.outcome != ToolLauncher::Outcome::Started)
        return false;
    // Someone must own the open descriptor: the caller when it asked for it, else it is closed
    // here.
    if (communicationStream)
        *communicationStream = launch.streamFd;
    else
        ::close(launch.streamFd);
    return true;
}

void FreeAuthorizationRef(Authorization *authorization)
{
    // Resets the fields, valid included, while the structure itself stays the caller's.
    if (authorization)
        *authorization = Authorization();
}
