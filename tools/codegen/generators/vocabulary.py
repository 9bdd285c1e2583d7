"""The tagged vocabularies: the class CorvanStrings with its exported category
keys, its registration table and one lookup per category, generated from the
declarative catalogue (resources/vocabulary/CorvanStrings.toml).

Invariants checked: the stated numbers of categories and entries; category
names are identifiers in strictly ascending ASCII order (the registration
order); tags strictly ascending within a category; every identifier distinct;
a category whose texts hold no ASCII letter or digit takes identifiers from
its tags (and only such a category)."""

from __future__ import annotations

import pathlib
import re

from codegen_support import SourceError, banner, load_toml, utf16_literal

KEY_PREFIX = "CorvanStrings_"
NAME = re.compile(r"^[A-Za-z][A-Za-z0-9]*$")
INT64_MIN, INT64_MAX = -(2**63), 2**63 - 1


def ascii_alnum(text: str) -> str:
    return "".join(c for c in text if c.isascii() and c.isalnum())


def load(source: pathlib.Path) -> list[dict]:
    data = load_toml(source)
    seen_identifiers: dict[str, str] = {}
    previous_name = None
    total = 0
    result = []
    for category in data.get("category", []):
        name = category.get("name")
        if not isinstance(name, str) or not NAME.match(name):
            raise SourceError(source, f"category name {name!r} is not an identifier")
        if previous_name is not None and not previous_name < name:
            raise SourceError(source, f"category {name} breaks the ascending order (after {previous_name})")
        previous_name = name
        key = KEY_PREFIX + name
        from_tag = category.get("identifier_from_tag", False)
        entries = category.get("entries", [])
        if not entries:
            raise SourceError(source, f"category {name} has no entries")
        previous_tag = None
        rows = []
        for entry in entries:
            tag, text = entry.get("tag"), entry.get("text")
            if isinstance(tag, bool) or not isinstance(tag, int) or not INT64_MIN < tag <= INT64_MAX:
                raise SourceError(source, f"{name}: tag {tag!r} is not a 64-bit integer")
            if not isinstance(text, str) or not text:
                raise SourceError(source, f"{name} {tag}: the text is missing")
            if previous_tag is not None and not previous_tag < tag:
                raise SourceError(source, f"{name}: tag {tag} breaks the ascending order (after {previous_tag})")
            previous_tag = tag
            letters = ascii_alnum(text)
            if from_tag and letters:
                raise SourceError(source, f"{name} {tag}: identifiers come from tags, but {text!r} has letters or digits")
            if not from_tag and not letters:
                raise SourceError(source, f"{name} {tag}: {text!r} has no letter or digit to make an identifier of")
            identifier = f"{key}_{tag}" if from_tag else f"{key}_{letters}"
            if identifier in seen_identifiers:
                raise SourceError(source, f"{name} {tag}: identifier {identifier} repeats {seen_identifiers[identifier]}")
            seen_identifiers[identifier] = f"{name} {tag}"
            rows.append((tag, identifier, text))
        total += len(rows)
        result.append({"name": name, "key": key, "entries": rows})

    if data.get("categories") != len(result):
        raise SourceError(source, f"{len(result)} categories, the source states {data.get('categories')}")
    if data.get("entries") != total:
        raise SourceError(source, f"{total} entries, the source states {data.get('entries')}")
    return result


def header(sources, categories) -> str:
    lines = [banner(sources), '#pragma once\n\n#include "vocabulary/QDStringManager.h"\n\n#include <QString>\n\n']
    lines.append("// The category keys, each holding its own name. Inline, so that they are\n")
    lines.append("// initialised before any static object of a file that includes this one.\n")
    for category in categories:
        key = category["key"]
        lines.append(f'inline const QString {key} = QStringLiteral("{key}");\n')
    lines.append("""
// The system's catalogue of tagged vocabularies: what every coded integer
// column of the practice database means. The database stores the tag, the
// identifier is the localization key, the name is shown. One read-only
// instance, filled on first use.
class CorvanStrings : public QDStringManager
{
public:
    static const CorvanStrings &sharedInstance();

    // stringForKey() of each category.
""")
    for category in categories:
        lines.append(f"    QString stringFor{category['name']}Tag(qint64 tag) const;\n")
    lines.append("""
protected:
    void loadStrings() override;

private:
    CorvanStrings();
};
""")
    return "".join(lines)


def source_file(sources, categories) -> str:
    lines = [banner(sources), '#include "vocabulary/CorvanStrings.h"\n\n#include <QStringView>\n\nnamespace {\n\n']
    lines.append("const QString *const categoryKeys[] = {\n")
    for category in categories:
        lines.append(f"    &{category['key']},\n")
    lines.append("};\n\nstruct Entry\n{\n    int category;\n    qint64 tag;\n"
                 "    QStringView identifier;\n    QStringView text;\n};\n\n")
    lines.append("// In registration order: categories by key, entries by tag.\nconst Entry entries[] = {\n")
    for index, category in enumerate(categories):
        for tag, identifier, text in category["entries"]:
            lines.append(f"    {{{index}, {tag}, {utf16_literal(identifier)}, {utf16_literal(text)}}},\n")
    lines.append("};\n\n} // namespace\n\n")
    lines.append("""CorvanStrings::CorvanStrings()
{
    loadStrings();
}

const CorvanStrings &CorvanStrings::sharedInstance()
{
    static const CorvanStrings instance;
    return instance;
}

void CorvanStrings::loadStrings()
{
    QDStringManager::loadStrings();
    // The names are the English texts until the text catalogue supplies
    // translations; a display in another language goes through the identifier.
    for (const Entry &entry : entries) {
        addStringWithTag(entry.tag, entry.identifier.toString(), entry.text.toString(),
                         *categoryKeys[entry.category]);
    }
}
""")
    for category in categories:
        lines.append(f"\nQString CorvanStrings::stringFor{category['name']}Tag(qint64 tag) const\n{{\n"
                     f"    return stringForKey({category['key']}, tag);\n}}\n")
    return "".join(lines)


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    if len(sources) != 1:
        raise SourceError("vocabulary", "expects exactly one catalogue source")
    categories = load(sources[0])
    return {
        "CorvanStrings.h": header(sources, categories),
        "CorvanStrings.cpp": source_file(sources, categories),
    }
