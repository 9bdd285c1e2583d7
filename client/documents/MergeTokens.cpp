/*
 * Finds tokens by a forward scan and builds the replaced text from the pieces between them;
 * swapTokens relies on forEachToken reporting matches in ascending order without overlap.
 */
#include "documents/MergeTokens.h"

namespace MergeTokens {

void forEachToken(QStringView text, const TokenDictionary &dictionary,
                  const std::function<void(qsizetype, qsizetype, const QString &)> &found)
{
    const qsizetype length = text.size();
    qsizetype position = 0;
    while (position < length) {
        const qsizetype start = text.indexOf(u"$:", position);
        if (start < 0)
            return;
        position = start + 2;
        if (position >= length)
            return;
        const qsizetype end = text.indexOf(u":$", position);
        if (end < 0)
            return;
        // An empty key, as in "$::$", is skipped without a lookup.
        if (end > position) {
            const auto value = dictionary.constFind(text.mid(position, end - position).toString());
            if (value != dictionary.constEnd())
                found(start, end + 2, *value);
        }
        position = end + 2;
    }
}

QString swapTokens(QStringView text, const TokenDictionary &dictionary)
{
    QString result;
    qsizetype copied = 0;
    forEachToken(text, dictionary, [&](qsizetype start, qsizetype end, const QString &value) {
        if (result.isEmpty())
            result.reserve(text.size() + text.size() / 8);
        // For "Hi $:n:$!" with "Al" for n, start is 3 and end 8: "Hi " and "Al" are appended,
        // copied becomes 8 and the tail is "!".
        result.append(text.mid(copied, start - copied));
        result.append(value);
        copied = end;
    });
    // A reported token ends at 5 or later, so 0 means none was found.
    if (copied == 0)
        return text.toString();
    result.append(text.mid(copied));
    return result;
}

} // namespace MergeTokens
