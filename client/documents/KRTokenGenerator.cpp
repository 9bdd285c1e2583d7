/*
 * Turns values into entries of the token dictionary and answers the look-ups in MergeEnvironment
 * that this needs. Each addTokens method here ends in setString, which puts the joined key stack
 * in front of the key, so the stack at the moment of the call decides the final name. Numbers and
 * dates each go through one shared method that writes a fixed set of suffixed keys; the overloads
 * only convert their input for it. Pushes and pops have to balance in reverse order, and a later
 * write to a key replaces the earlier one.
 */
#include "documents/KRTokenGenerator.h"

#include "documents/MergeEnvironment.h"
#include "money/DecimalAdditions.h"
#include "support/Decimal.h"
#include "support/Timestamp.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QDebug>

namespace {

// The result points into the list itself, so it holds only while that list is neither changed nor
// destroyed. The first match wins.
template<class Row> const Row *rowWithRowID(const QList<Row> &rows, std::optional<qint32> rowID)
{
    // Two empty optionals compare equal, so without this test a missing ID would match the first
    // row that has no ID.
    if (!rowID)
        return nullptr;
    for (const Row &row : rows) {
        if (row.rowID == rowID)
            return &row;
    }
    return nullptr;
}

} // namespace

const CorvanStaff *MergeEnvironment::staffWithRowID(std::optional<qint32> rowID) const
{
    return rowWithRowID(staff, rowID);
}

const CorvanLocation *MergeEnvironment::locationWithRowID(std::optional<qint32> rowID) const
{
    return rowWithRowID(locations, rowID);
}

std::optional<QString>
MergeEnvironment::labelForStaffWithUsername(const std::optional<QString> &userName) const
{
    // As with row IDs, a missing name must not match a staff member who has none. The comparison
    // below is exact, case included.
    if (!userName)
        return std::nullopt;
    for (const CorvanStaff &member : staff) {
        if (member.userName == userName)
            return member.label;
    }
    return std::nullopt;
}

std::optional<QString> MergeEnvironment::phoneNumberForDisplay(const std::optional<QString> &number) const
{
    if (!automaticallyFormatPhoneNumbers)
        return number;
    const QString name = workstationLocale.name();
    // The part after the underscore is the region: "en_US" gives "US". A locale name without an
    // underscore, such as "C", passes an empty region on.
    const qsizetype separator = name.indexOf(u'_');
    return KRDataToString::formattedPhoneNumber(number, separator < 0 ? QString() : name.mid(separator + 1));
}

// The environment is held by reference and the queries by a plain pointer, so both must outlive
// the generator. The queries may be null; the families that need them then return false.
KRTokenGenerator::KRTokenGenerator(const MergeEnvironment &environment, CorvanQueries *queries)
    : m_environment(environment)
    , m_queries(queries)
{
    for (int number = 1; number <= 12; ++number)
        m_diagnosisPointerLetters.insert(number, QString(QChar(u'A' + number - 1)));
}

void KRTokenGenerator::pushKey(const QString &key)
{
    // A null key is refused here and in popKey alike, so a family called with a null prefix keeps
    // the stack balanced and writes its keys without a segment of its own.
    if (key.isNull()) {
        qWarning().noquote() << "ERROR: Attempting to push a nil-value key";
        return;
    }
    m_keyStack.append(key);
}

void KRTokenGenerator::popKey(const QString &key)
{
    if (key.isNull()) {
        qWarning().noquote() << "ERROR: Attempting to pop a nil-value key";
        return;
    }
    // With a stack of "quote", "charge", popping "quote" is refused, because removing the wrong
    // segment would misname every key written afterwards.
    if (m_keyStack.isEmpty() || m_keyStack.last() != key) {
        qWarning().noquote() << QStringLiteral("ERROR: Attempting to pop '%1' but the key stack is '%2'")
                                    .arg(key, m_keyStack.join(QStringLiteral(", ")));
        return;
    }
    m_keyStack.removeLast();
}

QString KRTokenGenerator::composedKey(const QString &key) const
{
    // With "person" and "address" pushed, the key "city" becomes "person_address_city", and an
    // empty key names the stack itself, "person_address".
    if (key.isEmpty())
        return m_keyStack.join(u'_');
    if (m_keyStack.isEmpty())
        return key;
    return m_keyStack.join(u'_') + u'_' + key;
}

