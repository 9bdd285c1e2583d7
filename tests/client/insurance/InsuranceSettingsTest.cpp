// The patient insurance settings window on the server: every setting saved
// in one guarded update, the guarantor rules (Self, a new relation, the
// boxes), another workstation's changes while the window is open (an
// untouched column survives, a conflicting one is refused), Cancel writing
// nothing; the guarantor's policy list and picker, the policy row's texts,
// and the policy entry window and editor.

#include "ContactsTestHost.h"
#include "InstalledHost.h"
#include "OtherWorkstation.h"
#include "PopUpMenus.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "ScriptedStaffPicker.h"
#include "SharedServices.h"

#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/DiagnosisTableViewController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "catalogue/ProductTableViewController.h"
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactPermissions.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/ContactPickerPopoverController.h"
#include "contacts/KRPersonViewController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "insurance/HIPAAGenerator.h"
#include "insurance/InsuranceClaimChargeEntryTableViewController.h"
#include "insurance/InsuranceClaimEditorViewController.h"
#include "insurance/InsuranceClaimEntryPanelController.h"
#include "insurance/InsuranceHost.h"
#include "insurance/InsurancePolicyEditorPopoverController.h"
#include "insurance/InsurancePolicyEditorViewController.h"
#include "insurance/InsurancePolicyEntryPanelController.h"
#include "insurance/InsurancePolicyPickerPopoverController.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PatientInsurancePolicyPanelController.h"
#include "insurance/PersonGuarantorViewController.h"
#include "insurance/USInsuranceBatchExport.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanQuote.h"
#include "records/CorvanReferrer.h"
#include "text/LocalizedStrings.h"
#include "ui/MessageCollector.h"
#include "ui/ResizingPopover.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Test fixture that opens the real shared settings window over a small set of people: a patient, a
// guarantor with two policies, an unrelated person with a policy of their own, and a doctor. Tests
// change values through the view, then read the result back with SQL. The second connection in
// workstation plays a colleague who writes to the same rows. ClaimEntry below derives from it, so
// a change to these records also reaches the claim tests.
class InsuranceSettings : public ScreenTest
{
protected:
    // The order matters. The base class comes first because database() and source() are used right
    // after it, the data layer is connected before the shared windows follow it, and the company
    // is inserted before the policies that refer to it. A failed ASSERT leaves this method at
    // once; googletest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The tests compare texts such as "Select Guarantor" and "Execution Error" word for word,
        // so the language is fixed before a window shows any.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        // A connection besides the fixture's own. What it writes reaches the window as a change
        // made elsewhere, which is what the merge and conflict tests need.
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        followTestSource(source());
        contactsHost.granted = ContactPermissions::Rights {true, true, true};
        // The shared windows outlive a test: they follow this test's data
        // layer, as the program's follow its login.
        for (KRWindowController *panel : std::initializer_list<KRWindowController *> {
                 sharedPanel(), KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>(),
                 KRWindowController::sharedInstance<InsurancePolicyEntryPanelController>()}) {
            follow(panel);
            follow(panel->window());
        }

        // The two Lees and the stranger have different first names, so a button that shows the
        // wrong person's name is caught by the text comparison alone.
        patientID = insertPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        guarantorID = insertPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
        strangerID = insertPerson(QStringLiteral("Cy"), QStringLiteral("Other"));
        doctorID = insertPerson(QStringLiteral("Dora"), QStringLiteral("Duval"));
        // The staff row takes the row_id of the doctor's person row, so doctorID is valid in both
        // tables and completeRecordsSQL() can use one marker for both. Both %1 markers are filled
        // by the single arg call: for id 7 the user name becomes dora7, which keeps it different
        // from one doctor to the next. The label Dr Duval differs from the person's name on
        // purpose of comparison: the doctor button is expected to show Dora Duval.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) "
                           "VALUES (%1, 'dora%1', 'Dr Duval', true, true)")
                .arg(doctorID)));
        companyID =
            database()
                .scalar(QStringLiteral("INSERT INTO insurance_company (name_company) VALUES ('Acme Health') "
                                       "RETURNING row_id"))
                .toInt();
        referrerID = database()
                         .scalar(QStringLiteral("INSERT INTO referrer (type, name_first, name_last) "
                                                "VALUES (0, 'Rita', 'Stone') RETURNING row_id"))
                         .toInt();
        // Two policies for the guarantor and one for the stranger: the picker test can then tell a
        // list filtered by holder, with two rows, from an unfiltered one with three. policyA is
        // inserted before policyB, and the sorted comparison in that test counts on its smaller
        // id.
        policyA = insertPolicy(guarantorID, QStringLiteral("Family Plan"));
        policyB = insertPolicy(guarantorID, QStringLiteral("Dental Plan"));
        strangerPolicy = insertPolicy(strangerID, QStringLiteral("Stranger Plan"));

        // Counts the writes to the patient's row, to prove one update.
        ASSERT_TRUE(database().exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS insurance_test_person_writes (row_id int4); "
            "CREATE OR REPLACE FUNCTION insurance_test_count_write() RETURNS trigger "
            "LANGUAGE plpgsql AS $$ BEGIN "
            "INSERT INTO insurance_test_person_writes VALUES (NEW.row_id); RETURN NEW; END $$; "
            "DROP TRIGGER IF EXISTS insurance_test_person_write ON person; "
            "CREATE TRIGGER insurance_test_person_write AFTER UPDATE ON person "
            "FOR EACH ROW EXECUTE FUNCTION insurance_test_count_write();")));

        // The settings window is opened as a sheet on this widget, so it has to exist and be shown
        // before open() is called.
        parent = std::make_unique<QWidget>();
        parent->resize(700, 800);
        parent->show();
    }
    // Windows go first, while the parent widget and the data layer still exist, and the base class
    // goes last because database() is still needed to drop the trigger. The counting table and the
    // trigger's function stay behind, which is why SetUp creates them with IF NOT EXISTS and OR
    // REPLACE.
    void TearDown() override
    {
        // A test that ends early can leave the shared window open. Its completion handler holds a
        // pointer to this fixture, so the window must not stay open after the fixture is gone.
        // Code 0 is the code Cancel gives, so nothing is saved here.
        if (InsuranceSettingsPanelController *panel = sharedPanel(); panel && panel->window()->isVisible())
            panel->closeWithCode(0);
        parent.reset();
        // Takes back the rights SetUp granted, so a later test begins from the default ones.
        contactsHost.granted = ContactPermissions::Rights {};
        database().exec(QStringLiteral("DROP TRIGGER IF EXISTS insurance_test_person_write ON person"));
        workstation.reset();
        ScreenTest::TearDown();
    }

    // Returns the new row's id, or 0 if the insert failed, since toInt() of an empty result is 0.
    // Both names are filled in by one arg call, so text from the first is not scanned for markers
    // again. Pass plain words without quotation marks, as they are placed directly between the
    // quotes of the statement.
    int insertPerson(const QString &first, const QString &last)
    {
        return database()
            .scalar(QStringLiteral(
                        "INSERT INTO person (name_first, name_last) VALUES ('%1', '%2') RETURNING row_id")
                        .arg(first, last))
            .toInt();
    }
    // The policy is tied to companyID, so the company has to be inserted before the first call.
    // The name is filled in last, after the two numbers, so that a percent sign in it cannot be
    // taken for one of their markers.
    int insertPolicy(int holder, const QString &name)
    {
        return database()
            .scalar(QStringLiteral("INSERT INTO insurance_policy (guarantor_id, company_id, policy_name) "
                                   "VALUES (%1, %2, '%3') RETURNING row_id")
                        .arg(holder)
                        .arg(companyID)
                        .arg(name))
            .toInt();
    }

    // Every record a claim of the patient needs, as the readiness check
    // wants it (the doctor, the patient, the guarantor and its policy's
    // company, the referrer).
    QString completeRecordsSQL() const
    {
        // The markers are %1 doctor, %2 guarantor, %3 policyA, %4 patient, %5 referrer, %6 company
        // and %7 stranger; the arg calls below follow that order. The statements can be run again
        // and again: values are set outright, and addresses and phones are deleted before they are
        // inserted. The readiness test relies on this to undo the gap made by its previous case.
        // The stranger gets a birth date, a signature and an address too, ready to serve as the
        // secondary guarantor. Address type 1 is the work address, type 2 the home address.
        return QStringLiteral(
                   "UPDATE person SET social_insurance_number = '123456789', ei_number = '987654321' WHERE "
                   "row_id = "
                   "%1;"
                   "UPDATE staff SET npi = '1234567893' WHERE row_id = %1;"
                   "UPDATE person SET doctor_id = %1, referrer_id = %5, marital_status = 2, date_of_birth = "
                   "'1980-01-02',"
                   " signature_on_file = '2026-01-01', relation_to_guarantor = 2, guarantor_id = %2,"
                   " guarantor_policy_type = 1, guarantor_policy_id = %3, relation_to_other_guarantor = NULL,"
                   " other_guarantor_id = NULL, other_guarantor_policy_type = NULL, "
                   "other_guarantor_policy_id = NULL"
                   " WHERE row_id = %4;"
                   "UPDATE person SET date_of_birth = '1950-03-04', signature_on_file = '2025-05-06'"
                   " WHERE row_id IN (%2, %7);"
                   "UPDATE referrer SET npi = '1497758544' WHERE row_id = %5;"
                   "UPDATE insurance_policy SET company_id = %6 WHERE row_id = %3;"
                   "DELETE FROM person_address WHERE person_id IN (%1, %2, %4, %7);"
                   "DELETE FROM person_phone WHERE person_id = %1;"
                   "DELETE FROM insurance_company_address WHERE insurance_company_id = %6;"
                   "DELETE FROM referrer_address WHERE referrer_id = %5; DELETE FROM referrer_phone WHERE "
                   "referrer_id = %5;"
                   "INSERT INTO person_address (person_id, type, street, city, state, postal_code) VALUES"
                   " (%1, 1, '1 Main St', 'Albany', 'NY', '12207'), (%2, 2, '2 Oak Rd', 'Troy', 'NY', "
                   "'12180'),"
                   " (%4, 2, '3 Elm St', 'Troy', 'NY', '12180'), (%7, 2, '4 Pine Rd', 'Utica', 'NY', "
                   "'13501');"
                   "INSERT INTO person_phone (person_id, type, number) VALUES (%1, 1, '518-555-0100');"
                   "INSERT INTO insurance_company_address (insurance_company_id, type, street, city, state, "
                   "postal_code)"
                   " VALUES (%6, 1, '9 Payer Way', 'Hartford', 'CT', '06103');"
                   "INSERT INTO referrer_address (referrer_id, type, street, city, state, postal_code)"
                   " VALUES (%5, 1, '5 Clinic Ave', 'Albany', 'NY', '12208');"
                   "INSERT INTO referrer_phone (referrer_id, type, number) VALUES (%5, 1, '518-555-0199');")
            .arg(doctorID)
            .arg(guarantorID)
            .arg(policyA)
            .arg(patientID)
            .arg(referrerID)
            .arg(companyID)
            .arg(strangerID);
    }

    static InsuranceSettingsPanelController *sharedPanel()
    {
        // The same window object comes back on each call, also from one test to the next. Tests
        // therefore close it and count on it starting its next showing cleared.
        return KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    }

    // Opens the window as the chart summary does, once the row is read.
    PersonGuarantorViewController *open()
    {
        // Only the id is filled in; the window reads the rest of the row itself, which is why
        // open() has to wait below.
        CorvanPerson patient;
        patient.rowID = patientID;
        InsuranceSettingsPanelController::runInsuranceSettingsSheet(parent.get(), patient,
                                                                    [this](int code) { returnCode = code; });
        PersonGuarantorViewController *view = sharedPanel()->personGuarantorViewController();
        // Waits until the row has been read and can be edited. The wait sits in a lambda so that
        // leaving it early ends the lambda only, and open() can still return the view. Callers
        // dereference editedPerson() straight away and depend on this wait.
        [&] { CORVAN_TRY_VERIFY(view->editedPerson().has_value()); }();
        return view;
    }

    // Reads one column of the patient's row as text, with a dash for NULL. An empty string and a
    // NULL therefore look different to the tests. The column name becomes part of the statement,
    // so it must be a real column of person.
    QString stored(const QString &column)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(%1::text, '-') FROM person WHERE row_id = %2")
                .arg(column)
                .arg(patientID));
    }
    // Counts the rows the trigger has logged for this patient. The trigger fires once per updated
    // row and UPDATE statement, so a save split over two statements would give 2. The log is not
    // emptied between tests or between two openings; the filter on patientID keeps other people's
    // writes out.
    int writes()
    {
        return database()
            .scalar(QStringLiteral("SELECT count(*) FROM insurance_test_person_writes WHERE row_id = %1")
                        .arg(patientID))
            .toInt();
    }

    // Chooses the person in the view's guarantor picker, as a person does.
    void pickGuarantor(PersonGuarantorViewController *view, int rowID)
    {
        // The steps mirror a person's: open the popover, select, wait until the selected contact
        // is there, then accept. Accepting before the wait is over could close the picker with
        // nothing chosen. A failed assertion here leaves this helper only, so the caller goes on.
        view->showGuarantorPickerPopover(view->guarantorButton());
        ContactPickerPopoverController *picker = view->contactPickerPopoverController();
        ASSERT_NE(picker, nullptr);
        picker->selectItemWithRowID(rowID);
        CORVAN_TRY_VERIFY(!picker->selectedCorvanContacts().isEmpty());
        picker->closeWithReturnCode(KRPopoverController::Accept);
    }

    std::unique_ptr<OtherWorkstation> workstation;
    std::unique_ptr<QWidget> parent;
    // The ids below are 0 until SetUp has inserted the rows. A test that sees 0 has met a failed
    // insert.
    int patientID = 0;
    int guarantorID = 0;
    int strangerID = 0;
    // Row id of the doctor in person and in staff alike.
    int doctorID = 0;
    int companyID = 0;
    int referrerID = 0;
    int policyA = 0;
    // The guarantor's second policy. Tests choose this one when a default to the first policy
    // would have to show.
    int policyB = 0;
    int strangerPolicy = 0;
    // -1 as long as the window has not been closed, 0 after Cancel and 1 after OK. Opening the
    // window again does not set it back to -1.
    int returnCode = -1;
    ContactsTestHost contactsHost;
    // Takes the place of the staff picker. A test sets its pick function before it clicks the
    // doctor button.
    ScriptedStaffPicker staffPicker;
};

