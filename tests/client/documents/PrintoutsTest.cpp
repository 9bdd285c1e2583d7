// The printouts built from the records of a real practice database: a
// person letter (Word, RTF and Pages '09), an invoice of 30 transactions, a
// claim form and an appointment day sheet, merged into templates the test
// writes and read back by the independent reader. Money is checked against
// the ledger's own figures for the same rows.

#include "DocumentFixtures.h"
#include "PseudoLanguage.h"
#include "QueriesTest.h"
#include "SampleTemplates.h"

#include "documents/CatalogueMergeTexts.h"
#include "documents/KRMailMergeManager.h"
#include "documents/KRTokenDataConversion.h"
#include "documents/KRTokenGenerator.h"
#include "documents/MSTablePrint.h"
#include "documents/MergeEnvironment.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanQuote.h"
#include "records/CorvanStaff.h"
#include "results/CorvanPatientBillingTableViewDataResult.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <ostream>

namespace {

using namespace DocumentFixtures;

// The constant exists to run the lambda while the file's globals are initialised, before main and
// so before a test formats a date or an amount. tzset makes the C library take up the new TZ
// value, and setDefault decides what a default-constructed QLocale gives from then on. Expected
// texts below, such as "Jan 1, 2024" and "$12.25", are written for these settings.
const bool workstationSet = [] {
    setenv("TZ", "America/Toronto", 1);
    tzset();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    return true;
}();

// Money as an en_US workstation writes it, done here by hand so that the
// printouts' own formatting is checked, not repeated.
QString usd(const Decimal &value)
{
    // Rounding comes first, so that at most two decimals reach the padding below. For example
    // -1234.5 loses its sign here, becomes "1234.50", then "1,234.50", and returns as
    // "-$1,234.50".
    const Decimal rounded = value.rounded(2);
    QString digits = rounded.toString();
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    if (!digits.contains(u'.'))
        digits += QStringLiteral(".00");
    // The difference counts the point and the decimals after it, so 3 means two decimals: "5.1"
    // gives 2 and gets one zero. The point must exist by now, which the line above ensures for
    // whole amounts.
    while (digits.size() - digits.indexOf(u'.') < 3)
        digits += u'0';
    QString whole = digits.left(digits.indexOf(u'.'));
    // Commas go in from the right, so an insertion does not move the positions still to come:
    // "1234567" becomes "1234,567" at 4 and "1,234,567" at 1. With three digits or fewer the loop
    // does not run, which keeps a comma from leading the number.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + digits.mid(digits.indexOf(u'.'));
}

// Fixture of the printout tests. The database rows are inserted once for the suite and shared by
// its tests, while the folder, the environment and the manager are new for each test. A test may
// therefore change m_environment freely, but rows it inserts can meet other tests.
class PrintoutsTest : public QueriesTest
{
protected:
    // Seeds the rows the expected texts are traced from. Fixed row IDs are forced with OVERRIDING
    // SYSTEM VALUE, because the tests name records by number: patient 3, claim 20, appointments 50
    // to 54.
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        // The base class's setup has run by now, so the database can be asked for. Without a valid
        // one the seed is skipped.
        if (!database().isValid())
            return;
        // Persons 2 and 4 have the same row IDs as the staff rows, and patient 3 names doctor 2,
        // which is how "Duval" gets on the letter. Patient 3's name and street hold an apostrophe,
        // an ampersand, angle brackets, quotes and accents, characters that XML or RTF must escape
        // or encode. The allergies are only spaces but confirmed, and column 2 has no location;
        // both show up in expected texts.
        QString sql = QStringLiteral(
            "INSERT INTO location (row_id, name_company) OVERRIDING SYSTEM VALUE VALUES (6, 'Main Clinic');"
            "INSERT INTO schedule_column (row_id, label, location_id, order_num) OVERRIDING SYSTEM VALUE "
            "VALUES (1, 'Chair 1', 6, 1), (2, 'Chair 2', NULL, 2);"
            "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE VALUES"
            " (2, 'Hugo', 'Duval'), (4, 'Ida', 'Roy');"
            "INSERT INTO staff (row_id, user_name, label, npi, is_doctor) VALUES"
            " (2, 'hugo', 'Dr Duval', '1234567890', true), (4, 'ida', 'Dr Roy', '9999999999', true);"
            "INSERT INTO person (row_id, name_first, name_last, doctor_id, gender, date_of_birth, allergies,"
            " allergies_confirmed) OVERRIDING SYSTEM VALUE VALUES"
            " (3, 'Zoë', 'O''Neil & <Co>', 2, 2, '1980-03-04', '  ', true), (5, 'Max', 'Other', NULL, 1, "
            "NULL,"
            " NULL, NULL);"
            "INSERT INTO person_address (row_id, person_id, type, street, city) OVERRIDING SYSTEM VALUE "
            "VALUES"
            " (1, 3, 1, 'Work Street', 'Laval'), (2, 3, 2, '12 Rue \"Main\"', 'Montréal');"
            "INSERT INTO person_phone (row_id, person_id, type, number) OVERRIDING SYSTEM VALUE VALUES"
            " (1, 3, 3, '514-555-0100'), (2, 3, 1, '514-555-0199');"
            "INSERT INTO product (row_id, name, code) OVERRIDING SYSTEM VALUE VALUES (7, 'Cleaning', "
            "'D1110');");
        // Thirty transactions over January: fees with one or two taxes and
        // several units, and payments; amounts with cents that round.
        QStringList rows;
        // Every fourth row is a payment, which makes 7 payments (104, 108 up to 128) and 23 fees.
        // Row 100 + i falls on January i, so the order of row IDs is also the order of dates.
        for (int i = 1; i <= 30; ++i) {
            const bool payment = i % 4 == 0;
            // The cents are padded to two digits so that 7 reads as ".07". Payment 4 gives -24.28
            // (20 + 4, and 4 * 7), payment 20 gives -40.00, and fee 9 gives 37.17, because 9 * 13
            // = 117 is cut to 17.
            const QString amount =
                payment ? QStringLiteral("-%1.%2").arg(20 + i).arg(i % 10 * 7 % 100, 2, 10, QChar(u'0'))
                        : QStringLiteral("%1.%2").arg(10 + i * 3).arg(i * 13 % 100, 2, 10, QChar(u'0'));
            // Fee 1 has 1.07, and fee 15 has 0.05, since 15 * 7 = 105 is cut to 5 and padded. A
            // payment carries no tax, so its total is its amount.
            const QString tax1 =
                payment ? QStringLiteral("0")
                        : QStringLiteral("%1.%2").arg(i % 3).arg(i * 7 % 100, 2, 10, QChar(u'0'));
            // The condition groups as (payment || i % 3), so the second tax falls on fees whose
            // number divides by 3: fee 3 has 0.75, while row 12 divides by 3 but is a payment and
            // has 0.
            const QString tax2 = payment || i % 3 ? QStringLiteral("0") : QStringLiteral("0.75");
            // arg fills the lowest numbered places that are left, so these calls must stay in the
            // order of the columns. The units run from 1 to 3 for fees: fee 1 has 2 units and
            // comes to (13.13 + 1.07) * 2 = 28.40.
            rows.append(QStringLiteral("(%1, 3, 2, %2, '2024-01-%3 10:00', %4, %5, %6, %7, %8, %9)")
                            .arg(100 + i)
                            .arg(payment ? QStringLiteral("NULL") : QStringLiteral("7"))
                            .arg(i, 2, 10, QChar(u'0'))
                            .arg(payment ? (i % 8 ? 9 : 6) : 1)
                            .arg(amount, tax1, tax2)
                            .arg(payment ? 1 : 1 + i % 3)
                            .arg(payment ? QStringLiteral("NULL") : QStringLiteral("'Cleaning'")));
        }
        sql +=
            QStringLiteral("INSERT INTO patient_transaction (row_id, patient_id, doctor_id, product_id, date,"
                           " transaction_type, amount, tax1, tax2, units, product_original_name) OVERRIDING "
                           "SYSTEM VALUE VALUES ")
            + rows.join(u',') + u';';
        // A claim whose charges share primary codes: A1 twice (rows 2 and
        // 1, entered in the other order), then C3 with more codes.
        sql += QStringLiteral(
            "INSERT INTO insurance_claim (row_id, patient_id, doctor_id, facility_id, auto_accident, "
            "amount_paid)"
            " OVERRIDING SYSTEM VALUE VALUES (20, 3, 2, 6, 1, 15.00);"
            "INSERT INTO insurance_claim_charge (row_id, insurance_claim_id, claim_row, charge, days_units,"
            " diagnosis_code_1, diagnosis_code_2, diagnosis_code_3, intervention_code, family_plan)"
            " OVERRIDING SYSTEM VALUE VALUES"
            " (31, 20, 2, 40.00, 1, 'A1', 'B2', NULL, 'P-SECOND', 1),"
            " (32, 20, 1, 25.50, 2, 'A1', NULL, NULL, 'P-FIRST', NULL),"
            " (33, 20, 3, 12.25, 1, 'C3', 'D4', 'E5', 'P-THIRD', 0),"
            " (34, 20, 4, 99.00, 1, NULL, 'Z9', NULL, 'P-NEVER', NULL);");
        // Appointments of two days, one trashed, one of another doctor.
        sql += QStringLiteral("INSERT INTO appointment (row_id, date, schedule_column_id, start_time, "
                              "duration, staff_id, patient_id,"
                              " reason, notes, status, trash) OVERRIDING SYSTEM VALUE VALUES"
                              " (50, '2024-03-05', 1, 570, 30, 2, 3, 'Check-up', 'Bring X-rays', 2, false),"
                              " (51, '2024-03-05', 2, 540, 30, NULL, NULL, 'Block', NULL, NULL, false),"
                              " (52, '2024-03-05', 1, 600, 30, 2, 5, 'Cancelled visit', NULL, 7, true),"
                              " (53, '2024-03-06', 1, 480, 30, 4, 5, 'Other doctor', NULL, 1, false),"
                              " (54, '2024-03-06', 1, 615, 45, 2, 5, 'Filling', NULL, 1, false);");
        // The statements go to the database as one text, in the order they were appended. Start
        // times are minutes after midnight: 570 prints as 9:30 AM and 615 as 10:15 AM.
        exec(sql);
    }

