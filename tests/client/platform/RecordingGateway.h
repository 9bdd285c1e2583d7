#pragma once

#include "platform/TextMessageGateway.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A text-message gateway for tests: a shell script in the folder that
// writes each argument it gets, NUL-terminated, to <name>.args and exits
// with the code given; it takes the number and the text. The file appears
// whole (written beside it, then renamed): a test that waits for it never
// reads the arguments half written.
namespace RecordingGateway {

inline TextGatewaySettings make(const QTemporaryDir &folder, const QString &name, int exitCode = 0)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1.args.part'\n"
                              "mv '%1.args.part' '%1.args'\nexit %2\n")
                   .arg(path)
                   .arg(exitCode)
                   .toUtf8());
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TextGatewaySettings settings;
    settings.name = name;
    settings.command = {path, QStringLiteral("{number}"), QStringLiteral("{text}")};
    return settings;
}

// What the gateway of that name was given last; empty when it never ran.
inline QStringList recorded(const QTemporaryDir &folder, const QString &name)
{
    QFile file(folder.filePath(name + QStringLiteral(".args")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
    arguments.removeLast();
    return arguments;
}

} // namespace RecordingGateway
