// The attachments of a stored transaction on the server: files dropped on
// the browser land (a refused upload named in one alert while the other file
// of the drop is stored, the sources left in place), and without a stored
// transaction nothing is taken.

#include "BillingScreensServerTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "billing/screens/TransactionAttachmentViewController.h"
#include "blobs/BlobManager.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace TransactionAttachmentsTests {

class TransactionAttachmentsTest : public BillingScreensServerTest
{
protected:
    void SetUp() override
    {
        // Blobs of this process's database are cached in a folder of its
        // own: a cache of an earlier run would name blobs this one lacks.
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        BillingScreensServerTest::SetUp();
        source().blobManagerInstance()->setCacheIdentifier(
            QStringLiteral("com.corvan.TransactionAttachmentsTest"), QStringLiteral("I-1"),
            QStringLiteral("D-1"));
        attachments.reset(create<TransactionAttachmentViewController>());
        attachments->view()->resize(520, 260);
        attachments->view()->show();
    }
    void TearDown() override
    {
        attachments.reset();
        BillingScreensServerTest::TearDown();
    }

    QString file(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(name.toUtf8());
        return path;
    }
    // Drops the files on the browser as a person would; whether it was taken.
    bool drop(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        QWidget *viewport = attachments->browserViewController()->browserView()->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier,
                         QEvent::Drop);
        event.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }

    QTemporaryDir cache;
    QTemporaryDir folder;
    std::unique_ptr<TransactionAttachmentViewController> attachments;
};

TEST_F(TransactionAttachmentsTest, droppedFilesLandAndARefusedUploadIsNamedOnce)
{
    const qint32 id = transaction(QStringLiteral("'2024-05-02', 80.00, 0, 0, 1, 1, NULL, NULL, NULL, NULL"));
    ASSERT_TRUE(database().exec(
        QStringLiteral("CREATE FUNCTION refuse_upload() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "RAISE EXCEPTION 'refused'; END $$; "
                       "CREATE TRIGGER refuse_upload BEFORE INSERT OR UPDATE ON blob FOR EACH ROW "
                       "WHEN (NEW.file_name = 'refused.txt') EXECUTE FUNCTION refuse_upload()")));
    CorvanPatientTransaction stored;
    stored.rowID = id;
    stored.patientID = patientID;
    attachments->setCurrentPatientTransaction(stored);
    EXPECT_TRUE(attachments->canImportFilesFromFileSystem());
    EXPECT_TRUE(attachments->addFromChartButton()->isEnabled());
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    const QString letter = file(QStringLiteral("letter.txt"));
    ASSERT_TRUE(drop({letter, file(QStringLiteral("refused.txt"))}));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(attachedNames(id), QStringLiteral("letter.txt"), 20000);
    CORVAN_TRY_VERIFY(attachments->hasFiles());
    CORVAN_TRY_COMPARE(alerts.alerts().size(), 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_TRUE(alerts.alerts().first().informativeText.contains(QStringLiteral("'refused.txt'")));
    // Dropped files stay where they were.
    EXPECT_TRUE(QFile::exists(letter));
    Screenshots::saveLightAndDark(attachments->view(), QStringLiteral("billing-transaction-attachments"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("DROP TRIGGER refuse_upload ON blob; DROP FUNCTION refuse_upload()")));

    // Another workstation removes the attachment: the browser follows.
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM patient_transaction_attachment WHERE patient_transaction_id = %1")
            .arg(id)));
    CORVAN_TRY_VERIFY(!attachments->hasFiles());
}

TEST_F(TransactionAttachmentsTest, withoutAStoredTransactionNothingIsTaken)
{
    const QString letter = file(QStringLiteral("letter.txt"));
    const std::optional<CorvanPatientTransaction> shown[] = {std::nullopt, CorvanPatientTransaction()};
    for (const auto &transaction : shown) {
        SCOPED_TRACE(transaction ? "unsaved" : "none");
        attachments->setCurrentPatientTransaction(transaction);
        EXPECT_FALSE(attachments->canImportFilesFromFileSystem());
        EXPECT_FALSE(attachments->addFilesButton()->isEnabled());
        EXPECT_FALSE(attachments->importFilesFromFileSystem());
        // Dropped on a transaction not yet stored, the file is taken and
        // named as not uploaded; with none shown the drop is refused.
        ScriptedAlertPresenter alerts;
        if (transaction)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        EXPECT_EQ(drop({letter}), transaction.has_value());
        ASSERT_EQ(alerts.alerts().size(), transaction ? 1 : 0);
        if (transaction) {
            EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
            EXPECT_TRUE(alerts.alerts().first().informativeText.contains(QStringLiteral("'letter.txt'")));
        }
        EXPECT_FALSE(attachments->hasFiles());
        EXPECT_TRUE(QFile::exists(letter));
    }
    // A stored one takes no drop without a file.
    const qint32 id = transaction(QStringLiteral("'2024-05-02', 80.00, 0, 0, 1, 1, NULL, NULL, NULL, NULL"));
    CorvanPatientTransaction stored;
    stored.rowID = id;
    attachments->setCurrentPatientTransaction(stored);
    EXPECT_FALSE(drop({}));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT count(*) FROM patient_transaction_attachment")),
              QStringLiteral("0"));
}

} // namespace TransactionAttachmentsTests
