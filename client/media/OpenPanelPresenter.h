#pragma once

#include "ui/SharedHost.h"

#include <QString>
#include <QStringList>

class QWidget;

class FileDialogOpenPanelPresenter;

// Open panels of the media store (the folder of an export, the files of an
// import) go through this service, so that tests answer them without a
// person, as alerts and save panels do.
class OpenPanelPresenter : public SharedHost<OpenPanelPresenter, FileDialogOpenPanelPresenter>
{
public:
    struct Request
    {
        QString title;
        QString prompt; // the accept button's title
        QString directory; // the folder the panel opens on
        bool canChooseFiles = true;
        bool canChooseDirectories = false;
        bool allowsMultipleSelection = false;
        bool canCreateDirectories = false;
        // Extensions without the dot; empty: every file.
        QStringList allowedFileTypes;
    };

    virtual ~OpenPanelPresenter();

    // Shows the panel application-modally and answers the chosen paths,
    // none when cancelled.
    virtual QStringList runModal(const Request &request, QWidget *window) = 0;
};

// shared() makes its fallback where it is called, so the fallback is whole
// wherever this header is.
#include "media/FileDialogOpenPanelPresenter.h"
