// The chart export: its names and exclusive files on the file system, and
// whole charts written from the test server (a fixture patient with every
// kind, read back by libical, the vCard codec, a strict CSV reader, qpdf
// and pdftotext), several patients through the panel, injected failures
// that the report lists, a refusal without chart access, and a cancel.

#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "chart/ChartPreferences.h"
#include "chart/PatientEventTableViewController.h"
#include "chartexport/ChartExportFiles.h"
#include "chartexport/ChartExportJob.h"
#include "chartexport/ChartExportPanelController.h"
#include "database/QDTypedQuery.h"
#include "interchange/ABPerson.h"
#include "interchange/KRCSVReader.h"
#include "interchange/KRChartManager.h"
#include "interchange/VCardCodec.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/OpenPanelPresenter.h"
#include "records/CorvanPerson.h"
#include "ui/Window.h"
#include "uilists/LiveRowSetBase.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <libical/ical.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace ChartExportFiles;

// Gives an empty array both for an empty file and for one that cannot be opened, so a comparison
// with "" says something about the contents only where the file is known to exist.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry under the folder, relative, with "/" after folders and the
// permission bits: "Calendar/ 700", "Calendar/Appointment.ics 600".
QStringList listing(const QString &folder)
{
    QStringList entries;
    // Hidden and System are asked for so that dot files and dangling links show up as well; a
    // leftover of either sort then breaks an exact comparison instead of going unnoticed. Links
    // are listed but not entered, as FollowSymlinks is not given.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat describes a link itself and not its target, so a link to a folder gets no "/" and
        // cannot pass for a real folder in the expected lists.
        struct stat info;
        ::lstat(QFile::encodeName(path).constData(), &info);
        QString name = QDir(folder).relativeFilePath(path);
        if (S_ISDIR(info.st_mode))
            name += QLatin1Char('/');
        // Base 8 makes the number read as chmod writes it: owner read, write and execute, 0700,
        // becomes "700".
        entries << QStringLiteral("%1 %2").arg(name).arg(info.st_mode & 0777, 0, 8);
    }
    // The order in which a file system returns entries is not fixed. Sorting the finished strings
    // lets a test compare whole lists, provided the expected list is sorted in the same way.
    entries.sort();
    return entries;
}

// Runs the program to its end, for at most two minutes, and returns its standard output followed
// by its error output, so a failed check can print the tool's own words. A crash is reported as
// exit code -1, which no expected code matches.
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// --- Names and files, no server ----------------------------------------------------

TEST(ChartExportNames, NamesAreSafeForOneLinuxPathComponent)
{
    // 300 characters of two bytes are 600 bytes in UTF-8, while the limit counts bytes: a cut made
    // by counting characters would still leave the name too long.
    const QString longStem = QString(300, QChar(u'é'));
    const struct
    {
        QString given, safe;
    } cases[] = {
        {u"Smith/John: a?b%c*d|e\"f<g>h\\i"_qs, u"Smith_John_ a_b_c_d_e_f_g_h_i"_qs},
        {u"."_qs, u"_"_qs},
        {u".."_qs, u"_."_qs},
        {u".hidden"_qs, u"_hidden"_qs},
        {u""_qs, u"_"_qs},
        {u"tab\there\nnew\x7f"_qs, u"tab_here_new_"_qs},
        {u"Appointment.ics"_qs, u"Appointment.ics"_qs},
        {u"Smith, John - KR42"_qs, u"Smith, John - KR42"_qs},
    };
    // Each forbidden or control character becomes one underscore, so lengths are kept. A leading
    // dot is replaced as well, but only the first: ".." becomes "_.", which is neither a hidden
    // name nor the parent folder. An empty name still yields a usable one.
    for (const auto &each : cases)
        EXPECT_EQ(safeName(each.given), each.safe) << each.given.toStdString();

    // Long names keep their extension and room for a number, cut between
    // characters (two bytes each here, four for the emoji).
    for (const QString &stem : {longStem, QString(200, QChar(u'a')) + QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀")}) {
        // The second stem is 200 bytes of "a" and twelve emoji of four bytes, 248 in all, or 252
        // with the extension. With the 8 bytes kept free for a number it is over the limit, so the
        // cut has to fall among the emoji.
        const QString safe = safeName(stem + u".pdf"_qs);
        EXPECT_TRUE(safe.endsWith(u".pdf"_qs));
        // The 8 spare bytes are for the suffix numberedName adds later: "-99999" takes 6 of them,
        // which the last check of this loop tries out.
        EXPECT_LE(safe.toUtf8().size() + 8, MaximumNameBytes);
        // Half a character would decode to a replacement character, so the name would no longer
        // survive the round trip through UTF-8.
        EXPECT_EQ(QString::fromUtf8(safe.toUtf8()), safe) << "cut inside a character";
        // chopped(4) takes off ".pdf"; what remains must be an unchanged beginning of the stem, so
        // shortening may only drop characters from its end.
        EXPECT_TRUE(stem.startsWith(safe.chopped(4)));
        EXPECT_LE(numberedName(safe, 99999).toUtf8().size(), MaximumNameBytes);
    }
    // A reserved tail (the chart folder's record number) fits too.
    EXPECT_LE(safeName(longStem, 12).toUtf8().size() + 12 + 8, MaximumNameBytes);

    // Number 0 means the plain name. Other numbers go before the last extension only, so
    // "archive.tar.gz" becomes "archive.tar-1.gz", and go at the end where there is no extension.
    const struct
    {
        QString name;
        int number;
        QString numbered;
    } numbering[] = {{u"Appointment.ics"_qs, 0, u"Appointment.ics"_qs},
                     {u"Appointment.ics"_qs, 2, u"Appointment-2.ics"_qs},
                     {u"Corvan Export"_qs, 1, u"Corvan Export-1"_qs},
                     {u"archive.tar.gz"_qs, 1, u"archive.tar-1.gz"_qs},
                     {u"_hidden"_qs, 3, u"_hidden-3"_qs}};
    for (const auto &each : numbering)
        EXPECT_EQ(numberedName(each.name, each.number), each.numbered);
}

// Covers how names are claimed on the disk: a taken name moves on to the next number, a link
// counts as taken whatever it points to, and concurrent writers never share a file. Callers must
// use the returned path, since the name asked for may not be the one used.
TEST(ChartExportNames, NothingIsOverwrittenNotEvenThroughALinkOrARace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    // A name taken by a file, and the next one by a link to a file outside.
    QFile taken(QDir(dir).filePath(u"Note.txt"_qs));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("first");
    taken.close();
    QTemporaryDir outside;
    const QString victim = QDir(outside.path()).filePath(u"victim"_qs);
    // Opening for writing creates the empty file, and the temporary closes it again at the end of
    // the statement. The link made next therefore points to a file that exists and could be
    // written through.
    QFile(victim).open(QIODevice::WriteOnly);
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(QDir(dir).filePath(u"Note-1.txt"_qs)).constData()),
              0);
    // Note.txt is a file and Note-1.txt a link, so the first free name is Note-2.txt. Following
    // the link would put "second" into the victim file, which is read back below to show it is
    // still empty.
    const QString written = writeNewFile(dir, u"Note.txt"_qs, "second");
    EXPECT_EQ(QFileInfo(written).fileName(), u"Note-2.txt"_qs);
    EXPECT_EQ(readAll(written), "second");
    EXPECT_EQ(readAll(taken.fileName()), "first");
    EXPECT_EQ(readAll(victim), "");
    // The mask keeps the owner, group and other bits and drops the 0x0700 group, in which Qt
    // reports the rights of the current user. What is left must be read and write for the owner
    // and nothing for group or others.
    EXPECT_EQ(QFileInfo(written).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Four writers of the same name at once: every file is kept, whole.
    std::vector<std::thread> writers;
    // Each thread writes 25 files under one name, with contents no other write has: thread 2
    // writes 200 to 224. Looking for a free name and creating it must be one step, or two threads
    // could pick the same number.
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&dir, w] {
            for (int i = 0; i < 25; ++i)
                writeNewFile(dir, u"Race.txt"_qs, QByteArray::number(w * 100 + i));
        });
    for (std::thread &writer : writers)
        writer.join();
    // A set of contents shows both kinds of loss at once: an overwritten file would be missing,
    // and a half-written one would not add the right value. 4 times 25 distinct contents make 100.
    QSet<QByteArray> contents;
    for (const QString &name : QDir(dir).entryList({u"Race*.txt"_qs}))
        contents.insert(readAll(QDir(dir).filePath(name)));
    EXPECT_EQ(contents.size(), 100);

    // Folders: a taken name is numbered (the run folder) or made unique.
    EXPECT_EQ(QFileInfo(makeNumberedFolder(dir, u"Corvan Export"_qs)).fileName(), u"Corvan Export"_qs);
    // The first call took the plain name, so the same request now has to step to "-1" and must not
    // hand back the folder that already exists.
    EXPECT_EQ(QFileInfo(makeNumberedFolder(dir, u"Corvan Export"_qs)).fileName(), u"Corvan Export-1"_qs);
    // makeFolder does not count upwards: when the name is taken it adds a dash and six characters
    // that the test cannot predict, so only the prefix and the length are checked.
    const QString unique = makeFolder(dir, u"Corvan Export"_qs);
    EXPECT_TRUE(QFileInfo(unique).fileName().startsWith(u"Corvan Export-"_qs));
    EXPECT_EQ(QFileInfo(unique).fileName().size(), QStringLiteral("Corvan Export-").size() + 6);
    // Folders need the owner's execute bit besides read and write, as without it their entries
    // could not be reached. Group and others again get nothing.
    EXPECT_EQ(QFileInfo(unique).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The parent must exist already: a missing one is not created along the way, and the failure
    // is told by an empty path.
    EXPECT_TRUE(makeFolder(QDir(dir).filePath(u"missing"_qs), u"x"_qs).isEmpty());
}

