#include "Screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QWidget>

QString Screenshots::save(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("CORVAN_SCREENSHOT_DIR");
    if (folder.isEmpty() || !widget || !QDir().mkpath(folder))
        return {};
    QString fileName = name;
    fileName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString path = QDir(folder).filePath(fileName + QStringLiteral(".png"));
    QWidget *window = widget->window();
    window->ensurePolished();
    if (!window->isVisible())
        window->adjustSize();
    return window->grab().save(path, "PNG") ? path : QString();
}
