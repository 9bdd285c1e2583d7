#include "Screenshots.h"

#include "DarkPalette.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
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

void Screenshots::saveLightAndDark(QWidget *window, const QString &name)
{
    save(window, name);
    // Set on the application, as the dark appearance is, so that windows
    // with a palette of their own inherit it as well.
    const QPalette light = QApplication::palette();
    QApplication::setPalette(darkPalette());
    QApplication::processEvents();
    save(window, name + QStringLiteral("-dark"));
    QApplication::setPalette(light);
    QApplication::processEvents();
}
