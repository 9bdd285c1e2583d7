#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

struct Authorization;

// Handing an ordered list of file operations to the file-operation helper.
//
// The request is an array of dictionaries with "action" ("copy", "mkdir",
// "move", "delete", "trash", "changeAttributes", "chown", "tar"),
// "sourcePath", "destinationPath", "attributes" and "arguments" as each
// action needs. The exchange over the helper's standard input and output:
// the request (one property-list message), the reply {"successful": bool},
// then the closing message (the boolean true), after which the helper exits.

// {"name": "system.privilege.admin", "value": the path's UTF-8 bytes}.
QVariantMap PerformFileOperationsUsingToolRightDictionary(const QString &toolPath);

// The framework's own helper: "Pathwright" in the folder of the binary that
// carries this code (the framework's shared library, or a program that links
// it statically).
QString PathwrightToolPath();
QVariantMap PerformFileOperationsRightDictionary();

// The helper's "successful" answer. An empty request is true at once and
// starts nothing. Privileged: the tool starts through
// LaunchToolWithPrivileges (which sets *cancelled); otherwise as a plain
// child over a socket pair. False when the tool cannot be started, the
// request cannot be sent, or no reply with a boolean "successful" arrives.
// The call does not wait for the tool to exit.
bool PerformFileOperationsUsingTool(const QString &toolPath, const QStringList &arguments,
                                    const QVariantList &request, bool privileged, bool *cancelled = nullptr,
                                    const Authorization *authorization = nullptr);

bool PerformFileOperations(const QVariantList &request, bool privileged, bool *cancelled = nullptr,
                           const Authorization *authorization = nullptr);
