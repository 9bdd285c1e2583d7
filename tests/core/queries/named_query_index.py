"""The index of every named query, for the every-query test: its selector,
family, whether it can lock, and a builder that calls its member of
CorvanQueries with every value empty (sent as NULL).

Sources: those of the generator queries (tools/codegen/generators/queries.py).
Output: NamedQueryIndex.cpp, defining namedQueryCases() of NamedQueryIndex.h.
"""

from __future__ import annotations

import pathlib

from codegen_support import banner, cpp_string
from query_sources import load_catalogue


def case(q) -> str:
    args = [f"std::optional<{p.cpp_type}>()" for p in q.params] + (["lock"] if q.lock else [])
    lock = "true" if q.lock else "false"
    parameter = "bool lock" if q.lock else "bool"
    return (f"        {{{cpp_string(q.selector)}, {cpp_string(q.family)}, {lock},\n"
            f"         [](CorvanQueries &queries, {parameter}) {{ return queries.{q.method}({', '.join(args)}); }}}},\n")


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    families = load_catalogue(sources)
    text = [banner([s for s in sources if s.parent.name == "queries"]),
            '#include "NamedQueryIndex.h"\n\n#include "access/CorvanQueries.h"\n#include "database/QDQuery.h"\n\n'
            "#include <QDate>\n\n"
            "const QList<NamedQueryCase> &namedQueryCases()\n{\n"
            "    static const QList<NamedQueryCase> cases = {\n"]
    text += [case(q) for f in families for q in f.queries]
    text.append("    };\n    return cases;\n}\n")
    return {"NamedQueryIndex.cpp": "".join(text)}