// A package is a document that is really a folder. The copy must reproduce its whole tree with the
// private permissions of an export, or fail as a whole; there is no partial result that a caller
// would have to recognise.
TEST(ChartExportNames, APackageKeepsItsEntriesInsideItsCopy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString package = QDir(folder.path()).filePath(u"Scan.pages"_qs);
    QDir().mkpath(package + u"/Data/Preview"_qs);
    QFile inner(package + u"/Data/Preview/page.png"_qs);
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.write("png");
    inner.close();
    const QString out = QDir(folder.path()).filePath(u"out"_qs);
    QDir().mkdir(out);

    const QString copied = copyItem(package, out, u"Scan.pages"_qs, QDateTime());
    // The source folders were made with the default permissions, yet the copies must read 700 and
    // 600: the modes are set by the copy and are not carried over from the source.
    EXPECT_EQ(listing(out),
              (QStringList {u"Scan.pages/ 700"_qs, u"Scan.pages/Data/ 700"_qs,
                            u"Scan.pages/Data/Preview/ 700"_qs, u"Scan.pages/Data/Preview/page.png 600"_qs}));
    EXPECT_EQ(QFileInfo(copied).fileName(), u"Scan.pages"_qs);

    // A link inside (to a file outside, or climbing up) is never copied:
    // the copy fails and leaves nothing.
    ASSERT_EQ(
        ::symlink("../../../../etc/passwd", QFile::encodeName(package + u"/Data/escape"_qs).constData()), 0);
    QString error;
    // The same name is asked for again although the first copy holds it, so a failed attempt could
    // leave a numbered second folder. The count of four entries below is the first copy alone and
    // shows that nothing was left beside it.
    EXPECT_TRUE(copyItem(package, out, u"Scan.pages"_qs, QDateTime(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(listing(out).size(), 4);
}

// --- Whole charts against the server ------------------------------------------------

class FolderPanel : public OpenPanelPresenter
{
public:
    explicit FolderPanel(QString path)
        : m_path(std::move(path))
    {
        setShared(this);
    }
    // Takes the registration back, so that the shared pointer does not go on pointing to an object
    // whose scope has ended.
    ~FolderPanel() override { setShared(nullptr); }
    QStringList runModal(const Request &, QWidget *) override { return {m_path}; }

private:
    QString m_path;
};

// A one-page PDF carrying the text.
QByteArray onePagePDF(const QString &text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one device unit is one point, so the rectangle and the font size below
    // are in the same units as the 600 by 800 point page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(600, 800), QPageSize::Point));
    QPainter painter(&writer);
    QFont font;
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(QRectF(40, 40, 520, 100), Qt::AlignLeft, text);
    // Ending the painter completes the PDF in the buffer. It has to happen before the bytes are
    // returned, since writer and painter are destroyed only when the function is left.
    painter.end();
    return bytes;
}

// Gives each test a connected data layer, a temporary folder and scripted alerts, with helpers
// that insert records and run one chart. The chart service, the panel and the blob managers are
// shared instances that live longer than a test, so SetUp points them at this test's source and
// TearDown may let go only when no export is running.
class ChartExport : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The fixture inserts named staff and renames a table.
        renewDatabaseWhenUsed();
        ScreenTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Cached files that follow the XDG setting land in the temporary folder and disappear with
        // it. The variable is set before the connection is made, so that nothing picks the user's
        // own cache folder first.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(u"cache"_qs)));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        source().blobManagerInstance()->setCacheIdentifier(u"com.corvan.ChartExportTest"_qs, u"I-1"_qs,
                                                           u"D-1"_qs);
        // The shared services outlive a test: each follows this test's source.
        for (QObject *service :
             {static_cast<QObject *>(&KRBlobManager::sharedInstance()),
              static_cast<QObject *>(&KRMetablobManager::sharedInstance()),
              static_cast<QObject *>(KRChartManager::sharedInstance().patientEventTableViewController())})
            follow(service);
        // The in-memory preferences are a member of the fixture, so the shared pointer is only
        // good while the test lives; TearDown clears it.
        ChartPreferences::setShared(&preferences);
        out = folder.filePath(u"out"_qs);
        QDir().mkdir(out);
        // The tests lean on these rows: the staff member is looked up by the user name "drx",
        // which must match one row, and appointments are inserted by selecting from
        // schedule_column, so a second column would double each of them.
        exec(u"INSERT INTO location (name_company) VALUES ('Clinic');"
             "INSERT INTO schedule_column (label, location_id, order_num) "
             "  SELECT 'Chair 1', row_id, 1 FROM location;"
             "WITH doctor AS (INSERT INTO person (name_last) VALUES ('Doctor') RETURNING row_id) "
             "INSERT INTO staff (row_id, user_name, label) SELECT row_id, 'drx', 'Dr X' FROM doctor"_qs);
    }
    void TearDown() override
    {
        // A chart still being written (a test that stopped waiting for it)
        // reads through this test's data layer and answers into this test:
        // it is stopped, and has ended, before the data layer goes.
        m_cancelled->store(true);
        // The flag stops a chart started through exportChart, while a run of the panel is stopped
        // by resetting the panel. The pointer is null in tests that never asked for the panel.
        if (m_panel)
            m_panel->resetPanel();
        // Asking to stop is not enough, as the chart under way ends in its own time. Two minutes
        // is the limit for that; passing it fails this test here and not some later one.
        EXPECT_TRUE(
            CorvanTest::waitFor([] { return !KRChartManager::sharedInstance().isExportingChart(); }, 120000))
            << "a chart export outlived its test";
        ChartPreferences::setShared(nullptr);
        ScreenTest::TearDown();
    }

    // ASSERT may only be used in a function returning void, and it leaves just this helper: the
    // failure is recorded, but the calling test runs on.
    void exec(const QString &sql)
    {
        QString error;
        ASSERT_TRUE(database().exec(sql, &error)) << error.toStdString() << "\n" << sql.toStdString();
    }
    // The statement must be an INSERT without a RETURNING clause of its own, since one is added to
    // fetch the new row's number. A failed insert is reported and gives 0.
    qint32 insert(const QString &sql)
    {
        const QString id = database().scalar(sql + u" RETURNING row_id"_qs);
        EXPECT_FALSE(id.isEmpty()) << sql.toStdString();
        return id.toInt();
    }
    // A media item holding the bytes under the name (its blob stored as an
    // import stores it).
    qint32 metablob(const QByteArray &bytes, const QString &name)
    {
        // The blob comes first because the metablob row refers to it by number. The name given
        // here is the one the exported file carries later.
        const qint32 blob = storedBlob(bytes, name);
        return insert(u"INSERT INTO metablob (event_date, file_data_blob_id) "
                      "VALUES (timestamp '2026-03-02 10:00', %1)"_qs.arg(blob));
    }
    // The names are placed between single quotes in the SQL text, so an apostrophe in one would
    // have to be doubled by the caller.
    qint32 person(const QString &last, const QString &first)
    {
        return insert(u"INSERT INTO person (name_last, name_first) VALUES ('%1', '%2')"_qs.arg(last, first));
    }

    // The fixture patient with every kind: two appointments, media with one
    // item in the trash, a quote and a claim with attachments and a claim
    // printout, transactions with attachments, history with documents.
    qint32 fullPatient(const QString &last, const QString &first)
    {
        const qint32 p = person(last, first);
        const QString id = QString::number(p);
        // The visit of 4 May is inserted before the one of 1 May on purpose: an export in the
        // order of insertion would then number the calendar files the wrong way round, and the
        // test would notice.
        exec(
            u"INSERT INTO appointment (patient_id, staff_id, schedule_column_id, date, start_time, duration, "
            "reason) SELECT %1, (SELECT row_id FROM staff WHERE user_name = 'drx'), row_id, date "
            "'2026-05-04', "
            "%2, 30, '%3' FROM schedule_column"_qs.arg(id)
                .arg(600)
                .arg(u"Later visit"_qs));
        exec(
            u"INSERT INTO appointment (patient_id, staff_id, schedule_column_id, date, start_time, duration, "
            "reason) SELECT %1, (SELECT row_id FROM staff WHERE user_name = 'drx'), row_id, date "
            "'2026-05-01', "
            "%2, 30, '%3' FROM schedule_column"_qs.arg(id)
                .arg(540)
                .arg(u"First visit"_qs));
        // The x-ray was turned in the media tab: an edited version beside
        // its original, stored (as the image editor stores it) under a
        // made-up name.
        const qint32 xray = metablob("xray", u"x-ray.png"_qs);
        // The export must not show the made-up name: the edited version is expected as "x-ray
        // (Edited).png", named after the original that lies beside it.
        exec(u"UPDATE metablob SET edited_data_blob_id = %1 WHERE row_id = %2"_qs
                 .arg(storedBlob("xray turned", u"6F9619FF-8B86-D011-B42D-00C04FC964FF.png"_qs))
                 .arg(xray));
        // The second row is in the trash and is expected in the Media folder all the same: an
        // export covers the whole chart and not just what is on view.
        exec(
            u"INSERT INTO patient_media (patient_id, metablob_id, trash) VALUES (%1, %2, false), (%1, %3, true)"_qs
                .arg(id)
                .arg(xray)
                .arg(metablob("old", u"old scan.jpg"_qs)));
        // The numbers of the quote, the claim and the transaction are kept in the fixture because
        // the export's folder names contain them, as in "Quote 7" for quote 7. A second call of
        // fullPatient would replace them.
        quoteID = insert(u"INSERT INTO quote (patient_id) VALUES (%1)"_qs.arg(id));
        exec(u"INSERT INTO quote_attachment (quote_id, metablob_id) VALUES (%1, %2)"_qs.arg(quoteID).arg(
            metablob("plan", u"treatment plan.pdf"_qs)));
        insert(u"INSERT INTO quote (patient_id) VALUES (%1)"_qs.arg(id)); // no attachments: no folder
        // The printout hangs on the claim row itself and the referral on the attachment table.
        // Both are expected side by side in the folder of this claim.
        claimID = insert(u"INSERT INTO insurance_claim (patient_id, cms_1500_printout_metablob_id) "
                         "VALUES (%1, %2)"_qs.arg(id)
                             .arg(metablob("form", u"claim form.pdf"_qs)));
        exec(u"INSERT INTO insurance_claim_attachment (insurance_claim_id, metablob_id) VALUES (%1, %2)"_qs
                 .arg(claimID)
                 .arg(metablob("ref", u"referral.pdf"_qs)));
        transactionID = insert(
            u"INSERT INTO patient_transaction (patient_id, doctor_id, date, amount, tax1, tax2, units, "
            "transaction_type, comment) VALUES (%1, (SELECT row_id FROM staff WHERE user_name = 'drx'), "
            "timestamp '2026-05-01 09:30', 120.00, 0, 0, 1, 1, 'Exam')"_qs.arg(id));
        // A second transaction, a day later and without an attachment: it gives the ledger its
        // second line but must not get a folder of its own.
        insert(u"INSERT INTO patient_transaction (patient_id, date, amount, tax1, tax2, units, "
               "transaction_type, comment) VALUES (%1, timestamp '2026-05-02 09:30', -50.00, 0, 0, 1, 6, "
               "'Paid')"_qs.arg(id));
        exec(
            u"INSERT INTO patient_transaction_attachment (patient_transaction_id, metablob_id) VALUES (%1, %2)"_qs
                .arg(transactionID)
                .arg(metablob("receipt", u"receipt.pdf"_qs)));
        // A typed note: no document to copy, its text in the PDF only.
        exec(u"WITH m AS (INSERT INTO metablob (event_date, transcription) VALUES (timestamp '2026-03-03 "
             u"10:00', "
             "'HISTTYPED') RETURNING row_id) INSERT INTO patient_event (patient_id, note_metablob_id, "
             "\"index\") "
             "SELECT %1, row_id, 0 FROM m"_qs.arg(id));
        // The tag is on the page of the document and in the transcription, and in lower case it is
        // the file name: HISTONE is stored as histone.pdf and looked for under that name in
        // History/Files.
        for (const QString &tag : {u"HISTONE"_qs, u"HISTTWO"_qs}) {
            const qint32 note = metablob(onePagePDF(tag), tag.toLower() + u".pdf"_qs);
            exec(u"UPDATE metablob SET transcription = '%1' WHERE row_id = %2"_qs.arg(tag).arg(note));
            exec(u"INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") VALUES (%1, %2, 0)"_qs
                     .arg(id)
                     .arg(note));
        }
        return p;
    }

    // The shared export sheet on this test's data layer.
    ChartExportPanelController *exportPanel()
    {
        // The panel is one shared instance, so it is pointed at this test's source each time.
        // Keeping it in m_panel is what lets TearDown reset it.
        m_panel = KRWindowController::sharedInstance<ChartExportPanelController>();
        follow(m_panel);
        return m_panel;
    }

    // Exports one chart through the chart service and waits for it.
    std::optional<ChartExportResult> exportChart(qint32 rowID, const QString &into,
                                                 bool checkPermissions = false)
    {
        CorvanPerson chosen;
        chosen.rowID = rowID;
        // The stored record is loaded so that the person carries the names from which the chart's
        // folder and files are named. If it cannot be read, the export goes on with the bare row
        // number.
        const auto rows = source().queriesInstance()->typedPersonWithRowID(rowID, false).execute(nullptr);
        if (rows && !rows->isEmpty() && rows->last()->person())
            chosen = *rows->last()->person();
        // Shared with the completion: a run that outlasts the wait answers
        // into it, never into this function's frame.
        auto result = std::make_shared<std::optional<ChartExportResult>>();
        if (!KRChartManager::sharedInstance().startExportingChartForCorvanPerson(
                chosen, into, checkPermissions, m_cancelled,
                [result](const ChartExportResult &done) { *result = done; }))
            return std::nullopt;
        EXPECT_TRUE(CorvanTest::waitFor([&] { return result->has_value(); }, 60000));
        return *result;
    }

    // A history event whose document, "tag.pdf", shows the tag.
    void historyEvent(qint32 patient, const QString &tag)
    {
        // The word "hist" is taken out of the file name: "EARLIERHIST" gives "earlier.pdf". The
        // tag thus shows up in a PDF's text while the short name shows up among the files, and the
        // two can be checked apart.
        exec(u"INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") VALUES (%1, %2, 0)"_qs
                 .arg(patient)
                 .arg(metablob(onePagePDF(tag), tag.toLower().remove(u"hist"_qs) + u".pdf"_qs)));
    }
    // Exports a chart with one event ("EARLIERHIST", "earlier.pdf"): the
    // history list then holds that chart's rows.
    bool exportEarlierChart()
    {
        const qint32 earlier = person(u"Earlier"_qs, u"Ann"_qs);
        historyEvent(earlier, u"EARLIERHIST"_qs);
        return exportChart(earlier, out).has_value();
    }

    // Holds the cache and the output folder, and is removed from the disk when the fixture is
    // destroyed.
    QTemporaryDir folder;
    QString out;
    InMemoryChartPreferences preferences;
    ScriptedAlertPresenter alerts;
    qint32 quoteID = 0, claimID = 0, transactionID = 0;
    // Shared with the export that is given it, so the flag stays valid for a chart that runs
    // longer than the test body. Once raised it is not lowered, which is why each fixture starts
    // with a new one.
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
    QPointer<ChartExportPanelController> m_panel;
};

