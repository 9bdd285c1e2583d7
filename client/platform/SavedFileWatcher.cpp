#include "platform/SavedFileWatcher.h"

#include "platform/FolderEvents.h"

#include <QFileInfo>

#include <sys/inotify.h>

SavedFileWatcher::SavedFileWatcher(QObject *parent)
    : QObject(parent)
{ }

SavedFileWatcher::~SavedFileWatcher()
{
    stop();
}

bool SavedFileWatcher::watch(const QString &path)
{
    stop();
    const QFileInfo info(path);
    // The folder, not the file: a program that saves by renaming a new file
    // over the old one leaves a watch of the old file behind.
    m_watch = watchFolder(m_inotify, info.absolutePath(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    if (m_watch < 0) {
        stop();
        return false;
    }
    m_path = info.absoluteFilePath();
    m_name = info.fileName();
    m_inotify.listen(this, &SavedFileWatcher::update);
    return true;
}

void SavedFileWatcher::stop()
{
    m_inotify.close(); // also drops the watch
    m_watch = -1;
    m_path.clear();
    m_name.clear();
    m_saved = false;
    m_writing = false;
}

void SavedFileWatcher::update()
{
    if (m_inotify.isOpen())
        readFolderEvents(m_inotify.descriptor(), m_watch,
                         [this](quint32 mask, const QString &name) { event(mask, name); });
}

void SavedFileWatcher::event(quint32 mask, const QString &name)
{
    if (name != m_name)
        return;
    if (mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
        m_saved = true;
        m_writing = false;
        emit saved();
    } else if (mask & IN_MODIFY) {
        m_writing = true;
    }
}
