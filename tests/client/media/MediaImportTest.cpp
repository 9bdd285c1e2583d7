// Media item imports against the real server: the size and PDF questions,
// the event date (given, from the picture's EXIF data, from the file),
// the owner write for every owner kind (a new owner inserted with the media
// item, a stored one updated), groupings, diagnoses and products, the
// thumbnail (an LZW TIFF of at most 256 pixels), and the failures that
// report false.

#include "MediaTestSupport.h"

#include "access/CorvanBlobResult.h"
#include "database/QDTypedQuery.h"
#include "support/Timestamp.h"
#include "uistrings/DateAdditions.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

namespace {

using MediaTest::png;
using MediaTest::randomBytes;

// Holds what an import's completion delivered. The count tells a completion that has not come yet
// (0) from one that came once or more often, which the result alone could not show.
struct Import
{
    int count = 0;
    MediaImportResult result;
};

// The returned closure keeps a reference to the given Import, not a copy. The Import must
// therefore outlive the running import, which is why the tests wait for the count to rise before
// the variable leaves its scope.
MediaImportCompletion record(Import &import)
{
    return [&import](const MediaImportResult &result) {
        // Repeated calls overwrite the result but still raise the count, so a completion that
        // reports twice shows up where a test expects exactly 1.
        ++import.count;
        import.result = result;
    };
}

// The compression tag (259) of a TIFF's first directory; 0 when unreadable.
int tiffCompression(const QByteArray &tiff)
{
    // A TIFF header takes 8 bytes: two for the byte order, two for the magic number and four for
    // the offset of the first directory. Anything shorter, also the empty array that blobBytes
    // returns on a failed export, gives 0.
    if (tiff.size() < 8)
        return 0;
    // "II" marks little-endian data. Everything else is read as big-endian, so foreign data is not
    // rejected here; it simply yields no matching tag.
    const bool little = tiff.startsWith("II");
    // Reads past the end return 0 instead of touching memory outside the array. A directory offset
    // that points beyond the data thus gives 0 entries, and the function ends with 0.
    const auto u16 = [&](qsizetype at) -> quint32 {
        return at + 2 <= tiff.size() ? (little ? qFromLittleEndian<quint16>(tiff.constData() + at)
                                               : qFromBigEndian<quint16>(tiff.constData() + at))
                                     : 0;
    };
    const auto u32 = [&](qsizetype at) -> quint32 {
        return at + 4 <= tiff.size() ? (little ? qFromLittleEndian<quint32>(tiff.constData() + at)
                                               : qFromBigEndian<quint32>(tiff.constData() + at))
                                     : 0;
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory, and the directory begins
    // with a 16-bit count of its entries.
    const quint32 directory = u32(4);
    const quint32 entries = u16(directory);
    for (quint32 k = 0; k < entries; ++k) {
        // Each entry is 12 bytes long and the entries follow the 2-byte count. With the directory
        // at offset 8, entry 0 starts at 10 and entry 1 at 22.
        const qsizetype entry = directory + 2 + 12 * k;
        // An entry holds its tag at +0, the type at +2, the value count at +4 and the value at +8.
        // A 16-bit value sits at the front of its 4-byte field in both byte orders, so reading two
        // bytes at +8 works for either.
        if (u16(entry) == 259)
            return int(u16(entry + 8));
    }
    return 0;
}

class MediaImport : public MediaStoreTest
{
protected:
    // The bytes of a stored blob, read through the facade's export.
    QByteArray blobBytes(qint32 blobID)
    {
        // The row ID in the file name keeps the exports of different blobs apart: blob 7 is asked
        // for as "blob-7". Without a path the method returns an empty array, which fails the
        // callers' checks on the picture.
        const std::optional<QString> path =
            facade->exportBlobWithID(blobID, QStringLiteral("blob-%1").arg(blobID), folder("read"));
        if (!path)
            return {};
        QFile file(*path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Reads the row again by its ID, so that the tests compare what the database holds and not
    // what the import reported. It gives nullopt when the result carries no media item.
    std::optional<CorvanMetablob> storedMetablob(const MediaImportResult &result)
    {
        return result.updatedMetablob ? manager->fetchMetablobWithRowID(result.updatedMetablob->rowID, false)
                                      : std::nullopt;
    }
};

TEST_F(MediaImport, aFileAtTheToleranceAsksAndOneByteLessDoesNot)
{
    // The tolerance is compared with the file size in bytes, and the limit itself already counts
    // as large: 1000 bytes ask, 999 pass.
    preferences.setFileSizeImportTolerancePreference(1000);
    const QString atLimit = writeFile("limit.bin", randomBytes(1000));
    const QString below = writeFile("below.bin", randomBytes(999));
    std::optional<QStringList> kept;
    const auto keep = [&](const std::optional<QStringList> &paths) { kept = paths; };

    // The answer has to be queued before the call that asks. FirstButtonReturn stands for
    // "Continue" and the next value for the second button, in the order of the titles checked
    // below.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Skip File
    manager->fileSizeConfirmedForImportingFiles({atLimit, below}, false, keep);
    // No wait is needed: the completion has run by the time the call returns. Since kept starts
    // out empty, this also proves that it ran at all.
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, QStringList {below});
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Importing Large File"));
    // The size is shown in megabytes with two decimals, so 1000 bytes round down to 0.00MB.
    EXPECT_EQ(alerts.alerts()[0].informativeText,
              QStringLiteral(
                  "The file 'limit.bin' is 0.00MB in size. Large files take a long time to transmit over "
                  "the network. Are you certain that you wish to import it?"));
    EXPECT_EQ(alerts.alerts()[0].buttonTitles, (QStringList {"Continue", "Skip File"}));

    // "Continue" keeps it; a missing file is dropped without a word; a
    // tolerance of 0 takes every size.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    manager->fileSizeConfirmedForImportingFiles({atLimit, atLimit + "-missing"}, false, keep);
    EXPECT_EQ(*kept, QStringList {atLimit});
    preferences.setFileSizeImportTolerancePreference(0);
    manager->fileSizeConfirmedForImportingFiles({atLimit}, false, keep);
    EXPECT_EQ(*kept, QStringList {atLimit});
    // An empty list is answered with nullopt rather than an empty list. The variable still held a
    // path from the call before, so finding it empty shows that the completion ran.
    manager->fileSizeConfirmedForImportingFiles({}, false, keep);
    EXPECT_FALSE(kept);
    // The two alerts belong to the first two calls. The file below the limit, the missing file,
    // the tolerance of 0 and the empty list added none.
    EXPECT_EQ(alerts.alerts().size(), 2);
}

TEST_F(MediaImport, acceptingAllBigFilesOnTheFirstQuestionSkipsThatFileAndAsksNoMore)
{
    preferences.setFileSizeImportTolerancePreference(100);
    const QStringList big {writeFile("a.bin", randomBytes(200, 1)), writeFile("b.bin", randomBytes(200, 2)),
                           writeFile("c.bin", randomBytes(200, 3))};
    std::optional<QStringList> kept;
    // The second argument ticks the alert's check box. It is combined with "Skip File" here, so
    // the test can separate the answer for the file asked about from the one for the files after
    // it.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1, true);
    manager->fileSizeConfirmedForImportingFiles(big, false, [&](const auto &paths) { kept = paths; });
    // The button decides about a.bin alone and the box about the rest: a.bin is dropped, while
    // b.bin and c.bin are kept although both exceed the tolerance of 100 bytes.
    EXPECT_EQ(*kept, big.mid(1));
    // A list with a single title also shows that one alert was raised for the three large files.
    EXPECT_EQ(alerts.checkBoxTitles(), QStringList {"Accept all big files for current import"});

    // A single file is asked about without the box.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    manager->fileSizeConfirmedForImportingFiles(big.mid(0, 1), false,
                                                [&](const auto &paths) { kept = paths; });
    EXPECT_EQ(alerts.checkBoxTitles().last(), QString());
}

TEST_F(MediaImport, pdfFilesAmongTheFilesAreImportedAsMediaOnlyWhenTheUserAgrees)
{
    // The test creates none of these files, so the question has to be settled by the names alone.
    // One extension is in upper case.
    const QStringList paths {"/x/a.txt", "/x/b.PDF", "/x/c.pdf"};
    std::optional<QStringList> answer;
    const auto keep = [&](const std::optional<QStringList> &kept) { answer = kept; };

    manager->confirmPDFToMediaForPathArray({"/x/a.txt", "/x/b.png"}, keep);
    // Without a PDF in the list the paths come back unchanged and no alert is raised, which the
    // count of alerts below confirms.
    EXPECT_EQ(answer, (QStringList {"/x/a.txt", "/x/b.png"}));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel
    manager->confirmPDFToMediaForPathArray(paths, keep);
    // Cancel refuses the whole list, a.txt included, and not just the PDFs. The variable held the
    // paths of the call before, so the completion must have reset it.
    EXPECT_FALSE(answer);
    alerts.answerNext(AlertPresenter::FirstButtonReturn, true); // OK, and do not ask again
    manager->confirmPDFToMediaForPathArray(paths, keep);
    EXPECT_EQ(answer, paths);
    EXPECT_TRUE(preferences.pdfToMediaCheckSuppressPreference());
    // No answer is queued for this call. The ticked box has stored the preference, so the paths
    // pass without a question.
    manager->confirmPDFToMediaForPathArray(paths, keep);
    EXPECT_EQ(answer, paths);
    // Four calls raised two alerts: the list without PDFs and the call after the suppression asked
    // nothing.
    ASSERT_EQ(alerts.alerts().size(), 2);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Files Include PDFs"));

    // An import of files that the user declines ends without an upload and
    // without an upload-failure alert: the question alone was asked.
    preferences.setPdfToMediaCheckSuppressPreference(false);
    CorvanPerson lee;
    lee.rowID = scalar("INSERT INTO person (name_last) VALUES ('Lee') RETURNING row_id").toInt();
    // Counted before the import, so that the comparison at the end shows that no media item was
    // added.
    const QString stored = scalar("SELECT count(*) FROM metablob");
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel
    std::optional<MediaImportResult> ended;
    manager->importMediaFiles({writeFile("scan.pdf", "%PDF-1.4\n%%EOF\n")}, lee, {},
                              [&](const MediaImportResult &result) { ended = result; });
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->success);
    EXPECT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Files Include PDFs"));
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), stored);
}

