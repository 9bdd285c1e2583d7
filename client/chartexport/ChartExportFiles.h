#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The files and folders of a chart export. Names that come from records or
// from the text catalogue are made safe for one path component on Linux, and
// nothing is ever written over: files are created exclusively (O_EXCL) under
// the first free numbered name, so that two exports into the same folder at
// once, or anything already there, keep every file. Folders and files are
// for the owner only (0700, 0600). Any thread.
namespace ChartExportFiles {

// The longest name a Linux file system takes, in bytes.
constexpr int MaximumNameBytes = 255;

// The name with each colon, slash, backslash, question mark, percent sign,
// asterisk, vertical bar, double quote, less-than and greater-than sign and
// each control character as "_"; a leading "." as "_" (no hidden files, no
// "." or ".."); "_" for an empty name. Cut on a character boundary to leave
// room, within 255 bytes of UTF-8, for a "-" with a number or six random
// characters before the extension, which is kept, and for the reserved
// bytes of a text the caller appends.
QString safeName(const QString &name, int reservedBytes = 0);

// The name with "-<number>" before its extension (from the last dot that is
// not the first character): "Appointment.ics" and 2 give
// "Appointment-2.ics". The name itself for 0.
QString numberedName(const QString &name, int number);

// Makes the folder in the parent for the owner only. The name is used as
// it is given (callers pass safe names). When the name is taken, a folder
// named with "-" and six random characters is made instead. Empty when no
// folder could be made; the reason in *error.
QString makeFolder(const QString &parentPath, const QString &name, QString *error = nullptr);
// The same, but a taken name is numbered: name, name-1, name-2, ...
QString makeNumberedFolder(const QString &parentPath, const QString &name, QString *error = nullptr);

// Writes the data to a new file in the folder under the first free name of
// name, name-1, name-2, ...; a file left half-written by a failure is
// removed again. The path written, or empty with the reason.
QString writeNewFile(const QString &folderPath, const QString &name, const QByteArray &data,
                     QString *error = nullptr);

// Copies a file, or a file package (a folder), into the folder under the
// first free numbered name. A package's entries stay inside its copy: links
// and anything that is neither a file nor a folder are not copied (a
// failure). The copy's modification time is the given one when valid. The
// path written, or empty with the reason; what was written of a failed copy
// is removed.
QString copyItem(const QString &sourcePath, const QString &folderPath, const QString &name,
                 const QDateTime &modified, QString *error = nullptr);

} // namespace ChartExportFiles
