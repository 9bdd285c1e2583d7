#include "insurance/CabMDDocumentWriter.h"

#include <charconv>

namespace {

// A claim document with its services fits in this many bytes; one
// allocation then holds the whole document.
constexpr qsizetype TypicalDocumentSize = 1024;

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes c as UTF-8 at out; returns the end of what was written.
char *putUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

char *putText(char *out, const char *text, qsizetype size)
{
    return std::copy(text, text + size, out);
}

} // namespace

CabMDDocumentWriter::CabMDDocumentWriter(const char *root)
    : m_root(root)
{
    m_document.reserve(TypicalDocumentSize);
    m_document += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    open(root);
}

char *CabMDDocumentWriter::extend(qsizetype size)
{
    const qsizetype start = m_document.size();
    m_document.resize(start + size);
    return m_document.data() + start;
}

void CabMDDocumentWriter::open(const char *element)
{
    // A tag is written at once, not a character at a time.
    const qsizetype length = qstrlen(element);
    char *out = extend(length + 2);
    *out++ = '<';
    out = putText(out, element, length);
    *out = '>';
}

void CabMDDocumentWriter::close(const char *element)
{
    const qsizetype length = qstrlen(element);
    char *out = extend(length + 3);
    *out++ = '<';
    *out++ = '/';
    out = putText(out, element, length);
    *out = '>';
}

bool CabMDDocumentWriter::appendCharacterData(QStringView value)
{
    // One pass over the UTF-16 text, straight into the document: each unit
    // takes at most five bytes ("&amp;"; three for a character of one unit in
    // UTF-8, four for a pair of two).
    char *out = extend(5 * value.size());
    bool allowed = true;
    const char16_t *unit = value.utf16();
    const char16_t *const end = unit + value.size();
    for (; unit != end; ++unit) {
        char32_t c = *unit;
        switch (c) {
        case u'&':
            out = putText(out, "&amp;", 5);
            continue;
        case u'<':
            out = putText(out, "&lt;", 4);
            continue;
        case u'>':
            out = putText(out, "&gt;", 4);
            continue;
        default:
            break;
        }
        if (QChar::isHighSurrogate(c) && unit + 1 != end && QChar::isLowSurrogate(unit[1])) {
            c = QChar::surrogateToUcs4(char16_t(c), unit[1]);
            ++unit;
        } else if (QChar::isSurrogate(c)) {
            // Not text at all: the document is not sent; the mark stands in.
            allowed = false;
            c = QChar::ReplacementCharacter;
        }
        if (!isXmlCharacter(c))
            allowed = false;
        out = putUtf8(out, c);
    }
    m_document.resize(out - m_document.constData());
    return allowed;
}

void CabMDDocumentWriter::text(const char *element, const char *field, QStringView value)
{
    open(element);
    if (!appendCharacterData(value) && !m_invalidField)
        m_invalidField = QString::fromLatin1(field);
    close(element);
}

void CabMDDocumentWriter::text(const char *element, const char *field, const std::optional<QString> &value)
{
    if (value) {
        text(element, field, QStringView(*value));
        return;
    }
    open(element);
    close(element);
}

void CabMDDocumentWriter::number(const char *element, quint64 value)
{
    open(element);
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
    m_document.append(digits, written.ptr - digits);
    close(element);
}

void CabMDDocumentWriter::date(const char *element, const std::optional<QDate> &value)
{
    open(element);
    if (value && value->isValid()) {
        int year = 0, month = 0, day = 0;
        value->getDate(&year, &month, &day);
        if (year >= 1000 && year <= 9999) {
            // The pattern "yyyy-MM-dd" written by hand: parsing the pattern
            // would cost more than the rest of the element.
            char text[10];
            for (int i = 3, rest = year; i >= 0; --i, rest /= 10)
                text[i] = char('0' + rest % 10);
            text[4] = '-';
            text[5] = char('0' + month / 10);
            text[6] = char('0' + month % 10);
            text[7] = '-';
            text[8] = char('0' + day / 10);
            text[9] = char('0' + day % 10);
            m_document.append(text, sizeof text);
        } else {
            m_document += value->toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        }
    }
    close(element);
}

void CabMDDocumentWriter::careProvider(const std::optional<QString> &providerNumber,
                                       const std::optional<QString> &groupNumber,
                                       const std::optional<QString> &department)
{
    open("careProvider");
    text("providerNumber", "careProviderProviderNumber", providerNumber);
    if (groupNumber)
        text("groupNumber", "careProviderGroupNumber", groupNumber);
    if (department)
        text("department", "careProviderDepartment", department);
    close("careProvider");
}

QByteArray CabMDDocumentWriter::finish(std::optional<QString> *invalidField)
{
    close(m_root);
    if (invalidField)
        *invalidField = m_invalidField;
    return m_document;
}
