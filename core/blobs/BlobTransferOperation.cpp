/*
 * Moves one blob between a local file and the server, through SQL functions that append and read
 * bytes, and keeps the blob's row in step. A factory builds the operation, a transfer folder is
 * set, and then runWithSession drives it to its end or continueWithSession takes one step per
 * call. Requests go out ahead in libpq's pipeline mode and wait in m_inFlight, whose front belongs
 * to the next answer. An MD5 digest covers the bytes: an upload stores it in the row, a download
 * compares it with the row. A failed step ends in fail, which keeps the first error and aborts.
 */
#include "blobs/BlobTransferOperation.h"

#include "blobs/BlobCopyWriter.h"
#include "blobs/BlobItems.h"
#include "blobs/BlobManager.h"
#include "database/QDSession.h"
#include "database/QDTransactionScope.h"
#include "services/ZipArchive.h"
#include "support/TypeOid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <libpq-fe.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

const QString BlobTransferOperation::ErrorDomain = QStringLiteral("BlobTransferOperation");

namespace {

// The size of one transfer step; larger socket buffers let the kernel hold a
// whole step, so that neither side waits for the other to drain it.
constexpr int SocketBufferSize = 1024 * 1024;

// Accepts only a boolean true. An invalid variant or one of another type, such as the text "t", is
// false, so a server call that gave no boolean is not taken for success.
bool isTrue(const QVariant &value)
{
    return value.isValid() && value.typeId() == QMetaType::Bool && value.toBool();
}

// Closes the digest and gives it in lower-case hex, 32 characters for the 16 bytes of MD5. The
// null string for a missing digest matches no stored MD5, since startDownload accepts only those
// of 32 characters.
QString hexDigest(EVP_MD_CTX *context)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestFinal_ex(context, digest, &length) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

// Reads up to `size` bytes at the file's position; -1 on a read error.
qint64 readChunk(int fd, char *buffer, qint64 size)
{
    qint64 got = 0;
    // read may give less than asked for before the end of the file. Asked for 1000 bytes, the loop
    // goes on after 600 and collects the other 400, so a short result means the end of the file.
    while (got < size) {
        const ssize_t count = ::read(fd, buffer + got, size_t(size - got));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        got += count;
    }
    return got;
}

void enlargeSocketBuffers(QDSession *session)
{
    const int socket = PQsocket(session->connection());
    if (socket < 0)
        return;
    // A courtesy: the kernel keeps its own sizes when it refuses.
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &SocketBufferSize, sizeof SocketBufferSize);
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &SocketBufferSize, sizeof SocketBufferSize);
}

QString pathOfURL(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

} // namespace

void BlobTransferOperation::PGresultDeleter::operator()(pg_result *result) const
{
    PQclear(result);
}

BlobTransferOperation::BlobTransferOperation()
    : m_operationUUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{ }

BlobTransferOperation::~BlobTransferOperation()
{
    // cleanUp comes first because it drops m_copy, whose thread digests into m_ctx; the context
    // has to outlive that thread.
    cleanUp();
    if (m_ctx)
        EVP_MD_CTX_free(m_ctx);
}

std::shared_ptr<BlobTransferOperation>
BlobTransferOperation::downloadOperationWithBlobID(qint32 blobID, bool canResumePartialTransfer)
{
    std::shared_ptr<BlobTransferOperation> operation(new BlobTransferOperation);
    operation->m_uploading = false;
    operation->m_blobID = blobID;
    operation->m_canResumePartialTransfer = canResumePartialTransfer;
    return operation;
}

std::shared_ptr<BlobTransferOperation>
BlobTransferOperation::uploadOperationWithURL(const QUrl &url, const QByteArray &orData,
                                              const QString &fileName, const QDateTime &dateCreated,
                                              const QDateTime &dateModified)
{
    std::shared_ptr<BlobTransferOperation> operation(new BlobTransferOperation);
    operation->m_uploading = true;
    if (url.isEmpty()) {
        operation->m_uploadData = orData;
        operation->m_fileName = fileName;
        if (dateCreated.isValid())
            operation->m_dateCreated = Timestamp::fromDateTime(dateCreated);
        if (dateModified.isValid())
            operation->m_dateModified = Timestamp::fromDateTime(dateModified);
        operation->m_archiveType = ArchiveTypeFile;
        operation->setMeasuredLayout(layoutDimensionsForFileData(orData, fileName),
                                     rotationValueForSinglePagePDFDocumentFileData(orData, fileName));
        return operation;
    }
    // A file goes up only when it is an ordinary one (no link followed, no
    // pipe or device opened), and the transfer later reads that same file;
    // a folder is zipped; anything else fails at the start.
    const QString path = pathOfURL(url);
    // The refusal tells a folder from whatever else was turned down. Other refusals still give an
    // operation, but one without m_checkedFile, so the failure appears as the operation's error
    // once the transfer starts.
    CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
    if (const std::optional<CheckedFile> checked = CheckedFile::inspect(path, &refusal)) {
        operation = uploadOperationWithCheckedFile(*checked);
        operation->m_uploadURL = url;
        return operation;
    }
    const QFileInfo info(path);
    operation->m_uploadURL = url;
    operation->m_fileName = info.fileName();
    if (refusal == CheckedFile::Refusal::Folder) {
        // Not every file system records a creation time; without one the date stays null and its
        // column is left out of the row.
        if (info.birthTime().isValid())
            operation->m_dateCreated = Timestamp::fromDateTime(info.birthTime());
        operation->m_dateModified = Timestamp::fromDateTime(info.lastModified());
        operation->m_archiveType = ArchiveTypeZippedFolder;
    }
    operation->setMeasuredLayout(QSizeF(0, 0), rotationValueForSinglePagePDFDocumentFile(url));
    return operation;
}

