/*
 * Writes X12 segments as text: an identifier, its elements behind "*" and a closing "~". Most
 * format functions list their elements with length limits and leave the work to segment(), which
 * checks each one, joins them and trims the empty end; formatHI and formatISA build their text
 * themselves, one because its element count varies and the other because its widths are fixed. A
 * value that breaks a rule makes the whole result none, so a caller never gets part of a segment.
 * The character functions are the other half: they map entered text to plain capitals and tell
 * which text cannot be carried, and are meant to run before the segment is written.
 */
#include "insurance/HIPAABase.h"

#include "ui/MessageCollector.h"

#include <QList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

void HIPAABase::report(const QString &line)
{
    MessageCollector::sharedMessageCollector()->addMessage(line);
}

namespace {

QString number(quint64 value)
{
    return QString::number(value);
}

// Letters that carry no accent to strip but still stand for plain ones.
QString latinFallback(QChar c)
{
    // Capital and small letters share a result because the mapped text is in capitals throughout.
    // One letter can become two, so lengths have to be measured after the mapping: "Straße" has 6
    // characters and "STRASSE" 7.
    switch (c.unicode()) {
    case 0x00DF:
        return QStringLiteral("SS"); // sharp s
    case 0x00C6:
    case 0x00E6:
        return QStringLiteral("AE");
    case 0x00D8:
    case 0x00F8:
        return QStringLiteral("O");
    case 0x0152:
    case 0x0153:
        return QStringLiteral("OE");
    case 0x0141:
    case 0x0142:
        return QStringLiteral("L");
    case 0x0110:
    case 0x0111:
    case 0x00D0:
    case 0x00F0:
        return QStringLiteral("D");
    case 0x00DE:
    case 0x00FE:
        return QStringLiteral("TH");
    default:
        return QString();
    }
}

// Text written in another script (Greek, Cyrillic, Arabic, Han ...) in Latin
// letters, and Latin letters without their accents, as ICU transliterates
// them. Building the transliterator reads ICU's rule data, so each thread
// keeps the one it built; none when ICU has no such rules, and the text
// then comes back unchanged.
QString latinTransliteration(QStringView text)
{
    // The initialiser runs once per thread, on the first call that needs it. A failed attempt is
    // kept as a null pointer too, so it is not repeated for each value.
    thread_local const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transliterator)
        return text.toString();
    // ICU and Qt both hold UTF-16, so the casts only change the pointer type. The constructor
    // copies the text, which lets transliterate() work in place and change its length; the
    // returned QString is a copy again and does not depend on the local buffer.
    icu::UnicodeString converted(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    transliterator->transliterate(converted);
    return QString(reinterpret_cast<const QChar *>(converted.getBuffer()), converted.length());
}

} // namespace

bool HIPAABase::string(const X12Value &value, int min, int max, bool allowNilObject)
{
    // None and empty text are different here: none passes when allowNilObject is set, while empty
    // text has length 0 and fails any minimum of 1 or more. Callers should therefore turn a blank
    // value into none, as ClaimValues::Fields::text does.
    if (!value) {
        if (allowNilObject)
            return true;
        HIPAABase::report(QStringLiteral("nil value not allowed for string"));
        return false;
    }
    // Both limits are inclusive, and the length counts UTF-16 units.
    const qsizetype length = value->size();
    if (length < min) {
        HIPAABase::report(
            QStringLiteral("The string %1 can only have a minimum length of %2 (and a max of %3)")
                .arg(*value, number(quint64(min)), number(quint64(max))));
        return false;
    }
    if (length > max) {
        HIPAABase::report(
            QStringLiteral("The string %1 can only have a maximum length of %2 (and a min of %3)")
                .arg(*value, number(quint64(max)), number(quint64(min))));
        return false;
    }
    // A delimiter inside a value would split it into two elements or end the segment early, and
    // every later element would be read in the wrong place.
    if (containsDelimiterOrControl(*value)) {
        HIPAABase::report(
            QStringLiteral("The string %1 contains a delimiter (\"*\", \":\" or \"~\") or a control "
                           "character")
                .arg(*value));
        return false;
    }
    return true;
}

