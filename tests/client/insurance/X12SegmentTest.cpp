// The segment writer and the claim vocabulary on their own: element bounds
// and the lines a refusal leaves, how absent elements and composites are
// written, long names, control numbers, the fixed-width interchange header,
// money, and the character set a claim file carries.

#include "insurance/HIPAA.h"
#include "ui/MessageCollector.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class X12SegmentTest : public ::testing::Test
{
protected:
    void SetUp() override { MessageCollector::sharedMessageCollector()->resetMessages(); }
    static QStringList lines() { return MessageCollector::sharedMessageCollector()->messages(); }
};

QString text(const X12Value &value)
{
    return value.value_or(QStringLiteral("<none>"));
}

const X12Value none = std::nullopt;

TEST_F(X12SegmentTest, elementCheckTellsAbsentFromEmptyAndReportsTheBounds)
{
    // Absent is written as an empty position; the empty text is a value too
    // short for its element.
    EXPECT_EQ(text(HIPAABase::formatREF(QStringLiteral("EI"), none, QStringLiteral("X"))), "REF*EI**X~");
    // Checked before the refusals below, while the list can still show that an absent optional
    // element leaves no line.
    EXPECT_TRUE(lines().isEmpty());
    // A default QString still makes an optional that holds a value, so this is a text of length 0
    // and falls below the minimum of 1.
    EXPECT_EQ(text(HIPAABase::formatREF(QStringLiteral("EI"), QString())), "<none>");
    // 31 characters, one more than the element takes.
    EXPECT_EQ(text(HIPAABase::formatREF(QStringLiteral("EI"), QString(31, u'9'))), "<none>");
    // With false as the last argument an absent value is itself refused, with a message of its
    // own.
    EXPECT_FALSE(HIPAABase::string(none, 1, 2, false));
    // The whole list is compared, so the order of the refusals counts as well. The two spaces in
    // the first line are where the empty value was put in.
    EXPECT_EQ(lines(),
              (QStringList {
                  QStringLiteral("The string  can only have a minimum length of 1 (and a max of 30)"),
                  QStringLiteral("The string 9999999999999999999999999999999 can only have a maximum "
                                 "length of 30 (and a min of 1)"),
                  QStringLiteral("nil value not allowed for string"),
              }));
}