    // Builds the environment by hand instead of reading it from the database. The staff and
    // location values repeat those of the seed, so a change to one side needs the same change to
    // the other.
    void SetUp() override
    {
        QueriesTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_environment.texts = std::make_shared<CatalogueMergeTexts>();
        m_environment.workstationLocale = QLocale(QStringLiteral("en_US"));
        // The tax names become column headings in the printed tables, "GST" and "PST". The rate of
        // tax 1 also decides whether a quote has a column for it, and the quote test changes it
        // for that reason.
        m_environment.tax1 = {QStringLiteral("GST"), dec("5"), QStringLiteral("5 %")};
        m_environment.tax2 = {QStringLiteral("PST"), dec("9.975"), QStringLiteral("9.975 %")};
        CorvanStaff hugo, ida;
        hugo.rowID = 2;
        hugo.label = QStringLiteral("Dr Duval");
        hugo.npi = QStringLiteral("1234567890");
        hugo.userName = QStringLiteral("hugo");
        ida.rowID = 4;
        ida.label = QStringLiteral("Dr Roy");
        m_environment.staff = {hugo, ida};
        CorvanLocation clinic;
        clinic.rowID = 6;
        clinic.nameCompany = QStringLiteral("Main Clinic");
        m_environment.locations = {clinic};
        // The folder for merged files lies inside the temporary directory, apart from the
        // templates, so an output cannot replace a template of the same name.
        m_manager = std::make_unique<KRMailMergeManager>(
            queries(), MergedFileFolder(m_dir.filePath(QStringLiteral("merged"))));
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Reads rows 101 to 130 back in ascending order, which is also their date order. The function
    // returns a value, so it can only use EXPECT: a row that is not found is reported and replaced
    // by a record with just its row ID, and the list keeps its 30 entries.
    QList<CorvanPatientTransaction> transactions()
    {
        QList<CorvanPatientTransaction> list;
        for (int i = 1; i <= 30; ++i) {
            CorvanPatientTransaction transaction;
            transaction.rowID = 100 + i;
            // The invoice is built from the records the billing list holds.
            const auto stored = CorvanQueryAdditions(queries()).patientTransactionWithRowID(100 + i);
            EXPECT_TRUE(stored.has_value());
            list.append(stored.value_or(transaction));
        }
        return list;
    }

    // Declared before the manager, so it is destroyed after it: the directory and the files in it
    // are still there while the manager goes away.
    QTemporaryDir m_dir;
    MergeEnvironment m_environment;
    std::unique_ptr<KRMailMergeManager> m_manager;
};

TEST_F(PrintoutsTest, PersonLetterInWordRtfAndPages)
{
    // The same letter in the three formats: Word names the keys in merge
    // fields, RTF and Pages as "$:key:$" tokens.
    const QStringList keys {
        QStringLiteral("person_nameFirst"),        QStringLiteral("person_nameLast"),
        QStringLiteral("person_dateOfBirth_long"), QStringLiteral("person_gender_string"),
        QStringLiteral("person_allergies"),        QStringLiteral("person_address_street"),
        QStringLiteral("person_address_city"),     QStringLiteral("person_phone_type_string"),
        QStringLiteral("person_phone_number"),     QStringLiteral("doctor_nameLast"),
        QStringLiteral("referrer_nameLast"),       QStringLiteral("guarantor_address_city")};
    // The numbers are positions in keys, counted from 1. The last two keys, of a referrer and a
    // guarantor the patient does not have, stand between brackets, so that an empty value can be
    // told from a field that was left unmerged.
    const QString lines[] = {QStringLiteral("Dear %1 %2,"), QStringLiteral("born %3 (%4), allergies: %5"),
                             QStringLiteral("%6, %7"), QStringLiteral("%8: %9"),
                             QStringLiteral("Doctor %10 [%11%12]")};
    QString wordBody;
    QStringList tokenLines;
    for (const QString &line : lines) {
        QString word = line, token = line;
        // The numbers run down from 12, because "%1" is also the start of "%10", "%11" and "%12".
        // Going upwards would put the first key into those three places and leave a stray digit
        // behind.
        for (int k = keys.size(); k >= 1; --k) {
            const QString placeholder = QStringLiteral("%%1").arg(k);
            // The placeholder sits inside a text run, so its replacement closes that run, adds the
            // field and opens a new run for the rest of the line. Odd keys become simple fields
            // and even keys complex ones, so one letter covers both ways Word writes a field.
            word.replace(placeholder,
                         QStringLiteral("</w:t></w:r>%1<w:r><w:t xml:space=\"preserve\">")
                             .arg(k % 2 ? simpleField(keys.at(k - 1)) : complexField(keys.at(k - 1))));
            token.replace(placeholder, QStringLiteral("$:%1:$").arg(keys.at(k - 1)));
        }
        // Supplies the opening of the first run and the closing of the last, which balance the
        // tags put in by the replacements above.
        wordBody += paragraph(QStringLiteral("<w:r><w:t xml:space=\"preserve\">") + word
                              + QStringLiteral("</w:t></w:r>"));
        tokenLines.append(token);
    }
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Letter.docx")), wordBody));
    ASSERT_TRUE(writePages(path(QStringLiteral("Letter.pages")), tokenLines));
    QFile rtf(path(QStringLiteral("Letter.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    // The template holds only ASCII, because the keys are plain names; accented letters first
    // arrive with the patient's data. The paragraphs are separated by \par, with none after the
    // last, which matches the line breaks of the expected text.
    rtf.write("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 "
              + tokenLines.join(QStringLiteral("\\par\n")).toUtf8() + "}");
    rtf.close();

    CorvanPerson patient;
    // Only the row ID is set, so the name, address and phone on the letter have to come from the
    // database.
    patient.rowID = 3;
    // The address is the second one entered, of type 2, and not the first, of type 1. The phone is
    // the one of type 3, with its digits regrouped from 514-555-0100. Blank but confirmed
    // allergies read "No Allergies", and the two missing persons leave "[]".
    const QString expected =
        QStringLiteral("Dear Zoë O'Neil & <Co>,\nborn March 4, 1980 (Female), allergies: No Allergies\n"
                       "12 Rue \"Main\", Montréal\niPhone: (514) 555-0100\nDoctor Duval []");
    for (const char *kind : {"docx", "rtf", "pages"}) {
        const QString merged =
            m_manager->mailMergePersonTemplate(path(QStringLiteral("Letter.") + QLatin1String(kind)),
                                               QStringLiteral("en"), patient, m_environment);
        ASSERT_FALSE(merged.isEmpty()) << kind;
        const ReadDocument read = readDocument(merged);
        EXPECT_TRUE(read.wellFormed) << kind << read.problems.join(u'\n').toStdString();
        // These two counts show that no placeholder survived in either notation, which the
        // comparison of the text alone would report less clearly.
        EXPECT_EQ(read.mergeFields, 0) << kind;
        EXPECT_EQ(read.tokens, 0) << kind;
        // Pages shows an empty value as a zero-width space.
        const QString shown =
            QLatin1String(kind) == QLatin1String("pages")
                ? QString(expected).replace(QStringLiteral("[]"), QStringLiteral("[\u200B\u200B]"))
                : expected;
        EXPECT_EQ(read.text, shown) << kind;
    }

    // A person that cannot be found gives no letter.
    CorvanPerson missing;
    missing.rowID = 999;
    EXPECT_TRUE(m_manager
                    ->mailMergePersonTemplate(path(QStringLiteral("Letter.docx")), QStringLiteral("en"),
                                              missing, m_environment)
                    .isEmpty());
}

TEST_F(PrintoutsTest, LetterMergedOnAWorkerThread)
{
    // A printout merges off the main thread, on a pooled session, and hands
    // its file back on the main thread.
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Short.docx")),
                          paragraph(simpleField(QStringLiteral("person_nameLast")))));
    CorvanPerson patient;
    patient.rowID = 3;
    QObject screen;
    QString result;
    bool done = false;
    // The work captures its own copies of the environment and the patient, so the worker does not
    // read the fixture's environment while the main thread could change it. The manager and the
    // test's path function are still reached through the fixture, which has to outlive the work.
    const MergeEnvironment snapshot = m_environment;
    KRMailMergeManager::mergeInBackground(
        [&, snapshot, patient] {
            return m_manager->mailMergePersonTemplate(path(QStringLiteral("Short.docx")),
                                                      QStringLiteral("en"), patient, snapshot);
        },
        &screen,
        [&](const QString &merged) {
            // screen was created on the test's thread, so this proves the result came back there.
            // It is also why done can be a plain bool: the callback and the waiting loop run on
            // the same thread.
            EXPECT_EQ(QThread::currentThread(), screen.thread());
            result = merged;
            done = true;
        });
    QElapsedTimer waited;
    waited.start();
    // The callback arrives through this thread's event loop, so the test must process events;
    // sleeping would never set done. The limit of 30 seconds turns a lost callback into a failure
    // instead of a hang.
    while (!done && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(done);
    EXPECT_EQ(readDocument(result).text, QStringLiteral("O'Neil & <Co>"));
}

TEST_F(PrintoutsTest, InvoiceOfThirtyTransactionsAgreesWithTheLedger)
{
    // The small table with "x" and "y" only marks the place. The merge puts the invoice table
    // there, with its own rows and columns, and neither letter appears in the expected text.
    const QString body =
        paragraph(textRun(QStringLiteral("Invoice for ")) + simpleField(QStringLiteral("patient_nameFirst")))
        + table({{QStringLiteral("x")}, {QStringLiteral("y")}})
        + paragraph(textRun(QStringLiteral("Balance due: ")) + simpleField(QStringLiteral("balance_money")));
    ASSERT_TRUE(writeDocx(path(QStringLiteral("Invoice.docx")), body));
    const QString merged =
        m_manager->mailMergeCorvanInvoiceTemplate(path(QStringLiteral("Invoice.docx")), QStringLiteral("en"),
                                                  transactions(), false, true, true, m_environment);
    ASSERT_FALSE(merged.isEmpty());
    const ReadDocument read = readDocument(merged);
    ASSERT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    EXPECT_EQ(read.mergeFields, 0);

    // The ledger's rows of the same transactions, in date order.
    auto ledger =
        rows<CorvanPatientBillingTableViewDataResult>(queries().patientBillingTableViewDataWithPatientID(3));
    // The count needs patient 3 to have just the suite's 30 transactions. A test that adds one for
    // this patient, as the quote test does with row 201, must not have left it in the database
    // when this one runs. The check also covers the use of last() further down.
    ASSERT_EQ(ledger.size(), 30);
    // The invoice list is built by ascending row ID, so the ledger is put in that order before the
    // two are compared line by line.
    std::sort(ledger.begin(), ledger.end(), [](const auto &a, const auto &b) {
        return a->patientTransaction.rowID < b->patientTransaction.rowID;
    });
    QStringList expected {
        QStringLiteral("Invoice for Zoë"),
        QStringLiteral("Date | Transaction | Amount | GST | PST | Units | Total | Balance")};
    Decimal charges(0), payments(0);
    // Sums charges and payments apart while building the expected lines. A payment is known by its
    // negative amount and stays negative in its sum: the 7 payments add up to -254.24. Totals and
    // running balances are taken from the ledger, so the invoice is held to those figures.
    for (const auto &row : ledger) {
        const CorvanPatientTransaction &t = row->patientTransaction;
        const bool payment = *t.amount < Decimal(0);
        const Decimal total = *row->total;
        (payment ? payments : charges) += total;
        expected.append(QStringList {
            QStringLiteral("Jan %1, 2024").arg(t.date->date().day()),
            payment ? QStringLiteral("Payment") : QStringLiteral("Fee: Service / Cleaning"), usd(*t.amount),
            usd(*t.tax1), usd(*t.tax2), QString::number(*t.units), usd(total), usd(*row->runningBalance)}
                            .join(QStringLiteral(" | ")));
    }
    // A spacer row of eight blank cells separates the transactions from the totals. Blank cells
    // hold one space rather than nothing, and the comparison is exact.
    expected.append(QStringList(8, QStringLiteral(" ")).join(QStringLiteral(" | ")));
    const QString lead = QStringList(6, QStringLiteral(" ")).join(QStringLiteral(" | "));
    expected.append(lead + QStringLiteral(" | Total Charge | ") + usd(charges));
    // The sign is turned because the paid total prints as a positive amount, here $254.24. The
    // balance below adds the payments as they are, since they are already negative.
    expected.append(lead + QStringLiteral(" | Total Paid | ") + usd(-payments));
    expected.append(lead + QStringLiteral(" | Balance | ") + usd(charges + payments));
    // The field outside the table must agree with the last running balance. That equals charges
    // plus payments as long as the patient has no other transactions.
    expected.append(QStringLiteral("Balance due: ") + usd(*ledger.last()->runningBalance));
    EXPECT_EQ(read.text, expected.join(u'\n'));
}

TEST_F(PrintoutsTest, TheSamplePracticesStatementAndReceiptShowMoneyReceivedAsTheTableDoes)
{
    // The statement's own text names the paid total as its table does, a
    // positive amount; the receipt of a payment shows what was received,
    // positive, and how it was paid.
    const auto write = [this](const SampleTemplate &sample) {
        QFile file(path(sample.fileName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(sample.data);
        return path(sample.fileName);
    };
    const QList<CorvanPatientTransaction> all = transactions();
    Decimal payments(0);
    std::optional<CorvanPatientTransaction> payment;
    for (const CorvanPatientTransaction &t : all) {
        // The total of a row is its amount and both taxes, times the units. A missing tax counts
        // as 0, and so do missing units, which would make the total 0 and keep the row out of the
        // payments.
        const Decimal total = (*t.amount + t.tax1.value_or(Decimal(0)) + t.tax2.value_or(Decimal(0)))
                              * Decimal(t.units.value_or(0));
        if (total < Decimal(0)) {
            payments += total;
            // Each payment replaces the one before, so the last is kept: row 128 with -48.56, and
            // the receipt must show $48.56.
            payment = t;
        }
    }
    ASSERT_TRUE(payment.has_value());
    const QString statement = m_manager->mailMergeCorvanInvoiceTemplate(
        write(SampleStatementDocx(QStringLiteral("Clinic"))), QStringLiteral("en"), all, true, true, false,
        m_environment);
    ASSERT_FALSE(statement.isEmpty());
    const QString text = readDocument(statement).text;
    // The same sum is looked for twice, as a cell of the totals table and as a line of the
    // letter's own text. The line breaks around the second make sure it is the whole line, so a
    // minus sign or further digits would fail.
    EXPECT_TRUE(text.contains(QStringLiteral(" | Total Paid | ") + usd(-payments))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nTotal paid: ") + usd(-payments) + QStringLiteral("\n")))
        << text.toStdString();

    const QString receipt = m_manager->mailMergeTransactionTemplate(
        write(SampleReceiptRtf(QStringLiteral("Clinic"))), QStringLiteral("en"), *payment, m_environment);
    ASSERT_FALSE(receipt.isEmpty());
    const QString received = readDocument(receipt).text;
    // The minus applies to the sum in brackets before the multiplication, which gives the same
    // result as negating the total.
    const Decimal amount =
        -(*payment->amount + payment->tax1.value_or(Decimal(0)) + payment->tax2.value_or(Decimal(0)))
        * Decimal(payment->units.value_or(0));
    EXPECT_TRUE(received.contains(QStringLiteral("Amount received: ") + usd(amount)))
        << received.toStdString();
    // The text stops at the colon, so the test asks for the word "Payment" followed by something
    // more, but leaves open which method is named. The next check rules out a negative amount
    // anywhere on the receipt.
    EXPECT_TRUE(received.contains(QStringLiteral("Paid by: Payment:"))) << received.toStdString();
    EXPECT_FALSE(received.contains(QStringLiteral("-$"))) << received.toStdString();
}

TEST_F(PrintoutsTest, APaymentMethodLeftOutReadsInTheWorkstationsLanguage)
{
    // An English invoice printed on a workstation shown in another
    // language: the generic word of a payment follows the workstation.
    CorvanTest::PseudoLanguage shown(LocalizedStrings::sharedInstance());
    shown.activate();
    m_environment.workstationLanguageCode = CorvanTest::PseudoLanguage::code;
    // Row 104 is the first payment of the seed, -24.28. The sign is checked first, because a fee
    // would print another text in the cell examined below.
    const auto payment = CorvanQueryAdditions(queries()).patientTransactionWithRowID(104);
    ASSERT_TRUE(payment && *payment->amount < Decimal(0));
    const auto rows = KRTokenDataConversion::corvanInvoicePrintoutTableDataForCorvanPatientTransactions(
        {*payment}, false, false, false, QStringLiteral("en"), m_environment, queries());
    ASSERT_TRUE(rows && rows->size() > 1);
    // The heading follows the language asked for and stays plain English, while the word in the
    // payment's row carries the pseudo language's mark. Testing both keeps a change from moving
    // the whole table to one language.
    EXPECT_EQ(rows->at(0).at(0), QStringLiteral("Date"));
    EXPECT_EQ(rows->at(1).at(1), CorvanTest::PseudoLanguage::marked(QStringLiteral("Payment")));
}

TEST_F(PrintoutsTest, ClaimFormListsItsLinesInAFixedOrder)
{
    // Each value is printed behind its own key, so a wrong one can be found by name in the failure
    // text, and an empty one still leaves a line.
    QString body;
    for (const char *key : {"patient_nameLast",
                            "doctor_staff_npi",
                            "doctor_address_city",
                            "claim_diagnosisCode0",
                            "claim_diagnosisCode1",
                            "claim_diagnosisCode2",
                            "claim_diagnosisCode3",
                            "claim_claimCharge0_interventionCode",
                            "claim_claimCharge0_diagnosisPointerICD10",
                            "claim_claimCharge0_familyPlan_YES",
                            "claim_claimCharge1_interventionCode",
                            "claim_claimCharge1_familyPlan_YES",
                            "claim_claimCharge1_providerID",
                            "claim_claimCharge2_interventionCode",
                            "claim_claimCharge2_diagnosisPointer",
                            "claim_claimCharge2_diagnosisPointerICD10",
                            "claim_claimCharge2_charge_money",
                            "claim_claimCharge3_interventionCode",
                            "claim_totalChargeCalculated_money",
                            "claim_totalBalanceDueCalculated_money",
                            "claim_autoAccident_NOCheckbox",
                            "claim_autoAccident_YESCheckbox",
                            "claim_otherPlan_NOCheckbox",
                            "facility_nameCompany"})
        body +=
            paragraph(textRun(QLatin1String(key) + QStringLiteral("=")) + simpleField(QLatin1String(key)));
    ASSERT_TRUE(writeDocx(path(QStringLiteral("CMS1500.docx")), body));
    CorvanInsuranceClaim claim;
    claim.rowID = 20;
    const struct
    {
        bool icd10;
        const char *codes;
        // The codes are gathered from the lines in print order without repeats: A1, B2, C3, D4,
        // E5. The third line uses C3, D4 and E5. With the flag off its letters end at "CD", as the
        // fifth code gets none; with it on they are "CDE". The first four codes are the same in
        // both layouts.
        const char *pointers;
    } layouts[] = {{false, "A1|B2|C3|D4", "CD"}, {true, "A1|B2|C3|D4", "CDE"}};
    for (const auto &layout : layouts) {
        const QString merged = m_manager->mailMergeCorvanCMS1500Template(
            path(QStringLiteral("CMS1500.docx")), layout.icd10, QStringLiteral("en"), claim, m_environment);
        ASSERT_FALSE(merged.isEmpty());
        const ReadDocument read = readDocument(merged);
        EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
        const QStringList codes = QString::fromLatin1(layout.codes).split(u'|');
        // Lines: the A1 charges in claim row order, then C3; the charge
        // without a primary code never prints. Total 25.50 x 2 + 40 + 12.25.
        const QString expected =
            QStringLiteral(
                "patient_nameLast=O'Neil & <Co>\ndoctor_staff_npi=1234567890\ndoctor_address_city=\n"
                "claim_diagnosisCode0=%1\nclaim_diagnosisCode1=%2\nclaim_diagnosisCode2=%3\n"
                "claim_diagnosisCode3=%4\nclaim_claimCharge0_interventionCode=P-FIRST\n"
                "claim_claimCharge0_diagnosisPointerICD10=A\nclaim_claimCharge0_familyPlan_YES=\n"
                "claim_claimCharge1_interventionCode=P-SECOND\nclaim_claimCharge1_familyPlan_YES=Y\n"
                "claim_claimCharge1_providerID=1234567890\n"
                "claim_claimCharge2_interventionCode=P-THIRD\nclaim_claimCharge2_diagnosisPointer=3\n"
                "claim_claimCharge2_diagnosisPointerICD10=%5\nclaim_claimCharge2_charge_money=$12.25\n"
                "claim_claimCharge3_interventionCode=\nclaim_totalChargeCalculated_money=$103.25\n"
                "claim_totalBalanceDueCalculated_money=$88.25\nclaim_autoAccident_NOCheckbox=X\n"
                "claim_autoAccident_YESCheckbox=\nclaim_otherPlan_NOCheckbox=X\n"
                "facility_nameCompany=Main Clinic")
                .arg(codes.at(0), codes.at(1), codes.at(2), codes.at(3), QLatin1String(layout.pointers));
        EXPECT_EQ(read.text, expected) << "ICD-10: " << layout.icd10;
    }
}

// The printout tables as rich text: the invoice's body with its header and
// lines, then its three totals rows borderless and without header; a day
// sheet of a day without appointments still shows its header; no rows, no
// text.
TEST_F(PrintoutsTest, ThePrintoutTablesRenderAsRichText)
{
    // Collects the tables in document order by asking at each text block which table it lies in. A
    // table has many blocks, so one already listed is skipped. The pointers belong to the document
    // and are valid only while it lives.
    const auto tablesOf = [](const QTextDocument &document) {
        QList<QTextTable *> tables;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            if (QTextTable *t = QTextCursor(block).currentTable(); t && !tables.contains(t))
                tables.append(t);
        return tables;
    };
    const QFont font(QStringLiteral("Sans"), 9);
    const auto invoice = KRTokenDataConversion::corvanInvoicePrintoutTableForCorvanPatientTransactions(
        transactions(), false, true, true, font, QColor(Qt::yellow), QStringLiteral("en"), m_environment,
        queries());
    ASSERT_TRUE(invoice);
    const QList<QTextTable *> tables = tablesOf(*invoice);
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables.at(0)->rows(), 32) << "the header, 30 transactions and the spacer";
    EXPECT_EQ(tables.at(1)->rows(), 3);
    const auto cell = [](QTextTable *table, int r, int c) {
        return table->cellAt(r, c).format().toTableCellFormat();
    };
    // The colour passed in tints the header row, which has no border, while the transaction rows
    // have a border of 1. The totals table must take neither the tint nor the border.
    EXPECT_EQ(cell(tables.at(0), 0, 0).background().color(), QColor(Qt::yellow));
    EXPECT_EQ(cell(tables.at(0), 0, 0).topBorder(), 0);
    EXPECT_EQ(cell(tables.at(0), 1, 0).topBorder(), 1);
    EXPECT_EQ(cell(tables.at(1), 0, 0).topBorder(), 0);
    EXPECT_EQ(cell(tables.at(1), 0, 0).background().color(), QColor::fromRgbF(1, 1, 1));
    // The label of the last totals row stands in the seventh column, after six blank cells, the
    // same layout as in the merged Word invoice.
    EXPECT_EQ(tables.at(1)->cellAt(2, 6).firstCursorPosition().block().text(), QStringLiteral("Balance"));
    // Column 2 holds the amounts. The mask removes the vertical flags an alignment may carry, so
    // that only left, right or centre is compared.
    EXPECT_EQ(tables.at(0)->cellAt(1, 2).firstCursorPosition().blockFormat().alignment()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    KRTokenDataConversion::DaySheetOptions options;
    const auto daySheet = KRTokenDataConversion::corvanAppointmentDaySheetPrintoutTableForDates(
        {QDate(2031, 1, 1)}, options, font, QColor(), QStringLiteral("en"), m_environment, queries());
    ASSERT_TRUE(daySheet);
    ASSERT_EQ(tablesOf(*daySheet).size(), 1);
    EXPECT_EQ(tablesOf(*daySheet).first()->cellAt(0, 0).firstCursorPosition().block().text(),
              QStringLiteral("Date"));
    // An empty table and a missing one are different inputs, and both must give no document.
    EXPECT_FALSE(KRTokenDataConversion::corvanPriceListPrintoutTableForCorvanPriceListPrintoutTableData(
        KRTokenDataConversion::Table(), font, QColor()));
    EXPECT_FALSE(KRTokenDataConversion::corvanPriceListPrintoutTableForCorvanPriceListPrintoutTableData(
        std::nullopt, font, QColor()));
}

TEST_F(PrintoutsTest, DaySheetOfTwoDays)
{
    // The one-cell table marks where the day sheet goes, as in the invoice template.
    const QString body = paragraph(simpleField(QStringLiteral("dateRange"))) + table({{QStringLiteral("t")}});
    ASSERT_TRUE(writeDocx(path(QStringLiteral("DaySheet.docx")), body));
    const QList<QDate> days {QDate(2024, 3, 5), QDate(2024, 3, 6)};
    KRTokenDataConversion::DaySheetOptions options;
    // Trashed visits are asked for and print with "XX-" before the time. The staff filter leaves
    // out appointment 53 of staff 4 but keeps the block of appointment 51, which has no staff.
    options.showTrashedAppointments = true;
    options.targetStaffID = 2;
    const QString merged = m_manager->mailMergeCorvanAppointmentDaySheetTemplate(
        path(QStringLiteral("DaySheet.docx")), QStringLiteral("en"), days, options, m_environment);
    ASSERT_FALSE(merged.isEmpty());
    const ReadDocument read = readDocument(merged);
    EXPECT_TRUE(read.wellFormed) << read.problems.join(u'\n').toStdString();
    // The time and "AM" are joined by a narrow no-break space, U+202F. It looks like an ordinary
    // space in a failure message but does not compare equal to one.
    const QString narrow = QString(QChar(0x202F));
    // Rows run by date and then start time, so the 9:00 block comes before the 9:30 visit although
    // it was entered later. Chair 2 has no location and prints its label alone. The patient's two
    // phones share one cell, joined here by " / ".
    EXPECT_EQ(
        read.text,
        QStringLiteral(
            "Tuesday, March 5, 2024 - Wednesday, March 6, 2024\n"
            "Date | Time | Staff | Patient | Phone | Location | Reason | Comment | Status\n"
            "Mar 5, 2024 | 9:00%1AM |  |  |  | Chair 2 | Block |  | \n"
            "Mar 5, 2024 | 9:30%1AM | Dr Duval | Zoë O'Neil & <Co> | iPhone: (514) 555-0100 / work: "
            "(514) 555-0199 "
            "| Main Clinic / Chair 1 | Check-up | Bring X-rays | Confirmed\n"
            "Mar 5, 2024 | XX-10:00%1AM | Dr Duval | Max Other |  | Main Clinic / Chair 1 | Cancelled visit "
            "|  | Cancelled\n"
            "Mar 6, 2024 | 10:15%1AM | Dr Duval | Max Other |  | Main Clinic / Chair 1 | Filling |  | "
            "Unconfirmed")
            .arg(narrow));
}

// A full day: the numbers of many patients are written for display side by
// side; each row still carries its own patient's numbers, in the order they
// were entered, and a number several patients share reads the same on each.
TEST_F(PrintoutsTest, DaySheetOfAFullDayListsEachPatientsOwnPhones)
{
    // The patients get row IDs 1001 to 1400, and their visits start one minute apart, from 8:01
    // for the first to 14:40 for the last, so the order by time is also the order by number. The
    // first phone is unique to the patient and the second is shared by all 400. IDs above 1000
    // keep these rows apart from the seed.
    const QString setUp = QStringLiteral(
        "INSERT INTO person (row_id, name_first, name_last) OVERRIDING SYSTEM VALUE"
        " SELECT 1000 + i, 'P' || i, 'Full' FROM generate_series(1, 400) AS i;"
        "INSERT INTO person_phone (row_id, person_id, type, number) OVERRIDING SYSTEM VALUE"
        " SELECT 1000 + i, 1000 + i, 3, '514-555-' || lpad(i::text, 4, '0') FROM generate_series(1, 400) AS "
        "i;"
        "INSERT INTO person_phone (row_id, person_id, type, number) OVERRIDING SYSTEM VALUE"
        " SELECT 2000 + i, 1000 + i, 1, '438-555-0001' FROM generate_series(1, 400) AS i;"
        "INSERT INTO appointment (row_id, date, start_time, duration, schedule_column_id, patient_id, "
        "staff_id)"
        " OVERRIDING SYSTEM VALUE"
        " SELECT 1000 + i, '2024-04-02', 480 + i, 15, 1, 1000 + i, 2 FROM generate_series(1, 400) AS i;");
    exec(setUp);
    // The guard runs on every way out, including the early return of a failed ASSERT, so the 400
    // visits do not stay for later tests. Appointments and phones, which refer to the persons, are
    // deleted before them.
    const auto cleanUp = qScopeGuard([] {
        exec(QStringLiteral("DELETE FROM appointment WHERE date = '2024-04-02';"
                            "DELETE FROM person_phone WHERE person_id > 1000;"
                            "DELETE FROM person WHERE row_id > 1000;"));
    });
    KRTokenDataConversion::DaySheetOptions options;
    const auto table = KRTokenDataConversion::corvanAppointmentDaySheetPrintoutTableDataForDates(
        {QDate(2024, 4, 2)}, options, QStringLiteral("en"), m_environment, queries());
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->size(), 401);
    // The columns are found by their headings, so the test does not depend on their positions.
    // indexOf gives -1 for a heading that is missing, which the two checks below stop before it is
    // used as an index.
    const qsizetype patientColumn = table->first().indexOf(QStringLiteral("Patient"));
    const qsizetype phoneColumn = table->first().indexOf(QStringLiteral("Phone"));
    ASSERT_GE(patientColumn, 0);
    ASSERT_GE(phoneColumn, 0);
    // Row 0 is the header, so row i belongs to patient i. Patient 7, for example, must show (514)
    // 555-0007 and then the shared number; a number handed to the wrong row while many are
    // formatted side by side would show up here.
    for (int i = 1; i <= 400; ++i) {
        const QStringList &row = table->at(i);
        EXPECT_EQ(row.at(patientColumn), QStringLiteral("P%1 Full").arg(i));
        EXPECT_EQ(row.at(phoneColumn),
                  QStringLiteral("iPhone: (514) 555-%1\nwork: (438) 555-0001").arg(i, 4, 10, QChar(u'0')))
            << "row " << i;
    }
}

TEST_F(PrintoutsTest, QuoteLedgerAndPackageTables)
{
    using Table = KRTokenDataConversion::Table;
    // Quote 60 has two charges and quote 63 none; package 80 has two items and package 81 none.
    // That gives each table a filled case and an empty one. The IDs are chosen to be free of those
    // in the seed.
    exec(QStringLiteral(
        "INSERT INTO product (row_id, name) OVERRIDING SYSTEM VALUE VALUES (71, 'Adhesive'), (72, 'Bridge');"
        "INSERT INTO quote (row_id, patient_id, staff_id) OVERRIDING SYSTEM VALUE VALUES (60, 3, 2), (63, 3, "
        "2);"
        "INSERT INTO quote_charge (row_id, quote_id, product_id, unit_charge, unit_rebate, tax1_rate, units)"
        " OVERRIDING SYSTEM VALUE VALUES (61, 60, 72, 100, 10, 5, 2), (62, 60, 71, 20, 0, NULL, 1);"
        "INSERT INTO patient_transaction (row_id, patient_id, doctor_id, date, transaction_type, amount, "
        "units)"
        " OVERRIDING SYSTEM VALUE VALUES (201, 3, 2, '2024-02-01 10:00', 1, 20.00, 1);"
        "INSERT INTO price_list (row_id, name) OVERRIDING SYSTEM VALUE VALUES (85, 'Packages');"
        "INSERT INTO price_list_item (row_id, price_list_id, product_id, unit_charge, tax1_status, "
        "tax2_status)"
        " OVERRIDING SYSTEM VALUE VALUES (86, 85, 72, 50, 0, 0), (87, 85, 71, 10, 0, 0);"
        "INSERT INTO price_list_package (row_id, name) OVERRIDING SYSTEM VALUE VALUES (80, 'Starter'), (81, "
        "'Empty');"
        "INSERT INTO price_list_package_item (price_list_package_id, price_list_item_id, units)"
        " VALUES (80, 86, 3), (80, 87, 1);"));
    const QString en = QStringLiteral("en");

    // A quote: the rebate column because one charge has a rebate (the
    // other shows a space), the tax 1 column only while the office has a
    // tax 1 rate, empty for a charge without that rate; a charge's total
    // keeps its own tax whether the column shows or not.
    CorvanQuote quote;
    quote.rowID = 60;
    struct QuoteCase
    {
        const char *officeTax1Rate;
        Table rows;
    };
    // Bridge: 100 less the rebate of 10 is 90, 5 percent tax is 4.50, and two units of 94.50 make
    // 189.00. The tax column shows the tax of one unit. The charges keep the order they were
    // entered in, so Bridge comes before Adhesive.
    const QuoteCase quoteCases[] = {
        {"5",
         {{"Product", "Unit Charge", "Unit Rebate", "GST", "Units", "Total"},
          {"Bridge", "$100.00", "$10.00", "$4.50", "2", "$189.00"},
          {"Adhesive", "$20.00", " ", "", "1", "$20.00"}}},
        {"0",
         {{"Product", "Unit Charge", "Unit Rebate", "Units", "Total"},
          {"Bridge", "$100.00", "$10.00", "2", "$189.00"},
          {"Adhesive", "$20.00", " ", "1", "$20.00"}}},
    };
    for (const QuoteCase &c : quoteCases) {
        // Only the office's rate changes between the cases, in this test's own environment. The
        // charge's stored rate stays 5, which is why Bridge totals $189.00 in both.
        m_environment.tax1.rate = dec(c.officeTax1Rate);
        EXPECT_EQ(KRTokenDataConversion::corvanQuoteChargesPrintoutTableDataForCorvanQuote(
                      quote, true, en, m_environment, queries()),
                  c.rows)
            << "office tax 1 rate " << c.officeTax1Rate;
    }
    quote.rowID = 63;
    // A quote without charges still gets one row, with a dash in each cell, so the table is not
    // left with a header alone.
    EXPECT_EQ(KRTokenDataConversion::corvanQuoteChargesPrintoutTableDataForCorvanQuote(
                  quote, false, en, m_environment, queries()),
              (Table {{"Product", "Total"}, {"-", "-"}}));

    // A ledger runs its balance on from the opening balance; without
    // transactions it has one row of empty cells.
    const auto ledger = KRTokenDataConversion::corvanLedgerPrintoutTableDataForCorvanPatientTransactions(
        {*CorvanQueryAdditions(queries()).patientTransactionWithRowID(201)}, dec("100"), en, m_environment,
        queries());
    // The sizes are checked in one ASSERT, because the lines below read row 1 and its last two
    // cells by position.
    ASSERT_TRUE(ledger && ledger->size() == 2 && ledger->at(1).size() == 10);
    EXPECT_EQ(ledger->at(1).at(1), QStringLiteral("Dr Duval"));
    EXPECT_EQ(ledger->at(1).at(2), QStringLiteral("Zoë O'Neil & <Co>"));
    EXPECT_EQ(ledger->at(1).mid(8), (QStringList {"$20.00", "$120.00"}));
    const auto emptyLedger = KRTokenDataConversion::corvanLedgerPrintoutTableDataForCorvanPatientTransactions(
        {}, std::nullopt, en, m_environment, queries());
    ASSERT_TRUE(emptyLedger && emptyLedger->size() == 2);
    // Null and empty strings compare equal in Qt, so either kind of blank cell passes.
    EXPECT_EQ(emptyLedger->at(1), QStringList(10, QString()));

    // Packages: their products by name, a quantity of 2 or more after the
    // name, the total of every unit.
    CorvanPriceListPackage starter, empty;
    starter.rowID = 80;
    starter.name = QStringLiteral("Starter");
    empty.rowID = 81;
    empty.name = QStringLiteral("Empty");
    // Starter is 3 * 50 + 1 * 10 = 160. Its products are sorted by name, Adhesive before Bridge,
    // unlike the charges of a quote, and a single unit is written without a number. A package
    // without items keeps its row, with a total of $0.00.
    EXPECT_EQ(KRTokenDataConversion::corvanPriceListPackagePrintoutTableDataForPriceListPackages(
                  {starter, empty}, en, m_environment, queries()),
              (Table {{"Package", "Product", "Total"},
                      {"Starter", "Adhesive\nBridge (3)", "$160.00"},
                      {"Empty", "", "$0.00"}}));
    // With no packages at all the table still has one row, of empty cells and without an amount.
    EXPECT_EQ(KRTokenDataConversion::corvanPriceListPackagePrintoutTableDataForPriceListPackages(
                  {}, en, m_environment, queries()),
              (Table {{"Package", "Product", "Total"}, {"", "", ""}}));
}

TEST_F(PrintoutsTest, AppointmentConfirmationSubjectAndMessage)
{
    // Gives an appointment with only its row ID, so the reason, staff and location in the texts
    // have to be looked up.
    const auto appointment = [](qint32 rowID) {
        CorvanAppointment chosen;
        chosen.rowID = rowID;
        return chosen;
    };
    // Only the message carries the location's contact details.
    const QString details = QStringLiteral("[$:result_location_address_type_string:$]");
    m_environment.appointmentEmailConfirmationSubject =
        QStringLiteral("Visit: $:result_appointment_reason:$ ") + details;
    m_environment.appointmentEmailConfirmationMessage =
        QStringLiteral("$:result_staff_label:$ at $:result_location_nameCompany:$ ") + details;
    EXPECT_EQ(m_manager->mailMergeAppointmentEmailConfirmationSubjectForAppointment(
                  appointment(50), QStringLiteral("en"), m_environment),
              QStringLiteral("Visit: Check-up ") + details);
    EXPECT_EQ(m_manager->mailMergeAppointmentEmailConfirmationMessageForAppointment(
                  appointment(50), QStringLiteral("en"), m_environment),
              QStringLiteral("Dr Duval at Main Clinic []"));
    // An unknown appointment gives no value at all, which a caller can tell from an empty subject.
    // The person letter reports the same case with an empty path instead.
    EXPECT_EQ(m_manager->mailMergeAppointmentEmailConfirmationSubjectForAppointment(
                  appointment(999), QStringLiteral("en"), m_environment),
              std::nullopt);
}

} // namespace
