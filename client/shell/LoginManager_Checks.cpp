// The checks of a connection (database compatibility, computer clock), the
// day-change timer and the password rule.

#include "shell/LoginManager.h"

#include "shell/CorvanVersions.h"
#include "shell/LoginManagerDelegate.h"

#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/HTTPBlob.h"
#include "database/QDQuery.h"
#include "database/QDSession.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uistrings/DateAdditions.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {
// The application's name in the texts ("CFBundleName").
const QString &applicationName()
{
    static const QString name = QStringLiteral("Corvan");
    return name;
}
} // namespace

// --- Database compatibility ---------------------------------------------------

void LoginManager::sendDatabaseIncompatible(const QString &title, const QString &message)
{
    // The delegate is held weakly and may be gone by now. The signal goes out either way, after
    // the delegate has been told.
    if (LoginManagerDelegate *delegate = m_delegate.get())
        delegate->loginManagerDatabaseIncompatibleWithApp(this, title, message);
    emit loginManagerDatabaseIncompatibleWithApp(this, title, message);
}

// Looks for the practice record's protocol version among those the versions resource lists for
// this client. The result alone does not tell the cause of a refusal; the title and text sent
// through sendDatabaseIncompatible do.
bool LoginManager::applicationCompatibileWithConnectedDatabase()
{
    // Without a connection there is no database to refuse, so the answer is yes and nothing is
    // published.
    if (!isConnected())
        return true;
    LocalizedStrings *texts = strings();
    const QString identifier =
        CorvanVersions::lookupIdentifier(QString::fromLatin1(CorvanVersions::ClientBundleIdentifier));
    const QString version = CorvanVersions::clientVersion();
    // A missing or unreadable resource counts as a missing entry.
    const std::optional<CorvanVersions> versions = CorvanVersions::load(m_platform.versionsPath);
    const QList<qint64> supported =
        versions ? versions->protocolVersions(identifier, version) : QList<qint64>();
    // Leaving here on an empty list also protects the search for the smallest version below, which
    // dereferences its result and so needs at least one element.
    if (supported.isEmpty()) {
        sendDatabaseIncompatible(
            texts->couldNotDetermineTheAppProtocolTitle(),
            PlaceholderFormatter::format(texts->plistForBundleIdentifierBundleVersionMissingAlert(),
                                         {identifier, version}));
        return false;
    }

    // A record already read is preferred. Only without one is the query run, on the default
    // session. Its last result counts; a failed query, an empty list or a result of another type
    // leaves the record unset.
    std::optional<CorvanPracticeData> record = practiceData();
    if (!record) {
        QDError error;
        const std::optional<QDResultList> results =
            m_privateQueriesInstance->practiceDataForCompatibilityChecking()
                ->executeWithDefaultSessionUsingError(&error);
        if (results && !results->isEmpty())
            if (const auto *result = dynamic_cast<const CorvanPracticeDataResult *>(results->last().get()))
                record = result->practiceData();
    }
    // Without a practice record the database is refused silently: the
    // session stays connected and nothing is published.
    if (!record)
        return false;
    if (!record->protocolVersion) {
        sendDatabaseIncompatible(texts->couldNotDetermineTheDatabaseProtocolTitle(),
                                 texts->databaseProtocolVersionCannotBeFoundAlert());
        return false;
    }
    const qint64 databaseVersion = *record->protocolVersion;
    if (supported.contains(databaseVersion))
        return true;
    // With 5, 6 and 8 supported, version 4 lies below the smallest, so the server is reported as
    // outdated. Versions 7 and 9 both take the other branch, which reports the application as too
    // old, although 7 falls in a gap.
    if (databaseVersion < *std::min_element(supported.cbegin(), supported.cend()))
        sendDatabaseIncompatible(texts->serverHasNotBeenUpdatedTitle(),
                                 PlaceholderFormatter::format(
                                     texts->serverDatabaseVersionHasNotBeenUpdatedToWorkWithAppVersionAlert(),
                                     {record->serverVersion.value_or(QString()), applicationName()}));
    else
        sendDatabaseIncompatible(
            PlaceholderFormatter::format(texts->applicationHasNotBeenUpdatedTitle(), {applicationName()}),
            PlaceholderFormatter::format(texts->applicationTooOldForThisServerAlert(),
                                         {applicationName(), version}));
    return false;
}

// --- Computer clock -----------------------------------------------------------

bool LoginManager::isAcceptedTimeServer(const QString &url)
{
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty())
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    // A plain reply could be forged on the way; one from this machine cannot.
    const QHostAddress host(address.host());
    // QHostAddress reads only numeric addresses and is null for a name, so "localhost" has to be
    // compared as text.
    return address.scheme() == QLatin1String("http")
           && (address.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()));
}

// Sends the request and returns at once; the verdict comes later through clockReplyFinished. Only
// the first server of the list is asked, and an empty list means no check.
void LoginManager::verifyComputerTimeSetting()
{
    if (m_platform.timeServerURLList.isEmpty())
        return;
    const QString url = m_platform.timeServerURLList.first();
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request {QUrl(url)};
    // A cached reply would carry the Date of an earlier request and could make a correct clock
    // look wrong.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A transfer that stalls for ten seconds is aborted. It emits finished as well, so the reply
    // is still deleted.
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->get(request);
    // With the manager as context object the lambda does not run once the manager is gone. The
    // reply is the sender of this signal, hence deleteLater instead of a direct delete.
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        clockReplyFinished(url, reply->rawHeader("Date"));
    });
}