std::shared_ptr<BlobTransferOperation>
BlobTransferOperation::uploadOperationWithCheckedFile(const CheckedFile &file)
{
    std::shared_ptr<BlobTransferOperation> operation(new BlobTransferOperation);
    operation->m_uploading = true;
    operation->m_uploadURL = QUrl::fromLocalFile(file.path());
    operation->m_checkedFile = file;
    operation->m_fileName = file.fileName();
    if (file.birthTime().isValid())
        operation->m_dateCreated = Timestamp::fromDateTime(file.birthTime());
    operation->m_dateModified = Timestamp::fromDateTime(file.lastModified());
    operation->m_archiveType = ArchiveTypeFile;
    operation->setMeasuredLayout(layoutDimensionsForCheckedFile(file, QString()),
                                 rotationValueForSinglePagePDFDocumentCheckedFile(file));
    return operation;
}

// Stores the size of the page as it is seen, so the turn need not be stored as well. Measured as
// 842 x 595 with rotation 90, it becomes 595 x 842 with rotation 0; with 180 the size stays and
// the rotation is 0 too. A rotation of -1 passes through unchanged.
void BlobTransferOperation::setMeasuredLayout(const QSizeF &size, int rotation)
{
    setWidth(Decimal::fromDouble(size.width()));
    setHeight(Decimal::fromDouble(size.height()));
    // A page that turns by a quarter is stored in its upright size.
    if (rotation == 90 || rotation == 270) {
        const std::optional<Decimal> width = m_width;
        m_width = m_height;
        m_height = width;
    }
    setPdfPageRotation(rotation == -1 ? -1 : 0);
}

// --- Fields -----------------------------------------------------------------

void BlobTransferOperation::setWidth(const std::optional<Decimal> &width)
{
    // A missing or negative width becomes a default Decimal, so m_width holds a value after this
    // call and not a negative one. setHeight keeps the same rule.
    m_width = (!width || width->isNegative()) ? Decimal() : *width;
}

void BlobTransferOperation::setHeight(const std::optional<Decimal> &height)
{
    m_height = (!height || height->isNegative()) ? Decimal() : *height;
}

void BlobTransferOperation::setPdfPageRotation(const std::optional<qint32> &rotation)
{
    m_pdfPageRotation = rotation.value_or(-1);
}

// Both sides must be present and non-zero: 300 x 0 is no image. The row's is_image column is
// filled from this, so the layout must be set before the row is created.
bool BlobTransferOperation::isImage() const
{
    return m_width && m_height && !m_width->isZero() && !m_height->isZero();
}

// Keeps a name from the row or the caller inside the transfer folder: one that is a path, holds a
// zero character or exceeds 255 bytes in UTF-8 gives way to the fallback. The limit counts bytes,
// so 128 letters of two bytes each make 256 and are refused. The fallback itself is not checked.
QString BlobTransferOperation::safeFileName(const QString &name, const QString &fallback)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name.toUtf8().size() > 255)
        return fallback;
    return name;
}

// Worked out anew on each call. With an unusable name and blob ID 57 the file is called 57, so an
// upload's path is settled only once startUpload has its ID.
QString BlobTransferOperation::transferFilePath() const
{
    if (m_transferSubdirectoryPath.isEmpty())
        return QString();
    return m_transferSubdirectoryPath + QLatin1Char('/')
           + safeFileName(m_fileName, QString::number(blobID()));
}

QString BlobTransferOperation::uploadFilePath() const
{
    const QString path = transferFilePath();
    if (path.isEmpty() || m_archiveType != ArchiveTypeZippedFolder)
        return path;
    return path + QStringLiteral(".zip");
}

QString BlobTransferOperation::description() const
{
    QStringList blobs;
    if (BlobManager *manager = blobManager())
        blobs = manager->blobDescriptionsForOperation(this);
    return QStringLiteral("<BlobTransferOperation: 0x%1 %2 blobID=%3 blobs={%4}>")
        .arg(quintptr(this), 0, 16)
        .arg(m_operationUUID)
        .arg(blobID())
        .arg(blobs.join(QStringLiteral(", ")));
}

// --- Steps ------------------------------------------------------------------

void BlobTransferOperation::setTransferSubdirectoryPathWithTransferDirectoryPath(
    const QString &transferDirectoryPath)
{
    // A resumable download uses the blob ID, so a later operation for blob 57 finds the folder 57
    // again and the partial file in it. An upload or a download that cannot resume uses its own
    // UUID and shares no folder with another operation.
    const QString name =
        (!m_uploading && m_canResumePartialTransfer) ? QString::number(blobID()) : m_operationUUID;
    m_transferSubdirectoryPath = transferDirectoryPath + QLatin1Char('/') + name;
}

void BlobTransferOperation::continueWithSession(QDSession *session)
{
    // The first call starts the transfer, each later one handles at most one answer, and calls
    // after the end do nothing. Unlike runWithSession, this opens no transaction around an upload;
    // a caller who wants one must begin it.
    switch (status()) {
    case StatusNotStarted:
        startTransferWithSession(session);
        break;
    case StatusTransferring:
        continueTransferWithSession(session);
        break;
    default:
        break;
    }
}

// Ends the operation from any step. A later error does not replace the first, which is nearest to
// the cause. The abort closes the local file and removes the transfer folder and an upload's row;
// the false return lets a step end with a single return statement.
bool BlobTransferOperation::fail(QDSession *session, int code, const QString &description)
{
    if (m_error.isNull())
        m_error = QDError(ErrorDomain, code, description);
    abortTransferWithSession(session);
    return false;
}

