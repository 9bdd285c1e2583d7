/*
 * Passes text through unchanged and judges a proposed edit by counting its line breaks.
 */
#include "uistrings/NumLinesFormatter.h"

bool NumLinesFormatter::getObjectValue(QString *value, const QString &string) const
{
    if (value)
        *value = string;
    return true;
}

bool NumLinesFormatter::isPartialStringValid(QString *partialString, Range *proposedSelectedRange,
                                             const QString &originalString, Range originalSelectedRange) const
{
    // A null text has nothing to check and is accepted.
    if (m_maxNumLines == 0 || !partialString)
        return true;
    // Empty text counts as one line; with a limit of 3, "a\nb\nc" passes and a third break is
    // refused.
    const quint64 lines = quint64(partialString->count(u'\n')) + 1;
    if (lines <= m_maxNumLines)
        return true;
    *partialString = originalString;
    if (proposedSelectedRange)
        *proposedSelectedRange = originalSelectedRange;
    return false;
}
