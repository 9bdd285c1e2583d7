#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

// An element's text, or none. None and the empty text differ: none is simply
// left empty, while the empty text is a value and fails a minimum length.
using X12Value = std::optional<QString>;

// One element (or one component of a composite element) with its bounds.
// A negative minimum leaves the value unchecked: it is written as given.
struct X12Element
{
    X12Value value;
    int min = -1;
    int max = -1;
};

// The segments of an ASC X12 interchange as text, one operation per segment:
// each checks every given value against its element's bounds and returns the
// finished segment with its terminator, or none when a value is refused. A
// refusal adds one line, the reason, to the process-wide message collector.
//
// Delimiters are fixed: "*" between elements, ":" between the components of
// a composite, "~" after each segment, nothing between segments. Absent
// elements at the end of a segment vanish together with their separators;
// absent ones between given ones stay as empty positions.
//
// Nothing here knows of claims; HIPAA adds the claim vocabulary.
class HIPAABase
{
public:
    // Adds one line to the processing report that the claim export shows
    // (the shared message collector).
    static void report(const QString &line);

    static constexpr QChar ElementSeparator = u'*';
    static constexpr QChar ComponentSeparator = u':';
    static constexpr QChar SegmentTerminator = u'~';

    // The element check: none passes when allowed; a given value must have
    // from min to max characters and no delimiter or control character.
    static bool string(const X12Value &value, int min, int max, bool allowNilObject);
    static bool stringHasLength(const X12Value &value, int min, int max)
    {
        return string(value, min, max, true);
    }
    // The text repeated from its first character to exactly n characters.
    static X12Value stringRepeatToMinLength(const X12Value &value, int n);
    // Removes every "*" at either end and appends "~".
    static X12Value trimHangingAsterixAndAppendTilde(const X12Value &value);

    // The text as the basic character set carries it: other scripts
    // transliterated to Latin letters, accents removed, letters upper-cased,
    // anything left outside ASCII dropped.
    static QString basicCharacterSetString(QStringView text);
    // Whether the text holds a letter of a script other than the Latin one
    // (Greek, Cyrillic, Arabic, Hangul, Han, Kana ...). Such a letter has
    // several spellings in Latin letters, and the payer's record holds the
    // one on the member's card, which no transliteration can know: a claim
    // file refuses the value rather than guess.
    static bool containsOtherScript(QStringView text);
    // Whether the text holds a delimiter or a control character.
    static bool containsDelimiterOrControl(QStringView text);
    // A number as the processing report may show it: every letter and digit
    // but the last four replaced by "*".
    static QString maskedNumber(const QString &number);
    // Whether a claim file takes the text as a state code: trimmed, in
    // Latin letters and the basic character set, exactly two letters A to Z. The check made
    // before a claim is entered uses it too, so that what passes there is
    // not refused at export.
    static bool isStateCode(QStringView text);

    // A segment from its identifier and elements, checked in order; the
    // first refused element ends it with none.
    static X12Value segment(QStringView identifier, std::initializer_list<X12Element> elements);
    // A composite element: components checked in order and joined by ":",
    // trailing empty components dropped (a leading or inner empty one keeps
    // its place, as the position carries the meaning). All empty gives the
    // empty text; a refused component gives none.
    static X12Value composite(std::initializer_list<X12Element> components);

