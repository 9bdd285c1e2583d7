"""The result classes of the named queries.

Sources: the result class definitions (resources/results/*.toml) and the
table definitions they refer to (resources/database/tables/*.toml).

Outputs, under results/:
- Corvan...Result.h for every class: one public member per property in
  declared order (a record of its table's class, or a std::optional of the
  value's type), the constructor over every property, the row constructor
  that the query manager calls, the desired fields and the property table;
  key access, equality and archives come from Result<itself>;
- results_<group>.cpp for every source file: the definitions of that
  family's classes (one translation unit per family);
- CorvanResults.h: every result header; CORVAN_RESULT_CLASSES(X), which
  applies X to every class in name order, and CORVAN_RESULT_CLASSES_<GROUP>(X)
  for the classes of one source file.
"""

from __future__ import annotations

import pathlib

from codegen_support import cpp_string, x_macros
from result_sources import RecordProperty, ResultClass, ValueProperty, load_results

VALUE_INCLUDES = {"Decimal": '"support/Decimal.h"', "Timestamp": '"support/Timestamp.h"',
                  "QDate": "<QDate>", "QString": "<QString>"}


def banner(group: str) -> str:
    return f"// Generated from resources/results/{group}.toml by tools/codegen. Do not edit.\n"


def wrap(text: str, indent: str = "") -> list[str]:
    """Comment lines of at most about 100 characters."""
    lines, line = [], ""
    for word in text.split():
        if line and len(indent) + 3 + len(line) + 1 + len(word) > 100:
            lines.append(f"{indent}// {line}\n")
            line = word
        else:
            line = f"{line} {word}" if line else word
    if line:
        lines.append(f"{indent}// {line}\n")
    return lines


def member_type(p) -> str:
    return p.record_class if isinstance(p, RecordProperty) else f"std::optional<{p.cpp_type}>"


def record_note(r: RecordProperty) -> str:
    notes = []
    if len(r.columns) < len(r.table.columns):
        wanted = []
        for c in r.columns:
            if c.property not in wanted:
                wanted.append(c.property)
        notes.append(f"only {', '.join(wanted)}; the other columns stay null.")
    if r.about:
        notes.append(r.about)
    return " ".join(notes)


def value_note(v: ValueProperty) -> str:
    notes = []
    if v.about:
        notes.append(v.about)
    if v.otherwise:
        record, column = v.otherwise
        notes.append(f"When no column of the result feeds it: {record.name}.{column.property}.")
    return " ".join(notes)


def class_header(c: ResultClass) -> str:
    includes = {'"results/Result.h"'}
    includes.update(f'"records/{r.record_class}.h"' for r in c.records)
    system = {"<optional>", "<span>", "<vector>"}
    for v in c.values:
        include = VALUE_INCLUDES.get(v.cpp_type)
        if include:
            (system if include.startswith("<") else includes).add(include)
    out = [banner(c.group), "#pragma once\n\n"]
    out += [f"#include {i}\n" for i in sorted(includes)]
    out.append("\n")
    out += [f"#include {i}\n" for i in sorted(system)]
    out.append("\n")
    out.append("class ResultRow;\n\n")
    out += wrap(c.about or f"One row of the result of a named query.")
    out.append(f"class {c.name} final : public Result<{c.name}>\n{{\npublic:\n")
    out.append(f"    static constexpr const char ClassName[] = {cpp_string(c.name)};\n\n")
    for p in c.properties:
        note = record_note(p) if isinstance(p, RecordProperty) else value_note(p)
        out += wrap(note, "    ")
        out.append(f"    {member_type(p)} {p.name};\n")
    cls = c.name
    explicit = "explicit " if len(c.properties) == 1 else ""
    params = ", ".join(f"{member_type(p)} {p.name}" for p in c.properties)
    out.append(f"\n    {cls}();\n")
    out.append(f"    // Every property, in declared order.\n    {explicit}{cls}({params});\n")
    out.append("    // One row of a statement's result, for the query manager (QDResultClass).\n")
    out.append(f"    {cls}(const QDSessionResultProtocol &result, quint64 row, "
               f"const QDResult_FieldIndexes &fieldIndexes);\n")
    out.append("    // A row whose cells are those of the row the earlier object was built from\n"
               "    // except in the changed columns: the earlier values, with the fields of those\n"
               "    // columns read from the row (QDResultClass::remake).\n")
    out.append(f"    {cls}(const {cls} &earlier, const QDSessionResultProtocol &result, quint64 row,\n"
               f"        const QDResult_FieldIndexes &fieldIndexes, const std::vector<bool> &changedColumns);\n")
    out.append(f"    {cls}(const {cls} &other);\n    {cls}({cls} &&other) noexcept;\n"
               f"    {cls} &operator=(const {cls} &other);\n    {cls} &operator=({cls} &&other) noexcept;\n"
               f"    ~{cls}() override;\n\n")
    out.append(f"    // The {c.field_count} wanted fields: each record's columns by table and column,\n"
               f"    // then the values by result column name. The same list on every call.\n")
    out.append("    static const QList<QDResult_FieldDescription> &desiredFieldDescriptions();\n")
    out.append(f"    // The properties in declared order.\n"
               f"    static std::span<const ResultProperty<{cls}>> properties();\n\n")
    out.append(f"    // Every property equal; records compare every column, decimals by value.\n")
    out.append(f"    friend bool operator==(const {cls} &a, const {cls} &b);\n\n")
    out.append("private:\n    void readRow(ResultRow &in);\n};\n")
    return "".join(out)


