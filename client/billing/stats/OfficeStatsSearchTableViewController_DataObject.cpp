/*
 * Turns one row of a statistics query into the values, texts and sort keys of a chart point. Both
 * axes take the same path: the property is looked up by name on the row's result, then
 * stringValueForValue picks a text by the stored type, and the unaccented and CSV forms build on
 * that text. Nothing is kept between calls, so each one reads the result again. valueForKey
 * reaches the same values by name and hands keys it doesn't know to the base class.
 */
#include "billing/stats/OfficeStatsSearchTableViewController_DataObject.h"

#include "support/Decimal.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QLoggingCategory>

#include <typeinfo>

bool OfficeStatsSearchTableViewController_DataObject::acceptsDataResult(const QDResult &) const
{
    // No check on the class here: a row lacking an axis property is noticed later, in axisValue,
    // where it yields no value.
    return true;
}

namespace {

// The row's value of a statistics property; a row of a class without it
// shows none, and the log says which row lacks what.
QVariant axisValue(const QDResult *result, const QString &key)
{
    if (!result)
        return QVariant();
    // Asking first tells a property the row's class lacks, which is logged, from one that is there
    // but empty, which passes on silently.
    if (!result->hasProperty(key)) {
        qWarning().noquote() << QStringLiteral(
                                    "Error: OfficeStatsSearchTableViewController_DataObject QDResult "
                                    "%1, does not have '%2' property")
                                    .arg(QString::fromLatin1(typeid(*result).name()), key);
        return QVariant();
    }
    return result->value(key);
}

} // namespace

QVariant OfficeStatsSearchTableViewController_DataObject::xAxisValue() const
{
    return axisValue(dataResult().get(), QStringLiteral("xAxis"));
}

QVariant OfficeStatsSearchTableViewController_DataObject::yAxisValue() const
{
    return axisValue(dataResult().get(), QStringLiteral("yAxis"));
}

bool OfficeStatsSearchTableViewController_DataObject::isDecimal(const QVariant &value)
{
    // Decimal is no built-in Qt type and its id is assigned at run time, so it can't be a case
    // label in isNumber's switch and is compared here.
    return value.metaType() == QMetaType::fromType<Decimal>();
}

bool OfficeStatsSearchTableViewController_DataObject::isNumber(const QVariant &value)
{
    if (isDecimal(value))
        return true;
    // Goes by the stored type, not the content: a QString "12" or a bool is no number.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

std::optional<QString>
OfficeStatsSearchTableViewController_DataObject::stringValueForValue(const QVariant &value)
{
    // Covers a variant without a value; one holding an empty QString passes and comes out as an
    // empty text, not as none.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    // Has to come before isNumber, which is true for amounts too and would lead to the plain
    // number text.
    if (isDecimal(value))
        return KRDataToString::sharedInstance()
            .moneyStringWithPrefix(QString(), value.value<Decimal>())
            .string();
    if (isNumber(value))
        return value.toString();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    // The formatter takes a date-time, so a bare date gets noon, well away from the midnights on
    // either side.
    if (value.metaType().id() == QMetaType::QDate)
        return KRDataToString::mediumStyleDateStringForDate(QDateTime(value.toDate(), QTime(12, 0)),
                                                            language);
    if (value.metaType().id() == QMetaType::QDateTime)
        return KRDataToString::mediumStyleDateStringForDate(value.toDateTime(), language);
    qWarning("Error: OfficeStatsSearchTableViewController_DataObject cannot find 'stringValueForValue:' "
             "conversion class for %s",
             value.metaType().name());
    return QStringLiteral("?");
}

std::optional<QString> OfficeStatsSearchTableViewController_DataObject::unaccentedXAxisString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(xAxisString());
}

std::optional<QString> OfficeStatsSearchTableViewController_DataObject::unaccentedYAxisString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(yAxisString());
}

QVariant OfficeStatsSearchTableViewController_DataObject::valueForKey(const QString &key) const
{
    // None becomes an invalid QVariant, so a missing text stays distinct from an empty one.
    const auto text = [](const std::optional<QString> &value) {
        return value ? QVariant(*value) : QVariant();
    };
    if (key == QLatin1String("xAxisValue"))
        return xAxisValue();
    if (key == QLatin1String("yAxisValue")) {
        // Sorted as numbers: amounts by their double value.
        const QVariant value = yAxisValue();
        // The double may round the amount, but yAxisValue() and the money text still work from the
        // Decimal.
        return isDecimal(value) ? QVariant(value.value<Decimal>().toDouble()) : value;
    }
    if (key == QLatin1String("xAxisString"))
        return text(xAxisString());
    if (key == QLatin1String("yAxisString"))
        return text(yAxisString());
    if (key == QLatin1String("unaccentedXAxisString"))
        return text(unaccentedXAxisString());
    if (key == QLatin1String("unaccentedYAxisString"))
        return text(unaccentedYAxisString());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> OfficeStatsSearchTableViewController_DataObject::csvFriendlyStringData() const
{
    // A missing text leaves an empty field, so the columns stay in place: no x value and an
    // integer y of 12 give an empty second field and "12" in the third.
    return QStringList {prefixedRowIDString().value_or(QString()), xAxisString().value_or(QString()),
                        yAxisString().value_or(QString())};
}
