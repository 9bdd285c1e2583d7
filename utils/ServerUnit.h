#pragma once

#include <QByteArray>
#include <QString>

// The systemd unit that starts the database server at system start by
// running the installed utility's "start" once (and its "stop" when the
// system goes down).

QString ServerUnitName();
// The unit file, under the system root.
QString ServerUnitPath();
// The unit's text for the current installation (and the switches of the
// environment that choose it).
QByteArray ServerUnitText();

// systemd manages this machine, and the system root is the machine's own.
bool SystemdIsRunning();

// Writes the unit file when it is missing or differs from the text above
// (reporting "CREATED the corvan systemd unit file", or a failure, which
// does not stop the start), then enables it where systemd runs, and warns
// where it does not.
void InstallServerUnit();

// Disables the unit where systemd runs and deletes its file; false when the
// file could not be deleted.
bool RemoveServerUnit();
