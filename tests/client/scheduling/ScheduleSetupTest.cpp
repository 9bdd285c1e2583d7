// The set-up lists of appointment templates and schedule columns on the
// server, with a second connection standing in for another workstation:
// order numbers after insert, drag, sort and grouping (also while the
// search hides rows, and in a user's own column order), the editors over a
// row changed elsewhere, deletions that orphan appointments, refused
// deletions and missing rights.

#include "InstalledHost.h"
#include "OtherWorkstation.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include <QComboBox>
#include <QLabel>

#include "contacts/ContactPickerButton.h"
#include "scheduling/AppointmentTemplateEditorPopoverController.h"
#include "scheduling/AppointmentTemplateEditorViewController.h"
#include "scheduling/AppointmentTemplateInsertPanelController.h"
#include "scheduling/AppointmentTemplateTableViewController.h"
#include "scheduling/ColorSettingsViewController.h"
#include "scheduling/InMemorySchedulingPreferences.h"
#include "scheduling/ScheduleColumnDateTableViewController.h"
#include "scheduling/ScheduleColumnEditorPopoverController.h"
#include "scheduling/ScheduleColumnEditorViewController.h"
#include "scheduling/ScheduleColumnInsertPanelController.h"
#include "scheduling/ScheduleColumnTableViewController.h"
#include "scheduling/ScheduleSetupOrdering.h"
#include "scheduling/SchedulingPermissions.h"
#include "scheduling/SchedulingPreferences.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using CorvanTest::waitFor;

// Every test starts from empty scheduling tables and works over two connections. Rows are mostly
// prepared through `workstation`, so the lists under test meet them as another machine's work,
// while the results are read back with value(). The openers put a list's view into `parent` and
// wait until its rows have arrived. From then on a test drives the controllers directly and
// compares both the stored order and the order on screen.
class ScheduleSetup : public ScreenTest
{
protected:
    // The base set-up runs first because database() and source() are used straight after it. A
    // failed ASSERT leaves this method at once. GoogleTest then skips the test body but still
    // calls TearDown(), which therefore has to cope with members that were never filled.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Appointments go before the templates and columns they point to, and the three tables
        // that hang on a column go before `schedule_column`. Person, staff and location are not
        // emptied here, so tests can't expect exact row counts from those.
        for (const char *table : {"appointment", "appointment_template", "schedule_column_staff",
                                  "schedule_column_template", "schedule_column_date", "schedule_column"})
            ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM %1").arg(table)));
        // The tests compare translated texts such as "Execution Error" and "15min", so the
        // language is fixed before any view or alert builds its strings.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        parent = std::make_unique<QWidget>();
        parent->resize(520, 420);
        parent->show();
    }
    void TearDown() override
    {
        // The controllers go while the widget holding their views still exists, and everything
        // goes before the base class tears down. Both pointers are QPointers: they are null if the
        // test never opened the list or the object is already gone, and deleting null does
        // nothing.
        delete templates.data();
        delete columns.data();
        parent.reset();
        workstation.reset();
        ScreenTest::TearDown();
    }

    // The statement gets RETURNING appended, so it must be a single INSERT without a RETURNING
    // clause or semicolon of its own. If it fails, the empty result marks the test as failed and 0
    // is returned, but the test runs on because the check is an EXPECT.
    int insert(const QString &sql)
    {
        const QString id = workstation->scalar(sql + QStringLiteral(" RETURNING row_id"));
        EXPECT_FALSE(id.isEmpty()) << sql.toStdString();
        return id.toInt();
    }
    QString value(const QString &sql) { return database().scalar(sql); }

    // "reason:order" of every template, in order then reason.
    QString templateOrder()
    {
        // Ordering by number and then reason gives a stable text even when two templates share a
        // number, so a duplicate shows up in the comparison. A template whose order number is NULL
        // would be missing from the text, since joining with NULL gives NULL and string_agg skips
        // it.
        return value("SELECT string_agg(reason || ':' || order_num, ' ' ORDER BY order_num, reason) "
                     "FROM appointment_template");
    }
    // Every column's label in the office's order, and in a user's own.
    QString officeOrder()
    {
        return value("SELECT string_agg(label || ':' || order_num, ' ' ORDER BY order_num, label) "
                     "FROM schedule_column");
    }
    QString ownOrder(int staffID)
    {
        // A user's own order has no number column in this query: it is the order of the link rows'
        // IDs, so a new order shows only if the rows are written again in the new sequence. The
        // coalesce turns "no rows for this user" into an empty text.
        return value(QStringLiteral("SELECT coalesce(string_agg(c.label, ' ' ORDER BY s.row_id), '') "
                                    "FROM schedule_column_staff s JOIN schedule_column c "
                                    "ON c.row_id = s.schedule_column_id WHERE s.staff_id = %1")
                         .arg(staffID));
    }

    // `rows` is the number of rows the list must show before the test goes on. The check is an
    // EXPECT because GoogleTest's ASSERT macros can't be used in a function that returns a value.
    AppointmentTemplateTableViewController *openTemplates(qsizetype rows)
    {
        templates = create<AppointmentTemplateTableViewController>();
        templates->view()->setParent(parent.get());
        templates->view()->resize(parent->size());
        templates->view()->show();
        EXPECT_TRUE(waitFor([&] { return templates->controllerArrangedObjects().size() == rows; }));
        return templates;
    }
    ScheduleColumnTableViewController *openColumns(qsizetype rows, bool custom, int staffID = 1)
    {
        columns = create<ScheduleColumnTableViewController>();
        columns->view()->setParent(parent.get());
        columns->view()->resize(parent->size());
        columns->view()->show();
        CorvanStaff staff;
        staff.rowID = staffID;
        // The kind of order is chosen before the staff member is set, and the wait comes after
        // both, so the rows a test sees belong to that user and that order. `custom` true means
        // the user's own order, false the office's.
        columns->setUsesCustomSortOrdering(custom);
        columns->setCurrentStaff(staff);
        EXPECT_TRUE(waitFor([&] { return columns->controllerArrangedObjects().size() == rows; }));
        return columns;
    }
    // Drops the row onto the list's model between two rows, as a drag does.
    template<class List> bool drop(List *list, qint64 rowID, int row)
    {
        // The data carries nothing but the row ID under the list's own drag type, hence the
        // template parameter. The invalid parent index means "between rows", and `row` counts
        // shown rows: 0 is before the first, the number of shown rows is past the last. No QDrag
        // takes the data over, so it is freed here.
        std::unique_ptr<QMimeData> data(ScheduleSetupOrdering::dragData(List::DragType, rowID));
        return list->dataSource()->dropMimeData(data.get(), Qt::MoveAction, row, 0, QModelIndex());
    }
    // The labels the list shows, in order.
    static QString shown(const KRTableViewController *list, const char *key)
    {
        // Reads the visible rows, not all items, so an active search and the current order both
        // count. Values are fetched by key, which lets one helper read labels, durations and
        // location names from either list.
        QStringList labels;
        for (const auto &row : list->visibleItems())
            labels << row->valueForKey(QString::fromLatin1(key)).toString();
        return labels.join(' ');
    }
    void search(KRTableViewController *list, const QString &text)
    {
        // Filtering is finished only when the list stops arranging; a drop before that could be
        // counted against the old rows. The ASSERT leaves just this helper, so callers check the
        // shown rows themselves before they rely on them.
        list->setPredicateSearchString(text);
        ASSERT_TRUE(waitFor([&] { return !list->isArranging(); }));
    }

    std::unique_ptr<OtherWorkstation> workstation;
    // Answers are queued before the call that raises the alerts and are used in order. In the
    // deletion questions FirstButtonReturn cancels and the button after it confirms; for a plain
    // message FirstButtonReturn just dismisses it. The list of alerts grows through the whole
    // test, so sizes and indexes count from its start.
    ScriptedAlertPresenter alerts;
    std::unique_ptr<QWidget> parent;
    QPointer<AppointmentTemplateTableViewController> templates;
    QPointer<ScheduleColumnTableViewController> columns;
    // The office calendar right, which column deletion asks at the moment
    // it deletes.
    struct CalendarRight : InstalledHost<SchedulingPermissions>
    {
        // The value is read at each call, so a test can take the right away and give it back while
        // a list is open.
        bool canAccessOfficeCalendarView() const override { return granted; }
        bool granted = true;
    } calendarRight;
    // Bound to the member of `calendarRight`, so it has to stay declared after it: members are
    // initialised in the order of declaration.
    bool &mayChangeCalendar = calendarRight.granted;
};

