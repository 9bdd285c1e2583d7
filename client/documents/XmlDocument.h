#pragma once

#include "documents/XmlNode.h"

#include <QByteArray>
#include <QString>

// A part of an office document as a tree of XmlNode.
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
