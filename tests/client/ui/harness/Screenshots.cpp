#include "Screenshots.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The file for the picture, or empty when no folder is named or it cannot be
// made.
QString screenshotPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("CORVAN_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    QString fileName = name;
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir(folder).filePath(fileName + QStringLiteral(".png"));
}

} // namespace

QString Screenshots::saveImage(const QImage &image, const QString &name)
{
    const QString path = image.isNull() ? QString() : screenshotPath(name);
    if (path.isEmpty())
        return {};
    return image.save(path, "PNG") ? path : QString();
}

QString Screenshots::save(QWidget *widget, const QString &name)
{
    const QString path = widget ? screenshotPath(name) : QString();
    if (path.isEmpty())
        return {};
    QWidget *window = widget->window();
    window->ensurePolished();
    if (!window->isVisible())
        window->adjustSize();
    return window->grab().save(path, "PNG") ? path : QString();
}
