/*
 * Changes the server's preferences file by reading it whole, altering the entry that an option
 * names and writing everything back, so that other stored entries survive.
 */
#include "ServerFiles.h"
#include "UtilityCommands.h"
#include "UtilityEnvironment.h"

#include "services/StatusReports.h"
#include "support/PropertyList.h"

#include <QFile>
#include <QFileInfo>

QString ServerPreferencesPath()
{
    return SystemPath(QStringLiteral("/etc/corvan/com.corvan.corvan_server.plist"));
}

bool RunSetCommand(const CommandOptions &options)
{
    const QString path = ServerPreferencesPath();
    QVariantMap preferences;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QVariant stored = PropertyList::parse(file.readAll());
        // With no file yet, or a root that is not a dictionary, the map stays empty.
        if (stored.typeId() == QMetaType::QVariantMap)
            preferences = stored.toMap();
    }
    // Without the option the stored address stays; an empty value removes it.
    if (options.contains(QStringLiteral("notify-email"))) {
        const QString address = options.value(QStringLiteral("notify-email"));
        if (address.isEmpty())
            preferences.remove(QStringLiteral("BackupNotificationEmailAddress"));
        else
            preferences.insert(QStringLiteral("BackupNotificationEmailAddress"), address);
    }
    const std::optional<QByteArray> xml = PropertyList::serialize(preferences, PropertyList::Format::Xml);
    // The folder must exist before the file can be written; the first step that fails skips the
    // rest.
    if (!xml || !MakeDirectoryPath(QFileInfo(path).path(), 0755) || !WriteFileAtomically(path, *xml, 0644)) {
        ReportStatus(nullptr, StatusClassError, 0, "Could not write %s", qUtf8Printable(path));
        return false;
    }
    return true;
}
