// The patient insurance settings window on the server: every setting saved
// in one guarded update, the guarantor rules (Self, a new relation, the
// boxes), another workstation's changes while the window is open (an
// untouched column survives, a conflicting one is refused), Cancel writing
// nothing; the guarantor's policy list and picker, the policy row's texts,
// and the policy entry window and editor.

#include "ContactsTestHost.h"
#include "OtherWorkstation.h"
#include "PopUpMenus.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "ScriptedStaffPicker.h"

#include "contacts/ContactPermissions.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/ContactPickerPopoverController.h"
#include "insurance/InsurancePolicyEditorPopoverController.h"
#include "insurance/InsurancePolicyEditorViewController.h"
#include "insurance/InsurancePolicyEntryPanelController.h"
#include "insurance/InsurancePolicyPickerPopoverController.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PatientInsurancePolicyPanelController.h"
#include "insurance/PersonGuarantorViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/ResizingPopover.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class InsuranceSettings : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        workstation = std::make_unique<OtherWorkstation>(database());
        ASSERT_TRUE(workstation->isConnected()) << workstation->errorMessage().toStdString();
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
        contactsHost.granted = ContactPermissions::Rights {true, true, true};
        // The shared windows outlive a test: they follow this test's data
        // layer, as the program's follow its login.
        for (KRWindowController *panel : std::initializer_list<KRWindowController *> {
                 sharedPanel(), KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>(),
                 KRWindowController::sharedInstance<InsurancePolicyEntryPanelController>()}) {
            follow(panel);
            follow(panel->window());
        }

        patientID = insertPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        guarantorID = insertPerson(QStringLiteral("Bob"), QStringLiteral("Lee"));
        strangerID = insertPerson(QStringLiteral("Cy"), QStringLiteral("Other"));
        doctorID = insertPerson(QStringLiteral("Dora"), QStringLiteral("Duval"));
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

        parent = std::make_unique<QWidget>();
        parent->resize(700, 800);
        parent->show();
    }
    void TearDown() override
    {
        if (InsuranceSettingsPanelController *panel = sharedPanel(); panel && panel->window()->isVisible())
            panel->closeWithCode(0);
        parent.reset();
        contactsHost.granted = ContactPermissions::Rights {};
        database().exec(QStringLiteral("DROP TRIGGER IF EXISTS insurance_test_person_write ON person"));
        workstation.reset();
        ScreenTest::TearDown();
    }

    int insertPerson(const QString &first, const QString &last)
    {
        return database()
            .scalar(QStringLiteral(
                        "INSERT INTO person (name_first, name_last) VALUES ('%1', '%2') RETURNING row_id")
                        .arg(first, last))
            .toInt();
    }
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

    static InsuranceSettingsPanelController *sharedPanel()
    {
        return KRWindowController::sharedInstance<InsuranceSettingsPanelController>();
    }

    // Opens the window as the chart summary does, once the row is read.
    PersonGuarantorViewController *open()
    {
        CorvanPerson patient;
        patient.rowID = patientID;
        InsuranceSettingsPanelController::runInsuranceSettingsSheet(parent.get(), patient,
                                                                    [this](int code) { returnCode = code; });
        PersonGuarantorViewController *view = sharedPanel()->personGuarantorViewController();
        [&] { CORVAN_TRY_VERIFY(view->editedPerson().has_value()); }();
        return view;
    }

    QString stored(const QString &column)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(%1::text, '-') FROM person WHERE row_id = %2")
                .arg(column)
                .arg(patientID));
    }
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
        view->showGuarantorPickerPopover(view->guarantorButton());
        ContactPickerPopoverController *picker = view->contactPickerPopoverController();
        ASSERT_NE(picker, nullptr);
        picker->selectItemWithRowID(rowID);
        CORVAN_TRY_VERIFY(!picker->selectedCorvanContacts().isEmpty());
        picker->closeWithReturnCode(KRPopoverController::Accept);
    }

    std::unique_ptr<OtherWorkstation> workstation;
    std::unique_ptr<QWidget> parent;
    int patientID = 0;
    int guarantorID = 0;
    int strangerID = 0;
    int doctorID = 0;
    int companyID = 0;
    int referrerID = 0;
    int policyA = 0;
    int policyB = 0;
    int strangerPolicy = 0;
    int returnCode = -1;
    ContactsTestHost contactsHost;
    ScriptedStaffPicker staffPicker;
};

