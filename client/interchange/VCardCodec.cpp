/*
 * Turns vCard bytes into an ABPerson and an ABPerson into a version 3.0 card. Reading finds the
 * text encoding, unfolds the lines, parses each into a ContentLine and fills the person's fields
 * from it; what no field holds can be handed to the caller as UnkeptValue entries. Labels are
 * settled after the last line, since a label may stand on another line of the same group. Writing
 * escapes each value, joins it to its property name and folds the result. Both directions use the
 * same label tables and service schemes, so a change there affects reading and writing alike.
 */
#include "interchange/VCardCodec.h"

#include "interchange/ABPerson.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"

#include <QByteArrayList>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>
#include <QUrl>

#include <array>
#include <functional>
#include <utility>

namespace VCardCodec {
namespace {

// Counted in bytes of UTF-8, without the line end. The space that begins a continuation line
// counts too.
constexpr qsizetype FoldWidth = 75;

// --- Text encodings ---------------------------------------------------------

enum class Utf16 { No, LittleEndian, BigEndian };

// Looks at no more than the first four bytes. "BE" in little-endian UTF-16 is 42 00 45 00, which
// fits the first test without a mark. Without a mark, an odd length or fewer than four bytes gives
// No, and the callers then treat the data as single bytes or UTF-8.
Utf16 utf16Order(const QByteArray &data)
{
    if (data.size() >= 2) {
        const auto b0 = uchar(data[0]), b1 = uchar(data[1]);
        if (b0 == 0xFF && b1 == 0xFE)
            return Utf16::LittleEndian;
        if (b0 == 0xFE && b1 == 0xFF)
            return Utf16::BigEndian;
        // Without a byte-order mark, ASCII text in UTF-16 has a zero in every
        // other byte: "B\0E\0" or "\0B\0E".
        if (data.size() >= 4 && data.size() % 2 == 0) {
            if (b0 != 0 && b1 == 0 && uchar(data[2]) != 0 && uchar(data[3]) == 0)
                return Utf16::LittleEndian;
            if (b0 == 0 && b1 != 0 && uchar(data[2]) == 0 && uchar(data[3]) != 0)
                return Utf16::BigEndian;
        }
    }
    return Utf16::No;
}

bool hasUtf16Mark(const QByteArray &data)
{
    return data.size() >= 2
           && ((uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE)
               || (uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF));
}

QString decodeUtf16(const QByteArray &data, Utf16 order)
{
    // The mark is cut off so that it does not become the first character of the text, where it
    // would keep "BEGIN:VCARD" from matching.
    QByteArray bytes = hasUtf16Mark(data) ? data.mid(2) : data;
    QStringDecoder decoder(order == Utf16::LittleEndian ? QStringConverter::Utf16LE
                                                        : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Windows-1252 for the bytes 0x80 to 0x9F; the rest as ISO-8859-1.
constexpr std::array<char16_t, 32> Windows1252High {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each byte gives exactly one character, so this cannot fail. That makes it the last resort for
// bytes that are not UTF-8. The table begins at 0x80, hence the subtraction: 0x80 is entry 0 and
// 0x9F is entry 31.
QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = uchar(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(Windows1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

QString decodeUtf8OrWindows1252(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // One bad sequence is enough to have the whole text decoded again as Windows-1252. A lone byte
    // E9, the "é" of that code page, is not valid UTF-8 and so still reads as "é".
    return decoder.hasError() ? decodeWindows1252(bytes) : text;
}

// A missing charset, an unknown one and one whose decoder reports errors all end in
// decodeUtf8OrWindows1252, so a wrong CHARSET parameter does not cost the text. ASCII is read as
// Latin-1, which still gives a character for bytes above 0x7F.
QString decodeCharset(const QByteArray &bytes, const QString &charset)
{
    const QString name = charset.trimmed().toUpper();
    if (name.isEmpty() || name == u"UTF-8" || name == u"UTF8")
        return decodeUtf8OrWindows1252(bytes);
    if (name == u"ISO-8859-1" || name == u"LATIN1" || name == u"US-ASCII" || name == u"ASCII")
        return QString::fromLatin1(bytes);
    if (name == u"WINDOWS-1252" || name == u"CP1252")
        return decodeWindows1252(bytes);
    if (name.startsWith(u"UTF-16")) {
        // What the bytes show goes before the name. If they show nothing, "UTF-16LE" is taken at
        // its word and any other UTF-16 name is read as big-endian.
        const Utf16 order = utf16Order(bytes);
        return decodeUtf16(bytes, order != Utf16::No    ? order
                                  : name == u"UTF-16LE" ? Utf16::LittleEndian
                                                        : Utf16::BigEndian);
    }
    QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    return decodeUtf8OrWindows1252(bytes);
}

// Works on bytes and gives bytes: "=C3=A9" becomes C3 A9, which is one character in UTF-8. The
// charset can therefore be applied only afterwards, as textValue does.
QByteArray decodeQuotedPrintable(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '=') {
            out.append(c);
            continue;
        }
        // A soft line break left inside the value.
        if (i + 1 < value.size() && (value[i + 1] == '\r' || value[i + 1] == '\n')) {
            ++i;
            if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            continue;
        }
        bool ok = false;
        // The second digit is at i + 2, so that index must still lie inside the value. If the two
        // characters do not parse as a hexadecimal number, or the value ends too early, the "=" is
        // kept as plain text.
        const int byte = i + 2 < value.size() ? value.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out.append(char(byte));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

// --- Lines --------------------------------------------------------------------

// The physical lines (CRLF, LF or CR), without their ends.
QByteArrayList physicalLines(const QByteArray &data)
{
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\r' || data[i] == '\n') {
            lines.append(data.mid(start, i - start));
            // CRLF is one line end, not two; without this step each such line would be followed by
            // an empty one.
            if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last line end is a line as well, while data that finish with a line end give
    // no empty line at the close.
    if (start < data.size())
        lines.append(data.mid(start));
    return lines;
}

bool isQuotedPrintableLine(const QByteArray &line)
{
    // The word is looked for before the first colon, so a value that merely mentions it does not
    // count.
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Unfolds: a line that begins with a space or a tab continues the one before
// (without that one character); a quoted-printable value ending in "=" goes
// on in the next line.
QByteArrayList logicalLines(const QByteArray &data)
{
    QByteArrayList lines;
    bool softBreak = false;
    for (const QByteArray &line : physicalLines(data)) {
        // The soft break is tested before the leading blank, because the continuation of a
        // quoted-printable value may begin with a space that belongs to the text.
        // "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by " cd" gives "ab cd"; the unfolding rule
        // below would drop that space and keep the "=".
        if (!lines.isEmpty() && softBreak) {
            lines.last().chop(1);
            lines.last().append(line);
        } else if (!lines.isEmpty() && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.last().append(line.mid(1));
        } else if (!line.trimmed().isEmpty()) {
            lines.append(line);
        } else {
            softBreak = false;
            continue;
        }
        // Tested on the joined line, whose head still holds the ENCODING parameter that the
        // continuation lacks. That is how one value can run over several lines.
        softBreak = lines.last().endsWith('=') && isQuotedPrintableLine(lines.last());
    }
    return lines;
}

// One logical line taken apart. "item1.TEL;TYPE=work,cell:123" gives the group "item1", the name
// "TEL", the values "work" and "cell" under TYPE, and the raw value "123". The raw value stays
// undecoded because its encoding and charset are told by the parameters; textValue and binaryValue
// decode it.
struct ContentLine
{
    QByteArray group;
    QByteArray name; // upper case
    QHash<QByteArray, QStringList> parameters; // names upper case; bare 2.1 types under TYPE
    QByteArray rawValue;

    // Gives the first value, or an empty text for a missing parameter. The key must be passed in
    // upper case, since the names are stored that way and the lookup is exact.
    QString parameter(const char *key) const
    {
        const QStringList values = parameters.value(key);
        return values.isEmpty() ? QString() : values.first();
    }
    QSet<QString> types() const
    {
        QSet<QString> set;
        // The values are split at commas once more because parseLine leaves a quoted list whole:
        // TYPE="work,cell" arrives here as the single value "work,cell".
        for (const QString &value : parameters.value("TYPE")) {
            for (const QString &token : value.split(u',', Qt::SkipEmptyParts))
                set.insert(token.trimmed().toUpper());
        }
        return set;
    }
};

// Splits at the separator outside double quotes.
QByteArrayList splitOutsideQuotes(const QByteArray &text, char separator)
{
    // The quotes stay in the parts, and parseLine strips them later. At least one part is returned
    // even for an empty text, so taking the first part is always possible.
    QByteArrayList parts;
    QByteArray current;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

// A line without a colon outside quotes, or with nothing before it, gives no ContentLine. readCard
// skips such a line and goes on with the next.
std::optional<ContentLine> parseLine(const QByteArray &line)
{
    qsizetype colon = -1;
    bool quoted = false;
    // A quoted parameter may hold a colon itself: in TEL;X="a:b":123 the value begins at 123, not
    // at b.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    ContentLine content;
    const QByteArrayList head = splitOutsideQuotes(line.left(colon), ';');
    QByteArray name = head.first().trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        content.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    content.name = name.toUpper();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray parameter = head[i].trimmed();
        const qsizetype equals = parameter.indexOf('=');
        QByteArray key = equals < 0 ? QByteArray("TYPE") : parameter.left(equals).trimmed().toUpper();
        QByteArray value = equals < 0 ? parameter : parameter.mid(equals + 1).trimmed();
        // 2.1 writes "ENCODING" values bare too.
        if (equals < 0 && (value.toUpper() == "QUOTED-PRINTABLE" || value.toUpper() == "BASE64"))
            key = "ENCODING";
        for (QByteArray part : splitOutsideQuotes(value, ',')) {
            part = part.trimmed();
            if (part.size() >= 2 && part.startsWith('"') && part.endsWith('"'))
                part = part.mid(1, part.size() - 2);
            // Values of the same key add up, so "TYPE=WORK;TYPE=CELL", "TYPE=WORK,CELL" and the
            // bare "WORK;CELL" all give the same list.
            content.parameters[key].append(QString::fromUtf8(part));
        }
    }
    content.rawValue = line.mid(colon + 1);
    return content;
}

// --- Values ---------------------------------------------------------------------

QString unescapeText(const QString &text)
{
    // Takes a backslash and the character after it as a pair. Two backslashes followed by "n"
    // therefore give one backslash and an "n", not a line break, which separate replacements over
    // the whole text would get wrong. A single backslash at the very end is kept.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            if (next == u'n' || next == u'N')
                out.append(u'\n');
            else
                out.append(next);
        } else {
            out.append(c);
        }
    }
    return out;
}

// Splits at the separator where it is not escaped; the parts stay escaped.
QStringList splitEscaped(const QString &text, QChar separator)
{
    // Unescaping before the split would turn an escaped separator into a real one, so callers
    // split first and unescape each part after. Split at ";", the text "a\;b;c" gives "a\;b" and
    // "c". There is at least one part, even for an empty text.
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            current.append(c);
            current.append(text[++i]);
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

// unescapeText undoes this, except that CRLF and a lone CR come back as a line feed. The text
// "a;b" becomes "a\;b", so splitEscaped does not cut it.
QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u';' || c == u',') {
            out.append(u'\\');
            out.append(c);
        } else if (c == u'\r') {
            out.append(QLatin1String("\\n"));
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out.append(QLatin1String("\\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

// URI values (URL, IMPP) keep their commas and semicolons: only what would
// break the line or the unescaping is escaped.
QString escapeUri(const QString &uri)
{
    QString out = uri;
    // The order counts. Backslashes are doubled first, or those added for the line breaks would be
    // doubled as well; CRLF goes before the single characters, or it would give two breaks.
    out.replace(u'\\', QLatin1String("\\\\"));
    out.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    out.replace(u'\r', QLatin1String("\\n"));
    out.replace(u'\n', QLatin1String("\\n"));
    return out;
}

// Turns an empty text into no value, so an empty part of a card and a missing one look the same in
// the person. Blanks are not trimmed here: a single space is still a value, and hasText is the
// stricter test.
std::optional<QString> presentText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QDate> parseDate(const QString &value)
{
    QString date = value.trimmed();
    // A time after the date is dropped, so "1980-02-03T00:00:00Z" and "19800203" both give 3
    // February 1980.
    const qsizetype t = date.indexOf(u'T');
    if (t >= 0)
        date.truncate(t);
    for (const char *format : {"yyyy-MM-dd", "yyyyMMdd"}) {
        const QDate parsed = QDate::fromString(date, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    return std::nullopt;
}

// A TEL value as the number a person dials: a "tel:" URI without its
// scheme, percent escapes decoded, its extension kept (" ext. 102"); the
// URI's other parameters say nothing a caller dials.
QString phoneNumberFromText(const QString &text)
{
    const QString value = unescapeText(text);
    if (!value.trimmed().startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return value;
    // The escapes are already undone, so "\;ext=102" and ";ext=102" read alike.
    // "tel:+1-555-0100;ext=102;phone-context=x" gives "+1-555-0100 ext. 102". A value without the
    // scheme was returned above with its blanks untouched.
    const QStringList parts = value.trimmed().mid(4).split(u';');
    QString number = QUrl::fromPercentEncoding(parts.first().toUtf8());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].startsWith(QLatin1String("ext="), Qt::CaseInsensitive))
            number += QStringLiteral(" ext. ") + QUrl::fromPercentEncoding(parts[i].mid(4).toUtf8());
    }
    return number;
}

bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// The names of a formatted name (FN) for a card whose N gives none:
// "Last, First", else the last word is the last name and the words before
// it the first name; a single word is a first name.
void takeNamesFromFormattedName(const QString &formatted, ABPerson &person)
{
    const qsizetype comma = formatted.indexOf(u',');
    // A text that begins with a comma has no last name before it and is treated as plain words.
    // "Lee," gives the last name and no first name.
    if (comma > 0) {
        person.lastName = presentText(formatted.left(comma).trimmed());
        person.firstName = presentText(formatted.mid(comma + 1).trimmed());
        return;
    }
    QStringList words = formatted.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    // The last word is taken off before the rest is joined: "Ann Mary Lee" gives "Lee" as the last
    // name and "Ann Mary" as the first.
    if (words.size() > 1)
        person.lastName = words.takeLast();
    person.firstName = words.join(u' ');
}

// Properties whose whole text no field of a person holds.
const QHash<QByteArray, UnkeptValue::Kind> &unkeptTextProperties()
{
    using Kind = UnkeptValue::Kind;
    // readCard consults this table ahead of most of its branches. A property listed here needs no
    // branch of its own, and one added further down for it would not be reached.
    static const QHash<QByteArray, Kind> properties {
        {"TITLE", Kind::JobTitle},
        {"ROLE", Kind::Role},
        {"RELATED", Kind::RelatedName},
        {"X-ABRELATEDNAMES", Kind::RelatedName},
        {"LANG", Kind::Language},
        {"X-ABDATE", Kind::Date},
        {"ANNIVERSARY", Kind::Anniversary},
        {"X-ANNIVERSARY", Kind::Anniversary},
        {"X-PHONETIC-FIRST-NAME", Kind::PhoneticName},
        {"X-PHONETIC-MIDDLE-NAME", Kind::PhoneticName},
        {"X-PHONETIC-LAST-NAME", Kind::PhoneticName},
        {"X-PHONETIC-ORG", Kind::PhoneticName},
        {"GEO", Kind::GeographicPosition},
        {"TZ", Kind::TimeZone},
    };
    return properties;
}

// Properties that are the card's own bookkeeping, nothing the office
// entered: read where they count (UID, REV), never listed.
const QSet<QByteArray> &bookkeepingProperties()
{
    // Consulted in the last branch of readCard, where anything not listed is reported as unkept. A
    // listed property without a branch of its own, such as PRODID, is dropped without a word.
    static const QSet<QByteArray> properties {
        "BEGIN", "END",     "VERSION", "PRODID",      "UID",     "REV",  "X-ABUID", "CLIENTPIDMAP",
        "NAME",  "PROFILE", "SOURCE",  "SORT-STRING", "X-ABADR", "KIND", "X-KIND",  "X-ABSHOWAS",
    };
    return properties;
}

// A card's GENDER: the sex (M, F, U, O, N) and, after ";", an identity in
// words. The sex a contact holds, or none.
std::optional<qint32> genderOfSex(const QString &sex)
{
    // 0 is a real value, distinct from none. For "O", "N" or an empty sex the result is none, and
    // readCard then hands the whole text on as unkept.
    const QString letter = sex.trimmed().toUpper();
    if (letter == u"M")
        return 1;
    if (letter == u"F")
        return 2;
    if (letter == u"U")
        return 0;
    return std::nullopt;
}

// --- Labels -----------------------------------------------------------------------

// A label of an X-ABLabel line: one of the address book's own in the form
// "_$!<Mobile>!$_", or the user's own text as it stands.
QString labelFromAddressBookLabel(const QString &text)
{
    if (!text.startsWith(QLatin1String("_$!<")) || !text.endsWith(QLatin1String(">!$_")) || text.size() < 8)
        return text;
    // The wrapper has four characters on each side. "_$!<Mobile>!$_" is 14 characters long, so the
    // name is the 6 from position 4.
    const QString name = text.mid(4, text.size() - 8);
    static const QHash<QString, QString> known {
        {u"work"_qs, kABWorkLabel},
        {u"home"_qs, kABHomeLabel},
        {u"other"_qs, kABOtherLabel},
        {u"mobile"_qs, kABPhoneMobileLabel},
        {u"main"_qs, kABPhoneMainLabel},
        {u"homefax"_qs, kABPhoneHomeFAXLabel},
        {u"workfax"_qs, kABPhoneWorkFAXLabel},
        {u"otherfax"_qs, kABPhoneOtherFAXLabel},
        {u"pager"_qs, kABPhonePagerLabel},
        {u"iphone"_qs, kABPhoneiPhoneLabel},
        {u"homepage"_qs, kABHomePageLabel},
    };
    // A wrapped name that is not in the table loses its wrapper and is used as the label:
    // "_$!<Assistant>!$_" gives "Assistant".
    return known.value(name.toLower(), name);
}

// Type tokens that say nothing about a label.
const QSet<QString> &neutralTokens()
{
    // meaningful() takes these out of both the line's tokens and the table's before they are
    // compared, so "CELL,VOICE,PREF" and "CELL" find the same label. The tables list some of them
    // all the same, because writeCard writes an entry's tokens in full.
    static const QSet<QString> tokens {u"PREF"_qs, u"VOICE"_qs, u"INTERNET"_qs, u"MSG"_qs,    u"X400"_qs,
                                       u"DOM"_qs,  u"INTL"_qs,  u"POSTAL"_qs,   u"PARCEL"_qs, u"TEXT"_qs};
    return tokens;
}

// One row serves both directions: labelForTokens goes from tokens to label when reading,
// entryForLabel from label to tokens when writing.
struct LabelTokens
{
    QString label;
    QStringList tokens; // as written, neutral tokens included
};

using LabelTable = QList<LabelTokens>;

const LabelTable &phoneTable()
{
    // The order of the rows decides between entries that fit a line equally well; see
    // labelForTokens.
    static const LabelTable table {
        {kABPhoneWorkLabel, {u"WORK"_qs, u"VOICE"_qs}},
        {kABPhoneHomeLabel, {u"HOME"_qs, u"VOICE"_qs}},
        {kABPhoneiPhoneLabel, {u"CELL"_qs, u"X-IPHONE"_qs}},
        {kABPhoneMobileLabel, {u"CELL"_qs, u"VOICE"_qs}},
        {kABPhoneMainLabel, {u"X-MAIN"_qs}},
        {kABPhoneHomeFAXLabel, {u"HOME"_qs, u"FAX"_qs}},
        {kABPhoneWorkFAXLabel, {u"WORK"_qs, u"FAX"_qs}},
        {kABPhonePagerLabel, {u"PAGER"_qs}},
        {kABPhoneOtherFAXLabel, {u"FAX"_qs}},
        {kABOtherLabel, {u"OTHER"_qs}},
    };
    return table;
}
const LabelTable &addressTable()
{
    static const LabelTable table {{kABAddressWorkLabel, {u"WORK"_qs}},
                                   {kABAddressHomeLabel, {u"HOME"_qs}},
                                   {kABOtherLabel, {u"OTHER"_qs}}};
    return table;
}
const LabelTable &emailTable()
{
    // INTERNET is neutral, so a line with WORK alone finds the work label as well.
    static const LabelTable table {
        {kABEmailWorkLabel, {u"INTERNET"_qs, u"WORK"_qs}},
        {kABEmailHomeLabel, {u"INTERNET"_qs, u"HOME"_qs}},
        {kABMobileMeLabel, {u"INTERNET"_qs, u"X-MOBILEME"_qs}},
        {kABOtherLabel, {u"INTERNET"_qs, u"OTHER"_qs}},
    };
    return table;
}
const LabelTable &urlTable()
{
    static const LabelTable table {{kABHomePageLabel, {u"X-HOMEPAGE"_qs}},
                                   {kABHomeLabel, {u"HOME"_qs}},
                                   {kABWorkLabel, {u"WORK"_qs}},
                                   {kABOtherLabel, {u"OTHER"_qs}}};
    return table;
}
const LabelTable &instantMessageTable()
{
    static const LabelTable table {{kABWorkLabel, {u"WORK"_qs}},
                                   {kABHomeLabel, {u"HOME"_qs}},
                                   {kABMobileMeLabel, {u"X-MOBILEME"_qs}},
                                   {kABOtherLabel, {u"OTHER"_qs}}};
    return table;
}

QSet<QString> meaningful(const QSet<QString> &tokens)
{
    QSet<QString> set = tokens;
    set.subtract(neutralTokens());
    return set;
}

// The label of a line's type tokens: the table entry with exactly those
// tokens, else the one with most tokens all of which the line has, else
// "other".
QString labelForTokens(const LabelTable &table, const QSet<QString> &lineTokens)
{
    const QSet<QString> tokens = meaningful(lineTokens);
    const LabelTokens *best = nullptr;
    qsizetype bestSize = 0;
    for (const LabelTokens &entry : table) {
        // With the phone table, "HOME,FAX,X" has no exact match. The home row fits with one token
        // and the home fax row with two, so home fax wins.
        const QSet<QString> entryTokens = meaningful(QSet<QString>(entry.tokens.begin(), entry.tokens.end()));
        if (entryTokens == tokens)
            return entry.label;
        // The comparison is strict, so among entries of equal size the first in the table stays.
        // "WORK,HOME" gives the work label because that row comes first.
        if (entryTokens.size() > bestSize && tokens.contains(entryTokens)) {
            best = &entry;
            bestSize = entryTokens.size();
        }
    }
    return best ? best->label : kABOtherLabel;
}

// A phone's label: as labelForTokens, but a mobile number stays a mobile
// one whatever else its types say ("work,cell"), since only a mobile number
// takes text messages.
QString labelForPhoneTokens(const QSet<QString> &lineTokens)
{
    const QString label = labelForTokens(phoneTable(), lineTokens);
    // For "WORK,CELL" the work and mobile rows tie and the earlier one, work, is found; this turns
    // it into mobile. The tokens must be in upper case, as ContentLine::types() delivers them.
    if (lineTokens.contains(u"CELL"_qs) && label != kABPhoneMobileLabel && label != kABPhoneiPhoneLabel)
        return kABPhoneMobileLabel;
    return label;
}

// The pointer leads into a table that lives as long as the program. Null means that the table has
// no tokens for the label, and writeCard then gives the label a line of its own.
const LabelTokens *entryForLabel(const LabelTable &table, const QString &label)
{
    for (const LabelTokens &entry : table) {
        if (entry.label == label)
            return &entry;
    }
    return nullptr;
}

// Service name <-> URI scheme of an IMPP value; "im" stands for no service.
const QList<std::pair<QString, QString>> &serviceSchemes()
{
    static const QList<std::pair<QString, QString>> schemes {
        {kABInstantMessageServiceAIM, u"aim"_qs},
        {kABInstantMessageServiceFacebook, u"x-facebook"_qs},
        {kABInstantMessageServiceGaduGadu, u"x-gadugadu"_qs},
        {kABInstantMessageServiceGoogleTalk, u"gtalk"_qs},
        {kABInstantMessageServiceICQ, u"icq"_qs},
        {kABInstantMessageServiceJabber, u"xmpp"_qs},
        {kABInstantMessageServiceMSN, u"msnim"_qs},
        {kABInstantMessageServiceQQ, u"x-qq"_qs},
        {kABInstantMessageServiceSkype, u"skype"_qs},
        {kABInstantMessageServiceYahoo, u"ymsgr"_qs},
    };
    return schemes;
}

// The older one-property-per-service form ("X-AIM:name").
const QHash<QByteArray, QString> &legacyServiceProperties()
{
    // Used for reading alone: writeCard writes every service as IMPP. Two names lead to Google
    // Talk.
    static const QHash<QByteArray, QString> properties {
        {"X-AIM", kABInstantMessageServiceAIM},
        {"X-FACEBOOK", kABInstantMessageServiceFacebook},
        {"X-GADUGADU", kABInstantMessageServiceGaduGadu},
        {"X-GOOGLE-TALK", kABInstantMessageServiceGoogleTalk},
        {"X-GTALK", kABInstantMessageServiceGoogleTalk},
        {"X-ICQ", kABInstantMessageServiceICQ},
        {"X-JABBER", kABInstantMessageServiceJabber},
        {"X-MSN", kABInstantMessageServiceMSN},
        {"X-QQ", kABInstantMessageServiceQQ},
        {"X-SKYPE", kABInstantMessageServiceSkype},
        {"X-YAHOO", kABInstantMessageServiceYahoo},
    };
    return properties;
}

// Expects the value still escaped, and unescapes the part after the colon itself. "skype:anna"
// gives the service from the table and the name "anna"; "im:anna" and a plain "anna" give no
// service.
ABInstantMessage instantMessageFromUri(const QString &uri)
{
    ABInstantMessage message;
    const qsizetype colon = uri.indexOf(u':');
    const QString scheme = colon < 0 ? QString() : uri.left(colon).trimmed().toLower();
    const QString path = colon < 0 ? uri : uri.mid(colon + 1);
    message.username = presentText(unescapeText(path));
    if (!scheme.isEmpty() && scheme != u"im") {
        message.service = scheme;
        for (const auto &[service, known] : serviceSchemes()) {
            // A known scheme is also accepted with "x-" in front, as in "x-skype". If nothing
            // matches, the scheme itself, set above, remains as the service.
            if (known == scheme || QStringLiteral("x-") + known == scheme)
                message.service = service;
        }
    }
    return message;
}

QString uriForInstantMessage(const ABInstantMessage &message)
{
    // Without a service the scheme is "im". A service from the table gets its own scheme, and any
    // other gets "x-" and its name in lower case.
    QString scheme = u"im"_qs;
    if (message.service) {
        scheme = QStringLiteral("x-") + message.service->toLower();
        for (const auto &[service, known] : serviceSchemes()) {
            if (service == *message.service)
                scheme = known;
        }
    }
    return scheme + u':' + escapeUri(message.username.value_or(QString()));
}

// --- Reading ------------------------------------------------------------------------

} // namespace

// The figures are taken from the limits themselves, so the message follows when they change. The
// built-in English text serves when there is no LocalizedStrings instance.
QString tooLargeCardText()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString format = strings
                               ? strings->vCardTooLargeFormat()
                               : QStringLiteral("The card is larger than a contact's card can be (more than "
                                                "%1$@ lines or %2$@ MB) and was not read.");
    return PlaceholderFormatter::format(
        format, {QString::number(MaximumCardLines), QString::number(MaximumCardBytes / (1024 * 1024))});
}

namespace {

// The spans [begin, end) of the cards in a text read through at().
template<class At> QList<std::pair<qsizetype, qsizetype>> cardSpans(qsizetype size, At at)
{
    auto lineIs = [&](qsizetype start, qsizetype end, const char *marker) {
        // The line without surrounding blanks equals the marker, any case.
        while (start < end && (at(start) == u' ' || at(start) == u'\t'))
            ++start;
        while (end > start && (at(end - 1) == u' ' || at(end - 1) == u'\t'))
            --end;
        const qsizetype length = qsizetype(qstrlen(marker));
        if (end - start != length)
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            // Only the text is converted to upper case, so a marker has to be passed in upper
            // case.
            if (QChar::toUpper(at(start + i)) != char16_t(marker[i]))
                return false;
        }
        return true;
    };
    QList<std::pair<qsizetype, qsizetype>> spans;
    // -1 means that no card is open. A second BEGIN inside an open card and an END without a BEGIN
    // are ignored, and a card that is not closed before the text ends gives no span.
    qsizetype begin = -1;
    qsizetype lineStart = 0;
    while (lineStart < size) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < size && at(lineEnd) != u'\r' && at(lineEnd) != u'\n')
            ++lineEnd;
        if (begin < 0 && lineIs(lineStart, lineEnd, "BEGIN:VCARD")) {
            begin = lineStart;
        } else if (begin >= 0 && lineIs(lineStart, lineEnd, "END:VCARD")) {
            // The card ends with the first character of its line end.
            spans.append({begin, lineEnd < size ? lineEnd + 1 : lineEnd});
            begin = -1;
        }
        // After a CRLF the line feed is seen as an empty line of its own, which matches neither
        // marker.
        lineStart = lineEnd + 1;
    }
    return spans;
}

// The card's lines as UTF-8 bytes, and whether the CHARSET parameters count
// (not for text that came as UTF-16).
std::pair<QByteArray, bool> cardBytes(const QByteArray &data)
{
    // The line functions work on bytes, so UTF-16 is recoded as UTF-8 first. A CHARSET parameter
    // would describe bytes that no longer exist after that, which is why it is then left out of
    // account.
    const Utf16 order = utf16Order(data);
    if (order != Utf16::No)
        return {decodeUtf16(data, order).toUtf8(), false};
    if (data.startsWith("\xEF\xBB\xBF"))
        return {data.mid(3), true};
    return {data, true};
}

// Undoes the transfer encoding, then the charset, then evens out the line ends. Backslash escapes
// are still in the result, because callers must split at ";" or "," before they unescape.
QString textValue(const ContentLine &line, bool honourCharset)
{
    QByteArray bytes = line.rawValue;
    const QString encoding = line.parameter("ENCODING").toUpper();
    if (encoding == u"QUOTED-PRINTABLE")
        bytes = decodeQuotedPrintable(bytes);
    else if (encoding == u"B" || encoding == u"BASE64")
        bytes = QByteArray::fromBase64(bytes);
    QString text = honourCharset ? decodeCharset(bytes, line.parameter("CHARSET")) : QString::fromUtf8(bytes);
    // A quoted-printable "=0D=0A" (or a lone CR) is a line break like an
    // escaped "\n": every text is stored with line feeds.
    if (text.contains(u'\r')) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(u'\r', u'\n');
    }
    return text;
}

QByteArray binaryValue(const ContentLine &line)
{
    const QString encoding = line.parameter("ENCODING").toUpper();
    if (encoding == u"B" || encoding == u"BASE64")
        return QByteArray::fromBase64(line.rawValue);
    // A data URI (the form of later versions).
    if (line.rawValue.startsWith("data:")) {
        const qsizetype comma = line.rawValue.indexOf(',');
        if (comma > 0 && line.rawValue.left(comma).contains(";base64"))
            return QByteArray::fromBase64(line.rawValue.mid(comma + 1));
    }
    // A value that is neither marked as base64 nor a base64 data URI, such as a link to a picture,
    // gives no bytes.
    return {};
}

// Reads back what writeCard puts into X-CORVAN-PROPERTY: "1" becomes the integer 1, a JSON object
// becomes a map and the rest stays text. A text made up of digits that fits an int therefore comes
// back as a number.
QVariant customValue(const QString &text)
{
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber)
        return number;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? QVariant(document.object().toVariantMap()) : QVariant(text);
}

template<class T> void appendValue(std::optional<ABMultiValue<T>> &multiValue, QString label, T value)
{
    // The list is created with its first value, so a person without, say, phones has no list
    // rather than an empty one.
    if (!multiValue)
        multiValue.emplace();
    multiValue->append({std::move(label), std::move(value)});
}

} // namespace

// For data as a whole, where no CHARSET parameter is at hand: UTF-16 if the first bytes show it,
// else UTF-8 or Windows-1252.
QString decodeText(const QByteArray &data)
{
    const Utf16 order = utf16Order(data);
    if (order != Utf16::No)
        return decodeUtf16(data, order);
    return decodeUtf8OrWindows1252(data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data);
}

// Each card is returned in the encoding it came in, so that readCard can detect it again. Text
// outside the cards is left out.
QList<QByteArray> splitCards(const QByteArray &data)
{
    QList<QByteArray> cards;
    const Utf16 order = utf16Order(data);
    if (order != Utf16::No) {
        const QString text = decodeUtf16(data, order);
        // For UTF-16 the spans count characters of the decoded text, not bytes of the data, so
        // they must be applied to the text.
        for (const auto &[begin, end] :
             cardSpans(text.size(), [&](qsizetype i) { return text[i].unicode(); })) {
            // A new encoder per card: each card gets its own byte-order mark.
            QStringEncoder encoder(order == Utf16::LittleEndian ? QStringConverter::Utf16LE
                                                                : QStringConverter::Utf16BE,
                                   QStringConverter::Flag::WriteBom);
            cards.append(encoder.encode(QStringView(text).mid(begin, end - begin)));
        }
        return cards;
    }
    for (const auto &[begin, end] :
         cardSpans(data.size(), [&](qsizetype i) { return char16_t(uchar(data[i])); }))
        cards.append(data.mid(begin, end - begin));
    return cards;
}

// Reads the first complete card in the data. Only an oversized input or the lack of a complete
// card gives no person; a line that cannot be parsed is skipped. The caller may pass null for
// error and unkept, and entries are added to unkept without clearing it.
std::optional<ABPerson> readCard(const QByteArray &data, QString *error, QList<UnkeptValue> *unkept)
{
    // The size is tested before anything is decoded, so a huge input costs no further work. The
    // number of lines is known only after unfolding; it counts logical lines, including those
    // outside the card.
    if (data.size() > MaximumCardBytes) {
        if (error)
            *error = tooLargeCardText();
        return std::nullopt;
    }
    const auto [bytes, honourCharset] = cardBytes(data);
    const QByteArrayList lines = logicalLines(bytes);
    if (lines.size() > MaximumCardLines) {
        if (error)
            *error = tooLargeCardText();
        return std::nullopt;
    }
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed().toUpper();
        // An END before the first BEGIN does not count, and the search stops at the first END
        // after it, so further cards in the data are not read.
        if (first < 0 && line == "BEGIN:VCARD")
            first = i;
        else if (first >= 0 && line == "END:VCARD") {
            last = i;
            break;
        }
    }
    if (first < 0 || last < 0) {
        if (error)
            *error = QStringLiteral("The data hold no complete card.");
        return std::nullopt;
    }

