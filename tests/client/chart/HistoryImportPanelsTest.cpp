// The history's import and entry panels, the target chart panel and the
// print inbox's page records, against the test server with a blob store of
// their own: PDFs split into private page files, the events, blobs and page
// texts Accept writes, the defaults taken from the chart's history, and the
// faults these panels must not have (a cancelled target still copying,
// typed notes lost on a failed save, double writes, late blob answers).

#include "ChartScreenTest.h"
#include "DarkPalette.h"
#include "PDFFixtures.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "chart/ChartHistoryPanelHost.h"
#include "chart/ChartPanelsHost.h"
#include "chart/EventGroupOutlineViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/HistoryPageFiles.h"
#include "chart/MediaFileItem.h"
#include "chart/PageData.h"
#include "chart/PatientEventEntryPanelController.h"
#include "chart/PatientEventImportPanelController.h"
#include "chart/PatientEventTableViewController.h"
#include "chart/PersonEventGroupingPanelController.h"
#include "chart/TranscriptionPanelController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPickerPopoverController.h"
#include "contacts/ContactPickerViewController.h"
#include "media/HistoryPanelHost.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "media/MediaPDFDocument.h"
#include "media/MediaPreferences.h"
#include "media/OpenPanelPresenter.h"
#include "ui/KRImageView.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

void writeImportTestPDF(const QString &path, const QStringList &texts)
{
    CorvanTest::writeTextPDF(path, texts);
}

int importTestMode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// The open panel answered by the test.
class ChosenFilesPresenter : public OpenPanelPresenter
{
public:
    QStringList runModal(const Request &request, QWidget *) override
    {
        titles << request.title;
        allowedFileTypes = request.allowedFileTypes;
        return answer;
    }
    QStringList answer;
    QStringList titles;
    QStringList allowedFileTypes;
};

// The second party of an item (the reminder list's role).
class ImportTestListener : public QObject, public MediaFileItemDelegate
{
public:
    int answeredMessages() const override { return DidUploadWithSuccess | DidUploadWithFailure; }
    void mediaFileItemDidUploadWithSuccess(MediaFileItem *) override { successes++; }
    void mediaFileItemDidUploadWithFailure(MediaFileItem *) override { failures++; }
    int successes = 0;
    int failures = 0;
};

} // namespace

class HistoryImportPanelsTest : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.filePath("cache")));
        SetUpWithEmptyTables({});
        ASSERT_NE(source().blobManagerInstance(), nullptr);
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.HistoryImport"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        MediaPreferences::setShared(&m_preferences);
        facade = create<KRBlobManager>();
        manager = create<KRMetablobManager>(facade);
        ChartHost::setShared(&chartPanels);
        HistoryPanelHost::setShared(&m_historyPanelHost);
    }
    void TearDown() override
    {
        // The hosts go with the fixture, so that other suites find the
        // defaults.
        HistoryPanelHost::setShared(nullptr);
        ChartHost::setShared(nullptr);
        OpenPanelPresenter::setShared(nullptr);
        delete manager;
        delete facade;
        MediaPreferences::setShared(nullptr);
        ChartScreenTest::TearDown();
    }

    CorvanPerson chart(const QString &name)
    {
        CorvanPerson person;
        person.rowID = insert(
            QStringLiteral("INSERT INTO person (name_last, name_first) VALUES ('%1', 'Pat')").arg(name));
        person.nameLast = name;
        person.nameFirst = QStringLiteral("Pat");
        return person;
    }
    QString pdf(const QString &name, const QStringList &texts)
    {
        const QString path = m_folder.filePath(name);
        writeImportTestPDF(path, texts);
        return path;
    }
    // A panel of the test's own over its media store, its window loaded.
    PatientEventImportPanelController *importPanel()
    {
        auto *panel = create<PatientEventImportPanelController>();
        panel->setMetablobManager(manager);
        m_panels.emplace_back(panel);
        return panel;
    }
    // Shows the file's pages on the chart; the metadata sheet, which opens
    // once the pages are in, is accepted unchanged.
    void showPagesAndAcceptTheirMetadata(PatientEventImportPanelController *panel, const QString &file,
                                         const CorvanPerson &patient, qsizetype pages)
    {
        ASSERT_TRUE(panel->showPanelWithFilePaths({file}, patient));
        CORVAN_TRY_VERIFY(panel->itemArray().size() == pages && !panel->filesAreLoading());
        CORVAN_TRY_VERIFY(panel->metadataPanel() && panel->metadataPanel()->isSheet());
        panel->metadataPanel()->closeWithCode(1);
    }
    QStringList pageFiles() const { return QDir(HistoryPageFiles::folder()).entryList(QDir::Files); }
    QString count(const QString &sql) { return value(sql); }

    // The chart's own panels, with the logged-in user's staff record and a
    // recorder of the test's where it sets one.
    struct ChartPanels : ChartPanelsHost
    {
        std::optional<CorvanStaff> currentUserStaff() const override { return userStaff; }
        void recordVoice(QWidget *window, RecordingCompletion done) override
        {
            if (recorder)
                recorder(std::move(done));
            else
                ChartPanelsHost::recordVoice(window, std::move(done));
        }
        std::optional<CorvanStaff> userStaff;
        std::function<void(RecordingCompletion done)> recorder;
    } chartPanels;
    KRBlobManager *facade = nullptr;
    KRMetablobManager *manager = nullptr;

private:
    QTemporaryDir m_folder;
    InMemoryMediaPreferences m_preferences;
    ChartHistoryPanelHost m_historyPanelHost;
    std::vector<std::unique_ptr<PatientEventImportPanelController>> m_panels;
};

