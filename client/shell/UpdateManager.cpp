/*
 * Compares versions that come from different places: the protocols a local resource lists for this
 * build, the protocol and server version in the practice record, and the server release named in a
 * web feed. The practice query and the feed download finish independently, so each delivery calls
 * determineIfServerHasUpdate(), which goes on only when both are there. Resets and changes of
 * reachability lead to startCheckingForServerUpdatesIfNeeded(), whose guards decide whether a
 * download begins. The current query and blob are kept in members, so a late delivery from a
 * replaced one can be told apart and ignored.
 */
#include "shell/UpdateManager.h"

#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "blobs/HTTPBlob.h"
#include "database/QDQuery.h"
#include "shell/ApplicationQuit.h"
#include "shell/CorvanVersions.h"
#include "shell/UpdateServices.h"
#include "support/NotificationCenter.h"
#include "support/PlaceholderFormatter.h"
#include "support/VersionComparison.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcUpdateManager, "corvan.shell.updatemanager")

namespace {

// The practice record of the last row of a result of
// practiceDataForCompatibilityChecking.
std::optional<CorvanPracticeData> lastPracticeData(const std::optional<QDResultList> &results)
{
    if (!results || results->isEmpty())
        return std::nullopt;
    // The cast makes no check at run time, so the results must come from the query named above;
    // rows of another type would be undefined behaviour.
    return std::static_pointer_cast<const CorvanPracticeDataResult>(results->last())->practiceData();
}

} // namespace

UpdateManager::Context::~Context() = default;

std::optional<QString> UpdateManager::systemVersion()
{
    const QString version = SystemVersionString();
    if (version.isEmpty()) {
        qCWarning(lcUpdateManager, "%s could not determine the systemVersion with error '%s'",
                  staticMetaObject.className(), "no VERSION_ID in /etc/os-release");
        return std::nullopt;
    }
    return version;
}

UpdateManager &UpdateManager::sharedInstance()
{
    // The static is a pointer, so static destruction at the end of the program does not destroy
    // the manager.
    static UpdateManager *manager = create<UpdateManager>();
    return *manager;
}

UpdateManager::UpdateManager(QObject *parent)
    : MobileObject(parent)
    , m_bundleIdentifier(QString::fromLatin1(CorvanVersions::ClientBundleIdentifier))
    , m_clientVersion(CorvanVersions::clientVersion())
    , m_versionsPath(CorvanVersions::resourcePath())
    , m_quit(quitApplication)
{ }

UpdateManager::~UpdateManager() = default;

std::optional<CorvanPracticeData> UpdateManager::practiceData() const
{
    // No query, a query that has not delivered and a delivery without rows all give none, so
    // callers cannot tell them apart.
    if (!m_practiceDataQuery)
        return std::nullopt;
    const std::optional<QDResultList> results = m_practiceDataQuery->results();
    if (!results || results->isEmpty())
        return std::nullopt;
    return std::static_pointer_cast<const CorvanPracticeDataResult>(results->first())->practiceData();
}

void UpdateManager::alertAndQuit(const QString &title, const QString &text, const QStringList &buttons)
{
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = text;
    alert.buttonTitles = buttons;
    alert.style = AlertPresenter::Style::Critical;
    AlertPresenter::shared().runModal(alert);
    // Called after the modal alert has returned. A handler that does not end the program lets the
    // caller run on, which is why the callers return a result after this.
    m_quit();
}

