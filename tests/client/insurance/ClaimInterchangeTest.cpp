// Claim batches written as interchanges from a practice on the real server:
// whole interchanges byte for byte against reviewed files, the envelope's
// counts and control numbers, and the report lines of claims and loops that
// cannot be written, each reached by taking one row away.
//
// Set CORVAN_UPDATE_GOLDEN=1 to rewrite the files under golden/ from the
// code; review every line before committing them.

#include "ClaimPractice.h"
#include "QueriesTest.h"

#include "insurance/USInsuranceBatchExport.h"
#include "ui/MessageCollector.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// 9:05:07 on 4 March 2026, local time: ISA10 and GS05 "0905", BHT05
// "090507".
const QDateTime ExportDate(QDate(2026, 3, 4), QTime(9, 5, 7));

QString goldenPath(const char *name)
{
    return QStringLiteral(CORVAN_GOLDEN_DIR "/%1.x12").arg(QLatin1String(name));
}

QStringList segments(const QString &interchange)
{
    QStringList out = interchange.split(u'~');
    EXPECT_TRUE(out.last().isEmpty()) << "the interchange ends with a terminator";
    out.removeLast();
    return out;
}

QStringList elements(const QString &segment)
{
    return segment.split(u'*');
}

// What every interchange must hold, whatever its claims: the header's fixed
// width, the control numbers of the batch in all four places, each set's
// segment count and control number, the sets numbered from 1, and the
// hierarchical levels of each set numbered from 1 with their parents.
void expectWellFormedEnvelope(const QString &interchange, int batchID)
{
    ASSERT_FALSE(interchange.contains(u'\n'));
    const QStringList all = segments(interchange);
    ASSERT_GE(all.size(), 4);
    EXPECT_EQ(all.first().size() + 1, 106);
    const QStringList isa = elements(all.first()), gs = elements(all[1]);
    const QStringList ge = elements(all[all.size() - 2]), iea = elements(all.last());
    const QString padded = QString::number(batchID).rightJustified(9, u'0');
    EXPECT_EQ(isa[13], padded);
    EXPECT_EQ(iea, (QStringList {QStringLiteral("IEA"), QStringLiteral("1"), padded}));
    EXPECT_EQ(gs[6], QString::number(batchID));
    EXPECT_EQ(gs[8], QStringLiteral("004010X098"));
    EXPECT_EQ(ge[2], QString::number(batchID));
    int sets = 0, setStart = -1, expectedHL = 0;
    for (int i = 2; i < all.size() - 2; ++i) {
        const QStringList e = elements(all[i]);
        if (e[0] == QLatin1String("ST")) {
            ++sets;
            setStart = i;
            expectedHL = 1;
            EXPECT_EQ(e[2], QString::number(sets).rightJustified(4, u'0'));
        } else if (e[0] == QLatin1String("HL")) {
            EXPECT_EQ(e[1], QString::number(expectedHL++));
            if (e[3] != QLatin1String("20")) {
                EXPECT_EQ(e[2], QString::number(e[1].toInt() - 1)) << all[i].toStdString();
            }
        } else if (e[0] == QLatin1String("SE")) {
            EXPECT_EQ(e[1].toInt(), i - setStart + 1) << "segment count of set " << sets;
            EXPECT_EQ(e[2], QString::number(sets).rightJustified(4, u'0'));
        }
    }
    EXPECT_EQ(ge[1], QString::number(sets));
}

class ClaimInterchangeTest : public QueriesTest
{
protected:
    static void SetUpTestSuite()
    {
        QueriesTest::SetUpTestSuite();
        if (database().isValid())
            resetPractice();
    }
    void SetUp() override
    {
        QueriesTest::SetUp();
        MessageCollector::sharedMessageCollector()->resetMessages();
    }

    static void resetPractice()
    {
        exec(QStringLiteral("TRUNCATE %1 CASCADE;").arg(QLatin1String(ClaimPractice::Tables))
             + QString::fromUtf8(ClaimPractice::Practice));
    }

    static ClaimBatchInterchange exportBatch(int batchID, const QList<qint32> &claimIDs)
    {
        ClaimBatchRequest request;
        request.batchID = batchID;
        request.senderStaffID = 1;
        request.receiverCompanyID = 10;
        request.claimIDs = claimIDs;
        return USInsuranceBatchExport::interchangeForBatch(queries(), request, ExportDate);
    }
    static QStringList lines() { return MessageCollector::sharedMessageCollector()->messages(); }
};