TEST_F(HistoryImportPanelsTest, aThreePagePDFBecomesThreePrivatePagesAndThreeEventsWithTheirPagesAndTexts)
{
    const CorvanPerson patient = chart("Pager");
    const QStringList texts {"Alpha opening page", "Bravo second page", "Charlie third page"};
    const QString file = pdf("letter.pdf", texts);
    const QStringList before = pageFiles();

    PatientEventImportPanelController *panel = importPanel();
    showPagesAndAcceptTheirMetadata(panel, file, patient, 3);
    if (HasFatalFailure())
        return;

    // Three one-page files of the process's own, readable by the user only.
    EXPECT_EQ(importTestMode(HistoryPageFiles::folder()), 0700);
    QStringList pages;
    for (MediaFileItem *item : panel->itemArray()) {
        const QString path = item->fileURL().toLocalFile();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(HistoryPageFiles::folder()).absolutePath());
        EXPECT_EQ(importTestMode(path), 0600);
        const std::shared_ptr<MediaPDFDocument> page = MediaPDFDocument::fromFile(path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pageCount(), 1);
        pages << page->page(0)->text.simplified();
        EXPECT_TRUE(item->showDateAsTitle());
        EXPECT_FALSE(panel->thumbnailForItem(item).isNull());
    }
    EXPECT_EQ(pages, texts);
    EXPECT_EQ(pageFiles().size(), before.size() + 3);
    // Without a selected page the date field reads blank, not a date of its
    // own or the last page's; a selected page shows its date.
    auto *date = panel->window()->findChild<QDateTimeEdit *>();
    ASSERT_NE(date, nullptr);
    QItemSelectionModel *selection = panel->browserView()->selectionModel();
    selection->clearSelection();
    QCoreApplication::processEvents();
    EXPECT_TRUE(date->text().trimmed().isEmpty()) << date->text().toStdString();
    selection->select(panel->browserView()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    EXPECT_EQ(date->dateTime(), panel->itemArray().at(1)->proposedEventDate());
    CORVAN_TRY_VERIFY(panel->canAccept());
    panel->browserView()->window()->resize(1000, 680);
    QCoreApplication::processEvents();
    // However narrow the window, a whole page and its date show.
    EXPECT_GE(panel->browserView()->viewport()->width(), panel->browserView()->gridSize().width());
    // The pages lie on a shade of the list colour, which follows the
    // palette from light to dark like every other list.
    const auto browserBackground = [panel] {
        QWidget *viewport = panel->browserView()->viewport();
        return viewport->grab().toImage().pixelColor(viewport->width() - 3, viewport->height() - 3);
    };
    EXPECT_NEAR(browserBackground().lightnessF(), 0.92, 0.02);
    Screenshots::save(panel->window(), "history-import-panel");
    panel->window()->setPalette(darkPalette());
    EXPECT_LT(browserBackground().lightnessF(), 0.25);
    Screenshots::save(panel->window(), "history-import-panel-dark");

    // Accept twice while the uploads run: each page is written once.
    panel->accept();
    EXPECT_FALSE(panel->canAccept());
    panel->accept();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->itemArray().isEmpty(), 20000);
    EXPECT_FALSE(panel->window()->isVisible());
    const QString events =
        QStringLiteral("FROM patient_event pe JOIN metablob m ON m.row_id = pe.note_metablob_id "
                       "WHERE pe.patient_id = %1")
            .arg(*patient.rowID);
    EXPECT_EQ(count("SELECT count(*) " + events), "3");
    EXPECT_EQ(count("SELECT count(*) " + events + " AND m.file_data_blob_id IS NOT NULL"), "3");
    EXPECT_EQ(
        count("SELECT string_agg(btrim(regexp_replace(m.transcription, '\\s+', ' ', 'g')), '|' ORDER BY "
              "m.transcription) "
              + events),
        texts.join('|'));
    // The page files went with their items.
    EXPECT_EQ(pageFiles(), before);
}

TEST_F(HistoryImportPanelsTest,
       theBrowsersSpacePreviewsTheSelectedPagesAndDeleteRemovesThemUntilThePanelCloses)
{
    const CorvanPerson patient = chart("Browsed");
    const QString file = pdf("scan.pdf", {"First page", "Second page", "Third page"});
    const QStringList before = pageFiles();
    PatientEventImportPanelController *panel = importPanel();
    showPagesAndAcceptTheirMetadata(panel, file, patient, 3);
    if (HasFatalFailure())
        return;

    QListView *browser = panel->browserView();
    QItemSelectionModel *selection = browser->selectionModel();
    const QList<MediaFileItem *> items = panel->itemArray();
    selection->select(browser->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(browser, Qt::Key_Space);
    PreviewPanel *preview = PreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->dataSource(), panel);
    EXPECT_EQ(panel->numberOfPreviewItemsInPreviewPanel(preview), 1);
    EXPECT_EQ(panel->previewItemAtIndex(preview, 0).get(), static_cast<PreviewItem *>(items.at(1)));
    QTest::keyClick(browser, Qt::Key_Space);
    EXPECT_FALSE(preview->isVisible());

    // Delete takes the selected page out of the list, with its page file;
    // the preview of it goes first.
    QTest::keyClick(browser, Qt::Key_Space);
    ASSERT_TRUE(preview->isVisible());
    QTest::keyClick(browser, Qt::Key_Delete);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(panel->itemArray(), QList<MediaFileItem *>({items.at(0), items.at(2)}));
    EXPECT_EQ(pageFiles().size(), before.size() + 2);
    EXPECT_TRUE(panel->window()->isVisible());
    // The last ones gone, the panel closes.
    browser->selectAll();
    QTest::keyClick(browser, Qt::Key_Backspace);
    EXPECT_TRUE(panel->itemArray().isEmpty());
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(pageFiles(), before);
}

