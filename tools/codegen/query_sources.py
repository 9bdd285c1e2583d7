"""The named query catalogue (resources/queries/*.toml) as the generators see
it: loaded, expanded, checked against the table definitions and the result
classes, and typed. resources/queries/README.md describes the format.

Every generator that works from the catalogue (the members of CorvanQueries,
their definitions, the index the every-query test walks) loads it through
load_catalogue(), so that they all check the same invariants.

Run as a program it prints the catalogue's totals:

    python3 tools/codegen/query_sources.py resources/queries/*.toml \
        resources/database/tables/*.toml resources/results/*.toml
"""

from __future__ import annotations

import dataclasses
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from codegen_support import CPP_KEYWORDS, SourceError, load_toml  # noqa: E402
from table_sources import Table, load_tables  # noqa: E402

# The parameter types: type OID, TypeOid constant, C++ value type.
PARAM_TYPES = {
    "int4": (23, "Int4", "qint32"),
    "text": (25, "Text", "QString"),
    "date": (1082, "Date", "QDate"),
    "bool": (16, "Bool", "bool"),
    "name": (19, "Name", "QString"),
}

# The totals the complete catalogue adds up to (keys as totals() gives
# them): a query lost or added, or a parameter retyped, stops the build.
EXPECTED_TOTALS: dict[str, int] | None = {
    "queries": 472,
    "parameters": 533,
    "lock": 104,
    "without_parameters": 77,
    "oid_23": 331,
    "oid_25": 121,
    "oid_1082": 79,
    "oid_16": 1,
    "oid_19": 1,
}

FAMILY_KEYS = {"about", "queries", "lock"}
QUERY_KEYS = {"selector", "about", "params", "result", "tables", "sql", "secret", "lock",
              "tables_reviewed", "keywords_reviewed", "key"}
KEY_KEYS = {"table", "column", "match"}
# Where a keyed query's rows are restricted: TRUE in the statement itself,
# "<match> = ANY($n::int4[])" in its restricted variant.
KEY_TOKEN = "{{key}}"
# What a keyed statement may not hold: its answer would not be the rows of
# the key table that pass the filter, each standing alone.
KEY_FORBIDDEN = re.compile(r"\border\s+by\b|\blimit\b|\boffset\b|\bdistinct\b|\bunion\b", re.IGNORECASE)
LOOKUP_KEYS = {"selector", "params", "table"}
ROW_ID_LOOKUP_KEYS = {"tables"}
FILE_KEYS = {"family", "fragment", "query", "lookup", "row_id_lookups"}

SELECTOR = re.compile(r"^[a-z][A-Za-z0-9]*(:([a-z][A-Za-z0-9]*:)*)?$")
FRAGMENT_REF = re.compile(r"\{\{([a-z_][a-z0-9_]*)\}\}")
PLACEHOLDER = re.compile(r"\$(\d+)")
FRAGMENT_NAME = re.compile(r"^[a-z_][a-z0-9_]*$")
# Parameters whose names say they carry a secret; each must be declared so.
SECRET_NAME = re.compile(r"password|secret|passphrase", re.IGNORECASE)

# A value named lock would clash with the lookups' own lock flag.
RESERVED_NAMES = CPP_KEYWORDS | {"lock"}


@dataclasses.dataclass
class Param:
    name: str  # the keyword's value name, also the C++ parameter name
    type: str
    secret: bool = False

    @property
    def oid(self) -> int:
        return PARAM_TYPES[self.type][0]

    @property
    def oid_name(self) -> str:
        return PARAM_TYPES[self.type][1]

    @property
    def cpp_type(self) -> str:
        return PARAM_TYPES[self.type][2]


@dataclasses.dataclass
class ResultInfo:
    name: str
    header: str  # include path of the class's header


@dataclasses.dataclass
class RowKey:
    table: str  # the key table
    column: str  # the result column holding its row ID
    restricted_sql: str  # the statement restricted to the IDs of one more parameter


@dataclasses.dataclass
class Query:
    selector: str
    family: str  # the source file's stem
    params: list[Param]
    result: ResultInfo
    tables: list[str]  # affected tables, sorted; empty: none set
    sql: str  # the constant statement, ending with a line feed
    lock: bool = False
    about: str = ""
    method: str = ""  # the C++ member name, set once all queries are known
    key: RowKey | None = None

    @property
    def first_keyword(self) -> str:
        return self.selector.split(":")[0]

    @property
    def later_keywords(self) -> list[str]:
        return self.selector.split(":")[1:-1]


@dataclasses.dataclass
class Family:
    name: str  # the file's stem
    about: str
    queries: list[Query]


