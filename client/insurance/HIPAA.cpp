/*
 * Converts dates, amounts, type tags and flags into element text and passes it to the HIPAABase
 * writer of the same segment, which checks the lengths and joins the elements. A conversion
 * without an answer gives none, and the date wrappers then write no segment. ISA and IEA enclose
 * the GS and GE groups, and both ends of a pair must be given the same control number, since a
 * receiver matches them by it. The wrappers for ISA, GS and GE log an out-of-range number to the
 * console and not through HIPAABase::report.
 */
#include "insurance/HIPAA.h"

#include "money/DecimalAdditions.h"

#include <QDebug>

namespace {

// Filled with trailing spaces to the width; none past it.
X12Value leftJustified(const X12Value &value, int width, const char *name)
{
    // An absent value becomes blanks of the full width, so that it keeps its place in the
    // fixed-width ISA. None is left to mean a value that is too long.
    if (!value)
        return QString(width, u' ');
    if (value->size() > width) {
        qWarning().noquote() << QStringLiteral("%1 %2 is greater than %3 characters. Will return nil")
                                    .arg(QLatin1String(name), *value)
                                    .arg(width);
        return std::nullopt;
    }
    return value->leftJustified(width, u' ');
}

// Dates and times as digits, without going through a locale: a claim file
// carries several per claim.
QString digits(int a, int widthA, int b, int c)
{
    // The "*" in the format takes the width of the first number from widthA: 4 for a whole year, 2
    // for a shortened one.
    return QString::asprintf("%0*d%02d%02d", widthA, a, b, c);
}

QString yyyyMMdd(const QDate &date)
{
    return digits(date.year(), 4, date.month(), date.day());
}

QString yyMMdd(const QDate &date)
{
    // The remainder can have one digit: a year ending in 05 gives 5, which the width of 2 writes
    // as "05".
    return digits(date.year() % 100, 2, date.month(), date.day());
}

QString HHmm(const QTime &time)
{
    return QString::asprintf("%02d%02d", time.hour(), time.minute());
}

QString HHmmss(const QTime &time)
{
    return QString::asprintf("%02d%02d%02d", time.hour(), time.minute(), time.second());
}

} // namespace

QString HIPAA::moneyString(const Decimal &amount)
{
    // The zero test has to follow the rounding: -0.004 is not zero itself but rounds to it, and
    // would otherwise keep its sign.
    const Decimal rounded = DecimalAdditions::corvanMoneyRoundedDecimalNumber(amount);
    // A negative amount that rounds to nothing is written as a plain zero.
    return rounded.isZero() ? QStringLiteral("0.00") : rounded.toString();
}

X12Value HIPAA::moneyString(const std::optional<Decimal> &amount)
{
    return amount ? X12Value(moneyString(*amount)) : std::nullopt;
}

X12Value HIPAA::dateString(const std::optional<QDate> &date)
{
    // A QDate can be present and still be null or impossible; such a date counts as absent, so its
    // digits never reach the file.
    if (!date || !date->isValid())
        return std::nullopt;
    return yyyyMMdd(*date);
}

X12Value HIPAA::referenceQualifierForTypeValue(std::optional<qint32> type)
{
    // The place in the table is the tag minus one: tag 1 gives "0B" and tag 13 gives "G2". The
    // tags are stored in the database, so entries must keep their places; a new one goes at the
    // end, with the limit of 18 below raised to match.
    static const char *const qualifiers[] = {"0B", "1A", "1B", "1C", "1D", "1G", "1H", "1J", "B3",
                                             "BQ", "EI", "FH", "G2", "G5", "LU", "SY", "U3", "X5"};
    if (!type || *type < 1 || *type > 18)
        return std::nullopt;
    return QString::fromLatin1(qualifiers[*type - 1]);
}

X12Value HIPAA::individualRelationshipCode(std::optional<qint32> relation)
{
    // No case uses 0, so an absent relation and an unknown tag both end in the default.
    switch (relation.value_or(0)) {
    case 1:
        return QStringLiteral("18");
    case 2:
        return QStringLiteral("01");
    case 3:
        return QStringLiteral("19");
    case 4:
        return QStringLiteral("G8");
    default:
        return std::nullopt;
    }
}

