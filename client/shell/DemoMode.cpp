/*
 * Turns the login manager's signals into the two ends a sample session can have: the practice
 * opens once and ready() goes out, or the program exits with status 1. Problems go to stderr, and
 * failWithAlert() adds an alert where somebody can see it. SIGINT and SIGTERM take a detour
 * through a socket pair shared by the whole process, so that the event loop and not the signal
 * handler ends the program with status 0.
 */
#include "shell/DemoMode.h"

#include "shell/DemoController.h"
#include "shell/LoginManager.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the pipe that turns SIGINT and SIGTERM into an event.
int quitSignalFds[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed; Qt calls
// belong in the notifier's slot in watchQuitSignals().
extern "C" void quitSignalHandler(int)
{
    const char byte = 1;
    (void)!::write(quitSignalFds[0], &byte, 1);
}

bool hasScreen()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen")
           && QGuiApplication::platformName() != QLatin1String("minimal");
}

} // namespace

DemoMode::DemoMode(QWidget *mainWindow, const QString &screenshotPath, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_screenshotPath(screenshotPath)
{
    LoginManager *login = LoginManager::sharedInstance();
    connect(login, &LoginManager::loginManagerConnectionDidEstablishValidDatabaseConnection, this,
            &DemoMode::connectionIsValid);
    connect(login, &LoginManager::loginManagerConnectionAttemptDidFail, this,
            &DemoMode::connectionAttemptFailed);
    // A sample the client refuses (another protocol, a wrong clock) cannot
    // be shown: the mode ends rather than wait for a connection that stays
    // unpublished.
    connect(login, &LoginManager::loginManagerDatabaseIncompatibleWithApp, this,
            [this](LoginManager *, const QString &title, const QString &message) {
                std::fprintf(stderr, "Corvan: %s %s\n", qPrintable(title), qPrintable(message));
                failWithAlert();
            });
    connect(login, &LoginManager::loginManagerComputerDateSettingNotValid, this, [this] {
        std::fprintf(stderr, "Corvan: %s\n",
                     qPrintable(LocalizedStrings::sharedInstance()->computerClockInaccurateTitle()));
        failWithAlert();
    });
}

DemoMode::~DemoMode()
{
    // The notifier exists only if this object made the socket pair, so an instance that was never
    // started leaves the shared descriptors alone.
    if (m_signalNotifier) {
        // The default actions come back before the descriptors close; otherwise a late signal
        // would write to a closed or reused descriptor.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        ::close(quitSignalFds[0]);
        ::close(quitSignalFds[1]);
        quitSignalFds[0] = quitSignalFds[1] = -1;
    }
}

void DemoMode::start()
{
    watchQuitSignals();
    if (m_mainWindow)
        m_mainWindow->setWindowTitle(LocalizedStrings::sharedInstance()->corvanDemoTitle());
}

// The delegate has shown the notice and moved the appointments by now.
void DemoMode::connectionIsValid()
{
    if (m_isOpen)
        return;
    // Set before the picture and the signal, so that a later valid connection neither writes the
    // picture again nor emits ready() twice.
    m_isOpen = true;
    writeScreenshot();
    emit ready();
}

void DemoMode::connectionAttemptFailed()
{
    // Once the sample is open, a failed attempt no longer ends the program.
    if (m_isOpen)
        return;
    std::fprintf(stderr, "Corvan: could not log in to the sample server: %s\n",
                 qPrintable(LoginManager::sharedInstance()->lastConnectionError()));
    failWithAlert();
}

void DemoMode::failWithAlert()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without a screen nobody could dismiss a modal alert, and the exit below would not be
    // reached.
    if (hasScreen())
        AlertPresenter::shared().runModal({strings->couldNotInstallDemoDatabaseTitle(),
                                           strings->couldNotInstallDemoDatabaseAlert(),
                                           {},
                                           AlertPresenter::Style::Critical});
    else
        std::fprintf(stderr, "Corvan: %s\n", qPrintable(strings->couldNotInstallDemoDatabaseTitle()));
    QCoreApplication::exit(1);
}

void DemoMode::writeScreenshot()
{
    // A picture that cannot be written is only reported: connectionIsValid() emits ready() all the
    // same.
    if (m_screenshotPath.isEmpty() || !m_mainWindow)
        return;
    if (m_mainWindow->grab().save(m_screenshotPath, "PNG"))
        std::fprintf(stderr, "Corvan: the main window is in %s\n", qPrintable(m_screenshotPath));
    else
        std::fprintf(stderr, "Corvan: cannot write %s\n", qPrintable(m_screenshotPath));
}

void DemoMode::watchQuitSignals()
{
    // If the pair cannot be made, no handler is installed and both signals keep their present
    // action. The handlers go in last, so that the handler finds an open descriptor.
    if (m_signalNotifier || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalFds) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(quitSignalFds[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        (void)!::read(quitSignalFds[1], &byte, 1);
        // Not quit(): that asks the windows first, and a sheet that is up
        // (the status sheet while the sample is restored) would refuse.
        QCoreApplication::exit(0);
    });
    struct sigaction action
    {
    };
    action.sa_handler = quitSignalHandler;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where the system allows it, rather than
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}
