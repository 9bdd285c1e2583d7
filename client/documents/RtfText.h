#pragma once

#include "documents/MergeTokens.h"

#include <QByteArray>

// Token replacement in RTF source. The tokens are searched in the text a
// reader sees (destinations such as the font and colour tables, pictures
// and "\*" groups left out; escaped and Unicode characters, paragraph marks
// and tabs read as their characters), so a token whose characters carry
// formatting changes is still found. The value takes the place of the
// token's first character, inside that character's formatting; the token's
// other characters are removed and the formatting commands between them
// stay, so the groups of the document keep their balance.
namespace RtfText {

// How deep groups may nest; a document beyond it is refused.
inline constexpr qsizetype MaximumGroupDepth = 1000;

// The RTF with its tokens replaced; the RTF unchanged when it holds none.
// False in `ok`, with the reason, for data that is no RTF document
// ("{\rtf" at its start) or whose groups nest deeper than
// MaximumGroupDepth. Besides the source and the result it keeps only the
// visible text while it works.
QByteArray swapTokens(const QByteArray &rtf, const MergeTokens::TokenDictionary &dictionary, bool *ok,
                      QString *reason = nullptr);

// The text as RTF characters: "\", "{" and "}" escaped, line breaks as
// paragraph marks, tabs as tab commands, characters beyond ASCII as Unicode
// commands followed by `fallbackCount` question marks; other control
// characters dropped.
QByteArray escaped(const QString &text, int fallbackCount);

// The text a reader sees, as the token search reads it (up to the
// first group beyond MaximumGroupDepth).
QString visibleText(const QByteArray &rtf);

} // namespace RtfText
