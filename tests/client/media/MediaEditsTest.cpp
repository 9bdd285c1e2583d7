// Edits of stored media items against the real server: export under safe
// numbered names, new edited versions, rename, batch re-dating and revert
// (all rows or none, checked by a digest of the tables), copies that share
// their blobs (also inside a caller's transaction), transcriptions, and the
// pictures of contacts and products.

#include "MediaTestSupport.h"

#include "database/QDTransactionScope.h"
#include "records/CorvanPatientMedia.h"
#include "support/QDError.h"
#include "support/Timestamp.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

namespace {

using MediaTest::png;

const QStringList MediaTables {"metablob", "metablob_diagnosis", "metablob_product", "blob"};

class MediaEdits : public MediaStoreTest
{
protected:
    // A media item stored through an import of the bytes; none on failure.
    CorvanMetablob imported(const QByteArray &bytes, const QString &name, bool thumbnail = false)
    {
        std::optional<MediaImportResult> result;
        manager->importCorvanMetablobUsingData(bytes, name, std::nullopt, std::nullopt, std::nullopt,
                                               MediaRecord(), QString(), {}, {}, {}, std::nullopt, thumbnail,
                                               [&](const MediaImportResult &r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        EXPECT_TRUE(result && result->success && result->updatedMetablob);
        return result && result->updatedMetablob ? *result->updatedMetablob : CorvanMetablob();
    }

    std::optional<CorvanMetablob> stored(const CorvanMetablob &metablob)
    {
        return manager->fetchMetablobWithRowID(metablob.rowID, false);
    }

    MediaImportResult waitFor(const std::function<void(MediaImportCompletion)> &start)
    {
        std::optional<MediaImportResult> result;
        int calls = 0;
        start([&](const MediaImportResult &r) {
            ++calls;
            result = r;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(calls, 1);
        return result.value_or(MediaImportResult());
    }
};

TEST_F(MediaEdits, exportsTakeSafeNumberedNamesAndTheDateOfTheBlob)
{
    const CorvanMetablob first = imported("one", QStringLiteral("scan.txt"));
    const CorvanMetablob second = imported("two", QStringLiteral("scan.txt"));
    const CorvanMetablob odd = imported("three", QStringLiteral("a/b:c.txt"));
    const QString out = folder("export");
    const std::optional<QStringList> paths = manager->exportCorvanMetablobs({first, second, odd}, out);
    ASSERT_TRUE(paths);
    QStringList names;
    for (const QString &path : *paths)
        names << QFileInfo(path).fileName();
    EXPECT_EQ(names, (QStringList {"scan.txt", "scan-1.txt", "a_b_c.txt"}));
    QFile file(paths->value(1));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "two");
    const QString created = scalar(QStringLiteral("SELECT to_char(coalesce(file_date_created, date_created), "
                                                  "'YYYY-MM-DD HH24:MI:SS') FROM blob WHERE row_id = %1")
                                       .arg(*first.fileDataBlobID));
    EXPECT_EQ(QFileInfo(paths->value(0)).lastModified().toString("yyyy-MM-dd HH:mm:ss"), created);
    EXPECT_EQ(manager->exportCorvanMetablobs({}, out), std::nullopt);
}

TEST_F(MediaEdits, aStoredFolderDocumentIsExportedAsAFolderUnderAFreeName)
{
    const QString source = folder("source/Letter.rtfd");
    QDir(source).mkpath("Pictures");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(source + "/TXT.rtf", "{\\rtf1 Dear patient}");
    write(source + "/Pictures/logo.png", png(8, 8, Qt::red));
    const MediaImportResult stored = waitFor([&](MediaImportCompletion done) {
        manager->importCorvanMetablobUsingFile(QUrl::fromLocalFile(source), std::nullopt, std::nullopt,
                                               std::nullopt, MediaRecord(), QString(), {}, {}, {},
                                               std::nullopt, false, false, done);
    });
    ASSERT_TRUE(stored.success && stored.updatedMetablob);

    // Twice into one folder: the document comes back whole, as a folder, and
    // the second copy takes a free name beside the first.
    const QString out = folder("export");
    const std::optional<QStringList> paths =
        manager->exportCorvanMetablobs({*stored.updatedMetablob, *stored.updatedMetablob}, out);
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->size(), 2);
    EXPECT_EQ(QFileInfo(paths->value(0)).fileName(), "Letter.rtfd");
    EXPECT_EQ(QFileInfo(paths->value(1)).fileName(), "Letter-1.rtfd");
    for (const QString &path : *paths) {
        EXPECT_TRUE(QFileInfo(path).isDir()) << qPrintable(path);
        QFile text(path + "/TXT.rtf");
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << qPrintable(path);
        EXPECT_EQ(text.readAll(), "{\\rtf1 Dear patient}");
        EXPECT_EQ(QFileInfo(path + "/Pictures/logo.png").size(), png(8, 8, Qt::red).size());
    }
}

TEST_F(MediaEdits, renamingStoresTheOriginalAgainUnderTheNewNameAndKeepsTheEditedVersion)
{
    const CorvanMetablob item = imported("letter body", QStringLiteral("letter.txt"));
    const MediaImportResult edited = waitFor([&](MediaImportCompletion done) {
        manager->uploadEditedFileData("edited", "letter-edit.txt", item, done);
    });
    ASSERT_TRUE(edited.success);
    const CorvanMetablob before = *stored(item);
    ASSERT_TRUE(before.editedDataBlobID);
    const QString blobs = scalar("SELECT count(*) FROM blob");

    // The stored name with blanks around it changes nothing.
    const MediaImportResult same =
        waitFor([&](MediaImportCompletion done) { manager->updateFilenameOf(item, "  letter.txt ", done); });
    EXPECT_TRUE(same.success);
    EXPECT_EQ(scalar("SELECT count(*) FROM blob"), blobs);

    // Another extension, differing only in case, asks first; Cancel keeps
    // everything.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const MediaImportResult cancelled =
        waitFor([&](MediaImportCompletion done) { manager->updateFilenameOf(item, "letter.TXT", done); });
    EXPECT_FALSE(cancelled.success);
    EXPECT_EQ(alerts.alerts().last().informativeText.left(52),
              QStringLiteral("The new file name has extension ('TXT') that is diff"));
    EXPECT_EQ(*stored(item), before);

    // The file goes up again, so a file over the size limit asks; "Skip
    // File" ends the rename and keeps everything.
    preferences.setFileSizeImportTolerancePreference(5);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    const MediaImportResult skipped =
        waitFor([&](MediaImportCompletion done) { manager->updateFilenameOf(item, "note.txt", done); });
    EXPECT_FALSE(skipped.success);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Importing Large File"));
    EXPECT_EQ(*stored(item), before);
    EXPECT_EQ(scalar("SELECT count(*) FROM blob"), blobs);
    preferences.setFileSizeImportTolerancePreference(0);

    // A new name: a new blob with the same bytes; the old one stays, the
    // edited version is untouched. A slash cannot lead out of the folder.
    const MediaImportResult renamed = waitFor(
        [&](MediaImportCompletion done) { manager->updateFilenameOf(item, "2024/letter.txt", done); });
    ASSERT_TRUE(renamed.success);
    const CorvanMetablob after = *stored(item);
    EXPECT_NE(after.fileDataBlobID, before.fileDataBlobID);
    EXPECT_EQ(after.editedDataBlobID, before.editedDataBlobID);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT file_name FROM blob WHERE row_id = %1").arg(*after.fileDataBlobID)),
        "2024_letter.txt");
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM blob WHERE row_id = %1").arg(*before.fileDataBlobID)),
        "1");
    const QString out = folder("renamed");
    const std::optional<QString> path = manager->exportMetablob(after, out);
    ASSERT_TRUE(path);
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "letter body");
}

