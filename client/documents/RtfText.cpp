#include "documents/RtfText.h"

#include <QList>
#include <QSet>

namespace RtfText {

namespace {

// A character of the visible text and the bytes of the source that make it.
struct VisibleCharacter
{
    QChar character;
    qsizetype start;
    qsizetype end;
    int fallbackCount; // the \uc setting where the character stands
};

bool isSkippedDestination(const QByteArray &word)
{
    static const QSet<QByteArray> skipped {"fonttbl",
                                           "colortbl",
                                           "stylesheet",
                                           "info",
                                           "pict",
                                           "listtable",
                                           "listoverridetable",
                                           "rsidtbl",
                                           "generator",
                                           "themedata",
                                           "colorschememapping",
                                           "datastore",
                                           "latentstyles",
                                           "filetbl",
                                           "revtbl",
                                           "object",
                                           "xmlnstbl",
                                           "fldinst",
                                           "pgdsctbl",
                                           "operator",
                                           "author"};
    return skipped.contains(word);
}

struct Group
{
    bool skipped = false;
    int fallbackCount = 1;
    bool atStart = true; // nothing but an optional "\*" read in the group yet
};

QList<VisibleCharacter> visibleCharacters(const QByteArray &rtf)
{
    QList<VisibleCharacter> characters;
    QList<Group> groups {Group {}};
    const qsizetype length = rtf.size();
    int pendingFallback = 0; // fallback characters after \uN still to skip
    qsizetype i = 0;
    const auto visible = [&](QChar character, qsizetype start, qsizetype end) {
        Group &group = groups.last();
        group.atStart = false;
        if (pendingFallback > 0) {
            --pendingFallback;
            if (!characters.isEmpty() && !group.skipped)
                characters.last().end = end;
            return;
        }
        if (!group.skipped)
            characters.append(VisibleCharacter {character, start, end, group.fallbackCount});
    };
    while (i < length) {
        const char c = rtf.at(i);
        if (c == '{') {
            Group inner = groups.last();
            inner.atStart = true;
            groups.append(inner);
            pendingFallback = 0;
            ++i;
        } else if (c == '}') {
            if (groups.size() > 1)
                groups.removeLast();
            pendingFallback = 0;
            ++i;
        } else if (c == '\\') {
            const qsizetype start = i;
            if (i + 1 >= length)
                break;
            const char next = rtf.at(i + 1);
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                qsizetype j = i + 1;
                while (j < length
                       && ((rtf.at(j) >= 'a' && rtf.at(j) <= 'z') || (rtf.at(j) >= 'A' && rtf.at(j) <= 'Z')))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < length && (rtf.at(k) == '-' || (rtf.at(k) >= '0' && rtf.at(k) <= '9'))) {
                    ++k;
                    while (k < length && rtf.at(k) >= '0' && rtf.at(k) <= '9')
                        ++k;
                }
                const QByteArray parameter = rtf.mid(j, k - j);
                if (k < length && rtf.at(k) == ' ')
                    ++k;
                i = k;
                Group &group = groups.last();
                if (group.atStart && isSkippedDestination(word))
                    group.skipped = true;
                if (word == "uc") {
                    group.fallbackCount = parameter.toInt();
                } else if (word == "u") {
                    int code = parameter.toInt();
                    if (code < 0)
                        code += 65536;
                    const int fallback = group.fallbackCount;
                    visible(QChar(char16_t(code)), start, i);
                    pendingFallback = fallback;
                    continue;
                } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
                    visible(QChar(u'\n'), start, i);
                    continue;
                } else if (word == "tab") {
                    visible(QChar(u'\t'), start, i);
                    continue;
                }
                group.atStart = false;
            } else if (next == '\'') {
                i = std::min(length, i + 4);
                bool ok = false;
                const int code = rtf.mid(start + 2, 2).toInt(&ok, 16);
                visible(QChar(char16_t(ok ? code : '?')), start, i);
            } else if (next == '*') {
                i += 2;
                if (groups.last().atStart)
                    groups.last().skipped = true;
            } else if (next == '\\' || next == '{' || next == '}') {
                i += 2;
                visible(QChar(char16_t(next)), start, i);
            } else if (next == '\n' || next == '\r') {
                i += 2;
                visible(QChar(u'\n'), start, i);
            } else if (next == '~') {
                i += 2;
                visible(QChar(0xA0), start, i);
            } else {
                i += 2;
                groups.last().atStart = false;
            }
        } else if (c == '\n' || c == '\r') {
            ++i;
        } else {
            visible(QChar(char16_t(uchar(c))), i, i + 1);
            ++i;
        }
    }
    return characters;
}

} // namespace

QByteArray escaped(const QString &text, int fallbackCount)
{
    QByteArray result;
    result.reserve(text.size() + 8);
    const QByteArray fallback(std::max(fallbackCount, 0), '?');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (u == '\\' || u == '{' || u == '}') {
            result += '\\';
            result += char(u);
        } else if (u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029 || u == 0x85) {
            result += "\\par ";
        } else if (u == '\t') {
            result += "\\tab ";
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (u < 0x80) {
            result += char(u);
        } else {
            result += "\\u" + QByteArray::number(qint16(u)) + fallback;
            // Without fallback characters the next letter or digit would
            // continue the command's number.
            if (fallback.isEmpty())
                result += ' ';
        }
    }
    return result;
}

QString visibleText(const QByteArray &rtf)
{
    QString text;
    for (const VisibleCharacter &character : visibleCharacters(rtf))
        text.append(character.character);
    return text;
}

QByteArray swapTokens(const QByteArray &rtf, const MergeTokens::TokenDictionary &dictionary, bool *ok)
{
    *ok = rtf.startsWith("{\\rtf");
    if (!*ok)
        return {};
    const QList<VisibleCharacter> characters = visibleCharacters(rtf);
    QString text;
    text.reserve(characters.size());
    for (const VisibleCharacter &character : characters)
        text.append(character.character);

    QByteArray result;
    qsizetype copied = 0;
    MergeTokens::forEachToken(text, dictionary, [&](qsizetype start, qsizetype end, const QString &value) {
        const VisibleCharacter &first = characters.at(start);
        result.append(rtf.mid(copied, first.start - copied));
        result.append(escaped(value, first.fallbackCount));
        copied = first.end;
        for (qsizetype k = start + 1; k < end; ++k) {
            const VisibleCharacter &character = characters.at(k);
            result.append(rtf.mid(copied, character.start - copied));
            copied = character.end;
        }
    });
    if (copied == 0)
        return rtf;
    result.append(rtf.mid(copied));
    return result;
}

} // namespace RtfText
