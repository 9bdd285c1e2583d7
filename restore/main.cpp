// CorvanRestore, the executable of every backup package.

#include "AppDelegate.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvan"));
    QApplication::setApplicationName(QStringLiteral("CorvanRestore"));
    // The package's windows end the program only through their Quit choices.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString executableFolder = QApplication::applicationDirPath();
    AppDelegate delegate(AppDelegate::bundlePathForExecutableFolder(executableFolder), executableFolder);
    QObject::connect(
        &delegate, &AppDelegate::applicationShouldTerminate, &application, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
