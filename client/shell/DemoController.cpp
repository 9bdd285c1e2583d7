#include "shell/DemoController.h"
#include "documents/MergedFileFolder.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "results/CorvanSetPasswordForDatabaseUserResult.h"
#include "services/TemporaryItems.h"
#include "text/LocalizedStrings.h"
#include "ui/ProgressPanelController.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <cerrno>
#include <filesystem>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What every instance shares: the package, the installation, the port and
// the login's password of this process.
struct DemoState
{
    QString demoDBPath;
    QString directory;
    // The port the sample server listens on, and the one a start asks for
    // first.
    int port = DemoController::DemonstrationServerPort;
    int preferredPort = DemoController::DemonstrationServerPort;
    QString sessionPassword;
    // The restore's worker while it runs, and the number of the latest start
    // or stop: a worker's report for a start stopped since is dropped.
    QPointer<QThread> restore;
    quint64 generation = 0;
    // The user's own cache folder, which the program uses again once the
    // sample installation is gone.
    QByteArray userCacheHome;
};

DemoState &demoState()
{
    static DemoState shared;
    return shared;
}

constexpr char DirectoryPrefix[] = "CorvanDemo-";
// Where the restore reads the package when the server's account is not
// ours (a copy of the account's), and the program's cache folder while the
// sample is open: both inside the sample installation, so they go with it.
constexpr char PackageCopyName[] = "DemoDB.xqz";
constexpr char CacheFolderName[] = "Cache";
constexpr char CacheHomeVariable[] = "XDG_CACHE_HOME";
// The process ID of the program whose sample installation it is.
constexpr char OwnerFileName[] = "owner.pid";
constexpr char RunUser[] = "/usr/sbin/runuser";
constexpr char NewSession[] = "/usr/bin/setsid";
constexpr char ServerAccountWhenRoot[] = "postgres";

// The account that runs the sample server: ours, or the postgres account
// when we are root (the server refuses root). Its user and group IDs.
struct ServerAccount
{
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

std::optional<ServerAccount> serverAccount()
{
    if (::geteuid() != 0)
        return ServerAccount {false, ::geteuid(), ::getegid()};
    const passwd *entry = ::getpwnam(ServerAccountWhenRoot);
    if (!entry)
        return std::nullopt;
    return ServerAccount {true, entry->pw_uid, entry->pw_gid};
}

// Whether the account may pass through every folder on the way to the path
// (the search right of its owner, its group or others, as applies to it).
bool accountCanReach(const QString &path, const ServerAccount &account)
{
    QString folder = QDir(path).absolutePath();
    while (true) {
        struct stat status
        {
        };
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        const mode_t search = status.st_uid == account.uid   ? S_IXUSR
                              : status.st_gid == account.gid ? S_IXGRP
                                                             : S_IXOTH;
        if (!(status.st_mode & search))
            return false;
        if (folder == QLatin1String("/"))
            return true;
        folder = QFileInfo(folder).absolutePath();
    }
}

// The folders sample installations are made in: the temporary folder, and,
// where the server's account is not ours, that account's home and the
// system's temporary folder: a private temporary folder (0700) is one the
// account cannot enter, and it needs no more than a folder of its own.
QStringList sampleParentFolders(const ServerAccount &account)
{
    QStringList folders {QDir::tempPath()};
    if (account.switchUser) {
        if (const passwd *entry = ::getpwnam(ServerAccountWhenRoot); entry && entry->pw_dir)
            folders << QFile::decodeName(entry->pw_dir);
        folders << QStringLiteral("/tmp");
    }
    folders.removeDuplicates();
    return folders;
}

// The first of them that the account can reach; null when none.
QString sampleParentFolder(const ServerAccount &account)
{
    for (const QString &folder : sampleParentFolders(account))
        if (accountCanReach(folder, account))
            return folder;
    return QString();
}

// Removes the folder with everything in it (links themselves, never what
// they point at); false when any of it stays. The files of a server that ran
// for a while are on the disk, where each removal waits for the file
// system's journal: removed a few at once, they share those waits, and a
// quit waits for them far less than one after another.
bool removeFolderTree(const QString &path)
{
    namespace fs = std::filesystem;
    const fs::path root(QFile::encodeName(path).toStdString());
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code unreadable;
        if (entry->symlink_status(unreadable).type() != fs::file_type::directory)
            files.push_back(entry->path());
    }
    constexpr size_t Workers = 4;
    std::vector<std::thread> workers;
    for (size_t first = 0; first < std::min(Workers, files.size()); ++first)
        workers.emplace_back([&files, first] {
            std::error_code ignored;
            for (size_t index = first; index < files.size(); index += Workers)
                fs::remove(files[index], ignored);
        });
    for (std::thread &worker : workers)
        worker.join();
    // The folders, and whatever the listing could not reach.
    error.clear();
    fs::remove_all(root, error);
    return !error && !fs::exists(fs::symlink_status(root, error));
}

