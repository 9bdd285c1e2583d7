#pragma once

#include "documents/XmlDocument.h"

#include <QByteArray>
#include <QString>

namespace OfficeXml {

// How deep elements may nest in a part the merges read. Word's own
// documents stay far below it, nested tables included; a part beyond it is
// refused as a damaged or hostile template.
inline constexpr int MaximumDepth = 1000;
// The refusal of a part nested deeper than that.
QString tooDeepMessage();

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
