/*
 * Turns one search result row into the texts, images, colours, sort keys and export fields a list
 * shows for a person. setDataResult reads the row once into m_values, a set of pointers into the
 * result, and the other methods derive their answers from those pointers. The name, information,
 * folded and unaccented texts are built together by texts() and kept in m_texts until the result,
 * name order, language or day changes. The birthday range is shared by all rows, while everything
 * else belongs to one object. A missing result, value or person gives an empty or default answer.
 */
#include "contacts/PersonSearchTableViewController_DataObject.h"

#include "results/CorvanSearchViewDataResult.h"
#include "results/CorvanSearchViewDataWithAllFlaggedPersonsResult.h"
#include "results/CorvanSearchViewDataWithAllNegativeReceivablesResult.h"
#include "results/CorvanSearchViewDataWithAllPatientsAcceptingMailingListResult.h"
#include "results/CorvanSearchViewDataWithAllPatientsResult.h"
#include "results/CorvanSearchViewDataWithAllPatientsWithEmailAddressesResult.h"
#include "results/CorvanSearchViewDataWithAllPositiveReceivablesResult.h"
#include "results/CorvanSearchViewDataWithAllStaffResult.h"
#include "results/CorvanSearchViewDataWithAllUnbookedQuotesResult.h"
#include "results/CorvanSearchViewDataWithAppointmentResult.h"
#include "results/CorvanSearchViewDataWithBirthdayResult.h"
#include "results/CorvanSearchViewDataWithBirthdayWithinThreeWeeksResult.h"
#include "results/CorvanSearchViewDataWithFalseWhereClauseResult.h"
#include "results/CorvanSearchViewDataWithLostChartResult.h"
#include "results/CorvanSearchViewDataWithMediaFileEventDateResult.h"
#include "support/ClassNames.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/Predicate.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>
#include <QDebug>

#include <atomic>

