// The confirmation composers of an appointment on the server: the one view
// each shows (the message; no address or number; no contact; no way out set
// up; a confirmation already sent; a login not passed), the recipients in
// the order of their types and the one chosen again from the patient's
// newest confirmation, the office's texts merged, the checks before a
// message goes out, and the calendar file that
// goes with a text message only when its box is checked; and the persons
// dropped on the bulk e-mail's recipients.

#include "FakeSmtpServer.h"
#include "PseudoLanguage.h"
#include "QtTestWaits.h"
#include "RecordingGateway.h"
#include "SchedulingScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "contacts/ContactTexts.h"
#include "contacts/EmailSenderViewController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "contacts/SMSSenderViewController.h"
#include "messaging/KREmailSenderManager.h"
#include "messaging/KRSMSSenderManager.h"
#include "messaging/VCardEmailTableViewController.h"
#include "messaging/VCardEmailTableViewController_DataObject.h"
#include "records/CorvanPerson.h"
#include "scheduling/AppointmentConfirmation.h"
#include "scheduling/SchedulingHost.h"
#include "text/LocalizedStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = ContactMessageSenderViewController::StateView;

class ConfirmationComposer : public SchedulingScreenTest
{
protected:
    void SetUp() override
    {
        SchedulingScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        patientID = person(QStringLiteral("Quist"), QStringLiteral("Mara"));
        staffID = staffMember(QStringLiteral("Dr Ruiz"), QStringLiteral("Ruiz"), QStringLiteral("Ned"));
        appointmentID = appointment(600);
        mail = std::make_unique<KREmailSenderManager>(
            folder.filePath(QStringLiteral("Mail.conf")),
            MailPasswordStore(folder.filePath(QStringLiteral("private/passwords")), false));
        texts = std::make_unique<KRSMSSenderManager>(
            folder.filePath(QStringLiteral("g.conf")),
            MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
        texts->setRegion(QStringLiteral("CA"));
        email = create<EmailSenderViewController>();
        email->setManager(mail.get());
        sms = create<SMSSenderViewController>();
        sms->setManager(texts.get());
    }
    void TearDown() override
    {
        delete email;
        delete sms;
        texts.reset();
        mail.reset();
        SchedulingScreenTest::TearDown();
    }

    int appointment(int startTime)
    {
        return insert(
            QStringLiteral("INSERT INTO appointment (patient_id, staff_id, date, start_time, duration, "
                           "reason) VALUES (%1, %2, '2031-03-12', %3, 30, 'Checkup') RETURNING row_id")
                .arg(patientID)
                .arg(staffID)
                .arg(startTime));
    }
    void confirmationSent(int appointment, const QString &sentTo,
                          const QString &subject = QStringLiteral("s"))
    {
        // Oldest first by their creation: one a second apart is not needed,
        // the clock moves between statements.
        ASSERT_TRUE(database().exec(
            QStringLiteral("INSERT INTO appointment_email (appointment_id, sent_to, "
                           "subject, reply_to) VALUES (%1, '%2', '%3', 'desk@clinic.example')")
                .arg(appointment)
                .arg(sentTo, subject)));
    }
    CorvanAppointment appointmentRecord(int rowID)
    {
        CorvanAppointment made;
        made.rowID = rowID;
        made.patientID = patientID;
        made.staffID = staffID;
        made.date = QDate(2031, 3, 12);
        made.startTime = 600;
        made.duration = 30;
        return made;
    }
    CorvanPerson patient()
    {
        CorvanPerson made;
        made.rowID = patientID;
        made.nameFirst = QStringLiteral("Mara");
        made.nameLast = QStringLiteral("Quist");
        return made;
    }
    // Both composers loaded for the appointment (or for no contact).
    // Texts go through a gateway that answers once the file `go` exists;
    // the patient has a mobile number.
    void textThroughSlowGateway(const QString &go)
    {
        const QString script = folder.filePath(QStringLiteral("slow"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("#!/bin/sh\nwhile [ ! -f '%1' ]; do sleep 0.05; done\nexit 0\n").arg(go).toUtf8());
        file.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TextGatewaySettings slow;
        slow.name = QStringLiteral("slow");
        slow.command = {script, QStringLiteral("{number}"), QStringLiteral("{text}")};
        texts->setGateways({slow});
        ASSERT_TRUE(database().exec(
            QStringLiteral(
                "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0101', 4)")
                .arg(patientID)));
    }
    void load(int appointment, bool withContact = true)
    {
        const CorvanPerson contact = patient();
        AppointmentConfirmation::loadEmailComposer(email, withContact ? &contact : nullptr,
                                                   appointmentRecord(appointment));
        AppointmentConfirmation::loadSMSComposer(sms, withContact ? &contact : nullptr,
                                                 appointmentRecord(appointment));
    }
    void configureMail(const FakeSmtpServer &server, const QList<MailIdentity> &senders)
    {
        MailSettings settings;
        settings.smtp.host = QStringLiteral("127.0.0.1");
        settings.smtp.port = server.port();
        settings.smtp.userName = QLatin1String(FakeSmtpServer::UserName);
        settings.smtp.caFile = server.caFile();
        settings.identities = senders;
        ASSERT_TRUE(mail->setSettings(settings, QLatin1String(FakeSmtpServer::Password)));
    }

    QTemporaryDir folder;
    std::unique_ptr<KREmailSenderManager> mail;
    std::unique_ptr<KRSMSSenderManager> texts;
    EmailSenderViewController *email = nullptr;
    SMSSenderViewController *sms = nullptr;
    int patientID = 0;
    int staffID = 0;
    int appointmentID = 0;
};

} // namespace

// The steps build on each other; after each, both composers show the view
// the last test that holds chooses.
TEST_F(ConfirmationComposer, eachComposerShowsTheViewOfTheLastTestThatHolds)
{
    FakeSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    const MailIdentity desk {QStringLiteral("Front Desk"), QStringLiteral("desk@clinic.example")};
    const struct
    {
        const char *name;
        std::function<void()> step;
        State email;
        State sms;
    } steps[] = {
        {"no contact, nothing set up", [&] { load(appointmentID, false); }, State::Launch, State::Launch},
        {"a contact without an address or a mobile, nothing set up", [&] { load(appointmentID); },
         State::Launch, State::Launch},
        {"a mail server without a sender, its login not tested; a gateway",
         [&] {
             configureMail(server, {});
             texts->setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
         },
         State::Privacy, State::NoTarget},
        {"the login passed, still no sender",
         [&] {
             email->testLoginButton()->click();
             EXPECT_TRUE(CorvanTest::waitFor(
                 [&] { return mail->mailAutomationPrivacyPermission() == KREmailSenderManager::LoginPassed; },
                 10000));
         },
         State::Launch, State::NoTarget},
        {"a sender, its login not tested yet", [&] { configureMail(server, {desk}); }, State::Privacy,
         State::NoTarget},
        {"the login passed",
         [&] {
             email->testLoginButton()->click();
             EXPECT_TRUE(CorvanTest::waitFor([&] { return email->viewState() != State::Privacy; }, 10000));
         },
         State::NoTarget, State::NoTarget},
        {"no contact", [&] { load(appointmentID, false); }, State::NoContact, State::NoContact},
        {"an address and a mobile phone (an office phone does not count)",
         [&] {
             ASSERT_TRUE(database().exec(
                 QStringLiteral(
                     "INSERT INTO person_email (person_id, email) VALUES (%1, 'mara@example.org');"
                     "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0101', 4),"
                     " (%1, '514 555 0102', 1)")
                     .arg(patientID)));
             load(appointmentID);
             EXPECT_TRUE(CorvanTest::waitFor(
                 [&] { return email->recipients().size() == 1 && sms->recipients().size() == 1; }));
         },
         State::Message, State::Message},
        {"a text-message confirmation recorded elsewhere",
         [&] {
             confirmationSent(appointmentID, QStringLiteral("514 555 0101"), QStringLiteral("SMS"));
             EXPECT_TRUE(CorvanTest::waitFor(
                 [&] { return email->appointmentHasSentEmail() && sms->appointmentHasSentEmail(); }));
         },
         State::AlreadySent, State::AlreadySent},
        {"another one asked for",
         [&] {
             email->sendAnotherButton()->click();
             sms->sendAnotherButton()->click();
         },
         State::Message, State::Message},
        {"loaded again: the warning is back",
         [&] {
             load(appointmentID);
             EXPECT_TRUE(CorvanTest::waitFor([&] {
                 return email->appointmentHasSentEmail() && sms->appointmentHasSentEmail()
                        && !email->recipients().isEmpty() && !sms->recipients().isEmpty();
             }));
         },
         State::AlreadySent, State::AlreadySent},
        {"the login refused, the gateway gone: these win over the warning",
         [&] {
             ASSERT_TRUE(mail->setSettings(mail->settings(), QStringLiteral("not-it")));
             email->testLoginButton()->click();
             EXPECT_TRUE(CorvanTest::waitFor(
                 [&] {
                     return mail->mailAutomationPrivacyPermission() == KREmailSenderManager::LoginRefused;
                 },
                 10000));
             texts->setGateways({});
         },
         State::Privacy, State::Launch},
    };
    // Each view once, light and dark.
    QSet<QString> shown;
    const auto picture = [&](ContactMessageSenderViewController *composer, const QString &name) {
        if (!shown.contains(name))
            Screenshots::saveLightAndDark(composer->view(), name);
        shown.insert(name);
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        EXPECT_EQ(email->viewState(), s.email);
        EXPECT_EQ(sms->viewState(), s.sms);
        EXPECT_TRUE(email->stateView(s.email)->isVisibleTo(email->view()));
        picture(email, QStringLiteral("confirmation-email-%1").arg(int(s.email)));
        picture(sms, QStringLiteral("confirmation-sms-%1").arg(int(s.sms)));
    }
    // The warning names the newest confirmation.
    load(appointmentID);
    texts->setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
    confirmationSent(appointmentID, QStringLiteral("mara@example.org"), QStringLiteral("The newest"));
    EXPECT_TRUE(CorvanTest::waitFor([&] {
        return sms->stateTextLabel(State::AlreadySent)->text().contains(QLatin1String("Subject: The newest"));
    }));
    EXPECT_TRUE(sms->stateTextLabel(State::AlreadySent)
                    ->text()
                    .startsWith(QLatin1String("A reminder has already been sent for this appointment:")));
}

// The composers follow the connection: a new one to the same server loads
// the appointment again through it (its texts merged afresh, its
// confirmations read there), one to another server empties them. The
// patient's confirmations that cannot be read are told, and the rest stays
// loaded.
TEST_F(ConfirmationComposer, aNewConnectionLoadsTheAppointmentAgainAndAnotherServerEmptiesTheComposers)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_email (person_id, email) VALUES (%1, 'mara@example.org');"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0101', 4)")
            .arg(patientID)));
    texts->setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
    const QList<ContactMessageSenderViewController *> composers = {email, sms};
    {
        // The patient's confirmations cannot be read: told, and what was
        // loaded stays.
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        const CorvanPerson contact = patient();
        ASSERT_TRUE(database().exec(QStringLiteral("ALTER TABLE appointment RENAME patient_id TO gone_id")));
        QList<bool> read;
        for (ContactMessageSenderViewController *composer : composers) {
            composer->loadWithContact(&contact);
            read << composer->setConfirmedAppointment(appointmentID, patientID);
        }
        ASSERT_TRUE(database().exec(QStringLiteral("ALTER TABLE appointment RENAME gone_id TO patient_id")));
        // What the live queries report of the gap arrives meanwhile.
        QTest::qWait(300);
        EXPECT_EQ(read, QList<bool>({false, false}));
        ASSERT_EQ(alerts.alerts().size(), 2);
        EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Execution Error"));
        for (ContactMessageSenderViewController *composer : composers) {
            ASSERT_TRUE(composer->contact());
            EXPECT_EQ(composer->confirmedAppointmentID(), std::optional<qint32>(appointmentID));
        }
    }
    {
        // A number is listed as the office formats numbers, in the
        // workstation's region.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        load(appointmentID);
        EXPECT_TRUE(CorvanTest::waitFor([&] { return sms->recipientButton()->count() == 1; }));
        EXPECT_TRUE(sms->recipientButton()->itemText(0).endsWith(QStringLiteral(": (514) 555-0101")))
            << sms->recipientButton()->itemText(0).toStdString();
        QLocale::setDefault(before);
    }
    load(appointmentID);
    EXPECT_TRUE(CorvanTest::waitFor(
        [&] { return email->recipients().size() == 1 && sms->recipients().size() == 1; }));
    for (ContactMessageSenderViewController *composer : composers)
        composer->messageView()->setPlainText(QStringLiteral("typed here"));
    // Renamed on another workstation meanwhile: the patient is read again.
    ASSERT_TRUE(database().exec(
        QStringLiteral("UPDATE person SET name_last = 'Quist-Orr' WHERE row_id = %1").arg(patientID)));

    source().loseConnection();
    ASSERT_TRUE(source().connectAndPublish());
    for (ContactMessageSenderViewController *composer : composers) {
        EXPECT_EQ(composer->confirmedAppointmentID(), std::optional<qint32>(appointmentID));
        EXPECT_NE(composer->messageView()->toPlainText(), QStringLiteral("typed here"));
        ASSERT_TRUE(composer->contact());
        EXPECT_EQ(composer->contact()->nameLast, std::optional<QString>(QStringLiteral("Quist-Orr")));
    }
    confirmationSent(appointmentID, QStringLiteral("mara@example.org"));
    EXPECT_TRUE(CorvanTest::waitFor(
        [&] { return email->appointmentHasSentEmail() && sms->appointmentHasSentEmail(); }));

    // Another server: nothing of the first stays.
    CorvanQueries *elsewhere = source().connectQueries();
    ASSERT_TRUE(elsewhere);
    source().publish(elsewhere, source().createBlobManager(elsewhere),
                     QStringLiteral("elsewhere.example:5432"));
    for (ContactMessageSenderViewController *composer : composers) {
        EXPECT_FALSE(composer->contact());
        EXPECT_FALSE(composer->confirmedAppointmentID());
        EXPECT_TRUE(composer->messageView()->toPlainText().isEmpty());
        EXPECT_TRUE(composer->recipients().isEmpty());
    }
}