    ABPerson person;
    QHash<QByteArray, QString> groupLabels;
    // Remembers how to replace the label of a value already stored, since the line naming its
    // label may still follow. The setters hold an index and not a pointer to the entry, because a
    // list may move its entries when it grows.
    struct Labelled
    {
        QByteArray group;
        std::function<void(const QString &)> setLabel;
    };
    QList<Labelled> labelled;
    bool sawFlags = false;
    bool kindIsOrganization = false;
    std::optional<QString> formattedName;
    // Blank values are not reported. The property name is passed along with the kind Other, where
    // the kind alone would not tell what the value was.
    auto notKept = [unkept](UnkeptValue::Kind kind, const QString &value, const QByteArray &property = {}) {
        if (unkept && !value.trimmed().isEmpty())
            unkept->append({kind, value.trimmed(), property});
    };
    // A property given more than once (NOTE, NICKNAME): every one is kept,
    // in card order, joined once the card is read.
    QStringList notes, nicknames;

    for (qsizetype i = first + 1; i < last; ++i) {
        const std::optional<ContentLine> parsed = parseLine(lines[i]);
        if (!parsed)
            continue;
        const ContentLine &line = *parsed;
        const QByteArray &name = line.name;
        if (name == "PHOTO") {
            person.imageData = binaryValue(line);
            continue;
        }
        // A binary value (a key, a sound, a logo) is named without its bytes;
        // a text in base64 (as some phones write a note) is read as text.
        const QString encoding = line.parameter("ENCODING").toUpper();
        const bool binary = encoding == u"B" || encoding == u"BASE64" || line.rawValue.startsWith("data:");
        if (binary && (name == "KEY" || name == "SOUND" || name == "LOGO")) {
            // The entry is added directly and not through notKept, which would drop it for its
            // empty value.
            if (unkept)
                unkept->append({name == "KEY" ? UnkeptValue::Kind::PublicKey : UnkeptValue::Kind::Other,
                                QString(), name == "KEY" ? QByteArray() : name});
            continue;
        }
        const QString text = textValue(line, honourCharset);
        if (name == "N") {
            // "Lee;Ann;;Dr." gives the last name "Lee", the first name "Ann", no middle name, the
            // title "Dr." and no suffix. Parts missing at the end count as empty.
            const QStringList parts = splitEscaped(text, u';');
            auto part = [&](int index) {
                return index < parts.size() ? presentText(unescapeText(parts[index])) : std::nullopt;
            };
            person.lastName = part(0);
            person.firstName = part(1);
            person.middleName = part(2);
            person.title = part(3);
            person.suffix = part(4);
        } else if (name == "FN") {
            // The first of several (4.0 gives one per language).
            if (!formattedName)
                formattedName = presentText(unescapeText(text));
        } else if (name == "ORG") {
            // The first part is the organization and the rest are its units: "Acme;Sales;North"
            // stores "Acme" and reports "Sales, North" as the department.
            const QStringList parts = splitEscaped(text, u';');
            person.organization = presentText(unescapeText(parts.first()));
            QStringList units;
            for (qsizetype part = 1; part < parts.size(); ++part) {
                const QString unit = unescapeText(parts[part]).trimmed();
                if (!unit.isEmpty())
                    units.append(unit);
            }
            notKept(UnkeptValue::Kind::Department, units.join(QLatin1String(", ")));
        } else if (const auto unkeptKind = unkeptTextProperties().constFind(name);
                   unkeptKind != unkeptTextProperties().cend()) {
            notKept(*unkeptKind, unescapeText(text));
        } else if (name == "CATEGORIES") {
            QStringList groups;
            for (const QString &group : splitEscaped(text, u','))
                groups.append(unescapeText(group).trimmed());
            notKept(UnkeptValue::Kind::Groups, groups.join(QLatin1String(", ")));
        } else if (name == "NICKNAME") {
            if (const QString nickname = unescapeText(text); !nickname.isEmpty())
                nicknames.append(nickname);
        } else if (name == "GENDER") {
            const QStringList parts = splitEscaped(text, u';');
            const QString sex = unescapeText(parts.first()).trimmed();
            const QString identity =
                parts.size() > 1 ? unescapeText(parts.mid(1).join(u';')).trimmed() : QString();
            person.gender = genderOfSex(sex);
            // What the contact's gender cannot say: another sex, or the
            // identity in words.
            if (!person.gender)
                notKept(UnkeptValue::Kind::Gender, unescapeText(text));
            else if (!identity.isEmpty())
                notKept(UnkeptValue::Kind::Gender, identity);
        } else if (name == "KEY") {
            notKept(UnkeptValue::Kind::PublicKey, unescapeText(text));
        } else if (name == "X-MAIDENNAME") {
            person.maidenName = presentText(unescapeText(text));
        } else if (name == "BDAY") {
            // A birthday without a year ("--0203") or in words has no date.
            person.birthday = parseDate(text);
            if (!person.birthday)
                notKept(UnkeptValue::Kind::Birthday, unescapeText(text));
        } else if (name == "NOTE") {
            if (const QString note = unescapeText(text); !note.isEmpty())
                notes.append(note);
        } else if (name == "UID") {
            person.uid = presentText(unescapeText(text));
        } else if (name == "REV") {
            // Kept as the creation date, which writeCard writes out again as REV. A date that
            // cannot be read leaves the field as it was.
            const QDateTime revision = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            if (revision.isValid())
                person.creationDate = revision;
        } else if (name == "X-CORVAN-FLAGS") {
            bool ok = false;
            const int flags = text.trimmed().toInt(&ok);
            // Flags that are not a number are ignored, so the card's kind can still decide below.
            if (ok) {
                person.flags = flags;
                sawFlags = true;
            }
        } else if (name == "KIND" || name == "X-KIND") {
            kindIsOrganization = text.trimmed().compare(u"org", Qt::CaseInsensitive) == 0;
        } else if (name == "X-ABSHOWAS") {
            // How 3.0 address books mark a company's card.
            kindIsOrganization = text.trimmed().compare(u"COMPANY", Qt::CaseInsensitive) == 0;
        } else if (name == "X-CORVAN-PROPERTY") {
            const QString key = line.parameter("NAME");
            if (!key.isEmpty())
                person.customProperties.insert(key, customValue(unescapeText(text)));
        } else if (name == "X-LABEL" || name == "X-ABLABEL") {
            // Without a group there is no line that the label could belong to. The group is stored
            // in upper case so that "Item1" and "item1" meet.
            if (!line.group.isEmpty())
                groupLabels.insert(line.group.toUpper(), labelFromAddressBookLabel(unescapeText(text)));
        } else if (name == "TEL") {
            // The label from the type tokens is provisional and gives way to a label line of the
            // same group. The index is taken after the append, so it is that of the new entry.
            appendValue(person.phones, labelForPhoneTokens(line.types()), phoneNumberFromText(text));
            labelled.append({line.group, [&person, index = person.phones->size() - 1](const QString &label) {
                                 (*person.phones)[index].label = label;
                             }});
        } else if (name == "EMAIL") {
            appendValue(person.emails, labelForTokens(emailTable(), line.types()), unescapeText(text));
            labelled.append({line.group, [&person, index = person.emails->size() - 1](const QString &label) {
                                 (*person.emails)[index].label = label;
                             }});
        } else if (name == "URL") {
            appendValue(person.urls, labelForTokens(urlTable(), line.types()), unescapeText(text));
            labelled.append({line.group, [&person, index = person.urls->size() - 1](const QString &label) {
                                 (*person.urls)[index].label = label;
                             }});
        } else if (name == "ADR") {
            const QStringList parts = splitEscaped(text, u';');
            auto part = [&](int index) {
                return index < parts.size() ? presentText(unescapeText(parts[index])) : std::nullopt;
            };
            // The post-office box and the extended address ("Suite D2-630")
            // go on as further lines of the street.
            QStringList streetLines;
            // Part 2 is the street, 1 the extended address and 0 the post-office box. "PO Box
            // 5;Suite 2;1 Main St" gives the three lines "1 Main St", "Suite 2" and "PO Box 5";
            // blank parts add no line.
            for (const int index : {2, 1, 0}) {
                if (const std::optional<QString> line = part(index); hasText(line))
                    streetLines.append(*line);
            }
            ABAddress address;
            address.street = presentText(streetLines.join(u'\n'));
            address.city = part(3);
            address.state = part(4);
            address.zip = part(5);
            address.country = part(6);
            appendValue(person.addresses, labelForTokens(addressTable(), line.types()), address);
            labelled.append(
                {line.group, [&person, index = person.addresses->size() - 1](const QString &label) {
                     (*person.addresses)[index].label = label;
                 }});
        } else if (name == "IMPP" || legacyServiceProperties().contains(name)) {
            ABInstantMessage message;
            if (name == "IMPP") {
                // Passed on with its escapes, which instantMessageFromUri removes; unescaping here
                // as well would do it twice.
                message = instantMessageFromUri(text);
            } else {
                message.username = presentText(unescapeText(text));
                message.service = legacyServiceProperties().value(name);
            }
            appendValue(person.instantMessages, labelForTokens(instantMessageTable(), line.types()), message);
            labelled.append(
                {line.group, [&person, index = person.instantMessages->size() - 1](const QString &label) {
                     (*person.instantMessages)[index].label = label;
                 }});
        } else if (!bookkeepingProperties().contains(name)) {
            // Whatever else the card holds, under its own name.
            notKept(UnkeptValue::Kind::Other, unescapeText(text), name);
        }
    }
    if (!notes.isEmpty())
        person.note = notes.join(u'\n');
    if (!nicknames.isEmpty())
        person.nickname = nicknames.join(QLatin1String(", "));
    // A label of the user's own, given in the line's group.
    for (const Labelled &value : labelled) {
        // Done after the loop because a label line may stand before or after the line it names.
        // Values without a group, or whose group has no label, keep the label from their type
        // tokens.
        if (!value.group.isEmpty() && groupLabels.contains(value.group.toUpper()))
            value.setLabel(groupLabels.value(value.group.toUpper()));
    }
    // An X-CORVAN-FLAGS line that could be read goes before the card's kind, since it holds the
    // flags as a whole.
    if (!sawFlags && kindIsOrganization)
        person.flags = kABShowAsCompany;
    // A card may name its person in FN alone (N is optional in 4.0, and
    // empty on a company's card); an N with any part of a name stands.
    const bool nameIsEmpty = !hasText(person.firstName) && !hasText(person.lastName)
                             && !hasText(person.middleName) && !hasText(person.title)
                             && !hasText(person.suffix);
    if (hasText(formattedName) && nameIsEmpty) {
        const QString formatted = formattedName->trimmed();
        // The formatted name is the company's if the card is marked as one or if it equals the
        // organization, in any case of letters. FN "Acme" with ORG "Acme" therefore gives no
        // person's name, and FN "Ann Lee" with ORG "Acme" gives "Ann" and "Lee".
        const bool namesTheCompany =
            kindIsOrganization
            || (hasText(person.organization)
                && person.organization->trimmed().compare(formatted, Qt::CaseInsensitive) == 0);
        if (!namesTheCompany)
            takeNamesFromFormattedName(formatted, person);
        else if (!hasText(person.organization))
            person.organization = formatted;
    }
    return person;
}

// Cuts a line into physical lines of at most 75 bytes, each ended with CRLF. 200 bytes of ASCII
// become pieces of 75, 74 and 51 bytes, the last two with a space in front that logicalLines takes
// away again.
QByteArray foldLine(const QByteArray &line)
{
    QByteArray out;
    out.reserve(line.size() + line.size() / 70 * 3 + 2);
    qsizetype position = 0;
    bool first = true;
    while (true) {
        const qsizetype room = first ? FoldWidth : FoldWidth - 1;
        qsizetype end = position + room;
        // A rest that just fills the room is written whole, so a line of exactly 75 bytes is not
        // folded. An empty line gives a CRLF alone.
        if (end >= line.size()) {
            if (!first)
                out.append(' ');
            out.append(line.mid(position));
            out.append("\r\n");
            return out;
        }
        // Never cut inside a UTF-8 sequence: back up to a byte that starts a
        // character.
        while (end > position && (uchar(line[end]) & 0xC0) == 0x80)
            --end;
        // Reached when the whole piece consists of continuation bytes, which is not valid UTF-8.
        // Cutting at full width keeps the loop moving; with end equal to position it would not
        // finish.
        if (end == position)
            end = position + room;
        if (!first)
            out.append(' ');
        out.append(line.mid(position, end - position));
        out.append("\r\n");
        position = end;
        first = false;
    }
}

// N and FN are written for every person, even when empty; other properties get a line only if the
// person has a value for them. Values are escaped before they are handed to add or typed.
QByteArray writeCard(const ABPerson &person)
{
    QByteArray card;
    int group = 0;
    // Expects an escaped value, as a raw line break in it would end the line early. The value is
    // turned into UTF-8 before folding because the width counts bytes.
    auto add = [&card](const QByteArray &nameAndParameters, const QString &value) {
        card.append(foldLine(nameAndParameters + ':' + value.toUtf8()));
    };
    auto text = [](const std::optional<QString> &value) { return escapeText(value.value_or(QString())); };
    auto typed = [&](const QByteArray &name, const LabelTable &table, const QString &label,
                     const QString &value) {
        // A label from the table becomes type tokens. Another, say "Boat", gives "item1.TEL:..."
        // and "item1.X-LABEL:Boat", which readCard joins again through the group. The counter is
        // shared by all properties, so no two values of a card get the same group.
        if (const LabelTokens *entry = entryForLabel(table, label)) {
            add(name + ";TYPE=" + entry->tokens.join(u',').toUtf8(), value);
        } else {
            const QByteArray item = "item" + QByteArray::number(++group);
            add(item + '.' + name, value);
            add(item + ".X-LABEL", escapeText(label));
        }
    };

    card.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    add("N", QStringList {text(person.lastName), text(person.firstName), text(person.middleName),
                          text(person.title), text(person.suffix)}
                 .join(u';'));
    QStringList formatted;
    for (const auto &part :
         {person.title, person.firstName, person.middleName, person.lastName, person.suffix}) {
        if (part && !part->trimmed().isEmpty())
            formatted.append(part->trimmed());
    }
    // A person without any name is given the organization as FN. readCard finds it equal to ORG
    // and so does not split it into a first and a last name.
    if (formatted.isEmpty() && person.organization)
        formatted.append(*person.organization);
    add("FN", escapeText(formatted.join(u' ')));
    if (person.nickname)
        add("NICKNAME", text(person.nickname));
    if (person.maidenName)
        add("X-MAIDENNAME", text(person.maidenName));
    if (person.organization)
        add("ORG", text(person.organization));
    if (person.birthday && person.birthday->isValid())
        add("BDAY", person.birthday->toString(u"yyyy-MM-dd"));
    if (person.note)
        add("NOTE", text(person.note));
    for (const auto &phone : person.phones.value_or(ABMultiValue<QString>()))
        typed("TEL", phoneTable(), phone.label, escapeText(phone.value));
    for (const auto &address : person.addresses.value_or(ABMultiValue<ABAddress>())) {
        // The first two parts, post-office box and extended address, stay empty: readCard has
        // already merged them into the street, which goes out as the third part with its line
        // breaks escaped.
        const ABAddress &a = address.value;
        typed("ADR", addressTable(), address.label,
              QStringList {QString(), QString(), text(a.street), text(a.city), text(a.state), text(a.zip),
                           text(a.country)}
                  .join(u';'));
    }
    for (const auto &email : person.emails.value_or(ABMultiValue<QString>()))
        typed("EMAIL", emailTable(), email.label, escapeText(email.value));
    for (const auto &url : person.urls.value_or(ABMultiValue<QString>()))
        typed("URL", urlTable(), url.label, escapeUri(url.value));
    for (const auto &message : person.instantMessages.value_or(ABMultiValue<ABInstantMessage>()))
        typed("IMPP", instantMessageTable(), message.label, uriForInstantMessage(message.value));
    if (!person.imageData.isEmpty()) {
        const QByteArray &image = person.imageData;
        // The type is told from the first bytes of the image; data that match none of the patterns
        // are labelled JPEG.
        const char *type = image.startsWith("\xFF\xD8")                        ? "JPEG"
                           : image.startsWith("\x89PNG")                       ? "PNG"
                           : image.startsWith("GIF8")                          ? "GIF"
                           : image.startsWith("II*") || image.startsWith("MM") ? "TIFF"
                                                                               : "JPEG";
        add(QByteArray("PHOTO;ENCODING=b;TYPE=") + type, QString::fromLatin1(image.toBase64()));
    }
    if (person.flags)
        add("X-CORVAN-FLAGS", QString::number(*person.flags));
    for (auto it = person.customProperties.cbegin(); it != person.customProperties.cend(); ++it) {
        // A map is written as compact JSON and anything else as its text, the two forms that
        // customValue tells apart when reading.
        const QString value =
            it.value().typeId() == QMetaType::QVariantMap ? QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(it.value().toMap())).toJson(QJsonDocument::Compact))
                                                          : it.value().toString();
        // The name stands in double quotes so that it may hold ";", ":" or ",". Quotes inside it
        // are removed, because parseLine knows no escape for them and would end the name there.
        add("X-CORVAN-PROPERTY;NAME=\"" + it.key().toUtf8().replace('"', "") + '"', escapeText(value));
    }
    if (person.uid)
        add("UID", text(person.uid));
    // Converted to UTC, so the time is written with a "Z" and means the same moment wherever the
    // card is read.
    if (person.creationDate && person.creationDate->isValid())
        add("REV", person.creationDate->toUTC().toString(Qt::ISODate));
    card.append("END:VCARD\r\n");
    return card;
}

} // namespace VCardCodec