// Templates.

TEST_F(ScheduleSetup, templatesAreNumberedOnInsertSortAndDrag)
{
    // The first template of an office gets 1, the next one more.
    auto *sheet = KRWindowController::sharedInstance<AppointmentTemplateInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    openTemplates(0);
    int next = 1;
    for (const char *reason : {"Filling", "Check-up"}) {
        sheet->resetPanel();
        // The next number is looked up in the background, so the test waits for it before saving.
        // With the table emptied the first round expects 1, and once "Filling" is stored the
        // second expects 2.
        ASSERT_TRUE(waitFor([&] { return sheet->nextOrderNumber() == next; }));
        ++next;
        sheet->form()->reasonField()->setText(QString::fromLatin1(reason));
        // QLineEdit emits textEdited only for typing, not for setText(), so the signal is sent by
        // hand to make the form take the text over.
        emit sheet->form()->reasonField()->textEdited(QString::fromLatin1(reason));
        ASSERT_TRUE(sheet->canAccept());
        ASSERT_TRUE(sheet->saveToDatabase());
    }
    EXPECT_EQ(templateOrder(), "Filling:1 Check-up:2");
    insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('Cleaning', 45, 7)");
    insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('Bleaching', 30, 8)");
    // The two rows came in over the other connection, and nothing here asks the list to reload: it
    // has to pick them up itself. Their numbers 7 and 8 leave a gap after 2, which the sorts below
    // close.
    ASSERT_TRUE(waitFor([&] { return templates->visibleItems().size() == 4; }));
    EXPECT_EQ(shown(templates, "reasonString"), "Filling Check-up Cleaning Bleaching");
    // The test set no duration for the two templates from the sheet, so 15 minutes is what the
    // reset panel filled in.
    EXPECT_EQ(shown(templates, "durationString"), "15min 15min 45min 30min");

    // Sorting numbers every template from 0.
    ASSERT_TRUE(templates->setOrderByReason());
    EXPECT_EQ(templateOrder(), "Bleaching:0 Check-up:1 Cleaning:2 Filling:3");
    ASSERT_TRUE(
        waitFor([&] { return shown(templates, "reasonString") == "Bleaching Check-up Cleaning Filling"; }));
    // By duration the rows are 15, 15, 30 and 45 minutes. The two of 15 stay as Check-up, Filling,
    // which is both their alphabetical order and the order they had before.
    ASSERT_TRUE(templates->setOrderByDuration());
    EXPECT_EQ(templateOrder(), "Check-up:0 Filling:1 Bleaching:2 Cleaning:3");
    ASSERT_TRUE(
        waitFor([&] { return shown(templates, "reasonString") == "Check-up Filling Bleaching Cleaning"; }));

    // The last row dragged to the top: the rows whose place stays are not
    // written again.
    const QString untouched = value("SELECT xmin::text FROM appointment_template WHERE reason = 'Cleaning'");
    // Both IDs are taken before the first drop, because a drop moves the rows and index 2 would
    // then name another template.
    const qint64 cleaning = templates->visibleItems().last()->rowID().value();
    const qint64 bleaching = templates->visibleItems()[2]->rowID().value();
    ASSERT_TRUE(drop(templates.data(), cleaning, 0));
    EXPECT_EQ(templateOrder(), "Cleaning:0 Check-up:1 Filling:2 Bleaching:3");
    ASSERT_TRUE(
        waitFor([&] { return shown(templates, "reasonString") == "Cleaning Check-up Filling Bleaching"; }));
    // In PostgreSQL `xmin` is the transaction that wrote the current version of a row, so it
    // changes with every UPDATE, even one that stores the same values. Cleaning went from 3 to 0
    // and must have been written.
    const QString first = value("SELECT xmin::text FROM appointment_template WHERE reason = 'Cleaning'");
    EXPECT_NE(first, untouched);
    // Bleaching goes from 3 to 1 and pushes Check-up and Filling down to 2 and 3. Cleaning stays
    // at 0, so its `xmin` must be the one from the first drag.
    ASSERT_TRUE(drop(templates.data(), bleaching, 1));
    EXPECT_EQ(templateOrder(), "Cleaning:0 Bleaching:1 Check-up:2 Filling:3");
    EXPECT_EQ(value("SELECT xmin::text FROM appointment_template WHERE reason = 'Cleaning'"), first);
    Screenshots::saveLightAndDark(parent.get(), "schedule-setup-templates");
}

