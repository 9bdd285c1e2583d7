/*
 * Writes files for drags into a folder with a random name that only the user can open, made on
 * first need. writeFile() gets a fresh subfolder from newFolder(), which has ensureFolder()
 * provide the main folder first. All of them share m_folder; removeAll() deletes that tree and
 * clears the path, so a later write starts a new one.
 */
#include "uilists/KRDragFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

KRDragFiles &KRDragFiles::shared()
{
    // The object is not deleted, so it still exists when the post routine runs as the application
    // object is destroyed.
    static KRDragFiles *files = [] {
        auto *made = new KRDragFiles;
        // At quit nothing written for a drag is left behind.
        qAddPostRoutine([] { KRDragFiles::shared().removeAll(); });
        return made;
    }();
    return *files;
}

bool KRDragFiles::ensureFolder()
{
    // The folder may have been deleted from outside since, so the stored path alone isn't enough;
    // a new one is then made.
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        return true;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString folder = QDir(base).filePath(QStringLiteral("corvan-drags-")
                                               + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folder))
        return false;
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        QDir(folder).removeRecursively();
        return false;
    }
    // Stored only after the permissions are set, so a failed attempt is tried afresh at the next
    // call.
    m_folder = folder;
    return true;
}

QString KRDragFiles::writeFile(const QString &fileName, const QByteArray &data)
{
    // "a/b/list.csv" becomes "list.csv"; "a/" leaves nothing and is refused, as is "..", which
    // would lead out of the subfolder.
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty() || name == QLatin1String(".."))
        return {};
    // A subfolder per file keeps the name the user sees and never collides.
    const QString sub = newFolder();
    if (sub.isEmpty())
        return {};
    const QString path = QDir(sub).filePath(name);
    // QSaveFile puts the file under its name only on commit(), so a short write leaves no partial
    // file there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString KRDragFiles::newFolder()
{
    if (!ensureFolder())
        return {};
    const QString sub = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkdir(sub)
        || !QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return sub;
}

void KRDragFiles::removeAll()
{
    if (m_folder.isEmpty())
        return;
    QDir(m_folder).removeRecursively();
    m_folder.clear();
}
