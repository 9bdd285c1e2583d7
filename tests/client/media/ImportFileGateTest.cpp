// Files that are not ordinary ones in a drop: a link to a private file of the
// person who drops the folder, a link to a pipe and a pipe itself are left
// out and named, and the ordinary files beside them still come in.

#include "MediaTestSupport.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanReminder.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A reader blocked in open() on a pipe waits for a writer for ever. After a
// few seconds this plays the writer (opening without waiting succeeds only
// while a reader waits), so that a test of code that blocks ends and fails
// instead of hanging.
class PipeRescue
{
public:
    explicit PipeRescue(QStringList pipes)
        : m_thread([this, pipes = std::move(pipes)] {
            QElapsedTimer clock;
            clock.start();
            while (!m_done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (clock.elapsed() < 3000)
                    continue;
                for (const QString &pipe : pipes) {
                    const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        m_rescued = true;
                        ::close(fd);
                    }
                }
            }
        })
    { }
    ~PipeRescue()
    {
        m_done = true;
        m_thread.join();
    }
    bool rescued() const { return m_rescued; }

private:
    std::atomic<bool> m_done {false};
    std::atomic<bool> m_rescued {false};
    std::thread m_thread;
};

} // namespace

class DroppedFiles : public MediaStoreTest
{
protected:
    void SetUp() override
    {
        MediaStoreTest::SetUp();
        // The person's private key, readable by them alone.
        privateKey = folder("home/.ssh") + QStringLiteral("/id_rsa");
        QFile key(privateKey);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("-----BEGIN OPENSSH PRIVATE KEY-----\nsecret\n");
        key.close();
        ASSERT_EQ(::chmod(QFile::encodeName(privateKey).constData(), 0600), 0);
        pipeElsewhere = folder("elsewhere") + QStringLiteral("/pipe");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipeElsewhere).constData(), 0600), 0);
        patient.rowID = scalar("INSERT INTO person (name_last) VALUES ('Lee') RETURNING row_id").toInt();
    }

    static void link(const QString &target, const QString &path)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    }
    static void pipe(const QString &path)
    {
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // A folder as someone else could leave it in a shared place: one
    // ordinary file beside a link to the key, a link to a pipe and a pipe.
    QString sharedFolder(const QString &name, const QString &extension, const QByteArray &letterBytes)
    {
        const QString dropped = folder(name);
        QFile letter(dropped + QStringLiteral("/letter.") + extension);
        EXPECT_TRUE(letter.open(QIODevice::WriteOnly));
        letter.write(letterBytes);
        letter.close();
        link(privateKey, dropped + QStringLiteral("/results.") + extension);
        link(pipeElsewhere, dropped + QStringLiteral("/scan.") + extension);
        pipe(dropped + QStringLiteral("/fax.") + extension);
        return dropped;
    }
    void waitForTransfers() { CORVAN_TRY_COMPARE(facade->activeOperations().isEmpty(), true); }
    QString fileNameOf(const CorvanMetablob &item)
    {
        return manager->blobWithType(MetablobBlobTypeFileData, item)->fileName.value_or(QString());
    }
    static QByteArray onePagePDF()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            QPainter painter(&writer);
            painter.drawText(100, 100, QStringLiteral("An ordinary letter"));
        }
        return buffer.data();
    }
    // Whether any stored blob holds the private key's bytes.
    QString keyUploads()
    {
        return scalar(QStringLiteral("SELECT count(*) FROM blob WHERE file_name IN ('id_rsa', 'results.pdf', "
                                     "'results.txt', 'results.doc')"));
    }

    QString privateKey;
    QString pipeElsewhere;
    CorvanPerson patient;
};