TEST_F(ScheduleSetup, aDragWhileTheSearchHidesRowsMovesTheWholeList)
{
    // Each text is completed with a duration by replacing its closing bracket: "('Bridge', 1)"
    // becomes "('Bridge', 1, 30)", in the order of the column list.
    for (const char *row :
         {"('Crown a', 0)", "('Bridge', 1)", "('Crown b', 2)", "('Implant', 3)", "('Crown c', 4)"})
        insert(QStringLiteral("INSERT INTO appointment_template (reason, order_num, duration) VALUES %1")
                   .arg(QString::fromLatin1(row).replace(")", ", 30)")));
    openTemplates(5);
    search(templates, "crown");
    ASSERT_EQ(shown(templates, "reasonString"), "Crown a Crown b Crown c");
    // "Crown c" dropped before "Crown a": the hidden templates keep their
    // places around it and no two share a number.
    ASSERT_TRUE(drop(templates.data(), templates->visibleItems()[2]->rowID().value(), 0));
    // The shown index 0 stands for "before Crown a" in the full list, so Crown c moves from 4 to 0
    // and the other four each go down by one. Had only the three shown rows been numbered, Crown a
    // would share 1 with Bridge.
    EXPECT_EQ(templateOrder(), "Crown c:0 Crown a:1 Bridge:2 Crown b:3 Implant:4");
    // Past the last shown row: after it, before what the search hides.
    ASSERT_TRUE(waitFor([&] { return shown(templates, "reasonString") == "Crown c Crown a Crown b"; }));
    // Index 3 is past the three shown rows. In the full list that means directly after Crown b,
    // the last one shown, and not at the very end: Implant is hidden and stays behind it at 4.
    ASSERT_TRUE(drop(templates.data(), templates->visibleItems()[0]->rowID().value(), 3));
    EXPECT_EQ(templateOrder(), "Crown a:0 Bridge:1 Crown b:2 Crown c:3 Implant:4");
}

TEST_F(ScheduleSetup, dragsOfSeveralRowsDropsOntoRowsAndForeignDataAreRefused)
{
    insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('A', 30, 0)");
    insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('B', 30, 1)");
    openTemplates(2);
    KRDataSourceArrayController *model = templates->dataSource();
    // No data for two rows means no drag at all, since Qt's item views start none when the model
    // returns null.
    EXPECT_EQ(model->mimeData({model->index(0, 0), model->index(1, 0)}), nullptr);
    std::unique_ptr<QMimeData> one(model->mimeData({model->index(1, 0)}));
    ASSERT_TRUE(one);
    // Row and column -1 with a valid parent is how Qt describes a drop onto an item. The next
    // check is the same data between rows, which is accepted, so it is the place that is refused
    // here and not the data.
    EXPECT_FALSE(model->canDropMimeData(one.get(), Qt::MoveAction, -1, -1, model->index(0, 0)));
    EXPECT_TRUE(model->canDropMimeData(one.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    const struct
    {
        const char *type;
        QByteArray payload;
    } foreign[] = {
        {"AppointmentTemplateTableViewDragAndDropDataType", "1; DELETE"},
        {"AppointmentTemplateTableViewDragAndDropDataType", "-4"},
        {"ScheduleColumnTableViewDragAndDropDataType", "1"},
        {"AppointmentTemplateTableViewDragAndDropDataType", QByteArray(64, '7')},
    };
    // The payloads are a number followed by text, a negative number, a good number under the other
    // list's type, and 64 digits, which is more than a qint64 can hold. The drop must be refused
    // already when the model is asked, before anything is moved.
    for (const auto &data : foreign) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(data.type), data.payload);
        EXPECT_FALSE(model->canDropMimeData(&mime, Qt::MoveAction, 0, 0, QModelIndex()))
            << data.payload.data();
    }
    // A row ID that is not listed changes nothing.
    EXPECT_FALSE(drop(templates.data(), 999999, 0));
    EXPECT_EQ(templateOrder(), "A:0 B:1");
}

