#include "platform/PrintInboxWatcher.h"

#include "platform/FolderEvents.h"

#include <QDir>
#include <QFileInfo>

#include <sys/inotify.h>

PrintInboxWatcher::PrintInboxWatcher(QObject *parent)
    : QObject(parent)
{ }

PrintInboxWatcher::~PrintInboxWatcher()
{
    stop();
}

bool PrintInboxWatcher::watch(const QString &folder)
{
    stop();
    // Only what is complete: a file closed after writing, or moved in whole.
    // IN_CREATE and IN_MODIFY would report a file still being written.
    m_watch = watchFolder(m_inotify, folder, IN_CLOSE_WRITE | IN_MOVED_TO);
    if (m_watch < 0) {
        stop();
        return false;
    }
    m_folder = QDir(folder).absolutePath();
    m_inotify.listen(this, &PrintInboxWatcher::readEvents);
    return true;
}

void PrintInboxWatcher::stop()
{
    m_inotify.close(); // also drops the watch
    m_watch = -1;
    m_folder.clear();
}

void PrintInboxWatcher::readEvents()
{
    readFolderEvents(m_inotify.descriptor(), m_watch, [this](quint32, const QString &name) {
        if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            return;
        const QFileInfo info(QDir(m_folder).filePath(name));
        // A link could point anywhere; only regular files of the folder.
        if (info.isSymLink() || !info.isFile())
            return;
        emit pdfArrived(info.absoluteFilePath());
    });
}
