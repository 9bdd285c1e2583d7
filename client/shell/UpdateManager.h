#pragma once

#include "records/CorvanPracticeData.h"
#include "ui/MobileObject.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Blob;
class QDQuery;

// The client's one checker of versions. It reports the system's version,
// holds the client to the database protocols that the compatibility
// resource ("CorvanVersions.plist") lists for this build (an incompatible
// database ends the program after an alert that says which side is behind),
// and reads the database server's release feed, announcing
// "UpdateManagerFoundServerUpdateNotification" when the feed offers a newer
// server than the practice database reports.
//
// It follows the connection: each delivery of its practice-record query
// checks compatibility (until it has once found the client compatible) and
// re-reads the feed; a new data layer or blob manager drops the feed
// download (a new blob manager starts it again when a check is due), another
// server also forgets when the feed was last read. The
// feed is read at most once a day, only while the internet is reachable
// and a connection stands. Everything runs on the main thread.
class UpdateManager : public MobileObject
{
    Q_OBJECT

public:
    static inline const QString foundServerUpdateNotification =
        QStringLiteral("UpdateManagerFoundServerUpdateNotification");
    static constexpr qint64 serverUpdateCheckInterval = 86400; // seconds

    // The outcomes of the compatibility check.
    enum CompatibilityResult : unsigned {
        NotDetermined = 0,
        Compatible = 1,
        Incompatible = 3, // and not quitting
    };

    // What the manager reads of the application.
    class Context
    {
    public:
        virtual ~Context();
        // The database server's release feed; empty: none, nothing is read.
        virtual QUrl corvanServerAppCastFileURL() const = 0;
        // The Help menu's diagnostic switch.
        virtual bool debuggingState() const = 0;
    };

    // The version of the running system (VERSION_ID of /etc/os-release);
    // none, with a line in the log, when it cannot be read.
    static std::optional<QString> systemVersion();

    // The manager of the program, made and set up on the first call.
    static UpdateManager &sharedInstance();

    explicit UpdateManager(QObject *parent = nullptr);
    ~UpdateManager() override;

    // The context is not owned; null reads no feed and no switch.
    void setContext(Context *context) { m_context = context; }

    // The build as the compatibility resource knows it: the bundle
    // identifier (the sample-data build's counts as the client's), the
    // client's version and the resource's path. The program's own unless set.
    QString bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString &identifier) { m_bundleIdentifier = identifier; }
    QString clientVersion() const { return m_clientVersion; }
    void setClientVersion(const QString &version) { m_clientVersion = version; }
    QString versionsPath() const { return m_versionsPath; }
    void setVersionsPath(const QString &path) { m_versionsPath = path; }
    // How the program ends after an incompatibility; quitApplication()
    // unless a test sets its own.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    // 1 when compatible, 0 while no practice record can be read, 3 when
    // incompatible and not asked to quit; after an alert with the quit flag
    // (and whenever the build or the database protocol cannot be
    // determined) it ends the program. Once 1, always 1.
    unsigned checkVersionCompatibilityAndExit(bool exit);
    // The check with the quit flag, once the practice-record query has
    // delivered.
    void checkVersionCompatibility();
    unsigned lastCompatabilityResult() const { return m_lastCompatabilityResult; }

    // The live query of the practice record, and the record of its first
    // result; null before one.
    const std::shared_ptr<QDQuery> &practiceDataQuery() const { return m_practiceDataQuery; }
    std::optional<CorvanPracticeData> practiceData() const;
    void updateQueries();

    void startCheckingForServerUpdatesIfNeeded();
    void determineIfServerHasUpdate();
    const std::shared_ptr<Blob> &serverAppCastBlob() const { return m_serverAppCastBlob; }
    const QDateTime &lastServerUpdateCheck() const { return m_lastServerUpdateCheck; }
    const std::optional<QString> &latestServerVersion() const { return m_latestServerVersion; }

    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void resetActiveBlobs() override;
    void abortActiveBlobs() override;
    void setInternetIsReachable(bool value) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

private:
    // Shows the alert application-modally, then ends the program.
    void alertAndQuit(const QString &title, const QString &text, const QStringList &buttons = {});

    Context *m_context = nullptr;
    QString m_bundleIdentifier;
    QString m_clientVersion;
    QString m_versionsPath;
    std::function<void()> m_quit;
    std::shared_ptr<QDQuery> m_practiceDataQuery;
    std::shared_ptr<Blob> m_serverAppCastBlob;
    unsigned m_lastCompatabilityResult = NotDetermined;
    QDateTime m_lastServerUpdateCheck;
    std::optional<QString> m_latestServerVersion;
};