TEST_F(ScheduleSetup, theTemplateEditorKeepsTheUsersFieldsOverARowChangedElsewhere)
{
    const int id =
        insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('Check', 20, 3)");
    openTemplates(1);
    templates->selectItemsWithRowIDs({id}, false);
    emit templates->controllerTableViewDoubleClicked(templates);
    ASSERT_TRUE(templates->editorPopover());
    AppointmentTemplateEditorViewController *editor =
        templates->editorPopover()->popoverAppointmentTemplateEditorViewController();
    // The popover opens before its record has been fetched. Until then there is no edited
    // template, and the fields can't be compared.
    ASSERT_TRUE(waitFor([&] { return editor->editedAppointmentTemplate().has_value(); }));
    EXPECT_EQ(editor->form()->reasonField()->text(), "Check");

    // Saving without a change writes nothing.
    const QString before =
        value(QStringLiteral("SELECT xmin::text FROM appointment_template WHERE row_id = %1").arg(id));
    // Saving reports success although nothing had to be written. The unchanged `xmin` proves that
    // no UPDATE ran, which comparing the values could not show.
    ASSERT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(value(QStringLiteral("SELECT xmin::text FROM appointment_template WHERE row_id = %1").arg(id)),
              before);

    editor->form()->reasonField()->setText("Check-up");
    emit editor->form()->reasonField()->textEdited("Check-up");
    // The other workstation changes two fields the user has not touched. The editor merges field
    // by field: the typed reason stays, while the duration goes from 20 to 25 on screen. The order
    // number isn't compared in the form, so it serves as the sign that the new row has arrived.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment_template SET order_num = 9, duration = 25 WHERE row_id = %1")
            .arg(id)));
    ASSERT_TRUE(waitFor([&] { return editor->fetchedAppointmentTemplate()->orderNum == 9; }));
    EXPECT_EQ(editor->form()->reasonField()->text(), "Check-up");
    EXPECT_EQ(editor->form()->durationField()->value(), 25);
    Screenshots::saveLightAndDark(templates->editorPopover()->popover(), "schedule-setup-template-editor");
    // The colour is set from code, so the form's signal is sent by hand. Components are stored
    // from 0 to 1, which makes pure blue "0 0 1".
    editor->form()->setColor(QColor(Qt::blue));
    emit editor->form()->edited();
    ASSERT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(value(QStringLiteral("SELECT color_red || ' ' || color_green || ' ' || color_blue FROM "
                                   "appointment_template WHERE row_id = %1")
                        .arg(id)),
              "0 0 1");
    // The save must not put back what the editor first loaded: with the old duration and number
    // this would read "Check-up 20 3".
    EXPECT_EQ(value(QStringLiteral("SELECT reason || ' ' || duration || ' ' || order_num FROM "
                                   "appointment_template WHERE row_id = %1")
                        .arg(id)),
              "Check-up 25 9");
    templates->editorPopover()->closeWithReturnCode(0);
}

TEST_F(ScheduleSetup, theInsertSheetAcceptsAReasonAndFiveMinutesOrMore)
{
    auto *sheet = KRWindowController::sharedInstance<AppointmentTemplateInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    const struct
    {
        const char *reason;
        int duration;
        bool canAccept;
        // `stored` is the expected result of the save and is compared only where the sheet can
        // accept. Of the four cases just the one with 5 minutes is stored, hence the count of 1
        // after the loop.
        bool stored;
    } cases[] = {
        {"Check", 4, false, false},
        {"Check", 5, true, true},
        {"  \t", 30, false, false},
        {"\n\n", 30, true, false}, // passes the sheet's check, fails validation
    };
    // The invalid reason is said once, when it is saved.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    for (const auto &c : cases) {
        sheet->resetPanel();
        // The record is taken from the freshly reset panel and set back with only reason and
        // duration changed, so no case inherits anything from the one before.
        CorvanAppointmentTemplate record = sheet->appointmentTemplate();
        record.reason = QString::fromLatin1(c.reason);
        record.duration = c.duration;
        sheet->setAppointmentTemplate(record);
        EXPECT_EQ(sheet->canAccept(), c.canAccept) << c.reason << c.duration;
        EXPECT_EQ(sheet->acceptButton()->isEnabled(), c.canAccept);
        // The comparison of colours is itself compared with `c.duration < 5`, so it checks both
        // directions: the label is marked at 4 minutes and must not be marked at 5 or 30, even
        // when the reason is what is missing.
        EXPECT_EQ(sheet->form()->durationLabel()->palette().color(QPalette::WindowText)
                      == CorvanColors::corvanLabelMissingEssentialDataColor(),
                  c.duration < 5);
        if (c.canAccept) {
            EXPECT_EQ(sheet->saveToDatabase(), c.stored) << c.reason;
        }
    }
    EXPECT_EQ(value("SELECT count(*) FROM appointment_template"), "1");
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_TRUE(alerts.alerts()[0].messageText.contains("'Reason'"))
        << alerts.alerts()[0].messageText.toStdString();
    sheet->resetPanel();
    sheet->runSheetForWindow(parent.get(), [](int) {});
    // The minutes are read once: the hours and minutes beside them only
    // from an hour on.
    for (const auto &[minutes, spelled] : {std::pair {15, ""}, std::pair {90, "1hr 30min"}}) {
        CorvanAppointmentTemplate record = sheet->appointmentTemplate();
        record.duration = minutes;
        sheet->setAppointmentTemplate(record);
        EXPECT_EQ(sheet->form()->durationField()->text(), QStringLiteral("%1 min").arg(minutes));
        // isHidden() tells whether the label itself was hidden, whatever the state of the widgets
        // around it, so the check doesn't depend on the sheet being on screen.
        EXPECT_EQ(sheet->form()->durationText()->isHidden(), !*spelled) << minutes;
        if (*spelled) {
            EXPECT_EQ(sheet->form()->durationText()->text(), QLatin1String(spelled));
        }
    }
    sheet->resetPanel();
    Screenshots::saveLightAndDark(sheet->window(), "schedule-setup-template-insert");
    // The sheet is a shared instance that later tests use too, so it is closed here and not left
    // attached to `parent`, which TearDown() deletes.
    sheet->closeWithCode(0);
}

