// The patient history table with its rows and cells against the test server:
// order, row heights, rotation, the pickers' writes, the dictation pool and
// the transcription, and another workstation's changes arriving live.

#include "HistoryTestSupport.h"
#include "Screenshots.h"
#include "access/CorvanQueries.h"
#include "chart/PatientEventTableCellView.h"
#include "chart/PatientEventTableViewController.h"
#include "database/QDQuery.h"
#include "mediabrowser/LayeredImageView.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int Width = 700;

class PatientHistory : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        if (HasFatalFailure())
            return;
        table = create<PatientEventTableViewController>();
        table->view()->resize(Width, 900);
        table->view()->show();
    }

    void TearDown() override
    {
        delete table;
        HistoryTest::TearDown();
    }

    // A chart of count events, shown and loaded.
    CorvanPerson showChart(const QString &name, int count)
    {
        CorvanPerson person;
        person.rowID = makePerson(name);
        makeEvents(*person.rowID, count);
        table->setCurrentPerson(person, true);
        return person;
    }

    QList<qint64> shownIDs() const
    {
        QList<qint64> ids;
        for (const PatientEventRowPtr &row : table->arrangedRows())
            ids.append(row->rowID().value_or(-1));
        return ids;
    }

    PatientEventRowPtr rowWithID(qint64 rowID) const
    {
        for (const PatientEventRowPtr &row : table->arrangedRows())
            if (row->rowID() == rowID)
                return row;
        return nullptr;
    }

    // The first row of the kind: a PDF page stored at that rotation, or a
    // typed note.
    PatientEventRowPtr firstRow(bool pdf, int rotation = 0) const
    {
        for (const PatientEventRowPtr &row : table->arrangedRows())
            if (row->isCorvanPDFType() == pdf && (!pdf || row->pdfPageRotation() == rotation))
                return row;
        return nullptr;
    }

    // A staff member (a person with the same row ID); its row ID.
    QString makeStaff(const QString &label)
    {
        return other->scalar(
            QStringLiteral("WITH p AS (INSERT INTO person (name_last) VALUES ('%1') RETURNING row_id) "
                           "INSERT INTO staff (row_id, label) SELECT row_id, '%1' FROM p RETURNING row_id")
                .arg(label));
    }

    PatientEventTableViewController *table = nullptr;
};

TEST_F(PatientHistory, OrdersEventsByDayThenPlaceInDayThenRowID)
{
    const CorvanPerson person = showChart(QStringLiteral("Order"), 200);
    ASSERT_EQ(table->arrangedRows().size(), 200);
    EXPECT_EQ(shownIDs(),
              eventIDs(*person.rowID, QStringLiteral("date(m.event_date), pe.\"index\", pe.row_id")));

    // Newest days first; the events of a day still in their places.
    preferences.setPatientEventTableSortDirectionAscendingPreference(false);
    EXPECT_FALSE(table->sortButton()->sortAscending());
    EXPECT_EQ(shownIDs(), eventIDs(*person.rowID,
                                   QStringLiteral("date(m.event_date) DESC, pe.\"index\", pe.row_id DESC")));

    // The button's direction is kept as the user's preference.
    table->sortButton()->setSortDirectionAscending();
    EXPECT_TRUE(preferences.patientEventTableSortDirectionAscendingPreference());
    EXPECT_EQ(shownIDs().first(),
              eventIDs(*person.rowID, QStringLiteral("date(m.event_date), pe.\"index\", pe.row_id")).first());

    // Page numbers follow the shown order.
    EXPECT_EQ(table->arrangedRows().first()->pageNumber(), 1);
    EXPECT_EQ(table->arrangedRows().last()->pageNumber(), 200);
    EXPECT_TRUE(table->arrangedRows().last()->pageNumberAndDateString().startsWith(QStringLiteral("200 - ")));
}

