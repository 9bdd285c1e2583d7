#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

class BlobManager;

// The statuses of a blob handle; a handle is pending while it uploads or
// downloads.
enum BlobStatus : int {
    BlobStatusUnknown = 0,
    BlobStatusUploading = 1,
    BlobStatusDownloading = 2,
    BlobStatusLoaded = 3,
    BlobStatusAborted = 4,
};

// A screen's handle on one blob: its status, sizes, file name and blob ID,
// the URL of its cached file once loaded, an image of it, and one listener
// (a QObject deriving from BlobListener, held weakly) told of every change.
//
// Handles are made by the blob manager (std::shared_ptr; the manager holds
// them weakly) and used on the main thread only. Everything a handle does
// goes through its manager, which updates it on the main thread.
class Blob : public QObject, public std::enable_shared_from_this<Blob>
{
    Q_OBJECT
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusString READ statusString NOTIFY statusChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY statusChanged)
    Q_PROPERTY(QUrl cachedURL READ cachedURL NOTIFY statusChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(qint64 transferredBytes READ transferredBytes NOTIFY transferredBytesChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    Q_PROPERTY(qint32 blobID READ blobID NOTIFY blobIDChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)

public:
    ~Blob() override;

    // Sets the one listener (replacing any other) and what it gets back.
    void addListener(QObject *listener, const QVariant &userInfo);
    // Asks the manager to bring the blob into the cache.
    virtual void startFetchingData();
    // An image of the cached file, made once per handle; without a cached
    // file the blob is fetched first.
    virtual void startGeneratingImage();
    // Leaves the transfer (status aborted); the listener is not told.
    virtual void abort();
    // The cached file while loaded; a file found gone drops every loaded
    // handle of the blob to status unknown (their listeners are told).
    virtual QUrl cachedURL();
    // "<Blob: 0x... blobID=N status=S fileName=F listener=L>"
    virtual QString description() const;
    // Tells the listener blobDidUpdate(this, userInfo).
    virtual void notifyListener();

    int status() const { return m_status; }
    // "Unknown", "Uploading", "Downloading", "Loaded", "Aborted"; empty for
    // any other value.
    QString statusString() const;
    static QString statusString(int status);
    bool pending() const { return m_status == BlobStatusUploading || m_status == BlobStatusDownloading; }
    qint64 totalBytes() const { return m_totalBytes; }
    qint64 transferredBytes() const { return m_transferredBytes; }
    const QString &fileName() const { return m_fileName; }
    // 0 when not known (an upload's until its first progress).
    qint32 blobID() const { return m_blobID; }
    const QVariant &userInfo() const { return m_userInfo; }
    const QImage &image() const { return m_image; }
    bool didGenerateImage() const { return m_didGenerateImage; }
    bool didStartGeneratingImage() const { return m_didStartGeneratingImage; }
    bool startGeneratingImageAfterFetchingData() const { return m_startGeneratingImageAfterFetchingData; }
    BlobManager *blobManager() const;
    QObject *listener() const { return m_listener.data(); }

    // Set by the manager.
    void setStatus(int status);
    void setTotalBytes(qint64 totalBytes);
    void setTransferredBytes(qint64 transferredBytes);
    void setFileName(const QString &fileName);
    void setBlobID(qint32 blobID);
    void setUserInfo(const QVariant &userInfo) { m_userInfo = userInfo; }
    void setImage(const QImage &image);
    void setDidGenerateImage(bool value) { m_didGenerateImage = value; }
    void setDidStartGeneratingImage(bool value) { m_didStartGeneratingImage = value; }
    void setStartGeneratingImageAfterFetchingData(bool value)
    {
        m_startGeneratingImageAfterFetchingData = value;
    }
    void setBlobManager(BlobManager *blobManager);
    void setListener(QObject *listener);

signals:
    void statusChanged();
    void totalBytesChanged();
    void transferredBytesChanged();
    void fileNameChanged();
    void blobIDChanged();
    void imageChanged();

protected:
    explicit Blob(BlobManager *blobManager);
    friend class BlobManager;

private:
    bool m_didGenerateImage = false;
    bool m_didStartGeneratingImage = false;
    bool m_startGeneratingImageAfterFetchingData = false;
    int m_status = BlobStatusUnknown;
    qint64 m_totalBytes = 0;
    qint64 m_transferredBytes = 0;
    QString m_fileName;
    qint32 m_blobID = 0;
    QVariant m_userInfo;
    QImage m_image;
    QPointer<BlobManager> m_blobManager;
    QPointer<QObject> m_listener;
};