TEST_F(ScheduleSetup, aDeletedTemplateLeavesItsAppointmentsAndARefusedOneIsReported)
{
    const int gone =
        insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('Gone', 30, 0)");
    const int changed =
        insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('Changed', 30, 1)");
    // The appointment has a reason of its own next to the link to the template. That is why it can
    // lose the template and still read "Gone" below.
    const int appointment = insert(
        QStringLiteral(
            "INSERT INTO appointment (appointment_template_id, reason, duration) VALUES (%1, 'Gone', 30)")
            .arg(gone));
    openTemplates(2);

    templates->selectItemsWithRowIDs({gone}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    ASSERT_TRUE(templates->deleteSelectedAppointmentTemplate());
    // The coalesce is needed because joining text with NULL gives NULL, which would hide the
    // reason together with the cleared link.
    EXPECT_EQ(
        value(QStringLiteral("SELECT coalesce(appointment_template_id::text, 'none') || ' ' || reason FROM "
                             "appointment WHERE row_id = %1")
                  .arg(appointment)),
        "none Gone");

    // Changed elsewhere since it was listed: nothing goes, and it is said.
    ASSERT_TRUE(waitFor([&] { return templates->items().size() == 1; }));
    templates->selectItemsWithRowIDs({changed}, false);
    // The test deletes straight after this update without waiting for the list to show it. The
    // first answer confirms the deletion, the second dismisses the error that follows, and the row
    // must still be there.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE appointment_template SET duration = 40 WHERE row_id = %1").arg(changed)));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(templates->deleteSelectedAppointmentTemplate());
    EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
    EXPECT_EQ(value("SELECT count(*) FROM appointment_template"), "1");
}

// Schedule columns.

class ScheduleColumns : public ScheduleSetup
{
protected:
    // The base must run first: it empties the tables and opens the second connection that insert()
    // needs. Afterwards the office order is Chair 1, Room A, Chair 2, Room B with numbers 0 to 3,
    // alternating between the two locations, so a search or a grouping always has to pull
    // neighbours apart.
    void SetUp() override
    {
        ScheduleSetup::SetUp();
        north = insert("INSERT INTO location (name_company) VALUES ('North')");
        south = insert("INSERT INTO location (name_company) VALUES ('South')");
        const QString columnsSql = QStringLiteral(
            "INSERT INTO schedule_column (label, location_id, order_num) VALUES ('%1', %2, %3)");
        const struct
        {
            const char *label;
            int location;
        } rows[] = {{"Chair 1", south}, {"Room A", north}, {"Chair 2", south}, {"Room B", north}};
        int order = 0;
        for (const auto &row : rows)
            ids << insert(columnsSql.arg(QString::fromLatin1(row.label)).arg(row.location).arg(order++));
        // A staff row shares its ID with a person row, so the person is inserted first and its ID
        // is used again. The single arg() fills both places of %1, which also keeps the user name
        // unique.
        other = insert("INSERT INTO person (name_last) VALUES ('Other')");
        ASSERT_TRUE(workstation->exec(
            QStringLiteral("INSERT INTO staff (row_id, user_name) VALUES (%1, 'other%1')").arg(other)));
        // The other user's own order, which this user's never touches.
        for (int i : {3, 2, 1, 0})
            insert(QStringLiteral(
                       "INSERT INTO schedule_column_staff (schedule_column_id, staff_id) VALUES (%1, %2)")
                       .arg(ids[i])
                       .arg(other));
    }
    int north = 0;
    int south = 0;
    int other = 0;
    // The IDs stand in the order of insertion: 0 is Chair 1, 1 is Room A, 2 is Chair 2 and 3 is
    // Room B. The index therefore equals the column's first office number.
    QList<int> ids;
};

TEST_F(ScheduleColumns, theUsersOwnOrderIsRewrittenWholeAndTouchesNobodyElses)
{
    openColumns(4, true);
    // Nothing ordered yet: every column stands level, in the office's order.
    EXPECT_EQ(shown(columns, "labelString"), "Chair 1 Room A Chair 2 Room B");
    search(columns, "room");
    ASSERT_EQ(shown(columns, "labelString"), "Room A Room B");
    // "Room B" before "Room A": the hidden chairs keep their places.
    ASSERT_TRUE(drop(columns.data(), ids[3], 0));
    // Room B lands before Room A in the full list, which gives Chair 1, Room B, Room A, Chair 2.
    // This is the user's first order, so rows are written for all four columns, the hidden chairs
    // included.
    EXPECT_EQ(ownOrder(1), "Chair 1 Room B Room A Chair 2");
    EXPECT_EQ(ownOrder(other), "Room B Chair 2 Room A Chair 1");
    EXPECT_EQ(officeOrder(), "Chair 1:0 Room A:1 Chair 2:2 Room B:3");
    search(columns, QString());
    ASSERT_TRUE(waitFor([&] { return shown(columns, "labelString") == "Chair 1 Room B Room A Chair 2"; }));

    // A new column stands at the end of the user's order.
    auto *sheet = KRWindowController::sharedInstance<ScheduleColumnInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    sheet->resetPanel();
    EXPECT_FALSE(sheet->canAccept()) << "no location chosen";
    // The location is set from code, so the button's signal is sent by hand. Only then does the
    // form know the location that canAccept() asks for.
    sheet->form()->locationButton()->setCurrentContactRowID(north);
    emit sheet->form()->locationButton()->currentContactRowIDChanged();
    ASSERT_TRUE(sheet->canAccept());
    ASSERT_TRUE(waitFor([&] { return sheet->nextOrderNumber() == 4; }));
    ASSERT_TRUE(sheet->saveToDatabase());
    ASSERT_TRUE(waitFor([&] { return columns->visibleItems().size() == 5; }));
    // No label was typed, so "Resource" is the panel's default. The user's order has no row for
    // the new column yet, and a column without one comes after those that have one.
    EXPECT_EQ(shown(columns, "labelString"), "Chair 1 Room B Room A Chair 2 Resource");
    EXPECT_EQ(shown(columns, "locationNameString"), "South North North South North");

    // Grouping by location changes only the user's own order.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    // North comes before South, and within a location the labels are sorted: Room A now precedes
    // Room B, although the user had them the other way round. The answer queued above confirms the
    // question that is asked first.
    ASSERT_TRUE(columns->setOrderByLocation());
    EXPECT_EQ(ownOrder(1), "Resource Room A Room B Chair 1 Chair 2");
    EXPECT_EQ(officeOrder(), "Chair 1:0 Room A:1 Chair 2:2 Room B:3 Resource:4");
    // The new column is not added to anybody else's order, so this user's list still names the
    // four old ones.
    EXPECT_EQ(ownOrder(other), "Room B Chair 2 Room A Chair 1");
    Screenshots::saveLightAndDark(parent.get(), "schedule-setup-columns");
}

TEST_F(ScheduleColumns, theOfficeOrderIsRenumberedWholeAroundHiddenColumns)
{
    openColumns(4, false);
    search(columns, "chair");
    ASSERT_EQ(shown(columns, "labelString"), "Chair 1 Chair 2");
    // Index 2 is past both shown chairs, so Chair 1 goes directly behind Chair 2: Room A, Chair 2,
    // Chair 1, Room B. Room A moves up to 0 although it is hidden, and Room B keeps 3.
    ASSERT_TRUE(drop(columns.data(), ids[0], 2));
    EXPECT_EQ(officeOrder(), "Room A:0 Chair 2:1 Chair 1:2 Room B:3");
    EXPECT_EQ(ownOrder(1), "");
    // The order choice asks the window to store the user's preference.
    QList<bool> requested;
    QObject::connect(columns.data(), &ScheduleColumnTableViewController::sortOrderingChangeRequested,
                     [&](bool custom) { requested << custom; });
    // QComboBox emits activated only when the user chooses, so the choice of entry 1, the own
    // order, is played by sending the signal.
    emit columns->orderChoice()->activated(1);
    EXPECT_EQ(requested, QList<bool> {true});
    EXPECT_EQ(columns->orderChoice()->currentIndex(), 0) << "until the preference is stored";
}

TEST_F(ScheduleColumns, aDeletedColumnOrphansItsAppointmentsAfterTwoQuestions)
{
    const int appointment =
        insert(QStringLiteral("INSERT INTO appointment (schedule_column_id, reason) VALUES (%1, 'Kept')")
                   .arg(ids[1]));
    // A dated entry is hung on the same column, to show below that such rows go with the column
    // while the appointment stays.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral(
            "INSERT INTO schedule_column_date (schedule_column_id, date) VALUES (%1, '2031-01-02')")
            .arg(ids[1])));
    openColumns(4, false);
    columns->selectItemsWithRowIDs({ids[1]}, false);

    // Without the calendar right: the alert, and nothing asked or deleted.
    mayChangeCalendar = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    // One answer was queued and one alert is counted, so the missing right is reported before
    // either of the two questions is asked.
    EXPECT_FALSE(columns->deleteSelectedScheduleColumn());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, "Invalid Permissions");
    mayChangeCalendar = true;

    // Cancelling the second question deletes nothing.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(columns->deleteSelectedScheduleColumn());
    // One alert came from the missing right and two from the questions, so the question about the
    // appointments is at index 2.
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts()[2].messageText, "Column Has Associated Appointments");
    EXPECT_EQ(value("SELECT count(*) FROM schedule_column"), "4");

    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    ASSERT_TRUE(columns->deleteSelectedScheduleColumn());
    EXPECT_EQ(value(QStringLiteral("SELECT coalesce(schedule_column_id::text, 'none') || ' ' || reason FROM "
                                   "appointment WHERE row_id = %1")
                        .arg(appointment)),
              "none Kept");
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM schedule_column_date WHERE schedule_column_id = %1")
                        .arg(ids[1])),
              "0");
    // Only Room A has left the other user's order; the remaining three keep their sequence. Unlike
    // the appointment, which keeps its row with an empty link, these link rows go with the column.
    EXPECT_EQ(ownOrder(other), "Room B Chair 2 Chair 1");
    ASSERT_TRUE(waitFor([&] { return columns->items().size() == 3; }));

    // A column changed elsewhere since it was listed is not deleted, and
    // that is said.
    columns->selectItemsWithRowIDs({ids[2]}, false);
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE schedule_column SET label = 'Chair 2b' WHERE row_id = %1").arg(ids[2])));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(columns->deleteSelectedScheduleColumn());
    EXPECT_EQ(alerts.alerts().last().messageText, "Execution Error");
    EXPECT_EQ(value("SELECT count(*) FROM schedule_column"), "3");
}