TEST_F(MediaEdits, reDatingAndRevertingChangeEveryMediaItemOrNone)
{
    QList<CorvanMetablob> items;
    for (int k = 0; k < 3; ++k) {
        items << imported(QByteArray::number(k), QStringLiteral("page%1.txt").arg(k));
        const MediaImportResult edited = waitFor([&](MediaImportCompletion done) {
            manager->uploadEditedFileData("edited", "edited.txt", items.last(), done);
        });
        ASSERT_TRUE(edited.success);
    }
    const Timestamp date = Timestamp::fromDateTime(QDateTime(QDate(2021, 5, 6), QTime(12, 0)));

    // The second row goes meanwhile: nothing changes, however the call
    // stands in a transaction.
    ASSERT_TRUE(
        database().exec(QStringLiteral("DELETE FROM metablob WHERE row_id = %1").arg(*items[1].rowID)));
    const QString untouched = digest(MediaTables);
    EXPECT_FALSE(manager->updateEventDateOfCorvanMetablobs(items, date));
    EXPECT_EQ(digest(MediaTables), untouched);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(manager->deleteEditedDataForCorvanMetablobs(items));
    EXPECT_EQ(digest(MediaTables), untouched);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Problem Reverting Image Files"));
    {
        // Inside a caller's transaction the failure leaves that transaction
        // usable and its own work standing.
        QDTransactionScope outer(queries());
        EXPECT_FALSE(manager->updateEventDateOfCorvanMetablobs(items, date));
        EXPECT_TRUE(manager->setTranscription(QStringLiteral("kept"), items[0]));
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(stored(items[0])->transcription, QStringLiteral("kept"));

    items.removeAt(1);
    EXPECT_TRUE(manager->updateEventDateOfCorvanMetablobs(items, date));
    EXPECT_TRUE(manager->deleteEditedDataForCorvanMetablobs(items));
    for (const CorvanMetablob &item : items) {
        const CorvanMetablob now = *stored(item);
        EXPECT_EQ(now.eventDate, date);
        EXPECT_FALSE(now.editedDataBlobID || now.editedThumbnailBlobID);
        EXPECT_EQ(now.fileDataBlobID, item.fileDataBlobID);
    }
    // The reverted blobs are still there.
    EXPECT_EQ(scalar("SELECT count(*) FROM blob"), "6");
    EXPECT_FALSE(manager->updateEventDateOfCorvanMetablobs(items, std::nullopt));
    EXPECT_FALSE(manager->updateEventDateOfCorvanMetablobs({}, date));
}

// A staff member who is no administrator, in an office that has one, works
// on a patient's document as the client lets every staff member: edited
// versions and their thumbnails, the revert, a new version of the original
// (the PDF editor's save) and a rename. The server's guard of patients'
// documents lets each through, and refuses to take the original out.
TEST_F(MediaEdits, aStaffMemberWhoIsNoAdministratorStillEditsAPatientsDocument)
{
    const QString suffix = QString::number(QRandomGenerator::global()->bounded(1u << 30));
    const QString admin = QStringLiteral("media_admin_") + suffix,
                  clerk = QStringLiteral("media_clerk_") + suffix;
    for (const QString &login : {admin, clerk}) {
        ASSERT_EQ(scalar(QStringLiteral("SELECT create_user('%1', 'pw of %1')").arg(login)), "t");
        const QString person = scalar(
            QStringLiteral("INSERT INTO person (name_last) VALUES ('%1') RETURNING row_id").arg(login));
        ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) "
                                                   "VALUES (%1, '%2', '%2', true)")
                                        .arg(person, login)));
    }
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                               "SELECT s.row_id, p.row_id FROM staff s, permission p "
                                               "WHERE s.user_name = '%1' AND p.tag = 1")
                                    .arg(admin)));
    const QString patient = scalar("INSERT INTO person (name_last) VALUES ('Doe') RETURNING row_id");
    source().setUser(clerk);
    reconnect();
    EXPECT_NE(scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'").arg(clerk)),
              "0");

    CorvanPatientMedia entry;
    entry.patientID = patient.toInt();
    std::optional<MediaImportResult> result;
    manager->importCorvanMetablobUsingData(png(40, 30), QStringLiteral("xray.png"), std::nullopt,
                                           std::nullopt, std::nullopt, entry, QStringLiteral("metablobID"),
                                           {}, {}, {}, std::nullopt, true,
                                           [&](const MediaImportResult &r) { result = r; });
    CORVAN_TRY_VERIFY(result.has_value());
    ASSERT_TRUE(result->success && result->updatedMetablob);
    const CorvanMetablob item = *result->updatedMetablob;
    ASSERT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM patient_media WHERE metablob_id = %1").arg(*item.rowID)),
        "1");
    CORVAN_TRY_VERIFY(stored(item)->fileThumbnailBlobID.has_value());

    // Two edited versions, each with its thumbnail, then the revert.
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        const std::optional<qint32> thumbnailBefore = stored(item)->editedThumbnailBlobID;
        ASSERT_TRUE(waitFor([&](MediaImportCompletion done) {
                        manager->uploadEditedFileData(png(40, 30, colour), "xray-edit.png", *stored(item),
                                                      done);
                    }).success);
        CORVAN_TRY_VERIFY(stored(item)->editedThumbnailBlobID.has_value()
                          && stored(item)->editedThumbnailBlobID != thumbnailBefore);
    }
    ASSERT_TRUE(manager->deleteEditedDataForMetablob(stored(item)));
    EXPECT_FALSE(stored(item)->editedDataBlobID || stored(item)->editedThumbnailBlobID);

    // A new version of the original, and a rename, which stores it again;
    // each makes its thumbnail anew.
    const std::optional<qint32> original = stored(item)->fileDataBlobID;
    std::optional<qint32> thumbnail = stored(item)->fileThumbnailBlobID;
    const auto newThumbnail = [&] {
        CORVAN_TRY_VERIFY(stored(item)->fileThumbnailBlobID != thumbnail);
        thumbnail = stored(item)->fileThumbnailBlobID;
    };
    ASSERT_TRUE(waitFor([&](MediaImportCompletion done) {
                    manager->uploadReplacementFileData(png(40, 30, Qt::green), "xray.png", *stored(item),
                                                       done);
                }).success);
    EXPECT_NE(stored(item)->fileDataBlobID, original);
    newThumbnail();
    ASSERT_TRUE(waitFor([&](MediaImportCompletion done) {
                    manager->updateFilenameOf(*stored(item), "xray-2.png", done);
                }).success);
    newThumbnail();
    const CorvanMetablob now = *stored(item);
    EXPECT_EQ(scalar(QStringLiteral("SELECT file_name FROM blob WHERE row_id = %1").arg(*now.fileDataBlobID)),
              "xray-2.png");

    // Taking the original out is an administrator's.
    CorvanMetablob emptied = now;
    emptied.fileDataBlobID.reset();
    QDError refusal;
    EXPECT_FALSE(queries().updateExistingMetablob(now, emptied, &refusal));
    EXPECT_TRUE(refusal.description().contains(QStringLiteral("needs a permission this login does not hold")))
        << refusal.description().toStdString();
    EXPECT_EQ(stored(item)->fileDataBlobID, now.fileDataBlobID);
    const std::optional<QString> path = manager->exportMetablob(now, folder("kept"));
    ASSERT_TRUE(path);
    EXPECT_EQ(QImage(*path).pixelColor(5, 5), QColor(Qt::green));

    source().setUser(QString());
    reconnect();
    for (const QString &login : {admin, clerk})
        for (int attempt = 0; attempt < 100 && !database().exec(QStringLiteral("DROP ROLE %1").arg(login));
             ++attempt)
            QTest::qWait(50);
}

