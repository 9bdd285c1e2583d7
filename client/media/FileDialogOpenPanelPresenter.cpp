/*
 * Turns an open panel request into a modal Qt file dialog and returns the chosen paths, or an
 * empty list when it is cancelled.
 */
#include "media/FileDialogOpenPanelPresenter.h"

#include <QFileDialog>

QStringList FileDialogOpenPanelPresenter::runModal(const Request &request, QWidget *window)
{
    QFileDialog dialog(window, request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Folder mode needs folders alone to be allowed; a request for both files and folders gets a
    // file dialog.
    if (request.canChooseDirectories && !request.canChooseFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    }
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateDirectories);
    if (!request.allowedFileTypes.isEmpty()) {
        QStringList patterns;
        for (const QString &type : request.allowedFileTypes)
            patterns << QStringLiteral("*.") + type;
        // One filter holds all types: "pdf" and "png" give "*.pdf *.png".
        dialog.setNameFilter(patterns.join(u' '));
    }
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (window)
        dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
