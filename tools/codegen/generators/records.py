"""The record classes of the practice database's tables.

Sources: the table definitions (resources/database/tables/*.toml).

Outputs, under records/:
- Corvan<Table>.h for every table: a value class with one public member per
  column (std::optional of the column's C++ type, named by the property),
  deriving from Record<itself> (key access by property name, archives) and
  from its contact interface where it adopts one;
- Corvan<Interface>.h for every contact interface: an abstract base holding
  the shared columns, with a polymorphic copy();
- records_<group>.cpp for every source file: the column tables, equality and
  copies of that group's classes (one translation unit per group);
- CorvanRecords.h: every record header; CORVAN_RECORD_CLASSES(X), which
  applies X to every record class in table-name order, and
  CORVAN_RECORD_CLASSES_<GROUP>(X) for the classes of one source file, and
  CORVAN_RECORD_CLASS_LIST, the classes separated by commas.
"""

from __future__ import annotations

import pathlib

from codegen_support import banner, cpp_string, x_macros
from table_sources import INTERFACES, Table, load_tables


def interface_columns(interface: str, tables: list[Table]):
    adopter = next(t for t in tables if interface in t.interfaces)
    return [adopter.column(name) for name in INTERFACES[interface]]


def interface_header(interface: str, tables: list[Table], sources) -> str:
    adopters = [t.class_name for t in tables if interface in t.interfaces]
    members = "".join(f"    std::optional<{c.cpp_type}> {c.property};\n"
                      for c in interface_columns(interface, tables))
    return (f"{banner(sources)}#pragma once\n\n#include \"records/RecordValue.h\"\n\n#include <memory>\n"
            f"#include <optional>\n\n"
            f"// The columns that {', '.join(adopters)} share, so that code can hold\n"
            f"// any of them alike. A copy taken through the interface is a copy of the\n"
            f"// record's own class, with the columns that the interface leaves out.\n"
            f"class {interface}\n{{\npublic:\n"
            f"    virtual ~{interface}() = default;\n"
            f"    virtual std::unique_ptr<{interface}> copy() const = 0;\n\n"
            f"{members}\n"
            f"protected:\n    {interface}() = default;\n"
            f"    {interface}(const {interface} &) = default;\n"
            f"    {interface} &operator=(const {interface} &) = default;\n}};\n")


def class_header(t: Table, sources) -> str:
    inherited = set()
    bases = [f"public Record<{t.class_name}>"]
    includes = ['"records/Record.h"']
    for interface in t.interfaces:
        inherited.update(INTERFACES[interface])
        bases.append(f"public {interface}")
        includes.append(f'"records/{interface}.h"')
    out = [banner(sources), "#pragma once\n\n"]
    out += [f"#include {i}\n" for i in includes]
    out.append("\n#include <memory>\n#include <optional>\n#include <span>\n\n")
    key = "row_id, assigned by the server" if t.key and t.key_assigned == "server" else (
        "row_id, given by the client" if t.key else "none: a row is told apart by its values")
    out.append(f"// One row of the table {t.name} (key: {key}).\n")
    out.append(f"class {t.class_name} : {', '.join(bases)}\n{{\npublic:\n")
    out.append(f"    static constexpr const char ClassName[] = {cpp_string(t.class_name)};\n")
    out.append(f"    static constexpr const char TableName[] = {cpp_string(t.name)};\n\n")
    for c in t.columns:
        if c.name in inherited:
            out.append(f"    // {c.property}: from {next(i for i in t.interfaces if c.name in INTERFACES[i])}\n")
        else:
            out.append(f"    std::optional<{c.cpp_type}> {c.property};\n")
    # Special members out of line: a class of fifty optional texts would
    # otherwise have its copies and destruction compiled into every user.
    cls = t.class_name
    out.append(f"\n    {cls}();\n    {cls}(const {cls} &other);\n    {cls}({cls} &&other) noexcept;\n"
               f"    {cls} &operator=(const {cls} &other);\n    {cls} &operator=({cls} &&other) noexcept;\n"
               f"    ~{cls}(){' override' if t.interfaces else ''};\n")
    out.append(f"\n    // The columns in column-name order.\n")
    out.append(f"    static std::span<const RecordColumn<{t.class_name}>> columns();\n")
    for interface in t.interfaces:
        out.append(f"    std::unique_ptr<{interface}> copy() const override;\n")
    out.append(f"\n    // Every column equal; decimals compare by value (12.50 == 12.5).\n")
    out.append(f"    friend bool operator==(const {t.class_name} &a, const {t.class_name} &b);\n}};\n")
    return "".join(out)