X12Value HIPAABase::stringRepeatToMinLength(const X12Value &value, int n)
{
    // Empty text has to leave here, because appending it would never reach n and the loop below
    // would not end.
    if (!value || value->isEmpty())
        return value;
    QString out;
    out.reserve(n);
    while (out.size() < n)
        out += *value;
    // Whole copies can overshoot, so the excess is cut: "AB" with n = 5 grows to "ABABAB" and ends
    // as "ABABA". A value already longer than n is cut to n as well.
    out.truncate(n);
    return out;
}

X12Value HIPAABase::trimHangingAsterixAndAppendTilde(const X12Value &value)
{
    if (!value)
        return std::nullopt;
    // Separators are dropped at both ends only; an empty element in the middle must stay, since
    // elements are known by their position. "REF*G2*123*" becomes "REF*G2*123~", while
    // "HL*1**20*1" keeps its double separator.
    qsizetype begin = 0, end = value->size();
    while (begin < end && value->at(begin) == ElementSeparator)
        ++begin;
    while (end > begin && value->at(end - 1) == ElementSeparator)
        --end;
    return value->mid(begin, end - begin) + SegmentTerminator;
}

QString HIPAABase::basicCharacterSetString(QStringView text)
{
    // Most values are plain ASCII already; decomposing them would only cost.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toString().toUpper();
    // A name in another script would otherwise lose every letter and reach
    // the payer empty. What the transliteration leaves outside ASCII goes
    // through the accent and letter rules below.
    const QString decomposed = latinTransliteration(text).normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // By this point an accented letter is a plain letter followed by a combining mark: the
        // letter is kept here and the mark skipped below, so "Müller" gives "MULLER" even when the
        // transliterator is not available.
        if (c.unicode() < 0x80) {
            out += c.toUpper();
            continue;
        }
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        // A character without a fallback adds nothing and disappears from the text. The result can
        // therefore be empty although the input was not, and a caller has to test for that.
        out += latinFallback(c);
    }
    return out;
}

bool HIPAABase::containsOtherScript(QStringView text)
{
    // Decoded to whole code points first, because a character stored as a surrogate pair has no
    // script of its own in either half.
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint c) {
        const QChar::Script script = QChar::script(char32_t(c));
        // Digits, punctuation and combining accents belong to no script.
        return script != QChar::Script_Latin && script != QChar::Script_Common
               && script != QChar::Script_Inherited;
    });
}

QString HIPAABase::maskedNumber(const QString &number)
{
    QString masked = number;
    // The last four characters stay readable and punctuation is kept: "AB-123456" becomes
    // "**-**3456". The size is signed, so for a number of fewer than four characters the limit is
    // negative and the loop does not run.
    for (qsizetype i = 0; i < masked.size() - 4; ++i)
        if (masked[i].isLetterOrNumber())
            masked[i] = u'*';
    return masked;
}

bool HIPAABase::isStateCode(QStringView text)
{
    // Tested before the mapping, which could otherwise turn letters of another script into two
    // Latin ones that look like a state code.
    if (containsOtherScript(text))
        return false;
    const QString value = basicCharacterSetString(text.trimmed());
    // Case and surrounding blanks do not matter, so " ny " passes. Only the form is tested, not
    // whether such a state exists.
    return value.size() == 2
           && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

bool HIPAABase::containsDelimiterOrControl(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The category lookup is needed only from 0x80 upwards, where it finds the second block of
        // control characters; the ASCII ones are covered by the plain comparisons.
        if (u == '*' || u == ':' || u == '~' || u < 0x20 || u == 0x7F
            || (u >= 0x80 && c.category() == QChar::Other_Control))
            return true;
    }
    return false;
}

X12Value HIPAABase::segment(QStringView identifier, std::initializer_list<X12Element> elements)
{
    QString text = identifier.toString();
    for (const X12Element &element : elements) {
        // A negative minimum switches the check off. Composites need this, because they contain
        // ":" on purpose and the delimiter test would refuse them.
        if (element.min >= 0 && !stringHasLength(element.value, element.min, element.max))
            return std::nullopt;
        // The separator is written even for an absent value, so that the elements after it keep
        // their positions.
        text += ElementSeparator;
        if (element.value)
            text += *element.value;
    }
    return trimHangingAsterixAndAppendTilde(text);
}