// The recipient first chosen is that of the patient's newest confirmation
// (for any of the patient's appointments) when the contact still has it;
// otherwise the first of the list. A choice made in the composer stays when
// the list changes.
TEST_F(ConfirmationComposer, theRecipientOfThePatientsNewestConfirmationIsChosenFirst)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_email (person_id, email, type) VALUES (%1, 'work@example.org', 2),"
                       " (%1, 'home@example.org', 1);"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0102', 4),"
                       " (%1, '514 555 0101', 3)")
            .arg(patientID)));
    const int earlier = appointment(540);
    // Stored out of the order of their types, which the lists follow; a
    // number is listed (and recorded) in its international form, also when
    // an older record holds it as typed.
    const struct
    {
        const char *name;
        QStringList sentTo; // oldest first, for the earlier appointment
        QString email;
        QString sms;
    } cases[] = {
        {"no confirmation yet", {}, "home@example.org", "+15145550101"},
        {"the newest is an address",
         {"514 555 0102", "work@example.org"},
         "work@example.org",
         "+15145550101"},
        {"the newest is a number as typed",
         {"work@example.org", "514 555 0102"},
         "home@example.org",
         "+15145550102"},
        {"the newest is a number as sent", {"+15145550102"}, "home@example.org", "+15145550102"},
        {"the newest is no longer the contact's",
         {"work@example.org", "old@example.org"},
         "home@example.org",
         "+15145550101"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM appointment_email")));
        for (const QString &sentTo : c.sentTo)
            confirmationSent(earlier, sentTo);
        load(appointmentID);
        EXPECT_TRUE(CorvanTest::waitFor(
            [&] { return email->recipientButton()->count() == 2 && sms->recipientButton()->count() == 2; }));
        EXPECT_EQ(email->recipientButton()->currentData().toString(), c.email);
        EXPECT_EQ(sms->recipientButton()->currentData().toString(), c.sms);
        EXPECT_EQ(email->recipientButton()->itemData(0).toString(), QStringLiteral("home@example.org"));
        EXPECT_EQ(sms->recipientButton()->itemText(0), QStringLiteral("iPhone: 514 555 0101"));
    }
    // The person's choice stays when another workstation adds an address.
    email->recipientButton()->setCurrentIndex(1);
    emit email->recipientButton()->activated(1);
    workstation->exec(
        QStringLiteral("INSERT INTO person_email (person_id, email, type) VALUES (%1, 'new@example.org', 0)")
            .arg(patientID));
    EXPECT_TRUE(CorvanTest::waitFor([&] { return email->recipientButton()->count() == 3; }));
    EXPECT_EQ(email->recipientButton()->currentData().toString(), QStringLiteral("work@example.org"));
    // A change of language lists the recipients again, keeping the choice;
    // their types stay in the catalogue's default language.
    CorvanTest::PseudoLanguage pseudo(LocalizedStrings::sharedInstance());
    pseudo.activate();
    for (ContactMessageSenderViewController *composer :
         {static_cast<ContactMessageSenderViewController *>(email),
          static_cast<ContactMessageSenderViewController *>(sms)}) {
        // The last one is typed (the new address has no type).
        const QString type = composer->recipientButton()
                                 ->itemText(composer->recipientButton()->count() - 1)
                                 .section(QStringLiteral(": "), 0, 0);
        EXPECT_FALSE(type.isEmpty());
        EXPECT_FALSE(CorvanTest::PseudoLanguage::isMarked(type)) << type.toStdString();
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(composer->sendButton()->text()))
            << composer->sendButton()->text().toStdString();
    }
    EXPECT_EQ(email->recipientButton()->currentData().toString(), QStringLiteral("work@example.org"));
}