void LoginManager::clockReplyFinished(const QString &url, const QByteArray &dateHeader)
{
    if (CorvanCoreDebuggingEnabled)
        qInfo("Time Server %s has Date: %s", qPrintable(url), dateHeader.constData());
    // No reply, or no date in it, leaves the clock as it was.
    if (dateHeader.isEmpty())
        return;
    // An unreadable header becomes an invalid date, which the comparison ignores.
    verifyComputerDateWithInternetDate(HTTPBlob::dateFromHTTPDate(dateHeader).value_or(QDateTime()));
}

void LoginManager::verifyComputerDateWithInternetDate(const QDateTime &date)
{
    const QDateTime now = QDateTime::currentDateTime();
    if (CorvanCoreDebuggingEnabled)
        qInfo("Internet Timestamp: %s received at %s", qPrintable(date.toString(Qt::ISODate)),
              qPrintable(now.toString(Qt::ISODate)));
    if (!date.isValid() || DateAdditions::isWithinNumberOfDays(date, 2, now))
        return;
    // The state changes before anyone is told, so the delegate and the receivers of the signal
    // already find queries disallowed. An acceptable date has left above and does not set these
    // flags back to true.
    m_computerTimeSettingValid = false;
    m_queriesAllowed = false;
    stateDidChange();
    if (LoginManagerDelegate *delegate = m_delegate.get())
        delegate->loginManagerComputerDateSettingNotValid(this);
    emit loginManagerComputerDateSettingNotValid(this);
}

// A second source of server time besides verifyComputerTimeSetting: dates of responses reported by
// the blob manager. They count only if the URL is one of the listed time servers.
void LoginManager::blobManager(BlobManager *blobManager, const QDateTime &didReceiveURLResponseWithDate,
                               const QUrl &fromURL)
{
    Q_UNUSED(blobManager);
    if (!fromURL.isValid())
        return;
    const bool fromTimeServer =
        std::any_of(m_platform.timeServerURLList.cbegin(), m_platform.timeServerURLList.cend(),
                    [&](const QString &url) { return QUrl(url) == fromURL; });
    if (fromTimeServer)
        verifyComputerDateWithInternetDate(didReceiveURLResponseWithDate);
}

// A jump of the clock makes the interval of a running timer wrong. Treating the timer as fired
// compares the days at once and arms it again from the new time.
void LoginManager::systemClockDidChange()
{
    verifyComputerTimeSetting();
    if (m_midnightTimer)
        midnightTimerFired();
    else
        startMidnightTimer();
}

// --- Day change ---------------------------------------------------------------

void LoginManager::startMidnightTimer(const QDateTime &armedAt)
{
    // This clears m_midnightTimerStart, so armedAt must not refer to that member;
    // midnightTimerFired passes a local value.
    stopMidnightTimer();
    m_midnightTimerStart = armedAt;
    m_midnightTimer = new QTimer(this);
    m_midnightTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early: an hour before midnight.
    m_midnightTimer->setTimerType(Qt::PreciseTimer);
    // If the target has already passed, the negative interval becomes 0 and the timer fires at
    // once. The upper bound of 172,800,000 ms keeps the cast to int in range.
    const qint64 interval = QDateTime::currentDateTime().msecsTo(DateAdditions::corvanTomorrow(armedAt));
    m_midnightTimer->setInterval(int(std::clamp<qint64>(interval, 0, 2 * 86400 * 1000LL)));
    connect(m_midnightTimer, &QTimer::timeout, this, &LoginManager::midnightTimerFired);
    m_midnightTimer->start();
}

void LoginManager::stopMidnightTimer()
{
    delete m_midnightTimer;
    m_midnightTimer = nullptr;
    m_midnightTimerStart = QDateTime();
}

// Armed on 3 May at 14:00 and fired on 4 May at 00:00, the two dates differ and the change is
// announced. Fired a second early, still on 3 May, it announces nothing and is armed again for the
// rest. Only inequality counts, so a clock set back by a day is a change too.
void LoginManager::midnightTimerFired()
{
    const QDateTime start = m_midnightTimerStart;
    const QDateTime fire = QDateTime::currentDateTime();
    if (start.isValid()
        && DateAdditions::corvanDateAtMidnight(start) != DateAdditions::corvanDateAtMidnight(fire)) {
        m_dailyTimerInfo = KRDailyTimerInfo {start, fire};
        emit dailyTimerInfoChanged();
        if (LoginManagerDelegate *delegate = m_delegate.get())
            delegate->loginManagerDayDidChange(this);
        emit loginManagerDayDidChange(this);
    }
    // The timer is single-shot, so it is armed again whether or not the day changed. The moment of
    // firing becomes the start of the next comparison.
    startMidnightTimer(fire);
}

// --- Password strength --------------------------------------------------------

bool LoginManager::passwordIsStrong(const QString &password)
{
    if (password.isNull() || password.size() < 8)
        return false;
    bool lower = false, upper = false, digit = false, punctuation = false;
    // Whole code points are needed here: half of a surrogate pair has no case or digit category of
    // its own.
    for (const char32_t c : password.toUcs4()) {
        lower = lower || QChar::isLower(c);
        // Titlecase letters (the "Dz" digraph) count as uppercase ones.
        upper = upper || QChar::isUpper(c) || QChar::category(c) == QChar::Letter_Titlecase;
        digit = digit || QChar::category(c) == QChar::Number_DecimalDigit;
        // Symbols are not punctuation in Unicode: "Abcdef1!" passes, while "Abcdef1+" fails
        // because the plus sign is a mathematical symbol.
        punctuation = punctuation || QChar::isPunct(c);
    }
    return lower && upper && digit && punctuation;
}
