// The media item view model against the real server: it follows another
// workstation's changes of the media item row and of its blobs through the
// two queries all view models of a connection share, shows typed notes,
// PDF documents and files of every type, names the media item of every
// owner's result, and follows reconnections.

#include "MediaTestSupport.h"

#include "access/CorvanBlobResult.h"
#include "access/CorvanMetablobResult.h"
#include "access/CorvanPersonResult.h"
#include "blobs/Blob.h"
#include "database/QDQuery.h"
#include "media/MetablobDataObject.h"
#include "media/MetablobRowWatcher.h"
#include "results/CorvanPatientEventTableViewDataResult.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "results/CorvanPatientTransactionAttachmentWithPatientTransactionIDResult.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <poppler-qt6.h>

namespace {

using MediaTest::png;

// The tests store rows through the fixture's own connection, change them in SQL through other(),
// and then poll the view model with qWaitFor, because changes and downloads reach it some time
// after the statement has run. Two items are watched side by side where it matters that a change
// of one leaves the other alone. Within a test the steps build on each other: names, images and
// row states left by one step are what the next one starts from. View models made by model() stay
// alive until TearDown, so a test can keep plain pointers to them.
class Delegate : public QObject, public MetablobDataObjectDelegate
{
public:
    void metablobDataObjectDidUpdate(MetablobDataObject *) override { ++updates; }
    int updates = 0;
};

QByteArray onePagePDF()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("page"));
    // Ending the painter makes the writer finish the document in the buffer. The bytes are
    // returned before the writer's destructor runs, so without this line they could lack the end
    // of the file.
    painter.end();
    return bytes;
}

// Owns the view models of a test and adds the steps the tests share: storing an item, opening it,
// and changing it from elsewhere.
class MetablobViewModel : public MediaStoreTest
{
protected:
    void TearDown() override
    {
        // The view models have to go before the base class deletes the manager and the facade and
        // takes down the screen. Left to the member's destructor, they would outlive all of that,
        // since the fixture object is destroyed after TearDown.
        m_models.clear();
        MediaStoreTest::TearDown();
    }

    // A media item naming a blob of the bytes as its original (and its
    // thumbnail, when given).
    CorvanMetablob stored(const QByteArray &bytes, const QString &name,
                          const std::optional<QString> &text = {})
    {
        // A null array, not merely an empty one, means an item without a file: its blob ID stays
        // unset and the text is all it has.
        CorvanMetablob metablob;
        if (!bytes.isNull())
            metablob.fileDataBlobID = storedBlob(bytes, name);
        metablob.transcription = text;
        metablob.eventDate = Timestamp(QDate(2024, 3, 5), QTime(9, 30));
        const std::optional<CorvanMetablob> inserted = queries().insertRowForMetablob(metablob);
        // EXPECT rather than ASSERT, as the ASSERT macros return without a value and so do not
        // compile here. Callers use the returned record for its row ID, which the record built
        // above does not have.
        EXPECT_TRUE(inserted);
        return inserted.value_or(CorvanMetablob());
    }