TEST_F(ChartExport, AChartWithEveryKindIsWrittenWholeAndReadsBack)
{
    // The slash in the last name is there for the file system: it must come out as "Smith_Jo" in
    // the folder and in each file name built from the person, and must not open a subfolder.
    const qint32 p = fullPatient(u"Smith/Jo"_qs, u"Ann"_qs);
    const std::optional<ChartExportResult> result = exportChart(p, out);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->problems.isEmpty()) << result->problems.join(u'\n').toStdString();
    const QString chart = u"Smith_Jo, Ann - KR%1"_qs.arg(p);
    const QString quote = u"Quote/Quote %1"_qs.arg(quoteID);
    const QString claim = u"US Insurance/Insurance Claim %1"_qs.arg(claimID);
    const QString transaction = u"Billing/Transaction %1"_qs.arg(transactionID);
    const QStringList expected {
        chart + u"/ 700"_qs,
        chart + u"/Billing/ 700"_qs,
        chart + u"/Billing/Patient Billing Export (Smith_Jo, Ann).csv 600"_qs,
        chart + u"/"_qs + transaction + u"/ 700"_qs,
        chart + u"/"_qs + transaction + u"/receipt.pdf 600"_qs,
        chart + u"/Calendar/ 700"_qs,
        chart + u"/Calendar/Appointment-1.ics 600"_qs,
        chart + u"/Calendar/Appointment.ics 600"_qs,
        chart + u"/Contact Info/ 700"_qs,
        chart + u"/Contact Info/Ann Smith_Jo.vcf 600"_qs,
        chart + u"/History/ 700"_qs,
        chart + u"/History/Files/ 700"_qs,
        chart + u"/History/Files/histone.pdf 600"_qs,
        chart + u"/History/Files/histtwo.pdf 600"_qs,
        chart + u"/History/Patient History Export (Smith_Jo, Ann).pdf 600"_qs,
        chart + u"/Media/ 700"_qs,
        chart + u"/Media/old scan.jpg 600"_qs,
        chart + u"/Media/x-ray (Edited).png 600"_qs,
        chart + u"/Media/x-ray.png 600"_qs,
        chart + u"/Quote/ 700"_qs,
        chart + u"/"_qs + quote + u"/ 700"_qs,
        chart + u"/"_qs + quote + u"/treatment plan.pdf 600"_qs,
        chart + u"/US Insurance/ 700"_qs,
        chart + u"/"_qs + claim + u"/ 700"_qs,
        chart + u"/"_qs + claim + u"/claim form.pdf 600"_qs,
        chart + u"/"_qs + claim + u"/referral.pdf 600"_qs,
    };
    // Sorted like listing() sorts, permissions included. This also settles that
    // "Appointment-1.ics" comes before "Appointment.ics", since "-" sorts before ".".
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    // The lists must be equal and not merely overlap, so a stray file, a folder for the quote
    // without attachments or a wrong permission fails here too.
    EXPECT_EQ(listing(out), sortedExpected);
    const QDir dir(QDir(out).filePath(chart));
    EXPECT_EQ(readAll(dir.filePath(u"Media/x-ray.png"_qs)), "xray");
    EXPECT_EQ(readAll(dir.filePath(u"Media/x-ray (Edited).png"_qs)), "xray turned");

    // Each appointment's iCalendar file, read by libical, in time order.
    const QStringList reasons {u"First visit"_qs, u"Later visit"_qs};
    // The plain name belongs to the earliest visit and "-1" to the next one, although the fixture
    // inserted them the other way round.
    const QStringList files {u"Calendar/Appointment.ics"_qs, u"Calendar/Appointment-1.ics"_qs};
    for (int i = 0; i < 2; ++i) {
        const QByteArray ics = readAll(dir.filePath(files[i]));
        icalcomponent *calendar = icalparser_parse_string(ics.constData());
        ASSERT_NE(calendar, nullptr);
        icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
        ASSERT_NE(event, nullptr);
        // The reason may stand in the summary or elsewhere in the file; the test does not fix
        // which property carries it.
        EXPECT_TRUE(QString::fromUtf8(icalcomponent_get_summary(event)).contains(reasons[i])
                    || ics.contains(reasons[i].toUtf8()))
            << ics.constData();
        // Frees the event along with the calendar that contains it, so the summary must not be
        // used after this line.
        icalcomponent_free(calendar);
    }

    // The vCard through the interchange's own codec.
    const QList<QByteArray> cards =
        VCardCodec::splitCards(readAll(dir.filePath(u"Contact Info/Ann Smith_Jo.vcf"_qs)));
    ASSERT_EQ(cards.size(), 1);
    const std::optional<ABPerson> card = VCardCodec::readCard(cards.first());
    ASSERT_TRUE(card);

    // The ledger by a strict reader: nine fields a line, by date.
    const std::optional<QList<QStringList>> ledger =
        KRCSVReader::rows(readAll(dir.filePath(u"Billing/Patient Billing Export (Smith_Jo, Ann).csv"_qs)));
    ASSERT_TRUE(ledger);
    // Two transactions make two lines, so the file has no heading line that a reader would have to
    // skip.
    ASSERT_EQ(ledger->size(), 2);
    for (const QStringList &line : *ledger)
        EXPECT_EQ(line.size(), 9) << line.join(u'|').toStdString();
    // The first line has to be the exam of 1 May, recognised by its transaction number in the
    // first field; the payment of 2 May follows.
    EXPECT_TRUE(ledger->first().first().contains(QString::number(transactionID)));

    // The history PDF: sound, and every event in it.
    const QString pdf = dir.filePath(u"History/Patient History Export (Smith_Jo, Ann).pdf"_qs);
    int exitCode = -1;
    // qpdf answers 0 only if it found neither errors nor warnings, so a file that other readers
    // would quietly repair fails as well.
    const QString check = runTool(u"qpdf"_qs, {u"--check"_qs, pdf}, &exitCode);
    EXPECT_EQ(exitCode, 0) << check.toStdString();
    // The "-" makes pdftotext write to standard output, from where runTool returns it. The typed
    // note has no file under History/Files, so this text is the one place where its export can be
    // seen.
    const QString text = runTool(u"pdftotext"_qs, {pdf, u"-"_qs});
    for (const QString &tag : {u"HISTONE"_qs, u"HISTTWO"_qs, u"HISTTYPED"_qs})
        EXPECT_TRUE(text.contains(tag)) << tag.toStdString();
}

