#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

// A small in-memory tree of an XML document part, read with Qt's stream
// reader without namespace processing (prefixed names stay as written, so a
// part is written back with the prefixes and declarations it came with) and
// written back with the stream writer. Enough for the merges, which move and
// copy runs, paragraphs and table rows of office documents.
struct XmlNode
{
    enum Kind { Element, Text, CData, Comment, ProcessingInstruction };

    Kind kind = Element;
    QString name; // qualified name of an element, target of an instruction
    QXmlStreamAttributes attributes;
    QString text; // character data, comment text or instruction data
    std::vector<XmlNode> children;

    static XmlNode element(const QString &name) { return XmlNode {Element, name, {}, {}, {}}; }
    static XmlNode textNode(const QString &text) { return XmlNode {Text, {}, {}, text, {}}; }

    bool isElement(QStringView qualifiedName) const { return kind == Element && name == qualifiedName; }
    QString attribute(QStringView qualifiedName) const
    {
        return attributes.value(qualifiedName.toString()).toString();
    }
    void setAttribute(const QString &qualifiedName, const QString &value);
    // The first child element of that name, or null.
    XmlNode *child(QStringView qualifiedName);
    const XmlNode *child(QStringView qualifiedName) const;
    // The text of every text node below, in order.
    QString innerText() const;
};

struct XmlDocument
{
    XmlNode root; // a nameless element holding the top-level nodes
    bool standalone = false;
    bool hasStandalone = false;

    // False, with the reader's message, for a part that is not well-formed,
    // that carries a document type declaration (office parts have none, and
    // one could declare entities that expand without end) or whose elements
    // nest deeper than OfficeXml::MaximumDepth. The tree's own walks (the
    // merges, copies, destruction) follow its nesting, so the depth is
    // bounded where the tree is made.
    bool parse(const QByteArray &data, QString *errorString = nullptr);
    // Written without recursion, whatever the depth of a tree built in code.
    QByteArray serialize() const;
};

namespace OfficeXml {

// How deep elements may nest in a part the merges read. Word's own
// documents stay far below it, nested tables included; a part beyond it is
// refused as a damaged or hostile template.
inline constexpr int MaximumDepth = 1000;

// True when the bytes are one well-formed XML document without a document
// type declaration and without elements nested deeper than MaximumDepth.
bool isWellFormed(const QByteArray &data, QString *errorString = nullptr);

// The text without the characters that XML 1.0 forbids (control characters
// other than tab, line feed and carriage return, unpaired surrogates,
// U+FFFE and U+FFFF).
QString withoutForbiddenCharacters(const QString &text);

// The text as XML character data for raw XML text: forbidden characters
// dropped, then "&", "<", ">", '"' and "'" as entity references.
QString escapedCharacterData(const QString &text);

} // namespace OfficeXml