    // Opens an item and waits until its row has been fetched, at most ten seconds. The cached file
    // and the picture may come later, so a test that needs them waits for them itself. The pointer
    // stays valid when further models are added, because the vector moves the owners and not the
    // objects.
    MetablobDataObject *model(const CorvanMetablob &metablob)
    {
        m_models.push_back(std::unique_ptr<MetablobDataObject>(create<MetablobDataObject>()));
        MetablobDataObject *model = m_models.back().get();
        model->setMetablobRowID(metablob.rowID);
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->fetchedMetablob().has_value(); }, 10000));
        return model;
    }

    // Runs one statement as another workstation, which exists just for this call. The error text
    // is reported here; the result is returned as well so that a caller can stop its test with
    // ASSERT_TRUE.
    bool other(const QString &sql)
    {
        OtherWorkstation workstation(database());
        QString error;
        const bool ok = workstation.exec(sql, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    // A file that cannot be opened reads as an empty array.
    static QByteArray contents(const QUrl &url)
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::vector<std::unique_ptr<MetablobDataObject>> m_models;
};

TEST_F(MetablobViewModel, followsAnotherWorkstationsRowAndBlobChangesThroughSharedQueries)
{
    const CorvanMetablob item = stored(png(40, 30, Qt::red), QStringLiteral("scan.png"));
    // The neighbour is there to stay unchanged: its name is compared again after the rename and
    // after the deletion of the first item.
    const CorvanMetablob neighbour = stored(png(20, 20), QStringLiteral("neighbour.png"));
    Delegate delegate;
    MetablobDataObject *view = model(item);
    view->setDelegate(&delegate);
    MetablobDataObject *second = model(neighbour);
    // The picture is read from the cached file after the download ends.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view->bestCachedDataURL().isEmpty() && !view->isDownloading()
                   && view->bestImage().size() == QSize(40, 30);
        },
        10000));
    EXPECT_EQ(view->fileName(), QStringLiteral("scan.png"));
    EXPECT_TRUE(view->isCorvanImageType());
    EXPECT_FALSE(view->isEdited());
    EXPECT_EQ(view->bestImage().size(), QSize(40, 30));
    EXPECT_EQ(view->imageTitle(), QStringLiteral("scan.png"));
    // With row ID 12 the title would begin "KR12-scan.png-". The date part is taken from the view
    // model, so its format is not fixed here.
    EXPECT_EQ(view->previewItemTitle(),
              QStringLiteral("KR%1-scan.png-%2").arg(*item.rowID).arg(view->eventDateString()));

    // One pair of live queries serves every view model of the connection.
    MetablobRowWatcher *watcher = MetablobRowWatcher::forQueries(&queries());
    ASSERT_NE(watcher->rowsQuery(), nullptr);
    EXPECT_EQ(second->fetchedMetablob()->rowID, neighbour.rowID);

    // The preview works on a private copy of the cache file, the same one
    // each time it is asked.
    const QUrl preview = view->previewItemURL();
    EXPECT_NE(preview, view->bestCachedDataURL());
    EXPECT_EQ(view->previewItemURL(), preview);
    EXPECT_EQ(contents(preview), contents(view->bestCachedDataURL()));
    // Two permission bits are tested: the owner may not execute the copy and others may not read
    // it.
    EXPECT_EQ(QFileInfo(preview.toLocalFile()).permissions() & (QFile::ExeOwner | QFile::ReadOther), 0);

    // Another workstation renames the file's blob.
    const quint64 version = view->imageVersion();
    const QString uid = view->imageUID();
    ASSERT_TRUE(other(QStringLiteral("UPDATE blob SET file_name = 'renamed.png' WHERE row_id = %1")
                          .arg(*item.fileDataBlobID)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->fileName() == QStringLiteral("renamed.png"); }, 10000));
    EXPECT_GT(view->imageVersion(), version);
    EXPECT_NE(view->imageUID(), uid);
    EXPECT_EQ(second->fileName(), QStringLiteral("neighbour.png"));
    EXPECT_GT(delegate.updates, 0);

    // ... stores an edited version: its blob and image take over.
    const qint32 edited = storedBlob(png(10, 12, Qt::blue), QStringLiteral("scan-edited.png"));
    ASSERT_TRUE(other(QStringLiteral("UPDATE metablob SET edited_data_blob_id = %1 WHERE row_id = %2")
                          .arg(edited)
                          .arg(*item.rowID)));
    // The edited blob's row comes through the second shared query, which
    // may answer a moment after the item's own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->bestImage().size() == QSize(10, 12) && view->fetchedCorvanEditedBlob(); }, 10000));
    EXPECT_TRUE(view->isEdited());
    // The title is the pencil mark and the original's current name, not the name of the edited
    // blob, scan-edited.png.
    EXPECT_EQ(view->imageTitle(), QStringLiteral("✎renamed.png"));
    ASSERT_TRUE(view->fetchedCorvanEditedBlob());
    EXPECT_EQ(view->fetchedCorvanEditedBlob()->fileName, QStringLiteral("scan-edited.png"));
    EXPECT_EQ(view->bestCachedDataURL(), view->editedDataBlob()->cachedURL());

    // ... reverts it: the original returns.
    ASSERT_TRUE(other(
        QStringLiteral("UPDATE metablob SET edited_data_blob_id = NULL WHERE row_id = %1").arg(*item.rowID)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->bestImage().size() == QSize(40, 30); }, 10000));
    EXPECT_FALSE(view->isEdited());
    EXPECT_EQ(view->editedDataBlob(), nullptr);

    // Handing the same media item in again answers it afresh.
    const QString before = view->imageUID();
    view->setMetablobRowID(item.rowID);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->imageUID() != before; }, 10000));

    // ... deletes the media item: the view model empties.
    ASSERT_TRUE(other(QStringLiteral("DELETE FROM metablob WHERE row_id = %1").arg(*item.rowID)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->fetchedMetablob(); }, 10000));
    EXPECT_TRUE(view->isIndeterminate());
    EXPECT_FALSE(view->isDownloading());
    EXPECT_EQ(second->fileName(), QStringLiteral("neighbour.png"));
}