TEST_F(ChartExport, AnEmptyChartStillGetsItsSevenFoldersAndANamelessOneIsUnknown)
{
    // With neither name set the folder is called "Unknown", and the record number still tells two
    // such charts apart. The billing file loses its bracketed name altogether and does not keep
    // empty brackets.
    const qint32 p = insert(u"INSERT INTO person (name_last) VALUES (NULL)"_qs);
    const std::optional<ChartExportResult> result = exportChart(p, out);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->problems.isEmpty()) << result->problems.join(u'\n').toStdString();
    const QString chart = u"Unknown - KR%1"_qs.arg(p);
    QStringList expected {chart + u"/ 700"_qs};
    for (const QString &kind : {u"Billing"_qs, u"Calendar"_qs, u"Contact Info"_qs, u"History"_qs, u"Media"_qs,
                                u"Quote"_qs, u"US Insurance"_qs})
        expected << chart + u"/"_qs + kind + u"/ 700"_qs;
    expected << chart + u"/Billing/Patient Billing Export.csv 600"_qs;
    const QStringList written = listing(out);
    // Each expected entry is looked up singly, because the name of the contact card is left open
    // here; the counts below cover the card and the absence of PDFs.
    for (const QString &entry : std::as_const(expected))
        EXPECT_TRUE(written.contains(entry)) << entry.toStdString();
    // The file is among the entries just looked up, so the empty result means a ledger of no
    // bytes: without transactions there is not even a heading.
    EXPECT_EQ(readAll(QDir(out).filePath(chart + u"/Billing/Patient Billing Export.csv"_qs)), "");
    // The card's file, and no PDF without history rows.
    EXPECT_EQ(written.filter(u"/Contact Info/"_qs).size(), 2);
    EXPECT_TRUE(written.filter(u".pdf"_qs).isEmpty());
}

