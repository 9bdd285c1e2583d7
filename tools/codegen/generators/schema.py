"""The practice schema as SQL steps compiled into corvan_schema.

Sources: the table definitions (*.toml) and the hand-written SQL files
(*.sql, named NNN-what.sql). The first step creates the tables from the
definitions: columns, keys, defaults, unique rules, the server-filled columns
with their triggers, the change-notification trigger of every table, foreign
keys and the indexes of the key lookups. The SQL files follow, in the order of
their names, so that server functions and the rows the database comes with
can be added as files.

The upgrade steps bring a database installed by an earlier build up to the
definitions where that can be done in place: they give every table the
change-notification triggers of today, set every column default
the definitions give, give every reference the delete rule of its
definition, and run the SQL files whose first line is
UPGRADE_MARKER (each statement of those may run again), so they run on every
start of the server.

Output: schema/SchemaSteps.cpp, defining the steps declared in
core/schema/SchemaSteps.h.
"""

from __future__ import annotations

import pathlib
import re

from codegen_support import SourceError, banner, cpp_string
from table_sources import ON_DELETE, Table, load_tables

# Past this many changed rows a statement's notification names the table
# alone: 200 row IDs of at most ten digits and a comma stay well below the
# 8000 bytes a notification's payload may hold.
NOTIFY_ROW_LIMIT = 200

NOTIFY_FUNCTION = """\
-- Every change of a table is announced on the channel named after the table,
-- once per statement; the notification reaches listeners when the changing
-- transaction commits. An empty payload stands for the table as a whole.
CREATE OR REPLACE FUNCTION corvan_notify_table_change() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM pg_notify(TG_TABLE_NAME, '');
    RETURN NULL;
END
$$;
"""

NOTIFY_ROWS_FUNCTION = f"""\
-- Tables keyed by row_id name the rows a statement changed: their row IDs,
-- separated by commas (an update names the IDs before and after), so that a
-- list can fetch those rows alone. A statement that changed more rows names
-- the table alone, and so does every later statement of a transaction that
-- has already named that many rows of the table (its count is kept in a
-- setting local to the transaction): a transaction of many one-row
-- statements queues a bounded number of notifications, as listeners would
-- take that many rows for the whole table anyway. One that changed none
-- announces nothing.
CREATE OR REPLACE FUNCTION corvan_notify_row_change() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    ids text[];
    counter text := 'corvan.notified_rows_' || TG_TABLE_NAME;
    named bigint;
BEGIN
    named := coalesce(nullif(current_setting(counter, true), ''), '0')::bigint;
    IF named > {NOTIFY_ROW_LIMIT} THEN
        PERFORM pg_notify(TG_TABLE_NAME, '');
        RETURN NULL;
    END IF;
    IF TG_OP = 'INSERT' THEN
        ids := ARRAY(SELECT row_id::text FROM new_rows LIMIT {NOTIFY_ROW_LIMIT + 1});
    ELSIF TG_OP = 'DELETE' THEN
        ids := ARRAY(SELECT row_id::text FROM old_rows LIMIT {NOTIFY_ROW_LIMIT + 1});
    ELSE
        ids := ARRAY(SELECT row_id::text FROM new_rows LIMIT {NOTIFY_ROW_LIMIT + 1});
        IF cardinality(ids) <= {NOTIFY_ROW_LIMIT} THEN
            ids := ARRAY(SELECT row_id::text FROM old_rows UNION SELECT row_id::text FROM new_rows
                         LIMIT {NOTIFY_ROW_LIMIT + 1});
        END IF;
    END IF;
    IF cardinality(ids) = 0 THEN
        RETURN NULL;
    END IF;
    named := named + cardinality(ids);
    PERFORM set_config(counter, named::text, true);
    PERFORM pg_notify(TG_TABLE_NAME,
                      CASE WHEN named > {NOTIFY_ROW_LIMIT} THEN '' ELSE array_to_string(ids, ',') END);
    RETURN NULL;
END
$$;
"""


def table_sql(t: Table) -> str:
    lines = []
    for c in t.columns:
        parts = [c.name, c.sql_type]
        if c.name == "row_id" and t.key and t.key_assigned == "server":
            parts.append("GENERATED ALWAYS AS IDENTITY")
        if c.default is not None:
            parts.append(f"DEFAULT {c.default}")
        if c.not_null:
            parts.append("NOT NULL")
        lines.append("    " + " ".join(parts))
    if t.key:
        lines.append(f"    PRIMARY KEY ({t.key})")
    for rule in t.unique:
        lines.append(f"    UNIQUE ({', '.join(rule)})")
    text = f"CREATE TABLE {t.name} (\n" + ",\n".join(lines) + "\n);\n"
    if t.single_row:
        text += f"CREATE UNIQUE INDEX {t.name}_single_row ON {t.name} ((true));\n"
    return text


