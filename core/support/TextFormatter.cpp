/*
 * Rewrites text in two steps, first the letter case and then the dropping and cutting of
 * characters, for finished values in getObjectValue() and for text being typed in
 * isPartialStringValid(). The order matters because a case change can lengthen the text: ß becomes
 * SS in upper case, and the cut has to see that result. The rules are held in the object's fields,
 * which these methods only read.
 */
#include "support/TextFormatter.h"

#include <unicode/ustring.h>

#include <algorithm>

namespace {

// Every word's first letter in title case and the rest in lower case, by the
// Unicode word-break rules.
QString capitalized(const QString &string)
{
    if (string.isEmpty())
        return string;
    const auto *source = reinterpret_cast<const UChar *>(string.utf16());
    // A first guess at the room needed, as title case can lengthen a text. On overflow ICU reports
    // the exact length and the second attempt uses it; status starts fresh each time because ICU
    // does nothing when handed a failure.
    QString result(string.size() * 2 + 8, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strToTitle(reinterpret_cast<UChar *>(result.data()), int32_t(result.size()),
                                            source, int32_t(string.size()), nullptr, "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.resize(length);
            continue;
        }
        if (U_FAILURE(status))
            return string;
        result.resize(length);
        return result;
    }
    return string;
}

} // namespace

TextFormatter::TextFormatter(qint64 caseStyle)
    : m_caseStyle(caseStyle)
{ }

TextFormatter::CharacterSet TextFormatter::charactersInString(const QString &characters)
{
    return [characters](QChar c) { return characters.contains(c); };
}

QVariant TextFormatter::stringForObjectValue(const QVariant &value) const
{
    return value.metaType() == QMetaType::fromType<QString>() ? value : QVariant();
}

bool TextFormatter::getObjectValue(QVariant *value, const QString &string, QString *) const
{
    QString text = string;
    applyCaseStyle(&text);
    TextRange selection;
    applyCharacterRestrictions(&text, &selection);
    if (value)
        *value = text;
    return true;
}

bool TextFormatter::isPartialStringValid(QString *partialString, TextRange *proposedSelectedRange,
                                         const QString &, TextRange, QString *) const
{
    if (!partialString)
        return false;
    applyCaseStyle(partialString);
    TextRange ignored;
    applyCharacterRestrictions(partialString, proposedSelectedRange ? proposedSelectedRange : &ignored);
    return false;
}

void TextFormatter::applyCaseStyle(QString *string) const
{
    if (!string)
        return;
    switch (m_caseStyle) {
    case Uppercase:
        *string = string->toUpper();
        break;
    case Lowercase:
        *string = string->toLower();
        break;
    case Propercase:
        *string = capitalized(*string);
        break;
    default:
        break;
    }
}

// Walks the original text once and notes where the ends of the selection land in the result. With
// "-" ignored, "a-b-c" and a selection at 2 of length 2 give "abc" and a selection at 1 of length
// 1, so b stays selected.
void TextFormatter::applyCharacterRestrictions(QString *string, TextRange *selectedRange) const
{
    if (!string)
        return;
    TextRange unused;
    TextRange &range = selectedRange ? *selectedRange : unused;
    const QString text = *string;
    // Limits beyond qsizetype count as none, since no text can reach them and the cast could not
    // hold them.
    const qsizetype limit = m_maxLength == 0 || m_maxLength > quint64(std::numeric_limits<qsizetype>::max())
                                ? std::numeric_limits<qsizetype>::max()
                                : qsizetype(m_maxLength);
    const qsizetype start = range.location;
    const qsizetype end = range.location + range.length;
    QString result;
    result.reserve(std::min(text.size(), limit));
    qsizetype newStart = -1;
    qsizetype newEnd = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (result.size() >= limit)
            break;
        const QChar c = text[i];
        if (m_ignoredCharacters && m_ignoredCharacters(c))
            continue;
        // Applies until the first character is kept: with the space in this set, leading spaces go
        // and later ones stay.
        if (result.isEmpty() && m_additionalIgnoredFirstCharacters && m_additionalIgnoredFirstCharacters(c))
            continue;
        // A high surrogate that only one unit of room is left for would leave
        // half a character behind.
        if (c.isHighSurrogate() && result.size() + 1 >= limit && i + 1 < text.size()
            && text[i + 1].isLowSurrogate())
            break;
        result.append(c);
        if (newStart < 0 && i >= start)
            newStart = result.size() - 1;
        if (newEnd < 0 && i >= end)
            newEnd = result.size() - 1;
    }
    const qsizetype location = newStart >= 0 ? newStart : result.size();
    // A selection reaching past the kept text ends where that text ends, while a caret stays a
    // caret; the max() below keeps the length from turning negative.
    qsizetype finish = newEnd >= 0 ? newEnd : (range.length != 0 ? result.size() : location);
    finish = std::max(finish, location);
    *string = result;
    range = TextRange {location, finish - location};
}