// Each setting is changed the way a person would change it, with no write allowed until OK. Then
// one click must give one UPDATE holding all ten columns. The order of the guarantor steps follows
// the view's own rules: relation first, then person, then policy.
TEST_F(InsuranceSettings, everySettingIsSavedInOneGuardedUpdate)
{
    StaffPicking::Options asked;
    // Answers at once with a staff record that has nothing but its id, and keeps the options it
    // was called with. The view must therefore find the doctor's name by that id, and the two
    // checks on the options show that the list was asked for active doctors only.
    staffPicker.pick = [&](QWidget *, std::optional<qint64>, StaffPicking::Options options,
                           StaffPicking::Chosen chosen) {
        asked = options;
        CorvanStaff doctor;
        doctor.rowID = doctorID;
        chosen(doctor);
    };
    PersonGuarantorViewController *view = open();
    // With no settings made the patient is not ready for a claim. The same check is expected to
    // turn true further down, after the last field is filled.
    EXPECT_FALSE(view->canAcceptForInsuranceClaim());
    EXPECT_EQ(view->guarantorButtonTitle(), QStringLiteral("Select Guarantor"));

    view->staffDoctorButton()->click();
    EXPECT_TRUE(asked.onlyDoctors);
    EXPECT_TRUE(asked.onlyActiveStaff);
    // The name is looked up after the choice and may arrive a moment later, hence the wait. It is
    // the person's name, not the staff label Dr Duval.
    CORVAN_TRY_COMPARE(view->staffDoctorButton()->text(), QStringLiteral("Dora Duval"));
    view->setReferrerID(referrerID);
    // The number picked here is the number stored: 2 for the marital status and 1 for the
    // employment status come back from the row after the save.
    PopUpMenus::pick(*view->maritalStatusButton(), 2);
    PopUpMenus::pick(*view->employmentStatusButton(), 1);
    view->setSignatureOnFile(QDate(2026, 3, 4));

    view->guarantorCheckbox()->click();
    // Ticking the box has set the relation to Self, where nobody but the patient can be the
    // guarantor. The relation is changed before the person is picked, because a change of relation
    // afterwards would drop that person again.
    PopUpMenus::pick(*view->relationToGuarantorButton(), 2);
    pickGuarantor(view, guarantorID);
    CORVAN_TRY_COMPARE(view->guarantorButtonTitle(), QStringLiteral("Bob Lee"));
    PopUpMenus::pick(*view->guarantorPolicyTypeButton(), 5);

    // The picker lists the guarantor's policies and no one else's.
    view->showGuarantorInsurancePolicyPickerPopover(view->guarantorPolicyButton());
    InsurancePolicyPickerPopoverController *picker = view->insurancePolicyPickerPopoverController();
    ASSERT_NE(picker, nullptr);
    InsurancePolicyTableViewController *policies =
        picker->insurancePolicyPickerViewController()->insurancePolicyTableViewController();
    // The rows are collected and sorted because only the set of policies matters here, not the
    // order in which the table shows them.
    QList<qint64> listed;
    for (const auto &row : policies->controllerArrangedObjects())
        listed << row->rowID().value_or(0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<qint64> {policyA, policyB}));
    // The second policy is taken, so a picker that returned its first row whatever was selected
    // would not pass.
    picker->selectItemWithRowID(policyB);
    picker->closeWithReturnCode(KRPopoverController::Accept);
    CORVAN_TRY_COMPARE(view->guarantorPolicyButton()->text(), QStringLiteral("Dental Plan"));
    QTest::keyClicks(view->guarantorPatientTrackerField(), QStringLiteral("P-77"));
    EXPECT_TRUE(view->canAcceptForInsuranceClaim());
    // Up to here the choices live only in the view's edited copy of the person. One logged write
    // would mean that a control saves on its own.
    EXPECT_EQ(writes(), 0);

    Screenshots::saveLightAndDark(sharedPanel()->window(), QStringLiteral("insurance-settings"));

    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    // Ten columns changed and one UPDATE logged. With one statement the row can never hold half of
    // the settings, for instance a guarantor without the policy type chosen with it.
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(stored(QStringLiteral("doctor_id")), QString::number(doctorID));
    EXPECT_EQ(stored(QStringLiteral("referrer_id")), QString::number(referrerID));
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("employment_status")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("signature_on_file")), QStringLiteral("2026-03-04"));
    EXPECT_EQ(stored(QStringLiteral("relation_to_guarantor")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("guarantor_id")), QString::number(guarantorID));
    EXPECT_EQ(stored(QStringLiteral("guarantor_policy_type")), QStringLiteral("5"));
    EXPECT_EQ(stored(QStringLiteral("guarantor_policy_id")), QString::number(policyB));
    EXPECT_EQ(stored(QStringLiteral("guarantor_patient_tracker")), QStringLiteral("P-77"));
    // The other guarantor was not touched and must still be NULL, shown as a dash.
    EXPECT_EQ(stored(QStringLiteral("relation_to_other_guarantor")), QStringLiteral("-"));

    // Opened again without a change, OK writes nothing.
    open();
    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    // The count is still 1 from the first save. An UPDATE that wrote the same values again would
    // have fired the trigger and made it 2.
    EXPECT_EQ(writes(), 1);
}

// Follows the relation through its states: none, Self, another relation, yet another one, and none
// again. At each change it checks which dependent values must go. Values entered under one
// relation must not survive into the next, or a claim would name a guarantor who does not fit the
// relation.
TEST_F(InsuranceSettings, selfMakesThePatientTheGuarantorAndANewRelationDropsTheGuarantorsItems)
{
    PersonGuarantorViewController *view = open();
    // A secondary guarantor makes no sense without a primary one, so this box stays disabled until
    // the primary side is filled in.
    EXPECT_FALSE(view->otherGuarantorCheckbox()->isEnabled());

    // Ticking the box on a patient without a relation: Self, the patient.
    view->guarantorCheckbox()->click();
    EXPECT_EQ(view->relationToGuarantor(), std::optional<qint32>(1));
    EXPECT_EQ(view->editedPerson()->guarantorID, std::optional<qint32>(patientID));
    CORVAN_TRY_COMPARE(view->guarantorButtonTitle(), QStringLiteral("Ann Lee"));
    // Nobody else can be chosen under Self.
    view->showGuarantorPickerPopover(view->guarantorButton());
    // The popover may never have been created, or may exist and be hidden. All of these count as
    // not shown.
    const ContactPickerPopoverController *picker = view->contactPickerPopoverController();
    EXPECT_TRUE(!picker || !picker->popover() || !picker->popover()->isVisible());

    // Fills the four values that hang on the relation: the person, the policy type, the policy and
    // the identifier. The field is cleared first because key clicks add to the text already there;
    // a second call would otherwise give T1T1 if the old text had stayed. Call it after the
    // relation is set, as setting a new relation removes what it filled.
    const auto fill = [&] {
        view->setGuarantorID(guarantorID);
        view->setGuarantorPolicyType(5);
        view->setGuarantorPolicyID(policyA);
        view->guarantorPatientTrackerField()->clear();
        QTest::keyClicks(view->guarantorPatientTrackerField(), QStringLiteral("T1"));
    };
    view->setRelationToGuarantor(2);
    fill();
    // The same relation again changes nothing.
    view->setRelationToGuarantor(2);
    // Setting relation 2 while it is already 2 must not count as a change, or merely choosing the
    // same menu item again would cost the user the guarantor and the policy.
    EXPECT_EQ(view->editedPerson()->guarantorID, std::optional<qint32>(guarantorID));
    EXPECT_EQ(view->editedPerson()->guarantorPatientTracker, std::optional<QString>(QStringLiteral("T1")));
    // Another relation drops the guarantor, the type, the policy and the
    // patient's identifier.
    PopUpMenus::pick(*view->relationToGuarantorButton(), 3);
    // From relation 2 to 3, this time through the pop-up. The four values are checked one by one
    // in the edited copy.
    EXPECT_EQ(view->editedPerson()->relationToGuarantor, std::optional<qint32>(3));
    EXPECT_EQ(view->editedPerson()->guarantorID, std::nullopt);
    EXPECT_EQ(view->editedPerson()->guarantorPolicyType, std::nullopt);
    EXPECT_EQ(view->editedPerson()->guarantorPolicyID, std::nullopt);
    EXPECT_EQ(view->editedPerson()->guarantorPatientTracker, std::nullopt);
    // The field on screen must be emptied along with the record. Text left in it would look as if
    // it were going to be saved.
    EXPECT_EQ(view->guarantorPatientTrackerField()->text(), QString());

    // The other guarantor's box opens with a primary policy; its labels are
    // dark red only while it is ticked.
    fill();
    // fill() has brought back the primary guarantor and policy under relation 3, and with them the
    // second box becomes available.
    ASSERT_TRUE(view->otherGuarantorCheckbox()->isEnabled());
    const QColor missing = CorvanColors::corvanLabelMissingEssentialDataColor();
    EXPECT_NE(view->otherGuarantorLabel()->palette().color(QPalette::WindowText), missing);
    view->otherGuarantorCheckbox()->click();
    // The second box behaves as the first one did: ticked without a relation it starts with Self,
    // here 1, and with the patient as guarantor.
    EXPECT_EQ(view->relationToOtherGuarantor(), std::optional<qint32>(1));
    EXPECT_EQ(view->editedPerson()->otherGuarantorID, std::optional<qint32>(patientID));
    view->setRelationToOtherGuarantor(4);
    // The colour is read after the relation has left Self and before another guarantor is set, so
    // it is the state with an open question that is tested.
    EXPECT_EQ(view->otherGuarantorLabel()->palette().color(QPalette::WindowText), missing);
    view->setOtherGuarantorID(strangerID);
    view->setOtherGuarantorPolicyID(strangerPolicy);

    // Unticking the primary box drops both guarantors with their items.
    view->guarantorCheckbox()->click();
    // A reference into the view's edited copy, taken after the click, so the checks below read the
    // state that the unticking left.
    const CorvanPerson &edited = *view->editedPerson();
    EXPECT_EQ(edited.relationToGuarantor, std::nullopt);
    EXPECT_EQ(edited.guarantorID, std::nullopt);
    EXPECT_EQ(edited.guarantorPolicyID, std::nullopt);
    EXPECT_EQ(edited.relationToOtherGuarantor, std::nullopt);
    EXPECT_EQ(edited.otherGuarantorID, std::nullopt);
    EXPECT_EQ(edited.otherGuarantorPolicyID, std::nullopt);
    // The second box must be unticked too, not just emptied of its values; otherwise the window
    // would show a secondary guarantor that the record no longer has.
    EXPECT_EQ(view->otherGuarantorCheckboxState(), 0);

    // The provider tax type stays 1 (SSN) or 2 (EIN).
    for (const auto &[given, kept] : {std::pair {0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 2}, {7, 2}}) {
        // Values outside the range are brought to its nearest end rather than ignored: -5 and 0
        // give 1, while 3 and 7 give 2.
        view->setProviderClaimTaxType(given);
        EXPECT_EQ(view->providerClaimTaxType(), kept) << given;
    }
}

