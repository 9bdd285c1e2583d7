// The staff identifiers each insurance company gave the office, on the
// server: the window of companies beside one company's rows, opened from
// the office claim list; the entry window, which writes a pair's one row
// however many workstations store it; the editor, which writes only what
// it changed; and deletion after a question, a refusal reported.

#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "ScriptedStaffPicker.h"

#include "contacts/ContactListTableViewController.h"
#include "insurance/InsuranceCompanyStaffEditorPopoverController.h"
#include "insurance/InsuranceCompanyStaffEditorViewController.h"
#include "insurance/InsuranceCompanyStaffEntryPanelController.h"
#include "insurance/InsuranceCompanyStaffForm.h"
#include "insurance/InsuranceCompanyStaffPanelController.h"
#include "insurance/InsuranceCompanyStaffTableViewController.h"
#include "insurance/InsuranceCompanyStaffViewController.h"
#include "insurance/OfficeUSInsuranceViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

// Gives the tests a connected login, two staff members and two companies, inserted afresh before
// each test through plain SQL. The two panels are shared instances that outlive a test, so
// whatever a test leaves on screen has to be closed in TearDown. The row identifiers stay 0 until
// SetUp has inserted their rows.
class PayerIdentifiers : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        // The login manager is lent to the globals as a bare pointer into the fixture. TearDown
        // takes it back before the base class tears down.
        Globals::sharedInstance().setLoginManager(&source());
        QString error;
        // A fatal failure here leaves SetUp at once: GoogleTest then skips the test body but still
        // runs TearDown, which therefore has to work without the rows below.
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        // The list type is spelled out because the two accessors return pointers to different
        // classes, from which no common element type could be deduced.
        for (KRWindowController *panel : std::initializer_list<KRWindowController *> {entry(), window()}) {
            follow(panel);
            follow(panel->window());
        }
        // Dora has a label and Eli has none, which lets the tests tell a button showing the label
        // from one falling back to the name.
        doraID = staff("Dora", "Duval", "Dr Duval");
        eliID = staff("Eli", "Marsh", "");
        acmeID =
            insert("INSERT INTO insurance_company (name_company) VALUES ('Acme Health') RETURNING row_id");
        zenithID =
            insert("INSERT INTO insurance_company (name_company) VALUES ('Zenith Dental') RETURNING row_id");
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left a panel open. The panels are
        // closed while the login manager is still set.
        for (KRWindowController *panel : std::initializer_list<KRWindowController *> {entry(), window()})
            if (panel->window()->isVisible())
                panel->closeWithCode(0);
        Globals::sharedInstance().setLoginManager(nullptr);
        ScreenTest::TearDown();
    }

    static InsuranceCompanyStaffEntryPanelController *entry()
    {
        return KRWindowController::sharedInstance<InsuranceCompanyStaffEntryPanelController>();
    }
    static InsuranceCompanyStaffPanelController *window()
    {
        return KRWindowController::sharedInstance<InsuranceCompanyStaffPanelController>();
    }
    qint32 insert(const QString &sql) { return database().scalar(sql).toInt(); }
    qint32 insert(const char *sql) { return insert(QString::fromLatin1(sql)); }
    // Stores a person and a staff row under the same row_id, which also makes the user name
    // distinct: id 7 gives 'u7'. An empty label is stored as NULL, not as an empty string. The
    // texts go into the SQL unescaped, so they must not contain a quote.
    qint32 staff(const char *first, const char *last, const char *label)
    {
        const qint32 id = insert(
            QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('%1', '%2') RETURNING row_id")
                .arg(QLatin1String(first), QLatin1String(last)));
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO staff (row_id, user_name, label, is_active) VALUES (%1, 'u%1', %2, true)")
                .arg(id)
                .arg(*label ? QStringLiteral("'%1'").arg(QLatin1String(label)) : QStringLiteral("NULL"))));
        return id;
    }
    // Writes a row directly, past the panels, and returns its row_id. The tests use it both for
    // starting data and to play another workstation storing the pair first.
    qint32 identifiers(qint32 company, qint32 staffID, const QString &etin)
    {
        return insert(
            QStringLiteral("INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin) "
                           "VALUES (%1, %2, '%3') RETURNING row_id")
                .arg(company)
                .arg(staffID)
                .arg(etin));
    }
    // Every row of the pair, as "etin|type|identifier".
    QString rowsOf(qint32 company, qint32 staffID)
    {
        // A NULL column reads as '-', while an empty string would read as nothing, so the two stay
        // distinguishable. No row at all gives an empty text. Two rows would be joined by ';', so
        // a match with a single "ET-2|-|-" also proves that the pair has one row.
        return database().scalar(
            QStringLiteral("SELECT coalesce(string_agg(coalesce(etin, '-') || '|' || "
                           "coalesce(reference_identifier_type::text, '-') || '|' || "
                           "coalesce(reference_identifier, '-'), ';'), '') FROM insurance_company_staff "
                           "WHERE insurance_company_id = %1 AND staff_id = %2")
                .arg(company)
                .arg(staffID));
    }
    // Fills in just the row identifier and a fixed name, the one the entry window is expected to
    // show.
    static CorvanInsuranceCompany company(qint32 rowID)
    {
        CorvanInsuranceCompany company;
        company.rowID = rowID;
        company.nameCompany = QStringLiteral("Acme Health");
        return company;
    }
    // The expected colour is worked out from the label's own palette, so the check does not depend
    // on a fixed colour value.
    static bool missing(QLabel *label)
    {
        return label->palette().color(QPalette::WindowText)
               == CorvanColors::corvanLabelMissingEssentialDataColor(label->palette());
    }

    qint32 doraID = 0;
    qint32 eliID = 0;
    qint32 acmeID = 0;
    qint32 zenithID = 0;
};