namespace {

using SearchValues = PersonSearchTableViewController_DataObject::SearchValues;

// Fills values with the addresses of R's members if the result is an R, and otherwise returns
// false with values untouched. The addresses point into the result itself, so they hold only as
// long as that object lives.
template<class R> bool readValues(const QDResult &result, SearchValues &values)
{
    const auto *row = dynamic_cast<const R *>(&result);
    if (!row)
        return false;
    values = {&row->person, &row->balance, &row->chartInfoTotalCount, &row->isStaff};
    return true;
}

// The person-search row classes are one class under fifteen names.
SearchValues searchValues(const QDResult &result)
{
    // The chain stops at the first class that matches. If none does, all four pointers stay null,
    // which the methods below read as "this result has no such property".
    SearchValues values;
    (void)(readValues<CorvanSearchViewDataResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllPatientsResult>(result, values)
           || readValues<CorvanSearchViewDataWithFalseWhereClauseResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllFlaggedPersonsResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllNegativeReceivablesResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllPatientsAcceptingMailingListResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllPatientsWithEmailAddressesResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllPositiveReceivablesResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllStaffResult>(result, values)
           || readValues<CorvanSearchViewDataWithAllUnbookedQuotesResult>(result, values)
           || readValues<CorvanSearchViewDataWithAppointmentResult>(result, values)
           || readValues<CorvanSearchViewDataWithBirthdayResult>(result, values)
           || readValues<CorvanSearchViewDataWithBirthdayWithinThreeWeeksResult>(result, values)
           || readValues<CorvanSearchViewDataWithLostChartResult>(result, values)
           || readValues<CorvanSearchViewDataWithMediaFileEventDateResult>(result, values));
    return values;
}

// One setting for the whole process, atomic so that it can be read and written from different
// threads without a lock.
std::atomic<quint64> birthdayRange {10};

// The anniversary of a birthday in a year; 29 February falls on 1 March in
// a common year.
QDate anniversary(const QDate &birth, int year)
{
    // Counting on from the first of the month avoids building an invalid date: for 29 February in
    // 2023, 1 February plus 28 days gives 1 March, while in 2024 it gives 29 February.
    return QDate(year, birth.month(), 1).addDays(birth.day() - 1);
}

QString optionalText(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

PersonSearchTableViewController_DataObject::PersonSearchTableViewController_DataObject() = default;
PersonSearchTableViewController_DataObject::~PersonSearchTableViewController_DataObject() = default;

void PersonSearchTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> result)
{
    // The values must be read before the last line moves the result away. Both they and the cache
    // flag are renewed before the base class runs, so code reached from there finds no texts of
    // the previous row.
    m_values = result ? searchValues(*result) : SearchValues();
    m_texts.valid = false;
    KRDataObject::setDataResult(std::move(result));
}

bool PersonSearchTableViewController_DataObject::acceptsDataResult(const QDResult &) const
{
    // A class that searchValues doesn't know is accepted too; its row then simply has no person,
    // balance, chart count or staff flag.
    return true;
}

QString PersonSearchTableViewController_DataObject::requiredDataResultClassName() const
{
    return QStringLiteral("QDResult");
}

// Having no result is a normal state and stays silent, while a result without a person logs a
// warning on each call. Methods that must stay quiet read m_values.person directly.
const CorvanPerson *PersonSearchTableViewController_DataObject::person() const
{
    if (!dataResult())
        return nullptr;
    if (!m_values.person)
        qWarning().noquote() << QStringLiteral(
                                    "Error: PersonSearchTableViewController_DataObject QDResult %1, does not "
                                    "have 'person' property")
                                    .arg(readableClassName(typeid(*dataResult())));
    return m_values.person;
}

std::optional<Decimal> PersonSearchTableViewController_DataObject::balance() const
{
    if (!dataResult())
        return std::nullopt;
    // There are two levels of absence here: a null pointer means the result has no balance
    // property and is logged, while an empty optional behind the pointer is a row without a
    // balance and is returned silently.
    if (!m_values.balance) {
        qWarning().noquote() << QStringLiteral(
                                    "Error: PersonSearchTableViewController_DataObject QDResult %1, does not "
                                    "have 'balance' property")
                                    .arg(readableClassName(typeid(*dataResult())));
        return std::nullopt;
    }
    return *m_values.balance;
}

std::optional<qint64> PersonSearchTableViewController_DataObject::rowID() const
{
    if (!m_values.person || !m_values.person->rowID)
        return std::nullopt;
    return *m_values.person->rowID;
}

// An ID of 0 counts as no picture, just like an empty one, so callers need to test only the
// optional.
std::optional<qint32> PersonSearchTableViewController_DataObject::imageMetablobID() const
{
    if (!m_values.person || !m_values.person->imageMetablobID || *m_values.person->imageMetablobID == 0)
        return std::nullopt;
    return m_values.person->imageMetablobID;
}

quint64 PersonSearchTableViewController_DataObject::birthdayDayRange()
{
    return birthdayRange.load();
}

// Rows read the range afresh at each birthday check, so a new value applies from the next call.
// Nothing is announced to the rows' observers here.
void PersonSearchTableViewController_DataObject::setBirthdayDayRange(quint64 days)
{
    birthdayRange.store(days);
}

// The range is inclusive in both directions, and 0 matches only the day itself. With today 2
// January 2025, a birthday on 28 December and a range of 10, the pass for 2024 finds a distance of
// 5 days and matches; the 2025 anniversary alone would be 360 days away.
bool PersonSearchTableViewController_DataObject::isBirthdayWithinDays(const QDate &dateOfBirth, qint64 days,
                                                                      const QDate &today)
{
    // Needed because daysTo answers 0 for an invalid date, which would pass as a birthday today.
    if (!dateOfBirth.isValid() || !today.isValid())
        return false;
    // Around the new year the nearest anniversary lies in the year before or
    // after this one.
    for (int year = today.year() - 1; year <= today.year() + 1; ++year) {
        if (std::llabs(today.daysTo(anniversary(dateOfBirth, year))) <= std::llabs(days))
            return true;
    }
    return false;
}

bool PersonSearchTableViewController_DataObject::hasNearbyBirthday() const
{
    const CorvanPerson *person = m_values.person;
    return person && person->dateOfBirth
           && isBirthdayWithinDays(*person->dateOfBirth, qint64(birthdayDayRange()), QDate::currentDate());
}

QImage PersonSearchTableViewController_DataObject::contactImage(const QImage &loadedPicture) const
{
    const CorvanPerson *person = m_values.person;
    if (hasNearbyBirthday())
        return KRDataToImage::defaultThumbnailForBirthday();
    // The loaded picture is returned even when it is null, so a person who has a picture doesn't
    // get the default one in the meantime.
    if (person && imageMetablobID())
        return loadedPicture;
    return KRDataToImage::defaultThumbnailForCorvanContact(person);
}

// Chooses between the two stock images only; the person's own picture is never offered as a file.
QUrl PersonSearchTableViewController_DataObject::contactImageFile() const
{
    if (!m_values.person)
        return {};
    return hasNearbyBirthday() ? KRDataToImage::sharedInstance().corvanBirthdayImageURL()
                               : KRDataToImage::sharedInstance().corvanVCardImageURL();
}

void PersonSearchTableViewController_DataObject::setShowLastNameFirstName(bool show)
{
    // Setting the same order again keeps the cached texts and notifies nobody.
    if (m_showLastNameFirstName == show)
        return;
    m_showLastNameFirstName = show;
    // The cache must be dropped before the announcement, or an observer that reads the name at
    // once would get the old order.
    m_texts.valid = false;
    announce(KRDataObjectObserver::Change::Language);
}

PersonSearchTableViewController_DataObject::TextMoment
PersonSearchTableViewController_DataObject::TextMoment::current()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return {strings ? strings->currentLanguageCode() : QString(), QDateTime::currentMSecsSinceEpoch()};
}

