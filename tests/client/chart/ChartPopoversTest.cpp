// The chart's pickers, name lists, sheets and popovers on the server: the
// grouping picker reports its list's choice and follows another workstation
// while open; the per-language names list, proposes names (translated only
// when the office allows it) and reports refused writes; the event metadata
// sheet keeps its checks and choices; the allergies popover takes nothing on
// a stray click and writes only over what it read.

#include "ChartScreenTest.h"
#include "ContactsTestHost.h"
#include "DarkPalette.h"
#include "Screenshots.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "chart/ChartHost.h"
#include "chart/CorvanTranslationService.h"
#include "chart/EventGroupingPickerPopoverController.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/EventMetadataSelectorPanelController.h"
#include "chart/GroupingPickerPopoverController.h"
#include "chart/GroupingTableViewController.h"
#include "chart/LocalizedEventGroupingNamePanelController.h"
#include "contacts/AllergiesEditorPopoverController.h"
#include "contacts/ContactPermissions.h"
#include "text/LocalizedStrings.h"
#include "ui/ResizingPopover.h"
#include "ui/Window.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CorvanTest::waitFor;

// The public translation service as it answers on 127.0.0.1: every name is
// detected as English and translated into "Bildgebung". It counts the
// requests, so a test sees whether a name left the office.
class TranslationStub : public QObject
{
public:
    // The stub runs in the test's own thread, so a request is answered while the test lets events
    // run, as during its waits. A blocking call in the test would hold up the answer as well.
    TranslationStub()
    {
        // Port 0 lets the system pick a free port, so a port already in use on the machine can't
        // fail the test.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        // One newConnection signal can stand for several waiting connections, hence the loop until
        // nextPendingConnection() returns null.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    // The port is known once listen() has succeeded, which the constructor sees to; before that
    // serverPort() would give 0.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    int requests() const { return m_requests; }

private:
    // Runs on every readyRead, which may bring just a piece of a request. Pieces collect in
    // m_buffer until the blank line that ends the headers; up to then nothing is counted or sent.
    void answer(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        if (!m_buffer.contains("\r\n\r\n"))
            return;
        // The path in the request line decides the answer: "/detect" gets the language, any other
        // path the translation. The rest of the request is not looked at, so a test can't tell
        // from the stub which name was sent.
        const bool detect = m_buffer.left(m_buffer.indexOf("\r\n")).contains("/detect");
        m_buffer.clear();
        // Counted per request, not per name: one name that is first detected and then translated
        // makes 2.
        ++m_requests;
        const QByteArray body = detect ? R"({"data":{"detections":[[{"language":"en"}]]}})"
                                       : R"({"data":{"translations":[{"translatedText":"Bildgebung"}]}})";
        // Content-Length is the body's size in bytes and has to match it, or the client would wait
        // for more or cut the JSON short.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes after the pending bytes are written, so a client needs a new connection for its
        // next request.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Shared by all connections: requests have to come one after another, as the bytes of two at
    // once would mix here.
    QByteArray m_buffer;
    int m_requests = 0;
};

// Gives each test empty tables and a visible window with one button, to which popovers attach and
// over which sheets run. What a test creates goes through keep(), so that it is gone before the
// window is.
class ChartPopoversTest : public ChartScreenTest
{
protected:
    void SetUp() override
    {
        // Tables that refer to others stand before them, as localized_event_grouping_name does
        // before event_grouping. The tests count rows from zero (a list of exactly 1, 2 or 3), so
        // a table whose rows they count belongs in this list.
        SetUpWithEmptyTables({"patient_event_event_grouping", "localized_event_grouping_name",
                              "event_grouping", "metablob_diagnosis", "metablob_product", "patient_event",
                              "diagnosis"});
        // A fatal failure inside a called function ends that function alone; without this check
        // SetUp would go on to build the window after a failed base setup.
        if (HasFatalFailure())
            return;
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        anchor = new QPushButton(QStringLiteral("Anchor"), window.get());
        layout->addWidget(anchor);
        layout->addStretch(1);
        window->resize(520, 420);
        window->show();
        // Popovers are placed relative to the anchor and sheets to this window, so it has to be on
        // screen before a test body starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The order matters: popovers and sheets hang on the window and its button, so they go
        // first, then the window, and the base fixture's own cleanup comes last.
        popovers.clear();
        window.reset();
        ChartScreenTest::TearDown();
    }

    // Takes ownership and hands back the plain pointer, which stays valid until TearDown. The
    // object must have no other owner, or it would be deleted twice.
    template<class T> T *keep(T *object)
    {
        popovers.emplace_back(object);
        return object;
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its child; it must not be deleted here and is dangling once the
    // window is reset.
    QPushButton *anchor = nullptr;
    std::vector<std::unique_ptr<QObject>> popovers;
};

TEST_F(ChartPopoversTest, GroupingPickerReportsItsListsChoiceAndFollowsTheOffice)
{
    const int radiology = insert("INSERT INTO event_grouping (name) VALUES ('Radiology')");
    // One controller serves both openings in this test; closing the popover does not destroy it,
    // which is why its selection can outlast a close.
    auto *picker = keep(new EventGroupingPickerPopoverController);
    EventGroupingTableViewController *list = picker->eventGroupingTableViewController();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->showAddButton());
    EXPECT_FALSE(list->controls().addButton->isVisibleTo(list->view()));
    EXPECT_FALSE(list->showLocalizationButton());

    // Empty means the callback has not run yet, which a plain int could not tell from a return
    // code of 0.
    std::optional<int> code;
    picker->popInAttachedToCenterOfView(anchor, [&](int returnCode) { code = returnCode; });
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 1; }));
    ASSERT_TRUE(picker->popover() && picker->popover()->isShown());

    // Another workstation's grouping shows while the picker is open.
    const int lab = insert("INSERT INTO event_grouping (name) VALUES ('Lab')");
    // Nothing here asks the list to reload; the second row has to arrive by itself, so the wait is
    // the actual check.
    ASSERT_TRUE(waitFor([&] { return list->controllerArrangedObjects().size() == 2; }));
    Screenshots::save(picker->popover(), "grouping-picker");

    // The edit button renames the selected grouping from inside the
    // picker, which stays open; it waits for one selected row.
    QPushButton *edit = list->editButton();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisibleTo(list->view()));
    EXPECT_FALSE(edit->isEnabled());
    list->selectItemsWithRowIDs({radiology}, false);
    ASSERT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->text(), "Edit Name...");
    edit->click();
    TextFieldPopoverController *rename = list->textFieldPopoverController();
    ASSERT_TRUE(rename && rename->popover() && rename->popover()->isShown());
    EXPECT_EQ(rename->stringValue(), "Radiology");
    // The spaces at both ends are part of the test: the stored name is expected without them, with
    // those between the words kept.
    rename->setStringValue(QStringLiteral(" Radiology and Scans "));
    rename->popoverTextFieldViewController()->acceptButton()->click();
    // Read without a wait, so the write has to be finished when the click returns. The list's row
    // follows later, which is why the next check does wait.
    EXPECT_EQ(value(QStringLiteral("SELECT name FROM event_grouping WHERE row_id = %1").arg(radiology)),
              "Radiology and Scans");
    // The selected record is tested for null first, as it may be missing while the list takes in
    // the change.
    ASSERT_TRUE(waitFor([&] {
        return list->selectedGroupingRecord()
               && list->selectedGroupingRecord()->name == "Radiology and Scans";
    }));
    EXPECT_TRUE(picker->popover()->isShown());
    // Puts the old name back from the other connection: the selected row must follow an outside
    // rename as well, and the checks below expect "Radiology" again.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE event_grouping SET name = 'Radiology' WHERE row_id = %1").arg(radiology)));
    ASSERT_TRUE(waitFor([&] { return list->selectedGroupingRecord()->name == "Radiology"; }));

    // A double click on Radiology accepts with it.
    list->selectItemsWithRowIDs({radiology}, false);
    ASSERT_TRUE(picker->selectedEventGrouping());
    EXPECT_EQ(picker->selectedEventGrouping()->rowID, radiology);
    KRTableView *table = list->tableView();
    // The position is looked up instead of assumed, because with two groupings the list's order
    // decides whether Radiology is row 0 or 1.
    const int row = int(list->controllerArrangedObjects().indexOf(list->selectedDataObject()));
    // Item views get their mouse events on the viewport, and visualRect() gives viewport
    // coordinates, so the click has to go there and not to the table itself.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                       table->visualRect(table->model()->index(row, 0)).center());
    ASSERT_TRUE(waitFor([&] { return code.has_value(); }));
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(picker->selectedEventGrouping()->name, "Radiology");

    // Reopened, the previous choice is still selected; without a selection
    // the choice is none.
    code.reset();
    picker->popInAttachedToCenterOfView(anchor, [&](int returnCode) { code = returnCode; });
    EXPECT_EQ(list->selectedRowIDs(), QList<qint64>({radiology}));
    picker->popover()->setPalette(darkPalette());
    Screenshots::save(picker->popover(), "grouping-picker-dark");
    list->selectItemsWithRowIDs({}, false);
    EXPECT_FALSE(picker->selectedEventGrouping());
    // Accepting with nothing selected still reports 1. A caller therefore has to look at
    // selectedEventGrouping() too and can't take the return code as proof of a choice.
    picker->closeWithReturnCode(KRPopoverController::Accept);
    EXPECT_EQ(code, 1);
    EXPECT_GT(lab, 0);
}