X12Value HIPAABase::composite(std::initializer_list<X12Element> components)
{
    QStringList parts;
    for (const X12Element &component : components) {
        if (component.min >= 0 && !stringHasLength(component.value, component.min, component.max))
            return std::nullopt;
        // An absent component leaves an empty part, which holds its place between the others:
        // "11", none and "1" give "11::1".
        parts.append(component.value.value_or(QString()));
    }
    // Only empty parts at the end go. When all of them are absent the result is empty text and not
    // none, which lets the caller tell an unused composite from an invalid one.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(ComponentSeparator);
}

X12Value HIPAABase::paddedControlNumber(quint64 number, int width)
{
    QString digits = QString::number(number);
    // The limit is nine digits whatever the width. The width is only a minimum: with 4, the number
    // 7 gives "0007" and 12345 stays "12345".
    if (digits.size() > 9)
        return std::nullopt;
    return digits.rightJustified(width, u'0');
}

X12Value HIPAABase::formatST(const X12Value &code, quint64 controlSequence)
{
    // formatSE pads the same way, so the ST and SE of one set match when both are given the same
    // number.
    const X12Value control = paddedControlNumber(controlSequence, 4);
    if (!control)
        return std::nullopt;
    return segment(u"ST", {{code}, {control}});
}

X12Value HIPAABase::formatBHT(const X12Value &structureCode, const X12Value &purposeCode,
                              const X12Value &referenceID, const X12Value &date, const X12Value &time,
                              const X12Value &transactionType)
{
    return segment(u"BHT", {{structureCode, 4, 4},
                            {purposeCode, 2, 2},
                            {referenceID, 1, 30},
                            {date, 8, 8},
                            {time, 4, 8},
                            {transactionType, 2, 2}});
}

X12Value HIPAABase::formatREF(const X12Value &qualifier, const X12Value &identification,
                              const X12Value &description)
{
    return segment(u"REF", {{qualifier, 2, 3}, {identification, 1, 30}, {description, 1, 80}});
}

QString HIPAABase::formatN2FromFullName(const QString &fullName)
{
    // Takes what follows the 35 characters that NM1 holds, up to 60 of them. It is meant for a
    // longer name only: a shorter one would leave the element empty.
    return QStringLiteral("N2*") + fullName.mid(35, 60) + SegmentTerminator;
}

X12Value HIPAABase::formatNM1(const X12Value &entityCode, const X12Value &entityType,
                              const X12Value &nameLast, const X12Value &nameFirst, const X12Value &nameMiddle,
                              const X12Value &idCodeQualifier, const X12Value &idCode)
{
    // A last name of exactly 35 characters still fits. One of 40 is written as its first 35 here
    // and the remaining 5 in an N2 behind the NM1.
    const bool overflows = nameLast && nameLast->size() > 35;
    const X12Value last = overflows ? X12Value(nameLast->left(35)) : nameLast;
    // The two absent elements are never filled but hold positions 6 and 7, so that the
    // identifier's qualifier and the identifier land on 8 and 9.
    X12Value nm1 = segment(u"NM1", {{entityCode, 2, 3},
                                    {entityType, 1, 1},
                                    {last, 1, 35},
                                    {nameFirst, 1, 25},
                                    {nameMiddle, 1, 25},
                                    {std::nullopt, 1, 10},
                                    {std::nullopt, 1, 10},
                                    {idCodeQualifier, 1, 2},
                                    {idCode, 2, 80}});
    // The returned text then holds two segments, which matters to whoever counts segments for SE.
    if (nm1 && overflows)
        *nm1 += formatN2FromFullName(*nameLast);
    return nm1;
}

X12Value HIPAABase::formatN3(const X12Value &streetAddress1, const X12Value &streetAddress2)
{
    // The limit of 55 is the same as StreetLength in ClaimValues.cpp, which cuts long streets to
    // it; the two have to change together.
    return segment(u"N3", {{streetAddress1, 1, 55}, {streetAddress2, 1, 55}});
}

X12Value HIPAABase::formatN4(const X12Value &city, const X12Value &state, const X12Value &postalCode,
                             const X12Value &country)
{
    return segment(u"N4", {{city, 2, 30}, {state, 2, 2}, {postalCode, 3, 15}, {country, 2, 3}});
}