X12Value HIPAA::claimFilingIndicatorCode(std::optional<qint32> policyType)
{
    // A payer refuses a subscriber without a filing indicator, so the group
    // health plan files as commercial insurance and the black-lung program
    // as another federal program.
    switch (policyType.value_or(0)) {
    case 1:
        return QStringLiteral("MB");
    case 2:
        return QStringLiteral("MC");
    case 3:
        return QStringLiteral("CH");
    case 4:
        return QStringLiteral("VA");
    case 5:
        return QStringLiteral("CI");
    case 6:
        return QStringLiteral("OF");
    case 10:
        return QStringLiteral("ZZ");
    // An absent type ends here, as do types without a case, such as 7 to 9.
    default:
        return std::nullopt;
    }
}

X12Value HIPAA::insuranceTypeCode(std::optional<qint32> policyType)
{
    switch (policyType.value_or(0)) {
    case 1:
        return QStringLiteral("MB");
    case 2:
        return QStringLiteral("MC");
    case 5:
        return QStringLiteral("GP");
    default:
        // Here an absent or unlisted type still gets a code, unlike in claimFilingIndicatorCode.
        // The two tables also differ on type 5, "GP" here and "CI" there, so one cannot stand in
        // for the other.
        return QStringLiteral("OT");
    }
}

QString HIPAA::genderCode(std::optional<qint32> gender)
{
    if (!gender)
        return QStringLiteral("U");
    return *gender == 1 ? QStringLiteral("M") : QStringLiteral("F");
}

X12Value HIPAA::formatISA(const X12Value &password, const X12Value &senderID, const X12Value &receiverID,
                          const QDateTime &date, quint64 controlSequence, bool acknowledgementRequest,
                          bool productionData)
{
    const X12Value security = password ? leftJustified(password, 10, "password") : X12Value();
    // security is also none when there is no password, which is allowed and written as blanks;
    // only a password that did not fit stops the segment.
    if (password && !security)
        return std::nullopt;
    const X12Value sender = leftJustified(senderID, 15, "senderID");
    const X12Value receiver = leftJustified(receiverID, 15, "receiverID");
    if (!sender || !receiver)
        return std::nullopt;
    // 42 becomes "000000042". formatIEA pads to the same nine digits, so the two ends of the
    // interchange carry identical text.
    const X12Value control = paddedControlNumber(controlSequence, 9);
    if (!control) {
        qWarning().noquote() << QStringLiteral("csString %1 is greater than 9 characters. Will return nil")
                                    .arg(controlSequence);
        return std::nullopt;
    }
    // The author information is passed as none and becomes ten blanks. The date has a two-digit
    // year here but a four-digit one in GS, and both take date and time as the QDateTime holds
    // them, without converting the time zone.
    return HIPAABase::formatISA(
        QStringLiteral("00"), std::nullopt, password ? QStringLiteral("01") : QStringLiteral("00"), security,
        QStringLiteral("ZZ"), sender, QStringLiteral("ZZ"), receiver, yyMMdd(date.date()), HHmm(date.time()),
        QStringLiteral("U"), QStringLiteral("00401"), control,
        acknowledgementRequest ? QStringLiteral("1") : QStringLiteral("0"),
        productionData ? QStringLiteral("P") : QStringLiteral("T"), QString(ComponentSeparator));
}

X12Value HIPAA::formatGS(const X12Value &senderCode, const X12Value &receiverCode, const QDateTime &date,
                         quint64 controlSequence)
{
    // 999999999 is the largest number that passes. It is written without padding here and in GE,
    // so 42 reads "42" at both ends of the group.
    if (controlSequence >= 1000000000ULL) {
        qWarning().noquote()
            << QStringLiteral("cs %1 is greater than 9 digits. Will return nil").arg(controlSequence);
        return std::nullopt;
    }
    return HIPAABase::formatGS(QStringLiteral("HC"), senderCode, receiverCode, yyyyMMdd(date.date()),
                               HHmm(date.time()), QString::number(controlSequence), QStringLiteral("X"),
                               QString::fromLatin1(ImplementationVersion));
}