TEST_F(ChartPopoversTest, PerLanguageNamesOfAGrouping)
{
    const int imaging = insert("INSERT INTO event_grouping (name) VALUES ('Imaging')");
    // A single arg() fills both %1, so the two rows belong to the same grouping. The NULL name
    // gives a row that exists for its language but has nothing to show.
    insert(QStringLiteral(
               "INSERT INTO localized_event_grouping_name (event_grouping_id, language_code, localized_name) "
               "VALUES (%1, 'fr', 'Imagerie'), (%1, 'xq', NULL)")
               .arg(imaging));
    auto *panel = keep(create<LocalizedEventGroupingNamePanelController>());
    LocalizedEventGroupingNameTableViewController *list =
        panel->localizedEventGroupingNameTableViewController();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->eventGroupingButtonTitle(), "Select Grouping");

    // A grouping without row ID lists nothing.
    CorvanEventGrouping unsaved;
    unsaved.name = QStringLiteral("Unsaved");
    // A grouping that is set but has no row ID must not lead to a query: there is no ID by which
    // names could be found.
    list->setCurrentEventGrouping(unsaved);
    EXPECT_FALSE(list->viewQuery());
    EXPECT_TRUE(list->items().isEmpty());

    CorvanEventGrouping grouping;
    grouping.rowID = imaging;
    grouping.name = QStringLiteral("Imaging");
    list->setCurrentEventGrouping(grouping);
    EXPECT_EQ(list->eventGroupingButtonTitle(), "Imaging");
    panel->runModalSheetForWindow(window.get());
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));
    using Row = LocalizedEventGroupingNameTableViewController_DataObject;
    std::shared_ptr<Row> unnamed;
    // Rows are found by language code, so the test does not depend on the list's order.
    for (const std::shared_ptr<KRDataObject> &item : list->items())
        if (KRTableViewControllerOf<Row>::cast(item)->languageCode() == "xq")
            unnamed = KRTableViewControllerOf<Row>::cast(item);
    ASSERT_TRUE(unnamed);
    // No locale name: the code on both sides; no name: "name not set".
    EXPECT_EQ(unnamed->combinedLanguageInfo(), "xq: xq");
    EXPECT_EQ(unnamed->localizedName(), "name not set");
    // The row with the NULL name counts as well: fr and xq make 2.
    EXPECT_EQ(list->currentLanguageCodes().size(), 2);

    // A language that has a name already is not asked for again.
    TranslationStub service;
    // The service is a shared instance, so the stub is set on it and not handed to the list. This
    // has to come before the first proposal, or the request count would prove nothing.
    CorvanTranslationService::sharedInstance().setEndpoint(service.url());
    CorvanTranslationService::sharedInstance().setKey(QStringLiteral("test"));
    list->proposeNameForLanguage(QStringLiteral("fr"), list->addButton());
    // No controller exists at all yet, which shows that the call returned before it prepared a
    // popover.
    EXPECT_FALSE(list->textFieldPopoverController());

    // The office has not allowed translation: the name is proposed as it is
    // and never sent out.
    list->proposeNameForLanguage(QStringLiteral("de"), list->addButton());
    TextFieldPopoverController *popover = list->textFieldPopoverController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->stringValue(), "Imaging");
    EXPECT_EQ(popover->titleString(), "de: German");
    // Zero also rules out a detection request, which would send the name out just as a translation
    // does.
    EXPECT_EQ(service.requests(), 0);
    popover->popoverTextFieldViewController()->cancelButton()->click();

    // Allowed: the translation is proposed; the accepted text is stored
    // trimmed.
    struct OfficeAllowsTranslation : InstalledHost<ChartHost>
    {
        // The list and its panel were made before this host, yet the next proposal is translated:
        // the permission is asked for at each proposal and not kept from an earlier one.
        bool officeAllowsGroupingNameTranslation() const override { return true; }
    } allowed;
    list->proposeNameForLanguage(QStringLiteral("de"), list->addButton());
    // The same controller is used again for the second proposal, so the pointer from above still
    // holds. The translation comes over the network and needs the wait.
    ASSERT_TRUE(waitFor([&] { return popover->stringValue() == "Bildgebung"; }));
    // One request to detect the language of "Imaging", one to translate it, as the detected en
    // differs from de.
    EXPECT_EQ(service.requests(), 2);
    popover->setStringValue(QStringLiteral(" Bildgebung  "));
    popover->popoverTextFieldViewController()->acceptButton()->click();
    // fr, xq and the new de make 3.
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    EXPECT_EQ(value(QStringLiteral("SELECT localized_name FROM localized_event_grouping_name WHERE "
                                   "event_grouping_id = %1 AND language_code = 'de'")
                        .arg(imaging)),
              "Bildgebung");
    Screenshots::save(panel->window(), "grouping-names-panel");
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "grouping-names-panel-dark");

    // Delete: a name changed elsewhere since it was read is not deleted, and
    // that is reported; otherwise it goes.
    std::shared_ptr<Row> french;
    for (const std::shared_ptr<KRDataObject> &item : list->items())
        if (KRTableViewControllerOf<Row>::cast(item)->languageCode() == "fr")
            french = KRTableViewControllerOf<Row>::cast(item);
    ASSERT_TRUE(french);
    list->selectItemsWithRowIDs({french->rowID().value()}, false);
    // No events run between this update and the delete, so the list still holds "Imagerie" while
    // the table says "Imagerie médicale". A wait added in between would let the row catch up and
    // the delete would go through.
    ASSERT_TRUE(workstation->exec(QStringLiteral("UPDATE localized_event_grouping_name SET localized_name = "
                                                 "'Imagerie médicale' WHERE row_id = %1")
                                      .arg(*french->rowID())));
    // The answer is set before the call because the alert comes up inside
    // deleteSelectedLocalizedName().
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->deleteSelectedLocalizedName());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Execution Error");
    // The row object is updated in place, so the old pointer shows the new name. Once it does, the
    // read and the stored name agree again and the same delete succeeds.
    ASSERT_TRUE(waitFor([&] { return french->localizedName() == "Imagerie médicale"; }));
    EXPECT_TRUE(list->deleteSelectedLocalizedName());
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));

    // The sheet has one button, Done, which closes it.
    ASSERT_TRUE(panel->acceptButton());
    EXPECT_FALSE(panel->cancelButton());
    EXPECT_EQ(panel->acceptButton()->text(), "Done");
    // The spy has to be in place before the click, since it records just the signals sent after
    // its creation.
    QSignalSpy finished(panel, &KRWindowController::finished);
    panel->acceptButton()->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), 1);
    EXPECT_FALSE(panel->window()->isVisible());
}