TEST_F(X12SegmentTest, segmentsEndAfterTheirLastGivenElement)
{
    // ST and SE pad the control number to four digits (7 gives 0007) and let a longer one stand
    // (12345), but ten digits are refused. GE and IEA take the control number first and write it
    // last. The flag of formatIEA decides whether the closing "~" is written. In DMG an absent sex
    // becomes "U", while an absent birth date refuses the segment.
    const struct
    {
        X12Value segment;
        const char *expected;
    } cases[] = {
        {HIPAABase::formatREF(QStringLiteral("EI"), QStringLiteral("123456789")), "REF*EI*123456789~"},
        {HIPAABase::formatNM1(QStringLiteral("85"), QStringLiteral("2"), QStringLiteral("NORTH CLINIC"), none,
                              none, none, none),
         "NM1*85*2*NORTH CLINIC~"},
        {HIPAABase::formatNM1(QStringLiteral("IL"), QStringLiteral("1"), QStringLiteral("LAST"),
                              QStringLiteral("FIRST"), none, QStringLiteral("MI"), QStringLiteral("123")),
         "NM1*IL*1*LAST*FIRST****MI*123~"},
        {HIPAABase::formatST(QStringLiteral("837"), 1), "ST*837*0001~"},
        {HIPAABase::formatST(QStringLiteral("837"), 12345), "ST*837*12345~"},
        {HIPAABase::formatST(QStringLiteral("837"), 1234567890), "<none>"},
        {HIPAABase::formatSE(27, 7), "SE*27*0007~"},
        {HIPAA::formatGE(42, 3), "GE*3*42~"},
        {HIPAA::formatIEA(12, 1, true), "IEA*1*000000012~"},
        {HIPAA::formatIEA(12, 1, false), "IEA*1*000000012"},
        {HIPAA::formatHL(2, 1, QStringLiteral("22"), false), "HL*2*1*22*0~"},
        {HIPAA::formatHL(1, std::nullopt, QStringLiteral("20"), true), "HL*1**20*1~"},
        {HIPAA::formatDTP(QStringLiteral("472"), QDate(2026, 3, 4)), "DTP*472*D8*20260304~"},
        {HIPAA::formatDMG(QDate(1980, 2, 3), std::nullopt), "DMG*D8*19800203*U~"},
        {HIPAA::formatDMG(QDate(1980, 2, 3), 1), "DMG*D8*19800203*M~"},
        {HIPAA::formatDMG(QDate(1980, 2, 3), 2), "DMG*D8*19800203*F~"},
        {HIPAA::formatDMG(std::nullopt, 2), "<none>"},
        {HIPAABase::formatOI(QStringLiteral("N"), none, QStringLiteral("N")), "OI***N***N~"},
        {HIPAABase::formatN4(QStringLiteral("ALBANY"), QStringLiteral("NY"), QString(16, u'1')), "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.segment), QLatin1String(c.expected));
}

TEST_F(X12SegmentTest, longNamesContinueInAnN2Segment)
{
    // One character more than the 35 that the name element of NM1 holds, so exactly the "B" moves
    // to N2.
    const QString name36 = QString(35, u'A') + u'B';
    EXPECT_EQ(text(HIPAABase::formatNM1(QStringLiteral("PR"), QStringLiteral("2"), name36, none, none,
                                        QStringLiteral("PI"), QStringLiteral("77"))),
              QStringLiteral("NM1*PR*2*%1*****PI*77~N2*B~").arg(QString(35, u'A')));
    QString name100;
    // The letters run through the alphabet, so a character lost or repeated at the cut would show,
    // which a run of one letter would hide.
    for (int i = 0; i < 100; ++i)
        name100 += QChar(u'A' + i % 26);
    const QString written = text(
        HIPAABase::formatNM1(QStringLiteral("PR"), QStringLiteral("2"), name100, none, none, none, none));
    // N2 takes the next 60 characters, positions 35 to 94. The last five of the hundred are not
    // written, and the segment is not refused for them.
    EXPECT_EQ(written, QStringLiteral("NM1*PR*2*%1~N2*%2~").arg(name100.left(35), name100.mid(35, 60)));
    // Exactly 35 characters still fit, and no N2 follows.
    EXPECT_EQ(text(HIPAABase::formatNM1(QStringLiteral("PR"), QStringLiteral("2"), name100.left(35), none,
                                        none, none, none)),
              QStringLiteral("NM1*PR*2*%1~").arg(name100.left(35)));
}

TEST_F(X12SegmentTest, compositesDropOnlyTrailingEmptyComponents)
{
    // The fields left unset keep the later ones in place: the facility composite is element 5 and
    // the causes are element 11, with five empty elements between them.
    HIPAABase::CLM clm;
    clm.claimIdentifier = QStringLiteral("100");
    clm.amount = QStringLiteral("10.00");
    clm.facilityCode = QStringLiteral("11");
    clm.facilityCodeClaimFrequency = QStringLiteral("1");
    clm.relatedCauses1 = QStringLiteral("AA");
    clm.relatedCausesState = QStringLiteral("NY");
    // The empty qualifier and the empty second and third causes keep their
    // positions; nothing follows the state.
    EXPECT_EQ(text(HIPAABase::formatCLM(clm)), "CLM*100*10.00***11::1******AA:::NY~");
    // The empty first component keeps its separator, because a value follows it; the empty last
    // one leaves none.
    EXPECT_EQ(text(HIPAABase::composite({{none, 1, 2}, {QStringLiteral("A"), 1, 2}, {none, 1, 2}})), ":A");
    // Without any value the composite is an empty text rather than a refusal, so a segment can
    // write it as an empty position.
    EXPECT_EQ(text(HIPAABase::composite({{none, 1, 2}, {none, 1, 2}})), "");

    HIPAABase::SV1 sv1;
    sv1.procedureCode = QStringLiteral("99213");
    // Slot 0 stays empty, yet the expected text is "99213:25" and not "99213::25": modifiers move
    // up to close a gap, unlike the causes of CLM above. The pointers in slots 0 and 2 do the same
    // and give "1:3".
    sv1.modifiers[1] = QStringLiteral("25");
    sv1.chargeAmount = QStringLiteral("80.00");
    sv1.unitQualifier = QStringLiteral("UN");
    sv1.units = QStringLiteral("1");
    sv1.facilityCode = QStringLiteral("11");
    sv1.diagnosisPointers[0] = QStringLiteral("1");
    sv1.diagnosisPointers[2] = QStringLiteral("3");
    // No emergency: the segment ends with the pointers, never with an "N".
    EXPECT_EQ(text(HIPAABase::formatSV1(sv1)), "SV1*HC:99213:25*80.00*UN*1*11**1:3~");
    // Emergency is element 9, two after the pointers, so one empty position comes before its "Y".
    sv1.emergency = true;
    EXPECT_EQ(text(HIPAABase::formatSV1(sv1)), "SV1*HC:99213:25*80.00*UN*1*11**1:3**Y~");
    // Family planning is element 12; elements 10 and 11 are written empty to reach it.
    sv1.familyPlanning = true;
    EXPECT_EQ(text(HIPAABase::formatSV1(sv1)), "SV1*HC:99213:25*80.00*UN*1*11**1:3**Y***Y~");
    // A modifier is exactly two characters.
    sv1.modifiers[1] = QStringLiteral("251");
    // One bad component refuses the whole segment, not just the composite it belongs to.
    EXPECT_EQ(text(HIPAABase::formatSV1(sv1)), "<none>");
    EXPECT_EQ(lines().last(), "The string 251 can only have a maximum length of 2 (and a min of 2)");
}

TEST_F(X12SegmentTest, diagnosesAreWrittenWithoutTheirPointAndAtMostEight)
{
    // The first diagnosis gets the qualifier BK and the later ones BF, so the order of the list
    // carries meaning.
    EXPECT_EQ(text(HIPAABase::formatHI({QStringLiteral("250.00"), QStringLiteral("401.9")}, 0)),
              "HI*BK:25000*BF:4019~");
    // No diagnoses means no segment, but it is not an error: the next check finds no message.
    EXPECT_EQ(text(HIPAABase::formatHI({}, 0)), "<none>");
    EXPECT_TRUE(lines().isEmpty());
    QList<QString> nine;
    for (int i = 1; i <= 9; ++i)
        nine.append(QStringLiteral("A0%1").arg(i));
    // Eight is the largest list that is written.
    EXPECT_EQ(text(HIPAABase::formatHI(nine.mid(0, 8), 0)),
              "HI*BK:A01*BF:A02*BF:A03*BF:A04*BF:A05*BF:A06*BF:A07*BF:A08~");
    // A ninth diagnosis refuses the segment; the list is not cut down to eight.
    EXPECT_EQ(text(HIPAABase::formatHI(nine, 0)), "<none>");
    EXPECT_EQ(lines(),
              QStringList {QStringLiteral(
                  "HIPAA Loop 2300 HI (Diagnosis) String could not be generated because there are too "
                  "many diagnoses. Only 8 diagnoses per claim are allowed.")});
}

TEST_F(X12SegmentTest, interchangeHeaderIsAlwaysOneHundredAndSixCharacters)
{
    // Hour, minute and second are single digits, so missing zero padding would show. ISA and GS
    // write 0905, while BHT adds the seconds and writes 090507.
    const QDateTime date(QDate(2026, 3, 4), QTime(9, 5, 7));
    // The absent password still takes up ten spaces, and both identifiers are padded on the right
    // to fifteen characters. The control number 42 is filled with zeros to nine digits. The last
    // two arguments give the "0" and the "P" near the end.
    const X12Value isa = HIPAA::formatISA(std::nullopt, QStringLiteral("ETIN12345"), QStringLiteral("PAYER1"),
                                          date, 42, false, true);
    EXPECT_EQ(text(isa),
              "ISA*00*          *00*          *ZZ*ETIN12345      *ZZ*PAYER1         *260304*0905*U*"
              "00401*000000042*0*P*:~");
    EXPECT_EQ(isa->size(), 106);
    // Fifteen characters fit as they are (with a password and a test
    // file's usage code too); sixteen are refused, as is a control number
    // of ten digits.
    EXPECT_EQ(
        HIPAA::formatISA(QStringLiteral("SECRET"), QString(15, u'S'), none, date, 1, true, false)->size(),
        106);
    EXPECT_EQ(text(HIPAA::formatISA(std::nullopt, QString(16, u'S'), none, date, 1, false, true)), "<none>");
    EXPECT_EQ(text(HIPAA::formatISA(std::nullopt, none, none, date, 1234567890, false, true)), "<none>");
    // The generic form takes only values of exactly their width.
    EXPECT_EQ(text(HIPAABase::formatISA(none, none, none, none, none, QString(14, u'S'), none, none, none,
                                        none, none, none, none, none, none, none)),
              "<none>");
    // Here the control number and the identifiers are written without padding, unlike in ISA.
    EXPECT_EQ(text(HIPAA::formatGS(QStringLiteral("ETIN12345"), QStringLiteral("PAYER1"), date, 42)),
              "GS*HC*ETIN12345*PAYER1*20260304*0905*42*X*004010X098~");
    EXPECT_EQ(text(HIPAA::formatBHT(QStringLiteral("0019"), QStringLiteral("00"), QStringLiteral("7"), date,
                                    QStringLiteral("CH"))),
              "BHT*0019*00*7*20260304*090507*CH~");
}

TEST_F(X12SegmentTest, moneyHasTwoDecimalsWhateverItsScale)
{
    // Halves round away from zero: 2.345 gives 2.35, and 0.125 gives 0.13 where rounding to even
    // would give 0.12. A negative amount that rounds to zero loses its sign, so -0.004 is "0.00".
    const struct
    {
        const char *amount, *expected;
    } cases[] = {{"10", "10.00"},     {"1000000", "1000000.00"}, {"1234.5", "1234.50"},
                 {"0.5", "0.50"},     {"-3", "-3.00"},           {"2.345", "2.35"},
                 {"-2.345", "-2.35"}, {"-0.004", "0.00"},        {"0.125", "0.13"}};
    for (const auto &c : cases)
        EXPECT_EQ(HIPAA::moneyString(*Decimal::fromString(QString::fromLatin1(c.amount))),
                  QLatin1String(c.expected))
            << c.amount;
}

TEST_F(X12SegmentTest, valuesAreMappedToTheBasicCharacterSet)
{
    // The result is in capitals and may be longer than the input, as "ß" becomes "SS". Greek and
    // Cyrillic are transliterated here; refusing them is left to the separate check
    // containsOtherScript.
    const struct
    {
        const char *input, *expected;
    } cases[] = {
        {"Zoë Ångström-Núñez", "ZOE ANGSTROM-NUNEZ"},     {"Rue de l'Église 5", "RUE DE L'EGLISE 5"},
        {"Straße Øster Łódź", "STRASSE OSTER LODZ"},      {"dr@clinic.example", "DR@CLINIC.EXAMPLE"},
        {"Παπαδόπουλος Γιώργος", "PAPADOPOULOS GIORGOS"}, {"Иванова Анна", "IVANOVA ANNA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HIPAABase::basicCharacterSetString(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << c.input;
    // The three delimiters the writer uses, then two control characters.
    for (const char *refused : {"A*B", "A:B", "A~B", "A\tB", "A\nB"})
        EXPECT_TRUE(HIPAABase::containsDelimiterOrControl(QString::fromLatin1(refused))) << refused;
    // Apostrophe, hyphen, comma, point and space are ordinary text in a name.
    EXPECT_FALSE(HIPAABase::containsDelimiterOrControl(u"O'BRIEN-SMITH, JR."));
    // The writer refuses a delimiter inside a value rather than shifting
    // every element after it.
    EXPECT_EQ(text(HIPAABase::formatREF(QStringLiteral("G1"), QStringLiteral("12*34"))), "<none>");
}

// Latin letters, accented or not, digits and punctuation are written; a
// letter of any other script has no one Latin spelling and is refused, in
// a state code as anywhere else.
TEST_F(X12SegmentTest, lettersOfOtherScriptsAreTold)
{
    // The last row mixes scripts: a single word of another script is enough, even next to Latin
    // text.
    const struct
    {
        const char *text;
        bool other;
    } cases[] = {
        {"Zoë Ångström-Núñez", false},
        {"O'Brien-Smith, Jr. 12", false},
        {"«—»", false},
        {"Straße Øster Łódź", false},
        {"Ελένη", true},
        {"Иванова", true},
        {"حداد", true},
        {"이서연", true},
        {"山田", true},
        {"ヤマダ", true},
        {"Lee 서연", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HIPAABase::containsOtherScript(QString::fromUtf8(c.text)), c.other) << c.text;
    // Small letters are accepted.
    EXPECT_TRUE(HIPAABase::isStateCode(u"ny"));
    // Greek capitals that a transliteration would make "NY".
    EXPECT_FALSE(HIPAABase::isStateCode(QString::fromUtf8("ΝΥ")));
    // The last four digits stay readable and the hyphens keep their places.
    EXPECT_EQ(HIPAABase::maskedNumber(QStringLiteral("123-45-6789")), QStringLiteral("***-**-6789"));
}

// A service's period: one day as "D8", several as "RD8", and none for an
// end before the start, which is no period.
TEST_F(X12SegmentTest, aServicePeriodEndsOnOrAfterItsStart)
{
    const QDate start(2026, 3, 2);
    EXPECT_EQ(text(HIPAA::formatDTP(QStringLiteral("472"), start, std::nullopt)), "DTP*472*D8*20260302~");
    // An end equal to the start is still one day, so it is written as D8 and not as a range.
    EXPECT_EQ(text(HIPAA::formatDTP(QStringLiteral("472"), start, start)), "DTP*472*D8*20260302~");
    EXPECT_EQ(text(HIPAA::formatDTP(QStringLiteral("472"), start, start.addDays(2))),
              "DTP*472*RD8*20260302-20260304~");
    EXPECT_EQ(text(HIPAA::formatDTP(QStringLiteral("472"), start, start.addDays(-1))), "<none>");
}

TEST_F(X12SegmentTest, codeTablesMapTheStoredTags)
{
    // 1 and 18 are the ends of the mapped range; 0 and 19 just outside it give no code.
    EXPECT_EQ(text(HIPAA::referenceQualifierForTypeValue(1)), "0B");
    EXPECT_EQ(text(HIPAA::referenceQualifierForTypeValue(13)), "G2");
    EXPECT_EQ(text(HIPAA::referenceQualifierForTypeValue(18)), "X5");
    EXPECT_EQ(text(HIPAA::referenceQualifierForTypeValue(0)), "<none>");
    EXPECT_EQ(text(HIPAA::referenceQualifierForTypeValue(19)), "<none>");
    const std::pair<int, const char *> relations[] = {
        {1, "18"}, {2, "01"}, {3, "19"}, {4, "G8"}, {5, "<none>"}};
    for (const auto &[tag, code] : relations)
        EXPECT_EQ(text(HIPAA::individualRelationshipCode(tag)), QLatin1String(code));
    // The tags are not contiguous: 10 has a code although 7 has none, so a simple range check
    // would not do here.
    const std::pair<int, const char *> filing[] = {{1, "MB"}, {2, "MC"}, {3, "CH"},  {4, "VA"},
                                                   {5, "CI"}, {6, "OF"}, {10, "ZZ"}, {7, "<none>"}};
    for (const auto &[tag, code] : filing)
        EXPECT_EQ(text(HIPAA::claimFilingIndicatorCode(tag)), QLatin1String(code)) << tag;
}

} // namespace