QString libraryDirectoryOf(const QString &directory)
{
    return directory.isNull() ? QString() : QDir(directory).filePath(QStringLiteral("Library/Corvan"));
}

// A socket of ours bound to the loopback port, or -1 when the port is taken
// (another sample server listens there, of another account or another
// program of ours). Port 0 binds a free port. Reusable addresses, as the
// server binds them: a port whose last connections are still closing is
// free.
int bindLoopbackPort(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    const int on = 1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// The port for a new sample server: the one asked for while it is free,
// else one the system has free; 0 when there is none.
int portForSampleServer(int preferred)
{
    int socket = bindLoopbackPort(preferred);
    if (socket >= 0) {
        ::close(socket);
        return preferred;
    }
    socket = bindLoopbackPort(0);
    if (socket < 0)
        return 0;
    sockaddr_in address {};
    socklen_t length = sizeof address;
    const int port = ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0
                         ? int(ntohs(address.sin_port))
                         : 0;
    ::close(socket);
    return port;
}

ProcessEnvironment utilityEnvironmentFor(const QString &directory)
{
    ProcessEnvironment environment {
        {QStringLiteral("CORVAN_DEBUG"), QStringLiteral("YES")},
        {QStringLiteral("CORVAN_DEMO"), QStringLiteral("YES")},
        {QStringLiteral("CORVAN_LIBRARY_PATH"), libraryDirectoryOf(directory)},
    };
    // Another port only where 5439 is taken (a second sample on this
    // computer, tests).
    if (demoState().port != DemoController::DemonstrationServerPort)
        environment.insert(QStringLiteral("CORVAN_TEST_PORT"), QString::number(demoState().port));
    return environment;
}

// The utility and the server it starts run in a session of their own: a
// Ctrl-C in the terminal is the program's to act on (it quits, and stops
// the server in order), not a signal that breaks off a restore half done.
bool runUtilityAs(const std::optional<ServerAccount> &account, const QString &path,
                  const QStringList &arguments, const ProcessEnvironment &environment)
{
    if (!account || !QFileInfo(path).isFile())
        return false;
    QStringList command {QStringLiteral("--wait")};
    if (account->switchUser)
        command << QLatin1String(RunUser) << QStringLiteral("-u") << QLatin1String(ServerAccountWhenRoot)
                << QStringLiteral("--");
    return RunCommandSilently(QLatin1String(NewSession), command << path << arguments, environment);
}

bool giveToAccount(const QString &path, const ServerAccount &account)
{
    return ::lchown(QFile::encodeName(path).constData(), account.uid, account.gid) == 0;
}

// Copies the folder with everything in it to the target (which must not
// exist yet), every copy the account's. The account may not be able to read
// the original: a package in a private folder (a checkout in root's home
// folder). A package holds plain folders and files only.
bool copyFolderForAccount(const QString &source, const QString &target, const ServerAccount &account)
{
    if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0 || !giveToAccount(target, account))
        return false;
    QDirIterator items(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
        const QString item = items.next();
        const QFileInfo info = items.fileInfo();
        const QString copy = target + item.mid(source.size());
        const bool copied = info.isSymLink() ? false
                            : info.isDir()   ? ::mkdir(QFile::encodeName(copy).constData(), 0700) == 0
                            : info.isFile()  ? QFile::copy(item, copy)
                                             : false;
        if (!copied || !giveToAccount(copy, account)) {
            qWarning("Corvan Error: could not copy %s for the sample server", qUtf8Printable(item));
            return false;
        }
    }
    return true;
}

// The program's cache folder (XDG_CACHE_HOME, which every cache of the
// program is placed under). Replacing a variable that is set changes no
// other entry of the environment, which other threads may be reading.
void setCacheHome(const QByteArray &folder)
{
    qputenv(CacheHomeVariable, folder);
}