TEST_F(PatientHistory, EachPageIsShownOnTheSheetOfAPageViewTurnedAsItsRowSays)
{
    showChart(QStringLiteral("Sheets"), 20);
    const PatientEventRowPtr upright = firstRow(true, 0);
    const PatientEventRowPtr turned = firstRow(true, 90);
    const PatientEventRowPtr note = firstRow(false);
    ASSERT_TRUE(upright && turned && note);
    PatientEventTableCellView cell;
    cell.resize(table->tableView()->columnWidth(0), 600);
    // The sheet, fitted to the page's own proportions, fills the page band
    // the row was measured with, whichever way the page is turned.
    for (const PatientEventRowPtr &row : {upright, turned}) {
        cell.setObjectValue(row);
        const LayeredImageView *page = cell.pageView();
        ASSERT_TRUE(page->isVisibleTo(&cell));
        EXPECT_EQ(page->rotationAngle(), uint(row->pdfPageRotation()));
        const QSizeF upstanding = row->pdfPageRotation() % 180
                                      ? row->rotatedFileDataBlobDimension().transposed()
                                      : row->rotatedFileDataBlobDimension();
        const QRectF sheet =
            page->bestImageLayerFrameForImageSize(upstanding, page->rotationFactor()).translated(page->pos());
        const QRect band = cell.currentLayout().page;
        EXPECT_NEAR(sheet.left(), band.left(), 0.5);
        EXPECT_NEAR(sheet.right(), band.left() + band.width(), 0.5);
        EXPECT_NEAR(sheet.height(), band.height(), 1.0) << row->pdfPageRotation();
    }
    // A typed note has no page: no sheet.
    cell.setObjectValue(note);
    EXPECT_FALSE(cell.pageView()->isVisibleTo(&cell));
}

TEST_F(PatientHistory, RowHeightsFollowPagesTextsAndSwitches)
{
    showChart(QStringLiteral("Heights"), 200);
    const PatientEventRowPtr upright = firstRow(true, 0);
    const PatientEventRowPtr turned = firstRow(true, 90);
    const PatientEventRowPtr note = firstRow(false);
    ASSERT_TRUE(upright && turned && note);

    // The page keeps its proportions at the column's width; a page turned by
    // a quarter is as wide as it was high.
    const int column = table->tableView()->columnWidth(0);
    const double inner = column - 2 * PatientEventTableCellView::PageMargin - 24;
    EXPECT_EQ(turned->rotatedFileDataBlobDimension(), QSizeF(800, 600));
    EXPECT_NEAR(upright->bestHeight() - turned->bestHeight(),
                std::round(inner * 800 / 600) - std::round(inner * 600 / 800), 1.0);
    EXPECT_LT(note->bestHeight(), turned->bestHeight());

    // The table shows each measured height rounded down, in every row.
    const QHeaderView *rows = table->tableView()->verticalHeader();
    for (int i = 0; i < table->visibleItems().size(); ++i) {
        const auto row = std::static_pointer_cast<PatientEventRow>(table->visibleItems().at(i));
        ASSERT_EQ(table->heightOfRow(i), int(std::floor(row->bestHeight()))) << i;
        ASSERT_EQ(rows->sectionSize(i), table->heightOfRow(i)) << i;
    }

    // Hiding the headers takes their bands away from every row.
    const double before = upright->bestHeight();
    table->setHidePageHeaders(true);
    EXPECT_LT(upright->bestHeight(), before);
    EXPECT_TRUE(preferences.hidePatientHistoryHeadersPreference());
    EXPECT_EQ(rows->sectionSize(table->visibleItems().indexOf(upright)),
              int(std::floor(upright->bestHeight())));

    // A fixed page height makes every page as high as the visible area.
    table->setFixedPDFHeight(true);
    EXPECT_EQ(upright->bestHeight(), turned->bestHeight());
    table->setFixedPDFHeight(false);

    // The office-wide switch changed elsewhere reaches the open history.
    preferences.setHidePatientHistoryHeadersPreference(false);
    EXPECT_FALSE(table->hidePageHeaders());
    EXPECT_EQ(upright->bestHeight(), before);

    Screenshots::save(table->view(), QStringLiteral("chart-history-table"));
}

