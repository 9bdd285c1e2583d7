#!/usr/bin/env python3
"""Extracts the practice database's table definitions from their Markdown
description into the declarative sources of resources/database/tables/.

    tools/extract_tables.py RECORDS.md [--cross-check ROWS.md] [--out DIR] [--check]

RECORDS.md describes every table with its record class and a column table
(column, property, type, meaning); ROWS.md, when given, describes the same
tables again as the row-access layer sees them and is compared column by
column. The extraction is checked against the totals the description states
(tables, columns, columns per type, tables with and without row_id), against
the naming rules of classes and properties, against the column-name order and
against every all-columns initializer the description spells out. Any
disagreement stops the script before it writes anything.

Rule keys that the description gives only in prose (defaults, not_null,
unique rules, client-assigned keys, on_delete) are kept in the TOML files
themselves: when a file is written again, those keys of every table and column
are carried over from the file as it stands. --check writes nothing and fails
when a file would change.
"""

from __future__ import annotations

import argparse
import pathlib
import re
import sys
import tomllib

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_OUT = HERE.parent / "resources" / "database" / "tables"

# The naming rules and the totals are those the generators check.
sys.path.insert(0, str(HERE / "codegen"))
from table_sources import TYPES, class_name, property_name, totals_problems  # noqa: E402

# The sections that hold the tables, by the words their headings end with,
# and the file each group of tables goes to.
GROUPS = [
    ("Contact owner records", "contacts", "Persons, locations, insurance companies, suppliers and referrers."),
    ("Contact detail records", "contact_details",
     "Addresses, e-mail addresses, messaging accounts, phones and websites of the five contact owners."),
    ("Scheduling records", "scheduling",
     "Appointments, recalls, templates, schedule columns, office hours, holidays and reminders."),
    ("Staff, permission and settings records", "practice",
     "Staff, permissions, shortcuts, the practice record and the office-wide settings."),
    ("Billing and quote records", "billing", "Ledger rows, quotes, quote charges and their attachments."),
    ("Insurance records", "insurance",
     "Claims, claim charges, policies, per-payer staff identifiers and batches."),
    ("Catalogue records", "catalogue",
     "Products, diagnoses, price lists, packages, groupings, names in further languages and inventory."),
    ("Media and chart records", "media",
     "Blobs, media items, the patient history and media, office files and dictations."),
]

# Author columns: the server fills them whatever a client sends.
AUTHOR_FILL = {"created_by": "insert_user", "date_created": "insert_time",
               "modified_by": "change_user", "date_modified": "change_time"}
# Keys of a table or column that the description states only in prose; they
# are kept from the existing file.
TABLE_RULE_KEYS = ["key_assigned", "single_row", "unique"]
COLUMN_RULE_KEYS = ["default", "not_null", "fill", "watch", "on_delete"]

DETAIL_KINDS = {"address": "CorvanAddress", "email": "CorvanEmail", "messaging": "CorvanMessaging",
                "phone": "CorvanPhone", "website": "CorvanWebsite"}
OWNER_TABLES = ["person", "location", "insurance_company", "supplier", "referrer"]


class ExtractionError(Exception):
    pass


def fail(message: str):
    raise ExtractionError(message)


def initializer(columns: list[dict]) -> str:
    props = [c["property"] for c in columns]
    first = props[0][:1].upper() + props[0][1:]
    return "initWith" + first + ":" + "".join(p + ":" for p in props[1:])


def sections(text: str) -> dict[str, list[str]]:
    """The lines of each top-level section, keyed by its heading."""
    result: dict[str, list[str]] = {}
    current = None
    for line in text.splitlines():
        if line.startswith("# "):
            current = line[2:].strip()
            result[current] = []
        elif current is not None:
            result[current].append(line)
    return result


def find_section(all_sections: dict[str, list[str]], words: str) -> list[str]:
    found = [lines for heading, lines in all_sections.items() if heading.endswith(": " + words)]
    if len(found) != 1:
        fail(f"expected one section ending in {words!r}, found {len(found)}")
    return found[0]


def split_row(line: str) -> list[str]:
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def unquote(cell: str) -> str:
    return cell.strip().strip("`").strip()


def column_tables(lines: list[str]):
    """Yields (index of the line before the table, rows) for every table whose
    header starts with Column | Property | Type."""
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("|") and split_row(line)[:3] == ["Column", "Property", "Type"]:
            rows = []
            j = i + 2
            while j < len(lines) and lines[j].startswith("|"):
                cells = split_row(lines[j])
                rows.append({"name": unquote(cells[0]), "property": unquote(cells[1]),
                             "type": unquote(cells[2]), "meaning": cells[3] if len(cells) > 3 else ""})
                j += 1
            yield i, rows
            i = j
        else:
            i += 1