TEST_F(HistoryImportPanelsTest, theMetadataStepProposesTheOldestStaffAndLocationAndTheNewestDaysTags)
{
    const CorvanPerson patient = chart("Defaults");
    // A staff row shares the row ID of its person.
    const auto staff = [&](const QString &label) {
        const int person = insert("INSERT INTO person (name_last) VALUES ('Staff')");
        EXPECT_TRUE(
            workstation->exec(QStringLiteral("INSERT INTO staff (row_id, label, user_name) VALUES (%1, '%2', "
                                             "'import_%1')")
                                  .arg(person)
                                  .arg(label)));
        return person;
    };
    const int x = staff("Dr X");
    const int y = staff("Dr Y");
    const int l = insert("INSERT INTO location (name_company) VALUES ('North Clinic')");
    const QString suffix = QString::number(*patient.rowID);
    const int d = insert(QStringLiteral("INSERT INTO diagnosis (name) VALUES ('Otitis %1')").arg(suffix));
    const int e = insert(QStringLiteral("INSERT INTO diagnosis (name) VALUES ('Older %1')").arg(suffix));
    // Oldest first: A without staff, B with X and no location, C with Y at L.
    const auto event = [&](const QString &staff, const QString &location, const QString &date) {
        const int note = insert(
            QStringLiteral("INSERT INTO metablob (transcription, event_date) VALUES ('n', '%1')").arg(date));
        insert(
            QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id, staff_id, location_id) "
                           "VALUES (%1, %2, %3, %4)")
                .arg(*patient.rowID)
                .arg(note)
                .arg(staff, location));
        return note;
    };
    const int a = event("NULL", "NULL", "2026-03-01 09:00");
    const int b = event(QString::number(x), "NULL", "2026-03-02 09:00");
    const int c = event(QString::number(y), QString::number(l), "2026-03-02 15:00");
    // The newest day's two notes both carry Otitis; an older note another.
    for (const auto &[note, diagnosis] : {std::pair(b, d), std::pair(c, d), std::pair(a, e)})
        insert(QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (%1, %2)")
                   .arg(note)
                   .arg(diagnosis));

    PatientEventImportPanelController *panel = importPanel();
    panel->setCurrentPerson(patient);
    CORVAN_TRY_VERIFY(panel->chartHistoryIsLoaded());
    CORVAN_TRY_VERIFY(Globals::sharedInstance().staffWithRowID(x).has_value()
                      && Globals::sharedInstance().locationWithRowID(l).has_value());
    EXPECT_EQ(panel->lastPatientEventStaffForCurrentPerson()->rowID, x);
    EXPECT_EQ(panel->lastPatientEventLocationForCurrentPerson()->rowID, l);
    QList<qint32> proposed;
    for (const CorvanDiagnosis &diagnosis : panel->recentDiagnosesForCurrentPerson())
        proposed << diagnosis.rowID.value_or(0);
    EXPECT_EQ(proposed, QList<qint32>({d, d}));
    EXPECT_TRUE(panel->recentProductsForCurrentPerson().isEmpty());

    // The step hands them to every item it runs for.
    auto *note = new MediaFileItem;
    note->setProposedTranscription(QStringLiteral("Seen today"));
    ASSERT_TRUE(panel->showPanelWithMediaFileItems({note}, patient));
    ASSERT_TRUE(panel->metadataPanel()->isSheet());
    EXPECT_EQ(panel->metadataPanel()->currentStaff()->rowID, x);
    EXPECT_EQ(panel->metadataPanel()->currentLocation()->rowID, l);
    panel->metadataPanel()->closeWithCode(1);
    EXPECT_EQ(note->proposedStaff()->rowID, x);
    EXPECT_EQ(note->proposedLocation()->rowID, l);

    // Apply to all without a date changes nothing, not even staff.
    auto *other = new MediaFileItem;
    other->setProposedTranscription(QStringLiteral("Second"));
    ASSERT_TRUE(panel->showPanelWithMediaFileItems({note, other}, patient));
    panel->metadataPanel()->closeWithCode(0);
    CorvanStaff staffY;
    staffY.rowID = y;
    note->setProposedStaff(staffY);
    note->setProposedEventDate(QDateTime());
    panel->setSelectedObjects({note});
    other->setProposedStaff(std::nullopt);
    panel->applySelectedItemDateStaffAndLocationToAllPages();
    EXPECT_FALSE(other->proposedStaff());
    const QDateTime when(QDate(2026, 5, 4), QTime(10, 0));
    note->setProposedEventDate(when);
    panel->applySelectedItemDateStaffAndLocationToAllPages();
    EXPECT_EQ(other->proposedStaff()->rowID, y);
    EXPECT_EQ(other->proposedEventDate(), when);
    Q_UNUSED(c);

    // A chart without events proposes no one, whatever its items named
    // before (a typed entry's author): the sheet says so, and OK leaves the
    // items without staff or location.
    const CorvanPerson newcomer = chart("Newcomer");
    CorvanLocation north;
    north.rowID = l;
    auto *typed = new MediaFileItem;
    typed->setProposedTranscription(QStringLiteral("First visit"));
    typed->setProposedStaff(staffY);
    typed->setProposedLocation(north);
    panel->setCurrentPerson(newcomer);
    CORVAN_TRY_VERIFY(panel->chartHistoryIsLoaded());
    ASSERT_FALSE(panel->lastPatientEventStaffForCurrentPerson());
    ASSERT_TRUE(panel->showPanelWithMediaFileItems({typed}, newcomer));
    EXPECT_FALSE(panel->metadataPanel()->currentStaff());
    EXPECT_FALSE(panel->metadataPanel()->currentLocation());
    EXPECT_EQ(panel->metadataPanel()->staffButton()->text(), QStringLiteral("Select Staff"));
    panel->metadataPanel()->closeWithCode(1);
    EXPECT_FALSE(typed->proposedStaff());
    EXPECT_FALSE(typed->proposedLocation());
}

