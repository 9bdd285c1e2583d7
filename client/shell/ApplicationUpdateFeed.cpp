/*
 * Fetches the update feed, picks a release above the running version and offers it, opening the
 * download page if the user agrees. Timed checks and the user's own checks meet in check(), which
 * lets one request run at a time; finishCheck() then parses the reply, selects a release and
 * reports. The feed address is cached in m_redirectURL and shared with the start-up request that
 * resolves redirects. A finished check emits checkFinished once, after its alerts have been
 * answered.
 */
#include "shell/ApplicationUpdateFeed.h"

#include "support/PlaceholderFormatter.h"
#include "support/VersionComparison.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uipreview/PreviewPanel.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

Q_LOGGING_CATEGORY(lcUpdateFeed, "corvan.shell.updates")

ApplicationUpdateFeed::Context::~Context() = default;

ApplicationUpdateFeed::ApplicationUpdateFeed(Context &context, const UpdateSettings &settings,
                                             TimerClock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_settings(settings)
    , m_clock(clock)
    , m_network(new QNetworkAccessManager(this))
    , m_opener(&PreviewPanel::openURL)
{ }

ApplicationUpdateFeed::~ApplicationUpdateFeed() = default;

QUrl ApplicationUpdateFeed::corvanApplicationAppCastRedirectURL()
{
    // The choice between the two feeds sticks: a later change of isDemo() has no effect until
    // startFetchingCorvanApplicationAppCastFinalURL() clears the cached address.
    if (m_redirectURL.isEmpty())
        m_redirectURL = m_context.isDemo() ? m_settings.sampleDataFeed : m_settings.applicationFeed;
    return m_redirectURL;
}

void ApplicationUpdateFeed::startFetchingCorvanApplicationAppCastFinalURL()
{
    m_redirectURL.clear();
    getWebResource(*m_network, QNetworkRequest(corvanApplicationAppCastRedirectURL()),
                   m_settings.timeoutMilliseconds, this, [this](const WebReply &reply) {
                       // After a transport error m_finalURL keeps its earlier value. The signal
                       // below is sent in both cases, so a listener must not take it as a sign of
                       // success.
                       if (reply.transportError) {
                           qCWarning(lcUpdateFeed, "%s dataTaskWithRequestError,%s",
                                     metaObject()->className(), qUtf8Printable(reply.errorString));
                       } else {
                           m_finalURL = reply.finalURL;
                       }
                       emit appCastFinalURLResolved();
                   });
}

void ApplicationUpdateFeed::configureUpdaterIfNeeded()
{
    // A second call must not start another timer or another immediate check.
    if (m_configured)
        return;
    m_configured = true;
    scheduleAutomaticCheck();
    // The sample data checks after each valid connection instead.
    if (!m_context.isDemo())
        checkForUpdatesInBackground();
}

void ApplicationUpdateFeed::scheduleAutomaticCheck()
{
    // The callback arms the next timer before it checks, so the interval of 3 x 86400 = 259200
    // seconds runs from firing to firing and not from the end of a check. m_automaticCheck owns
    // the timer.
    m_automaticCheck = m_clock.startTimer(automaticCheckInterval, [this] {
        scheduleAutomaticCheck();
        checkForUpdatesInBackground();
    });
}

void ApplicationUpdateFeed::checkForApplicationUpdate()
{
    // Outside sample-data mode the first call here already starts a background check. If that is
    // still under way, check(true) joins it instead of sending a second request.
    configureUpdaterIfNeeded();
    check(true);
}

void ApplicationUpdateFeed::checkForUpdatesInBackground()
{
    check(false);
}

void ApplicationUpdateFeed::check(bool askedByUser)
{
    if (m_checking) {
        // The check under way answers the person too.
        m_pendingUserCheck = m_pendingUserCheck || askedByUser;
        return;
    }
    m_checking = true;
    m_pendingUserCheck = askedByUser;
    getWebResource(*m_network, QNetworkRequest(corvanApplicationAppCastRedirectURL()),
                   m_settings.timeoutMilliseconds, this, [this](const WebReply &reply) {
                       // The flags are read and reset before finishCheck(), which may sit in a
                       // modal alert. A check requested during that alert then starts a request of
                       // its own instead of joining one whose reply has already been used.
                       const bool askedByUser = m_pendingUserCheck;
                       m_checking = false;
                       m_pendingUserCheck = false;
                       finishCheck(reply, askedByUser);
                   });
}

void ApplicationUpdateFeed::finishCheck(const WebReply &reply, bool askedByUser)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // No value stands for both a failed request and a body that can't be parsed. An empty list is
    // not a failure and goes on to the "no update" branch.
    const std::optional<QList<UpdateFeedItem>> items =
        reply.succeeded() ? parseUpdateFeed(reply.body) : std::nullopt;
    if (!items) {
        qCWarning(lcUpdateFeed, "The update feed could not be read (HTTP status %d)", reply.status);
        if (askedByUser) {
            AlertPresenter::Alert alert;
            alert.messageText = strings->checkForUpdatesTitle();
            alert.informativeText = strings->updateFeedCouldNotBeReadAlert();
            AlertPresenter::shared().runModal(alert);
        }
        emit checkFinished(CheckOutcome::Failed);
        return;
    }
    const std::optional<UpdateFeedItem> best = bestValidUpdateInAppcast(*items);
    if (!best) {
        if (askedByUser) {
            AlertPresenter::Alert alert;
            alert.messageText = strings->checkForUpdatesTitle();
            alert.informativeText =
                PlaceholderFormatter::format(strings->applicationIsUpToDateAlert(),
                                             {QCoreApplication::applicationName(), runningVersion()});
            alert.style = AlertPresenter::Style::Informational;
            AlertPresenter::shared().runModal(alert);
        }
        emit checkFinished(CheckOutcome::NoUpdate);
        return;
    }
    offer(*best);
    emit checkFinished(CheckOutcome::UpdateOffered);
}

