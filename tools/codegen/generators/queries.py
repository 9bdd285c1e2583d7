"""The named queries of CorvanQueries: their definitions.

Sources: the catalogue (resources/queries/*.toml), the table definitions
(resources/database/tables/*.toml) and the result classes
(resources/results/*.toml), loaded and checked by
query_sources.load_catalogue (resources/queries/README.md gives the format).

Outputs, under queries/:
- named_queries_<family>.cpp for every catalogue file: the member
  definitions of that family, each building its query with the constant
  statement as a literal, and its typed form wrapping that query.

The declarations are written by the generator query_members, into the class
body of CorvanQueries (core/access), from the same sources.
"""

from __future__ import annotations

import pathlib

from codegen_support import banner, cpp_string
from query_sources import Query, arguments, load_catalogue, signature, typed_method


def definition(q: Query) -> str:
    params = ", ".join(
        f"NamedQuery::parameter({p.name}, TypeOid::{p.oid_name}{', NamedQuery::Secret' if p.secret else ''})"
        for p in q.params)
    tables = ", ".join(f"QStringLiteral({cpp_string(t)})" for t in q.tables)
    sql = f"QStringLiteral({cpp_string(q.sql)})"
    if q.lock:
        sql = f"NamedQuery::statement({sql}, lock)"
    key = ""
    if q.key:
        key = (f",\n                            QDQueryRowKey {{QStringLiteral({cpp_string(q.key.table)}), "
               f"QStringLiteral({cpp_string(q.key.column)}),\n"
               f"                                          QStringLiteral({cpp_string(q.key.restricted_sql)})}}")
    return (f"\n// {q.selector}\n"
            f"std::shared_ptr<QDQuery> CorvanQueries::{q.method}({signature(q)})\n{{\n"
            f"    return NamedQuery::make(this, {sql},\n"
            f"                            {{{params}}},\n"
            f"                            QDResultClass::of<{q.result.name}>(), {{{tables}}}{key});\n}}\n"
            f"\nQDTypedQuery<{q.result.name}> CorvanQueries::{typed_method(q.method)}({signature(q)})\n{{\n"
            f"    return QDTypedQuery<{q.result.name}>({q.method}({arguments(q)}));\n}}\n")


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    families = load_catalogue(sources)
    outputs = {}
    for family in families:
        headers = sorted({q.result.header for q in family.queries})
        text = [banner([s for s in sources if s.parent.name == "queries"]), f"// {family.about}\n\n" if family.about else "",
                '#include "access/CorvanQueries.h"\n#include "database/QDQuery.h"\n#include "database/QDTypedQuery.h"\n'
                '#include "queries/NamedQuery.h"\n'
                '#include "support/TypeOid.h"\n\n']
        text += [f'#include "{h}"\n' for h in headers]
        text += [definition(q) for q in family.queries]
        outputs[f"queries/named_queries_{family.name}.cpp"] = "".join(text)
    return outputs
