/*
 * Looks up and changes the attributes, child elements and text of one tree node; the lookups go
 * one level deep, while the text is gathered through all levels.
 */
#include "documents/XmlNode.h"

void XmlNode::setAttribute(const QString &qualifiedName, const QString &value)
{
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes.at(i).qualifiedName() == qualifiedName) {
            // Replaced in place, so the attribute keeps its position among the others.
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
    // The cast is sound because the other overload only reads.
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