// Reviewed interchanges. What each one shows (besides the envelope above):
//  self_two_lines       two HL levels, SBR02 "18"; lines in charge row ID
//                       order; J45909 principal as it comes first (not the
//                       alphabetically first R05); the emergency line's SV109
//                       "Y" and no "N" on the other; PER with the doctor's
//                       name and work phone (the home phone and e-mail are
//                       never used), fax and work e-mail; the billing
//                       address of type work with its two street lines
//                       joined and its state upper-cased; NM1*85 with XX
//                       and the NPI, then REF*EI and the payer's REF*G2;
//                       CLM09 "Y" with a signature on file; REF*SY; the
//                       rendering provider NM1*82 named by the claim's tax
//                       type (EIN, "24"), not by the NPI.
//  batch_with_dependent three sets 0001-0003, each HL from 1; Tom's set has
//                       SBR02 empty, HL 3 under HL 2 with PAT*19, NM1*QC
//                       with his member number; claim 103 answers accept
//                       assignment No (CLM07 "C"); family planning SV112;
//                       Tom has no signature on file: CLM08 "N", CLM09 "N"
//                       (the release code is required, "N" is its answer
//                       without a signature) and no CLM10.
//  secondary_payer      2320 with SBR*S (spouse "01", SBR05 "GP"), DMG and
//                       OI, then 2330A and 2330B.
//  referrer             2310A NM1*DN with XX and PRV*RF; Medicare SBR09 "MB".
//  accident_causes      CLM11 "EM:AA::NY" (state upper-cased), DTP 431 and
//                       439 with the date of condition, DTP 297.
//  eight_diagnoses      HI with eight codes in order of appearance; the
//                       pointers of each line into it.
//  units                SV102 = units x unit charge (136.50, 24.50),
//                       SV104 3 and 2, CLM02 their sum 161.00.
//  long_name            NM1 with 35 characters, N2 with the other 9 in
//                       2010BA, counted in SE01.
//  accented_names       names, street and city without accents, upper case.
// Every PER carries the contact's name in PER02, which 1000A and 2010AA
// require.
TEST_F(ClaimInterchangeTest, interchangesMatchTheReviewedFiles)
{
    const struct
    {
        const char *name;
        int batchID;
        QList<qint32> claims;
    } cases[] = {
        {"self_two_lines", 1, {100}},  {"batch_with_dependent", 42, {101, 102, 103}},
        {"secondary_payer", 3, {104}}, {"referrer", 4, {105}},
        {"accident_causes", 5, {106}}, {"eight_diagnoses", 6, {107}},
        {"units", 7, {108}},           {"long_name", 8, {109}},
        {"accented_names", 9, {110}},
    };
    const bool update = qEnvironmentVariableIsSet("CORVAN_UPDATE_GOLDEN");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ClaimBatchInterchange result = exportBatch(c.batchID, c.claims);
        ASSERT_TRUE(result.interchange) << lines().join(u'\n').toStdString();
        EXPECT_TRUE(result.droppedClaimIDs.isEmpty());
        EXPECT_EQ(result.sets.size(), c.claims.size());
        expectWellFormedEnvelope(*result.interchange, c.batchID);
        QFile file(goldenPath(c.name));
        if (update) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(result.interchange->toUtf8());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << goldenPath(c.name).toStdString();
        EXPECT_EQ(result.interchange->toUtf8(), file.readAll());
        // Every set is kept by itself as well, and together they are the
        // interchange's middle.
        QString joined;
        for (const auto &[claimID, set] : result.sets)
            joined += set;
        EXPECT_TRUE(result.interchange->contains(joined));
    }
}

