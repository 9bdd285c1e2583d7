/*
 * Stops the server, moves the installation into a temporary folder beside it, and then either
 * deletes it together with the service account or, with "move-aside", leaves it there for the
 * caller. The planned moves form one dictionary, built before anything is moved: beforeMove sees
 * it, its entries drive the move, and it becomes the result. The account and the files are deleted
 * last, once the move has succeeded.
 */
#include "ServerAnnouncement.h"
#include "ServerControl.h"
#include "ServerFiles.h"
#include "ServerInstallation.h"
#include "ServerUnit.h"
#include "ServiceAccount.h"
#include "UtilityCommands.h"
#include "UtilityEnvironment.h"

#include "services/RunCommand.h"
#include "services/StatusReports.h"
#include "services/TemporaryItems.h"
#include "support/PropertyList.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

bool RunUninstallCommand(MessageHandler *handler, const CommandOptions &options, QVariantMap *result,
                         const std::function<bool(const QVariantMap &planned)> &beforeMove)
{
    if (!CheckInstallationFolder())
        return false;
    ReportStatus(handler, StatusClassInformation, 0, "Uninstalling the current Corvan server...");
    ReportStatus(handler, StatusClassInformation, 0, "Stopping the server...");
    // The installed utility is asked first and StopServer in this process is the fallback, so the
    // command ends here only when both fail.
    if (!RunCommandSilently(InstalledUtilityPath(), {QStringLiteral("stop")}) && !StopServer()) {
        ReportStatus(handler, StatusClassError, 0, "Could not shut down server");
        return false;
    }

    // Beside the installation, on its file system, so that every move is a
    // rename that cannot half-succeed.
    const QString installation = InstallationPath();
    const QString temporary =
        CreateTempDir(QFileInfo(installation).path(), QStringLiteral("corvan-uninstall.XXXXXX"));
    if (temporary.isEmpty()) {
        ReportStatus(handler, StatusClassError, 0, "Could not create a temporary directory in %s",
                     qUtf8Printable(QFileInfo(installation).path()));
        return false;
    }

    QVariantList entries;
    // Without an installation folder the list stays empty and the command goes on, so the unit is
    // still removed.
    if (QFileInfo::exists(installation))
        entries.append(QVariantMap {
            {QStringLiteral("originalPath"), installation},
            {QStringLiteral("tempPath"), QDir(temporary).filePath(QStringLiteral("Library-Corvan"))}});
    const QVariantMap moved {{QStringLiteral("tempDirPath"), temporary},
                             {QStringLiteral("movedFiles"), entries}};
    // The last point where the files and the unit are untouched: a refusal has only the temporary
    // folder to remove, though the server stays stopped.
    if (beforeMove && !beforeMove(moved)) {
        RemovePathRecursively(temporary);
        return false;
    }
    RemoveServerUnit();
    if (!IsDemo())
        RemoveServerAnnouncement();

    ReportStatus(handler, StatusClassInformation, 0, "Moving current files to temporary directory: %s",
                 qUtf8Printable(temporary));
    if (!MoveFilesAndAbort(entries, QStringLiteral("originalPath"), QStringLiteral("tempPath"), false)) {
        ReportStatus(handler, StatusClassError, 0, "Could not move files to temp directory");
        RemovePathRecursively(temporary);
        return false;
    }

    if (options.contains(QStringLiteral("move-aside"))) {
        if (options.contains(QStringLiteral("plist"))) {
            // Serialised before a byte is written, so a failure leaves no partial dictionary on
            // standard output. The swapped keys in the failure branch move the entries back.
            const std::optional<QByteArray> xml = PropertyList::serialize(moved, PropertyList::Format::Xml);
            if (!xml) {
                ReportStatus(handler, StatusClassError, 0, "Could not output the result dictionary");
                MoveFilesAndAbort(entries, QStringLiteral("tempPath"), QStringLiteral("originalPath"), true);
                RemovePathRecursively(temporary);
                return false;
            }
            std::fwrite(xml->constData(), 1, size_t(xml->size()), stdout);
            std::fflush(stdout);
        }
        // Filled on this path only. A caller may pass null, as main does; the temporary folder and
        // the account are left in place either way.
        if (result)
            *result = moved;
        return true;
    }

    if (!IsDemo()) {
        // The user goes before the group because the system refuses to delete a group that is
        // still a user's primary group.
        const QString account = CurrentServiceAccountName();
        ReportStatus(handler, StatusClassInformation, 0, "Deleting the %s user", qUtf8Printable(account));
        DeleteServiceUser(account);
        ReportStatus(handler, StatusClassInformation, 0, "Deleting the %s group", qUtf8Printable(account));
        DeleteServiceGroup(account);
    }
    ReportStatus(handler, StatusClassInformation, 0, "Deleting files");
    // The installation has already left its own path, so a failure here leaves remains in the
    // temporary folder only.
    if (!RemovePathRecursively(temporary)) {
        ReportStatus(handler, StatusClassError, 0, "Could not delete the files");
        return false;
    }
    return true;
}
