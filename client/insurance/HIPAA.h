#pragma once

#include "insurance/HIPAABase.h"

#include "support/Decimal.h"

#include <QDate>
#include <QDateTime>

// The vocabulary of the 837 professional claim (implementation
// "004010X098") over the segment writer: fixed values, the code tables that
// turn the practice database's tags into X12 codes, and the conversions of
// dates, amounts, numbers and flags into element text. The envelope
// wrappers (ISA, GS, GE, IEA) refuse out-of-range identifiers and control
// numbers with a console line.
class HIPAA : public HIPAABase
{
public:
    static constexpr const char ImplementationVersion[] = "004010X098";

    // Two fraction digits, halves away from zero, "." as the mark, no
    // grouping, a leading "-" when negative: 1234.5 gives "1234.50".
    static QString moneyString(const Decimal &amount);
    static X12Value moneyString(const std::optional<Decimal> &amount);
    // "yyyyMMdd".
    static X12Value dateString(const std::optional<QDate> &date);

    // REF01 of a per-payer staff identifier type (tags 1 to 18).
    static X12Value referenceQualifierForTypeValue(std::optional<qint32> type);
    // Relation of the patient to a subscriber: 1 Self "18", 2 Spouse "01",
    // 3 Child "19", 4 Other "G8".
    static X12Value individualRelationshipCode(std::optional<qint32> relation);
    // SBR09 from the policy type.
    static X12Value claimFilingIndicatorCode(std::optional<qint32> policyType);
    // SBR05 of another payer from its policy type.
    static X12Value insuranceTypeCode(std::optional<qint32> policyType);
    // DMG03: none "U", 1 "M", any other "F".
    static QString genderCode(std::optional<qint32> gender);

    static X12Value formatISA(const X12Value &password, const X12Value &senderID, const X12Value &receiverID,
                              const QDateTime &date, quint64 controlSequence, bool acknowledgementRequest,
                              bool productionData);
    static X12Value formatGS(const X12Value &senderCode, const X12Value &receiverCode, const QDateTime &date,
                             quint64 controlSequence);
    static X12Value formatGE(quint64 controlSequence, quint64 transactionSetSegments);
    static X12Value formatIEA(quint64 controlSequence, quint64 functionalGroupSegments,
                              bool withTrailingTilde);
    static X12Value formatSTFor837(quint64 controlSequence);
    static X12Value formatBHT(const X12Value &structureCode, const X12Value &purposeCode,
                              const X12Value &referenceID, const QDateTime &date,
                              const X12Value &transactionType);
    static X12Value formatHL(quint64 number, std::optional<quint64> parentNumber, const QString &levelCode,
                             bool hasChildSegment);
    // "D8" with the date; none without a date.
    static X12Value formatDTP(const QString &qualifier, const std::optional<QDate> &date);
    // A period: "RD8" with "start-end" when the end is a later day, as
    // formatDTP with the start when there is no end or it is the start's
    // day (a one-day service); none when the end is before the start, which
    // is no period at all.
    static X12Value formatDTP(const QString &qualifier, const std::optional<QDate> &start,
                              const std::optional<QDate> &end);
    static X12Value formatDMG(const std::optional<QDate> &birthdate, std::optional<qint32> gender);
    static X12Value formatAMT(const QString &qualifier, const std::optional<Decimal> &amount);
    static X12Value formatLX(quint64 index);
};
