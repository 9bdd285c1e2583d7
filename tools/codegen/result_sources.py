"""The result classes of the named queries (resources/results/*.toml) as the
generators see them: loaded, checked against the table definitions and typed.

A result class holds one record per table whose columns its query returns
and one value per computed column. Its properties come in one order, which
is also the order of its desired fields, its constructor, its archive and
its equality: the records sorted by table name (each with its wanted columns
in column-name order), then the values sorted by result column name. The
sources must list them in that order, so that they read like the list the
mapping fills.

Source format, one file per family of classes:

    [[class]]
    name = "CorvanAllPeopleResult"          # or names = [...] for classes alike
    about = "One person with the first name in capitals."
    fields = 53                             # optional: the expected field count
    records = [
      { table = "person" },                 # every column
      { table = "staff", columns = ["label"] },   # only these (a column may be
    ]                                       # listed twice, side by side)
    values = [
      { name = "upper_name_first", type = "text" },
      { name = "patient_id", type = "int4", otherwise = "person.row_id",
        about = "..." },
    ]

Value types are the column types of the tables (int4 int8 bool text name
numeric float8 date timestamp). `otherwise` names a column of one of the
class's records whose value the property takes when no column of the result
feeds it.
"""

from __future__ import annotations

import dataclasses
import pathlib
import re

from codegen_support import SourceError, load_toml
from table_sources import TYPES, Column, Table, Typed, load_tables, property_name

CLASS_KEYS = {"name", "names", "about", "fields", "records", "values"}
RECORD_KEYS = {"table", "columns", "about"}
VALUE_KEYS = {"name", "type", "otherwise", "about"}
CLASS_NAME = re.compile(r"^Corvan[A-Z][A-Za-z0-9]*Result$")
# Names the classes use for themselves; no property may take them.
RESERVED = {"ClassName", "value", "isEqual", "archive", "unarchive", "property", "properties",
            "desiredFieldDescriptions", "valueForUndefinedKey", "fieldValue", "NotFound"}


def record_property_name(table: str) -> str:
    pieces = table.split("_")
    return pieces[0] + "".join(p[:1].upper() + p[1:] for p in pieces[1:])


@dataclasses.dataclass
class RecordProperty:
    table: Table
    columns: list[Column]  # wanted columns in field order, a column possibly twice
    about: str = ""

    @property
    def name(self) -> str:
        return record_property_name(self.table.name)

    @property
    def record_class(self) -> str:
        return self.table.class_name


@dataclasses.dataclass
class ValueProperty(Typed):
    column: str  # the result column's name
    type: str
    otherwise: tuple[RecordProperty, Column] | None = None
    about: str = ""

    @property
    def name(self) -> str:
        return property_name(self.column)


@dataclasses.dataclass
class ResultClass:
    name: str
    group: str
    about: str
    records: list[RecordProperty]
    values: list[ValueProperty]

    @property
    def field_count(self) -> int:
        return sum(len(r.columns) for r in self.records) + len(self.values)

    @property
    def properties(self) -> list:
        return [*self.records, *self.values]


def byte_sorted(names) -> bool:
    keys = [n.encode() for n in names]
    return keys == sorted(keys)


def load_results(sources) -> list[ResultClass]:
    """Loads the result classes of the sources. Files in a folder named
    "tables" are the table definitions that the classes refer to; every other
    .toml file holds result classes. Raises SourceError at the first fault."""
    paths = sorted(pathlib.Path(s) for s in sources if str(s).endswith(".toml"))
    tables = {t.name: t for t in load_tables([p for p in paths if p.parent.name == "tables"])}
    classes: list[ResultClass] = []
    for source in (p for p in paths if p.parent.name != "tables"):
        data = load_toml(source)
        unknown = set(data) - {"class"}
        if unknown:
            raise SourceError(source, f"unknown keys {sorted(unknown)}")
        for entry in data.get("class", []):
            classes.extend(load_class(source, entry, tables))
    names = [c.name for c in classes]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        raise SourceError("results", f"classes defined twice: {duplicates}")
    return sorted(classes, key=lambda c: c.name)


