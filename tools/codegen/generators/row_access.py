"""Row access of the practice database's tables: the per-table operations of
CorvanQueries and the result classes that turn answer rows into records.

Sources: the table definitions (resources/database/tables/*.toml), loaded
through table_sources.load_tables like the records and the schema.

Outputs, under access/:
- Corvan<Stem>Result.h for every table: the result class, a
  TableResult<itself, Corvan<Stem>> with the record property named after the
  stem (appointment(), setAppointment());
- results_<group>.cpp for every source file: the result classes of that
  group;
- CorvanQueries_RowAccess.h: the member declarations that CorvanQueries.h
  includes inside its class body, seven per table
  (columnObjectValuesFor<Stem>, insertRowFor<Stem>, updateExisting<Stem>,
  its form for many rows updateExisting<Stem>Rows, deleteRowFor<Stem>,
  all<Stem>Rows and its typed form typedAll<Stem>Rows);
- CorvanRowAccessForward.h: forward declarations of the record and result
  classes those members name;
- row_access_<group>.cpp for every source file: the definitions of those
  members for that group's tables, with each all-rows statement as a
  literal;
- CorvanRowAccess.h: every result class; CORVAN_ROW_ACCESS_TABLES(X), which
  applies X to the stem of every table in table-name order, and
  CORVAN_ROW_ACCESS_TABLES_<GROUP>(X) per source file.

Column names stand bare in the all-rows statements, so the generator refuses
a table or column name that PostgreSQL would not read as a plain identifier.
"""

from __future__ import annotations

import pathlib
import re

from codegen_support import CPP_KEYWORDS, SourceError, banner, cpp_string, x_macros
from table_sources import Table, load_tables

# PostgreSQL's reserved key words, including those that may only name a
# function or type: none of them can stand bare as a column or table name.
RESERVED_SQL = set("""
all analyse analyze and any array as asc asymmetric both case cast check collate column
constraint create current_catalog current_date current_role current_time current_timestamp
current_user default deferrable desc distinct do else end except false fetch for foreign from
grant group having in initially intersect into lateral leading limit localtime localtimestamp
not null offset on only or order placing primary references returning select session_user
some symmetric table then to trailing true union unique user using variadic when where window
with authorization binary collation concurrently cross current_schema freeze full ilike inner
is isnull join left like natural notnull outer overlaps right similar tablesample verbose
""".split())


PLAIN_IDENTIFIER = re.compile(r"[a-z_][a-z0-9_]*\Z")


def stem(t: Table) -> str:
    return t.class_name[len("Corvan"):]


def record_property(t: Table) -> str:
    s = stem(t)
    return s[:1].lower() + s[1:]


def result_class(t: Table) -> str:
    return f"{t.class_name}Result"


def order_column(t: Table) -> str:
    return "row_id" if t.column("row_id") else t.columns[0].name


def all_rows_sql(t: Table) -> str:
    columns = ", ".join(c.name for c in t.columns)
    return f"SELECT {columns} FROM {t.name} ORDER BY {order_column(t)}\n"


def restricted_rows_sql(t: Table) -> str:
    # A table keyed by row_id lists its rows in the key's order: a change of
    # a few rows fetches those rows alone (the IDs in brace form as $1).
    if t.key != "row_id":
        return "QString()"
    columns = ", ".join(c.name for c in t.columns)
    sql = f"SELECT {columns} FROM {t.name} WHERE row_id = ANY($1::int4[]) ORDER BY row_id\n"
    return f"QStringLiteral({cpp_string(sql)})"


def check(tables: list[Table]) -> None:
    for t in tables:
        for name, what in [(t.name, "table")] + [(c.name, "column") for c in t.columns]:
            if not PLAIN_IDENTIFIER.match(name) or name in RESERVED_SQL:
                raise SourceError(f"table {t.name}",
                                  f"{what} name {name!r} cannot stand bare in a statement")
        if record_property(t) in CPP_KEYWORDS:
            raise SourceError(f"table {t.name}", f"record property {record_property(t)!r} is a C++ key word")


def result_header(t: Table, sources) -> str:
    cls, rec, prop = result_class(t), t.class_name, record_property(t)
    setter = "set" + stem(t)
    return (f"{banner(sources)}#pragma once\n\n"
            f"#include \"access/TableResult.h\"\n#include \"records/{rec}.h\"\n\n"
            f"// One answer row as a record of the table {t.name}: the rows that its\n"
            f"// writes return, its all-rows query and the named queries that read\n"
            f"// whole {t.name} rows.\n"
            f"class {cls} : public TableResult<{cls}, {rec}>\n{{\npublic:\n"
            f"    static constexpr const char PropertyName[] = {cpp_string(prop)};\n\n"
            f"    explicit {cls}(std::optional<{rec}> {prop} = std::nullopt);\n"
            f"    {cls}(const QDSessionResultProtocol &result, quint64 row, "
            f"const QDResult_FieldIndexes &fieldIndexes);\n"
            f"    {cls}(const {cls} &other);\n"
            f"    {cls} &operator=(const {cls} &other);\n"
            f"    ~{cls}() override;\n\n"
            f"    const std::optional<{rec}> &{prop}() const {{ return record(); }}\n"
            f"    void {setter}(std::optional<{rec}> {prop}) {{ setRecord(std::move({prop})); }}\n"
            f"}};\n\n"
            f"extern template class TableResult<{cls}, {rec}>;\n")