// The office's own confirmation texts, merged for the appointment as it is
// stored: its staff, time, reason and, in the message, its location's
// address; the text message carries the e-mail's message. Without texts of
// the office the catalogue's are merged.
TEST_F(ConfirmationComposer, theOfficesConfirmationTextsAreMergedForTheAppointment)
{
    ASSERT_TRUE(database().exec(QStringLiteral(
        "INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (61, 'Peel Clinic');"
        "INSERT INTO location_address (location_id, type, street, city) VALUES (61, 2, '12 Rue Peel', "
        "'Montréal');"
        "INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE "
        "VALUES (61, 'Chair 1', 61, 1)")));
    ASSERT_TRUE(
        database().exec(QStringLiteral("UPDATE appointment SET schedule_column_id = 61 WHERE row_id = %1")
                            .arg(appointmentID)));
    struct OfficeTexts : SchedulingHost
    {
        MergeEnvironment mergeEnvironment() const override
        {
            MergeEnvironment environment = SchedulingHost::mergeEnvironment();
            environment.appointmentEmailConfirmationSubject =
                QStringLiteral("$:result_appointment_reason:$ with $:result_staff_label:$");
            environment.appointmentEmailConfirmationMessage =
                QStringLiteral("$:result_staff_label:$ awaits you at $:result_location_address_street:$, "
                               "$:result_location_address_city:$.");
            return environment;
        }
    } office;
    const struct
    {
        const char *name;
        SchedulingHost *host;
        QString subject;
        QString message; // its beginning
    } cases[] = {
        {"the office's texts", &office, "Checkup with Dr Ruiz",
         "Dr Ruiz awaits you at 12 Rue Peel, Montréal."},
        {"the catalogue's", nullptr, "Appointment with Dr Ruiz on ",
         "You have a scheduled appointment with Dr Ruiz.\n\nTime: "},
    };
    const auto restore = qScopeGuard([] { SchedulingHost::setShared(nullptr); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SchedulingHost::setShared(c.host);
        load(appointmentID);
        EXPECT_TRUE(email->subjectField()->text().startsWith(c.subject))
            << email->subjectField()->text().toStdString();
        EXPECT_TRUE(email->messageView()->toPlainText().startsWith(c.message))
            << email->messageView()->toPlainText().toStdString();
        EXPECT_EQ(sms->messageView()->toPlainText(), email->messageView()->toPlainText());
    }
    EXPECT_TRUE(
        email->messageView()->toPlainText().contains(QStringLiteral("Location: 12 Rue Peel Montréal")))
        << email->messageView()->toPlainText().toStdString();
    EXPECT_TRUE(email->messageView()->toPlainText().contains(QLatin1String("Reason: Checkup.")));
}

// Before anything goes out, the checks in their order: a subject (e-mail
// only), then a text; the first missing is told and nothing is sent.
TEST_F(ConfirmationComposer, aMessageWithoutSubjectOrTextIsToldAndNotSent)
{
    FakeSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    configureMail(server, {{QStringLiteral("Front Desk"), QStringLiteral("desk@clinic.example")}});
    email->testLoginButton()->click();
    ASSERT_TRUE(CorvanTest::waitFor(
        [&] { return mail->mailAutomationPrivacyPermission() == KREmailSenderManager::LoginPassed; }, 10000));
    texts->setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_email (person_id, email) VALUES (%1, 'mara@example.org');"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0101', 4)")
            .arg(patientID)));
    load(appointmentID);
    ASSERT_TRUE(CorvanTest::waitFor(
        [&] { return email->viewState() == State::Message && sms->viewState() == State::Message; }));
    const struct
    {
        const char *name;
        ContactMessageSenderViewController *composer;
        QString subject, text;
        const char *told;
    } cases[] = {
        {"an e-mail without subject", email, QString(), QStringLiteral("Hello"), "No Subject Found"},
        {"an e-mail without text", email, QStringLiteral("Visit"), QString(), "No Content Found"},
        {"a text message without text", sms, QString(), QString(), "No Content Found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.composer->subjectField()->setText(c.subject);
        c.composer->messageView()->setPlainText(c.text);
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn);
        c.composer->sendButton()->click();
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().first().messageText, QLatin1String(c.told));
        EXPECT_FALSE(c.composer->isSending());
    }
    EXPECT_EQ(server.messageCount(), 0);
    EXPECT_TRUE(RecordingGateway::recorded(folder, QStringLiteral("office")).isEmpty());
}