TEST_F(MediaImport, theEventDateIsTheGivenOneElseTheExifDateElseTheFilesDate)
{
    const QString photo = writeFile("photo.jpg", QByteArray());
    // The file was created empty just to obtain a path; saving the image replaces it with a real
    // JPEG that can take EXIF data.
    QImage(40, 30, QImage::Format_RGB32).save(photo, "JPEG");
    {
        // The block releases the Exiv2 image before the import opens the same file.
        auto image = Exiv2::ImageFactory::open(photo.toStdString());
        image->readMetadata();
        // Day and hour have one digit each, not the two that EXIF prescribes. The import must
        // still read the text as 5 June 2017, 09:08:07.
        image->exifData()["Exif.Photo.DateTimeOriginal"] = std::string("2017:06:5 9:08:07");
        image->writeMetadata();
    }
    const QString plain = writeFile("plain.png", png(10, 10));
    // This date can be invalid, because not every file system records when a file was created. The
    // loop below then falls back to a comparison with the time of the import.
    const QDateTime plainDate = DateAdditions::fileSystemCreationDateForFileAtPath(plain);
    const Timestamp given = Timestamp::fromDateTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));

    // The second case gives a date for the picture that also has an EXIF date, so it proves which
    // of the two wins. The plain PNG has neither and leaves the file's own date.
    const struct
    {
        QString path;
        std::optional<Timestamp> date;
        QDateTime expected;
    } cases[] = {
        {photo, std::nullopt, QDateTime(QDate(2017, 6, 5), QTime(9, 8, 7))},
        {photo, given, given.toLocalDateTime()},
        {plain, std::nullopt, plainDate},
    };
    for (const auto &each : cases) {
        Import import;
        // Taken before the import and moved back by one second, so that a stored time of slightly
        // coarser precision than the clock does not fail the comparison.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        manager->importCorvanMetablobUsingFile(QUrl::fromLocalFile(each.path), each.date, std::nullopt,
                                               std::nullopt, MediaRecord(), QString(), {}, {}, {},
                                               std::nullopt, false, true, record(import));
        CORVAN_TRY_VERIFY(import.count > 0);
        ASSERT_TRUE(import.result.success) << each.path.toStdString();
        const std::optional<CorvanMetablob> stored = storedMetablob(import.result);
        ASSERT_TRUE(stored && stored->eventDate);
        const QDateTime date = stored->eventDate->toLocalDateTime();
        // Both sides are compared in whole seconds, so a fraction of a second lost on the way to
        // the database does not matter.
        if (each.expected.isValid())
            EXPECT_EQ(date.toSecsSinceEpoch(), each.expected.toSecsSinceEpoch()) << each.path.toStdString();
        else // no birth time on this file system: the import's time
            EXPECT_GE(date, before);
        // An import without owner stores the media item alone.
        EXPECT_TRUE(MediaRecords::isNone(import.result.updatedCorvanObject));
    }
}

