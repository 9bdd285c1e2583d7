/*
 * Sorts paths into PDF, sound, movie and picture by file extension alone; no file is opened. The
 * type lists come from ArrayAdditions and are turned into lower-case sets, each built on the first
 * call of its function and kept from then on. The path's extension is put in lower case too, so
 * both sides of a lookup match whatever their case.
 */
#include "media/MediaFileTypes.h"

#include "support/ArrayAdditions.h"

#include <QFileInfo>
#include <QSet>

namespace MediaFileTypes {

namespace {

// The extensions of the lists in lower case; the four-character type codes
// ("'PDF '") name no extension and are left out.
QSet<QString> extensionsOf(const QStringList &types)
{
    QSet<QString> extensions;
    for (const QString &type : types) {
        if (!type.startsWith(QLatin1Char('\'')))
            extensions.insert(type.toLower());
    }
    return extensions;
}

// Takes what follows the last dot: "Scan.PDF" gives "pdf" and "a.tar.gz" gives "gz".
QString extensionOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

} // namespace

bool isPDFFile(const QString &path)
{
    static const QSet<QString> extensions = extensionsOf(ArrayAdditions::corvanPDFFileTypes());
    return extensions.contains(extensionOf(path));
}

// Movie types count as audio here, so a movie passes this test as well as isMovieFile; isSoundFile
// leaves them out.
bool isAudioFile(const QString &path)
{
    static const QSet<QString> extensions =
        extensionsOf(ArrayAdditions::corvanAudioFileTypes() + ArrayAdditions::corvanMovieFileTypes());
    return extensions.contains(extensionOf(path));
}

bool isPatientEventFile(const QString &path)
{
    return isPDFFile(path) || isAudioFile(path);
}

bool isImageFile(const QString &path)
{
    static const QSet<QString> extensions = extensionsOf(ArrayAdditions::corvanImageFileTypes());
    return extensions.contains(extensionOf(path));
}

bool isMovieFile(const QString &path)
{
    static const QSet<QString> extensions = extensionsOf(ArrayAdditions::corvanMovieFileTypes());
    return extensions.contains(extensionOf(path));
}

bool isSoundFile(const QString &path)
{
    static const QSet<QString> extensions = extensionsOf(ArrayAdditions::corvanAudioFileTypes());
    return extensions.contains(extensionOf(path));
}

QStringList localPathsOf(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace MediaFileTypes
