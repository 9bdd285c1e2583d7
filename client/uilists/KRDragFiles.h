#pragma once

#include <QByteArray>
#include <QString>

// Where files written for a drag out of the client go: a folder of the
// user's own (0700) with unique names, emptied when the drag has ended and
// removed when the program quits. Patient data never lands in a shared
// temporary folder under a guessable name.
class KRDragFiles
{
public:
    static KRDragFiles &shared();

    // Writes the data into a new subfolder under the given file name (which
    // loses any folder part) and answers the file's path; empty on failure.
    QString writeFile(const QString &fileName, const QByteArray &data);
    // A new empty subfolder (0700) for files another writer puts there under
    // their own names; empty on failure.
    QString newFolder();
    // Removes every file written so far.
    void removeAll();
    // The private folder; empty until the first file is written.
    QString folderPath() const { return m_folder; }

private:
    KRDragFiles() = default;
    bool ensureFolder();

    QString m_folder;
};