TEST_F(InsuranceSettings, everySettingIsSavedInOneGuardedUpdate)
{
    StaffPicking::Options asked;
    staffPicker.pick = [&](QWidget *, std::optional<qint64>, StaffPicking::Options options,
                           StaffPicking::Chosen chosen) {
        asked = options;
        CorvanStaff doctor;
        doctor.rowID = doctorID;
        chosen(doctor);
    };
    PersonGuarantorViewController *view = open();
    EXPECT_FALSE(view->canAcceptForInsuranceClaim());
    EXPECT_EQ(view->guarantorButtonTitle(), QStringLiteral("Select Guarantor"));

    view->staffDoctorButton()->click();
    EXPECT_TRUE(asked.onlyDoctors);
    EXPECT_TRUE(asked.onlyActiveStaff);
    CORVAN_TRY_COMPARE(view->staffDoctorButton()->text(), QStringLiteral("Dora Duval"));
    view->setReferrerID(referrerID);
    PopUpMenus::pick(*view->maritalStatusButton(), 2);
    PopUpMenus::pick(*view->employmentStatusButton(), 1);
    view->setSignatureOnFile(QDate(2026, 3, 4));

    view->guarantorCheckbox()->click();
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
    QList<qint64> listed;
    for (const auto &row : policies->controllerArrangedObjects())
        listed << row->rowID().value_or(0);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<qint64> {policyA, policyB}));
    picker->selectItemWithRowID(policyB);
    picker->closeWithReturnCode(KRPopoverController::Accept);
    CORVAN_TRY_COMPARE(view->guarantorPolicyButton()->text(), QStringLiteral("Dental Plan"));
    QTest::keyClicks(view->guarantorPatientTrackerField(), QStringLiteral("P-77"));
    EXPECT_TRUE(view->canAcceptForInsuranceClaim());
    EXPECT_EQ(writes(), 0);

    Screenshots::saveLightAndDark(sharedPanel()->window(), QStringLiteral("insurance-settings"));

    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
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
    EXPECT_EQ(stored(QStringLiteral("relation_to_other_guarantor")), QStringLiteral("-"));

    // Opened again without a change, OK writes nothing.
    open();
    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(writes(), 1);
}