// Two people edit different columns of one row. The window must take in the colleague's values as
// they arrive, keep its own edit, and on OK write without setting the colleague's columns back.
TEST_F(InsuranceSettings, anotherWorkstationsChangeToAColumnNotTouchedHereSurvives)
{
    PersonGuarantorViewController *view = open();
    PopUpMenus::pick(*view->maritalStatusButton(), 3);
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET employment_status = 2, referrer_id = %1 WHERE row_id = %2")
            .arg(referrerID)
            .arg(patientID)));
    // Waits for the change to reach the window by itself, with no reload asked for. The fetched
    // copy is what the database holds, the edited copy is what the user sees and will save.
    EXPECT_EVENTUALLY_EQ(view->fetchedPerson()->employmentStatus, std::optional<qint32>(2));
    // Column by column, the edited copy follows the fetched one where the user has changed
    // nothing, and keeps the user's value where something was changed. Here employment status
    // moves to 2 and the referrer is filled in, while the marital status stays at the 3 chosen
    // before.
    EXPECT_EQ(view->editedPerson()->employmentStatus, std::optional<qint32>(2));
    EXPECT_EQ(view->editedPerson()->referrerID, std::optional<qint32>(referrerID));
    EXPECT_EQ(view->editedPerson()->maritalStatus, std::optional<qint32>(3));

    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("employment_status")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("referrer_id")), QString::number(referrerID));
}

// Both sides change the same column. The user has picked 1 on the basis of an empty value, and
// meanwhile the row holds 2. The first OK must be refused as a whole; after the window has learned
// of the 2, a second OK is a decision made with that knowledge and goes through.
TEST_F(InsuranceSettings, aConflictingChangeIsRefusedWithTheAlertAndTheEditsStay)
{
    PersonGuarantorViewController *view = open();
    PopUpMenus::pick(*view->maritalStatusButton(), 1);
    // Written elsewhere and not yet heard of here: the guard refuses.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET marital_status = 2 WHERE row_id = %1").arg(patientID)));
    ScriptedAlertPresenter alerts;
    // The answer is queued before the click, because the alert is raised and answered while the
    // click is still being handled. Do not put a wait between the colleague's write and that
    // click: once the window has heard of the 2, the save succeeds, as the second half of the test
    // shows.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    sharedPanel()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(
        alerts.alerts().first().informativeText,
        QStringLiteral("The command could not be completed and changes were not saved to the database."));
    // Still -1: the completion handler has not run, so the caller has not been told that anything
    // was saved.
    EXPECT_EQ(returnCode, -1);
    EXPECT_TRUE(sharedPanel()->window()->isVisible());
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("2"));

    // Once the row is heard the edit is still there, and saving it again is
    // the person's explicit choice.
    EXPECT_EVENTUALLY_EQ(view->fetchedPerson()->maritalStatus, std::optional<qint32>(2));
    // Hearing the new value moves only the fetched copy to 2. The edit stays at 1, so the user
    // sees their own choice again and need not repeat it.
    EXPECT_EQ(view->editedPerson()->maritalStatus, std::optional<qint32>(1));
    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("1"));
}

// The edits include ticking the guarantor box, which sets the relation and the guarantor without
// further input, so even such derived values must vanish with Cancel.
TEST_F(InsuranceSettings, cancelWritesNothing)
{
    PersonGuarantorViewController *view = open();
    view->guarantorCheckbox()->click();
    PopUpMenus::pick(*view->maritalStatusButton(), 2);
    view->setSignatureOnFile(QDate(2026, 1, 2));
    sharedPanel()->cancelButton()->click();
    EXPECT_EQ(returnCode, 0);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(stored(QStringLiteral("relation_to_guarantor")), QStringLiteral("-"));
    // The shared window starts its next showing cleared.
    EXPECT_FALSE(view->editedPerson().has_value());
}

// One long path through the policy panel: list, add, edit beside a colleague's change, delete with
// its three outcomes, and finally the choice that goes back to the patient. The steps build on
// each other, as the policy added first is the one later edited and deleted.
TEST_F(InsuranceSettings, thePolicyPanelChoosesAPolicyAndAddsEditsAndDeletesThem)
{
    PersonGuarantorViewController *view = open();
    view->setRelationToGuarantor(2);
    view->setGuarantorID(guarantorID);
    // Typed now so that the end of the test can show it being dropped when the policy changes.
    QTest::keyClicks(view->guarantorPatientTrackerField(), QStringLiteral("X9"));
    view->guarantorPolicyPanelButton()->click();
    auto *panel = KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>();
    ASSERT_TRUE(panel->window()->isVisible());
    InsurancePolicyTableViewController *list =
        panel->insurancePolicyViewController()->insurancePolicyTableViewController();
    // The list is filled from the database after the panel opens; the two rows are the
    // guarantor's, without the stranger's policy.
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);

    // A new policy for the guarantor through the entry window.
    list->addButton()->click();
    auto *entry = KRWindowController::sharedInstance<InsurancePolicyEntryPanelController>();
    ASSERT_TRUE(entry->window()->isVisible());
    // The entry window is handed the holder by the list it was opened from. Without it the new
    // policy would belong to nobody and not appear in this list.
    EXPECT_EQ(entry->insurancePolicy().guarantorID, std::optional<qint32>(guarantorID));
    EXPECT_FALSE(entry->acceptButton()->isEnabled());
    // Blanks are typed and the company is chosen next, so that when the button is checked again
    // the name is the one thing still wanting.
    QTest::keyClicks(entry->form()->nameField(), QStringLiteral("   "));
    entry->form()->companyButton()->setCurrentContactRowID(companyID);
    // The row id is set from code here, so the signal that normally follows a choice is emitted by
    // hand to let the form take in the company.
    emit entry->form()->companyButton()->currentContactRowIDChanged();
    // A name of blanks is no name.
    EXPECT_FALSE(entry->acceptButton()->isEnabled());
    EXPECT_EQ(entry->form()->nameLabel()->palette().color(QPalette::WindowText),
              CorvanColors::corvanLabelMissingEssentialDataColor());
    entry->form()->nameField()->clear();
    QTest::keyClicks(entry->form()->nameField(), QStringLiteral("Vision Plan"));
    QTest::keyClicks(entry->form()->numberField(), QStringLiteral("V-1"));
    ASSERT_TRUE(entry->acceptButton()->isEnabled());
    entry->acceptButton()->click();
    EXPECT_FALSE(entry->window()->isVisible());
    // Looks the policy up by name, holder, company and number together. If one of them was not
    // stored, no row matches and the id is 0, which the assertion below catches before the id is
    // used further.
    const int visionID =
        database()
            .scalar(QStringLiteral("SELECT row_id FROM insurance_policy WHERE policy_name = 'Vision Plan' "
                                   "AND guarantor_id = %1 AND company_id = %2 AND policy_number = 'V-1'")
                        .arg(guarantorID)
                        .arg(companyID))
            .toInt();
    ASSERT_GT(visionID, 0);
    // The panel is still open behind the entry window and has to pick up the new row on its own:
    // two policies before, three now.
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 3);

    // The editor changes the policy with a guarded update; another
    // workstation's change to another column stays.
    list->selectItemsWithRowIDs({visionID}, false);
    list->editButton()->click();
    InsurancePolicyEditorViewController *editor =
        list->insurancePolicyEditorPopoverController()->popoverInsurancePolicyEditorViewController();
    // The editor reads the row after it opens. Typing before that could be lost when the stored
    // values are put into the fields.
    CORVAN_TRY_VERIFY(editor->editedInsurancePolicy().has_value());
    editor->form()->employerField()->clear();
    QTest::keyClicks(editor->form()->employerField(), QStringLiteral("Mill Co"));
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE insurance_policy SET notes = 'from the desk' WHERE row_id = %1")
            .arg(visionID)));
    // The save waits until the colleague's note has arrived, so this is the merge of two columns
    // and not a conflict.
    EXPECT_EVENTUALLY_EQ(editor->fetchedInsurancePolicy()->notes,
                         std::optional<QString>(QStringLiteral("from the desk")));
    editor->acceptButton()->click();
    // Both values are joined in SQL. Since joining with NULL gives NULL, the text matches only if
    // the employer was saved and the note from the other workstation is still there.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT employer || '/' || notes FROM insurance_policy WHERE row_id = %1")
                      .arg(visionID)),
              QStringLiteral("Mill Co/from the desk"));

    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("insurance-policy-list"));

    // Deleting asks first; Cancel keeps the policy, and so does a refusal,
    // which is told.
    ScriptedAlertPresenter alerts;
    // In the question before a deletion the first button is Cancel; the second, one number higher,
    // deletes.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    list->deleteButton()->click();
    EXPECT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM insurance_policy WHERE row_id = %1").arg(visionID)),
              QStringLiteral("1"));
    // Makes the database itself refuse the deletion, after the user has confirmed it.
    ASSERT_TRUE(database().exec(
        "CREATE OR REPLACE FUNCTION policy_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER policy_test_refuse BEFORE DELETE ON "
        "insurance_policy FOR EACH ROW EXECUTE FUNCTION policy_test_refuse()"));
    // Two answers are queued for one click: Delete for the question, then a button for the error
    // alert that follows the refusal.
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    list->deleteButton()->click();
    // Dropped before the checks, so that a failed assertion below does not leave behind a table
    // from which no policy can be deleted.
    ASSERT_TRUE(database().exec("DROP TRIGGER policy_test_refuse ON insurance_policy"));
    // The presenter keeps all its alerts: one from the cancelled deletion, then the question and
    // the error from the refused one.
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts().last().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM insurance_policy WHERE row_id = %1").arg(visionID)),
              QStringLiteral("1"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    list->deleteButton()->click();
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) FROM insurance_policy WHERE row_id = %1").arg(visionID)),
              QStringLiteral("0"));

    // The policy selected when the window closes becomes the patient's, and
    // the patient's identifier under the old one goes.
    list->selectItemsWithRowIDs({policyA}, false);
    // Cancel on this panel merely closes it. The selection still counts, so the patient's policy
    // becomes policyA through the very button that discards changes in other windows.
    panel->cancelButton()->click();
    EXPECT_EQ(view->editedPerson()->guarantorPolicyID, std::optional<qint32>(policyA));
    // The identifier X9 was typed without this policy and belongs to the old state; with a new
    // policy it must be asked for again.
    EXPECT_EQ(view->editedPerson()->guarantorPatientTracker, std::nullopt);
}