TEST_F(MediaEdits, aCopySharesTheBlobsAndTagsAndIsStoredWholeOrNotAtAll)
{
    const CorvanMetablob item = imported("photo", QStringLiteral("photo.txt"));
    ASSERT_TRUE(waitFor([&](MediaImportCompletion done) {
                    manager->uploadEditedFileData("edited", "photo-edit.txt", item, done);
                }).success);
    ASSERT_TRUE(manager->setTranscription(QStringLiteral("left molar"), item));
    const QString diagnosis = scalar("INSERT INTO diagnosis (name) VALUES ('Caries') RETURNING row_id");
    const QString product = scalar("INSERT INTO product (name) VALUES ('Crown') RETURNING row_id");
    CorvanDiagnosis tag;
    tag.rowID = diagnosis.toInt();
    CorvanProduct good;
    good.rowID = product.toInt();
    ASSERT_TRUE(manager->setCorvanDiagnoses({tag}, item));
    ASSERT_TRUE(manager->setCorvanProducts({good}, item));
    const CorvanMetablob original = *stored(item);

    const std::optional<CorvanMetablob> copy = manager->duplicateMetablob(item);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->rowID, original.rowID);
    EXPECT_EQ(copy->fileDataBlobID, original.fileDataBlobID);
    EXPECT_EQ(copy->fileThumbnailBlobID, original.fileThumbnailBlobID);
    EXPECT_EQ(copy->editedDataBlobID, original.editedDataBlobID);
    EXPECT_EQ(copy->editedThumbnailBlobID, original.editedThumbnailBlobID);
    EXPECT_EQ(copy->eventDate, original.eventDate);
    EXPECT_EQ(copy->transcription, QStringLiteral("left molar"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT diagnosis_id FROM metablob_diagnosis WHERE metablob_id = %1")
                         .arg(*copy->rowID)),
              diagnosis);
    EXPECT_EQ(scalar(QStringLiteral("SELECT product_id FROM metablob_product WHERE metablob_id = %1")
                         .arg(*copy->rowID)),
              product);

    // The products cannot be written: neither the copy nor its diagnoses
    // stay, alone or inside a caller's transaction.
    ASSERT_TRUE(database().exec(
        "ALTER TABLE metablob_product ADD CONSTRAINT refused CHECK (product_id < 0) NOT VALID"));
    const QString before = digest(MediaTables);
    EXPECT_FALSE(manager->duplicateMetablob(item));
    EXPECT_EQ(digest(MediaTables), before);
    {
        QDTransactionScope outer(queries());
        EXPECT_FALSE(manager->duplicateMetablob(item));
        EXPECT_TRUE(manager->setTranscription(QStringLiteral("after the failed copy"), item));
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM metablob")), "2");
    EXPECT_EQ(stored(item)->transcription, QStringLiteral("after the failed copy"));
    ASSERT_TRUE(database().exec("ALTER TABLE metablob_product DROP CONSTRAINT refused"));
}

