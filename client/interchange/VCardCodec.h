#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class ABPerson;

// Our vCard 3.0 reader and writer (RFC 2425/2426).
//
// Writing: UTF-8 without a byte-order mark, CRLF line ends, lines folded at
// 75 octets (a continuation begins with one space) without ever splitting a
// UTF-8 sequence; text values escaped (backslash, comma, semicolon, line
// break); the picture as base64 JPEG. A detail row's label goes into the
// TYPE parameter when it is one of the address book's labels, else into an
// X-LABEL property of the same group ("item1.TEL", "item1.X-LABEL").
//
// Reading: UTF-8, or UTF-16 of either byte order (with a byte-order mark, or
// recognised by its zero bytes); CRLF, LF or CR line ends; folded lines;
// the CHARSET parameter (UTF-8, UTF-16, ISO-8859-1, US-ASCII, Windows-1252,
// and whatever else the text codecs know); ENCODING=QUOTED-PRINTABLE (with
// soft line breaks) and ENCODING=b / BASE64; vCard 2.1 bare type parameters
// ("TEL;WORK;FAX"). Property and parameter names are case-insensitive.
//
// Cards of later versions and other address books read as far as a person
// holds them: a card whose N gives no name takes it from FN, a post-office
// box and an extended address become further lines of the street, "tel:"
// URIs are read as the number (with its extension), and a group's
// X-ABLabel names its value like X-LABEL. What a person has no place for
// is listed for whoever reads the card (UnkeptValue); only the card's own
// bookkeeping (VERSION, PRODID, UID, REV, ...) goes unmentioned. Line breaks
// in values read as line feeds, whatever the card encoded.
namespace VCardCodec {

// A value of a card that no field of a person takes, as the card gives it
// (unescaped).
struct UnkeptValue
{
    enum class Kind {
        Gender,
        Birthday,
        Department,
        JobTitle,
        Role,
        Anniversary,
        Date,
        RelatedName,
        Groups,
        Language,
        PhoneticName,
        GeographicPosition,
        PublicKey,
        TimeZone,
        // Any other property, named by property
        Other
    };
    Kind kind;
    QString value; // empty for a binary value (a key, a sound, a logo)
    QByteArray property = {}; // the property's name, for Other
    friend bool operator==(const UnkeptValue &, const UnkeptValue &) = default;
};

// The whole data as text: UTF-16 of either byte order when it starts with
// its byte-order mark (or looks like UTF-16 by its zero bytes), UTF-8
// otherwise, where a byte that is not valid UTF-8 reads as Windows-1252.
QString decodeText(const QByteArray &data);

// The cards of the data, in file order, each a data item of its own: the
// bytes from its "BEGIN:VCARD" line up to and including the line end of its
// "END:VCARD" line, or, for UTF-16 data, that text as UTF-16 with a
// byte-order mark in the data's byte order. Markers are found at the start
// of a line, in any case; text outside cards is ignored; a card without its
// end line is not given.
QList<QByteArray> splitCards(const QByteArray &data);

// No card of a real address book comes near these: a card past either is
// refused as a whole rather than read (its text would fill the summary and
// the note field with what no office keeps).
constexpr qsizetype MaximumCardBytes = 16 * 1024 * 1024;
constexpr qsizetype MaximumCardLines = 10000;

// The first card of the data as a person; none (with the reason, from the
// text catalogue) when there is none, it has no BEGIN/END pair, or it is
// larger than MaximumCardBytes or holds more than MaximumCardLines lines. unkept, when given, receives the
// card's values that the person could not take, in card order.
// The reason readCard gives for a card past those sizes.
QString tooLargeCardText();

std::optional<ABPerson> readCard(const QByteArray &data, QString *error = nullptr,
                                 QList<UnkeptValue> *unkept = nullptr);
QByteArray writeCard(const ABPerson &person);

// One content line folded at 75 octets, each physical line ended by CRLF.
QByteArray foldLine(const QByteArray &line);

} // namespace VCardCodec