def value_names(selector: str) -> list[str]:
    """The names of a selector's values in keyword order, lock: excluded:
    the tail of the first keyword after its first "With", then the later
    keywords."""
    keywords = selector.split(":")[:-1]
    if not keywords:
        return []
    first, rest = keywords[0], keywords[1:]
    names = []
    # "With" followed by the value's name, not the "With" of "Without".
    split = re.split(r"With(?=[A-Z])", first, maxsplit=1)
    if len(split) == 2:
        tail = split[1]
        names.append(tail[:1].lower() + tail[1:])
    names += rest
    if names and names[-1] == "lock":
        names.pop()
    return names


def camel_to_snake(name: str) -> str:
    out = re.sub(r"ID(s?)(?=[A-Z]|$)", r"Id\1", name)
    return re.sub(r"(?<!^)(?=[A-Z])", "_", out).lower()


def snake_to_camel(name: str) -> str:
    pieces = name.split("_")
    return pieces[0] + "".join(p[:1].upper() + p[1:] for p in pieces[1:])


def table_result_class(table: Table) -> ResultInfo:
    return ResultInfo(f"{table.class_name}Result", f"access/{table.class_name}Result.h")


def named_result_classes(paths: list[pathlib.Path]) -> dict[str, ResultInfo]:
    """The result classes of resources/results/*.toml, by name (only their
    names matter here; the results generator checks the rest)."""
    classes = {}
    for path in paths:
        for entry in load_toml(path).get("class", []):
            names = [entry["name"]] if "name" in entry else list(entry.get("names", []))
            for name in names:
                classes[name] = ResultInfo(name, f"results/{name}.h")
    return classes


# --- statements -------------------------------------------------------------

STRING_LITERAL = re.compile(r"'(?:[^']|'')*'")
COMMENT = re.compile(r"--[^\n]*")
FROM_OR_JOIN = re.compile(r"\b(from|join)\b", re.IGNORECASE)
IDENT = re.compile(r"\s*([A-Za-z_][A-Za-z0-9_]*)")
CTE = re.compile(r"(?:\bwith\b|,)\s*(?:recursive\s+)?([a-z_][a-z0-9_]*)\s+as\s*(?:not\s+)?(?:materialized\s+)?\(",
                 re.IGNORECASE)
STOP_WORDS = {"where", "join", "left", "right", "inner", "outer", "full", "cross", "on", "group", "order",
              "limit", "having", "union", "natural", "using", "window", "offset", "for", "except",
              "intersect", "lateral"}


# Functions whose argument lists use the word FROM: trim(both ' ' from x),
# extract(dow from x) and the like.
FROM_FUNCTIONS = {"trim", "btrim", "ltrim", "rtrim", "substring", "extract", "overlay", "position"}


def inside_function_taking_from(text: str, position: int) -> bool:
    depth = 0
    for index in range(position - 1, -1, -1):
        char = text[index]
        if char == ")":
            depth += 1
        elif char == "(":
            if depth == 0:
                word = re.search(r"([A-Za-z_]+)\s*$", text[:index])
                return bool(word) and word.group(1).lower() in FROM_FUNCTIONS
            depth -= 1
    return False


def tables_read(sql: str, known: set[str]) -> set[str]:
    """The tables a statement names after FROM or JOIN, anywhere in it, also
    in comma lists after FROM ("FROM a t1, b t2"). Function calls and
    sub-selects after FROM are not tables; names that are no table of the
    schema (CTE names, the operand of trim(... FROM x)) do not count."""
    text = COMMENT.sub(" ", STRING_LITERAL.sub("''", sql))
    ctes = {m.group(1).lower() for m in CTE.finditer(text)}
    found = set()
    for match in FROM_OR_JOIN.finditer(text):
        if inside_function_taking_from(text, match.start()):
            continue
        position = match.end()
        while True:
            ident = IDENT.match(text, position)
            if not ident:
                break
            name = ident.group(1).lower()
            after = text[ident.end():].lstrip()
            if after.startswith("(") or after.startswith("."):
                break  # a function call or a qualified column
            if name in known and name not in ctes:
                found.add(name)
            if match.group(1).lower() == "join":
                break
            # Skip an alias, then continue after a comma of a FROM list.
            position = ident.end()
            alias = IDENT.match(text, position)
            if alias and alias.group(1).lower() == "as":
                position = alias.end()
                alias = IDENT.match(text, position)
            if alias and alias.group(1).lower() not in STOP_WORDS:
                position = alias.end()
            rest = text[position:].lstrip()
            if not rest.startswith(","):
                break
            position = len(text) - len(rest) + 1
    return found


# --- loading ----------------------------------------------------------------