// The text message's calendar file: written for the appointment in the
// private folder, sent as the gateway's file when its box is checked (as it
// is at each load), left out when it is not, and removed once the text is
// out.
TEST_F(ConfirmationComposer, theCalendarFileGoesWithATextMessageOnlyWhenChecked)
{
    TextGatewaySettings gateway = RecordingGateway::make(folder, QStringLiteral("office"));
    gateway.command.append(QStringLiteral("{file}"));
    texts->setGateways({gateway});
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0101', 4)")
            .arg(patientID)));
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "checked" : "not checked");
        // The first text was recorded as the appointment's confirmation.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM appointment_email")));
        load(appointmentID);
        EXPECT_TRUE(CorvanTest::waitFor([&] { return sms->recipientButton()->count() == 1; }));
        ASSERT_EQ(sms->attachments().size(), 1);
        const QString calendar = sms->attachments().first();
        EXPECT_TRUE(calendar.endsWith(QLatin1String(".ics")));
        EXPECT_EQ(QFileInfo(calendar).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(sms->calendarFileButton()->isChecked());
        EXPECT_TRUE(sms->calendarFileButton()->isVisibleTo(sms->view()));
        sms->calendarFileButton()->setChecked(checked);
        sms->messageView()->setPlainText(QStringLiteral("See you"));
        QStringList received;
        QFile::remove(folder.filePath(QStringLiteral("office.args")));
        sms->sendButton()->click();
        EXPECT_TRUE(CorvanTest::waitFor(
            [&] {
                return !(received = RecordingGateway::recorded(folder, QStringLiteral("office"))).isEmpty();
            },
            10000));
        // The gateway's answer closes the send before the next load.
        EXPECT_TRUE(CorvanTest::waitFor([&] { return !sms->isSending(); }, 10000));
        ASSERT_EQ(received.size(), 3);
        EXPECT_EQ(received.at(0), QStringLiteral("+15145550101"));
        if (checked)
            EXPECT_TRUE(received.at(2).endsWith(QLatin1String(".ics")));
        else
            EXPECT_EQ(received.at(2), QString());
        EXPECT_TRUE(CorvanTest::waitFor([&] { return !QFile::exists(calendar); }));
    }
}

