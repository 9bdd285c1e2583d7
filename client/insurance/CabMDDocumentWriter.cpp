#include "insurance/CabMDDocumentWriter.h"

CabMDDocumentWriter::CabMDDocumentWriter(const char *root)
    : m_root(root)
    , m_document(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))
{
    open(root);
}

void CabMDDocumentWriter::open(const char *element)
{
    m_document += '<';
    m_document += element;
    m_document += '>';
}

void CabMDDocumentWriter::close(const char *element)
{
    m_document += "</";
    m_document += element;
    m_document += '>';
}

bool CabMDDocumentWriter::isXmlText(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c))
            return false;
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
                             || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed)
            return false;
    }
    return true;
}

void CabMDDocumentWriter::text(const char *element, const char *field, const std::optional<QString> &value)
{
    open(element);
    if (value) {
        if (!m_invalidField && !isXmlText(*value))
            m_invalidField = QString::fromLatin1(field);
        QByteArray escaped;
        escaped.reserve(value->size());
        for (const char byte : value->toUtf8()) {
            switch (byte) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += byte;
            }
        }
        m_document += escaped;
    }
    close(element);
}

void CabMDDocumentWriter::date(const char *element, const std::optional<QDate> &value)
{
    open(element);
    if (value && value->isValid())
        m_document += value->toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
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
    close(m_root.constData());
    if (invalidField)
        *invalidField = m_invalidField;
    return m_document;
}