def load_catalogue(sources, check_totals: bool = True) -> list[Family]:
    """Loads the catalogue files among the sources (files in a folder named
    "queries"), with the table definitions (folder "tables") and the result
    classes (folder "results") they refer to. Raises SourceError at the
    first fault. check_totals False loads a part of the catalogue without
    holding it to the totals of the whole."""
    paths = sorted(pathlib.Path(s) for s in sources if str(s).endswith(".toml"))
    tables = {t.name: t for t in load_tables([p for p in paths if p.parent.name == "tables"])}
    results = {table_result_class(t).name: table_result_class(t) for t in tables.values()}
    results.update(named_result_classes([p for p in paths if p.parent.name == "results"]))
    catalogue_files = [p for p in paths if p.parent.name == "queries"]

    data = {p: load_toml(p) for p in catalogue_files}
    fragments: dict[str, str] = {}
    for path, content in data.items():
        unknown = set(content) - FILE_KEYS
        if unknown:
            raise SourceError(path, f"unknown keys {sorted(unknown)}")
        for name, text in content.get("fragment", {}).items():
            if not FRAGMENT_NAME.match(name) or not isinstance(text, str):
                raise SourceError(path, f"fragment {name!r}: a lower-case name and a text")
            if name in fragments:
                raise SourceError(path, f"fragment {name!r} is defined twice")
            fragments[name] = text
    used: set[str] = set()

    families = []
    for path, content in data.items():
        family = content.get("family", {})
        unknown = set(family) - FAMILY_KEYS
        if unknown:
            raise SourceError(path, f"family: unknown keys {sorted(unknown)}")
        queries = []
        for entry in content.get("row_id_lookups", []):
            queries += row_id_lookups(path, entry, tables)
        for entry in content.get("lookup", []):
            queries.append(lookup(path, entry, tables))
        for entry in content.get("query", []):
            queries.append(query(path, entry, tables, results, fragments, used))
        if "queries" in family and len(queries) != family["queries"]:
            raise SourceError(path, f"{len(queries)} queries instead of {family['queries']}")
        if "lock" in family and sum(q.lock for q in queries) != family["lock"]:
            raise SourceError(path, f"{sum(q.lock for q in queries)} lock variants instead of {family['lock']}")
        families.append(Family(path.stem, family.get("about", ""), queries))

    unused = sorted(set(fragments) - used)
    if unused:
        raise SourceError("queries", f"fragments never used: {unused}")
    every = [q for f in families for q in f.queries]
    selectors = [q.selector for q in every]
    twice = sorted({s for s in selectors if selectors.count(s) > 1})
    if twice:
        raise SourceError("queries", f"selectors defined twice: {twice}")
    name_methods(every)
    if check_totals and EXPECTED_TOTALS is not None and every:
        got = totals(every)
        if got != EXPECTED_TOTALS:
            raise SourceError("queries", f"totals {got} instead of {EXPECTED_TOTALS}")
    return families


def totals(queries: list[Query]) -> dict[str, int]:
    return {
        "queries": len(queries),
        "parameters": sum(len(q.params) for q in queries),
        "lock": sum(q.lock for q in queries),
        "without_parameters": sum(not q.params for q in queries),
        **{f"oid_{PARAM_TYPES[t][0]}": sum(p.type == t for q in queries for p in q.params) for t in PARAM_TYPES},
    }


def parse_params(where: str, selector: str, given, secret: list[str]) -> list[Param]:
    names = value_names(selector)
    given = given or {}
    if not isinstance(given, dict):
        raise SourceError(where, "params is a table of value name = type")
    if list(given) != names:
        raise SourceError(where, f"params {list(given)} do not name the selector's values {names} in order")
    params = []
    for name, kind in given.items():
        if kind not in PARAM_TYPES:
            raise SourceError(where, f"parameter {name}: unknown type {kind!r} (one of {sorted(PARAM_TYPES)})")
        if name in RESERVED_NAMES:
            raise SourceError(where, f"parameter {name} is a C++ key word")
        params.append(Param(name, kind, name in secret))
    unknown = sorted(set(secret) - set(names))
    if unknown:
        raise SourceError(where, f"secret names no parameter: {unknown}")
    for p in params:
        if SECRET_NAME.search(p.name) and not p.secret:
            raise SourceError(where, f"parameter {p.name} looks like a secret: declare it in secret")
    return params


