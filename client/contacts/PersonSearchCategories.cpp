/*
 * Decides which kind of argument a search category takes and turns a category with its arguments
 * into a person search. The code lists feed modeForCategory, its mode tells hasArgument which
 * field to test, and queryForCategory runs both checks before its switch picks the search. A new
 * code with an argument therefore needs an entry in a list and a case in the switch. Nothing here
 * keeps state between calls, and the returned query still has to be started by the caller.
 */
#include "contacts/PersonSearchCategories.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"

#include <limits>

namespace PersonSearchCategories {

namespace {

// Narrows a 64-bit number to 32 bits, or gives none when it is missing or out of range. 2147483647
// passes and 2147483648 becomes none, so a too large number never wraps round to another row's ID.
std::optional<qint32> int4(const std::optional<qint64> &value)
{
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

} // namespace

// A code belongs in one list at most: modeForCategory takes the first list that holds it.
const QList<qint64> &stringTagValues()
{
    static const QList<qint64> codes {20,  30,  31,  32,  33,  34,  40,  60,  70,  80, 90,
                                      100, 110, 120, 130, 140, 146, 147, 148, 190, 350};
    return codes;
}

const QList<qint64> &variableNumberTagValues()
{
    static const QList<qint64> codes {500};
    return codes;
}

const QList<qint64> &dateTagValues()
{
    static const QList<qint64> codes {50, 200, 330};
    return codes;
}

const QList<qint64> &dateWeekRangeTagValues()
{
    static const QList<qint64> codes {202, 260, 340};
    return codes;
}

const QList<qint64> &numberTagValues()
{
    static const QList<qint64> codes {150, 160, 180};
    return codes;
}

const QList<qint64> &customQueryTagValues()
{
    static const QList<qint64> codes {CustomCategory};
    return codes;
}

// Tests the lists in turn. A code found in none, such as 210 or an unknown 999, gets the blank
// mode; the two differ later, when queryForCategory has a case for 210 and none for 999.
Mode modeForCategory(qint64 code)
{
    if (stringTagValues().contains(code))
        return TextMode;
    if (variableNumberTagValues().contains(code))
        return NumberMode;
    if (dateTagValues().contains(code))
        return DateMode;
    if (dateWeekRangeTagValues().contains(code))
        return DateWeekRangeMode;
    if (numberTagValues().contains(code))
        return ChoiceMode;
    if (customQueryTagValues().contains(code))
        return CustomQueryMode;
    return BlankMode;
}

// Text of nothing but blanks counts as missing, so it cannot start a search that begins with an
// empty text.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Looks at the one field of the mode and ignores the others, which may still hold values of an
// earlier category.
bool hasArgument(Mode mode, const Arguments &arguments)
{
    const auto validDate = [](const std::optional<QDate> &date) { return date && date->isValid(); };
    switch (mode) {
    case TextMode:
        return trimmedText(arguments.string).has_value();
    case NumberMode:
        return int4(arguments.variableNumber).has_value();
    case DateMode:
        return validDate(arguments.date);
    // The limit lies at 306783378 weeks: times seven that is 2147483646 days and fits, while one
    // week more gives 2147483653 and counts as missing.
    case DateWeekRangeMode:
        // Category 340 turns the weeks into days: they must fit as days too.
        return validDate(arguments.startDate) && arguments.weekSpan
               && int4(*arguments.weekSpan * 7).has_value();
    case ChoiceMode:
        return int4(arguments.number).has_value();
    case BlankMode:
    case CustomQueryMode:
        return true;
    }
    return true;
}

// Gives a null pointer when there is nothing to run, which callers must expect.
std::shared_ptr<QDQuery> queryForCategory(CorvanQueries &queries, qint64 code, const Arguments &arguments,
                                          const QDateTime &now)
{
    const Mode mode = modeForCategory(code);
    // This check comes before the switch because case 340 dereferences the week span without a
    // test of its own.
    if (mode == CustomQueryMode || !hasArgument(mode, arguments))
        return nullptr;
    const std::optional<QString> text = trimmedText(arguments.string);
    const QDate today = now.date();
    // May be none for the categories that take no weeks; cases 202 and 260 read it, and for them
    // hasArgument has already found it in range.
    const std::optional<qint32> weeks = int4(arguments.weekSpan);
    switch (code) {
    case 20:
        return queries.searchViewDataWithBeginsWithFirstName(text);
    case 30:
        return queries.searchViewDataWithBeginsWithMarriedName(text);
    case 31:
        return queries.searchViewDataWithBeginsWithMaidenName(text);
    case 32:
        return queries.searchViewDataWithBeginsWithLastNameOrMaidenName(text);
    case 33:
        return queries.searchViewDataWithContainsName(text);
    case 34:
        return queries.searchViewDataWithBeginsWithName(text);
    case 40:
        return queries.searchViewDataWithBeginsWithChartNumber(text);
    case 50:
        return queries.searchViewDataWithDateOfBirth(arguments.date);
    case 60:
        return queries.searchViewDataWithContainsAddress(text);
    case 70:
        return queries.searchViewDataWithContainsPhone(text);
    case 80:
        return queries.searchViewDataWithContainsEmail(text);
    case 90:
        return queries.searchViewDataWithContainsWebsite(text);
    case 100:
        return queries.searchViewDataWithBeginsWithMedicareNumber(text);
    case 110:
        return queries.searchViewDataWithBeginsWithMedicaidNumber(text);
    case 120:
        return queries.searchViewDataWithBeginsWithVANumber(text);
    case 130:
        return queries.searchViewDataWithBeginsWithEINumber(text);
    case 140:
        return queries.searchViewDataWithBeginsWithSocialSecurityNumber(text);
    case 146:
        return queries.searchViewDataWithContainsDiagnosisName(text);
    case 147:
        return queries.searchViewDataWithContainsProductName(text);
    case 148:
        return queries.searchViewDataWithContainsTranscriptionContent(text);
    case 150:
        return queries.searchViewDataWithDiagnosisID(int4(arguments.number));
    case 160:
        return queries.searchViewDataWithProductID(int4(arguments.number));
    case 180:
        return queries.searchViewDataWithReferrerID(int4(arguments.number));
    case 190:
        return queries.searchViewDataWithContainsMediaFileName(text);
    case 200:
        return queries.searchViewDataWithMediaFileDate(arguments.date);
    case 202:
        return queries.searchViewDataWithMediaFileEventDateWithStartDate(arguments.startDate, weeks);
    case 210:
        return queries.searchViewDataWithAllPositiveReceivables();
    case 220:
        return queries.searchViewDataWithAllNegativeReceivables();
    case 230:
        return queries.searchViewDataWithAllUnbookedQuotes();
    case 240:
        return queries.searchViewDataWithAllFlaggedPersons();
    case 250:
        return queries.searchViewDataWithBirthdayWithinThreeWeeks();
    case 260:
        return queries.searchViewDataWithBirthdayWithStartDate(arguments.startDate, weeks);
    // The next cases share one search and differ in span and first day: with today as 15 May, 300
    // passes one day from 15 May, 310 one day from 16 May and 320 seven days from 15 May.
    case 300:
        return queries.searchViewDataWithAppointmentWithDaySpan(1, today);
    case 310:
        return queries.searchViewDataWithAppointmentWithDaySpan(1, today.addDays(1));
    case 320:
        return queries.searchViewDataWithAppointmentWithDaySpan(7, today);
    case 330:
        return queries.searchViewDataWithAppointmentWithDaySpan(1, arguments.date);
    // The cast loses nothing, since hasArgument has tested this same product. Three weeks are
    // passed on as 21 days.
    case 340:
        return queries.searchViewDataWithAppointmentWithDaySpan(qint32(*arguments.weekSpan * 7),
                                                                arguments.startDate);
    case 350:
        return queries.searchViewDataWithAppointmentWithContainsText(text);
    case 400:
        return queries.searchViewDataWithDateCreated(today, 0);
    case 410:
        return queries.searchViewDataWithDateCreated(today.addDays(-1), 0);
    // With today as 15 May this passes 8 May and 7, while 410 passes 14 May and 0.
    case 420:
        return queries.searchViewDataWithDateCreated(today.addDays(-7), 7);
    case 430:
        return queries.searchViewDataWithLostChart();
    case 500:
        return queries.searchViewDataWithPersonID(int4(arguments.variableNumber));
    case AllPatientsCategory:
        return queries.searchViewDataWithAllPatients();
    case 1010:
        return queries.searchViewDataWithAllPatientsWithEmailAddresses();
    case 1020:
        return queries.searchViewDataWithAllPatientsAcceptingMailingList();
    case 3000:
        return queries.searchViewDataWithAllStaff();
    // Reached by codes that no list and no case knows, since they pass as blank and need no
    // argument.
    default:
        return nullptr;
    }
}

} // namespace PersonSearchCategories