TEST_F(ChartExport, ThreePatientsIntoAFolderThatHoldsAnExportThroughThePanel)
{
    // The usual name of the run folder is taken beforehand, so this run has to go into "Corvan
    // Export-1" and leave the existing folder as it is.
    QDir(out).mkdir(u"Corvan Export"_qs);
    QList<CorvanPerson> persons;
    for (const QString &last : {u"Able"_qs, u"Baker"_qs, u"Cole"_qs}) {
        CorvanPerson chosen;
        chosen.rowID = person(last, u"Pat"_qs);
        chosen.nameLast = last;
        chosen.nameFirst = u"Pat"_qs;
        exec(u"INSERT INTO patient_event (patient_id, note_metablob_id, \"index\") VALUES (%1, %2, 0)"_qs
                 .arg(*chosen.rowID)
                 .arg(metablob(onePagePDF(last), last + u".pdf"_qs)));
        persons << chosen;
    }
    auto *panel = exportPanel();
    Window parent;
    parent.resize(700, 500);
    parent.show();
    panel->setCorvanPersonsArray(persons);
    EXPECT_EQ(panel->panelTitle(), u"Export 3 Selected Charts"_qs);
    panel->runSheetForWindow(&parent, [](int) {});
    Screenshots::saveLightAndDark(panel->window(), u"ChartExportPanelController-ready"_qs);

    QSignalSpy finished(panel, &ChartExportPanelController::runFinished);
    FolderPanel chooser(out);
    // The answer is queued before the run starts, ready for the message that reports its end.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel->chooseFolderAndExport();
    // Control comes back while the first chart is still being written. The busy state and the
    // "1/3" text are therefore checked before waiting for the end.
    EXPECT_TRUE(panel->isProcessing());
    EXPECT_FALSE(panel->canAccept());
    EXPECT_EQ(panel->progressTextField()->text(), u"1/3 Processing 'Pat Able'..."_qs);
    Screenshots::saveLightAndDark(panel->window(), u"ChartExportPanelController-running"_qs);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 90000));
    // The signal carries the list of problems for the whole run; an empty list means that all
    // three charts were written without any.
    EXPECT_TRUE(finished.first().first().toStringList().isEmpty());
    EXPECT_FALSE(panel->isProcessing());
    EXPECT_FALSE(panel->window()->isVisible()) << "the panel closes by itself after the last chart";

    const QDir run(QDir(out).filePath(u"Corvan Export-1"_qs));
    ASSERT_TRUE(run.exists());
    // The end is said, with the folder the charts are in.
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().last().messageText, u"Charts Exported"_qs);
    EXPECT_EQ(alerts.alerts().last().informativeText,
              u"The charts were saved in the folder %1."_qs.arg(QDir::toNativeSeparators(run.path())));
    // entryList sorts by name, and the last names are in alphabetical order, so the folders line
    // up with the persons by index.
    EXPECT_EQ(run.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList {u"Able, Pat - KR%1"_qs.arg(*persons[0].rowID),
                            u"Baker, Pat - KR%1"_qs.arg(*persons[1].rowID),
                            u"Cole, Pat - KR%1"_qs.arg(*persons[2].rowID)}));
    for (const CorvanPerson &each : persons)
        EXPECT_TRUE(QFileInfo::exists(
            run.filePath(u"%1, Pat - KR%2/History/Patient History Export (%1, Pat).pdf"_qs.arg(*each.nameLast)
                             .arg(*each.rowID))));
    // Nothing was added to the folder that was there before: the new run did not merge into it.
    EXPECT_TRUE(QDir(QDir(out).filePath(u"Corvan Export"_qs)).isEmpty());
}