def fill_sql(t: Table) -> str:
    filled = [c for c in t.columns if c.fill]
    if not filled:
        return ""
    on_insert, on_update = [], []
    for c in filled:
        now = "localtimestamp" if c.type == "timestamp" else "session_user"
        if c.fill.startswith("insert_"):
            on_insert.append(f"NEW.{c.name} := {now};")
            on_update.append(f"NEW.{c.name} := OLD.{c.name};")
        elif c.watch:
            on_insert.append(f"NEW.{c.name} := CASE WHEN NEW.{c.watch} IS NULL THEN NULL ELSE {now} END;")
            on_update.append(f"NEW.{c.name} := CASE WHEN NEW.{c.watch} IS DISTINCT FROM OLD.{c.watch} "
                             f"THEN {now} ELSE OLD.{c.name} END;")
        else:
            on_insert.append(f"NEW.{c.name} := {now};")
            on_update.append(f"NEW.{c.name} := {now};")
    body = "\n".join(["    IF TG_OP = 'INSERT' THEN"] + ["        " + s for s in on_insert]
                     + ["    ELSE"] + ["        " + s for s in on_update] + ["    END IF;"])
    return (f"CREATE FUNCTION corvan_fill_{t.name}() RETURNS trigger\n"
            f"LANGUAGE plpgsql AS $$\nBEGIN\n{body}\n    RETURN NEW;\nEND\n$$;\n"
            f"CREATE TRIGGER fill_server_columns BEFORE INSERT OR UPDATE ON {t.name}\n"
            f"    FOR EACH ROW EXECUTE FUNCTION corvan_fill_{t.name}();\n")


def notify_sql(t: Table) -> str:
    # Transition tables are allowed only on triggers of one event, so a keyed
    # table has one trigger per kind of change; TRUNCATE has no rows to name.
    # CREATE OR REPLACE lets the upgrade give an earlier database the same
    # triggers (its one trigger of every event was named notify_table_change).
    truncate = "TRUNCATE" if t.key == "row_id" else "INSERT OR UPDATE OR DELETE OR TRUNCATE"
    text = (f"CREATE OR REPLACE TRIGGER notify_table_change AFTER {truncate} ON {t.name}\n"
            f"    FOR EACH STATEMENT EXECUTE FUNCTION corvan_notify_table_change();\n")
    if t.key == "row_id":
        for event, referencing in (("INSERT", "NEW TABLE AS new_rows"),
                                   ("UPDATE", "OLD TABLE AS old_rows NEW TABLE AS new_rows"),
                                   ("DELETE", "OLD TABLE AS old_rows")):
            text += (f"CREATE OR REPLACE TRIGGER notify_row_{event.lower()} AFTER {event} ON {t.name}\n"
                     f"    REFERENCING {referencing}\n"
                     f"    FOR EACH STATEMENT EXECUTE FUNCTION corvan_notify_row_change();\n")
    return text


def reference_sql(t: Table) -> str:
    out = []
    for c in t.columns:
        if c.references:
            out.append(f"ALTER TABLE {t.name} ADD FOREIGN KEY ({c.name}) REFERENCES {c.references} (row_id)\n"
                       f"    ON UPDATE CASCADE ON DELETE {c.on_delete.upper()};\n")
    return "".join(out)


def index_sql(t: Table) -> str:
    # Key lookups: every reference column (detail rows by owner, links by
    # either end) unless a unique rule already leads with it.
    leading = {rule[0] for rule in t.unique}
    return "".join(f"CREATE INDEX ON {t.name} ({c.name});\n"
                   for c in t.columns if c.references and c.name not in leading and c.name != "row_id")


def tables_step(tables: list[Table]) -> str:
    parts = ["-- The tables of the practice database.\n", NOTIFY_FUNCTION, NOTIFY_ROWS_FUNCTION]
    for t in tables:
        parts.append("\n" + table_sql(t) + fill_sql(t) + notify_sql(t))
    parts.append("\n-- References between the tables, and the indexes of the key lookups.\n")
    for t in tables:
        parts.append(reference_sql(t))
    for t in tables:
        parts.append(index_sql(t))
    return "".join(parts)


def notifications_step(tables: list[Table]) -> str:
    # A database installed before the notifications named their rows gets
    # the functions and triggers of today; on a database that has them,
    # nothing changes.
    parts = ["-- The change notifications, for databases installed before they named the\n"
             "-- changed rows.\n", NOTIFY_FUNCTION, NOTIFY_ROWS_FUNCTION]
    parts += [notify_sql(t) for t in tables]
    return "".join(parts)