// One case per owner kind: the property that holds the media item's row ID.
struct OwnerKind
{
    // A record without a row ID, which makes the first import insert it. The property names the
    // field in the record, while table and column name the same value in the database and go into
    // the SQL text as they stand.
    MediaRecord prototype;
    QString property;
    QString table;
    QString column;
};

// A new owner kind belongs in this list. The test below takes its expected total from the list's
// size, so an added entry needs no other change there.
QList<OwnerKind> ownerKinds()
{
    const QString link = QStringLiteral("metablobID");
    const QString picture = QStringLiteral("imageMetablobID");
    return {
        {CorvanProduct(), picture, "product", "image_metablob_id"},
        {CorvanPerson(), picture, "person", "image_metablob_id"},
        {CorvanInsuranceCompany(), picture, "insurance_company", "image_metablob_id"},
        {CorvanSupplier(), picture, "supplier", "image_metablob_id"},
        {CorvanReferrer(), picture, "referrer", "image_metablob_id"},
        {CorvanLocation(), picture, "location", "image_metablob_id"},
        {CorvanInsuranceClaim(), "cms1500PrintoutMetablobID", "insurance_claim",
         "cms_1500_printout_metablob_id"},
        {CorvanPatientEventAttachment(), link, "patient_event_attachment", "metablob_id"},
        {CorvanPatientTransactionAttachment(), link, "patient_transaction_attachment", "metablob_id"},
        {CorvanQuoteAttachment(), link, "quote_attachment", "metablob_id"},
        {CorvanReminderAttachment(), link, "reminder_attachment", "metablob_id"},
        {CorvanInsuranceClaimAttachment(), link, "insurance_claim_attachment", "metablob_id"},
        {CorvanPatientMedia(), link, "patient_media", "metablob_id"},
        {CorvanPatientEvent(), "noteMetablobID", "patient_event", "note_metablob_id"},
        {CorvanOfficeFileNode(), link, "office_file_node", "metablob_id"},
    };
}

