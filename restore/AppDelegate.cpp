/*
 * Carries a restore from the chosen snapshot to the end of the program. updateSnapshots() settles
 * the package path and fills the model; restoreBackup() takes the selection, checks the programs
 * it asks rights for and starts the utility. From there the event loop drives: the socket notifier
 * calls readRestoreOutput(), and finishRun() leads to one of two outcome alerts, of which the
 * failure one may start restoreBackup() again. m_restoreStream marks a run for all of them, with
 * -1 for none. Warnings about other servers arrive beside this path and stand back once a restore
 * has begun.
 */
#include "AppDelegate.h"

#include "LocalizedStrings.h"
#include "SnapshotMethods.h"
#include "SnapshotsModel.h"
#include "backup/BackupPackage.h"
#include "platform/ServerDiscovery.h"

#include "services/FileOperations.h"
#include "services/MessageHandler.h"
#include "services/StatusReport.h"
#include "services/StatusReports.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSocketNotifier>
#include <QStringListModel>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the maker's web site and its help pages are, unless the settings
// say otherwise.
const QString WebsiteKey = QStringLiteral("CorvanRestore/WebsiteURL");
const QString DefaultWebsite = QStringLiteral("https://www.corvan.com/");
const QString HelpKey = QStringLiteral("CorvanRestore/HelpURL");
const QString DefaultHelp = QStringLiteral("https://help.corvan.com/");

// Opens the address a setting names, and only a secure web address: the
// setting is the machine's, but the page opens for whoever restores.
void openSettingsAddress(const QString &key, const QString &defaultAddress)
{
    // A stored value wins over the built-in address. An empty or relative value has no scheme, so
    // it is refused below just as http or file would be.
    const QUrl address(QSettings(QStringLiteral("Corvan")).value(key, defaultAddress).toString());
    if (address.scheme() != QLatin1String("https")) {
        qWarning("CorvanRestore: the setting %s is no https address", qUtf8Printable(key));
        return;
    }
    if (!QDesktopServices::openUrl(address))
        qWarning("CorvanRestore: could not open %s", qUtf8Printable(address.toString()));
}

