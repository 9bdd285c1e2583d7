#pragma once

#include <QString>
#include <QStringList>

// Some changes take effect only in a fresh process (a wrong computer clock,
// a cleared local cache): the client quits and starts itself again after a
// short pause.
//
// A small /bin/sh, started detached, outlives the client: it sleeps for the
// delay, waits until the old process has gone, and then runs the program.
// The program's path, its arguments and the delay reach the shell as
// positional parameters ("$1", "$@"), never as part of the script's text, so
// blanks, quotes, "$" and back-quotes in them are only characters.
namespace SelfRelaunch {

// How long the shell waits for the old process to end before it gives up
// and starts nothing (a second instance beside a hung one helps no one).
inline constexpr int longestWaitForExitSeconds = 60;

// Starts the shell that runs the program with the arguments once the delay
// has passed and the process parentPid has ended. A relative program path
// is made absolute first. False when the shell could not be started.
bool startRelaunchHelper(const QString &program, const QStringList &arguments, double delay,
                         qint64 parentPid);

// The relaunch of this process: the helper for it, then the ordinary
// shut-down (the event loop ends, with every aboutToQuit handler); without
// a running event loop the process exits with status 0 at once. Sent on the
// main thread; nothing should follow it but returning to the event loop.
void quitAndLaunchProgram(const QString &program, const QStringList &arguments, double delay);

// The program's own executable and arguments, as this process was started.
void quitAndRelaunch(double delay);

} // namespace SelfRelaunch