TEST_F(MetablobViewModel, typedNotesPdfDocumentsAndFileTypes)
{
    // No bytes and no file name: the item consists of its transcription, which makes it a typed
    // note.
    const CorvanMetablob note = stored(QByteArray(), QString(), QStringLiteral("Blood pressure 120/80"));
    MetablobDataObject *view = model(note);
    EXPECT_TRUE(view->isCorvanFreeTextType());
    EXPECT_FALSE(view->isCorvanImageType() || view->isCorvanPDFType() || view->isCorvanMovieType()
                 || view->isCorvanAudioType());
    const QUrl text = view->freeTextURL();
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(QFileInfo(text.toLocalFile()).suffix(), QStringLiteral("txt"));
    // The file is UTF-16 with the byte order mark FF FE in front. The text has 21 characters of
    // two bytes each, hence the 42.
    EXPECT_EQ(contents(text), QByteArray("\xFF\xFE", 2)
                                  + QByteArray(reinterpret_cast<const char *>(u"Blood pressure 120/80"), 42));
    // Written once per text, not at every read.
    EXPECT_EQ(view->freeTextURL(), text);
    EXPECT_EQ(view->imageRepresentation().toUrl(), text);
    EXPECT_EQ(view->imageRepresentationType(),
              QStringLiteral("IKImageBrowserQuickLookPathRepresentationType"));
    ASSERT_TRUE(
        other(QStringLiteral("UPDATE metablob SET transcription = NULL WHERE row_id = %1").arg(*note.rowID)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->transcription(); }, 10000));
    const QUrl empty = view->freeTextURL();
    // The changed text gets a file of its own, so the URL differs from the one handed out before.
    EXPECT_NE(empty, text);
    // Skips the two bytes of the mark and halves the rest to get characters: 16 for this text,
    // from a file of 34 bytes.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(contents(empty).constData() + 2),
                                 (contents(empty).size() - 2) / 2),
              QStringLiteral("No Notes Entered"));

    // The upper-case ending is deliberate input: the type has to come out as "pdf" in lower case.
    MetablobDataObject *pdf = model(stored(onePagePDF(), QStringLiteral("LETTER.PDF")));
    EXPECT_EQ(pdf->fileType(), QStringLiteral("pdf"));
    EXPECT_TRUE(pdf->isCorvanPDFType());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pdf->pdfDocument() != nullptr; }, 10000));
    EXPECT_EQ(pdf->pdfDocument()->numPages(), 1);

    struct Case
    {
        QString name;
        QString type;
        bool movie;
        bool audio;
    };
    // The endings mix upper and lower case, and README has none; its expected type is the text
    // 'fold' with the single quotes included.
    for (const Case &c : {Case {"clip.MOV", "mov", true, false}, Case {"dictation.Wav", "wav", false, true},
                          Case {"README", "'fold'", false, false}}) {
        // All three files hold the same five bytes, so the differing types can only come from
        // their names.
        MetablobDataObject *file = model(stored("bytes", c.name));
        EXPECT_EQ(file->fileType(), c.type) << c.name.toStdString();
        // Demands a movie type of clip.MOV and accepts either answer for the other two, whereas
        // the audio check below is exact for all three.
        EXPECT_TRUE(file->isCorvanMovieType() || !c.movie) << c.name.toStdString();
        EXPECT_EQ(file->isCorvanAudioType(), c.audio) << c.name.toStdString();
        EXPECT_FALSE(file->isCorvanImageType() || file->isCorvanPDFType()) << c.name.toStdString();
        EXPECT_FALSE(file->isCorvanFreeTextType());
        // Without a picture of its own a file shows its type's icon.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isDownloading(); }, 10000));
        EXPECT_FALSE(file->bestImage().isNull()) << c.name.toStdString();
    }
}