TEST_F(ChartExport, FailuresAreListedInTheSummaryAndTheFileAndTheRestIsWritten)
{
    const qint32 whole = fullPatient(u"Whole"_qs, u"Ann"_qs);
    // A media item whose blob has no data, and the quotes' attachment query
    // failing (its table gone for the moment).
    const qint32 noData =
        insert(u"INSERT INTO blob (row_id, file_name) VALUES (next_blob_id(), 'lost.png')"_qs);
    exec(u"INSERT INTO patient_media (patient_id, metablob_id, trash) VALUES (%1, %2, false)"_qs.arg(whole)
             .arg(insert(u"INSERT INTO metablob (file_data_blob_id) VALUES (%1)"_qs.arg(noData))));
    // With the table away the attachment query fails as a real database error, which has to be
    // told apart from a quote that simply has no attachments.
    exec(u"ALTER TABLE quote_attachment RENAME TO quote_attachment_away"_qs);
    // A chart folder that cannot be made: the run folder's path leaves no
    // room for a long name (PATH_MAX), but enough for the short ones.
    QString deep = out;
    // Each step adds 101 bytes, so the path ends up between 3900 and 4000 bytes long. Linux allows
    // 4096: a chart folder name of 247 bytes goes past that, while the short names of the other
    // patients and their files still fit.
    while (deep.toUtf8().size() < 3900)
        deep += u"/"_qs + QString(100, QChar(u'd'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const qint32 tooLong = person(QString(240, QChar(u'L')), u"Ann"_qs);
    const qint32 after = person(u"After"_qs, u"Bo"_qs);

    QList<CorvanPerson> persons;
    // The order matters for the checks: the problems come in the order of the charts, and the last
    // patient stands behind the failing one to show that the run goes on.
    for (qint32 id : {whole, tooLong, after}) {
        const auto rows = source().queriesInstance()->typedPersonWithRowID(id, false).execute(nullptr);
        ASSERT_TRUE(rows && !rows->isEmpty());
        persons << *rows->last()->person();
    }
    auto *panel = exportPanel();
    panel->setCorvanPersonsArray(persons);
    QSignalSpy finished(panel, &ChartExportPanelController::runFinished);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The folder passed here is the run folder itself: the charts and the problem file go straight
    // into it, with no "Corvan Export" folder in between.
    panel->startExportingToDirectory(deep);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 90000));
    exec(u"ALTER TABLE quote_attachment_away RENAME TO quote_attachment"_qs);

    const QStringList problems = finished.first().first().toStringList();
    const QString chart = u"Whole, Ann - KR%1"_qs.arg(whole);
    // One line each for the document without data, the quotes and the folder that could not be
    // made. The patient has two quotes, yet their failed query counts once.
    ASSERT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_EQ(problems[0],
              chart + u"/Media/lost.png: The document could not be copied out of the database."_qs);
    // The number of the quote in the line is left open, so only the beginning and the end are
    // compared.
    EXPECT_TRUE(problems[1].startsWith(chart + u"/Quote/Quote "_qs)
                && problems[1].endsWith(u": The records could not be read from the database."_qs))
        << problems[1].toStdString();
    // The name is cut to leave room, within 255 bytes, for the record
    // number and a suffix.
    const QString recordNumber = u" - KR%1"_qs.arg(tooLong);
    // With a two-digit number the tail " - KR12" has 7 characters, so 255 - 8 - 7 = 240 remain:
    // all the L's stay and ", Ann" is dropped. Each further digit costs one more L. The letters
    // are ASCII, so characters and bytes are the same here.
    const QString cut = (QString(240, QChar(u'L')) + u", Ann"_qs).left(255 - 8 - recordNumber.size());
    EXPECT_EQ(problems[2].toStdString(),
              (cut + recordNumber + u": The folder could not be created."_qs).toStdString());
    // The summary alert and the file in the run folder say the same.
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().last().messageText, u"Problem Exporting"_qs);
    for (const QString &line : problems)
        EXPECT_TRUE(alerts.alerts().last().informativeText.contains(line));
    // One problem to a line, in the order of the list, with a line break after the last one too.
    EXPECT_EQ(QString::fromUtf8(readAll(QDir(deep).filePath(u"Export Problems.txt"_qs))),
              problems.join(u'\n') + u'\n');
    // Everything else of the whole chart, and the next patient, are there.
    const QDir written(QDir(deep).filePath(chart));
    for (const QString &path : {u"Media/x-ray.png"_qs, u"Calendar/Appointment-1.ics"_qs,
                                u"US Insurance/Insurance Claim %1/referral.pdf"_qs.arg(claimID),
                                u"Billing/Transaction %1/receipt.pdf"_qs.arg(transactionID),
                                u"History/Patient History Export (Whole, Ann).pdf"_qs})
        EXPECT_TRUE(QFileInfo::exists(written.filePath(path))) << path.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(deep).filePath(u"After, Bo - KR%1/Contact Info"_qs.arg(after))).isDir());
}