void KRTokenGenerator::setString(const std::optional<QString> &value, const QString &key)
{
    m_tokenDictionary.insert(composedKey(key), value.value_or(QString()));
}

void KRTokenGenerator::addTokensForString(const std::optional<QString> &value, const QString &key)
{
    setString(value, key);
}

void KRTokenGenerator::addTokensForCheckboxValue(bool flag, const QString &key)
{
    setString(flag ? QStringLiteral("X") : QString(), key);
}

// The plain text must parse as a number whenever the value is present without a decimal, because
// the quantity form is then made from it.
void KRTokenGenerator::addNumberForms(const QString &key, bool present, bool truth, const QString &plain,
                                      const std::optional<Decimal> &decimal, const QString &languageCode)
{
    const auto form = [&](const char *suffix) { return key + QLatin1String(suffix); };
    // An absent value still writes all its forms, the bare key included through the empty suffix,
    // so no form of a known token is missing from the dictionary.
    if (!present) {
        for (const char *suffix : {"_yesNo", "_trueFalse", "_unit", "_money", "_money_negated", ""})
            setString(QString(), form(suffix));
        return;
    }
    setString(m_environment.text(truth ? QStringLiteral("yes") : QStringLiteral("no"), languageCode),
              form("_yesNo"));
    setString(
        m_environment.text(truth ? QStringLiteral("trueLabel") : QStringLiteral("falseLabel"), languageCode),
        form("_trueFalse"));
    // Integers and flags arrive without a decimal; their text, such as "3" or "1", is parsed back
    // to get one.
    const Decimal asDecimal = decimal ? *decimal : *Decimal::fromString(plain);
    setString(KRDataToString::unitsStringWithPrefix(QString(), asDecimal, m_environment.workstationLocale),
              form("_unit"));
    if (decimal) {
        setString(KRDataToString::moneyStringWithPrefix(QString(), *decimal, m_environment.workstationLocale),
                  form("_money"));
        setString(KRDataToString::moneyStringWithPrefix(QString(),
                                                        *decimal * DecimalAdditions::corvanNegativeOne(),
                                                        m_environment.workstationLocale),
                  form("_money_negated"));
    } else {
        setString(QString(), form("_money"));
        setString(QString(), form("_money_negated"));
    }
    setString(plain, key);
}

void KRTokenGenerator::addTokensForNumber(const std::optional<Decimal> &value, const QString &key,
                                          const QString &languageCode)
{
    addNumberForms(key, value.has_value(), value && !value->isZero(), value ? value->toString() : QString(),
                   value, languageCode);
}

void KRTokenGenerator::addTokensForNumber(const std::optional<qint32> &value, const QString &key,
                                          const QString &languageCode)
{
    // Zero is a present value: it shows as "0" and answers no, while an absent value leaves every
    // form empty.
    addNumberForms(key, value.has_value(), value && *value != 0, value ? QString::number(*value) : QString(),
                   std::nullopt, languageCode);
}

void KRTokenGenerator::addTokensForNumber(const std::optional<bool> &value, const QString &key,
                                          const QString &languageCode)
{
    addNumberForms(key, value.has_value(), value.value_or(false),
                   value ? QString(*value ? u'1' : u'0') : QString(), std::nullopt, languageCode);
}

QString KRTokenGenerator::ageStringForDateOfBirth(const QDate &dateOfBirth, const QDate &today,
                                                  const MergeEnvironment &environment,
                                                  const QString &languageCode)
{
    // This also guarantees at least one whole day, so the day count at the end is never zero.
    if (!dateOfBirth.isValid() || dateOfBirth >= today)
        return {};
    int months = (today.year() - dateOfBirth.year()) * 12 + (today.month() - dateOfBirth.month());
    // The running month counts only once its day is reached: from 15 March 2020 to 14 March 2021
    // the difference is 12 months, lowered to 11.
    if (today.day() < dateOfBirth.day())
        --months;
    const auto counted = [&](qint64 count, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(count).arg(
            environment.text(QLatin1String(count == 1 ? one : many), languageCode));
    };
    // 36 months is the first age given in years, as 3; 35 months is still given in months.
    if (months >= 36)
        return QStringLiteral("%1 %2")
            .arg(months / 12)
            .arg(environment.text(QStringLiteral("yearsOld"), languageCode));
    if (months >= 1)
        return counted(months, "month", "months");
    return counted(dateOfBirth.daysTo(today), "day", "days");
}