def check_selector(where: str, selector: str, lock: bool, reviewed: bool) -> None:
    if not SELECTOR.match(selector):
        raise SourceError(where, f"{selector!r} is no selector")
    keywords = selector.split(":")[:-1]
    if lock != (bool(keywords) and keywords[-1] == "lock"):
        raise SourceError(where, "a lock variant's selector ends with lock:, and only its")
    if keywords and "With" not in keywords[0] and not keywords[0].startswith("with"):
        raise SourceError(where, "a selector with values carries With in its first keyword")
    names = value_names(selector)
    if not reviewed and [n.lower() for n in names] != sorted(n.lower() for n in names):
        raise SourceError(where, "the value keywords are not in alphabetical order")


def check_statement(where: str, sql: str, params: list[Param]) -> None:
    numbers = {int(n) for n in PLACEHOLDER.findall(STRING_LITERAL.sub("''", sql))}
    if numbers != set(range(1, len(params) + 1)):
        raise SourceError(where, f"placeholders ${sorted(numbers)} do not run $1..${len(params)} "
                                 f"for {len(params)} parameters")
    if "'" in sql and PLACEHOLDER.search("".join(STRING_LITERAL.findall(sql))):
        raise SourceError(where, "a placeholder inside a quoted text is no parameter")


def expand(where: str, text: str, fragments: dict[str, str], used: set[str], depth: int = 0) -> str:
    if depth > 4:
        raise SourceError(where, "fragments nest too deeply")

    def replace(match):
        name = match.group(1)
        if name == "key":
            return match.group(0)
        if name not in fragments:
            raise SourceError(where, f"unknown fragment {name!r}")
        used.add(name)
        return expand(where, fragments[name], fragments, used, depth + 1)

    return FRAGMENT_REF.sub(replace, text)


def normalise(sql: str) -> str:
    return sql.strip() + "\n"


def query(path, entry, tables, results, fragments, used) -> Query:
    selector = entry.get("selector", "")
    where = f"{path}: {selector or 'query'}"
    unknown = set(entry) - QUERY_KEYS
    if unknown:
        raise SourceError(where, f"unknown keys {sorted(unknown)}")
    lock = entry.get("lock", False)
    check_selector(where, selector, lock, "keywords_reviewed" in entry)
    params = parse_params(where, selector, entry.get("params"), entry.get("secret", []))
    if "sql" not in entry:
        raise SourceError(where, "no sql")
    sql = normalise(expand(where, entry["sql"], fragments, used))
    key = row_key(where, entry.get("key"), sql, params, entry.get("tables", []), lock)
    sql = sql.replace(KEY_TOKEN, "TRUE")
    check_statement(where, sql, params)
    result = results.get(entry.get("result", ""))
    if result is None:
        raise SourceError(where, f"result class {entry.get('result')!r} does not exist")
    declared = entry.get("tables", [])
    unknown_tables = sorted(set(declared) - set(tables))
    if unknown_tables or len(set(declared)) != len(declared):
        raise SourceError(where, f"tables names unknown or repeated tables: {unknown_tables or declared}")
    read = tables_read(sql, set(tables))
    if "tables_reviewed" in entry:
        if not str(entry["tables_reviewed"]).strip():
            raise SourceError(where, "tables_reviewed gives the reason")
    elif set(declared) != read:
        raise SourceError(where, f"tables {sorted(declared)} differ from the tables the statement reads "
                                 f"{sorted(read)}")
    return Query(selector, path.stem, params, result, sorted(declared), sql, lock, entry.get("about", ""),
                 key=key)


def row_key(where: str, given, sql: str, params: list[Param], tables: list[str], lock: bool) -> RowKey | None:
    if given is None:
        return None
    if not isinstance(given, dict) or set(given) != KEY_KEYS or not all(isinstance(v, str) for v in given.values()):
        raise SourceError(where, f"key is a table of {sorted(KEY_KEYS)}, each a text")
    if lock:
        raise SourceError(where, "a lock variant is not keyed")
    if given["table"] not in tables:
        raise SourceError(where, f"key table {given['table']!r} is not among the affected tables")
    if sql.count(KEY_TOKEN) != 1:
        raise SourceError(where, f"a keyed statement holds {KEY_TOKEN} exactly once")
    if KEY_FORBIDDEN.search(COMMENT.sub(" ", STRING_LITERAL.sub("''", sql))):
        raise SourceError(where, "a keyed statement has no ORDER BY, LIMIT, OFFSET, DISTINCT or UNION")
    if not re.match(r"^[a-z_][a-z0-9_]*(\.[a-z_][a-z0-9_]*)?$", given["match"]):
        raise SourceError(where, "key match is a column, with or without its alias")
    restricted = sql.replace(KEY_TOKEN, f"{given['match']} = ANY(${len(params) + 1}::int4[])")
    return RowKey(given["table"], given["column"], restricted)