// The rendering provider is named by the claim's tax type; by the NPI only
// when the tax type names no number, since the segment cannot go without
// an identifier.
TEST_F(ClaimInterchangeTest, theRenderingProviderIsNamedByTheClaimsTaxType)
{
    const struct
    {
        const char *change;
        const char *nm1;
    } cases[] = {
        {"UPDATE insurance_claim SET provider_federal_tax_type = 2 WHERE row_id = 100",
         "NM1*82*1*HU*LIN****24*12-3456789"},
        {"UPDATE insurance_claim SET provider_federal_tax_type = 1 WHERE row_id = 100;"
         "UPDATE person SET social_insurance_number = '111-22-3333' WHERE row_id = 1",
         "NM1*82*1*HU*LIN****34*111-22-3333"},
        {"UPDATE insurance_claim SET provider_federal_tax_type = NULL WHERE row_id = 100",
         "NM1*82*1*HU*LIN****XX*1234567893"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        resetPractice();
        exec(QString::fromLatin1(c.change));
        MessageCollector::sharedMessageCollector()->resetMessages();
        const ClaimBatchInterchange result = exportBatch(1, {100});
        ASSERT_EQ(result.sets.size(), 1) << lines().join(u'\n').toStdString();
        const QStringList rendering = segments(result.sets[0].second).filter(QStringLiteral("NM1*82*"));
        EXPECT_EQ(rendering, QStringList {QLatin1String(c.nm1)});
    }
    resetPractice();
}

// Names entered only in another script are refused by name, never sent
// under a transliteration the payer's record does not hold (the cards say
// PAPADOPOULOS or LEE where a transliteration writes another spelling); a
// name with nothing a payer can read is refused by name too. Accented Latin
// letters are written without their accents (the accented_names file). A
// street whose two lines do not fit one element together takes both street
// elements instead of dropping the claim.
TEST_F(ClaimInterchangeTest, namesInOtherScriptsAreRefusedAndStreetsOnTwoLinesAreWrittenReadably)
{
    const struct
    {
        qint32 claim;
        const char *change; // null: the practice as it is
        const char *line;
    } refused[] = {
        {111, nullptr, "The last name of person 7 (\"Παπαδόπουλος\") has no letter a claim file can carry."},
        {112, nullptr, "The last name of person 8 (\"Иванова\") has no letter a claim file can carry."},
        {113, nullptr, "The last name of person 9 (\"حداد\") has no letter a claim file can carry."},
        {113, "UPDATE person SET name_last = 'Lee', name_first = '서연' WHERE row_id = 9",
         "The first name of person 9 (\"서연\") has no letter a claim file can carry."},
        {113, "UPDATE person SET name_last = 'Papadaki', name_first = 'Ελένη' WHERE row_id = 9",
         "The first name of person 9 (\"Ελένη\") has no letter a claim file can carry."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.line);
        resetPractice();
        if (c.change)
            exec(QString::fromUtf8(c.change));
        MessageCollector::sharedMessageCollector()->resetMessages();
        const ClaimBatchInterchange result = exportBatch(c.claim, {c.claim});
        EXPECT_FALSE(result.interchange);
        EXPECT_EQ(result.droppedClaimIDs, QList<qint32> {c.claim});
        EXPECT_EQ(lines().value(0).toStdString(), QString::fromUtf8(c.line).toStdString());
    }
    resetPractice();

    exec(QStringLiteral(
        "UPDATE person SET name_first = 'Giorgos', name_last = 'Papadopoulos' WHERE row_id = 7"));
    MessageCollector::sharedMessageCollector()->resetMessages();
    const ClaimBatchInterchange twoLines = exportBatch(111, {111});
    ASSERT_EQ(twoLines.sets.size(), 1);
    EXPECT_TRUE(segments(twoLines.sets[0].second)
                    .contains(QStringLiteral("N3*APARTMENT 12, RIVERSIDE GARDENS RESIDENCE*BUILDING C, NORTH "
                                             "ENTRANCE, FLOOR 30")))
        << twoLines.sets[0].second.toStdString();
    const auto streetLines = [] {
        return lines().filter(QRegularExpression(QStringLiteral("^The street ")));
    };
    EXPECT_TRUE(streetLines().isEmpty()) << "lines that fit their elements are not cut";

    // Lines too long even for two elements are cut on their own, and the
    // report says how they were written.
    exec(QStringLiteral("UPDATE person_address SET street = E'%1\\n%2' WHERE person_id = 7")
             .arg(QString(60, u'A'), QString(70, u'B')));
    MessageCollector::sharedMessageCollector()->resetMessages();
    const ClaimBatchInterchange cut = exportBatch(111, {111});
    ASSERT_EQ(cut.sets.size(), 1) << lines().join(u'\n').toStdString();
    EXPECT_TRUE(segments(cut.sets[0].second)
                    .contains(QStringLiteral("N3*%1*%2").arg(QString(55, u'A'), QString(55, u'B'))));
    ASSERT_EQ(streetLines().size(), 1) << lines().join(u'\n').toStdString();
    EXPECT_TRUE(streetLines().first().startsWith(QStringLiteral("The street of person 7 (")));

    MessageCollector::sharedMessageCollector()->resetMessages();
    const ClaimBatchInterchange punctuation = exportBatch(114, {114});
    EXPECT_EQ(punctuation.droppedClaimIDs, QList<qint32> {114});
    EXPECT_TRUE(lines().contains(
        QString::fromUtf8("The last name of person 10 (\"«—»\") has no letter a claim file can carry.")))
        << lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines().contains(
        QStringLiteral("Claim Number 114 could not be generated and will be removed from the batch.")));

    // Han characters have no one reading, and kana none either (オオノ is
    // ONO, OHNO or OONO): the claim is refused with the field named, never
    // sent under a guessed one.
    const struct
    {
        const char *change;
        const char *line; // null: the claim is written
    } han[] = {
        {"UPDATE person SET name_last = '山田', name_first = '美咲' WHERE row_id = 9",
         "The last name of person 9 (\"山田\") has no letter a claim file can carry."},
        {"UPDATE person SET name_last = 'Yamada', name_first = 'Misaki' WHERE row_id = 9;"
         "UPDATE person_address SET street = '千代田1-1' WHERE person_id = 9",
         "The street of person 9 (\"千代田1-1\") has no letter a claim file can carry."},
        {"UPDATE person SET name_last = 'ヤマダ', name_first = 'ミサキ' WHERE row_id = 9",
         "The last name of person 9 (\"ヤマダ\") has no letter a claim file can carry."},
        {"UPDATE person SET name_last = 'Yamada', name_first = 'Misaki' WHERE row_id = 9", nullptr},
    };
    for (const auto &c : han) {
        SCOPED_TRACE(c.change);
        resetPractice();
        exec(QString::fromUtf8(c.change));
        MessageCollector::sharedMessageCollector()->resetMessages();
        const ClaimBatchInterchange result = exportBatch(113, {113});
        if (!c.line) {
            ASSERT_EQ(result.sets.size(), 1) << lines().join(u'\n').toStdString();
            EXPECT_TRUE(segments(result.sets[0].second)
                            .contains(QStringLiteral("NM1*IL*1*YAMADA*MISAKI****MI*MEM900")))
                << result.sets[0].second.toStdString();
            continue;
        }
        EXPECT_EQ(result.droppedClaimIDs, QList<qint32> {113});
        EXPECT_TRUE(lines().contains(QString::fromUtf8(c.line))) << lines().join(u'\n').toStdString();
    }
    resetPractice();
}

