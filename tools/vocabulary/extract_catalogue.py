#!/usr/bin/env python3
"""Writes the declarative source of the tagged vocabularies from a Markdown
list of categories.

    extract_catalogue.py LIST.md > resources/vocabulary/CorvanStrings.toml

Each category is one bullet line of the form

    - `CorvanStrings_<Name>` (<count>): <tag> "<text>", <tag> "<text>", ...

Categories whose texts hold no ASCII letter or digit (number patterns such as
"###-##-####") get identifiers made from their tags; the generator checks that
rule again. The script stops unless it finds 52 categories with 425 entries
and every category holds the count its line states.
"""

from __future__ import annotations

import re
import sys

CATEGORY_LINE = re.compile(r"^- `CorvanStrings_(\w+)` \((\d+)\): (.*)$")
ENTRY = re.compile(r'(-?\d+) "([^"]*)"')
EXPECTED_CATEGORIES = 52
EXPECTED_ENTRIES = 425


def toml_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    categories = []
    with open(argv[1], encoding="utf-8") as handle:
        for line in handle:
            match = CATEGORY_LINE.match(line.rstrip("\n"))
            if not match:
                continue
            name, count, rest = match.group(1), int(match.group(2)), match.group(3)
            entries = [(int(tag), text) for tag, text in ENTRY.findall(rest)]
            if len(entries) != count:
                print(f"{name}: {len(entries)} entries found, the line states {count}", file=sys.stderr)
                return 1
            categories.append((name, entries))
    total = sum(len(entries) for _, entries in categories)
    if len(categories) != EXPECTED_CATEGORIES or total != EXPECTED_ENTRIES:
        print(f"found {len(categories)} categories with {total} entries, "
              f"expected {EXPECTED_CATEGORIES} with {EXPECTED_ENTRIES}", file=sys.stderr)
        return 1

    out = sys.stdout
    out.write("# The tagged vocabularies: every coded integer column's meaning.\n")
    out.write("# Categories in registration order (ascending ASCII order of their keys),\n")
    out.write("# entries in ascending tag order. The English texts are kept exactly as\n")
    out.write("# written, misspellings included: the identifiers (localization keys) are\n")
    out.write("# derived from them. Written by tools/vocabulary/extract_catalogue.py.\n\n")
    out.write(f"categories = {len(categories)}\nentries = {total}\n")
    for name, entries in categories:
        tagged = not any(c.isascii() and c.isalnum() for _, text in entries for c in text)
        out.write(f"\n[[category]]\nname = {toml_string(name)}\n")
        if tagged:
            out.write("identifier_from_tag = true\n")
        out.write("entries = [\n")
        for tag, text in entries:
            out.write(f"  {{ tag = {tag}, text = {toml_string(text)} }},\n")
        out.write("]\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