// A password nobody can guess: 192 random bits.
QString newPassword()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Over the server's socket in the private folder: logs in with the
// package's password, replaces it by the new one and ends every other
// session of the login (one that came in on the loopback port while the
// package's password was still valid). Runs on the restore's thread.
bool secureSampleLogin(const QString &socketDirectory, int port, const QString &packagePassword,
                       const std::shared_ptr<QDQuery> &setPassword)
{
    QDSession session;
    if (!session.startConnectionToHost(socketDirectory + QLatin1Char(':') + QString::number(port),
                                       QStringLiteral("corvan"),
                                       QLatin1String(DemoController::SampleUserName), packagePassword))
        return false;
    while (session.continuePollingConnection())
        QThread::msleep(10);
    if (!session.connected()) {
        qWarning("Corvan Error: could not log in to the sample server over its socket in %s",
                 qUtf8Printable(socketDirectory));
        return false;
    }
    QDError error;
    const std::optional<QDResultList> results = setPassword->executeWithSession(&session, &error);
    const auto *answer =
        results && results->size() == 1
            ? dynamic_cast<const CorvanSetPasswordForDatabaseUserResult *>(results->first().get())
            : nullptr;
    if (!answer || !answer->setUserPassword.value_or(false)) {
        qWarning("Corvan Error: could not give the sample login a password of its own: %s",
                 qUtf8Printable(error.description()));
        return false;
    }
    return session.runSQL(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                         "WHERE usename = current_user AND pid <> pg_backend_pid()"));
}

} // namespace

DemoController::DemoController(QObject *parent)
    : QObject(parent)
{ }

DemoController::~DemoController()
{
    delete m_statusWindow.data();
}

DemoController &DemoController::sharedInstance()
{
    static DemoController *shared = new DemoController(QCoreApplication::instance());
    return *shared;
}

QString DemoController::demoDBPath()
{
    return demoState().demoDBPath;
}

void DemoController::setDemoDBPath(const QString &path)
{
    demoState().demoDBPath = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    // Set now, while the program has no other threads, so that the sample's
    // start only replaces its value.
    if (!path.isEmpty() && demoState().userCacheHome.isEmpty()) {
        demoState().userCacheHome =
            QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
        setCacheHome(demoState().userCacheHome);
    }
}

QString DemoController::corvanDemoDirectory() const
{
    return demoState().directory;
}

QString DemoController::corvanDemoLibraryDirectory() const
{
    return libraryDirectoryOf(demoState().directory);
}

QString DemoController::corvanDemoUtilityPath() const
{
    const QString library = corvanDemoLibraryDirectory();
    return library.isNull() ? QString() : QDir(library).filePath(QStringLiteral("utils/corvan_utility"));
}

ProcessEnvironment DemoController::corvanUtilityEnvironment() const
{
    return utilityEnvironmentFor(demoState().directory);
}

int DemoController::serverPort()
{
    return demoState().port;
}

void DemoController::setServerPort(int port)
{
    demoState().port = port;
    demoState().preferredPort = port;
}

QString DemoController::serverAddress()
{
    return QStringLiteral("127.0.0.1:%1").arg(demoState().port);
}

QString DemoController::sessionPassword() const
{
    return demoState().sessionPassword;
}

bool DemoController::runUtility(const QString &path, const QStringList &arguments) const
{
    return runUtilityAs(serverAccount(), path, arguments, corvanUtilityEnvironment());
}

void DemoController::startDemoWithCompletionHandler(std::function<void(bool)> completion)
{
    startDemoWithProgressSheet(true, std::move(completion));
}

