// The relaunch as it happens: this test program, started again as the
// client to be relaunched, asks for the relaunch of a small script whose
// path holds blanks, quotes, "$" and back-quotes, and quits; the script then
// records its arguments and whether the old process was still there.

#include "shell/SelfRelaunch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const char programVariable[] = "CORVAN_RELAUNCH_TEST_PROGRAM";
const char argumentsVariable[] = "CORVAN_RELAUNCH_TEST_ARGUMENTS";

// The relaunched program: "gone" when the process whose number lies in
// parent.pid beside it has ended, then one argument a line.
const char script[] = R"sh(#!/bin/sh
dir=$(dirname "$0")
if kill -0 "$(cat "$dir/parent.pid")" 2>/dev/null; then state=alive; else state=gone; fi
{ echo "$state"; for argument in "$@"; do printf '%s\n' "$argument"; done; } > "$dir/out.tmp"
mv "$dir/out.tmp" "$dir/out.txt"
)sh";

// The client side, run only in the child started below: writes its process
// number, asks for the relaunch and ends the process inside the call.
TEST(SelfRelaunchClient, QuitsAndLeavesTheRelaunchBehind)
{
    const QString program = qEnvironmentVariable(programVariable);
    if (program.isEmpty())
        GTEST_SKIP() << "runs only as the relaunched client of "
                        "SelfRelaunch.StartsTheProgramAfterTheOldProcessHasEnded";
    QStringList arguments;
    for (const QJsonValue argument : QJsonDocument::fromJson(qgetenv(argumentsVariable)).array())
        arguments.append(argument.toString());
    QFile pid(QFileInfo(program).dir().filePath(QStringLiteral("parent.pid")));
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    pid.write(QByteArray::number(QCoreApplication::applicationPid()));
    pid.close();
    SelfRelaunch::quitAndLaunchProgram(program, arguments, 0.2);
    ADD_FAILURE() << "the process went on after the relaunch";
}

TEST(SelfRelaunch, StartsTheProgramAfterTheOldProcessHasEnded)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = temporary.filePath(QStringLiteral("it's a \"quoted\" $HOME `id` folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/run me; touch pwned.sh");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QStringList arguments {QStringLiteral("two words"),
                                 QStringLiteral("\"double\" and 'single'"),
                                 QStringLiteral("$HOME"),
                                 QStringLiteral("`touch pwned`"),
                                 QStringLiteral("; touch pwned"),
                                 QString(),
                                 QStringLiteral("-n")};
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(programVariable), program);
    environment.insert(QString::fromLatin1(argumentsVariable),
                       QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson()));
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SelfRelaunchClient.*")});
    ASSERT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0) << client.readAll().constData();

    const QString out = QDir(folder).filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 15000))
        << "the program was not started again";
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString());
    EXPECT_EQ(lines, QStringList {QStringLiteral("gone")} + arguments);
    // Nothing of the path or the arguments ran as a command.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFile::exists(temporary.filePath(QStringLiteral("pwned"))));
}

TEST(SelfRelaunch, AMissingProgramStartsNothing)
{
    EXPECT_FALSE(SelfRelaunch::startRelaunchHelper(QString(), {}, 0, QCoreApplication::applicationPid()));
}

} // namespace
