/*
 * Stores contact data in files that their owner alone can read and write: a replacement goes
 * through a temporary file, while appending works on the file itself.
 */
#include "interchange/PrivateFiles.h"

#include <QFile>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool PrivateFiles::write(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    const auto failed = [&] {
        if (error)
            *error = path.isEmpty() ? QStringLiteral("No file name") : file.errorString();
        return false;
    };
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return failed();
    // The permissions are narrowed before any data is written, and failed() takes down the reason
    // before the writing is cancelled.
    if (!file.setPermissions(OwnerOnly) || file.write(data) != data.size()) {
        failed();
        file.cancelWriting();
        return false;
    }
    return file.commit() || failed();
}

bool PrivateFiles::append(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.setPermissions(OwnerOnly) && file.write(data) == data.size();
}
