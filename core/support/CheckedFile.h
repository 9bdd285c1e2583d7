#pragma once

#include "support/UniqueDescriptor.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <sys/types.h>

#include <memory>
#include <optional>

// A file that an import may read: an ordinary file named by its own path,
// not a link (the last component is never followed), a folder, a pipe, a
// device or a socket. A file dropped or chosen by the person can be a link
// that someone else placed in a shared folder (to a private key, say), or a
// pipe whose opening never returns; neither may reach a reader.
//
// inspect() looks at the path without opening it (a device is not even
// opened: opening some has effects of its own) and records which file it
// found. Every open() then opens the path without following a link and
// without waiting, and accepts the descriptor only when it is that same
// ordinary file, so that a swap between the look and the open is refused
// rather than read. Readers that want a path get the descriptor's own
// (UniqueDescriptor::path), which names the opened file and nothing else.
class CheckedFile
{
public:
    // Why a path is not imported.
    enum class Refusal {
        None,
        Missing, // nothing at the path, or a component that is no folder
        Link, // a symbolic link
        Folder,
        Special, // a pipe, device or socket
        Unreadable, // no permission, or it changed since it was looked at
    };

    // The file at the path when it is an ordinary file, else none with the
    // reason in refusal (when given).
    static std::optional<CheckedFile> inspect(const QString &path, Refusal *refusal = nullptr);
    // The refusal of a path that is not an ordinary file (None for one);
    // looks only, opens nothing.
    static Refusal refusalOf(const QString &path);

    const QString &path() const { return m_path; }
    QString fileName() const;
    qint64 size() const { return m_size; }
    QDateTime lastModified() const { return m_modified; }
    // Invalid where the file system keeps no creation date.
    QDateTime birthTime() const { return m_birth; }

    // Opens the file for reading, positioned at its start; invalid when the
    // path no longer names this same ordinary file (refusal says why, when
    // given). Its path() names the opened file itself.
    UniqueDescriptor open(Refusal *refusal = nullptr) const;
    // The same as a QFile that owns the descriptor (null on refusal).
    std::unique_ptr<QFile> openFile(Refusal *refusal = nullptr) const;
    // The whole file read through open(); a null array on refusal.
    QByteArray readAll(Refusal *refusal = nullptr) const;

private:
    CheckedFile() = default;

    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_size = 0;
    QDateTime m_modified;
    QDateTime m_birth;
};