X12Value HIPAABase::formatPER(const X12Value &functionCode, const X12Value &name, const X12Value &qualifier1,
                              const X12Value &com1, const X12Value &qualifier2, const X12Value &com2,
                              const X12Value &qualifier3, const X12Value &com3)
{
    // Nothing here ties a qualifier to its number, so the caller must pass both or neither, as
    // ClaimValues::contactSegment does.
    return segment(u"PER", {{functionCode, 2, 2},
                            {name, 1, 60},
                            {qualifier1, 2, 2},
                            {com1, 1, 80},
                            {qualifier2, 2, 2},
                            {com2, 1, 80},
                            {qualifier3, 2, 2},
                            {com3, 1, 80}});
}

X12Value HIPAABase::formatHL(const X12Value &id, const X12Value &parentID, const X12Value &levelCode,
                             const X12Value &childCode)
{
    // The elements take text and not numbers because the parent is optional, and an absent one
    // must leave its position empty instead of showing a 0.
    return segment(u"HL", {{id, 1, 12}, {parentID, 1, 12}, {levelCode, 1, 2}, {childCode, 1, 1}});
}

X12Value HIPAABase::formatPRV(const X12Value &providerCode, const X12Value &referenceQualifier,
                              const X12Value &referenceID)
{
    return segment(u"PRV", {{providerCode, 1, 3}, {referenceQualifier, 2, 3}, {referenceID, 1, 30}});
}

X12Value HIPAABase::formatSBR(const X12Value &responsabilityCode, const X12Value &relationshipCode,
                              const X12Value &groupPolicyNumber, const X12Value &groupName,
                              const X12Value &insuranceType, const X12Value &fileIndicator)
{
    // Positions 6 to 8 are never filled; they are there so that the filing indicator falls on
    // position 9.
    return segment(u"SBR", {{responsabilityCode, 1, 1},
                            {relationshipCode, 2, 2},
                            {groupPolicyNumber, 1, 30},
                            {groupName, 1, 60},
                            {insuranceType, 1, 3},
                            {std::nullopt, 1, 1},
                            {std::nullopt, 1, 1},
                            {std::nullopt, 2, 2},
                            {fileIndicator, 1, 2}});
}

X12Value HIPAABase::formatPAT(const X12Value &relationshipCode)
{
    return segment(u"PAT", {{relationshipCode, 2, 2}});
}

X12Value HIPAABase::formatDMG(const X12Value &dateFormat, const X12Value &date, const X12Value &gender)
{
    return segment(u"DMG", {{dateFormat, 2, 3}, {date, 1, 35}, {gender, 1, 1}});
}

X12Value HIPAABase::formatDTP(const X12Value &qualifier, const X12Value &dateFormat, const X12Value &date)
{
    // The date element has room for a period as well as a single date; dateFormat tells the reader
    // which of the two it is, so the two arguments have to agree.
    return segment(u"DTP", {{qualifier, 3, 3}, {dateFormat, 2, 3}, {date, 1, 35}});
}

X12Value HIPAABase::formatAMT(const X12Value &qualifier, const X12Value &amount)
{
    // The 18 characters include the decimal mark and a minus sign.
    return segment(u"AMT", {{qualifier, 1, 3}, {amount, 1, 18}});
}

X12Value HIPAABase::formatOI(const X12Value &benefitsAssignment, const X12Value &signatureSource,
                             const X12Value &releaseOfInformation)
{
    // The values used are elements 3, 4 and 6, and the absent ones between and before them keep
    // those positions.
    return segment(u"OI", {{std::nullopt, 1, 2},
                           {std::nullopt, 1, 2},
                           {benefitsAssignment, 1, 1},
                           {signatureSource, 1, 1},
                           {std::nullopt, 1, 1},
                           {releaseOfInformation, 1, 1}});
}

X12Value HIPAABase::formatLX(const X12Value &index)
{
    return segment(u"LX", {{index, 1, 6}});
}