void BlobTransferOperation::startTransferWithSession(QDSession *session)
{
    // An open descriptor means that a start has already run. The second start does not merely
    // return: fail also aborts the transfer under way.
    if (m_fd >= 0) {
        qWarning("ERROR: Already started");
        fail(session, ErrorAlreadyStarted, QStringLiteral("the transfer has started already"));
        return;
    }
    if (!session || !session->connection()) {
        fail(session, ErrorServer, QStringLiteral("no database session"));
        return;
    }
    enlargeSocketBuffers(session);
    if (m_uploading ? startUpload(session) : startDownload(session))
        m_status = StatusTransferring;
}

bool BlobTransferOperation::startUpload(QDSession *session)
{
    m_blobID =
        session->objectValueFromExecutingSimpleQuerySQL(QStringLiteral("SELECT next_blob_id()")).toInt();
    // toInt gives 0 when the answer is missing or no number, so this test also covers a failed
    // query.
    if (blobID() <= 0)
        return fail(session, ErrorServer, QStringLiteral("no new blob ID"));

    if (!createLockedBlobRecordWithSession(session)) {
        qWarning("Could not createLockedBlobRecordWithSession");
        return fail(session, ErrorServer, QStringLiteral("could not create the blob's row"));
    }
    // Set only once the row exists, because the abort deletes the row and the server's file on the
    // strength of this flag.
    m_createdBlobRecord = true;

    if (m_transferSubdirectoryPath.isEmpty() || !QDir().mkpath(m_transferSubdirectoryPath)) {
        qWarning("Could not create directory at path %s", qPrintable(m_transferSubdirectoryPath));
        return fail(session, ErrorLocalFile, QStringLiteral("could not create the transfer folder"));
    }
    m_readAllOfUpload = false;
    m_readBytes = 0;
    if (!m_uploadURL.isEmpty() && m_archiveType == ArchiveTypeFile) {
        // A file is copied for the cache while it travels, from the same
        // buffers: one pass over the source, and the cached copy is exactly
        // what the server stored. The copy is written and digested on a
        // thread of its own, so that neither holds up the transfer.
        if (!openSourceWithCopy())
            return fail(session, ErrorLocalFile, QStringLiteral("could not put the upload in place"));
    } else {
        // Data in memory and zipped folders are first written to the transfer folder and then read
        // back from there. There is no copy writer in this case, so the chunks need a buffer of
        // the operation's own.
        m_uploadBuffer.resize(m_bufferSize);
        if (!putUploadInPlace())
            return fail(session, ErrorLocalFile, QStringLiteral("could not put the upload in place"));
        const QString path = uploadFilePath();
        m_totalBytes = QFileInfo(path).size();
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0)
            return fail(session, ErrorLocalFile, QStringLiteral("could not open the transfer file"));
        m_transferFileURL = QUrl::fromLocalFile(path);
    }

    // Creates the file that the appends fill. This and the other ordinary statements of the start
    // run before the first append switches the connection to pipeline mode.
    if (!isTrue(session->objectValueFromExecutingSimpleQuerySQL(
            QStringLiteral("SELECT fslo_create(%1, '')").arg(blobID()))))
        return fail(session, ErrorServer, QStringLiteral("the server could not create the blob's file"));

    if (!m_ctx)
        m_ctx = EVP_MD_CTX_new();
    // Must be ready before the copy's thread gets it and before the first chunk is sent. With a
    // copy, this thread then leaves m_ctx alone until finish has returned.
    if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_md5(), nullptr) != 1)
        return fail(session, ErrorLocalFile, QStringLiteral("no MD5 digest"));
    // The copy's thread digests what it writes, in the order it was sent.
    if (m_copy)
        m_copy->setDigest(m_ctx);
    return true;
}