def lookup_query(path, selector: str, table: Table, params: list[Param]) -> Query:
    where = f"{path}: {selector}"
    keys = []
    for p in params:
        column = table.column(camel_to_snake(p.name))
        if column is None:
            raise SourceError(where, f"{table.name} has no column {camel_to_snake(p.name)} for {p.name}")
        if column.type != p.type:
            raise SourceError(where, f"parameter {p.name} is {p.type} but {table.name}.{column.name} "
                                     f"is {column.type}")
        keys.append(column.name)
    conditions = " AND ".join(f"{k} = ${i}" for i, k in enumerate(keys, 1))
    columns = ", ".join(c.name for c in table.columns)
    sql = f"SELECT {columns} FROM {table.name} WHERE {conditions} LIMIT 1\n"
    check_statement(where, sql, params)
    return Query(selector, path.stem, params, table_result_class(table), [table.name], sql, True)


def lookup(path, entry, tables) -> Query:
    selector = entry.get("selector", "")
    where = f"{path}: {selector or 'lookup'}"
    unknown = set(entry) - LOOKUP_KEYS
    if unknown:
        raise SourceError(where, f"unknown keys {sorted(unknown)}")
    check_selector(where, selector, True, False)
    name = entry.get("table") or camel_to_snake(selector.split("With", 1)[0])
    table = tables.get(name)
    if table is None:
        raise SourceError(where, f"no table {name!r}")
    params = parse_params(where, selector, entry.get("params"), [])
    return lookup_query(path, selector, table, params)


def row_id_lookups(path, entry, tables) -> list[Query]:
    unknown = set(entry) - ROW_ID_LOOKUP_KEYS
    if unknown:
        raise SourceError(path, f"row_id_lookups: unknown keys {sorted(unknown)}")
    out = []
    for name in entry.get("tables", []):
        table = tables.get(name)
        if table is None or table.column("row_id") is None:
            raise SourceError(path, f"row_id_lookups: {name!r} is no table with a row_id")
        selector = f"{snake_to_camel(name)}WithRowID:lock:"
        out.append(lookup_query(path, selector, table, [Param("rowID", "int4")]))
    return out


# --- C++ names --------------------------------------------------------------

def cpp_signature(q: Query) -> tuple:
    return tuple(p.type if p.type != "name" else "text" for p in q.params) + (("lock",) if q.lock else ())


def signature(q: Query) -> str:
    """The C++ parameter list of a query's member."""
    args = [f"const std::optional<{p.cpp_type}> &{p.name}" for p in q.params]
    if q.lock:
        args.append("bool lock")
    return ", ".join(args)


def name_methods(queries: list[Query]) -> None:
    """A member is named by the selector's first keyword and overloaded on
    its parameters; where two selectors sharing a first keyword would get
    the same C++ signature, both take their later keywords too."""
    by_first: dict[str, list[Query]] = {}
    for q in queries:
        by_first.setdefault(q.first_keyword, []).append(q)
    for first, group in by_first.items():
        for q in group:
            clash = [o for o in group if o is not q and cpp_signature(o) == cpp_signature(q)]
            if clash:
                later = [k for k in q.later_keywords if k != "lock"]
                q.method = first + "".join(k[:1].upper() + k[1:] for k in later)
            else:
                q.method = first
        methods = [(q.method, cpp_signature(q)) for q in group]
        if len(set(methods)) != len(methods):
            raise SourceError("queries", f"members named {first} cannot be told apart")
    for q in queries:
        if q.method in CPP_KEYWORDS:
            raise SourceError(q.selector, f"member name {q.method} is a C++ key word")
        if TYPED_NAME.match(q.method):
            raise SourceError(q.selector, f"member name {q.method} would read as the typed form of another")


# The typed form of a member (its query with the class of its rows) is its
# name behind the prefix typed: personWithRowID gives typedPersonWithRowID.
TYPED_NAME = re.compile(r"^typed[A-Z]")


def typed_method(method: str) -> str:
    return "typed" + method[:1].upper() + method[1:]


def arguments(q: Query) -> str:
    """The names of a member's parameters, as its typed form passes them on."""
    return ", ".join([p.name for p in q.params] + (["lock"] if q.lock else []))


def main(argv: list[str]) -> int:
    try:
        families = load_catalogue([pathlib.Path(a) for a in argv])
    except SourceError as error:
        print(error, file=sys.stderr)
        return 1
    every = [q for f in families for q in f.queries]
    for f in families:
        print(f"{f.name}: {len(f.queries)} queries, {sum(q.lock for q in f.queries)} with lock")
    for key, value in totals(every).items():
        print(f"{key}: {value}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
