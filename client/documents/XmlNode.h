#pragma once

#include <QString>
#include <QStringView>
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
