"""Tests of the code-generation entry point: outputs, rewriting only what
changed, and build failures on broken sources."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CODEGEN = HERE.parents[2] / "tools" / "codegen" / "codegen.py"
GENERATOR = HERE / "sample_generator.py"


def run(*args):
    return subprocess.run([sys.executable, str(CODEGEN), *map(str, args)],
                          capture_output=True, text=True)


class CodegenTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)
        self.out = self.root / "out"

    def tearDown(self):
        self.dir.cleanup()

    def source(self, text, name="values.toml"):
        path = self.root / name
        path.write_text(text, encoding="utf-8")
        return path

    def test_listed_outputs_are_the_written_ones(self):
        a = self.source('[[constant]]\nname = "a"\nvalue = 1\n', "a.toml")
        b = self.source('[[constant]]\nname = "b"\nvalue = "x"\n', "b.toml")
        listed = run(GENERATOR, "--out", self.out, "--list-outputs", a, b)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertFalse(self.out.exists(), "listing must write nothing")
        result = run(GENERATOR, "--out", self.out, a, b)
        self.assertEqual(result.returncode, 0, result.stderr)
        written = sorted(p.as_posix() for p in self.out.rglob("*.h"))
        self.assertEqual(listed.stdout.split(), written)

    def test_unchanged_outputs_keep_their_time_stamp(self):
        source = self.source('[[constant]]\nname = "a"\nvalue = 1\n')
        self.assertEqual(run(GENERATOR, "--out", self.out, source).returncode, 0)
        header = self.out / "generated" / "values.h"
        os.utime(header, (1_000_000, 1_000_000))
        self.assertEqual(run(GENERATOR, "--out", self.out, source).returncode, 0)
        self.assertEqual(header.stat().st_mtime, 1_000_000)
        source.write_text('[[constant]]\nname = "a"\nvalue = 2\n', encoding="utf-8")
        self.assertEqual(run(GENERATOR, "--out", self.out, source).returncode, 0)
        self.assertNotEqual(header.stat().st_mtime, 1_000_000)
        self.assertIn("a = 2;", header.read_text(encoding="utf-8"))

    def test_broken_sources_fail_with_the_file_named(self):
        cases = {
            "duplicate": ('[[constant]]\nname = "a"\nvalue = 1\n[[constant]]\nname = "a"\nvalue = 2\n',
                          "defined twice"),
            "syntax": ("[[constant]\n", "values.toml"),
            "kind": ('[[constant]]\nname = "a"\nvalue = 1.5\n', "integer or a text"),
        }
        for label, (text, message) in cases.items():
            with self.subTest(label):
                source = self.source(text)
                result = run(GENERATOR, "--out", self.out, source)
                self.assertEqual(result.returncode, 1)
                self.assertIn("values.toml", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(self.out.exists(), "a failed run must write nothing")

    def test_unknown_generator_and_missing_source_fail(self):
        self.assertEqual(run("no_such_generator", "--out", self.out, "x.toml").returncode, 1)
        result = run(GENERATOR, "--out", self.out, self.root / "missing.toml")
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot read", result.stderr)


if __name__ == "__main__":
    unittest.main()