TEST_F(PatientHistory, RotationArithmeticAndOneTransaction)
{
    struct Case
    {
        int stored;
        unsigned quarters;
        int expected;
    };
    for (const Case &c : {Case {270, 2, 90}, Case {0, 3, 270}, Case {90, 3, 0}, Case {0, 1, 90},
                          Case {180, 2, 0}, Case {-270, 1, -180}, Case {-90, 0, -90}})
        EXPECT_EQ(PatientEventTableViewController::rotatedAngle(c.stored, c.quarters), c.expected)
            << c.stored << " + " << c.quarters;

    const CorvanPerson person = showChart(QStringLiteral("Rotation"), 12);
    const PatientEventRowPtr upright = firstRow(true, 0);
    const PatientEventRowPtr turned = firstRow(true, 90);
    const PatientEventRowPtr note = firstRow(false);
    ASSERT_TRUE(upright && turned && note);
    CORVAN_TRY_VERIFY(table->canDragDataObjects({upright, turned, note}));
    // A page not turned here, measured with the others at the same width.
    PatientEventRowPtr reference;
    for (const PatientEventRowPtr &row : table->arrangedRows())
        if (row != upright && row->isCorvanPDFType() && row->pdfPageRotation() == 0)
            reference = row;
    ASSERT_TRUE(reference);
    ASSERT_GT(reference->bestHeight(), turned->bestHeight());

    // Typed notes are passed over; nothing written for them alone.
    EXPECT_TRUE(table->rotatePagesOfDataObjects({note}, 1));
    ASSERT_TRUE(table->rotatePagesOfDataObjects({upright, turned, note}, 3));
    const QString uprightBlob = QString::number(*upright->result()->blob.rowID);
    const QString turnedBlob = QString::number(*turned->result()->blob.rowID);
    EXPECT_EQ(other->scalar(
                  QStringLiteral("SELECT pdf_page_rotation FROM blob WHERE row_id = %1").arg(uprightBlob)),
              QStringLiteral("270"));
    EXPECT_EQ(
        other->scalar(QStringLiteral("SELECT pdf_page_rotation FROM blob WHERE row_id = %1").arg(turnedBlob)),
        QStringLiteral("0"));
    // The live query brings the new rotation to the same row objects, and
    // their heights follow.
    CORVAN_TRY_COMPARE(upright->pdfPageRotation(), 270);
    CORVAN_TRY_COMPARE(turned->rotatedFileDataBlobDimension(), QSizeF(600, 800));
    CORVAN_TRY_COMPARE(turned->bestHeight(), reference->bestHeight());
    CORVAN_TRY_VERIFY(upright->bestHeight() < reference->bestHeight());

    // One blob changed elsewhere meanwhile: the guarded update of that row
    // fails and the other row's rotation is rolled back with it.
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE blob SET pdf_page_rotation = 180 WHERE row_id = %1").arg(turnedBlob)));
    EXPECT_FALSE(table->rotatePagesOfDataObjects({upright, turned}, 1));
    EXPECT_EQ(other->scalar(
                  QStringLiteral("SELECT pdf_page_rotation FROM blob WHERE row_id = %1").arg(uprightBlob)),
              QStringLiteral("270"));
    Q_UNUSED(person);

    // Nobody shown: no rotation, the download alert says why.
    table->setCurrentPerson(std::nullopt);
    EXPECT_FALSE(table->canDragDataObjects({upright}));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(table->rotatePagesOfDataObjects({upright}, 1));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Files Are Downloading"));
}