// Goes through the entry window in three stages: choosing the staff member, storing pairs, and a
// write the database refuses. The stages build on each other, as the last one expects the row that
// the second left for Dora.
TEST_F(PayerIdentifiers, theEntryWritesThePairsOneRowAndNeedsItsStaffMember)
{
    ScriptedAlertPresenter alerts;
    std::optional<qint64> offered;
    std::optional<qint32> answer;
    // Stands in for the staff picker and answers at once. It captures by reference: a step sets
    // answer before clicking the button and afterwards reads from offered which staff member the
    // window passed as already selected. An empty answer plays a picker closed without a row.
    ScriptedStaffPicker picker([&](QWidget *, std::optional<qint64> selected, StaffPicking::Options options,
                                   StaffPicking::Chosen chosen) {
        EXPECT_TRUE(options.onlyActiveStaff);
        offered = selected;
        CorvanStaff staff;
        staff.rowID = answer;
        chosen(answer ? std::optional(staff) : std::nullopt);
    });
    // The panel is shared between openings, so it is reset before the company is set; otherwise a
    // case could start with the entries of the one before.
    const auto open = [&] {
        entry()->resetPanel();
        entry()->setCurrentInsuranceCompany(company(acmeID));
        entry()->window()->show();
    };
    open();
    // Without a staff member: no accepting, the label marked, the button
    // asking for one.
    EXPECT_FALSE(entry()->canAccept());
    EXPECT_FALSE(entry()->acceptButton()->isEnabled());
    EXPECT_TRUE(missing(entry()->staffLabel()));
    EXPECT_FALSE(missing(entry()->companyLabel()));
    EXPECT_EQ(entry()->staffButton()->text(), QStringLiteral("Select Staff"));
    EXPECT_EQ(entry()->companyNameLabel()->text(), QStringLiteral("Acme Health"));
    answer = doraID;
    entry()->staffButton()->click();
    EXPECT_FALSE(offered.has_value());
    EXPECT_EQ(entry()->staffRowID(), std::optional<qint32>(doraID));
    EXPECT_TRUE(entry()->acceptButton()->isEnabled());
    EXPECT_FALSE(missing(entry()->staffLabel()));
    // The chosen identifier is there immediately, but the button's text is polled for, since it
    // may arrive later.
    CORVAN_TRY_COMPARE(entry()->staffButton()->text(), QStringLiteral("Dr Duval"));
    // A picker closed on no row clears the choice again.
    answer.reset();
    entry()->staffButton()->click();
    // The second click hands the picker the earlier choice, where the first had nothing to offer.
    EXPECT_EQ(offered, std::optional<qint64>(doraID));
    EXPECT_FALSE(entry()->staffRowID().has_value());
    EXPECT_FALSE(entry()->acceptButton()->isEnabled());
    // Without a label the staff member's name stands on the button.
    entry()->setStaffRowID(eliID);
    CORVAN_TRY_COMPARE(entry()->staffButton()->text(), QStringLiteral("Eli Marsh"));
    Screenshots::saveLightAndDark(entry()->window(), QStringLiteral("PayerIdentifierEntry"));

    // Typed values are trimmed; a type without its identifier is not kept.
    // A pair stored meanwhile by another workstation has its row changed.
    struct Case
    {
        const char *name;
        qint32 staffID;
        const char *etin, *reference;
        qint64 type;
        const char *otherWorkstationETIN; // stored first, elsewhere
        // The row expected afterwards, in the form rowsOf returns. The second case shows a full
        // overwrite: picking type 5 with no identifier leaves both columns NULL, so LIC-9 from the
        // first case is gone as well.
        QString stored;
    } cases[] = {
        {"a new pair", doraID, "  ET-1 ", "LIC-9", 1, nullptr, QStringLiteral("ET-1|1|LIC-9")},
        {"the same pair again", doraID, "ET-2", "", 5, nullptr, QStringLiteral("ET-2|-|-")},
        {"a pair another workstation just stored", eliID, "ET-3", "MC-4", 4, "OTHER",
         QStringLiteral("ET-3|4|MC-4")},
    };
    // The order matters: the second case needs the row the first one stored for Dora.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        entry()->setStaffRowID(c.staffID);
        // Stored after the window was opened and the staff member set, so accepting meets a row
        // that did not exist when the entry began.
        if (c.otherWorkstationETIN)
            identifiers(acmeID, c.staffID, QString::fromLatin1(c.otherWorkstationETIN));
        InsuranceCompanyStaffForm *form = entry()->form();
        QTest::keyClicks(form->etinField(), QString::fromLatin1(c.etin));
        form->secondaryReferenceTypeButton()->selectItemWithTag(c.type);
        // The signal is emitted by hand to play the user's pick, so the form hears of it whether
        // or not selecting from code announces it.
        emit form->secondaryReferenceTypeButton()->itemPicked(c.type);
        QTest::keyClicks(form->referenceIdentifierField(), QString::fromLatin1(c.reference));
        entry()->acceptButton()->click();
        EXPECT_FALSE(entry()->window()->isVisible());
        EXPECT_EQ(rowsOf(acmeID, c.staffID), c.stored);
    }
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A refused write keeps the window open and says so.
    ASSERT_TRUE(database().exec("CREATE OR REPLACE FUNCTION payer_test_refuse() RETURNS trigger LANGUAGE "
                                "plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$; "
                                "CREATE TRIGGER payer_test_refuse BEFORE INSERT OR UPDATE ON "
                                "insurance_company_staff FOR EACH ROW EXECUTE FUNCTION payer_test_refuse()"));
    open();
    entry()->setStaffRowID(doraID);
    QTest::keyClicks(entry()->form()->etinField(), QStringLiteral("ET-9"));
    // The answer is queued before the click, ready for the alert that the refused write raises.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    entry()->acceptButton()->click();
    EXPECT_TRUE(entry()->window()->isVisible());
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    // The row still holds what the second case stored, so nothing of ET-9 got through.
    EXPECT_EQ(rowsOf(acmeID, doraID), QStringLiteral("ET-2|-|-"));
    // As long as the trigger exists, inserts and updates on this table fail.
    database().exec("DROP TRIGGER payer_test_refuse ON insurance_company_staff");
}