void KRTokenGenerator::addDateForms(const QDateTime &date, const QString &key, const QString &languageCode)
{
    const auto form = [&](const char *suffix) { return key + QLatin1String(suffix); };
    // The age is that of a date of birth: only its calendar day counts.
    const QString age = date.isValid() ? ageStringForDateOfBirth(date.date(), QDate::currentDate(),
                                                                 m_environment, languageCode)
                                       : QString();
    const QString medium = KRDataToString::mediumStyleDateStringForDate(date, languageCode);
    setString(medium, key);
    setString(medium, form("_medium"));
    setString(KRDataToString::longStyleDateStringForDate(date, languageCode), form("_long"));
    setString(KRDataToString::fullStyleDateStringForDate(date, languageCode), form("_full"));
    setString(date.isValid() ? medium + QStringLiteral(" @ ")
                                   + KRDataToString::shortStyleTimeStringForDate(date, languageCode)
                             : QString(),
              form("_timestamp"));
    // The fixed patterns ("dd", "MM", "yy", "yyyy", "MM|dd|yyyy") give the
    // same Western digits of the Gregorian day in every language the
    // client speaks, so they are written directly: a printout writes them
    // for every date of every row.
    const QDate day = date.date();
    // An invalid date would give zeros for its parts, so the validity test here keeps those keys
    // empty. The padding turns day 5 into "05".
    const auto digits = [&](int value, int width) {
        return date.isValid() ? QStringLiteral("%1").arg(value, width, 10, QChar(u'0')) : QString();
    };
    setString(digits(day.day(), 2), form("_dayOfMonth"));
    setString(digits(day.month(), 2), form("_monthOfYear"));
    // 2005 leaves a remainder of 5, which is padded to "05".
    setString(digits(day.year() % 100, 2), form("_yearShort"));
    setString(digits(day.year(), 4), form("_yearLong"));
    setString(date.isValid()
                  ? digits(day.month(), 2) + u'|' + digits(day.day(), 2) + u'|' + digits(day.year(), 4)
                  : QString(),
              form("_cmsFormat"));
    setString(age, form("_age"));
}

void KRTokenGenerator::addTokensForDate(const std::optional<QDate> &date, const QString &key,
                                        const QString &languageCode)
{
    // Midnight does not exist on some clock-change days in some time zones; noon avoids that. The
    // _timestamp form therefore shows noon for a plain calendar date.
    addDateForms(date && date->isValid() ? QDateTime(*date, QTime(12, 0)) : QDateTime(), key, languageCode);
}

void KRTokenGenerator::addTokensForDate(const std::optional<Timestamp> &date, const QString &key,
                                        const QString &languageCode)
{
    addDateForms(date ? date->toLocalDateTime() : QDateTime(), key, languageCode);
}

void KRTokenGenerator::addTokensForKey(const QString &categoryKey, qint64 tag, const QString &key,
                                       const QString &languageCode)
{
    std::optional<QString> name = m_environment.codeTableName(categoryKey, tag, languageCode);
    // A name equal to the tag's own number, such as "7" for tag 7, tells the reader nothing, so it
    // is blanked.
    if (name && *name == QString::number(tag))
        name = QString();
    addTokensForString(name, key);
}

void KRTokenGenerator::addTokensForDateNow(const QString &languageCode)
{
    // The key still passes through the stack, so it is plain "dateToday" only while nothing is
    // pushed. The same goes for the tax keys below.
    const QString key = QStringLiteral("dateToday");
    addDateForms(QDateTime::currentDateTime(), key, languageCode);
    // Today is no date of birth.
    setString(QString(), key + QStringLiteral("_age"));
}

void KRTokenGenerator::addTokensForTax1Defaults()
{
    addTokensForString(m_environment.tax1.name, QStringLiteral("tax1_name"));
    // The empty language code puts the yes/no and true/false forms of the rate in the catalogue's
    // default language.
    addTokensForNumber(m_environment.tax1.rate, QStringLiteral("tax1_rate"), QString());
    addTokensForString(m_environment.tax1.percentString, QStringLiteral("tax1_percent"));
}

void KRTokenGenerator::addTokensForTax2Defaults()
{
    addTokensForString(m_environment.tax2.name, QStringLiteral("tax2_name"));
    addTokensForNumber(m_environment.tax2.rate, QStringLiteral("tax2_rate"), QString());
    addTokensForString(m_environment.tax2.percentString, QStringLiteral("tax2_percent"));
}