TEST_F(InsuranceSettings, selfMakesThePatientTheGuarantorAndANewRelationDropsTheGuarantorsItems)
{
    PersonGuarantorViewController *view = open();
    EXPECT_FALSE(view->otherGuarantorCheckbox()->isEnabled());

    // Ticking the box on a patient without a relation: Self, the patient.
    view->guarantorCheckbox()->click();
    EXPECT_EQ(view->relationToGuarantor(), std::optional<qint32>(1));
    EXPECT_EQ(view->editedPerson()->guarantorID, std::optional<qint32>(patientID));
    CORVAN_TRY_COMPARE(view->guarantorButtonTitle(), QStringLiteral("Ann Lee"));
    // Nobody else can be chosen under Self.
    view->showGuarantorPickerPopover(view->guarantorButton());
    const ContactPickerPopoverController *picker = view->contactPickerPopoverController();
    EXPECT_TRUE(!picker || !picker->popover() || !picker->popover()->isVisible());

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
    EXPECT_EQ(view->editedPerson()->guarantorID, std::optional<qint32>(guarantorID));
    EXPECT_EQ(view->editedPerson()->guarantorPatientTracker, std::optional<QString>(QStringLiteral("T1")));
    // Another relation drops the guarantor, the type, the policy and the
    // patient's identifier.
    PopUpMenus::pick(*view->relationToGuarantorButton(), 3);
    EXPECT_EQ(view->editedPerson()->relationToGuarantor, std::optional<qint32>(3));
    EXPECT_EQ(view->editedPerson()->guarantorID, std::nullopt);
    EXPECT_EQ(view->editedPerson()->guarantorPolicyType, std::nullopt);
    EXPECT_EQ(view->editedPerson()->guarantorPolicyID, std::nullopt);
    EXPECT_EQ(view->editedPerson()->guarantorPatientTracker, std::nullopt);
    EXPECT_EQ(view->guarantorPatientTrackerField()->text(), QString());

    // The other guarantor's box opens with a primary policy; its labels are
    // dark red only while it is ticked.
    fill();
    ASSERT_TRUE(view->otherGuarantorCheckbox()->isEnabled());
    const QColor missing = CorvanColors::corvanLabelMissingEssentialDataColor();
    EXPECT_NE(view->otherGuarantorLabel()->palette().color(QPalette::WindowText), missing);
    view->otherGuarantorCheckbox()->click();
    EXPECT_EQ(view->relationToOtherGuarantor(), std::optional<qint32>(1));
    EXPECT_EQ(view->editedPerson()->otherGuarantorID, std::optional<qint32>(patientID));
    view->setRelationToOtherGuarantor(4);
    EXPECT_EQ(view->otherGuarantorLabel()->palette().color(QPalette::WindowText), missing);
    view->setOtherGuarantorID(strangerID);
    view->setOtherGuarantorPolicyID(strangerPolicy);

    // Unticking the primary box drops both guarantors with their items.
    view->guarantorCheckbox()->click();
    const CorvanPerson &edited = *view->editedPerson();
    EXPECT_EQ(edited.relationToGuarantor, std::nullopt);
    EXPECT_EQ(edited.guarantorID, std::nullopt);
    EXPECT_EQ(edited.guarantorPolicyID, std::nullopt);
    EXPECT_EQ(edited.relationToOtherGuarantor, std::nullopt);
    EXPECT_EQ(edited.otherGuarantorID, std::nullopt);
    EXPECT_EQ(edited.otherGuarantorPolicyID, std::nullopt);
    EXPECT_EQ(view->otherGuarantorCheckboxState(), 0);

    // The provider tax type stays 1 (SSN) or 2 (EIN).
    for (const auto &[given, kept] : {std::pair {0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 2}, {7, 2}}) {
        view->setProviderClaimTaxType(given);
        EXPECT_EQ(view->providerClaimTaxType(), kept) << given;
    }
}

TEST_F(InsuranceSettings, anotherWorkstationsChangeToAColumnNotTouchedHereSurvives)
{
    PersonGuarantorViewController *view = open();
    PopUpMenus::pick(*view->maritalStatusButton(), 3);
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET employment_status = 2, referrer_id = %1 WHERE row_id = %2")
            .arg(referrerID)
            .arg(patientID)));
    EXPECT_EVENTUALLY_EQ(view->fetchedPerson()->employmentStatus, std::optional<qint32>(2));
    EXPECT_EQ(view->editedPerson()->employmentStatus, std::optional<qint32>(2));
    EXPECT_EQ(view->editedPerson()->referrerID, std::optional<qint32>(referrerID));
    EXPECT_EQ(view->editedPerson()->maritalStatus, std::optional<qint32>(3));

    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("3"));
    EXPECT_EQ(stored(QStringLiteral("employment_status")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("referrer_id")), QString::number(referrerID));
}

TEST_F(InsuranceSettings, aConflictingChangeIsRefusedWithTheAlertAndTheEditsStay)
{
    PersonGuarantorViewController *view = open();
    PopUpMenus::pick(*view->maritalStatusButton(), 1);
    // Written elsewhere and not yet heard of here: the guard refuses.
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE person SET marital_status = 2 WHERE row_id = %1").arg(patientID)));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    sharedPanel()->acceptButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
    EXPECT_EQ(
        alerts.alerts().first().informativeText,
        QStringLiteral("The command could not be completed and changes were not saved to the database."));
    EXPECT_EQ(returnCode, -1);
    EXPECT_TRUE(sharedPanel()->window()->isVisible());
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("2"));

    // Once the row is heard the edit is still there, and saving it again is
    // the person's explicit choice.
    EXPECT_EVENTUALLY_EQ(view->fetchedPerson()->maritalStatus, std::optional<qint32>(2));
    EXPECT_EQ(view->editedPerson()->maritalStatus, std::optional<qint32>(1));
    sharedPanel()->acceptButton()->click();
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(stored(QStringLiteral("marital_status")), QStringLiteral("1"));
}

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

