// The bulk e-mail and the appointment confirmation against the tests' local
// SMTP server (STARTTLS and a login), widgets on the offscreen platform:
//
//   BulkEmail500        the bulk composer's run to 500 recipients, from the
//                       send until its summary (run_ms), against 500 sends
//                       over one transport, one connection, in the same
//                       process (baseline_ms; ratio: target at most 1.5);
//                       the progress updates the main thread shows a
//                       second (progress_per_s: target at least 5) and its
//                       longest stall meanwhile (stall_ms: target at most
//                       50)
//   Confirmation        a confirmation e-mail from the click on Send until
//                       its record is committed and the message is at the
//                       server (confirm_*), against one send of the same
//                       message (its calendar file too) over a new transport
//                       plus one insert through libpq
//                       (baseline_*; ratio of medians: target at most 2);
//                       the part until the server's answer reached the
//                       composer (answered_median_ms)
//
// Medians in milliseconds. Needs the server that scripts/bench starts.

#include "BenchDatabase.h"
#include "LocalSmtpServer.h"
#include "ScriptedAlertPresenter.h"
#include "TestDataLayerSource.h"

#include "access/CorvanQueries.h"
#include "contacts/EmailSenderPopoverController.h"
#include "messaging/KREmailSenderManager.h"
#include "messaging/MassEmailSenderViewController.h"
#include "messaging/VCardEmailTableViewController.h"
#include "records/CorvanPerson.h"
#include "scheduling/AppointmentConfirmation.h"
#include "ui/ConnectionAware.h"
#include "uicontrols/Globals.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using CorvanBench::millisecondsSince;
using CorvanBench::percentile;
using Clock = std::chrono::steady_clock;

// Drives the composers through their own widgets on the main thread, then times plain
// SmtpMailTransport sends of like messages on the same server as the baseline. Both benchmarks
// take their manager from mailManager, which runs the login check before a composer gets it. After
// that the work goes on in the event loop: waitUntil turns it until a composer's state or a flag
// set by a callback changes. Those callbacks write to locals of the loop body by reference. A time
// becomes a counter only after the outcome was checked: the count of sent messages, or one more
// message at the server and one more row in the table.
constexpr int Recipients = 500;
constexpr int ConfirmationSamples = 40;