TEST_F(MediaImport, everyOwnerKindIsInsertedWithItsMediaItemAndUpdatedByTheNextImport)
{
    for (const OwnerKind &kind : ownerKinds()) {
        // Adds the table's name to each failure message in this round, since the same lines run
        // for every kind.
        SCOPED_TRACE(kind.table.toStdString());
        Import first;
        manager->importCorvanMetablobUsingData(QByteArray("first"), QStringLiteral("first.txt"), std::nullopt,
                                               std::nullopt, std::nullopt, kind.prototype, kind.property, {},
                                               {}, {}, std::nullopt, false, record(first));
        CORVAN_TRY_VERIFY(first.count > 0);
        ASSERT_TRUE(first.result.success);
        // The prototype had no row ID, so finding one here means that the owner was inserted along
        // with the media item.
        const std::optional<qint32> ownerID = MediaRecords::rowID(first.result.updatedCorvanObject);
        ASSERT_TRUE(ownerID);
        EXPECT_EQ(MediaRecords::value(first.result.updatedCorvanObject, kind.property).toInt(),
                  *first.result.updatedMetablob->rowID);

        // The stored owner is read again and that one column updated.
        Import second;
        // Passing on the owner returned by the first import, which now carries its row ID, is what
        // turns this write into an update. The unchanged row ID below proves that no second owner
        // was inserted.
        manager->importCorvanMetablobUsingData(
            QByteArray("second"), QStringLiteral("second.txt"), std::nullopt, std::nullopt, std::nullopt,
            first.result.updatedCorvanObject, kind.property, {}, {}, {}, std::nullopt, false, record(second));
        CORVAN_TRY_VERIFY(second.count > 0);
        ASSERT_TRUE(second.result.success);
        EXPECT_EQ(MediaRecords::rowID(second.result.updatedCorvanObject), ownerID);
        // The column is read straight from the table, so the check does not depend on the returned
        // record. The first arg call fills %1 and %2 together and the second one %3.
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM %2 WHERE row_id = %3")
                             .arg(kind.column, kind.table)
                             .arg(*ownerID)),
                  QString::number(*second.result.updatedMetablob->rowID));
        EXPECT_EQ(first.count + second.count, 2);
    }
    // Replacing an owner's media item leaves the earlier one stored, so each kind accounts for two
    // rows: 15 kinds make 30.
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), QString::number(2 * ownerKinds().size()));
}