const PersonSearchTableViewController_DataObject::TextCache &
PersonSearchTableViewController_DataObject::texts(const TextMoment &moment) const
{
    const QString &language = moment.languageCode;
    // The end of validity is exclusive: at exactly midnight the comparison fails and the texts are
    // built again for the new day.
    if (m_texts.valid && m_texts.languageCode == language && moment.msecsSinceEpoch < m_texts.validUntilMSecs)
        return m_texts;
    TextCache cache;
    cache.valid = true;
    cache.languageCode = language;
    // The age line changes with the day.
    cache.validUntilMSecs = QDate::currentDate().addDays(1).startOfDay().toMSecsSinceEpoch();
    // Without a person the cache is still marked valid, with empty texts and no information value,
    // so repeated calls don't rebuild it.
    if (const CorvanPerson *person = m_values.person) {
        cache.bigName = m_showLastNameFirstName
                            ? KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*person)
                            : KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*person);
        // Missing parts are left out rather than leaving blank lines. The row ID stands in only
        // when there is no chart number text.
        QStringList lines;
        if (auto text = KRDataToString::dateOfBirthStringForCorvanContact(*person, language))
            lines << *text;
        if (auto text = KRDataToString::prefixedAgeStringForCorvanContact(*person, language))
            lines << *text;
        if (auto text = KRDataToString::prefixedChartNumberStringForCorvanContact(*person, true, language))
            lines << *text;
        else if (person->rowID)
            lines << QString::number(*person->rowID);
        // The value is set even when there are no lines, as an empty string, so the dereference
        // for foldedInfo is always valid.
        cache.info = lines.join(u'\n');
        cache.foldedBigName = Predicate::foldedText(cache.bigName, Predicate::CaseInsensitive);
        cache.foldedInfo = Predicate::foldedText(*cache.info, Predicate::CaseInsensitive);
        cache.unaccentedNameLast = CorvanStringAdditions::corvanUnaccentedStringFromString(person->nameLast);
        cache.unaccentedNameFirst =
            CorvanStringAdditions::corvanUnaccentedStringFromString(person->nameFirst);
        cache.unaccentedNameCompany =
            CorvanStringAdditions::corvanUnaccentedStringFromString(person->nameCompany);
    }
    // The new cache replaces the old one as a whole. The returned reference is to this member, so
    // a later rebuild changes what it shows.
    m_texts = std::move(cache);
    return m_texts;
}

QString PersonSearchTableViewController_DataObject::bigNameString() const
{
    if (!person())
        return {};
    return texts().bigName;
}

std::optional<QString> PersonSearchTableViewController_DataObject::infoString() const
{
    if (!person())
        return std::nullopt;
    return texts().info;
}

