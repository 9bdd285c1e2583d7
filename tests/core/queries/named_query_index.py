"""The index of every named query, for the every-query test: its selector,
family, whether it can lock, and a builder that calls its member of
CorvanQueries with every value empty (sent as NULL); for a keyed query also
its key table and a builder with sample values.

Sources: those of the generator queries (tools/codegen/generators/queries.py).
Output: NamedQueryIndex.cpp, defining namedQueryCases() of NamedQueryIndex.h.
"""

from __future__ import annotations

import pathlib

from codegen_support import banner, cpp_string
from query_sources import load_catalogue


# The sample value of each parameter type that a keyed query is built with,
# for the differential test: texts begin with "A", the letter the test's
# names begin with about half the time.
SAMPLES = {"int4": "qint32(1)", "text": 'QStringLiteral("A")', "date": "QDate(2026, 1, 1)", "bool": "true"}


def case(q) -> str:
    args = [f"std::optional<{p.cpp_type}>()" for p in q.params] + (["lock"] if q.lock else [])
    lock = "true" if q.lock else "false"
    parameter = "bool lock" if q.lock else "bool"
    key = "nullptr"
    sample = "nullptr"
    if q.key:
        key = cpp_string(q.key.table)
        values = [f"std::optional<{p.cpp_type}>({SAMPLES[p.type]})" for p in q.params]
        sample = f"[](CorvanQueries &queries) {{ return queries.{q.method}({', '.join(values)}); }}"
    return (f"        {{{cpp_string(q.selector)}, {cpp_string(q.family)}, {lock},\n"
            f"         [](CorvanQueries &queries, {parameter}) {{ return queries.{q.method}({', '.join(args)}); }},\n"
            f"         {key}, {sample}}},\n")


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