TEST_F(PayerIdentifiers, theWindowListsTheChosenCompanysRowsEditsThemAndDeletesAfterAsking)
{
    ScriptedAlertPresenter alerts;
    const qint32 dora = identifiers(acmeID, doraID, QStringLiteral("ACME-D"));
    const qint32 eli = identifiers(acmeID, eliID, QStringLiteral("ACME-E"));
    // Dora has a row with both companies, so a list that ignored the chosen company would show too
    // many rows.
    identifiers(zenithID, doraID, QStringLiteral("ZEN-D"));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE insurance_company_staff SET reference_identifier_type = "
                                       "5, reference_identifier = 'MD-1' WHERE row_id = %1")
                            .arg(dora)));

    // The office screen's button opens the window on the claim list's.
    auto *office = create<OfficeUSInsuranceViewController>();
    // Owns the controller, so it is deleted even when an assertion ends the test early.
    std::unique_ptr<OfficeUSInsuranceViewController> owner(office);
    follow(office);
    office->setInsuranceModuleEnabled(true);
    office->view()->resize(1100, 700);
    office->view()->show();
    EXPECT_EQ(office->staffIdentifiersButton()->text(), QStringLiteral("Insurance Company Staff Settings"));
    office->staffIdentifiersButton()->click();
    ASSERT_TRUE(window()->window()->isVisible());
    EXPECT_EQ(window()->window()->parentWidget(), office->view()->window());
    InsuranceCompanyStaffViewController *view = window()->insuranceCompanyStaffViewController();
    ContactListTableViewController *companies = view->contactListTableViewController();
    InsuranceCompanyStaffTableViewController *list = view->insuranceCompanyStaffTableViewController();
    // Turns the list into sorted texts, so the comparison does not depend on the order of the
    // rows. The list names Dora by her name, not by the label the entry window's button shows.
    const auto shown = [&] {
        QStringList rows;
        for (const auto &item : list->items()) {
            const auto *row =
                dynamic_cast<const InsuranceCompanyStaffTableViewController_DataObject *>(item.get());
            rows << row->staffNameString() + QStringLiteral(" = ") + row->multilineIDSummaryString();
        }
        rows.sort();
        return rows;
    };
    EXPECT_TRUE(list->items().empty());
    EXPECT_FALSE(list->addButton()->isEnabled());
    companies->selectContactWithRowID(acmeID);
    CORVAN_TRY_COMPARE(
        shown(), QStringList({QStringLiteral("Dora Duval = ETIN: ACME-D\nMedicaid Provider Number: MD-1"),
                              QStringLiteral("Eli Marsh = ETIN: ACME-E")}));
    EXPECT_TRUE(list->addButton()->isEnabled());
    // The row of two identifiers is as tall as its two lines.
    CORVAN_TRY_VERIFY(list->tableView()->rowHeight(0) >= 2 * list->tableView()->fontMetrics().lineSpacing()
                      && list->tableView()->rowHeight(0) > list->tableView()->rowHeight(1));
    Screenshots::saveLightAndDark(window()->window(), QStringLiteral("PayerIdentifierWindow"));
    companies->selectContactWithRowID(zenithID);
    CORVAN_TRY_COMPARE(shown(), QStringList({QStringLiteral("Dora Duval = ETIN: ZEN-D")}));
    companies->selectContactWithRowID(std::nullopt);
    CORVAN_TRY_VERIFY(list->items().empty());
    companies->selectContactWithRowID(acmeID);
    CORVAN_TRY_COMPARE(int(list->items().size()), 2);

    // The editor: a change elsewhere while typing keeps what was typed and
    // the other's change; the save writes only the typed column.
    list->selectItemsWithRowIDs({dora}, false);
    // The selection is waited for because the edit button acts on it.
    CORVAN_TRY_VERIFY(list->selectedInsuranceCompanyStaff().has_value());
    list->editButton()->click();
    InsuranceCompanyStaffEditorPopoverController *popover =
        list->insuranceCompanyStaffEditorPopoverController();
    ASSERT_NE(popover, nullptr);
    InsuranceCompanyStaffEditorViewController *editor =
        popover->popoverInsuranceCompanyStaffEditorViewController();
    // Typing has to wait until the editor holds its row.
    CORVAN_TRY_VERIFY(editor->editedInsuranceCompanyStaff().has_value());
    EXPECT_EQ(editor->form()->secondaryReferenceTypeButton()->selectedTag(), 5);
    Screenshots::saveLightAndDark(editor->view()->window(), QStringLiteral("PayerIdentifierEditor"));
    // Selecting first makes the typed text replace ACME-D instead of being added to it.
    editor->form()->etinField()->selectAll();
    QTest::keyClicks(editor->form()->etinField(), QStringLiteral("ACME-D2"));
    ASSERT_TRUE(database().exec(QStringLiteral("UPDATE insurance_company_staff SET reference_identifier = "
                                               "'MD-2' WHERE row_id = %1")
                                    .arg(dora)));
    // Waiting for MD-2 proves that the other workstation's change reached the open editor before
    // the save.
    CORVAN_TRY_COMPARE(editor->form()->referenceIdentifierField()->text(), QStringLiteral("MD-2"));
    EXPECT_EQ(editor->form()->etinField()->text(), QStringLiteral("ACME-D2"));
    editor->acceptButton()->click();
    EXPECT_EQ(rowsOf(acmeID, doraID), QStringLiteral("ACME-D2|5|MD-2"));
    // Accepting without a change writes nothing.
    const QString modified = database().scalar(
        QStringLiteral("SELECT date_modified::text FROM insurance_company_staff WHERE row_id = %1")
            .arg(dora));
    list->editButton()->click();
    // The editor is reused, so this waits for it to fetch the saved row; accepting earlier could
    // compare against the values from before the save.
    CORVAN_TRY_VERIFY(editor->fetchedInsuranceCompanyStaff()
                      && editor->fetchedInsuranceCompanyStaff()->etin == QStringLiteral("ACME-D2"));
    editor->acceptButton()->click();
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT date_modified::text FROM insurance_company_staff WHERE row_id = %1")
                      .arg(dora)),
              modified);

    // Deleting: Cancel keeps the row, OK deletes it, a row changed
    // elsewhere since is refused and reported.
    const struct
    {
        const char *name;
        qint32 row;
        int answer;
        // The SET part of an update run just before the delete, or null for none.
        const char *changeElsewhere;
        bool gone;
        // Alerts expected after the question itself.
        int errors;
    } cases[] = {
        {"cancelled", eli, AlertPresenter::FirstButtonReturn, nullptr, false, 0},
        {"changed elsewhere", eli, AlertPresenter::FirstButtonReturn + 1, "etin = 'LATER'", false, 1},
        {"confirmed", eli, AlertPresenter::FirstButtonReturn + 1, nullptr, true, 0},
    };
    // The cases share Eli's row, so the one that deletes it must come last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts add up over the cases, so the question sits at this index. In the second case
        // before is 1 and three alerts exist at the end: 3 - 1 - 1 leaves one error.
        const qsizetype before = alerts.alerts().size();
        list->selectItemsWithRowIDs({c.row}, false);
        // The row as now stored: an earlier case's change has reached the list.
        const QString etin = database().scalar(
            QStringLiteral("SELECT etin FROM insurance_company_staff WHERE row_id = %1").arg(c.row));
        // Without this wait the third case could delete with the values from before 'LATER' and be
        // refused like the second.
        CORVAN_TRY_VERIFY(list->selectedInsuranceCompanyStaff()
                          && list->selectedInsuranceCompanyStaff()->rowID == c.row
                          && list->selectedInsuranceCompanyStaff()->etin == etin);
        // Nothing waits for the list to catch up here, so the delete starts from the row as it was
        // listed before.
        if (c.changeElsewhere) {
            ASSERT_TRUE(
                database().exec(QStringLiteral("UPDATE insurance_company_staff SET %1 WHERE row_id = %2")
                                    .arg(QLatin1String(c.changeElsewhere))
                                    .arg(c.row)));
        }
        // Answers are queued in the order the alerts appear: first the question, then the error
        // report.
        alerts.answerNext(c.answer);
        for (int error = 0; error < c.errors; ++error)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        list->deleteButton()->click();
        ASSERT_GE(alerts.alerts().size(), before + 1);
        EXPECT_EQ(alerts.alerts().at(before).messageText, QStringLiteral("Delete Row"));
        EXPECT_EQ(alerts.alerts().size() - before - 1, c.errors);
        EXPECT_EQ(
            database().scalar(
                QStringLiteral("SELECT count(*) FROM insurance_company_staff WHERE row_id = %1").arg(c.row)),
            c.gone ? QStringLiteral("0") : QStringLiteral("1"));
        // The list shows the row as long as it exists.
        CORVAN_TRY_VERIFY(std::any_of(list->items().cbegin(), list->items().cend(),
                                      [&](const auto &row) { return row->rowID() == c.row; })
                          != c.gone);
    }
    window()->acceptButton()->click();
    EXPECT_FALSE(window()->window()->isVisible());
}

} // namespace