unsigned UpdateManager::checkVersionCompatibilityAndExit(bool exit)
{
    // Only Compatible is taken from memory; after any other outcome the next call works through
    // all the steps again.
    if (m_lastCompatabilityResult == Compatible)
        return Compatible;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString identifier = CorvanVersions::lookupIdentifier(m_bundleIdentifier);
    const std::optional<CorvanVersions> versions = CorvanVersions::load(m_versionsPath);
    // A resource that cannot be loaded ends in the same empty list as a build without protocols,
    // so both get the same alert.
    const QList<qint64> supported =
        versions ? versions->protocolVersions(identifier, m_clientVersion) : QList<qint64>();
    // Returning here also keeps min_element() below away from an empty list, whose end iterator
    // must not be dereferenced.
    if (supported.isEmpty()) {
        alertAndQuit(
            strings->couldNotDetermineTheAppProtocolTitle(),
            PlaceholderFormatter::format(strings->plistForBundleIdentifierBundleVersionMissingAlert(),
                                         {identifier, m_clientVersion}));
        return Incompatible;
    }

    // The live query's record is preferred. Without one the same query is run directly, so the
    // check can also be made before the live query has delivered.
    std::optional<CorvanPracticeData> record = practiceData();
    if (!record && queriesInstance()) {
        QDError error;
        record = lastPracticeData(
            queriesInstance()->practiceDataForCompatibilityChecking()->executeWithDefaultSessionUsingError(
                &error));
    }
    // Having no record is no proof of a mismatch, so there is no alert and a later call may still
    // decide.
    if (!record) {
        m_lastCompatabilityResult = NotDetermined;
        return NotDetermined;
    }
    if (!record->protocolVersion) {
        alertAndQuit(strings->couldNotDetermineTheDatabaseProtocolTitle(),
                     strings->databaseProtocolVersionCannotBeFoundAlert());
        return Incompatible;
    }
    const qint64 protocol = *record->protocolVersion;
    if (supported.contains(protocol)) {
        m_lastCompatabilityResult = Compatible;
        return Compatible;
    }

    const QString applicationName = QCoreApplication::applicationName();
    QString title;
    QString text;
    // With supported protocols 7 and 9, a database at 5 lies below the lowest and the server is
    // named as outdated. A database at 11, and also one at 8 in the gap, takes the other branch,
    // which names the application.
    if (protocol < *std::min_element(supported.cbegin(), supported.cend())) {
        title = strings->serverHasNotBeenUpdatedTitle();
        text = PlaceholderFormatter::format(strings->serverProtocolHasNotBeenUpdatedToWorkWithVersionAlert(),
                                            {QString::number(protocol), applicationName});
    } else {
        title = PlaceholderFormatter::format(strings->applicationHasNotBeenUpdatedTitle(), {applicationName});
        text = PlaceholderFormatter::format(strings->applicationTooOldForThisServerAlert(),
                                            {applicationName, m_clientVersion});
    }
    if (exit) {
        alertAndQuit(title, text, {strings->quitLabel()});
        return Incompatible;
    }
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = text;
    alert.style = AlertPresenter::Style::Critical;
    AlertPresenter::shared().runModal(alert);
    m_lastCompatabilityResult = Incompatible;
    return Incompatible;
}

void UpdateManager::checkVersionCompatibility()
{
    // Without this test the check would run the query itself instead of waiting for the live one.
    if (m_practiceDataQuery && m_practiceDataQuery->results())
        checkVersionCompatibilityAndExit(true);
}

void UpdateManager::updateQueries()
{
    // Dropped before the connection is tested, so without a connection no record of the former
    // data layer stays readable through practiceData().
    m_practiceDataQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (!isConnected() || !queries)
        return;
    m_practiceDataQuery = queries->practiceDataForCompatibilityChecking();
    // The member is set and the listener added before start(), so a delivery made while starting
    // would already be recognised by queryDidUpdate().
    m_practiceDataQuery->addListener(this, &UpdateManager::queryDidUpdate);
    m_practiceDataQuery->start();
}