X12Value HIPAABase::formatCLM(const CLM &clm)
{
    // The place of service, its qualifier and the claim frequency form one composite, the fifth
    // element of CLM. Its parts are checked here, since the finished composite goes into the
    // segment without limits.
    const X12Value facility = composite({{clm.facilityCode, 1, 2},
                                         {clm.facilityCodeQualifier, 1, 2},
                                         {clm.facilityCodeClaimFrequency, 1, 1}});
    if (!facility)
        return std::nullopt;
    const X12Value causes = composite({{clm.relatedCauses1, 2, 3},
                                       {clm.relatedCauses2, 2, 3},
                                       {clm.relatedCauses3, 2, 3},
                                       {clm.relatedCausesState, 2, 2},
                                       {clm.relatedCausesCountry, 2, 3}});
    // None means that a cause broke a length rule. A claim without causes gives empty text, passes
    // this test, and loses the empty last element when the segment is trimmed.
    if (!causes)
        return std::nullopt;
    return segment(u"CLM", {{clm.claimIdentifier, 1, 38},
                            {clm.amount, 1, 18},
                            {std::nullopt, 1, 2},
                            {std::nullopt, 1, 2},
                            {facility},
                            {clm.providerSignatureOnFile, 1, 1},
                            {clm.providerAcceptAssignment, 1, 1},
                            {clm.assignmentOfBenefits, 1, 1},
                            {clm.releaseOfInformationCode, 1, 1},
                            {clm.signatureSource, 1, 1},
                            {causes}});
}

X12Value HIPAABase::formatHI(const QList<QString> &diagnoses, int primaryDiagnosisIndex)
{
    // Gives none without a line, in contrast to the case of too many diagnoses below, so a caller
    // that needs a diagnosis has to report its absence itself.
    if (diagnoses.isEmpty())
        return std::nullopt;
    if (diagnoses.size() > 8) {
        HIPAABase::report(
            QStringLiteral("HIPAA Loop 2300 HI (Diagnosis) String could not be generated because there "
                           "are too many diagnoses. Only 8 diagnoses per claim are allowed."));
        return std::nullopt;
    }
    // Built by hand because segment() takes a list fixed in the source, while the number of
    // diagnoses varies from 1 to 8.
    QString text = QStringLiteral("HI");
    for (const QString &code : diagnoses) {
        // The index counts from 0. Codes 250.00 and 401.9 with index 0 give
        // "HI*BK:25000*BF:4019~".
        const bool principal = diagnoses.indexOf(code) == primaryDiagnosisIndex;
        // The decimal point is removed before the length check, so a code made up of nothing but
        // points is refused as empty.
        const X12Value element = composite(
            {{principal ? QStringLiteral("BK") : QStringLiteral("BF")}, {QString(code).remove(u'.'), 1, 30}});
        if (!element)
            return std::nullopt;
        text += ElementSeparator + *element;
    }
    return trimHangingAsterixAndAppendTilde(text);
}

X12Value HIPAABase::formatSV1(const SV1 &sv1)
{
    // The procedure composite and the pointers leave no position for an
    // absent value: "HC:99213:25", "1:3".
    if (!stringHasLength(sv1.procedureCode, 1, 48))
        return std::nullopt;
    QString procedure = QStringLiteral("HC") + ComponentSeparator + sv1.procedureCode.value_or(QString());
    for (const X12Value &modifier : sv1.modifiers) {
        // One bad modifier stops the whole service line instead of being left out, since a line
        // without it would describe a different service.
        if (!stringHasLength(modifier, 2, 2))
            return std::nullopt;
        // Absent modifiers are skipped and later ones move forward, so a modifier in the second
        // slot alone follows the procedure code directly.
        if (modifier)
            procedure += ComponentSeparator + *modifier;
    }
    QStringList pointers;
    for (const X12Value &pointer : sv1.diagnosisPointers) {
        if (!stringHasLength(pointer, 1, 2))
            return std::nullopt;
        if (pointer)
            pointers.append(*pointer);
    }
    // A flag that is not set is left empty and not written as "N". When neither is set the segment
    // ends after the pointers, because the empty elements behind them are trimmed. The procedure
    // and the pointers have no limits here: they contain ":" and their parts were checked above.
    return segment(u"SV1", {{procedure},
                            {sv1.chargeAmount, 1, 18},
                            {sv1.unitQualifier, 2, 2},
                            {sv1.units, 1, 15},
                            {sv1.facilityCode, 1, 2},
                            {std::nullopt, 1, 2},
                            {pointers.join(ComponentSeparator)},
                            {std::nullopt, 1, 18},
                            {sv1.emergency ? X12Value(QStringLiteral("Y")) : std::nullopt},
                            {std::nullopt, 1, 2},
                            {std::nullopt, 1, 1},
                            {sv1.familyPlanning ? X12Value(QStringLiteral("Y")) : std::nullopt}});
}

