#include "uiimages/ImageResources.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

namespace {

const QString templateKey = QStringLiteral("CorvanTemplate");

void ensureSearchPath()
{
    static const bool once = [] {
        const QString prefix = QString::fromLatin1(ImageResources::SearchPathPrefix);
        if (QDir::searchPaths(prefix).isEmpty())
            QDir::setSearchPaths(prefix, {QStringLiteral(":/corvan/images")});
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

namespace ImageResources {

QString pathForResource(const QString &fileName)
{
    ensureSearchPath();
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return {};
    const QFileInfo info(QString::fromLatin1(SearchPathPrefix) + QLatin1Char(':') + fileName);
    return info.exists() && info.isFile() ? info.absoluteFilePath() : QString();
}

namespace {

// The picture drawn at the ratio, at points when given, else at its own size.
QImage freshlyDrawnImage(const QString &name, qreal devicePixelRatio, const QSizeF &points)
{
    const qreal ratio = devicePixelRatio > 1 ? devicePixelRatio : 1;
    const bool sized = points.isValid() && !points.isEmpty();
    // A drawing is drawn afresh at the ratio asked for, so that it stays sharp
    // on every screen; its size in points is the one it declares.
    const QString drawing = pathForResource(name + QStringLiteral(".svg"));
    if (!drawing.isEmpty()) {
        QSvgRenderer renderer(drawing);
        if (!renderer.isValid())
            return {};
        const QSizeF size = sized ? points : QSizeF(renderer.defaultSize());
        QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer.render(&painter);
        }
        image.setDevicePixelRatio(ratio);
        setTemplateImage(image, name.endsWith(QStringLiteral("_template")));
        return image;
    }
    QString path;
    qreal fileRatio = 1;
    if (ratio > 1) {
        path = pathForResource(name + QStringLiteral("@2x.png"));
        fileRatio = 2;
    }
    if (path.isEmpty()) {
        path = pathForResource(name + QStringLiteral(".png"));
        fileRatio = 1;
    }
    if (path.isEmpty())
        return {};
    QImageReader reader(path, "png");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sized) {
        // A bitmap has only the sizes it was made at.
        image = image.scaled((points * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        fileRatio = ratio;
    }
    image.setDevicePixelRatio(fileRatio);
    setTemplateImage(image, name.endsWith(QStringLiteral("_template")));
    return image;
}

// The built-in pictures never change and lists draw the same few in every
// row they paint: each is drawn once per ratio and size, then shared.
QImage drawnImage(const QString &name, qreal devicePixelRatio, const QSizeF &points)
{
    static QMutex mutex;
    static QHash<QString, QImage> drawn;
    // Drawn from the folders the search path names now: pictures drawn from
    // other folders (a test's own) are not these.
    static QStringList drawnFrom;
    const QStringList searchPaths = QDir::searchPaths(QString::fromLatin1(SearchPathPrefix));
    const QString key = name + QLatin1Char('@') + QString::number(devicePixelRatio) + QLatin1Char('/')
                        + QString::number(points.width()) + QLatin1Char('x')
                        + QString::number(points.height());
    {
        const QMutexLocker lock(&mutex);
        if (searchPaths != drawnFrom) {
            drawn.clear();
            drawnFrom = searchPaths;
        }
        const auto found = drawn.constFind(key);
        if (found != drawn.constEnd())
            return *found;
    }
    const QImage image = freshlyDrawnImage(name, devicePixelRatio, points);
    const QMutexLocker lock(&mutex);
    drawn.insert(key, image);
    return image;
}

} // namespace

QImage imageNamed(const QString &name, qreal devicePixelRatio)
{
    return drawnImage(name, devicePixelRatio, QSizeF());
}

QIcon iconForFileExtension(const QString &extension)
{
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
    return icon.isNull() ? QFileIconProvider().icon(QFileIconProvider::File) : icon;
}

QIcon iconNamed(const QString &name, const QSizeF &points)
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = drawnImage(name, ratio, points);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

bool isTemplateImage(const QImage &image)
{
    return image.text(templateKey) == QStringLiteral("1");
}

void setTemplateImage(QImage &image, bool isTemplate)
{
    image.setText(templateKey, isTemplate ? QStringLiteral("1") : QString());
}

QSizeF pointSize(const QImage &image)
{
    return image.deviceIndependentSize();
}

} // namespace ImageResources
