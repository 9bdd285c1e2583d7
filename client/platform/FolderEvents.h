#pragma once

#include <QString>

class ReadableDescriptor;

#include <functional>

// Reads, without waiting, every event an inotify descriptor has queued and
// hands each event of the watch that names an entry of its folder (not a
// subfolder) to the callback: its mask and the entry's name.
void readFolderEvents(int descriptor, int watch,
                      const std::function<void(quint32 mask, const QString &name)> &each);

// Opens a new inotify descriptor into the holder and watches the folder for
// the events of the mask: the watch, or -1 (the holder closed) when the
// system refuses.
int watchFolder(ReadableDescriptor &inotify, const QString &folder, quint32 mask);
