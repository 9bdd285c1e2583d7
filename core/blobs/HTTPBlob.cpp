#include "blobs/HTTPBlob.h"

#include "blobs/BlobManager.h"
#include "blobs/BlobManagerDelegate.h"
#include "blobs/BlobTransferOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString DefaultFileName = QStringLiteral("DownloadedFile");

// The running program's identifier, as the name of its folder in the
// temporary folder.
QString programIdentifier()
{
    const QString domain = QCoreApplication::organizationDomain();
    const QString name = QCoreApplication::applicationName();
    QString identifier = domain.isEmpty() ? name : domain + QLatin1Char('.') + name;
    return BlobTransferOperation::safeFileName(identifier, QStringLiteral("Corvan"));
}

// A folder that only this user can change: a real folder (not a link),
// owned by the user, writable by nobody else.
bool isUsersOwnFolder(const QByteArray &path)
{
    struct stat status;
    return !path.isEmpty() && ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's temporary folder: the temporary folder when it is the user's
// own (a per-user TMPDIR); else the user's runtime folder; else the user's
// cache folder. A shared folder such as /tmp is never used directly: a name
// fixed there can be taken first by another local user.
QString usersTemporaryFolder()
{
    const QStringList candidates = {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR")};
    for (const QString &candidate : candidates)
        if (!candidate.isEmpty() && isUsersOwnFolder(QFile::encodeName(QDir::cleanPath(candidate))))
            return QDir::cleanPath(candidate);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache) || !isUsersOwnFolder(QFile::encodeName(cache)))
        return QString();
    return cache;
}

// The program's private folder (0700) in the user's temporary folder: made
// when missing, used only when it is the user's own.
QString privateTemporaryFolder()
{
    const QString base = usersTemporaryFolder();
    if (base.isEmpty())
        return QString();
    const QString path = base + QLatin1Char('/') + programIdentifier();
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    return isUsersOwnFolder(native) ? path : QString();
}

} // namespace

HTTPBlob::HTTPBlob(BlobManager *blobManager)
    : Blob(blobManager)
{ }

HTTPBlob::~HTTPBlob()
{
    _abort();
}

QUrl HTTPBlob::blobURL() const
{
    std::lock_guard lock(m_blobURLMutex);
    return m_blobURL;
}

void HTTPBlob::setBlobURL(const QUrl &blobURL)
{
    std::lock_guard lock(m_blobURLMutex);
    m_blobURL = blobURL;
}

QNetworkAccessManager *HTTPBlob::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

void HTTPBlob::startFetchingData()
{
    const QUrl url = blobURL();
    if (url.isEmpty())
        return;
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe->deleteLater();
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_probeTimeout);
    m_probeFinalURL.clear();
    QNetworkReply *probe = network()->get(request);
    m_probe = probe;
    // Only the address the probe ends at matters: once its final reply has
    // begun, the body is not waited for.
    connect(probe, &QNetworkReply::metaDataChanged, this, [this, probe] {
        const QVariant code = probe->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid() || (code.toInt() >= 300 && code.toInt() < 400))
            return;
        m_probeFinalURL = probe->url();
        probe->abort();
    });
    connect(probe, &QNetworkReply::finished, this, [this, probe] { probeFinished(probe); });
}

void HTTPBlob::probeFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_probe)
        return;
    m_probe = nullptr;
    QUrl finalURL = m_probeFinalURL;
    if (finalURL.isEmpty() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        finalURL = reply->url();
    // No reply at all (no network, no answer in time): nothing further.
    if (!finalURL.isEmpty())
        startFetchingDataWithURL(finalURL);
}

