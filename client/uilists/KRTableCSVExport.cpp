/*
 * Turns a list's rows into a CSV file at a path the user picks. exportWithSavePanel runs the save
 * panel and passes the chosen path to exportDataObjects, which drops null rows, checks the target
 * and the permission, and hands the collected lines to KRCSVWriter.
 */
#include "uilists/KRTableCSVExport.h"

#include "text/LocalizedStrings.h"
#include "ui/PermissionRefusal.h"
#include "ui/UiHost.h"
#include "uilists/KRCSVWriter.h"
#include "uilists/SavePanelPresenter.h"

#include <QDir>

bool KRTableCSVExport::canAccessPatientCharts()
{
    return UiHost::shared().canAccessPatientCharts();
}

bool KRTableCSVExport::canExport(const KRDataObjectList &rows)
{
    if (!canAccessPatientCharts() || rows.isEmpty())
        return false;
    // The last row answers for the whole list, so the question costs one row's fields however long
    // the list is.
    return rows.constLast()->csvFriendlyStringData().has_value();
}

void KRTableCSVExport::exportWithSavePanel(const KRDataObjectList &rows, QWidget *window)
{
    SavePanelPresenter::Request request;
    request.directory = QDir::home().filePath(QStringLiteral("Desktop"));
    request.proposedName = LocalizedStrings::sharedInstance()->defaultExportFileName();
    request.allowedFileTypes = {QStringLiteral("csv")};
    const QString path = SavePanelPresenter::shared().runModal(request, window);
    if (path.isEmpty())
        return;
    exportDataObjects(rows, QUrl::fromLocalFile(path), true);
}

bool KRTableCSVExport::exportDataObjects(const KRDataObjectList &objects, const QUrl &url,
                                         bool checkPermissions)
{
    KRDataObjectList rows;
    for (const std::shared_ptr<KRDataObject> &object : objects)
        if (object)
            rows.append(object);
    if (!url.isValid() || !url.isLocalFile() || rows.isEmpty())
        return false;
    // This comes after the check of target and rows, so an export with nothing to write returns
    // false without the alert.
    if (checkPermissions && !canAccessPatientCharts()) {
        refuseWithoutPermission(LocalizedStrings::sharedInstance()->invalidPermissionsToExportFiles());
        return false;
    }
    QList<KRCSVWriter::Row> lines;
    for (const std::shared_ptr<KRDataObject> &row : std::as_const(rows)) {
        const std::optional<QStringList> fields = row->csvFriendlyStringData();
        // A row without CSV fields gives no line: three rows of which one has none reach the
        // writer as two lines.
        if (!fields)
            continue;
        QVariantList values;
        for (const QString &field : *fields)
            values.append(field);
        lines.append(values);
    }
    return KRCSVWriter::writeRowsToPath(lines, url.toLocalFile());
}
