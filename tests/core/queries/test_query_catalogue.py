"""The catalogue loader and its build-time checks: each fault in a catalogue
file stops the build with a message that names it, and the tables a
statement reads are found wherever it names them."""

import pathlib
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "codegen"))

from codegen_support import SourceError  # noqa: E402
import query_sources  # noqa: E402

TABLES = sorted((ROOT / "resources" / "database" / "tables").glob("*.toml"))
CATALOGUE = sorted((ROOT / "resources" / "queries").glob("*.toml"))
RESULTS = sorted((ROOT / "resources" / "results").glob("*.toml"))
KNOWN = {"person", "staff", "staff_permission", "permission", "location", "schedule_column"}

GOOD = """
[family]
queries = 1

[fragment]
staff_of_person = "LEFT OUTER JOIN staff t2 ON t2.row_id = t1.row_id"

[[query]]
selector = "personWithDoctorID:nameLast:"
params = { doctorID = "int4", nameLast = "text" }
result = "CorvanPersonResult"
tables = ["person", "staff"]
sql = "SELECT t1.* FROM person t1 {{staff_of_person}} WHERE t1.doctor_id = $1 AND t1.name_last = $2"
"""


def load(text: str, check_totals: bool = False):
    with tempfile.TemporaryDirectory() as folder:
        queries = pathlib.Path(folder) / "queries"
        queries.mkdir()
        (queries / "family.toml").write_text(textwrap.dedent(text), encoding="utf-8")
        return query_sources.load_catalogue([queries / "family.toml", *TABLES, *RESULTS], check_totals)


