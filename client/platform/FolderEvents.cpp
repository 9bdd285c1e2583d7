/*
 * Wraps inotify for watching a single folder. One function opens a non-blocking descriptor with
 * one watch; the other empties that descriptor's queue when it has something to read, and needs
 * the watch number the first returned.
 */
#include "platform/FolderEvents.h"

#include "platform/ReadableDescriptor.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

void readFolderEvents(int descriptor, int watch,
                      const std::function<void(quint32 mask, const QString &name)> &each)
{
    // Events are whole records; the buffer holds many, aligned as the
    // kernel writes them.
    alignas(struct inotify_event) std::array<char, 16 * 1024> buffer {};
    for (;;) {
        const ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
        if (length <= 0)
            return; // EAGAIN: all read; an error: nothing more to read now
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer.data() + offset);
            // Records vary in length: a 16-byte header with a name padded to 16 bytes moves the
            // offset by 32. Moving it before the filter lets a skipped record still lead to the
            // next.
            offset += ssize_t(sizeof(struct inotify_event)) + event->len;
            if (event->wd != watch || event->len == 0 || (event->mask & IN_ISDIR))
                continue;
            each(event->mask, QFile::decodeName(event->name));
        }
    }
}

int watchFolder(ReadableDescriptor &inotify, const QString &folder, quint32 mask)
{
    inotify.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify.isOpen())
        return -1;
    // IN_ONLYDIR makes the call fail for a path that is not a folder.
    const int watch =
        inotify_add_watch(inotify.descriptor(), QFile::encodeName(folder).constData(), mask | IN_ONLYDIR);
    if (watch < 0)
        inotify.close();
    return watch;
}
