/*
 * Cuts the joined text into lines and each line at its first, second and last colon.
 */
#include "uistrings/PhoneAggregate.h"

namespace PhoneAggregate {

QList<Entry> entries(const QString &aggregate)
{
    QList<Entry> result;
    for (QString text : aggregate.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // In "5:home:Desk: left:555" the row ID ends at the first colon, the type at the second,
        // and the custom name "Desk: left" runs to the last.
        const qsizetype first = text.indexOf(QLatin1Char(':'));
        const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char(':'), first + 1);
        const qsizetype last = text.lastIndexOf(QLatin1Char(':'));
        // Fewer than three colons leave no separate last one.
        if (second < 0 || last <= second)
            continue;
        Entry entry;
        // Gives 0 when the text is not a number.
        entry.rowID = text.left(first).toLongLong();
        entry.type = text.mid(first + 1, second - first - 1);
        entry.customName = text.mid(second + 1, last - second - 1);
        if (entry.customName == QLatin1String("NULL"))
            entry.customName.clear();
        entry.number = text.mid(last + 1);
        result.append(entry);
    }
    return result;
}

} // namespace PhoneAggregate