TEST_F(DroppedFiles, aDroppedFolderImportsItsOrdinaryFilesOnlyAndNamesTheOthersWithTheirReason)
{
    const CorvanOfficeFileNode parent = *queries().insertRowForOfficeFileNode([] {
        CorvanOfficeFileNode node;
        node.nodeType = 1;
        node.label = QStringLiteral("Inbox");
        return node;
    }());
    const std::optional<CorvanReminder> reminder = queries().insertRowForReminder(CorvanReminder());
    ASSERT_TRUE(reminder);
    struct Drop
    {
        const char *name;
        QString extension;
        QByteArray letter;
        QString storedName; // the name of the letter's blob
        std::function<void(const QString &folder, MediaImportCompletion)> import;
        QString stored; // the SQL counting the imported rows
    };
    const QList<Drop> drops {
        {"office files", QStringLiteral("pdf"), "an ordinary letter", "letter.pdf",
         [&](const QString &dropped, MediaImportCompletion done) {
             manager->importOfficeFileNodeFiles({dropped}, parent, std::move(done));
         },
         QStringLiteral("SELECT count(*) FROM office_file_node WHERE parent_node_id = %1")
             .arg(*parent.rowID)},
        {"patient media", QStringLiteral("txt"), "an ordinary letter", "letter.txt",
         [&](const QString &dropped, MediaImportCompletion done) {
             manager->importMediaFiles({dropped}, patient, {}, std::move(done));
         },
         QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*patient.rowID)},
        {"patient history", QStringLiteral("pdf"), onePagePDF(), "xxxx.pdf", // a page of its own
         [&](const QString &dropped, MediaImportCompletion done) {
             manager->importPatientEventFilesAtPaths({dropped}, {.patient = patient}, std::move(done));
         },
         QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*patient.rowID)},
        {"attachments", QStringLiteral("doc"), "an ordinary letter", "letter.doc",
         [&](const QString &dropped, MediaImportCompletion done) {
             manager->importAttachmentFiles({dropped}, *reminder, std::move(done));
         },
         QStringLiteral("SELECT count(*) FROM reminder_attachment WHERE reminder_id = %1")
             .arg(*reminder->rowID)},
    };
    for (const Drop &drop : drops) {
        SCOPED_TRACE(drop.name);
        const QString dropped =
            sharedFolder(QStringLiteral("dropped-") + QString::fromLatin1(drop.name).replace(u' ', u'-'),
                         drop.extension, drop.letter);
        const qsizetype alertsBefore = alerts.alerts().size();
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        QList<MediaImportResult> ended;
        {
            PipeRescue rescue({pipeElsewhere, dropped + QStringLiteral("/fax.") + drop.extension});
            drop.import(dropped, [&](const MediaImportResult &result) { ended << result; });
            CORVAN_TRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 15000);
            waitForTransfers();
            EXPECT_FALSE(rescue.rescued()) << "the import waited on a pipe";
        }
        ASSERT_EQ(ended.size(), 1);
        EXPECT_TRUE(ended.first().success);
        EXPECT_EQ(ended.first().updatedMetablob ? fileNameOf(*ended.first().updatedMetablob) : QString(),
                  drop.storedName);
        EXPECT_EQ(scalar(drop.stored), "1");
        EXPECT_EQ(keyUploads(), "0");

        ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1);
        const AlertPresenter::Alert &told = alerts.alerts().last();
        EXPECT_EQ(told.messageText, QStringLiteral("Some Files Were Not Imported"));
        const QString link =
            QStringLiteral(" is a link to another place. Links are not followed: only the files "
                           "themselves are imported.");
        EXPECT_EQ(told.informativeText,
                  QStringLiteral("These files were left out:\n'fax.%1' is not an ordinary file (a pipe, a "
                                 "device or a socket).\n'results.%1'%2\n'scan.%1'%2")
                      .arg(drop.extension, link));
    }
}

TEST_F(DroppedFiles, aFileImportedByItselfMustBeAnOrdinaryFile)
{
    const QString files = folder("single");
    link(privateKey, files + QStringLiteral("/results.txt"));
    link(pipeElsewhere, files + QStringLiteral("/scan.txt"));
    pipe(files + QStringLiteral("/fax.txt"));
    const QString letter = writeFile("letter.txt", "an ordinary letter");
    struct Case
    {
        QString path;
        bool imported;
        QString told; // the alert's line, none for an import
    };
    const QString linked =
        QStringLiteral("' is a link to another place. Links are not followed: only the files "
                       "themselves are imported.");
    for (const Case &c : QList<Case> {
             {files + QStringLiteral("/results.txt"), false, QStringLiteral("'results.txt") + linked},
             {files + QStringLiteral("/scan.txt"), false, QStringLiteral("'scan.txt") + linked},
             {files + QStringLiteral("/fax.txt"), false,
              QStringLiteral("'fax.txt' is not an ordinary file (a pipe, a device or a socket).")},
             {letter, true, QString()},
         }) {
        SCOPED_TRACE(c.path.toStdString());
        const QString before = scalar("SELECT count(*) FROM metablob");
        const qsizetype alertsBefore = alerts.alerts().size();
        if (!c.imported)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        std::optional<MediaImportResult> ended;
        {
            PipeRescue rescue({pipeElsewhere, files + QStringLiteral("/fax.txt")});
            manager->importPatientMediaFile(QUrl::fromLocalFile(c.path), patient, {}, false,
                                            [&](const MediaImportResult &result) { ended = result; });
            CORVAN_TRY_COMPARE_WITH_TIMEOUT(ended.has_value(), true, 15000);
            waitForTransfers();
            EXPECT_FALSE(rescue.rescued()) << "the import waited on a pipe";
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->success, c.imported);
        EXPECT_EQ(scalar("SELECT count(*) FROM metablob").toInt(), before.toInt() + (c.imported ? 1 : 0));
        if (c.imported) {
            EXPECT_EQ(alerts.alerts().size(), alertsBefore);
            continue;
        }
        ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts.alerts().last().informativeText,
                  QStringLiteral("These files were left out:\n") + c.told);
    }
    EXPECT_EQ(keyUploads(), "0");

    // A folder named as a history file is no history file: it is named, not
    // read.
    const QString notes = folder("notes.pdf");
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    std::optional<MediaImportResult> history;
    manager->importPatientEventFile(QUrl::fromLocalFile(notes), {.patient = patient}, false,
                                    [&](const MediaImportResult &result) { history = result; });
    ASSERT_TRUE(history);
    EXPECT_FALSE(history->success);
    EXPECT_EQ(alerts.alerts().last().informativeText,
              QStringLiteral("These files were left out:\n'notes.pdf' is a folder. Only the files directly "
                             "inside a dropped folder are imported."));
}