void DemoController::startDemoWithProgressSheet(bool useSheet, std::function<void(bool)> completion)
{
    abortDemoWithProgressSheet(useSheet);
    removeAbandonedDirectories();
    if (!isDemo())
        return;
    m_completionHandler = std::move(completion);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (useSheet)
        showStatusWindow(strings->installingDemoTruncatedTitle(), strings->installingDemoTruncatedAlert(),
                         true, true);

    const QString utilityInPackage = QStringLiteral("Contents/Snapshots/1/corvan_utility");
    if (!QFileInfo(QDir(demoDBPath()).filePath(utilityInPackage)).isFile()) {
        qWarning("Corvan Error: the sample package has no corvan_utility in its first snapshot");
        finishStart(false);
        return;
    }
    // Another sample server (someone else's on this computer, or one of
    // ours) may hold the port: the new one takes a free port of its own,
    // which the login and the re-dating of the sample then use.
    const int port = portForSampleServer(demoState().preferredPort);
    if (port == 0) {
        qWarning("Corvan Error: no free port on 127.0.0.1 for the sample server");
        finishStart(false);
        return;
    }
    demoState().port = port;
    if (!makeDemoDirectory()) {
        qWarning("Corvan Error: could not make a folder for the sample server in %s (or a folder its "
                 "account can reach)",
                 qUtf8Printable(QDir::tempPath()));
        finishStart(false);
        return;
    }
    // The restore takes a while: it runs on a thread of its own, so that the
    // status sheet stays alive.
    const std::optional<ServerAccount> account = serverAccount();
    const ProcessEnvironment environment = corvanUtilityEnvironment();
    const QString package = demoDBPath();
    // The server's account gets a copy of the package it can read.
    const QString restoredPackage =
        account->switchUser ? QDir(corvanDemoDirectory()).filePath(QLatin1String(PackageCopyName)) : package;
    const QString socketDirectory = QDir(corvanDemoLibraryDirectory()).filePath(QStringLiteral("run"));
    const QString packagePassword =
        QSettings().value(QStringLiteral("Demo/SamplePassword"), QStringLiteral("tesmir")).toString();
    const QString password = newPassword();
    const std::shared_ptr<QDQuery> setPassword =
        CorvanQueries::sharedInstance().setPasswordForDatabaseUserWithName(QLatin1String(SampleUserName),
                                                                           password);
    QPointer<DemoController> controller(this);
    const quint64 generation = ++demoState().generation;
    QThread *thread = QThread::create([=] {
        const bool copied =
            restoredPackage == package || copyFolderForAccount(package, restoredPackage, *account);
        const bool restored =
            copied
            && runUtilityAs(account, QDir(restoredPackage).filePath(utilityInPackage),
                            {QStringLiteral("restore"), QStringLiteral("--path"), restoredPackage},
                            environment);
        if (copied && !restored)
            qWarning("Corvan Error: the sample package's corvan_utility could not restore it and start its "
                     "server on 127.0.0.1:%d (run with CORVAN_DEBUG set to see its report)",
                     port);
        const bool started =
            restored && secureSampleLogin(socketDirectory, port, packagePassword, setPassword);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [controller, started, password, generation] {
                // A stop came first: the installation is gone, and so is
                // the start it reports on.
                if (generation != demoState().generation)
                    return;
                if (started)
                    demoState().sessionPassword = password;
                if (controller)
                    controller->finishStart(started);
            },
            Qt::QueuedConnection);
    });
    demoState().restore = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void DemoController::finishStart(bool started)
{
    hideStatusWindow();
    std::function<void(bool)> completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    if (completion)
        completion(started);
}

bool DemoController::makeDemoDirectory()
{
    const std::optional<ServerAccount> account = serverAccount();
    if (!account)
        return false;
    const QString parent = sampleParentFolder(*account);
    if (parent.isNull())
        return false;
    const QString directory =
        CreateTempDir(parent, QLatin1String(DirectoryPrefix) + QStringLiteral("XXXXXX"));
    if (directory.isEmpty())
        return false;
    demoState().directory = directory;
    const QString library = QDir(directory).filePath(QStringLiteral("Library"));
    QSaveFile owner(QDir(directory).filePath(QLatin1String(OwnerFileName)));
    const QString cache = QDir(directory).filePath(QLatin1String(CacheFolderName));
    const bool made =
        ::mkdir(QFile::encodeName(library).constData(), 0700) == 0
        && ::mkdir(QFile::encodeName(cache).constData(), 0700) == 0 && owner.open(QIODevice::WriteOnly)
        && owner.write(QByteArray::number(QCoreApplication::applicationPid())) > 0 && owner.commit();
    // What the program caches of the sample (documents, thumbnails) is
    // removed with it, also after a crash: by the next start.
    if (made) {
        setCacheHome(QFile::encodeName(cache));
        // So are the sample patients' merged statements, receipts, quotes
        // and letters: the user's own folder keeps none of them.
        MergedFileFolder::setDefaultPathOverride(QDir(cache).filePath(QStringLiteral("Merged")));
    }
    // The folder is the server account's: the server keeps its socket and
    // data there.
    const bool owned =
        !account->switchUser
        || (::chown(QFile::encodeName(directory).constData(), account->uid, account->gid) == 0
            && ::chown(QFile::encodeName(library).constData(), account->uid, account->gid) == 0);
    return made && owned;
}