TEST_F(PatientHistory, PickerWritesRefreshTheirRowsAndSameValuesWriteNothing)
{
    showChart(QStringLiteral("Pickers"), 6);
    const PatientEventRowPtr row = firstRow(true, 0);
    ASSERT_TRUE(row);
    const qint64 eventID = *row->rowID();
    const QString staffID = makeStaff(QStringLiteral("Dr. Pick"));
    const QString locationID = other->scalar(
        QStringLiteral("INSERT INTO location (name_company) VALUES ('North Office') RETURNING row_id"));
    ASSERT_FALSE(staffID.isEmpty());
    ASSERT_FALSE(locationID.isEmpty());
    EXPECT_EQ(row->staffLabelString(), QStringLiteral("Select Staff"));

    ASSERT_TRUE(table->changeStaff(row, staffID.toLongLong()));
    ASSERT_TRUE(table->changeLocation(row, locationID.toLongLong()));
    CORVAN_TRY_COMPARE(row->staffLabelString(), QStringLiteral("Dr. Pick"));
    CORVAN_TRY_COMPARE(row->locationNameString(), QStringLiteral("North Office"));
    EXPECT_EQ(rowWithID(eventID), row);

    // Choosing the same values again writes nothing.
    const QString modified = other->scalar(
        QStringLiteral("SELECT date_modified FROM patient_event WHERE row_id = %1").arg(eventID));
    EXPECT_TRUE(table->changeStaff(row, staffID.toLongLong()));
    EXPECT_TRUE(table->changeLocation(row, locationID.toLongLong()));
    EXPECT_EQ(other->scalar(
                  QStringLiteral("SELECT date_modified FROM patient_event WHERE row_id = %1").arg(eventID)),
              modified);

    // A new date moves the row to its new day.
    const Timestamp newDate(QDate(2027, 3, 4), QTime(12, 0));
    ASSERT_TRUE(table->changeEventDate(row, newDate));
    CORVAN_TRY_COMPARE(row->eventDate()->date(), QDate(2027, 3, 4));
    CORVAN_TRY_COMPARE(table->arrangedRows().last(), row);

    // Another workstation changed the event a moment ago (its change not
    // yet shown here): the write is refused with the alert, and the row then
    // shows the other workstation's change.
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE patient_event SET location_id = NULL WHERE row_id = %1").arg(eventID)));
    const QString otherStaff = makeStaff(QStringLiteral("Dr. Late"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(table->changeStaff(row, otherStaff.toLongLong()));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(row->staffLabelString(), QStringLiteral("Dr. Pick"));
    CORVAN_TRY_COMPARE(row->locationNameString(), QStringLiteral("Select Location"));
}

TEST_F(PatientHistory, DiagnosesAndProductsAreReplacedTogether)
{
    showChart(QStringLiteral("Links"), 3);
    const PatientEventRowPtr row = firstRow(true, 0);
    ASSERT_TRUE(row);
    const QString metablob = QString::number(*row->patientEvent()->noteMetablobID);
    const QString d1 =
        other->scalar(QStringLiteral("INSERT INTO diagnosis (name) VALUES ('Caries') RETURNING row_id"));
    const QString d2 =
        other->scalar(QStringLiteral("INSERT INTO diagnosis (name) VALUES ('Gingivitis') RETURNING row_id"));
    ASSERT_TRUE(table->replaceDiagnoses(row, {d1.toLongLong()}));
    ASSERT_TRUE(table->replaceDiagnoses(row, {d2.toLongLong(), d1.toLongLong()}));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT string_agg(diagnosis_id::text, ',' ORDER BY row_id) FROM "
                                           "metablob_diagnosis WHERE metablob_id = %1")
                                .arg(metablob)),
              d2 + QLatin1Char(',') + d1);
    CORVAN_TRY_COMPARE(row->diagnosisButtonTitle(), QStringLiteral("Diagnosis"));
    CORVAN_TRY_VERIFY(row->diagnosisString().value_or(QString()).contains(QStringLiteral("Gingivitis")));

    // A diagnosis that does not exist fails the insert: the links stay as
    // they were.
    EXPECT_FALSE(table->replaceDiagnoses(row, {d1.toLongLong(), 987654}));
    EXPECT_EQ(
        other->scalar(
            QStringLiteral("SELECT count(*) FROM metablob_diagnosis WHERE metablob_id = %1").arg(metablob)),
        QStringLiteral("2"));
}

TEST_F(PatientHistory, DictationPoolAndTranscriptionWrites)
{
    showChart(QStringLiteral("Dictation"), 5);
    const PatientEventRowPtr page = firstRow(true, 0);
    const PatientEventRowPtr note = firstRow(false);
    ASSERT_TRUE(page && note);
    EXPECT_EQ(page->dictationButtonTitle(), QStringLiteral("Send To Typing Pool"));
    // The transcription button keeps its whole title in a narrow cell and
    // nothing before it runs into it.
    {
        PatientEventTableCellView cell;
        cell.setObjectValue(page);
        cell.resize(360, 600);
        cell.show();
        const QRect button = cell.rectOfControl(PatientEventTableCellView::Control::Transcription);
        EXPECT_GE(button.width(), cell.fontMetrics().horizontalAdvance(*page->dictationButtonTitle()) + 12);
        for (const auto control :
             {PatientEventTableCellView::Control::Date, PatientEventTableCellView::Control::Staff,
              PatientEventTableCellView::Control::Location})
            EXPECT_FALSE(cell.rectOfControl(control).intersects(button));
    }

    // A new dictation waits for its transcription; sending again writes
    // nothing new.
    const std::optional<CorvanDictation> sent = table->sendToDictationPool(page);
    ASSERT_TRUE(sent && sent->rowID);
    EXPECT_EQ(sent->pendingStatus, 1);
    CORVAN_TRY_COMPARE(page->dictationButtonTitle(), QStringLiteral("Pending Transcription"));
    const std::optional<CorvanDictation> again = table->sendToDictationPool(page);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rowID, sent->rowID);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM dictation WHERE metablob_id = %1")
                                .arg(*page->patientEvent()->noteMetablobID)),
              QStringLiteral("1"));

    // An event entered without notes shows the words for it; accepting them
    // unchanged keeps the marker, an emptied text clears it.
    const QString metablob = QString::number(*note->patientEvent()->noteMetablobID);
    ASSERT_TRUE(other->exec(
        QStringLiteral("UPDATE metablob SET transcription = '$no_patient_event_note$' WHERE row_id = %1")
            .arg(metablob)));
    CORVAN_TRY_COMPARE(note->noteTranscription(), std::optional<QString>(QStringLiteral("No Notes Entered")));
    EXPECT_TRUE(table->acceptTranscription(note, QStringLiteral("No Notes Entered")));
    EXPECT_EQ(
        other->scalar(QStringLiteral("SELECT transcription FROM metablob WHERE row_id = %1").arg(metablob)),
        QStringLiteral("$no_patient_event_note$"));
    ASSERT_TRUE(table->acceptTranscription(note, std::nullopt));
    EXPECT_EQ(
        other->scalar(QStringLiteral("SELECT coalesce(transcription, 'NULL') FROM metablob WHERE row_id = %1")
                          .arg(metablob)),
        QStringLiteral("NULL"));
    CORVAN_TRY_COMPARE(note->noteTypeComment(),
                       std::optional<QString>(QStringLiteral("No Transcription Found")));
}

