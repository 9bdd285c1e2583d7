#pragma once

#include "platform/ReadableDescriptor.h"

#include <QObject>
#include <QString>

// The desktop's stand-in for a print dialog entry that hands a printout to
// the program: a folder of the user's into which a printer driver, or a
// "print to file", writes PDFs. The watcher tells of a PDF only once it is
// complete: written and closed in the folder, or renamed into it; a file
// still being written is never reported, and one file closed several times
// is reported each time it was written anew.
//
// Names are compared with ".pdf" in any case; other files, folders and
// whatever arrives in subfolders are ignored.
class PrintInboxWatcher : public QObject
{
    Q_OBJECT

public:
    explicit PrintInboxWatcher(QObject *parent = nullptr);
    ~PrintInboxWatcher() override;

    // Starts watching the folder (which must exist); false when the system
    // refuses. A second call watches the new folder instead.
    bool watch(const QString &folder);
    void stop();
    const QString &folder() const { return m_folder; }

signals:
    // The absolute path of a complete PDF in the folder.
    void pdfArrived(const QString &path);

private:
    void readEvents();

    ReadableDescriptor m_inotify;
    int m_watch = -1;
    QString m_folder;
};