// Persons of the program's lists dropped on the bulk e-mail's recipients:
// their stored addresses, read on a worker thread, every one or the first
// only, each listed once however often the person comes; a person without
// an address adds nothing.
TEST_F(ConfirmationComposer, PersonsDroppedOnTheBulkRecipientsGiveTheirStoredAddressesOnce)
{
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO person_email (person_id, email, type) VALUES (%1, ' Mara@Example.org ', 1),"
            " (%1, 'mara@work.example', 2), (%1, 'no address', 3)")
            .arg(patientID)));
    const int other = person(QStringLiteral("Noemail"), QStringLiteral("Ned"));
    CorvanPerson without;
    without.rowID = other;
    const struct
    {
        const char *name;
        bool multiple;
        QList<CorvanPerson> persons;
        qsizetype rows;
    } cases[] = {
        {"every address, the person twice", true, {patient(), patient(), without}, 2},
        {"the first only", false, {patient()}, 1},
        {"nobody with an address", true, {without}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::unique_ptr<VCardEmailTableViewController>(create<VCardEmailTableViewController>());
        list->view();
        list->setIncludeMultipleEmailsPerPerson(c.multiple);
        QMimeData drop;
        drop.setData(VCardEmailTableViewController::PersonArchivedArrayPboardType,
                     CorvanPerson::archiveArray(c.persons));
        ASSERT_TRUE(list->canAcceptDrop(&drop, false));
        ASSERT_TRUE(list->acceptDrop(&drop, false));
        EXPECT_TRUE(list->isProcessing());
        EXPECT_TRUE(CorvanTest::waitFor([&] { return !list->isProcessing(); }));
        ASSERT_EQ(list->recipients().size(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(list->recipients().first()->emailString(),
                      std::optional<QString>(QStringLiteral("mara@example.org")));
            EXPECT_EQ(list->recipients().first()->personLabel(),
                      std::optional<QString>(QStringLiteral("Quist, Mara")));
        }
    }
    // An archive of something else is refused whole.
    auto list = std::unique_ptr<VCardEmailTableViewController>(create<VCardEmailTableViewController>());
    list->view();
    QMimeData forged;
    forged.setData(VCardEmailTableViewController::PersonArchivedArrayPboardType,
                   QByteArray("\xa1\x61x\x01", 4));
    EXPECT_FALSE(list->acceptDrop(&forged, false));
    EXPECT_FALSE(list->isProcessing());
}

// A confirmation is recorded when its send went out, with what was taken
// when Send was pressed. While the gateway still works, neither Cancel,
// Escape nor a click outside closes the popover, and opening it for another
// appointment neither reloads it nor moves the record there.
TEST_F(ConfirmationComposer, aConfirmationIsRecordedFromItsOwnSendWhateverHappensMeanwhile)
{
    const QString go = folder.filePath(QStringLiteral("go"));
    ASSERT_NO_FATAL_FAILURE(textThroughSlowGateway(go));
    const int other = appointment(660);
    QWidget anchor;
    anchor.resize(300, 200);
    anchor.show();
    SMSSenderPopoverController popover;
    SMSSenderViewController *composer = popover.popoverSMSSenderViewController();
    composer->setManager(texts.get());
    const CorvanPerson contact = patient();
    QList<int> codes;
    AppointmentConfirmation::popInSender(&popover, {}, &anchor, &contact, appointmentRecord(appointmentID),
                                         appointmentID, [&](int code) { codes << code; });
    ASSERT_TRUE(CorvanTest::waitFor([&] { return composer->recipientButton()->count() == 1; }));
    composer->messageView()->setPlainText(QStringLiteral("See you on the 12th"));
    composer->sendButton()->click();
    ASSERT_TRUE(composer->isSending());

    EXPECT_FALSE(composer->cancelButton()->isEnabled());
    composer->cancel(composer->cancelButton());
    ASSERT_TRUE(popover.popover()) << "Cancel closed it";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(popover.popover(), &escape);
    ASSERT_TRUE(popover.popover()) << "Escape closed it";
    popover.popover()->close();
    ASSERT_TRUE(popover.popover()) << "a click outside closed it";
    EXPECT_TRUE(popover.popover()->isVisible());
    EXPECT_TRUE(codes.isEmpty());
    composer->messageView()->setPlainText(QStringLiteral("typed meanwhile"));
    AppointmentConfirmation::popInSender(&popover, {}, &anchor, &contact, appointmentRecord(other), other);
    EXPECT_EQ(composer->confirmedAppointmentID(), std::optional<qint32>(appointmentID));

    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !composer->isSending(); }, 10000));
    EXPECT_EQ(codes, QList<int>({1}));
    EXPECT_EQ(
        database().scalar(
            QStringLiteral(
                "SELECT string_agg(concat_ws('|', appointment_id, sent_to, reply_to, subject, message), ';') "
                "FROM appointment_email WHERE appointment_id IN (%1, %2)")
                .arg(appointmentID)
                .arg(other)),
        QStringLiteral("%1|+15145550101|slow|SMS|See you on the 12th").arg(appointmentID));
}

