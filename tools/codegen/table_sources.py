"""The practice database's table definitions (resources/database/tables/*.toml)
as the generators see them: loaded, checked and typed.

Every generator that works from the tables (records, schema, row access,
result classes) loads them through load_tables(), so that they all check the
same invariants and agree on the naming rules.
"""

from __future__ import annotations

import dataclasses
import pathlib

from codegen_support import SourceError, load_toml

# The nine column types: C++ member type, type OID constant (support/TypeOid.h)
# and the PostgreSQL type of the column definition.
TYPES = {
    "int4": ("qint32", "Int4", "integer"),
    "int8": ("qint64", "Int8", "bigint"),
    "bool": ("bool", "Bool", "boolean"),
    "text": ("QString", "Text", "text"),
    "name": ("QString", "Name", "name"),
    "numeric": ("Decimal", "Numeric", "numeric"),
    "float8": ("Decimal", "Float8", "double precision"),
    "date": ("QDate", "Date", "date"),
    "timestamp": ("Timestamp", "Timestamp", "timestamp without time zone"),
}

# What the sources must add up to.
EXPECTED_TABLES = 89
EXPECTED_COLUMNS = 740
EXPECTED_TYPES = {"int4": 327, "text": 237, "timestamp": 58, "name": 50, "numeric": 27,
                  "date": 24, "bool": 14, "float8": 2, "int8": 1}
EXPECTED_KEYLESS = {"float_default", "integer_default", "string_default", "practice_data",
                    "schedule_column_date", "schedule_column_template", "schedule_date_info",
                    "staff_holiday"}

INTERFACES = {
    "CorvanContact": ["date_of_birth", "flag_note", "flag_type", "gender", "image_metablob_id",
                      "name_company", "name_first", "name_last", "name_maiden", "name_married",
                      "name_middle", "name_nickname", "name_suffix", "name_title", "note", "type"],
    "CorvanAddress": ["city", "country", "postal_code", "state", "street", "type", "type_custom_name"],
    "CorvanEmail": ["email", "type", "type_custom_name"],
    "CorvanMessaging": ["service", "type", "type_custom_name", "username"],
    "CorvanPhone": ["number", "type", "type_custom_name"],
    "CorvanWebsite": ["type", "type_custom_name", "url"],
}

# Columns the server fills whatever a client sends: on insert (user, time),
# on every change (user, time); with `watch`, a change time is taken only
# when the watched column changes.
FILLS = {"insert_user": "name", "insert_time": "timestamp", "change_user": "name", "change_time": "timestamp"}
# The delete rules a reference may have, each with its code in
# pg_constraint.confdeltype (the upgrade compares an installed rule by it).
ON_DELETE = {"restrict": "r", "cascade": "c", "set null": "n"}
CAPITAL_PIECES = {"id", "url", "uuid", "md5"}


def class_name(table: str) -> str:
    return "Corvan" + "".join(p[:1].upper() + p[1:] for p in table.split("_"))


def property_name(column: str) -> str:
    out = []
    for index, piece in enumerate(column.split("_")):
        if piece in CAPITAL_PIECES:
            out.append(piece.upper())
        elif index == 0:
            out.append(piece)
        else:
            out.append(piece[:1].upper() + piece[1:])
    return "".join(out)


class Typed:
    """A value of one of the column types, named by its `type`."""

    type: str

    @property
    def cpp_type(self) -> str:
        return TYPES[self.type][0]

    @property
    def oid_name(self) -> str:
        return TYPES[self.type][1]

    @property
    def sql_type(self) -> str:
        return TYPES[self.type][2]


@dataclasses.dataclass
class Column(Typed):
    name: str
    property: str
    type: str
    references: str | None = None
    on_delete: str = "restrict"
    default: str | None = None
    not_null: bool = False
    fill: str | None = None
    watch: str | None = None


@dataclasses.dataclass
class Table:
    name: str
    class_name: str
    columns: list[Column]
    group: str
    key: str | None = None
    key_assigned: str = "server"
    single_row: bool = False
    unique: list[list[str]] = dataclasses.field(default_factory=list)
    interfaces: list[str] = dataclasses.field(default_factory=list)

    def column(self, name: str) -> Column | None:
        return next((c for c in self.columns if c.name == name), None)


TABLE_KEYS = {"name", "class", "key", "key_assigned", "single_row", "unique", "interfaces", "column"}
COLUMN_KEYS = {"name", "property", "type", "references", "on_delete", "default", "not_null", "fill", "watch"}