// A mail manager on the server, its login passed.
std::unique_ptr<KREmailSenderManager> mailManager(const QTemporaryDir &folder)
{
    // The settings file and the password store both live in the folder, so the caller's
    // QTemporaryDir must outlive the manager. Both benchmarks declare the folder first, which
    // makes it go last.
    auto manager = std::make_unique<KREmailSenderManager>(
        folder.filePath(QStringLiteral("Mail.conf")),
        MailPasswordStore(folder.filePath(QStringLiteral("private/passwords")), false));
    MailSettings settings;
    settings.smtp = LocalSmtpServer::settings();
    // The password goes to setSettings as an argument of its own, so the settings carry none.
    settings.smtp.password.clear();
    settings.identities = {{QStringLiteral("Front Desk"), QStringLiteral("desk@clinic.example")}};
    manager->setSettings(settings, QLatin1String(FakeSmtpServer::Password));
    manager->startCheckingMailAutomationPrivacy();
    QElapsedTimer clock;
    clock.start();
    // The check's result arrives through the event loop, so events are turned here for at most 20
    // seconds. The manager is returned even when the login has not passed by then; BulkEmail500
    // finds that out from the composer's view state.
    while (manager->mailAutomationPrivacyPermission() != KREmailSenderManager::LoginPassed
           && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return manager;
}

// Turns the event loop in slices of up to 5 ms until the condition holds, and returns false once
// the limit has passed. The condition is tested first, so one that already holds returns true
// without handling an event. The time is looked at only between slices, so a long handler can
// overrun the limit. The default is 300000 ms, five minutes.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 300000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The main thread's longest gap between two turns of a 1 ms timer.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        // restart() returns the milliseconds since the last turn and starts the next gap in one
        // step. Turns at 1, 2 and 39 ms give gaps of 1, 1 and 37, so the longest is 37. A gap
        // counts only once the timer fires again after it.
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        // The clock has to run before the timer's first turn, since restart() needs a started
        // clock.
        m_clock.start();
        m_timer.start();
    }
    double longestMs() const { return double(m_longest); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The baseline's message, with the text that BulkEmail500 types into the composer: a line of 33
// characters, its line break included, 20 times, so 660 characters. Confirmation takes only the
// addresses from here and replaces subject and text with the composer's.
MailMessage newsletter(const QString &to)
{
    MailMessage made;
    made.fromAddress = QStringLiteral("desk@clinic.example");
    made.toAddress = to;
    made.subject = QStringLiteral("Our new hours");
    made.text = QStringLiteral("The office is open on Saturdays.\n").repeated(20);
    return made;
}

void BulkEmail500(benchmark::State &state)
{
    if (!LocalSmtpServer::server().isRunning()) {
        state.SkipWithError("no local SMTP server");
        return;
    }
    QTemporaryDir folder;
    const std::unique_ptr<KREmailSenderManager> manager = mailManager(folder);
    auto composer = std::unique_ptr<MassEmailSenderViewController>(create<MassEmailSenderViewController>());
    composer->view()->resize(900, 560);
    composer->view()->show();
    composer->setManager(manager.get());
    // The composer shows its message view only with a login that passed, so a login check that ran
    // out of time in mailManager ends the benchmark here.
    if (composer->viewState() != MassEmailSenderViewController::StateView::Message) {
        state.SkipWithError("the login did not pass");
        return;
    }
    // One byte array holds all 500 cards, patient0 to patient499. A single arg(i) fills all three
    // places of %1, so name and address carry the same number, and the addresses are the ones the
    // baseline sends to.
    QByteArray cards;
    for (int i = 0; i < Recipients; ++i)
        cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Patient %1\r\nN:Patient %1;;;;\r\n"
                                "EMAIL;TYPE=INTERNET:patient%1@patients.example\r\nEND:VCARD\r\n")
                     .arg(i)
                     .toUtf8();
    composer->subjectField()->setText(QStringLiteral("Our new hours"));
    composer->messageView()->setPlainText(QStringLiteral("The office is open on Saturdays.\n").repeated(20));
    for (auto _ : state) {
        composer->emailTableViewController()->startAddingABPersonsFromVCards({cards}, true);
        // The cards are read while the event loop turns. The count of items below also catches a
        // wait that ran out of time.
        waitUntil([&] { return !composer->emailTableViewController()->isProcessing(); });
        if (composer->emailTableViewController()->items().size() != Recipients) {
            state.SkipWithError("the recipients were not listed");
            return;
        }
        // Both answers have to be queued before the click, in the order the alerts come up: first
        // the question whether to send, then the summary.
        ScriptedAlertPresenter alerts;
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // send
        alerts.answerNext(AlertPresenter::FirstButtonReturn); // the summary
        int updates = 0;
        // QProgressBar emits valueChanged only when the value differs from the last one, so
        // setting the same value twice counts as one update.
        const QMetaObject::Connection counting =
            QObject::connect(composer->progressBar(), &QProgressBar::valueChanged, [&updates] { ++updates; });
        bool finished = false;
        int sent = 0;
        // If the run does not end within waitUntil's limit, sent stays 0 and the comparison with
        // Recipients below stops the benchmark.
        const QMetaObject::Connection ending = QObject::connect(
            composer.get(), &MassEmailSenderViewController::sendingFinished, [&](int count, int) {
                finished = true;
                sent = count;
            });
        std::unique_ptr<StallWatch> stalls;
        const auto start = Clock::now();
        composer->sendButton()->click();
        // The watch begins once click() has returned, so stall_ms covers the turns of the event
        // loop from then on, while run_ms includes the click as well.
        stalls = std::make_unique<StallWatch>();
        waitUntil([&] { return finished; });
        const double runMs = millisecondsSince(start);
        const double stallMs = stalls->longestMs();
        stalls.reset();
        // The composer outlives the loop body, but the counted variables do not. Both connections
        // must go before the references they hold become invalid.
        QObject::disconnect(counting);
        QObject::disconnect(ending);
        if (sent != Recipients) {
            state.SkipWithError("not every message was sent");
            return;
        }

        // The same messages over one transport, one connection.
        const auto baselineStart = Clock::now();
        // The transport is made inside the timed part, so its connection and login count towards
        // the baseline once, spread over 500 messages.
        SmtpMailTransport transport(LocalSmtpServer::settings());
        for (int i = 0; i < Recipients; ++i)
            if (!transport.send(newsletter(QStringLiteral("patient%1@patients.example").arg(i))).sent())
                state.SkipWithError("a baseline message was refused");
        const double baselineMs = millisecondsSince(baselineStart);

        state.counters["run_ms"] = runMs;
        state.counters["baseline_ms"] = baselineMs;
        state.counters["ratio"] = runMs / baselineMs;
        // Updates over seconds: 100 updates in a run of 4000 ms give 100 / 4 = 25 a second.
        state.counters["progress_per_s"] = updates / (runMs / 1000);
        state.counters["stall_ms"] = stallMs;
        // Shows whether the baseline really kept to one connection; a higher number means the
        // ratio compares against more logins.
        state.counters["baseline_connections"] = double(transport.connectionsOpened());
    }
}