TEST_F(ChartExport, AHistoryThatCannotBeReadIsReportedAndNoOtherChartsHistoryIsWritten)
{
    // The history list holds the earlier chart's rows when the later
    // chart's read fails.
    ASSERT_TRUE(exportEarlierChart());
    const qint32 later = person(u"Later"_qs, u"Bo"_qs);
    const auto rows = source().queriesInstance()->typedPersonWithRowID(later, false).execute(nullptr);
    ASSERT_TRUE(rows && !rows->isEmpty());

    auto *panel = exportPanel();
    panel->setCorvanPersonsArray({*rows->last()->person()});
    QSignalSpy finished(panel, &ChartExportPanelController::runFinished);
    const QString run = QDir(out).filePath(u"Corvan Export"_qs);
    QDir().mkdir(run);
    exec(u"ALTER TABLE patient_event RENAME TO patient_event_away"_qs);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel->startExportingToDirectory(run);
    // The outcome is kept and the table is given its name back before anything is asserted, since
    // an assertion that fails leaves the test at once and would skip the renaming.
    const bool ended = CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 60000);
    exec(u"ALTER TABLE patient_event_away RENAME TO patient_event"_qs);
    ASSERT_TRUE(ended);

    const QString chart = u"Later, Bo - KR%1"_qs.arg(later);
    const QStringList problems = finished.first().first().toStringList();
    // A single line names the History folder. The list must be exactly this, so the other kinds
    // have to be exported without trouble although the history failed.
    EXPECT_EQ(problems,
              QStringList {chart + u"/History: The records could not be read from the database."_qs});
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_TRUE(alerts.alerts().last().informativeText.contains(problems.value(0)));
    EXPECT_EQ(QString::fromUtf8(readAll(QDir(run).filePath(u"Export Problems.txt"_qs))),
              problems.join(u'\n') + u'\n');
    // Neither a PDF nor a Files folder may be there: the rows left over from the earlier chart
    // would have given both.
    EXPECT_TRUE(QDir(QDir(run).filePath(chart + u"/History"_qs)).isEmpty());
}

TEST_F(ChartExport, ALongHistoryIsWrittenWholeNotThePreviousChartsRows)
{
    // The history list still holds the earlier chart's rows when the later
    // chart's read returns; a history this long is arranged in slices after
    // the read.
    ASSERT_TRUE(exportEarlierChart());
    const qint32 later = person(u"Later"_qs, u"Bo"_qs);
    constexpr int Events = 2000;
    historyEvent(later, u"LATERHIST"_qs);
    // The numbers 1 to 1999 together with the event above make 2000. These rows have no note, so
    // just one document is expected among the files.
    exec(u"INSERT INTO patient_event (patient_id, \"index\") SELECT %1, n FROM generate_series(1, %2) n"_qs
             .arg(later)
             .arg(Events - 1));

    // A slow filter answer now and then makes the arrangement go on in
    // slices on any machine; every row still passes, as with no search.
    LiveRowSetBase *rowSet = KRChartManager::sharedInstance().patientEventTableViewController()->rowSet();
    int answers = 0;
    // Every 500th answer takes 10 milliseconds, so one pass over 2000 rows pauses four times. The
    // filter accepts each row, so the result is the same as without it.
    rowSet->setFilter([&answers](const KRDataObject &) {
        if (++answers % 500 == 0)
            QThread::msleep(10);
        return true;
    });
    // The row set is shared and outlives the test, while the filter refers to a local counter. The
    // guard clears the filter on every way out, a failed assertion included, and before the
    // counter goes, as it was declared later.
    const auto noFilter = qScopeGuard([rowSet] { rowSet->setFilter({}); });
    // A folder of its own, because the earlier chart was already written into "out" and would
    // otherwise lie next to this one.
    const QString run = QDir(out).filePath(u"run"_qs);
    QDir().mkdir(run);
    const std::optional<ChartExportResult> result = exportChart(later, run);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->problems.isEmpty()) << result->problems.join(u'\n').toStdString();
    // Counted in the list itself: all rows of the later chart are arranged by the time the export
    // reports its end, and none of the earlier chart's is left among them.
    EXPECT_EQ(KRChartManager::sharedInstance().patientEventTableViewController()->arrangedRows().size(),
              Events);
    const QDir history(QDir(run).filePath(u"Later, Bo - KR%1/History"_qs.arg(later)));
    EXPECT_EQ(history.entryList({u"*.pdf"_qs}, QDir::Files),
              QStringList {u"Patient History Export (Later, Bo).pdf"_qs});
    // The earlier chart's document, earlier.pdf, would turn up here if the files were copied from
    // the old rows.
    EXPECT_EQ(QDir(history.filePath(u"Files"_qs)).entryList(QDir::Files), QStringList {u"later.pdf"_qs});
    const QString text =
        runTool(u"pdftotext"_qs, {history.filePath(u"Patient History Export (Later, Bo).pdf"_qs), u"-"_qs});
    EXPECT_TRUE(text.contains(u"LATERHIST"_qs));
    EXPECT_FALSE(text.contains(u"EARLIERHIST"_qs));
}

TEST_F(ChartExport, AChartExportedAgainWritesItsHistoryAsItStandsThen)
{
    // The history list keeps the chart's rows from the first export; an
    // event added right before the second has not reached it yet.
    const qint32 again = person(u"Again"_qs, u"Cy"_qs);
    historyEvent(again, u"FIRSTHIST"_qs);
    QStringList pdfTexts;
    // The first round adds nothing and exports one event; the second adds an event and exports at
    // once, with no wait in which the list could catch up by itself.
    for (const QString &added : {QString(), u"SECONDHIST"_qs}) {
        if (!added.isEmpty())
            historyEvent(again, added);
        // Each round has its own folder, so the second export cannot be mistaken for the first and
        // gets no numbered name.
        const QString run = QDir(out).filePath(added.isEmpty() ? u"first"_qs : u"second"_qs);
        QDir().mkdir(run);
        const std::optional<ChartExportResult> result = exportChart(again, run);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->problems.isEmpty()) << result->problems.join(u'\n').toStdString();
        const QDir history(QDir(run).filePath(u"Again, Cy - KR%1/History"_qs.arg(again)));
        pdfTexts << runTool(u"pdftotext"_qs,
                            {history.filePath(u"Patient History Export (Again, Cy).pdf"_qs), u"-"_qs});
        const QStringList files =
            added.isEmpty() ? QStringList {u"first.pdf"_qs} : QStringList {u"first.pdf"_qs, u"second.pdf"_qs};
        EXPECT_EQ(QDir(history.filePath(u"Files"_qs)).entryList(QDir::Files), files);
    }
    // The first text must lack the second event, which shows that the event reached the second PDF
    // through a new read. value() gives an empty text, and so a failed check, if a round is
    // missing.
    EXPECT_TRUE(pdfTexts.value(0).contains(u"FIRSTHIST"_qs) && !pdfTexts.value(0).contains(u"SECONDHIST"_qs));
    EXPECT_TRUE(pdfTexts.value(1).contains(u"FIRSTHIST"_qs) && pdfTexts.value(1).contains(u"SECONDHIST"_qs));
}

TEST_F(ChartExport, AUserWithoutChartAccessIsRefusedAndNothingIsWritten)
{
    const qint32 p = person(u"Private"_qs, u"Pat"_qs);
    // The refusal is told in an alert, so an answer has to be waiting for it.
    alerts.answerNext(1000);
    // The true asks the service to check permissions, which the other tests leave out. Refusal
    // means that the service does not start at all, so the helper gives no value without waiting.
    EXPECT_FALSE(exportChart(p, out, true));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, u"Invalid Permissions"_qs);
    EXPECT_TRUE(QDir(out).isEmpty());
    // A refused start must not leave the service marked as busy, or the next export would wait for
    // a chart that does not exist.
    EXPECT_FALSE(KRChartManager::sharedInstance().isExportingChart());
}

