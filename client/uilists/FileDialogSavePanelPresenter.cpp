/*
 * Asks for a save path in a modal file dialog set up from the request, and returns an empty string
 * when the user cancels; it only chooses the path and writes no file.
 */
#include "uilists/FileDialogSavePanelPresenter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString FileDialogSavePanelPresenter::runModal(const Request &request, QWidget *window)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(request.directory);
    QStringList patterns;
    for (const QString &type : request.allowedFileTypes)
        patterns.append(QStringLiteral("*.") + type);
    // Types "pdf" and "png" give the single filter "*.pdf *.png", with "pdf" added to a name typed
    // without a suffix.
    if (!patterns.isEmpty()) {
        dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
        dialog.setDefaultSuffix(request.allowedFileTypes.first());
    }
    dialog.selectFile(request.proposedName);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (window)
        dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // With only "pdf" allowed, "notes.txt" becomes "notes.txt.pdf", while "notes.PDF" stays as it
    // is because case is ignored.
    QString path = dialog.selectedFiles().first();
    // Only the allowed types: a name typed with another extension gets the
    // first allowed one as well.
    if (!request.allowedFileTypes.isEmpty()
        && !request.allowedFileTypes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        path += QLatin1Char('.') + request.allowedFileTypes.first();
    return path;
}