void DemoController::abortDemo()
{
    abortDemoWithProgressSheet(true);
}

void DemoController::abortDemoWithProgressSheet(bool useSheet)
{
    const QString directory = demoState().directory;
    if (directory.isNull() || !QFileInfo::exists(directory))
        return;
    // The start that is still restoring ends here: its completion is not
    // called, and its worker's report will be dropped.
    ++demoState().generation;
    m_completionHandler = nullptr;
    removeDemoDirectory(directory, useSheet);
    demoState().directory.clear();
    demoState().sessionPassword.clear();
    if (!demoState().userCacheHome.isEmpty())
        setCacheHome(demoState().userCacheHome);
    MergedFileFolder::setDefaultPathOverride(QString());
}

void DemoController::waitForRestore()
{
    // The utility may still be writing into the folder and starting the
    // server: the folder goes only once it has ended, and the server it
    // started is then stopped with the rest.
    while (demoState().restore && !demoState().restore->wait(50))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    demoState().restore = nullptr;
}

void DemoController::removeDemoDirectory(const QString &directory, bool useSheet)
{
    if (useSheet) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        showStatusWindow(strings->cleaningUpDemoTruncatedTitle(), strings->deletingDemoDatabaseAlert(), true,
                         true);
    }
    if (directory == demoState().directory)
        waitForRestore();
    const QString utility =
        QDir(libraryDirectoryOf(directory)).filePath(QStringLiteral("utils/corvan_utility"));
    if (QFileInfo(utility).isFile()
        && !runUtilityAs(serverAccount(), utility, {QStringLiteral("stop")},
                         utilityEnvironmentFor(directory)))
        qWarning("ERROR: Could not stop the demo database server");
    if (!removeFolderTree(directory))
        qWarning("Error removing demo database: %s",
                 qUtf8Printable(QStringLiteral("cannot remove ") + directory));
    if (useSheet)
        hideStatusWindow();
}

void DemoController::removeAbandonedDirectories()
{
    const std::optional<ServerAccount> account = serverAccount();
    if (!account)
        return;
    for (const QString &parent : sampleParentFolders(*account)) {
        QDirIterator folders(parent, {QLatin1String(DirectoryPrefix) + QLatin1Char('*')},
                             QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
        while (folders.hasNext()) {
            const QString directory = folders.next();
            struct stat status
            {
            };
            if (directory == demoState().directory
                || ::lstat(QFile::encodeName(directory).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
                || status.st_uid != account->uid)
                continue;
            QFile owner(QDir(directory).filePath(QLatin1String(OwnerFileName)));
            if (!owner.open(QIODevice::ReadOnly))
                continue;
            const qint64 pid = owner.read(32).trimmed().toLongLong();
            // Zero or a negative number would probe a whole process group.
            if (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
                continue;
            removeDemoDirectory(directory, false);
        }
    }
}

ProgressPanelController *DemoController::statusWindow()
{
    if (!m_statusWindow) {
        m_statusWindow = new ProgressPanelController;
        m_statusWindow->setUp();
        m_statusWindow->setIsIndeterminate(true);
        m_statusWindow->window()->setObjectName(QStringLiteral("DemoController"));
    }
    return m_statusWindow;
}

void DemoController::showStatusWindow(const QString &title, const QString &message, bool startIndicator,
                                      bool useSheet)
{
    hideStatusWindow();
    ProgressPanelController *window = statusWindow();
    m_panelTitle = title;
    m_panelMessage = message;
    window->setProgressTitle(title);
    window->setProgressSubtitle(message);
    if (useSheet) {
        window->showProgressSheet();
    } else {
        window->window()->adjustSize();
        window->window()->show();
        window->window()->raise();
    }
    m_isProcessing = startIndicator;
    window->setIsProcessing(startIndicator);
    emit panelChanged();
}

void DemoController::hideStatusWindow()
{
    // The window goes with each hiding, so that none is left for the
    // application's end, when no window may be destroyed any more.
    if (m_statusWindow) {
        m_statusWindow->hideProgressSheet();
        delete m_statusWindow.data();
    }
    if (m_isProcessing) {
        m_isProcessing = false;
        emit panelChanged();
    }
}
