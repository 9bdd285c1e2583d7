#include "platform/PrintInboxWatcher.h"

#include <QDir>
#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>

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
    m_inotify.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!m_inotify.isOpen())
        return false;
    // Only what is complete: a file closed after writing, or moved in whole.
    // IN_CREATE and IN_MODIFY would report a file still being written.
    m_watch = inotify_add_watch(m_inotify.descriptor(), QFile::encodeName(folder).constData(),
                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR);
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
    // Events are whole records; the buffer holds many, aligned as the
    // kernel writes them.
    alignas(struct inotify_event) std::array<char, 16 * 1024> buffer {};
    for (;;) {
        const ssize_t length = ::read(m_inotify.descriptor(), buffer.data(), buffer.size());
        if (length <= 0)
            return; // EAGAIN: all read; an error: nothing more to read now
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer.data() + offset);
            offset += ssize_t(sizeof(struct inotify_event)) + event->len;
            if (event->wd != m_watch || event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            const QString name = QFile::decodeName(event->name);
            if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                continue;
            const QFileInfo info(QDir(m_folder).filePath(name));
            // A link could point anywhere; only regular files of the folder.
            if (info.isSymLink() || !info.isFile())
                continue;
            emit pdfArrived(info.absoluteFilePath());
        }
    }
}