void UpdateManager::startCheckingForServerUpdatesIfNeeded()
{
    if (m_lastServerUpdateCheck.isValid()) {
        const qint64 elapsed = m_lastServerUpdateCheck.secsTo(QDateTime::currentDateTime());
        // 3600 seconds after the last check this returns, after 90000 it goes on. A negative value
        // means the clock was set back; it counts as due, or the checks would wait until the clock
        // had caught up.
        if (elapsed >= 0 && elapsed < serverUpdateCheckInterval)
            return;
    }
    if (!internetIsReachable())
        return;
    if (!isConnected()) {
        m_serverAppCastBlob.reset();
        return;
    }
    if (m_serverAppCastBlob && m_serverAppCastBlob->pending())
        return;
    const QUrl feed = m_context ? m_context->corvanServerAppCastFileURL() : QUrl();
    BlobManager *blobManager = blobManagerInstance();
    if (feed.isEmpty() || !blobManager)
        return;
    std::shared_ptr<HTTPBlob> blob = blobManager->blobWithURL(feed);
    if (!blob)
        return;
    // Stored before fetching starts, because blobDidUpdate() accepts only the blob held in this
    // member.
    m_serverAppCastBlob = blob;
    blob->addListener(this, QVariant());
    blob->startFetchingData();
}

void UpdateManager::determineIfServerHasUpdate()
{
    const std::optional<CorvanPracticeData> record = practiceData();
    // Record and feed may arrive in either order; the call for the first one ends here and the
    // call for the second goes on.
    if (!record || !m_serverAppCastBlob)
        return;
    const QUrl cached = m_serverAppCastBlob->cachedURL();
    if (cached.isEmpty())
        return;
    // Cleared before reading, so a feed that cannot be parsed leaves no version from an earlier
    // one behind.
    m_latestServerVersion.reset();
    QFile file(cached.toLocalFile());
    const std::optional<QList<UpdateFeedItem>> items =
        file.open(QIODevice::ReadOnly) ? parseUpdateFeed(file.readAll()) : std::nullopt;
    if (items) {
        for (const UpdateFeedItem &item : *items) {
            // The first enclosure with a short version wins and the feed's entries are not
            // compared with each other: for none, 2.4, 2.3 the result is 2.4. The order of the
            // feed therefore matters.
            if (item.shortVersion) {
                m_latestServerVersion = item.shortVersion;
                break;
            }
        }
        if (!m_latestServerVersion) {
            qCWarning(lcUpdateManager, "Could not find the latest server version on the Server AppCast");
        } else if (CompareVersionStrings(record->serverVersion.value_or(QString()), *m_latestServerVersion)
                   == -1) {
            NotificationCenter::defaultCenter().post(foundServerUpdateNotification, this);
        }
        if (m_context && m_context->debuggingState())
            qCInfo(lcUpdateManager, "No Errors in Parsing the Server AppCast");
    } else {
        qCWarning(lcUpdateManager, "Errors in Parsing the Server AppCast");
    }
    // Also set after a feed that could not be parsed, so that one is not fetched again before the
    // interval has passed. A blob without a cached file returned earlier and does not count as a
    // check.
    m_lastServerUpdateCheck = QDateTime::currentDateTime();
}

void UpdateManager::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    updateQueries();
    startCheckingForServerUpdatesIfNeeded();
}

void UpdateManager::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    m_serverAppCastBlob.reset();
    // Must be cleared before resetActiveQueries(), which starts the feed check; the time of the
    // previous check could otherwise hold it back.
    m_lastServerUpdateCheck = QDateTime();
    resetActiveQueries();
}

void UpdateManager::resetActiveBlobs()
{
    MobileObject::resetActiveBlobs();
    m_serverAppCastBlob.reset();
    // The feed is fetched through the new manager when a check is due: a
    // blob manager published after the data layer would otherwise leave the
    // check undone until the next change of reachability.
    startCheckingForServerUpdatesIfNeeded();
}

void UpdateManager::abortActiveBlobs()
{
    MobileObject::abortActiveBlobs();
    m_serverAppCastBlob.reset();
}

void UpdateManager::setInternetIsReachable(bool value)
{
    MobileObject::setInternetIsReachable(value);
    startCheckingForServerUpdatesIfNeeded();
}

void UpdateManager::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_practiceDataQuery)
        return;
    checkVersionCompatibility();
    determineIfServerHasUpdate();
}

void UpdateManager::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &)
{
    // A blob that has been replaced or dropped may still report; comparing it with the member
    // keeps its data out. Updates during the download are passed over as well.
    if (blob && !blob->pending() && blob == m_serverAppCastBlob)
        determineIfServerHasUpdate();
}