// Works on records built in memory; no row with ID 7 is stored. The number stands in a different
// field of each owner.
TEST_F(MetablobViewModel, everyOwnersResultNamesItsMediaItem)
{
    CorvanMetablob metablob;
    metablob.rowID = 7;
    CorvanPatientEventTableViewDataResult history;
    history.patientEvent.noteMetablobID = 7;
    CorvanPatientMediaBrowserViewDataResult browser;
    browser.patientMedia.metablobID = 7;
    CorvanPatientTransactionAttachmentWithPatientTransactionIDResult attachment;
    attachment.patientTransactionAttachment.metablobID = 7;
    CorvanPerson person;
    person.imageMetablobID = 7;
    CorvanBlob blob;
    // This 7 is the row ID of a blob, not of a media item, so the expected answer below is no ID
    // at all.
    blob.rowID = 7;
    const CorvanMetablobResult item(metablob);
    const CorvanPersonResult picture(person);
    const CorvanBlobResult other(blob);
    // Braces, because with parentheses this line would declare a function.
    const CorvanPersonResult withoutPicture {CorvanPerson()};

    struct Case
    {
        // Points at the results above, which live until the end of the test; null is one of the
        // cases.
        const QDResult *result;
        std::optional<qint32> id;
    };
    for (const Case &c :
         {Case {&item, 7}, Case {&history, 7}, Case {&browser, 7}, Case {&attachment, 7}, Case {&picture, 7},
          Case {&other, std::nullopt}, Case {&withoutPicture, std::nullopt}, Case {nullptr, std::nullopt}})
        EXPECT_EQ(MetablobDataObject::metablobRowIDFromResult(c.result), c.id);

    // Nothing is waited for here: the ID and the owner's record have to be there as soon as
    // setDataResult returns. A second result replaces the first, so the event is gone once the
    // media record is set.
    std::unique_ptr<MetablobDataObject> view(create<MetablobDataObject>());
    view->setDataResult(std::make_shared<CorvanPatientEventTableViewDataResult>(history));
    EXPECT_EQ(view->metablobRowID(), 7);
    EXPECT_TRUE(view->patientEvent());
    EXPECT_FALSE(view->patientMedia());
    view->setDataResult(std::make_shared<CorvanPatientMediaBrowserViewDataResult>(browser));
    EXPECT_TRUE(view->patientMedia());
    EXPECT_FALSE(view->patientEvent());
}

TEST_F(MetablobViewModel, reconnectionsDropTheBlobsAndReadTheRowsAgainOnTheSameServer)
{
    const CorvanMetablob item = stored(png(16, 16), QStringLiteral("photo.png"));
    MetablobDataObject *view = model(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->bestCachedDataURL().isEmpty(); }, 10000));

    reconnect();
    // The blobs come through the new blob manager.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // During the change there may be no blob, so that is tested before its manager is
            // asked for. Comparing the managers tells the new blob from the one of the old
            // connection, whose file was cached already.
            return view->fileDataBlob()
                   && view->fileDataBlob()->blobManager() == source().blobManagerInstance()
                   && !view->bestCachedDataURL().isEmpty();
        },
        10000));
    EXPECT_EQ(view->fileName(), QStringLiteral("photo.png"));
    // The rows now come through the new connection's shared queries.
    ASSERT_TRUE(other(QStringLiteral("UPDATE blob SET file_name = 'photo-2.png' WHERE row_id = %1")
                          .arg(*item.fileDataBlobID)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->fileName() == QStringLiteral("photo-2.png"); }, 10000));

    // Only the published address differs: reconnect() still opens its queries through the same
    // source. The view model therefore has to empty itself because of the address.
    reconnect(QStringLiteral("192.0.2.1:5432"));
    EXPECT_TRUE(view->isIndeterminate());
    EXPECT_TRUE(view->bestCachedDataURL().isEmpty());
    // No signal tells that nothing will arrive, so the test gives a late answer 200 ms to show up
    // before looking again.
    QTest::qWait(200);
    EXPECT_TRUE(view->isIndeterminate());
}

} // namespace
