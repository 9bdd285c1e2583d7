// The Ontario claim service: the claim and submission documents, the posts
// to a local HTTPS server with a throwaway authority (never a real
// endpoint), every kind of reply and failure ending the wait once, nothing
// secret in the logs; and the office screen that opens the service's
// sign-in page (in the program's own browser: tests/client/app).

#include "LocalHttpsServer.h"
#include "OntarioScreen.h"
#include "QtTestWaits.h"
#include "Screenshots.h"

#include "insurance/CabMDClaim.h"
#include "insurance/CabMDSubmission.h"
#include "insurance/OntarioClaimServiceSettingsPanelController.h"
#include "ui/Window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// The settings, the expected Authorization headers and the log search all read this one constant,
// so a change here carries through to them together.
const QString ApiKey = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
// One letter long, so the log test looks for it only inside the encoded credential: searched for
// alone, it would match any line with a capital Q.
const QString Password = QStringLiteral("Q");

// The values are chosen for what they exercise: "Zoë" holds a letter of two bytes in UTF-8, and
// "Smith & Sons <Jr>" holds all three characters that must be escaped. The expected document
// spells these values out, and the log test searches for "1234567890" and "Smith", so a change
// here has to be made there too.
CabMDClaim sampleClaim()
{
    CabMDClaim claim;
    claim.setCareProviderProviderNumber(QStringLiteral("012345"));
    claim.setCareProviderGroupNumber(QStringLiteral("AB12"));
    claim.setPatientFirstName(QStringLiteral("Zoë"));
    claim.setPatientLastName(QStringLiteral("Smith & Sons <Jr>"));
    claim.setPatientGender(QStringLiteral("male"));
    claim.setPatientDateOfBirth(QDate(1961, 3, 4));
    claim.setPatientHealthCard(QStringLiteral("1234567890"));
    claim.setPatientVersionCode(QStringLiteral("AB"));
    claim.setPatientProvinceCode(QStringLiteral("ON"));
    claim.setServiceDate(QDate(2026, 12, 1));
    claim.addService(CabMDService::newServiceWithCode(QStringLiteral("F004A"), 1));
    claim.addService(CabMDService::newServiceWithCode(QStringLiteral("Z135A"), 1));
    return claim;
}

// What reached a completion: how often, with what, on which thread.
struct Outcome
{
    // Raised last in the completion, after the plain fields are written. A test that has seen the
    // count reach 1 may therefore read success, messages and thread without taking the mutex.
    std::atomic<int> calls {0};
    QMutex mutex;
    bool success = false;
    std::optional<QStringList> messages;
    // Compared by address with the test's own thread and never dereferenced, so it does not matter
    // whether that thread still runs.
    QThread *thread = nullptr;

    // The callable holds a bare pointer to this Outcome, so the Outcome must stay where it is, and
    // alive, until the post has ended. A completion that came later would write into a destroyed
    // object.
    CabMDCompletion completion()
    {
        return [this](bool ok, const std::optional<QStringList> &texts) {
            QMutexLocker lock(&mutex);
            success = ok;
            messages = texts;
            thread = QThread::currentThread();
            ++calls;
        };
    }
};

// GoogleTest builds a new fixture for each test, so every test here has a server object of its
// own. Within one test the recorded requests add up, which is why the loops below compare counts
// before and after.
class OntarioClaims : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so a machine without the server
    // gives this one message instead of a row of time-outs.
    void SetUp() override { ASSERT_TRUE(server.isReady()) << "no local HTTPS server (openssl?)"; }

    // Returns a new value each time: tests take a copy and alter one field to get the case they
    // want. The time-out is left at its default. Trusting the server rests on caCertificates
    // alone, so clearing that list is how a test gets a server that fails verification.
    CabMDServiceSettings settings() const
    {
        CabMDServiceSettings s;
        s.baseURL = QUrl(server.baseURL());
        s.apiKey = ApiKey;
        s.password = Password;
        s.caCertificates = server.authority();
        return s;
    }

    // Waits for the one call, then a little longer for a second one.
    static void expectOneCall(Outcome &outcome)
    {
        // The 15 seconds are a ceiling for slow machines, well above the time-outs of 2000 ms and
        // less that the tests set themselves.
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(outcome.calls.load(), 1, 15000);
        // Without this pause a completion wrongly called twice could pass, its second call coming
        // just after the count was read as 1.
        QTest::qWait(100);
        EXPECT_EQ(outcome.calls.load(), 1);
        // Completions come on a thread other than the sender's. Code that touches widgets or
        // unguarded state from one has to get back to its own thread first.
        EXPECT_NE(outcome.thread, QThread::currentThread()) << "the completion ran on the caller's thread";
    }

    LocalHttpsServer server;
};