TEST_F(ClaimInterchangeTest, aServiceOverSeveralDaysIsSentAsItsPeriod)
{
    struct Case
    {
        const char *end;
        const char *date;
    } cases[] = {
        {"NULL", "DTP*472*D8*20260302"},
        {"'2026-03-02'", "DTP*472*D8*20260302"},
        {"'2026-03-04'", "DTP*472*RD8*20260302-20260304"},
        // An end before the start is no period: the line is refused (see
        // eachMissingPieceIsReportedWithItsLoop).
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end);
        resetPractice();
        exec(QStringLiteral("UPDATE insurance_claim_charge SET service_end = %1 WHERE row_id = 1000")
                 .arg(QLatin1String(c.end)));
        MessageCollector::sharedMessageCollector()->resetMessages();
        const ClaimBatchInterchange result = exportBatch(1, {100});
        ASSERT_EQ(result.sets.size(), 1) << lines().join(u'\n').toStdString();
        const QStringList dates = segments(result.sets[0].second).filter(QStringLiteral("DTP*472*"));
        ASSERT_EQ(dates.size(), 2);
        EXPECT_TRUE(dates.contains(QString::fromLatin1(c.date))) << dates.join(u' ').toStdString();
    }
    resetPractice();
}

TEST_F(ClaimInterchangeTest, aFailedClaimLeavesTheBatchWithoutUsingUpASetNumber)
{
    const ClaimBatchInterchange result = exportBatch(42, {101, 999, 103});
    ASSERT_TRUE(result.interchange);
    expectWellFormedEnvelope(*result.interchange, 42);
    EXPECT_EQ(result.droppedClaimIDs, QList<qint32> {999});
    ASSERT_EQ(result.sets.size(), 2);
    EXPECT_EQ(result.sets[0].first, 101);
    EXPECT_EQ(result.sets[1].first, 103);
    EXPECT_TRUE(result.sets[1].second.startsWith(QStringLiteral("ST*837*0002~BHT*0019*00*103*")));
    EXPECT_TRUE(result.interchange->contains(QStringLiteral("~GE*2*42~IEA*1*000000042~")));
    EXPECT_TRUE(
        lines().contains(QStringLiteral("Claim Number 999 could not be generated and will be removed from "
                                        "the batch.")));

    // With no claim left there is no file to send.
    MessageCollector::sharedMessageCollector()->resetMessages();
    const ClaimBatchInterchange empty = exportBatch(43, {999});
    EXPECT_FALSE(empty.interchange);
    EXPECT_TRUE(empty.sets.isEmpty());
    EXPECT_EQ(lines().last(), "No claim of batch 43 could be generated, so no claim file was written.");
}