TEST_F(ChartPopoversTest, AllergiesPopoverWritesOnlyOverWhatItRead)
{
    const int person = insert("INSERT INTO person (name_last, allergies, allergies_confirmed) "
                              "VALUES ('Allergytest', 'Penicillin', false)");
    CorvanQueries *queries = source().queriesInstance();
    // Gives no person both when the query fails and when it finds no row, so the caller has one
    // case to check.
    const auto fetch = [&] {
        const auto rows = queries->typedPersonWithRowID(person, false).execute();
        return rows && !rows->isEmpty() ? rows->first()->person() : std::nullopt;
    };
    // Kept unchanged to the end of the test. Every opening below starts from this copy, and it is
    // what a write is compared with.
    const std::optional<CorvanPerson> read = fetch();
    ASSERT_TRUE(read);
    // A staff member with access to the charts edits them.
    ContactsTestHost rights(ContactPermissions::Rights {true, false, true});

    auto *popover = keep(new AllergiesEditorPopoverController);
    // Two levels: the outer optional is empty until the callback runs, the inner one is empty when
    // nothing was stored. After Cancel, outcome has a value and *outcome has none.
    std::optional<std::optional<CorvanPerson>> outcome;
    popover->editAllergiesOfPerson(*read, anchor,
                                   [&](std::optional<CorvanPerson> stored) { outcome = stored; });
    ASSERT_TRUE(popover->popover() && popover->popover()->isShown());
    AllergiesEditorViewController *content = popover->popoverAllergiesEditorViewController();
    EXPECT_EQ(content->textView()->toPlainText(), "Penicillin");
    EXPECT_FALSE(content->confirmedCheckBox()->isChecked());

    // A click elsewhere leaves it open with what was typed; Cancel then
    // takes nothing.
    content->textView()->setPlainText(QStringLiteral("Typed, then clicked away"));
    // (The popup hears every click while it is open, a click elsewhere as
    // one outside its own rectangle.)
    QTest::mouseClick(popover->popover(), Qt::LeftButton, {}, QPoint(-30, -30));
    // Gives a close that was merely queued by the click the chance to happen before the popover is
    // checked for being open.
    QCoreApplication::processEvents();
    ASSERT_TRUE(popover->popover() && popover->popover()->isVisible());
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(popover->stringValue(), QStringLiteral("Typed, then clicked away"));
    content->cancelButton()->click();
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_FALSE(popover->popover());
    EXPECT_EQ(value(QStringLiteral("SELECT allergies FROM person WHERE row_id = %1").arg(person)),
              "Penicillin");
    outcome.reset();
    // Nothing was written after the Cancel, so the first copy still matches the row. The text
    // starts from that copy again, not from the abandoned draft.
    popover->editAllergiesOfPerson(*read, anchor,
                                   [&](std::optional<CorvanPerson> stored) { outcome = stored; });
    ASSERT_TRUE(popover->popover() && popover->popover()->isShown());
    EXPECT_EQ(content->textView()->toPlainText(), "Penicillin");

    // Blanks and the line break at the ends are expected to go, the blank after the comma to stay:
    // "  Penicillin, latex \n" becomes "Penicillin, latex".
    content->textView()->setPlainText(QStringLiteral("  Penicillin, latex \n"));
    content->confirmedCheckBox()->setChecked(true);
    Screenshots::save(popover->popover(), "allergies-popover");
    popover->popover()->setPalette(darkPalette());
    Screenshots::save(popover->popover(), "allergies-popover-dark");
    content->acceptButton()->click();
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_EQ((*outcome)->allergies, "Penicillin, latex");
    // Joins both columns into one text, where the boolean reads as "true", so a single value
    // proves that the text and the check mark were both stored.
    EXPECT_EQ(
        value(QStringLiteral("SELECT allergies || '/' || allergies_confirmed FROM person WHERE row_id = %1")
                  .arg(person)),
        "Penicillin, latex/true");

    // Another workstation changed the allergies meanwhile: the popover's
    // write, made over the stale values, is refused and reported.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET allergies = 'Aspirin' WHERE row_id = %1").arg(person)));
    outcome.reset();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // The copy still says "Penicillin", not confirmed, while the row now says "Aspirin",
    // confirmed. Accepting "Sulfa" over that must leave the row as it is.
    popover->editAllergiesOfPerson(*read, anchor,
                                   [&](std::optional<CorvanPerson> stored) { outcome = stored; });
    content->textView()->setPlainText(QStringLiteral("Sulfa"));
    content->acceptButton()->click();
    ASSERT_TRUE(outcome);
    // The caller gets the same empty result as after Cancel; the alert is what tells a refusal
    // from a cancelled edit.
    EXPECT_FALSE(*outcome);
    // Exactly one in the whole test, so neither the Cancel nor the successful write raised an
    // alert.
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT allergies FROM person WHERE row_id = %1").arg(person)), "Aspirin");
}