TABLE_LINE = re.compile(r"^Table `(\w+)`, record class `(\w+)`, (key `row_id`|no key column)")


def extract_plain(lines: list[str], shared: dict[str, dict] | None) -> list[dict]:
    """Tables described by a 'Table `x`, record class ...' paragraph followed by
    a column table, or by an inline list of columns."""
    tables = []
    starts = [(i, m) for i, line in enumerate(lines) if (m := TABLE_LINE.match(line))]
    tables_at = {i: m for i, m in starts}
    table_rows = dict(column_tables(lines))
    for n, (i, match) in enumerate(starts):
        end = starts[n + 1][0] if n + 1 < len(starts) else len(lines)
        table = {"name": match.group(1), "class": match.group(2),
                 "key": "row_id" if match.group(3).startswith("key") else None}
        line = lines[i]
        columns = None
        for k in range(i + 1, end):
            if k in table_rows:
                columns = table_rows[k]
                break
        inline = re.search(r"columns (`\w+` \(`\w+`, \w+.*)$", line)
        in_order = re.search(r"in this order: (.*?) \(", line)
        if columns is None and inline:
            columns = []
            for m in re.finditer(r"`(\w+)` \(`(\w+)`, (\w+)((?:, [^)]*)?)\)", inline.group(1)):
                columns.append({"name": m.group(1), "property": m.group(2), "type": m.group(3),
                                "meaning": m.group(4).lstrip(", ")})
        elif columns is None and in_order:
            if shared is None:
                fail(f"{table['name']}: columns listed by name before the shared columns are known")
            columns = []
            for name in re.findall(r"`(\w+)`", in_order.group(1)):
                if name == "row_id":
                    columns.append({"name": "row_id", "property": "rowID", "type": "int4", "meaning": "key"})
                elif name in shared:
                    columns.append(dict(shared[name]))
                else:
                    fail(f"{table['name']}: {name} is not a shared column")
        if not columns:
            fail(f"{table['name']}: no columns found")
        for column in columns:
            # A column that the owners share means what the shared table says.
            if shared and column["meaning"].startswith("shared column") and column["name"] in shared:
                column["meaning"] = shared[column["name"]]["meaning"] + "; " + column["meaning"]
        table["columns"] = columns
        tables.append(table)
    del tables_at
    return tables


def shared_owner_columns(lines: list[str]) -> dict[str, dict]:
    for index, rows in column_tables(lines):
        before = "\n".join(lines[max(0, index - 3):index])
        if "The shared columns." in before:
            return {row["name"]: row for row in rows}
    fail("the shared columns of the contact owners were not found")


def extract_details(lines: list[str]) -> list[dict]:
    """The 25 contact detail tables: one column table per kind, plus the
    owner key of each table."""
    kinds: dict[str, list[dict]] = {}
    for index, rows in column_tables(lines):
        before = lines[index - 2] if index >= 2 else ""
        m = re.search(r"protocol `(Corvan\w+)`, (\d+) columns with the owner key", before)
        if not m:
            continue
        kind = next(k for k, p in DETAIL_KINDS.items() if p == m.group(1))
        if len(rows) + 1 != int(m.group(2)):
            fail(f"{kind}: {len(rows)} columns plus the owner key, but {m.group(2)} stated")
        kinds[kind] = rows
    if set(kinds) != set(DETAIL_KINDS):
        fail(f"detail kinds found: {sorted(kinds)}")
    tables = []
    for line in lines:
        cells = split_row(line) if line.startswith("|") else []
        if len(cells) == 4 and cells[0].startswith("`") and unquote(cells[1]).startswith("Corvan"):
            name, cls, owner_key, init = (unquote(c) for c in cells)
            owner = next((o for o in OWNER_TABLES if name.startswith(o + "_")), None)
            kind = name[len(owner) + 1:] if owner else None
            if kind not in kinds or owner_key != owner + "_id":
                fail(f"{name}: owner key {owner_key} does not fit")
            columns = [dict(row) for row in kinds[kind]]
            columns.append({"name": owner_key, "property": property_name(owner_key), "type": "int4",
                            "meaning": f"row of `{owner}`", "references": owner})
            columns.sort(key=lambda c: c["name"].encode())
            table = {"name": name, "class": cls, "key": "row_id", "columns": columns,
                     "interfaces": [DETAIL_KINDS[kind]], "initializer": init}
            tables.append(table)
    return tables