// A new typed note on a chart with an earlier import: the sheet proposes
// that import's staff member and products, and what it shows when OK is
// pressed, proposed or chosen, is what the event is written with.
TEST_F(HistoryImportPanelsTest, theMetadataSheetWritesTheStaffAndProductsItShows)
{
    const CorvanPerson patient = chart("Shown");
    const auto staff = [&](const QString &label) {
        const int person = insert("INSERT INTO person (name_last) VALUES ('Staff')");
        EXPECT_TRUE(workstation->exec(
            QStringLiteral("INSERT INTO staff (row_id, label, user_name) VALUES (%1, '%2', 'shown_%1')")
                .arg(person)
                .arg(label)));
        return person;
    };
    const int watanabe = staff("Dr Watanabe");
    const int camille = staff("Camille");
    const int floss =
        insert(QStringLiteral("INSERT INTO product (name) VALUES ('Floss %1')").arg(*patient.rowID));
    const int earlier =
        insert("INSERT INTO metablob (transcription, event_date) VALUES ('earlier', '2026-03-01 09:00')");
    insert(QStringLiteral(
               "INSERT INTO patient_event (patient_id, note_metablob_id, staff_id) VALUES (%1, %2, %3)")
               .arg(*patient.rowID)
               .arg(earlier)
               .arg(watanabe));
    insert(QStringLiteral("INSERT INTO metablob_product (metablob_id, product_id) VALUES (%1, %2)")
               .arg(earlier)
               .arg(floss));
    CORVAN_TRY_VERIFY(Globals::sharedInstance().staffWithRowID(camille).has_value());
    const CorvanStaff camilleStaff = *Globals::sharedInstance().staffWithRowID(camille);

    PatientEventImportPanelController *panel = importPanel();
    struct Case
    {
        const char *note;
        bool chooseCamille; // in the sheet, before OK
        int savedStaff;
        const char *shown;
    };
    for (const Case &c :
         {Case {"proposed", false, watanabe, "Dr Watanabe"}, Case {"chosen", true, camille, "Camille"}}) {
        SCOPED_TRACE(c.note);
        // The new-entry road sets the chart first, and the history has
        // answered by the time the entry is accepted.
        panel->setCurrentPerson(patient);
        CORVAN_TRY_VERIFY(panel->chartHistoryIsLoaded() && panel->fetchedPerson());
        // The entry panel names its author, here Camille.
        auto *note = new MediaFileItem;
        note->setProposedTranscription(QString::fromLatin1(c.note));
        note->setProposedStaff(camilleStaff);
        ASSERT_TRUE(panel->showPanelWithMediaFileItems({note}, patient));
        EventMetadataSelectorPanelController *sheet = panel->metadataPanel();
        ASSERT_TRUE(sheet->isSheet());
        if (c.chooseCamille)
            sheet->setCurrentStaff(camilleStaff);
        EXPECT_EQ(sheet->staffButton()->text(), QString::fromLatin1(c.shown));
        QList<qint32> ticked;
        for (const CorvanProduct &product : sheet->selectedCorvanProductArray())
            ticked << product.rowID.value_or(0);
        EXPECT_EQ(ticked, QList<qint32>({floss}));
        sheet->closeWithCode(1);
        EXPECT_EQ(panel->staffButtonTitle(), QString::fromLatin1(c.shown));
        panel->accept();
        EXPECT_EQ(
            count(QStringLiteral("SELECT pe.staff_id || ' ' || string_agg(mp.product_id::text, ',') "
                                 "FROM patient_event pe JOIN metablob m ON m.row_id = pe.note_metablob_id "
                                 "LEFT JOIN metablob_product mp ON mp.metablob_id = m.row_id "
                                 "WHERE m.transcription = '%1' GROUP BY pe.staff_id")
                      .arg(QString::fromLatin1(c.note))),
            QStringLiteral("%1 %2").arg(c.savedStaff).arg(floss));
    }
}

TEST_F(HistoryImportPanelsTest, theLocationPickerOpensOnTheSelectedItemsLocation)
{
    const CorvanPerson patient = chart("Located");
    const int south = insert("INSERT INTO location (name_company) VALUES ('South Clinic')");
    auto *note = new MediaFileItem;
    note->setProposedTranscription(QStringLiteral("Seen at the south clinic"));
    CorvanLocation location;
    location.rowID = south;
    note->setProposedLocation(location);
    PatientEventImportPanelController *panel = importPanel();
    ASSERT_TRUE(panel->showPanelWithMediaFileItems({note}, patient));
    CORVAN_TRY_VERIFY(panel->metadataPanel() && panel->metadataPanel()->isSheet());
    panel->metadataPanel()->closeWithCode(0);
    ASSERT_EQ(panel->selectedItem(), note);

    panel->showLocationPickerPopover(panel->window());
    auto *picker = panel->findChild<ContactPickerPopoverController *>();
    ASSERT_NE(picker, nullptr);
    ContactListTableViewController *list =
        picker->contactPickerViewController()->contactListTableViewController();
    CORVAN_TRY_VERIFY(list->selectedDataObject() && list->selectedDataObject()->rowID() == south);
    picker->closeWithReturnCode(0);
    ASSERT_TRUE(note->proposedLocation());
    EXPECT_EQ(note->proposedLocation()->rowID, south);
}