TEST_F(ChartPopoversTest, EventMetadataSheetKeepsChecksAndChoices)
{
    const int person = insert("INSERT INTO person (name_last) VALUES ('Metadatatest')");
    const int caries = insert("INSERT INTO diagnosis (name) VALUES ('Caries')");
    const int gingivitis = insert("INSERT INTO diagnosis (name) VALUES ('Gingivitis')");
    const int metablob = insert("INSERT INTO metablob (transcription) VALUES ('note')");
    // The count shown for a diagnosis runs along these rows: the person's event names the
    // metablob, and metablob_diagnosis ties that to Caries. Gingivitis has no such link and counts
    // 0.
    insert(QStringLiteral("INSERT INTO patient_event (patient_id, note_metablob_id) VALUES (%1, %2)")
               .arg(person)
               .arg(metablob));
    insert(QStringLiteral("INSERT INTO metablob_diagnosis (metablob_id, diagnosis_id) VALUES (%1, %2)")
               .arg(metablob)
               .arg(caries));

    auto *panel = keep(create<EventMetadataSelectorPanelController>());
    DiagnosisChecklistTableViewController *diagnoses = panel->diagnosisChecklistTableViewController();
    ASSERT_TRUE(diagnoses && panel->productChecklistTableViewController());
    // Set before the sheet runs, as the counts depend on the person.
    panel->setPersonRowID(person);
    panel->runModalSheetForWindow(window.get());
    ASSERT_TRUE(waitFor([&] { return diagnoses->items().size() == 2; }));
    using Row = DiagnosisChecklistTableView_DataObject;
    // Searches items(), not the arranged rows, so it also finds a row that the search has filtered
    // out. For an unknown ID the result is null, so callers wait for the rows first.
    const auto rowOf = [&](int rowID) {
        for (const std::shared_ptr<KRDataObject> &item : diagnoses->items())
            if (item->rowID() == rowID)
                return KRTableViewControllerOf<Row>::cast(item);
        return std::shared_ptr<Row>();
    };
    EXPECT_EQ(rowOf(caries)->count(), 1);
    EXPECT_EQ(rowOf(gingivitis)->count(), 0);

    // Setting the checked array checks exactly those rows; a check by the
    // person (twice the same) tells the sheet each time.
    CorvanDiagnosis selection;
    selection.rowID = gingivitis;
    // The selection carries a row ID and no name: rows are matched by ID, and the name read back
    // further down comes from the list.
    diagnoses->setSelectedCorvanDiagnosisArray({selection});
    // Being used by the person (count 1) does not check a row; the array alone decides here.
    EXPECT_FALSE(rowOf(caries)->checkboxSelected());
    EXPECT_TRUE(rowOf(gingivitis)->checkboxSelected());
    // Created after the array was set, so the two checks below are all it can count.
    QSignalSpy changed(panel, &EventMetadataSelectorPanelController::selectedCorvanDiagnosisArrayChanged);
    KRDataSourceArrayController *model = diagnoses->dataSource();
    const int cariesRow = int(diagnoses->controllerArrangedObjects().indexOf(rowOf(caries)));
    ASSERT_GE(cariesRow, 0);
    EXPECT_TRUE(model->setData(model->index(cariesRow, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model->setData(model->index(cariesRow, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(changed.count(), 2);
    QStringList names;
    for (const CorvanDiagnosis &diagnosis : panel->selectedCorvanDiagnosisArray())
        names << diagnosis.name.value_or(QString());
    // Gingivitis was checked first yet comes second, so the array does not follow the order of
    // checking.
    EXPECT_EQ(names, QStringList({"Caries", "Gingivitis"}));

    // The picker buttons: a staff member without label and a location
    // without row ID show the prompts.
    CorvanStaff unlabelled;
    panel->setCurrentStaff(unlabelled);
    EXPECT_EQ(panel->staffButton()->text(), "Select Staff");
    CorvanLocation unsaved;
    unsaved.nameCompany = QStringLiteral("Main Street");
    panel->setCurrentLocation(unsaved);
    EXPECT_EQ(panel->locationButton()->text(), "Select Location");
    CorvanStaff staff;
    staff.label = QStringLiteral("Dr. Hill");
    panel->setCurrentStaff(staff);
    // No location was inserted, so the title is taken from the record handed over and not looked
    // up by this ID.
    unsaved.rowID = 7;
    panel->setCurrentLocation(unsaved);
    EXPECT_EQ(panel->staffButton()->text(), "Dr. Hill");
    EXPECT_EQ(panel->locationButton()->text(), "Main Street");
    // A search keeps the checked rows in view.
    diagnoses->searchField()->setText(QStringLiteral("Car"));
    // Unchecked first, Gingivitis has neither a match for "Car" nor a check and drops out, leaving
    // 1 row. Checked again it returns without matching, which makes 2.
    rowOf(gingivitis)->setCheckboxSelected(false);
    ASSERT_TRUE(waitFor([&] { return diagnoses->controllerArrangedObjects().size() == 1; }));
    rowOf(gingivitis)->setCheckboxSelected(true);
    ASSERT_TRUE(waitFor([&] { return diagnoses->controllerArrangedObjects().size() == 2; }));
    Screenshots::save(panel->window(), "event-metadata-sheet");
    panel->window()->setPalette(darkPalette());
    Screenshots::save(panel->window(), "event-metadata-sheet-dark");

    // resetPanel clears choices, checks and the filter text.
    panel->resetPanel();
    EXPECT_FALSE(panel->currentStaff());
    EXPECT_FALSE(panel->currentLocation());
    EXPECT_TRUE(panel->selectedCorvanDiagnosisArray().isEmpty());
    // Both rows are back though none is checked any more, so the filter text must be gone; there
    // is no wait, as the reset has to take effect at once.
    EXPECT_EQ(diagnoses->controllerArrangedObjects().size(), 2);
    // Ends the sheet before TearDown destroys the panel and then the window under it.
    panel->closeWithCode(0);
}

} // namespace