bool BlobTransferOperation::openSourceWithCopy()
{
    const QString className = QStringLiteral("BlobTransferOperation");
    const QString source = pathOfURL(m_uploadURL);
    const QString path = transferFilePath();
    if (source.isEmpty()) {
        qWarning("%s could not copy because 'self.uploadURL' is nil", qPrintable(className));
        return false;
    }
    if (path.isEmpty()) {
        qWarning("%s could not copy because 'transferFilePath' is nil", qPrintable(className));
        return false;
    }
    struct stat status;
    // Without a checked file m_fd stays -1 and the next test refuses the upload; that is how a URL
    // turned down by inspect fails. The descriptor belongs to this operation from here on, and
    // closeTransferFile closes it.
    if (m_checkedFile)
        m_fd = m_checkedFile->open().release();
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        qWarning("%s could not copy '%s' to '%s' with error: %s ", qPrintable(className), qPrintable(source),
                 qPrintable(path), "not a readable file");
        return false;
    }
    m_copy = std::make_unique<BlobCopyWriter>(size_t(m_bufferSize));
    if (!m_copy->open(path)) {
        qWarning("%s could not copy '%s' to '%s' with error: %s ", qPrintable(className), qPrintable(source),
                 qPrintable(path), qPrintable(QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    // Only the size at the start. continueUpload replaces it by the number of bytes read, so a
    // file that grows or shrinks on the way is recorded with what was sent.
    m_totalBytes = status.st_size;
    m_transferFileURL = QUrl::fromLocalFile(path);
    return true;
}

bool BlobTransferOperation::putUploadInPlace()
{
    const QString className = QStringLiteral("BlobTransferOperation");
    const QString path = transferFilePath();
    if (m_uploadURL.isEmpty()) {
        // Empty data passes as well, since 0 bytes written equals its size; a write that falls
        // short ends the upload before anything is sent.
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && file.write(m_uploadData) == m_uploadData.size() && file.flush();
    }
    const QString source = pathOfURL(m_uploadURL);
    if (source.isEmpty()) {
        qWarning("%s could not copy because 'self.uploadURL' is nil", qPrintable(className));
        return false;
    }
    if (path.isEmpty()) {
        qWarning("%s could not copy because 'transferFilePath' is nil", qPrintable(className));
        return false;
    }
    QString errorText;
    if (!BlobItems::copyItem(source, path, &errorText)) {
        qWarning("%s could not copy '%s' to '%s' with error: %s ", qPrintable(className), qPrintable(source),
                 qPrintable(path), qPrintable(errorText));
        return false;
    }
    // A folder travels as a zip archive beside its copy; the copy is what
    // the cache keeps.
    if (m_archiveType == ArchiveTypeZippedFolder && !ArchivePathToZipFile(source, uploadFilePath()))
        return false;
    return true;
}

// Takes the name, dates, layout, size and MD5 from the row, then opens the local file, at the end
// of a partial one if there is any. Nothing is asked for yet; the first read goes out in
// continueDownload.
bool BlobTransferOperation::startDownload(QDSession *session)
{
    const QList<QVariantMap> rows = session->dictionariesFromExecutingQuerySQL(
        QStringLiteral(
            "SELECT row_id, file_name, file_date_created, file_date_modified, file_size, archive_type, "
            "fslo_size(row_id), width, height, pdf_page_rotation, is_image, file_md5 "
            "FROM blob WHERE row_id = %1")
            .arg(blobID()));
    if (rows.size() != 1)
        return fail(session, ErrorNotAvailable, QStringLiteral("no blob %1").arg(blobID()));
    const QVariantMap &row = rows.first();
    const qint64 serverSize = row.value(QStringLiteral("fslo_size")).toLongLong();
    // Lower case, because hexDigest writes lower case and the two are compared as plain text.
    m_expectedMD5 = row.value(QStringLiteral("file_md5")).toString().toLower();
    // No size is an unfinished blob (or one locked by its uploader); an
    // empty blob is a finished one like any other.
    const QVariant sizeValue = row.value(QStringLiteral("fslo_size"));
    // A finished blob of 0 bytes passes with size 0 and an MD5 of 32 characters. A row without an
    // MD5 gives an empty string here and is refused, which is how a row looks before its upload
    // has finished.
    if (!sizeValue.isValid() || serverSize < 0 || m_expectedMD5.size() != 32)
        return fail(session, ErrorNotAvailable, QStringLiteral("blob %1 has no finished file").arg(blobID()));

    m_fileName = row.value(QStringLiteral("file_name")).toString();
    m_dateCreated = row.value(QStringLiteral("file_date_created")).value<Timestamp>();
    m_dateModified = row.value(QStringLiteral("file_date_modified")).value<Timestamp>();
    m_archiveType = row.value(QStringLiteral("archive_type")).toLongLong();
    const auto decimal = [&row](const char *column) -> std::optional<Decimal> {
        const QVariant value = row.value(QLatin1String(column));
        if (!value.isValid())
            return std::nullopt;
        return value.value<Decimal>();
    };
    setWidth(decimal("width"));
    setHeight(decimal("height"));
    const QVariant rotation = row.value(QStringLiteral("pdf_page_rotation"));
    setPdfPageRotation(rotation.isValid() ? std::optional<qint32>(rotation.toInt()) : std::nullopt);
    m_totalBytes = serverSize;

    if (!m_ctx)
        m_ctx = EVP_MD_CTX_new();
    if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_md5(), nullptr) != 1)
        return fail(session, ErrorLocalFile, QStringLiteral("no MD5 digest"));

    const QString path = transferFilePath();
    const QFileInfo partial(path);
    // The length of the partial file is the point to resume from: with 3000 of 10000 bytes
    // present, the first read starts at offset 3000. A link is not followed, since the new bytes
    // would be appended to its target.
    if (!path.isEmpty() && partial.isFile() && !partial.isSymLink()) {
        m_transferredBytes = partial.size();
        if (CorvanCoreDebuggingEnabled)
            qDebug("Resuming transfer of blobID %d (%s) at %lld bytes of %lld bytes", blobID(),
                   qPrintable(m_fileName), qlonglong(m_transferredBytes), qlonglong(m_totalBytes));
    } else {
        BlobItems::removeItem(m_transferSubdirectoryPath);
        if (m_transferSubdirectoryPath.isEmpty() || !QDir().mkpath(m_transferSubdirectoryPath)) {
            qWarning("BlobTransferOperation could not create directory '%s' with error %s",
                     qPrintable(m_transferSubdirectoryPath), "mkpath failed");
            return fail(session, ErrorLocalFile, QStringLiteral("could not create the transfer folder"));
        }
    }
    // O_APPEND puts each write at the end, so a resumed file goes on where it stopped. A new file
    // is open to its owner only.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return fail(session, ErrorLocalFile, QStringLiteral("could not open the transfer file"));
    m_transferFileURL = QUrl::fromLocalFile(path);
    // Both counters start at the end of the partial file. From here m_nextOffset counts the bytes
    // asked for and m_transferredBytes those written, so between steps their difference is what is
    // still under way.
    m_nextOffset = m_transferredBytes;
    if (m_transferredBytes > 0 && !seedDigestFromPartialFile())
        return fail(session, ErrorLocalFile, QStringLiteral("could not read the partial transfer file"));
    return true;
}

