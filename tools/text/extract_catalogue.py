#!/usr/bin/env python3
"""Writes the text catalogue's tables of English texts from the Markdown
chapter that lists them.

    extract_catalogue.py CHAPTER.md OUT_DIR

The chapter holds one section per table (headed "# <label> N.NNN: Texts of
..."), each with tables of rows

    | `key` | "English text" |
    | `key` | "English text" | what the callers put into the placeholders |

and the section of the catalogue class, which names the texts whose default
is their own key and the texts derived from another one. A row whose text
cell is not a quoted text (a derived text, or a wording the chapter leaves to
us) is listed in the manifest instead; the wordings that are ours live in
chosen.strings, which this script never writes.

Inside a quoted text, \\n and \\t stand for a line feed and a tab; every other
character, spaces at either end included, is kept exactly. Each table goes
into OUT_DIR/<name>.strings (the same escapes, UTF-8), and the manifest
OUT_DIR/catalogue.toml records every table's file, the count its section
states (if it states one), the derived, key-as-default and chosen texts and
the total. The script stops unless the tables hold 1,790 texts, each section
as many as it states, and no key twice.
"""

from __future__ import annotations

import pathlib
import re
import sys

EXPECTED_TOTAL = 1790

# The sections of the chapter, in order, and the file each one's table
# becomes.
TABLE_FILES = [
    "common",
    "files-and-permissions",
    "prompts-and-labels",
    "contacts-preferences-billing",
    "price-lists-and-media",
    "quotes-and-inventory",
    "calendar-and-messaging",
    "us-insurance",
    "claims-menu-and-login",
    "start-up-and-merge",
]

SECTION = re.compile(r"^# \w+ \d+\.(\d+): (.*)$")
STATED = re.compile(r"^This \w+ holds (\d[\d,]*) texts")
ROW = re.compile(r"^\| `([A-Za-z_][A-Za-z0-9_]*)` \| (.*)$")
GROUP = re.compile(r"^\*\*(.+)\*\*$")
KEY_AS_DEFAULT = re.compile(r"^\| key as English default \| (.*?) \|")
DERIVED = re.compile(r"^\| derived text \| `(\w+)` \| the current text of `(\w+)`, converted to lower case")


class ExtractError(Exception):
    pass


def decode(raw: str, where: str) -> str:
    """The text of a quoted cell: \\n and \\t read as a line feed and a tab."""
    out = []
    i = 0
    while i < len(raw):
        char = raw[i]
        if char == "\\":
            following = raw[i + 1 : i + 2]
            if following == "n":
                out.append("\n")
            elif following == "t":
                out.append("\t")
            else:
                raise ExtractError(f"{where}: a backslash that is neither \\n nor \\t")
            i += 2
            continue
        if char == '"':
            raise ExtractError(f"{where}: a double quote inside the text")
        out.append(char)
        i += 1
    return "".join(out)


def strings_literal(text: str) -> str:
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def text_cell(rest: str, columns: int, where: str) -> str | None:
    """The raw quoted text of a row (without its quotes), or None when the
    cell holds no quoted text."""
    if not rest.startswith('"'):
        return None
    if columns == 2:
        if not rest.endswith('" |'):
            raise ExtractError(f"{where}: the text cell does not end in a quote")
        return rest[1:-3]
    end = rest.find('" |', 1)
    if end < 0:
        raise ExtractError(f"{where}: the text cell does not end in a quote")
    return rest[1:end]


