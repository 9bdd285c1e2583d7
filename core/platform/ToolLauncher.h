#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// Starts a tool with one end of a new socket pair as both its standard input
// and its standard output; the caller talks to it through the other end.
//
// With privileges, this stands in for running a tool as root through the
// platform's authorization service: a caller that already runs as root starts
// the tool as a plain child; any other caller goes through pkexec (polkit),
// which asks for an administrator's password. pkexec's own exits map to the
// outcomes: 126 (the dialog was dismissed) to Cancelled, 127 (not
// authorised, or no authority to ask) to Failed.
//
// The launcher reaps the tool when it exits; the caller never waits for it.
class ToolLauncher
{
public:
    enum class Outcome { Started, Cancelled, Failed };

    struct Launch
    {
        Outcome outcome = Outcome::Failed;
        int streamFd = -1; // the caller's end, to be closed by the caller; -1 unless Started
        pid_t pid = -1;
        int status = 0; // on failure: errno of the start, or pkexec's exit status
        QString failure; // on failure: what went wrong, for the log
    };

    static Launch start(const QString &toolPath, const QStringList &arguments);
    static Launch startWithPrivileges(const QString &toolPath, const QStringList &arguments);

    // The program that asks for administrator rights.
    static QString privilegeProgram();
    static bool runsAsRoot();
};