// The texts of a policy row.
TEST(InsurancePolicyRow, textsOfAPolicyRow)
{
    // This test has no fixture and no database, so it has to set the language itself before it
    // compares English texts.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
    // Builds a row object from values in memory. A company gets an id together with its name,
    // while without a company the result keeps an empty company record. The id 4 has no meaning
    // beyond being set.
    const auto rowOf = [](const CorvanInsurancePolicy &policy, std::optional<QString> company) {
        auto result = std::make_shared<CorvanInsurancePolicyTableViewDataResult>();
        result->insurancePolicy = policy;
        if (company) {
            result->insuranceCompany.rowID = 4;
            result->insuranceCompany.nameCompany = company;
        }
        auto row = std::make_shared<InsurancePolicyTableViewController_DataObject>();
        row->setDataResult(result);
        return row;
    };
    CorvanInsurancePolicy bare;
    bare.rowID = 1;
    // Of the five possible lines, number, company and expiry are shown even when unknown, each
    // with its own wording. The guarantor's identifier and the employer are left out when they are
    // not set, so a bare policy gives three lines and a full one five.
    const auto empty = rowOf(bare, std::nullopt);
    EXPECT_EQ(empty->absolutePolicyNameString(), QStringLiteral("Policy: name not set"));
    EXPECT_EQ(empty->multilinePolicySummaryString(),
              QStringLiteral("Policy Number: Not Found\nInsurance Company: Not Found\nExpiry Date Unknown"));

    CorvanInsurancePolicy full = bare;
    full.policyName = QStringLiteral("Family");
    full.policyNumber = QStringLiteral("N1");
    full.guarantorNumber = QStringLiteral("G2");
    full.employer = QStringLiteral("Mill");
    full.expiryDate = QDate(2030, 5, 6);
    const auto row = rowOf(full, QStringLiteral("Acme"));
    EXPECT_EQ(row->absolutePolicyNameString(), QStringLiteral("Family"));
    const QStringList lines = row->multilinePolicySummaryString().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Policy Number: N1"));
    EXPECT_EQ(lines[1], QStringLiteral("GuarantorID: G2"));
    EXPECT_EQ(lines[2], QStringLiteral("Insurance Company: Acme"));
    // Only the beginning is compared, so the test does not depend on how the date itself is
    // written.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Expires: "))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Employer: Mill"));

    // A date stands for noon: expired from noon of that day.
    EXPECT_FALSE(row->isExpired(QDateTime(QDate(2030, 5, 6), QTime(11, 59))));
    EXPECT_TRUE(row->isExpired(QDateTime(QDate(2030, 5, 6), QTime(12, 1))));
    // A row that has no data yet gives an empty text. The wording "Policy: name not set" is for a
    // policy that was read and has no name.
    EXPECT_EQ(std::make_shared<InsurancePolicyTableViewController_DataObject>()->absolutePolicyNameString(),
              QString());
}

// The staff editor the check opens, as a test sees it, with the field it
// puts the caret in.
struct StaffEditorRecorder : InstalledHost<InsuranceHost>
{
    // Called by the readiness check in place of opening the real editor. It notes who was to be
    // edited and at which field, and shows no window.
    void showStaffEditor(QWidget *, const CorvanStaff &staff, StaffValue value) override
    {
        shown << staff.rowID.value_or(0);
        // Indexed by the number of the StaffValue, 0 to 3. A value added to that enumeration needs
        // an entry here as well, or the lookup would run past the end of the array.
        const char *names[] = {"", "ssn", "ein", "npi"};
        field = QString::fromLatin1(names[int(value)]);
    }
    // The ids in the order of the calls. The test compares the whole list, so a second opening for
    // one alert would be noticed too.
    QList<qint32> shown;
    QString field;
};

// Where the caret of the contact card is: "<label>/<placeholder>" in a
// detail's field (the placeholder names an address's part), "birthday",
// "signature" or "npi"; empty elsewhere.
QString cardCaret(KRPersonViewPanelController *card)
{
    // Asks the window for its own focus widget rather than the application. That works even when
    // the window is not the active one, as can happen on a machine running tests.
    QWidget *focus = card->window()->focusWidget();
    KRPersonViewController *contact = card->personViewController();
    if (!focus)
        return {};
    ContactEditorViewController *form = contact->contactEditorViewController();
    // The birthday and signature controls are buttons. They are compared before the cast to a line
    // edit below, which would turn them into null and report them as no field at all.
    if (focus == form->headerDateOfBirthButton())
        return QStringLiteral("birthday");
    if (focus == contact->signatureOnFileButton() || focus == form->personSignatureOnFileButton())
        return QStringLiteral("signature");
    auto *field = qobject_cast<QLineEdit *>(focus);
    if (!field)
        return {};
    // The extra part of the card, which holds the NPI, is tested before the detail rows, since the
    // rows are recognised by their layout and not by what they contain.
    if (contact->auxiliaryKindView() && contact->auxiliaryKindView()->isAncestorOf(field))
        return QStringLiteral("npi");
    // A detail row: its type pop-up beside its fields; a phone's one field
    // needs no name.
    auto *type = field->parentWidget()->findChild<QComboBox *>(QString(), Qt::FindDirectChildrenOnly);
    // Counts the line edits that share the field's direct parent. An address row has several, so
    // the placeholder tells which one is meant, as in home/City. A phone row has one and gives
    // just work/ with nothing after the slash.
    const QList<QLineEdit *> row =
        field->parentWidget()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly);
    // A line edit outside the form, or one without a type pop-up next to it, is not a detail row
    // and gives the empty answer.
    if (!form->view()->isAncestorOf(field) || !type)
        return {};
    return type->currentText() + QLatin1Char('/') + (row.size() > 1 ? field->placeholderText() : QString());
}

TEST_F(InsuranceSettings, theClaimReadinessCheckStopsAtTheFirstGapInOrderAndOffersItsEditor)
{
    // Without the program's staff list: the check reads the doctor's staff
    // row as stored, so a list that has not arrived yet (or lags behind an
    // NPI just entered) neither ends the check without a word nor hides a
    // change.
    Globals::sharedInstance().setLoginManager(nullptr);
    // Installed for the whole test, so that gaps in the doctor's staff row end here and not in a
    // real editor window.
    StaffEditorRecorder staffEditor;
    ScriptedAlertPresenter alerts;
    KRWindowController *card = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    follow(card);
    // The stranger needs a policy with a company for the secondary guarantor cases. It is separate
    // from strangerPolicy and stays the same through all cases.
    const int otherPolicy = insertPolicy(strangerID, QStringLiteral("Second Plan"));
    const QString complete = completeRecordsSQL();
    // Adds a complete secondary guarantor on top of the complete records. It ends with a semicolon
    // so that a case can append the one change that breaks it.
    const QString secondary =
        QStringLiteral("UPDATE person SET relation_to_other_guarantor = 2, other_guarantor_id = %1,"
                       " other_guarantor_policy_type = 1, other_guarantor_policy_id = %2 WHERE row_id = %3;")
            .arg(strangerID)
            .arg(otherPolicy)
            .arg(patientID);
    // Returns a single statement without a closing semicolon. To join a further statement to it,
    // the semicolon has to be added, as the last case does.
    const auto patientSet = [&](const char *assignment) {
        return QStringLiteral("UPDATE person SET %1 WHERE row_id = %2")
            .arg(QLatin1String(assignment))
            .arg(patientID);
    };
    // The same for statements about one row of another table, where the id replaces %1.
    const auto onRow = [](const char *statement, int rowID) {
        return QString::fromLatin1(statement).arg(rowID);
    };

    // Which editor Edit (or the alert itself) opens.
    enum Editor { None, Doctor, Patient, Guarantor, Stranger, Company, Referrer, Staff };
    // A case makes one change to complete records and says what the check must do with it. A null
    // title means it passes; an empty title means it refuses without an alert; otherwise title and
    // text describe the alert. The editor can be set while offersEdit is false: a missing birth
    // date opens the person's card from the alert itself, with no Edit button.
    struct Case
    {
        const char *name;
        QString change; // run on the complete records before the window opens
        const char *title; // null: passes, or fails silently when text is set to ""
        const char *text;
        bool offersEdit;
        Editor editor;
        const char *caret = ""; // the field the editor opens on (cardCaret, or the staff editor's)
    };
    // Since a case spoils one thing, the alert it gets can come from that gap alone. The states
    // show the rule for a valid one: trimmed and in either case, two letters, so ' ny ' passes,
    // while NYC, N1, N and the empty string are refused. The policy without a company is the one
    // that stops the check without a word. The last case clears the referrer's NPI and unselects
    // the referrer, to show that an unselected referrer is not checked.
    const QList<Case> cases = {
        {"complete", QString(), nullptr, nullptr, false, None},
        {"lower-case state",
         onRow("UPDATE person_address SET state = ' ny ' WHERE person_id = %1", patientID), nullptr, nullptr,
         false, None},
        {"no home address: the first address stands in",
         onRow("UPDATE person_address SET type = 3 WHERE person_id = %1", patientID), nullptr, nullptr, false,
         None},
        {"no doctor", patientSet("doctor_id = NULL"), "Missing Doctor Selection",
         "You must select a doctor to make a valid insurance claim.", false, None},
        {"doctor SSN", onRow("UPDATE person SET social_insurance_number = NULL WHERE row_id = %1", doctorID),
         "Missing Doctor SSN", "missing Social Security Number", true, Staff, "ssn"},
        {"doctor EIN", onRow("UPDATE person SET ei_number = NULL WHERE row_id = %1", doctorID),
         "Missing Doctor EIN", "missing Employment Insurance Number", true, Staff, "ein"},
        {"doctor's work address only a home one",
         onRow("UPDATE person_address SET type = 2 WHERE person_id = %1", doctorID),
         "Address Information Incomplete", "doctor you have selected is missing Work Address", true, Doctor,
         "work/Street"},
        {"doctor's postal code",
         onRow("UPDATE person_address SET postal_code = NULL WHERE person_id = %1", doctorID),
         "Address Information Incomplete", "doctor you have selected is missing Work Address", true, Doctor,
         "work/Postal Code"},
        {"doctor's state of three",
         onRow("UPDATE person_address SET state = 'NYC' WHERE person_id = %1", doctorID),
         "Address Information Incomplete", "the doctor you have selected has an invalid State", true, Doctor,
         "work/State"},
        {"doctor's state with a digit",
         onRow("UPDATE person_address SET state = 'N1' WHERE person_id = %1", doctorID),
         "Address Information Incomplete", "the doctor you have selected has an invalid State", true, Doctor,
         "work/State"},
        {"doctor's phone number",
         onRow("UPDATE person_phone SET number = NULL WHERE person_id = %1", doctorID),
         "Phone Information Incomplete", "missing Work Phone", true, Doctor, "work/"},
        {"doctor's NPI", onRow("UPDATE staff SET npi = NULL WHERE row_id = %1", doctorID), "Missing NPI",
         "doctor you have selected is missing a NPI", true, Staff, "npi"},
        {"marital status", patientSet("marital_status = NULL"), "Missing Marital Status Information",
         "marital status", false, None},
        {"patient's birth date", patientSet("date_of_birth = NULL"), "Missing Date Of Birth",
         "The patient must have Date Of Birth", false, Patient, "birthday"},
        {"patient's address", onRow("DELETE FROM person_address WHERE person_id = %1", patientID),
         "Address Information Incomplete", "patient you have selected is missing Address", true, Patient,
         "home/Street"},
        {"patient's state of one",
         onRow("UPDATE person_address SET state = 'N' WHERE person_id = %1", patientID),
         "Address Information Incomplete", "the patient you have selected has an invalid State", true,
         Patient, "home/State"},
        {"patient's signature", patientSet("signature_on_file = NULL"), "Missing Signature On File",
         "The patient must have a signature", false, None},
        {"relation", patientSet("relation_to_guarantor = NULL"), "Missing Guarantor Information",
         "Relation To Guarantor", false, None},
        {"policy type", patientSet("guarantor_policy_type = NULL"), "Missing Guarantor Information",
         "guarantor insurance policy type", false, None},
        {"policy", patientSet("guarantor_policy_id = NULL"), "Missing Guarantor Information",
         "guarantor insurance policy must be selected", false, None},
        {"policy's company",
         onRow("UPDATE insurance_policy SET company_id = NULL WHERE row_id = %1", policyA), "", "", false,
         None},
        {"company's address",
         onRow("UPDATE insurance_company_address SET street = NULL WHERE insurance_company_id = %1",
               companyID),
         "Address Information Incomplete", "insurance company of the guarantor insurance policy", true,
         Company, "work/Street"},
        {"company's state",
         onRow("UPDATE insurance_company_address SET state = 'C' WHERE insurance_company_id = %1", companyID),
         "Address Information Incomplete", "insurance company of the guarantor insurance policy you", true,
         Company, "work/State"},
        {"guarantor", patientSet("guarantor_id = NULL"), "Missing Guarantor Information",
         "The guarantor must be selected", false, None},
        {"guarantor's birth date",
         onRow("UPDATE person SET date_of_birth = NULL WHERE row_id = %1", guarantorID),
         "Missing Date Of Birth", "The guarantor must have Date Of Birth", false, Guarantor, "birthday"},
        {"guarantor's city", onRow("UPDATE person_address SET city = NULL WHERE person_id = %1", guarantorID),
         "Address Information Incomplete", "guarantor you have selected is missing Address", true, Guarantor,
         "home/City"},
        {"guarantor's state",
         onRow("UPDATE person_address SET state = 'NEW' WHERE person_id = %1", guarantorID),
         "Address Information Incomplete", "the guarantor you have selected has an invalid State", true,
         Guarantor, "home/State"},
        {"guarantor's signature",
         onRow("UPDATE person SET signature_on_file = NULL WHERE row_id = %1", guarantorID),
         "Missing Signature On File", "The guarantor must have a signature", true, Guarantor, "signature"},
        {"secondary complete", secondary, nullptr, nullptr, false, None},
        {"secondary policy type", secondary + patientSet("other_guarantor_policy_type = NULL"),
         "Missing Secondary Guarantor Information", "secondary guarantor insurance policy type", false, None},
        {"secondary guarantor's signature",
         secondary + onRow("UPDATE person SET signature_on_file = NULL WHERE row_id = %1", strangerID),
         "Missing Signature On File", "secondary guarantor must have a signature", true, Stranger,
         "signature"},
        {"referrer's address", onRow("DELETE FROM referrer_address WHERE referrer_id = %1", referrerID),
         "Address Information Incomplete", "referrer you have selected is missing Work Address", true,
         Referrer, "work/Street"},
        {"referrer's state",
         onRow("UPDATE referrer_address SET state = '' WHERE referrer_id = %1", referrerID),
         "Address Information Incomplete", "the referrer you have selected has an invalid State", true,
         Referrer, "work/State"},
        {"referrer's phone", onRow("DELETE FROM referrer_phone WHERE referrer_id = %1", referrerID),
         "Phone Information Incomplete", "referrer you have selected is missing Work Phone", true, Referrer,
         "work/"},
        {"referrer's NPI", onRow("UPDATE referrer SET npi = NULL WHERE row_id = %1", referrerID),
         "Missing NPI", "referrer you have selected is missing a NPI", true, Referrer, "npi"},
        {"no referrer",
         patientSet("referrer_id = NULL") + QStringLiteral(";")
             + onRow("UPDATE referrer SET npi = NULL WHERE row_id = %1", referrerID),
         nullptr, nullptr, false, None},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window must be opened anew for each case, because its view has to read the rows as
        // that case leaves them.
        if (sharedPanel()->window()->isVisible())
            sharedPanel()->closeWithCode(0);
        // Restores all records first. Without it the gaps would add up, and from the second case
        // on the check would stop at an earlier one.
        ASSERT_TRUE(database().exec(complete));
        if (!c.change.isEmpty()) {
            ASSERT_TRUE(database().exec(c.change));
        }
        PersonGuarantorViewController *view = open();
        // Ticks the second guarantor's box exactly when the patient's row has such a relation, so
        // the secondary cases are checked with the box on and the others with it off.
        view->setOtherGuarantorCheckboxState(view->editedPerson()->relationToOtherGuarantor ? 1 : 0);
        // The presenter gathers alerts over all cases, so a case is judged by how far the count
        // moves, not by the count itself.
        const qsizetype before = alerts.alerts().size();
        staffEditor.shown.clear();
        // Null and empty titles both mean that no alert may appear. They differ in the result
        // expected below, where only the null title stands for a pass.
        const bool alerted = c.title && *c.title;
        // Queued before the check runs, because the alert is answered from within it.
        if (alerted)
            alerts.answerNext(AlertPresenter::FirstButtonReturn); // Edit where offered

        EXPECT_EQ(view->verifyEditedLinkedDataIsValidForMakingInsuranceClaim(), c.title == nullptr);
        if (!alerted) {
            EXPECT_EQ(alerts.alerts().size(), before);
        } else {
            ASSERT_EQ(alerts.alerts().size(), before + 1);
            const AlertPresenter::Alert &alert = alerts.alerts().last();
            EXPECT_EQ(alert.messageText, QString::fromUtf8(c.title));
            EXPECT_TRUE(alert.informativeText.contains(QString::fromUtf8(c.text)))
                << alert.informativeText.toStdString();
            // An alert that offers no editor names no buttons of its own, so an empty list is
            // expected for it.
            const QStringList buttons =
                c.offersEdit ? QStringList {QStringLiteral("Edit"), QStringLiteral("Cancel")} : QStringList();
            EXPECT_EQ(alert.buttonTitles, buttons);
        }
        // The editor of the record at fault, and no other.
        const CorvanContact *shown = card->window()->isVisible()
                                         ? static_cast<KRPersonViewPanelController *>(card)->currentContact()
                                         : nullptr;
        // Row ids come from separate tables and may be equal. The cast makes sure that a company
        // or a referrer with the doctor's id is not mistaken for the doctor.
        const auto person = dynamic_cast<const CorvanPerson *>(shown);
        const std::optional<qint32> shownPerson = person ? person->rowID : std::nullopt;
        switch (c.editor) {
        case None:
            EXPECT_EQ(shown, nullptr);
            break;
        case Doctor:
            EXPECT_EQ(shownPerson, std::optional<qint32>(doctorID));
            break;
        case Patient:
            EXPECT_EQ(shownPerson, std::optional<qint32>(patientID));
            break;
        case Guarantor:
            EXPECT_EQ(shownPerson, std::optional<qint32>(guarantorID));
            break;
        case Stranger:
            EXPECT_EQ(shownPerson, std::optional<qint32>(strangerID));
            break;
        case Company: {
            const auto company = dynamic_cast<const CorvanInsuranceCompany *>(shown);
            EXPECT_EQ(company ? company->rowID : std::nullopt, std::optional<qint32>(companyID));
            break;
        }
        case Referrer: {
            const auto referrer = dynamic_cast<const CorvanReferrer *>(shown);
            EXPECT_EQ(referrer ? referrer->rowID : std::nullopt, std::optional<qint32>(referrerID));
            break;
        }
        case Staff:
            // Tax numbers and the NPI of the doctor are corrected in the staff editor, so the
            // contact card has to stay closed.
            EXPECT_EQ(shown, nullptr);
            break;
        }
        // Compared in all cases: the list must hold the doctor once when the staff editor is
        // expected, and be empty otherwise.
        EXPECT_EQ(staffEditor.shown, c.editor == Staff ? QList<qint32> {doctorID} : QList<qint32> {});
        // Edit leads to the very field the alert names.
        if (c.editor == Staff)
            EXPECT_EQ(staffEditor.field.toStdString(), c.caret);
        else if (c.editor != None)
            CORVAN_TRY_COMPARE(cardCaret(static_cast<KRPersonViewPanelController *>(card)).toStdString(),
                               std::string(c.caret));
        // The card is closed and seen to be gone before the next round, where a card still visible
        // would be taken for that case's editor.
        if (card->window()->isVisible())
            card->closeWithCode(0);
        CORVAN_TRY_VERIFY(!card->window()->isVisible());
    }
}

} // namespace

