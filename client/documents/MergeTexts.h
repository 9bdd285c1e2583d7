#pragma once

#include <QString>

#include <optional>

// The catalogue texts a merge reads: a catalogue text by key and the name of
// a code-table entry, both in a language ("en", "fr"; empty for the
// catalogue's default language). The text catalogue answers them; a merge
// reads them from its own thread, so an implementation must allow that.
class MergeTexts
{
public:
    virtual ~MergeTexts() = default;
    virtual QString text(const QString &key, const QString &languageCode) const = 0;
    // None when the category has no entry for the tag.
    virtual std::optional<QString> codeTableName(const QString &categoryKey, qint64 tag,
                                                 const QString &languageCode) const = 0;
};
