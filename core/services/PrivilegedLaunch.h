#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Starting a tool with administrator rights (see platform/ToolLauncher.h for
// how: directly when already root, else through pkexec).

// The rights asked for and the text and icon for the password dialog. pkexec
// asks for the password itself when the tool starts, with polkit's own text,
// so the prompt and icon are kept but not shown.
struct Authorization
{
    QVariantList rights; // {"name": "system.privilege.admin", "value": tool path as UTF-8 bytes}
    QString prompt;
    QString iconPath;
    bool valid = false;
};

// True when the rights can be had: every right is a dictionary with a
// "name", there is at least one and fewer than 2^32, and either this process
// runs as root or the password can be asked for when the tool starts. The
// authorization goes out when asked for (also after a failure), else it is
// freed at once.
bool PromptForAuthorization(const QVariantList &rights, const QString &prompt, const QString &iconPath,
                            Authorization *authorization);

// Starts the tool as root with the arguments; its standard input and output
// are joined to the stream handed out in *communicationStream (a descriptor
// the caller closes). False when it could not be started; *cancelled is true
// only when the user dismissed the password dialog (no log line then; other
// failures log "AuthorizationExecuteWithPrivileges: <status>").
bool LaunchToolWithPrivileges(const QString &toolPath, const QStringList &arguments, int *communicationStream,
                              bool *cancelled = nullptr, const Authorization *authorization = nullptr);

void FreeAuthorizationRef(Authorization *authorization);
