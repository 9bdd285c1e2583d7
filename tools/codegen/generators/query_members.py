"""The named queries of CorvanQueries: their declarations, a header part
that core/access/CorvanQueries.h includes inside its class body.

Sources: as for the generator queries (which writes the definitions).

Outputs:
- queries/CorvanQueries_NamedQueries.h: one member per named query, named by
  its selector's first keyword (later keywords appended only where two
  members would otherwise get the same signature), one parameter per value
  keyword as a std::optional of its type (an empty one is sent as NULL),
  and bool lock last for the lookups that can lock their row; beside each,
  its typed form (typed<Member>, the same parameters) giving a QDTypedQuery
  of the query's result class;
- queries/CorvanNamedQueriesForward.h: forward declarations of the result
  classes those typed forms name, which CorvanQueries.h includes before the
  class.
"""

from __future__ import annotations

import pathlib

from codegen_support import banner
from query_sources import load_catalogue, signature, typed_method


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    families = load_catalogue(sources)
    text = [banner([s for s in sources if s.parent.name == "queries"]),
            "// Inside the class body of CorvanQueries (CorvanQueries.h): the named\n"
            "// queries, family by family. Each builds a new query, configured and not\n"
            "// started, and touches no database.\n\npublic:\n"]
    for family in families:
        text.append(f"\n    // --- {family.about or family.name}\n")
        for q in family.queries:
            text.append(f"    // {q.selector}\n"
                        f"    std::shared_ptr<QDQuery> {q.method}({signature(q)});\n"
                        f"    QDTypedQuery<{q.result.name}> {typed_method(q.method)}({signature(q)});\n")
    classes = sorted({q.result.name for family in families for q in family.queries})
    forward = [banner([s for s in sources if s.parent.name == "queries"]),
               "#pragma once\n\n// The result classes that the typed named queries of CorvanQueries name.\n\n"]
    forward += [f"class {name};\n" for name in classes]
    return {"queries/CorvanQueries_NamedQueries.h": "".join(text),
            "queries/CorvanNamedQueriesForward.h": "".join(forward)}