TEST_F(HistoryImportPanelsTest, theEntryPanelProposesNowAndTheUserUnlessTheOfficeLoginAndKeepsNoEmptyNote)
{
    struct Case
    {
        std::optional<qint32> staffRowID;
        bool proposed;
    };
    for (const Case &c : {Case {std::nullopt, false}, Case {1, false}, Case {7, true}}) {
        if (c.staffRowID) {
            CorvanStaff staff;
            staff.rowID = c.staffRowID;
            staff.label = QStringLiteral("Dr Seven");
            chartPanels.userStaff = staff;
        } else {
            chartPanels.userStaff.reset();
        }
        auto *entry = KRWindowController::sharedInstance<PatientEventEntryPanelController>();
        entry->resetPanel();
        const QDateTime now = QDateTime::currentDateTime();
        EXPECT_LE(qAbs(entry->mediaFileItem()->proposedEventDate().secsTo(now)), 5);
        EXPECT_EQ(entry->mediaFileItem()->proposedStaff().has_value(), c.proposed);
        EXPECT_EQ(entry->currentStep(), 1);
    }

    // A typed note made only of spaces and tabs leaves nothing to accept; a
    // note of line breaks counts.
    const CorvanPerson patient = chart("Entry");
    auto *entry = KRWindowController::sharedInstance<PatientEventEntryPanelController>();
    entry->resetPanel();
    entry->window()->show();
    entry->setCurrentPerson(patient);
    CORVAN_TRY_VERIFY(entry->fetchedPerson().has_value());
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    // Each step sizes the window to itself, keeping its top edge and centre.
    const QRect firstStep = entry->window()->geometry();
    for (const auto &[typed, accepted] :
         {std::pair(QStringLiteral(" \t "), false), std::pair(QStringLiteral("\n\n"), true),
          std::pair(QStringLiteral("  Sore throat\t"), true)}) {
        entry->showTranscriptionPanel();
        ASSERT_TRUE(sheet->isSheet());
        sheet->textView()->setPlainText(typed);
        sheet->closeWithCode(1);
        EXPECT_EQ(entry->canAccept(), accepted) << typed.toStdString();
    }
    EXPECT_EQ(entry->mediaFileItem()->proposedTranscription(), QStringLiteral("Sore throat"));
    EXPECT_EQ(entry->currentStep(), 2);
    const QRect secondStep = entry->window()->geometry();
    EXPECT_GT(secondStep.height(), firstStep.height());
    EXPECT_EQ(secondStep.top(), firstStep.top());
    EXPECT_LE(std::abs(secondStep.center().x() - firstStep.center().x()), 1);
    EXPECT_EQ(secondStep.size(), entry->window()->sizeHint().expandedTo(entry->window()->minimumSizeHint()));
    Screenshots::save(entry->window(), "history-entry-panel");

    // The space bar on the captured entry's icon previews the entry, and
    // again closes the preview; delete does nothing there.
    KRImageView *icon = entry->capturedFileView();
    EXPECT_FALSE(icon->pixmap().isNull());
    QTest::keyClick(icon, Qt::Key_Delete);
    EXPECT_EQ(entry->mediaFileItem()->proposedTranscription(), QStringLiteral("Sore throat"));
    PreviewPanel *preview = PreviewPanel::sharedPreviewPanel();
    QTest::keyClick(icon, Qt::Key_Space);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->dataSource(), entry);
    QTest::keyClick(icon, Qt::Key_Space);
    EXPECT_FALSE(preview->isVisible());
    // The preview opens from the icon, and the space bar in the preview's
    // own window closes it too; Escape there closes the preview only.
    QTest::keyClick(icon, Qt::Key_Space);
    ASSERT_TRUE(preview->delegate());
    EXPECT_EQ(preview->delegate()->sourceFrameOnScreenForPreviewItem(preview, nullptr),
              QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size()));
    QTest::keyClick(preview->window(), Qt::Key_Space);
    EXPECT_FALSE(preview->isVisible());
    QTest::keyClick(icon, Qt::Key_Space);
    QTest::keyClick(preview->window(), Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(entry->window()->isVisible());
    EXPECT_EQ(entry->mediaFileItem()->proposedTranscription(), QStringLiteral("Sore throat"));
}