def result_source(t: Table) -> str:
    cls, rec, prop = result_class(t), t.class_name, record_property(t)
    return (f"\n// {cls}\n\n"
            f"{cls}::{cls}(std::optional<{rec}> {prop})\n"
            f"    : TableResult(std::move({prop}))\n{{ }}\n\n"
            f"{cls}::{cls}(const QDSessionResultProtocol &result, quint64 row, "
            f"const QDResult_FieldIndexes &fieldIndexes)\n"
            f"    : TableResult(result, row, fieldIndexes)\n{{ }}\n\n"
            f"{cls}::{cls}(const {cls} &other) = default;\n"
            f"{cls} &{cls}::operator=(const {cls} &other) = default;\n"
            f"{cls}::~{cls}() = default;\n\n"
            f"template class TableResult<{cls}, {rec}>;\n")


def member_declarations(t: Table) -> str:
    s, rec, prop = stem(t), t.class_name, record_property(t)
    return (f"\n    // {t.name}\n"
            f"    QDSessionColumnValues columnObjectValuesFor{s}(const {rec} &{prop}) const;\n"
            f"    std::optional<{rec}> insertRowFor{s}(const {rec} &{prop}, QDError *error = nullptr);\n"
            f"    std::optional<{rec}> updateExisting{s}(const {rec} &{prop}, const {rec} &with{s}, "
            f"QDError *error = nullptr);\n"
            f"    std::vector<std::optional<{rec}>> updateExisting{s}Rows("
            f"const std::vector<std::pair<{rec}, {rec}>> &changes, QDError *error = nullptr);\n"
            f"    bool deleteRowFor{s}(const {rec} &{prop}, QDError *error = nullptr);\n"
            f"    std::shared_ptr<QDQuery> all{s}Rows();\n"
            f"    QDTypedQuery<{result_class(t)}> typedAll{s}Rows();\n")


def member_definitions(t: Table) -> str:
    s, rec, prop, cls = stem(t), t.class_name, record_property(t), result_class(t)
    return (f"\n// {t.name}\n\n"
            f"QDSessionColumnValues CorvanQueries::columnObjectValuesFor{s}(const {rec} &{prop}) const\n"
            f"{{\n    return RowAccess::columnObjectValues({prop});\n}}\n\n"
            f"std::optional<{rec}> CorvanQueries::insertRowFor{s}(const {rec} &{prop}, QDError *error)\n"
            f"{{\n    return insertRow<{cls}>({prop}, error);\n}}\n\n"
            f"std::optional<{rec}> CorvanQueries::updateExisting{s}(const {rec} &{prop}, "
            f"const {rec} &with{s}, QDError *error)\n"
            f"{{\n    return updateRow<{cls}>({prop}, with{s}, error);\n}}\n\n"
            f"std::vector<std::optional<{rec}>> CorvanQueries::updateExisting{s}Rows("
            f"const std::vector<std::pair<{rec}, {rec}>> &changes, QDError *error)\n"
            f"{{\n    return updateRows<{cls}>(changes, error);\n}}\n\n"
            f"bool CorvanQueries::deleteRowFor{s}(const {rec} &{prop}, QDError *error)\n"
            f"{{\n    return deleteRow({prop}, error);\n}}\n\n"
            f"std::shared_ptr<QDQuery> CorvanQueries::all{s}Rows()\n"
            f"{{\n    return allRowsQuery(QStringLiteral({cpp_string(all_rows_sql(t))}),\n"
            f"                        QStringLiteral({cpp_string(t.name)}), "
            f"QDResultClass::of<{cls}>(),\n"
            f"                        {restricted_rows_sql(t)});\n}}\n\n"
            f"QDTypedQuery<{cls}> CorvanQueries::typedAll{s}Rows()\n"
            f"{{\n    return QDTypedQuery<{cls}>(all{s}Rows());\n}}\n")


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    tables = load_tables(sources)
    check(tables)
    outputs = {}
    groups: dict[str, list[Table]] = {}
    for t in tables:
        outputs[f"access/{result_class(t)}.h"] = result_header(t, sources)
        groups.setdefault(t.group, []).append(t)

    for group, members in groups.items():
        text = [banner(sources), '#include "access/TableResultImpl.h"\n\n']
        text += [f'#include "access/{result_class(t)}.h"\n' for t in members]
        text += [result_source(t) for t in members]
        outputs[f"access/results_{group}.cpp"] = "".join(text)

        text = [banner(sources), '#include "access/CorvanQueries.h"\n#include "access/RowAccessImpl.h"\n'
                '#include "database/QDTypedQuery.h"\n\n']
        text += [f'#include "access/{result_class(t)}.h"\n' for t in members]
        text += [member_definitions(t) for t in members]
        outputs[f"access/row_access_{group}.cpp"] = "".join(text)

    forward = [banner(sources),
               "#pragma once\n\n// The record and result classes that the row access of CorvanQueries names.\n\n"]
    forward += [f"class {t.class_name};\nclass {result_class(t)};\n" for t in tables]
    outputs["access/CorvanRowAccessForward.h"] = "".join(forward)

    members = [banner(sources),
               "// Inside the class body of CorvanQueries (CorvanQueries.h): the row\n"
               "// access of every table, in table-name order.\n\npublic:"]
    members += [member_declarations(t) for t in tables]
    outputs["access/CorvanQueries_RowAccess.h"] = "".join(members)

    everything = [banner(sources), "#pragma once\n\n// Every table's result class.\n\n"]
    everything += [f'#include "access/{result_class(t)}.h"\n' for t in tables]
    everything.append("\n// Corvan##stem is the record class, Corvan##stem##Result the result class,\n"
                      "// and CorvanQueries has insertRowFor##stem and the other operations.\n")
    everything.append(x_macros("CORVAN_ROW_ACCESS_TABLES",
                               {group: [stem(t) for t in members] for group, members in groups.items()},
                               [stem(t) for t in tables],
                               "X(stem) for every table, in table-name order."))
    outputs["access/CorvanRowAccess.h"] = "".join(everything)
    return outputs
