// Corvan, the client of every workstation.

#include "platform/ServicesChannel.h"
#include "services/TemporaryItems.h"
#ifdef CORVAN_WEB_ENGINE
#include "insurance/InsuranceWebEngineView.h"
#endif
#include "shell/CorvanAppDelegate.h"
#include "shell/DemoController.h"
#include "shell/DemoMode.h"
#include "shell/KRServicesManager.h"
#include "shell/MainToolbarController.h"
#include "shell/PreferencesPanelController.h"
#include "shell/SelfRelaunch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <utility>

// `Corvan --service <name> FILE...`, as the desktop entry's actions run it:
// hands the files to this user's running client and prints what went wrong.
static int runService(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvan"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const qsizetype at = arguments.indexOf(QStringLiteral("--service"));
    if (at < 0 || at + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: Corvan --service <name> FILE...\n");
        return 2;
    }
    const QString service = arguments[at + 1];
    arguments.remove(at, 2);
    return KRServicesManager::runServiceRequest(service, arguments);
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--service") == 0)
            return runService(argc, argv);

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvan"));
    QApplication::setApplicationName(QStringLiteral("Corvan"));
    QApplication::setApplicationVersion(QStringLiteral(CORVAN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("corvan"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/client/corvan.png")));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A PDF to file into a chart (the print-to-chart sheet)."),
                                 QStringLiteral("[file...]"));
    // Where no display is, a person still sees what the program shows.
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Writes a PNG picture of the main window to <file> once "
                       "it is shown, and quits."),
        QStringLiteral("file"));
    parser.addOption(screenshot);
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Opens the sample practice of the demonstration package "
                       "<package> (sample-data mode); with --screenshot the "
                       "picture is written once logged in, and the program goes on."),
        QStringLiteral("package"));
    parser.addOption(demo);
    parser.process(application);
    // What a crashed run was working on (pages of patients' documents among
    // it) goes now, not only once this run needs a temporary folder itself.
    RemoveAbandonedCorvanTemporaryDirectories();

    // Emptying the local cache takes effect in a new process.
    PreferencesPanelController::setRelaunchHandler([] { SelfRelaunch::quitAndRelaunch(2.0); });
    if (parser.isSet(demo))
        DemoController::setDemoDBPath(parser.value(demo));

    // PDFs handed to a second start go to the client already running for
    // this user, which files them; this start then ends.
    const QStringList handedFiles = parser.positionalArguments();
    if (!handedFiles.isEmpty() && !parser.isSet(demo) && ServicesChannel::clientIsListening())
        return KRServicesManager::runServiceRequest(KRServicesManager::OpenPrintedPDF, handedFiles);

#ifdef CORVAN_WEB_ENGINE
    // The Ontario screen shows the claim service's page in a browser of its
    // own; without the engine it opens the page in the desktop's browser.
    InsuranceWebEngineView::install();
#endif
    CorvanAppDelegate delegate;
    delegate.install();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     &CorvanAppDelegate::applicationWillTerminate);
    delegate.applicationDidFinishLaunching();
    QWidget *mainWindow = delegate.mainWindow();
    // PDFs named on the command line go to the print-to-chart sheet once
    // someone has logged in.
    for (const QString &path : handedFiles)
        delegate.openPrintedPDF(QFileInfo(path).absoluteFilePath());
    // The attach services' requests from `Corvan --service`, and a second
    // start's PDFs. A socket another client holds means that client runs
    // beside this one.
    KRServicesManager services(delegate.toolbarController());
    services.setPDFOpener([&delegate](const QString &path) { delegate.openPrintedPDF(path); });
    delegate.setAnotherInstanceIsRunning(!services.listen());

    if (parser.isSet(demo)) {
        auto *demoMode = new DemoMode(mainWindow, parser.value(screenshot), &application);
        demoMode->start();
    } else if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(0, mainWindow, [mainWindow, file] {
            if (mainWindow->grab().save(file, "PNG")) {
                std::fprintf(stderr, "Corvan: the main window is in %s\n", qPrintable(file));
                QCoreApplication::exit(0);
            } else {
                std::fprintf(stderr, "Corvan: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
            }
        });
    }
    return QApplication::exec();
}
