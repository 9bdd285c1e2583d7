#!/usr/bin/env python3
"""Code generation entry point.

    codegen.py GENERATOR --out DIR [--list-outputs] SOURCE...

GENERATOR is the name of a module in generators/ or a path to a .py file. The
module defines

    def generate(sources: list[pathlib.Path]) -> dict[str, str]

returning the text of every output file keyed by its path relative to DIR.
It checks the invariants of its sources and raises SourceError when one
breaks; the build then stops with the message.

With --list-outputs the output paths are printed (one per line, absolute) and
nothing is written; CMake asks for them at configure time. Otherwise every
output whose text changed is written, and the others keep their time stamps so
that nothing depending on them recompiles.
"""

from __future__ import annotations

import argparse
import importlib.util
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from codegen_support import SourceError, write_if_changed  # noqa: E402


def load_generator(spec: str):
    path = pathlib.Path(spec)
    if path.suffix != ".py":
        path = pathlib.Path(__file__).resolve().parent / "generators" / f"{spec}.py"
    if not path.is_file():
        raise SourceError(path, "no such generator")
    module_spec = importlib.util.spec_from_file_location(f"corvan_generator_{path.stem}", path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    if not hasattr(module, "generate"):
        raise SourceError(path, "the generator defines no generate(sources)")
    return module


def run(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description="Corvan code generation")
    parser.add_argument("generator")
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--list-outputs", action="store_true")
    parser.add_argument("sources", nargs="+", type=pathlib.Path)
    args = parser.parse_args(argv)

    try:
        generator = load_generator(args.generator)
        outputs = generator.generate([s.resolve() for s in args.sources])
        out_dir = args.out.resolve()
        for relative in outputs:
            if pathlib.PurePath(relative).is_absolute() or ".." in pathlib.PurePath(relative).parts:
                raise SourceError(args.generator, f"output path {relative!r} leaves the output folder")
        if args.list_outputs:
            for relative in sorted(outputs):
                print((out_dir / relative).as_posix())
            return 0
        for relative, text in sorted(outputs.items()):
            write_if_changed(out_dir / relative, text)
        return 0
    except SourceError as error:
        print(f"codegen: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(run(sys.argv[1:]))
