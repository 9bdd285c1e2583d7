#pragma once

#include <QByteArray>
#include <QString>

// The one-page PDF files of pages waiting to become history events (the
// import panel's items, the print inbox's page records): patient data, so
// they live in a folder of this process's own (0700, inside the private
// temporary folder that goes when the program quits), each file 0600 under
// a new unique name, and are removed as soon as their page is written or
// dropped. Main thread or any one thread at a time per file.
namespace HistoryPageFiles {

// The folder; empty when it cannot be made.
QString folder();
// A new file holding the bytes; empty when it cannot be written.
QString write(const QByteArray &bytes);
// Removes the file when it is one of the folder's (any other path is left
// alone: the user's own files are never deleted).
void remove(const QString &path);

} // namespace HistoryPageFiles
