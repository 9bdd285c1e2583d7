#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

// Merge tokens: "$:" + key + ":$" in a template or text. Keys match exactly
// and case-sensitively; a token whose key the dictionary lacks stays as it
// is, and a value is inserted literally (a value that looks like a token is
// not expanded). A key runs to the first ":$" after its "$:", whatever lies
// between, another "$:" included.
namespace MergeTokens {

using TokenDictionary = QHash<QString, QString>;

// Calls `found` for every token whose key the dictionary holds, left to
// right, with the token's start and end (past its ":$") in the text and the
// value. One pass over the text.
void forEachToken(QStringView text, const TokenDictionary &dictionary,
                  const std::function<void(qsizetype start, qsizetype end, const QString &value)> &found);

// The text with its tokens replaced, built in one pass.
QString swapTokens(QStringView text, const TokenDictionary &dictionary);

} // namespace MergeTokens