void Confirmation(benchmark::State &state)
{
    if (!LocalSmtpServer::server().isRunning()) {
        state.SkipWithError("no local SMTP server");
        return;
    }
    CorvanTest::TestDatabase &db = CorvanBench::database();
    // Static, because the rows have fixed ids: if the function ran again in this process, a second
    // insert would collide with the first. OVERRIDING SYSTEM VALUE lets the statement set ids that
    // the database would otherwise generate.
    static const bool loaded =
        CorvanBench::loadRows("INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE "
                              "VALUES (9101, 'Mara', 'Quist');"
                              "INSERT INTO person_email (person_id, email) VALUES (9101, 'mara@example.org');"
                              "INSERT INTO appointment (row_id, patient_id, date, start_time, duration, "
                              "reason) OVERRIDING SYSTEM VALUE "
                              "VALUES (9101, 9101, '2031-03-12', 600, 30, 'Checkup')");
    if (!loaded) {
        state.SkipWithError("the practice could not be loaded");
        return;
    }
    TestDataLayerSource source(db);
    QString error;
    Globals::sharedInstance().setLoginManager(&source);
    if (!source.connectAndPublish(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // The baseline's insert goes over this plain connection, past the data layer that the
    // composer's record uses.
    CorvanTest::Connection direct = db.connect();
    QTemporaryDir folder;
    const std::unique_ptr<KREmailSenderManager> manager = mailManager(folder);
    QWidget anchor;
    anchor.resize(400, 300);
    anchor.show();
    EmailSenderPopoverController popover;
    // The patient and the appointment repeat the values of the rows inserted above; change them
    // together.
    CorvanPerson patient;
    patient.rowID = 9101;
    patient.nameFirst = QStringLiteral("Mara");
    patient.nameLast = QStringLiteral("Quist");
    CorvanAppointment appointment;
    appointment.rowID = 9101;
    appointment.patientID = 9101;
    appointment.date = QDate(2031, 3, 12);
    appointment.startTime = 600;
    appointment.duration = 30;
    const auto rows = [&] {
        return db.scalar(QStringLiteral("SELECT count(*) FROM appointment_email WHERE appointment_id = 9101"))
            .toInt();
    };

    std::vector<double> confirm, answered, baseline;
    for (auto _ : state) {
        for (int i = 0; i < ConfirmationSamples; ++i) {
            EmailSenderViewController *composer = popover.popoverEmailSenderViewController();
            composer->setManager(manager.get());
            AppointmentConfirmation::loadEmailComposer(composer, &patient, appointment);
            composer->sendAnotherAppointmentEmail();
            bool recorded = false;
            // recorded turns true only when the popover closes with code 1 and recordSent
            // succeeds. Any other ending leaves it false, and the sample fails after its wait.
            popover.popInAttachedToCenterOfView(&anchor, [&](int code) {
                if (code == 1)
                    recorded = AppointmentConfirmation::recordSent(composer, 9101, true);
            });
            // The recipient is filled in while the event loop turns; the click on Send has to wait
            // for it.
            if (!waitUntil([&] { return composer->recipientButton()->count() > 0; }, 10000)) {
                state.SkipWithError("the recipient did not arrive");
                return;
            }
            // The baseline sends the same message: text, subject and the
            // calendar file.
            MailMessage same = newsletter(QStringLiteral("mara@example.org"));
            same.subject = composer->subjectField()->text();
            same.text = composer->messageView()->toPlainText();
            const QString calendar = folder.filePath(QStringLiteral("appointment.ics"));
            // QFile::copy does not overwrite, so without this the copy would fail from the second
            // sample on.
            QFile::remove(calendar);
            if (composer->attachments().isEmpty()
                || !QFile::copy(composer->attachments().first(), calendar)) {
                state.SkipWithError("no calendar file");
                return;
            }
            same.attachments = {{calendar, QString(), QByteArray()}};
            // Counted anew for each sample, because the baseline also sends a message and adds a
            // row for the same appointment. Starting from no rows, the second sample begins at 2
            // and must reach 3. Both counts are taken before the clock starts, so their cost is
            // not measured.
            const int before = LocalSmtpServer::server().messageCount();
            const int rowsBefore = rows();
            const auto start = Clock::now();
            composer->sendButton()->click();
            waitUntil([&] { return !composer->isSending(); }, 20000);
            // Both times run from the same start, so the answered time is the part of the
            // confirmation's time before the composer stopped sending.
            answered.push_back(millisecondsSince(start));
            waitUntil([&] { return recorded; }, 20000);
            const double elapsed = millisecondsSince(start);
            if (!recorded || LocalSmtpServer::server().messageCount() != before + 1
                || rows() != rowsBefore + 1) {
                state.SkipWithError("the confirmation was not sent and recorded");
                return;
            }
            confirm.push_back(elapsed);

            // One send over a new transport (a new connection and login, as
            // the composer's) and one insert through libpq.
            const auto baseStart = Clock::now();
            SmtpMailTransport transport(LocalSmtpServer::settings());
            const bool sent = transport.send(same).sent();
            // Outside a transaction block PQexec commits its statement by itself, so the baseline
            // pays for a commit too.
            PGresult *inserted =
                PQexec(direct.get(), "INSERT INTO appointment_email (appointment_id, sent_to, "
                                     "subject) VALUES (9101, 'mara@example.org', 'x')");
            // The status has to be read before PQclear frees the result, and the result is freed
            // before any return.
            const bool ok = sent && PQresultStatus(inserted) == PGRES_COMMAND_OK;
            PQclear(inserted);
            baseline.push_back(millisecondsSince(baseStart));
            if (!ok) {
                state.SkipWithError("the baseline failed");
                return;
            }
        }
    }
    state.counters["confirm_median_ms"] = percentile(confirm, 0.5);
    // With 40 samples, about two lie above this value, so a single slow one hardly moves it.
    state.counters["confirm_p95_ms"] = percentile(confirm, 0.95);
    state.counters["answered_median_ms"] = percentile(answered, 0.5);
    state.counters["baseline_median_ms"] = percentile(baseline, 0.5);
    state.counters["ratio"] = percentile(confirm, 0.5) / percentile(baseline, 0.5);
}

} // namespace

// One iteration is one whole run. The benchmark's own time also covers listing the recipients and
// the baseline, so the counters are the figures to read.
BENCHMARK(BulkEmail500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The single iteration holds all 40 samples and their baselines.
BENCHMARK(Confirmation)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