TEST_F(ScheduleColumns, theColumnEditorKeepsTheUsersLabelOverARowChangedElsewhere)
{
    openColumns(4, false);
    columns->selectItemsWithRowIDs({ids[0]}, false);
    emit columns->controllerTableViewDoubleClicked(columns);
    ASSERT_TRUE(columns->editorPopover());
    ScheduleColumnEditorViewController *editor =
        columns->editorPopover()->popoverScheduleColumnEditorViewController();
    ASSERT_TRUE(waitFor([&] { return editor->editedScheduleColumn().has_value(); }));
    // The record arrives before the name of its location. The test waits until the button has left
    // its placeholder text, so the location is fully loaded before it is changed elsewhere.
    ASSERT_TRUE(waitFor([&] { return editor->form()->locationButton()->text() != "Select Location"; }));
    editor->form()->labelField()->setText("Chair One");
    emit editor->form()->labelField()->textEdited("Chair One");
    // Chair 1 moves from South to North and from 0 to 8 while the user is typing a label. The
    // order number again shows when the fetched row is up to date; the location must follow it and
    // the label must not.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE schedule_column SET order_num = 8, location_id = %1 WHERE row_id = %2")
            .arg(north)
            .arg(ids[0])));
    ASSERT_TRUE(waitFor([&] { return editor->fetchedScheduleColumn()->orderNum == 8; }));
    EXPECT_EQ(editor->editedScheduleColumn()->label, "Chair One");
    EXPECT_EQ(editor->editedScheduleColumn()->locationID, north);
    Screenshots::saveLightAndDark(columns->editorPopover()->popover(), "schedule-setup-column-editor");
    ASSERT_TRUE(editor->saveChangesToDatabase());
    EXPECT_EQ(
        value(QStringLiteral("SELECT label || ' ' || location_id || ' ' || order_num FROM schedule_column "
                             "WHERE row_id = %1")
                  .arg(ids[0])),
        QStringLiteral("Chair One %1 8").arg(north));
    columns->editorPopover()->closeWithReturnCode(0);

    auto *sheet = KRWindowController::sharedInstance<ScheduleColumnInsertPanelController>();
    follow(sheet);
    follow(sheet->window());
    sheet->resetPanel();
    sheet->runSheetForWindow(parent.get(), [](int) {});
    // With no location chosen the button asks for one by its kind.
    EXPECT_EQ(sheet->form()->locationButton()->text(), "Select Location");
    Screenshots::saveLightAndDark(sheet->window(), "schedule-setup-column-insert");
    sheet->closeWithCode(0);
}

} // namespace

