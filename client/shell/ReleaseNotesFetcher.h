#pragma once

#include "shell/UpdateServices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The notes of every published client release, fetched from the release
// service, joined into one text file in the order of the service's release
// list and opened with the desktop's text viewer. Fetched at most once per
// process: once written, the command only opens the file again. An answer
// that is not a release's notes (an error status, no JSON object, a field
// missing or empty) drops that release; the file holds the others. Every
// request ends in an answer or a time-out. Everything runs on the main
// thread, so the command and the answers never see the list half changed.
class ReleaseNotesFetcher : public QObject
{
    Q_OBJECT

public:
    // One release while its notes are fetched.
    struct ReleaseNotesObject
    {
        std::optional<qint64> releaseID;
        std::optional<QString> releaseNotes; // as shown; none until fetched
    };
    using ReleaseNotesObjectList = QList<std::shared_ptr<ReleaseNotesObject>>;

    static inline const QString separator = QStringLiteral("\n\n\n*\n*\n*\n\n\n");

    explicit ReleaseNotesFetcher(const UpdateSettings &settings = UpdateSettings::load(),
                                 QObject *parent = nullptr);
    ~ReleaseNotesFetcher() override;

    const UpdateSettings &settings() const { return m_settings; }

    // The Help menu's command: opens the file when there is one, does
    // nothing while release details are outstanding, else asks for the
    // release list.
    void showReleaseNotes();
    // One detail request per release, unless a fetch is under way.
    void startFetchingReleaseNotesForReleaseIDs(const QList<std::optional<qint64>> &releaseIDs);
    void fetchReleaseNotesForRelaseNotesObject(const std::shared_ptr<ReleaseNotesObject> &object);

    // The releases being fetched; none when no fetch runs.
    const std::optional<ReleaseNotesObjectList> &releaseNotesObjectArray() const { return m_objects; }
    // The file of the last complete fetch; empty before.
    QUrl releaseNotesFileURL() const { return m_fileURL; }

    // Opens the file (the desktop's default application unless a test sets
    // its own).
    using URLOpener = std::function<bool(const QUrl &url)>;
    void setURLOpener(URLOpener opener) { m_opener = std::move(opener); }

signals:
    // The release list could not be had: the person was told.
    void releaseListFailed();
    // The file was written and opened.
    void releaseNotesOpened(const QUrl &fileURL);
    // Every release was dropped, or the file could not be written.
    void releaseNotesUnavailable();

private:
    QNetworkRequest request(const QString &pathAndQuery) const;
    QString releasesPath() const;
    void releaseListArrived(const WebReply &reply);
    void detailsArrived(const std::shared_ptr<ReleaseNotesObject> &object, const WebReply &reply);
    void writeAndOpen();
    void showReleaseListFailure();

    UpdateSettings m_settings;
    QNetworkAccessManager *m_network;
    std::optional<ReleaseNotesObjectList> m_objects;
    QUrl m_fileURL;
    URLOpener m_opener;
};