TEST_F(MediaEdits, aTranscriptionIsReplacedOrClearedAndTheLanguageStays)
{
    std::optional<MediaImportResult> result;
    manager->importCorvanMetablobUsingData(
        "note", "note.txt", std::nullopt, QStringLiteral("fr"), QStringLiteral("bonjour"), MediaRecord(),
        QString(), {}, {}, {}, std::nullopt, false, [&](const MediaImportResult &r) { result = r; });
    CORVAN_TRY_VERIFY(result.has_value());
    const CorvanMetablob item = *result->updatedMetablob;
    ASSERT_TRUE(manager->setTranscription(std::nullopt, item));
    const CorvanMetablob now = *stored(item);
    EXPECT_FALSE(now.transcription);
    EXPECT_EQ(now.languageCode, QStringLiteral("fr"));
    CorvanMetablob gone;
    gone.rowID = 999999;
    EXPECT_FALSE(manager->setTranscription(QStringLiteral("x"), gone));
}

// --- Pictures ---------------------------------------------------------------------

TEST_F(MediaEdits, aContactPictureIsAReducedLzwTiffAndItsFileIsSizeChecked)
{
    const QString personID = scalar("INSERT INTO person (name_last) VALUES ('Lee') RETURNING row_id");
    CorvanPerson person;
    person.rowID = personID.toInt();
    person.nameLast = QStringLiteral("Lee");

    // From an image: reduced to 256 pixels wide, named by the catalogue.
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const MediaImportResult set =
        waitFor([&](MediaImportCompletion done) { manager->uploadImage(picture, person, done); });
    ASSERT_TRUE(set.success);
    const qint32 firstPicture = *set.updatedMetablob->rowID;
    EXPECT_EQ(scalar(QStringLiteral("SELECT image_metablob_id FROM person WHERE row_id = %1").arg(personID)),
              QString::number(firstPicture));
    const QString blobID =
        scalar(QStringLiteral("SELECT file_data_blob_id FROM metablob WHERE row_id = %1").arg(firstPicture));
    EXPECT_EQ(scalar(QStringLiteral("SELECT file_name FROM blob WHERE row_id = %1").arg(blobID)),
              "ContactImage.tiff");
    const std::optional<QString> path =
        facade->exportBlobWithID(blobID.toInt(), "picture.tiff", folder("pictures"));
    ASSERT_TRUE(path);
    EXPECT_EQ(QImage(*path).width(), 256);

    // From a file: the size question comes first ("Skip File" stores nothing).
    preferences.setFileSizeImportTolerancePreference(10);
    const QString file = writeFile("face.png", png(64, 64));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    const MediaImportResult skipped = waitFor([&](MediaImportCompletion done) {
        manager->uploadImageFile(QUrl::fromLocalFile(file), person, done);
    });
    EXPECT_FALSE(skipped.success);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const MediaImportResult replaced = waitFor([&](MediaImportCompletion done) {
        manager->uploadImageFile(QUrl::fromLocalFile(file), person, done);
    });
    ASSERT_TRUE(replaced.success);
    // The former picture stays in the database, unlinked.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM metablob WHERE row_id = %1").arg(firstPicture)),
              "1");
    EXPECT_NE(scalar(QStringLiteral("SELECT image_metablob_id FROM person WHERE row_id = %1").arg(personID)),
              QString::number(firstPicture));

    // Removing it hands back the contact as written.
    const MediaImportResult removed =
        waitFor([&](MediaImportCompletion done) { manager->uploadImage(QImage(), person, done); });
    EXPECT_TRUE(removed.success);
    ASSERT_TRUE(MediaRecords::as<CorvanPerson>(removed.updatedCorvanObject));
    EXPECT_FALSE(MediaRecords::as<CorvanPerson>(removed.updatedCorvanObject)->imageMetablobID);
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT image_metablob_id IS NULL FROM person WHERE row_id = %1").arg(personID)),
        "t");

    // Not a contact, or not a picture: refused, nothing written.
    const QString notPicture = writeFile("notes.png", "plain text");
    for (const auto &[record, url] :
         {std::pair<MediaRecord, QUrl> {CorvanPatientMedia(), QUrl::fromLocalFile(file)},
          {person, QUrl::fromLocalFile(notPicture)}}) {
        const MediaImportResult refused =
            waitFor([&](MediaImportCompletion done) { manager->uploadImageFile(url, record, done); });
        EXPECT_FALSE(refused.success);
    }
}