// lstat examines the entry itself where stat would follow it, so a dangling link is found as well.
// A missing entry gives false.
bool isLink(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Links are not followed: a link to a regular file gives false, as do folders and missing entries.
bool isRegularFile(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// Nobody but root and the user running this application may change the
// entry: it belongs to one of them, and neither its group nor others may
// write to it.
bool changeableOnlyByUs(const QString &path)
{
    struct stat status;
    // An entry that cannot be examined counts as changeable by others, so the caller refuses it.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Mode 0755 owned by root passes, since 0755 & 0022 is 0; mode 0775 leaves 0020 and fails.
    return (status.st_uid == 0 || status.st_uid == ::getuid()) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The program, and every folder above it inside the package (its own
// folder when it lies outside), can be changed only by root or the user
// running this application.
bool isProtectedProgram(const QString &backupPath, const QString &program)
{
    // The program runs as root: whoever may replace it, or a folder on the
    // way to it inside the package, would run what they like as root.
    const QString package = QDir::cleanPath(backupPath);
    const QString file = QDir::cleanPath(program);
    if (!changeableOnlyByUs(file))
        return false;
    QString folder = QFileInfo(file).path();
    // The added slash keeps a sibling such as /media/B2 from passing as a part of /media/B.
    if (!file.startsWith(package + QLatin1Char('/')))
        return changeableOnlyByUs(folder);
    // Climbs from the program's folder up to the package, which is checked too. For package
    // /media/B and program /media/B/Contents/x it checks /media/B/Contents, then /media/B, and
    // ends there.
    for (;; folder = QFileInfo(folder).path()) {
        if (!changeableOnlyByUs(folder))
            return false;
        // The size test ends the climb even if the two paths never compare equal.
        if (folder == package || folder.size() <= package.size())
            return true;
    }
}

} // namespace

AppDelegate::AppDelegate(const QString &bundlePath, const QString &executableFolder, QObject *parent)
    : QObject(parent)
    , m_bundlePath(QDir::cleanPath(bundlePath))
    , m_executableFolder(QDir::cleanPath(executableFolder))
    , m_texts(&LocalizedStrings::sharedInstance())
    , m_snapshotsModel(new SnapshotsModel(m_texts, this))
    , m_snapshotsSelection(new QItemSelectionModel(m_snapshotsModel, this))
    , m_doctorsModel(new QStringListModel(this))
    , m_serviceBrowser(new ServerDiscovery({}, this))
    , m_rebootCommand {QStringLiteral("/usr/bin/systemctl"), QStringLiteral("reboot")}
    , m_serverApplicationPath(QStringLiteral("/usr/bin/corvan-server"))
{
    // Connected before awakeFromNib(), whose updateSnapshots() makes the first selection: that one
    // must already fill the box and set the buttons, as later changes by click or by code do.
    connect(m_snapshotsSelection, &QItemSelectionModel::selectionChanged, this, [this] {
        refreshSingleSnapshotBox();
        for (QPushButton *button : std::as_const(m_restoreButtons))
            button->setEnabled(m_snapshotsSelection->hasSelection());
    });
    awakeFromNib();
}

AppDelegate::~AppDelegate()
{
    // The notifier goes before its descriptor is closed, so that it never watches a number that is
    // invalid or used again.
    delete m_restoreNotifier;
    if (m_restoreStream >= 0)
        ::close(m_restoreStream);
    FreeAuthorizationRef(&m_authorization);
    // The panel goes before the windows. restoreBackup() makes it a child of the shown window,
    // which would delete it too and leave m_statusPanel dangling for a second delete.
    delete m_statusPanel;
    delete m_missingSnapshotWindow;
    delete m_singleSnapshotWindow;
    delete m_multipleSnapshotsWindow;
}

// Two climbs turn /media/B/Contents/MacOS into /media/B.
QString AppDelegate::bundlePathForExecutableFolder(const QString &executableFolder)
{
    QDir folder(QDir::cleanPath(executableFolder));
    if (folder.dirName() == QLatin1String("MacOS") && folder.cdUp()
        && folder.dirName() == QLatin1String("Contents") && folder.cdUp())
        return folder.path();
    // A climb may already have moved folder when a later test fails, so the answer is taken from
    // the argument: /x/MacOS stays as it is and does not become /x.
    return QDir::cleanPath(executableFolder);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Connected before the search starts, so that no early find is missed. The unique connection
    // keeps a second call from handling each signal twice.
    connect(m_serviceBrowser, &ServerDiscovery::servicesChanged, this, &AppDelegate::servicesChanged,
            Qt::UniqueConnection);
    connect(m_serviceBrowser, &ServerDiscovery::serviceResolved, this,
            &AppDelegate::netServiceDidResolveAddress, Qt::UniqueConnection);
    m_serviceBrowser->start();
    // Set before the menus are titled, because the titling does nothing while this pointer is
    // null. Until now updateSnapshots() has passed an empty language code.
    m_sharedLocalizedStrings = &LocalizedStrings::sharedInstance();
    localizeMainMenuItemTitles();
}

QString AppDelegate::localHostName() const
{
    // The name the discovery daemon announces this machine under; before it
    // is known, the machine's own host name, which it normally is.
    const QString announced = m_serviceBrowser->localHostName();
    // A host name of desk.office.lan gives desk, the part before the first dot.
    return announced.isEmpty() ? computerName().section(QLatin1Char('.'), 0, 0) : announced;
}

QString AppDelegate::computerName()
{
    return QSysInfo::machineHostName();
}

void AppDelegate::servicesChanged()
{
    // Each service newly found is resolved (ServerDiscovery gives up after
    // five seconds); one that does not resolve is never warned of.
    const QList<NetService> found = m_serviceBrowser->services();
    for (const NetService &service : found) {
        // Services on the previous list are not resolved again. m_services is replaced and not
        // extended, so a service that vanishes and comes back counts as new.
        if (!m_services.contains(service))
            m_serviceBrowser->resolve(service);
    }
    m_services = found;
}

void AppDelegate::netServiceDidResolveAddress(const NetService &service)
{
    // m_beganRestoring is not reset when a run ends, so no warning comes after the first start
    // either. m_prompting is needed because the alert below runs an event loop in which another
    // service may resolve and arrive here; that one is dropped, not queued.
    if (snapshots().isEmpty() || m_beganRestoring || m_prompting)
        return;
    // This machine's own server, announced by its name or from its host.
    if (service.name == computerName())
        return;
    const QString hostName = m_serviceBrowser->hostNameOfService(service);
    if (hostName.compare(localHostName() + QStringLiteral(".local."), Qt::CaseInsensitive) == 0)
        return;

    m_prompting = true;
    const int answer =
        runAlert(m_texts->existingDatabaseDetectedTitle(),
                 PlaceholderFormatter::format(m_texts->existingDatabaseDetectedContinueRestoreFormatAlert(),
                                              {service.name}),
                 {m_texts->quitTitle(), m_texts->continueTitle()});
    m_prompting = false;
    // 1000 is the first button, Quit. Escape gives the second one, 1001, and the program carries
    // on.
    if (answer == 1000)
        terminate();
}

QString AppDelegate::pathwrightPath() const
{
    return QDir(m_executableFolder).filePath(QStringLiteral("Pathwright"));
}

const QList<QVariantMap> &AppDelegate::snapshots() const
{
    return m_snapshotsModel->snapshots();
}

int AppDelegate::selectedSnapshotIndex() const
{
    // selectedRows() reports only rows selected in every column. The highest index wins if there
    // are several, and -1 stands for none.
    const QModelIndexList rows = m_snapshotsSelection->selectedRows();
    int last = -1;
    for (const QModelIndex &row : rows)
        last = std::max(last, row.row());
    return last;
}

void AppDelegate::setSelectedSnapshotIndex(int index)
{
    // An index outside the list clears the selection, so -1 can be passed when there are no
    // snapshots.
    if (index < 0 || index >= snapshots().size()) {
        m_snapshotsSelection->clearSelection();
        return;
    }
    // The Rows flag widens the selection to the whole row, without which selectedRows() would not
    // report it. The current index then follows without changing the selection.
    m_snapshotsSelection->select(m_snapshotsModel->index(index, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_snapshotsSelection->setCurrentIndex(m_snapshotsModel->index(index, 0), QItemSelectionModel::NoUpdate);
}

std::optional<QVariantMap> AppDelegate::selectedSnapshot() const
{
    const int index = selectedSnapshotIndex();
    if (index < 0)
        return std::nullopt;
    // Returned by value, so restoreBackup() keeps the snapshot it asked about even if the list is
    // read again while an alert is open.
    return snapshots().at(index);
}

void AppDelegate::updateSnapshots()
{
    // The package named by the environment is the one listed and the one
    // restored: a restore of one package must never run on the word of a list
    // read from another.
    const QByteArray named = qgetenv(BackupPathVariable);
    m_backupPath = named.isEmpty() ? m_bundlePath : QDir::cleanPath(QString::fromUtf8(named));
    const QString languageCode =
        m_sharedLocalizedStrings ? m_sharedLocalizedStrings->currentLanguageCode() : QString();
    m_snapshotsModel->setSnapshots(SnapshotMethods::snapshotsAtBackupPath(m_backupPath, languageCode));
    setSelectedSnapshotIndex(snapshots().isEmpty() ? -1 : 0);
    // The selection model signals only real changes. Clearing an already empty selection gives no
    // signal, so the box is refreshed here as well.
    refreshSingleSnapshotBox();

    QMainWindow *shown = snapshots().isEmpty()     ? m_missingSnapshotWindow
                         : snapshots().size() == 1 ? m_singleSnapshotWindow
                                                   : m_multipleSnapshotsWindow;
    // Hidden and not closed: a close event on one of these windows makes eventFilter() ask for the
    // end of the program.
    for (QMainWindow *window : {m_missingSnapshotWindow, m_singleSnapshotWindow, m_multipleSnapshotsWindow}) {
        if (window != shown)
            window->hide();
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

// Gives the parent for alerts and the status panel. When no window is visible the single-snapshot
// window stands in, so the result is not null once the windows are built.
QMainWindow *AppDelegate::mainWindow() const
{
    for (QMainWindow *window : {m_multipleSnapshotsWindow, m_singleSnapshotWindow, m_missingSnapshotWindow}) {
        if (window && window->isVisible())
            return window;
    }
    return m_singleSnapshotWindow;
}

std::optional<QString> AppDelegate::checkedUtilityPath(const QString &backupPath, const QVariantMap &snapshot)
{
    // The snapshot folders are the package's own (SnapshotMethods made
    // them); every step below the package must be a real folder, not a link
    // that leads elsewhere, and the utility a regular file.
    const QString package = QDir::cleanPath(backupPath);
    const QString folder = QDir::cleanPath(snapshot.value(SnapshotMethods::SnapshotPathKey).toString());
    if (!folder.startsWith(package + QLatin1Char('/')))
        return std::nullopt;
    const QString utility = QDir(folder).filePath(BackupPackage::UtilityFileName);
    // For package /media/B and utility /media/B/Contents/x the steps are Contents and x, so
    // /media/B/Contents and then the file itself are tested for being links.
    const QStringList steps = QDir(package).relativeFilePath(utility).split(QLatin1Char('/'));
    QString path = package;
    for (const QString &step : steps) {
        if (step == QLatin1String("..") || step == QLatin1String("."))
            return std::nullopt;
        path += QLatin1Char('/') + step;
        if (isLink(path))
            return std::nullopt;
    }
    if (!isRegularFile(utility))
        return std::nullopt;
    // Both sides are resolved, so a package that is itself reached through a link still matches.
    // canonicalFilePath() is empty for a path that does not exist, and that fails the test too.
    const QString realPackage = QFileInfo(package).canonicalFilePath();
    const QString realUtility = QFileInfo(utility).canonicalFilePath();
    if (realPackage.isEmpty() || !realUtility.startsWith(realPackage + QLatin1Char('/')))
        return std::nullopt;
    return utility;
}

void AppDelegate::restoreBackup()
{
    // One run at a time: the sheet keeps the buttons away while one runs.
    if (isRunning())
        return;
    const std::optional<QVariantMap> snapshot = selectedSnapshot();
    if (!snapshot) {
        QApplication::beep();
        return;
    }
    if (runAlert(m_texts->restoreBackupTitle(), m_texts->restoreBackupConfirmationAlert(),
                 {m_texts->okTitle(), m_texts->cancelTitle()})
        != 1000)
        return;

    const QString snapshotPath = snapshot->value(SnapshotMethods::SnapshotPathKey).toString();
    const QString utilityCandidate = QDir(snapshotPath).filePath(BackupPackage::UtilityFileName);
    // exists() follows links and is false for a dangling one. The link test passes that case on to
    // the stricter check, which logs its own message.
    if (!QFileInfo::exists(utilityCandidate) && !isLink(utilityCandidate)) {
        qWarning("CorvanServer retore error: no corvan_utility file found");
        return;
    }
    // It will run as root: only the package's own program, never one that a
    // link or a crafted folder puts in its place.
    const std::optional<QString> utility = checkedUtilityPath(m_backupPath, *snapshot);
    if (!utility) {
        qWarning("CorvanServer retore error: corvan_utility is not a regular file inside the package");
        return;
    }
    if (!isRegularFile(pathwrightPath())) {
        qWarning("CorvanServer retore error: no Pathwright file found");
        return;
    }

    // Done before the rights are asked for, so that nobody is prompted for a program that would
    // then be refused.
    for (const QString &program : {*utility, pathwrightPath()}) {
        if (!isProtectedProgram(m_backupPath, program)) {
            runAlert(
                m_texts->restoreProgramNotProtectedTitle(),
                PlaceholderFormatter::format(m_texts->restoreProgramNotProtectedFormatAlert(), {program}),
                {m_texts->okTitle()});
            return;
        }
    }

    // A retry after a failed run comes through here again, so the rights of the earlier run are
    // released before new ones are written to m_authorization.
    FreeAuthorizationRef(&m_authorization);
    const QVariantList rights {PerformFileOperationsUsingToolRightDictionary(*utility),
                               PerformFileOperationsUsingToolRightDictionary(pathwrightPath())};
    if (!PromptForAuthorization(rights, QString(), QString(), &m_authorization))
        return;

    QStringList arguments {QStringLiteral("restore"), QStringLiteral("--message"), QStringLiteral("--path"),
                           m_backupPath};
    // The last part of the snapshot's path is its ID, unless it is Contents: /media/B/Contents
    // adds no argument, while /media/B/Snapshots/42 adds --snapshot-id 42.
    const QString snapshotID = QFileInfo(snapshotPath).fileName();
    if (snapshotID != QLatin1String("Contents"))
        arguments << QStringLiteral("--snapshot-id") << snapshotID;
    if (m_ignoreErrors)
        arguments << QStringLiteral("--ignore-errors");

    int stream = -1;
    // On failure no state of a run has been set yet, so isRunning() stays false and the user can
    // start again from the window.
    if (!LaunchToolWithPrivileges(*utility, arguments, &stream, nullptr, &m_authorization)) {
        QMessageBox box(QMessageBox::Warning, m_texts->couldNotStartTheRestoreProcessTitle(), QString(),
                        QMessageBox::Ok, mainWindow());
        box.setTextFormat(Qt::PlainText);
        box.setText(m_texts->couldNotStartTheRestoreProcessTitle());
        box.setInformativeText(m_texts->couldNotStartTheRestoreProcessAlert());
        box.exec();
        return;
    }

    m_beganRestoring = true;
    // isRunning() is true from here on. Adding O_NONBLOCK to the flags makes a read without data
    // return at once instead of freezing the windows.
    m_restoreStream = stream;
    ::fcntl(stream, F_SETFL, ::fcntl(stream, F_GETFL) | O_NONBLOCK);
    m_restoreOutputData.clear();
    // finishRun() judges the run by this code, so one left over from an earlier run must not
    // count.
    m_lastStatusCode = 0;
    m_restoreNotifier = new QSocketNotifier(stream, QSocketNotifier::Read, this);
    connect(m_restoreNotifier, &QSocketNotifier::activated, this, &AppDelegate::readRestoreOutput);
    setStatus(m_texts->restoringDatabaseFromBackupTruncatedAlert(), QString(), true);
    // setParent() without flags would turn the dialog into a plain widget inside the window, so
    // its own flags are handed back. open() returns at once and leaves the reading to the event
    // loop.
    m_statusPanel->setParent(mainWindow(), m_statusPanel->windowFlags());
    m_statusPanel->setWindowModality(Qt::WindowModal);
    m_statusPanel->open();
}

void AppDelegate::setStatus(const QString &message, const QString &detail, bool processing)
{
    m_statusMessage = message;
    m_statusDetailMessage = detail;
    m_isProcessing = processing;
    m_statusLine->setText(message);
    m_statusDetailLine->setText(detail);
    // A range of 0 to 0 makes the bar a busy indicator; 0 to 1 gives an idle one.
    m_statusProgress->setRange(0, processing ? 0 : 1);
    emit statusChanged();
}

void AppDelegate::readRestoreOutput()
{
    // An activation that arrives after finishRun() finds -1 here and must not read.
    if (m_restoreStream < 0)
        return;
    char chunk[65536];
    // One read for each activation: the notifier fires again while bytes remain, so the windows
    // stay responsive between chunks.
    const ssize_t count = ::read(m_restoreStream, chunk, sizeof chunk);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (count <= 0) {
        // A read error, or the utility closed its output.
        finishRun();
        return;
    }
    m_restoreOutputData.append(chunk, count);
    // Holds the text of the newest report, so that the panel is updated once for the chunk and not
    // once for each report in it.
    QString detail = m_statusDetailMessage;
    for (;;) {
        // Made anew in each pass: the error of an earlier bad frame would hide the null error that
        // says to wait for more data.
        QDError error;
        const QVariant list =
            MessageHandler::dequeueNextPropertyListFromInputData(m_restoreOutputData, &error);
        if (!list.isValid()) {
            // No whole frame yet: the rest comes with the next chunk.
            if (error.isNull())
                break;
            if (error.code() == MessageHandler::PayloadTooLong) {
                // No frame of this size ever comes from the utility, and
                // nothing after it can be read.
                setStatus(m_statusMessage, detail, m_isProcessing);
                finishRun();
                return;
            }
            // A whole frame that holds no property list is gone from the
            // buffer; the reports behind it are still to be taken, even when
            // the output ends with this chunk.
            continue;
        }
        const std::optional<StatusReport> report = StatusReport::fromPropertyList(list);
        if (!report)
            continue;
        detail = report->statusMessage;
        // The last report wins. If the output ends, the code standing here decides between success
        // and failure.
        m_lastStatusCode = report->statusCode;
    }
    // Stored before finishRun(), which takes the text for the failure alert from
    // m_statusDetailMessage.
    setStatus(m_statusMessage, detail, m_isProcessing);
    if (m_lastStatusCode == StatusCodeRestoreCompleted)
        finishRun();
}

void AppDelegate::finishRun()
{
    m_statusPanel->hide();
    // Copied before setStatus() clears it.
    const QString detail = m_statusDetailMessage;
    setStatus(QString(), QString(), false);
    // This may run inside the notifier's own signal, so the notifier is only disabled here and
    // deleted later by the event loop. It must stop watching before the descriptor is closed.
    if (m_restoreNotifier) {
        m_restoreNotifier->setEnabled(false);
        m_restoreNotifier->deleteLater();
        m_restoreNotifier = nullptr;
    }
    if (m_restoreStream >= 0)
        ::close(m_restoreStream);
    // Ends isRunning() before the alerts, so that restoreFailed() can start another run.
    m_restoreStream = -1;
    m_restoreOutputData.clear();

    // The alerts run their own event loops: not from inside the notifier.
    const bool succeeded = m_lastStatusCode == StatusCodeRestoreCompleted;
    QTimer::singleShot(0, this, [this, succeeded, detail] {
        emit restoreFinished(succeeded);
        if (succeeded)
            restoreSucceeded();
        else
            restoreFailed(detail);
    });
}

void AppDelegate::restoreFailed(const QString &detail)
{
    const QString text =
        PlaceholderFormatter::format(m_texts->errorRestoringDatabaseTryAgainIgnoreErrorsFormatAlert(),
                                     {detail, m_texts->ignoreErrorsTitle()});
    // 1000 is Try Again and 1002 is Ignore Errors. 1001 is Quit, which Escape gives as well, and
    // it takes the default branch.
    switch (runAlert(m_texts->errorRestoringDatabaseTitle(), text,
                     {m_texts->tryAgainTitle(), m_texts->quitTitle(), m_texts->ignoreErrorsTitle()})) {
    case 1000:
        // Trying again is strict even after a run that ignored errors; restoreBackup() reads the
        // flag when it builds the arguments.
        m_ignoreErrors = false;
        restoreBackup();
        break;
    case 1002:
        m_ignoreErrors = true;
        restoreBackup();
        break;
    default:
        terminate();
        break;
    }
}

void AppDelegate::restoreSucceeded()
{
    if (runAlert(m_texts->databaseRestoreCompleteTitle(), m_texts->databaseRestoreCompleteAlert(),
                 {m_texts->rebootTitle(), m_texts->quitTitle()})
        == 1000) {
        rebootComputer();
        terminate();
        return;
    }
    if (QFileInfo::exists(m_serverApplicationPath)) {
        if (runAlert(m_texts->launchCorvanServerAppTitle(),
                     m_texts->launchCorvanServerAppBeforeQuittingCorvanRestoreAlert(),
                     {m_texts->launchTitle(), m_texts->quitTitle()})
            == 1000)
            QProcess::startDetached(m_serverApplicationPath, {});
    } else if (runAlert(m_texts->corvanServerAppNotFoundTitle(),
                        m_texts->corvanServerAppNotFoundGoToWebsiteAlert(),
                        {m_texts->goToWebsiteTitle(), m_texts->quitTitle()})
               == 1000) {
        openSettingsAddress(WebsiteKey, DefaultWebsite);
    }
    terminate();
}

void AppDelegate::showHelp()
{
    openSettingsAddress(HelpKey, DefaultHelp);
}

bool AppDelegate::rebootComputer()
{
    QProcess process;
    // value(0) gives an empty name for an empty command where at(0) would be out of range.
    process.start(m_rebootCommand.value(0), m_rebootCommand.mid(1));
    // Blocks for up to 30 seconds. waitForFinished() is false on a timeout and also when the
    // program could not be started.
    if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return true;
    qWarning().noquote() << QStringLiteral("Error running restart computer script %1")
                                .arg(process.errorString() + QLatin1Char(' ')
                                     + QString::fromLocal8Bit(process.readAllStandardError()));
    return false;
}

// Only asks for the end: control comes back to the caller, which must return by itself if nothing
// more is to run.
void AppDelegate::terminate()
{
    emit applicationShouldTerminate();
}

int AppDelegate::runAlert(const QString &message, const QString &informativeText, const QStringList &buttons)
{
    QMessageBox box(mainWindow());
    // Texts from the utility are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(informativeText);
    // The informative text has a label of its own, made by setInformativeText(), so the labels are
    // visited after that call.
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    QList<QPushButton *> added;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added.append(
            box.addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!added.isEmpty())
        box.setDefaultButton(added.first());
    // With three buttons two have the reject role, which leaves open which of them Escape means,
    // so the second is named.
    if (added.size() > 1)
        box.setEscapeButton(added.at(1));
    box.exec();
    // The third button has index 2 and gives 1002. An answer that matches no button has index -1
    // and gives 1001, the same as the second, so closing an alert never counts as consent.
    const qsizetype answer = added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return 1000 + int(answer < 0 ? 1 : answer);
}