class CatalogueChecksTest(unittest.TestCase):
    def test_the_repository_catalogue_loads_with_its_family_counts_and_totals(self):
        families = query_sources.load_catalogue([*CATALOGUE, *TABLES, *RESULTS])
        self.assertIn("lookups", [f.name for f in families])
        every = [q for f in families for q in f.queries]
        totals = query_sources.totals(every)
        self.assertEqual(totals["queries"], len(every))
        self.assertEqual(totals["parameters"], sum(totals[f"oid_{oid}"] for oid in (23, 25, 1082, 16, 19)))
        self.assertEqual(totals, query_sources.EXPECTED_TOTALS)

    def test_a_good_family_expands_its_fragment_and_ends_with_a_line_feed(self):
        [family] = load(GOOD)
        [query] = family.queries
        self.assertEqual(query.method, "personWithDoctorID")
        self.assertIn("LEFT OUTER JOIN staff t2", query.sql)
        self.assertTrue(query.sql.endswith("$2\n"))
        self.assertEqual([p.oid for p in query.params], [23, 25])

    def test_faults_stop_the_build(self):
        cases = [
            ("gap in placeholders", GOOD.replace("= $2", "= $3"), "do not run $1..$2"),
            ("placeholder inside a text", GOOD.replace("= $2", "= $2 AND t1.note = '$1'"), "inside a quoted text"),
            ("unknown result class", GOOD.replace("CorvanPersonResult", "CorvanNoSuchResult"), "does not exist"),
            ("a table too few", GOOD.replace('["person", "staff"]', '["person"]'), "differ from the tables"),
            ("a table too many", GOOD.replace('["person", "staff"]', '["location", "person", "staff"]'),
             "differ from the tables"),
            ("params out of keyword order", GOOD.replace('{ doctorID = "int4", nameLast = "text" }',
                                                         '{ nameLast = "text", doctorID = "int4" }'),
             "do not name the selector's values"),
            ("keywords not alphabetical", GOOD.replace("personWithDoctorID:nameLast:", "personWithNameLast:doctorID:")
             .replace('{ doctorID = "int4", nameLast = "text" }', '{ nameLast = "text", doctorID = "int4" }'),
             "not in alphabetical order"),
            ("unknown type", GOOD.replace('nameLast = "text"', 'nameLast = "varchar"'), "unknown type"),
            ("undeclared secret", GOOD.replace("nameLast:", "password:").replace("nameLast =", "password =")
             .replace("t1.name_last = $2", "t1.note = $2"), "looks like a secret"),
            ("unknown fragment", GOOD.replace("{{staff_of_person}}", "{{no_such_fragment}}"), "unknown fragment"),
            ("unused fragment", GOOD.replace("{{staff_of_person}}", "LEFT OUTER JOIN staff t2 ON TRUE"),
             "never used"),
            ("lock: on a plain query", GOOD.replace("nameLast:", "nameLast:lock:"), "lock variant"),
            ("family count", GOOD.replace("queries = 1", "queries = 2"), "1 queries instead of 2"),
            ("unknown key", GOOD.replace("result =", "results ="), "unknown keys"),
        ]
        for label, text, message in cases:
            with self.subTest(label), self.assertRaises(SourceError) as caught:
                load(text)
            self.assertIn(message, str(caught.exception))

    def test_expected_totals_once_set_must_hold(self):
        [family] = load(GOOD)
        saved = query_sources.EXPECTED_TOTALS
        own = query_sources.totals(family.queries)
        try:
            query_sources.EXPECTED_TOTALS = own
            load(GOOD, check_totals=True)
            for key in ("queries", "oid_25"):
                query_sources.EXPECTED_TOTALS = {**own, key: own[key] + 1}
                with self.subTest(key), self.assertRaises(SourceError) as caught:
                    load(GOOD, check_totals=True)
                self.assertIn("totals", str(caught.exception))
        finally:
            query_sources.EXPECTED_TOTALS = saved

    def test_a_reviewed_difference_of_tables_needs_its_reason(self):
        reviewed = GOOD.replace('["person", "staff"]', '["person"]').replace(
            "[[query]]\n", '[[query]]\ntables_reviewed = "staff is only read to filter"\n')
        [family] = load(reviewed)
        self.assertEqual(family.queries[0].tables, ["person"])

    def test_two_selectors_that_c_plus_plus_cannot_tell_apart_take_their_later_keywords(self):
        two = GOOD + GOOD.split("[[query]]")[1].replace("nameLast", "nameFirst").replace("name_last", "name_first") \
            .join(["[[query]]", ""])
        two = two.replace("queries = 1", "queries = 2")
        [family] = load(two)
        self.assertEqual(sorted(q.method for q in family.queries),
                         ["personWithDoctorIDNameFirst", "personWithDoctorIDNameLast"])

    def test_tables_read_finds_tables_wherever_they_are_named(self):
        cases = [
            ("SELECT * FROM person", {"person"}),
            ("SELECT t1.* FROM person t1 LEFT OUTER JOIN staff t2 ON t2.row_id = t1.row_id", {"person", "staff"}),
            ("SELECT * FROM person a, staff AS b, permission WHERE TRUE", {"person", "staff", "permission"}),
            ("SELECT * FROM (SELECT * FROM staff_permission) t1 JOIN permission t2 ON TRUE",
             {"staff_permission", "permission"}),
            ("SELECT * FROM person WHERE EXISTS(SELECT 1 FROM staff WHERE row_id = 1)", {"person", "staff"}),
            ("SELECT trim(both ' ' from person) FROM location", {"location"}),
            ("SELECT EXTRACT(DOW FROM t1.date) FROM schedule_column t1", {"schedule_column"}),
            ("SELECT * FROM find_schedule_holes($1) h JOIN schedule_column c ON TRUE", {"schedule_column"}),
            ("WITH person AS (SELECT 1) SELECT * FROM person", set()),
            ("SELECT 'FROM staff' FROM location -- JOIN person\n", {"location"}),
            ("SELECT create_user($1, $2)", set()),
        ]
        for sql, tables in cases:
            with self.subTest(sql):
                self.assertEqual(query_sources.tables_read(sql, KNOWN), tables)


if __name__ == "__main__":
    unittest.main()