// The history starts a new entry itself: from the button of its bar and from
// its menu, on the chart it shows; the typed note's sheet opens with the
// caret in its text. An empty history says why it is empty.
TEST_F(HistoryImportPanelsTest, theHistoryStartsANewEntryFromItsBarAndMenuWithTheCaretInTheNote)
{
    std::unique_ptr<PatientEventTableViewController> table(create<PatientEventTableViewController>());
    QMainWindow window;
    window.setCentralWidget(table->view());
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_FALSE(table->newEntryButton()->isEnabled());
    EXPECT_EQ(table->newEntryButton()->text(), QStringLiteral("Add New History Entry"));
    EXPECT_EQ(table->tableView()->placeholderText(), QStringLiteral("No Patient Selected"));
    EXPECT_EQ(table->tableView()->model()->rowCount(), 0);
    const CorvanPerson patient = chart("Newcomer");
    table->setCurrentPerson(patient, true);
    EXPECT_TRUE(table->newEntryButton()->isEnabled());
    EXPECT_TRUE(table->importButton()->isEnabled());
    CORVAN_TRY_COMPARE(table->tableView()->placeholderText(), QStringLiteral("No Items"));
    EXPECT_EQ(table->tableView()->model()->rowCount(), 0);
    Screenshots::saveLightAndDark(&window, "history-empty");

    // The menu's first commands start an entry or an import; the commands on
    // selected pages wait for a selection.
    QMenu menu;
    table->addEventActions(&menu);
    const QList<QAction *> actions = menu.actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Add New History Entry"));
    EXPECT_TRUE(actions.at(0)->isEnabled());
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Import History Files..."));
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Delete"));
    EXPECT_FALSE(actions.last()->isEnabled());

    auto *entry = KRWindowController::sharedInstance<PatientEventEntryPanelController>();
    auto *sheet = KRWindowController::sharedInstance<TranscriptionPanelController>();
    const auto startEntry = [&](const char *how, const std::function<void()> &start) {
        SCOPED_TRACE(how);
        start();
        CORVAN_TRY_VERIFY(entry->window()->isVisible());
        CORVAN_TRY_VERIFY(entry->fetchedPerson() && entry->fetchedPerson()->rowID == patient.rowID);
        entry->showTranscriptionPanel();
        CORVAN_TRY_VERIFY(sheet->window()->isVisible());
        CORVAN_TRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(sheet->textView()));
        Screenshots::save(sheet->window(), "history-entry-note");
        sheet->closeWithCode(0);
        entry->closeWithCode(0);
        CORVAN_TRY_VERIFY(!entry->window()->isVisible());
    };
    startEntry("the bar's button", [&] { table->newEntryButton()->click(); });
    startEntry("the menu", [&] { actions.at(0)->trigger(); });
    window.hide();
}

TEST_F(HistoryImportPanelsTest, aRecordingGoesOnceItsEntryIsStoredAndStaysWhenItsUploadFails)
{
    const CorvanPerson patient = chart("Dictated");
    // The recorder hands over a finished file of the private folder, as the
    // voice recorder does (its bytes matter to nobody here).
    QString handedOver;
    chartPanels.recorder = [&handedOver](ChartHost::RecordingCompletion done) {
        done(true, QUrl::fromLocalFile(handedOver));
    };
    // (The waits return from the block when they fail: it answers nothing.)
    const auto recordAndAccept = [&](const QString &name) {
        const std::optional<QString> path =
            CorvanStringAdditions::temporaryPathByUsingFileName(name, QStringLiteral("m4a"));
        EXPECT_TRUE(path);
        QFile file(path.value_or(QString()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'r'));
        file.close();
        handedOver = file.fileName();
        // The shared entry panel as an earlier test of the process may have
        // left it: shown.
        auto *entry = KRWindowController::sharedInstance<PatientEventEntryPanelController>();
        if (entry->window()->isVisible())
            entry->closeWithCode(0);
        PatientEventImportPanelController *panel = importPanel();
        panel->showEventEntryPanelForPerson(patient, std::nullopt, true);
        EXPECT_TRUE(entry->isSheet());
        entry->showVoiceRecordingPanel();
        CORVAN_TRY_VERIFY(entry->canAccept());
        entry->closeWithCode(1);
        CORVAN_TRY_VERIFY(panel->metadataPanel() && panel->metadataPanel()->isSheet());
        panel->metadataPanel()->closeWithCode(0);
        EXPECT_EQ(panel->itemArray().size(), 1);
        CORVAN_TRY_VERIFY(panel->canAccept());
        panel->accept();
        CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->itemArray().isEmpty(), 20000);
    };
    const QString stored =
        QStringLiteral(
            "SELECT count(*) FROM patient_event pe JOIN metablob m ON m.row_id = pe.note_metablob_id "
            "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE pe.patient_id = %1 AND b.file_name = "
            "'%2'")
            .arg(*patient.rowID);

    // Stored: the recording is the database's now, and leaves the private folder.
    recordAndAccept(QStringLiteral("Stored dictation"));
    const QString kept = handedOver;
    EXPECT_EQ(count(stored.arg(QFileInfo(kept).fileName())), "1");
    EXPECT_FALSE(QFileInfo::exists(kept));

    // Not stored: the recording is all there is of the dictation, and stays.
    ASSERT_TRUE(database().exec(
        "CREATE OR REPLACE FUNCTION refuse_import_event() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
        "CREATE TRIGGER refused_import BEFORE INSERT ON patient_event FOR EACH ROW "
        "EXECUTE FUNCTION refuse_import_event()"));
    // The refused entry is named in an alert.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    recordAndAccept(QStringLiteral("Refused dictation"));
    CORVAN_TRY_COMPARE(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    const QString failed = handedOver;
    ASSERT_TRUE(database().exec("DROP TRIGGER refused_import ON patient_event"));
    EXPECT_EQ(count(stored.arg(QFileInfo(failed).fileName())), "0");
    EXPECT_TRUE(QFileInfo::exists(failed));
    QFile::remove(failed);

    // A file the user chose is never removed, whatever its item says.
    const QString chosen = pdf("chosen.m4a", {"x"});
    PatientEventImportPanelController::removeStoredRecording(chosen, source().queriesInstance());
    EXPECT_TRUE(QFileInfo::exists(chosen));
}