def column_defaults_step(tables: list[Table]) -> str:
    parts = ["-- The column defaults of the table definitions, for databases installed\n"
             "-- before a default was given.\n"]
    for t in tables:
        for c in t.columns:
            if c.default is not None:
                parts.append(f"ALTER TABLE {t.name} ALTER COLUMN {c.name} SET DEFAULT {c.default};\n")
    return "".join(parts)


def reference_rules_step(tables: list[Table]) -> str:
    # A database installed by an earlier build keeps the delete rules its
    # references had then; a reference whose rule differs from its definition
    # is made again with the definition's rule under its own name. Nothing
    # changes on a database that has them all.
    wanted = []
    for t in tables:
        for c in t.columns:
            if c.references:
                wanted.append(f"        ('{t.name}', '{c.name}', '{c.references}', "
                              f"'{ON_DELETE[c.on_delete]}', '{c.on_delete.upper()}')")
    return ("-- The delete rules of the references, for databases installed before a rule\n"
            "-- was given.\n"
            "DO $$\nDECLARE\n    w record;\n    f record;\nBEGIN\n"
            "    FOR w IN SELECT * FROM (VALUES\n" + ",\n".join(wanted) +
            "\n    ) AS v(table_name, column_name, referenced, code, rule) LOOP\n"
            "        FOR f IN SELECT c.conname, c.confdeltype FROM pg_constraint c\n"
            "                 JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]\n"
            "                 WHERE c.contype = 'f' AND c.conrelid = w.table_name::regclass\n"
            "                   AND cardinality(c.conkey) = 1 AND a.attname = w.column_name\n"
            "                   AND c.confrelid = w.referenced::regclass LOOP\n"
            "            IF f.confdeltype <> w.code THEN\n"
            "                EXECUTE format('ALTER TABLE %I DROP CONSTRAINT %I', w.table_name, f.conname);\n"
            "                EXECUTE format('ALTER TABLE %I ADD CONSTRAINT %I FOREIGN KEY (%I) REFERENCES %I (row_id) '\n"
            "                               'ON UPDATE CASCADE ON DELETE ' || w.rule,\n"
            "                               w.table_name, f.conname, w.column_name, w.referenced);\n"
            "            END IF;\n"
            "        END LOOP;\n"
            "    END LOOP;\nEND\n$$;\n")


SQL_NAME = re.compile(r"^\d{3}-[a-z0-9-]+\.sql$")

# The first line of a SQL file that the upgrade runs too.
UPGRADE_MARKER = "-- Also run by the upgrade of an earlier database: every statement may run again."


def generate(sources: list[pathlib.Path]) -> dict[str, str]:
    tables = load_tables(sources)
    sql_files = sorted((s for s in sources if s.suffix == ".sql"), key=lambda s: s.name)
    for s in sql_files:
        if not SQL_NAME.match(s.name):
            raise SourceError(s, "SQL files are named NNN-what.sql, NNN giving their order")
    names = [s.name for s in sql_files]
    if len(set(names)) != len(names):
        raise SourceError(sql_files[0], "two SQL files share a name")
    steps = [("tables", tables_step(tables))]
    upgrade_steps = [("change notifications", notifications_step(tables)),
                     ("column defaults", column_defaults_step(tables)),
                     ("reference rules", reference_rules_step(tables))]
    for s in sql_files:
        text = s.read_text(encoding="utf-8")
        if not text.strip():
            raise SourceError(s, "empty SQL file")
        steps.append((s.stem, text))
        if text.splitlines()[0] == UPGRADE_MARKER:
            upgrade_steps.append((s.stem, text))

    out = [banner(sources), '#include "schema/SchemaSteps.h"\n\n', "namespace {\n\n",
           "const SchemaStep steps[] = {\n"]
    for name, sql in steps:
        out.append(f"    {{{cpp_string(name)},\n     {cpp_string(sql)}}},\n")
    out.append("};\n\n")
    out.append("const SchemaStep upgradeSteps[] = {\n")
    for name, sql in upgrade_steps:
        out.append(f"    {{{cpp_string(name)},\n     {cpp_string(sql)}}},\n")
    out.append("};\n\n} // namespace\n\n")
    out.append("std::span<const SchemaStep> schemaSteps()\n{\n    return steps;\n}\n\n")
    out.append("std::span<const SchemaStep> schemaUpgradeSteps()\n{\n    return upgradeSteps;\n}\n")
    return {"schema/SchemaSteps.cpp": "".join(out)}
