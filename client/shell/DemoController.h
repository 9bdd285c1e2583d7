#pragma once

#include "services/RunCommand.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ProgressPanelController;

// The sample-data mode: a client started with a demonstration package (a
// backup package of the sample practice, as the server utility writes it)
// restores it with the package's own corvan_utility into a sample
// installation of its own, without administrator rights, starts the sample
// database server on 127.0.0.1 (port 5439 while it is free), logs in as the sample
// staff member, and stops the server and removes the installation again when
// the program ends.
//
// The sample installation is kept private: it lives in a folder made for it
// in the temporary folder (0700, a unique name, CorvanDemo-XXXXXX), which
// also holds the server's socket; the sample staff member's password in the
// package (the setting "Demo/SamplePassword", "tesmir" unless set) is used
// only over that socket, to give the login a password made at each start,
// and every other session of the login is then ended. So no other user of
// the computer can log in to the sample server on the loopback port.
//
// A start begins with a stop: the current sample installation goes, and so
// does every sample installation of this account whose program has ended
// without removing it (the folder records the program's process ID).
//
// As root the server cannot run: the utility then runs as the postgres
// system account (the PostgreSQL package brings it), which owns the folder.
// That account restores from a copy of the package in the folder: it may
// not be able to read the package where it is (a private folder).
//
// While the sample is open the program's cache folder (documents and
// thumbnails it keeps) is one inside the sample installation, so that
// nothing of the sample outlives it.
//
// Main thread only. The restore runs on a thread of its own while the
// status sheet shows; a stop during the restore waits for it to end before
// the folder goes, and the start's completion is then not called. The stop
// waits for the utility.
class DemoController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelChanged)
    Q_PROPERTY(QString panelMessage READ panelMessage NOTIFY panelChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY panelChanged)

public:
    static constexpr int DemonstrationServerPort = 5439;
    // The staff login of the sample practice (made by corvan_sample_practice).
    static constexpr char SampleUserName[] = "demo";

    explicit DemoController(QObject *parent = nullptr);
    ~DemoController() override;

    static DemoController &sharedInstance();

    // The demonstration package the program carries (the program sets it
    // from its --demo option), or a null string.
    static QString demoDBPath();
    static void setDemoDBPath(const QString &path);
    bool isDemo() const { return !demoDBPath().isNull(); }

    // The folder of the current sample installation, shared by every
    // instance; a null string while there is none.
    QString corvanDemoDirectory() const;
    QString corvanDemoLibraryDirectory() const;
    QString corvanDemoUtilityPath() const;
    // The whole environment of every utility run.
    ProcessEnvironment corvanUtilityEnvironment() const;

    // The loopback port of the sample server (process-wide). A start asks
    // for the port set here (5439 unless a test sets another) and takes a
    // free one instead while another server holds it.
    static int serverPort();
    static void setServerPort(int port);
    // The server as the login manager is given it: "127.0.0.1:5439", or the
    // port the sample server took.
    static QString serverAddress();
    // The password of the sample login made by the last successful start;
    // empty before one and after the stop.
    QString sessionPassword() const;

    // Restores and starts the sample server; completion gets true once it
    // runs and its login has its new password. Without a package nothing
    // happens and the completion is not called.
    void startDemoWithCompletionHandler(std::function<void(bool)> completion);
    void startDemoWithProgressSheet(bool useSheet, std::function<void(bool)> completion);
    // Stops the sample server and removes the sample installation.
    void abortDemo();
    void abortDemoWithProgressSheet(bool useSheet);

    void showStatusWindow(const QString &title, const QString &message, bool startIndicator, bool useSheet);
    void hideStatusWindow();

    const QString &panelTitle() const { return m_panelTitle; }
    const QString &panelMessage() const { return m_panelMessage; }
    bool isProcessing() const { return m_isProcessing; }

signals:
    void panelChanged();

private:
    // Runs the utility at the path with the arguments and the utility
    // environment, as the server's account; true on exit status 0.
    bool runUtility(const QString &path, const QStringList &arguments) const;
    bool makeDemoDirectory();
    void waitForRestore();
    void removeDemoDirectory(const QString &directory, bool useSheet);
    void removeAbandonedDirectories();
    void restoreFinished(bool restored);
    void finishStart(bool started);
    bool giveLoginNewPassword();

    ProgressPanelController *statusWindow();

    QString m_panelTitle;
    QString m_panelMessage;
    bool m_isProcessing = false;
    std::function<void(bool)> m_completionHandler;
    QPointer<ProgressPanelController> m_statusWindow;
};