// A resumed download's digest starts with the bytes already there.
bool BlobTransferOperation::seedDigestFromPartialFile()
{
    const int fd =
        ::open(QFile::encodeName(m_transferFileURL.toLocalFile()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<char> buffer(m_bufferSize);
    qint64 total = 0;
    for (;;) {
        const qint64 got = readChunk(fd, buffer.data(), qint64(buffer.size()));
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        EVP_DigestUpdate(m_ctx, buffer.data(), size_t(got));
        total += got;
    }
    ::close(fd);
    // The digest must cover exactly the bytes counted as transferred; if the file changed its
    // length since it was measured, the final MD5 could not match.
    return total == m_transferredBytes;
}

void BlobTransferOperation::continueTransferWithSession(QDSession *session)
{
    if (status() != StatusTransferring)
        return;
    if (m_uploading)
        continueUpload(session);
    else
        continueDownload(session);
}

// Each step fills the pipeline and then takes one answer, or finishes when none is left. With a
// depth of 2 and three chunks, the first step sends chunks 1 and 2 and takes answer 1, the second
// sends chunk 3 and takes answer 2, the third meets the end of the file and takes answer 3, and
// the fourth finishes.
void BlobTransferOperation::continueUpload(QDSession *session)
{
    // Keep the pipe full: the next chunks go out (and into the digest) while
    // the server stores the earlier ones.
    while (!m_readAllOfUpload && m_inFlight.size() < PipelineDepth) {
        // With a copy, each chunk is read into one of the copy's buffers and
        // stays there, untouched, until the copy has it on disk.
        char *buffer = m_copy ? m_copy->takeBuffer() : m_uploadBuffer.data();
        if (!buffer) {
            fail(session, ErrorLocalFile, QStringLiteral("could not write the transfer file"));
            return;
        }
        const qint64 length = readChunk(m_fd, buffer, qint64(m_bufferSize));
        if (length <= 0) {
            if (m_copy)
                m_copy->giveBack(buffer);
            if (length < 0) {
                fail(session, ErrorLocalFile, QStringLiteral("could not read the transfer file"));
                return;
            }
            m_readAllOfUpload = true;
            break;
        }
        m_readBytes += length;
        // With a copy, the copy's thread feeds the digest instead; feeding it here as well would
        // count each byte twice.
        if (!m_copy)
            EVP_DigestUpdate(m_ctx, buffer, size_t(length));
        // libpq takes its own copy of the bytes when it queues the statement, so m_uploadBuffer
        // can be filled with the next chunk while this request is still under way.
        const bool sent = sendAppend(session, buffer, length);
        if (m_copy) {
            if (sent)
                m_copy->write(buffer, size_t(length));
            else
                m_copy->giveBack(buffer);
        }
        if (!sent) {
            fail(session, ErrorServer, QStringLiteral("could not send to the server"));
            return;
        }
    }

    // Unless the file has ended, the loop above has put at least one chunk under way, so an empty
    // queue means the end. An empty source gets here on the first step and becomes a blob of 0
    // bytes.
    if (m_inFlight.empty()) {
        // End of the file, every byte stored: the blob is what was sent.
        leavePipeline(session);
        // The copy must be complete before finishTransfer closes the digest, which the copy's
        // thread has been feeding, and before cleanUp drops the copy.
        if (m_copy) {
            const bool copied = m_copy->finish();
            m_copy.reset();
            if (!copied) {
                fail(session, ErrorLocalFile, QStringLiteral("could not write the transfer file"));
                return;
            }
        }
        m_totalBytes = m_readBytes;
        finishTransfer();
        if (m_archiveType == ArchiveTypeZippedFolder)
            QFile::remove(m_transferFileURL.toLocalFile());
        m_transferFileURL.clear();
        // The status is already finished at this point; if the row cannot be updated, fail turns
        // it into aborted and the row is deleted.
        if (!updateAndUnlockBlobRecordWithSession(session))
            fail(session, ErrorServer, QStringLiteral("the server did not accept the finished blob"));
        return;
    }

    // Copied first, because takeAnswer removes the entry from the queue.
    const InFlight request = m_inFlight.front();
    Result answer = takeAnswer(session);
    // The answer comes in text format, where true is the letter t. A null result from takeAnswer
    // has an error status in libpq, so it ends the upload like any other refusal.
    const bool stored = PQresultStatus(answer.get()) == PGRES_TUPLES_OK && PQntuples(answer.get()) == 1
                        && !PQgetisnull(answer.get(), 0, 0) && PQgetvalue(answer.get(), 0, 0)[0] == 't';
    if (!stored) {
        fail(session, ErrorServer, QStringLiteral("the server did not store bytes of the blob"));
        return;
    }
    m_transferredBytes += request.length;
}

// Each step asks for more, takes the oldest answer, asks again and then writes. A blob of 0 bytes
// is complete on the first step, without a single read.
void BlobTransferOperation::continueDownload(QDSession *session)
{
    if (m_transferredBytes >= m_totalBytes) {
        leavePipeline(session);
        // A partial file can be longer than the blob, say 1200 bytes for a blob of 1000. It gets
        // here without a read and is refused, and the abort deletes it, so the next attempt starts
        // from nothing.
        const bool complete = m_transferredBytes == m_totalBytes;
        finishTransfer();
        // Nothing enters the cache that is not the blob's own bytes.
        if (!complete || m_transferredMD5 != m_expectedMD5) {
            qWarning("ERROR: Blob %d arrived with MD5 %s instead of %s", blobID(),
                     qPrintable(m_transferredMD5), qPrintable(m_expectedMD5));
            fail(session, ErrorChecksum, QStringLiteral("blob %1 arrived damaged").arg(blobID()));
            return;
        }
        if (m_archiveType == ArchiveTypeZippedFolder)
            unarchiveTransferFile();
        m_transferFileURL.clear();
        return;
    }

    // After this the queue is not empty: bytes still missing are either under way or have just
    // been asked for. On false, fail has already ended the operation.
    if (!requestReads(session))
        return;
    const InFlight request = m_inFlight.front();
    Result answer = takeAnswer(session);
    // Answers come in the order of the requests, so the oldest must begin exactly where the file
    // now ends; appending any other would put its bytes in the wrong place.
    if (request.offset != m_transferredBytes || PQresultStatus(answer.get()) != PGRES_TUPLES_OK
        || PQntuples(answer.get()) != 1 || PQgetisnull(answer.get(), 0, 0)) {
        fail(session, ErrorNotAvailable, QStringLiteral("the server gave no bytes of blob %1").arg(blobID()));
        return;
    }
    const qint64 got = PQgetlength(answer.get(), 0, 0);
    if (got != request.length) {
        // Too few bytes (also none at all) or too many: never a file of the
        // wrong size, and never the same step again without end.
        fail(session, ErrorNotAvailable,
             QStringLiteral("the server gave %1 bytes of blob %2 where %3 were asked for")
                 .arg(got)
                 .arg(blobID())
                 .arg(request.length));
        return;
    }
    // The next reads go out before these bytes are written, so that the
    // server works while this side writes.
    if (!requestReads(session))
        return;
    // The pointer leads into the result, so answer must live until the bytes are written and
    // digested.
    const char *bytes = PQgetvalue(answer.get(), 0, 0);
    if (!BlobItems::writeAll(m_fd, bytes, got)) {
        fail(session, ErrorLocalFile, QStringLiteral("could not write the transfer file"));
        return;
    }
    EVP_DigestUpdate(m_ctx, bytes, size_t(got));
    m_transferredBytes += got;
}

// With a buffer of 1000 bytes and a blob of 2500, the reads are 1000 bytes at 0, 1000 at 1000 and
// 500 at 2000. The last is cut to what is left, because continueDownload treats any other length
// as an error.
bool BlobTransferOperation::requestReads(QDSession *session)
{
    while (m_inFlight.size() < PipelineDepth && m_nextOffset < m_totalBytes) {
        const qint64 length = std::min<qint64>(qint64(m_bufferSize), m_totalBytes - m_nextOffset);
        if (!sendRead(session, m_nextOffset, length))
            return fail(session, ErrorServer, QStringLiteral("could not send to the server"));
        m_nextOffset += length;
    }
    return true;
}

bool BlobTransferOperation::enterPipeline(QDSession *session)
{
    PGconn *connection = session ? session->connection() : nullptr;
    if (!connection)
        return false;
    // Does nothing when the mode is already on. libpq refuses to enter it while a statement is
    // still running on the connection, and then the send fails.
    return PQpipelineStatus(connection) != PQ_PIPELINE_OFF || PQenterPipelineMode(connection) == 1;
}

// Each request is a statement of its own (its own sync), as it would be
// when sent alone.
bool BlobTransferOperation::sendAppend(QDSession *session, const char *bytes, qint64 length)
{
    if (!enterPipeline(session))
        return false;
    // The bytes travel as a binary parameter, so they need no escaping. The answer is asked for in
    // text format, which continueUpload relies on.
    const QByteArray sql = QByteArrayLiteral("SELECT fslo_append(") + QByteArray::number(blobID()) + ", $1)";
    const Oid types[1] = {TypeOid::Bytea};
    const char *values[1] = {bytes};
    const int lengths[1] = {int(length)};
    const int formats[1] = {1};
    if (!PQsendQueryParams(session->connection(), sql.constData(), 1, types, values, lengths, formats, 0)
        || !PQpipelineSync(session->connection()))
        return false;
    // Queued only after both calls succeeded, so that each entry has an answer to wait for. An
    // append goes to the end of the blob and needs no offset; the 0 only fills the field.
    m_inFlight.push_back({0, length});
    return true;
}

bool BlobTransferOperation::sendRead(QDSession *session, qint64 offset, qint64 length)
{
    if (!enterPipeline(session))
        return false;
    const QByteArray sql = QByteArrayLiteral("SELECT fslo_read(") + QByteArray::number(blobID()) + ", "
                           + QByteArray::number(quint64(offset)) + ", " + QByteArray::number(quint64(length))
                           + ")";
    // The final 1 asks for a binary answer, so the blob's bytes arrive raw and PQgetlength gives
    // their true number.
    if (!PQsendQueryParams(session->connection(), sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1)
        || !PQpipelineSync(session->connection()))
        return false;
    m_inFlight.push_back({offset, length});
    return true;
}

// The answer to the oldest request under way (null when none came), with
// the rest of that request (its end and its sync) taken off the wire.
BlobTransferOperation::Result BlobTransferOperation::takeAnswer(QDSession *session)
{
    if (m_inFlight.empty())
        return Result();
    // Removed even when there is no connection, so that the loop in leavePipeline comes to an end.
    m_inFlight.pop_front();
    PGconn *connection = session ? session->connection() : nullptr;
    if (!connection)
        return Result();
    Result answer(PQgetResult(connection));
    QDSession::takeRestOfPipelinedAnswer(connection, 2);
    return answer;
}

// Collects (and drops) every answer still under way and leaves pipeline
// mode, so that the session takes ordinary statements again.
void BlobTransferOperation::leavePipeline(QDSession *session)
{
    // libpq does not leave pipeline mode while answers are outstanding, so they have to be taken
    // off first.
    while (!m_inFlight.empty())
        takeAnswer(session);
    if (session && session->connection() && PQpipelineStatus(session->connection()) != PQ_PIPELINE_OFF)
        PQexitPipelineMode(session->connection());
}

// Marks the end of the bytes, not of all the work: an upload still has to update its row, and a
// download still has to compare the MD5. cleanUp leaves the MD5 and m_transferFileURL in place for
// those steps.
void BlobTransferOperation::finishTransfer()
{
    m_transferredMD5 = hexDigest(m_ctx);
    cleanUp();
    m_status = StatusFinished;
}

// Puts the folder where its archive arrived: the file Photos is renamed to Photos.zip, unpacked to
// Photos, and the archive is deleted. The rename is needed because a file and a folder cannot
// share one name.
bool BlobTransferOperation::unarchiveTransferFile()
{
    if (m_transferFileURL.isEmpty())
        return false;
    const QString path = m_transferFileURL.toLocalFile();
    const QString zipPath = path + QStringLiteral(".zip");
    if (!QFile::rename(path, zipPath)) {
        qWarning("ERROR: Could not rename transfer file: %s", qPrintable(path));
        return false;
    }
    if (!UnarchiveZipFileToPath(zipPath, path))
        return false;
    if (!QFile::remove(zipPath)) {
        qWarning("ERROR: Could not delete zip file: %s", qPrintable(zipPath));
        return false;
    }
    return true;
}

// Blocks until the transfer has ended. An operation runs once; a second call returns without doing
// anything.
void BlobTransferOperation::runWithSession(QDSession *session)
{
    if (status() != StatusNotStarted)
        return;
    // An upload is one transaction: row, lock, file, appends, final update
    // and unlock all count, or none does.
    const bool began =
        m_uploading && session && !session->transactionInProgress() && session->beginTransaction();
    startTransferWithSession(session);
    while (status() == StatusTransferring)
        continueTransferWithSession(session);
    // No transaction was begun here, as for a download or for an upload inside the caller's
    // transaction, which the caller then has to end.
    if (!began)
        return;
    if (status() == StatusFinished) {
        // An upload counts only once it is committed; if that fails, fail turns the finished
        // status into aborted.
        if (!session->commitTransaction())
            fail(session, ErrorServer, QStringLiteral("the upload was not committed"));
        return;
    }
    session->rollbackTransaction();
    // The rollback took the row; its file goes now that no row names it.
    if (m_createdBlobRecord && blobID() > 0)
        session->objectValueFromExecutingSimpleQuerySQL(
            QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID()));
}

// For a caller that gives up a transfer or cannot use a finished one; before the start and after
// an abort it does nothing. Only this way can a partial download stay for a later resume, while an
// abort through fail removes it.
void BlobTransferOperation::abortWithSession(QDSession *session)
{
    const Status current = status();
    if (current != StatusTransferring && current != StatusFinished)
        return;
    if (m_error.isNull())
        m_error = QDError(ErrorDomain, ErrorAborted, QStringLiteral("the transfer was abandoned"));
    abortTransferWithSession(session, true);
}

void BlobTransferOperation::abortTransferWithSession(QDSession *session)
{
    abortTransferWithSession(session, false);
}

void BlobTransferOperation::abortTransferWithSession(QDSession *session, bool allowResume)
{
    // The order matters: the pipeline is emptied first, because deleting the row takes ordinary
    // statements, and cleanUp closes the file and stops the copy before their folder is removed.
    leavePipeline(session);
    cleanUp();
    // Only a resumable download has a folder that a later operation looks for; anything else left
    // on disk would stay there unused.
    if (m_uploading || !m_canResumePartialTransfer)
        allowResume = false;
    if (m_uploading && m_createdBlobRecord && session)
        deleteBlobRecordWithSession(session);
    if (!allowResume && !m_transferSubdirectoryPath.isEmpty())
        BlobItems::removeItem(m_transferSubdirectoryPath);
    if (m_error.isNull())
        m_error = QDError(ErrorDomain, ErrorAborted, QStringLiteral("the transfer was abandoned"));
    m_status = StatusAborted;
}

// May be called repeatedly: -1 marks the descriptor as closed, so a second call cannot close
// another file that was given the same number.
void BlobTransferOperation::closeTransferFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // An upload abandoned half-way: the copy stops at once (its folder goes
    // with the transfer folder).
    m_copy.reset();
}