namespace {

// The claim entry window on the complete records: its three steps, the
// readiness check before the details, and the save of the settings, the
// claim and its charges in one transaction.
class ClaimEntry : public InsuranceSettings
{
protected:
    // Extends the settings fixture with what a claim needs: complete records, an employment
    // status, a facility, a product and two diagnoses. The complete records are written first,
    // since the wait below needs the NPI they contain.
    void SetUp() override
    {
        // Each test adds the same product code and location.
        renewDatabaseWhenUsed();
        InsuranceSettings::SetUp();
        // A failed ASSERT in the base class leaves only the base class's method. Without this
        // check the set-up would go on with ids that are still 0.
        if (HasFatalFailure())
            return;
        // Lookups such as staffWithRowID() below go through this login manager, so it has to be
        // set before the wait for the doctor's staff row.
        Globals::sharedInstance().setLoginManager(&source());
        follow(panel());
        follow(panel()->window());
        ASSERT_TRUE(database().exec(completeRecordsSQL()));
        // The readiness check reads the doctor's NPI from the staff cache,
        // which follows the update above a moment later.
        CORVAN_TRY_VERIFY(Globals::sharedInstance().staffWithRowID(doctorID)
                          && Globals::sharedInstance().staffWithRowID(doctorID)->npi.has_value());
        // A claim also wants the patient's employment status.
        ASSERT_TRUE(database().exec(
            QStringLiteral("UPDATE person SET employment_status = 1 WHERE row_id = %1").arg(patientID)));
        locationID = database()
                         .scalar(QStringLiteral(
                             "INSERT INTO location (name_company) VALUES ('Claim Clinic') RETURNING row_id"))
                         .toInt();
        // The product's code is what a charge line takes as its procedure code, so D0150 turns up
        // again in the saved charges and in the claim file.
        productID = database()
                        .scalar(QStringLiteral("INSERT INTO product (code, name, type) VALUES ('D0150', "
                                               "'Exam', 1) RETURNING row_id"))
                        .toInt();
        // Two diagnoses are needed, because one test gives a single line a first and a second one.
        // pickDiagnosis() also waits until the list has at least these two.
        cariesID = database()
                       .scalar(QStringLiteral("INSERT INTO diagnosis (code, name) VALUES ('K02.9', 'Caries') "
                                              "RETURNING row_id"))
                       .toInt();
        gingivitisID = database()
                           .scalar(QStringLiteral("INSERT INTO diagnosis (code, name) VALUES ('K05.1', "
                                                  "'Gingivitis') RETURNING row_id"))
                           .toInt();
    }
    // Chooses diagnosis `which` (0 to 3) of a line in the catalogue's
    // picker, as a person does.
    static void pickDiagnosis(InsuranceClaimChargeEntryTableViewController *charges, int line, int which,
                              int diagnosisID)
    {
        // The first button has no number in its name and the others count from 2. So which = 0
        // finds diagnosisButton, 1 finds diagnosis2Button and 3 finds diagnosis4Button. The line
        // must exist, and which must stay between 0 and 3.
        const QString name = which == 0 ? QStringLiteral("diagnosisButton")
                                        : QStringLiteral("diagnosis%1Button").arg(which + 1);
        QTest::mouseClick(charges->rowWidget(line)->findChild<QPushButton *>(name), Qt::LeftButton);
        DiagnosisPickerPopoverController *picker = charges->diagnosisPicker();
        ASSERT_NE(picker, nullptr);
        DiagnosisTableViewController *list = picker->diagnosisTableViewController();
        // The list fills after the popover opens, and selecting a row that has not arrived would
        // select nothing.
        CORVAN_TRY_VERIFY(list->controllerArrangedObjects().size() >= 2);
        list->selectItemsWithRowIDs({diagnosisID}, false);
        picker->closeWithReturnCode(KRPopoverController::Accept);
    }
    void pickProcedure(InsuranceClaimChargeEntryTableViewController *charges, int line)
    {
        // Works like pickDiagnosis() but with the one product of this fixture, so a line completed
        // this way gets the code D0150.
        QTest::mouseClick(
            charges->rowWidget(line)->findChild<QPushButton *>(QStringLiteral("procedureButton")),
            Qt::LeftButton);
        ProductPickerPopoverController *picker = charges->productPicker();
        ASSERT_NE(picker, nullptr);
        ProductTableViewController *list =
            picker->productPickerViewController()->productTableViewController();
        CORVAN_TRY_VERIFY(!list->controllerArrangedObjects().isEmpty());
        list->selectItemsWithRowIDs({productID}, false);
        picker->closeWithReturnCode(KRPopoverController::Accept);
    }
    void TearDown() override
    {
        // The claim window closes before the base class takes away the rows and the data layer it
        // works on.
        if (panel()->window()->isVisible())
            panel()->closeWithCode(0);
        // A test that stops halfway may leave the refusing trigger on the table. It is dropped
        // here as well, so that no later insert of a charge is refused.
        database().exec(
            QStringLiteral("DROP TRIGGER IF EXISTS claim_entry_test_refuse ON insurance_claim_charge"));
        InsuranceSettings::TearDown();
    }
    static InsuranceClaimEntryPanelController *panel()
    {
        return KRWindowController::sharedInstance<InsuranceClaimEntryPanelController>();
    }
    // The rows the window writes, in one text.
    QString digest()
    {
        // Puts the three things one save touches into a single text: the number of claims, the
        // number of charges and the patient's marital status. Compared before and after a refused
        // save, it reveals any part that got through. From 0/0/2, a claim without its charges
        // would show as 1/0/2 and settings saved alone as 0/0/3.
        return database().scalar(
            QStringLiteral(
                "SELECT (SELECT count(*) FROM insurance_claim) || '/' || (SELECT count(*) FROM "
                "insurance_claim_charge) || '/' || (SELECT coalesce(marital_status::text, '-') FROM person "
                "WHERE row_id = %1)")
                .arg(patientID));
    }
    // Chooses the facility in the details' picker, as a person does.
    void pickFacility(InsuranceClaimEditorViewController *editor)
    {
        // The same steps as pickGuarantor(), with the wait before accepting for the same reason.
        editor->facilityButton()->showPicker(editor->facilityButton());
        ContactPickerPopoverController *picker = editor->facilityButton()->contactPickerPopoverController();
        ASSERT_NE(picker, nullptr);
        picker->selectItemWithRowID(locationID);
        CORVAN_TRY_VERIFY(!picker->selectedCorvanContacts().isEmpty());
        picker->closeWithReturnCode(KRPopoverController::Accept);
    }
    // Walks the window from the settings to the charges, filling the
    // details and the lines' missing values.
    void walkToTheCharges()
    {
        // Waits for the right patient as well as for complete settings, as the shared window may
        // have shown somebody else before.
        PersonGuarantorViewController *view = panel()->personGuarantorViewController();
        CORVAN_TRY_VERIFY(view->editedPerson() && view->editedPerson()->rowID == patientID
                          && view->canAcceptForInsuranceClaim());
        // Read before the first step forward; the later steps are measured against this rectangle.
        CORVAN_TRY_VERIFY(panel()->forwardButton()->isEnabled());
        // Each step has its own size; the window keeps its top edge and its
        // horizontal centre.
        const QRect first = panel()->window()->geometry();
        // Checks the position and returns whether the size differs from the first step's. The
        // centre may be off by one pixel, because half of an odd difference in width has to be
        // rounded.
        const auto keepsTopAndCentre = [&] {
            const QRect now = panel()->window()->geometry();
            EXPECT_EQ(now.top(), first.top());
            EXPECT_LE(std::abs(now.center().x() - first.center().x()), 1);
            return now.size() != first.size();
        };
        QTest::mouseClick(panel()->forwardButton(), Qt::LeftButton);
        // Reaching index 1 means the readiness check has passed, since it runs on this click and
        // holds the window at index 0 otherwise.
        ASSERT_EQ(panel()->currentViewIndex(), 1);
        bool resized = keepsTopAndCentre();
        InsuranceClaimEditorViewController *editor = panel()->insuranceClaimEditorViewController();
        // A new claim has no facility and must not go on without one. A duplicated claim brings
        // its own, and then the picker is left alone.
        if (!editor->currentInsuranceClaim()->facilityID) {
            EXPECT_FALSE(panel()->forwardButton()->isEnabled());
            pickFacility(editor);
        }
        ASSERT_TRUE(panel()->forwardButton()->isEnabled());
        QTest::mouseClick(panel()->forwardButton(), Qt::LeftButton);
        ASSERT_EQ(panel()->currentViewIndex(), 2);
        // The call stands on the left of the or, so the position is checked on this step even when
        // the previous one has already changed the size.
        resized = keepsTopAndCentre() || resized;
        EXPECT_TRUE(resized) << "every step is as large as the first";
        EXPECT_EQ(panel()->stepLabel()->text(), QStringLiteral("Step 3 of 3"));
        InsuranceClaimChargeEntryTableViewController *charges =
            panel()->insuranceClaimChargeEntryTableViewController();
        // Fills only what a line lacks, apart from the service place, which is set to 11
        // throughout. Values from a loader survive: a quote line that arrives with 85.00 is not
        // overwritten with the 85.50 typed for lines without a charge.
        for (int i = 0; i < int(charges->rows().size()); ++i) {
            InsuranceClaimChargeEntryTableViewController::Row *row = charges->rows()[size_t(i)].get();
            QWidget *widget = charges->rowWidget(i);
            row->setServicePlaceNumber(11);
            if (!row->insuranceClaimCharge()->diagnosisCode1)
                pickDiagnosis(charges, i, 0, cariesID);
            if (!row->insuranceClaimCharge()->interventionCode)
                pickProcedure(charges, i);
            if (!row->insuranceClaimCharge()->charge)
                QTest::keyClicks(widget->findChild<QLineEdit *>(QStringLiteral("unitChargeField")),
                                 QStringLiteral("85.50"));
        }
    }