def reference_of(table: str, column: dict, tables: set[str]) -> str | None:
    """The table a column points at, as its meaning names it: the first table
    name in backticks of an *_id column (and of the key of staff, which shares
    the row ID of its person)."""
    if "references" in column:
        return column["references"]
    name = column["name"]
    if not (name.endswith("_id") and name != "row_id") and not (table == "staff" and name == "row_id"):
        return None
    for token in re.findall(r"`(\w+)`", column.get("meaning", "")):
        if token in tables:
            return token
    # The blob columns of a media item name their table in words ("Blob of
    # the file data").
    if name.endswith("_blob_id") and re.match(r"(The )?[Bb]lob\b", column.get("meaning", "")):
        return "blob"
    return None


def check_and_finish(tables: list[dict]):
    names = {t["name"] for t in tables}
    if len(names) != len(tables):
        fail("a table is described twice")
    for table in tables:
        if table["class"] != class_name(table["name"]):
            fail(f"{table['name']}: class {table['class']} breaks the naming rule")
        columns = table["columns"]
        seen = [c["name"] for c in columns]
        if seen != sorted(seen, key=str.encode) or len(set(seen)) != len(seen):
            fail(f"{table['name']}: columns not in column-name order or repeated: {seen}")
        for column in columns:
            if column["property"] != property_name(column["name"]):
                fail(f"{table['name']}.{column['name']}: property {column['property']} breaks the rule")
            if column["type"] not in TYPES:
                fail(f"{table['name']}.{column['name']}: unknown type {column['type']}")
            ref = reference_of(table["name"], column, names)
            if ref:
                column["references"] = ref
            if column["name"] in AUTHOR_FILL:
                column["fill"] = AUTHOR_FILL[column["name"]]
        has_row_id = "row_id" in seen
        if (table["key"] == "row_id") != has_row_id:
            fail(f"{table['name']}: key and row_id column disagree")
        if "initializer" in table and table["initializer"] != initializer(columns):
            fail(f"{table['name']}: initializer {table['initializer']} does not follow the columns")

    problems = totals_problems([(t["name"], t["key"] is not None, [c["type"] for c in t["columns"]])
                                for t in tables])
    if problems:
        fail("; ".join(problems))


def check_initializers(text: str, tables: list[dict]):
    """Every all-columns initializer that the description spells out for a
    class must list that class's properties in column-name order."""
    by_class = {t["class"]: initializer(t["columns"]) for t in tables}
    pairs = []
    for line in text.splitlines():
        if line.startswith("|"):
            tokens = re.findall(r"`([^`]+)`", line)
            classes = [t for t in tokens if t in by_class]
            inits = [t for t in tokens if t.startswith("initWith") and t.endswith(":")]
            if len(classes) == 1 and len(inits) == 1:
                pairs.append((classes[0], inits[0]))
        for m in re.finditer(r"for `(Corvan\w+)` (?:it is )?`(initWith[\w:]+)`", line):
            pairs.append((m.group(1), m.group(2)))
        for m in re.finditer(r"`(initWith[\w:]+)` for `(Corvan\w+)`", line):
            pairs.append((m.group(2), m.group(1)))
        for m in re.finditer(r"`(Corvan\w+)` has `(initWith[\w:]+)`", line):
            pairs.append((m.group(1), m.group(2)))
    if not pairs:
        fail("no all-columns initializer found to check")
    for cls, init in pairs:
        if cls in by_class and by_class[cls] != init:
            fail(f"{cls}: stated initializer {init}, columns give {by_class[cls]}")
    return len(pairs)


def cross_check(text: str, tables: list[dict]) -> int:
    """Compares the second description's column tables and column lists with
    the extraction. A column table follows the paragraph naming its table; a
    table shared by several tables is checked against all of them."""
    by_name = {t["name"]: {c["name"]: c for c in t["columns"]} for t in tables}
    checked = 0
    context = None
    for line in text.splitlines():
        if line.startswith("# "):
            context = None
            continue
        m = re.match(r"^`(\w+)` \(stem `\w+`\)", line) or re.match(r"^`(\w+)`, column-name order:", line)
        if m and m.group(1) in by_name:
            context = m.group(1)
            order = re.search(r"column-name order: (.*?) \(\d+ columns\)", line)
            if order:
                listed = re.findall(r"`(\w+)`", order.group(1))
                if listed != list(by_name[context]):
                    fail(f"{context}: the second description lists {listed}")
                checked += len(listed)
            continue
        if not line.startswith("|"):
            if line.strip() and not line.startswith("|"):
                if re.match(r"^(Shared owner columns|[A-Z][\w -]* tables \(`<owner>)", line):
                    context = None
            continue
        cells = split_row(line)
        if len(cells) < 3 or not cells[0].startswith("`") or "<" in cells[0]:
            continue
        column, prop, ctype = unquote(cells[0]), unquote(cells[1]), unquote(cells[2])
        if ctype not in TYPES:
            continue
        if context and column in by_name[context]:
            candidates = [by_name[context][column]]
        else:
            candidates = [cols[column] for cols in by_name.values() if column in cols]
        if not candidates:
            fail(f"the second description has a column {column} that no table has")
        if not any(c["property"] == prop and c["type"] == ctype for c in candidates):
            fail(f"{context or '?'}.{column}: second description says {prop} {ctype}")
        checked += 1
    if checked == 0:
        fail("the second description yielded no column to compare")
    return checked