// A send still running when the workstation connects to another server
// went out from the first one: its confirmation is recorded nowhere (not on
// a row of the same ID there), the person is told it was sent but not
// recorded, and the composer is emptied.
TEST_F(ConfirmationComposer, aSendThatOutlivesItsServerRecordsNothingElsewhere)
{
    const QString go = folder.filePath(QStringLiteral("go"));
    ASSERT_NO_FATAL_FAILURE(textThroughSlowGateway(go));
    load(appointmentID);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return sms->recipientButton()->count() == 1; }));
    sms->messageView()->setPlainText(QStringLiteral("See you on the 12th"));
    sms->sendButton()->click();
    ASSERT_TRUE(sms->isSending());

    // The other server here holds the same rows, so a record there would
    // land on the appointment of the same ID.
    CorvanQueries *elsewhere = source().connectQueries();
    ASSERT_TRUE(elsewhere);
    source().publish(elsewhere, source().createBlobManager(elsewhere),
                     QStringLiteral("elsewhere.example:5432"));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return !sms->isSending(); }, 10000));
    EXPECT_EQ(
        database().scalar(QStringLiteral("SELECT count(*) FROM appointment_email WHERE appointment_id = %1")
                              .arg(appointmentID)),
        QStringLiteral("0"));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().informativeText, contactCatalogueText("sentButNotRecordedAlert"));
    EXPECT_FALSE(sms->contact());
    EXPECT_FALSE(sms->confirmedAppointmentID());
    EXPECT_TRUE(sms->messageView()->toPlainText().isEmpty());
}