    // These ids are set by SetUp and stay 0 if an insert fails.
    int locationID = 0;
    int productID = 0;
    int cariesID = 0;
    int gingivitisID = 0;
};

// The settings, the claim and its charges belong to one transaction. Two ways of failing are tried
// before the save that succeeds, and after each the database must look exactly as before while the
// window keeps the user's work.
TEST_F(ClaimEntry, aClaimIsSavedWithItsChargesOrNothingIsAndTheWindowStays)
{
    // Receives the alerts that the refused saves raise. The test judges a save by the database and
    // the window, not by the alert's text.
    ScriptedAlertPresenter alerts;
    struct Case
    {
        const char *name;
        const char *sabotage; // run before accepting
        bool saved;
    };
    // The first trigger fails at the insert of a charge, after the claim itself may already have
    // been written. The second is deferred: each statement succeeds and the failure comes with
    // COMMIT, so a save that looked only at its inserts would report success although nothing was
    // stored.
    const QList<Case> cases = {
        {"a charge insert refused",
         "CREATE OR REPLACE FUNCTION claim_entry_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
         "BEGIN RAISE EXCEPTION 'refused'; END $$; CREATE TRIGGER claim_entry_test_refuse BEFORE INSERT ON "
         "insurance_claim_charge FOR EACH ROW EXECUTE FUNCTION claim_entry_test_refuse()",
         false},
        {"the commit answered with a rollback",
         "CREATE OR REPLACE FUNCTION claim_entry_test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
         "BEGIN RAISE EXCEPTION 'refused at commit'; END $$; CREATE CONSTRAINT TRIGGER "
         "claim_entry_test_refuse AFTER INSERT ON insurance_claim_charge DEFERRABLE INITIALLY DEFERRED "
         "FOR EACH ROW EXECUTE FUNCTION claim_entry_test_refuse()",
         false},
        {"stored", nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's trigger. Both cases use the same trigger name, so creating
        // the second would fail if the first were still there.
        database().exec(
            QStringLiteral("DROP TRIGGER IF EXISTS claim_entry_test_refuse ON insurance_claim_charge"));
        CorvanPerson patient;
        patient.rowID = patientID;
        InsuranceClaimEntryPanelController::showNewClaim(patient);
        // At the first step there is nowhere to go back to, and the claim cannot be saved from
        // here.
        ASSERT_EQ(panel()->currentViewIndex(), 0);
        EXPECT_FALSE(panel()->backButton()->isEnabled());
        EXPECT_FALSE(panel()->acceptButton()->isEnabled());
        walkToTheCharges();
        // The settings changed in the window go with the claim, or not at all.
        panel()->personGuarantorViewController()->setMaritalStatus(3);
        CORVAN_TRY_VERIFY(panel()->acceptButton()->isEnabled());
        if (c.sabotage) {
            // The trigger is set after the walk, just before the save, so that nothing earlier can
            // run into it.
            ASSERT_TRUE(database().exec(QString::fromLatin1(c.sabotage)));
        }
        // Taken after the marital status was changed to 3 in the window, and it still shows the
        // stored 2. If the settings were saved without the claim, the second reading would end in
        // 3.
        const QString before = digest();
        QTest::mouseClick(panel()->acceptButton(), Qt::LeftButton);
        if (!c.saved) {
            EXPECT_EQ(digest(), before);
            EXPECT_TRUE(panel()->window()->isVisible());
            // Still at the third step, so the user can try again without entering the lines a
            // second time.
            EXPECT_EQ(panel()->currentViewIndex(), 2);
            panel()->closeWithCode(0);
            continue;
        }
        EXPECT_FALSE(panel()->window()->isVisible());
        // Joins the claim with its charges in one text. The query is not limited to one claim, so
        // it also depends on the two refused cases having left none. In the expected text, tax
        // type 1 goes with 123456789, the doctor's social insurance number from the complete
        // records, and not with the 987654321 of type 2. The line shows place 11, the picked
        // codes, 85.50 and one unit.
        EXPECT_EQ(
            database().scalar(QStringLiteral(
                "SELECT c.patient_id || ' ' || c.doctor_id || ' ' || c.guarantor_policy_id || ' ' || "
                "c.facility_id || ' ' || c.provider_federal_tax_type || ' ' || "
                "c.provider_federal_tax_number || ' ' || c.accept_assignment || ' ' || "
                "c.auto_accident || ' | ' || string_agg(ch.service_place || ' ' || ch.diagnosis_code_1 "
                "|| ' ' || ch.intervention_code || ' ' || ch.charge || ' ' || ch.days_units, ', ') "
                "FROM insurance_claim c JOIN insurance_claim_charge ch ON ch.insurance_claim_id = c.row_id "
                "GROUP BY c.row_id")),
            QStringLiteral("%1 %2 %3 %4 1 123456789 2 1 | 11 K02.9 D0150 85.50 1")
                .arg(patientID)
                .arg(doctorID)
                .arg(policyA)
                .arg(locationID));
        // The setting changed in the window was stored by the same save as the claim.
        EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("3"));
    }
}

// Three sources can fill a new claim: an earlier claim, ledger rows and a quote. The test first
// compares the lines each of them gives, then completes and saves two of them, and at the end
// examines and saves the duplicate by itself.
TEST_F(ClaimEntry, theLoadersFillTheLinesFromAClaimLedgerRowsOrAQuoteAndTheirClaimsSave)
{
    ScriptedAlertPresenter alerts;
    // The earlier claim carries both kinds of values: details that a copy keeps, such as PA-7 and
    // the state NY, and ones it must not take over, such as the comment and the doctor.
    const int claimID =
        database()
            .scalar(
                QStringLiteral("INSERT INTO insurance_claim (patient_id, facility_id, employment_accident, "
                               "auto_accident, auto_accident_state, other_accident, outside_lab, "
                               "accept_assignment, date_of_condition, prior_authorization_number, comment, "
                               "doctor_id) VALUES (%1, %2, 1, 2, 'NY', 1, 1, 1, '2026-02-03', 'PA-7', 'old', "
                               "%3) RETURNING row_id")
                    .arg(patientID)
                    .arg(locationID)
                    .arg(doctorID))
            .toInt();
    // The payment, the adjustment and the claim_row belong to the history of the old claim. They
    // are set here so that their absence in the copied line means something.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO insurance_claim_charge (insurance_claim_id, service_start, service_end, "
            "service_place, diagnosis_code_1, intervention_code, charge, days_units, amount_paid, "
            "adjustment, claim_row) VALUES (%1, '2026-02-03', '2026-02-03', '11', 'K02.9', 'D0150', "
            "120.00, 2, -50.00, 5.00, 1)")
            .arg(claimID)));
    const int quoteID = database()
                            .scalar(QStringLiteral("INSERT INTO quote (patient_id, staff_id) VALUES (%1, %2) "
                                                   "RETURNING row_id")
                                        .arg(patientID)
                                        .arg(doctorID))
                            .toInt();
    // The first line has a price of 100.00 with a rebate of 15.00 per unit, so it should be
    // claimed at 85.00 for 3 units. The second has no product and no rebate, giving 40.00 and no
    // code.
    ASSERT_TRUE(database().exec(QStringLiteral("INSERT INTO quote_charge (quote_id, product_id, unit_charge, "
                                               "unit_rebate, units) VALUES (%1, %2, 100.00, 15.00, 3), (%1, "
                                               "NULL, 40.00, NULL, 1)")
                                    .arg(quoteID)
                                    .arg(productID)));
    CorvanPatientTransaction fee;
    fee.patientID = patientID;
    fee.productID = productID;
    fee.amount = Decimal::fromString(u"60.25");
    fee.units = 2;
    CorvanPatientTransaction gone = fee;
    // A ledger row whose product is not in the catalogue. It must still give a line with its
    // amount and units, only without a code, instead of being left out.
    gone.productID = 999999;

    InsuranceClaimChargeEntryTableViewController *charges =
        panel()->insuranceClaimChargeEntryTableViewController();
    // Writes each line as one text with a dash for a value that is not set, and sorts them, so
    // that the order in which a loader adds lines does not matter. A line without a code sorts
    // before one with D0150.
    const auto lines = [charges] {
        QStringList texts;
        for (const auto &row : charges->rows()) {
            const CorvanInsuranceClaimCharge &c = *row->insuranceClaimCharge();
            texts << QStringLiteral("%1 %2 %3 paid:%4 adj:%5 row:%6")
                         .arg(c.interventionCode.value_or(QStringLiteral("-")),
                              c.charge ? c.charge->toString() : QStringLiteral("-"),
                              QString::number(c.daysUnits.value_or(0)),
                              c.amountPaid ? c.amountPaid->toString() : QStringLiteral("-"),
                              c.adjustment ? c.adjustment->toString() : QStringLiteral("-"),
                              c.claimRow ? QString::number(*c.claimRow) : QStringLiteral("-"));
        }
        texts.sort();
        return texts;
    };
    CorvanQuote quote;
    quote.rowID = quoteID;
    quote.patientID = patientID;
    // Only the ids are given. The details and the charges have to be read from the database by the
    // loader.
    CorvanInsuranceClaim source;
    source.rowID = claimID;
    source.patientID = patientID;
    struct Case
    {
        const char *name;
        std::function<void()> load;
        QStringList lines;
        // The charges saved once the lines are completed (none: not saved
        // here).
        const char *saved;
    };
    // The ledger amount 60.25 is taken as it is, with 2 units beside it, and is not divided. After
    // completion the line without a code has received D0150, which is why both saved ledger lines
    // look alike. The quote's charges are expected in order of amount, 40.00 before 85.00, as the
    // query sorts them.
    const QList<Case> cases = {
        {"duplicate",
         [&] { InsuranceClaimEntryPanelController::showDuplicateOfClaim(source); },
         {QStringLiteral("D0150 120.00 2 paid:- adj:- row:-")},
         nullptr},
        {"ledger rows",
         [&] {
             InsuranceClaimEntryPanelController::runForPatientTransactions({fee, gone}, parent.get());
         },
         {QStringLiteral("- 60.25 2 paid:- adj:- row:-"), QStringLiteral("D0150 60.25 2 paid:- adj:- row:-")},
         "D0150 60.25 2, D0150 60.25 2"},
        {"quote",
         [&] { InsuranceClaimEntryPanelController::runForQuote(quote, parent.get()); },
         {QStringLiteral("- 40.00 1 paid:- adj:- row:-"), QStringLiteral("D0150 85.00 3 paid:- adj:- row:-")},
         "D0150 40.00 1, D0150 85.00 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.load();
        ASSERT_TRUE(panel()->window()->isVisible());
        EXPECT_EQ(panel()->currentPerson()->rowID, std::optional<qint32>(patientID));
        // Compared before the walk, which would fill the empty codes and hide what the loader had
        // left open.
        EXPECT_EQ(lines(), c.lines);
        if (!c.saved) {
            panel()->closeWithCode(0);
            continue;
        }
        // Completed as the user would: the missing codes, and a day for the
        // lines that came without one.
        walkToTheCharges();
        InsuranceClaimChargeEntryTableViewController *charges =
            panel()->insuranceClaimChargeEntryTableViewController();
        for (int i = 0; i < int(charges->rows().size()); ++i) {
            for (const char *name : {"startDateButton", "endDateButton"}) {
                auto *day = charges->rowWidget(i)->findChild<DatePickerButton *>(QLatin1String(name));
                ASSERT_TRUE(day);
                // Only an empty date is filled in, so a day that came with the line is kept.
                if (!day->dateValue().isValid())
                    day->setDateValue(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
            }
        }
        CORVAN_TRY_VERIFY(panel()->acceptButton()->isEnabled());
        QTest::mouseClick(panel()->acceptButton(), Qt::LeftButton);
        EXPECT_FALSE(panel()->window()->isVisible());
        // The claim with the highest id is the one just saved; the earlier claim inserted at the
        // start has a lower one.
        EXPECT_EQ(database().scalar(QStringLiteral(
                      "SELECT string_agg(intervention_code || ' ' || charge || ' ' || days_units, "
                      "', ' ORDER BY charge) FROM insurance_claim_charge WHERE "
                      "insurance_claim_id = (SELECT max(row_id) FROM insurance_claim)")),
                  QString::fromLatin1(c.saved));
    }

    // The copy keeps the details and the references, and takes doctor,
    // guarantors and tax fields afresh from the settings at the save.
    InsuranceClaimEntryPanelController::showDuplicateOfClaim(source);
    // Taken as a copy right after loading, before the walk and the save can add anything to the
    // window's claim.
    const CorvanInsuranceClaim copy = *panel()->insuranceClaim();
    EXPECT_EQ(copy.autoAccidentState, std::optional<QString>(QStringLiteral("NY")));
    EXPECT_EQ(copy.priorAuthorizationNumber, std::optional<QString>(QStringLiteral("PA-7")));
    EXPECT_EQ(copy.dateOfCondition, std::optional<QDate>(QDate(2026, 2, 3)));
    // The id must be empty so that a new row is inserted instead of the old one being changed.
    // Patient and doctor are filled in at the save, and the old comment is not carried over.
    EXPECT_FALSE(copy.rowID || copy.patientID || copy.doctorID || copy.comment);
    walkToTheCharges();
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("ClaimEntryCharges"));
    // Asked step by step before the button is looked at, so that a failure tells which part is
    // incomplete.
    EXPECT_TRUE(panel()->insuranceClaimChargeEntryTableViewController()->canAcceptForInsuranceClaim());
    EXPECT_TRUE(panel()->insuranceClaimEditorViewController()->canAcceptForInsuranceClaim());
    EXPECT_TRUE(panel()->canAccept());
    CORVAN_TRY_VERIFY(panel()->acceptButton()->isEnabled());
    QTest::mouseClick(panel()->acceptButton(), Qt::LeftButton);
    EXPECT_FALSE(panel()->window()->isVisible());
    // Two claims carry an authorization number, the original and its copy; those made from the
    // ledger and the quote have none. The false comes from the original, whose comment is still
    // there after being duplicated.
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT count(*) || ' ' || bool_and(comment IS NULL)::text || ' ' || "
                                 "max(prior_authorization_number) FROM insurance_claim WHERE "
                                 "prior_authorization_number IS NOT NULL")),
              QStringLiteral("2 false PA-7"));
}