def class_source(c: ResultClass) -> str:
    cls = c.name
    out = [f"\n// {cls}\n\n{cls}::{cls}() = default;\n\n"]
    params = ", ".join(f"{member_type(p)} {p.name}" for p in c.properties)
    inits = "\n    , ".join(f"{p.name}(std::move({p.name}))" for p in c.properties)
    out.append(f"{cls}::{cls}({params})\n    : {inits}\n{{ }}\n\n")

    out.append(f"{cls}::{cls}(const QDSessionResultProtocol &result, quint64 row, "
               f"const QDResult_FieldIndexes &fieldIndexes)\n{{\n")
    out.append("    ResultRow in(result, row, fieldIndexes, desiredFieldDescriptions(), ClassName);\n"
               "    readRow(in);\n}\n\n")
    out.append(f"{cls}::{cls}(const {cls} &earlier, const QDSessionResultProtocol &result, quint64 row,\n"
               f"    const QDResult_FieldIndexes &fieldIndexes, const std::vector<bool> &changedColumns)\n"
               f"    : {cls}(earlier)\n{{\n"
               "    ResultRow in(result, row, fieldIndexes, desiredFieldDescriptions(), ClassName, changedColumns);\n"
               "    readRow(in);\n}\n\n")
    out.append(f"void {cls}::readRow(ResultRow &in)\n{{\n")
    for r in c.records:
        seen = set()
        for column in r.columns:
            call = "takeAgain" if column.name in seen else "take"
            seen.add(column.name)
            out.append(f"    in.{call}({r.name}.{column.property});\n")
    for v in c.values:
        if v.otherwise:
            record, column = v.otherwise
            out.append(f"    in.take({v.name}, {record.name}.{column.property});\n")
        else:
            out.append(f"    in.take({v.name});\n")
    out.append("}\n\n")

    out.append(f"{cls}::{cls}(const {cls} &other) = default;\n{cls}::{cls}({cls} &&other) noexcept = default;\n"
               f"{cls} &{cls}::operator=(const {cls} &other) = default;\n"
               f"{cls} &{cls}::operator=({cls} &&other) noexcept = default;\n{cls}::~{cls}() = default;\n\n")

    fields = [f"{{{cpp_string(r.table.name)}, {cpp_string(col.name)}}}" for r in c.records for col in r.columns]
    fields += [f"{{nullptr, {cpp_string(v.column)}}}" for v in c.values]
    out.append(f"const QList<QDResult_FieldDescription> &{cls}::desiredFieldDescriptions()\n{{\n"
               f"    static const QList<QDResult_FieldDescription> fields = ResultRow::fields({{\n")
    out += [f"        {f},\n" for f in fields]
    out.append("    });\n    return fields;\n}\n\n")

    entries = [f"        ResultField<{cls}, &{cls}::{r.name}>::record({cpp_string(r.name)}, "
               f"{cpp_string(r.table.name)}),\n" for r in c.records]
    entries += [f"        ResultField<{cls}, &{cls}::{v.name}>::value({cpp_string(v.name)}, "
                f"TypeOid::{v.oid_name}),\n" for v in c.values]
    out.append(f"std::span<const ResultProperty<{cls}>> {cls}::properties()\n{{\n"
               f"    static constexpr ResultProperty<{cls}> table[] = {{\n{''.join(entries)}    }};\n"
               f"    return table;\n}}\n\n")

    # The values first, texts last, then the records: a live list asks of
    # thousands of new results at once whether each differs from the row's
    # old one, and what a change elsewhere moves (a running balance, a sum)
    # is a value, found different before a record's columns are compared.
    compared = [*sorted(c.values, key=lambda v: v.cpp_type == "QString"), *c.records]
    compare = "\n           && ".join(f"a.{p.name} == b.{p.name}" for p in compared)
    out.append(f"bool operator==(const {cls} &a, const {cls} &b)\n{{\n    return {compare};\n}}\n")
    out.append(f"\ntemplate class Result<{cls}>;\n")
    return "".join(out)


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    classes = load_results(sources)
    outputs = {}
    groups: dict[str, list[ResultClass]] = {}
    for c in classes:
        outputs[f"results/{c.name}.h"] = class_header(c)
        groups.setdefault(c.group, []).append(c)
    for group, members in groups.items():
        text = [banner(group), '#include "results/ResultImpl.h"\n#include "results/ResultRow.h"\n'
                '#include "support/TypeOid.h"\n\n#include <utility>\n\n']
        text += [f'#include "results/{c.name}.h"\n' for c in members]
        text += [class_source(c) for c in members]
        outputs[f"results/results_{group}.cpp"] = "".join(text)
    all_header = ["// Generated from resources/results/*.toml by tools/codegen. Do not edit.\n#pragma once\n\n// Every result class of the named queries.\n\n"]
    all_header += [f'#include "results/{c.name}.h"\n' for c in classes]
    all_header.append("\n")
    all_header.append(x_macros("CORVAN_RESULT_CLASSES",
                               {group: [c.name for c in members] for group, members in groups.items()},
                               [c.name for c in classes],
                               "X(class) for every result class, in name order.",
                               "The same per family (per source file)."))
    outputs["results/CorvanResults.h"] = "".join(all_header)
    return outputs