def extract(lines: list[str]):
    sections = []  # (number, title, stated, rows, unquoted keys)
    key_as_default: list[str] = []
    derived: dict[str, str] = {}
    current = None
    columns = 0
    group = ""
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\n")
        where = f"line {number}"
        section = SECTION.match(line)
        if section:
            current = None
            if section.group(2).startswith("Texts of"):
                current = {"title": section.group(2), "stated": None, "rows": [], "unquoted": []}
                sections.append(current)
            continue
        match = KEY_AS_DEFAULT.match(line)
        if match:
            key_as_default = re.findall(r"`(\w+)`", match.group(1))
        match = DERIVED.match(line)
        if match:
            derived[match.group(1)] = match.group(2)
        if current is None:
            continue
        stated = STATED.match(line)
        if stated:
            current["stated"] = int(stated.group(1).replace(",", ""))
        heading = GROUP.match(line)
        if heading:
            group = heading.group(1)
        if line.startswith("| Key |"):
            columns = line.count("|") - 1
            continue
        row = ROW.match(line)
        if not row:
            continue
        key, rest = row.group(1), row.group(2)
        raw = text_cell(rest, columns, where)
        if raw is None:
            current["unquoted"].append((key, rest.split(" |")[0]))
        else:
            current["rows"].append((group, key, decode(raw, where)))
    return sections, key_as_default, derived


def main(argv: list[str]) -> int:
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    chapter, out_dir = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    try:
        sections, key_as_default, derived = extract(chapter.read_text(encoding="utf-8").splitlines())
        if len(sections) != len(TABLE_FILES):
            raise ExtractError(f"{len(sections)} sections of texts found, expected {len(TABLE_FILES)}")
        seen: dict[str, str] = {}
        total = 0
        for name, section in zip(TABLE_FILES, sections):
            keys = [key for _, key, _ in section["rows"]] + [key for key, _ in section["unquoted"]]
            for key in keys:
                if key in seen:
                    raise ExtractError(f"{key} appears in {seen[key]} and in {name}")
                seen[key] = name
            if section["stated"] is not None and section["stated"] != len(keys):
                raise ExtractError(f"{name}: {len(keys)} texts found, the section states {section['stated']}")
            for key, cell in section["unquoted"]:
                if key not in derived and "Left to the implementer" not in cell:
                    raise ExtractError(f"{name}: {key} has no text: {cell}")
            total += len(keys)
        if total != EXPECTED_TOTAL:
            raise ExtractError(f"{total} texts found, expected {EXPECTED_TOTAL}")
        for key in key_as_default + list(derived) + list(derived.values()):
            if key not in seen:
                raise ExtractError(f"{key} is named by the catalogue class but has no row")
    except (OSError, ExtractError) as error:
        print(f"extract_catalogue: {error}", file=sys.stderr)
        return 1

    out_dir.mkdir(parents=True, exist_ok=True)
    manifest = [
        "# The text catalogue's English texts: one table per file, each with the",
        "# number of texts its list states (where it states one). Written by",
        "# tools/text/extract_catalogue.py; chosen.strings holds the wordings that",
        "# are ours and is written by hand.",
        "",
        f"texts = {EXPECTED_TOTAL}",
        "",
        "# Texts whose English default is their own key.",
        "key_as_default = [" + ", ".join(f'"{k}"' for k in key_as_default) + "]",
        "",
        "# Texts read from another text in lower case; they have no entry of their own.",
        "[derived_lowercase]",
    ]
    manifest += [f'{key} = "{source}"' for key, source in derived.items()]
    for name, section in zip(TABLE_FILES, sections):
        lines = [f"/* {section['title']}.", "   Written by tools/text/extract_catalogue.py. */"]
        group = None
        for row_group, key, text in section["rows"]:
            if row_group != group:
                group = row_group
                lines += ["", f"/* {group} */"]
            lines.append(f"{strings_literal(key)} = {strings_literal(text)};")
        (out_dir / f"{name}.strings").write_text("\n".join(lines) + "\n", encoding="utf-8")
        manifest += ["", "[[table]]", f'file = "{name}.strings"']
        if section["stated"] is not None:
            manifest.append(f"texts = {section['stated']}")
        derived_here = [key for key, _ in section["unquoted"] if key in derived]
        chosen_here = [key for key, _ in section["unquoted"] if key not in derived]
        if derived_here:
            manifest.append("derived = [" + ", ".join(f'"{k}"' for k in derived_here) + "]")
        if chosen_here:
            manifest.append("chosen = [" + ", ".join(f'"{k}"' for k in chosen_here) + "]")
    (out_dir / "catalogue.toml").write_text("\n".join(manifest) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