// Colours.

TEST_F(ScheduleSetup, colourWellsStoreRedGreenAndBlueAndDeleteAskFirst)
{
    // This is the row with ID 1, which the test does not insert itself. The checks below expect it
    // to stay out of the list with and without the inactive staff.
    const int office = 1;
    const int active = insert("INSERT INTO person (name_last) VALUES ('Active')");
    const int inactive = insert("INSERT INTO person (name_last) VALUES ('Inactive')");
    ASSERT_TRUE(
        workstation->exec(QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active) VALUES "
                                         "(%1, 'a%1', 'Dr Active', true), (%2, 'i%2', 'Dr Gone', false)")
                              .arg(active)
                              .arg(inactive)));
    // Blue is left out and stays NULL, so the record has two of its three components.
    const int halfTemplate =
        insert("INSERT INTO appointment_template (reason, duration, color_red, color_green) "
               "VALUES ('Half', 30, 0.1, 0.2)");
    const int plain = insert("INSERT INTO appointment_template (reason, duration) VALUES ('Plain', 30)");
    const int north = insert("INSERT INTO location (name_company) VALUES ('North')");

    auto *pane = create<ColorSettingsViewController>();
    // The pane belongs to this test and not to the fixture, so it is owned here and is destroyed
    // before TearDown() runs.
    std::unique_ptr<ColorSettingsViewController> owner(pane);
    pane->view()->resize(900, 420);
    pane->view()->show();
    StaffColorTableViewController *staff = pane->staffColorTableViewController();
    AppointmentTemplateColorTableViewController *templateColors =
        pane->appointmentTemplateColorTableViewController();
    LocationColorTableViewController *locations = pane->locationColorTableViewController();
    // Only the template table was emptied by the set-up, so only that list has an exact count. For
    // staff and locations it is enough that something has arrived.
    ASSERT_TRUE(waitFor([&] {
        return !staff->items().isEmpty() && templateColors->items().size() == 2
               && !locations->items().isEmpty();
    }));

    // The office's own staff row is never listed; inactive staff only on
    // request.
    const auto listedStaff = [&] {
        QList<qint64> ids;
        // Reads the arranged rows, because inactive staff are kept out by the list's filter and
        // items() could still hold them.
        for (const auto &row : staff->controllerArrangedObjects())
            ids << row->rowID().value();
        return ids;
    };
    ASSERT_TRUE(waitFor([&] { return listedStaff().contains(active); }));
    EXPECT_FALSE(listedStaff().contains(inactive));
    EXPECT_FALSE(listedStaff().contains(office));
    pane->showDisabledCheckBox()->setChecked(true);
    ASSERT_TRUE(waitFor([&] { return listedStaff().contains(inactive); }));
    EXPECT_FALSE(listedStaff().contains(office));

    // Only red, green and blue are stored; the colour reads back opaque and
    // the same. A record with two components has no colour.
    const auto templateRow = [&](int id) {
        // The row is looked up anew at each use, so a check never reads an object the list has
        // since replaced. For an ID that is not listed the result is null, and callers use it only
        // for rows they have waited for.
        for (const auto &row : templateColors->items())
            if (row->rowID() == id)
                return std::static_pointer_cast<AppointmentTemplateColorTableViewController_DataObject>(row);
        return std::shared_ptr<AppointmentTemplateColorTableViewController_DataObject>();
    };
    EXPECT_FALSE(templateRow(halfTemplate)->color());
    QColor chosen = QColor::fromRgbF(0.5f, 0.25f, 1.0f, 0.3f);
    // Setting the colour saves it at once, without a separate save call. The alpha of 0.3 has no
    // column to go to, so the expected colour is made opaque below before it is compared with the
    // one read back.
    templateRow(plain)->setColor(chosen);
    EXPECT_EQ(value(QStringLiteral("SELECT color_red || ' ' || color_green || ' ' || color_blue FROM "
                                   "appointment_template WHERE row_id = %1")
                        .arg(plain)),
              "0.5 0.25 1");
    ASSERT_TRUE(waitFor([&] { return templateRow(plain)->color().has_value(); }));
    chosen.setAlphaF(1);
    EXPECT_EQ(*templateRow(plain)->color(), chosen);

    // Deleting: nothing at all for a record without a colour; a question,
    // then all three components cleared.
    templateColors->selectItemsWithRowIDs({halfTemplate}, false);
    // No answer is queued, as the call must return before asking anything, and the empty list of
    // alerts confirms that.
    EXPECT_FALSE(templateColors->deleteColor());
    EXPECT_TRUE(alerts.alerts().isEmpty());
    templateColors->selectItemsWithRowIDs({plain}, false);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(templateColors->deleteColor());
    EXPECT_EQ(alerts.alerts().last().informativeText, "Delete the selected color?");
    // num_nulls counts the arguments that are NULL. A count of 3 shows that the colour was really
    // removed, whereas zeros would have meant black.
    EXPECT_EQ(
        value(QStringLiteral("SELECT num_nulls(color_red, color_green, color_blue) FROM appointment_template "
                             "WHERE row_id = %1")
                  .arg(plain)),
        "3");

    Screenshots::saveLightAndDark(pane->view(), "schedule-setup-colors");

    // A location coloured in the column list is coloured in the pane.
    insert(
        QStringLiteral("INSERT INTO schedule_column (label, location_id, order_num) VALUES ('Chair', %1, 0)")
            .arg(north));
    // The list is opened only after its column exists. The colour set through the column's row
    // goes to the location, not to the column, and the pane must notice it without being told.
    openColumns(1, false);
    std::static_pointer_cast<ScheduleColumnTableViewController_DataObject>(columns->items().first())
        ->setLocationColor(QColor(Qt::red));
    ASSERT_TRUE(waitFor([&] {
        for (const auto &row : locations->items())
            if (row->rowID() == north)
                return std::static_pointer_cast<LocationColorTableViewController_DataObject>(row)->color()
                       == QColor(Qt::red);
        return false;
    }));
}