TEST_F(InsuranceSettings, thePolicyPanelChoosesAPolicyAndAddsEditsAndDeletesThem)
{
    PersonGuarantorViewController *view = open();
    view->setRelationToGuarantor(2);
    view->setGuarantorID(guarantorID);
    QTest::keyClicks(view->guarantorPatientTrackerField(), QStringLiteral("X9"));
    view->guarantorPolicyPanelButton()->click();
    auto *panel = KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>();
    ASSERT_TRUE(panel->window()->isVisible());
    InsurancePolicyTableViewController *list =
        panel->insurancePolicyViewController()->insurancePolicyTableViewController();
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 2);

    // A new policy for the guarantor through the entry window.
    list->addButton()->click();
    auto *entry = KRWindowController::sharedInstance<InsurancePolicyEntryPanelController>();
    ASSERT_TRUE(entry->window()->isVisible());
    EXPECT_EQ(entry->insurancePolicy().guarantorID, std::optional<qint32>(guarantorID));
    EXPECT_FALSE(entry->acceptButton()->isEnabled());
    QTest::keyClicks(entry->form()->nameField(), QStringLiteral("   "));
    entry->form()->companyButton()->setCurrentContactRowID(companyID);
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
    const int visionID =
        database()
            .scalar(QStringLiteral("SELECT row_id FROM insurance_policy WHERE policy_name = 'Vision Plan' "
                                   "AND guarantor_id = %1 AND company_id = %2 AND policy_number = 'V-1'")
                        .arg(guarantorID)
                        .arg(companyID))
            .toInt();
    ASSERT_GT(visionID, 0);
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), 3);

    // The editor changes the policy with a guarded update; another
    // workstation's change to another column stays.
    list->selectItemsWithRowIDs({visionID}, false);
    list->editButton()->click();
    InsurancePolicyEditorViewController *editor =
        list->insurancePolicyEditorPopoverController()->popoverInsurancePolicyEditorViewController();
    CORVAN_TRY_VERIFY(editor->editedInsurancePolicy().has_value());
    editor->form()->employerField()->clear();
    QTest::keyClicks(editor->form()->employerField(), QStringLiteral("Mill Co"));
    ASSERT_TRUE(workstation->exec(
        QStringLiteral("UPDATE insurance_policy SET notes = 'from the desk' WHERE row_id = %1")
            .arg(visionID)));
    EXPECT_EVENTUALLY_EQ(editor->fetchedInsurancePolicy()->notes,
                         std::optional<QString>(QStringLiteral("from the desk")));
    editor->acceptButton()->click();
    EXPECT_EQ(database().scalar(
                  QStringLiteral("SELECT employer || '/' || notes FROM insurance_policy WHERE row_id = %1")
                      .arg(visionID)),
              QStringLiteral("Mill Co/from the desk"));

    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("insurance-policy-list"));

    // Deleting asks first; Cancel keeps the policy.
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    list->deleteButton()->click();
    EXPECT_EQ(alerts.alerts().size(), 1);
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
    panel->cancelButton()->click();
    EXPECT_EQ(view->editedPerson()->guarantorPolicyID, std::optional<qint32>(policyA));
    EXPECT_EQ(view->editedPerson()->guarantorPatientTracker, std::nullopt);
}

// The texts of a policy row.
TEST(InsurancePolicyRow, textsOfAPolicyRow)
{
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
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
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Expires: "))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Employer: Mill"));

    // A date stands for noon: expired from noon of that day.
    EXPECT_FALSE(row->isExpired(QDateTime(QDate(2030, 5, 6), QTime(11, 59))));
    EXPECT_TRUE(row->isExpired(QDateTime(QDate(2030, 5, 6), QTime(12, 1))));
    EXPECT_EQ(std::make_shared<InsurancePolicyTableViewController_DataObject>()->absolutePolicyNameString(),
              QString());
}

} // namespace
