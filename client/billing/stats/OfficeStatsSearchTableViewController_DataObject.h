#pragma once

#include "uilists/KRDataObject.h"

#include <QString>
#include <QVariant>

#include <optional>

// One point of an office statistic: an x value (a city, an age, a product,
// a week number) and a y value (a count, an average age, an amount), from a
// result of any of the statistics queries, which all carry xAxis and
// yAxis. Points have no record: every run of the query replaces them all.
class OfficeStatsSearchTableViewController_DataObject : public KRDataObject
{
public:
    bool acceptsDataResult(const QDResult &result) const override;
    QString requiredDataResultClassName() const override { return QStringLiteral("QDResult"); }
    std::optional<qint64> rowID() const override { return std::nullopt; }

    // The result's values; none without a result.
    QVariant xAxisValue() const;
    QVariant yAxisValue() const;
    // Texts: a text as it is, an amount as money, another number in
    // decimal, a date in the medium style; none for none, "?" for anything
    // else.
    std::optional<QString> xAxisString() const { return stringValueForValue(xAxisValue()); }
    std::optional<QString> yAxisString() const { return stringValueForValue(yAxisValue()); }
    std::optional<QString> unaccentedXAxisString() const;
    std::optional<QString> unaccentedYAxisString() const;

    static std::optional<QString> stringValueForValue(const QVariant &value);
    // Whether the value is a number, and whether it is an amount (decimal).
    static bool isNumber(const QVariant &value);
    static bool isDecimal(const QVariant &value);

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
