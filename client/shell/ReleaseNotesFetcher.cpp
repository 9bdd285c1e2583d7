/*
 * Runs a chain of web requests whose end is one text file opened for the user. The release list
 * yields the ids, each id gets its own detail request, and the answer that leaves nothing
 * outstanding triggers the writing. m_objects carries the state between the callbacks: an entry
 * without notes is still waiting, and a failed one is taken out. Once m_fileURL is set, the
 * command skips the whole chain.
 */
#include "shell/ReleaseNotesFetcher.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReleaseNotes, "corvan.shell.releasenotes")

namespace {

// Missing notes mean that the answer is still awaited. This holds because detailsArrived removes a
// failed release instead of leaving it in the list without notes.
bool lacksNotes(const std::shared_ptr<ReleaseNotesFetcher::ReleaseNotesObject> &object)
{
    return !object->releaseNotes;
}

// A JSON text member that is there and not empty.
std::optional<QString> filledText(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

ReleaseNotesFetcher::ReleaseNotesFetcher(const UpdateSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_network(new QNetworkAccessManager(this))
    , m_opener(&PreviewPanel::openURL)
{ }

ReleaseNotesFetcher::~ReleaseNotesFetcher() = default;

QString ReleaseNotesFetcher::releasesPath() const
{
    // Each name is encoded by itself, so a slash inside it cannot split the path: "a/b" becomes
    // "a%2Fb" and stays one segment.
    const auto segment = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    return QStringLiteral("/v0.1/apps/") + segment(m_settings.releaseAccountOwner) + QLatin1Char('/')
           + segment(m_settings.releaseAccountApplication) + QStringLiteral("/releases");
}

QNetworkRequest ReleaseNotesFetcher::request(const QString &pathAndQuery) const
{
    // The paths passed in begin with a slash, so one at the end of the base is dropped to avoid a
    // double slash.
    const QString base = m_settings.releaseService.toString(QUrl::StripTrailingSlash);
    QNetworkRequest networkRequest(QUrl(base + pathAndQuery, QUrl::StrictMode));
    if (!m_settings.releaseAPIToken.isEmpty())
        networkRequest.setRawHeader("X-API-Token", m_settings.releaseAPIToken.toUtf8());
    return networkRequest;
}

void ReleaseNotesFetcher::showReleaseNotes()
{
    if (!m_fileURL.isEmpty()) {
        m_opener(m_fileURL);
        emit releaseNotesOpened(m_fileURL);
        return;
    }
    // any_of is false for an empty list, so a fetch in which every release was dropped does not
    // block the command, and it can ask the service again.
    if (m_objects && std::any_of(m_objects->cbegin(), m_objects->cend(), lacksNotes))
        return;
    getWebResource(*m_network, request(releasesPath() + QStringLiteral("?published_only=true")),
                   m_settings.timeoutMilliseconds, this,
                   [this](const WebReply &reply) { releaseListArrived(reply); });
}

void ReleaseNotesFetcher::showReleaseListFailure()
{
    // Nothing was to be saved: the notes could not be had from the service.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->executionErrorTitle();
    alert.informativeText = strings->commandCouldNotBeCompleted();
    AlertPresenter::shared().runModal(alert);
    emit releaseListFailed();
}

void ReleaseNotesFetcher::releaseListArrived(const WebReply &reply)
{
    if (!reply.succeeded() || reply.body.isEmpty()) {
        qCWarning(lcReleaseNotes, "The release list could not be had (HTTP status %d)", reply.status);
        showReleaseListFailure();
        return;
    }
    QList<std::optional<qint64>> releaseIDs;
    // A body that is not JSON gives a null document, whose array is empty. It therefore ends in
    // the failure branch for an empty id list below.
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    for (const QJsonValue release : document.array()) {
        const QJsonValue identifier = release.toObject().value(QLatin1String("id"));
        const double number = identifier.toDouble(-1);
        // JSON numbers arrive as doubles, so only whole, non-negative ones count as ids. 12 is
        // kept, 12.5 is skipped because it converts to 12, and the text "12" is skipped because it
        // is no number.
        if (identifier.isDouble() && number >= 0 && number == double(qint64(number)))
            releaseIDs.append(qint64(number));
    }
    if (releaseIDs.isEmpty()) {
        qCWarning(lcReleaseNotes, "The release list names no release");
        showReleaseListFailure();
        return;
    }
    startFetchingReleaseNotesForReleaseIDs(releaseIDs);
}

void ReleaseNotesFetcher::startFetchingReleaseNotesForReleaseIDs(
    const QList<std::optional<qint64>> &releaseIDs)
{
    if (releaseIDs.isEmpty())
        return;
    // The command can be given twice before the first list arrives. If the second list comes while
    // details are outstanding, it is dropped here and does not replace the entries being filled.
    if (m_objects && std::any_of(m_objects->cbegin(), m_objects->cend(), lacksNotes))
        return;
    ReleaseNotesObjectList objects;
    for (const std::optional<qint64> &releaseID : releaseIDs)
        objects.append(std::make_shared<ReleaseNotesObject>(ReleaseNotesObject {releaseID, std::nullopt}));
    // The full list is in place before the first request, so no early answer can take a partly
    // built list for a finished one. The loop runs over the local copy, because the call inside it
    // may remove entries from m_objects.
    m_objects = objects;
    for (const std::shared_ptr<ReleaseNotesObject> &object : objects)
        fetchReleaseNotesForRelaseNotesObject(object);
}

void ReleaseNotesFetcher::fetchReleaseNotesForRelaseNotesObject(
    const std::shared_ptr<ReleaseNotesObject> &object)
{
    if (!object->releaseID) {
        if (m_objects)
            m_objects->removeAll(object);
        return;
    }
    // The callback shares ownership of the entry, which therefore outlives its removal from the
    // list or the list's replacement.
    getWebResource(*m_network,
                   request(releasesPath() + QLatin1Char('/') + QString::number(*object->releaseID)),
                   m_settings.timeoutMilliseconds, this,
                   [this, object](const WebReply &reply) { detailsArrived(object, reply); });
}

void ReleaseNotesFetcher::detailsArrived(const std::shared_ptr<ReleaseNotesObject> &object,
                                         const WebReply &reply)
{
    // The entries are compared as pointers, so an entry of an earlier list does not match a newer
    // one with the same release id.
    if (!m_objects || !m_objects->contains(object))
        return; // an answer for a list that has been replaced
    std::optional<QString> notes;
    if (reply.succeeded()) {
        const QJsonObject details = QJsonDocument::fromJson(reply.body).object();
        const std::optional<QString> shortVersion = filledText(details, QLatin1String("short_version"));
        const std::optional<QString> version = filledText(details, QLatin1String("version"));
        const std::optional<QString> releaseNotes = filledText(details, QLatin1String("release_notes"));
        // Short version 2.1 and version 340 give the heading "2.1 (340)", then a blank line and
        // the notes.
        if (shortVersion && version && releaseNotes)
            notes = *shortVersion + QStringLiteral(" (") + *version + QStringLiteral(")\n\n") + *releaseNotes;
    }
    if (notes) {
        object->releaseNotes = notes;
    } else {
        qCWarning(lcReleaseNotes, "Release %lld gave no notes (HTTP status %d)", *object->releaseID,
                  reply.status);
        m_objects->removeAll(object);
    }
    // Answers may come in any order. With three releases, the first two return here and the third
    // goes on, whether it brought notes or was dropped.
    if (std::any_of(m_objects->cbegin(), m_objects->cend(), lacksNotes))
        return;
    if (m_objects->isEmpty()) {
        emit releaseNotesUnavailable();
        return;
    }
    writeAndOpen();
}

void ReleaseNotesFetcher::writeAndOpen()
{
    // detailsArrived calls this only when the list is not empty and no entry lacks notes, so each
    // one can be dereferenced.
    QStringList notes;
    for (const std::shared_ptr<ReleaseNotesObject> &object : std::as_const(*m_objects))
        notes.append(*object->releaseNotes);
    // Ends the fetch before the writing is tried. If that fails, both the list and m_fileURL are
    // empty, and the next command starts over with the release list.
    m_objects.reset();
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingFileName(
        LocalizedStrings::sharedInstance()->releaseNotesDefaultName(), QStringLiteral("txt"));
    if (path) {
        QSaveFile file(*path);
        // QSaveFile puts the text at its final path only on commit, so the URL is remembered only
        // after that has succeeded. A failure at any of the three steps falls through to the
        // warning.
        if (file.open(QIODevice::WriteOnly) && file.write(notes.join(separator).toUtf8()) >= 0
            && file.commit()) {
            m_fileURL = QUrl::fromLocalFile(*path);
            m_opener(m_fileURL);
            emit releaseNotesOpened(m_fileURL);
            return;
        }
    }
    qCWarning(lcReleaseNotes, "The release notes could not be written");
    emit releaseNotesUnavailable();
}