// Each case changes the practice by one row or value and exports one claim.
// `lines` are the report lines before the claim's own "Claim Number ..."
// line (which follows when the claim fails). A claim that still goes out
// must not carry the segments listed as absent.
TEST_F(ClaimInterchangeTest, eachMissingPieceIsReportedWithItsLoop)
{
    const auto noReferrer = [](int line, qint32 claim) {
        return line == 0
                   ? QStringLiteral("HIPAA Loop 2310AForReferrer String could not be generated because "
                                    "referrerID is nil")
                   : QStringLiteral("HIPAA Loop 2310A String could not be generated for claim %1").arg(claim);
    };
    const struct
    {
        const char *what;
        const char *sql;
        qint32 claim;
        bool fails;
        bool passesReferrer;
        QStringList lines;
        QStringList absent;
    } cases[] = {
        {"no submitter identifier with the payer",
         "DELETE FROM insurance_company_staff",
         100,
         true,
         false,
         {"The ETIN of the sending staff member of insurance company 10 is missing, and a claim file "
          "cannot be written without it.",
          "HIPAA Loop 1000A NM1,N2 String could not be generated",
          "HIPAA Loop 1000A String could not be generated for claim 100"},
         {}},
        {"no contact number of the submitter",
         "DELETE FROM person_phone WHERE person_id = 1; DELETE FROM person_email WHERE person_id = 1",
         100,
         true,
         false,
         {"HIPAA Loop 1000A PER String could not be generated",
          "HIPAA Loop 1000A String could not be generated for claim 100"},
         {}},
        {"no payer identifier",
         "UPDATE insurance_company SET npi = NULL WHERE row_id = 10",
         100,
         true,
         false,
         {"The NPI of insurance company 10 is missing, and a claim file cannot be written without it.",
          "HIPAA Loop 1000B NM1,N2 String could not be generated",
          "HIPAA Loop 1000B String could not be generated for claim 100"},
         {}},
        {"no doctor",
         "UPDATE insurance_claim SET doctor_id = NULL WHERE row_id = 100",
         100,
         true,
         false,
         {"HIPAA Loop 1000A NM1,N2 String could not be generated because the person info could not be found.",
          "HIPAA Loop 1000A String could not be generated for claim 100"},
         {}},
        {"no billing provider identifier",
         "UPDATE staff SET npi = NULL; UPDATE insurance_claim SET provider_federal_tax_type = NULL",
         100,
         true,
         false,
         {"The NPI of staff member 1 is missing, and a claim file cannot be written without it.",
          "HIPAA Loop 2010AA NM1, N2 String could not be generated",
          "HIPAA Loop 2010AA String could not be generated for claim 100"},
         {}},
        {"no subscriber number",
         "UPDATE insurance_policy SET guarantor_number = NULL WHERE row_id = 40",
         100,
         true,
         false,
         {"HIPAA Loop 2010BA NM1, N2 String could not be generated",
          "HIPAA Loop 2010B String could not be generated for claim 100"},
         {}},
        {"no subscriber",
         "UPDATE insurance_claim SET guarantor_id = NULL WHERE row_id = 100",
         100,
         true,
         false,
         {"HIPAA Loop 2010BA String could not be generated because personID is nil",
          "HIPAA Loop 2010B String could not be generated for claim 100"},
         {}},
        {"a subscriber state that is no state",
         "UPDATE person_address SET state = 'New York' WHERE person_id = 2",
         100,
         true,
         false,
         {"The state of person 2 (\"New York\") is not a two-letter state code.",
          "HIPAA Loop 2010BA N4 String could not be generated",
          "HIPAA Loop 2010B String could not be generated for claim 100"},
         {}},
        {"a policy without payer",
         "UPDATE insurance_policy SET company_id = NULL WHERE row_id = 40",
         100,
         true,
         false,
         {"HIPAA Loop 2010AA Secondary REF String could not be generated",
          "HIPAA Loop 2010BB String could not be generated because policyID 40  has no companyID",
          "HIPAA Loop 2010BB String could not be generated for claim 100"},
         {}},
        {"no relation of the dependant",
         "UPDATE insurance_claim SET relation_to_guarantor = NULL WHERE row_id = 102",
         102,
         true,
         false,
         {"HIPAA Loop 2000C PAT String could not be generated",
          "HIPAA Loop 2000C String could not be generated for claim 102"},
         {}},
        {"no patient",
         "UPDATE insurance_claim SET patient_id = NULL WHERE row_id = 100",
         100,
         true,
         false,
         {"HIPAA Loop 2000C String could not be generated because personID is nil",
          "HIPAA Loop 2000C String could not be generated for claim 100"},
         {}},
        {"no charges",
         "DELETE FROM insurance_claim_charge WHERE insurance_claim_id = 100",
         100,
         true,
         false,
         {"HIPAA Loop 2300 HI (Diagnosis) String could not be generated",
          "HIPAA Loop 2300 String could not be generated for claim 100"},
         {}},
        {"nine diagnoses",
         "UPDATE insurance_claim_charge SET diagnosis_code_2 = 'Z99.89' WHERE row_id = 1072",
         107,
         true,
         false,
         {"HIPAA Loop 2300 HI (Diagnosis) String could not be generated because there are too many "
          "diagnoses. "
          "Only 8 diagnoses per claim are allowed.",
          "HIPAA Loop 2300 HI (Diagnosis) String could not be generated",
          "HIPAA Loop 2300 String could not be generated for claim 107"},
         {}},
        {"an accident state that is no state",
         "UPDATE insurance_claim SET auto_accident_state = 'N1' WHERE row_id = 106",
         106,
         true,
         false,
         {"The auto accident state of claim 106 (\"N1\") is not a two-letter state code.",
          "HIPAA Loop 2300 CLM String could not be generated",
          "HIPAA Loop 2300 String could not be generated for claim 106"},
         {}},
        {"no facility",
         "UPDATE insurance_claim SET facility_id = NULL WHERE row_id = 100",
         100,
         true,
         true,
         {"HIPAA Loop loop2310DForFacility String could not be generated because facilityID is nil",
          "HIPAA Loop 2310D String could not be generated for claim 100"},
         {}},
        {"no date of service",
         "UPDATE insurance_claim_charge SET service_start = NULL WHERE row_id = 1001",
         100,
         true,
         true,
         {"HIPAA loop2400LineForClaimCharge DPT 472 String could not be generated",
          "HIPAA Loop 2400 String could not be generated",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        {"a delimiter in a procedure code",
         "UPDATE insurance_claim_charge SET intervention_code = '992*13' WHERE row_id = 1000",
         100,
         true,
         true,
         {"The procedure code of claim charge 1000 (\"992*13\") contains \"*\", \":\", \"~\" or a control "
          "character, which a claim file cannot carry.",
          "HIPAA loop2400LineForClaimCharge SV1 String could not be generated",
          "HIPAA Loop 2400 String could not be generated",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        // A line without its procedure would go out as "SV1*HC:*...", and a
        // claim without a place of service with an empty CLM05.
        {"no procedure code",
         "UPDATE insurance_claim_charge SET intervention_code = '  ' WHERE row_id = 1001",
         100,
         true,
         true,
         {"The procedure code of claim charge 1001 is missing, and a claim file cannot be written without "
          "it.",
          "HIPAA loop2400LineForClaimCharge SV1 String could not be generated",
          "HIPAA Loop 2400 String could not be generated",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        {"no place of service on the first line",
         "UPDATE insurance_claim_charge SET service_place = NULL WHERE row_id = 1000",
         100,
         true,
         false,
         {"The place of service of claim charge 1000 is missing, and a claim file cannot be written "
          "without it.",
          "HIPAA Loop 2300 CLM String could not be generated",
          "HIPAA Loop 2300 String could not be generated for claim 100"},
         {}},
        {"a modifier of three characters",
         "UPDATE insurance_claim_charge SET intervention_modifier_1 = '591' WHERE row_id = 1001",
         100,
         true,
         true,
         {"The string 591 can only have a maximum length of 2 (and a min of 2)",
          "HIPAA loop2400LineForClaimCharge SV1 String could not be generated",
          "HIPAA Loop 2400 String could not be generated",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        {"more than fifty lines",
         "INSERT INTO insurance_claim_charge (insurance_claim_id, service_start, service_place, "
         "intervention_code,"
         " charge, days_units, diagnosis_code_1) SELECT 100, '2026-03-02', '11', '99211', 10, 1, 'R05'"
         " FROM generate_series(1, 49)",
         100,
         true,
         true,
         {"HIPAA Loop 2400ForClaim String could not be generated for claimID 100 because it has 51 charges "
          "and a "
          "claim carries at most 50",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        // A value that is there but cannot be written refuses the claim,
        // whether or not its loop is optional: the loop left out would send
        // the claim without it, under a success.
        {"a subscriber city in Han characters",
         "UPDATE person_address SET city = '東京' WHERE person_id = 2",
         100,
         true,
         false,
         {"The city of person 2 (\"東京\") has no letter a claim file can carry.",
          "HIPAA Loop 2010BA N4 String could not be generated",
          "HIPAA Loop 2010B String could not be generated for claim 100"},
         {}},
        {"a subscriber state and postal code without the city",
         "UPDATE person_address SET city = NULL WHERE person_id = 2",
         100,
         true,
         false,
         {"The city of person 2 is missing, and a claim file cannot be written without it.",
          "HIPAA Loop 2010BA N4 String could not be generated",
          "HIPAA Loop 2010B String could not be generated for claim 100"},
         {}},
        {"a referrer in Han characters",
         "UPDATE referrer SET name_last = '山田' WHERE row_id = 50",
         105,
         true,
         false,
         {"The last name of referrer 50 (\"山田\") has no letter a claim file can carry.",
          "HIPAA Loop 2310A NM1 String could not be generated",
          "HIPAA Loop 2310A String could not be generated for claim 105"},
         {}},
        {"a referrer's taxonomy in Han characters",
         "UPDATE referrer SET specialty_code = '内科' WHERE row_id = 50",
         105,
         true,
         false,
         {"The taxonomy code of referrer 50 (\"内科\") has no letter a claim file can carry.",
          "HIPAA Loop 2310A String could not be generated for claim 105"},
         {}},
        {"another subscriber in Han characters",
         "UPDATE person SET name_last = '山田' WHERE row_id = 4",
         104,
         true,
         true,
         {"The last name of person 4 (\"山田\") has no letter a claim file can carry.",
          "HIPAA Loop 2330A NM1, N2 String could not be generated",
          "HIPAA Loop 2330A String could not be generated for claim 104"},
         {}},
        {"another subscriber's city in Han characters",
         "UPDATE person_address SET city = '東京' WHERE person_id = 4",
         104,
         true,
         true,
         {"The city of person 4 (\"東京\") has no letter a claim file can carry.",
          "HIPAA Loop 2330A N4 String could not be generated",
          "HIPAA Loop 2330A String could not be generated for claim 104"},
         {}},
        {"a prior authorization number in Han characters",
         "UPDATE insurance_claim SET prior_authorization_number = '許可1' WHERE row_id = 100",
         100,
         true,
         false,
         {"The prior authorization number of claim 100 (\"許可1\") has no letter a claim file can carry.",
          "HIPAA Loop 2300 REF G1 String could not be generated",
          "HIPAA Loop 2300 String could not be generated for claim 100"},
         {}},
        {"a subscriber social security number longer than its element",
         "UPDATE person SET social_insurance_number = '123-45-6789-0000-1111-2222-3333' WHERE row_id = 2",
         100,
         true,
         false,
         {"The social security number of person 2 (***-**-****-****-****-****-3333) is longer than the 30 "
          "characters a claim "
          "file carries.",
          "HIPAA Loop 2010B String could not be generated for claim 100"},
         {}},
        {"a per-payer identifier longer than its element",
         "UPDATE insurance_company_staff SET reference_identifier = repeat('9', 31)",
         100,
         true,
         false,
         {"The string 9999999999999999999999999999999 can only have a maximum length of 30 (and a min of 1)",
          "HIPAA Loop 2010AA Secondary REF String could not be generated",
          "HIPAA Loop 2010AA String could not be generated for claim 100"},
         {}},
        {"a service that ends before it starts",
         "UPDATE insurance_claim_charge SET service_end = '2026-03-01' WHERE row_id = 1000",
         100,
         true,
         true,
         {"The service of claim charge 1000 ends on 2026-03-01, before it starts on 2026-03-02.",
          "HIPAA loop2400LineForClaimCharge DPT 472 String could not be generated",
          "HIPAA Loop 2400 String could not be generated",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        {"a diagnosis code of blanks",
         "UPDATE insurance_claim_charge SET diagnosis_code_2 = '   ' WHERE row_id = 1001",
         100,
         true,
         true,
         {"The diagnosis code 2 of claim charge 1001 (\"   \") is blank, so the line cannot point at a "
          "diagnosis.",
          "HIPAA loop2400LineForClaimCharge SV1 String could not be generated",
          "HIPAA Loop 2400 String could not be generated",
          "HIPAA Loop 2400 String could not be generated for claim 100"},
         {}},
        // Optional pieces: the claim goes out without them.
        {"no per-payer identifier",
         "UPDATE insurance_company_staff SET reference_identifier = NULL",
         100,
         false,
         true,
         {"HIPAA Loop 2010AA Secondary REF String could not be generated", "", "",
          "HIPAA Loop 2310B Secondary REF String could not be generated"},
         {"~REF*G2"}},
        {"a per-payer identifier of no known type",
         "UPDATE insurance_company_staff SET reference_identifier_type = 19",
         100,
         false,
         true,
         {"HIPAA Loop 2010AA Secondary REF String could not be generated", "", "",
          "HIPAA Loop 2310B Secondary REF String could not be generated"},
         {"~REF**G2-555"}},
        {"no taxonomy and no social security number",
         "UPDATE staff SET specialty_code = NULL; UPDATE person SET social_insurance_number = NULL",
         100,
         false,
         true,
         {"", ""},
         {"~PRV", "~REF*SY"}},
        {"another payer without company",
         "UPDATE insurance_policy SET company_id = NULL WHERE row_id = 41",
         104,
         false,
         true,
         {"", "", "HIPAA Loop 2330B String could not be generated because policyID 41  has no companyID",
          "HIPAA Loop loop2330BForInsurancePolicy String could not be generated for claim 104"},
         {"~SBR*S", "~OI", "~NM1*IL*1*LOVELACE*BOB"}},
        {"another subscriber without number",
         "UPDATE insurance_policy SET guarantor_number = NULL WHERE row_id = 41",
         104,
         false,
         true,
         {"", "", "HIPAA Loop 2330A NM1, N2 String could not be generated",
          "HIPAA Loop 2330A String could not be generated for claim 104"},
         {"~SBR*S", "~OI", "~NM1*PR*2*BETA MUTUAL"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        resetPractice();
        exec(QString::fromUtf8(c.sql));
        MessageCollector::sharedMessageCollector()->resetMessages();
        const ClaimBatchInterchange result = exportBatch(1, {c.claim});
        // The lines of a claim without referrer come first where the claim
        // gets that far; an empty expected line stands for them in place.
        QStringList expected;
        int referrerLine = 0;
        if (c.passesReferrer && c.fails)
            expected << noReferrer(0, c.claim) << noReferrer(1, c.claim);
        for (const QString &line : c.lines)
            expected << (line.isEmpty() ? noReferrer(referrerLine++, c.claim) : line);
        if (c.fails) {
            expected << QStringLiteral(
                            "Claim Number %1 could not be generated and will be removed from the batch.")
                            .arg(c.claim)
                     << QStringLiteral(
                            "No claim of batch 1 could be generated, so no claim file was written.");
            EXPECT_FALSE(result.interchange);
        } else {
            ASSERT_TRUE(result.interchange);
            expectWellFormedEnvelope(*result.interchange, 1);
            for (const QString &segment : c.absent)
                EXPECT_FALSE(result.interchange->contains(segment)) << segment.toStdString();
        }
        EXPECT_EQ(lines().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
    resetPractice();
}

} // namespace
