#pragma once

#include <QByteArray>
#include <QString>

// Files of contact data are for the workstation's user alone: written with
// permissions 0600, whole or not at all.
namespace PrivateFiles {

// Writes the data to the path in one atomic step (beside it, then renamed
// onto it), replacing a file there; false when it could not, with the
// system's reason in error when one is given.
bool write(const QString &path, const QByteArray &data, QString *error = nullptr);

// Appends the data to the file, creating it (0600) when it is missing.
bool append(const QString &path, const QByteArray &data);

} // namespace PrivateFiles
