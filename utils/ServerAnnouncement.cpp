/*
 * Keeps one Avahi service file in step with the server's port, so that other computers on the
 * local network can find the database. The text is built anew from the current port on each
 * install, and the file on disk is rewritten only when its bytes differ from that text. Installing
 * and removing both work on the file alone.
 */
#include "ServerAnnouncement.h"

#include "ServerFiles.h"
#include "UtilityEnvironment.h"

#include "services/StatusReports.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

QString ServerAnnouncementPath()
{
    return SystemPath(QStringLiteral("/etc/avahi/services/corvan-database.service"));
}

QByteArray ServerAnnouncementText()
{
    // Avahi puts the host name in for %h and renames the service itself
    // when another host announces the same name.
    return "<?xml version=\"1.0\" standalone=\"no\"?>\n"
           "<!DOCTYPE service-group SYSTEM \"avahi-service.dtd\">\n"
           "<service-group>\n"
           "  <name replace-wildcards=\"yes\">%h</name>\n"
           "  <service>\n"
           "    <type>_postgresql._tcp</type>\n"
           "    <port>"
           + QByteArray::number(CurrentServerPort())
           + "</port>\n"
             "  </service>\n"
             "</service-group>\n";
}

void InstallServerAnnouncement()
{
    const QString path = ServerAnnouncementPath();
    // Only the parent folder is tested; when it is missing, it is not created here.
    if (!QFileInfo(QFileInfo(path).path()).isDir()) {
        ReportStatus(nullptr, StatusClassWarning, 0,
                     "avahi-daemon is not installed: the server is not announced on the network");
        return;
    }
    // The comparison is byte for byte, so a changed port alone gets the file rewritten.
    const QByteArray text = ServerAnnouncementText();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
        return;
    existing.close();
    // avahi-daemon sees the new file by itself.
    if (WriteFileAtomically(path, text, 0644))
        ReportStatus(nullptr, StatusClassInformation, 0, "CREATED the corvan Avahi service file");
    else
        ReportStatus(nullptr, StatusClassWarning, 0, "FAILED to create the corvan Avahi service file");
}

bool RemoveServerAnnouncement()
{
    // A file that is already gone (ENOENT) counts as removed, so stopping a server twice is no
    // failure.
    return ::unlink(QFile::encodeName(ServerAnnouncementPath()).constData()) == 0 || errno == ENOENT;
}
