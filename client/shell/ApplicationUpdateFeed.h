#pragma once

#include "shell/UpdateServices.h"
#include "support/TimerClock.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The client's own update check. It reads the client's update feed, picks
// the newest release above the running version, warns when that release's
// major and minor version differ from the practice database's server
// version, and offers the release: the person agrees and the release's
// download page opens in the web browser. It installs nothing itself and
// sends nothing about the computer: the feed request is a plain GET.
//
// Checks run in the background when the checker is configured and then
// every three days, and whenever the person asks for one; a background check
// speaks only when it has a release to offer. Everything runs on the main
// thread.
class ApplicationUpdateFeed : public QObject
{
    Q_OBJECT

public:
    class Context
    {
    public:
        virtual ~Context();
        // The sample-data mode (the client carrying the demonstration data)
        // reads its own feed and checks only after a valid connection.
        virtual bool isDemo() const = 0;
        // The server version of the practice record; none while not logged in.
        virtual std::optional<QString> serverVersion() const = 0;
    };

    enum class CheckOutcome {
        UpdateOffered, // a release was offered (whether the person took it or not)
        NoUpdate, // no newer release, or the person declined it at the warning
        Failed, // no feed: no answer, an error status, or not a feed
    };
    Q_ENUM(CheckOutcome)

    static constexpr double automaticCheckInterval = 259200; // 3 days

    // The context is not owned and must outlive the checker.
    explicit ApplicationUpdateFeed(Context &context, const UpdateSettings &settings = UpdateSettings::load(),
                                   TimerClock &clock = TimerClock::system(), QObject *parent = nullptr);
    ~ApplicationUpdateFeed() override;

    const UpdateSettings &settings() const { return m_settings; }

    // The feed address: the sample-data feed in sample-data mode, else the
    // client's; set on first use.
    QUrl corvanApplicationAppCastRedirectURL();
    // Where the start-up request of the feed address finally arrived.
    QUrl corvanApplicationAppCastFinalURL() const { return m_finalURL; }
    // The database server's release feed; none unless a setting names one.
    QUrl corvanServerAppCastFileURL() const { return m_settings.serverFeed; }

    // Sets the feed address and resolves its redirects (logs a failure).
    void startFetchingCorvanApplicationAppCastFinalURL();

    // Once: automatic checks every three days, and outside sample-data mode
    // a background check at once.
    void configureUpdaterIfNeeded();
    bool isConfigured() const { return m_configured; }
    // The check the person asked for: it answers also when nothing is new
    // or the feed cannot be read.
    void checkForApplicationUpdate();
    void checkForUpdatesInBackground();
    bool isChecking() const { return m_checking; }

    // The release to offer from the feed's items, in feed order: the first
    // of the newest above the running version; after a warning about the
    // server version that the person cancelled, none.
    std::optional<UpdateFeedItem> bestValidUpdateInAppcast(const QList<UpdateFeedItem> &items);

    // The running build's version (the program's version unless set).
    QString runningVersion() const;
    void setRunningVersion(const QString &version) { m_runningVersion = version; }

    // Opens a download page (the desktop's web browser unless a test sets
    // its own); only http and https addresses are opened.
    using URLOpener = std::function<bool(const QUrl &url)>;
    void setURLOpener(URLOpener opener) { m_opener = std::move(opener); }

signals:
    void appCastFinalURLResolved();
    void checkFinished(ApplicationUpdateFeed::CheckOutcome outcome);

private:
    void check(bool askedByUser);
    void finishCheck(const WebReply &reply, bool askedByUser);
    void offer(const UpdateFeedItem &item);
    void scheduleAutomaticCheck();

    Context &m_context;
    UpdateSettings m_settings;
    TimerClock &m_clock;
    QNetworkAccessManager *m_network;
    QUrl m_redirectURL;
    QUrl m_finalURL;
    std::optional<QString> m_runningVersion;
    URLOpener m_opener;
    std::unique_ptr<TimerClock::Timer> m_automaticCheck;
    bool m_configured = false;
    bool m_checking = false;
    bool m_pendingUserCheck = false;
};
