#pragma once

#include <QByteArray>
#include <QString>

// The Avahi service file that announces the database server on the local
// network ("_postgresql._tcp" on the server's port, named after the host), so
// that the client's login sheet lists it.

// The file, under the system root.
QString ServerAnnouncementPath();
QByteArray ServerAnnouncementText();

// Writes the file when it is missing or differs; only where Avahi keeps its
// service files (otherwise it warns that the server is not announced).
void InstallServerAnnouncement();
// Deletes the file; false when it is there and could not be deleted.
bool RemoveServerAnnouncement();