QImage PersonSearchTableViewController_DataObject::flagTypeImage() const
{
    return KRDataToImage::flagTypeImageForCorvanContact(m_values.person, true);
}

// Goes through balance(), so a result without that property logs a warning here as well.
QImage PersonSearchTableViewController_DataObject::balanceImage() const
{
    return KRDataToImage::balanceImageForBalanceValue(balance());
}

// Unlike bigNameString, the three sort keys test the person directly and so log nothing when it is
// missing.
std::optional<QString> PersonSearchTableViewController_DataObject::unaccentedNameLast() const
{
    return m_values.person ? texts().unaccentedNameLast : std::nullopt;
}

std::optional<QString> PersonSearchTableViewController_DataObject::unaccentedNameFirst() const
{
    return m_values.person ? texts().unaccentedNameFirst : std::nullopt;
}

std::optional<QString> PersonSearchTableViewController_DataObject::unaccentedNameCompany() const
{
    return m_values.person ? texts().unaccentedNameCompany : std::nullopt;
}

bool PersonSearchTableViewController_DataObject::hasChartData() const
{
    // Only a known count of 0 means no chart data: a missing property or an empty count gives
    // true, as does a count of 3.
    if (!m_values.chartInfoTotalCount || !*m_values.chartInfoTotalCount)
        return true;
    return **m_values.chartInfoTotalCount != 0;
}

bool PersonSearchTableViewController_DataObject::isStaff() const
{
    return m_values.isStaff && m_values.isStaff->value_or(false);
}

QColor PersonSearchTableViewController_DataObject::hasChartDataColor() const
{
    // Staff comes first, so a staff member with a chart count of 0 still gets the staff colour.
    if (isStaff())
        return CorvanColors::corvanStaffLabelColor();
    if (hasChartData())
        return {};
    return CorvanColors::corvanInactiveChartLabelColor();
}

// The caller must fold the text the same way as the cache does. Name and information are searched
// separately, so a text running from one into the other isn't found, and an empty text matches any
// row with a person.
bool PersonSearchTableViewController_DataObject::containsFoldedText(const QString &foldedText,
                                                                    const TextMoment &moment) const
{
    if (!m_values.person)
        return false;
    const TextCache &cache = texts(moment);
    return cache.foldedBigName.contains(foldedText) || cache.foldedInfo.contains(foldedText);
}

std::optional<QStringList> PersonSearchTableViewController_DataObject::csvFriendlyStringData() const
{
    const CorvanPerson *person = m_values.person;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    const QString prefix = strings ? strings->balance() : QStringLiteral("Balance");
    // The list always has five fields in a fixed order, with empty strings for absent texts, so
    // that columns line up between rows. The balance is read from m_values to avoid the warning
    // that balance() would log.
    return QStringList {
        optionalText(prefixedRowIDString()),
        bigNameString(),
        person ? optionalText(KRDataToString::dateOfBirthStringForCorvanContact(*person, language))
               : QString(),
        person ? optionalText(KRDataToString::prefixedAgeStringForCorvanContact(*person, language))
               : QString(),
        KRDataToString::moneyStringWithPrefix(prefix, m_values.balance ? *m_values.balance : std::nullopt,
                                              QLocale()),
    };
}

QVariant PersonSearchTableViewController_DataObject::valueForKey(const QString &key) const
{
    const auto optional = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    // Checking the person first separates a row without a person, which gives an invalid variant,
    // from a person whose name is empty.
    if (key == QLatin1String("bigNameString"))
        return person() ? QVariant(bigNameString()) : QVariant();
    if (key == QLatin1String("infoString"))
        return optional(infoString());
    if (key == QLatin1String("unaccentedNameLast"))
        return optional(unaccentedNameLast());
    if (key == QLatin1String("unaccentedNameFirst"))
        return optional(unaccentedNameFirst());
    if (key == QLatin1String("unaccentedNameCompany"))
        return optional(unaccentedNameCompany());
    if (key == QLatin1String("hasChartData"))
        return hasChartData();
    if (key == QLatin1String("isStaff"))
        return isStaff();
    if (key == QLatin1String("hasNearbyBirthday"))
        return hasNearbyBirthday();
    return KRDataObject::valueForKey(key);
}
