"""The result class definitions as the generator loads them: the sources in
the repository pass, and a source that breaks a rule stops the build."""

import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "codegen"))

from codegen_support import SourceError  # noqa: E402
from result_sources import load_results  # noqa: E402

TABLES = sorted((ROOT / "resources" / "database" / "tables").glob("*.toml"))
RESULTS = sorted((ROOT / "resources" / "results").glob("*.toml"))
# The row classes of the framework's result families; the query families add
# their own files (single values, localized names, products) beside them.
ROW_FAMILIES = {"appointments", "billing", "catalogue", "contact_details", "insurance", "media",
                "office_files", "persons", "schedules", "statistics"}


class ResultSourcesTest(unittest.TestCase):
    def test_the_repository_sources_load(self):
        classes = {c.name: c for c in load_results(TABLES + RESULTS)}
        rows = load_results(TABLES + [r for r in RESULTS if r.stem in ROW_FAMILIES])
        self.assertEqual(len(rows), 137)
        self.assertTrue({c.name for c in rows} <= classes.keys())
        search = classes["CorvanSearchViewDataResult"]
        self.assertEqual([p.name for p in search.properties],
                         ["person", "balance", "chartInfoTotalCount", "isStaff", "patientID"])
        self.assertEqual(search.field_count, 56)
        # A column listed twice counts twice.
        self.assertEqual(classes["CorvanAppointmentDataResult"].field_count, 76)
        self.assertEqual(classes["CorvanOfficeStatsViewDataForBilledPerCityResult"].values[1].cpp_type,
                         "Decimal")

    def broken(self, text: str) -> str:
        """Loads the repository sources and one more results file of the given text."""
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "family.toml"
            source.write_text(text, encoding="utf-8")
            with self.assertRaises(SourceError) as caught:
                load_results(TABLES + RESULTS + [source])
            return str(caught.exception)

    def test_broken_sources_are_refused(self):
        cases = [
            ('name = "CorvanX"\nvalues = [{ name = "a", type = "int4" }]', "no class name"),
            ('name = "CorvanXResult"\nrecords = [{ table = "persons" }]', "unknown table"),
            ('name = "CorvanXResult"\nrecords = [{ table = "person", columns = ["nam_first"] }]', "no column"),
            ('name = "CorvanXResult"\nrecords = [{ table = "staff" }, { table = "person" }]', "table-name order"),
            ('name = "CorvanXResult"\nrecords = [{ table = "person", columns = ["row_id", "name_last"] }]',
             "column-name order"),
            ('name = "CorvanXResult"\nrecords = [{ table = "person", columns = ["name_last", "name_last"] }]',
             "only an int4 column"),
            ('name = "CorvanXResult"\nvalues = [{ name = "b", type = "int4" }, { name = "a", type = "int4" }]',
             "name order"),
            ('name = "CorvanXResult"\nvalues = [{ name = "a", type = "float4" }]', "unknown type"),
            ('name = "CorvanXResult"\nrecords = [{ table = "person" }]\nvalues = [{ name = "person", type = "text" }]',
             "taken twice"),
            ('name = "CorvanXResult"\nvalues = [{ name = "value", type = "text" }]', "reserved"),
            ('name = "CorvanXResult"\nrecords = [{ table = "person" }]\n'
             'values = [{ name = "id", type = "int4", otherwise = "person.name_last" }]', "int4"),
            ('name = "CorvanXResult"\nvalues = [{ name = "id", type = "int4", otherwise = "staff.row_id" }]',
             "no wanted column"),
            ('name = "CorvanXResult"\nfields = 3\nvalues = [{ name = "a", type = "int4" }]', "instead of 3"),
            ('name = "CorvanXResult"', "at least one"),
            ('name = "CorvanXResult"\nvalue = [{ name = "a", type = "int4" }]', "unknown keys"),
            ('name = "CorvanAllPeopleResult"\nvalues = [{ name = "a", type = "int4" }]', "defined twice"),
        ]
        for body, message in cases:
            with self.subTest(body=body):
                self.assertIn(message, self.broken("[[class]]\n" + body + "\n"))


if __name__ == "__main__":
    unittest.main()