TEST_F(PatientHistory, AnotherWorkstationsEntryArrivesWithoutResetAndKeepsSelection)
{
    const CorvanPerson person = showChart(QStringLiteral("Live"), 200);
    ASSERT_EQ(table->arrangedRows().size(), 200);
    const PatientEventRowList before = table->arrangedRows();
    table->selectItemsWithRowIDs({*before.at(10)->rowID(), *before.at(11)->rowID()}, false);
    const QList<qint64> selected = table->selectedRowIDs();
    ASSERT_EQ(selected.size(), 2);
    QSignalSpy resets(table->dataSource(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserts(table->dataSource(), &QAbstractItemModel::rowsInserted);

    makeEvents(*person.rowID, 1, 1001);
    CORVAN_TRY_COMPARE(table->arrangedRows().size(), 201);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(table->selectedRowIDs(), selected);
    // The rows that were there are the same objects, measured once.
    for (const PatientEventRowPtr &row : before)
        ASSERT_EQ(rowWithID(*row->rowID()), row);
    const PatientEventRowPtr added = table->arrangedRows().at(
        int(shownIDs().indexOf(eventIDs(*person.rowID, QStringLiteral("pe.row_id DESC")).first())));
    EXPECT_GT(added->bestHeight(), 0);
    const int addedRow = int(table->visibleItems().indexOf(added));
    EXPECT_EQ(table->tableView()->verticalHeader()->sectionSize(addedRow), table->heightOfRow(addedRow));

    // A figure of one page changed elsewhere comes with the history query's
    // own row: the same row object shows it.
    const PatientEventRowPtr page = firstRow(true, 0);
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE blob SET width = 800, height = 600 WHERE row_id = %1")
                                .arg(*page->result()->blob.rowID)));
    CORVAN_TRY_COMPARE(page->fileDataBlobDimension(), QSizeF(800, 600));
    EXPECT_EQ(rowWithID(*page->rowID()), page);
}

TEST_F(PatientHistory, PersonWithoutRowIDShowsNothingAndTheSamePersonKeepsItsQuery)
{
    const CorvanPerson person = showChart(QStringLiteral("Same"), 3);
    const std::shared_ptr<QDQuery> query = table->viewQuery();
    ASSERT_TRUE(query);
    table->setCurrentPerson(person);
    EXPECT_EQ(table->viewQuery(), query);
    EXPECT_EQ(table->arrangedRows().size(), 3);
    EXPECT_EQ(table->numberOfTrashResults(), 0u);

    table->setCurrentPerson(CorvanPerson());
    EXPECT_FALSE(table->viewQuery());
    EXPECT_TRUE(table->arrangedRows().isEmpty());
    EXPECT_FALSE(table->canDragDataObjects({}));
}

} // namespace