// Whole documents are compared byte for byte, so a moved element, an added blank or an empty
// element where none belongs all fail here.
TEST_F(OntarioClaims, documentsCarryWhatIsSetInTheirOrder)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The order of the setter calls does not decide the order of the elements: the service date is
    // set in sampleClaim, before the admission date below, yet it stands after it in the document.
    CabMDClaim full = sampleClaim();
    full.setCareProviderDepartment(QStringLiteral("D7"));
    full.setPatientContactName(QStringLiteral("Ann"));
    full.setPatientContactNumber(QStringLiteral("555-0100"));
    full.setReferringPhysicianProviderNumber(QStringLiteral("99"));
    full.setReferringPhysicianCollegeNumber(QStringLiteral("77"));
    full.setReferringPhysicianFirstName(QStringLiteral("Ray"));
    full.setReferringPhysicianLastName(QStringLiteral("Ford"));
    full.setAdmissionDate(QDate(2026, 11, 30));
    full.setDiagnosticCode(QStringLiteral("250"));
    full.setMasterNumber(QStringLiteral("M1"));
    full.setServiceLocationType(QStringLiteral("HOP"));

    // Shows which elements go out empty and which are left out. First name, last name, gender,
    // birth date, health card and province go out empty when unset; group number, department,
    // version code and the services element disappear.
    CabMDClaim bare;
    bare.setCareProviderProviderNumber(QStringLiteral("1"));
    bare.setServiceDate(QDate(2026, 1, 2));
    // Without a contact name, or the referring physician's number, neither
    // element goes, whatever else of them is set.
    bare.setPatientContactNumber(QStringLiteral("555"));
    bare.setReferringPhysicianFirstName(QStringLiteral("Ray"));

    // A contact name is enough for the contact element, whose number then goes out empty. The
    // unset provider number and service date are likewise empty elements, not missing ones.
    CabMDClaim nameOnly;
    nameOnly.setPatientContactName(QStringLiteral("Ann"));

    CabMDSubmission plain;
    plain.setCareProviderProviderNumber(QStringLiteral("012345"));
    CabMDSubmission commented = plain;
    // Set on a copy, so that plain keeps neither group nor comment and the two expected documents
    // differ by just these elements.
    commented.setCareProviderGroupNumber(QStringLiteral("AB12"));
    commented.setComment(QStringLiteral("a > b"));

    // The expected texts hold the UTF-8 bytes themselves, "ë" being written \xc3\xab, so the
    // comparison does not depend on how a failure is printed or on a second conversion.
    const struct
    {
        const char *what;
        QByteArray document;
        QByteArray expected;
    } cases[] = {
        {"every element", full.document(),
         head
             + "<Claim><careProvider><providerNumber>012345</providerNumber><groupNumber>AB12</groupNumber>"
               "<department>D7</department></careProvider><patient><firstName>Zo\xc3\xab</"
               "firstName><lastName>Smith &amp; Sons "
               "&lt;Jr&gt;"
               "</lastName><gender>male</gender><dateOfBirth>1961-03-04</dateOfBirth><healthCard>1234567890"
               "</healthCard><versionCode>AB</versionCode><provinceCode>ON</provinceCode><contact><name>Ann"
               "</name><number>555-0100</number></contact></patient><referringPhysician><providerNumber>99"
               "</providerNumber><collegeNumber>77</collegeNumber><firstName>Ray</firstName><lastName>Ford"
               "</lastName></referringPhysician><admissionDate>2026-11-30</admissionDate><diagnosticCode>250"
               "</diagnosticCode><masterNumber>M1</masterNumber><serviceLocationType>HOP</"
               "serviceLocationType>"
               "<serviceDate>2026-12-01</serviceDate><services><service><serviceCode>F004A</serviceCode>"
               "<quantity>1</quantity></service><service><serviceCode>Z135A</serviceCode><quantity>1</"
               "quantity>"
               "</service></services></Claim>"},
        {"no services, contact or referrer", bare.document(),
         head
             + "<Claim><careProvider><providerNumber>1</providerNumber></careProvider><patient><firstName>"
               "</firstName><lastName></lastName><gender></gender><dateOfBirth></dateOfBirth><healthCard>"
               "</healthCard><provinceCode></provinceCode></patient><serviceDate>2026-01-02</serviceDate>"
               "</Claim>"},
        {"a contact name alone", nameOnly.document(),
         head
             + "<Claim><careProvider><providerNumber></providerNumber></careProvider><patient><firstName>"
               "</firstName><lastName></lastName><gender></gender><dateOfBirth></dateOfBirth><healthCard>"
               "</healthCard><provinceCode></provinceCode><contact><name>Ann</name><number></number></"
               "contact>"
               "</patient><serviceDate></serviceDate></Claim>"},
        {"a bare submission", plain.document(),
         head + "<submit><careProvider><providerNumber>012345</providerNumber></careProvider></submit>"},
        {"a submission with group and comment", commented.document(),
         head
             + "<submit><careProvider><providerNumber>012345</providerNumber><groupNumber>AB12</groupNumber>"
               "</careProvider><comment>a &gt; b</comment></submit>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.document, c.expected) << c.what;
}

// Values reach the document as UTF-8 with "&", "<" and ">" as entity
// references and every other character as it is, whatever its length in
// UTF-8; a character XML forbids names its field. No server is needed.
TEST(OntarioDocuments, valuesAreUtf8CharacterDataAndForbiddenCharactersNameTheirField)
{
    // Cuts the escaped text out from between the comment tags; the 9 is the length of "<comment>".
    // A comment of "a<b" comes back as "a&lt;b". The forbidden cases ignore the returned text and
    // look at the reported field alone.
    const auto commentOf = [](const QString &comment, std::optional<QString> *invalid) {
        CabMDSubmission submission;
        submission.setCareProviderProviderNumber(QStringLiteral("1"));
        submission.setComment(comment);
        const QByteArray document = submission.document(invalid);
        const qsizetype begin = document.indexOf("<comment>") + 9;
        return document.mid(begin, document.indexOf("</comment>") - begin);
    };
    // The rows cover characters of one, two, three and four bytes in UTF-8: plain letters, "ë",
    // "€" and U+1D11E, which a QString holds as a surrogate pair. Tab, line feed and carriage
    // return are the control characters below U+0020 that XML 1.0 allows, and U+FFFD is the last
    // allowed character before the forbidden U+FFFE and U+FFFF.
    const struct
    {
        QString value;
        QByteArray expected;
    } allowed[] = {
        {QStringLiteral("plain 012 ; \" ' ="), "plain 012 ; \" ' ="},
        {QStringLiteral("a&b<c>d&&"), "a&amp;b&lt;c&gt;d&amp;&amp;"},
        {QStringLiteral("tab\tline\nreturn\r"), "tab\tline\nreturn\r"},
        {QStringLiteral("Zoë Ñ ß"), "Zo\xc3\xab \xc3\x91 \xc3\x9f"},
        {QStringLiteral("€ 日本 \uFFFD"), "\xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac \xef\xbf\xbd"},
        {QString::fromUcs4(U"\U0001D11E<\U0010FFFD"), "\xf0\x9d\x84\x9e&lt;\xf4\x8f\xbf\xbd"},
    };
    for (const auto &c : allowed) {
        // New for each value, so a field name left from an earlier round cannot be taken for this
        // one's result.
        std::optional<QString> invalid;
        EXPECT_EQ(commentOf(c.value, &invalid), c.expected) << qPrintable(c.value);
        EXPECT_FALSE(invalid) << qPrintable(c.value);
    }
    // A control character, a NUL, a high surrogate with nothing after it, a low surrogate with no
    // high one before it, and the two noncharacters that XML excludes. The surrogates are
    // forbidden only when unpaired; the pairs above pass.
    const QString forbidden[] = {
        QStringLiteral("a\x01z"),
        QStringLiteral("nul") + QChar(0),
        QStringLiteral("a") + QChar(0xD800),
        QString(QChar(0xDC00)) + u'b',
        QStringLiteral("a") + QChar(0xFFFE),
        QStringLiteral("a") + QChar(0xFFFF),
    };
    for (const QString &value : forbidden) {
        std::optional<QString> invalid;
        commentOf(value, &invalid);
        // The failure message gives the number of code points, since the values themselves hold
        // characters that do not print.
        EXPECT_EQ(invalid, QStringLiteral("comment")) << value.toUcs4().size();
    }
    // The first forbidden field is the one named.
    CabMDClaim claim = sampleClaim();
    // Both fields are bad, and the first name comes earlier in the document. If a later field
    // overwrote the report, the result would name the health card instead.
    claim.setPatientFirstName(QStringLiteral("\x02"));
    claim.setPatientHealthCard(QStringLiteral("\x03"));
    std::optional<QString> invalid;
    claim.document(&invalid);
    EXPECT_EQ(invalid, QStringLiteral("patientFirstName"));

    // Dates of any year keep the pattern; quantities keep every digit.
    CabMDClaim early;
    // The year has to be padded to four digits: 987 becomes 0987.
    early.setPatientDateOfBirth(QDate(987, 6, 5));
    early.setServiceDate(QDate(2026, 10, 31));
    // This is 2^64 - 1, the largest unsigned 64-bit value. Passed through a signed integer it
    // would come out as -1, and through a double it would lose its last digits.
    early.addService(CabMDService::newServiceWithCode(QStringLiteral("A"), 18446744073709551615ULL));
    const QByteArray document = early.document();
    EXPECT_TRUE(document.contains("<dateOfBirth>0987-06-05</dateOfBirth>")) << document.constData();
    EXPECT_TRUE(document.contains("<serviceDate>2026-10-31</serviceDate>"));
    EXPECT_TRUE(document.contains("<quantity>18446744073709551615</quantity>"));
}

TEST_F(OntarioClaims, aPostCarriesItsPathHeadersCredentialAndBody)
{
    // Status 201 means success, and an object without "messages" leaves the completion's list
    // unset rather than empty.
    server.setReply({201, "{}"});
    const CabMDClaim claim = sampleClaim();
    Outcome outcome;
    claim.send(settings(), outcome.completion());
    // Waiting here before the submission is sent fixes the order of arrival, so requests[0] below
    // is the claim and requests[1] the submission.
    expectOneCall(outcome);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.messages);
    CabMDSubmission submission;
    submission.setCareProviderProviderNumber(QStringLiteral("012345"));
    Outcome submitted;
    submission.send(settings(), submitted.completion());
    expectOneCall(submitted);

    const QList<LocalHttpsServer::Request> requests = server.requests();
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(requests.size(), 2);
    const LocalHttpsServer::Request &post = requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/test/claims");
    EXPECT_EQ(requests[1].path, "/test/submissions");
    // The document is built again here and must match what was sent, so building one has to give
    // the same bytes each time for the same values.
    EXPECT_EQ(post.body, claim.document());
    EXPECT_EQ(requests[1].body, submission.document());
    // "Zoë" is one byte longer in UTF-8 than in letters.
    EXPECT_EQ(post.headers.value("content-length"), QByteArray::number(claim.document().size()));
    // Confirms that the body really holds the two-byte letter, without which the length check
    // above could not tell bytes from letters. A length counted in letters would be one short and
    // cut off the closing ">".
    EXPECT_EQ(QString::fromUtf8(post.body).size() + 1, post.body.size());
    EXPECT_EQ(post.headers.value("content-type"), "application/xml; charset=utf-8");
    EXPECT_EQ(post.headers.value("accept"), "application/json");
    // Basic authentication joins user name and password with a colon and encodes the whole in
    // Base64; the API key takes the place of the user name.
    EXPECT_EQ(post.headers.value("authorization"), "Basic " + (ApiKey + ":" + Password).toUtf8().toBase64());
}

