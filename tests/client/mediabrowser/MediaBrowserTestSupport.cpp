/*
 * Builds and dismantles the environment each media browser test runs in, and writes or reads the
 * rows and files those tests need. Set-up publishes the test's connection first and then points
 * the shared blob and metablob managers at it, so that an import goes through the same source the
 * test reads from. Charts, groupings and trash flags are written over the second connection
 * instead, so that they reach the program as changes made elsewhere. Tear-down releases the window
 * and the shared preferences while the connection is still up, then drops the connection before
 * the base class finishes.
 */
#include "MediaBrowserTestSupport.h"

#include "blobs/BlobManager.h"
#include "contacts/ContactPermissions.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPermissions.h"
#include "ui/ConnectionAware.h"

#include "Screenshots.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

void MediaBrowserTest::SetUp()
{
    ScreenTest::SetUp();
    ASSERT_TRUE(m_folder.isValid());
    // Qt reads this variable on Linux when it resolves cache locations, so it has to be set before
    // the connection and the blob manager are put to use below.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.filePath("cache")));
    alerts = std::make_unique<ScriptedAlertPresenter>();
    other = std::make_unique<OtherWorkstation>(database());
    // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(other->isConnected()) << qPrintable(other->errorMessage());
    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << qPrintable(error);
    source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationA"),
                                                       QStringLiteral("I-1"), QStringLiteral("D-1"));
    MediaPreferences::setShared(&preferences);
    media.granted.superuser = media.granted.trashPatientMedia = media.granted.trashOfficeMedia = true;
    contacts.granted = ContactPermissions::Rights {true, true, true};
    follow(&KRBlobManager::sharedInstance());
    follow(&KRMetablobManager::sharedInstance());
    host = std::make_unique<QWidget>();
    host->resize(640, 480);
    host->show();
}

void MediaBrowserTest::TearDown()
{
    // May run after a SetUp that stopped early, so the pointers can still be null; resetting a
    // null unique_ptr does nothing.
    host.reset();
    MediaPreferences::setShared(nullptr);
    source().loseConnection();
    other.reset();
    alerts.reset();
    ScreenTest::TearDown();
}

void MediaBrowserTest::follow(QObject *object)
{
    // findChildren searches the whole tree below the object but leaves out the object itself,
    // hence the prepend.
    QList<QObject *> objects = object->findChildren<QObject *>();
    objects.prepend(object);
    for (QObject *each : std::as_const(objects)) {
        auto *aware = dynamic_cast<ConnectionAware *>(each);
        // Objects that already follow the source are passed over, so a repeated call does not set
        // it again.
        if (aware && aware->loginManager() != &source())
            aware->setLoginManager(&source());
    }
}

// RETURNING hands back the new key in the same statement. The record returned carries that row ID
// but not the names.
CorvanPerson MediaBrowserTest::storePerson(const QString &first, const QString &last)
{
    const QString rowID = other->scalar(QStringLiteral("INSERT INTO person (name_first, name_last, type) "
                                                       "VALUES ('%1', '%2', 0) RETURNING row_id")
                                            .arg(first, last));
    EXPECT_FALSE(rowID.isEmpty()) << qPrintable(other->errorMessage());
    CorvanPerson person;
    person.rowID = rowID.toInt();
    return person;
}

qint32 MediaBrowserTest::storeGrouping(const QString &name, std::optional<qint32> patientID)
{
    // The patient goes in unquoted: 7 becomes the number 7, no patient becomes the SQL word NULL.
    const QString rowID = other->scalar(
        QStringLiteral("INSERT INTO \"grouping\" (name, patient_id) VALUES ('%1', %2) RETURNING row_id")
            .arg(name, patientID ? QString::number(*patientID) : QStringLiteral("NULL")));
    EXPECT_FALSE(rowID.isEmpty()) << qPrintable(other->errorMessage());
    return rowID.toInt();
}

qint32 MediaBrowserTest::importMedia(const CorvanPerson &person, const QString &fileName,
                                     const QByteArray &bytes)
{
    bool done = false;
    qint32 metablobID = 0;
    KRMetablobManager::sharedInstance().importPatientMediaFileData(
        bytes, fileName, std::nullopt, person, {}, false, [&](const MediaImportResult &result) {
            done = true;
            if (result.success && result.updatedMetablob && result.updatedMetablob->rowID)
                metablobID = *result.updatedMetablob->rowID;
        });
    // The import reports through its callback, so the test waits up to 20 seconds for it. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(CorvanTest::waitFor([&] { return done; }, 20000));
    EXPECT_NE(metablobID, 0) << "the import of " << qPrintable(fileName) << " failed";
    return metablobID;
}

// The row is found by media item alone, so an item entered in several charts would be trashed in
// all of them.
void MediaBrowserTest::trash(qint32 metablobID)
{
    QString error;
    EXPECT_TRUE(other->exec(
        QStringLiteral("UPDATE patient_media SET trash = true WHERE metablob_id = %1").arg(metablobID),
        &error))
        << qPrintable(error);
}

QByteArray MediaBrowserTest::png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage MediaBrowserTest::quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // Odd sizes leave the spare pixel to the right and lower quarters: width 5 gives 2 on the left
    // and 5 - 2 = 3 on the right.
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, width - w, h, Qt::green);
    painter.fillRect(0, h, w, height - h, Qt::blue);
    painter.fillRect(w, h, width - w, height - h, Qt::yellow);
    return image;
}

QString MediaBrowserTest::scalar(const QString &sql)
{
    return database().scalar(sql);
}

// Gives -1 when the result is not a whole number, an empty one included, so a stored -1 cannot be
// told apart from that.
long long MediaBrowserTest::number(const QString &sql)
{
    bool ok = false;
    const long long value = scalar(sql).toLongLong(&ok);
    return ok ? value : -1;
}

QString MediaBrowserTest::digest(const QStringList &tables)
{
    QStringList parts;
    // One MD5 per table, joined by commas. Ordering by row_id keeps the sum independent of how the
    // server stores the rows, and coalesce gives a table without rows a sum too, where string_agg
    // alone would give NULL.
    for (const QString &table : tables)
        parts << scalar(QStringLiteral("SELECT md5(coalesce(string_agg(t::text, '|' ORDER BY row_id), '')) "
                                       "FROM %1 t")
                            .arg(table));
    return parts.join(u',');
}

QByteArray MediaBrowserTest::onePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Scan"));
    // Ending the painter finishes the PDF; the bytes have to be complete before they are returned.
    painter.end();
    return bytes;
}

QString MediaBrowserTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_folder.filePath(QStringLiteral("dropped/") + name);
    // The name may contain folders of its own, so the whole path down to the file is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}