// The text message's recipients: the mobile phones, then every messaging
// account, each group by its type. An account alone is enough for the
// composer to show; with one chosen it says that the gateways text numbers
// only, and Send stays off.
TEST_F(ConfirmationComposer, messagingAccountsAreListedAfterTheMobilesAndToldAsNotReachable)
{
    texts->setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_messaging (person_id, username, service, type) VALUES "
                       "(%1, ' mara.work ', 1, 2)")
            .arg(patientID)));
    load(appointmentID);
    ASSERT_TRUE(CorvanTest::waitFor([&] { return sms->recipientButton()->count() == 1; }));
    EXPECT_EQ(sms->viewState(), State::Message);
    EXPECT_EQ(sms->recipientButton()->currentData().toString(), QStringLiteral("mara.work"));
    sms->messageView()->setPlainText(QStringLiteral("See you"));
    EXPECT_FALSE(sms->sendButton()->isEnabled());
    EXPECT_TRUE(sms->numbersOnlyLabel()->isVisibleTo(sms->view()));
    EXPECT_FALSE(sms->numbersOnlyLabel()->text().isEmpty());

    ASSERT_TRUE(database().exec(
        QStringLiteral("INSERT INTO person_messaging (person_id, username, service, type) VALUES "
                       "(%1, 'mara.home', 1, 1), (%1, '   ', 1, 0);"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '514 555 0101', 4)")
            .arg(patientID)));
    ASSERT_TRUE(CorvanTest::waitFor([&] { return sms->recipientButton()->count() == 3; }));
    QStringList targets;
    for (int i = 0; i < sms->recipientButton()->count(); ++i)
        targets << sms->recipientButton()->itemData(i).toString();
    EXPECT_EQ(targets, QStringList({"+15145550101", "mara.home", "mara.work"}));
    sms->recipientButton()->setCurrentIndex(0);
    EXPECT_TRUE(sms->sendButton()->isEnabled());
    EXPECT_FALSE(sms->numbersOnlyLabel()->isVisibleTo(sms->view()));
    sms->recipientButton()->setCurrentIndex(1);
    EXPECT_FALSE(sms->sendButton()->isEnabled());
    Screenshots::saveLightAndDark(sms->view(), QStringLiteral("confirmation-sms-account"));
}

