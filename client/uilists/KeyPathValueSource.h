#pragma once

#include <QString>
#include <QVariant>

class QDResult;

// Anything whose values can be read by key path ("person.nameLast",
// "bigNameString"): result rows, and the row objects of the lists with their
// display properties. Filters and sort orders read rows only through this.
// A key path that the object does not know reads as null.
class KeyPathValueSource
{
public:
    virtual ~KeyPathValueSource();
    virtual QVariant valueForKeyPath(const QString &keyPath) const = 0;
};

namespace KeyPathValues {

// A leading "self." names the object itself: "self.infoString" is read as
// "infoString".
QString keyPathRelativeToSelf(const QString &keyPath);

// Whether the value is a number (integers, floating point, Decimal), and the
// order of two values in the default comparison: nulls first, numbers by
// value (12.5 == 12.50), dates and times by time, booleans false first, and
// everything else by the exact text, code unit by code unit. Values of
// different kinds that are not both numbers compare by their text.
bool isNumber(const QVariant &value);
int compareValues(const QVariant &a, const QVariant &b);

// The text of a value as a list shows and exports it ("description"): text
// as it is, numbers in plain decimal form, dates as ISO dates, times
// with their microseconds. Null gives a null string.
QString descriptionText(const QVariant &value);

} // namespace KeyPathValues