TEST_F(MediaImport, anOwnerThatCannotBeWrittenFailsTheImportButKeepsTheMediaItem)
{
    // The row is inserted and then deleted to get an entry with a plausible ID that no longer
    // exists. Its row ID sends the import down the update path, where no row matches.
    const QString entryID = scalar("INSERT INTO patient_media (patient_id) VALUES (1) RETURNING row_id");
    CorvanPatientMedia entry;
    entry.rowID = entryID.toInt();
    entry.patientID = 1;
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM patient_media WHERE row_id = %1").arg(entryID)));

    Import import;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    manager->importCorvanMetablobUsingData(QByteArray("note"), QStringLiteral(" note.txt "), std::nullopt,
                                           std::nullopt, std::nullopt, entry, QStringLiteral("metablobID"),
                                           {}, {}, {}, std::nullopt, false, record(import));
    CORVAN_TRY_VERIFY(import.count > 0);
    EXPECT_FALSE(import.result.success);
    // Success is false, yet the result still hands over the media item, because that was stored
    // before the owner write failed. The missing owner tells a caller which half did not happen.
    ASSERT_TRUE(import.result.updatedMetablob);
    EXPECT_TRUE(MediaRecords::isNone(import.result.updatedCorvanObject));
    EXPECT_EQ(scalar("SELECT count(*) FROM metablob"), "1");
    // The name was trimmed; the failure alert follows the completion.
    EXPECT_EQ(scalar("SELECT file_name FROM blob"), "note.txt");
    // The alert may come some time after the completion, so this waits for it instead of reading
    // the list at once.
    CORVAN_TRY_COMPARE(alerts.alerts().size(), qsizetype(1));
    EXPECT_EQ(alerts.alerts()[0].informativeText,
              QStringLiteral("The file 'Unknown' failed to upload to the database. Verify that the database "
                             "connection is valid and try again."));

    // Starts that cannot run report at once, without an alert.
    Import blank, noBytes, noFile;
    // The name is trimmed before it is judged, so two blanks count as no name. The other two calls
    // lack the data and the file.
    manager->importCorvanMetablobUsingData(QByteArray("x"), QStringLiteral("  "), std::nullopt, std::nullopt,
                                           std::nullopt, MediaRecord(), QString(), {}, {}, {}, std::nullopt,
                                           false, record(blank));
    manager->importCorvanMetablobUsingData(QByteArray(), QStringLiteral("a.txt"), std::nullopt, std::nullopt,
                                           std::nullopt, MediaRecord(), QString(), {}, {}, {}, std::nullopt,
                                           false, record(noBytes));
    manager->importCorvanMetablobUsingFile(QUrl(), std::nullopt, std::nullopt, std::nullopt, MediaRecord(),
                                           QString(), {}, {}, {}, std::nullopt, false, true, record(noFile));
    for (const Import *each : {&blank, &noBytes, &noFile}) {
        // Checked without a wait: each completion has run exactly once by the time its call
        // returned.
        EXPECT_EQ(each->count, 1);
        EXPECT_FALSE(each->result.success);
        EXPECT_FALSE(each->result.updatedMetablob);
    }
}

