#!/usr/bin/env python3
"""Lists the classes of the client that live in a header named otherwise.

Rule: every class or struct defined at namespace scope in a header lives in
a header of its own name (Foo in Foo.h). Allowed to stay beside another class:
- a plain-data struct (no member functions, no base) of at most 12 lines,
  a small helper of the class it sits with;
- a class whose name starts with its file's name (FooPrivate, Foo_Row in
  Foo.h or Foo_Row.h): the file's class family.
Classes in .cpp files are private to their file and are not counted.

  tools/layout/class_files.py [folder...]      (default: client)
  --count      print only "<misplaced> of <classes>"
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
HEAD = re.compile(
    r"^(?P<indent>[ \t]*)(?:template\s*<[^;{]*?>\s*)?(?P<kind>class|struct)\s+"
    r"(?:Q_DECL_EXPORT\s+|\[\[[^\]]*\]\]\s+)?(?P<name>[A-Za-z_]\w*)"
    r"(?:\s+final)?(?P<base>\s*:[^;{]*)?\s*\{",
    re.M,
)


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def body_end(text, start):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def depth_at(text, pos):
    # Braces open at pos that are not namespaces or extern blocks.
    stack = []
    for m in re.finditer(r"namespace\s*[\w:]*\s*\{|extern\s+\"\"\s*\{|\{|\}", text[:pos]):
        tok = m.group(0)
        if tok == "}":
            if stack:
                stack.pop()
        else:
            stack.append(tok != "{")
    return sum(1 for is_namespace in stack if not is_namespace)


def classes(path):
    text = strip_comments(path.read_text(errors="replace"))
    for m in HEAD.finditer(text):
        if depth_at(text, m.start()) != 0:
            continue
        end = body_end(text, m.end() - 1)
        body = text[m.end() : end]
        lines = body.count("\n") + 1
        has_functions = re.search(r"\w\s*\([^;{]*\)\s*(const\s*)?(override\s*)?(;|\{|=)", body) is not None
        yield m.group("name"), m.group("kind"), bool(m.group("base")), has_functions, lines


def misplaced(folders):
    total, wrong = 0, []
    for folder in folders:
        for path in sorted((ROOT / folder).rglob("*.h")):
            stem = path.stem
            for name, kind, has_base, has_functions, lines in classes(path):
                total += 1
                if name == stem or name.startswith(stem) or stem.startswith(name + "_"):
                    continue
                if kind == "struct" and not has_base and not has_functions and lines <= 12:
                    continue
                wrong.append((path.relative_to(ROOT), name))
    return total, wrong


def main(argv):
    count_only = "--count" in argv
    folders = [a for a in argv if not a.startswith("--")] or ["client"]
    total, wrong = misplaced(folders)
    if not count_only:
        for path, name in wrong:
            print(f"{path}: {name}")
    print(f"{len(wrong)} of {total} classes live in a header named otherwise")


if __name__ == "__main__":
    main(sys.argv[1:])