void HTTPBlob::startFetchingDataWithURL(const QUrl &url)
{
    if (url.isEmpty())
        return;
    setFileName(BlobTransferOperation::safeFileName(url.fileName(), DefaultFileName));
    setStatus(BlobStatusDownloading);
    setTotalBytes(0);
    setTransferredBytes(0);

    const QString folder = privateTemporaryFolder();
    const QString downloadFolder =
        folder.isEmpty() ? QString()
                         : folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (downloadFolder.isEmpty() || ::mkdir(QFile::encodeName(downloadFolder).constData(), 0700) != 0) {
        qWarning("ERROR: HTTPBlob could not create a download folder");
        abort();
        return;
    }
    m_createdURL = QUrl::fromLocalFile(downloadFolder + QLatin1Char('/') + fileName());
    dropDownload();

    QNetworkRequest request(url);
    request.setTransferTimeout(m_downloadTimeout);
    QNetworkReply *task = network()->get(request);
    m_downloadTask = task;
    m_file = new QSaveFile(m_createdURL.toLocalFile(), this);
    if (!m_file->open(QIODevice::WriteOnly))
        m_file->cancelWriting();

    connect(task, &QNetworkReply::downloadProgress, this, [this, task](qint64 received, qint64 total) {
        if (task != m_downloadTask)
            return;
        setTransferredBytes(received);
        setTotalBytes(total);
    });
    connect(task, &QNetworkReply::readyRead, this, [this, task] {
        if (task != m_downloadTask || !m_file)
            return;
        const QByteArray bytes = task->readAll();
        if (m_file->isOpen())
            m_file->write(bytes);
    });
    connect(task, &QNetworkReply::finished, this, [this, task] { downloadFinished(task); });
}

void HTTPBlob::downloadFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_downloadTask)
        return;
    // The listener may let go of this handle when it is told.
    const std::shared_ptr<Blob> keepAlive = shared_from_this();
    const QNetworkReply::NetworkError error = reply->error();
    // An error page is no document, but its server still answered, and its
    // date serves the check of this computer's clock as well as any other.
    const bool serverAnswered =
        error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    const QByteArray dateHeader = serverAnswered ? reply->rawHeader("Date") : QByteArray();
    const QUrl replyURL = reply->url();
    if (error != QNetworkReply::NoError) {
        qWarning("Connection failed! Error - %s %s", qPrintable(reply->errorString()),
                 qPrintable(replyURL.toString()));
        setStatus(BlobStatusAborted);
        m_cachedURL.clear();
        dropDownload();
        m_createdURL.clear();
    } else {
        // Finish: the file replaces whatever was at its place, as a whole.
        if (m_file && m_file->isOpen())
            m_file->write(reply->readAll());
        const bool written = m_file && m_file->isOpen() && m_file->commit();
        if (written) {
            m_cachedURL = m_createdURL;
            setStatus(BlobStatusLoaded);
        } else {
            m_cachedURL.clear();
            setStatus(BlobStatusAborted);
        }
        dropDownload();
        m_createdURL.clear();
    }
    notifyListener();

    // The server's clock, for the check of this computer's.
    if (const std::optional<QDateTime> date = dateFromHTTPDate(dateHeader)) {
        BlobManager *manager = blobManager();
        if (manager) {
            if (auto *delegate = dynamic_cast<BlobManagerDelegate *>(manager->delegate()))
                delegate->blobManager(manager, *date, replyURL);
        }
    }
}

// Cancels and forgets the download under way and its unfinished file.
void HTTPBlob::dropDownload()
{
    if (QNetworkReply *task = m_downloadTask.data()) {
        m_downloadTask = nullptr;
        task->disconnect(this);
        task->abort();
        task->deleteLater();
    }
    if (m_file) {
        if (m_file->isOpen())
            m_file->cancelWriting();
        delete m_file;
        m_file = nullptr;
    }
}

QUrl HTTPBlob::cachedURL()
{
    return status() == BlobStatusLoaded ? m_cachedURL : QUrl();
}

void HTTPBlob::abort()
{
    if (QThread::currentThread() == thread()) {
        _abort();
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { _abort(); }, Qt::QueuedConnection);
}

void HTTPBlob::_abort()
{
    setStatus(BlobStatusAborted);
    if (m_probe) {
        m_probe->disconnect(this);
        m_probe->abort();
        m_probe->deleteLater();
        m_probe = nullptr;
    }
    dropDownload();
    m_createdURL.clear();
}

void HTTPBlob::notifyListener()
{
    if (QThread::currentThread() != thread()) {
        qWarning("ERROR: -[HTTPBlob notifyListener] called on a background thread");
        return;
    }
    _notifyListener();
}

void HTTPBlob::_notifyListener()
{
    Blob::notifyListener();
}

std::optional<QDateTime> HTTPBlob::dateFromHTTPDate(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{2}) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) (\\d{4}) "
        "(\\d{2}):(\\d{2}):(\\d{2}) (GMT|UTC|[+-]\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date(match.captured(4).toInt(), int(months.indexOf(match.captured(3))) + 1,
                     match.captured(2).toInt());
    const QTime time(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(7).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))) {
        const int hours = zone.mid(1, 2).toInt(), minutes = zone.mid(3, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}