TEST_F(MediaImport, anImportTagsTheMediaItemAndFilesItsEntryInItsGroupings)
{
    const QString diagnosis = scalar("INSERT INTO diagnosis (name) VALUES ('Caries') RETURNING row_id");
    const QString product = scalar("INSERT INTO product (name) VALUES ('Crown') RETURNING row_id");
    const QString shared = scalar("INSERT INTO grouping (name) VALUES ('X-rays') RETURNING row_id");
    const QString person = scalar("INSERT INTO person (name_last) VALUES ('Lee') RETURNING row_id");
    const QString own = scalar(QStringLiteral("INSERT INTO grouping (name, patient_id) VALUES ('Mine', %1) "
                                              "RETURNING row_id")
                                   .arg(person));
    CorvanDiagnosis tag;
    tag.rowID = diagnosis.toInt();
    CorvanProduct good;
    good.rowID = product.toInt();
    MediaGroupings groupings;
    for (const QString &id : {shared, own}) {
        CorvanGrouping grouping;
        grouping.rowID = id.toInt();
        // The grouping made for the patient carries that patient's ID and the shared one carries
        // none. The entry below has the same patient, as a chart's own grouping accepts just that
        // chart's rows.
        grouping.patientID = id == own ? std::optional<qint32>(person.toInt()) : std::nullopt;
        groupings.media << grouping;
    }
    CorvanPatientMedia entry;
    entry.patientID = person.toInt();

    Import import;
    manager->importCorvanMetablobUsingData(QByteArray("scan"), QStringLiteral("scan.txt"), std::nullopt,
                                           std::nullopt, std::nullopt, entry, QStringLiteral("metablobID"),
                                           groupings, {tag}, {good}, std::nullopt, false, record(import));
    CORVAN_TRY_VERIFY(import.count > 0);
    ASSERT_TRUE(import.result.success);
    const qint32 metablobID = *import.result.updatedMetablob->rowID;
    // Joining the IDs checks number and value in one step: a single link reads "7", while a
    // doubled one would read "7,7".
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(diagnosis_id::text, ',') FROM metablob_diagnosis "
                                    "WHERE metablob_id = %1")
                         .arg(metablobID)),
              diagnosis);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(product_id::text, ',') FROM metablob_product "
                                    "WHERE metablob_id = %1")
                         .arg(metablobID)),
              product);
    // The link row takes the patient from the entry, also for the shared grouping, which has no
    // patient of its own. The shared grouping was inserted first and so has the lower ID, which
    // gives the order expected here.
    EXPECT_EQ(scalar("SELECT string_agg(grouping_id::text || ':' || patient_id, ',' ORDER BY grouping_id) "
                     "FROM patient_media_grouping"),
              shared + ":" + person + "," + own + ":" + person);

    // A copy's source hands its tags on.
    Import copy;
    // The lists of diagnoses and products are empty, so the tags found on the new item can come
    // from nowhere but the source passed after them.
    manager->importCorvanMetablobUsingData(QByteArray("copy"), QStringLiteral("copy.txt"), std::nullopt,
                                           std::nullopt, std::nullopt, MediaRecord(), QString(), {}, {}, {},
                                           import.result.updatedMetablob, false, record(copy));
    CORVAN_TRY_VERIFY(copy.count > 0);
    ASSERT_TRUE(copy.result.success);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM metablob_diagnosis WHERE metablob_id = %1")
                         .arg(*copy.result.updatedMetablob->rowID)),
              "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM metablob_product WHERE metablob_id = %1")
                         .arg(*copy.result.updatedMetablob->rowID)),
              "1");
}