def class_source(t: Table) -> str:
    cls = t.class_name
    entries = "".join(
        f"        RecordField<{cls}, &{cls}::{c.property}>::column({cpp_string(c.name)}, "
        f"{cpp_string(c.property)}, TypeOid::{c.oid_name}),\n" for c in t.columns)
    # Texts last: numbers, dates and amounts compare without a walk over
    # characters, and an edited row mostly differs in one of them.
    compared = sorted(t.columns, key=lambda c: c.cpp_type == "QString")
    compare = "\n           && ".join(f"a.{c.property} == b.{c.property}" for c in compared)
    out = [f"\n// {cls}\n\n",
           f"{cls}::{cls}() = default;\n{cls}::{cls}(const {cls} &other) = default;\n"
           f"{cls}::{cls}({cls} &&other) noexcept = default;\n"
           f"{cls} &{cls}::operator=(const {cls} &other) = default;\n"
           f"{cls} &{cls}::operator=({cls} &&other) noexcept = default;\n{cls}::~{cls}() = default;\n\n",
           f"std::span<const RecordColumn<{cls}>> {cls}::columns()\n{{\n",
           f"    static constexpr RecordColumn<{cls}> table[] = {{\n{entries}    }};\n    return table;\n}}\n\n",
           f"bool operator==(const {cls} &a, const {cls} &b)\n{{\n    return {compare};\n}}\n"]
    for interface in t.interfaces:
        out.append(f"\nstd::unique_ptr<{interface}> {cls}::copy() const\n{{\n"
                   f"    return std::make_unique<{cls}>(*this);\n}}\n")
    out.append(f"\ntemplate class Record<{cls}>;\n")
    return "".join(out)


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    tables = load_tables(sources)
    outputs = {}
    for interface in INTERFACES:
        outputs[f"records/{interface}.h"] = interface_header(interface, tables, sources)
    groups: dict[str, list[Table]] = {}
    for t in tables:
        outputs[f"records/{t.class_name}.h"] = class_header(t, sources)
        groups.setdefault(t.group, []).append(t)
    for group, members in groups.items():
        text = [banner(sources), '#include "records/RecordImpl.h"\n#include "support/TypeOid.h"\n\n']
        text += [f'#include "records/{t.class_name}.h"\n' for t in members]
        text += [class_source(t) for t in members]
        outputs[f"records/records_{group}.cpp"] = "".join(text)
    all_header = [banner(sources), "#pragma once\n\n// Every record class.\n\n"]
    all_header += [f'#include "records/{t.class_name}.h"\n' for t in tables]
    all_header.append("\n")
    all_header.append(x_macros("CORVAN_RECORD_CLASSES",
                               {group: [t.class_name for t in members] for group, members in groups.items()},
                               [t.class_name for t in tables],
                               "X(class) for every record class, in table-name order."))
    all_header.append("\n// Every record class, separated by commas (for type lists).\n#define CORVAN_RECORD_CLASS_LIST")
    all_header.append(",".join(f" \\\n    {t.class_name}" for t in tables))
    all_header.append("\n")
    outputs["records/CorvanRecords.h"] = "".join(all_header)
    return outputs