TEST_F(ScheduleSetup, everyNameIsReadWholeBesideAWellAsWideAsItsSwatch)
{
    // The long name makes the content of the name column wider than its heading, so a column sized
    // by the heading alone would cut it off.
    const int clinic =
        insert("INSERT INTO location (name_company) VALUES ('Clinique dentaire du Plateau — Laval')");
    insert(
        QStringLiteral("INSERT INTO schedule_column (label, location_id, order_num) VALUES ('Chair', %1, 0)")
            .arg(clinic));
    insert("INSERT INTO appointment_template (reason, duration, order_num) VALUES ('Check-up', 30, 0)");
    // The user is set through the in-memory preferences, a type the shared object need not have,
    // so the cast is checked before it is used.
    auto *preferences = dynamic_cast<InMemorySchedulingPreferences *>(&SchedulingPreferences::shared());
    ASSERT_NE(preferences, nullptr);
    // The preferences are shared by the whole process, so the current user is kept here and put
    // back at the end; otherwise later tests would run as staff 1.
    const std::optional<CorvanStaff> user = preferences->currentUserStaff();
    CorvanStaff staff;
    staff.rowID = 1;
    preferences->setCurrentUserStaff(staff);

    auto *pane = create<ColorSettingsViewController>();
    std::unique_ptr<ColorSettingsViewController> paneOwner(pane);
    pane->view()->resize(900, 420);
    pane->view()->show();
    auto *dateColumns = create<ScheduleColumnDateTableViewController>();
    std::unique_ptr<ScheduleColumnDateTableViewController> dateOwner(dateColumns);
    dateColumns->view()->resize(360, 200);
    dateColumns->view()->show();
    CorvanScheduleDateInfo day;
    day.date = QDate(2041, 3, 5);
    dateColumns->setCurrentScheduleDateInfo(day);
    openTemplates(1);
    openColumns(1, false);

    // Each list with the column of its well (the staff list is the
    // location list's kind).
    const std::pair<KRTableViewController *, int> lists[] = {
        {pane->locationColorTableViewController(), 1},
        {pane->appointmentTemplateColorTableViewController(), 1},
        {templates, 2},
        {columns, 2},
        {dateColumns, 2}};
    // The number beside each list is the index of the column with its colour well: 1 in the lists
    // of the colour pane, 2 in the set-up lists and the dated columns.
    for (const auto &[list, well] : lists) {
        SCOPED_TRACE(list->view()->objectName().toStdString());
        // The init-captures `list = list` and `well = well` are there because C++17 does not allow
        // a lambda to capture a structured binding directly.
        ASSERT_TRUE(waitFor([list = list] { return !list->controllerArrangedObjects().isEmpty(); }));
        const QAbstractItemView *table = list->tableView();
        QHeaderView *header = list->tableView()->horizontalHeader();
        const auto fits = [&, well = well] {
            for (int column = 0; column < header->count(); ++column) {
                // The size hint is the width the cells of this column need. A section narrower
                // than that would cut a name short, so it fails in any column.
                const int content = table->sizeHintForColumn(column);
                if (header->sectionSize(column) < content)
                    return false;
                // The well's column has an upper limit too: the wider of its content and its
                // heading. With a content of 40 and a heading of 60, widths from 40 to 60 pass and
                // 61 fails, so spare room has to go to the other columns.
                if (column == well
                    && header->sectionSize(column) > std::max(content, header->sectionSizeHint(column)))
                    return false;
            }
            return true;
        };
        // The widths may be settled only after the rows have arrived, so the condition is waited
        // for and not checked once. On failure the widths of the first column and the well are
        // printed.
        EXPECT_TRUE(waitFor(fits)) << header->sectionSize(0) << " " << header->sectionSize(well);
    }
    preferences->setCurrentUserStaff(user);
}
