#pragma once

#include "platform/ServiceBrowser.h"
#include "services/PrivilegedLaunch.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class LocalizedStrings;
class QAction;
class QDialog;
class QItemSelectionModel;
class QLabel;
class QMainWindow;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSocketNotifier;
class QStringListModel;
class QTableView;
class QVBoxLayout;
class ServerDiscovery;
class SnapshotsModel;
class TableView;

// The restore application: shows the package's snapshots in one of three
// windows, restores the chosen one by running that snapshot's own
// corvan_utility with administrator rights, follows its status reports in a
// sheet, and ends with the outcome's alerts.
//
// While the user decides, it browses the local network for database servers
// and warns of one announced by another computer: an office runs one.
//
// Quitting goes through applicationShouldTerminate(), which the program
// turns into the end of its event loop with exit status 0.
class AppDelegate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(QString statusDetailMessage READ statusDetailMessage NOTIFY statusChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY statusChanged)

public:
    // The environment variable naming another package to list and restore.
    static inline const char BackupPathVariable[] = "CORVAN_BACKUP_PATH";

    // bundlePath: the package holding this application; executableFolder:
    // the folder of its executable, which also holds Pathwright.
    AppDelegate(const QString &bundlePath, const QString &executableFolder, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The package of an executable in Contents/MacOS of a package; the
    // executable's folder otherwise.
    static QString bundlePathForExecutableFolder(const QString &executableFolder);

    // Starts the search for database servers on the network, attaches the
    // shared text catalogue and titles the menus.
    void applicationDidFinishLaunching();

    // Reads the package's snapshots again and shows the window that fits.
    void updateSnapshots();

    // Confirmation, rights, start of the chosen snapshot's utility.
    void restoreBackup();

    QString bundlePath() const { return m_bundlePath; }
    // The package whose snapshots are listed and restored.
    QString backupPath() const { return m_backupPath; }
    QString pathwrightPath() const;
    const QList<QVariantMap> &snapshots() const;
    bool multipleSnapshots() const { return snapshots().size() > 1; }
    std::optional<QVariantMap> selectedSnapshot() const;
    int selectedSnapshotIndex() const;
    void setSelectedSnapshotIndex(int index);

    QString statusMessage() const { return m_statusMessage; }
    QString statusDetailMessage() const { return m_statusDetailMessage; }
    bool isProcessing() const { return m_isProcessing; }
    bool ignoreErrors() const { return m_ignoreErrors; }
    qint64 lastStatusCode() const { return m_lastStatusCode; }
    bool beganRestoring() const { return m_beganRestoring; }
    // The warning of another database server is on screen.
    bool prompting() const { return m_prompting; }
    ServerDiscovery *serviceBrowser() const { return m_serviceBrowser; }
    // This computer as the network knows it: the host name it announces
    // itself under (without ".local."), and its name.
    QString localHostName() const;
    static QString computerName();
    // A utility's output is being read.
    bool isRunning() const { return m_restoreStream >= 0; }

    QMainWindow *missingSnapshotWindow() const { return m_missingSnapshotWindow; }
    QMainWindow *singleSnapshotWindow() const { return m_singleSnapshotWindow; }
    QMainWindow *multipleSnapshotsWindow() const { return m_multipleSnapshotsWindow; }
    QDialog *statusPanel() const { return m_statusPanel; }
    TableView *tableView() const { return m_tableView; }
    QTableView *snapshotsTable() const { return m_snapshotsTable; }

    // What restarts the computer, and the server application offered after
    // a restore (a program that the Launch button starts).
    void setRebootCommand(const QStringList &command) { m_rebootCommand = command; }
    void setServerApplicationPath(const QString &path) { m_serverApplicationPath = path; }

    // The utility of a snapshot, when it is a regular file inside the package
    // reached without symbolic links; none otherwise.
    static std::optional<QString> checkedUtilityPath(const QString &backupPath, const QVariantMap &snapshot);

signals:
    void statusChanged();
    void applicationShouldTerminate();
    // A run ended; succeeded when its last report carried code 200.
    void restoreFinished(bool succeeded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void awakeFromNib();
    QMainWindow *makeWindow(const QString &objectName);
    // The button row (Quit, and Restore Backup when it restores) under the
    // window's texts, and the icon beside them.
    void finishWindow(QMainWindow *window, QVBoxLayout *text, bool restores);
    void buildMissingSnapshotWindow();
    void buildSingleSnapshotWindow();
    void buildMultipleSnapshotsWindow();
    void buildStatusPanel();
    void buildMenus(QMainWindow *window);
    void localizeMainMenuItemTitles();
    void refreshSingleSnapshotBox();
    QMainWindow *mainWindow() const;

    void servicesChanged();
    void netServiceDidResolveAddress(const NetService &service);

    void setStatus(const QString &message, const QString &detail, bool processing);
    void readRestoreOutput();
    void finishRun();
    void restoreFailed(const QString &detail);
    void restoreSucceeded();
    bool rebootComputer();
    // The help pages of the restore application, in the web browser.
    void showHelp();
    void terminate();

    // Runs an alert; the answer is 1000 for the first button, 1001 for the
    // second and so on.
    int runAlert(const QString &message, const QString &informativeText, const QStringList &buttons);

    QString m_bundlePath;
    QString m_executableFolder;
    QString m_backupPath;
    LocalizedStrings *m_texts;
    LocalizedStrings *m_sharedLocalizedStrings = nullptr;

    SnapshotsModel *m_snapshotsModel;
    QItemSelectionModel *m_snapshotsSelection;
    QStringListModel *m_doctorsModel;

    QString m_statusMessage;
    QString m_statusDetailMessage;
    bool m_isProcessing = false;
    bool m_ignoreErrors = false;
    int m_restoreStream = -1;
    QSocketNotifier *m_restoreNotifier = nullptr;
    QByteArray m_restoreOutputData;
    qint64 m_lastStatusCode = 0;
    Authorization m_authorization;
    bool m_beganRestoring = false;
    bool m_prompting = false;
    ServerDiscovery *m_serviceBrowser;
    // The services found so far; each newly found one is resolved once.
    QList<NetService> m_services;

    QStringList m_rebootCommand;
    QString m_serverApplicationPath;

    // Top-level windows, owned here.
    QMainWindow *m_missingSnapshotWindow = nullptr;
    QMainWindow *m_singleSnapshotWindow = nullptr;
    QMainWindow *m_multipleSnapshotsWindow = nullptr;
    QDialog *m_statusPanel = nullptr;
    TableView *m_tableView = nullptr;
    QTableView *m_snapshotsTable = nullptr;
    QLabel *m_singleDateTime = nullptr;
    QLabel *m_singleVersion = nullptr;
    QLabel *m_statusLine = nullptr;
    QLabel *m_statusDetailLine = nullptr;
    QProgressBar *m_statusProgress = nullptr;
    QList<QPushButton *> m_restoreButtons;
    // Widgets and menu entries with the key of their text.
    QList<QPair<QPointer<QObject>, QString>> m_menuTitles;
};
