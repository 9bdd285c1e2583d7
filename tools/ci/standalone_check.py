#!/usr/bin/env python3
"""Compiles sources on their own, as a file-by-file build would.

A unity build compiles a target's files in batches, so a file can use a
definition or an include of an earlier file of its batch and still compile;
built one file at a time it fails. This check takes the compile command of
each chosen source from a configured build folder (its unity batch's command
when the folder builds in batches), compiles the source alone with
-fsyntax-only, and compiles each chosen header alone as well, so that it
includes what it uses.

    standalone_check.py BUILD_DIR [--base REV | --all] [--jobs N] [FILE ...]

--base REV checks the C++ files that differ between REV and the working tree
(the files git does not track and does not ignore count too); --all checks
every source and header the build compiles; FILE names files directly.
Files the build folder does not compile (benchmarks not configured, the
fuzzers' own build) are listed and passed over. Exit status 0 when every
chosen file compiles alone, 1 otherwise, 2 on unusable arguments.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
HEADER_SUFFIXES = (".h", ".hpp")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], check=True, capture_output=True,
                          text=True).stdout


def changed_files(root, base):
    names = set(git(root, "diff", "--name-only", "--diff-filter=AMR", base).split("\n"))
    names |= set(git(root, "ls-files", "--others", "--exclude-standard").split("\n"))
    return sorted(os.path.join(root, n) for n in names
                  if n.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES) and os.path.isfile(os.path.join(root, n)))


def compile_arguments(entry):
    """The entry's command without its launcher, output, dependency file and input."""
    if "arguments" in entry:
        words = list(entry["arguments"])
    else:
        words = shlex.split(entry["command"])
    # The launcher (cmake -E env ... ccache) stands before the compiler.
    for index, word in enumerate(words):
        if os.path.basename(word) in ("c++", "g++", "gcc", "cc", "clang++", "clang") or re.fullmatch(
                r"(g\+\+|gcc|clang\+\+|clang)-[0-9.]+", os.path.basename(word)):
            words = words[index:]
            break
    kept = []
    skip = False
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD"):
            continue
        if os.path.normpath(os.path.join(entry["directory"], word)) == source:
            continue
        kept.append(word)
    return kept


def commands_by_file(build_dir):
    """Maps each compiled source to (directory, arguments), unity batches unfolded."""
    path = os.path.join(build_dir, "compile_commands.json")
    with open(path, encoding="utf-8") as handle:
        entries = json.load(handle)
    commands = {}
    for entry in entries:
        file = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        arguments = compile_arguments(entry)
        if re.search(r"unity_[0-9]+_(cxx|c)\.(cxx|c)$", file):
            with open(file, encoding="utf-8") as handle:
                batch = handle.read()
            for included in INCLUDE_LINE.findall(batch):
                commands[os.path.normpath(included)] = (entry["directory"], arguments)
        else:
            commands[file] = (entry["directory"], arguments)
    return commands


def includers_of(commands):
    """Maps each quoted include spelling to the compiled sources that use it."""
    includers = {}
    for file in sorted(commands):
        try:
            with open(file, encoding="utf-8", errors="replace") as handle:
                text = handle.read()
        except OSError:
            continue
        for spelling in INCLUDE_LINE.findall(text):
            includers.setdefault(spelling, []).append(file)
    return includers


def command_for_header(header, commands, includers):
    """The command of a source that includes the header (so its include paths
    and libraries reach what the header needs), else of a source beside it."""
    stem = os.path.splitext(header)[0]
    for suffix in SOURCE_SUFFIXES:
        if stem + suffix in commands:
            return commands[stem + suffix]
    parts = header.split(os.sep)
    for depth in range(1, len(parts)):
        for source in includers.get("/".join(parts[-depth:]), []):
            return commands[source]
    folder = os.path.dirname(header)
    while folder and folder != os.path.dirname(folder):
        for file, command in sorted(commands.items()):
            if os.path.dirname(file) == folder:
                return command
        folder = os.path.dirname(folder)
    return None


def check(file, command):
    directory, arguments = command
    if file.endswith(HEADER_SUFFIXES):
        # Included from a one-line file read from standard input, so that
        # #pragma once stands in a header as usual.
        words = arguments + ["-fsyntax-only", "-x", "c++", "-"]
        text = '#include "%s"\n' % file
    else:
        words = arguments + ["-fsyntax-only", file]
        text = None
    result = subprocess.run(words, cwd=directory, input=text, capture_output=True, text=True)
    return file, result.returncode, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("files", nargs="*")
    parser.add_argument("--base")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()
    root = git(os.getcwd(), "rev-parse", "--show-toplevel").strip()
    build_dir = os.path.abspath(options.build_dir)
    commands = commands_by_file(build_dir)

    if options.all:
        files = sorted(f for f in commands if f.startswith(root + os.sep) and not f.startswith(build_dir))
        for folder, _, names in os.walk(root):
            if folder.startswith(build_dir) or "/." in folder[len(root):] or "/build" in folder[len(root):]:
                continue
            files += [os.path.join(folder, n) for n in names if n.endswith(HEADER_SUFFIXES)]
    elif options.base:
        files = changed_files(root, options.base)
    elif options.files:
        files = [os.path.abspath(f) for f in options.files]
    else:
        parser.error("name --base REV, --all or files")

    includers = includers_of(commands) if any(f.endswith(HEADER_SUFFIXES) for f in files) else {}
    work = []
    passed_over = []
    for file in sorted(set(files)):
        command = (commands.get(file) if file.endswith(SOURCE_SUFFIXES)
                   else command_for_header(file, commands, includers))
        if command is None:
            passed_over.append(os.path.relpath(file, root))
        else:
            work.append((file, command))

    print("standalone check: %d files on their own (%d not compiled by this build)"
          % (len(work), len(passed_over)), file=sys.stderr)
    for name in passed_over:
        print("  not compiled here: %s" % name, file=sys.stderr)
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for file, status, errors in pool.map(lambda job: check(*job), work):
            if status != 0:
                failures.append(file)
                print("standalone check: %s does not compile on its own:\n%s"
                      % (os.path.relpath(file, root), errors), file=sys.stderr)
    if failures:
        print("standalone check: %d of %d files fail" % (len(failures), len(work)), file=sys.stderr)
        return 1
    print("standalone check: all %d files compile on their own" % len(work), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
