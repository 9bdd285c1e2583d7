/*
 * Copies the text from left to right and replaces placeholders as it meets them. Inserted
 * arguments are not scanned again, so a "%@" inside an argument stays as it is.
 */
#include "support/PlaceholderFormatter.h"

namespace PlaceholderFormatter {

QString format(const QString &text, const QStringList &arguments)
{
    QString result;
    result.reserve(text.size());
    // Moved on by "%@" alone: "%2$@ %@" with the arguments a and b gives "b a".
    qsizetype next = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%') || i + 1 >= size) {
            result.append(c);
            continue;
        }
        const QChar after = text.at(i + 1);
        if (after == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        if (after == QLatin1Char('@')) {
            result.append(arguments.value(next++));
            ++i;
            continue;
        }
        // "%n$@": the n-th argument, counted from 1. Anything else is left.
        qsizetype j = i + 1;
        // At most nine digits are taken, which keeps the number far inside the range of
        // toLongLong.
        while (j < size && j - i <= 9 && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9'))
            ++j;
        if (j > i + 1 && j + 1 < size && text.at(j) == QLatin1Char('$')
            && text.at(j + 1) == QLatin1Char('@')) {
            const qsizetype position = QStringView(text).mid(i + 1, j - i - 1).toLongLong();
            if (position >= 1) {
                result.append(arguments.value(position - 1));
                // Leaves i on the "@"; the loop's own increment then steps past it.
                i = j + 1;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

} // namespace PlaceholderFormatter