TEST_F(OntarioClaims, everyReplyEndsTheWaitOnce)
{
    // These texts are compared whole, so a change of wording in the client has to be made here as
    // well.
    const QString emptyText = QStringLiteral("Request failed and returned empty response");
    const QString badJson = QStringLiteral("Request failed and returned bad JSON in response");
    using Kind = CabMDConnection::Kind;
    // The status decides first. With 201 the post succeeds whatever the body, and "messages" are
    // passed on if there are any. With 400, 401 and 404 it fails and the body is read for
    // "errors". The other statuses here, 200 and 302 among them, fail with the status number as
    // the sole message: the 500 row has a readable body that goes unused. An array such as
    // ["success"] is valid JSON but no object, so it counts as bad JSON.
    const struct
    {
        Kind kind;
        int status;
        QByteArray body;
        bool success;
        std::optional<QStringList> messages;
    } cases[] = {
        {Kind::Claim, 400, R"({"success":false,"errors":["bad number","no card"]})", false,
         QStringList {"bad number", "no card"}},
        {Kind::Claim, 401, "", false, QStringList {emptyText}},
        {Kind::Claim, 404, "<html>not here</html>", false, QStringList {badJson}},
        {Kind::Submission, 400, R"(["success"])", false, QStringList {badJson}},
        // "success" counts by its presence alone; without "errors" no list.
        {Kind::Submission, 404, R"({"success":true})", false, std::nullopt},
        {Kind::Claim, 201, "not json at all", true, std::nullopt},
        {Kind::Submission, 201, R"({"messages":["queued","twice"]})", true, QStringList {"queued", "twice"}},
        {Kind::Submission, 201, "", true, std::nullopt},
        {Kind::Claim, 500, R"({"success":false})", false,
         QStringList {"Request failed with HTTP status 500"}},
        {Kind::Claim, 200, "{}", false, QStringList {"Request failed with HTTP status 200"}},
        {Kind::Submission, 302, "", false, QStringList {"Request failed with HTTP status 302"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Set before the send, since the server answers from its own current reply and not from
        // anything in the request.
        server.setReply({c.status, c.body});
        Outcome outcome;
        if (c.kind == Kind::Claim) {
            sampleClaim().send(settings(), outcome.completion());
        } else {
            CabMDSubmission submission;
            submission.setCareProviderProviderNumber(QStringLiteral("1"));
            submission.send(settings(), outcome.completion());
        }
        expectOneCall(outcome);
        EXPECT_EQ(outcome.success, c.success);
        EXPECT_EQ(outcome.messages, c.messages);
    }
}

TEST_F(OntarioClaims, aSendThatCannotGoOrGetsNoAnswerFailsOnce)
{
    CabMDClaim forbidden = sampleClaim();
    // The literal is split because a hex escape takes in every hex digit that follows it. Unsplit,
    // \x0134 would be the single character U+0134, which XML allows, and the case would test
    // nothing.
    forbidden.setPatientHealthCard(QStringLiteral("12\x01"
                                                  "34"));
    CabMDServiceSettings plainHttp = settings();
    // Names the local server's own port, so the scheme is what this address gets wrong; the
    // reported reason must mention https.
    plainHttp.baseURL = QUrl(QStringLiteral("http://localhost:%1").arg(server.port()));
    CabMDServiceSettings noPassword = settings();
    noPassword.password.clear();
    CabMDServiceSettings untrusted = settings();
    untrusted.caCertificates.clear();
    CabMDServiceSettings impatient = settings();
    // Must be well under the 15 seconds that expectOneCall waits, yet long enough for the request
    // to reach the server, since this case expects one recorded request.
    impatient.timeoutMilliseconds = 2000;

    // Four of the five cases must end without any request reaching the server; only the silent
    // server records one. The reason is a piece of text that the message has to contain, such as
    // the name of the field at fault.
    const struct
    {
        const char *what;
        CabMDClaim claim;
        CabMDServiceSettings settings;
        bool silent;
        int requestsMade;
        QString reason;
    } cases[] = {
        {"a character XML forbids", forbidden, settings(), false, 0, QStringLiteral("patientHealthCard")},
        {"an address without TLS", sampleClaim(), plainHttp, false, 0, QStringLiteral("https")},
        {"no password", sampleClaim(), noPassword, false, 0, QStringLiteral("password")},
        {"a server nobody vouches for", sampleClaim(), untrusted, false, 0, QString()},
        {"no answer in time", sampleClaim(), impatient, true, 1, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The server's list grows from case to case, so a case is judged by how much it added.
        const qsizetype before = server.requests().size();
        server.setReply({201, "{}", c.silent});
        Outcome outcome;
        c.claim.send(c.settings, outcome.completion());
        expectOneCall(outcome);
        EXPECT_FALSE(outcome.success);
        // Fatal, as are the size checks, because the lines after them read through the optional
        // and take the first entry.
        ASSERT_TRUE(outcome.messages);
        ASSERT_EQ(outcome.messages->size(), 1);
        EXPECT_FALSE(outcome.messages->first().isEmpty());
        EXPECT_TRUE(outcome.messages->first().contains(c.reason)) << qPrintable(outcome.messages->first());
        EXPECT_EQ(server.requests().size() - before, c.requestsMade) << qPrintable(outcome.messages->first());
    }
}

// A post unanswered ends at its own time-out, also when one with a longer
// time-out went before it and is still waiting.
TEST_F(OntarioClaims, eachUnansweredPostEndsAtItsOwnTimeOut)
{
    // The third value makes the server silent: it accepts requests and leaves them unanswered, so
    // both posts can end by time-out alone.
    server.setReply({201, "{}", true});
    CabMDServiceSettings patient = settings();
    patient.timeoutMilliseconds = 900;
    CabMDServiceSettings impatient = settings();
    impatient.timeoutMilliseconds = 150;
    QElapsedTimer clock;
    clock.start();
    Outcome first, second;
    // The longer time-out goes first on purpose. A client that ended its posts in the order sent,
    // or kept a single timer for them, would hold the 150 ms post back until 900 ms.
    sampleClaim().send(patient, first.completion());
    sampleClaim().send(impatient, second.completion());
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(second.calls.load(), 1, 15000);
    // The clock started before either send, so a reading under 900 means the first post's time-out
    // cannot yet have been due.
    EXPECT_LT(clock.elapsed(), 900);
    EXPECT_EQ(first.calls.load(), 0);
    EXPECT_FALSE(second.success);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(first.calls.load(), 1, 15000);
    // 850 rather than 900 leaves 50 ms for a timer that fires slightly early; a post ended along
    // with the impatient one at about 150 ms would still fail here.
    EXPECT_GE(clock.elapsed(), 850);
    EXPECT_FALSE(first.success);
    // The patient post reached the server; the impatient one may have ended
    // before its request was written, on a busy machine.
    EXPECT_GE(server.requests().size(), 1);
    // Two sends allow two requests at most; a third would mean that an unanswered post had been
    // sent again.
    EXPECT_LE(server.requests().size(), 2);
}

// Posts under new settings go where, as whom and with the trust these
// say, never over a connection kept alive from the former ones; posts in
// flight when the settings change each end once.
TEST_F(OntarioClaims, newSettingsTakeEffectOnTheNextPost)
{
    server.setReply({201, "{}"});
    const auto credential = [](const QString &key) {
        return "Basic " + (key + ":" + Password).toUtf8().toBase64();
    };
    CabMDServiceSettings otherKey = settings();
    otherKey.apiKey = QStringLiteral("second-key");
    CabMDServiceSettings underPath = settings();
    // The slashes at the end must be dropped before the service's path is joined on: "/office//"
    // gives "/office/test/claims".
    underPath.baseURL = QUrl(server.baseURL() + QStringLiteral("/office//"));
    CabMDServiceSettings untrusted = settings();
    untrusted.caCertificates.clear();
    using Kind = CabMDConnection::Kind;
    // The order of the steps matters. The untrusted ones follow posts that succeeded, so a
    // connection still open from those would let them through, and the last step shows that trust
    // comes back after the failures. Both kinds are tried without trust, in case each keeps
    // connections of its own.
    const struct
    {
        const char *what;
        Kind kind;
        CabMDServiceSettings settings;
        bool success;
        QByteArray path;
        QByteArray authorization;
    } steps[] = {
        {"trusted", Kind::Claim, settings(), true, "/test/claims", credential(ApiKey)},
        {"another key", Kind::Claim, otherKey, true, "/test/claims", credential("second-key")},
        {"a submission", Kind::Submission, otherKey, true, "/test/submissions", credential("second-key")},
        {"nobody vouches for the server", Kind::Submission, untrusted, false, {}, {}},
        {"a claim nobody vouches for", Kind::Claim, untrusted, false, {}, {}},
        {"an address with a path", Kind::Claim, underPath, true, "/office/test/claims", credential(ApiKey)},
        {"trusted again", Kind::Submission, settings(), true, "/test/submissions", credential(ApiKey)},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        const qsizetype before = server.requests().size();
        Outcome outcome;
        if (step.kind == Kind::Claim) {
            sampleClaim().send(step.settings, outcome.completion());
        } else {
            CabMDSubmission submission;
            submission.setCareProviderProviderNumber(QStringLiteral("1"));
            submission.send(step.settings, outcome.completion());
        }
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(outcome.calls.load(), 1, 15000);
        EXPECT_EQ(outcome.success, step.success);
        const QList<LocalHttpsServer::Request> requests = server.requests();
        // A server that fails verification must see no request at all, as the credential and the
        // claim would travel in it.
        ASSERT_EQ(requests.size() - before, step.success ? 1 : 0);
        // After a failed step the last recorded request belongs to an earlier step, so it is read
        // only on success.
        if (step.success) {
            EXPECT_EQ(requests.last().path, step.path);
            EXPECT_EQ(requests.last().headers.value("authorization"), step.authorization);
        }
    }

    // Many in flight at once, the settings changing half-way.
    constexpr int InFlight = 12;
    // Held by pointer because an Outcome, with its mutex and atomic, can be neither copied nor
    // moved, and because the completions keep its address while the vector grows.
    std::vector<std::unique_ptr<Outcome>> outcomes;
    for (int i = 0; i < InFlight; ++i) {
        outcomes.push_back(std::make_unique<Outcome>());
        // Posts 0 to 5 go with the first key and 6 to 11 with the other, with no wait between
        // them, so the change can meet posts still under way.
        sampleClaim().send(i < InFlight / 2 ? settings() : otherKey, outcomes.back()->completion());
    }
    // Counts the outcomes that were called, not the calls, so one completion called twice cannot
    // make up for another that never came.
    const auto answered = [&outcomes] {
        return std::count_if(outcomes.begin(), outcomes.end(),
                             [](const auto &each) { return each->calls > 0; });
    };
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(answered(), InFlight, 15000);
    QTest::qWait(100);
    for (const auto &each : outcomes) {
        EXPECT_EQ(each->calls.load(), 1);
        EXPECT_TRUE(each->success);
    }
}

// Global because a Qt message handler is a plain function and can carry no state of its own. The
// mutex is needed since messages may come from any thread, the client's included.
QMutex capturedMutex;
QStringList captured;

// Keeps the message text alone, whatever its type or category. While it is installed, messages go
// to the list and not to the usual output.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&capturedMutex);
    captured.append(message);
}

TEST_F(OntarioClaims, noCredentialCardOrBodyReachesTheLog)
{
    // Every category on, Qt's network ones included.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    // One status for each way a reply is handled: success, a failure whose body is read, and a
    // failure told by its status alone.
    for (const int status : {201, 400, 500}) {
        // The reply repeats the card number, so a client that logged reply bodies would be caught
        // as well as one that logged what it sends.
        server.setReply({status, R"({"success":false,"errors":["1234567890"]})"});
        Outcome outcome;
        sampleClaim().send(settings(), outcome.completion());
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(outcome.calls.load(), 1, 15000);
    }
    // Handler and filter rules belong to the whole process, so both are put back or they would
    // carry over into the tests that follow.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // The encoded form has to be searched for separately: a logged Authorization header would
    // contain neither the key nor the password in readable form.
    const QString credential = QString::fromLatin1((ApiKey + ":" + Password).toUtf8().toBase64());
    // Still needed after the handler is replaced, as another thread may be inside it at that
    // moment.
    QMutexLocker lock(&capturedMutex);
    for (const QString &line : std::as_const(captured)) {
        for (const QString &secret :
             {ApiKey, credential, QStringLiteral("1234567890"), QStringLiteral("Smith")})
            EXPECT_FALSE(line.contains(secret)) << qPrintable(line);
    }
}

TEST_F(OntarioScreen, opensOnlyAnHttpsSignInPageWhileTheModuleIsOn)
{
    // Set before the screen is shown, so the first half of the test needs no reload.
    setSignInPage(QStringLiteral("https://claims.example.test/sign-in"));

    showScreen();
    auto *stack = window()->findChild<QStackedWidget *>();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), screen->moduleDisabledView());
    // The button only has to ask: the signal is what is checked, and the test then switches the
    // module on itself, in the place of whoever owns the screen.
    bool asked = false;
    QObject::connect(screen.get(), &OfficeOHIPInsuranceViewController::enableModuleRequested,
                     [&] { asked = true; });
    screen->enableModuleButton()->click();
    EXPECT_TRUE(asked);
    Screenshots::saveLightAndDark(window(), QStringLiteral("OfficeOHIPInsuranceOff"));
    screen->setInsuranceModuleEnabled(true);
    EXPECT_EQ(stack->currentWidget(), screen->moduleEnabledView());
    // The address stands on a line of its own, whole.
    EXPECT_EQ(screen->signInPageAddressLabel()->text(),
              QStringLiteral("https://claims.example.test/sign-in"));
    EXPECT_TRUE(screen->signInPageAddressLabel()->isVisible());
    screen->openSignInPageButton()->click();
    // Compares the whole list, so opening the page twice would fail as surely as opening a wrong
    // address.
    EXPECT_EQ(host.opened, QList<QUrl>({QUrl(QStringLiteral("https://claims.example.test/sign-in"))}));
    Screenshots::saveLightAndDark(window(), QStringLiteral("OfficeOHIPInsuranceOn"));

    // Another scheme, or none set, opens nothing and says why.
    for (const QString &address :
         {QStringLiteral("http://claims.example.test/"), QStringLiteral("file:///etc/passwd"), QString()}) {
        setSignInPage(address);
        // The address was changed behind the screen's back, so it has to be told to read it again.
        screen->reloadSignInPage();
        EXPECT_FALSE(screen->openSignInPageButton()->isEnabled()) << qPrintable(address);
        // Called directly, past the disabled button, because the check on the address must hold in
        // the method itself and not just in the button's state.
        EXPECT_FALSE(screen->openSignInPage());
        EXPECT_FALSE(screen->signInPageLabel()->text().contains(QStringLiteral("claims.example")));
        EXPECT_FALSE(screen->signInPageAddressLabel()->isVisible()) << qPrintable(address);
    }
    Screenshots::saveLightAndDark(window(), QStringLiteral("OfficeOHIPInsuranceNoAddress"));
    // The one page is the https address opened earlier; none of the three refused addresses added
    // to it.
    EXPECT_EQ(host.opened.size(), 1);
}