TEST_F(MediaImport, theThumbnailIsAnLzwTiffOfAtMost256Pixels)
{
    // One picture is limited by its width and the other by its height, so both directions of the
    // scaling are covered.
    const QString picture = writeFile("wide.png", png(2000, 800, Qt::darkRed));
    const QString tall = writeFile("tall.png", png(300, 1200, Qt::darkGreen));
    preferences.setFileSizeImportTolerancePreference(0);
    for (const QString &path : {picture, tall}) {
        Import import;
        manager->importCorvanMetablobUsingFile(QUrl::fromLocalFile(path), std::nullopt, std::nullopt,
                                               std::nullopt, MediaRecord(), QString(), {}, {}, {},
                                               std::nullopt, true, true, record(import));
        CORVAN_TRY_VERIFY(import.count > 0);
        ASSERT_TRUE(import.result.success);
        std::optional<CorvanMetablob> stored;
        // The thumbnail is made after the completion, so the row is read again on each try, for up
        // to 15 seconds. The assignment inside the condition leaves the last row read in stored
        // for the checks below.
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(
            (stored = storedMetablob(import.result)) && stored->fileThumbnailBlobID, 15000);
        const QByteArray tiff = blobBytes(*stored->fileThumbnailBlobID);
        EXPECT_EQ(tiffCompression(tiff), 5) << "LZW";
        QImage thumbnail;
        ASSERT_TRUE(thumbnail.loadFromData(tiff, "TIFF"));
        EXPECT_LE(thumbnail.width(), 256);
        EXPECT_LE(thumbnail.height(), 256);
        // The two upper limits alone would also accept a tiny picture. One side has to reach
        // exactly 256, as the long side does when a larger picture is fitted into the square.
        EXPECT_TRUE(thumbnail.width() == 256 || thumbnail.height() == 256)
            << thumbnail.width() << "x" << thumbnail.height();
        EXPECT_EQ(scalar(QStringLiteral("SELECT file_name FROM blob WHERE row_id = %1")
                             .arg(*stored->fileThumbnailBlobID)),
                  "thumbnail.tiff");
    }
}

TEST_F(MediaImport, oneRefreshRemakesBothThumbnailsOfAnOriginalThatIsItsOwnEditedVersion)
{
    preferences.setFileSizeImportTolerancePreference(0);
    Import import;
    manager->importCorvanMetablobUsingFile(QUrl::fromLocalFile(writeFile("scan.png", png(400, 300))),
                                           std::nullopt, std::nullopt, std::nullopt, MediaRecord(), QString(),
                                           {}, {}, {}, std::nullopt, false, true, record(import));
    CORVAN_TRY_VERIFY(import.count > 0);
    ASSERT_TRUE(import.result.success && import.result.updatedMetablob);
    const qint32 rowID = *import.result.updatedMetablob->rowID;
    // Written directly to the table, so the record held by the test knows nothing of it. A refresh
    // that relied on that record would not see that both versions now share one blob.
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE metablob SET edited_data_blob_id = file_data_blob_id, "
                                       "file_thumbnail_blob_id = NULL, edited_thumbnail_blob_id = NULL "
                                       "WHERE row_id = %1")
                            .arg(rowID)));

    // The media item as the caller holds it is read again first.
    manager->refreshThumbnailForMetablob(import.result.updatedMetablob, MetablobBlobTypeEditedThumbnail,
                                         true);
    // The refresh named the edited thumbnail alone, yet both columns must fill, since the two
    // versions share the same data.
    std::optional<CorvanMetablob> stored;
    CORVAN_TRY_VERIFY_WITH_TIMEOUT((stored = manager->fetchMetablobWithRowID(rowID, false))
                                       && stored->fileThumbnailBlobID && stored->editedThumbnailBlobID,
                                   15000);
    EXPECT_EQ(stored->editedDataBlobID, stored->fileDataBlobID);
    for (const qint32 thumbnail : {*stored->fileThumbnailBlobID, *stored->editedThumbnailBlobID}) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(blobBytes(thumbnail), "TIFF"));
        // The source is 400 by 300, so the width is the longer side and the one that ends at 256.
        EXPECT_EQ(image.width(), 256);
    }

    // No fifth kind of blob.
    EXPECT_FALSE(manager->blobWithType(4, stored));
    EXPECT_TRUE(manager->blobWithType(MetablobBlobTypeFileData, stored));
}

} // namespace
