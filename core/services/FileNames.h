#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// File names: numbered variants, the file browser's order, numbered entries
// of a folder, and alias files.

// The name of the entry of the folder whose name has the greatest numeric
// value, read as strtoll reads it (a name that is not a number counts as 0;
// of equal values the first listed wins); a null string for an empty folder.
// False when there is no out-parameter or the folder cannot be listed.
bool GetMaxFileNameInDirectory(QString *name, const QString &directoryPath);

// The path when nothing exists there, else the first free numbered variant
// in the same folder: "Report.pdf" gives "Report 2.pdf", then "Report 3.pdf";
// "archive.tar.gz" gives "archive.tar 2.gz". A null path gives a null string;
// "/" and "" come back as they are.
QString PathByAppendingNumberIfNeeded(const QString &path);
// The same with another numbering: the text between the stem and the number,
// and the first number tried ("-" and 1: "letter.pdf" gives "letter-1.pdf").
QString PathByAppendingNumberIfNeeded(const QString &path, const QString &separator, qint64 firstNumber);

// Sorts names as the file browser does in the current locale: ignoring case
// and character width, numbers by value ("file 2" before "file 10"), and
// never leaving two different names equal.
void SortFileNamesLikeFinder(QStringList &names);

// The entries beside the path that look like numbered variants of it (same
// stem at the start, same extension ignoring case) as full paths in the file
// browser's order, the path's own name first. Nothing when the folder does
// not exist; an empty list when it cannot be listed.
std::optional<QStringList> PathsLikePath(const QString &path);

// Writes an alias file at aliasPath that points at the target: here a
// symbolic link to the target's absolute path. False when the alias cannot
// be written (an item already at aliasPath is never replaced).
bool CreateFinderAliasFile(const QString &targetPath, const QString &aliasPath);
