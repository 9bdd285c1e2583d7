#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CorvanQueries;
class QDQuery;

// The search categories of the patient search list: which argument each
// code takes and which person search it runs with it.
namespace PersonSearchCategories {

// The argument view of a category.
enum Mode : quint64 {
    BlankMode = 0,
    TextMode = 1,
    DateMode = 2,
    DateWeekRangeMode = 3,
    ChoiceMode = 4,
    NumberMode = 5,
    CustomQueryMode = 10,
};

// The category used when nothing else is known: last name (or maiden
// name) begins with.
inline constexpr qint64 DefaultCategory = 32;
inline constexpr qint64 AllPatientsCategory = 1000;
inline constexpr qint64 CustomCategory = 10000;

// The codes of each argument view; a code in none of them has the blank view.
const QList<qint64> &stringTagValues();
const QList<qint64> &variableNumberTagValues();
const QList<qint64> &dateTagValues();
const QList<qint64> &dateWeekRangeTagValues();
const QList<qint64> &numberTagValues();
const QList<qint64> &customQueryTagValues();
Mode modeForCategory(qint64 code);

// The arguments of a search as the list holds them.
struct Arguments
{
    std::optional<QString> string;
    std::optional<qint64> variableNumber;
    std::optional<QDate> date;
    std::optional<QDate> startDate;
    std::optional<qint64> weekSpan;
    std::optional<qint64> number;
};

// The text argument as the searches take it: trimmed of white space and
// line ends; none when nothing is left.
std::optional<QString> trimmedText(const std::optional<QString> &text);

// Whether the category's mode has the argument it needs (modes 0 and 10
// need none). A number that no int4 column can hold counts as missing.
bool hasArgument(Mode mode, const Arguments &arguments);

// The person search of a category with its arguments, built on the data
// layer and not started; none when the argument is missing, for the custom
// category (its query comes from the custom query editor) and for a code
// without a query. Relative days (today, tomorrow, yesterday, seven days
// ago) are calendar days of `now`'s own date, so a daylight-saving change
// between them does not move the day.
std::shared_ptr<QDQuery> queryForCategory(CorvanQueries &queries, qint64 code, const Arguments &arguments,
                                          const QDateTime &now);

} // namespace PersonSearchCategories