// Two different gates are tested. The button opens once the settings are filled in, but the click
// also runs the readiness check on the linked records, which can still refuse. In the second step
// there is no such check, and the button itself follows the answers.
TEST_F(ClaimEntry, theReadinessCheckKeepsTheWindowAtTheSettingsAndTheDetailsNeedTheirAnswers)
{
    ScriptedAlertPresenter alerts;
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE person SET date_of_birth = NULL WHERE row_id = %1").arg(patientID)));
    CorvanPerson patient;
    patient.rowID = patientID;
    InsuranceClaimEntryPanelController::showNewClaim(patient);
    PersonGuarantorViewController *view = panel()->personGuarantorViewController();
    // The settings count as complete although the birth date is gone, since that is not one of the
    // settings. Only the check on Forward finds it.
    CORVAN_TRY_VERIFY(view->editedPerson() && view->canAcceptForInsuranceClaim());
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("ClaimEntrySettings"));
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1); // Cancel, not Edit
    QTest::mouseClick(panel()->forwardButton(), Qt::LeftButton);
    EXPECT_EQ(panel()->currentViewIndex(), 0);
    ASSERT_FALSE(alerts.alerts().isEmpty());

    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE person SET date_of_birth = '1980-01-02' WHERE row_id = %1").arg(patientID)));
    // The correction is made in the database while the window is open, and the window has to hear
    // of it before the next click.
    CORVAN_TRY_VERIFY(view->editedPerson()->dateOfBirth.has_value());
    QTest::mouseClick(panel()->forwardButton(), Qt::LeftButton);
    ASSERT_EQ(panel()->currentViewIndex(), 1);
    InsuranceClaimEditorViewController *editor = panel()->insuranceClaimEditorViewController();
    pickFacility(editor);
    Screenshots::saveLightAndDark(panel()->window(), QStringLiteral("ClaimEntryDetails"));
    // Yes to the auto accident wants its state; No clears it again.
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool complete;
    };
    // The cases run on the same editor and build on one another, so their order must stay. The
    // value 2 is Yes and 1 is No. Yes to the auto accident opens a gap that NJ closes; going back
    // to No keeps the step complete without a state. Yes to the outside lab opens the next gap,
    // closed by the amount, and the last case removes the illness date.
    const QList<Case> cases = {
        {"defaults with a facility", [] {}, true},
        {"auto accident without its state", [&] { editor->setAutoAccidentValue(2); }, false},
        {"with its state", [&] { QTest::keyClicks(editor->autoAccidentStateField(), QStringLiteral("NJ")); },
         true},
        {"back to no", [&] { editor->setAutoAccidentValue(1); }, true},
        {"outside lab without its charge", [&] { editor->setOutsideLabValue(2); }, false},
        {"with its charge",
         [&] { QTest::keyClicks(editor->outsideLabChargeField(), QStringLiteral("12,00")); }, true},
        {"no illness date", [&] { editor->illnessDateButton()->setDateValue(QDateTime()); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(editor->canAcceptForInsuranceClaim(), c.complete);
        EXPECT_EQ(panel()->forwardButton()->isEnabled(), c.complete);
    }
    // No has removed the NJ typed before, so a claim without an auto accident does not name a
    // state for one.
    EXPECT_FALSE(editor->currentInsuranceClaim()->autoAccidentState.has_value());
    // The comma in 12,00 is read as a decimal separator, giving twelve and not twelve hundred.
    EXPECT_EQ(editor->currentInsuranceClaim()->outsideLabCharge, Decimal::fromString(u"12.00"));
    // The last case left the date empty. It is set again so that in the loop below an unanswered
    // question is the only possible gap.
    editor->illnessDateButton()->setDateValue(QDateTime::currentDateTime());
    ASSERT_TRUE(editor->canAcceptForInsuranceClaim());
    // Each answer cleared makes the step incomplete and marks its label.
    const auto *form = qobject_cast<QFormLayout *>(editor->view()->layout());
    ASSERT_NE(form, nullptr);
    const QColor missing = CorvanColors::corvanLabelMissingEssentialDataColor();
    // These are the object names of the five pop-ups, and a renamed one fails at the assertion
    // below.
    for (const char *name : {"employmentButton", "autoAccidentButton", "otherAccidentButton",
                             "outsideLabButton", "assignmentButton"}) {
        SCOPED_TRACE(name);
        auto *answer = editor->view()->findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(answer, nullptr);
        const auto *answerLabel = qobject_cast<QLabel *>(form->labelForField(answer));
        ASSERT_NE(answerLabel, nullptr);
        // The order leaves each pop-up at No, so the step is complete again when the next one is
        // cleared.
        for (const int index : {0, 1}) { // none, then No
            answer->setCurrentIndex(index);
            // QComboBox sends activated only for a choice made by the user, not for
            // setCurrentIndex, so the test sends it to let the editor react.
            emit answer->activated(index);
            EXPECT_EQ(editor->canAcceptForInsuranceClaim(), index != 0);
            EXPECT_EQ(answerLabel->palette().color(QPalette::WindowText) == missing, index == 0);
        }
    }
    // A location goes by its company name, a referrer by the doctor's name.
    const int clinic = database()
                           .scalar(QStringLiteral(
                               "INSERT INTO location (name_first, name_last, name_company) VALUES ('Ann', "
                               "'Lee', 'Lee Dental') RETURNING row_id"))
                           .toInt();
    const int referrer = database()
                             .scalar(QStringLiteral("INSERT INTO referrer (name_first, name_last) VALUES "
                                                    "('Grace', 'Hopper') RETURNING row_id"))
                             .toInt();
    editor->facilityButton()->setCurrentContactRowID(clinic);
    editor->referrerButton()->setCurrentContactRowID(referrer);
    // The buttons get only an id and look the name up, hence the waits.
    CORVAN_TRY_COMPARE(editor->facilityButton()->text(), QStringLiteral("Lee Dental"));
    CORVAN_TRY_COMPARE(editor->referrerButton()->text(), QStringLiteral("Grace Hopper"));
    QTest::mouseClick(panel()->backButton(), Qt::LeftButton);
    EXPECT_EQ(panel()->currentViewIndex(), 0);
}

// Follows the values a plain claim leaves empty, a second diagnosis, two modifiers and the
// emergency box, from the line on screen to the charge row and on to the service line of the
// payer's file.
TEST_F(ClaimEntry, aLineCarriesItsOtherValuesIntoTheSavedClaimAndItsServiceLine)
{
    CorvanPerson patient;
    patient.rowID = patientID;
    InsuranceClaimEntryPanelController::showNewClaim(patient);
    walkToTheCharges();
    InsuranceClaimChargeEntryTableViewController *charges =
        panel()->insuranceClaimChargeEntryTableViewController();
    ASSERT_EQ(charges->rows().size(), 1u);
    QWidget *widget = charges->rowWidget(0);
    // The count starts at 0, so 1 is the second diagnosis. The walk has already set the first.
    pickDiagnosis(charges, 0, 1, gingivitisID);
    QTest::keyClicks(widget->findChild<QLineEdit *>(QStringLiteral("modifier1Field")), QStringLiteral("AB"));
    // Three letters are typed on purpose; the row and the file below must hold CD.
    QTest::keyClicks(widget->findChild<QLineEdit *>(QStringLiteral("modifier2Field")), QStringLiteral("CDE"));
    QTest::mouseClick(widget->findChild<QCheckBox *>(QStringLiteral("emgCheckbox")), Qt::LeftButton);
    Screenshots::save(panel()->window(), QStringLiteral("ClaimEntryChargeLine"));
    CORVAN_TRY_VERIFY(panel()->acceptButton()->isEnabled());
    QTest::mouseClick(panel()->acceptButton(), Qt::LeftButton);
    ASSERT_FALSE(panel()->window()->isVisible());
    const int claimID = database().scalar(QStringLiteral("SELECT max(row_id) FROM insurance_claim")).toInt();
    // A modifier is two characters: the third is never typed in.
    EXPECT_EQ(
        database().scalar(
            QStringLiteral(
                "SELECT diagnosis_code_1 || ' ' || diagnosis_code_2 || ' ' || intervention_modifier_1 || ' ' "
                "|| "
                "intervention_modifier_2 || ' ' || emg || ' ' || coalesce(family_plan::text, '-') || ' ' || "
                "coalesce(cob::text, '-') FROM insurance_claim_charge WHERE insurance_claim_id = %1")
                .arg(claimID)),
        QStringLiteral("K02.9 K05.1 AB CD 1 - -"));

    // The payer's file carries them on the service line.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE insurance_company SET npi = '1234567893';"
                       "UPDATE insurance_policy SET guarantor_number = 'M-100';"
                       "INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin)"
                       " SELECT row_id, %1, 'ETIN-1' FROM insurance_company")
            .arg(doctorID)));
    // Emptied first, so that the text printed if the export fails holds only messages from this
    // export.
    MessageCollector::sharedMessageCollector()->resetMessages();
    const ClaimRecords records =
        HIPAAGenerator::fetchClaimRecords(*source().queriesInstance(), claimID, std::nullopt, companyID);
    const X12Value set = USInsuranceBatchExport::setForClaim(records, QStringLiteral("1234567893"), 1,
                                                             QDateTime::currentDateTime());
    ASSERT_TRUE(set) << MessageCollector::sharedMessageCollector()->messages().join(u'\n').toStdString();
    // Searched together with the segment separator before it, so that the same letters inside
    // another segment cannot match. The comparison then takes the text from after that separator
    // up to the next one.
    const qsizetype sv1 = set->indexOf(QStringLiteral("~SV1*"));
    ASSERT_GE(sv1, 0);
    // Read from left to right: the procedure with its two modifiers, 85.50, one unit, place 11,
    // pointers to the first and second diagnosis of the claim, and Y for the emergency box. The
    // points where two stars meet are elements left empty, and they must stay for the later ones
    // to keep their positions.
    EXPECT_EQ(set->mid(sv1 + 1, set->indexOf(u'~', sv1 + 1) - sv1 - 1),
              QStringLiteral("SV1*HC:D0150:AB:CD*85.50*UN*1*11**1:2**Y"));
}