TEST_F(ChartExport, CancellingStopsTheRunAfterTheChartUnderWayAndSaysSo)
{
    QList<CorvanPerson> persons;
    for (const QString &last : {u"First"_qs, u"Second"_qs, u"Third"_qs}) {
        CorvanPerson chosen;
        chosen.rowID = person(last, u"Pat"_qs);
        chosen.nameLast = last;
        chosen.nameFirst = u"Pat"_qs;
        persons << chosen;
    }
    auto *panel = exportPanel();
    panel->setCorvanPersonsArray(persons);
    QSignalSpy finished(panel, &ChartExportPanelController::runFinished);
    const QString run = QDir(out).filePath(u"Corvan Export"_qs);
    QDir().mkdir(run);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel->startExportingToDirectory(run);
    // Cancelled right after the start, while the first chart is under way. The panel is free again
    // at once, though that chart is still being finished and runFinished comes later.
    panel->cancel();
    EXPECT_FALSE(panel->isProcessing());
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !finished.isEmpty(); }, 60000));
    // Leaves time for a second runFinished or a second chart that should not come; without the
    // pause the two checks below could pass too early.
    QTest::qWait(200);
    EXPECT_EQ(finished.size(), 1);
    const QStringList charts = QDir(run).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The chart under way is kept, and no folder is made for the two patients behind it.
    EXPECT_EQ(charts, QStringList {u"First, Pat - KR%1"_qs.arg(*persons[0].rowID)});
    const QStringList problems = finished.first().first().toStringList();
    // One line covers the whole cancelled remainder, here two charts, and it is written to the
    // problem file like any other problem.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().endsWith(u"The export was cancelled before this was written."_qs));
    EXPECT_TRUE(QFileInfo::exists(QDir(run).filePath(u"Export Problems.txt"_qs)));
}

// The chart service writes one chart at a time, so a new run may have to wait for the last chart
// of a cancelled one. It must neither be refused nor lose its first patient, and each run reports
// its end separately.
TEST_F(ChartExport, ARunStartedWhileACancelledChartIsWrittenWaitsForItAndWritesEveryChart)
{
    QList<CorvanPerson> persons;
    for (const QString &last : {u"First"_qs, u"Second"_qs}) {
        CorvanPerson chosen;
        chosen.rowID = person(last, u"Pat"_qs);
        chosen.nameLast = last;
        chosen.nameFirst = u"Pat"_qs;
        persons << chosen;
    }
    auto *panel = exportPanel();
    QSignalSpy finished(panel, &ChartExportPanelController::runFinished);
    const QString cancelled = QDir(out).filePath(u"Cancelled"_qs);
    const QString again = QDir(out).filePath(u"Again"_qs);
    QDir().mkdir(cancelled);
    QDir().mkdir(again);
    panel->setCorvanPersonsArray(persons);
    // The cancelled run's report, then the whole run's end.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel->startExportingToDirectory(cancelled);
    panel->cancel();
    // The rest of the test depends on this: if the cancelled chart had already ended, the second
    // run would start directly and the waiting would not be tried.
    ASSERT_TRUE(KRChartManager::sharedInstance().isExportingChart());

    panel->setCorvanPersonsArray(persons);
    panel->startExportingToDirectory(again);
    EXPECT_EQ(panel->progressTextField()->text(),
              u"Waiting for the cancelled export to finish its chart..."_qs);
    // The cancelled run ends first and the new one second, so index 1 below is the run into
    // "Again".
    ASSERT_TRUE(CorvanTest::waitFor([&] { return finished.size() == 2; }, 60000));
    EXPECT_EQ(finished.at(1).first().toStringList(), QStringList {});
    EXPECT_EQ(QDir(again).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList {u"First, Pat - KR%1"_qs.arg(*persons[0].rowID),
                            u"Second, Pat - KR%1"_qs.arg(*persons[1].rowID)}));
    // The problem of the cancelled run belongs to that run's folder; a run without problems leaves
    // no problem file.
    EXPECT_FALSE(QFileInfo::exists(QDir(again).filePath(u"Export Problems.txt"_qs)));
}

} // namespace

// A logout while a chart is written: the writer, which reads through the
// data layer on its worker, has stopped by the time the layer may go, and
// the run ends cancelled with nothing written after.
TEST_F(ChartExport, AChartBeingWrittenStopsBeforeTheDataLayerGoes)
{
    const qint32 patient = person(u"Many"_qs, u"Mo"_qs);
    const qint32 blob = storedBlob("scan", u"scan.png"_qs);
    // 800 media items share a single stored blob, which keeps the setup short but still gives the
    // writer 800 files to write, enough to be interrupted midway.
    exec(u"INSERT INTO metablob (event_date, file_data_blob_id) SELECT timestamp '2026-03-02 10:00', %1 "
         "FROM generate_series(1, 800)"_qs.arg(blob));
    exec(u"INSERT INTO patient_media (patient_id, metablob_id, trash) SELECT %1, row_id, false FROM metablob "
         "WHERE file_data_blob_id = %2"_qs.arg(patient)
             .arg(blob));
    const QString run = QDir(out).filePath(u"run"_qs);
    QDir().mkdir(run);
    // Counts the files at any depth under the run folder while the writer may still be adding
    // some, so a single number is a snapshot; two equal numbers with a pause between them show
    // that the writing has stopped.
    const auto written = [&run] {
        int files = 0;
        for (QDirIterator each(run, QDir::Files, QDirIterator::Subdirectories); each.hasNext(); each.next())
            ++files;
        return files;
    };
    CorvanPerson chosen;
    chosen.rowID = patient;
    auto result = std::make_shared<std::optional<ChartExportResult>>();
    ASSERT_TRUE(KRChartManager::sharedInstance().startExportingChartForCorvanPerson(
        chosen, run, false, m_cancelled, [result](const ChartExportResult &done) { *result = done; }));
    // Waits until some files are on the disk, so that the connection goes in the middle of the
    // writing and not before it has begun.
    CORVAN_TRY_VERIFY(written() >= 5);
    source().loseConnection();
    // Taken as soon as loseConnection returns. The writer must have stopped by then, so one file
    // more after the pause means that it was still at work.
    const int atLogout = written();
    QTest::qWait(300);
    EXPECT_EQ(written(), atLogout) << "the writer went on after the data layer was let go";
    ASSERT_TRUE(CorvanTest::waitFor([&] { return result->has_value(); }, 60000));
    // The completion is still called after the logout. The test has not raised its own flag up to
    // here, so the cancelled mark comes from losing the connection.
    EXPECT_TRUE((*result)->cancelled);
    // A finished chart would hold at least the 800 media files. Fewer shows that the logout did
    // interrupt it, and that the equal counts are not those of a chart already complete.
    EXPECT_LT(atLogout, 800);
}