X12Value HIPAA::formatGE(quint64 controlSequence, quint64 transactionSetSegments)
{
    if (controlSequence >= 1000000000ULL) {
        qWarning().noquote()
            << QStringLiteral("cs %1 is greater than 9 digits. Will return nil").arg(controlSequence);
        return std::nullopt;
    }
    if (transactionSetSegments >= 1000000ULL) {
        qWarning().noquote() << QStringLiteral("segments %1 is greater than 6 digits. Will return nil")
                                    .arg(transactionSetSegments);
        return std::nullopt;
    }
    // The base function takes the count first and the control number second, the reverse of this
    // one. Both are quint64, so swapped arguments would still compile.
    return HIPAABase::formatGE(transactionSetSegments, controlSequence);
}

X12Value HIPAA::formatIEA(quint64 controlSequence, quint64 functionalGroupSegments, bool withTrailingTilde)
{
    // The arguments change places here as well. The range checks are left to the base, which gives
    // none without a console line.
    return HIPAABase::formatIEA(functionalGroupSegments, controlSequence, withTrailingTilde);
}

X12Value HIPAA::formatSTFor837(quint64 controlSequence)
{
    return formatST(QStringLiteral("837"), controlSequence);
}

X12Value HIPAA::formatBHT(const X12Value &structureCode, const X12Value &purposeCode,
                          const X12Value &referenceID, const QDateTime &date, const X12Value &transactionType)
{
    // BHT carries the time with seconds, six digits, where ISA and GS carry four.
    return HIPAABase::formatBHT(structureCode, purposeCode, referenceID, yyyyMMdd(date.date()),
                                HHmmss(date.time()), transactionType);
}

X12Value HIPAA::formatHL(quint64 number, std::optional<quint64> parentNumber, const QString &levelCode,
                         bool hasChildSegment)
{
    // A top-level segment has no parent, and the empty element keeps its place: number 1 at level
    // "20" with children gives "HL*1**20*1~".
    return HIPAABase::formatHL(QString::number(number),
                               parentNumber ? X12Value(QString::number(*parentNumber)) : std::nullopt,
                               levelCode, hasChildSegment ? QStringLiteral("1") : QStringLiteral("0"));
}

X12Value HIPAA::formatDTP(const QString &qualifier, const std::optional<QDate> &date)
{
    const X12Value text = dateString(date);
    if (!text)
        return std::nullopt;
    return HIPAABase::formatDTP(qualifier, QStringLiteral("D8"), text);
}

X12Value HIPAA::formatDTP(const QString &qualifier, const std::optional<QDate> &start,
                          const std::optional<QDate> &end)
{
    if (start && end && *end < *start)
        return std::nullopt;
    // A missing start with an end present also comes this way and gives none, since formatDTP
    // finds no start to write.
    if (!start || !end || *end == *start)
        return formatDTP(qualifier, start);
    const X12Value from = dateString(start), to = dateString(end);
    // Both dates are present by now, but either may still be invalid.
    if (!from || !to)
        return std::nullopt;
    // The period takes 8 + 1 + 8 = 17 characters, within the 35 the DTP date element allows.
    return HIPAABase::formatDTP(qualifier, QStringLiteral("RD8"), *from + u'-' + *to);
}

X12Value HIPAA::formatDMG(const std::optional<QDate> &birthdate, std::optional<qint32> gender)
{
    const X12Value text = dateString(birthdate);
    // The gender alone does not make a segment: without a usable birthdate nothing is written,
    // even when the gender is known.
    if (!text)
        return std::nullopt;
    return HIPAABase::formatDMG(QStringLiteral("D8"), text, genderCode(gender));
}

X12Value HIPAA::formatAMT(const QString &qualifier, const std::optional<Decimal> &amount)
{
    return HIPAABase::formatAMT(qualifier, moneyString(amount));
}

X12Value HIPAA::formatLX(quint64 index)
{
    return HIPAABase::formatLX(QString::number(index));
}
