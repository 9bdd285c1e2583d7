#include "documents/OfficeXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

void XmlNode::setAttribute(const QString &qualifiedName, const QString &value)
{
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes.at(i).qualifiedName() == qualifiedName) {
            attributes.replace(i, QXmlStreamAttribute(qualifiedName, value));
            return;
        }
    }
    attributes.append(qualifiedName, value);
}

XmlNode *XmlNode::child(QStringView qualifiedName)
{
    for (XmlNode &node : children) {
        if (node.isElement(qualifiedName))
            return &node;
    }
    return nullptr;
}

const XmlNode *XmlNode::child(QStringView qualifiedName) const
{
    return const_cast<XmlNode *>(this)->child(qualifiedName);
}

QString XmlNode::innerText() const
{
    if (kind == Text || kind == CData)
        return text;
    QString result;
    for (const XmlNode &node : children)
        result += node.innerText();
    return result;
}

namespace {

QString tooDeepMessage()
{
    return QStringLiteral("elements nested deeper than %1 levels").arg(OfficeXml::MaximumDepth);
}

} // namespace

bool XmlDocument::parse(const QByteArray &data, QString *errorString)
{
    root = XmlNode::element(QString());
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    std::vector<XmlNode *> stack {&root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            hasStandalone = data.left(200).contains("standalone=");
            standalone = reader.isStandaloneDocument();
            break;
        case QXmlStreamReader::DTD:
            if (errorString)
                *errorString = QStringLiteral("document type declarations are not accepted");
            return false;
        case QXmlStreamReader::StartElement: {
            if (qsizetype(stack.size()) > OfficeXml::MaximumDepth) {
                if (errorString)
                    *errorString = tooDeepMessage();
                root = XmlNode::element(QString());
                return false;
            }
            XmlNode node = XmlNode::element(reader.qualifiedName().toString());
            node.attributes = reader.attributes();
            stack.back()->children.push_back(std::move(node));
            stack.push_back(&stack.back()->children.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            XmlNode node = XmlNode::textNode(reader.text().toString());
            if (reader.isCDATA())
                node.kind = XmlNode::CData;
            stack.back()->children.push_back(std::move(node));
            break;
        }
        case QXmlStreamReader::Comment:
            stack.back()->children.push_back(
                XmlNode {XmlNode::Comment, {}, {}, reader.text().toString(), {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            stack.back()->children.push_back(XmlNode {XmlNode::ProcessingInstruction,
                                                      reader.processingInstructionTarget().toString(),
                                                      {},
                                                      reader.processingInstructionData().toString(),
                                                      {}});
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (errorString)
            *errorString = reader.errorString();
        return false;
    }
    return true;
}

namespace {

// A node without children, or the start of an element; the end of an
// element is written when its children are done.
void writeOpening(QXmlStreamWriter &writer, const XmlNode &node)
{
    switch (node.kind) {
    case XmlNode::Element:
        if (node.children.empty()) {
            writer.writeEmptyElement(node.name);
            writer.writeAttributes(node.attributes);
        } else {
            writer.writeStartElement(node.name);
            writer.writeAttributes(node.attributes);
        }
        return;
    case XmlNode::Text:
        writer.writeCharacters(OfficeXml::withoutForbiddenCharacters(node.text));
        return;
    case XmlNode::CData:
        writer.writeCDATA(node.text);
        return;
    case XmlNode::Comment:
        writer.writeComment(node.text);
        return;
    case XmlNode::ProcessingInstruction:
        writer.writeProcessingInstruction(node.name, node.text);
        return;
    }
}

// Depth first with a stack of its own: each entry is an element whose
// children are being written and the index of the next one.
void writeNodes(QXmlStreamWriter &writer, const XmlNode &parent)
{
    std::vector<std::pair<const XmlNode *, size_t>> open {{&parent, 0}};
    while (!open.empty()) {
        auto &[node, next] = open.back();
        if (next == node->children.size()) {
            open.pop_back();
            if (!open.empty())
                writer.writeEndElement();
            continue;
        }
        const XmlNode &child = node->children[next++];
        writeOpening(writer, child);
        if (child.kind == XmlNode::Element && !child.children.empty())
            open.emplace_back(&child, 0);
    }
}

} // namespace

QByteArray XmlDocument::serialize() const
{
    QByteArray data;
    QXmlStreamWriter writer(&data);
    writer.setAutoFormatting(false);
    if (hasStandalone)
        writer.writeStartDocument(QStringLiteral("1.0"), standalone);
    else
        writer.writeStartDocument(QStringLiteral("1.0"));
    writeNodes(writer, root);
    writer.writeEndDocument();
    return data;
}

namespace OfficeXml {

bool isWellFormed(const QByteArray &data, QString *errorString)
{
    QXmlStreamReader reader(data);
    bool sawElement = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            if (errorString)
                *errorString = QStringLiteral("document type declarations are not accepted");
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            sawElement = true;
            if (++depth > MaximumDepth) {
                if (errorString)
                    *errorString = tooDeepMessage();
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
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