TEST_F(HistoryImportPanelsTest, aTypedNoteThatCannotBeSavedStaysListedWithAnAlertAndIsWrittenLater)
{
    const CorvanPerson patient = chart("Noted");
    ImportTestListener listener;
    auto *note = new MediaFileItem;
    note->setProposedTranscription(QStringLiteral("Call back on Monday"));
    note->setListener(&listener);
    PatientEventImportPanelController *panel = importPanel();
    ASSERT_TRUE(panel->showPanelWithMediaFileItems({note}, patient));
    panel->metadataPanel()->closeWithCode(0);
    CORVAN_TRY_VERIFY(panel->canAccept());

    ASSERT_TRUE(database().exec(
        "CREATE OR REPLACE FUNCTION refuse_import_event() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
        "CREATE TRIGGER refused_import BEFORE INSERT ON patient_event FOR EACH ROW "
        "EXECUTE FUNCTION refuse_import_event()"));
    const int alertsBefore = int(alerts.alerts().size());
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    panel->accept();
    ASSERT_TRUE(database().exec("DROP TRIGGER refused_import ON patient_event"));
    ASSERT_EQ(panel->itemArray(), QList<MediaFileItem *>({note}));
    ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(listener.successes, 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*patient.rowID)),
        "0");

    // Once the database takes it, the note is written, the listener told
    // after the panel, and the panel closes.
    panel->accept();
    EXPECT_TRUE(panel->itemArray().isEmpty());
    EXPECT_EQ(listener.successes, 1);
    EXPECT_FALSE(panel->window()->isVisible());
    EXPECT_EQ(
        count(QStringLiteral("SELECT m.transcription FROM patient_event pe JOIN metablob m ON m.row_id = "
                             "pe.note_metablob_id WHERE pe.patient_id = %1")
                  .arg(*patient.rowID)),
        "Call back on Monday");
}

TEST_F(HistoryImportPanelsTest, storedMediaLoadIntoThePanelAndLateBlobAnswersNeverReachALaterShowing)
{
    const CorvanPerson first = chart("First");
    const CorvanPerson second = chart("Second");
    QFile letter(pdf("stored.pdf", {"Stored one", "Stored two"}));
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    const std::optional<qint32> blobID = source().storeBlob(letter.readAll(), QStringLiteral("stored.pdf"));
    ASSERT_TRUE(blobID);
    CorvanMetablob stored;
    stored.rowID =
        insert(QStringLiteral("INSERT INTO metablob (file_data_blob_id) VALUES (%1)").arg(*blobID));
    stored.fileDataBlobID = blobID;
    CorvanMetablob typed;
    typed.rowID = insert("INSERT INTO metablob (transcription) VALUES ('typed')");

    PatientEventImportPanelController *panel = importPanel();
    // Typed notes alone: nothing to load. Stored patient media come as
    // their media items, looked up by row ID.
    EXPECT_FALSE(panel->showPanelWithCorvanMetablobs({typed}, first));
    CorvanPatientMedia typedEntry, storedEntry;
    typedEntry.metablobID = typed.rowID;
    storedEntry.metablobID = stored.rowID;
    EXPECT_FALSE(panel->showPanelWithCorvanPatientMedia({typedEntry}, first));
    ASSERT_TRUE(panel->showPanelWithCorvanPatientMedia({typedEntry, storedEntry}, first));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->itemArray().size() == 2 && !panel->filesAreLoading(), 20000);
    EXPECT_FALSE(panel->blobsAreLoading());

    // A blob of a showing closed since answers late: the panel, opened again
    // for another chart, takes nothing of it.
    const std::shared_ptr<Blob> blob = source().blobManagerInstance()->blobWithBlobID(*blobID);
    QVariantMap staleInfo;
    staleInfo.insert(QStringLiteral("generation"), 1);
    panel->closeWithCode(0);
    EXPECT_TRUE(panel->itemArray().isEmpty());
    auto *note = new MediaFileItem;
    note->setProposedTranscription(QStringLiteral("Second chart"));
    ASSERT_TRUE(panel->showPanelWithMediaFileItems({note}, second));
    panel->metadataPanel()->closeWithCode(0);
    panel->blobDidUpdate(blob, staleInfo);
    QTest::qWait(300);
    EXPECT_EQ(panel->itemArray(), QList<MediaFileItem *>({note}));
    EXPECT_EQ(panel->currentPerson()->rowID, second.rowID);
}

TEST_F(HistoryImportPanelsTest, theTargetChartPanelCopiesMovesAndImportsOnlyOnAccept)
{
    const CorvanPerson from = chart("From");
    const CorvanPerson to = chart("To");
    const int grouping =
        insert(QStringLiteral("INSERT INTO event_grouping (name, patient_id) VALUES ('Letters', %1)")
                   .arg(*to.rowID));
    const int note = insert("INSERT INTO metablob (transcription, event_date) VALUES ('copy me', now())");
    const int eventID =
        insert(QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id) VALUES (%1, %2)")
                   .arg(*from.rowID)
                   .arg(note));
    const std::optional<CorvanPatientEvent> event = manager->fetchPatientEventWithRowID(eventID, false);
    ASSERT_TRUE(event);
    auto *panel = KRWindowController::sharedInstance<PersonEventGroupingPanelController>();
    const QString inTo =
        QStringLiteral("SELECT count(*) FROM patient_event WHERE patient_id = %1").arg(*to.rowID);

    // The user picks the chart and its grouping, then closes with the code.
    const auto answer = [&](int code, bool pickChart) {
        QTimer::singleShot(0, panel, [=] {
            if (pickChart) {
                panel->setCurrentPerson(to);
                EventGroupOutlineViewController *outline = panel->eventGroupOutlineViewController();
                if (!CorvanTest::waitFor([&] { return outline->groupingNodeWithRowID(grouping) != nullptr; }))
                    ADD_FAILURE() << "the grouping never showed";
                outline->selectNodes({outline->groupingNodeWithRowID(grouping)});
            }
            panel->closeWithCode(code);
        });
    };
    struct Step
    {
        int code;
        bool pickChart;
        bool copy;
        bool answered;
        const char *countAfter;
    };
    for (const Step &step : {Step {0, true, true, false, "0"}, Step {0, true, false, false, "0"},
                             Step {1, false, true, false, "0"}, Step {1, true, true, true, "1"}}) {
        answer(step.code, step.pickChart);
        const bool done = step.copy ? manager->selectTargetPersonAndCopyCorvanPatientEvents({*event})
                                    : manager->selectTargetPersonAndMoveCorvanPatientEvents({*event});
        EXPECT_EQ(done, step.answered);
        EXPECT_EQ(count(inTo), step.countAfter);
    }
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM patient_event_event_grouping WHERE event_grouping_id = %1")
                  .arg(grouping)),
        "1");
    EXPECT_EQ(panel->message(), QStringLiteral("Select target chart for patient history copying..."));

    // A PDF from another program: cancelled, nothing is imported and the
    // handler is never called.
    int reports = 0;
    answer(0, true);
    manager->importToPatientEvent(MediaPDFDocument::fromFile(pdf("inbox.pdf", {"Inbox page"})), std::nullopt,
                                  [&](const MediaImportResult &) { reports++; });
    QTest::qWait(300);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(count(inTo), "1");
    Screenshots::save(panel->window(), "target-chart-panel");
}