// Runs at the end of the bytes, on an abort and in the destructor, so it has to bear being
// repeated. It drops the source of an upload, but not the results.
void BlobTransferOperation::cleanUp()
{
    m_uploadData = QByteArray();
    m_uploadURL.clear();
    closeTransferFile();
    // Swapping with an empty vector gives the memory back at once, which clear alone would not do.
    std::vector<char>().swap(m_uploadBuffer);
}

// --- Rows -------------------------------------------------------------------

namespace {

// Ends the scope of a change of the blob's row: kept when every step
// succeeded, else undone (the whole transaction, or back to the savepoint of
// a transaction the caller owns).
bool finishRowChange(QDTransactionScope &scope, bool succeeded)
{
    if (!succeeded) {
        scope.rollback();
        return false;
    }
    return !scope.isActive() || scope.commit();
}

QDSession_ParamObjectValue parameter(const QVariant &value, quint32 type)
{
    return QDSession_ParamObjectValue::paramObjectValueWithObjectValue(value, type);
}

bool returnedOneRow(const QDSession_Result &result)
{
    return result.resultStatus() == PGRES_TUPLES_OK && result.rowCount() == 1;
}

// "SELECT <function>(<blob ID>)" answered true.
bool serverSaysTrue(QDSession *session, const char *function, qint32 blobID)
{
    return isTrue(session->objectValueFromExecutingSimpleQuerySQL(
        QStringLiteral("SELECT %1(%2)").arg(QLatin1String(function)).arg(blobID)));
}

// UPDATE blob SET <changes> WHERE row_id = <rowID> RETURNING *.
std::optional<QDSession_Result> updateBlobRow(QDSession *session, qint32 rowID, QDSessionColumnValues changes)
{
    QDSessionColumnValues key;
    key.insert(QStringLiteral("row_id"), parameter(rowID, TypeOid::Int4));
    // changes is this function's own copy, so the added row_id does not reach the caller's
    // columns.
    changes.insert(QStringLiteral("row_id"), parameter(rowID, TypeOid::Int4));
    return session->updateRowWithTableName(QStringLiteral("blob"), key, changes);
}

// The same on its own: in a transaction of its own unless the session is in
// one, where only the UPDATE's outcome counts.
bool updateBlobRowAlone(QDSession *session, qint32 rowID, const QDSessionColumnValues &changes)
{
    QDTransactionScope transaction(session);
    const std::optional<QDSession_Result> updated = updateBlobRow(session, rowID, changes);
    // An UPDATE with RETURNING has this status even when no row matched, so an unknown row ID
    // counts as success here. updateAndUnlockBlobRecordWithSession asks for exactly one row
    // instead.
    return finishRowChange(transaction, updated && updated->resultStatus() == PGRES_TUPLES_OK);
}

} // namespace

