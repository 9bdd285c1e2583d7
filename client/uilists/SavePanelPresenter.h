#pragma once

#include "ui/SharedHost.h"

#include <QString>
#include <QStringList>

class QWidget;

class FileDialogSavePanelPresenter;

// Save panels go through this service, so that tests answer them without a
// person (like AlertPresenter for alerts).
class SavePanelPresenter : public SharedHost<SavePanelPresenter, FileDialogSavePanelPresenter>
{
public:
    struct Request
    {
        QString directory; // the folder the panel opens on
        QString proposedName; // the file name offered, without extension
        QStringList allowedFileTypes; // extensions without the dot; the first is added when missing
        QString title; // the panel's window title; the toolkit's own when empty
    };

    virtual ~SavePanelPresenter();

    // Shows the panel (as a sheet of the window when there is one) and
    // answers the chosen file's path, or an empty text when cancelled.
    virtual QString runModal(const Request &request, QWidget *window) = 0;
};

// The fallback that shared() makes, complete wherever the host is.
#include "uilists/FileDialogSavePanelPresenter.h"
