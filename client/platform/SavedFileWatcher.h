#pragma once

#include "platform/ReadableDescriptor.h"

#include <QObject>
#include <QString>

// Watches a file that another program edits (a copy opened in the desktop's
// program) for its saves: a save is finished when the file was written and
// closed, or when a new file was renamed into its place (as programs that
// write a new file and swap it in do). Between its first write and that
// moment a save is under way, and the file may be half written.
class SavedFileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SavedFileWatcher(QObject *parent = nullptr);
    ~SavedFileWatcher() override;

    // Starts watching the file (its folder must exist; the file need not)
    // with no save seen; false when the system refuses. A second call
    // watches the new file instead.
    bool watch(const QString &path);
    void stop();
    const QString &path() const { return m_path; }

    // Takes in what the system has already told, so that a save finished a
    // moment ago counts before the event loop comes round to it.
    void update();
    // Whether a save finished since the watch began.
    bool hasBeenSaved() const { return m_saved; }
    // Whether the file is being written and that save has not finished.
    bool isBeingWritten() const { return m_writing; }

signals:
    // A save of the file finished.
    void saved();

private:
    void event(quint32 mask, const QString &name);

    ReadableDescriptor m_inotify;
    int m_watch = -1;
    QString m_path;
    QString m_name;
    bool m_saved = false;
    bool m_writing = false;
};