TEST_F(ClaimEntry, theWindowStaysInFrontOfTheProgramsMainWindow)
{
    // Shown before the claim window opens, so that there is a main window for it to attach to. It
    // lives on the stack and is destroyed at the end of the test.
    QMainWindow program;
    program.show();
    CorvanPerson patient;
    patient.rowID = patientID;
    InsuranceClaimEntryPanelController::showNewClaim(patient);
    // Owned by the main window yet a window of its own, and not modal.
    EXPECT_EQ(panel()->window()->parentWidget(), &program);
    EXPECT_TRUE(panel()->window()->isWindow());
    EXPECT_TRUE(panel()->window()->isVisible());
    EXPECT_EQ(panel()->window()->windowModality(), Qt::NonModal);
    panel()->closeWithCode(0);
    // The window must not go with the main window it was lent to.
    panel()->window()->setParent(nullptr, panel()->window()->windowFlags());
}

// On a screen lower than the settings step the window stays on the screen,
// its buttons in reach, and the step scrolls inside it.
TEST_F(ClaimEntry, theWindowFitsTheScreenAndAStepTallerThanItScrolls)
{
    CorvanPerson patient;
    patient.rowID = patientID;
    InsuranceClaimEntryPanelController::showNewClaim(patient);
    QWidget *window = panel()->window();
    CORVAN_TRY_VERIFY(window->isVisible());
    // The part of the screen open to windows, without task bars and the like.
    const QRect screen = window->screen()->availableGeometry();
    auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("stepScrollArea"));
    ASSERT_NE(scroll, nullptr);
    // The assertion below makes sure the situation exists at all: the step's wished height plus
    // everything around the scroll area must exceed the screen. On a taller screen the checks
    // after it would pass without showing anything.
    const QWidget *step = panel()->insuranceSettingsViewController()->view();
    // The step with the window's buttons around it is taller than the screen.
    ASSERT_GT(step->sizeHint().height() + window->height() - scroll->height(), screen.height())
        << "the screen holds the whole window";
    // Where across the screen it opens is the window system's choice.
    const auto fits = [&] {
        // The frame includes the title bar, which has to be on the screen as well.
        const QRect frame = window->frameGeometry();
        return frame.top() >= screen.top() && frame.bottom() <= screen.bottom();
    };
    CORVAN_TRY_VERIFY(fits());
    // The scroll range plus the visible height must cover the step's full height, or its last
    // fields could not be reached.
    EXPECT_GE(scroll->verticalScrollBar()->maximum() + scroll->viewport()->height(),
              step->sizeHint().height());
    // It scrolls up and down only: the step keeps its width.
    CORVAN_TRY_COMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(scroll->viewport()->width(), step->minimumSizeHint().width());
    // Checked a second time, because the waits above give the layout time to change the window's
    // size again.
    EXPECT_TRUE(fits());
    panel()->closeWithCode(0);
}

// Completes one line value by value and watches when it counts as complete, when the button for a
// further line appears, and which lines are passed on for saving.
TEST_F(ClaimEntry, aChargeLineNeedsItsEssentials)
{
    CorvanPerson patient;
    patient.rowID = patientID;
    InsuranceClaimEntryPanelController::showNewClaim(patient);
    InsuranceClaimChargeEntryTableViewController *charges =
        panel()->insuranceClaimChargeEntryTableViewController();
    ASSERT_EQ(charges->rows().size(), 1u);
    // A copy of the untouched charge. A new line starts with today's date and one unit, so these
    // two need not be entered.
    const CorvanInsuranceClaimCharge fresh = *charges->rows().front()->insuranceClaimCharge();
    EXPECT_EQ(fresh.serviceStart, std::optional<QDate>(QDate::currentDate()));
    EXPECT_EQ(fresh.daysUnits, std::optional<qint32>(1));
    EXPECT_FALSE(charges->canAcceptForInsuranceClaim());
    QWidget *widget = charges->rowWidget(0);
    // The window is still at its first step, so the line is not on screen. isVisibleTo() asks
    // whether the button would show if the line did, where isVisible() would be false in any case.
    EXPECT_FALSE(widget->findChild<QPushButton *>(QStringLiteral("addRowButton"))->isVisibleTo(widget));
    charges->rows().front()->setServicePlaceNumber(11);
    pickDiagnosis(charges, 0, 0, cariesID);
    // An amount with a decimal comma is read to the cent.
    QTest::keyClicks(widget->findChild<QLineEdit *>(QStringLiteral("unitChargeField")),
                     QStringLiteral("10,50"));
    // Compared as a decimal value: 10,50 typed must become 10.50, neither 1050 nor a rounded
    // number.
    EXPECT_EQ(charges->rows().front()->insuranceClaimCharge()->charge, Decimal::fromString(u"10.50"));
    // Without a procedure the line is incomplete; the button asks for one.
    EXPECT_FALSE(charges->canAcceptForInsuranceClaim());
    EXPECT_EQ(widget->findChild<QPushButton *>(QStringLiteral("procedureButton"))->text(),
              QStringLiteral("Select Goods/Service"));
    EXPECT_EQ(widget->findChild<QPushButton *>(QStringLiteral("diagnosisButton"))->text(),
              QStringLiteral("K02.9"));
    pickProcedure(charges, 0);
    // Choosing the product puts its code on the line, which closes the last gap; only then is the
    // next line offered.
    EXPECT_EQ(charges->rows().front()->insuranceClaimCharge()->interventionCode, QStringLiteral("D0150"));
    EXPECT_TRUE(charges->canAcceptForInsuranceClaim());
    EXPECT_TRUE(widget->findChild<QPushButton *>(QStringLiteral("addRowButton"))->isVisibleTo(widget));
    QTest::mouseClick(widget->findChild<QPushButton *>(QStringLiteral("addRowButton")), Qt::LeftButton);
    ASSERT_EQ(charges->rows().size(), 2u);
    // The new line is empty, and one incomplete line is enough to hold back the claim, although
    // the first is still complete.
    EXPECT_FALSE(charges->canAcceptForInsuranceClaim());
    // Only complete lines are handed over for saving, so the count is 1 while two lines are shown.
    EXPECT_EQ(charges->validCorvanInsuranceClaimCharges().size(), 1);
    // Deleting every line leaves a claim without charges, which may be saved.
    while (!charges->rows().empty())
        charges->deleteRow(charges->rows().front().get());
    EXPECT_TRUE(charges->canAcceptForInsuranceClaim());
}

// The entry takes as many lines as the claim has; the claim file's limit is
// the export's to refuse, with its own message.
TEST_F(ClaimEntry, aClaimOfSixtyLinesIsDuplicatedWholeAndSavedWhole)
{
    const int claimID = database()
                            .scalar(QStringLiteral("INSERT INTO insurance_claim (patient_id, facility_id, "
                                                   "employment_accident, auto_accident, other_accident, "
                                                   "outside_lab, accept_assignment, date_of_condition, "
                                                   "doctor_id) VALUES (%1, %2, 1, 1, 1, 1, 1, '2026-02-03', "
                                                   "%3) RETURNING row_id")
                                        .arg(patientID)
                                        .arg(locationID)
                                        .arg(doctorID))
                            .toInt();
    // The charges are 1, 2 and so on up to 60, all different, so their sum also tells whether a
    // line was lost or another stored twice in its place.
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO insurance_claim_charge (insurance_claim_id, service_start, service_end, "
            "service_place, diagnosis_code_1, intervention_code, charge, days_units) SELECT %1, "
            "'2026-02-03', '2026-02-03', '11', 'K02.9', 'D0150', n, 1 FROM generate_series(1, 60) n")
            .arg(claimID)));
    CorvanInsuranceClaim source;
    source.rowID = claimID;
    source.patientID = patientID;
    InsuranceClaimEntryPanelController::showDuplicateOfClaim(source);
    InsuranceClaimChargeEntryTableViewController *charges =
        panel()->insuranceClaimChargeEntryTableViewController();
    ASSERT_EQ(charges->rows().size(), 60u);
    // The lines are complete as loaded, with no value to be filled in by hand.
    EXPECT_EQ(charges->validCorvanInsuranceClaimCharges().size(), 60);
    // The last complete line still offers the next one.
    QWidget *last = charges->rowWidget(59);
    EXPECT_TRUE(last->findChild<QPushButton *>(QStringLiteral("addRowButton"))->isVisibleTo(last));
    walkToTheCharges();
    CORVAN_TRY_VERIFY(panel()->acceptButton()->isEnabled());
    QTest::mouseClick(panel()->acceptButton(), Qt::LeftButton);
    EXPECT_FALSE(panel()->window()->isVisible());
    // The sum is 60 times 61 divided by 2, which is 1830. The claim with the highest id is the
    // saved copy, so the original's 60 lines are not counted.
    EXPECT_EQ(database().scalar(QStringLiteral(
                  "SELECT count(*) || ' ' || sum(charge)::numeric(12, 2) FROM insurance_claim_charge "
                  "WHERE insurance_claim_id = (SELECT max(row_id) FROM "
                  "insurance_claim)")),
              QStringLiteral("60 1830.00"));
}

} // namespace