// The row starts as unfinished, with size 0 and no file_md5, and startDownload refuses it until
// the upload fills in the MD5. The insert and the lock share one scope, so a failed lock also
// undoes the insert.
bool BlobTransferOperation::createLockedBlobRecordWithSession(QDSession *session)
{
    if (!session || blobID() <= 0)
        return false;
    QDSessionColumnValues columns;
    columns.insert(QStringLiteral("row_id"), parameter(blobID(), TypeOid::Int4));
    // A null name leaves the column out, while an empty one that is not null is written; the dates
    // below are left out in the same way.
    if (!m_fileName.isNull())
        columns.insert(QStringLiteral("file_name"), parameter(m_fileName, TypeOid::Text));
    if (!m_dateCreated.isNull())
        columns.insert(QStringLiteral("file_date_created"),
                       parameter(QVariant::fromValue(m_dateCreated), TypeOid::Timestamp));
    if (!m_dateModified.isNull())
        columns.insert(QStringLiteral("file_date_modified"),
                       parameter(QVariant::fromValue(m_dateModified), TypeOid::Timestamp));
    columns.insert(QStringLiteral("file_size"), parameter(qint64(0), TypeOid::Int8));
    columns.insert(QStringLiteral("archive_type"), parameter(qint32(m_archiveType), TypeOid::Int4));
    if (m_width && m_height) {
        columns.insert(QStringLiteral("width"), parameter(QVariant::fromValue(*m_width), TypeOid::Float8));
        columns.insert(QStringLiteral("height"), parameter(QVariant::fromValue(*m_height), TypeOid::Float8));
    }
    if (m_pdfPageRotation)
        columns.insert(QStringLiteral("pdf_page_rotation"), parameter(*m_pdfPageRotation, TypeOid::Int4));
    columns.insert(QStringLiteral("is_image"), parameter(isImage(), TypeOid::Bool));

    QDTransactionScope transaction(session);
    const bool ok = returnedOneRow(session->insertRowWithTableName(QStringLiteral("blob"), columns))
                    && serverSaysTrue(session, "lock_blob", blobID());
    return finishRowChange(transaction, ok);
}

