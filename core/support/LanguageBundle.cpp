#include "support/LanguageBundle.h"

#include "support/LanguageFolders.h"
#include "support/StringsTable.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

LanguageBundle::LanguageBundle(QString path, QHash<QString, QString> table)
    : m_path(std::move(path))
    , m_table(std::move(table))
{
    m_code = QFileInfo(m_path).fileName();
    if (m_code.endsWith(LanguageFolders::folderSuffix))
        m_code.chop(LanguageFolders::folderSuffix.size());
}

std::optional<QString> LanguageBundle::find(const QString &key) const
{
    const auto found = m_table.constFind(key);
    if (found == m_table.constEnd())
        return std::nullopt;
    return *found;
}

QString LanguageBundle::pathForResource(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

std::shared_ptr<const LanguageBundle> LanguageBundle::open(const QString &path)
{
    // Folders are opened by path once; a folder that did not open is not
    // retried either, so every reader of a path sees the same answer.
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<const LanguageBundle>> opened;
    const QString key = QDir::cleanPath(path);
    std::lock_guard lock(mutex);
    const auto known = opened.constFind(key);
    if (known != opened.constEnd())
        return *known;
    std::shared_ptr<const LanguageBundle> bundle;
    const QFileInfo folder(key);
    // Folders built into the program are always readable; the others need
    // the rights to list them and open their files.
    const bool builtIn = key.startsWith(QLatin1Char(':'));
    if (folder.isDir() && (builtIn || (folder.isReadable() && folder.isExecutable()))) {
        const QString tablePath = QDir(key).filePath(QLatin1String(tableFileName));
        if (!QFileInfo::exists(tablePath)) {
            bundle = std::make_shared<const LanguageBundle>(key, QHash<QString, QString>());
        } else if (std::optional<QHash<QString, QString>> table = StringsTable::read(tablePath)) {
            bundle = std::make_shared<const LanguageBundle>(key, std::move(*table));
        }
    }
    opened.insert(key, bundle);
    return bundle;
}
