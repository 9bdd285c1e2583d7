/*
 * Finds merge tokens in RTF source and puts their values in place. One scanner turns the source
 * into visible characters, each with its byte range, and serves the plain text, the token search
 * and the replacement. Replacement runs it twice over the same bytes: first for the text in which
 * tokens are found, then for the byte ranges of the tokens' characters. Positions in the text of
 * the first pass are matched by counting characters in the second, so both passes must deliver the
 * same sequence.
 */
#include "documents/RtfText.h"

#include <QList>
#include <QSet>

#include <optional>
#include <vector>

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

// These words hide a group only when they open it; the caller checks that with atStart.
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

// Reads the visible characters of the source in order and hands each, once
// its source bytes are known (the fallback characters after "\u" belong
// to it), to `found`. False when the groups nest deeper than
// MaximumGroupDepth: the source is not read further.
template<typename Found> bool scanVisibleCharacters(const QByteArray &rtf, Found found)
{
    // A character is handed on only when the next visible one arrives or the source ends, since
    // fallback characters may still extend its range.
    std::optional<VisibleCharacter> held; // the last character, its end still open
    QList<Group> groups {Group {}};
    const qsizetype length = rtf.size();
    int pendingFallback = 0; // fallback characters after \uN still to skip
    qsizetype i = 0;
    const auto visible = [&](QChar character, qsizetype start, qsizetype end) {
        Group &group = groups.last();
        group.atStart = false;
        if (pendingFallback > 0) {
            --pendingFallback;
            if (held && !group.skipped)
                held->end = end;
            return;
        }
        if (group.skipped)
            return;
        if (held)
            found(*held);
        held = VisibleCharacter {character, start, end, group.fallbackCount};
    };
    while (i < length) {
        const char c = rtf.at(i);
        if (c == '{') {
            // The list starts with one entry outside all braces, so 1000 nested groups are
            // accepted and the next "{" ends the scan.
            if (groups.size() > MaximumGroupDepth)
                return false;
            Group inner = groups.last();
            inner.atStart = true;
            groups.append(inner);
            // A brace ends the run of fallback characters, so a count not yet used up does not
            // swallow text beyond it.
            pendingFallback = 0;
            ++i;
        } else if (c == '}') {
            // The outermost entry stays even when the source has more closing than opening braces,
            // because groups.last() needs an entry.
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
                // One space after a control word only ends the word. It belongs to the command's
                // bytes and is not text.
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
                    // The number is a signed 16-bit value, so units above 32767 are written
                    // negative: -3913 stands for 61623.
                    if (code < 0)
                        code += 65536;
                    const int fallback = group.fallbackCount;
                    visible(QChar(char16_t(code)), start, i);
                    // Set only after the call, because visible() would otherwise count the Unicode
                    // character itself as its first fallback.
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
                // The command is four bytes long, such as \'e9, which gives U+00E9. The position
                // is held to the length of the source when it is cut short, and digits that are
                // not hexadecimal give "?".
                i = std::min(length, i + 4);
                bool ok = false;
                const int code = rtf.mid(start + 2, 2).toInt(&ok, 16);
                visible(QChar(char16_t(ok ? code : '?')), start, i);
            } else if (next == '*') {
                i += 2;
                // Hides the whole group, inner groups included, whatever control word follows.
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
    if (held)
        found(*held);
    return true;
}

} // namespace

QByteArray escaped(const QString &text, int fallbackCount)
{
    QByteArray result;
    result.reserve(text.size() + 8);
    const QByteArray fallback(std::max(fallbackCount, 0), '?');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Of a CR LF pair only the LF is written, so the pair gives one paragraph mark and not
        // two.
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
    scanVisibleCharacters(rtf, [&](const VisibleCharacter &character) { text.append(character.character); });
    return text;
}

QByteArray swapTokens(const QByteArray &rtf, const MergeTokens::TokenDictionary &dictionary, bool *ok,
                      QString *reason)
{
    *ok = rtf.startsWith("{\\rtf");
    if (!*ok) {
        if (reason)
            *reason = QStringLiteral("no RTF document");
        return {};
    }
    // First the visible text alone, in which the tokens are found; then the
    // source positions of the tokens' characters only. A character record
    // for every character of a large document would cost many times its
    // size.
    QString text;
    text.reserve(rtf.size());
    if (!scanVisibleCharacters(
            rtf, [&](const VisibleCharacter &character) { text.append(character.character); })) {
        *ok = false;
        if (reason)
            *reason = QStringLiteral("groups nested deeper than %1 levels").arg(MaximumGroupDepth);
        return {};
    }
    struct Token
    {
        qsizetype start, end;
        QString value;
    };
    std::vector<Token> tokens;
    MergeTokens::forEachToken(text, dictionary, [&](qsizetype start, qsizetype end, const QString &value) {
        tokens.push_back(Token {start, end, value});
    });
    // The memory of the text is given back before the second pass; the tokens keep only positions
    // and values.
    text.clear();
    text.squeeze();
    if (tokens.empty())
        return rtf;

    // The tokens come left to right without overlapping.
    std::vector<VisibleCharacter> characters;
    size_t token = 0;
    qsizetype index = 0;
    scanVisibleCharacters(rtf, [&](const VisibleCharacter &character) {
        // Tokens that end at or before this character are passed over. A token from 3 to 6 thus
        // adds the records of characters 3, 4 and 5, and all records lie in one list in token
        // order.
        while (token < tokens.size() && index >= tokens[token].end)
            ++token;
        if (token < tokens.size() && index >= tokens[token].start)
            characters.push_back(character);
        ++index;
    });

    QByteArray result;
    result.reserve(rtf.size());
    qsizetype copied = 0;
    size_t at = 0;
    for (const Token &each : tokens) {
        // Here `at` stands on the record of the token's first character. Source bytes between the
        // last consumed character and this one are copied unchanged.
        const VisibleCharacter &first = characters.at(at);
        result.append(rtf.mid(copied, first.start - copied));
        result.append(escaped(each.value, first.fallbackCount));
        copied = first.end;
        // The other characters are left out, but the bytes between them are kept: "X\b Y" with the
        // value "v" becomes "v\b ".
        for (qsizetype k = each.start + 1; k < each.end; ++k) {
            const VisibleCharacter &character = characters.at(++at);
            result.append(rtf.mid(copied, character.start - copied));
            copied = character.end;
        }
        ++at;
    }
    result.append(rtf.mid(copied));
    return result;
}

} // namespace RtfText