    static X12Value formatST(const X12Value &code, quint64 controlSequence);
    static X12Value formatBHT(const X12Value &structureCode, const X12Value &purposeCode,
                              const X12Value &referenceID, const X12Value &date, const X12Value &time,
                              const X12Value &transactionType);
    static X12Value formatREF(const X12Value &qualifier, const X12Value &identification,
                              const X12Value &description = {});
    // A name longer than 35 characters keeps its first 35 in the NM1 and
    // continues (up to 60 more) in an N2 segment right after it.
    static X12Value formatNM1(const X12Value &entityCode, const X12Value &entityType,
                              const X12Value &nameLast, const X12Value &nameFirst, const X12Value &nameMiddle,
                              const X12Value &idCodeQualifier, const X12Value &idCode);
    static QString formatN2FromFullName(const QString &fullName);
    static X12Value formatN3(const X12Value &streetAddress1, const X12Value &streetAddress2 = {});
    static X12Value formatN4(const X12Value &city, const X12Value &state, const X12Value &postalCode,
                             const X12Value &country = {});
    static X12Value formatPER(const X12Value &functionCode, const X12Value &name, const X12Value &qualifier1,
                              const X12Value &com1, const X12Value &qualifier2, const X12Value &com2,
                              const X12Value &qualifier3, const X12Value &com3);
    static X12Value formatHL(const X12Value &id, const X12Value &parentID, const X12Value &levelCode,
                             const X12Value &childCode);
    static X12Value formatPRV(const X12Value &providerCode, const X12Value &referenceQualifier,
                              const X12Value &referenceID);
    static X12Value formatSBR(const X12Value &responsabilityCode, const X12Value &relationshipCode,
                              const X12Value &groupPolicyNumber, const X12Value &groupName,
                              const X12Value &insuranceType, const X12Value &fileIndicator);
    static X12Value formatPAT(const X12Value &relationshipCode);
    static X12Value formatDMG(const X12Value &dateFormat, const X12Value &date, const X12Value &gender);
    static X12Value formatDTP(const X12Value &qualifier, const X12Value &dateFormat, const X12Value &date);
    static X12Value formatAMT(const X12Value &qualifier, const X12Value &amount);
    static X12Value formatOI(const X12Value &benefitsAssignment, const X12Value &signatureSource,
                             const X12Value &releaseOfInformation);
    static X12Value formatLX(const X12Value &index);

    struct CLM
    {
        X12Value claimIdentifier, amount;
        X12Value facilityCode, facilityCodeQualifier, facilityCodeClaimFrequency;
        X12Value providerSignatureOnFile, providerAcceptAssignment, assignmentOfBenefits,
            releaseOfInformationCode, signatureSource;
        X12Value relatedCauses1, relatedCauses2, relatedCauses3, relatedCausesState, relatedCausesCountry;
    };
    static X12Value formatCLM(const CLM &clm);

    // Up to eight diagnosis codes, each written without its "."; the one at
    // the primary index is qualified "BK", the others "BF".
    static X12Value formatHI(const QList<QString> &diagnoses, int primaryDiagnosisIndex);

    struct SV1
    {
        X12Value procedureCode;
        X12Value modifiers[4];
        X12Value chargeAmount, unitQualifier, units, facilityCode;
        X12Value diagnosisPointers[4];
        bool emergency = false;
        bool familyPlanning = false;
    };
    static X12Value formatSV1(const SV1 &sv1);

    static X12Value formatSE(quint64 segments, quint64 controlNumber);
    static X12Value formatGS(const X12Value &functionalIdentifier, const X12Value &senderCode,
                             const X12Value &receiverCode, const X12Value &date, const X12Value &time,
                             const X12Value &controlNumber, const X12Value &standardsAgency,
                             const X12Value &version);
    static X12Value formatGE(quint64 segments, quint64 controlNumber);
    // Sixteen fixed-width elements, absent ones as spaces: always 106
    // characters with its terminator.
    static X12Value formatISA(const X12Value &authorQualifier, const X12Value &authorInfo,
                              const X12Value &securityQualifier, const X12Value &securityInfo,
                              const X12Value &senderIDQualifier, const X12Value &senderID,
                              const X12Value &receiverIDQualifier, const X12Value &receiverID,
                              const X12Value &date, const X12Value &time, const X12Value &standardsIdentifier,
                              const X12Value &version, const X12Value &controlNumber,
                              const X12Value &acknowledgementRequest, const X12Value &usageCode,
                              const X12Value &componentSeparator);
    static X12Value formatIEA(quint64 functionalGroups, quint64 interchangeIdentifier,
                              bool withTrailingTilde);

    // A control number with "0" prepended to at least `width` digits; none
    // past nine digits.
    static X12Value paddedControlNumber(quint64 number, int width);
};