def extract(text: str) -> list[tuple[str, str, list[dict]]]:
    all_sections = sections(text)
    groups = []
    owners_lines = find_section(all_sections, GROUPS[0][0])
    shared = shared_owner_columns(owners_lines)
    for words, stem, description in GROUPS:
        lines = find_section(all_sections, words)
        if stem == "contact_details":
            tables = extract_details(lines)
        else:
            tables = extract_plain(lines, shared)
        groups.append((stem, description, tables))
    return groups


def interfaces_of(table: dict) -> list[str]:
    if table["name"] in OWNER_TABLES:
        return ["CorvanContact"]
    return table.get("interfaces", [])


# --- TOML output ------------------------------------------------------------

def toml_value(value) -> str:
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    if isinstance(value, list):
        return "[" + ", ".join(toml_value(v) for v in value) + "]"
    raise TypeError(value)


def render(stem: str, description: str, tables: list[dict], previous: dict) -> str:
    kept_tables = {t["name"]: t for t in previous.get("table", [])}
    out = [f"# {description}\n",
           "# Written by tools/extract_tables.py. Column names, properties, types and\n",
           "# references come from the extraction; the rule keys (key_assigned,\n",
           "# single_row, unique, default, not_null, fill, watch, on_delete) are kept\n",
           "# when it runs again. resources/database/README.md describes the format.\n"]
    for table in sorted(tables, key=lambda t: t["name"]):
        old = kept_tables.get(table["name"], {})
        old_columns = {c["name"]: c for c in old.get("column", [])}
        out.append("\n[[table]]\n")
        out.append(f"name = {toml_value(table['name'])}\n")
        out.append(f"class = {toml_value(table['class'])}\n")
        if table["key"]:
            out.append(f"key = {toml_value(table['key'])}\n")
        interfaces = interfaces_of(table)
        if interfaces:
            out.append(f"interfaces = {toml_value(interfaces)}\n")
        for key in TABLE_RULE_KEYS:
            if key in old:
                out.append(f"{key} = {toml_value(old[key])}\n")
        for column in table["columns"]:
            before = old_columns.get(column["name"], {})
            out.append("\n[[table.column]]\n")
            out.append(f"name = {toml_value(column['name'])}\n")
            out.append(f"property = {toml_value(column['property'])}\n")
            out.append(f"type = {toml_value(column['type'])}\n")
            if column.get("references"):
                out.append(f"references = {toml_value(column['references'])}\n")
            values = {k: before[k] for k in COLUMN_RULE_KEYS if k in before}
            if "fill" in column:
                values["fill"] = column["fill"]
            for key in COLUMN_RULE_KEYS:
                if key in values:
                    out.append(f"{key} = {toml_value(values[key])}\n")
    return "".join(out)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("records", type=pathlib.Path)
    parser.add_argument("--cross-check", type=pathlib.Path)
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT)
    parser.add_argument("--check", action="store_true", help="write nothing; fail when a file would change")
    args = parser.parse_args(argv)
    try:
        text = args.records.read_text(encoding="utf-8")
        groups = extract(text)
        all_tables = [t for _, _, tables in groups for t in tables]
        check_and_finish(all_tables)
        initializers = check_initializers(text, all_tables)
        compared = 0
        if args.cross_check:
            compared = cross_check(args.cross_check.read_text(encoding="utf-8"), all_tables)
        changed = []
        for stem, description, tables in groups:
            path = args.out / f"{stem}.toml"
            previous = tomllib.loads(path.read_text(encoding="utf-8")) if path.exists() else {}
            text_out = render(stem, description, tables, previous)
            if not path.exists() or path.read_text(encoding="utf-8") != text_out:
                changed.append(path)
                if not args.check:
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(text_out, encoding="utf-8")
        columns = sum(len(t["columns"]) for t in all_tables)
        print(f"{len(all_tables)} tables, {columns} columns; {initializers} initializers and "
              f"{compared} cross-checked columns agree", file=sys.stderr)
        if args.check and changed:
            print("would change: " + ", ".join(str(p) for p in changed), file=sys.stderr)
            return 1
        return 0
    except ExtractionError as error:
        print(f"extract_tables: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