TEST_F(MediaEdits, aProductPictureIsNeverSizeCheckedAndRemovingItReportsSuccessAlone)
{
    const QString productID = scalar("INSERT INTO product (name) VALUES ('Crown') RETURNING row_id");
    CorvanProduct product;
    product.rowID = productID.toInt();
    preferences.setFileSizeImportTolerancePreference(10);
    QImage picture(800, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const MediaImportResult set =
        waitFor([&](MediaImportCompletion done) { manager->uploadImage(picture, product, done); });
    ASSERT_TRUE(set.success);
    EXPECT_EQ(scalar(QStringLiteral("SELECT b.file_name FROM product p JOIN metablob m ON m.row_id = "
                                    "p.image_metablob_id JOIN blob b ON b.row_id = m.file_data_blob_id "
                                    "WHERE p.row_id = %1")
                         .arg(productID)),
              "ProductImage.tiff");
    const MediaImportResult removed =
        waitFor([&](MediaImportCompletion done) { manager->uploadImage(QImage(), product, done); });
    EXPECT_TRUE(removed.success);
    EXPECT_TRUE(MediaRecords::isNone(removed.updatedCorvanObject));
    EXPECT_EQ(
        scalar(
            QStringLiteral("SELECT image_metablob_id IS NULL FROM product WHERE row_id = %1").arg(productID)),
        "t");
    EXPECT_TRUE(alerts.alerts().isEmpty());
}

} // namespace
