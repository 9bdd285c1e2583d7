/*
 * Checks the bytes of an XML part before others rely on it, and makes plain text fit for XML. The
 * check walks the tokens of a stream reader without building a tree, so its memory use does not
 * grow into a full document model. The text functions build on each other: escaping first drops
 * the forbidden characters, then replaces the five special ones.
 */
#include "documents/OfficeXml.h"

#include <QXmlStreamReader>

namespace OfficeXml {

QString tooDeepMessage()
{
    return QStringLiteral("elements nested deeper than %1 levels").arg(OfficeXml::MaximumDepth);
}

bool isWellFormed(const QByteArray &data, QString *errorString)
{
    QXmlStreamReader reader(data);
    bool sawElement = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The declaration comes before the root element, so the check stops before any entity it
        // declares could be expanded.
        if (token == QXmlStreamReader::DTD) {
            if (errorString)
                *errorString = QStringLiteral("document type declarations are not accepted");
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            sawElement = true;
            // The root element has depth 1, so 1000 nested levels pass and the next start tag
            // fails.
            if (++depth > MaximumDepth) {
                if (errorString)
                    *errorString = tooDeepMessage();
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // The loop also ends at a parse error, because atEnd() is then true; only this check tells it
    // from a proper end.
    if (reader.hasError()) {
        if (errorString)
            *errorString = reader.errorString();
        return false;
    }
    if (!sawElement && errorString)
        *errorString = QStringLiteral("no root element");
    return sawElement;
}

QString withoutForbiddenCharacters(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            // A valid pair is copied as two units and the index moves past both. A high surrogate
            // without its partner is dropped, and the unit after it is judged on its own.
            if (i + 1 < length && text.at(i + 1).isLowSurrogate()) {
                result.append(c);
                result.append(text.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        result.append(c);
    }
    return result;
}

QString escapedCharacterData(const QString &text)
{
    const QString clean = withoutForbiddenCharacters(text);
    QString result;
    result.reserve(clean.size() + 16);
    for (const QChar c : clean) {
        // Each source character is looked at once, so the "&" of an entity written here is not
        // escaped again.
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        case '\'':
            result += QLatin1String("&apos;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

} // namespace OfficeXml
