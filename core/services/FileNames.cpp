/*
 * Picks, numbers and sorts names by looking at directory entries, without reading the contents of
 * a file. The numbering functions probe one candidate after another with itemExists, while the
 * functions that compare a folder's entries get them from directoryEntries, which keeps a folder
 * that cannot be listed apart from an empty one. splitName gives numbering and matching the same
 * idea of an extension, and SortFileNamesLikeFinder supplies the order for PathsLikePath.
 */
#include "services/FileNames.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow a symbolic link, so a dangling link still counts as an item and its name
// is not handed out as free.
bool itemExists(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The extension is what follows the last dot of the name, unless that dot
// begins the name (".profile" has none).
struct NameParts
{
    QString stem;
    QString extension;
};

NameParts splitName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers both a name without a dot (-1) and one that begins with its only dot (0).
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

// The entries come unsorted, with hidden ones and dangling links included, so a caller that needs
// an order must sort them itself.
QStringList directoryEntries(const QString &path, bool *listed)
{
    QDir directory(path);
    *listed = directory.exists() && QFileInfo(path).isReadable();
    if (!*listed)
        return {};
    return directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Unsorted);
}

} // namespace

bool GetMaxFileNameInDirectory(QString *name, const QString &directoryPath)
{
    if (!name || directoryPath.isEmpty())
        return false;
    bool listed = false;
    const QStringList entries = directoryEntries(directoryPath, &listed);
    if (!listed)
        return false;
    QString best;
    long long bestValue = 0;
    for (const QString &entry : entries) {
        // strtoll takes the leading number and stops at the first other character: "12 Smith"
        // counts as 12 and "Smith" as 0.
        const long long value = std::strtoll(QFile::encodeName(entry).constData(), nullptr, 10);
        // best stays null until the first entry is taken, so a folder whose names all count as 0
        // or less still yields a name.
        if (best.isNull() || value > bestValue) {
            best = entry;
            bestValue = value;
        }
    }
    *name = best;
    return true;
}

QString PathByAppendingNumberIfNeeded(const QString &path)
{
    return PathByAppendingNumberIfNeeded(path, QStringLiteral(" "), 2);
}

QString PathByAppendingNumberIfNeeded(const QString &path, const QString &separator, qint64 firstNumber)
{
    if (path.isNull())
        return {};
    QString trimmed = path;
    // Without this, "/a/b/" would have an empty last component; trimmed, it is numbered as "/a/b
    // 2". The size check keeps "/" whole.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    const QString last = slash < 0 ? trimmed : trimmed.mid(slash + 1);
    if (last.isEmpty() || trimmed == QLatin1String("/"))
        return path;
    if (!itemExists(path))
        return path;
    // The parent keeps its slash and is empty for a bare name, so a relative path gives a relative
    // result.
    const QString parent = slash < 0 ? QString() : trimmed.left(slash + 1);
    const NameParts parts = splitName(last);
    for (qint64 n = firstNumber;; ++n) {
        QString name = parts.stem + separator + QString::number(n);
        if (!parts.extension.isEmpty())
            name += QLatin1Char('.') + parts.extension;
        const QString candidate = parent + name;
        if (!itemExists(candidate))
            return candidate;
    }
}

void SortFileNamesLikeFinder(QStringList &names)
{
    // The C locale has no collation of its own (Qt then compares code
    // points, without numbers by value); the language-neutral order stands
    // in for it.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator loose(locale);
    loose.setNumericMode(true);
    loose.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator strict(locale);
    strict.setNumericMode(true);
    // Three keys decide in turn: the order without case, the order with case, then the plain
    // string comparison. The last is zero only for identical strings, so the result does not
    // depend on the order in which the folder was listed.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        int order = loose.compare(a, b);
        if (order == 0)
            order = strict.compare(a, b);
        if (order == 0)
            order = a.compare(b);
        return order < 0;
    });
}

std::optional<QStringList> PathsLikePath(const QString &path)
{
    const QFileInfo info(path);
    const QString parent = info.path();
    if (!itemExists(parent))
        return std::nullopt;
    bool listed = false;
    const QStringList entries = directoryEntries(parent, &listed);
    if (!listed)
        return QStringList();
    const QString ownName = info.fileName();
    const NameParts own = splitName(ownName);
    QStringList kept;
    for (const QString &entry : entries) {
        // The stem is a case-sensitive prefix test: for "Report.pdf" it keeps "Report 2.PDF", but
        // also "Reporter.pdf".
        if (entry.startsWith(own.stem)
            && splitName(entry).extension.compare(own.extension, Qt::CaseInsensitive) == 0)
            kept.append(entry);
    }
    SortFileNamesLikeFinder(kept);
    if (!kept.isEmpty() && kept.last() == ownName)
        kept.move(kept.size() - 1, 0);
    QStringList paths;
    for (const QString &name : std::as_const(kept))
        paths.append(QDir(parent).filePath(name));
    return paths;
}

bool CreateFinderAliasFile(const QString &targetPath, const QString &aliasPath)
{
    if (targetPath.isEmpty() || aliasPath.isEmpty())
        return false;
    // A relative link target would be resolved against the folder of the link, not the working
    // directory, so it is made absolute first.
    const QString target = QFileInfo(targetPath).absoluteFilePath();
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(aliasPath).constData()) == 0;
}
