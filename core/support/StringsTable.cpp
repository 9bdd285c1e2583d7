/*
 * Reads tables of quoted key and text pairs in one forward pass. read() loads the file and hands
 * its bytes to parse(), which builds a map from the list that parseEntries() returns;
 * parseEntries() settles the encoding and lets Parser walk the decoded text. The first problem
 * ends the parse, and no partial table is returned. Parser notes the problem where it is found,
 * and its fail() copies it to the caller's Error.
 */
#include "support/StringsTable.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Holds a reference to the text, which must outlive the parser, and a position that moves forward
// only. m_line follows the position through next(), so newlines must be consumed there to keep the
// reported lines right.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    { }

    std::optional<QList<StringsTable::Entry>> parse(StringsTable::Error *error)
    {
        QList<StringsTable::Entry> entries;
        for (;;) {
            if (!skipSpaceAndComments())
                return fail(error);
            // The end of the text is accepted only between entries, so an empty file gives an
            // empty list rather than an error.
            if (m_at >= m_text.size())
                return entries;
            const int line = m_line;
            std::optional<QString> key = quoted(QStringLiteral("a key in double quotes"));
            // The steps run in order and stop at the first that fails, so the message recorded
            // last is the one for that step.
            if (!key || !skipSpaceAndComments()
                || !take(QLatin1Char('='), QStringLiteral("\"=\" after the key")) || !skipSpaceAndComments())
                return fail(error);
            std::optional<QString> text = quoted(QStringLiteral("a text in double quotes after \"=\""));
            if (!text || !skipSpaceAndComments()
                || !take(QLatin1Char(';'), QStringLiteral("\";\" after the text")))
                return fail(error);
            entries.append({std::move(*key), std::move(*text), line});
        }
    }

private:
    std::nullopt_t fail(StringsTable::Error *error) const
    {
        if (error)
            *error = {m_errorLine, m_message};
        return std::nullopt;
    }

    bool problem(const QString &message, int line = -1)
    {
        m_errorLine = line < 0 ? m_line : line;
        m_message = message;
        return false;
    }

    QChar next()
    {
        const QChar c = m_text.at(m_at++);
        if (c == QLatin1Char('\n'))
            ++m_line;
        return c;
    }

    bool take(QChar c, const QString &expected)
    {
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            next();
            return true;
        }
        return problem(QStringLiteral("expected %1").arg(expected));
    }

    bool skipSpaceAndComments()
    {
        while (m_at < m_text.size()) {
            if (m_text.at(m_at).isSpace()) {
                next();
            } else if (QStringView(m_text).mid(m_at, 2) == QLatin1String("/*")) {
                const int line = m_line;
                // The search starts after the two opening characters, so the star that opens a
                // comment cannot also close it.
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_at + 2);
                if (end < 0)
                    return problem(QStringLiteral("a comment that never ends"), line);
                while (m_at < end + 2)
                    next();
            } else if (QStringView(m_text).mid(m_at, 2) == QLatin1String("//")) {
                while (m_at < m_text.size() && next() != QLatin1Char('\n')) { }
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<QString> quoted(const QString &expected)
    {
        if (m_at >= m_text.size() || m_text.at(m_at) != QLatin1Char('"')) {
            problem(QStringLiteral("expected %1").arg(expected));
            return std::nullopt;
        }
        const int line = m_line;
        next();
        QString value;
        while (m_at < m_text.size()) {
            const QChar c = next();
            if (c == QLatin1Char('"'))
                return value;
            if (c != QLatin1Char('\\')) {
                value.append(c);
                continue;
            }
            if (m_at >= m_text.size())
                break;
            const QChar escaped = next();
            switch (escaped.unicode()) {
            case 'n':
                value.append(QLatin1Char('\n'));
                break;
            case 't':
                value.append(QLatin1Char('\t'));
                break;
            case 'r':
                value.append(QLatin1Char('\r'));
                break;
            case 'U':
            case 'u': {
                bool ok = false;
                // ok stays false when fewer than four characters remain. The digits 00e9 give the
                // unit 0xE9; a character beyond U+FFFF takes two escapes in a row, one for each
                // surrogate.
                const ushort unit = m_at + 4 <= m_text.size() ? m_text.mid(m_at, 4).toUShort(&ok, 16) : 0;
                if (!ok) {
                    problem(QStringLiteral("\\%1 needs four hexadecimal digits").arg(escaped));
                    return std::nullopt;
                }
                value.append(QChar(unit));
                m_at += 4;
                break;
            }
            // Covers the escaped quote and backslash; with other characters, too, the backslash is
            // dropped and the character kept.
            default:
                value.append(escaped);
                break;
            }
        }
        problem(QStringLiteral("a quoted text that never ends"), line);
        return std::nullopt;
    }

    const QString &m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    int m_errorLine = 0;
    QString m_message;
};

} // namespace

namespace StringsTable {

std::optional<QList<Entry>> parseEntries(const QByteArray &bytes, Error *error)
{
    // UTF-16 announces itself by its byte-order mark; anything else is UTF-8.
    const bool utf16 = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    QStringDecoder decoder(utf16 ? QStringDecoder::Utf16 : QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // The decoder does its work when the result is turned into a QString, so its error state means
    // something only after that line.
    if (decoder.hasError()) {
        if (error)
            *error = {0, utf16 ? QStringLiteral("not valid UTF-16") : QStringLiteral("not valid UTF-8")};
        return std::nullopt;
    }
    // A byte-order mark left in the text would stand where the first key is expected and fail the
    // parse.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return Parser(text).parse(error);
}

std::optional<QHash<QString, QString>> parse(const QByteArray &bytes, Error *error)
{
    const std::optional<QList<Entry>> entries = parseEntries(bytes, error);
    if (!entries)
        return std::nullopt;
    QHash<QString, QString> table;
    table.reserve(entries->size());
    // insert() replaces an earlier text and the list is in file order, so after a = 1 and a = 2
    // the map holds 2 for a.
    for (const Entry &entry : *entries)
        table.insert(entry.key, entry.text);
    return table;
}

std::optional<QHash<QString, QString>> read(const QString &path, Error *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {0, file.errorString()};
        return std::nullopt;
    }
    return parse(file.readAll(), error);
}

} // namespace StringsTable