def load_tables(sources) -> list[Table]:
    """Loads every table of the TOML sources and checks the invariants that all
    generators rely on. Raises SourceError at the first fault."""
    tables: list[Table] = []
    for source in sorted(pathlib.Path(s) for s in sources if str(s).endswith(".toml")):
        data = load_toml(source)
        for entry in data.get("table", []):
            where = f"{source}: table {entry.get('name')!r}"
            unknown = set(entry) - TABLE_KEYS
            if unknown:
                raise SourceError(where, f"unknown keys {sorted(unknown)}")
            columns = []
            for c in entry.get("column", []):
                unknown = set(c) - COLUMN_KEYS
                if unknown:
                    raise SourceError(where, f"column {c.get('name')!r}: unknown keys {sorted(unknown)}")
                try:
                    columns.append(Column(**c))
                except TypeError as error:
                    raise SourceError(where, f"column {c.get('name')!r}: {error}") from error
            tables.append(Table(name=entry.get("name", ""), class_name=entry.get("class", ""),
                                columns=columns, group=source.stem, key=entry.get("key"),
                                key_assigned=entry.get("key_assigned", "server"),
                                single_row=entry.get("single_row", False), unique=entry.get("unique", []),
                                interfaces=entry.get("interfaces", [])))
    check(tables)
    return sorted(tables, key=lambda t: t.name)


def check(tables: list[Table]) -> None:
    names = {t.name for t in tables}
    if len(names) != len(tables):
        raise SourceError("tables", "a table is defined twice")
    by_name = {t.name: t for t in tables}
    for t in tables:
        where = f"table {t.name}"
        if t.class_name != class_name(t.name):
            raise SourceError(where, f"class {t.class_name} should be {class_name(t.name)}")
        order = [c.name for c in t.columns]
        if not order or order != sorted(order, key=str.encode) or len(set(order)) != len(order):
            raise SourceError(where, "columns must be listed once each, in column-name order")
        if t.key not in (None, "row_id") or (t.key is None) == ("row_id" in order):
            raise SourceError(where, "the key is row_id exactly when the table has that column")
        if t.key and t.column("row_id").type != "int4":
            raise SourceError(where, "row_id must be int4")
        if t.key_assigned not in ("server", "client") or (t.key is None and t.key_assigned != "server"):
            raise SourceError(where, f"key_assigned {t.key_assigned!r}")
        for c in t.columns:
            cw = f"{where}, column {c.name}"
            if c.type not in TYPES:
                raise SourceError(cw, f"unknown type {c.type!r}")
            if c.property != property_name(c.name):
                raise SourceError(cw, f"property {c.property} should be {property_name(c.name)}")
            if c.references is not None:
                target = by_name.get(c.references)
                if target is None or target.key is None or c.type != "int4":
                    raise SourceError(cw, f"references {c.references!r}, which is no table with a row_id")
            if c.on_delete not in ON_DELETE:
                raise SourceError(cw, f"on_delete {c.on_delete!r}")
            if c.fill is not None and FILLS.get(c.fill) != c.type:
                raise SourceError(cw, f"fill {c.fill!r} does not fit type {c.type}")
            if c.watch is not None and (c.fill != "change_time" or t.column(c.watch) is None):
                raise SourceError(cw, f"watch {c.watch!r} needs fill change_time and an existing column")
        for rule in t.unique:
            if not rule or any(t.column(name) is None for name in rule):
                raise SourceError(where, f"unique rule {rule} names no column or an unknown one")
        for interface in t.interfaces:
            members = INTERFACES.get(interface)
            if members is None:
                raise SourceError(where, f"unknown interface {interface}")
            missing = [m for m in members if t.column(m) is None]
            if missing:
                raise SourceError(where, f"{interface} needs columns {missing}")

    problems = totals_problems([(t.name, t.key is not None, [c.type for c in t.columns]) for t in tables])
    if problems:
        raise SourceError("tables", "; ".join(problems))


def totals_problems(tables: list[tuple[str, bool, list[str]]]) -> list[str]:
    """How tables given as (name, has row_id, column types) miss the totals."""
    totals = {name: 0 for name in TYPES}
    for _, _, types in tables:
        for column_type in types:
            totals[column_type] = totals.get(column_type, 0) + 1
    keyless = {name for name, keyed, _ in tables if not keyed}
    problems = []
    if len(tables) != EXPECTED_TABLES:
        problems.append(f"{len(tables)} tables instead of {EXPECTED_TABLES}")
    if sum(totals.values()) != EXPECTED_COLUMNS:
        problems.append(f"{sum(totals.values())} columns instead of {EXPECTED_COLUMNS}")
    if totals != EXPECTED_TYPES:
        problems.append(f"columns per type {totals} instead of {EXPECTED_TYPES}")
    if keyless != EXPECTED_KEYLESS:
        problems.append(f"tables without row_id {sorted(keyless)}")
    return problems