namespace {

// The wheel scrolls a page taller than the visible area through its whole
// height and on to the next rows, notch by notch, never stopping inside it.
TEST_F(PatientHistory, TheWheelScrollsThroughAPageTallerThanTheVisibleArea)
{
    table->view()->resize(Width, 420);
    showChart(QStringLiteral("Wheel"), 4);
    ASSERT_EQ(table->arrangedRows().size(), 4);
    KRTableView *view = table->tableView();
    ASSERT_GT(table->heightOfRow(0), view->viewport()->height());
    QScrollBar *bar = view->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    CORVAN_TRY_VERIFY(bar->maximum() > table->heightOfRow(0));
    // Through the first page and into the next, a few lines a notch.
    const int pastFirstPage = table->heightOfRow(0) + 10;
    int last = bar->value();
    int notches = 0;
    while (bar->value() < pastFirstPage && notches < 200) {
        const QPoint at = view->viewport()->rect().center();
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QApplication::processEvents();
        ++notches;
        ASSERT_GT(bar->value(), last) << "stopped at " << last << " after " << notches << " notches";
        EXPECT_LE(bar->value() - last, view->viewport()->height() / 2);
        last = bar->value();
    }
    EXPECT_GE(bar->value(), pastFirstPage);
    // Several notches for one page, none skipping most of it.
    EXPECT_GE(notches, 4);
}

TEST_F(PatientHistory, TheBarsSwitchesAndPageStepsActOnTheListAndItsSignFollowsTheWork)
{
    table->view()->resize(Width, 420);
    CorvanPerson person;
    person.rowID = makePerson(QStringLiteral("Bar"));
    makeEvents(*person.rowID, 3);
    QProgressBar *sign = table->activityIndicator();
    ASSERT_TRUE(sign && table->pageHeadersButton() && table->fixedHeightButton()
                && table->previousPageButton() && table->nextPageButton());

    // The sign runs while the first rows are on their way and while a
    // document is being made, and only then.
    table->setCurrentPerson(person);
    EXPECT_TRUE(sign->isVisibleTo(table->view()));
    CORVAN_TRY_VERIFY(table->arrangedRows().size() == 3);
    CORVAN_TRY_VERIFY(!sign->isVisibleTo(table->view()));
    table->setIsCreatingPDFDocument(true);
    EXPECT_TRUE(sign->isVisibleTo(table->view()));
    table->setIsCreatingPDFDocument(false);
    EXPECT_FALSE(sign->isVisibleTo(table->view()));

    // Each switch turns its state and the office's preference, and its
    // picture says which way it stands.
    const auto picture = [](QToolButton *button) { return button->icon().pixmap(16, 16).toImage(); };
    const QImage headersShown = picture(table->pageHeadersButton());
    table->pageHeadersButton()->click();
    EXPECT_TRUE(table->hidePageHeaders());
    EXPECT_TRUE(preferences.hidePatientHistoryHeadersPreference());
    EXPECT_NE(picture(table->pageHeadersButton()), headersShown);
    table->pageHeadersButton()->click();
    EXPECT_FALSE(table->hidePageHeaders());
    EXPECT_EQ(picture(table->pageHeadersButton()), headersShown);
    const QImage pagesFree = picture(table->fixedHeightButton());
    table->fixedHeightButton()->click();
    EXPECT_TRUE(table->fixedPDFHeight());
    EXPECT_TRUE(preferences.fixedPatientHistoryPDFHeightPreference());
    EXPECT_NE(picture(table->fixedHeightButton()), pagesFree);
    table->fixedHeightButton()->click();
    EXPECT_FALSE(table->fixedPDFHeight());

    // The pictures are drawn in the ink of the present palette, so they
    // stay visible in a dark one.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    QApplication::setPalette(dark);
    QApplication::processEvents();
    const QImage inDark = picture(table->pageHeadersButton());
    QApplication::setPalette(light);
    bool inked = false;
    for (int y = 0; y < inDark.height() && !inked; ++y)
        for (int x = 0; x < inDark.width() && !inked; ++x)
            inked = inDark.pixelColor(x, y).alpha() > 0 && inDark.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(inked);

    // The page steps move one page at a time and stay on the first and the
    // last page; the thumbnail strip is told after each step.
    KRTableView *view = table->tableView();
    ASSERT_GT(table->heightOfRow(0), view->viewport()->height() / 2);
    const auto shownIndex = [this] {
        return table->controllerArrangedObjects().indexOf(table->firstVisibleDataObject());
    };
    QSignalSpy told(table, &KRTableViewController::controllerTableViewScrollingDidEnd);
    ASSERT_EQ(shownIndex(), 0);
    table->previousPageButton()->click();
    EXPECT_EQ(shownIndex(), 0);
    for (int expected : {1, 2, 2}) {
        table->nextPageButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(shownIndex(), expected);
    }
    table->previousPageButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(shownIndex(), 1);
    EXPECT_EQ(told.count(), 5);
}

} // namespace