TEST_F(HistoryImportPanelsTest, filesOfOtherTypesAreRefusedAndRecordingsAreTakenWhateverTheirCase)
{
    const CorvanPerson patient = chart("Types");
    const QString folder = QFileInfo(pdf("placeholder.pdf", {"x"})).absolutePath();
    const auto write = [&](const QString &name) {
        QFile file(folder + '/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'a'));
        return file.fileName();
    };
    PatientEventImportPanelController *panel = importPanel();
    EXPECT_FALSE(panel->addFileURL(QUrl::fromLocalFile(write("notes.txt"))).has_value());
    EXPECT_FALSE(panel->showPanelWithFilePaths({write("photo.jpg")}, patient));
    const QString upper = write("Visit.M4A");
    const std::optional<QList<MediaFileItem *>> items = panel->addFileURL(QUrl::fromLocalFile(upper));
    ASSERT_TRUE(items && items->size() == 1);

    // A PDF that does not open adds nothing: the panel answers no at once.
    EXPECT_FALSE(panel->showPanelWithFilePaths({write("broken.pdf")}, patient));
    EXPECT_FALSE(panel->window()->isVisible());

    // The file chooser offers PDFs and recordings only; a folder chosen in
    // it adds nothing, and the panel closes.
    ChosenFilesPresenter chooser;
    chooser.answer = {folder};
    OpenPanelPresenter::setShared(&chooser);
    panel->showFileSelectionPanelForPerson(patient, true);
    ASSERT_EQ(chooser.titles.size(), 1);
    EXPECT_EQ(chooser.titles.first(), QStringLiteral("Import History Files for Patient 'Pat Types'"));
    for (const char *type : {"pdf", "PDF", "m4a", "wav"})
        EXPECT_TRUE(chooser.allowedFileTypes.contains(QLatin1String(type))) << type;
    for (const char *type : {"jpg", "txt"})
        EXPECT_FALSE(chooser.allowedFileTypes.contains(QLatin1String(type))) << type;
    EXPECT_FALSE(panel->window()->isVisible());

    chooser.answer = {folder + QStringLiteral("/placeholder.pdf"), upper};
    panel->showFileSelectionPanelForPerson(patient, true);
    CORVAN_TRY_VERIFY(!panel->filesAreLoading() && panel->itemArray().size() == 2);
    panel->metadataPanel()->closeWithCode(0);
    CORVAN_TRY_VERIFY(panel->canAccept());
    panel->accept();
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(panel->itemArray().isEmpty(), 20000);
    EXPECT_EQ(
        count(QStringLiteral("SELECT string_agg(b.file_name, ',' ORDER BY b.file_name) FROM patient_event pe "
                             "JOIN metablob m ON m.row_id = pe.note_metablob_id JOIN blob b ON b.row_id = "
                             "m.file_data_blob_id WHERE pe.patient_id = %1")
                  .arg(*patient.rowID)),
        "Visit.M4A,xxxx.pdf");
}

TEST_F(HistoryImportPanelsTest, aPageRecordKeepsOneFileOfItsPageAndOnlyItsOwnTags)
{
    const std::shared_ptr<MediaPDFDocument> document =
        MediaPDFDocument::fromFile(pdf("record.pdf", {"First words", ""}));
    ASSERT_TRUE(document && document->pageCount() == 2);
    const QStringList before = pageFiles();
    QString firstFile;
    {
        PageData record;
        record.setPage(document->page(0));
        firstFile = record.pageURL().toLocalFile();
        EXPECT_TRUE(QFile::exists(firstFile));
        EXPECT_EQ(importTestMode(firstFile), 0600);
        EXPECT_EQ(record.transcription()->simplified(), QStringLiteral("First words"));
        record.setTranscription(QStringLiteral("typed over"));
        // A second page: a new file, the first one gone, its text taken
        // over (a page without text: none).
        record.setPage(document->page(1));
        EXPECT_FALSE(QFile::exists(firstFile));
        EXPECT_TRUE(QFile::exists(record.pageURL().toLocalFile()));
        EXPECT_FALSE(record.transcription());
        record.setCorvanDiagnoses({});
        EXPECT_FALSE(record.corvanDiagnoses());
        CorvanDiagnosis diagnosis;
        diagnosis.rowID = 3;
        record.setCorvanDiagnoses({diagnosis});
        EXPECT_EQ(record.corvanDiagnoses()->size(), 1);
    }
    // The record takes its file with it.
    EXPECT_EQ(pageFiles(), before);
}