def load_class(source: pathlib.Path, entry: dict, tables: dict[str, Table]) -> list[ResultClass]:
    label = entry.get("name") or entry.get("names")
    where = f"{source}: class {label!r}"
    unknown = set(entry) - CLASS_KEYS
    if unknown:
        raise SourceError(where, f"unknown keys {sorted(unknown)}")
    if ("name" in entry) == ("names" in entry):
        raise SourceError(where, "give either name or names")
    names = [entry["name"]] if "name" in entry else list(entry["names"])
    if not names:
        raise SourceError(where, "names is empty")
    for name in names:
        if not isinstance(name, str) or not CLASS_NAME.match(name):
            raise SourceError(where, f"{name!r} is no class name of the form Corvan...Result")

    records = [load_record(where, r, tables) for r in entry.get("records", [])]
    order = [r.table.name for r in records]
    if not byte_sorted(order) or len(set(order)) != len(order):
        raise SourceError(where, "records must name each table once, in table-name order")

    values = [load_value(where, v, records) for v in entry.get("values", [])]
    order = [v.column for v in values]
    if not byte_sorted(order) or len(set(order)) != len(order):
        raise SourceError(where, "values must name each result column once, in name order")

    if not records and not values:
        raise SourceError(where, "a class needs at least one record or value")
    properties = [p.name for p in [*records, *values]]
    clashes = sorted({p for p in properties if properties.count(p) > 1} | (set(properties) & RESERVED))
    if clashes:
        raise SourceError(where, f"property names taken twice or reserved: {clashes}")

    about = entry.get("about", "")
    if not isinstance(about, str):
        raise SourceError(where, "about must be a text")
    made = [ResultClass(name, source.stem, about, records, values) for name in names]
    expected = entry.get("fields")
    if expected is not None and expected != made[0].field_count:
        raise SourceError(where, f"{made[0].field_count} desired fields instead of {expected}")
    return made


def load_record(where: str, entry: dict, tables: dict[str, Table]) -> RecordProperty:
    if not isinstance(entry, dict):
        raise SourceError(where, f"record {entry!r} is not a table")
    unknown = set(entry) - RECORD_KEYS
    if unknown:
        raise SourceError(where, f"record {entry.get('table')!r}: unknown keys {sorted(unknown)}")
    table = tables.get(entry.get("table"))
    if table is None:
        raise SourceError(where, f"record of unknown table {entry.get('table')!r}")
    if "columns" not in entry:
        return RecordProperty(table, list(table.columns), entry.get("about", ""))
    names = entry["columns"]
    if not names:
        raise SourceError(where, f"record {table.name}: columns is empty")
    columns = []
    for name in names:
        column = table.column(name)
        if column is None:
            raise SourceError(where, f"record {table.name}: no column {name!r}")
        columns.append(column)
    if not byte_sorted(names):
        raise SourceError(where, f"record {table.name}: columns must be in column-name order")
    twice = {c.name for c in columns if names.count(c.name) > 1}
    if any(names.count(n) > 2 or table.column(n).cpp_type != "qint32" for n in twice):
        raise SourceError(where, f"record {table.name}: only an int4 column may be listed twice")
    return RecordProperty(table, columns, entry.get("about", ""))


def load_value(where: str, entry: dict, records: list[RecordProperty]) -> ValueProperty:
    if not isinstance(entry, dict):
        raise SourceError(where, f"value {entry!r} is not a table")
    unknown = set(entry) - VALUE_KEYS
    if unknown:
        raise SourceError(where, f"value {entry.get('name')!r}: unknown keys {sorted(unknown)}")
    column = entry.get("name")
    if not isinstance(column, str) or not re.match(r"^[a-z][a-z0-9_]*$", column):
        raise SourceError(where, f"value name {column!r} is no lower-case result column name")
    value_type = entry.get("type")
    if value_type not in TYPES:
        raise SourceError(where, f"value {column}: unknown type {value_type!r}")
    otherwise = None
    if "otherwise" in entry:
        table, _, column_name = str(entry["otherwise"]).partition(".")
        record = next((r for r in records if r.table.name == table), None)
        source = record and next((c for c in record.columns if c.name == column_name), None)
        if source is None:
            raise SourceError(where, f"value {column}: otherwise names no wanted column of a record: "
                                     f"{entry['otherwise']!r}")
        if source.cpp_type != TYPES[value_type][0] or source.cpp_type != "qint32":
            raise SourceError(where, f"value {column}: otherwise needs an int4 value and column")
        otherwise = (record, source)
    return ValueProperty(column, value_type, otherwise, entry.get("about", ""))
