/*
 * Turns the bytes of an XML part into a tree of nodes and writes such a tree back as bytes.
 * Parsing follows the stream reader's tokens with a stack of open elements whose top receives each
 * new node; at the bottom lies the nameless root, which takes what stands outside the document
 * element. Writing walks the tree with a stack of its own and puts start and end tags around the
 * children. The two standalone flags carry that setting of the XML declaration from reading to
 * writing.
 */
#include "documents/XmlDocument.h"

#include "documents/OfficeXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

bool XmlDocument::parse(const QByteArray &data, QString *errorString)
{
    root = XmlNode::element(QString());
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    // These pointers stay valid while the vectors grow, because only the innermost open element
    // gains children and no entry points into that element's own vector. Adding a node to an outer
    // element while an inner one is open could move the inner one in memory.
    std::vector<XmlNode *> stack {&root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The reader answers false both for standalone="no" and for a declaration without the
            // attribute; the search in the bytes tells the two apart.
            hasStandalone = data.left(200).contains("standalone=");
            standalone = reader.isStandaloneDocument();
            break;
        case QXmlStreamReader::DTD:
            if (errorString)
                *errorString = QStringLiteral("document type declarations are not accepted");
            return false;
        case QXmlStreamReader::StartElement: {
            // The root is one entry, so the size equals the depth of the element about to open:
            // with a limit of 3, sizes 1 to 3 pass and a fourth nested element is refused.
            if (qsizetype(stack.size()) > OfficeXml::MaximumDepth) {
                if (errorString)
                    *errorString = OfficeXml::tooDeepMessage();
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
        // An invalid token ends up here as well; atEnd() then stops the loop and the error is
        // reported below it.
        default:
            break;
        }
    }
    if (reader.hasError()) {
        if (errorString)
            *errorString = reader.errorString();
        // The nodes read before the error stay in root, so only a true result means a whole tree.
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
            // The last entry to go is the parent itself, whose start was not written here, so it
            // gets no end tag either.
            if (!open.empty())
                writer.writeEndElement();
            continue;
        }
        // The index moves on before emplace_back below, which may reallocate the stack and leave
        // node and next dangling; child refers into the tree and is not affected.
        const XmlNode &child = node->children[next++];
        writeOpening(writer, child);
        // This must agree with the choice in writeOpening: an element written as empty has no end
        // tag to come.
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