QString ApplicationUpdateFeed::runningVersion() const
{
    return m_runningVersion.value_or(QCoreApplication::applicationVersion());
}

// Goes through the items once, keeping the best so far. With 5.2.0 running and the feed giving
// 5.2.1, 5.3.0 and 5.3.0 again, the first item is taken, the second replaces it, and the third
// compares as equal and is passed over. The method isn't a plain query: it may stop in a modal
// warning before it returns.
std::optional<UpdateFeedItem>
ApplicationUpdateFeed::bestValidUpdateInAppcast(const QList<UpdateFeedItem> &items)
{
    const QString running = runningVersion();
    std::optional<UpdateFeedItem> choice;
    for (const UpdateFeedItem &item : items) {
        if (item.version.isEmpty() || CompareVersionStrings(running, item.version) >= 0)
            continue;
        // Equal versions keep the earlier item.
        if (!choice || CompareVersionStrings(choice->version, item.version) < 0)
            choice = item;
    }
    if (!choice)
        return std::nullopt;

    // Only the first two parts count for compatibility: a display version of 5.3.1 gives 5.3,
    // which brings up the warning against a server version of 5.2 but not against 5.3. A version
    // without a dot can't be compared this way and is returned without a warning.
    const QStringList parts = choice->displayVersion().split(QLatin1Char('.'));
    if (parts.size() < 2)
        return choice;
    const QString majorMinor = parts.at(0) + QLatin1Char('.') + parts.at(1);
    const std::optional<QString> serverVersion = m_context.serverVersion();
    // While nobody is logged in there is no server version, so the release is offered without the
    // warning.
    if (!serverVersion || CompareVersionStrings(majorMinor, *serverVersion) == 0)
        return choice;

    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->possibleIncompatibilityTitle();
    alert.informativeText = PlaceholderFormatter::format(strings->possibleUpdateIncompatibilityFormatAlert(),
                                                         {choice->version, *serverVersion});
    alert.buttonTitles = {strings->cancel(), strings->installUpdateLabel()};
    // Cancel comes first in this alert, so the first button drops the release altogether; no
    // older, compatible item is tried in its place.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return std::nullopt;
    return choice;
}

void ApplicationUpdateFeed::offer(const UpdateFeedItem &item)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    // The feed's own texts stay out of the alert's title, which may render
    // markup; the version goes into its plain-text part.
    alert.messageText = strings->checkForUpdatesTitle();
    alert.informativeText = PlaceholderFormatter::format(
        strings->installAvailableUpdateConfirmationAlert(),
        {QCoreApplication::applicationName() + QLatin1Char(' ') + item.displayVersion()});
    alert.buttonTitles = {strings->installUpdateLabel(), strings->doNotUpdateLabel()};
    alert.style = AlertPresenter::Style::Informational;
    // Here the install button is the first one, the reverse of the incompatibility warning.
    if (AlertPresenter::shared().runModal(alert) != AlertPresenter::FirstButtonReturn)
        return;
    // The address comes from the feed, so its scheme is tested before anything is opened. A file:
    // address, for example, is logged and dropped, and the check still ends as UpdateOffered.
    const QString scheme = item.downloadPage.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        qCWarning(lcUpdateFeed, "The release's download page is no web address");
        return;
    }
    m_opener(item.downloadPage);
}
