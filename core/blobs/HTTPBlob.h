#pragma once

#include "blobs/Blob.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// A blob handle whose file comes from a web address instead of the
// database: the release feed of the update checks, the template catalogue
// and its files. startFetchingData() first probes the address (10 s), then
// downloads the address the probe ended at (after redirections) into a
// private folder of its own under the user's temporary folder; the file
// does not enter the blob cache. The end of a download (status, listener,
// the server's reply date for the manager's delegate) is handled on the
// main thread.
//
// A reply with an HTTP error status is a failed download, and a name from the
// address that could not stand as a file name becomes "DownloadedFile".
class HTTPBlob : public Blob
{
    Q_OBJECT

public:
    static constexpr int DefaultProbeTimeout = 10000; // milliseconds
    // The download fails when no data arrives for this long.
    static constexpr int DefaultDownloadTimeout = 60000; // milliseconds

    ~HTTPBlob() override;

    QUrl blobURL() const;
    void setBlobURL(const QUrl &blobURL);
    int probeTimeout() const { return m_probeTimeout; }
    void setProbeTimeout(int milliseconds) { m_probeTimeout = milliseconds; }
    int downloadTimeout() const { return m_downloadTimeout; }
    void setDownloadTimeout(int milliseconds) { m_downloadTimeout = milliseconds; }

    // Probes blobURL, then downloads the address it ends at. A probe that
    // gets no reply leaves the handle as it was, without telling anyone.
    void startFetchingData() override;
    // The download proper, for the final address.
    void startFetchingDataWithURL(const QUrl &url);
    // The downloaded file while loaded.
    QUrl cachedURL() override;
    // A web blob never makes an image.
    void startGeneratingImage() override { }
    // From any thread: status aborted and the download cancelled (on the
    // main thread); the listener is not told.
    void abort() override;
    // Main thread only.
    void notifyListener() override;

    // An HTTP "Date" header ("Sun, 06 Nov 1994 08:49:37 GMT", or a numeric
    // zone offset such as "+0200" for the zone): the instant it names.
    static std::optional<QDateTime> dateFromHTTPDate(const QByteArray &header);

private:
    explicit HTTPBlob(BlobManager *blobManager);
    friend class BlobManager;

    void _abort();
    void _notifyListener();
    QNetworkAccessManager *network();
    void probeFinished(QNetworkReply *reply);
    void downloadFinished(QNetworkReply *reply);
    void dropDownload();

    mutable std::mutex m_blobURLMutex;
    QUrl m_blobURL;
    int m_probeTimeout = DefaultProbeTimeout;
    int m_downloadTimeout = DefaultDownloadTimeout;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_probe;
    QUrl m_probeFinalURL;
    QPointer<QNetworkReply> m_downloadTask;
    QSaveFile *m_file = nullptr;
    QUrl m_createdURL;
    QUrl m_cachedURL;
};