// The claim service's settings, a sheet the screen opens: https addresses
// only, the password kept in the password store alone (here its 0600 file:
// the test runs without a session bus) and never shown back; what is saved
// there is what the screen opens and what the client posts with.
TEST_F(OntarioScreen, claimServiceSettingsTakeHttpsAddressesAndKeepThePasswordOutOfSight)
{
    // Moves the user's configuration into the test's own directory before any settings are read or
    // written, so the test neither sees nor alters those of the person running it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    LocalHttpsServer server;
    ASSERT_TRUE(server.isReady());
    const QString secret = QStringLiteral("s3cret-Password");
    // Long, with a path and a query, so that the address label has to cope with more text than may
    // fit on its line.
    const QString page =
        QStringLiteral("https://claims.example.test/ontario/office/sign-in?from=workstation-one");

    showScreen();
    screen->setInsuranceModuleEnabled(true);
    EXPECT_FALSE(screen->openSignInPageButton()->isEnabled());
    ASSERT_TRUE(screen->claimServiceSettingsButton()->isVisible());
    screen->claimServiceSettingsButton()->click();
    // The shared instance is the very panel the button has just opened, so this pointer stays good
    // when the sheet is closed and opened again further down.
    auto *panel = KRWindowController::sharedInstance<OntarioClaimServiceSettingsPanelController>();
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    EXPECT_TRUE(panel->isSheet());
    EXPECT_TRUE(panel->passwordField()->placeholderText().isEmpty()) << "no password is kept yet";

    // Either address: empty (unset) or https with a server, nothing else.
    const struct
    {
        QString address;
        bool taken;
    } addresses[] = {{QStringLiteral("http://claims.example.test/"), false},
                     {QStringLiteral("file:///etc/passwd"), false},
                     {QStringLiteral("https://"), false},
                     {QStringLiteral("claims.example.test"), false},
                     {QString(), true},
                     {QStringLiteral(" https://claims.example.test/ "), true}};
    for (QLineEdit *field : {panel->signInPageField(), panel->serviceAddressField()}) {
        for (const auto &each : addresses) {
            field->setText(each.address);
            EXPECT_EQ(panel->canAccept(), each.taken) << qPrintable(each.address);
            EXPECT_EQ(panel->acceptButton()->isEnabled(), each.taken) << qPrintable(each.address);
            EXPECT_EQ(panel->faultLabel()->isVisible(), !each.taken) << qPrintable(each.address);
        }
        // Cleared before the other field's turn, so that a fault here cannot be what disables the
        // button there.
        field->clear();
    }
    // A password is kept under its key: none typed without one.
    QTest::keyClicks(panel->passwordField(), secret);
    // The API key field is still empty at this point, and it is the key that the password would be
    // kept under.
    EXPECT_FALSE(panel->canAccept());
    EXPECT_TRUE(panel->faultLabel()->isVisible());

    // A password that can be kept nowhere saves nothing, and says so.
    const QString blocker = home.filePath(QStringLiteral("config/Corvan/private"));
    // Makes the parent directory only. The next line puts an ordinary file where the store needs
    // its "private" directory, so the password cannot be written.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
    QFile(blocker).open(QIODevice::WriteOnly);
    panel->apiKeyField()->setText(QStringLiteral("first-key"));
    panel->acceptButton()->click();
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_TRUE(panel->faultLabel()->isVisible());
    // The key must not be saved when the password was not, or the settings would name a key that
    // has no password.
    EXPECT_FALSE(QSettings(QStringLiteral("Corvan"), QStringLiteral("OntarioClaims")).contains("APIKey"));
    ASSERT_TRUE(QFile::remove(blocker));

    // The password is not typed again: the failed save has to leave it in its field, as this
    // second one is expected to store it.
    panel->signInPageField()->setText(page);
    panel->serviceAddressField()->setText(server.baseURL());
    EXPECT_TRUE(panel->canAccept());
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("OntarioClaimServiceSettings"));
    panel->acceptButton()->click();
    CORVAN_TRY_VERIFY(!panel->window()->isVisible());

    // The password is in the store's file of the user's alone, not in the
    // settings.
    const QString passwords = home.filePath(QStringLiteral("config/Corvan/private/ontario-claims-passwords"));
    ASSERT_TRUE(QFile::exists(passwords));
    // Gives the nine permission bits of a file, so a mode of 0100600 becomes 0600. If the file
    // cannot be examined the result is 0, which matches neither expected value.
    const auto mode = [](const QString &path) {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0u;
    };
    EXPECT_EQ(mode(passwords), 0600u);
    // The directory is closed to others as well, so they can neither list nor reach what is in it.
    EXPECT_EQ(mode(QFileInfo(passwords).absolutePath()), 0700u);
    QSettings stored(QStringLiteral("Corvan"), QStringLiteral("OntarioClaims"));
    // Read as raw bytes rather than through QSettings, so the password would be found under
    // whatever name it had been written.
    QFile settingsFile(stored.fileName());
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    const QByteArray settingsText = settingsFile.readAll();
    EXPECT_TRUE(settingsText.contains("first-key"));
    EXPECT_FALSE(settingsText.contains(secret.toUtf8())) << "the password is in the settings";

    // The screen follows: the page opens, its address on one line.
    EXPECT_TRUE(screen->openSignInPageButton()->isEnabled());
    QLabel *address = screen->signInPageAddressLabel();
    EXPECT_TRUE(address->isVisible());
    EXPECT_FALSE(address->wordWrap());
    // Less than two lines of text, which leaves room for margins but not for a second line.
    EXPECT_LE(address->sizeHint().height(), 2 * address->fontMetrics().height());
    // An address too long for the line may be shortened there, provided the tooltip gives it
    // whole.
    EXPECT_TRUE(address->text() == page || address->toolTip() == page) << qPrintable(address->text());
    screen->openSignInPageButton()->click();
    EXPECT_EQ(host.opened, QList<QUrl>({QUrl(page)}));
    Screenshots::saveLightAndDark(window(), QStringLiteral("OfficeOHIPInsuranceSettingsSaved"));

    // Shown again, the password is only said to be kept; a new key takes it
    // along.
    screen->claimServiceSettingsButton()->click();
    CORVAN_TRY_VERIFY(panel->window()->isVisible());
    EXPECT_TRUE(panel->passwordField()->text().isEmpty());
    EXPECT_FALSE(panel->passwordField()->placeholderText().isEmpty());
    EXPECT_EQ(panel->apiKeyField()->text(), QStringLiteral("first-key"));
    // Goes through all the line edits and labels of the window, so a field added later is covered
    // too.
    for (const QLineEdit *field : panel->window()->findChildren<QLineEdit *>())
        EXPECT_FALSE(field->text().contains(secret) || field->placeholderText().contains(secret));
    for (const QLabel *label : panel->window()->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(secret));
    Screenshots::saveLightAndDark(panel->window(), QStringLiteral("OntarioClaimServiceSettingsKept"));
    panel->apiKeyField()->setText(QStringLiteral("second-key"));
    // The password field is left empty here, which must mean "keep the one there is" and not
    // "remove it". The check on settings.password below shows that it moved to the new key.
    panel->acceptButton()->click();
    CORVAN_TRY_VERIFY(!panel->window()->isVisible());

    // What the client posts with is what was saved.
    CabMDServiceSettings settings = CabMDServiceSettings::fromWorkstation();
    EXPECT_EQ(settings.apiKey, QStringLiteral("second-key"));
    EXPECT_EQ(settings.password, secret);
    EXPECT_EQ(settings.signInPage, QUrl(page));
    // The saved settings know nothing of the local server's throwaway authority, so it is added by
    // hand for the post to be accepted.
    settings.caCertificates = server.authority();
    server.setReply({201, "{}"});
    // Atomic because the completion runs on another thread. Success is stored before the count is
    // raised, so once the count reads 1 the result is there; both must outlive the post, being
    // captured by reference.
    std::atomic<int> calls {0};
    std::atomic<bool> success {false};
    sampleClaim().send(settings, [&](bool ok, const std::optional<QStringList> &) {
        success = ok;
        ++calls;
    });
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 15000);
    EXPECT_TRUE(success.load());
    const QList<LocalHttpsServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    // Closes the circle: the password typed into the sheet, kept in the store and moved to the
    // second key is what the server receives.
    EXPECT_EQ(requests[0].headers.value("authorization"),
              "Basic " + QStringLiteral("second-key:%1").arg(secret).toUtf8().toBase64());
}

} // namespace