X12Value HIPAABase::formatSE(quint64 segments, quint64 controlNumber)
{
    const X12Value control = paddedControlNumber(controlNumber, 4);
    // The count may have up to ten digits. The limits are tested here because both elements go
    // into the segment without any.
    if (!control || segments > 9999999999ULL)
        return std::nullopt;
    return segment(u"SE", {{number(segments)}, {control}});
}

X12Value HIPAABase::formatGS(const X12Value &functionalIdentifier, const X12Value &senderCode,
                             const X12Value &receiverCode, const X12Value &date, const X12Value &time,
                             const X12Value &controlNumber, const X12Value &standardsAgency,
                             const X12Value &version)
{
    // The control number is not padded, so it may have 1 to 9 digits, and GE has to write it in
    // the same form.
    return segment(u"GS", {{functionalIdentifier, 2, 2},
                           {senderCode, 2, 15},
                           {receiverCode, 2, 15},
                           {date, 8, 8},
                           {time, 4, 8},
                           {controlNumber, 1, 9},
                           {standardsAgency, 1, 2},
                           {version, 1, 12}});
}

X12Value HIPAABase::formatGE(quint64 segments, quint64 controlNumber)
{
    // A count of more than six digits or a control number of more than nine fails the length
    // check, so no separate range test is needed.
    return segment(u"GE", {{number(segments), 1, 6}, {number(controlNumber), 1, 9}});
}

X12Value HIPAABase::formatISA(const X12Value &authorQualifier, const X12Value &authorInfo,
                              const X12Value &securityQualifier, const X12Value &securityInfo,
                              const X12Value &senderIDQualifier, const X12Value &senderID,
                              const X12Value &receiverIDQualifier, const X12Value &receiverID,
                              const X12Value &date, const X12Value &time, const X12Value &standardsIdentifier,
                              const X12Value &version, const X12Value &controlNumber,
                              const X12Value &acknowledgementRequest, const X12Value &usageCode,
                              const X12Value &componentSeparator)
{
    // Every element has its fixed width, so the segment is always whole: a
    // reader finds the delimiters by position.
    const std::pair<const X12Value *, int> elements[] = {{&authorQualifier, 2},
                                                         {&authorInfo, 10},
                                                         {&securityQualifier, 2},
                                                         {&securityInfo, 10},
                                                         {&senderIDQualifier, 2},
                                                         {&senderID, 15},
                                                         {&receiverIDQualifier, 2},
                                                         {&receiverID, 15},
                                                         {&date, 6},
                                                         {&time, 4},
                                                         {&standardsIdentifier, 1},
                                                         {&version, 5},
                                                         {&controlNumber, 9},
                                                         {&acknowledgementRequest, 1},
                                                         {&usageCode, 1},
                                                         {&componentSeparator, 1}};
    // segment() cannot be used, because its trimming would shorten the end. The widths add up to
    // 86; with 16 separators, "ISA" and "~" the segment always has 106 characters.
    QString text = QStringLiteral("ISA");
    for (const auto &[value, width] : elements) {
        text += ElementSeparator;
        // An absent element is filled with blanks to its width, which HIPAA::formatISA relies on
        // for the author information and a missing password.
        if (!*value) {
            text += QString(width, u' ');
            continue;
        }
        // The component separator is the one element that is a delimiter.
        if (value == &componentSeparator) {
            // The element is recognised by its address and not by its text. Its length is still
            // tested, because a second character would move the terminator away from the place
            // where a reader expects it.
            if (value->value().size() != width)
                return std::nullopt;
        } else if (!stringHasLength(*value, width, width)) {
            // The minimum and the maximum are both the width, so a value that is too short is
            // refused and not padded; HIPAA::formatISA fills the identifiers up beforehand.
            return std::nullopt;
        }
        text += **value;
    }
    return text + SegmentTerminator;
}

X12Value HIPAABase::formatIEA(quint64 functionalGroups, quint64 interchangeIdentifier, bool withTrailingTilde)
{
    const X12Value identifier = paddedControlNumber(interchangeIdentifier, 9);
    // The group count may have five digits at most, and the identifier nine, the limit of
    // paddedControlNumber.
    if (!identifier || functionalGroups > 99999)
        return std::nullopt;
    X12Value iea = segment(u"IEA", {{number(functionalGroups)}, {identifier}});
    // Removes the terminator that segment() has just added and nothing else.
    if (iea && !withTrailingTilde)
        iea->chop(1);
    return iea;
}