// A number typed without a country code, where neither the settings nor the
// workstation name a region: read in the office's country (its locations'
// addresses); with none there either, Send says what is wrong with the
// number, and nothing goes out.
TEST_F(ConfirmationComposer, aLocalNumberIsReadInTheOfficesCountryOrRefusedAsSuch)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    ASSERT_TRUE(database().exec(
        QStringLiteral("DELETE FROM location_address;"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '(514) 555-0101', 4)")
            .arg(patientID)));
    const auto composer = [&](KRSMSSenderManager &manager) {
        SMSSenderViewController *made = create<SMSSenderViewController>();
        made->setManager(&manager);
        const CorvanPerson contact = patient();
        AppointmentConfirmation::loadSMSComposer(made, &contact, appointmentRecord(appointmentID));
        EXPECT_TRUE(CorvanTest::waitFor([&] { return made->recipientButton()->count() == 1; }));
        return made;
    };
    const auto manager = [&](const char *name) {
        auto made = std::make_unique<KRSMSSenderManager>(
            folder.filePath(QLatin1String(name)),
            MailPasswordStore(folder.filePath(QStringLiteral("t")), false));
        made->setGateways({RecordingGateway::make(folder, QStringLiteral("office"))});
        return made;
    };

    const std::unique_ptr<KRSMSSenderManager> nowhere = manager("nowhere.conf");
    SMSSenderViewController *unread = composer(*nowhere);
    EXPECT_EQ(nowhere->region(), QString());
    unread->sendAnotherButton()->click();
    unread->messageView()->setPlainText(QStringLiteral("See you"));
    ScriptedAlertPresenter alerts;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    unread->sendButton()->click();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Number Not Valid"));
    EXPECT_TRUE(alerts.alerts().first().informativeText.contains(QLatin1String("no country code")))
        << alerts.alerts().first().informativeText.toStdString();
    EXPECT_FALSE(unread->isSending());
    delete unread;

    const int office =
        insert(QStringLiteral("INSERT INTO location (name_company) VALUES ('Laval') RETURNING row_id"));
    ASSERT_TRUE(database().exec(
        QStringLiteral(
            "INSERT INTO location_address (location_id, type, city, country) VALUES (%1, 2, 'Laval', "
            "'Canada')")
            .arg(office)));
    const std::unique_ptr<KRSMSSenderManager> laval = manager("laval.conf");
    SMSSenderViewController *read = composer(*laval);
    EXPECT_EQ(laval->region(), QStringLiteral("CA"));
    EXPECT_EQ(read->recipientButton()->currentData().toString(), QStringLiteral("+15145550101"));
    delete read;
}
