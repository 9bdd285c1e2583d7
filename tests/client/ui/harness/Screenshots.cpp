#include "Screenshots.h"

#include <QColor>
#include <QCoreApplication>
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
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    const QPalette before = window->palette();
    window->setPalette(dark);
    QCoreApplication::processEvents();
    save(window, name + QStringLiteral("-dark"));
    window->setPalette(before);
}