// Needs the MD5 from finishTransfer and the final m_totalBytes, so it comes after both. Update and
// unlock share one scope: the blob is not unlocked without its size and MD5, and a failed unlock
// undoes the update.
bool BlobTransferOperation::updateAndUnlockBlobRecordWithSession(QDSession *session)
{
    if (!session || blobID() <= 0)
        return false;
    QDSessionColumnValues values;
    values.insert(QStringLiteral("file_size"), parameter(m_totalBytes, TypeOid::Int8));
    values.insert(QStringLiteral("file_md5"), parameter(m_transferredMD5, TypeOid::Text));

    QDTransactionScope transaction(session);
    const std::optional<QDSession_Result> updated = updateBlobRow(session, blobID(), values);
    const bool ok = updated && returnedOneRow(*updated) && serverSaysTrue(session, "unlock_blob", blobID());
    return finishRowChange(transaction, ok);
}

bool BlobTransferOperation::deleteBlobRecordWithSession(QDSession *session)
{
    if (!session || blobID() <= 0)
        return false;
    QDSessionColumnValues key;
    key.insert(QStringLiteral("row_id"), parameter(blobID(), TypeOid::Int4));
    QDTransactionScope transaction(session);
    const bool deleted = session->deleteRowWithTableName(QStringLiteral("blob"), key);
    // Whatever the delete gave: the server removes the file only when no row
    // of the blob is left.
    session->objectValueFromExecutingSimpleQuerySQL(QStringLiteral("SELECT fslo_unlink(%1)").arg(blobID()));
    // Only the delete decides the outcome; the answer to fslo_unlink is not looked at.
    return finishRowChange(transaction, deleted);
}

// Changes the layout of an existing row and uses no state of the operation. is_image is written
// with the size by the rule of isImage, so the columns agree: 640 x 480 gives true, 640 x 0 false.
bool BlobTransferOperation::updateBlobRecordWithRowID(qint32 rowID, const std::optional<Decimal> &width,
                                                      const std::optional<Decimal> &height,
                                                      QDSession *usingSession)
{
    if (rowID <= 0 || !usingSession)
        return false;
    const Decimal w = (!width || width->isNegative()) ? Decimal() : *width;
    const Decimal h = (!height || height->isNegative()) ? Decimal() : *height;
    QDSessionColumnValues values;
    values.insert(QStringLiteral("width"), parameter(QVariant::fromValue(w), TypeOid::Float8));
    values.insert(QStringLiteral("height"), parameter(QVariant::fromValue(h), TypeOid::Float8));
    values.insert(QStringLiteral("is_image"), parameter(!w.isZero() && !h.isZero(), TypeOid::Bool));
    return updateBlobRowAlone(usingSession, rowID, values);
}

bool BlobTransferOperation::updateBlobRecordWithRowID(qint32 rowID,
                                                      const std::optional<qint32> &pdfSinglePageRotation,
                                                      QDSession *usingSession)
{
    if (rowID <= 0 || !usingSession)
        return false;
    // No value gives 0, -90 gives -1 and 90 stays 90. setPdfPageRotation differs here: it turns a
    // missing value into -1 and leaves negative ones as they are.
    const qint32 rotation =
        pdfSinglePageRotation ? (*pdfSinglePageRotation < 0 ? -1 : *pdfSinglePageRotation) : 0;
    QDSessionColumnValues values;
    values.insert(QStringLiteral("pdf_page_rotation"), parameter(rotation, TypeOid::Int4));
    return updateBlobRowAlone(usingSession, rowID, values);
}
